// Demo data entry for the sea map: the navigation files "NavData/nav_matrix.dat", "nav_vec.dat",
// "matrix_int.dat" and "nav_junctions.dat", the towns' approach and button points in "./Data/verstecke.ini"
// (sections "AnfahrPos" and "ButtonPos"), its treasure points (section "Positionen", in grid
// cells), the pirate islands' approach and hideout points in "./Data/Piratenverstecke.ini" and the
// town distances "data/TownDistances.ini", all from data/seamap.txt. The treasure and pirate
// points are picked on water by the game's own navigation data read back from the written files. The distances are computed by the game's own distance map over the
// routes of the written navigation files.
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"
#include "Support/CArchiveManager.h"
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/SeaMapSource.h"
#include "datagen/VelDataWriters.h"

#include "Simulation/Map/CSchatzPosTable.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace NDemoData {

namespace {

// The output folder as the game's archive while the object lives; the clean-up runs at its end.
class CReadBack {
public:
    CReadBack(const SContext& context, std::function<void()> cleanUp)
        : m_previous(NVelLib::g_pArchiveMgr), m_cleanUp(std::move(cleanUp))
    {
        NVelLib::g_pArchiveMgr = &m_archives;
        if (!m_archives.AddArchive(context.output.c_str())) {
            NVelLib::g_pArchiveMgr = m_previous;
            throw std::runtime_error("seamap: cannot read back " + context.output.string());
        }
    }
    ~CReadBack()
    {
        NVelLib::g_pArchiveMgr = m_previous;
        m_cleanUp();
    }
    CReadBack(const CReadBack&) = delete;
    CReadBack& operator=(const CReadBack&) = delete;

private:
    NVelLib::CArchiveManager m_archives;
    NVelLib::CArchiveManager* m_previous;
    std::function<void()> m_cleanUp;
};

// Water all round: the point and sixteen points on a ring at the given distance.
bool OpenWater(const CNavData& nav, MapPos p, std::int32_t ring)
{
    static const std::int32_t COS[16] = {1000,  924,  707,  383,  0, -383, -707, -924,
                                         -1000, -924, -707, -383, 0, 383,  707,  924};
    if (!nav.IsWater(p))
        return false;
    for (int k = 0; k < 16; ++k) {
        const MapPos q(p.x + ring * COS[k] / 1000, p.y + ring * COS[(k + 4) % 16] / 1000);
        if (!nav.IsWater(q))
            return false;
    }
    return true;
}

bool FarFrom(const std::vector<MapPos>& taken, MapPos p, std::int64_t distance)
{
    for (const MapPos& q : taken) {
        const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
        if (dx * dx + dy * dy < distance * distance)
            return false;
    }
    return true;
}

std::string Entry(std::int32_t x, std::int32_t y, unsigned kind)
{
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(kind);
}

// "./Data/verstecke.ini" and "./Data/Piratenverstecke.ini". The treasure points (at least 120, in
// open water, on whole grid cells) and the pirate points (near a coast, yet in open water
// themselves) are picked with the navigation data just written, and checked point by point
// after the game's own tables have read the files back.
void WriteHideouts(const SContext& context, const SSeaMap& map)
{
    const CNavData& nav = *CNavData::Get();
    constexpr std::int32_t WIDTH = 4864, HEIGHT = 3840;
    std::vector<MapPos> treasure, pirates;
    for (std::int32_t y = 120; y < HEIGHT - 100; y += 128) {
        for (std::int32_t x = 120 + (y / 128 % 2) * 64; x < WIDTH - 100; x += 128) {
            const MapPos p(x / 4 * 4, y / 4 * 4);
            if (OpenWater(nav, p, 48) && FarFrom(treasure, p, 240))
                treasure.push_back(p);
        }
    }
    for (std::int32_t y = 100; y < HEIGHT - 100; y += 40) {
        for (std::int32_t x = 100; x < WIDTH - 100; x += 40) {
            const MapPos p(x, y);
            if (OpenWater(nav, p, 24) && !OpenWater(nav, p, 90) && FarFrom(pirates, p, 700))
                pirates.push_back(p);
        }
    }
    if (treasure.size() < 120)
        throw std::runtime_error("seamap: only " + std::to_string(treasure.size()) + " treasure points in open water");
    if (pirates.size() < 8)
        throw std::runtime_error("seamap: only " + std::to_string(pirates.size()) + " pirate points");
    if (pirates.size() > 12)
        pirates.resize(12);

    CIniText towns;
    towns.Section("AnfahrPos");
    towns.Key("Anzahl", long(map.points.size()));
    for (std::size_t i = 0; i < map.points.size(); ++i)
        towns.Key("Pos" + std::to_string(i),
                  Entry(map.points[i].approach.x, map.points[i].approach.y, map.points[i].kind));
    towns.Section("ButtonPos");
    towns.Key("Anzahl", long(map.points.size()));
    for (std::size_t i = 0; i < map.points.size(); ++i)
        towns.Key("Pos" + std::to_string(i), Entry(map.points[i].button.x, map.points[i].button.y, map.points[i].kind));
    // In grid cells; the file kinds 6, 4 and 2 mark a few points of their own.
    towns.Section("Positionen");
    towns.Key("Anzahl", long(treasure.size()));
    for (std::size_t i = 0; i < treasure.size(); ++i) {
        const unsigned kind = i % 8 == 3 ? 6 : i % 8 == 5 ? 4 : i % 8 == 7 ? 2 : 0;
        towns.Key("Pos" + std::to_string(i), Entry(treasure[i].x / 4, treasure[i].y / 4, kind));
    }
    WriteBytes(context.output / "Data" / "verstecke.ini", towns.Bytes());

    // The region of a pirate point is its quarter of the map, 1-4.
    CIniText hideouts;
    for (const char* section : {"AnfahrPos", "PiratenPositionen"}) {
        hideouts.Section(section);
        hideouts.Key("Anzahl", long(pirates.size()));
        for (std::size_t i = 0; i < pirates.size(); ++i) {
            const MapPos p = pirates[i];
            const unsigned region = 1u + (p.x >= WIDTH / 2 ? 1u : 0u) + (p.y >= HEIGHT / 2 ? 2u : 0u);
            hideouts.Key("Pos" + std::to_string(i), Entry(p.x, p.y, region));
        }
    }
    WriteBytes(context.output / "Data" / "Piratenverstecke.ini", hideouts.Bytes());

    // Read back through an archive of the files as they now stand.
    CReadBack readBack(context, [] { CSchatzPosTable::ResetAll(); });
    CSchatzPosTable::ResetAll();
    for (const std::uint32_t type : {0u, 1u, 3u, 4u}) {
        CSchatzPosTable::Load(type);
        const CSchatzPosTable& table = CSchatzPosTable::Of(type);
        const std::size_t expected = type == 0 ? treasure.size() : type == 1 ? map.points.size() : pirates.size();
        if (table.Count() != expected)
            throw std::runtime_error("seamap: position table " + std::to_string(type) + " reads back " +
                                     std::to_string(table.Count()) + " points");
        for (std::uint16_t i = 0; i < table.Count(); ++i) {
            const CSchatzPosTable::SEntry& e = table.Entry(i);
            if (!nav.IsWater(MapPos(e.x, e.y)))
                throw std::runtime_error("seamap: point " + std::to_string(i) + " of position table " +
                                         std::to_string(type) + " is not on water");
        }
    }
}

// The new game's small map, "images\Minimap_BG.aim": the grid's land and water at the size of
// the map on the new-game page.
std::string MinimapPicture(const CNavFileWriter& grid)
{
    constexpr int w = 300, h = 240;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool land = grid.IsBlocked(x * grid.Width() / w, y * grid.Height() / h);
            pixels[std::size_t(y) * w + std::size_t(x)] = land ? 0xFFB49A64u : 0xFF2E5E8Cu;
        }
    return NVelData::PngBytes(w, h, pixels);
}

