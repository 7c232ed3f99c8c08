// The script functions that reach the world, over a new demo game: the binding table against the
// name lists of every group, and per group a table of calls with their argument order, casts,
// results and error texts.
#include "Frontend2D/TextFormat.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/Letters/CChronicleEpidemic.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "services/CUserFiles.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

lua_State* L()
{
    return MissionScriptContext().State();
}

// The names of a list file: one a line, "#" lines and empty ones skipped.
std::set<std::string> ReadNames(const std::filesystem::path& file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

const std::filesystem::path BINDINGS = std::filesystem::path(TM2_SOURCE_DIR) / "tests/game/Missions/Script/bindings";

TEST(ScriptBindings, TheTableHoldsEveryListedNameOnceAndNoOther)
{
    std::map<std::string, std::string> listed;  // name -> its list
    std::set<std::string> pending;
    for (const auto& entry : std::filesystem::directory_iterator(BINDINGS)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".txt")
            continue;
        if (file == "not_yet_bound.txt") {
            pending = ReadNames(entry.path());
            continue;
        }
        for (const std::string& name : ReadNames(entry.path())) {
            const auto [at, fresh] = listed.emplace(name, file);
            EXPECT_TRUE(fresh) << name << " stands in " << at->second << " and " << file;
        }
    }
    ASSERT_GE(listed.size(), 299u);
    std::set<std::string> bound;
    for (const SScriptFunctionEntry& e : ScriptFunctionCatalogue()) {
        EXPECT_TRUE(bound.insert(e.name).second) << e.name << " is registered twice";
        EXPECT_TRUE(listed.count(e.name)) << e.name << " is registered but stands in no list";
        EXPECT_FALSE(pending.count(e.name)) << e.name << " is registered: take it off not_yet_bound.txt";
    }
    for (const auto& [name, file] : listed)
        EXPECT_TRUE(bound.count(name) || pending.count(name)) << name << " of " << file << " is not registered";
    for (const std::string& name : pending)
        EXPECT_TRUE(listed.count(name)) << name << " of not_yet_bound.txt stands in no list";
}

class WorldFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        texts = new NTestSupport::CDemoTexts;
        NTestSupport::PrepareDemoGameFlow();
        g_GameFlow.StartNewGame();
    }
    static void TearDownTestSuite()
    {
        NTestSupport::EndDemoGameFlow();
        delete texts;
        texts = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(texts->Loaded());
        mission = GetMissionHandler().GetFirst();
        ASSERT_NE(mission, nullptr);
    }

    // Runs the chunk with the mission on call: "" when it runs, else the error's text.
    std::string Run(const std::string& chunk)
    {
        CMission::PushCalled(mission);
        std::string error;
        try {
            MissionScriptContext().RunText(chunk, "world.lua");
        } catch (const NOrvane::CException& e) {
            error = e.GetText();
        }
        CMission::PopCalled();
        return error;
    }
    // The integer the expression gives (the test fails on an error or another kind).
    std::optional<lua_Integer> Value(const std::string& expression)
    {
        const std::string error = Run("R = " + expression);
        EXPECT_EQ(error, "") << expression;
        lua_getglobal(L(), "R");
        std::optional<lua_Integer> v;
        if (lua_isinteger(L(), -1))
            v = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    double FloatValue(const std::string& expression)
    {
        EXPECT_EQ(Run("R = " + expression), "") << expression;
        lua_getglobal(L(), "R");
        EXPECT_TRUE(lua_type(L(), -1) == LUA_TNUMBER && !lua_isinteger(L(), -1)) << expression;
        const double v = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    // Whether the call raised the text (the report holds it).
    void ExpectError(const std::string& chunk, const std::string& text)
    {
        const std::string error = Run(chunk);
        EXPECT_NE(error.find(text), std::string::npos) << chunk << ": " << error;
    }

    // Open water (its cell and the cells 40 units round it) and a land cell.
    static bool FindWaterAndLand(MapPos& water, MapPos& land)
    {
        const CNavData* nav = CNavData::Get();
        bool haveWater = false, haveLand = false;
        for (std::int32_t y = 100; nav != nullptr && y < 3800 && !(haveWater && haveLand); y += 97)
            for (std::int32_t x = 100; x < 4800 && !(haveWater && haveLand); x += 89) {
                bool open = nav->IsWater(MapPos(x, y));
                for (int k = 0; open && k < 9; ++k)
                    open = nav->IsWater(MapPos(x + (k % 3 - 1) * 40, y + (k / 3 - 1) * 40));
                if (open && !haveWater) {
                    water = MapPos(x, y);
                    haveWater = true;
                } else if (!nav->IsWater(MapPos(x, y)) && !haveLand) {
                    land = MapPos(x, y);
                    haveLand = true;
                }
            }
        return haveWater && haveLand;
    }
    static std::string Pos(MapPos p) { return "{X = " + std::to_string(p.x) + ", Y = " + std::to_string(p.y) + "}"; }

    static NTestSupport::CDemoTexts* texts;
    CMission* mission = nullptr;
};

NTestSupport::CDemoTexts* WorldFunctions::texts = nullptr;

TEST_F(WorldFunctions, ArithmeticAndChanceFunctions)
{
    const struct {
        const char* call;
        lua_Integer expected;
    } cases[] = {
        {"Global_Sqrt(17)", 4},
        {"Global_Sqrt(16)", 4},
        {"Global_Sqrt(15)", 3},
        {"Global_Sqrt(-1)", 65535},
        {"Global_Sqrt(0)", 0},
        {"Global_Modulo(-7, 3)", -1},
        {"Global_Modulo(7, 0)", 0},
        {"Global_Modulo(7, 1)", 0},
        {"Global_Modulo(7, -2)", 0},
        {"Global_RoundValue(7, 5)", 10},
        {"Global_RoundValue(10, 5)", 10},
        {"Global_RoundValue(11, 5)", 15},
        {"Global_RoundValue(7, 1)", 7},
        {"Global_RoundValue(7, 2)", 8},
        {"Global_Rand(1)", 0},
        {"Global_Rand(0)", 0},
        {"Global_RandomNumber(1)", 0},
        {"Global_RandomNumber(0)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.call), c.expected) << c.call;
    EXPECT_EQ(FloatValue("Global_Sqrt(2.25)"), 1.5);
    ExpectError("Global_Sqrt('x')", "Bad lua cast (double)\n");
    ExpectError("Global_Modulo(7.5, 2)", "Bad lua cast (int)\n");
    ExpectError("Global_Modulo(7, {})", "Bad lua cast (int)\n");
    ExpectError("Global_Rand(-0.5)", "Bad lua cast (unsigned int)\n");

    // The world's generator moves with RandomNumber and escorts, never with Rand.
    CRandom before = g_Welt.GetRandom();
    EXPECT_EQ(Run("R = Global_Rand(1000) R = Global_Rand(1)"), "");
    CRandom copy = before;
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());
    before = g_Welt.GetRandom();
    copy = before;
    EXPECT_EQ(Value("Global_RandomNumber(1000)"), copy.Next() % 1000);
    copy = g_Welt.GetRandom();
    const std::uint8_t escorts[4][3] = {{8, 10, 15}, {7, 9, 13}, {7, 8, 12}, {8, 11, 14}};
    for (int nation = 0; nation < 4; ++nation)
        EXPECT_EQ(Value("Global_RandomEscortShipType(" + std::to_string(nation) + ")"),
                  escorts[nation][copy.Next() % 3])
            << nation;
    const std::uint8_t transports[4][4] = {{5, 7, 8, 0}, {5, 7, 8, 13}, {5, 6, 7, 8}, {5, 7, 8, 11}};
    for (int nation = 0; nation < 4; ++nation)
        EXPECT_EQ(Value("Global_RandomTransportShipType(" + std::to_string(nation + 256) + ")"),
                  transports[nation][copy.Next() % (nation == 0 ? 3 : 4)])
            << nation;
    for (const char* bad :
         {"Global_RandomEscortShipType(4)", "Global_RandomTransportShipType(4)", "Global_RandomEscortShipType(260)"})
        ExpectError(bad, "LUAGlobal_RandomEscortShipType - bad nation id");
}

TEST_F(WorldFunctions, ClockTownsNationsAndRegions)
{
    const std::uint32_t saved = g_Welt.GetTime();
    const std::uint32_t day = saved & ~0xffu;
    g_Welt.SetTime(day + 10);
    EXPECT_EQ(Value("Global_GetWorldTime()"), std::int32_t(day + 10));
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 255));
    EXPECT_EQ(Value("Global_CalcEndDate(2)"), std::int32_t(day + 2 * 256 + 255));
    EXPECT_EQ(Value("Global_CalcEndDate(-1)"), std::int32_t(day + 11));
    g_Welt.SetTime(day + 254);
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 255));
    g_Welt.SetTime(day + 255);
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 256));
    g_Welt.SetTime(saved);
    EXPECT_EQ(Value("Global_GetPlayer()"), std::int32_t(GetPlayerHandle().GetValue()));

    // The towns' walk visits every town once, in the slot array's order.
    std::vector<lua_Integer> walked;
    EXPECT_EQ(Run("W = {} local t = Global_GetFirstTown() local n = 0 "
                  "while t ~= -1 and n < 1000 do n = n + 1 W[n] = t t = Global_GetNextTown(t) end"),
              "");
    lua_getglobal(L(), "W");
    for (lua_Integer i = 1; lua_rawgeti(L(), -1, i) == LUA_TNUMBER; ++i) {
        walked.push_back(lua_tointeger(L(), -1));
        lua_pop(L(), 1);
    }
    lua_pop(L(), 2);
    std::vector<lua_Integer> towns;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        towns.push_back(std::int32_t(t->GetHandle().GetValue()));
    ASSERT_FALSE(towns.empty());
    EXPECT_EQ(walked, towns);
    EXPECT_EQ(Value("Global_GetNextTown(Global_GetPlayer())"), -1);
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(256)"), std::int32_t(CWelt::GetTownByIndex(0).GetValue()));
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(250)"), 131071);

    // Nation b asked about nation a; the nations are bytes.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(Value("Global_IsWar(" + std::to_string(a) + ", " + std::to_string(b) + ")"),
                      g_Welt.GetNation(std::uint32_t(b))->IsAtWar(unsigned(a)) ? 1 : 0)
                << a << " " << b;
    EXPECT_EQ(Value("Global_IsWar(1, 256)"), Value("Global_IsWar(1, 0)"));
    for (const char* bad : {"Global_IsWar(4, 0)", "Global_IsWar(0, 4)", "Global_IsWar(-1, 0)"})
        ExpectError(bad, "LUAGlobal_IsWar - invalid nation number(s)");
    ExpectError("Global_IsWar(0, 1.0)", "Bad lua cast (int)\n");
    EXPECT_EQ(Value("Global_GetLastBuccActionDate(0, 1)"), std::int32_t(g_Welt.GetNation(0)->GetLastBuccActionDate(1)));
    for (const char* bad : {"Global_GetLastBuccActionDate(1, 1)", "Global_GetLastBuccActionDate(4, 0)",
                            "Global_GetLastBuccActionDate(0, 4)"})
        ExpectError(bad, "LUAGlobal_GetLastBuccActionDate - bad parameters");

    const struct {
        const char* call;
        lua_Integer expected;
    } regions[] = {
        {"Global_GetPosDescrIdx({X = 607, Y = 639})", 0},    {"Global_GetPosDescrIdx({X = 608, Y = 639})", 1},
        {"Global_GetPosDescrIdx({X = 607, Y = 640})", 8},    {"Global_GetPosDescrIdx({X = 4863, Y = 3839})", 47},
        {"Global_GetDirDescrIdx({X = 1215, Y = 1279})", 0},  {"Global_GetDirDescrIdx({X = 1216, Y = 1280})", 5},
        {"Global_GetDirDescrIdx({X = 4863, Y = 3839})", 11},
    };
    for (const auto& c : regions)
        EXPECT_EQ(Value(c.call), c.expected) << c.call;
    ExpectError("Global_GetPosDescrIdx({X = 1})", "Bad lua cast (int)\n");
    ExpectError("Global_FindSMPosOnSea(7)",
                "CSeaMarker::Create - Attempted to create action seamarker with no GameWorld present");
}

