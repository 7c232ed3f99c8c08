// Demo data entry for the missions: data/missions/missions.lua becomes the mission data
// "lua\data\missions.bin" (script text); each folder of data/missions becomes a script path with
// its "include.ini" and "mstart.ini": "default" the free game's "lua\config\default\", any other
// the scenario folder "lua\config\scenario\<name>\". Every script path is then loaded through the
// game's own mission runtime, so a script that does not run stops the generator.
#include "datagen/DemoData.h"

#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"

#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace NDemoData {

namespace {

void WriteMissionData(const SContext& context)
{
    const std::filesystem::path source = context.source / "missions";
    WriteBytes(context.output / "lua" / "data" / "missions.bin", ReadText(source / "missions.lua"));
    std::vector<std::string> paths;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(source))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const std::filesystem::path& folder : folders) {
        const std::string name = folder.filename().string();
        const std::filesystem::path target = name == "default" ? context.output / "lua" / "config" / "default"
                                                               : context.output / "lua" / "config" / "scenario" / name;
        for (const char* file : {"include.ini", "mstart.ini"})
            if (std::filesystem::exists(folder / file))
                WriteBytes(target / file, ReadText(folder / file));
        paths.push_back(name == "default" ? std::string() : std::string(CMission::SCENARIO_FOLDER) + name + "/");
    }

    // The check: the game's runtime loads every script path over the written folder.
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    auto archive = std::make_unique<NVelLib::CArchiveManager>();
    if (!archive->AddArchive(context.output.string().c_str()))
        throw std::runtime_error("missions: cannot read " + context.output.string());
    NVelLib::g_pArchiveMgr = archive.get();
    try {
        for (const std::string& path : paths) {
            GetMissionHandler().Reset();
            if (!CMission::LoadScriptPath(path))
                throw std::runtime_error("missions: no include.ini for '" + path + "'");
        }
        GetMissionHandler().Reset();
    } catch (const std::exception& e) {
        NVelLib::g_pArchiveMgr = previous;
        throw std::runtime_error(std::string("missions: ") + e.what());
    }
    NVelLib::g_pArchiveMgr = previous;
}

const bool regMissions = RegisterEntry("missions", WriteMissionData);

}  // namespace

}  // namespace NDemoData
