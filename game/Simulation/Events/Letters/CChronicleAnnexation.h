// The chronicle entry of a nation annexing a town (type 25): both nations with the number of
// towns each owns afterwards, the former nation's new seat when the town was its seat, the
// player's rank and the former governor's name ids at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleAnnexation : public TChronicle<CChronicleAnnexation, CHRONICLE_ANNEXATION> {
public:
    static constexpr const char* NAME = "CChronicleAnnexation";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t formerNation = 255;
        std::uint8_t newNation = 255;
        CStadtHandle seatTown;
        std::uint8_t governorFirstName = 255;
        std::uint8_t governorLastName = 255;
    };

    explicit CChronicleAnnexation(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::uint8_t GetFormerNationTowns() const { return m_formerTowns; }
    std::uint8_t GetNewNationTowns() const { return m_newTowns; }

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.U8(m_formerNation);
        v.U8(m_newNation);
        v.U8(m_formerTowns);
        v.U8(m_newTowns);
        v.U8(m_rank);
        v.U8(m_governorFirstName);
        v.U8(m_governorLastName);
        v.Handle(m_seatTown);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_formerNation = 255;
    std::uint8_t m_newNation = 255;
    std::uint8_t m_formerTowns = 0;
    std::uint8_t m_newTowns = 0;
    CStadtHandle m_seatTown;
    std::uint8_t m_rank = 0;
    std::uint8_t m_governorFirstName = 255;
    std::uint8_t m_governorLastName = 255;
};