TEST_F(WorldFunctions, SeaMarkersAreMadeForTheMissionAndChangedByScripts)
{
    const std::uint32_t end = g_Welt.GetTime() + 10 * 256;
    const auto marker = Value("Global_CreateSeaMarker(7, {}, " + std::to_string(end) + ")");
    ASSERT_TRUE(marker.has_value());
    const CSeaMarkerHandle handle{std::uint32_t(*marker)};
    CSeaMarker* m = g_SeaMarkers.Get(handle);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKind(), CSeaMarker::KIND_CHEST);
    EXPECT_EQ(m->GetFx(), 7u);
    ASSERT_EQ(m->GetEventSource().GetCount(), 1u);
    EXPECT_EQ(m->GetEventSource().GetFilters()[0].eventMask, 48u);
    EXPECT_EQ(m->GetEventSource().GetFilters()[0].mission, mission->GetHandle());
    const std::string h = std::to_string(*marker);

    EXPECT_EQ(Run("P = SeaMarker_GetPos(" + h + ")"), "");
    EXPECT_EQ(Value("P.X"), m->GetPosition().x);
    EXPECT_EQ(Value("P.Y"), m->GetPosition().y);
    const struct {
        int radius;
        std::uint16_t stored;
    } radii[] = {{-5, 0}, {0, 0}, {1, 1}, {99, 99}, {100, 100}, {101, 100}, {500, 100}, {65536 + 50, 50}};
    for (const auto& r : radii) {
        EXPECT_EQ(Run("SeaMarker_SetVisibilityRadius(" + h + ", " + std::to_string(r.radius) + ")"), "");
        EXPECT_EQ(m->GetRadius(), r.stored) << r.radius;
    }
    EXPECT_EQ(Run("SeaMarker_SetFX(" + h + ", 4294967295)"), "");
    EXPECT_EQ(m->GetFx(), 0xffffffffu);
    ExpectError("SeaMarker_SetFX(" + h + ", 1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("SeaMarker_SetPirateData(" + h + ", 3)", "LUASeaMarker_SetPirateData - invalid pirate id");

    // A placed marker at the same spot; the delete removes it and a second delete is refused.
    const auto placed = Value("Global_CreateSeaMarker(1, {X = P.X, Y = P.Y}, " + std::to_string(end) + ")");
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(Run("Global_DeleteSeaMarker(" + std::to_string(*placed) + ")"), "");
    EXPECT_EQ(g_SeaMarkers.Get(CSeaMarkerHandle(std::uint32_t(*placed))), nullptr);
    ExpectError("Global_DeleteSeaMarker(" + std::to_string(*placed) + ")",
                "LUAGlobal_DeleteSeaMarker - Error executing function!");
    ExpectError("Global_DeleteSeaMarker(Global_GetPlayer())", "LUAGlobal_DeleteSeaMarker - Error executing function!");
    ExpectError("Global_CreateSeaMarker(1, {X = 1, Y = 2}, 1.5)", "Bad lua cast (int)\n");
    EXPECT_EQ(Run("Global_DeleteSeaMarker(" + h + ")"), "");
}

TEST_F(WorldFunctions, TriggersAndPiratePositionsAreMadeForTheMission)
{
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::string end = std::to_string(g_Welt.GetTime() + 5 * 256);
    const CConvoyHandle convoy(*GetPlayerHandle().Fetch()->GetConvoys().begin());
    const auto trigger = Value("Global_CreateTrigger(" + Pos(water) + ", 150, " + std::to_string(convoy.GetValue()) +
                               ", 3, " + end + ")");
    ASSERT_TRUE(trigger.has_value());
    CSeaMarker* t = g_SeaMarkers.Get(CSeaMarkerHandle{std::uint32_t(*trigger)});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetKind(), CSeaMarker::KIND_TRIGGER);
    EXPECT_EQ(t->GetRadius(), 150u);
    EXPECT_EQ(t->GetPosition(), water);
    ASSERT_EQ(t->GetEventSource().GetCount(), 1u);
    EXPECT_EQ(t->GetEventSource().GetFilters()[0].eventMask, 48u);
    ExpectError("Global_CreateTrigger(" + Pos(water) + ", 150, 0, 3, 1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("SeaMarker_SetPirateData(" + std::to_string(*trigger) + ", 1)",
                "LUASeaMarker_SetPirateData - invalid pirate id");

    ExpectError("Global_CreatePiratePosMarker(30, " + Pos(water) + ")",
                "LUAGlobal_CreatePiratePosMarker - failed to create SM!");
    ExpectError("Global_CreatePiratePosMarker(3, " + Pos(land) + ")",
                "LUAGlobal_CreatePiratePosMarker - invalid map position (" + std::to_string(land.x) + "," +
                    std::to_string(land.y) + ")!");
    const auto pirate = Value("Global_CreatePiratePosMarker(29, " + Pos(water) + ")");
    ASSERT_TRUE(pirate.has_value());
    CSeaMarker* p = g_SeaMarkers.Get(CSeaMarkerHandle{std::uint32_t(*pirate)});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetKind(), CSeaMarker::KIND_PIRATE_POS);
    EXPECT_EQ(p->GetActionData()[0], 29);
    const std::string h = std::to_string(*pirate);
    EXPECT_EQ(Run("SeaMarker_SetPirateData(" + h + ", 0)"), "");
    EXPECT_EQ(p->GetActionData()[0], 0);
    ExpectError("SeaMarker_SetPirateData(" + h + ", 30)", "LUASeaMarker_SetPirateData - invalid pirate id");
    EXPECT_EQ(p->GetActionData()[0], 0);
    EXPECT_EQ(Run("Global_DeleteSeaMarker(" + h + ") Global_DeleteSeaMarker(" + std::to_string(*trigger) + ")"), "");
}

TEST_F(WorldFunctions, ConvoysShipsAndIslandsAreAskedForAndRemoved)
{
    const std::string player =
        std::to_string(CConvoyHandle(*GetPlayerHandle().Fetch()->GetConvoys().begin()).GetValue());
    EXPECT_EQ(Value("Global_ConvoyExists(" + player + ")"), 1);
    EXPECT_EQ(Value("Global_ConvoyExists(Global_GetPlayer())"), 0);
    EXPECT_EQ(Value("Global_IslandExists(Global_GetPlayer())"), 0);
    ExpectError("Global_IsIslandActive(Global_GetPlayer())", "CIslandHandle");
    ExpectError("Island_IsActive(Global_GetPlayer())", "CIslandHandle");
    if (const CPiratesIsland* island = g_Islands.GetFirst()) {
        const std::string i = std::to_string(island->GetHandle().GetValue());
        EXPECT_EQ(Value("Global_IslandExists(" + i + ")"), 1);
        EXPECT_EQ(Value("Global_IsIslandActive(" + i + ")"), island->IsActive() ? 1 : 0);
        EXPECT_EQ(Value("Island_IsActive(" + i + ")"), island->IsActive() ? 1 : 0);
    }

    // Two computer convoys of two ships or more: one in battle keeps its place with no hull left,
    // the other goes; a ship of a third is deleted by the first argument.
    std::vector<CKonvoi*> picked;
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && picked.size() < 3; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == 2 && k->ShipCount >= 2 && k->State != SHIPSTATE_BATTLE && k->Battle.IsEmpty())
            picked.push_back(k);
    ASSERT_EQ(picked.size(), 3u);
    CKonvoi* fighting = picked[0];
    const std::uint32_t state = fighting->State;
    std::vector<std::int32_t> hulls;
    for (std::uint8_t i = 0; i < fighting->ShipCount; ++i)
        hulls.push_back(g_Ships.Get(fighting->Ships[i])->GetHull());
    fighting->State = SHIPSTATE_BATTLE;
    const std::string f = std::to_string(fighting->GetHandle().GetValue());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + f + ")"), "");
    EXPECT_EQ(Value("Global_ConvoyExists(" + f + ")"), 1);
    for (std::uint8_t i = 0; i < fighting->ShipCount; ++i) {
        EXPECT_EQ(g_Ships.Get(fighting->Ships[i])->GetHull(), 0) << int(i);
        g_Ships.Get(fighting->Ships[i])->SetHull(hulls[i]);
    }
    fighting->State = state;
    const std::string gone = std::to_string(picked[1]->GetHandle().GetValue());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + gone + ")"), "");
    EXPECT_EQ(Value("Global_ConvoyExists(" + gone + ")"), 0);
    ExpectError("Global_DeleteConvoy(" + gone + ")", "CConvoyHandle");

    const CSchiffHandle ship = picked[2]->Ships[picked[2]->ShipCount - 1];
    const std::uint8_t ships = picked[2]->ShipCount;
    EXPECT_EQ(Run("Global_DeleteShip(" + std::to_string(ship.GetValue()) + ", 12345)"), "");
    EXPECT_EQ(g_Ships.Get(ship), nullptr);
    EXPECT_EQ(picked[2]->ShipCount, ships - 1);
    ExpectError("Global_DeleteShip(" + std::to_string(ship.GetValue()) + ")", "CSchiffHandle");
}

TEST_F(WorldFunctions, RandomTownsIslandsAndNames)
{
    auto matching = [](std::uint32_t nation, bool governor) {
        std::vector<lua_Integer> out;
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
            if ((nation == 255 || t->GetNation() == nation) && (!governor || t->IsGovernorSeat()))
                out.push_back(std::int32_t(t->GetHandle().GetValue()));
        return out;
    };
    for (const auto& [nation, governor] : {std::pair{255u, false}, {255u, true}, {0u, false}, {3u, false}}) {
        const std::vector<lua_Integer> towns = matching(nation, governor);
        ASSERT_FALSE(towns.empty()) << nation << governor;
        CRandom copy = g_Welt.GetRandom();
        EXPECT_EQ(Value("Global_RandomTown(" + std::to_string(nation) + ", " + (governor ? "5" : "0") + ")"),
                  towns[copy.Next() % towns.size()])
            << nation << governor;
    }
    ExpectError("Global_RandomTown(7, 0)", "LUAGlobal_RandomTown - No town found!");
    ExpectError("Global_RandomTown(0, 0.5)", "Bad lua cast (int)\n");
    EXPECT_EQ(Run("Global_DiscoverTown(Global_GetFirstTown())"), "");
    ExpectError("Global_DiscoverTown(Global_GetPlayer())", "CStadtHandle");

    std::vector<lua_Integer> islands;
    for (const CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
        islands.push_back(std::int32_t(i->GetHandle().GetValue()));
    CRandom copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomIsland()"), islands.empty() ? -1 : islands[copy.Next() % islands.size()]);
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());

    // No pirate name in use: any of the thirty; else one of those in use.
    const std::uint32_t mask = g_PirateNameMask;
    g_PirateNameMask = 0;
    copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomPirateName()"), copy.Next() % 30);
    g_PirateNameMask = (1u << 3) | (1u << 29);
    copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomPirateName()"), copy.Next() % 2 == 0 ? 3 : 29);
    g_PirateNameMask = mask;

    ASSERT_EQ(Run("N = Global_CreateName(0)"), "");
    EXPECT_LE(Value("N.LN"), 23);
    EXPECT_TRUE(Value("N.FN").has_value());
    ExpectError("Global_CreateName('x')", "Bad lua cast (int)\n");
}

