/*
 * Keeps one static set of battle constants, filled first from the tables compiled in here and then
 * from the ini file. Load copies the munition, battle and automatic-battle structs, calls Reset,
 * and returns with the defaults in place if the file does not open. Otherwise it puts the copies
 * back and lets the readers write over them, while the ship types and the two pirate values are
 * read on top of the defaults. Values that other code divides by are corrected during the read, so
 * users of the accessors need no test for 0 there.
 */
#include "Simulation/CBattleConst.h"

#include "Support/CIniFile.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// One row per ship type, in the order of SECTIONS; the columns follow SShipType: agil, crew, heal,
// fass, tief, vmin, vmax, gspt, guns, wert. Row 0 thus has crew 30, gspt 20, guns 8 and wert 10. A
// field inserted in the struct shifts every column after it.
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
// In SAutoBattle's order: four float factors, then hull, crew and sail, where 65536 is 1.0 in
// 16.16, then the time in ticks.
constexpr CBattleConst::SAutoBattle AUTO_BATTLE = {1.5f, 0.5f, 1.1f, 0.5f, 65536, 65536, 65536, 32};
constexpr float MV[CBattleConst::MUNITIONS] = {1.0f, 14.6355f, 14.2153f, 13.7822f, 13.3351f};
constexpr float GRAVITY = 0.18f;
// Indexed by munition kind, while the file's keys start at P0 for kind 1: the default of key P0 is
// P[1], 65535.
constexpr std::uint16_t P[CBattleConst::MUNITIONS] = {0, 65535, 3932, 131, 262};
constexpr std::uint8_t KI[3] = {80, 90, 100}, PL[3] = {120, 110, 100};
// The length of a battle step in milliseconds: 25 makes 40 steps a second.
constexpr std::uint32_t MSEC_TS = 25;
// A step longer than a second would make the once-a-second rules divide by zero.
constexpr std::uint32_t MSEC_TS_MOST = 1000;

CBattleConst::SMunition DefaultMunition()
{
    // The empty braces zero the whole struct, which gives the damage tables their two leading
    // zeros.
    CBattleConst::SMunition m{};
    for (int k = 0; k < CBattleConst::MUNITIONS; ++k) {
        m.mv[k] = MV[k];
        m.grav[k] = GRAVITY;
        m.p[k] = P[k];
    }
    // Kind k owns entries 2k and 2k+1, so the kinds 1-4 fill 2 to 9 and the loop leaves kind 0's
    // pair at 0.
    for (int i = 2; i < 10; ++i)
        m.sail[i] = m.hull[i] = m.crew[i] = 1;
    for (int d = 0; d < 3; ++d) {
        m.computerGunnery[d] = KI[d];
        m.playerGunnery[d] = PL[d];
    }
    return m;
}

// Scales a rate per second to one step, so that the change over a second stays the same whatever
// the step: 25 ms gives about 0.0000436, 50 ms twice that.
float DefaultR0(std::uint32_t msecTS)
{
    return float(msecTS) * 0.001f * 0.00174533f;
}

