// A loaded world runs: the input is read as the world block and the event queue, as a savegame
// holds them, and an accepted input then runs three game days. Every figure that the day's
// arithmetic relies on must have been checked on load, so nothing overflows, divides by zero,
// indexes out of range or loops.
#include "support/WorldFuzzSeeds.h"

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
    const auto folder = NTestSupport::FuzzSeedFolder("world_days_fuzz");
    NTestSupport::WriteWorldSeeds(folder);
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
