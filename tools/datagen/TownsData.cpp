// Demo data entries for the economy: "./Data/waren.ini" from data/goods.ini, and "Data/staedte.ini"
// with "Data/startverteilung.ini" from data/towns.txt, data/homesupply.txt and
// data/startverteilung.txt. Each source
// is checked against the game's own tables of goods, nations and town names before it is written.
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"
#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

// Reports every fault found in the sources by throwing. Being noreturn, it lets the code after a
// failed check rely on the condition without a return of its own.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// The good index of a source name (UTF-8); it must be exactly the game's key name.
unsigned GoodOfSourceName(const std::string& name, const std::string& where)
{
    // The game's key names are compared in code page 1252, so the UTF-8 source name is converted
    // first, while the message keeps the source's spelling.
    const std::string key = Utf8ToCp1252(name);
    const uint8_t g = NProduction::GoodIndexFromName(key.c_str());
    // A hit in the lookup is not enough: the name must also equal the key name stored for that
    // index.
    if (g == NProduction::kNoGood || key != NProduction::GetGoodKeyName(g))
        Fail(where + ": unknown good '" + name + "'");
    return g;
}

// Accepts a decimal number from lo to hi, both included, and nothing after it: "12x" is refused
// because strtol stops at the x.
long ParseInteger(const std::string& text, long lo, long hi, const std::string& where)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, since strtol returns 0 for it with end at the terminator. A
    // number too large for long comes back as the type's limit and so fails the range test for any
    // narrower range.
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        Fail(where + ": '" + text + "' is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

double ParseNumber(const std::string& text, const std::string& where)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as !(v >= 0.0) rather than v < 0.0 so that NaN, for which every such comparison is
    // false, is refused as well.
    if (text.empty() || *end != '\0' || !(v >= 0.0))
        Fail(where + ": '" + text + "' is not a number of 0 or more");
    return v;
}

// Checks the keys of a section whose keys are goods and hands each value to check, along with a
// place text for messages. goodsLimit is exclusive. check is a plain function pointer, so the
// lambdas passed here cannot capture anything.
void CheckGoodsSection(const SIniSection& s, unsigned goodsLimit, const std::string& where,
                       void (*check)(const std::string&, const std::string&))
{
    std::set<unsigned> seen;
    for (const auto& [key, value] : s.keys) {
        const unsigned g = GoodOfSourceName(key, where);
        if (g >= goodsLimit)
            Fail(where + ": good '" + key + "' has no entry here");
        // Duplicates are found by good index, not by the text of the key.
        if (!seen.insert(g).second)
            Fail(where + ": good '" + key + "' given twice");
        check(value, where + " " + key);
    }
}

void WriteGoods(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "goods.ini"), "goods.ini");
    // The map points into sections, so that vector must not be changed while byName is in use.
    std::map<std::string, const SIniSection*> byName;
    for (const auto& s : sections)
        byName[s.name] = &s;
    // Once this loop has passed, the byName[...] lookups below find an existing entry and never a
    // null pointer.
    for (const char* name : {"Umrechnen", "SWP", "Gewerbe", "Rohstoff", "Warenbedarf"}) {
        if (!byName.count(name))
            Fail(std::string("goods.ini: section [") + name + "] missing");
    }
    const std::string* fass = byName["Umrechnen"]->Find("FASS");
    if (!fass)
        Fail("goods.ini: [Umrechnen] FASS missing");
    // Only the check matters here, so the result is dropped; ReadHomeSupply reads the value again
    // for its conversion.
    ParseInteger(*fass, 1, 1000000, "goods.ini [Umrechnen] FASS");

    CheckGoodsSection(*byName["SWP"], NProduction::kGoods, "goods.ini [SWP]",
                      [](const std::string& v, const std::string& w) { ParseInteger(v, 1, 65535, w); });
    // Unknown and repeated goods were refused just above, so an equal count proves that no good is
    // missing.
    if (byName["SWP"]->keys.size() != NProduction::kGoods)
        Fail("goods.ini [SWP]: every good needs a base price");
    CheckGoodsSection(*byName["Gewerbe"], NProduction::kWorkshopGoods, "goods.ini [Gewerbe]",
                      [](const std::string& v, const std::string& w) {
                          // Splits "workers, output, input" at the commas. Blanks before a part
                          // are removed; a part of blanks alone becomes empty, which the parsers
                          // refuse.
                          std::stringstream in(v);
                          std::string part[3];
                          for (auto& p : part) {
                              if (!std::getline(in, p, ','))
                                  Fail(w + ": expected 'workers, output, input'");
                              p.erase(0, p.find_first_not_of(' '));
                          }
                          ParseInteger(part[0], 1, 255, w + " workers");
                          // ParseNumber lets 0 through, so the output needs this further test. An
                          // input of 0 is allowed.
                          if (ParseNumber(part[1], w + " output") <= 0.0)
                              Fail(w + ": the output must be above 0");
                          ParseNumber(part[2], w + " input");
                      });
    // In this section the value is the name of a good too, so it is looked up only to prove that
    // it exists.
    CheckGoodsSection(*byName["Rohstoff"], NProduction::kWorkshopGoods, "goods.ini [Rohstoff]",
                      [](const std::string& v, const std::string& w) { GoodOfSourceName(v, w); });
    // The limit 19 admits goods 0 to 18.
    CheckGoodsSection(*byName["Warenbedarf"], 19, "goods.ini [Warenbedarf]",
                      [](const std::string& v, const std::string& w) { ParseNumber(v, w); });

    // Nothing is written until all checks have passed. Sections and keys go out in source order
    // with their values as given, not as parsed.
    CIniText out;
    for (const auto& s : sections) {
        out.Section(s.name);
        for (const auto& [key, value] : s.keys)
            out.Key(key, value);
    }
    WriteBytes(context.output / "Data" / "waren.ini", out.Bytes());
}

