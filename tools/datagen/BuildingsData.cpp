// Demo data entry for the buildings: "./Data/bauwaren.ini" from data/buildings.ini, and the town
// squares "towns\<name>_Stadtplatz.tow" of the towns in data/townsquares.txt, laid out on the
// built-in grid and written with the game's own map writer. Both are read back through the
// game's own readers from the output folder.
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CTownData.h"
#include "Support/CArchiveManager.h"
#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace NDemoData {

namespace {

// Marked noreturn, so the compiler knows that code after a failed check, such as the dereference
// of a key just tested for null, is not reached.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// Reads a decimal number within lo..hi, both included. The end pointer has to sit on the
// terminator, so "12x" fails. Empty text needs its own test, because strtol then leaves the
// pointer on the terminator as well. A number too large for long comes back as the largest long,
// which the range test refuses for the limits used here.
long Integer(const std::string& text, long lo, long hi, const std::string& where)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        Fail(where + ": '" + text + "' is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// Mounts the output folder as the only archive while the object lives.
class CReadBack {
public:
    explicit CReadBack(const std::filesystem::path& folder) : m_previous(NVelLib::g_pArchiveMgr)
    {
        NVelLib::g_pArchiveMgr = &m_archives;
        if (!m_archives.AddArchive(folder.c_str()))
            Fail("buildings: cannot read back " + folder.string());
    }
    // Also runs when a Fail during the read-back unwinds the caller, so the previous manager is
    // back before the exception leaves the entry. The object therefore has to live as long as
    // files are being read.
    ~CReadBack() { NVelLib::g_pArchiveMgr = m_previous; }

private:
    NVelLib::CArchiveManager m_archives;
    NVelLib::CArchiveManager* m_previous;
};

// The order matters: index 3 is the one key with the wider limit below, the output lists the keys
// in this order, and the read-back compares its four values in the same order.
const char* const kKeys[4] = {"HOLZ", "ZIEGEL", "BAUTAGE", "BAUKOSTEN"};

void WriteBuildingGoods(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "buildings.ini"), "buildings.ini");
    // Keyed by the name converted to code page 1252, the form compared with GetSectionName. The
    // values point into "sections", which must stay alive and unchanged while this map is used.
    std::map<std::string, const SIniSection*> byName;
    for (const auto& s : sections) {
        const std::string name = Utf8ToCp1252(s.name);
        bool known = false;
        for (unsigned t = 0; t < NBuildings::kTypes; ++t)
            known |= name == NBuildings::GetSectionName(t);
        if (!known)
            Fail("buildings.ini: unknown building [" + s.name + "]");
        // emplace refuses a name that is already there, so a repeated section is an error and does
        // not silently replace the first.
        if (!byName.emplace(name, &s).second)
            Fail("buildings.ini: [" + s.name + "] given twice");
        for (const auto& [key, value] : s.keys) {
            unsigned k = 0;
            while (k < 4 && key != kKeys[k])
                ++k;
            if (k == 4)
                Fail("buildings.ini [" + s.name + "]: unknown key " + key);
            // Only the check matters, the number is dropped and the text is copied later. 300
            // passes as BAUKOSTEN, limit 65535, but fails as HOLZ, limit 255.
            Integer(value, 0, k == 3 ? 65535 : 255, "buildings.ini [" + s.name + "] " + key);
        }
    }
    CIniText out;
    for (unsigned t = 0; t < NBuildings::kTypes; ++t) {
        const std::string name = NBuildings::GetSectionName(t);
        // The types above TYPE_HOUSE up to TYPE_HOUSE_TOP get no section written for them. The
        // read-back still looks them up by section name, so that name has to be one the source
        // gives.
        if (t > NBuildings::TYPE_HOUSE && t <= NBuildings::TYPE_HOUSE_TOP)
            continue;
        const auto it = byName.find(name);
        if (it == byName.end())
            Fail("buildings.ini: section [" + name + "] missing");
        // Passes the name as the source spells it, not the converted one used for the lookup.
        out.Section(it->second->name);
        for (const char* key : kKeys) {
            const std::string* v = it->second->Find(key);
            if (v == nullptr)
                Fail("buildings.ini [" + it->second->name + "]: " + key + " missing");
            out.Key(key, *v);
        }
    }
    WriteBytes(context.output / "Data" / "bauwaren.ini", out.Bytes());