TEST_F(WorldFunctions, RelationsAndTheirChangeDates)
{
    CEventPeace* peace = CEventPeace::Find();
    ASSERT_NE(peace, nullptr);
    const std::uint32_t date = g_Welt.GetTime() + 40 * 256;
    const bool war = g_Welt.GetNation(2)->IsAtWar(0);
    const std::uint32_t relation = war ? 0 : 1;
    EXPECT_EQ(Run("Global_SetRelations(0, 2, " + std::to_string(relation) + ", " + std::to_string(date) + ")"), "");
    EXPECT_EQ(Value("Global_GetRelationChangeDate(2, 0)"), std::int32_t(date));
    EXPECT_EQ(Value("Global_GetRelationChangeDate(0, 258)"), std::int32_t(date));
    EXPECT_EQ(Value("Global_GetRelationChangeDate(0, 4)"), 0);
    ExpectError("Global_GetRelationChangeDate(1, 1)", "CEventPeace::ChangeDate - invalid nation pair");
    EXPECT_NE(g_Welt.GetNation(2)->IsAtWar(0), war);
    // Nations outside 0-3 change nothing, 256 no more than 4.
    const std::uint32_t before = peace->dates[1];
    EXPECT_EQ(Run("Global_SetRelations(256, 2, 1, 5) Global_SetRelations(0, 4, 1, 5)"), "");
    EXPECT_EQ(CEventPeace::Find()->dates[1], before);
    ExpectError("Global_SetRelations(0, 2, 1, 2.5)", "Bad lua cast (unsigned int)\n");

    CEventNationTimers* timers = CEventNationTimers::Find(1);
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(Run("Global_SetNextMilitaryControl(257, 5)"), "");
    EXPECT_EQ(Run("Global_SetNextMilitaryControl(1, 5)"), "");
    EXPECT_GT(timers->militaryTime, g_Welt.GetTime());
}

TEST_F(WorldFunctions, TownQueriesAndTheGoodsStore)
{
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::string h = std::to_string(t->GetHandle().GetValue());
        const struct {
            std::string call;
            lua_Integer expected;
        } cases[] = {
            {"Town_GetNation(" + h + ")", t->GetScriptNation()},
            {"Town_GetPopulation(" + h + ")", t->GetPopulation()},
            {"Town_GetWealth(" + h + ")", t->GetWealth()},
            {"Town_IsGovernorTown(" + h + ")", t->IsGovernorSeat() ? 1 : 0},
            {"Town_GetMiniRegion(" + h + ")", std::int32_t(t->GetMiniRegion())},
            {"Town_GetPos(" + h + ").X", t->GetPosition().x},
            {"Town_GetPos(" + h + ").Y", t->GetPosition().y},
            {"Town_GetSailors(" + h + ")", t->GetSailorsForTrader(GetPlayerHandle())},
            {"Town_GetGoodsAmount(" + h + ", 19)", t->GetGoods().GetBarrels(19)},
            {"Town_GetGoodsAmountKg(" + h + ", 0)", t->GetGoods().GetUnits(0)},
            {"Town_GetGoodsAmount(" + h + ", -1)", 0},
            {"Town_GetGoodsAmountKg(" + h + ", -1)", 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Value(c.call), c.expected) << c.call;
    }
    for (const char* bad :
         {"Town_GetGoodsAmount(Global_GetFirstTown(), 20)", "Town_GetGoodsAmountKg(Global_GetFirstTown(), 20)"})
        ExpectError(bad, "LUATown_GetGoodsAmount - invalid goods id");
    ExpectError("Town_GetNation(1.5)", "Bad lua cast (int)\n");
    ExpectError("Town_GetWealth(1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("Town_GetPopulation(Global_GetPlayer())", "CStadtHandle::operator->() - object pointer is 0");

    // Kilograms are taken as a signed 16-bit value: 40000 takes 25536 away.
    CStadt* town = g_Towns.GetFirst();
    const std::string h = std::to_string(town->GetHandle().GetValue());
    CGoods& goods = town->GetGoods();
    goods.AlterUnits(3, 100000 - goods.GetUnits(3));
    ASSERT_EQ(goods.GetUnits(3), 100000);
    const struct {
        const char* amount;
        std::int32_t change;
    } kilograms[] = {{"40000", -25536}, {"32767", 32767}, {"32768", -32768}, {"-1", -1}, {"65536", 0}};
    for (const auto& k : kilograms) {
        const std::int32_t before = goods.GetUnits(3);
        EXPECT_EQ(Run("Town_AlterGoodsAmountKg(" + h + ", 3, " + k.amount + ")"), "") << k.amount;
        EXPECT_EQ(goods.GetUnits(3), before + k.change) << k.amount;
    }
    const std::uint16_t barrels = goods.GetBarrels(3);
    EXPECT_EQ(Run("Town_AlterGoodsAmount(" + h + ", 259, 2)"), "");
    EXPECT_EQ(goods.GetBarrels(3), barrels + 2);
    for (const char* good : {"20", "276"}) {
        const std::int32_t before = goods.GetUnits(3);
        ExpectError("Town_AlterGoodsAmount(" + h + ", " + good + ", 2)", "LUATown_AlterGoodsAmount - bas goods id");
        ExpectError("Town_AlterGoodsAmountKg(" + h + ", " + good + ", 2)", "LUATown_AlterGoodsAmount - bas goods id");
        EXPECT_EQ(goods.GetUnits(3), before);
    }
}

TEST_F(WorldFunctions, ConvoyAndShipQueries)
{
    int checked = 0;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        const std::string h = std::to_string(k->GetHandle().GetValue());
        const struct {
            std::string call;
            lua_Integer expected;
        } cases[] = {
            {"Convoy_GetOwner(" + h + ")", std::int32_t(k->GetOwnerTrader().GetValue())},
            {"Convoy_GetType(" + h + ")", k->Type},
            {"Convoy_GetNation(" + h + ")", k->Nation},
            {"Convoy_GetState(" + h + ")", k->State},
            {"Convoy_GetNumShips(" + h + ")", k->ShipCount},
            {"Convoy_GetCapacity(" + h + ")", k->Capacity},
            {"Convoy_GetSailors(" + h + ")", k->Crew},
            {"Convoy_GetMaxSailors(" + h + ")", k->MaxCrew},
            {"Convoy_IsVisible(" + h + ")", k->IsVisible() != 0 ? 1 : 0},
            {"Convoy_GetPos(" + h + ").X", k->GetPosition().x},
            {"Convoy_GetPos(" + h + ").Y", k->GetPosition().y},
            {"Convoy_GetTown(" + h + ")", k->Town.IsEmpty() ? -1 : std::int32_t(k->Town.GetValue())},
            {"Convoy_GetCaptain(" + h + ")", std::int32_t(k->Captain.GetValue())},
            {"Convoy_GetShipList(" + h + ").size", k->ShipCount},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Value(c.call), c.expected) << c.call;
        for (std::uint8_t i = 0; i < k->ShipCount; ++i) {
            const CSchiff* ship = g_Ships.Get(k->Ships[i]);
            const std::string s = std::to_string(k->Ships[i].GetValue());
            EXPECT_EQ(Value("Convoy_GetShipList(" + h + ")[" + std::to_string(i) + "]"),
                      std::int32_t(k->Ships[i].GetValue()));
            EXPECT_EQ(Value("Ship_GetType(" + s + ")"), ship->GetShipType());
            EXPECT_EQ(Value("Ship_GetConvoy(" + s + ")"), std::int32_t(k->GetHandle().GetValue()));
            EXPECT_EQ(Value("Ship_GetOwner(" + s + ")"),
                      ship->GetOwner().Resolve() ? std::int32_t(ship->GetOwner().GetValue()) : -1);
        }
        if (++checked == 12)
            break;
    }
    ExpectError("Convoy_GetNumShips(1.5)", "Bad lua cast (int)\n");
    ExpectError("Convoy_GetType(1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("Convoy_GetType(Global_GetPlayer())", "CConvoyHandle::operator->() - object pointer is 0");
    ExpectError("Ship_GetType(Global_GetPlayer())", "CSchiffHandle::operator->() - object pointer is 0");
}

TEST_F(WorldFunctions, SetArmsFitsTheConvoyToItsBattleShips)
{
    CKonvoi* convoy = nullptr;
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && convoy == nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == 2 && k->ShipCount >= 2 && k->Battle.IsEmpty())
            convoy = k;
    ASSERT_NE(convoy, nullptr);
    // The first two ships fight, the others do not.
    std::uint32_t guns = 0, crewSum = 0;
    for (std::uint8_t i = 0; i < convoy->ShipCount; ++i) {
        CSchiff* ship = g_Ships.Get(convoy->Ships[i]);
        ship->SetBattleShipFlag(i < 2);
        if (i < 2) {
            guns += CBattleConst::Type(ship->GetShipType()).guns;
            crewSum += CBattleConst::Type(ship->GetShipType()).crew;
        }
    }
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    CConvoyGoods goods(*convoy);
    const struct {
        const char* factors;
        std::uint32_t cannons, crew, cutlassFactor, ammoPerCannon;
    } cases[] = {
        {"100, 100, 100, 10", guns, crewSum, 100, 10},
        {"250, 300, 100, 10", guns, crewSum, 100, 10},
        {"50, 50, 50, 3", guns * 2, crewSum * 2, 50, 3},
        {"100, 100, 0, 5000", guns, crewSum, 0, 5000},
        {"0, 0, 0, 10", 0, 0, 0, 10},
    };
    for (const auto& c : cases) {
        // Emptied first: the room the cannons find is the room they get.
        ASSERT_EQ(Run("Convoy_SetArms(" + h + ", 0, 0, 0, 0)"), "");
        EXPECT_EQ(convoy->Crew, 0u);
        for (std::uint8_t kind = 0; kind < 6; ++kind)
            EXPECT_EQ(goods.GetEquipment(kind), 0) << int(kind);
        // The cannons the store takes of that many, as the store itself adds them.
        goods.AddEquipment(5, std::int16_t(c.cannons));
        const std::int16_t room = goods.GetEquipment(5);
        ASSERT_EQ(Run("Convoy_SetArms(" + h + ", 0, 0, 0, 0)"), "");
        ASSERT_EQ(Run("Convoy_SetArms(" + h + ", " + c.factors + ")"), "") << c.factors;
        const std::int16_t cannons = goods.GetEquipment(5);
        EXPECT_EQ(cannons, room) << c.factors;
        for (const std::uint8_t shot : {2, 3, 4})
            EXPECT_EQ(goods.GetEquipment(shot), std::min<std::int32_t>(cannons * std::int32_t(c.ammoPerCannon), 32000))
                << c.factors << " " << int(shot);
        EXPECT_EQ(convoy->Crew, std::min<std::uint32_t>(c.crew, convoy->MaxCrew)) << c.factors;
        EXPECT_EQ(goods.GetEquipment(0), c.cutlassFactor == 0 ? 0 : std::int32_t(convoy->Crew * 100 / c.cutlassFactor))
            << c.factors;
    }
    ExpectError("Convoy_SetArms(Global_GetPlayer(), 100, 100, 100, 10)",
                "CConvoyHandle::Fetch->() - object pointer is 0");
    ExpectError("Convoy_SetArms(" + h + ", 100, 100, 100, 1.5)", "Bad lua cast (unsigned int)\n");
}

