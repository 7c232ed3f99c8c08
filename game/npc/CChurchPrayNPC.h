// The church's prayer (character type 6): the player prays, as often as he likes; each prayer
// sounds and is counted, and the count is saved.
#pragma once

#include "npc/CChurchNPC.h"

class CChurchPrayNPC : public CChurchNPC {
public:
    static constexpr std::uint32_t TYPE = 6;
    // Saves from this version on hold the prayer count.
    static constexpr std::uint32_t VERSION_PRAYERS = 1078;
    // The sound of a prayer.
    static constexpr int SOUND_PRAYER = 87;
    static constexpr std::uint32_t STATE_OPEN = 1;

    explicit CChurchPrayNPC(CNPCHandle handle) : CChurchNPC(handle, TYPE, PORTRAIT_PRAYER) {}

    // {type 6, town}.
    static CNPC* Create(CNPCHandle handle, const void* createData)
    {
        return CreateChurch<CChurchPrayNPC>(handle, createData);
    }

    std::uint32_t GetPrayers() const { return m_prayers; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

private:
    std::uint32_t m_prayers = 0;
};
