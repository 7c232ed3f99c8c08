/*
 * Keeps the battle constants in static tables that are usable from program start, because they
 * begin as copies of compile-time defaults. Loading first goes back to those defaults and then
 * overwrites them key by key from the ini file, so a failed load leaves plain defaults. The
 * getters for ship types and the automatic battle return references into these tables, so a later
 * load or reset changes what their holders see.
 */
#include "SeaBattle/CBattleConst.h"

#include "Support/CIniFile.h"

#include <cmath>
#include <cstdlib>

namespace {

// Values stand in the field order of SShipType and rows in the order of SECTIONS, so neither order
// can change alone. Row 0, for PINASSE, reads agil 100, crew 30, heal 25, fass 25, tief 0, vmin 6,
// vmax 10, gspt 20, guns 8, wert 10.
constexpr CBattleConst::SShipType DEFAULTS[CBattleConst::SHIP_TYPES] = {
    {100, 30, 25, 25, 0, 6, 10, 20, 8, 10},     {100, 40, 25, 25, 0, 6, 11, 30, 14, 19},
    {95, 50, 40, 40, 0, 5, 11, 30, 16, 27},     {90, 60, 40, 40, 0, 5, 12, 40, 20, 36},
    {90, 80, 40, 40, 0, 5, 12, 40, 24, 36},     {85, 80, 60, 60, 1, 4, 10, 40, 16, 40},
    {80, 100, 90, 100, 1, 4, 10, 30, 8, 50},    {85, 80, 70, 70, 0, 4, 12, 40, 22, 60},
    {80, 100, 75, 90, 1, 5, 11, 50, 26, 70},    {85, 120, 75, 80, 0, 5, 11, 50, 32, 100},
    {85, 120, 75, 60, 1, 5, 12, 50, 40, 120},   {75, 120, 90, 100, 2, 4, 10, 50, 36, 120},
    {75, 140, 100, 90, 2, 5, 12, 50, 40, 140},  {75, 120, 110, 110, 2, 4, 11, 50, 40, 160},
    {70, 160, 120, 120, 2, 4, 13, 60, 46, 180}, {70, 200, 130, 130, 2, 3, 14, 70, 50, 200},
    {85, 120, 120, 100, 1, 6, 13, 70, 40, 200}, {1, 1, 50, 1, 255, 1, 1, 0, 0, 0},
};
constexpr std::uint32_t BOOTY_VALUE = 1000;
constexpr std::uint32_t PL_PI_PROTEC = 3840;
constexpr CBattleConst::SAutoBattle AUTO_BATTLE = {1.5f, 0.5f, 1.1f, 0.5f, 65536, 65536, 65536, 32};

// A float key; a missing or unreadable one keeps the default.
float ReadFloat(const NVelLib::CIniFile& ini, const char* section, const char* key, float v)
{
    char text[64];
    if (ini.GetPrivateProfileStringA(section, key, "", text, sizeof text) == 0)
        return v;
    char* end = nullptr;
    // strtof stops at the first character that does not fit, so "1.5x" gives 1.5. Text without a
    // number leaves end at text, and inf, nan or an overflowing number fails isfinite.
    const float f = std::strtof(text, &end);
    return end != text && std::isfinite(f) ? f : v;
}

}  // namespace

const char* const CBattleConst::SECTIONS[SHIP_TYPES] = {
    "PINASSE", "SCHALUP", "BRIGG",   "BARKE",   "PIBARKE", "FLEUTE",  "HFLEUTE", "KORVETT", "FREGATT",
    "MILKORV", "MILFREG", "GALEONE", "KARACKE", "KARAVEL", "KRIEGSG", "LINIENS", "BONUSSF", "KANONEN"};

// A new ship type needs its entry here too: an element left out would start as zeros, heal and
// fass included, until Reset runs.
CBattleConst::SShipType CBattleConst::s_types[SHIP_TYPES] = {
    DEFAULTS[0],  DEFAULTS[1],  DEFAULTS[2],  DEFAULTS[3],  DEFAULTS[4],  DEFAULTS[5],
    DEFAULTS[6],  DEFAULTS[7],  DEFAULTS[8],  DEFAULTS[9],  DEFAULTS[10], DEFAULTS[11],
    DEFAULTS[12], DEFAULTS[13], DEFAULTS[14], DEFAULTS[15], DEFAULTS[16], DEFAULTS[17]};
std::uint32_t CBattleConst::s_bootyValue = BOOTY_VALUE;
std::uint32_t CBattleConst::s_plPiProtec = PL_PI_PROTEC;
CBattleConst::SAutoBattle CBattleConst::s_autoBattle = AUTO_BATTLE;

void CBattleConst::Reset()
{
    for (int t = 0; t < SHIP_TYPES; ++t)
        s_types[t] = DEFAULTS[t];
    s_bootyValue = BOOTY_VALUE;
    s_plPiProtec = PL_PI_PROTEC;
    s_autoBattle = AUTO_BATTLE;
}

void CBattleConst::Load()
{
    Reset();
    NVelLib::CIniFile ini;
    if (!ini.LoadRes(FILE_NAME, nullptr))
        return;
    for (int t = 0; t < SHIP_TYPES; ++t) {
        SShipType& s = s_types[t];
        // The current value goes in as the default, and the result is cut to its low eight bits:
        // 300 in the file is stored as 44.
        const auto byte = [&](const char* key, std::uint8_t& v) {
            v = std::uint8_t(ini.GetPrivateProfileIntA(SECTIONS[t], key, v));
        };
        byte("Agil", s.agil);
        byte("Crew", s.crew);
        byte("Heal", s.heal);
        byte("Fass", s.fass);
        byte("Tief", s.tief);
        byte("Vmin", s.vmin);
        byte("Vmax", s.vmax);
        s.gspt = std::uint16_t(ini.GetPrivateProfileIntA(SECTIONS[t], "GSpT", s.gspt));
        byte("Guns", s.guns);
        byte("Wert", s.wert);
        // Tested after the cut to a byte, so 256 in the file also ends up as 1.
        if (s.heal == 0)
            s.heal = 1;
        if (s.fass == 0)
            s.fass = 1;
    }
    s_bootyValue = ini.GetPrivateProfileIntA("PiratesIsland", "BootyValue", BOOTY_VALUE);
    s_plPiProtec = ini.GetPrivateProfileIntA("PiratesIsland", "PlPiProtec", PL_PI_PROTEC);
    SAutoBattle& a = s_autoBattle;
    a.fleeCond = ReadFloat(ini, "AutoBattle", "AFleeCond", a.fleeCond);
    a.fleeProp = ReadFloat(ini, "AutoBattle", "AFleeProp", a.fleeProp);
    a.entCond = ReadFloat(ini, "AutoBattle", "AEntCond", a.entCond);
    a.entProp = ReadFloat(ini, "AutoBattle", "AEntProp", a.entProp);
    a.hull = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "AHull", std::uint32_t(a.hull)));
    a.crew = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "ACrew", std::uint32_t(a.crew)));
    a.sail = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "ASail", std::uint32_t(a.sail)));
    a.time = std::uint16_t(ini.GetPrivateProfileIntA("AutoBattle", "ATime", a.time));
}
