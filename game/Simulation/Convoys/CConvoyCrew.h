// The crew side of a convoy: its sailors and the three deals by which sailors, cutlasses and
// cannons are handed out over its ships, battle ships first, so that each ship knows what it
// carries. It works on the convoy's own fields and ships.
#pragma once

#include <cstdint>

class CKonvoi;

class CConvoyCrew {
public:
    explicit CConvoyCrew(CKonvoi& convoy) : m_convoy(convoy) {}

    // Crew = min(Crew + n, MaxCrew), then the sailors are dealt out.
    void AddCrew(std::int32_t n);
    // Crew - n when n < Crew, else 0, then the sailors are dealt out.
    void RemoveCrew(std::int32_t n);
    // Crew = the sailors aboard the ships.
    void RecountCrew();

    void DealOutSailors();
    void DealOutCutlasses(std::int32_t cutlasses);
    void DealOutCannons(std::int32_t cannons);

    // Battle ships. Before a fight each convoy type chooses its own way; after a battle is
    // resolved the computer convoys choose by the ships' fighting value.
    void ChooseBattleShipsForFight();
    void ChooseBattleShips();
    // The first five battle ships stay marked (the player chooses them).
    void LimitBattleShips();
    // A third of the ships, those with the most gun places.
    void ChooseTraderBattleShips();
    // At most five rounds: the strongest remaining ship by guns and hull, until the cannons are
    // placed or no more than keep ships remain unmarked.
    void ChooseBattleShipsByGuns(std::int32_t cannons, std::uint32_t keep);
    // The best of six by guns, hull, crew and agility, while fewer than n are marked and their
    // gun places stay below the cannons.
    void ChooseBattleShipsByValue(std::uint32_t n, std::int32_t cannons);
    // When no ship is marked, the one with the most gun places is.
    void EnsureBattleShip();
    bool HasBattleShip() const;
    // A military convoy strong enough to seek a fight.
    bool IsStrongMilitary() const;

private:
    void UnmarkAll();
    void Recompute();

    CKonvoi& m_convoy;
};
