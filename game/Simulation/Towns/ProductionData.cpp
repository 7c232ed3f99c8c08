/*
 * Fills the process-wide production tables from the goods ini file and matches the names of goods
 * and nations. The Load functions open the file through OpenGoodsTable, which throws when the
 * wanted section is absent, and pass it to the matching Read function. Those look up each good by
 * its key name and write into the one object behind Tables(), replacing unusable entries with
 * defaults. Amounts are scaled by FASS, so ReadWarenIni sets that before it computes anything.
 */
#include "Simulation/Towns/ProductionData.h"

#include "Simulation/CGoods.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

namespace NProduction {

namespace {
// The position is the good's index: the first 16 are the workshop goods, the first 19 have a
// consumption entry. The literal is split after \xFC because a hex escape would take the following
// c as another digit.
const char* const kGoodKeys[kGoods] = {
    "Weizen",
    "Fr\xFC"
    "chte",
    "Holz",
    "Lehmziegel",
    "Mais",
    "Zucker",
    "Baumwolle",
    "Hanf",
    "Fleisch",
    "Kleidung",
    "Seile",
    "Rum",
    "Kaffee",
    "Kakao",
    "Farbstoffe",
    "Tabak",
    "Gew\xFC"
    "rze",
    "Wein",
    "Werkzeug",
    "Siedler",
};
const char* const kNationNames[4] = {"England", "Frankreich", "Holland", "Spanien"};

char FoldAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when name is a prefix of text (letters A-Z without regard to case).
bool IsPrefixOf(const char* name, const char* text)
{
    // The text may go on after the name, so "Holz 5" matches "Holz", but a text that ends early
    // does not match.
    for (; *name != '\0'; ++name, ++text) {
        if (*text == '\0' || FoldAsciiLetter(*name) != FoldAsciiLetter(*text))
            return false;
    }
    return true;
}

uint8_t IndexFromName(const char* text, const char* const* names, unsigned count)
{
    if (text == nullptr)
        return kNoGood;
    while (*text == ' ')
        ++text;
    // An empty text matches no key, since none is empty, and so ends in kNoGood.
    for (unsigned i = 0; i < count; ++i) {
        if (IsPrefixOf(names[i], text))
            return static_cast<uint8_t>(i);
    }
    return kNoGood;
}
}  // namespace

const char* GetGoodKeyName(unsigned good)
{
    return good < kGoods ? kGoodKeys[good] : nullptr;
}

const char* GetNationName(unsigned nation)
{
    return nation < 4 ? kNationNames[nation] : nullptr;
}

uint8_t GoodIndexFromName(const char* text)
{
    return IndexFromName(text, kGoodKeys, kGoods);
}

uint8_t NationIndexFromName(const char* text)
{
    return IndexFromName(text, kNationNames, 4);
}

std::unique_ptr<NVelLib::CIniFile> OpenDataIni(const char* name)
{
    auto ini = std::make_unique<NVelLib::CIniFile>();
    if (!ini->LoadRes(name, nullptr))
        throw NOrvane::CException(0, "CResManager::CreateRes - resource not added: %s", name);
    return ini;
}

void CheckGoodsTable(const NVelLib::CIniFile& ini, const char* name, const char* section)
{
    std::list<std::string> found;
    ini.rGetSections(section, found);
    // Equal length and a prefix match together mean the whole name, ignoring case: "GEWERBE"
    // passes for "Gewerbe", "Gewerbe2" does not.
    const bool present = std::any_of(found.begin(), found.end(), [section](const std::string& s) {
        return s.size() == std::strlen(section) && IsPrefixOf(section, s.c_str());
    });
    if (!present)
        throw NOrvane::CException(0, "%s - the goods table has no section [%s]", name, section);
}

std::unique_ptr<NVelLib::CIniFile> OpenGoodsTable(const char* section)
{
    auto ini = OpenDataIni(kWarenIni);
    CheckGoodsTable(*ini, kWarenIni, section);
    return ini;
}

SProductionTables& Tables()
{
    // Built once, on the first call, with the FASS of that moment; at 1000 the output is 1000 / 30
    // = 33. A rate of 65536 is 1.0 in 16.16, and good 19 keeps the 0 of the value initialisation.
    static SProductionTables tables = [] {
        SProductionTables t{};
        for (unsigned k = 0; k < kWorkshopGoods; ++k) {
            t.workersPerWorkshop[k] = 30;
            t.outputPerWorker[k] = static_cast<uint16_t>(FASS / 30);
            t.rawPerOutput[k] = static_cast<uint16_t>(FASS / 30);
            t.rawGood[k] = kNoGood;
        }
        for (unsigned g = 0; g < 19; ++g)
            t.consumptionRate[g] = 65536;
        return t;
    }();
    return tables;
}

namespace {
uint16_t TruncateToU16(float v)
{
    // Written as a negation so that NaN also gives 0. The upper bound is tested before the cast,
    // since converting a float that does not fit is undefined.
    if (!(v > 0.0f))
        return 0;
    return v >= 65535.0f ? 0xffff : static_cast<uint16_t>(v);
}
}  // namespace

void ReadWarenIni(const NVelLib::CIniFile& ini)
{
    const auto fass = static_cast<int32_t>(ini.GetPrivateProfileIntA("Umrechnen", "FASS", 1000));
    // FASS divides every unit count into barrels: a value below 1 keeps the default.
    SetFASS(fass >= 1 ? fass : 1000);
    SProductionTables& t = Tables();
    for (unsigned k = 0; k < kWorkshopGoods; ++k) {
        // A missing key leaves the text empty, sscanf then reads no three values and the defaults
        // apply.
        char text[32] = {};
        ini.GetPrivateProfileStringA("Gewerbe", kGoodKeys[k], "", text, sizeof text);
        unsigned w = 0;
        float o = 0.0f, i = 0.0f;
        // Workers and output divide later: entries without workers 1-255 or without a positive
        // output, or with a negative input, keep the defaults.
        if (std::sscanf(text, "%u, %f, %f", &w, &o, &i) == 3 && w >= 1 && w <= 255 && std::isfinite(o) && o > 0.0f &&
            std::isfinite(i) && i >= 0.0f) {
            t.workersPerWorkshop[k] = static_cast<uint8_t>(w);
            // With FASS 1000, the entry "20, 2, 3" gives 1000 * 2 / 20 = 100 units per worker and
            // 1000 * 3 / 2 = 1500 raw units per FASS units produced.
            t.outputPerWorker[k] = TruncateToU16(static_cast<float>(FASS) * o / static_cast<float>(w));
            t.rawPerOutput[k] = TruncateToU16(static_cast<float>(FASS) * i / o);
        } else {
            // The defaults are written again so that values from an earlier read do not survive. A
            // large FASS is capped, because the cast to 16 bits would wrap.
            t.workersPerWorkshop[k] = 30;
            t.outputPerWorker[k] = static_cast<uint16_t>(FASS / 30 > 0xffff ? 0xffff : FASS / 30);
            t.rawPerOutput[k] = t.outputPerWorker[k];
        }
        char raw[32] = {};
        ini.GetPrivateProfileStringA("Rohstoff", kGoodKeys[k], "", raw, sizeof raw);
        // A good without a raw material entry gets kNoGood through the empty text.
        t.rawGood[k] = GoodIndexFromName(raw);
    }
}

void ReadConsumptionRates(const NVelLib::CIniFile& ini)
{
    SProductionTables& t = Tables();
    for (unsigned g = 0; g < 19; ++g) {
        char text[32] = {};
        ini.GetPrivateProfileStringA("Warenbedarf", kGoodKeys[g], "", text, sizeof text);
        float v = 0.0f;
        if (std::sscanf(text, "%f", &v) == 1 && std::isfinite(v)) {
            // A negative rate would make the population produce goods: it counts as 0.
            const double rate = 1.1 * static_cast<double>(v) * 65536.0;
            // An entry of 1 gives 1.1 * 65536 = 72089 after truncation. Both bounds are tested
            // before the cast to keep it in range.
            t.consumptionRate[g] = rate <= 0.0 ? 0 : (rate >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(rate));
        } else {
            t.consumptionRate[g] = 65536;
        }
    }
    // The loop stops at good 18, so the last good is set by hand.
    t.consumptionRate[19] = 0;
}

void LoadWarenIni()
{
    // The opened file is a temporary that lives until the reader returns.
    ReadWarenIni(*OpenGoodsTable("Gewerbe"));
}

void LoadConsumptionRates()
{
    ReadConsumptionRates(*OpenGoodsTable("Warenbedarf"));
}

int32_t GetBaseStock(unsigned)
{
    return 0;
}

int32_t GetWorkshopOutput(unsigned kind)
{
    if (kind >= kWorkshopGoods)
        return 0;
    // The largest product, 65535 * 255, fits easily in 32 bits. The defaults at FASS 1000 give 33
    // * 30 = 990.
    return static_cast<int32_t>(Tables().outputPerWorker[kind]) * Tables().workersPerWorkshop[kind];
}

}  // namespace NProduction
