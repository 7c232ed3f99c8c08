// The letter about buildings the player lost in a town (type 43): the count (kept in memory
// only), the town's nation, whether that nation has no towns left, and its viceroy's name ids.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterBuildingLost : public TLetterClass<LETTER_BUILDING_LOST, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint16_t count = 0;
    };

    explicit CLetterBuildingLost(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint16_t m_count = 0;
    std::uint8_t m_nationWithoutTowns = 0;
    std::uint8_t m_nation = 255;
    std::uint8_t m_viceroyFirstName = 255;
    std::uint8_t m_viceroyLastName = 255;
};