TEST_F(WorldFunctions, PricesAndRewardsFollowTheRank)
{
    for (std::uint8_t good = 0; good < 19; ++good)
        EXPECT_EQ(Value("Global_GetSWP(" + std::to_string(good) + ")"), CTradePrice::GetBasePrice(good)) << int(good);
    for (const char* bad : {"Global_GetSWP(19)", "Global_GetSWP(275)"})
        ExpectError(bad, "LUAGlobal_GetSWP - invalid goods id");
    const CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t factor = player->GetRankBonus(0);
    EXPECT_EQ(Value("Global_CalcStandardReward(0)"), (factor + 2) * 5000 / 2);
    EXPECT_EQ(Value("Global_CalcStandardReward(3)"), 4 * (factor + 2) * 5000 / 2);
    EXPECT_EQ(Value("Global_RewardBase(0)"), factor);
    EXPECT_EQ(Value("Global_RewardBase(1)"), 2 * factor);
    for (const char* bad : {"Global_RewardBase(2)", "Global_RewardBase(-1)"})
        ExpectError(bad, "LUAGlobal_RewardBase - Failed to execute function!");
}

TEST_F(WorldFunctions, PositionsOnTheSea)
{
    const CNavData* nav = CNavData::Get();
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::string centre = "{X = " + std::to_string(water.x) + ", Y = " + std::to_string(water.y) + "}";
    // Radius 3 searches on radius 10: the point lies on one of the sixteen directions.
    for (const auto& [radius, used] : {std::pair{3, 10}, {10, 10}, {11, 11}, {40, 40}}) {
        ASSERT_EQ(Run("P = Global_FindPosOnCircle(" + centre + ", " + std::to_string(radius) + ")"), "") << radius;
        const std::int32_t dx = std::int32_t(*Value("P.X")) - water.x, dy = std::int32_t(*Value("P.Y")) - water.y;
        const std::int32_t r = used, s = (r * 25079) >> 16, h = (r * 46340) >> 16, c = (r * 60547) >> 16;
        const std::set<std::pair<std::int32_t, std::int32_t>> circle = {
            {0, -r}, {s, -c}, {h, -h}, {c, -s}, {r, 0},  {c, s},   {h, h},   {s, c},
            {0, r},  {-s, c}, {-h, h}, {-c, s}, {-r, 0}, {-c, -s}, {-h, -h}, {-s, -c}};
        EXPECT_TRUE(circle.count({dx, dy})) << radius << ": " << dx << ", " << dy;
        EXPECT_TRUE(nav->IsWater(MapPos(water.x + dx, water.y + dy))) << radius;
    }
    ExpectError("Global_FindPosOnCircle({X = " + std::to_string(land.x) + ", Y = " + std::to_string(land.y) + "}, 20)",
                "LUAGlobal_FindPosOnCircle - invalid postion");
    ExpectError("Global_FindPosOnCircle({X = 1.5, Y = 5}, 20)", "Bad lua cast (unsigned int)\n");
    ExpectError("Global_FindPosOnCircle(" + centre + ", 2.5)", "Bad lua cast (int)\n");

    const MapPos to(water.x + 300, water.y + 200);
    const std::string target = "{X = " + std::to_string(to.x) + ", Y = " + std::to_string(to.y) + "}";
    for (const std::uint32_t speed : {0u, 1u, 256u, 1000u})
        EXPECT_EQ(Value("Global_GetTravelTime(" + centre + ", " + target + ", " + std::to_string(speed) + ")"),
                  std::int32_t(CWelt::GetTravelTime(water, to, speed)))
            << speed;
    EXPECT_EQ(Value("Global_GetTravelTime(5, " + target + ", 0)"),
              std::int32_t(CWelt::GetTravelTime(MapPos(0, 0), to, 0)));

    for (const auto& [percent, expected] : {std::pair{0, water}, {100, to}, {150, to}}) {
        ASSERT_EQ(Run("P = Global_CalcRoutePoint(" + centre + ", " + target + ", " + std::to_string(percent) + ")"),
                  "");
        EXPECT_EQ(Value("P.X"), expected.x) << percent;
        EXPECT_EQ(Value("P.Y"), expected.y) << percent;
    }
    ExpectError("Global_CalcRoutePoint(" + centre + ", 50)", "LUAGlobal_CalcRoutePoint - invalid number of arguments");

    CRandom copy = g_Welt.GetRandom();
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(0)"), "");
    EXPECT_EQ(Value("P.X"), 2580 + std::int32_t(copy.Next() % 2284));
    EXPECT_EQ(Value("P.Y"), 1);
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(257)"), "");
    EXPECT_EQ(Value("P.X"), 4863);
    EXPECT_EQ(Value("P.Y"), std::int32_t(copy.Next() % 2000));
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(2)"), "");
    const std::int16_t ex = std::int16_t(copy.Next() % 4864);
    const std::int16_t ey = std::int16_t(copy.Next() % 3840);
    // The edge pick draws on from there.
    const CRandom after = g_Welt.GetRandom();
    g_Welt.GetRandom() = copy;
    const MapPos edge = PickMapEdgePos(ex, ey);
    g_Welt.GetRandom() = after;
    EXPECT_EQ(Value("P.X"), edge.x);
    EXPECT_EQ(Value("P.Y"), edge.y);
}

TEST_F(WorldFunctions, HidingPlacesAreLockedAndDrawnByTheirUseCounters)
{
    CSchatzPosTable& places = CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
    ASSERT_GT(places.Count(), 2u);
    const std::vector<CSchatzPosTable::SEntry> saved = [&] {
        std::vector<CSchatzPosTable::SEntry> v;
        for (std::uint16_t i = 0; i < places.Count(); ++i)
            v.push_back(places.Entry(i));
        return v;
    }();
    std::uint16_t index = 0;
    while (index < places.Count() && places.Entry(index).uses != 0)
        ++index;
    ASSERT_LT(index, places.Count());
    const std::string i = std::to_string(index);
    EXPECT_EQ(Value("Global_IsAPointUsed(" + i + ")"), 0);
    EXPECT_EQ(Run("P = Global_GetAPointPos(" + i + ")"), "");
    EXPECT_EQ(Value("P.X"), places.Entry(index).x);
    EXPECT_EQ(Value("P.Y"), places.Entry(index).y);
    EXPECT_EQ(Value("Global_GetAPointPos(" + std::to_string(places.Count()) + ")"), -1);
    EXPECT_EQ(Value("Global_IsAPointUsed(" + std::to_string(places.Count()) + ")"), 0);
    EXPECT_EQ(Run("Global_LockAPoint(" + i + ", 1)"), "");
    EXPECT_EQ(Value("Global_IsAPointUsed(" + i + ")"), 1);
    EXPECT_EQ(Value("Global_IsAPointUsed(" + std::to_string(index + 65536) + ")"), 1);
    // 300 locks stop at 250; unlocks stop at 0.
    EXPECT_EQ(Run("for n = 1, 300 do Global_LockAPoint(" + i + ", 7) end"), "");
    EXPECT_EQ(places.Entry(index).uses, 250);
    EXPECT_EQ(Run("for n = 1, 300 do Global_LockAPoint(" + i + ", 0) end"), "");
    EXPECT_EQ(places.Entry(index).uses, 0);
    EXPECT_EQ(Run("Global_LockAPoint(" + std::to_string(places.Count()) + ", 1)"), "");

    // The draw is over the free places in table order; with none free it is 0 and draws nothing.
    for (std::uint16_t k = 0; k < places.Count(); ++k)
        if (k != index && places.Entry(k).uses == 0)
            places.AddUse(k);
    places.AddUse(index);
    CRandom copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomAPoint()"), 0);
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());
    places.Release(index, 0, 0);
    EXPECT_EQ(Value("Global_GetRandomAPoint()"), index);
    for (std::uint16_t k = 0; k < places.Count(); ++k)
        while (places.Entry(k).uses > saved[k].uses)
            places.Release(k, 0, 0);
}

TEST_F(WorldFunctions, ConvoyListsByKindAndFilterAndShipCounts)
{
    auto list = [&](const std::string& call) {
        std::vector<lua_Integer> out;
        EXPECT_EQ(Run("L = " + call), "") << call;
        const lua_Integer n = Value("L.size").value_or(-1);
        for (lua_Integer i = 0; i < n; ++i)
            out.push_back(Value("L[" + std::to_string(i) + "]").value_or(-1));
        return out;
    };
    auto expected = [](std::uint32_t kind, const std::function<bool(const CKonvoi&)>& pass) {
        std::vector<lua_Integer> out;
        for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
            if (k->Type == kind && pass(*k))
                out.push_back(std::int32_t(k->GetHandle().GetValue()));
        return out;
    };
    const auto all = [](const CKonvoi&) { return true; };
    std::size_t traders = 0;
    for (const std::uint32_t kind : {1u, 2u, 4u, 5u, 9u}) {
        const std::vector<lua_Integer> found = list("Global_GetConvoyList(" + std::to_string(kind) + ", -1)");
        EXPECT_EQ(found, expected(kind, all)) << kind;
        if (kind == 2)
            traders = found.size();
    }
    ASSERT_GT(traders, 0u);
    // The player's convoys are listed whatever the filter.
    EXPECT_EQ(list("Global_GetConvoyList(1, 3)"), expected(1, all));
    for (std::uint8_t nation = 0; nation < 4; ++nation)
        EXPECT_EQ(list("Global_GetConvoyList(2, " + std::to_string(nation) + ")"),
                  expected(2, [&](const CKonvoi& k) { return k.Nation == nation; }))
            << int(nation);
    // A trader's handle lists that trader's convoys only.
    const CKonvoi* first = nullptr;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && first == nullptr;
         k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == 2)
            first = k;
    const CHaendlerHandle owner = first->GetOwnerTrader();
    EXPECT_EQ(list("Global_GetConvoyList(2, " + std::to_string(owner.GetValue()) + ")"),
              expected(2, [&](const CKonvoi& k) { return k.GetOwnerTrader() == owner; }));
    EXPECT_EQ(list("Global_GetConvoyList(42, -1)"), std::vector<lua_Integer>{});
    ExpectError("Global_GetConvoyList(2, 1.5)", "Bad lua cast (unsigned int)\n");

    for (const std::uint8_t type : {std::uint8_t(0), std::uint8_t(5), std::uint8_t(8)})
        for (const std::uint32_t kind : {2u, 255u}) {
            std::int32_t count = 0;
            for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
                for (std::uint8_t i = 0; i < k->ShipCount; ++i)
                    if ((kind == 255 || k->Type == kind) && g_Ships.Get(k->Ships[i])->GetShipType() == type)
                        ++count;
            EXPECT_EQ(Value("Global_GetShipTypeCount(" + std::to_string(type) + ", " + std::to_string(kind) + ")"),
                      count)
                << int(type) << " " << kind;
        }
}

