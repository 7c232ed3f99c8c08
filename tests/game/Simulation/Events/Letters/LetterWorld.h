// The world the letter, chronicle and message tests run in, built after the game's reset: the
// four nations, three towns, the player and a computer trader, town characters, captains,
// convoys of several kinds and a pirate island; and a string table whose texts show their
// placeholders, so that the order of the arguments is visible in every built text.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include "Src/CW32StringManager.h"
#include "datagen/VelDataWriters.h"
#include "support/ScopedTypes.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace NLetterWorld {

// These type numbers are what CWorldKinds registers and what MakeNPC puts in the first word of its
// create data. A number used for a character but left out of the CWorldKinds list would not be
// built by CWorldNPC::Create.
constexpr std::uint32_t NPC_GOVERNOR = 1;
constexpr std::uint32_t NPC_VICEROY = 2;
constexpr std::uint32_t NPC_WIFE = 9;
// The world time of the tests: day 10 of month 2 of year 1620.
constexpr std::uint32_t NOW = 1620u * 93440u + 40u * 256u;

// A town character of the tests: create data {type, town, first name, last name}.
class CWorldNPC : public CNPC {
public:
    // The type goes straight to the base class; town and names are not known here and are filled
    // in by Create after construction.
    CWorldNPC(CNPCHandle handle, std::uint32_t type) : CNPC(handle, type) {}
    // Nothing is written, and Load gives back nullptr, so these characters cannot go through a
    // save and load. A test that needs that has to give both functions a body first.
    void MemoryWrite(CMemStream&) const override {}
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        // The data must point to at least four 32-bit words, as MakeNPC lays them out; nothing
        // here checks the length or a null pointer.
        const auto* d = static_cast<const std::uint32_t*>(data);
        auto* npc = new CWorldNPC(handle, d[0]);
        // The second word is the raw value of a town handle, turned back into a handle here. It
        // must come from GetValue() of a handle, not from a town's index in the world.
        npc->SetTown(CStadtHandle(d[1]));
        // Names are kept in one byte, so only values up to 255 survive the cast: 255, the wife's
        // last name, is kept as it is, while 256 would become 0.
        npc->m_firstName = std::uint8_t(d[2]);
        npc->m_lastName = std::uint8_t(d[3]);
        return npc;
    }
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
};

// An id's test text: the id, then its placeholders in brackets ("ID_X[%1|%2]"); none without.
inline std::u16string Shown(const std::string& id, int args)
{
    // For "ID_X" and 2 the text grows from "ID_X" to "ID_X[", "ID_X[%1", "ID_X[%1|%2" and
    // "ID_X[%1|%2]". The bar goes in front of each placeholder but the first, so an argument that
    // is empty still leaves its place visible.
    std::string text = id;
    // Without arguments the brackets are left out altogether. A result ending in "[]" therefore
    // means one placeholder filled with an empty text, which is not the same as an id that takes
    // none.
    if (args > 0) {
        text += "[";
        for (int i = 1; i <= args; ++i)
            text += (i > 1 ? "|%" : "%") + std::to_string(i);
        text += "]";
    }
    return NVelData::Utf16(text);
}