    // Read back by the game as a new game reads it.
    CReadBack back(context.output);
    // Fills the global table from the mounted output folder, so "back" has to exist before this
    // call.
    NBuildings::LoadBuildingGoods();
    const NBuildings::SBuildingGoods& table = NBuildings::Table();
    for (unsigned t = 0; t < NBuildings::kTypes; ++t) {
        const SIniSection& s = *byName[NBuildings::GetSectionName(t)];
        // Find is used without a null test and strtol without an end test, because the loops above
        // have already failed on missing keys and malformed numbers.
        const long want[4] = {std::strtol(s.Find("HOLZ")->c_str(), nullptr, 10),
                              std::strtol(s.Find("ZIEGEL")->c_str(), nullptr, 10),
                              std::strtol(s.Find("BAUTAGE")->c_str(), nullptr, 10),
                              std::strtol(s.Find("BAUKOSTEN")->c_str(), nullptr, 10)};
        if (table.wood[t] != want[0] || table.bricks[t] != want[1] || table.days[t] != want[2] ||
            table.cost[t] != want[3])
            Fail("buildings: bauwaren.ini reads back differently for type " + std::to_string(t));
    }
    // The table is global, so it is set back to its empty state and entries that run later in the
    // same process do not see these values.
    NBuildings::Table() = NBuildings::SBuildingGoods{};
}

// Splits at the first comma, so "12,7" gives x 12 and y 7, and "1,2,3" fails because "2,3" is no
// number. The range is checked before the cast to 8 bits, which would otherwise wrap.
SMapPos Position(const std::string& text, const std::string& where)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        Fail(where + ": '" + text + "' is not a position x,y");
    return {std::uint8_t(Integer(text.substr(0, comma), 0, CHouseMap::W - 1, where)),
            std::uint8_t(Integer(text.substr(comma + 1), 0, CHouseMap::H - 1, where))};
}