// Used both for the static's first value and by ReadBattle as the source of its defaults, so a
// default changed here takes effect in both, apart from S0 and R0, which ReadBattle works out
// itself.
CBattleConst::SBattle DefaultBattle()
{
    CBattleConst::SBattle b{};
    b.selSteps = 400;
    b.logMask = 255;
    b.msecTS = MSEC_TS;
    b.enterStr = 1.2f;
    b.finSteps = 280;
    b.finStepsSpec = 380;
    b.finEnterSteps = 25;
    b.pSpecial = 100000;
    b.defRelHits = 65536;
    b.s1 = 0.20944f;
    b.s2 = 0.0785398f;
    const float speed[5] = {0.5f, 0.6f, 0.8f, 0.9f, 1.0f};
    const float hull[6] = {0.5f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        b.speedFaktor[i] = speed[i];
    for (int i = 0; i < 6; ++i)
        b.hullFaktor[i] = hull[i];
    // Must agree with ReadBattle, whose default for S0 is the integer 5, in thousandths.
    b.s0 = 0.005f;
    b.r[0] = DefaultR0(MSEC_TS);
    b.r[1] = 0.174533f;
    b.r[2] = 0.001745f;
    b.r[3] = 0.3f;
    b.r[4] = 0.0001745f;
    b.dload = 5000;
    b.dtower = 125;
    b.denter = -150;
    b.water[0] = 1.0f;
    b.water[1] = 0.52f;
    b.water[2] = b.water[3] = b.water[4] = 1.0f;
    return b;
}

// A float key, read as text of at most 63 characters: a missing key gives the default, a text
// that is not a number keeps the value.
void ReadFloat(const NVelLib::CIniFile& ini, const char* section, const char* key, float dflt, float& v)
{
    char text[64];
    // With an empty default text, a missing key and a key with nothing after it both end here and
    // give dflt.
    if (ini.GetPrivateProfileStringA(section, key, "", text, sizeof text) == 0 || text[0] == 0) {
        v = dflt;
        return;
    }
    char* end = nullptr;
    // strtof stops at the first character that does not fit, so "1.5x" is read as 1.5, and end
    // stays at text when no number was found. It also accepts "inf" and "nan" and turns "1e99"
    // into infinity; isfinite keeps those out of the constants.
    const float f = std::strtof(text, &end);
    if (end != text && std::isfinite(f))
        v = f;
}

// A float that a division or a flight needs above 0: any other value gives the default.
void ReadPositive(const NVelLib::CIniFile& ini, const char* section, const char* key, float dflt, float& v)
{
    ReadFloat(ini, section, key, dflt, v);
    // Tests whatever ReadFloat left in v, so an earlier value that was kept because of unreadable
    // text is replaced too when it is 0 or below. The negated form is also true for a NaN, which
    // "v <= 0" would let through.
    if (!(v > 0.0f))
        v = dflt;
}

// Works in unsigned numbers; callers with signed fields cast the default in and the result back,
// which keeps negative values intact.
std::uint32_t ReadInt(const NVelLib::CIniFile& ini, const char* section, const char* key, std::uint32_t dflt)
{
    return ini.GetPrivateProfileIntA(section, key, dflt);
}

// Appends a single digit, so n must be 0-9; 10 would give a colon instead of a number.
std::string Key(const char* prefix, int n)
{
    return std::string(prefix) + char('0' + n);
}

// Every bit below the highest set bit is set as well.
std::uint32_t Widen(std::uint32_t v)
{
    // The shifts 1, 2, 4, 8 and 16 double the run of set bits each time. 36 (100100) becomes 54
    // (110110) after the first and 63 (111111) after the second; 0 stays 0.
    for (int s = 1; s < 32; s <<= 1)
        v |= v >> s;
    return v;
}

// Every field of m is read, but a float whose text is no number is left alone, so m must already
// hold usable values on entry.
void ReadMunition(const NVelLib::CIniFile& ini, CBattleConst::SMunition& m)
{
    const char* s = "Munition";
    for (int k = 0; k < CBattleConst::MUNITIONS; ++k) {
        // Muzzle speeds and gravities divide the flight: kind 0 is never flown.
        if (k == 0)
            ReadFloat(ini, s, Key("MV", k).c_str(), MV[k], m.mv[k]);
        else
            ReadPositive(ini, s, Key("MV", k).c_str(), MV[k], m.mv[k]);
    }
    for (int k = 0; k < CBattleConst::MUNITIONS; ++k)
        ReadPositive(ini, s, Key("MGrav", k).c_str(), GRAVITY, m.grav[k]);
    // Reads the keys prefix0 to prefix7 into entries 2-9: MS0 and MS1 belong to kind 1, MS6 and
    // MS7 to kind 4.
    const auto table = [&](const char* prefix, std::int32_t(&t)[10]) {
        t[0] = t[1] = 0;
        for (int i = 0; i < 8; ++i) {
            const std::int32_t v = std::int32_t(ReadInt(ini, s, Key(prefix, i).c_str(), 1));
            // A 0 in the file is stored as 1, the same value a missing key gives; negative numbers
            // are kept.
            t[i + 2] = v == 0 ? 1 : v;
        }
    };
    table("MS", m.sail);
    table("MH", m.hull);
    table("MC", m.crew);
    m.p[0] = 0;
    // Key P0 goes to entry 1, since kind 0 has no key. The cast keeps the low 16 bits, so the
    // largest value that can be given is 65535.
    for (int i = 0; i < 4; ++i)
        m.p[i + 1] = std::uint16_t(ReadInt(ini, s, Key("P", i).c_str(), P[i + 1]));
    const char* ki[3] = {"KI_l", "KI_m", "KI_s"};
    const char* pl[3] = {"PL_l", "PL_m", "PL_s"};
    for (int d = 0; d < 3; ++d) {
        // A gunnery of 0 would leave the planner's damage ratio without a divisor.
        m.computerGunnery[d] = std::uint8_t(ReadInt(ini, s, ki[d], KI[d]));
        // Tested after the cast to a byte, so a text of 256, which becomes 0, gets the default as
        // well.
        if (m.computerGunnery[d] == 0)
            m.computerGunnery[d] = KI[d];
        m.playerGunnery[d] = std::uint8_t(ReadInt(ini, s, pl[d], PL[d]));
        if (m.playerGunnery[d] == 0)
            m.playerGunnery[d] = PL[d];
    }
}

void ReadBattle(const NVelLib::CIniFile& ini, CBattleConst::SBattle& b)
{
    // A fresh set of defaults, separate from b: b may hold the values from before the load, which
    // must not serve as the defaults of missing keys.
    const CBattleConst::SBattle d = DefaultBattle();
    const char* s = "BattleData";
    b.selSteps = ReadInt(ini, s, "SelSteps", d.selSteps);
    // The mask becomes a threshold: naming one bit turns on all lower bits too, so 4 is stored as
    // 7.
    b.logMask = Widen(ReadInt(ini, s, "LogMask", d.logMask));
    b.msecTS = ReadInt(ini, s, "msecTS", d.msecTS);
    // Has to come before R0 is read below, whose default is computed from the step length.
    if (b.msecTS == 0 || b.msecTS > MSEC_TS_MOST)
        b.msecTS = MSEC_TS;
    ReadFloat(ini, s, "EnterStr", d.enterStr, b.enterStr);
    b.finSteps = ReadInt(ini, s, "FinSteps", d.finSteps);
    b.finStepsSpec = ReadInt(ini, s, "FinStepsSpec", d.finStepsSpec);
    b.finEnterSteps = ReadInt(ini, s, "FinEnterSteps", d.finEnterSteps);
    b.pSpecial = ReadInt(ini, s, "PSpecial", d.pSpecial);
    b.defRelHits = ReadInt(ini, s, "DefRelHits", d.defRelHits);
    // S0 is a whole number of thousandths in its own section, unlike the float keys S1 and S2: 5
    // gives 0.005.
    b.s0 = float(ReadInt(ini, "Sails", "S0", 5)) * 0.001f;
    ReadFloat(ini, s, "S1", d.s1, b.s1);
    ReadFloat(ini, s, "S2", d.s2, b.s2);
    for (int i = 0; i < 5; ++i)
        ReadFloat(ini, s, Key("SpeedFaktor", i).c_str(), d.speedFaktor[i], b.speedFaktor[i]);
    for (int i = 0; i < 6; ++i)
        ReadFloat(ini, "Hull", Key("HullFaktor", i).c_str(), d.hullFaktor[i], b.hullFaktor[i]);
    // The default follows the step just read, not the built-in 25 ms: a file with msecTS 50 and no
    // R0 gets about 0.0000873. An R0 given in the file is taken as it stands, without scaling.
    ReadFloat(ini, "Rotation", "R0", DefaultR0(b.msecTS), b.r[0]);
    for (int i = 1; i < 5; ++i)
        ReadFloat(ini, "Rotation", Key("R", i).c_str(), d.r[i], b.r[i]);
    b.dload = std::uint16_t(ReadInt(ini, "Deck", "Dload", d.dload));
    b.dtower = std::uint16_t(ReadInt(ini, "Deck", "Dtower", d.dtower));
    // The default -150 passes through the unsigned reader as its two's complement and comes back
    // as -150.
    b.denter = std::int32_t(ReadInt(ini, "Deck", "Denter", std::uint32_t(d.denter)));
    const char* water[5] = {"WWInit", "WWDelta", "WWRed", "WWGreen", "WWBlue"};
    for (int i = 0; i < 5; ++i)
        ReadFloat(ini, "WaterWrapper", water[i], d.water[i], b.water[i]);
}

}  // namespace

