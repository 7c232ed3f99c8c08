// The route file reader and the route's savegame block on outside bytes. Whatever the counts,
// the goods orders, the kinds and the version say: a file is read whole or refused (result 2)
// with the route as it was, and a route that was read writes a file that reads back to the same
// bytes. The save block either loads or throws CLoadExeption.
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CStadt.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<CStadtHandle> g_towns;

void BuildWorld()
{
    NSimFixtures::Reset();
    g_Welt.Init();
    g_towns.clear();
    for (int i = 0; i < 4; ++i) {
        const CStadtHandle h = g_Towns.Alloc();
        g_Towns.Get(h)->AddToNation(std::uint8_t(i % 2));
        if (i != 3)
            g_Towns.Get(h)->SetFlags(TOWN_KNOWN);
        g_towns.push_back(h);
    }
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> SeedRoute(bool unknownStop)
{
    CAutoTradeRoute route{CConvoyHandle()};
    route.AddStop(g_towns[0]);
    route.AddStop(g_towns[1]);
    route.AddStop(g_towns[unknownStop ? 3 : 2]);
    route.GetStop(1)->SetSellOrder(5, 20, 70);
    route.GetStop(2)->SetOfficeLoadOrder(8, 4);
    route.GetStop(0)->SetAction(1);
    return route.FileBytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    BuildWorld();
    const auto seeds = NTestSupport::FuzzSeedFolder("AutoTradeRoute_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "route.ahr", AsText(SeedRoute(false)));
    NTestSupport::WriteFuzzSeed(seeds, "unknown.ahr", AsText(SeedRoute(true)));
    std::vector<std::uint8_t> old = SeedRoute(false);
    old[0] = 1045 & 0xff;
    old[1] = 1045 >> 8;
    old.erase(old.begin() + 10);
    NTestSupport::WriteFuzzSeed(seeds, "v1045.ahr", AsText(old));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    CAutoTradeRoute route{CConvoyHandle()};
    route.AddStop(g_towns[0]);
    const std::vector<std::uint8_t> before = route.FileBytes();
    const std::uint8_t result = route.ReadFileBytes(bytes);
    if (result > CAutoTradeRoute::READ_FAILED)
        std::abort();
    if (result == CAutoTradeRoute::READ_FAILED) {
        if (route.FileBytes() != before)
            std::abort();
    } else {
        if (route.GetStopCount() > route.GetStopCapacity())
            std::abort();
        const std::vector<std::uint8_t> written = route.FileBytes();
        CAutoTradeRoute again{CConvoyHandle()};
        if (again.ReadFileBytes(written) != CAutoTradeRoute::READ_OK || again.FileBytes() != written)
            std::abort();
    }
    // The same bytes as a savegame's route block.
    if (size > 4) {
        CMemStream stream(data + 4, std::uint32_t(size - 4));
        CAutoTradeRoute block{CConvoyHandle()};
        try {
            block.MemoryRead(stream, 1089);
        } catch (const CLoadExeption&) {
        }
    }
    return 0;
}