// Splits at white space. Runs of blanks give no empty words, and blank text gives an empty list.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A town's own section names every line; the section "*" only those of the built-in layout it
// changes (its centre at the least).
void LayOut(CHouseMap& map, const SIniSection& s, bool own)
{
    const std::string where = "townsquares.txt [" + s.name + "]";
    // For a town's own section this is true even when the key is absent, so that need() then
    // reports it missing. For "*" an absent key is false and the built-in value stays.
    auto has = [&](const char* key) { return own || s.Find(key) != nullptr; };
    auto need = [&](const char* key) -> const std::string& {
        const std::string* v = s.Find(key);
        if (v == nullptr)
            Fail(where + ": " + key + " missing");
        return *v;
    };
    // The count has to match exactly, so a line with one position too many fails just like one too
    // short and nothing is written past "out".
    auto positions = [&](const char* key, SMapPos* out, unsigned n) {
        const auto words = Words(need(key));
        if (words.size() != n)
            Fail(where + ": " + key + " needs " + std::to_string(n) + " positions");
        for (unsigned i = 0; i < n; ++i)
            out[i] = Position(words[i], where + " " + key);
    };
    auto site = [&](const char* key, SMapSite& out) {
        const auto words = Words(need(key));
        if (words.size() != 2)
            Fail(where + ": " + key + " needs a position and a stage");
        const SMapPos p = Position(words[0], where + " " + key);
        out = {p.x, p.y, std::uint8_t(Integer(words[1], 0, 63, where + " " + key)), 0};
    };
    const auto water = has("water") ? Words(need("water")) : std::vector<std::string>{"south", "0"};
    if (water.size() != 2)
        Fail(where + ": water needs a side and a depth");
    const long depth = has("water") ? Integer(water[1], 1, 100, where + " water") : 0;
    for (int x = 0; x < CHouseMap::W && depth > 0; ++x)
        for (int y = 0; y < CHouseMap::H; ++y) {
            bool sea = false;
            // A depth of 3 on the south side turns the rows from H - 3 to H - 1 to water; on the
            // north side rows 0 to 2.
            if (water[0] == "south")
                sea = y >= CHouseMap::H - depth;
            else if (water[0] == "north")
                sea = y < depth;
            else if (water[0] == "west")
                sea = x < depth;
            else if (water[0] == "east")
                sea = x >= CHouseMap::W - depth;
            else
                Fail(where + ": water side '" + water[0] + "' is not north, south, east or west");
            if (sea)
                map.SetCell(CHouseMap::Index(x, y), CHouseMap::WATER);
        }
    // The two sides are numbers from 0 to 7. For the "*" section the town's own sides are already
    // in the map and are replaced only if the section names these keys.
    if (has("seaside"))
        map.seaSide = std::uint8_t(Integer(need("seaside"), 0, 7, where + " seaside"));
    if (has("shipside"))
        map.shipSide = std::uint8_t(Integer(need("shipside"), 0, 7, where + " shipside"));
    positions("centre", &map.centre, 1);
    // Single positions are treated as arrays of one, so one loop serves both kinds. The count
    // beside each pointer has to fit the array it points to.
    for (const auto& [key, at, n] : {std::tuple{"battlefield", &map.battlefield, 1u},
                                     {"landmark", &map.landmark, 1u},
                                     {"tavern", &map.tavernSite, 1u},
                                     {"gates", map.gates, 2u},
                                     {"towers", map.towerSites, 10u},
                                     {"plague", map.plagueSites, 4u}})
        if (has(key))
            positions(key, at, n);
    for (const auto& [key, at] : {std::pair{"palace", &map.palaceSite},
                                  {"church", &map.churchSite},
                                  {"shipyard", &map.shipyardSite},
                                  {"harbour", &map.harbourSite}})
        if (has(key))
            site(key, *at);
    if (has("markets")) {
        SMapPos markets[8];
        positions("markets", markets, 8);
        // The stage is not read from the file: sites 0 to 3 get 0 to 3, and sites 4 to 7 get the
        // same again.
        for (unsigned i = 0; i < 8; ++i)
            map.marketSites[i] = {markets[i].x, markets[i].y, std::uint8_t(i % 4), 0};
    }
    // Done after both water and towers are set, and for towers left at their built-in places too,
    // since a changed water line alone can flood them.
    for (const SMapPos& p : map.towerSites)
        if (map.GetKindAt(p.x, p.y) == CHouseMap::WATER)
            Fail(where + ": a harbour tower stands in the water");
    // The town square: every cell of the rectangle between two corners, none in the water.
    if (const std::string* squares = s.Find("squares")) {
        const auto corners = Words(*squares);
        if (corners.size() != 2)
            Fail(where + ": squares needs two corners");
        // The corners may come in either order: 5,9 and 3,7 cover x 3 to 5 and y 7 to 9, nine
        // tiles. The water has to be laid before this, or the test below would miss it.
        const SMapPos a = Position(corners[0], where + " squares"), b = Position(corners[1], where + " squares");
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
            for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
                if (map.GetKindAt(x, y) == CHouseMap::WATER)
                    Fail(where + ": a square tile lies in the water");
                map.SetSquareTile(x, y);
            }
    }
    // Left to the end, when the gate positions and the ground are final.
    map.MarkGates();
}

// The towns of towns.txt without a section of their own: their number, name and the two sides
// of their sea, which the built-in layout takes from the town data.
struct SOtherTown {
    // The same number that GetTownName takes, which is why it is checked against CountTownNames.
    unsigned number;
    std::string name;
    std::uint8_t seaSide, shipSide;
};

