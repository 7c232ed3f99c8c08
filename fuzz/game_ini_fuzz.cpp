// The keys the program reads from "scripts\game.ini", on arbitrary bytes: the tool-tip delay, the
// name length, the Asian layout switch and the code page a quick save's name is converted with.
// Every value answers, and a name converts with whatever code page the file names.
#include "Simulation/Towns/ProductionData.h"
#include "Src/StringHelpers.h"
#include "Support/CIniFile.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("game_ini_fuzz", "scripts/game.ini");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("game_ini_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(seeds, "demo.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/scripts/game.ini"));
    NTestSupport::WriteFuzzSeed(
        seeds, "keys.ini", "[Interface]\nTooltipDelay=4294967295\nNameLen=-5\n[Loca]\nUseAsian=1\nCodePage=65001\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    NVelLib::CIniFile game;
    if (game.LoadRes("scripts\\game.ini", nullptr)) {
        (void)game.GetPrivateProfileIntA("Interface", "TooltipDelay", 1000);
        (void)game.GetPrivateProfileIntA("Loca", "UseAsian", 0);
    }
    try {
        const auto ini = NProduction::OpenDataIni("scripts\\game.ini");
        (void)ini->GetPrivateProfileIntA("Interface", "NameLen", 30);
        const unsigned codePage = ini->GetPrivateProfileIntA("Loca", "CodePage", 0);
        const std::string name = NVelLib::WStringToString(u"Schnellspeicherung \u00fc\u20ac\U0001F600", codePage);
        (void)NVelLib::StringToWString(name, codePage);
    } catch (const std::exception&) {
    }
    return 0;
}
