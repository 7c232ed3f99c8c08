// The church's donation (character type 8): the player gives gold to the town's church fund,
// in steps of 1000 up to what the fund still lacks of its target; it raises his reputation with
// the town's nation and his trade standing in the town. A fund at 90 percent of its target or
// more counts as full.
#pragma once

#include "npc/CChurchNPC.h"
#include "npc/CNPCSelectList.h"

class CChurchDonateNPC : public CChurchOfferNPC {
public:
    static constexpr std::uint32_t TYPE = 8;
    static constexpr std::uint32_t STATE_FULL = 1;
    static constexpr std::uint32_t STATE_OFFER = 2;
    static constexpr std::uint32_t STATE_THANKED = 3;
    static constexpr std::int32_t STEP = 1000;
    // The donation kind of the town's church fund.
    static constexpr std::uint8_t DONATION_CHURCH = 2;

    explicit CChurchDonateNPC(CNPCHandle handle) : CChurchOfferNPC(handle, TYPE, PORTRAIT_PRIEST) {}

    // {type 8, town}.
    static CNPC* Create(CNPCHandle handle, const void* createData)
    {
        return CreateChurch<CChurchDonateNPC>(handle, createData);
    }

    std::int32_t GetMaximum() const { return m_maximum; }
    bool IsGenerous() const { return m_generous != 0; }
    const CNPCAmount& GetAmount() const { return m_amount; }

    void DialogData(CNPCDialogData& page) override;
    // The amount typed on the offer's page.
    void SetDialogValue(std::int32_t value) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

protected:
    void ResetOffer() override;
    int PrepareOffer() override;

private:
    CNPCAmount m_amount;
    std::uint8_t m_generous = 0;
    std::int32_t m_maximum = 0;
};
