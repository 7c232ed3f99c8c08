// A governor's order to destroy a pirate island (type 50, an order): the island's pirate and
// the map cell it lies in.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterPirateHunt : public TLetterClass<LETTER_PIRATE_HUNT, LETTER_CATEGORY_ORDER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nation = 255;
        CIslandHandle island;
    };

    explicit CLetterPirateHunt(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_cell = 255;
    std::uint8_t m_achieved = 0;
};