// The position is the ship type's number and must match the rows of DEFAULTS, because ReadTypes
// uses one index for both.
const char* const CBattleConst::SECTIONS[SHIP_TYPES] = {
    "PINASSE", "SCHALUP", "BRIGG",   "BARKE",   "PIBARKE", "FLEUTE",  "HFLEUTE", "KORVETT", "FREGATT",
    "MILKORV", "MILFREG", "GALEONE", "KARACKE", "KARAVEL", "KRIEGSG", "LINIENS", "BONUSSF", "KANONEN"};

// An array cannot be initialised from another array, so the rows are listed one by one. If
// SHIP_TYPES grows, a row left out here starts as all zeros until Reset or Load runs.
CBattleConst::SShipType CBattleConst::s_types[SHIP_TYPES] = {
    DEFAULTS[0],  DEFAULTS[1],  DEFAULTS[2],  DEFAULTS[3],  DEFAULTS[4],  DEFAULTS[5],
    DEFAULTS[6],  DEFAULTS[7],  DEFAULTS[8],  DEFAULTS[9],  DEFAULTS[10], DEFAULTS[11],
    DEFAULTS[12], DEFAULTS[13], DEFAULTS[14], DEFAULTS[15], DEFAULTS[16], DEFAULTS[17]};
std::uint32_t CBattleConst::s_bootyValue = BOOTY_VALUE;
CBattleConst::SMunition CBattleConst::s_munition = DefaultMunition();
CBattleConst::SBattle CBattleConst::s_battle = DefaultBattle();
std::uint32_t CBattleConst::s_plPiProtec = PL_PI_PROTEC;
CBattleConst::SAutoBattle CBattleConst::s_autoBattle = AUTO_BATTLE;

