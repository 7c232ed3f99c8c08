// The treasurer (character type 4, in the palace): arranges loans between the player and the
// citizens of his town. A player short of money is offered up to three loans to take; a rich one
// is asked for a loan by the citizens. An agreed loan is a loan event that settles itself on its
// due day; the treasurer reports it while it runs. There is one in the whole world; the world
// moves him into each town whose palace is asked for him.
#pragma once

#include "Simulation/Towns/CNPC.h"

#include "Simulation/Events/CEventLoan.h"

#include <array>

class CTreasurerNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 4;
    enum EState : std::uint32_t {
        STATE_BAD_REP = 1,
        STATE_LOW_VALUE = 2,
        STATE_RUNNING = 3,
        STATE_OFFERS = 4,
        STATE_REQUEST = 5,
        STATE_NO_REQUEST = 6,
        STATE_TAKEN = 7,
        STATE_NO_GOLD = 8,
    };

    explicit CTreasurerNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 4, town}: null unless the town exists.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    std::uint8_t GetCreditCount() const override { return m_offerCount; }
    const std::array<CEventLoan, 3>& GetCredits() const { return m_offers; }
    std::uint8_t GetChosenOffer() const { return m_chosen; }

    void DialogData(CNPCDialogData& page) override;
    // 255 outside a talk; the refusal portraits by the seat when he turns the player away.
    std::uint8_t GetPortrait() const override;
    // The portrait and the nation follow the new town.
    bool SetTown(CStadtHandle town) override;
    // The offer ticked on the credit panel (state 4, 0-2).
    void SetDialogValue(std::int32_t value) override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

private:
    bool Refuses() const;

    CHaendlerHandle m_talker;
    CStadtHandle m_talkTown;
    std::array<CEventLoan, 3> m_offers{};
    std::uint8_t m_offerCount = 0;
    std::uint8_t m_chosen = 0;
};
