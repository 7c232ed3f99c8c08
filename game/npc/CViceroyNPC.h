// The viceroy (character type 2, in the palace of his nation's viceroy seat): the player's road
// to the nation's high politics. One talk walks, each only when it applies: the outcome of an
// annexation the player ran for him, a welcome, a new reputation for money, letters of marque,
// a new town on one of the nation's free sites and more building land there (paid with the
// player's annexation counter), an annexation commission with its order letter, the loan of a
// strong convoy for the war and, last, why no annexation is possible.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CNPCSelectList.h"

class CEventBase;
class CHaendler;
class CNation;
class CStadt;

class CViceroyNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 2;
    // Saves from this version on hold the hand-over time.
    static constexpr std::uint32_t VERSION_HAND_OVER = 1050;
    static constexpr std::uint8_t NO_NATION = 4;
    static constexpr std::uint32_t NO_SITES = 0xffffffffu;

    enum EState : std::uint32_t {
        STATE_FEEDBACK = 1,
        STATE_WELCOME = 2,
        STATE_REP_OFFER = 3,
        STATE_NEW_REP = 4,
        STATE_LOM = 5,
        STATE_TOWN_OFFER = 6,
        STATE_TOWN_FOUNDED = 8,
        STATE_NEW_LAND = 9,
        STATE_ANNEX_OFFER = 10,
        STATE_ANNEX_TAKEN = 11,
        STATE_ANNEX_OBSOLETE = 12,
        STATE_CONVOY_REQUEST = 13,
        STATE_NO_CONVOY = 14,
        STATE_CONVOY_SELECT = 15,
        STATE_CONVOY_LENT = 16,
        STATE_NO_ANNEX = 18,
        STATE_END = 19,
    };

    explicit CViceroyNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 2, town}: null unless the town exists.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // The price factor of a rank (0-16).
    static std::int32_t PriceFactor(std::uint32_t rank);

    CStadtHandle GetGrantedTown() const { return m_granted; }
    std::uint32_t GetHandOverTime() const { return m_handOver; }
    std::uint32_t GetValue() const { return m_value; }
    std::uint8_t GetTargetNation() const { return m_target; }
    std::uint8_t GetVariant() const { return m_variant; }
    std::uint8_t GetMarqueCandidates() const { return m_marque; }
    std::uint32_t GetFreeSites() const { return m_freeSites; }
    const CNPCSelectList& GetConvoySelection() const { return m_convoys; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    std::uint8_t GetPortrait() const override;
    // The site chosen on the town-offer page (index 0-3): a town is founded there for the player.
    void SetDialogValue(std::int32_t value) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    // Throws "CViceroyNPC::ProcessAnswer - failed to create annex timer" when the annexation's
    // timer cannot be started, "Invalid convoy handle received" when the convoy to lend is gone.
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void ViceroyFields(V& v)
    {
        v.Handle(m_granted);
        v.Since(VERSION_HAND_OVER).U32(m_handOver);
    }

private:
    void ResetConversation();
    CHaendler* Trader() const;
    CNation* Nation() const;
    std::uint32_t ReadFreeSites() const;
    bool HasAnnexTimer() const;
    std::int32_t GovernorTowns(std::uint8_t nation) const;
    // One step of the walk: true when the current state's page is to be shown.
    bool Step(std::int32_t button);
    bool EnterState();
    bool ConvoyRequestChoice();
    bool NoAnnexChoice();
    void StartAnnexation();
    void LendConvoy();

    // Saved.
    CStadtHandle m_granted;
    std::uint32_t m_handOver = 0;
    // The conversation.
    CHaendlerHandle m_talker;
    std::uint32_t m_value = 0;
    std::uint8_t m_missionFlag = 0;
    std::uint8_t m_target = NO_NATION;
    std::uint8_t m_singleTown = 0;
    CNPCSelectList m_convoys;
    std::uint32_t m_freeSites = 0;
    std::uint8_t m_chosenSite = 255;
    std::uint8_t m_convoyServes = 0;
    std::uint8_t m_convoyLentNow = 0;
    std::uint8_t m_variant = 255;
    std::uint8_t m_marque = 0;
};
