// The world reader on arbitrary bytes that start from worlds with trading offices, enterprises,
// trade settings, captains and laden convoys. A refused input must leave an empty world; an
// accepted one must save, load and save again to the same bytes, and run office days.
#include "support/FuzzSeeds.h"
#include "support/TradingWorld.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NSimFixtures::RegisterClasses();
    const auto folder = NTestSupport::FuzzSeedFolder("trading_world_fuzz");
    NSimFixtures::BuildTradingWorld();
    const auto bytes = NSimFixtures::SaveWorldAndEvents();
    NTestSupport::WriteFuzzSeed(folder, "trading_world", std::string(bytes.begin(), bytes.end()));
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
    if (loaded) {
        const auto first = NSimFixtures::SaveWorldAndEvents();
        CMemStream again(first.data(), std::uint32_t(first.size()));
        NSimFixtures::ReadWorldAndEvents(again);
        if (NSimFixtures::SaveWorldAndEvents() != first)
            std::abort();
        for (CKontor* office = g_Kontors.GetFirst(); office != nullptr; office = g_Kontors.GetNext(office->GetHandle()))
            office->UpdateDaily();
    }
    NSimFixtures::Reset();
    return 0;
}
