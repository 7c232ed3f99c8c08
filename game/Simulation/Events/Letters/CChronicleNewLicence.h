// The chronicle entry of the player's new building licence in a town (type 51), with the
// player's rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewLicence : public TChronicle<CChronicleNewLicence, CHRONICLE_NEW_LICENCE> {
public:
    static constexpr const char* NAME = "CChronicleNewLicence";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CChronicleNewLicence(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.U8(m_rank);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_rank = 0;
};