// One line of towns.txt. ReadTowns checks the fields before storing the row under its town number;
// the goods stay as names in the source's spelling.
struct STownRow {
    unsigned number = 0;
    std::string nation;
    long region = 0, miniRegion = 0, seaSide = 0, shipSide = 0, tableIndex = 0;
    char seat = '-';
    std::vector<std::string> goods;
};

// Returns the lines that carry data, without their leading blanks. A # starts a comment only as
// the first character that is not blank; further along it stays part of the line, as do trailing
// blanks.
std::vector<std::string> SourceLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == '#')
            continue;
        lines.push_back(line.substr(b));
    }
    return lines;
}

// The lines may come in any order, because each row is stored at its town number. The result has
// one checked row for every town from 0 to kStartTowns - 1.
std::vector<STownRow> ReadTowns(const SContext& context)
{
    std::vector<STownRow> rows(NTownData::kStartTowns);
    std::vector<bool> seen(NTownData::kStartTowns, false);
    std::set<long> tables;
    for (const auto& line : SourceLines(ReadText(context.source / "towns.txt"))) {
        std::stringstream in(line);
        std::string nr, name, nation, seat;
        STownRow row;
        in >> nr >> name >> nation >> row.region >> row.miniRegion >> seat >> row.seaSide >> row.shipSide >>
            row.tableIndex;
        const std::string where = "towns.txt '" + line + "'";
        // This must come before the goods are read, since the loop below ends by putting the
        // stream into its failed state.
        if (!in)
            Fail(where + ": expected nr name nation R M seat sea ship tf goods");
        for (std::string g; in >> g;)
            row.goods.push_back(g);
        row.number = static_cast<unsigned>(ParseInteger(nr, 0, NTownData::kStartTowns - 1, where));
        if (seen[row.number])
            Fail(where + ": town number given twice");
        seen[row.number] = true;
        // The number alone picks the town; the name beside it must agree, which catches a line
        // with the wrong number.
        if (name != NTownData::GetTownName(row.number))
            Fail(where + ": town " + nr + " is " + NTownData::GetTownName(row.number));
        const uint8_t n = NProduction::NationIndexFromName(nation.c_str());
        if (n == NProduction::kNoGood || nation != NProduction::GetNationName(n))
            Fail(where + ": unknown nation");
        row.nation = nation;
        if (row.region < 0 || row.region > 3 || row.miniRegion < 0 || row.miniRegion > 7)
            Fail(where + ": region 0-3 and mini region 0-7");
        if (seat.size() != 1 || std::strchr("GV-", seat[0]) == nullptr)
            Fail(where + ": seat is G, V or -");
        row.seat = seat[0];
        // Sides count round in a circle of eight, so neighbours differ by 1 or 7: sea 7 with ship
        // 0 gives 1, sea 0 with ship 7 gives 7. For sides outside 0-7 the result means nothing,
        // but the range test below refuses them anyway.
        const long diff = (row.shipSide - row.seaSide + 8) % 8;
        if (row.seaSide < 0 || row.seaSide > 7 || row.shipSide < 0 || row.shipSide > 7 ||
            !(diff == 0 || diff == 1 || diff == 7))
            Fail(where + ": ship side must be the sea side or one of its neighbours");
        // The insert both records the index and reports whether an earlier town already had it.
        if (row.tableIndex < 0 || row.tableIndex > 59 || !tables.insert(row.tableIndex).second)
            Fail(where + ": TFKurs must be 0-59, each once");
        if (row.goods.empty() || row.goods.size() > 5)
            Fail(where + ": one to five goods");
        for (const auto& g : row.goods) {
            if (GoodOfSourceName(g, where) >= NProduction::kWorkshopGoods)
                Fail(where + ": '" + g + "' is not made in workshops");
        }
        rows[row.number] = row;
    }
    // Without this a town absent from the source would go on as a default row with no name of a
    // nation and no goods.
    for (unsigned t = 0; t < NTownData::kStartTowns; ++t) {
        if (!seen[t])
            Fail("towns.txt: town " + std::to_string(t) + " missing");
    }
    // Counts the seats per nation: one or more governor seats, but exactly one viceroy seat.
    for (unsigned nation = 0; nation < 4; ++nation) {
        unsigned governors = 0, viceroys = 0;
        for (const auto& r : rows) {
            if (r.nation != NProduction::GetNationName(nation))
                continue;
            governors += r.seat == 'G';
            viceroys += r.seat == 'V';
        }
        if (governors == 0 || viceroys != 1)
            Fail(std::string("towns.txt: ") + NProduction::GetNationName(nation) +
                 " needs governor seats and one viceroy seat");
    }
    return rows;
}