std::vector<SOtherTown> TownsOfTheGame(const SContext& context)
{
    std::vector<SOtherTown> towns;
    std::istringstream in(ReadText(context.source / "towns.txt"));
    for (std::string line; std::getline(in, line);) {
        const auto words = Words(line);
        // Blank lines and lines whose first word starts with # are skipped. The empty test comes
        // first, as words[0] does not exist on a blank line.
        if (words.empty() || words[0][0] == '#')
            continue;
        // Words 0 and 1 are number and name, 6 and 7 the two sea sides; the four between are not
        // used here. Eight words are the least that make index 7 valid.
        if (words.size() < 8)
            Fail("townsquares: towns.txt '" + line + "' has no sea sides");
        const std::string where = "townsquares: towns.txt " + words[1];
        towns.push_back({unsigned(Integer(words[0], 0, long(NTownData::CountTownNames()) - 1, where)), words[1],
                         std::uint8_t(Integer(words[6], 0, 7, where)), std::uint8_t(Integer(words[7], 0, 7, where))});
    }
    return towns;
}

void WriteTownSquares(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "townsquares.txt"), "townsquares.txt");
    // Town number and exact bytes of the files written, kept for the comparison at the end.
    std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> written;
    std::set<std::string> own;
    const SIniSection* others = nullptr;
    for (const auto& s : sections) {
        if (s.name == "*") {
            // Only remembered here and applied after the loop, when "own" is complete, so "*" may
            // stand anywhere in the file. The pointer is into "sections", which outlives its use.
            others = &s;
            continue;
        }
        own.insert(s.name);
        unsigned town = 0;
        while (town < NTownData::CountTownNames() && s.name != NTownData::GetTownName(town))
            ++town;
        if (town == NTownData::CountTownNames())
            Fail("townsquares.txt: unknown town [" + s.name + "]");
        auto map = std::make_unique<CHouseMap>();
        // Grid and sites get their defaults first, then LayOut overwrites what the section names.
        // The other way round the defaults would undo the section.
        map->MakeDefaultGrid();
        map->MakeDefaultSites(true, town);
        LayOut(*map, s, true);
        const auto bytes = WriteTwoPass([&map](CMemStream& out) { map->Write(out); });
        WriteBytes(context.output / "towns" / (s.name + "_Stadtplatz.tow"), std::string(bytes.begin(), bytes.end()));
        written.emplace_back(town, bytes);
    }
    // Every other town: the built-in layout with the sides of its sea, and the sites of the
    // section "*" around its well.
    if (others != nullptr) {
        for (const SOtherTown& t : TownsOfTheGame(context)) {
            if (own.count(t.name) != 0)
                continue;
            auto map = std::make_unique<CHouseMap>();
            map->MakeDefaultGrid();
            map->MakeDefaultSites(true, t.number);
            // Set after the defaults and before LayOut, so the town data replaces the built-in
            // sides and "*" can still override them.
            map->seaSide = t.seaSide;
            map->shipSide = t.shipSide;
            LayOut(*map, *others, false);
            const auto bytes = WriteTwoPass([&map](CMemStream& out) { map->Write(out); });
            WriteBytes(context.output / "towns" / (t.name + "_Stadtplatz.tow"),
                       std::string(bytes.begin(), bytes.end()));
            written.emplace_back(t.number, bytes);
        }
    }
    // Each town loads its file, as a new game lays the town out.
    CReadBack back(context.output);
    for (const auto& [town, bytes] : written) {
        // A new map takes the layout from the file alone and is written again. Equal bytes show
        // that everything the writer stores survived the loading, without comparing field by
        // field.
        auto map = std::make_unique<CHouseMap>();
        map->LoadLayout(town);
        if (WriteTwoPass([&map](CMemStream& out) { map->Write(out); }) != bytes)
            Fail(std::string("townsquares: the layout of ") + NTownData::GetTownName(town) + " reads back differently");
    }
}

// The two entries are registered separately and share no data, so either can be run without the
// other.
const bool regBuildings = RegisterEntry("buildings", WriteBuildingGoods);
const bool regSquares = RegisterEntry("townsquares", WriteTownSquares);

}  // namespace

}  // namespace NDemoData
