// The chronicle entry of the player attacking or raiding a town (type 54), with the player's
// rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePlayerAttackTown : public TChronicleClass<CHRONICLE_PLAYER_ATTACK_TOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t raid = 0;
        std::uint8_t land = 0;
    };

    explicit CChroniclePlayerAttackTown(CLetterHandle own) : TLetterClass(own) {}
    // Takes create data of any class and any town.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_rank = 255;
    CStadtHandle m_town;
    std::uint8_t m_raid = 0;
    std::uint8_t m_land = 0;
};
