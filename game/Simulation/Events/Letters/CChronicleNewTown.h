// The chronicle entry of a newly founded town (type 52): the player's rank at creation and the
// variant that chooses the body text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewTown : public TChronicle<CChronicleNewTown, CHRONICLE_NEW_TOWN> {
public:
    static constexpr const char* NAME = "CChronicleNewTown";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t variant = 0;
    };

    explicit CChronicleNewTown(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.U8(m_rank);
        v.U8(m_variant);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_rank = 0;
    std::uint8_t m_variant = 0;
};
