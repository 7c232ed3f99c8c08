// Demo data entry for the sea map: the navigation files "NavData/nav_matrix.dat", "nav_vec.dat",
// "matrix_int.dat" and "nav_junctions.dat", the towns' approach and button points in "./Data/verstecke.ini"
// (sections "AnfahrPos" and "ButtonPos") and the town distances "data/TownDistances.ini", all
// from data/seamap.txt. The distances are computed by the game's own distance map over the
// routes of the written navigation files.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/SeaMapSource.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Support/CArchiveManager.h"
#include "Simulation/Towns/TownLocator.h"

#include <stdexcept>

namespace NDemoData {

namespace {

void WriteSeaMap(const SContext& context)
{
    SSeaMap map = ReadSeaMap(context.source);
    BuildNavFiles(map).WriteFiles(context.output);

    CIniText ini;
    ini.Section("AnfahrPos");
    ini.Key("Anzahl", long(map.points.size()));
    for (std::size_t i = 0; i < map.points.size(); ++i) {
        const SSeaMapPoint& p = map.points[i];
        ini.Key("Pos" + std::to_string(i), std::to_string(p.approach.x) + "," + std::to_string(p.approach.y) + "," + std::to_string(p.kind));
    }
    ini.Section("ButtonPos");
    ini.Key("Anzahl", long(map.points.size()));
    for (std::size_t i = 0; i < map.points.size(); ++i) {
        const SSeaMapPoint& p = map.points[i];
        ini.Key("Pos" + std::to_string(i), std::to_string(p.button.x) + "," + std::to_string(p.button.y) + "," + std::to_string(p.kind));
    }
    WriteBytes(context.output / "Data" / "verstecke.ini", ini.Bytes());

    // The distances between the 60 towns, by the game's own code over the files just written.
    CTownTable towns(map);
    NVelLib::CArchiveManager archives;
    NVelLib::CArchiveManager* const previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    struct SRestore {
        NVelLib::CArchiveManager* previous;
        ~SRestore()
        {
            NVelLib::g_pArchiveMgr = previous;
            CNavData::Destroy();
            g_DistanceMap.Free();
        }
    } restore{previous};
    std::filesystem::remove(context.output / "Data" / "TownDistances.ini");
    if (!archives.AddArchive(context.output.c_str()))
        throw std::runtime_error("seamap: cannot read back " + context.output.string());
    if (!CNavData::Init())
        throw std::runtime_error("seamap: " + CNavData::LastError());
    CNavData::Get()->SetRouteCacheSize(std::uint8_t(SSeaMap::TOWNS - 1));
    g_DistanceMap.Load();
    if (g_DistanceMap.GetSize() != SSeaMap::TOWNS)
        throw std::runtime_error("seamap: the distance map does not cover the towns");
    WriteBytes(context.output / "Data" / "TownDistances.ini", g_DistanceMap.FileBytes());
}

const bool reg = RegisterEntry("seamap", WriteSeaMap);

}  // namespace

}  // namespace NDemoData
