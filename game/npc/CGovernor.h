// The governor of a town (character type 1, in the palace): one per governor seat. A talk with
// him walks a fixed line of topics, each shown only when it applies: the welcome, rewards for
// pirates defeated, his mission's feedback, a completed pirate hunt, the ransom of a captured
// buccaneer, buying back a bad reputation, a pirate hideout, a wedding, a mission offer, an
// enemy buccaneer, letters of marque against the nations at war with his, and the farewell.
// Governor missions belong to him: he tells them when a talk starts and ends and lets them fill
// their pages.
#pragma once

#include "Simulation/Towns/CNPC.h"

class CCaptain;
class CHaendler;
class CStadt;

class CGovernor : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 1;
    // Saves from this version on hold the governor's island.
    static constexpr std::uint32_t VERSION_ISLAND = 1008;
    // Flags the missions set.
    static constexpr std::uint32_t FLAG_FEEDBACK_ACHIEVED = 2;
    static constexpr std::uint32_t FLAG_FEEDBACK_FAILED = 4;
    static constexpr std::uint32_t FLAG_IMPORTANT = 8;
    // The trader's flags the governor reads and sets.
    static constexpr std::uint32_t TRADER_GOVERNOR_VISITED = 0x4;
    static constexpr std::uint32_t TRADER_HUNT_TOLD = 0x8;
    static constexpr std::uint32_t TRADER_HUNT_COMPLETED = 0x20;
    // A letter of marque is offered only against a nation whose relation stays for this long.
    static constexpr std::uint32_t LOM_MIN_TICKS = 7680;

    enum EState : std::uint32_t {
        STATE_WELCOME = 1,
        STATE_PIRATE_REWARD = 2,
        STATE_MISSION_FEEDBACK = 3,
        STATE_RELEASE_BUCC = 4,
        STATE_BAD_REP = 5,
        STATE_NEW_REP = 6,
        STATE_WEDDING_OFFER = 7,
        STATE_WEDDING_RESULT = 8,
        STATE_MISSION_OFFER = 9,
        STATE_MISSION_ANSWER = 10,
        STATE_BUCC_INFO = 11,
        STATE_LOM_OFFER = 12,
        STATE_LOM_BOUGHT = 13,
        STATE_PIRATE_HUNT_COMPLETED = 14,
        STATE_PIRATE_HUNT_INFO = 15,
        STATE_DIALOG_END = 16,
    };

    explicit CGovernor(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 1, town}: null unless the town exists and has no governor yet.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // The rank factor of a trader's rank (0-16).
    static std::int32_t RankFactor(std::uint32_t rank);

    bool GetVisited() const { return m_visited != 0; }
    CIslandHandle GetIsland() const { return m_island; }
    void SetIsland(CIslandHandle island) { m_island = island; }
    // The conversation's current gold amount, nation of the letter offered and captive.
    std::int32_t GetAmount() const { return m_amount; }
    std::uint8_t GetLoMNation() const { return m_lomNation; }
    bool IsNextOffer() const { return m_nextOffer != 0; }
    CCaptainHandle GetCaptive() const { return m_captive; }
    CMissionHandle GetRunningMission() const { return m_running; }
    CMissionHandle GetOfferedMission() const { return m_offered; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    // Throws "CGovernor::DialogData - invalid value for m_ucBuccInfoIdx" on a buccaneer page
    // without a report.
    void DialogData(CNPCDialogData& page) override;
    bool HasOffer() const override { return HasFlags(FLAG_IMPORTANT); }
    // False unless the town exists and has no governor yet.
    bool SetTown(CStadtHandle town) override;
    // Tells every mission he owns, then leaves.
    void Destroy() override;
    // Throws "CGovernor::PrepareDialog - missing EVENT_PEACE" without the peace event.
    int PrepareDialog() override;
    void OnDialogEnd() override;
    // Walks the topics from the pressed button on; answers the number of answers so far.
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void GovernorFields(V& v)
    {
        v.U8(m_visited);
        v.Since(VERSION_ISLAND).Handle(m_island);
    }

private:
    // One pass of the topic walk: true when the page of the current state is to be shown.
    bool Pass(std::int32_t button, std::int32_t selection);
    bool EndRule();
    void ResetConversation();
    CHaendler* Trader() const;
    CStadt* Town() const;
    std::int32_t RepLevel() const;
    std::uint32_t Rank() const;
    std::int32_t Tell(CMissionHandle mission, const class CMissionEvent& event) const;

    std::uint8_t m_visited = 0;
    CIslandHandle m_island;
    // The conversation, rebuilt at every start.
    std::uint8_t m_nextOffer = 0;
    std::uint8_t m_pirateIndex = 0;
    std::int32_t m_amount = 0;
    std::uint8_t m_lomNation = 255;
    CNPCHandle m_wife;
    std::uint8_t m_answers = 0;
    CMissionHandle m_running;
    CMissionHandle m_offered;
    CCaptainHandle m_captive;
    CConvoyHandle m_buccaneer;
    CStadtHandle m_buccaneerTown;
    std::uint8_t m_buccInfoIdx = 255;
    CIslandHandle m_huntIsland;
    std::uint8_t m_lowTrust = 0;
};
