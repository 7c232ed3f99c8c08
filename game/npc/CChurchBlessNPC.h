// The church's blessing (character type 7): for a fee that grows with the player's rank the
// priest blesses one of the player's convoys lying in the town, whose crew morale then stands at
// 5.5. Only convoys below morale 5 are offered.
#pragma once

#include "npc/CChurchNPC.h"
#include "npc/CNPCSelectList.h"

class CChurchBlessNPC : public CChurchOfferNPC {
public:
    static constexpr std::uint32_t TYPE = 7;
    static constexpr std::uint32_t STATE_OFFER = 1;
    static constexpr std::uint32_t STATE_BLESSED = 2;
    // The fee per step of the rank's reward base.
    static constexpr std::int32_t FEE_STEP = 300;

    explicit CChurchBlessNPC(CNPCHandle handle) : CChurchOfferNPC(handle, TYPE, PORTRAIT_PRIEST) {}

    // {type 7, town}.
    static CNPC* Create(CNPCHandle handle, const void* createData)
    {
        return CreateChurch<CChurchBlessNPC>(handle, createData);
    }

    std::int32_t GetFee() const { return m_fee; }
    bool AllBlessed() const { return m_allBlessed != 0; }
    const CNPCSelectList& GetSelection() const { return m_selection; }

    void DialogData(CNPCDialogData& page) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

protected:
    void ResetOffer() override;
    int PrepareOffer() override;

private:
    CNPCSelectList m_selection;
    std::int32_t m_fee = 0;
    std::uint8_t m_allBlessed = 0;
};