// The ids the letters, chronicle entries and messages fill, with their number of arguments.
inline const std::vector<std::pair<std::string, int>>& FilledIds()
{
    // The count decides how many arguments a test can see: with 2, ID_MSG_WAR_BEGIN becomes
    // "ID_MSG_WAR_BEGIN[%1|%2]" and a built message reads "[N3|N1]". An argument past the count
    // has no placeholder and would not show, so the number has to be raised here when a text gains
    // an argument. The list is built on the first call and kept until the program ends, so the
    // returned reference stays valid.
    static const std::vector<std::pair<std::string, int>> ids = {
        // Chronicle entries.
        {"ID_CHRONICLES_PLAGUE", 1},
        {"ID_CHRONICLES_PLAGUE_HDR", 1},
        {"ID_CHRONICLES_GOLDRUSH", 1},
        {"ID_CHRONICLES_GOLDRUSH_HDR", 1},
        {"ID_CHRONICLES_TREASUREFLEET", 1},
        {"ID_CHRONICLES_TREASUREFLEET_HDR", 0},
        {"ID_CHRONICLES_STARVATION", 1},
        {"ID_CHRONICLES_STARVATION_HDR", 1},
        {"ID_CHRONICLES_RATS", 1},
        {"ID_CHRONICLES_RATS_HDR", 1},
        {"ID_CHRONICLES_INDIANS_RAID_TOWN", 1},
        {"ID_CHRONICLES_INDIANS_RAID_TOWN_HDR", 1},
        {"ID_CHRONICLES_NEW_GOVERNOR", 2},
        {"ID_CHRONICLES_NEW_GOVERNOR_HDR", 1},
        {"ID_CHRONICLES_NEW_LICENCE", 3},
        {"ID_CHRONICLES_NEW_LICENCE_HDR", 0},
        {"ID_CHRONICLES_NEW_TOWN_00", 3},
        {"ID_CHRONICLES_NEW_TOWN_01", 3},
        {"ID_CHRONICLES_NEW_TOWN_HDR", 0},
        {"ID_CHRONICLES_LOWPRICE", 2},
        {"ID_CHRONICLES_LOWPRICE_ADD", 0},
        {"ID_CHRONICLES_LOWPRICE_HDR", 0},
        {"ID_CHRONICLES_GAMESTART_00", 4},
        {"ID_CHRONICLES_GAMESTART_01", 4},
        {"ID_CHRONICLES_GAMESTART_HDR", 0},
        {"ID_CHRONICLES_TOWN_ANNEX_00", 8},
        {"ID_CHRONICLES_TOWN_ANNEX_01", 7},
        {"ID_CHRONICLES_TOWN_ANNEX_ADD_00", 3},
        {"ID_CHRONICLES_TOWN_ANNEX_ADD_01", 4},
        {"ID_CHRONICLES_TOWN_ANNEX_HDR", 1},
        {"ID_CHRONICLES_WAR_BEGIN", 2},
        {"ID_CHRONICLES_WAR_END", 2},
        {"ID_CHRONICLES_WAR_BEGIN_HDR", 0},
        {"ID_CHRONICLES_WAR_END_HDR", 0},
        {"ID_CHRONICLES_PIRATE_ISLAND_GROWTH", 2},
        {"ID_CHRONICLES_PIRATE_ISLAND_GROWTH_HDR", 0},
        {"ID_CHRONICLES_PIRATE_ISLAND_KNOWN", 1},
        {"ID_CHRONICLES_PIRATE_ISLAND_KNOWN_HDR", 0},
        {"ID_CHRONICLES_PIRATE_ISLAND_NEW", 1},
        {"ID_CHRONICLES_PIRATE_ISLAND_NEW_HDR", 0},
        {"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_00", 3},
        {"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_01", 3},
        {"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_HDR", 0},
        {"ID_CHRONICLES_PIRATE_DESTROYED_00", 3},
        {"ID_CHRONICLES_PIRATE_DESTROYED_02", 1},
        {"ID_CHRONICLES_PIRATE_DESTROYED_HDR", 0},
        {"ID_CHRONIK_PIRAT_VERSENKT3", 1},
        {"ID_CHRONICLES_NEW_STORM_SW", 0},
        {"ID_CHRONICLES_NEW_STORM_NE", 0},
        {"ID_CHRONICLES_NEW_STORM_HDR", 0},
        {"ID_CHRONICLES_TREASUREFLEET_DEFEATED_TEXT", 1},
        {"ID_CHRONICLES_TREASUREFLEET_DEFEATED_HDR", 0},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_00", 2},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_00", 0},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01", 2},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_02", 0},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_03", 0},
        {"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_04", 0},
        {"ID_CHRONICLES_PLAYER_LEVELUP_HDR", 1},
        {"ID_CHRONICLES_BUCC_NATION_02", 0},
        {"ID_CHRONICLES_BUCC_ATTACK_FAILED", 2},
        {"ID_CHRONICLES_BUCC_ATTACK_LAND", 2},
        {"ID_CHRONICLES_BUCC_ATTACK_SEA", 2},
        {"ID_CHRONICLES_BUCC_STEAL_WORKERS", 3},
        {"ID_CHRONICLES_BUCC_DESTROY_HARVEST", 2},
        {"ID_CHRONICLES_BUCC_ATTACK_SUBJECT", 1},
        {"ID_CHRONICLES_BUCCANEER_DESTROYED_PLAYER_03", 2},
        {"ID_CHRONICLES_BUCCANEER_DESTROYED_NAT_03_01", 1},
        {"ID_CHRONICLES_BUCCANEER_DESTROYED_HDR", 0},
        {"ID_CHRONICLES_PIRATE_RAID_TOWN", 0},
        {"ID_CHRONICLES_PIRATE_ATTACK_TOWN", 0},
        {"ID_CHRONICLES_PIRATE_RAID_TOWN_HDR", 1},
        {"ID_CHRONICLES_PIRATE_ATTACK_TOWN_HDR", 1},
        {"ID_CHRONICLES_MILITARY_RAID_TOWN_LAND", 0},
        {"ID_CHRONICLES_MILITARY_ATTACK_TOWN_SEA", 0},
        {"ID_CHRONICLES_MILITARY_RAID_TOWN_HDR", 1 + 1},
        {"ID_CHRONICLES_MILITARY_ATTACK_TOWN_HDR", 2},
        {"ID_CHRONICLES_PLAYER_RAID_TOWN_LAND", 2},
        {"ID_CHRONICLES_PLAYER_ATTACK_TOWN", 2},
        {"ID_CHRONICLES_PLAYER_ATTACK_TOWN_HDR", 1},
        {"ID_CHRONICLES_PIRATE_ATTACK_TRADER", 2},
        {"ID_CHRONICLES_PIRATE_ATTACK_TRADER_HDR", 0},
        {"ID_CHRONICLES_MILITARY_ATTACK_TRADER", 2},
        {"ID_CHRONICLES_MILTARY_ATTACK_TRADER_HDR", 0},
        {"ID_CHRONICLES_MILITARY_DESTROYED", 2},
        {"ID_CHRONICLES_MILITARY_DESTROYED_ADD", 1},
        {"ID_CHRONICLES_MILITARY_DESTROYED_HDR", 0},
        // Letters.
        {"ID_LETTER_ANNEX_ORDER_00", 3},
        {"ID_LETTER_ANNEX_ORDER_01", 3},
        {"ID_LETTER_ANNEX_ORDER_HDR", 0},
        {"IDM_GOV_PIRATE_HUNT_TEXT", 2},
        {"IDM_GOV_PIRATE_HUNT_HDR", 0},
        {"ID_LETTER_WEDDING_TEXT", 4},
        {"ID_LETTER_WEDDING_HDR", 0},
        {"ID_LETTER_TREASUREMAP_SUBJECT", 0},
        {"ID_POS_MAP_SUBJECT", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_PIRATE", 1},
        {"ID_LETTER_AUTOTRADE_ATTACKED_MIL_02", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_LOSE", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_WIN", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_INTRO", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_PIR", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_MIL", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_SHIPS", 3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_SUNK", 3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_FLEW", 3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_RAIDED", 3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_BOARDED", 3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_LOSSES", 4},
        {"ID_LETTER_AUTOTRADE_ATTACKED_DISBAND", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_PHDR", 0},
        {"ID_LETTER_AUTOTRADE_ATTACKED_MHDR", 0},
        {"ID_LETTER_CONVOY_SHIP_LOST_M", 4},
        {"ID_LETTER_CONVOY_SHIP_LOST_ADD", 0},
        {"ID_LETTER_CONVOY_SHIP_LOST_MHDR", 0},
        {"ID_LETTER_BUCC_CAPTURE_00", 0},
        {"ID_LETTER_BUCC_CAPTURE_01_02", 1},
        {"ID_LETTER_BUCC_CAPTURE_SUBJECT", 0},
        {"ID_LETTER_BUCC_FLEE", 2},
        {"ID_LETTER_BUCC_FLEE_SUBJECT", 0},
        {"ID_LETTER_TREASURE_FOUND_TEXT", 2},
        {"ID_LETTER_TREASURE_FOUND_SUBJECT", 0},
        {"ID_Z_Z_02_LETTER_TREASURE_RAID_TEXT", 1},
        {"ID_Z_Z_02_LETTER_TREASURE_RAID_SUBJECT", 0},
        {"ID_HANDELSROUTE_PIRATEN_TEXT", 4},
        {"ID_HANDELSROUTE_PIRATEN_AKTIV", 0},
        {"ID_HANDELSROUTE_PIRATEN_VERSENKT", 0},
        {"ID_HANDELSROUTE_HANDEL_TEXT", 4},
        {"ID_LETTER_CAPTAIN_UPGRADE_TEXT", 2},
        {"ID_LETTER_CAPTAIN_UPGRADE_SUBJECT", 0},
        {"ID_LETTER_AUTO_LOAN_PAYOFF_TEXT", 4},
        {"ID_LETTER_AUTO_LOAN_PAYOFF_SUBJECT", 0},
        {"ID_LETTER_TOWN_LOAN_PAYOFF_TEXT", 3},
        {"ID_LETTER_TOWN_LOAN_PAYOFF_SUBJECT", 0},
        {"ID_LETTER_FREE_LOAN_TEXT0", 0},
        {"ID_LETTER_FREE_LOAN_TEXT1", 1},
        {"ID_LETTER_FREE_LOAN_SIGN0", 1},
        {"ID_LETTER_FREE_LOAN_SIGN1", 1},
        {"ID_LETTER_FREE_LOAN_SUBJECT", 0},
        {"ID_LETTER_DELETE_LOM_TEXT_00", 6},
        {"ID_LETTER_DELETE_LOM_TEXT_01", 7},
        {"ID_LETTER_DELETE_LOM_SUBJECT", 0},
        {"ID_LETTER_CELEB_DONE_TEXT_01", 0},
        {"ID_LETTER_CELEB_DONE_TEXT_02", 1},
        {"ID_LETTER_CELEB_DONE_SUBJECT", 0},
        {"ID_LETTER_WELCOME_TEXT", 5},
        {"ID_LETTER_WELCOME_SUBJECT", 0},
        {"ID_LETTER_BUILDING_LOST_00", 3},
        {"ID_LETTER_BUILDING_LOST_01", 0},
        {"ID_LETTER_BUILDING_LOST_02", 0},
        {"ID_LETTER_BUILDING_LOST_03", 3},
        {"ID_LETTER_BUILDING_LOST_HDR", 0},
        {"ID_LETTER_RATS", 0},
        {"ID_LETTER_RATS_HDR", 0},
        {"ID_LETTER_WIFE_LEAVE_TEXT_00", 3},
        {"ID_LETTER_WIFE_LEAVE_TEXT_01", 3},
        {"ID_LETTER_WIFE_LEAVE_HDR", 0},
        {"ID_LETTER_REP_TEXT", 0},
        {"ID_LETTER_REP_HDR", 0},
        {"ID_LETTER_HOSTILE_TEXT", 0},
        {"ID_LETTER_HOSTILE_HDR", 1},
        {"ID_LETTER_TOWNFULL_TEXT", 1},
        {"ID_LETTER_TOWNFULL_HDR", 1},
        // Messages.
        {"ID_MSG_AUTOTRADE_INTERRUPT", 1},
        {"ID_MSG_AUTOTRADE_INTERRUPT_HULL", 0},
        {"ID_MSG_MISSION_ACHIEVED", 0},
        {"ID_MSG_RAW_MAT_MISSING", 1},
        {"ID_MSG_WORKER_MISSING", 1},
        {"ID_MSG_BUILDING_COMPLETE", 2},
        {"ID_MSG_AUTOTRADE_SHIP_LOST", 1},
        {"ID_MSG_PLAYER_LEVELUP", 1},
        {"ID_MSG_LOAN_FROM_PLAYER", 2},
        {"ID_MSG_NATION_HOSTILE_START", 1},
        {"ID_MSG_NATION_HOSTILE_END", 2},
        {"ID_MSG_WAR_BEGIN", 2},
        {"ID_MSG_PIRATE_ISLAND_KNOWN", 1},
        {"ID_MSG_PLAGUE", 1},
        {"ID_MSG_NATION_ATTACK_TOWN_OK", 2},
        {"ID_MSG_CELEBRATION_02", 1},
        {"ID_MSG_BUCC_ATTACK_TOWN_OK", 2},
        {"ID_MSG_BUCC_DESTROYED", 1},
        {"ID_MSG_PLAYER_LEVELUP_DESCR_00", 1},
        {"ID_MSG_PLAYER_LEVELUP_DESCR_01", 2},
        {"ID_MSG_PLAYER_LEVELUP_DESCR_02", 0},
        {"ID_MSG_PLAYER_LEVELUP_DESCR_03", 0},
        {"ID_MSG_PLAYER_LEVELUP_DESCR_04", 2},
        {"ID_MSG_LOM_EXPIRED", 1},
        {"ID_MSG_TOWN_MARKET_NPC", 1},
        {"ID_MSG_TOWN_STARVATION", 0},
        {"ID_MSG_TOWN_PLAGUE", 0},
        {"ID_MSG_TOWN_SEP", 1},
    };
    return ids;
}

// The test table: the filled ids as above, and short names and formats.
inline std::string TestTableBytes()
{
    // All entries are collected as pairs of id and text first and turned into table bytes in one
    // go at the end, so an id added anywhere in this function needs no other change.
    std::vector<std::pair<std::string, std::u16string>> texts;
    for (const auto& [id, args] : FilledIds())
        texts.emplace_back(id, Shown(id, args));
    // Adds count entries numbered from 0, each text being the prefix and the bare number:
    // "ID_TOWN_%02d" with prefix "T" gives ID_TOWN_01 the text "T1". The format must hold exactly
    // one integer conversion, because i is the only argument passed to snprintf.
    const auto indexed = [&texts](const char* format, int count, const char* prefix) {
        for (int i = 0; i < count; ++i) {
            // The longest id built here has 24 characters, well within the buffer; snprintf would
            // cut a longer one off rather than overrun, and the entry would then stand under the
            // wrong id.
            char id[64];
            std::snprintf(id, sizeof id, format, i);
            texts.emplace_back(id, NVelData::Utf16(prefix + std::to_string(i)));
        }
    };
    // Each prefix differs from the others, so a wrong lookup shows in the result: "F7" can only be
    // first name 7 and "L7" only last name 7. The counts are the limits of what can be named, so
    // the last town here is T5 and the last nation N3.
    indexed("ID_TOWN_%02d", 6, "T");
    indexed("ID_NATION_%d", 4, "N");
    // First and last names run from 0 to 29. The world also uses 200 as a first name and 255 as a
    // last name, and neither has an entry here.
    indexed("ID_VNAME_%03d", 30, "F");
    indexed("ID_NNAME_%03d", 30, "L");
    indexed("IDTM_RANG_%02d", 17, "R");
    indexed("ID_PIRAT_%02d", 30, "P");
    // Fifty names, B0 to B49, which matches the range the message tests expect: value 49 is queued
    // and value 50 is dropped.
    indexed("ID_BUCC_%02d", 50, "B");
    indexed("IDTM_WARE_%02d", 20, "G");
    indexed("IDTM_SCHIFFSTYPE_%02d", 18, "S");
    indexed("IDTM_GEBAEUDE_BETRIEB_%02d", 16, "W");
    indexed("IDTM_ANSEHEN_%d", 4, "Rep");
    // These texts carry a placeholder of their own, so they do not fit the lambda above: cell 10
    // becomes "M10(%1)", and the argument ends up inside the parentheses.
    for (int i = 0; i < 48; ++i) {
        char id[64];
        std::snprintf(id, sizeof id, "ID_GLOBAL_MAP_POS_%02d", i);
        texts.emplace_back(id, NVelData::Utf16("M" + std::to_string(i) + "(%1)"));
    }
    // The array order gives the month number, and the names are the endings of the ids, so the
    // spelling has to stay as it is: "FEBRUAR" at index 1 makes ID_MONAT_FEBRUAR and
    // ID_MONAT_ABK_FEBRUAR.
    const char* const months[12] = {"JANUAR", "FEBRUAR", "MAERZ",     "APRIL",   "MAI",      "JUNI",
                                    "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};
    // Numbers in the texts start at 1 although the index starts at 0. The long form gets an "m"
    // and the short form an "a", so month 2 reads "m2" or "a2" and a test can tell which form was
    // used.
    for (int m = 0; m < 12; ++m) {
        texts.emplace_back(std::string("ID_MONAT_") + months[m], NVelData::Utf16("m" + std::to_string(m + 1)));
        texts.emplace_back(std::string("ID_MONAT_ABK_") + months[m], NVelData::Utf16("a" + std::to_string(m + 1)));
    }
    // Formats that other texts are built from. The separator and the gold format together turn
    // 25000 into "25,000g". The link format puts the two font texts around the name, so a linked
    // town reads "{<T1>}" and one without a link just "T1". Changing one of these texts changes
    // the expected strings of many tests at once.
    for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
             {"ID_CONVOY_MILITARY", "Military"},
             {"IDTM_FORMAT_LOCALE_SEP", ","},
             {"ID_FORMAT_INTEXT_GOLD", "%1g"},
             {"ID_GELDFORMAT_GS", "%1gs"},
             {"IDTM_FORMAT_FASS_COL", "%1b"},
             {"ID_DATUM_FORMAT", "%1.%2.%3"},
             {"ID_DATUM_ABK_FORMAT", "%1/%2/%3"},
             {"ID_FORMAT_NAME_GLOBAL_TRADER", "%1 %2"},
             {"ID_FORMAT_NAME_LOCAL_TRADER", "of %1"},
             {"ID_NAMEFORMAT_TRADER_RFL", "%1 %2 %3"},
             {"IDTM_FORMAT_MSGBOX_LINK", "%1<%2>%3"},
             {"FONT_BLACK_14", "{"},
             {"FONT_BOLD_14", "}"},
             {"ID_FORMAT_KONVOI_NAME", "%1 %2"},
             {"ID_MISSION_ACHIEVED", "+OK"},
             {"ID_MISSION_FAILED", "+KO"},
         })
        texts.emplace_back(id, NVelData::Utf16(text));
    return NVelData::StringTableBytes(texts);
}