TEST_F(WorldFunctions, PlayerGoldRankConvoysAndNations)
{
    CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t gold = player->GetAccount().GetBalance();
    EXPECT_EQ(Value("Player_GetGold()"), gold);
    EXPECT_EQ(Run("Player_AlterGold(1000)"), "");
    EXPECT_EQ(player->GetAccount().GetBalance(), gold + 1000);
    EXPECT_EQ(Run("Player_AlterGold(-1000)"), "");
    EXPECT_EQ(player->GetAccount().GetBalance(), gold);
    ExpectError("Player_AlterGold(1.5)", "Bad lua cast (int)\n");
    EXPECT_EQ(player->GetAccount().GetBalance(), gold);
    EXPECT_EQ(Value("Player_GetRank()"), player->GetRank());

    std::vector<lua_Integer> convoys;
    for (const CObjectHandle h : player->GetConvoys())
        convoys.push_back(std::int32_t(h.GetValue()));
    ASSERT_FALSE(convoys.empty());
    for (const char* list : {"Player_GetConvoyList()", "Trader_GetConvoyList(Global_GetPlayer())"}) {
        EXPECT_EQ(Run(std::string("L = ") + list), "") << list;
        EXPECT_EQ(Value("L.size"), lua_Integer(convoys.size())) << list;
        for (std::size_t i = 0; i < convoys.size(); ++i)
            EXPECT_EQ(Value("L[" + std::to_string(i) + "]"), convoys[i]) << list << " " << i;
    }
    ExpectError("Trader_GetConvoyList(Global_GetFirstTown())", "CHaendlerHandle");

    for (int nation = 0; nation < 4; ++nation) {
        const std::string n = std::to_string(nation);
        EXPECT_EQ(Value("Nation_GetStrength(" + n + ")"), g_Welt.GetNation(unsigned(nation))->RateStrength());
        EXPECT_EQ(Value("Nation_GetNumTowns(" + n + ")"), g_Welt.GetNation(unsigned(nation))->CountTowns());
    }
    EXPECT_EQ(Value("Nation_GetNumTowns(259)"), g_Welt.GetNation(3)->CountTowns());
    for (const char* bad : {"Nation_GetStrength(4)", "Nation_GetStrength(260)"})
        ExpectError(bad, "LUANation_GetStrength - bad nation number");
    ExpectError("Nation_GetNumTowns(4)", "LUANation_GetNumTowns - bad nation number");
    ExpectError("Nation_GetNumTowns(-0.5)", "Bad lua cast (unsigned int)\n");
}

TEST_F(WorldFunctions, TownFlagsThresholdsPricesAndChanges)
{
    CStadt* town = g_Towns.GetFirst();
    const std::string h = std::to_string(town->GetHandle().GetValue());
    const struct {
        const char* function;
        std::uint32_t bit;
    } flags[] = {
        {"Town_IsPlayerTown", TOWN_PLAYER_TOWN}, {"Town_IsKown", TOWN_KNOWN},
        {"Town_IsPlague", TOWN_PLAGUE},          {"Town_IsStarvation", TOWN_STARVATION},
        {"Town_IsRecovery", TOWN_RECOVERY},      {"Town_IsPlagueRecovery", TOWN_PLAGUE_RECOVERY},
        {"Town_IsStrike", TOWN_STRIKE},
    };
    const std::uint32_t saved = town->GetFlags();
    for (const auto& f : flags) {
        town->ClearFlags(f.bit);
        EXPECT_EQ(Value(std::string(f.function) + "(" + h + ")"), 0) << f.function;
        town->SetFlags(f.bit);
        EXPECT_EQ(Value(std::string(f.function) + "(" + h + ")"), 1) << f.function;
    }
    town->ClearFlags(~0u);
    town->SetFlags(saved);
    // Any other town changes its nation, and the views that show it hear of the change.
    CStadt* plain = g_Towns.GetFirst();
    while (plain != nullptr && (plain->IsGovernorSeat() || (plain->GetFlags() & TOWN_PLAYER_TOWN) != 0))
        plain = g_Towns.GetNext(plain->GetHandle());
    ASSERT_NE(plain, nullptr);
    const std::uint8_t next = std::uint8_t((plain->GetNation() + 1) % 4);
    std::vector<CStadtHandle> changed;
    auto listening = TownChangedSignal.connect([&](CStadtHandle t) { changed.push_back(t); });
    EXPECT_EQ(
        Run("Town_SetNation(" + std::to_string(plain->GetHandle().GetValue()) + ", " + std::to_string(next) + ")"), "");
    listening.disconnect();
    EXPECT_EQ(plain->GetNation(), next);
    EXPECT_EQ(changed, std::vector<CStadtHandle>{plain->GetHandle()});
    ExpectError("Town_IsPlague(-1.5)", "Bad lua cast (unsigned int)\n");

    // Luxury shortage, stay-away, plague protection and the strike's end are plain bits.
    const struct {
        std::string call;
        std::uint32_t bit;
        bool set;
    } changes[] = {
        {"Town_SetLuxuryShortage(" + h + ")", TOWN_LUXURY_SHORTAGE, true},
        {"Town_EndLuxuryShortage(" + h + ")", TOWN_LUXURY_SHORTAGE, false},
        {"Town_SetStayAway(" + h + ", 1)", TOWN_STAY_AWAY, true},
        {"Town_SetStayAway(" + h + ", 0)", TOWN_STAY_AWAY, false},
        {"Town_SetPlagueProtection(" + h + ", 2)", TOWN_PLAGUE_PROTECTION, true},
        {"Town_SetPlague(" + h + ")", TOWN_PLAGUE, false},
        {"Town_SetPlagueProtection(" + h + ", 0)", TOWN_PLAGUE_PROTECTION, false},
        {"Town_EndStrike(" + h + ")", TOWN_STRIKE, false},
    };
    for (const auto& c : changes) {
        EXPECT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ((town->GetFlags() & c.bit) != 0, c.set) << c.call;
    }

    // Production bits of goods 16 and above never count.
    for (int good = 0; good < 20; ++good)
        EXPECT_EQ(Value("Town_CanProduce(" + h + ", " + std::to_string(good) + ")"),
                  good < 16 && (town->GetProductionMask() >> good & 1) != 0 ? 1 : 0)
            << good;
    EXPECT_EQ(Value("Town_GetSettlersNeeded(" + h + ")"), town->GetWorkersNeeded());
    EXPECT_EQ(Value("Town_GetWorkersNeeded(" + h + ")"), town->GetWorkersNeeded());
    EXPECT_EQ(Value("Town_GetWorkers(" + h + ")"), std::uint16_t(town->GetPopulation() - town->GetUnemployed()));
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(Town_GetPosIdx(" + h + "))"), town->GetHandle().GetValue());
    EXPECT_EQ(Value("Town_GetFirstOffice(" + h + ")"), town->GetFirstKontorHandle().GetValue());
    EXPECT_EQ(Value("Town_GetLocalTrader(" + h + ")"), town->GetLocalTrader().GetValue());
    EXPECT_EQ(Value("Town_GetShipList(" + h + ").size"), lua_Integer(town->GetPlaceLists().HarbourShips.GetCount()));
    EXPECT_EQ(Value("Town_GetHarbourShips(" + h + ").size"),
              lua_Integer(town->GetPlaceLists().HarbourShips.GetCount()));
    EXPECT_EQ(Value("Town_GetProductionCount(" + h + ", 0)[15]"), Value("Town_GetProductionCount(" + h + ", 0)[15]"));

    // Marks and prices: the good and the mark at their last valid value and one above.
    EXPECT_EQ(Value("Town_GetXAmount(" + h + ", 19, 3)"), town->GetThreshold(19, 3));
    ExpectError("Town_GetXAmount(" + h + ", 20, 0)", "LUATown_GetXAmount - invalid goods id");
    ExpectError("Town_GetXAmount(" + h + ", 0, 4)", "LUATown_GetXAmount - invalid xmark");
    EXPECT_GT(FloatValue("Town_GetGoodsPrice(" + h + ", 0)"), 0.0);
    EXPECT_GE(FloatValue("Town_GetGoodsPrice(" + h + ", 19)"), 0.0);
    ExpectError("Town_GetGoodsPrice(" + h + ", 20)", "LUATown_GetGoodsPrice - invalid goods number");
    // The good is checked before the town is looked at.
    ExpectError("Town_GetGoodsPrice(Global_GetPlayer(), 20)", "LUATown_GetGoodsPrice - invalid goods number");

    // Arms: kind 5 is the last; kind 6 raises after every argument is read.
    const std::int16_t cannons = town->GetGoods().GetWeapAmmo(5);
    EXPECT_EQ(Run("Town_AlterWeapAmmoAmount(" + h + ", 5, 3)"), "");
    EXPECT_EQ(town->GetGoods().GetWeapAmmo(5), cannons + 3);
    ExpectError("Town_AlterWeapAmmoAmount(" + h + ", 6, 3)", "LUATown_AlterWeapAmmo - Invalid ammo id");
    ExpectError("Town_AlterWeapAmmoAmount(" + h + ", 6, 1.5)", "Bad lua cast (int)\n");

    // Quality of life in 8.8: half a point is 128.
    const std::int16_t alq = town->GetALQ();
    EXPECT_EQ(Run("Town_AlterALQ(" + h + ", 0.5)"), "");
    EXPECT_EQ(town->GetALQ(), alq + 128);
    EXPECT_EQ(FloatValue("Town_GetALQ(" + h + ")"), town->GetALQ() / 256.0);
    EXPECT_EQ(FloatValue("Town_GetELQ(" + h + ")"), town->GetELQ() / 256.0);
    ExpectError("Town_AlterALQ(" + h + ", 'x')", "Bad lua cast (double)\n");

    // 250 percent behaves as 100.
    CStadt* other = g_Towns.GetNext(town->GetHandle());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Run("Town_RemoveCitizens(" + std::to_string(other->GetHandle().GetValue()) + ", 250)"), "");
    EXPECT_EQ(other->GetPopulation(), 0);

    // A player town or a governor town keeps its nation.
    town->SetFlags(TOWN_PLAYER_TOWN);
    const std::uint8_t nation = town->GetNation();
    ExpectError("Town_SetNation(" + h + ", " + std::to_string((nation + 1) % 4) + ")",
                "LUATown_SetNation - invalid city type");
    EXPECT_EQ(town->GetNation(), nation);
    town->ClearFlags(~0u);
    town->SetFlags(saved);

    // Sailors go to the town and to the player's counter of it, never below 0.
    const std::uint16_t sailors = town->GetSailors();
    EXPECT_EQ(Run("Town_AlterSailors(" + h + ", 7)"), "");
    EXPECT_EQ(town->GetSailors(), sailors + 7);
    EXPECT_EQ(Value("Town_IsTavernFree(" + h + ")"), town->IsTavernFree() != 0 ? 1 : 0);
    EXPECT_EQ(Run("Town_DeleteTavernCaptains(" + h + ")"), "");
    ExpectError("Town_SetStrike(Global_GetPlayer(), 5)", "CStadtHandle::operator->() - object pointer is 0");
}