// The political map's picture, "images/interface/autohandelkarte.aim", and its regions,
// "images/interface/TM2_Politische_Karte.raw": the grid's land and water at the map's size, and
// one byte a pixel naming the town (0-59) whose land it is (the land within reach of the town
// nearest to it), 255 for water and for land far from every town.
constexpr int POLITICAL_W = 800, POLITICAL_H = 600;
constexpr std::int64_t POLITICAL_REACH = 260;  // map units

std::string PoliticalMapPicture(const CNavFileWriter& grid)
{
    std::vector<std::uint32_t> pixels(std::size_t(POLITICAL_W) * POLITICAL_H);
    for (int y = 0; y < POLITICAL_H; ++y)
        for (int x = 0; x < POLITICAL_W; ++x) {
            const bool land = grid.IsBlocked(x * grid.Width() / POLITICAL_W, y * grid.Height() / POLITICAL_H);
            pixels[std::size_t(y) * POLITICAL_W + std::size_t(x)] = land ? 0xFFC8B482u : 0xFF3A6E9Au;
        }
    return NVelData::PngBytes(POLITICAL_W, POLITICAL_H, pixels);
}

std::string PoliticalRegions(const CNavFileWriter& grid, const SSeaMap& map)
{
    std::string bytes(std::size_t(POLITICAL_W) * POLITICAL_H, char(255));
    const std::int64_t mapW = std::int64_t(map.width) * 4, mapH = std::int64_t(map.height) * 4;
    // The map draws the layer's pixels from (8, 8) on, 792 x 592 of them, over 788 x 584 of its
    // own: each byte names the region of the map pixel it comes to lie on.
    for (int sy = 8; sy < POLITICAL_H; ++sy)
        for (int sx = 8; sx < POLITICAL_W; ++sx) {
            const int x = (sx - 8) * (POLITICAL_W - 12) / (POLITICAL_W - 8);
            const int y = (sy - 8) * (POLITICAL_H - 16) / (POLITICAL_H - 8);
            if (!grid.IsBlocked(x * grid.Width() / POLITICAL_W, y * grid.Height() / POLITICAL_H))
                continue;
            const std::int64_t mx = std::int64_t(x) * mapW / POLITICAL_W, my = std::int64_t(y) * mapH / POLITICAL_H;
            std::int64_t best = POLITICAL_REACH * POLITICAL_REACH + 1;
            for (unsigned i = 0; i < map.towns && i < map.points.size(); ++i) {
                const std::int64_t dx = map.points[i].button.x - mx, dy = map.points[i].button.y - my;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bytes[std::size_t(sy) * POLITICAL_W + std::size_t(sx)] = char(i);
                }
            }
        }
    return bytes;
}