// The string manager with the test table, installed as the library's for the test's life.
class CTestStrings {
public:
    // The table is filled before the global pointer is switched, so nobody can look up a text in a
    // half-built manager. Everything that formats a text has to run after this constructor.
    CTestStrings()
    {
        const std::string bytes = TestTableBytes();
        m_strings.Add("letters", bytes.data(), std::uint32_t(bytes.size()));
        // The old pointer has to be saved before it is overwritten, or the destructor would have
        // nothing to put back.
        m_previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &m_strings;
    }
    // Puts back the manager that was installed before. With two objects alive at once the inner
    // one must be destroyed first, otherwise the global would be left pointing at a manager that
    // no longer exists.
    ~CTestStrings() { NVelLib::g_pStringMgr = m_previous; }
    // A copy would restore the global pointer a second time when destroyed, while the installed
    // address would still be that of the first object's member; so copying is ruled out.
    CTestStrings(const CTestStrings&) = delete;
    CTestStrings& operator=(const CTestStrings&) = delete;

private:
    NVelLib::CW32StringManager m_strings;
    NVelLib::CStringManager* m_previous = nullptr;
};

// Handles of the world's objects.
struct SWorld {
    // The world keeps handles and not pointers, so a test can free an object and still hold its
    // handle; the object itself is fetched from its pool when needed. The index is also the town's
    // index in the world and the number in its name: towns[1] is shown as T1.
    CStadtHandle towns[3];
    CHaendlerHandle player;
    CHaendlerHandle trader;
    CNPCHandle governor;
    CNPCHandle viceroy;
    CNPCHandle wife;
    CCaptainHandle captain;  // F12 L13, captain of the player's convoy
    CCaptainHandle buccaneer;  // buccaneer B14 of nation byte 2
    CConvoyHandle playerConvoy;  // 2 ships in town 0
    CConvoyHandle buccConvoy;  // nation 3
    CConvoyHandle militaryConvoy;  // nation 2
    CConvoyHandle pirateConvoy;  // the island's, 3 ships, name index 7
    CIslandHandle island;  // pirate P5 at (1300, 700): map cell 10
};

