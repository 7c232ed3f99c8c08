// The letter about buildings the player lost in a town (type 43): the count (kept in memory
// only), the town's nation, whether that nation has no towns left, and its viceroy's name ids.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterBuildingLost : public TLetter<CLetterBuildingLost, LETTER_BUILDING_LOST, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterBuildingLost";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint16_t count = 0;
    };

    explicit CLetterBuildingLost(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_viceroyFirstName);
        v.U8(m_viceroyLastName);
        v.U8(m_nationWithoutTowns);
        v.U8(m_nation);
    }

private:
    std::uint16_t m_count = 0;
    std::uint8_t m_nationWithoutTowns = 0;
    std::uint8_t m_nation = 255;
    std::uint8_t m_viceroyFirstName = 255;
    std::uint8_t m_viceroyLastName = 255;
};
