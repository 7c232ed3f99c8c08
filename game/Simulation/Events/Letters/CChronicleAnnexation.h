// The chronicle entry of a nation annexing a town (type 25): both nations with the number of
// towns each owns afterwards, the former nation's new seat when the town was its seat, the
// player's rank and the former governor's name ids at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleAnnexation : public TChronicleClass<CHRONICLE_ANNEXATION> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t formerNation = 255;
        std::uint8_t newNation = 255;
        CStadtHandle seatTown;
        std::uint8_t governorFirstName = 255;
        std::uint8_t governorLastName = 255;
    };

    explicit CChronicleAnnexation(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    std::uint8_t GetFormerNationTowns() const { return m_formerTowns; }
    std::uint8_t GetNewNationTowns() const { return m_newTowns; }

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
