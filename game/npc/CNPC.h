// A town character. So far only the name bytes the letters read; the type, the town, the dialog
// pages and the character's reactions join it here.
#pragma once

#include <cstdint>

class CNPC {
public:
    virtual ~CNPC() = default;

    std::uint8_t GetFirstNameId() const { return m_firstName; }
    // 255 = none.
    std::uint8_t GetLastNameId() const { return m_lastName; }

protected:
    std::uint8_t m_firstName = 0;
    std::uint8_t m_lastName = 255;
};
