// The letter that the player's wife has left (type 53): her town's nation, her first name and
// the variant choosing the text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWifeLeave : public TLetterClass<LETTER_WIFE_LEAVE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t variant = 0;
    };

    explicit CLetterWifeLeave(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The variant only from version 1060 on.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_nation = 255;
    std::uint8_t m_wifeName = 255;
    std::uint8_t m_variant = 0;
};
