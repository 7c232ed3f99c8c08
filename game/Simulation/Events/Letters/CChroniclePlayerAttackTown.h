// The chronicle entry of the player attacking or raiding a town (type 54), with the player's
// rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePlayerAttackTown : public TChronicle<CChroniclePlayerAttackTown, CHRONICLE_PLAYER_ATTACK_TOWN> {
public:
    static constexpr const char* NAME = "CChroniclePlayerAttackTown";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t raid = 0;
        std::uint8_t land = 0;
    };

    explicit CChroniclePlayerAttackTown(CLetterHandle own) : TLetter(own) {}
    // Takes create data of any class and any town.
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_rank);
        v.U8(m_raid);
        v.U8(m_land);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_rank = 255;
    CStadtHandle m_town;
    std::uint8_t m_raid = 0;
    std::uint8_t m_land = 0;
};
