// A ship record in the world's ship slot array. A ship sails in a convoy, lies in a town's
// harbour, is for sale in a town or lies at a pirate island; its per-type values come from the
// battle constants.
#pragma once

#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/ShipStates.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <algorithm>
#include <cstdint>

class CKonvoi;

class CSchiff {
public:
    static constexpr std::uint8_t NO_TYPE = 255;
    static constexpr std::uint32_t NO_LOCATION = 0xffffffff;
    static constexpr std::uint8_t FLAG_IN_USE = 1;
    static constexpr std::uint8_t FLAG_BIT1 = 2;
    static constexpr std::uint8_t FLAG_BATTLE_SHIP = 4;

    // Bit 0 of its flags byte.
    bool IsInUse() const { return (m_flags & FLAG_IN_USE) != 0; }
    // A freshly taken slot: the record is reset and marked in use.
    void SetInUse(CSchiffHandle handle);
    void ClearInUse() { m_flags &= std::uint8_t(~FLAG_IN_USE); }
    CSchiffHandle GetHandle() const { return m_handle; }

    void Init(CHaendlerHandle owner, std::uint8_t type);
    void Destroy();

    void SetOwner(CHaendlerHandle trader);
    void DetachFromOwner();
    void DetachFromConvoy();
    void AddToTown(CStadtHandle town);
    // Puts the ship up for sale in the town, without owner.
    void SetTown(CStadtHandle town);
    void MoveToConvoy(CConvoyHandle convoy);
    void SyncState();
    // Marks or unmarks the ship as a battle ship of its convoy: at most five per convoy, no change
    // in a battle, the convoy recomputed.
    void SetBattleShip(bool on);
    // The flag alone, for the convoy's own choice of battle ships.
    void SetBattleShipFlag(bool on)
    {
        if (on)
            m_flags |= FLAG_BATTLE_SHIP;
        else
            m_flags &= std::uint8_t(~FLAG_BATTLE_SHIP);
    }
    bool IsBattleShip() const { return (m_flags & FLAG_BATTLE_SHIP) != 0; }

    // Values.
    float GetBattleStrength() const;
    std::uint32_t GetRank() const;
    std::uint32_t GetSpeedPercent() const;
    // The speed percent of a hull out of the maximum, outside a battle.
    static constexpr std::uint32_t HullSpeedPercent(std::int64_t hull, std::int64_t max)
    {
        const std::int64_t h = hull * 10;
        return h > 6 * max ? 100 : h > 4 * max ? 90 : h > 2 * max ? 80 : 70;
    }
    // The speed percent times the type's top speed; the speed value is 256/100 of it.
    std::uint32_t GetSpeedUnits() const;
    std::uint32_t GetSpeedValue() const { return SpeedValue(GetSpeedUnits()); }
    // The speed value of speed units. Rounding down keeps the order, so the slowest of several
    // ships may be found among their units and scaled once.
    static constexpr std::uint32_t SpeedValue(std::uint32_t units) { return units * 256 / 100; }
    // 2 x Fass barrels, less 3 per cannon aboard.
    std::int32_t GetCapacity() const;
    std::uint8_t GetNation() const;
    CConvoyHandle GetConvoy() const;
    CStadtHandle GetTownOrConvoyPos() const;
    CHaendlerHandle GetOwner() const { return m_owner; }
    std::uint8_t GetShipType() const { return m_type; }
    std::uint32_t GetState() const { return m_state; }
    void SetState(std::uint32_t state)
    {
        SettleOwedHull();
        m_state = state;
    }
    // In battle to fled; in battle or fled to defeated.
    void SetFled()
    {
        SettleOwedHull();
        if (m_state == 9)
            m_state = 11;
    }
    void SetDefeated()
    {
        SettleOwedHull();
        if (m_state == 9 || m_state == 11)
            m_state = 10;
    }
    std::uint32_t GetLocation() const { return m_location; }
    // The hull, with the sea wear or the repair its convoy still owes it.
    std::int32_t GetHull() const { return m_owes == OWES_NOTHING ? m_hull : HullWithOwed(); }
    std::int32_t GetMaxHull() const { return m_maxHull; }
    std::int32_t GetSails() const { return m_sails; }
    void SetHull(std::int32_t hull)
    {
        SettleOwedHull();
        m_hull = hull;
    }
    void SetSails(std::int32_t sails) { m_sails = sails; }
    std::uint8_t GetGuns() const { return m_guns; }
    std::uint8_t GetSailors() const { return m_sailors; }
    std::uint8_t GetCutlasses() const { return m_cutlasses; }
    void SetCrewDeal(std::uint8_t guns, std::uint8_t sailors, std::uint8_t cutlasses)
    {
        m_guns = guns;
        m_sailors = sailors;
        m_cutlasses = cutlasses;
    }
    // Cannons lost in battle: with a convoy the ship's cannons fall by n (not below 0) and the
    // convoy recounts its cannons; without one the ship keeps none.
    void RemoveGuns(std::uint32_t n);
    float HalfGuns() const { return float(m_guns) * 0.5f; }
    // The fighting skill of the captain of the ship's convoy (low seven bits); 0 without one.
    std::uint8_t GetCaptainSkill() const;
    // Ticks until the repair's next run: the convoy's repair ticks left, or for a ship under repair
    // in a town (state 3) its repair event's start less the world time (1 once that is due); 0
    // without a repair.
    std::uint32_t GetRepairTicksLeft() const;
    // Losses in battle: sailors and cutlasses of this ship, taken from its convoy's counts.
    void Damage(std::uint32_t sailorsLost, std::uint32_t cutlassesLost);

