#include "Simulation/Towns/ProductionData.h"

namespace NProduction {

namespace {
const char* const kGoodKeys[kGoods] = {
    "Weizen", "Fr\xFC" "chte", "Holz", "Lehmziegel", "Mais", "Zucker", "Baumwolle", "Hanf", "Fleisch",
    "Kleidung", "Seile", "Rum", "Kaffee", "Kakao", "Farbstoffe", "Tabak", "Gew\xFC" "rze", "Wein",
    "Werkzeug", "Siedler",
};
const char* const kNationNames[4] = {"England", "Frankreich", "Holland", "Spanien"};

char FoldAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when name is a prefix of text (letters A-Z without regard to case).
bool IsPrefixOf(const char* name, const char* text)
{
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

}  // namespace NProduction

#include "Support/CIniFile.h"

#include "OrvaneException.h"

namespace NProduction {

std::unique_ptr<NVelLib::CIniFile> OpenDataIni(const char* name)
{
    auto ini = std::make_unique<NVelLib::CIniFile>();
    if (!ini->LoadRes(name, nullptr))
        throw NOrvane::CException(0, "CResManager::CreateRes - resource not added: %s", name);
    return ini;
}

}  // namespace NProduction