// given stays false for a town without a line in homesupply.txt, and WriteTowns then leaves its
// supply keys out.
struct SSupplyRow {
    bool given = false;
    long type = 0, days = 0;
    // Element 0 belongs to good 12. ReadHomeSupply stores the counts already multiplied by FASS,
    // so despite the name these are units.
    long barrels[7] = {};  // goods 12-18
};

// The home country's supply of the towns, with the barrels turned into units of goods.ini's FASS.
std::vector<SSupplyRow> ReadHomeSupply(const SContext& context)
{
    const auto goods = ParseIniSource(ReadText(context.source / "goods.ini"), "goods.ini");
    // 0 can stand for "not found" because accepted values start at 1.
    long fass = 0;
    for (const auto& sec : goods)
        if (sec.name == "Umrechnen")
            if (const std::string* v = sec.Find("FASS"))
                fass = ParseInteger(*v, 1, 1000000, "goods.ini [Umrechnen] FASS");
    if (fass == 0)
        Fail("goods.ini: [Umrechnen] FASS missing");
    std::vector<SSupplyRow> rows(NTownData::kStartTowns);
    for (const auto& line : SourceLines(ReadText(context.source / "homesupply.txt"))) {
        const std::string where = "homesupply.txt '" + line + "'";
        std::stringstream in(line);
        std::string nr, name, type, days;
        in >> nr >> name >> type >> days;
        SSupplyRow row;
        row.given = true;
        const auto t = static_cast<unsigned>(ParseInteger(nr, 0, NTownData::kStartTowns - 1, where));
        if (name != NTownData::GetTownName(t))
            Fail(where + ": town " + nr + " is " + NTownData::GetTownName(t));
        // Unlike in towns.txt, a town may be left out here, but it may not appear twice.
        if (rows[t].given)
            Fail(where + ": town number given twice");
        row.type = ParseInteger(type, 0, NTownData::kTypeFlagsMask, where + " type");
        row.days = ParseInteger(days, NTownData::kSupplyDaysMin, NTownData::kSupplyDaysMax, where + " days");
        for (long& b : row.barrels) {
            std::string v;
            if (!(in >> v))
                Fail(where + ": expected nr name type days and seven barrel counts");
            // The limit is divided by fass before the check, so the product cannot exceed
            // kHomeTradeMax. With a FASS of 200, a count of 3 is stored as 600.
            b = ParseInteger(v, 0, NTownData::kHomeTradeMax / fass, where) * fass;
        }
        // The read must fail here; an eighth count would otherwise be dropped unnoticed.
        if (std::string extra; in >> extra)
            Fail(where + ": more than seven barrel counts");
        rows[t] = row;
    }
    return rows;
}