    // A convoy at sea whose next ticks of sea wear change no ship's speed band, no condition and
    // wreck no ship only counts those ticks (CConvoyRepair::ApplySeaWear), and so does a convoy
    // under repair whose next ticks give every ship the same gain (CConvoyRepair::RepairStep):
    // its ships owe the wear or the repair and read their hulls with it. Whatever changes a ship,
    // its convoy's ships or what the wear or the repair depends on first puts the owed ticks on
    // the hulls of the ship's convoy.
    void SettleOwedHull();
    // The hull a tick of the sea wear takes: d x (MaxHull >> 10) / 256 with d = 1.
    static constexpr std::int64_t SeaWearPerTick(std::int64_t maxHull) { return (maxHull >> 10) / 256; }
    // The hull a repair makes good: MaxHull - Hull, none for a whole hull or one above it.
    static constexpr std::int64_t MissingHull(std::int64_t hull, std::int64_t maxHull)
    {
        return std::max<std::int64_t>(maxHull - hull, 0);
    }
    // The gain of a repair tick with the counter n: ceil(missing / n), a 32-bit division where the
    // figures fit (both are not negative, so it rounds as the wide one).
    static constexpr std::int64_t RepairGain(std::int64_t missing, std::uint32_t n)
    {
        const std::uint64_t sum = std::uint64_t(missing) + n - 1;
        return std::int64_t(sum <= UINT32_MAX ? std::uint32_t(sum) / n : sum / n);
    }
    // For the convoy's wear and repair: the ship owes its convoy's counted ticks, or they go on
    // its hull. The repair's ticks each gain what a tick with the span's first counter gains.
    void OweWear() { m_owes = OWES_WEAR; }
    void OweRepair() { m_owes = OWES_REPAIR; }
    void PutOnOwedWear(std::uint32_t ticks)
    {
        if (m_owes != OWES_WEAR)
            return;
        m_hull = std::int32_t(m_hull - std::int64_t(ticks) * SeaWearPerTick(m_maxHull));
        m_owes = OWES_NOTHING;
    }
    void PutOnOwedRepair(std::uint32_t ticks, std::uint32_t firstCounter)
    {
        if (m_owes != OWES_REPAIR)
            return;
        m_hull = std::int32_t(m_hull + std::int64_t(ticks) * RepairGain(MissingHull(m_hull, m_maxHull), firstCounter));
        m_owes = OWES_NOTHING;
    }

