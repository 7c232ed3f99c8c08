// The interface of every battle kind, used by the game clock, the question popups, the interface
// and the battles themselves.
#pragma once

#include "Simulation/Battles/CBaseElement.h"

#include <cstdint>
#include <vector>

class CBattleFleet;
class CSeaBattle;

class CBattle : public CBaseElement {
public:
    // Type ids of the ten kinds (also the registry index and the type byte of the save block).
    enum : std::uint8_t {
        OCEAN = 0,
        HARBOUR = 1,
        LAND = 2,
        AUTO = 3,
        CHOOSE = 4,
        COAST = 5,
        DUEL = 6,
        ISLAND_MAIN = 7,
        ISLAND = 8,
        MILITARY = 9,
    };

    // Advances the battle by one tick; true when it needs the player now and blocks the tick.
    virtual bool Step() = 0;
    virtual void OnAnswer(std::int32_t answer) { (void)answer; }
    // A notice from a battle this battle started (or, for the duel, from the fencing view).
    virtual void OnNotify(std::int32_t code) { (void)code; }
    virtual CHaendlerHandle GetAttacker() const = 0;
    virtual CHaendlerHandle GetDefender() const = 0;
    virtual CIslandHandle GetIsland() const = 0;
    // Side 0 the attacker, any other the defender.
    virtual CConvoyHandle GetConvoy(std::int32_t side) const = 0;
    virtual CStadtHandle GetTown() const { return CStadtHandle(); }
    virtual CSeaBattle* GetSeaBattle() const { return nullptr; }
    // The boarding ships of the battle's own sea fight (what comes to single combat), in slot
    // order; none for a battle without one.
    virtual std::vector<CSchiffHandle> GetBoardingShips() const { return {}; }
    // A convoy snapshot of the battle by the index its report question names, or null.
    virtual const CBattleFleet* GetFleet(std::uint32_t index) const
    {
        (void)index;
        return nullptr;
    }
    virtual bool IsStarting() const = 0;
    virtual bool AllowsSave() const = 0;
};
