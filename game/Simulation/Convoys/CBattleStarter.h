// Where a convoy's step starts a fight: the creators of the battles (a meeting at sea, the attack
// on a town from the sea, the attack on a pirate island, the encounter with a military convoy in
// a town). The battles register their own creators while the program starts, and the table
// starts with them; a kind without one starts nothing. Tests put recording creators in its place
// and reset it to the battles' own afterwards.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class CBattleStarter {
public:
    struct SCreators {
        void (*choose)(CConvoyHandle attacker, CConvoyHandle defender, CBattleHandle parent) = nullptr;
        void (*coast)(CConvoyHandle convoy) = nullptr;
        void (*islandMain)(CConvoyHandle convoy) = nullptr;
        void (*militaryEncounter)(CConvoyHandle convoy) = nullptr;
    };
    // The battles' own creators: the table's start and what a reset gives back.
    static void RegisterOwnCreators(const SCreators& creators);
    static void SetCreators(const SCreators& creators);
    static void ResetCreators();
    static const SCreators& GetCreators();

    static void NewChooseBattle(CConvoyHandle attacker, CConvoyHandle defender, CBattleHandle parent);
    static void NewCoastBattle(CConvoyHandle convoy);
    static void TestIslandMainBattle(CConvoyHandle convoy);
    static void NewMilitaryEncounter(CConvoyHandle convoy);
};
