#include "Simulation/Convoys/CBattleStarter.h"

#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CIslandMainBattle.h"
#include "Simulation/Battles/CMilitaryEncounter.h"
#include "Simulation/Convoys/CKonvoi.h"

namespace {

// The battles' own creators.
CBattleStarter::SCreators Defaults()
{
    CBattleStarter::SCreators c;
    c.choose = [](CConvoyHandle a, CConvoyHandle b, CBattleHandle parent) { ::NewChooseBattle(a, b, parent); };
    c.coast = [](CConvoyHandle convoy) { ::NewCoastBattle(convoy); };
    c.islandMain = [](CConvoyHandle convoy) {
        if (CKonvoi* k = convoy.Resolve())
            ::TestIslandMainBattle(k);
    };
    c.militaryEncounter = [](CConvoyHandle convoy) { ::NewMilitaryEncounter(convoy); };
    return c;
}

CBattleStarter::SCreators g_creators = Defaults();

}  // namespace

void CBattleStarter::SetCreators(const SCreators& creators)
{
    g_creators = creators;
}

void CBattleStarter::ResetCreators()
{
    g_creators = Defaults();
}

const CBattleStarter::SCreators& CBattleStarter::GetCreators()
{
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