TEST_F(WorldFunctions, ConvoyCargoPacketsTasksAndCaptains)
{
    // The trader with the most room, so that the barrels below fit whatever the others carry.
    CKonvoi* convoy = nullptr;
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == CONVOY_AI_TRADER && k->ShipCount >= 1 && k->Battle.IsEmpty() &&
            (convoy == nullptr || CConvoyGoods(*k).GetFreeSpace() > CConvoyGoods(*convoy).GetFreeSpace()))
            convoy = k;
    ASSERT_NE(convoy, nullptr);
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    CConvoyGoods goods(*convoy);
    ASSERT_GE(goods.GetFreeSpace(), 20);
    const struct {
        std::string call;
        lua_Integer expected;
    } cases[] = {
        {"Convoy_GetCondition(" + h + ")", convoy->Condition},
        {"Convoy_GetMaxCannons(" + h + ")", convoy->GunPlaces},
        {"Convoy_GetMaxSpeed(" + h + ")", convoy->Speed},
        {"Convoy_GetRemainingCapacity(" + h + ")", std::max<std::int16_t>(goods.GetFreeSpace(), 0)},
        {"Convoy_GetDest(" + h + ").X", convoy->GetWayEnd().x},
        {"Convoy_GetGoodsAmount(" + h + ", 19)", convoy->Goods[19]},
        {"Convoy_GetWeapAmmoAmount(" + h + ", 5)", goods.GetEquipment(5)},
        {"Convoy_GetOwnerIsland(" + h + ")", -1},
        {"Convoy_GetNextTFTown(" + h + ")", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.call), c.expected) << c.call;
    ExpectError("Convoy_GetGoodsAmount(" + h + ", 20)", "LUAConvoy_GetGoodsAmount - Invalid goods number");
    ExpectError("Convoy_GetWeapAmmoAmount(" + h + ", 6)", "LUAConvoy_GetWeapAmmoAmount - Invalid ammo number");
    ExpectError("Convoy_AlterGoodsAmount(" + h + ", 20, 1)", "LUAConvoy_AlterGoods - Invalid goods number");
    ExpectError("Convoy_AlterWeapAmmoAmount(" + h + ", 6, 1)", "LUAConvoy_AlterWeapAmmoAmount - Invalid ammo number");

    // Goods: 0 changes nothing, a negative amount takes up to that many barrels.
    ASSERT_EQ(Run("Convoy_AlterGoodsAmount(" + h + ", 3, -32000)"), "");
    ASSERT_EQ(convoy->Goods[3], 0);
    const struct {
        const char* amount;
        std::int16_t after;
    } amounts[] = {{"8", 8}, {"0", 8}, {"-5", 3}, {"-5", 0}, {"1", 1}};
    for (const auto& a : amounts) {
        EXPECT_EQ(Run("Convoy_AlterGoodsAmount(" + h + ", 3, " + a.amount + ")"), "") << a.amount;
        EXPECT_EQ(convoy->Goods[3], a.after) << a.amount;
    }
    // Morale is a whole number up to 5.
    const struct {
        const char* m;
        std::int32_t morale;
    } morale[] = {{"9", 5 * 65536}, {"5", 5 * 65536}, {"4", 4 * 65536}, {"0", 0}};
    for (const auto& m : morale) {
        EXPECT_EQ(Run("Convoy_SetMorale(" + h + ", " + m.m + ")"), "");
        EXPECT_EQ(convoy->Morale.Get(), m.morale) << m.m;
    }
    const std::uint32_t flags = convoy->Flags;
    EXPECT_EQ(Run("Convoy_SetFlag(" + h + ", 65536)"), "");
    EXPECT_EQ(convoy->Flags, flags | 65536);
    EXPECT_EQ(Run("Convoy_ClearFlag(" + h + ", 65536)"), "");
    EXPECT_EQ(convoy->Flags, flags & ~65536u);

    // Packets of the calling mission: five at most, one per B byte.
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(Run("Convoy_AddPacket(" + h + ", 1, " + std::to_string(b) + ")"), "");
    EXPECT_EQ(convoy->GetPackets().size(), 5u);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 4)"), 1);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 5)"), 0);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 2, 4)"), 0);
    EXPECT_EQ(Run("Convoy_RemovePacket(" + h + ", 4)"), "");
    EXPECT_EQ(Run("Convoy_AddPacket(" + h + ", 2, 3)"), "");
    EXPECT_EQ(convoy->GetPackets().size(), 4u);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 3)"), 1);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(Run("Convoy_RemovePacket(" + h + ", " + std::to_string(b) + ")"), "");
    EXPECT_TRUE(convoy->GetPackets().empty());

    // A computer trader's course is not a script's to change.
    EXPECT_EQ(Value("Convoy_MoveToTown(" + h + ", Global_GetFirstTown())"), 0);
    ExpectError("Convoy_MoveToXY(" + h + ", {X = 5})", "Bad lua cast (int)\n");
    EXPECT_EQ(Run("Convoy_SetMTaskNone(" + h + ")"), "");
    EXPECT_EQ(convoy->Task, 0u);

    // Ships of the convoy: battle role and their type's values, read from the first argument.
    const std::string s = std::to_string(convoy->Ships[0].GetValue());
    CSchiff* ship = g_Ships.Get(convoy->Ships[0]);
    for (const char* on : {"1", "0"}) {
        EXPECT_EQ(Run("Ship_SetBattleShip(" + s + ", " + on + ")"), "");
        EXPECT_EQ(Value("Ship_IsBattleShip(" + s + ")"), on[0] == '1' ? 1 : 0);
    }
    EXPECT_EQ(Value("Ship_GetMaxCrew(" + s + ", 'ignored')"), CBattleConst::Type(ship->GetShipType()).crew);
    EXPECT_EQ(Value("Ship_GetMaxCannons(" + s + ")"), CBattleConst::Type(ship->GetShipType()).guns);

    // Captains: three skills, a signed byte of change kept within 0-5.
    CCaptain* captain = nullptr;
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && captain == nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        captain = g_Captains.Get(k->Captain);
    ASSERT_NE(captain, nullptr);
    const std::string c = std::to_string(captain->GetHandle().GetValue());
    captain->Barter = 2;
    const struct {
        const char* delta;
        std::uint8_t after;
    } deltas[] = {{"1", 3}, {"255", 2}, {"254", 0}, {"9", 5}};
    for (const auto& d : deltas) {
        EXPECT_EQ(Run("Captain_AlterSkill(" + c + ", 0, " + d.delta + ")"), "") << d.delta;
        EXPECT_EQ(Value("Captain_GetSkill(" + c + ", 0)"), d.after) << d.delta;
    }
    EXPECT_EQ(Value("Captain_GetSkill(" + c + ", 2)"), captain->Navigation & 0x7f);
    ExpectError("Captain_GetSkill(" + c + ", 3)", "LUACaptain_GetSkill - invalid skill id");
    ExpectError("Captain_AlterSkill(" + c + ", 3, 1)", "LUACaptain_AlterSkill - invalid skill id");
    EXPECT_EQ(Value("Captain_GetName(" + c + ").FN"), captain->FirstName);
    EXPECT_EQ(Value("Captain_GetName(" + c + ").LN"), captain->LastName);
}

TEST_F(WorldFunctions, ConvoysAreAssembledFromShipTypeLists)
{
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    // Two ship types: the convoy gets their crew and guns, cutlasses for the crew and ten shot of
    // each kind per gun.
    const std::uint8_t a = 5, b = 7;
    const std::int32_t crew = CBattleConst::Type(a).crew + CBattleConst::Type(b).crew;
    const std::int32_t guns = CBattleConst::Type(a).guns + CBattleConst::Type(b).guns;
    const std::string list = "{" + std::to_string(a) + ", " + std::to_string(b) + ", 'x', 7}";
    const auto made = Value("Global_CreateTraderConvoy(Global_GetPlayer(), " + Pos(water) + ", " + list + ")");
    ASSERT_TRUE(made.has_value());
    CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(CConvoyHandle::Convert(std::uint32_t(*made))));
    ASSERT_NE(convoy, nullptr);
    CConvoyGoods goods(*convoy);
    EXPECT_EQ(convoy->ShipCount, 2);
    EXPECT_EQ(convoy->Type, CONVOY_PLAYER);
    EXPECT_EQ(convoy->Crew, std::min<std::int32_t>(crew, convoy->MaxCrew));
    EXPECT_EQ(goods.GetEquipment(0), crew);
    EXPECT_LE(goods.GetEquipment(5), guns);
    for (const std::uint8_t shot : {2, 3, 4})
        EXPECT_EQ(goods.GetEquipment(shot), 10 * guns) << int(shot);
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    // Ships join until ten are aboard.
    EXPECT_EQ(Run("Convoy_AddShips(" + h + ", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})"), "");
    EXPECT_EQ(convoy->ShipCount, 10);
    EXPECT_EQ(Run("Convoy_AddShips(" + h + ", {5})"), "");
    EXPECT_EQ(convoy->ShipCount, 10);
    ExpectError("Convoy_AddSingleShip(" + h + ", " + std::to_string(convoy->Ships[0].GetValue()) + ")",
                "LUAConvoy_AddSingleShip - failed to add ship");
    EXPECT_EQ(Run("Global_DeleteConvoy(" + h + ")"), "");

    // Empty lists and missing owners found nothing.
    EXPECT_EQ(Value("Global_CreateTraderConvoy(Global_GetPlayer(), " + Pos(water) + ", {})"), 196607);
    EXPECT_EQ(Value("Global_CreateTraderConvoy(Global_GetFirstTown(), " + Pos(water) + ", {5})"), 196607);
    EXPECT_EQ(Value("Global_CreatePirateConvoy(-1, " + Pos(land) + ", {5})"), -1);
    EXPECT_EQ(Value("Global_CreatePirateConvoy(-1, " + Pos(water) + ", {})"), -1);

    // A mission convoy: the other ships first and unmarked, then the battle ships.
    const auto mission = Value("Global_CreateMissionConvoy(2, " + Pos(water) + ", {11, 11}, {5})");
    ASSERT_TRUE(mission.has_value());
    CKonvoi* m = g_Convoys.Get(CConvoyHandle(CConvoyHandle::Convert(std::uint32_t(*mission))));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->ShipCount, 3);
    EXPECT_EQ(m->Type, CONVOY_MISSION);
    EXPECT_EQ(g_Ships.Get(m->Ships[0])->GetShipType(), 5);
    EXPECT_FALSE(g_Ships.Get(m->Ships[0])->IsBattleShip());
    EXPECT_TRUE(g_Ships.Get(m->Ships[1])->IsBattleShip());
    EXPECT_TRUE(g_Ships.Get(m->Ships[2])->IsBattleShip());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + std::to_string(*mission) + ")"), "");
    ExpectError("Global_CreateMissionConvoy(2, " + Pos(water) + ", {}, {})",
                "LUAGlobal_CreateMissionConvoy - no ships");
    ExpectError("Global_CreateMissionConvoy(2, " + Pos(land) + ", {5}, {})",
                "LUAGlobal_CreateMissionConvoy - Received bad spawn coordinates (" + std::to_string(land.x) + "," +
                    std::to_string(land.y) + ")!");

    // The number of military convoys is kept within 0-80.
    CNation* england = g_Welt.GetNation(0);
    const struct {
        const char* count;
        std::int32_t kept;
    } counts[] = {{"3", 3}, {"100", 80}, {"81", 80}, {"80", 80}, {"79", 79}, {"0", 0}, {"2", 2}, {"-4", 0}};
    for (const auto& c : counts) {
        EXPECT_EQ(Run(std::string("Global_SetMilConvoys(0, ") + c.count + ")"), "") << c.count;
        EXPECT_EQ(england->GetMilitaryConvoys().GetCount(), c.kept) << c.count;
    }
    ExpectError("Global_SetMilConvoys(4, 1)", "LUAGlobal_SetMilConvoys - invalid nation id 4!");
    EXPECT_EQ(Value("Global_CreateMilitaryConvoy(4, " + Pos(water) + ")"), -1);
    // Only a governor town's yard builds for scripts.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const auto ship = Value("Global_CreateShipyardShip(" + std::to_string(t->GetHandle().GetValue()) + ", 5)");
        ASSERT_TRUE(ship.has_value());
        EXPECT_EQ(*ship != -1, t->IsGovernorSeat());
        if (*ship != -1) {
            EXPECT_EQ(Run("Global_DeleteShip(" + std::to_string(*ship) + ")"), "");
        }
    }
    ExpectError("Global_CreateShip(5, Global_GetFirstTown(), Global_GetFirstTown())", "CHaendlerHandle");
}

