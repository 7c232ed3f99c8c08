// A loaded world runs: the input is read as the world block and the event queue, as a savegame
// holds them, and an accepted input then runs three game days. Every figure that the day's
// arithmetic relies on must have been checked on load, so nothing overflows, divides by zero,
// indexes out of range or loops.
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"
#include "support/TradingWorld.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int TICKS_PER_DAY = 256;
constexpr int DAYS = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NSimFixtures::RegisterClasses();
    const auto folder = NTestSupport::FuzzSeedFolder("world_days_fuzz");
    auto put = [&](const char* name) {
        const auto bytes = NSimFixtures::SaveWorldAndEvents();
        NTestSupport::WriteFuzzSeed(folder, name, std::string(bytes.begin(), bytes.end()));
    };
    NSimFixtures::BuildSmallWorld();
    put("small_world");
    NSimFixtures::BuildTradingWorld();
    put("trading_world");
    for (int i = 0; i < TICKS_PER_DAY; ++i)
        g_Welt.TimeStep();
    put("trading_world_day_2");
    NSimFixtures::Reset();
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NSimFixtures::RegisterClasses();
    CMemStream in(data, std::uint32_t(size));
    bool loaded = false;
    try {
        NSimFixtures::ReadWorldAndEvents(in);
        loaded = true;
    } catch (const CLoadExeption&) {
    } catch (const NOrvane::CException&) {
    }
    // An exception out of the tick would end the game: it is a finding like a crash.
    if (loaded)
        for (int i = 0; i < DAYS * TICKS_PER_DAY; ++i)
            g_Welt.TimeStep();
    NSimFixtures::Reset();
    return 0;
}
