// One buy and one sell of a player convoy docked in a town: the price integrated band by band
// over the town's stock, the booking on the active account, and the two stores.
#include "Simulation/CAccountLedger.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include <benchmark/benchmark.h>

namespace {

CKonvoi& BuildWorld()
{
    g_Welt.Clear();
    g_Welt.Init();
    SetFASS(1000);
    for (unsigned g = 0; g < 19; ++g)
        NProduction::Tables().consumptionRate[g] = 65536;
    CStadt& town = *g_Towns.Get(g_Towns.Alloc());
    town.AddToNation(0);
    town.SetPopulation(3000);
    town.UpdateThresholds();
    // A stock in the middle of the bands, so that a buy crosses a threshold.
    for (std::uint8_t g = 0; g < 19; ++g)
        town.GetGoods().SetBarrels(g, std::int16_t(town.GetLimitBarrels(g, 1) + 5));
    const CHaendlerHandle handle = g_Traders.Alloc();
    CHaendler& player = *g_Traders.Get(handle);
    player.SetKind(CHaendler::KIND_PLAYER);
    player.GetAccount().Init(1000000000, 1);
    player.SetReputationRaw(0, 60 << 16);
    SetPlayerHandle(handle);
    CKonvoi& convoy = *g_Convoys.Get(g_Convoys.Alloc());
    convoy.Type = CONVOY_PLAYER;
    convoy.Owner = handle.GetValue();
    convoy.State = SHIPSTATE_TOWN;
    convoy.Town = town.GetHandle();
    convoy.Capacity = 1000;
    return convoy;
}

void BuyAndSellTenBarrels(benchmark::State& state)
{
    CKonvoi& convoy = BuildWorld();
    CConvoyGoods cargo(convoy);
    const std::uint8_t good = std::uint8_t(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cargo.BuyFromTown(good, 10));
        benchmark::DoNotOptimize(cargo.SellToTown(good, 10));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("one buy + one sell per iteration");
    SetPlayerHandle(CHaendlerHandle());
    g_Welt.Clear();
    SetFASS(BUILTIN_FASS);
}

void BuyPriceOnly(benchmark::State& state)
{
    CKonvoi& convoy = BuildWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CTradePrice::GetBuyPrice(2, convoy.Town, 10, convoy.GetOwnerTrader(), convoy.GetHandle()));
    SetPlayerHandle(CHaendlerHandle());
    g_Welt.Clear();
    SetFASS(BUILTIN_FASS);
}

}  // namespace

BENCHMARK(BuyAndSellTenBarrels)->Arg(2)->Arg(12);
BENCHMARK(BuyPriceOnly);
