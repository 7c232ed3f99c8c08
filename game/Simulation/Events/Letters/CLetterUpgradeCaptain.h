// The letter about a captain's promotion (type 1), with the captain's name ids.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterUpgradeCaptain : public TLetterClass<LETTER_UPGRADE_CAPTAIN, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
    };

    explicit CLetterUpgradeCaptain(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
};
