// The seeds of the fuzz targets that read a world block and the event queue: the world as the
// fixtures build it, saved the way a savegame holds it.
#pragma once

#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"
#include "support/TradingWorld.h"

#include <filesystem>
#include <string>

namespace NTestSupport {

inline void WriteWorldSeeds(const std::filesystem::path& folder)
{
    NSimFixtures::RegisterClasses();
    auto put = [&](const char* name) {
        const auto bytes = NSimFixtures::SaveWorldAndEvents();
        WriteFuzzSeed(folder, name, std::string(bytes.begin(), bytes.end()));
    };
    NSimFixtures::Reset();
    put("cleared_world");
    NSimFixtures::BuildSmallWorld();
    put("small_world");
    for (int i = 0; i < 300; ++i)
        g_Welt.TimeStep();
    put("small_world_day_2");
    NSimFixtures::BuildTradingWorld();
    put("trading_world");
    NSimFixtures::Reset();
}

}  // namespace NTestSupport