TEST_F(WorldFunctions, PlayerReputationLettersOfMarqueAndCounters)
{
    CHaendler* player = GetPlayerHandle().Fetch();
    player->SetReputationRaw(2, 80 << 16);
    // 200 as a signed byte is -56.
    EXPECT_EQ(Run("Player_AlterReputation(2, 200)"), "");
    EXPECT_EQ(Value("Player_GetReputation(2)"), 24);
    EXPECT_EQ(Value("Player_GetRepLevel(2)"), 0);
    EXPECT_EQ(Run("Player_AlterReputation(2, 1)"), "");
    EXPECT_EQ(Value("Player_GetRepLevel(2)"), 1);
    const std::int32_t before[4] = {player->GetReputation(0), player->GetReputation(1), player->GetReputation(2),
                                    player->GetReputation(3)};
    EXPECT_EQ(Run("Player_AlterReputation(5, 10) Player_AlterReputation(4, 10)"), "");
    for (unsigned n = 0; n < 4; ++n)
        EXPECT_EQ(player->GetReputation(n), before[n]) << n;
    EXPECT_EQ(Value("Player_GetReputation(5)"), 100);
    EXPECT_EQ(Value("Player_GetReputation(4)"), 0);
    EXPECT_EQ(Value("Player_GetReputation(6)"), 0);

    // A letter of marque wants a reputation of 10 with its nation.
    for (const std::int32_t reputation : {9, 10}) {
        player->SetReputationRaw(1, reputation << 16);
        EXPECT_EQ(Run("Player_SetLoM(1, 3)"), "");
        EXPECT_EQ(Value("Player_HasLoM(1, 3)"), reputation >= 10 ? 1 : 0) << reputation;
    }
    EXPECT_EQ(Value("Player_HasLoM(4, 0)"), 0);
    EXPECT_EQ(Value("Player_HasLoM(0, 4)"), 0);

    ASSERT_NE(player->GetInfo(), nullptr);
    const std::uint16_t annex = player->GetInfo()->GetAnnexCounter(0);
    EXPECT_EQ(Run("Player_SetAnnexCounter(0, 3) Player_SetAnnexCounter(0, 3)"), "");
    EXPECT_EQ(player->GetInfo()->GetAnnexCounter(0), annex + 6);
    EXPECT_EQ(Run("Player_SetAnnexCounter(3, 0)"), "");
    ExpectError("Player_SetAnnexCounter(4, 1)", "LUAPlayer_SetAnnexCounter - bad nation id");

    const std::uint32_t flags = player->GetFlags();
    EXPECT_EQ(Run("Player_SetFlag(1048576)"), "");
    EXPECT_EQ(player->GetFlags(), flags | 1048576);
    EXPECT_EQ(Run("Player_ClearFlag(1048576)"), "");
    EXPECT_EQ(player->GetFlags(), flags & ~1048576u);
    EXPECT_EQ(Value("Player_GetName().FN"), player->GetFirstNameId());
    EXPECT_EQ(Value("Player_GetName().LN"), player->GetLastNameId());
    EXPECT_EQ(Value("Player_GetWealth()"), player->GetWealth());
    EXPECT_EQ(Value("Player_GetNumCaptives(260)"), Value("Player_GetNumCaptives(4)"));

    // A town without the player's office answers -1.
    const CStadt* without = nullptr;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && without == nullptr; t = g_Towns.GetNext(t->GetHandle()))
        if (FindKontor(GetPlayerHandle(), t->GetHandle()) == nullptr)
            without = t;
    ASSERT_NE(without, nullptr);
    const std::string t = std::to_string(without->GetHandle().GetValue());
    EXPECT_EQ(Value("Player_GetOffice(" + t + ")"), -1);
    // The town's share of the trade counter is kept within 0 and 100 percent.
    const struct {
        const char* percent;
        double share;
    } shares[] = {{"150.0", 100.0}, {"-3.0", 0.0}};
    for (const auto& s : shares) {
        EXPECT_EQ(Run("Player_SetTradeCounter(" + t + ", " + s.percent + ")"), "") << s.percent;
        EXPECT_NEAR(FloatValue("Player_GetTradeCounter(" + t + ")"), s.share, 0.01) << s.percent;
    }
    ExpectError("Player_SetTradeCounter(" + t + ", 'x')", "Bad lua cast (double)\n");

    CNation* holland = g_Welt.GetNation(3);
    EXPECT_EQ(Run("Nation_SetLuxuryShortage(3, 7)"), "");
    EXPECT_EQ(holland->GetLuxuryShortage(), 1);
    EXPECT_EQ(Run("Nation_SetLuxuryShortage(3, 0)"), "");
    EXPECT_EQ(holland->GetLuxuryShortage(), 0);
    ExpectError("Nation_SetLuxuryShortage(4, 1)", "LUANation_SetLuxuryShortage - bad nation id");
}

TEST_F(WorldFunctions, OfficesAndIslandsKeepTheirLimits)
{
    // The player's office in the home town.
    const CKontor* office = nullptr;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && office == nullptr; t = g_Towns.GetNext(t->GetHandle()))
        office = FindKontor(GetPlayerHandle(), t->GetHandle());
    ASSERT_NE(office, nullptr);
    const std::string o = std::to_string(office->GetHandle().GetValue());
    EXPECT_EQ(Value("Office_GetOwner(" + o + ")"), office->GetOwner().GetValue());
    EXPECT_EQ(Value("Office_GetGoodsAmount(" + o + ", 19)"), office->GetGoods().GetBarrels(19));
    EXPECT_EQ(Value("Office_GetGoodsAmountKg(" + o + ", -1)"), 0);
    EXPECT_EQ(Value("Office_GetNumHouses(" + o + ")"), office->GetLink().houses);
    EXPECT_EQ(Value("Office_GetNumWarehouses(" + o + ")"), office->GetLink().warehouses);
    for (const char* f : {"Office_GetGoodsAmount", "Office_GetGoodsAmountKg"})
        ExpectError(std::string(f) + "(" + o + ", 20)", "LUAOffice_GetGoodsAmount - bad goods id");
    ExpectError("Office_GetDailyProduction(" + o + ", 20)", "LUAOffice_GetDailyProduction - bad goods id");
    ExpectError("Office_GetDailyRawMaterials(" + o + ", 20)", "LUAOffice_GetDailyRawMaterials - bad goods id");
    const std::int32_t units = office->GetGoods().GetUnits(3);
    EXPECT_EQ(Run("Office_AlterGoodsAmount(" + o + ", 3, 0)"), "");
    EXPECT_EQ(office->GetGoods().GetUnits(3), units);
    EXPECT_EQ(Run("Office_AlterGoodsAmountKg(" + o + ", 3, 500)"), "");
    EXPECT_EQ(office->GetGoods().GetUnits(3), units + 500);
    EXPECT_EQ(Run("Office_AlterGoodsAmountKg(" + o + ", 3, -500)"), "");
    EXPECT_EQ(office->GetGoods().GetUnits(3), units);
    ExpectError("Office_AlterGoodsAmount(" + o + ", 20, 1)", "LUAOffice_AlterGoods - bas goods id");
    EXPECT_GE(Value("Office_GetNumFactories(" + o + ", -1, 0)"), Value("Office_GetNumFactories(" + o + ", -1, 1)"));
    ExpectError("Office_GetOwner(Global_GetPlayer())", "CKontorHandle::operator->() - object pointer is 0");

    // An island of the world, made when there is none.
    if (g_Islands.GetFirst() == nullptr)
        CreatePirateIsland();
    CPiratesIsland* island = g_Islands.GetFirst();
    ASSERT_NE(island, nullptr);
    const std::string i = std::to_string(island->GetHandle().GetValue());
    EXPECT_EQ(Run("Island_SetNameIndex(" + i + ", 29)"), "");
    EXPECT_EQ(Value("Island_GetNameIndex(" + i + ")"), 29);
    EXPECT_EQ(Run("Island_SetNameIndex(" + i + ", 30)"), "");
    EXPECT_EQ(Value("Island_GetNameIndex(" + i + ")"), 29);
    const struct {
        const char* p;
        std::uint32_t stored;
    } probabilities[] = {{"250", 100}, {"101", 100}, {"100", 100}, {"99", 99}};
    for (const auto& p : probabilities) {
        EXPECT_EQ(Run("Island_SetDiscoveryProbability(" + i + ", " + p.p + ")"), "");
        EXPECT_EQ(island->GetSettings() & 0x7f, p.stored) << p.p;
    }
    EXPECT_EQ(Run("Island_EnableAutoDiscovery(" + i + ", 1) Island_SetDelayStrength(" + i + ", 65537)"), "");
    EXPECT_EQ(island->GetSettings() & 0xffff80, 0x80u | (1u << 8));
    EXPECT_EQ(Run("Island_SetCannons(" + i + ", 15)"), "");
    EXPECT_EQ(island->GetCannons(), 10);
    EXPECT_EQ(Run("Island_SetMilProtection(" + i + ", 3)"), "");
    EXPECT_EQ(island->GetProtection() & 1, 1u);
    EXPECT_EQ(Run("Island_Discover(" + i + ")"), "");
    EXPECT_EQ(Value("Island_IsKnown(" + i + ")"), 1);
    EXPECT_EQ(Run("Island_SetStrength(" + i + ", 77)"), "");
    EXPECT_EQ(island->GetStrength(), 77u);
    EXPECT_EQ(Value("Island_GetPos(" + i + ").X"), island->GetPosition().x);
    EXPECT_EQ(Value("Island_GetConvoyList(" + i + ").size"), lua_Integer(island->Convoys.GetCount()));
    EXPECT_EQ(Value("Global_GetIslandList().size"), Value("Global_GetIslandList().size"));
    EXPECT_EQ(Run("Island_DestroyAllConvoys(" + i + ")"), "");
    ExpectError("House_GetType(-1, Global_GetFirstTown())", "TPtr::operator->() - m_pClient is NULL");
}

TEST_F(WorldFunctions, LogbookLettersMessagesAndSwitches)
{
    const std::string town = std::to_string(g_Towns.GetFirst()->GetHandle().GetValue());
    const auto log = Value("Global_CreateLog('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', " + town + ")");
    ASSERT_TRUE(log.has_value());
    const std::string l = std::to_string(*log);
    CLetterBase* entry = GetLetterHandler().Get(CLetterHandle(CLetterHandle::Convert(std::uint32_t(*log))));
    ASSERT_NE(entry, nullptr);
    std::u16string first, after;
    entry->GetText(first);
    EXPECT_EQ(Run("Global_AddLogText(" + l + ", 'ID_DEMO_WATCH_HDR')"), "");
    entry->GetText(after);
    EXPECT_EQ(after, first + first);
    EXPECT_EQ(Run("Global_ChangeLog(" + l + ", 'ID_DEMO_WATCH_HDR')"), "");
    entry->GetText(after);
    EXPECT_EQ(after, first);
    EXPECT_EQ(Run("Global_DeleteLog(" + l + ")"), "");
    EXPECT_EQ(GetLetterHandler().Get(CLetterHandle(CLetterHandle::Convert(std::uint32_t(*log)))), nullptr);
    // The stale entry: ignored by AddLogText, the handle's exception for the others.
    EXPECT_EQ(Run("Global_AddLogText(" + l + ", 'ID_DEMO_WATCH_HDR')"), "");
    ExpectError("Global_ChangeLog(" + l + ", 'ID_DEMO_WATCH_HDR')",
                "CLetterHandle::operator->() - object pointer is 0");
    ExpectError("Global_CreateLetter('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', Global_GetPlayer())",
                "CLetterMission::Create - Invalid letter source!");

    // A map letter is no mission entry, and a mission entry no map letter.
    const auto map = Value("Global_CreateMapLetter({X = 100, Y = 200})");
    ASSERT_TRUE(map.has_value());
    const std::string m = std::to_string(*map);
    ExpectError("Global_ChangeLog(" + m + ", 'ID_DEMO_WATCH_HDR')",
                "LUAGlobal_ChangeLog - Attempted to modify non mission entry.");
    ExpectError("Global_DeleteLog(" + m + ")", "LUAGlobal_DeleteLog - Attempted to delete non mission entry.");
    EXPECT_EQ(Value("Global_FindTreasure()"), *map);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(Run("MapLetter_AddRandomPiece(" + m + ")"), "");
    EXPECT_EQ(Value("Global_FindTreasure()"), -1);
    EXPECT_EQ(Run("Global_DeleteMapLetter(" + m + ")"), "");
    const auto letter = Value("Global_CreateLetter('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', " + town + ")");
    ExpectError("Global_DeleteMapLetter(" + std::to_string(*letter) + ")",
                "LUAGlobal_DeleteMapLetter - Attempted to delete non map entry.");
    ExpectError("MapLetter_AddRandomPiece(" + std::to_string(*letter) + ")",
                "LUAMapLetter_AddRandomPiece - Letter has invalid type");

    // The game-wide switches.
    std::uint32_t& flags = GetGameGlobals().flags;
    const std::uint32_t saved = flags;
    const struct {
        const char* call;
        std::uint32_t bit;
        bool set;
    } switches[] = {
        {"Global_EnablePirates(0)", 1, false},          {"Global_EnablePirates(5)", 1, true},
        {"Global_EnablePiratesCreation(0)", 2, false},  {"Global_EnablePlagues(0)", 4, false},
        {"Global_EnablePubCardGame(0)", 64, false},     {"Global_EnableLevelUpMessage(1)", 32, true},
        {"Global_EnableLevelUpMessage(2)", 32, false},  {"Global_LockMessageSystem(1)", 16, false},
        {"Global_LockMessageSystem(0)", 16 | 32, true},
    };
    for (const auto& s : switches) {
        EXPECT_EQ(Run(s.call), "") << s.call;
        EXPECT_EQ((flags & s.bit) == s.bit, s.set) << s.call;
    }
    flags = saved;

    // Speeds 0-4; any other gives 1.
    const struct {
        const char* speed;
        lua_Integer index;
    } speeds[] = {{"4", 4}, {"0", 0}, {"5", 1}, {"7", 1}};
    for (const auto& s : speeds) {
        EXPECT_EQ(Run(std::string("Global_SetGameSpeed(") + s.speed + ")"), "");
        EXPECT_EQ(Value("Global_GetGameSpeed()"), s.index) << s.speed;
    }
    EXPECT_EQ(Run("Global_SetGameSpeed(1)"), "");
}

