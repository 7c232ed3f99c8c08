// The battles a convoy's step starts, registered with the convoys' battle starter while the
// program starts.
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CIslandMainBattle.h"
#include "Simulation/Battles/CMilitaryEncounter.h"
#include "Simulation/Convoys/CBattleStarter.h"
#include "Simulation/Convoys/CKonvoi.h"

namespace {

CBattleStarter::SCreators OwnCreators()
{
    CBattleStarter::SCreators c;
    c.choose = [](CConvoyHandle a, CConvoyHandle b, CBattleHandle parent) { ::NewChooseBattle(a, b, parent); };
    c.coast = [](CConvoyHandle convoy) { ::NewCoastBattle(convoy); };
    // Unlike the other creators this one resolves the handle first and does nothing when the
    // convoy is gone, since TestIslandMainBattle takes a pointer.
    c.islandMain = [](CConvoyHandle convoy) {
        if (CKonvoi* k = convoy.Resolve())
            ::TestIslandMainBattle(k);
    };
    c.militaryEncounter = [](CConvoyHandle convoy) { ::NewMilitaryEncounter(convoy); };
    return c;
}

// The comma operator registers the creators and then yields true, so initialising this constant is
// what runs the registration.
[[maybe_unused]] const bool g_registered = (CBattleStarter::RegisterOwnCreators(OwnCreators()), true);

}  // namespace