void WriteSeaMap(const SContext& context)
{
    SSeaMap map = ReadSeaMap(context.source);
    const CNavFileWriter nav = BuildNavFiles(map);
    nav.WriteFiles(context.output);
    WriteBytes(context.output / "images" / "Minimap_BG.aim", MinimapPicture(nav));
    WriteBytes(context.output / "images" / "interface" / "autohandelkarte.aim", PoliticalMapPicture(nav));
    WriteBytes(context.output / "images" / "interface" / "TM2_Politische_Karte.raw", PoliticalRegions(nav, map));

    // The distances between the 60 towns, by the game's own code over the files just written.
    CTownTable towns(map);
    std::filesystem::remove(context.output / "Data" / "TownDistances.ini");
    CReadBack readBack(context, [] {
        CNavData::Destroy();
        g_DistanceMap.Free();
    });
    if (!CNavData::Init())
        throw std::runtime_error("seamap: " + CNavData::LastError());
    CNavData::Get()->SetRouteCacheSize(std::uint8_t(SSeaMap::TOWNS - 1));
    WriteHideouts(context, map);
    g_DistanceMap.Load();
    if (g_DistanceMap.GetSize() != SSeaMap::TOWNS)
        throw std::runtime_error("seamap: the distance map does not cover the towns");
    WriteBytes(context.output / "Data" / "TownDistances.ini", g_DistanceMap.FileBytes());
}

const bool reg = RegisterEntry("seamap", WriteSeaMap);

}  // namespace

}  // namespace NDemoData