// The world's kinds of town characters, standing for their types while the test runs; a test
// that builds the world holds one (the game's own kinds read shorter create data).
class CWorldKinds {
public:
    // The same two functions serve all three types, because CWorldNPC reads its type from the
    // create data. This has to run before BuildWorld, which creates one character of each type.
    CWorldKinds()
    {
        for (const std::uint32_t type : {NPC_GOVERNOR, NPC_VICEROY, NPC_WIFE})
            m_kinds.Set(type, &CWorldNPC::Create, &CWorldNPC::Load);
    }

private:
    // As a member with an initializer it is ready before the constructor's body sets the types on
    // it, and it lives exactly as long as the object the test holds.
    NTestSupport::TScopedTypes<CNPCHandler> m_kinds{GetNPCHandler()};
};

// The order of the four words is the contract with CWorldNPC::Create, which reads them by
// position. Swapping first and last would still compile and would only show up as wrong names in
// the texts.
inline CNPCHandle MakeNPC(std::uint32_t type, CStadtHandle town, std::uint32_t first, std::uint32_t last)
{
    const std::uint32_t data[4] = {type, town.GetValue(), first, last};
    return GetNPCHandler().CreateElement(data);
}

// Links both sides: the captain stores the convoy and the convoy stores the captain. The convoy
// handle must name a live convoy, since the pointer from the pool is used without a check. A
// captain the convoy already had is replaced on the convoy's side only.
inline CCaptainHandle MakeCaptain(std::uint8_t first, std::uint8_t last, std::uint8_t nation, CConvoyHandle convoy)
{
    const CCaptainHandle h = g_Captains.Alloc();
    CCaptain* captain = g_Captains.Get(h);
    captain->FirstName = first;
    captain->LastName = last;
    captain->CaptainNation = nation;
    captain->Convoy = convoy;
    g_Convoys.Get(convoy)->Captain = h;
    return h;
}

