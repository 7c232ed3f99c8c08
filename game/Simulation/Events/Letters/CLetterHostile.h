// The letter that a nation has turned hostile towards the player (type 59).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterHostile : public TLetterClass<LETTER_HOSTILE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nation = 255;
    };

    explicit CLetterHostile(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_nation = 255;
};
