// The world reader on arbitrary bytes: the input is read as the world block followed by the event
// queue, as a savegame holds them. A refused input must leave an empty world; an accepted one
// must save, load and save again to the same bytes, and tick.
#include "support/WorldFuzzSeeds.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("world_reader_fuzz");
    NTestSupport::WriteWorldSeeds(folder);
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NSimFixtures::RegisterClasses();
    CMemStream in(data, std::uint32_t(size));
    bool worldRead = false, loaded = false;
    try {
        g_Welt.MemoryRead(in, NSimFixtures::VERSION);
        worldRead = true;
        in.ReadMarker(MARKER_GROUP, "synchronsub", 1);
        g_EventSystem.MemoryRead(in, NSimFixtures::VERSION);
        in.ReadMarker(MARKER_GROUP, "synchronsub", 2);
        loaded = true;
    } catch (const CLoadExeption&) {
    } catch (const NOrvane::CException&) {
    }
    if (!worldRead && (g_Welt.GetNation(0) != nullptr || g_Towns.GetCount() != 0 || g_Welt.GetTime() != 0))
        std::abort();  // a refused world block must leave nothing behind
    if (loaded) {
        // Handles of a wrong type were read as empty ones, so the first save may differ from the
        // input; from then on saving and loading must not change a byte.
        const auto first = NSimFixtures::SaveWorldAndEvents();
        CMemStream again(first.data(), std::uint32_t(first.size()));
        NSimFixtures::ReadWorldAndEvents(again);
        if (NSimFixtures::SaveWorldAndEvents() != first)
            std::abort();
        for (int i = 0; i < 64; ++i)
            g_Welt.TimeStep();
    }
    NSimFixtures::Reset();
    return 0;
}
