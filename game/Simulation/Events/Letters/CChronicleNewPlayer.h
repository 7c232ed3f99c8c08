// The chronicle entry that opens every game by introducing the player (type 19): the home
// town, the trader's name ids and rank, and the town's nation, which chooses the body text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewPlayer : public TChronicle<CChronicleNewPlayer, CHRONICLE_NEW_PLAYER> {
public:
    static constexpr const char* NAME = "CChronicleNewPlayer";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        CHaendlerHandle trader;
    };

    explicit CChronicleNewPlayer(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.U8(m_rank);
        v.U8(m_nation);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_rank = 0;
    std::uint8_t m_nation = 255;
};
