// The buildings part of a town, on top of its store. So far it is the town's building licence:
// the player's trade counter in the town and whether the player holds the licence here. The
// layout, the buildings and their block join it here.
#pragma once

#include "Simulation/Towns/CStadtLager.h"

#include <cstdint>

class CStadtGebaeude : public CStadtLager {
public:
    // The player's trade counter (16.16): the maximum while the licence is held.
    int32_t GetPlayerTradeCounter() const;
    // Adds delta (16.16) within 0 and the maximum; with the licence the counter is the maximum.
    void AddTradeCounter(int32_t delta);
    bool HasLicence() const { return m_hasLicence != 0; }
    void SetHasLicence(bool on) { m_hasLicence = on ? 1 : 0; }

protected:
    int32_t m_licenceProgress = 0;
    uint8_t m_hasLicence = 0;

public:
    // Least form: turns an ordered production building into a real one on its plot.
    void PlaceBuilding(CGebaeudeHandle house);
};

// The maximum of every town's trade counter (16.16): (level + 1) x (2 x licences + 3) for the
// game's level and the towns where the player holds the licence; 0 without a player.
int32_t GetTradeCounterMax();
