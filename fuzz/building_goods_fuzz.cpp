// The building-goods file ("./Data/bauwaren.ini") on arbitrary bytes: a readable file gives
// every building type its wood, bricks, days and cost, and the list cost of each type (wood and
// bricks at their base prices plus the cost) is worked out without overflow.
#include "Simulation/Towns/BuildingGoods.h"
#include "support/FuzzArchive.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("building_goods_fuzz", "Data/bauwaren.ini");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("building_goods_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(seeds, "demo.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/Data/bauwaren.ini"));
    NTestSupport::WriteFuzzSeed(seeds, "wide.ini",
                                "[Weizen]\nHOLZ=255\nZIEGEL=256\nBAUTAGE=-1\nBAUKOSTEN=65535\n"
                                "[Wohnhaus]\nHOLZ=0x7fffffff\nBAUKOSTEN=4294967295\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    try {
        NBuildings::LoadBuildingGoods();
    } catch (const NOrvane::CException&) {
        return 0;
    }
    for (unsigned type = 0; type <= 32; ++type)
        (void)NBuildings::GetBuildingListCost(type);
    return 0;
}