TEST_F(WorldFunctions, ResultFilesHoldTheNumbersOfTheTable)
{
    const std::filesystem::path folder = GetUserFiles().FilePath(CUserFiles::SAVE);
    const struct {
        const char* values;
        std::size_t bytes;
    } files[] = {{"{1, 2, 'x', 4}", 8}, {"{}", 0}, {"{7}", 4}, {"5", 0}};
    for (const auto& f : files) {
        EXPECT_EQ(Run(std::string("Global_SaveData('result.dat', ") + f.values + ", 0)"), "") << f.values;
        EXPECT_EQ(std::filesystem::file_size(folder / "result.dat"), f.bytes) << f.values;
    }
    EXPECT_EQ(Run("Global_SaveData('result.dat', {1, 2}, 0)"), "");
    std::ifstream in(folder / "result.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(Run("Global_SaveData('result.dat', {1, 2}, 1)"), "");
    EXPECT_EQ(std::filesystem::file_size(folder / "result.dat"), 8u);
    std::filesystem::remove(folder / "result.dat");
    ExpectError("Global_SaveData('missing/result.dat', {1}, 0)", "LUAGlobal_SaveData - Failed to open '");
    // A script cannot write outside the savegame folder; a name that only looks like a climb stays.
    for (const char* outside :
         {"../result.dat", "..\\\\result.dat", "a/../../result.dat", "/tmp/result.dat", "C:result.dat", "..", ""}) {
        ExpectError(std::string("Global_SaveData('") + outside + "', {1}, 0)", "LUAGlobal_SaveData - Failed to open '");
        EXPECT_FALSE(std::filesystem::exists(folder / ".." / "result.dat")) << outside;
    }
    EXPECT_EQ(Run("Global_SaveData('..result.dat', {1}, 0)"), "");
    EXPECT_TRUE(std::filesystem::exists(folder / "..result.dat"));
    std::filesystem::remove(folder / "..result.dat");
}

TEST_F(WorldFunctions, SupplyConsumptionAndGoodsRewards)
{
    for (const char* call : {"Global_GetSupplyDegree()", "Global_GetSupplyDegree({0, 1})",
                             "Global_GetDailyConsumption()", "Global_GetDailyConsumption({2})"})
        EXPECT_EQ(Value(std::string(call) + ".size"), 19) << call;
    for (int good = 0; good < 19; ++good) {
        const double degree = FloatValue("Global_GetSupplyDegree()[" + std::to_string(good) + "]");
        EXPECT_GE(degree, 0.0) << good;
        EXPECT_LE(degree, 4.0) << good;
    }
    EXPECT_EQ(Value("Global_GetStockInDays(19, 255)"), Value("Global_GetStockInDays(19, 255)"));
    ExpectError("Global_GetStockInDays(20, 255)", "LUAGlobal_GetStockInDays - bad goods id");
    ExpectError("Global_GetStockInDays(20, 'x')", "LUAGlobal_GetStockInDays - bad goods id");

    // The goods reward: one good below rank 3, the value times the rank's factor.
    CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t points = player->GetRankPoints();
    player->SetRank(2);
    const std::string town = std::to_string(g_Towns.GetFirst()->GetHandle().GetValue());
    const auto size = Value("Global_CalcStandardGoodsReward(" + town + ", 100).size");
    ASSERT_TRUE(size.has_value());
    EXPECT_LE(*size, 1);
    if (*size == 1) {
        EXPECT_EQ(Value("Global_CalcStandardGoodsReward(" + town + ", 100)[0].amount"), 100 * player->GetRankBonus(0));
    }
    player->SetRankPoints(points);
    EXPECT_EQ(Run("Global_CreateTownGoodsEvent(" + town + ", 3, 100, 2)"), "");
}

// A voice a script names plays only from the voice folder: a bare file name, or one already under
// the folder with either slash and any case; any other name plays nothing.
TEST(VoiceFilePath, OnlyABareFileNameUnderTheVoiceFolder)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"Gast_00.mp3", "music/voice/Gast_00.mp3"},
        {"music\\voice\\Gast_00.mp3", "music/voice/Gast_00.mp3"},
        {"MUSIC/Voice/Gast_00.mp3", "music/voice/Gast_00.mp3"},
        {"music/voice/", ""},
        {"", ""},
        {"music/voice/../../options.dat", ""},
        {"../options.dat", ""},
        {"..", ""},
        {".hidden", ""},
        {"/etc/passwd", ""},
        {"C:\\voice.mp3", ""},
        {"music/Gast_00.mp3", ""},
        {"sub/Gast_00.mp3", ""},
        {"music/voice/sub/Gast_00.mp3", ""},
        {"Gast\n.mp3", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(VoiceFilePath(std::string(128, 'a')), "music/voice/" + std::string(128, 'a'));
    EXPECT_EQ(VoiceFilePath(std::string(129, 'a')), "");
}

}  // namespace

TEST_F(WorldFunctions, TheRewardsGoldStandsInAMissionLettersTextOnly)
{
    const auto text = [](lua_Integer handle) {
        std::u16string body;
        const CLetterBase* letter =
            GetLetterHandler().Get(CLetterHandle(CLetterHandle::Convert(std::uint32_t(handle))));
        EXPECT_NE(letter, nullptr);
        if (letter != nullptr)
            letter->GetText(body);
        return body;
    };
    const std::optional<lua_Integer> letter = Value("Global_CreateLetter('ID_MISSION_OKGOLD', 'ID_MISSION_OKGOLD', 0)");
    ASSERT_TRUE(letter.has_value());
    const std::u16string before = text(*letter);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*letter) + ", 12345)"), "");
    // The reward's text follows the body, the grouped amount where the text asks for a value.
    EXPECT_EQ(text(*letter), before + u"<N>Your reward: " + NumberGroupedText(12345) + u" gold.");
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*letter) + ", 0)"), "");
    EXPECT_EQ(text(*letter),
              before + u"<N>Your reward: " + NumberGroupedText(12345) + u" gold." + u"<N>Your reward: 0 gold.");

    // Another kind of letter keeps its text.
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::optional<lua_Integer> map = Value("Global_CreateMapLetter(" + Pos(water) + ")");
    ASSERT_TRUE(map.has_value());
    const std::u16string mapText = text(*map);
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*map) + ", 500)"), "");
    EXPECT_EQ(text(*map), mapText);
    // The suite's game goes on without the map (a treasure search of a later test finds none).
    EXPECT_EQ(Run("Global_DeleteMapLetter(" + std::to_string(*map) + ")"), "");
}

TEST_F(WorldFunctions, ClearChroniclesDeletesEveryChronicleEntryOfTheKindOnly)
{
    CLetterHandler& letters = GetLetterHandler();
    const auto handle = [](lua_Integer value) { return CLetterHandle(CLetterHandle::Convert(std::uint32_t(value))); };
    // Two mission letters and a map letter in the chronicle, a third mission letter outside it.
    std::vector<CLetterHandle> missions;
    for (int k = 0; k < 3; ++k) {
        const std::optional<lua_Integer> letter =
            Value("Global_CreateLetter('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', 0)");
        ASSERT_TRUE(letter.has_value());
        missions.push_back(handle(*letter));
    }
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::optional<lua_Integer> mapValue = Value("Global_CreateMapLetter(" + Pos(water) + ")");
    ASSERT_TRUE(mapValue.has_value());
    const CLetterHandle map = handle(*mapValue);
    // A plague of a town: a kind above the mission letters', as the map's lies below it.
    const CChronicleEpidemic::CreateData plagueData{CChronicleEpidemic::TYPE_ID, g_Towns.GetFirst()->GetHandle()};
    CLetterBase* plagueLetter = letters.CreateLetter(&plagueData);
    ASSERT_NE(plagueLetter, nullptr);
    const CLetterHandle plague = plagueLetter->GetHandle();
    ASSERT_TRUE(letters.Get(missions[0])->PostChronicle());
    ASSERT_TRUE(letters.Get(map)->PostChronicle());
    ASSERT_TRUE(letters.Get(missions[1])->PostChronicle());
    ASSERT_FALSE(letters.IsInChronicle(missions[2]));
    ASSERT_TRUE(letters.IsInChronicle(plague));
    const std::uint32_t missionKind = letters.Get(missions[0])->GetTypeId();
    const std::uint32_t mapKind = letters.Get(map)->GetTypeId();
    ASSERT_LT(mapKind, missionKind);
    ASSERT_LT(missionKind, CChronicleEpidemic::TYPE_ID);

    EXPECT_EQ(Run("Global_ClearChronicles(" + std::to_string(missionKind) + ")"), "");
    EXPECT_EQ(letters.Get(missions[0]), nullptr);
    EXPECT_EQ(letters.Get(missions[1]), nullptr);
    EXPECT_NE(letters.Get(missions[2]), nullptr);
    EXPECT_FALSE(letters.IsInChronicle(missions[0]));
    EXPECT_FALSE(letters.IsInChronicle(missions[1]));
    ASSERT_NE(letters.Get(map), nullptr);
    EXPECT_TRUE(letters.IsInChronicle(map));
    EXPECT_TRUE(letters.IsInChronicle(plague));

    // A kind the chronicle does not hold deletes nothing; the map's kind takes the map.
    EXPECT_EQ(Run("Global_ClearChronicles(" + std::to_string(missionKind) + ")"), "");
    EXPECT_TRUE(letters.IsInChronicle(map));
    EXPECT_EQ(Run("Global_ClearChronicles(" + std::to_string(mapKind) + ")"), "");
    EXPECT_EQ(letters.Get(map), nullptr);
    EXPECT_FALSE(letters.IsInChronicle(map));
    EXPECT_TRUE(letters.IsInChronicle(plague));
    letters.Delete(plague);
    letters.Delete(missions[2]);
}
