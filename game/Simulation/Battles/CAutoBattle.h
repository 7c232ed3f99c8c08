// A fight of two convoys resolved without the 3D sea battle, in rounds of ship pairs with random
// draws: between computer convoys, when the player's attacked convoy evades or sails an active
// automatic trade route, and when a military encounter hands a fight over. While it runs it
// stands on the sea map at the attacker's position.
#pragma once

#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Map/CMapObject.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class CKonvoi;

class CAutoBattle : public CBattle, public CMapObject {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\AutoBattle";
    static constexpr std::int32_t BAD_SNAPSHOT_PRESENCE = 1;
    static constexpr std::int32_t BAD_STATE = 2;

    // The rows and columns of the result counters.
    enum ERow : int { IN_FIGHT = 0, SUNK = 1, FLED = 2, PLUNDERED = 3, TAKEN = 4, ROWS = 5 };
    enum EColumn : int { COL_A = 0, COL_B_BATTLE = 1, COL_B_OTHER = 2, COLUMNS = 3 };
    // The snapshots by index, as the report question names them.
    enum ESnapshot : std::uint32_t { SNAPSHOT_CLOSED = 0, SNAPSHOT_A = 1, SNAPSHOT_B = 2 };
    static constexpr std::uint8_t QUESTION_REPORT = 34;

    CAutoBattle() = default;

    std::uint8_t GetType() const override { return AUTO; }
    bool IsFinished() const override { return m_state == 8; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);
    bool Step() override;
    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return m_defender; }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return (side & 1) ? m_convoyB : m_convoyA; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }

    // Sets the battle up for the two convoys (linked, snapshots taken, placed on the map).
    void Setup(CKonvoi& a, CKonvoi& b, CBattleHandle parent, CStadtHandle town);

    std::int32_t GetState() const { return m_state; }
    std::uint16_t GetTicks() const { return m_ticks; }
    std::uint8_t GetResult() const { return m_result; }
    std::uint8_t GetCounter(int row, int column) const { return m_counters[row][column]; }
    const CBattleFleet* GetFleet(std::uint32_t index) const override;
    bool IsShown() const { return m_shown != 0; }

private:
    void FightRound();
    void TakeShips();
    void Plunder();
    void CloseWithoutWinner();
    void ApplyResult();
    void WriteReportLetter(const CKonvoi& b, bool hadWinner, std::uint8_t pirate, std::uint8_t nation);

    CHaendlerHandle m_attacker;
    CHaendlerHandle m_defender;
    CConvoyHandle m_convoyA;
    CConvoyHandle m_convoyB;
    CStadtHandle m_town;
    CBattleHandle m_parent;
    CBattleFleet m_closed;
    CBattleFleet m_fleetA;
    CBattleFleet m_fleetB;
    std::int32_t m_state = 8;
    std::uint16_t m_ticks = 0;
    std::uint8_t m_counters[ROWS][COLUMNS] = {};
    std::uint8_t m_result = 3;
    std::uint8_t m_shown = 0;
};

// Begins an automatic fight of convoy a (attacker) against b; the empty handle when no battle is
// made (a convoy missing or busy, or no memory).
CBattleHandle NewAutoBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent);

// The sea map is told when an automatic battle becomes visible and when it disappears.
extern sigc::signal<void(CBattleHandle)> SignalBattleShown;
extern sigc::signal<void(CBattleHandle)> SignalBattleRemoved;
