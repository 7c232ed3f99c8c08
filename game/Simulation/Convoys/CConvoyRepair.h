// What wears a convoy's ships down and builds them up again: hull damage, the repair steps in a
// town with a shipyard or at a pirate island, and the price and duration of a repair. It works on
// the convoy's own fields and ships.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CKonvoi;
class CSchiff;

class CConvoyRepair {
public:
    // Cleared when a repair ends.
    static constexpr std::uint32_t FLAG_REPAIRING = 0x800;
    static constexpr std::uint32_t TOWN_FREE_REPAIR = 0x400000;
    static constexpr std::uint8_t MAX_REPAIRED_CONDITION = 98;

    explicit CConvoyRepair(CKonvoi& convoy) : m_convoy(convoy) {}

    // Each hull falls by d x (MaxHull >> 10) / 256; returns the ships wrecked (hull 0).
    int ApplyHullDamage(std::int32_t d);
    // One tick of the sea's wear, ApplyBattleLosses(1), in one walk over the ships when none is
    // wrecked: then it also sets the condition and the speed that UpdateDerived would give from
    // the hulls. Returns the ships lost.
    //
    // When its next ticks change no ship's speed band and no condition and wreck no ship, it only
    // counts them: the ships owe the wear and read their hulls as worn by it (CSchiff::GetHull)
    // until the calm ticks are over or something changes a ship or the convoy's ships
    // (SettleSeaWear).
    int ApplySeaWear();
    // Puts the owed sea wear on the hulls; the next tick walks the ships again.
    void SettleSeaWear();
    // The same for the owed repair, and for both.
    void SettleRepair();
    void SettleOwedHulls();
    // Damage with the loss of the wrecks, their cargo share and their sailors; returns the ships
    // lost.
    int ApplyBattleLosses(std::int32_t d);
    // In town 2 -> 3, on guard 5 -> 3, at an island 7 -> 8.
    void StartRepairWait();
    // 3 -> 2; the repair flag is cleared.
    void EndRepairWait();
    // One tick of a repair: the counter falls by one and every hull gains its share; true when
    // the repair is over. Within a span started by RepairStep it only counts the tick and sets
    // the condition from the span's sums.
    bool StepRepair(std::uint32_t& counter);
    // Each ship gains ceil((MaxHull - Hull) / n). When the next ticks (counters n - 1 and down,
    // not the last) give every ship the same gain, it starts a span of them: the ships owe the
    // counted ticks and read their hulls with them until the span is over or something changes
    // a ship or the convoy's ships (SettleRepair).
    void RepairStep(std::uint32_t n);

    // Price, ticks and days of repairing the convoy in its town; false when it cannot be repaired
    // there (or the owner cannot pay).
    static bool CalcRepairCost(const CKonvoi& convoy, std::uint32_t& cost, std::uint32_t& ticks, std::uint32_t& days);
    // The same for one ship lying in a town, or at a pirate island (free).
    static bool CalcShipRepairCost(const CSchiff& ship, std::uint32_t& cost, std::uint32_t& ticks, std::uint32_t& days);

    // A trader's order to repair a convoy lying in a town, or one ship lying there: the one rule
    // every screen that gives the order asks. It is allowed when the convoy (the ship) is the
    // trader's own and can be repaired there at a price the trader can pay (the calculations
    // above; free in the player's own town), with something to repair. cost, ticks and days are
    // the repair's, also when it is refused for the money.
    static bool CanRepairInTown(const CKonvoi& convoy, CHaendlerHandle orderedBy, std::uint32_t& cost,
                                std::uint32_t& ticks, std::uint32_t& days);
    static bool CanRepairShip(const CSchiff& ship, CHaendlerHandle orderedBy, std::uint32_t& cost, std::uint32_t& ticks,
                              std::uint32_t& days);
    // Carries the order out: the repair starts and its price is booked to the trader's ship
    // costs. False, with nothing changed, when the check refuses it or the repair cannot start.
    static bool RepairInTown(CKonvoi& convoy, CHaendlerHandle orderedBy, std::uint32_t& cost, std::uint32_t& days);
    static bool RepairShip(CSchiff& ship, CHaendlerHandle orderedBy, std::uint32_t& cost, std::uint32_t& days);

private:
    // Takes the wrecks (hull 0) out of the convoy with their cargo share and sailors, tells the
    // player of ships lost outside a battle and updates the convoy; returns the ships lost.
    int LoseWrecks(int wrecks);

    CKonvoi& m_convoy;
};