void WriteTowns(const SContext& context)
{
    // Both readers finish before any output, so a fault in towns.txt, homesupply.txt or FASS
    // leaves staedte.ini unwritten.
    const auto rows = ReadTowns(context);
    const auto supply = ReadHomeSupply(context);
    CIniText staedte;
    for (const auto& r : rows) {
        staedte.Section(NTownData::GetTownName(r.number));
        staedte.Key("R", r.region);
        staedte.Key("M", r.miniRegion);
        // The keys count from 1, so a town with two goods gets Ware1 and Ware2 and no further
        // ones.
        for (size_t i = 0; i < r.goods.size(); ++i)
            staedte.Key("Ware" + std::to_string(i + 1), r.goods[i]);
        staedte.Key("TFKurs", r.tableIndex);
        staedte.Key("Nation", r.nation);
        staedte.Key("SeaSide", r.seaSide);
        staedte.Key("ShipSide", r.shipSide);
        staedte.Key("Gouverneur", r.seat == 'G' ? 1 : 0);
        staedte.Key("Vizekoenig", r.seat == 'V' ? 1 : 0);
        if (const SSupplyRow& h = supply[r.number]; h.given) {
            staedte.Key("Typ", h.type);
            staedte.Key("Versorgung", h.days);
            // The keys carry the good's own index while barrels starts at 0, hence the
            // subtraction. The range may span no more goods than barrels has elements.
            for (unsigned g = NTownData::kFirstHomeGood; g <= NTownData::kLastHomeGood; ++g)
                staedte.Key("Heimat" + std::to_string(g), h.barrels[g - NTownData::kFirstHomeGood]);
        }
    }
    // This file is written before startverteilung.txt is read, so a fault in that source stops the
    // entry with staedte.ini already in place.
    WriteBytes(context.output / "Data" / "staedte.ini", staedte.Bytes());

    // The start distribution.
    long lengths[3] = {0, 0, 0};
    // order maps a position in the start distribution to a town number; listed is indexed by town
    // number.
    std::vector<unsigned> order;
    std::vector<bool> listed(NTownData::kStartTowns, false);
    for (const auto& line : SourceLines(ReadText(context.source / "startverteilung.txt"))) {
        const std::string where = "startverteilung.txt '" + line + "'";
        if (line.rfind("Liste", 0) == 0) {
            const auto eq = line.find('=');
            // Takes the text between "Liste" and the first blank or equals sign: "Liste2 = 30"
            // gives "2".
            const long k = ParseInteger(line.substr(5, line.find_first_of(" =") - 5), 1, 3, where);
            if (eq == std::string::npos)
                Fail(where + ": expected ListeN = length");
            std::string v = line.substr(eq + 1);
            v.erase(0, v.find_first_not_of(' '));
            // At least 1 is required, so a length still 0 after the loop means its line was
            // missing. The upper limit keeps the length within the full list of towns.
            lengths[k - 1] = ParseInteger(v, 1, NTownData::kStartTowns, where);
            continue;
        }
        std::stringstream in(line);
        std::string pos, name;
        in >> pos >> name;
        // The position must equal the number of towns listed so far, so the third town line has to
        // carry 2. Gaps, repeats and lines out of order are refused.
        if (ParseInteger(pos, 0, NTownData::kStartTowns - 1, where) != static_cast<long>(order.size()))
            Fail(where + ": positions must run 0, 1, 2, ...");
        unsigned t = 0;
        // Ends at kStartTowns when no name matches, which the next test treats as unknown before
        // it looks into listed.
        while (t < NTownData::kStartTowns && name != NTownData::GetTownName(t))
            ++t;
        if (t == NTownData::kStartTowns || listed[t])
            Fail(where + ": not a town of a new game, or listed twice");
        listed[t] = true;
        order.push_back(t);
    }
    // Repeats were refused, so a full count means that every town appears exactly once. The loop
    // below needs this to index order up to lengths[0].
    if (order.size() != NTownData::kStartTowns || lengths[0] == 0 || lengths[1] == 0 || lengths[2] == 0)
        Fail("startverteilung.txt: needs Liste1-3 and all 60 towns");
    // Each good made in workshops needs at least one producer among the first Liste1 positions.
    // The names were checked by ReadTowns, so the lookup here only turns them back into indices.
    for (unsigned g = 0; g < NProduction::kWorkshopGoods; ++g) {
        bool found = false;
        for (long p = 0; p < lengths[0] && !found; ++p) {
            for (const auto& name : rows[order[p]].goods)
                found = found || GoodOfSourceName(name, "towns.txt") == g;
        }
        if (!found)
            Fail(std::string("startverteilung.txt: no town among the first Liste1 entries makes ") +
                 NProduction::GetGoodKeyName(g));
    }
    CIniText start;
    start.Section("Listen");
    for (int k = 0; k < 3; ++k)
        start.Key("Liste" + std::to_string(k + 1), lengths[k]);
    start.Section("Staedte");
    // The position becomes part of the key and the town's number its value, not its name.
    for (unsigned p = 0; p < order.size(); ++p)
        start.Key("Stadt" + std::to_string(p), static_cast<long>(order[p]));
    WriteBytes(context.output / "Data" / "startverteilung.ini", start.Bytes());
}

// Two separate entries: towns reads FASS from the source goods.ini itself, so it does not depend
// on the waren.ini written by goods.
const bool regGoods = RegisterEntry("goods", WriteGoods);
const bool regTowns = RegisterEntry("towns", WriteTowns);

}  // namespace

}  // namespace NDemoData
