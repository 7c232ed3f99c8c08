// A governor's daughter (character type 9, in the palace): the player may court her, and after a
// successful wedding she is his wife. As the daughter she talks about the courtship; as the wife
// she greets him and passes on news: hints towards the next treasure by the artifacts he holds,
// the pirates at sea, the treasure fleet's town and which goods sell best in one nation's towns.
#pragma once

#include "Simulation/Towns/CNPC.h"

#include <array>

class CHaendler;
class CSeaMarker;
class CStadt;

class CWifeNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 9;
    // Saves from these versions on hold the last artifact talk and the flags.
    static constexpr std::uint32_t VERSION_ARTIFACT_TALK = 1013;
    static constexpr std::uint32_t VERSION_FLAGS = 1018;
    // Saves before this version carry an older portrait.
    static constexpr std::uint32_t VERSION_PORTRAIT = 1073;
    static constexpr std::uint32_t FLAG_KIDNAPPED = 1;
    // Courtship.
    static constexpr std::uint8_t COURTSHIP_NONE = 0;
    static constexpr std::uint8_t COURTSHIP_ACCEPTED = 1;
    static constexpr std::uint8_t COURTSHIP_ENGAGED = 2;
    static constexpr std::uint8_t COURTSHIP_MISSED = 3;
    // A courtship lapses after ten days; she leaves fifty days after a missed wedding.
    static constexpr std::uint32_t COURTING_TICKS = 2560;
    static constexpr std::uint32_t LEAVE_TICKS = 12800;
    static constexpr std::uint8_t VISITS_LEAVING = 255;
    static constexpr std::uint8_t TIER_NONE = 255;
    static constexpr std::uint8_t TIER_ALL_GIVEN = 5;

    enum EState : std::uint32_t {
        STATE_COURTSHIP = 1,
        STATE_ANGRY = 2,
        STATE_ENGAGED = 3,
        STATE_TIME_SPENT = 4,
        STATE_NO_TIME = 5,
        STATE_ACCEPTED = 6,
        STATE_WIFE_WELCOME = 7,
        STATE_ARTIFACTS = 8,
        STATE_PIRATES = 9,
        STATE_TREASURE_FLEET = 10,
        STATE_GOODS_TIP = 11,
    };

    struct STip {
        std::uint8_t good = 0;
        std::int32_t price = 0;
    };

    explicit CWifeNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 9, governor}: null unless the governor exists with that very handle.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    std::uint32_t GetLastTalk() const { return m_lastTalk; }
    std::uint8_t GetVisits() const { return m_visits; }
    std::uint8_t GetArtifactTier() const { return m_tier; }
    std::uint8_t GetCourtship() const { return m_courtship; }
    CEventHandle GetLeaveEvent() const { return m_event; }
    bool IsKidnapped() const { return (m_flags & FLAG_KIDNAPPED) != 0; }
    const std::array<STip, 20>& GetGoodsTips() const { return m_tips; }
    std::uint8_t GetTipNation() const { return m_tipNation; }

    // Courtship accepted within the last ten days.
    bool IsCourtingRecently() const override;
    // Engaged and not yet the player's wife.
    bool IsEngaged() const;
    bool IsWeddingArranged() const override { return IsEngaged(); }
    bool IsReadyForMarriage() const override { return m_courtship == COURTSHIP_ENGAGED; }
    // Only when accepted: engaged, and a bride waits at her town's market.
    void StartWedding() override;
    // Only when engaged and the flag is 0: the wedding is missed and she leaves in fifty days.
    void MissWedding(std::uint32_t flag);
    // Released (0) after a kidnapping: the last talk is now.
    void SetKidnapped(std::uint32_t flag) override;

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    std::uint8_t GetPortrait() const override;
    bool IsAvailable() const override;
    bool DestroyAfterDialog() const override { return m_courtship == COURTSHIP_MISSED && m_visits == VISITS_LEAVING; }
    void OnNPCEvent() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void WifeFields(V& v)
    {
        v.U32(m_lastTalk);
        v.U8(m_visits);
        v.U8(m_tier);
        v.Since(VERSION_ARTIFACT_TALK).U32(m_lastArtifactTalk);
        v.U8(m_courtship);
        v.Since(VERSION_FLAGS).U32(m_flags);
        v.Handle(m_event);
    }

private:
    bool IsWife() const;
    bool EnterArtifacts();
    bool EnterPirates();
    bool EnterTreasureFleet();
    void ComputeGoodsTip();
    void ResetConversation();

    // Saved.
    std::uint32_t m_lastTalk = 0;
    std::uint8_t m_visits = 0;
    std::uint8_t m_tier = TIER_NONE;
    std::uint32_t m_lastArtifactTalk = 0;
    std::uint8_t m_courtship = COURTSHIP_NONE;
    CEventHandle m_event;
    // The conversation.
    CHaendlerHandle m_talker;
    std::uint8_t m_pirateLast = 255;
    std::uint8_t m_pirateFirst = 255;
    std::int16_t m_pirateX = -32768;
    std::int16_t m_pirateY = -32768;
    std::uint16_t m_pirateShips = 0;
    std::uint16_t m_pirateConvoys = 0;
    CStadtHandle m_fleetTown;
    std::array<STip, 20> m_tips{};
    std::uint8_t m_tipNation = 4;
    std::uint32_t m_daysAway = 0;
    std::uint8_t m_isWife = 0;
    std::uint8_t m_talked = 0;
};
