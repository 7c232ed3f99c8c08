/*
 * Sends each request to start a fight through a table of function pointers, which can be exchanged
 * while a second table keeps the registered ones for a reset.
 */
#include "Simulation/Convoys/CBattleStarter.h"

namespace {

// Both start constant-initialised, so that the battles' own creators, registered while the
// program starts, are never overwritten.
constinit CBattleStarter::SCreators g_own{};
constinit CBattleStarter::SCreators g_creators{};

}  // namespace

void CBattleStarter::RegisterOwnCreators(const SCreators& creators)
{
    // Registering replaces the active table too, so creators set earlier through SetCreators are
    // lost.
    g_own = creators;
    g_creators = creators;
}

void CBattleStarter::SetCreators(const SCreators& creators)
{
    g_creators = creators;
}

void CBattleStarter::ResetCreators()
{
    g_creators = g_own;
}

const CBattleStarter::SCreators& CBattleStarter::GetCreators()
{
    // This is the live table, not a copy: a later SetCreators or ResetCreators shows through the
    // reference.
    return g_creators;
}

void CBattleStarter::NewChooseBattle(CConvoyHandle attacker, CConvoyHandle defender, CBattleHandle parent)
{
    if (g_creators.choose != nullptr)
        g_creators.choose(attacker, defender, parent);
}

void CBattleStarter::NewCoastBattle(CConvoyHandle convoy)
{
    if (g_creators.coast != nullptr)
        g_creators.coast(convoy);
}

void CBattleStarter::TestIslandMainBattle(CConvoyHandle convoy)
{
    if (g_creators.islandMain != nullptr)
        g_creators.islandMain(convoy);
}

void CBattleStarter::NewMilitaryEncounter(CConvoyHandle convoy)
{
    if (g_creators.militaryEncounter != nullptr)
        g_creators.militaryEncounter(convoy);
}
