// The scenario list ("lua/config/scenario/scenario.ini") on arbitrary bytes: it is read, or
// refused with the exception library's exception keeping the list it had, and every scenario
// read can be selected into the game settings.
#include "Missions/CScenarioManager.h"
#include "support/FuzzArchive.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("scenario_ini_fuzz", CScenarioManager::FILE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("scenario_ini_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(
        seeds, "demo.ini", NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/" + CScenarioManager::FILE));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CScenarioManager scenarios;
    Input().Put(data, size);
    const int before = scenarios.GetScenarioCount();
    try {
        scenarios.Init();
    } catch (const NOrvane::CException&) {
        if (scenarios.GetScenarioCount() != before)
            __builtin_trap();  // a refused file changed the list
    }
    for (int i = -1; i <= scenarios.GetScenarioCount(); ++i)
        if (scenarios.SelectScenario(i) != (i >= 0 && i < scenarios.GetScenarioCount()))
            __builtin_trap();
    return 0;
}
