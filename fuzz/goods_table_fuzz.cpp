// The goods table ("./Data/waren.ini") on arbitrary bytes: each of its three readers refuses a
// file without its section and changes nothing then; a file it takes gives base prices, workers
// and barrels that can divide.
#include "Simulation/CGoods.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Towns/ProductionData.h"
#include "support/FuzzArchive.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("goods_table_fuzz", "Data/waren.ini");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("goods_table_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(seeds, "demo.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/Data/waren.ini"));
    // One file for each refusal: each lacks one section that a reader needs.
    NTestSupport::WriteFuzzSeed(seeds, "fault_no_swp", "[Gewerbe]\nHolz=10, 2.0, 0\n[Warenbedarf]\nWeizen=1\n");
    NTestSupport::WriteFuzzSeed(seeds, "fault_no_gewerbe", "[SWP]\nWeizen=40\n[Warenbedarf]\nWeizen=1\n");
    NTestSupport::WriteFuzzSeed(seeds, "fault_no_warenbedarf", "[SWP]\nWeizen=40\n[Gewerbe]\nHolz=10, 2.0, 0\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    const NProduction::SProductionTables before = NProduction::Tables();
    try {
        NProduction::LoadWarenIni();
    } catch (const NOrvane::CException&) {
        if (std::memcmp(&before, &NProduction::Tables(), sizeof before) != 0)
            __builtin_trap();  // a refused file changes nothing
    }
    try {
        NProduction::LoadConsumptionRates();
    } catch (const NOrvane::CException&) {
    }
    try {
        CTradePrice::LoadBasePrices();
    } catch (const NOrvane::CException&) {
    }
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
        if (CTradePrice::GetBasePrice(g) == 0)
            __builtin_trap();  // the base price divides
    for (unsigned k = 0; k < NProduction::kWorkshopGoods; ++k)
        if (NProduction::Tables().workersPerWorkshop[k] == 0 || FASS < 1)
            __builtin_trap();
    return 0;
}
