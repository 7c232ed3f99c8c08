// One step of a sea battle between the largest fleets of the demo data: five ships of the line of
// the player against five warships of a pirate, with the demo's battle constants, as an ocean
// battle starts them. The battle is restarted when it ends; the goal is well under 1 % of the
// 25 ms battle step (250 us).
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Support/CArchiveManager.h"
#include "support/BattleWorld.h"

#include "BattleFleets.h"

#include <benchmark/benchmark.h>

namespace {

using NBenchFleets::Fleet;

CSeaBattle* Start(NBattleWorld::CWorld& world)
{
    g_Battles.Clear();
    CKonvoi* own = Fleet(world, world.player, CONVOY_PLAYER, 15);
    CKonvoi* pirate = Fleet(world, CHaendlerHandle(), CONVOY_PIRATE, 14);
    const CBattleHandle battle = NewShipBattle(own->GetHandle(), pirate->GetHandle(), CBattleHandle());
    g_GameFlow.Tick(true);
    return g_Battles.GetSeaBattle(battle);
}

void SeaBattleStepLargestFleets(benchmark::State& state)
{
    static NBattleWorld::CWorld world;
    world.SetUp();
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    CBattleConst::Load();
    if (!mounted || CBattleConst::Munition().hull[5] <= 1) {
        state.SkipWithError("no demo data with its battle constants");
        return;
    }
    CSeaBattle::SetFactory(nullptr);
    CEventSource::SetDelivery(nullptr);
    CSeaBattle* sea = Start(world);
    if (sea == nullptr) {
        state.SkipWithError("the ocean battle did not start its sea battle");
        return;
    }
    // Past the approach, into the fire.
    for (int i = 0; i < 600; ++i)
        sea->Step();
    std::uint64_t balls = 0, steps = 0;
    for (auto _ : state) {
        if (sea->Step()) {
            state.PauseTiming();
            sea = Start(world);
            state.ResumeTiming();
        }
        balls += sea->Bullets().GetCount();
        ++steps;
    }
    state.counters["balls in flight"] = steps != 0 ? double(balls) / double(steps) : 0.0;
    g_Battles.Clear();
    CBattleConst::Reset();
    NVelLib::g_pArchiveMgr = previous;
    world.TearDown();
}

}  // namespace

BENCHMARK(SeaBattleStepLargestFleets)->Unit(benchmark::kMicrosecond);