void CBattleConst::Reset()
{
    for (int t = 0; t < SHIP_TYPES; ++t)
        s_types[t] = DEFAULTS[t];
    s_bootyValue = BOOTY_VALUE;
    s_plPiProtec = PL_PI_PROTEC;
    s_autoBattle = AUTO_BATTLE;
    s_munition = DefaultMunition();
    s_battle = DefaultBattle();
}

// Each key's default is the value already in s_types, so Reset must have run first; otherwise a
// missing key would keep the number from the previous load.
void CBattleConst::ReadTypes(const NVelLib::CIniFile& ini)
{
    for (int t = 0; t < SHIP_TYPES; ++t) {
        SShipType& s = s_types[t];
        // Keeps the low 8 bits of the number read: 300 is stored as 44.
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
        // Hull strength and mass divide: a 0 is taken as 1.
        if (s.heal == 0)
            s.heal = 1;
        if (s.fass == 0)
            s.fass = 1;
    }
}

void CBattleConst::Load()
{
    // A float key whose text is not a number keeps the value it had before this load.
    const SMunition munition = s_munition;
    const SBattle battle = s_battle;
    const SAutoBattle autoBattle = s_autoBattle;
    // Comes before the file is opened, so that a failed LoadRes leaves a full set of defaults
    // rather than the last game's values.
    Reset();
    NVelLib::CIniFile ini;
    if (!ini.LoadRes(FILE_NAME, nullptr))
        return;
    // The copies return only once the file is open, since they matter just for float keys with
    // unreadable text; each other field is overwritten by its reader.
    s_munition = munition;
    s_battle = battle;
    s_autoBattle = autoBattle;
    ReadMunition(ini, s_munition);
    SAutoBattle& a = s_autoBattle;
    ReadFloat(ini, "AutoBattle", "AFleeCond", AUTO_BATTLE.fleeCond, a.fleeCond);
    ReadFloat(ini, "AutoBattle", "AFleeProp", AUTO_BATTLE.fleeProp, a.fleeProp);
    ReadFloat(ini, "AutoBattle", "AEntCond", AUTO_BATTLE.entCond, a.entCond);
    ReadFloat(ini, "AutoBattle", "AEntProp", AUTO_BATTLE.entProp, a.entProp);
    a.hull = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "AHull", std::uint32_t(AUTO_BATTLE.hull)));
    a.crew = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "ACrew", std::uint32_t(AUTO_BATTLE.crew)));
    a.sail = std::int32_t(ini.GetPrivateProfileIntA("AutoBattle", "ASail", std::uint32_t(AUTO_BATTLE.sail)));
    a.time = std::uint16_t(ini.GetPrivateProfileIntA("AutoBattle", "ATime", AUTO_BATTLE.time));
    ReadBattle(ini, s_battle);
    // Cut to 16 bits although the field has 32: the largest value the file can set is 65535, and
    // 70000 would be stored as 4464.
    s_bootyValue = std::uint16_t(ini.GetPrivateProfileIntA("PiratesIsland", "BootyValue", BOOTY_VALUE));
    s_plPiProtec = std::uint16_t(ini.GetPrivateProfileIntA("PiratesIsland", "PlPiProtec", PL_PI_PROTEC));
    ReadTypes(ini);
}