    // Places the ship without the place's lists (pirate islands keep their own).
    void SetLocationRaw(std::uint32_t location, std::uint32_t state);

    // Starts a ship's repair lasting the ticks: only for a ship lying in a town (state 2, then 3)
    // or at a pirate island (7, then 8), with its repair event queued; false otherwise.
    bool StartRepair(std::uint32_t ticks);
    // Ends a ship's repair in a town (back to lying in the town) or at a pirate island.
    void EndRepair();
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    // Gives up the slot of another convoy or the place in a town's lists.
    void LeavePlace();
    std::int32_t HullWithOwed() const;
    void EnterTown(CStadtHandle town, std::uint32_t state, bool forSale);

    std::int32_t m_hull = 0;
    std::int32_t m_sails = 0;
    std::int32_t m_maxHull = 0;
    CSchiffHandle m_handle;
    CSchiffHandle m_second;
    CHaendlerHandle m_owner;
    std::uint32_t m_location = NO_LOCATION;
    std::uint8_t m_type = NO_TYPE;
    std::uint8_t m_guns = 0;
    std::uint8_t m_cutlasses = 0;
    std::uint8_t m_sailors = 0;
    std::uint8_t m_flags = 0;
    // What the ship owes its convoy's counted ticks (never saved: a save writes the hull with it).
    static constexpr std::uint8_t OWES_NOTHING = 0;
    static constexpr std::uint8_t OWES_WEAR = 1;
    static constexpr std::uint8_t OWES_REPAIR = 2;
    std::uint8_t m_owes = OWES_NOTHING;
    std::uint32_t m_state = SHIPSTATE_NONE;
};

// Inline: a convoy at sea takes its ships' speeds every tick.
inline std::uint32_t CSchiff::GetSpeedPercent() const
{
    const std::int64_t max = m_maxHull;
    std::uint32_t percent = HullSpeedPercent(GetHull(), max);
    if (m_state == SHIPSTATE_BATTLE) {
        if (m_sails == 0)
            return 60;
        const std::int64_t s = max > 0 ? std::int64_t(m_sails) * 4 / max : 0;
        if (s == 0)
            percent = 70;
        else if (s == 1)
            percent = std::min<std::uint32_t>(percent, 80);
        else if (s == 2)
            percent = std::min<std::uint32_t>(percent, 90);
    }
    return percent;
}

inline std::uint32_t CSchiff::GetSpeedUnits() const
{
    return GetSpeedPercent() * CBattleConst::Type(m_type).vmax;
}

// The ships of the world (handle type 3).
extern SimuArrayDyn<CSchiff, CSchiffHandle> g_Ships;

// After a load: every ship at a pirate island's repair (state 8), and every ship under repair in
// a town (state 3) whose convoy does not resolve, gets a new repair event of 2560 ticks when the
// event queue holds none for it.
void RestoreRepairEvents();

// A new ship of the type, owned by the trader when it is one in use, in the town when it exists.
CSchiffHandle CreateSchiff(CStadtHandle town, CHaendlerHandle owner, std::uint8_t type);
// A ship type for a level (a nation's index): small types 0-3, or the larger ones of the level's
// row; type 1 from level 4 on.
std::uint8_t PickRandomShipType(std::uint8_t level, bool smallOnly);
// A ship without owner for a pirate island, its type drawn by the island's strength.
CSchiffHandle CreatePirateShip(CIslandHandle island, std::uint32_t strength);
// The candidate types of a pirate ship for a strength (type 4 three times).
int PirateShipCandidates(std::uint32_t strength, std::uint8_t out[18]);
