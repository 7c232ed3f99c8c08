// navtool: loads the navigation data of a game data folder and prints sea routes, for people who
// edit the map.
//
//   navtool [--data FOLDER] route X1 Y1 X2 Y2 [X Y ...]   the route through the points (map units)
//   navtool [--data FOLDER] towns A B                     the route from town A to town B
//   navtool [--data FOLDER] water X Y                     whether the point is water
//
// Towns stand at their approach points of "./Data/verstecke.ini" (section "AnfahrPos"). A town
// route comes from the route cache: it is asked for twice and must be the same object.
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"
#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Filled by ReadTowns and read through WalkTowns, which gets no list of its own. A town's index
// here is both its number on the command line and the number put into its handle.
std::vector<MapPos> g_towns;

// Offers each town to visit in index order, with context handed through as it came, and stops at
// the first false.
void WalkTowns(NTownLocator::Visitor visit, void* context)
{
    for (std::size_t i = 0; i < g_towns.size(); ++i)
        if (!visit(context, {CStadtHandle(CObjectHandle::Make(std::uint16_t(i), 1, 1)), g_towns[i]}))
            return;
}

// Fills g_towns and then registers WalkTowns, so the walker is not set until the list is complete.
// If the ini file does not load, both stay as they were.
bool ReadTowns()
{
    NVelLib::CIniFile ini;
    if (!ini.LoadRes("./Data/verstecke.ini", nullptr))
        return false;
    const std::uint32_t n = ini.GetPrivateProfileIntA("AnfahrPos", "Anzahl", 0);
    // The bound of 255 holds whatever count the file claims, so the indexes run from 0 to 254 and
    // the size less one fits the byte that main passes to SetRouteCacheSize.
    for (std::uint32_t i = 0; i < n && i < 255; ++i) {
        char key[16], text[32];
        std::snprintf(key, sizeof key, "Pos%u", i);
        ini.GetPrivateProfileStringA("AnfahrPos", key, "", text, sizeof text);
        unsigned x, y, kind;
        // A missing key yields the empty default, which matches no number and adds no town. The
        // third number must be there, but only x and y are kept.
        if (std::sscanf(text, "%u,%u,%u", &x, &y, &kind) == 3)
            g_towns.push_back(MapPos(std::int32_t(x), std::int32_t(y)));
    }
    NTownLocator::SetWalker(WalkTowns);
    return true;
}

void PrintRoute(const CPosList& route)
{
    // Length() is the count of points, GetLength() the length of the route.
    std::printf("%u points, length %d\n", unsigned(route.Length()), route.GetLength());
    for (std::uint16_t i = 0; i < route.Length(); ++i)
        std::printf("  %d %d\n", route[i].x, route[i].y);
}

int Usage()
{
    std::fprintf(stderr, "usage: navtool [--data FOLDER] route X1 Y1 X2 Y2 [X Y ...]\n"
                         "       navtool [--data FOLDER] towns A B\n"
                         "       navtool [--data FOLDER] water X Y\n");
    return 2;
}

// Accepts a decimal number that fills the whole text and lies in lo..hi, both included. out is
// written even when the result is false.
bool Number(const char* text, long lo, long hi, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    // The first test refuses an empty argument, which strtol would leave as 0 with end at the
    // terminator. "12x" fails because end stops at the x.
    return *text != '\0' && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = ".";
    int a = 1;
    if (a + 1 < argc && std::string(argv[a]) == "--data") {
        folder = argv[a + 1];
        a += 2;
    }
    if (a >= argc)
        return Usage();
    const std::string command = argv[a++];
    std::vector<long> values;
    for (; a < argc; ++a) {
        long v;
        // The range is that of a signed 16-bit number, and it applies to town numbers as well as
        // coordinates.
        if (!Number(argv[a], -32768, 32767, v))
            return Usage();
        values.push_back(v);
    }

    NVelLib::CArchiveManager archives;
    NVelLib::g_pArchiveMgr = &archives;
    if (!archives.AddArchive(folder.c_str())) {
        std::fprintf(stderr, "navtool: %s is no data folder\n", folder.c_str());
        return 1;
    }
    if (!CNavData::Init()) {
        std::fprintf(stderr, "navtool: %s\n", CNavData::LastError().c_str());
        return 1;
    }
    CNavData& nav = *CNavData::Get();
    int result = 0;
    // The points must come in pairs, at least two of them: four or six values pass, five fall
    // through to Usage.
    if (command == "route" && values.size() >= 4 && values.size() % 2 == 0) {
        CPosList points;
        for (std::size_t i = 0; i < values.size(); i += 2)
            points.AddXY(std::int32_t(values[i]), std::int32_t(values[i + 1]));
        CPosList* route = nullptr;
        CStadtHandle from, to;
        // This route belongs to the caller and is deleted after printing; those of the towns
        // branch stay with the cache.
        nav.FindPath(points, route, from, to);
        PrintRoute(*route);
        delete route;
    } else if (command == "towns" && values.size() == 2) {
        if (!ReadTowns()) {
            std::fprintf(stderr, "navtool: ./Data/verstecke.ini missing\n");
            result = 1;
        } else if (values[0] < 0 || values[1] < 0 || std::size_t(values[0]) >= g_towns.size() ||
                   std::size_t(values[1]) >= g_towns.size()) {
            std::fprintf(stderr, "navtool: towns are numbered 0 to %zu\n", g_towns.size() - 1);
            result = 1;
        } else {
            nav.SetRouteCacheSize(std::uint8_t(g_towns.size() - 1));
            const MapPos ends[2] = {g_towns[std::size_t(values[0])], g_towns[std::size_t(values[1])]};
            const CPosList points(ends, 2);
            CPosList *first = nullptr, *second = nullptr;
            CStadtHandle from, to;
            // A true result means the caller owns the route, so for a cached one both calls must
            // return false.
            const bool ownsFirst = nav.FindPath(points, first, from, to);
            const bool ownsSecond = nav.FindPath(points, second, from, to);
            if (first == nullptr || ownsFirst || ownsSecond) {
                std::fprintf(stderr, "navtool: the town route is not cached\n");
                result = 1;
            } else {
                PrintRoute(*first);
                std::printf("asked twice: %s\n", first == second ? "the same cached route" : "two different routes");
                // Equal pointers are the proof that the second call was answered from the cache;
                // equal points in two objects would still give exit code 1.
                result = first == second ? 0 : 1;
            }
        }
        NTownLocator::SetWalker(nullptr);
    } else if (command == "water" && values.size() == 2) {
        const MapPos p{std::int32_t(values[0]), std::int32_t(values[1])};
        std::printf("%s, sea room %u\n", nav.IsWater(p) ? "water" : "land", nav.GetSeaRoom(p));
    } else {
        result = Usage();
    }
    // The navigation data goes first, while the archive manager it was loaded with is still set
    // and alive.
    CNavData::Destroy();
    NVelLib::g_pArchiveMgr = nullptr;
    return result;
}