// Sets only what all the convoys of the world need. The ship count is a bare number with no ships
// created behind it, and owner, town, name index and captain are left for the caller to set where
// a kind of convoy needs them.
inline CConvoyHandle MakeConvoy(std::uint32_t type, std::uint8_t nation, std::uint8_t ships)
{
    const CConvoyHandle h = g_Convoys.Alloc();
    CKonvoi* convoy = g_Convoys.Get(h);
    convoy->Type = type;
    convoy->Nation = nation;
    convoy->ShipCount = ships;
    return h;
}

// Resets the game as the game flow does and builds the world (its character kinds set by a
// CWorldKinds the test holds).
inline SWorld BuildWorld()
{
    // The game flow is reset before anything is built, because the reset would otherwise throw
    // away parts of the new world. The message queue is emptied by the same call.
    g_GameFlow.Reset();
    GetNPCHandler().Clear();
    g_Captains.Clear();
    g_Traders.Clear();
    // The player handle is emptied along with the traders, so that it does not go on naming a
    // trader of the world before; the new one is set once the player exists.
    SetPlayerHandle(CHaendlerHandle());
    g_Welt.Init();
    // The clock is set after Init, so the tests start at NOW whatever Init does with the time. A
    // year has 93440 units, which is 365 days of 256; the 40 days on top are the 31 of January and
    // 9 more, giving 10 February.
    g_Welt.SetTime(NOW);
    SWorld w;
    // Town 0 belongs to nation 0 and towns 1 and 2 to nation 1. Nations 2 and 3 have no town, but
    // convoys and the buccaneer use them.
    const std::uint8_t nations[3] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        w.towns[i] = g_Towns.Alloc();
        // The town gets the same index in the world as in the array.
        g_Welt.SetTownAtIndex(w.towns[i], std::uint32_t(i));
        g_Towns.Get(w.towns[i])->AddToNation(nations[i]);
        g_Towns.Get(w.towns[i])->SetFlags(1);
    }
    w.player = g_Traders.Alloc();
    CHaendler* player = g_Traders.Get(w.player);
    // The player is F3 L4 and the trader further down F5 L6, so a text shows which of the two it
    // names.
    player->SetNameIds(3, 4);
    player->SetHomeTown(w.towns[0]);
    player->SetRankPoints(800000);  // rank 5
    // The info must exist before the wife is entered in it further down, where GetInfo() is used
    // without a check.
    player->CreateInfo();
    SetPlayerHandle(w.player);
    w.trader = g_Traders.Alloc();
    CHaendler* trader = g_Traders.Get(w.trader);
    trader->SetKind(1);
    trader->SetNameIds(5, 6);
    trader->SetHomeTown(w.towns[1]);

    w.governor = MakeNPC(NPC_GOVERNOR, w.towns[1], 7, 8);
    w.viceroy = MakeNPC(NPC_VICEROY, w.towns[2], 9, 10);
    // The wife lives in the player's home town. Her last name 255 has no entry in the test table,
    // and the market message is expected to show just "F11".
    w.wife = MakeNPC(NPC_WIFE, w.towns[0], 11, 255);
    player->GetInfo()->wife = w.wife;

    w.playerConvoy = MakeConvoy(CONVOY_PLAYER, 0, 2);
    // Owner holds a raw handle value. Here it is a trader's, while for the pirate convoy the same
    // field holds the island's, so the number means nothing without the convoy's type.
    g_Convoys.Get(w.playerConvoy)->Owner = w.player.GetValue();
    g_Convoys.Get(w.playerConvoy)->Town = w.towns[0];
    w.captain = MakeCaptain(12, 13, 0, w.playerConvoy);
    w.buccConvoy = MakeConvoy(CONVOY_BUCCANEER, 3, 1);
    // The captain's nation is 2 but his convoy's is 3, so a text with N2 shows that the captain
    // was asked and one with N3 that the convoy was. His last name 14 is the number in B14.
    w.buccaneer = MakeCaptain(200, 14, 2, w.buccConvoy);
    w.militaryConvoy = MakeConvoy(CONVOY_MILITARY, 2, 4);

    w.island = g_Islands.Alloc();
    CPiratesIsland* island = g_Islands.Get(w.island);
    island->NameIndex = 5;
    island->SetPos(1300, 700);
    // Nation 255 lies outside the four nations 0 to 3, so this convoy has no nation name in the
    // table. Its name comes from the name index instead.
    w.pirateConvoy = MakeConvoy(CONVOY_PIRATE, 255, 3);
    g_Convoys.Get(w.pirateConvoy)->Owner = w.island.GetValue();
    g_Convoys.Get(w.pirateConvoy)->NameIndex = 7;
    // The two lists are kept apart: the pirate convoy is entered among the island's own convoys,
    // while the player's and the military convoy are only lying there, the player's first.
    island->Convoys.Add(w.pirateConvoy);
    island->LyingConvoys.Add(w.playerConvoy);
    island->LyingConvoys.Add(w.militaryConvoy);
    return w;
}

// Starts from an empty string, so the result holds nothing but what the letter put in, and a test
// can compare it in a single expression.
inline std::u16string TextOf(const CLetterBase& letter)
{
    std::u16string text;
    letter.GetText(text);
    return text;
}

inline std::u16string SubjectOf(const CLetterBase& letter)
{
    std::u16string subject;
    letter.GetSubject(subject);
    return subject;
}

}  // namespace NLetterWorld
