/*
 * Runs small Lua chunks against a demo game and compares what the script functions return, change
 * or refuse with the same facts read straight from the world's objects. The first test needs no
 * game and sets the registration catalogue against the name lists on disk. The other tests share
 * one game started for the whole suite, so a change made by one is still there for the next, and
 * several put back what they alter. Random results are foretold by copying the world's generator
 * before a call and drawing from the copy. Values pass from chunk to chunk through Lua globals
 * such as P, L and R.
 */
#include "game/Missions/Script/WorldFunctionsFixture.h"

namespace {

// The names of a list file: one a line, "#" lines and empty ones skipped.
std::set<std::string> ReadNames(const std::filesystem::path& file)
{
    // A name written twice in one file collapses in the set, so the caller's duplicate check sees
    // clashes between files, not within one. A file that can't be opened gives an empty set,
    // because the first getline fails.
    std::set<std::string> names;
    std::ifstream in(file);
    // Nothing is trimmed: a "#" counts as a comment mark in the first column only, and a trailing
    // blank becomes part of the name.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

// Built from the source directory macro rather than from the working directory, so the test does
// not depend on where it is started.
const std::filesystem::path BINDINGS = std::filesystem::path(TM2_SOURCE_DIR) / "tests/game/Missions/Script/bindings";

// A plain TEST, because names alone are compared and no game is needed. Three sets must fit
// together: each registered name stands in one group list, each listed name is registered or
// pending, and no pending name is registered. Binding a function therefore means taking its name
// off the pending list in the same change.
TEST(ScriptBindings, TheTableHoldsEveryListedNameOnceAndNoOther)
{
    std::map<std::string, std::string> listed;  // name -> its list
    std::set<std::string> pending;
    for (const auto& entry : std::filesystem::directory_iterator(BINDINGS)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".txt")
            continue;
        // Pending names stand in their group's list as well, so they are kept apart; put into
        // listed, each would be reported as a clash between two files.
        if (file == "not_yet_bound.txt") {
            pending = ReadNames(entry.path());
            continue;
        }
        for (const std::string& name : ReadNames(entry.path())) {
            // When the name is already there, emplace keeps the first entry and returns it, so
            // at->second is the list that held the name before and the message can show both
            // files.
            const auto [at, fresh] = listed.emplace(name, file);
            EXPECT_TRUE(fresh) << name << " stands in " << at->second << " and " << file;
        }
    }
    // A floor under the number of names read. Lists that were lost or came up empty would leave
    // the loop over listed below with little to check.
    ASSERT_GE(listed.size(), 299u);
    std::set<std::string> bound;
    for (const SScriptFunctionEntry& e : ScriptFunctionCatalogue()) {
        EXPECT_TRUE(bound.insert(e.name).second) << e.name << " is registered twice";
        EXPECT_TRUE(listed.count(e.name)) << e.name << " is registered but stands in no list";
        EXPECT_FALSE(pending.count(e.name)) << e.name << " is registered: take it off not_yet_bound.txt";
    }
    // A missing registration is accepted only when the name is pending.
    for (const auto& [name, file] : listed)
        EXPECT_TRUE(bound.count(name) || pending.count(name)) << name << " of " << file << " is not registered";
    // Catches a name dropped from its group list but left pending. The loops above would not see
    // it, since it is neither listed nor registered.
    for (const std::string& name : pending)
        EXPECT_TRUE(listed.count(name)) << name << " of not_yet_bound.txt stands in no list";
}

TEST_F(WorldFunctions, ArithmeticAndChanceFunctions)
{
    // The edge cases are results, not errors. A negative root gives 65535. Global_Modulo follows
    // the sign of the dividend, so -7 and 3 give -1 where Lua's own % gives 2, and divisors of 1
    // or less give 0. Global_RoundValue goes up to the next multiple and leaves a multiple alone:
    // 7 becomes 10, 10 stays 10, 11 becomes 15. The random functions take a range of 0 and give 0.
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
    // Value gives an empty optional for anything but an integer, and an empty optional equals no
    // number, so a result of the wrong kind fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.call), c.expected) << c.call;
    // Both 2.25 and 1.5 are exact in binary, so the doubles can be compared for equality.
    EXPECT_EQ(FloatValue("Global_Sqrt(2.25)"), 1.5);
    // The text names the C++ type the argument was to become, so these lines also pin the cast
    // each function uses: double, int and unsigned int.
    ExpectError("Global_Sqrt('x')", "Bad lua cast (double)\n");
    ExpectError("Global_Modulo(7.5, 2)", "Bad lua cast (int)\n");
    ExpectError("Global_Modulo(7, {})", "Bad lua cast (int)\n");
    ExpectError("Global_Rand(-0.5)", "Bad lua cast (unsigned int)\n");

    // The world's generator moves with RandomNumber and escorts, never with Rand.
    CRandom before = g_Welt.GetRandom();
    // Had either call drawn from the world's generator, its next number would differ from the one
    // the copy gives below.
    EXPECT_EQ(Run("R = Global_Rand(1000) R = Global_Rand(1)"), "");
    CRandom copy = before;
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());
    // The comparison above moved the world's generator on by one number, so a new copy is needed
    // before the next draw is foretold.
    before = g_Welt.GetRandom();
    copy = before;
    EXPECT_EQ(Value("Global_RandomNumber(1000)"), copy.Next() % 1000);
    // This one copy serves both loops below. Each script call draws exactly one number and so does
    // each expected value, which keeps copy and world in step; a call that drew twice would upset
    // the rows after it.
    copy = g_Welt.GetRandom();
    // One row per nation, with the column picked by the draw modulo 3. For nation 0 a draw of 7
    // gives column 1, ship type 10.
    const std::uint8_t escorts[4][3] = {{8, 10, 15}, {7, 9, 13}, {7, 8, 12}, {8, 11, 14}};
    for (int nation = 0; nation < 4; ++nation)
        EXPECT_EQ(Value("Global_RandomEscortShipType(" + std::to_string(nation) + ")"),
                  escorts[nation][copy.Next() % 3])
            << nation;
    // Nation 0 has three types. Its fourth entry is filler that is not reached, because the
    // remainder for that row is taken by 3 instead of 4.
    const std::uint8_t transports[4][4] = {{5, 7, 8, 0}, {5, 7, 8, 13}, {5, 6, 7, 8}, {5, 7, 8, 11}};
    // Adding 256 shows that the nation is cut to a byte: 256 stands for nation 0 and 259 for
    // nation 3.
    for (int nation = 0; nation < 4; ++nation)
        EXPECT_EQ(Value("Global_RandomTransportShipType(" + std::to_string(nation + 256) + ")"),
                  transports[nation][copy.Next() % (nation == 0 ? 3 : 4)])
            << nation;
    // 260 is 4 as a byte and is refused like 4. Both functions raise the same text, the one with
    // the escort function's name.
    for (const char* bad :
         {"Global_RandomEscortShipType(4)", "Global_RandomTransportShipType(4)", "Global_RandomEscortShipType(260)"})
        ExpectError(bad, "LUAGlobal_RandomEscortShipType - bad nation id");
}

TEST_F(WorldFunctions, ClockTownsNationsAndRegions)
{
    // The clock belongs to the shared game, so it is put back once the date checks are done.
    const std::uint32_t saved = g_Welt.GetTime();
    // A day is 256 steps of the clock, so clearing the low eight bits gives the day's first step
    // and adding 255 its last.
    const std::uint32_t day = saved & ~0xffu;
    g_Welt.SetTime(day + 10);
    EXPECT_EQ(Value("Global_GetWorldTime()"), std::int32_t(day + 10));
    // The end date is the last step of the day the given number of days ahead: for 0 that is day +
    // 255, for 2 it is day + 512 + 255 = day + 767.
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 255));
    EXPECT_EQ(Value("Global_CalcEndDate(2)"), std::int32_t(day + 2 * 256 + 255));
    // The end of yesterday, day - 1, has passed, so the result is the step after now: day + 10 +
    // 1. An end date is thus later than the present.
    EXPECT_EQ(Value("Global_CalcEndDate(-1)"), std::int32_t(day + 11));
    g_Welt.SetTime(day + 254);
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 255));
    // At the last step of the day its end is no longer ahead, and the result moves to the next
    // step, day + 256. One step earlier, at day + 254, the day's own end still served.
    g_Welt.SetTime(day + 255);
    EXPECT_EQ(Value("Global_CalcEndDate(0)"), std::int32_t(day + 256));
    g_Welt.SetTime(saved);
    // Handles reach the script as signed 32-bit integers, so expected handles are cast to
    // std::int32_t throughout these tests.
    EXPECT_EQ(Value("Global_GetPlayer()"), std::int32_t(GetPlayerHandle().GetValue()));

    // The towns' walk visits every town once, in the slot array's order.
    std::vector<lua_Integer> walked;
    // The walk ends at -1. The cap of 1000 makes a walk that runs in a circle fail the comparison
    // below instead of hanging the test.
    EXPECT_EQ(Run("W = {} local t = Global_GetFirstTown() local n = 0 "
                  "while t ~= -1 and n < 1000 do n = n + 1 W[n] = t t = Global_GetNextTown(t) end"),
              "");
    lua_getglobal(L(), "W");
    // lua_rawgeti pushes the entry and returns its type, so the first missing index ends the loop.
    // That last nil is not popped inside the loop.
    for (lua_Integer i = 1; lua_rawgeti(L(), -1, i) == LUA_TNUMBER; ++i) {
        walked.push_back(lua_tointeger(L(), -1));
        lua_pop(L(), 1);
    }
    // Two values are left: the nil that ended the loop and the table W under it.
    lua_pop(L(), 2);
    std::vector<lua_Integer> towns;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        towns.push_back(std::int32_t(t->GetHandle().GetValue()));
    ASSERT_FALSE(towns.empty());
    EXPECT_EQ(walked, towns);
    // The player's handle is a good handle but not a town's, and the walk answers with its end
    // mark rather than an error.
    EXPECT_EQ(Value("Global_GetNextTown(Global_GetPlayer())"), -1);
    // The index is taken as a byte, so 256 asks for town 0.
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(256)"), std::int32_t(CWelt::GetTownByIndex(0).GetValue()));
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(250)"), 131071);

    // Nation b asked about nation a; the nations are bytes.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(Value("Global_IsWar(" + std::to_string(a) + ", " + std::to_string(b) + ")"),
                      g_Welt.GetNation(std::uint32_t(b))->IsAtWar(unsigned(a)) ? 1 : 0)
                << a << " " << b;
    EXPECT_EQ(Value("Global_IsWar(1, 256)"), Value("Global_IsWar(1, 0)"));
    // The check comes after the cut to a byte: 256 passed as nation 0 above, while -1 becomes 255
    // and is out of range.
    for (const char* bad : {"Global_IsWar(4, 0)", "Global_IsWar(0, 4)", "Global_IsWar(-1, 0)"})
        ExpectError(bad, "LUAGlobal_IsWar - invalid nation number(s)");
    // A float is refused even when it is whole, because 1.0 is not a Lua integer.
    ExpectError("Global_IsWar(0, 1.0)", "Bad lua cast (int)\n");
    EXPECT_EQ(Value("Global_GetLastBuccActionDate(0, 1)"), std::int32_t(g_Welt.GetNation(0)->GetLastBuccActionDate(1)));
    // Besides nations above 3, a nation asked about itself is refused.
    for (const char* bad : {"Global_GetLastBuccActionDate(1, 1)", "Global_GetLastBuccActionDate(4, 0)",
                            "Global_GetLastBuccActionDate(0, 4)"})
        ExpectError(bad, "LUAGlobal_GetLastBuccActionDate - bad parameters");

    // The values sit on both sides of the cell borders. Position cells are 608 by 640 in rows of
    // eight: X 4863 is column 7, Y 3839 is row 5, and 5 * 8 + 7 = 47. Direction cells are 1216 by
    // 1280 in rows of four: the same point is column 3, row 2, and 2 * 4 + 3 = 11.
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
    // Y is missing and so reads as nil, which the integer cast refuses.
    ExpectError("Global_GetPosDescrIdx({X = 1})", "Bad lua cast (int)\n");
    ExpectError("Global_FindSMPosOnSea(7)",
                "CSeaMarker::Create - Attempted to create action seamarker with no GameWorld present");
}

TEST_F(WorldFunctions, SeaMarkersAreMadeForTheMissionAndChangedByScripts)
{
    const std::uint32_t end = g_Welt.GetTime() + 10 * 256;
    // The empty table gives no position, yet a marker is made. Its place is not foretold but
    // compared below with what SeaMarker_GetPos returns.
    const auto marker = Value("Global_CreateSeaMarker(7, {}, " + std::to_string(end) + ")");
    ASSERT_TRUE(marker.has_value());
    const CSeaMarkerHandle handle{std::uint32_t(*marker)};
    CSeaMarker* m = g_SeaMarkers.Get(handle);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKind(), CSeaMarker::KIND_CHEST);
    EXPECT_EQ(m->GetFx(), 7u);
    // Run keeps the mission on call while the chunk runs, which is how the marker's one filter
    // comes to hold this mission's handle.
    ASSERT_EQ(m->GetEventSource().GetCount(), 1u);
    EXPECT_EQ(m->GetEventSource().GetFilters()[0].eventMask, 48u);
    EXPECT_EQ(m->GetEventSource().GetFilters()[0].mission, mission->GetHandle());
    const std::string h = std::to_string(*marker);

    // P stays a Lua global after the chunk ends, so the expressions below and the later
    // Global_CreateSeaMarker call can read its fields.
    EXPECT_EQ(Run("P = SeaMarker_GetPos(" + h + ")"), "");
    EXPECT_EQ(Value("P.X"), m->GetPosition().x);
    EXPECT_EQ(Value("P.Y"), m->GetPosition().y);
    // The radius is first cut to a signed 16-bit value and then held within 0 to 100. 65536 + 50
    // wraps to 50 and stays 50; held first, it would have become 100. -5 stays negative and
    // becomes 0.
    const struct {
        int radius;
        std::uint16_t stored;
    } radii[] = {{-5, 0}, {0, 0}, {1, 1}, {99, 99}, {100, 100}, {101, 100}, {500, 100}, {65536 + 50, 50}};
    for (const auto& r : radii) {
        EXPECT_EQ(Run("SeaMarker_SetVisibilityRadius(" + h + ", " + std::to_string(r.radius) + ")"), "");
        EXPECT_EQ(m->GetRadius(), r.stored) << r.radius;
    }
    // The effect number uses the full unsigned 32-bit range, without a limit like the radius has.
    EXPECT_EQ(Run("SeaMarker_SetFX(" + h + ", 4294967295)"), "");
    EXPECT_EQ(m->GetFx(), 0xffffffffu);
    ExpectError("SeaMarker_SetFX(" + h + ", 1.5)", "Bad lua cast (unsigned int)\n");
    // 3 is within the pirate ids; it is the chest marker that is refused, with the same text as a
    // bad id.
    ExpectError("SeaMarker_SetPirateData(" + h + ", 3)", "LUASeaMarker_SetPirateData - invalid pirate id");

    // A placed marker at the same spot; the delete removes it and a second delete is refused.
    const auto placed = Value("Global_CreateSeaMarker(1, {X = P.X, Y = P.Y}, " + std::to_string(end) + ")");
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(Run("Global_DeleteSeaMarker(" + std::to_string(*placed) + ")"), "");
    EXPECT_EQ(g_SeaMarkers.Get(CSeaMarkerHandle(std::uint32_t(*placed))), nullptr);
    // A handle whose marker is gone and a live handle of another kind, the player's in the next
    // call, are refused alike.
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
    // The trigger needs a real convoy; the player's first one is taken, so the player must own at
    // least one.
    const CConvoyHandle convoy(*GetPlayerHandle().Fetch()->GetConvoys().begin());
    const auto trigger = Value("Global_CreateTrigger(" + Pos(water) + ", 150, " + std::to_string(convoy.GetValue()) +
                               ", 3, " + end + ")");
    ASSERT_TRUE(trigger.has_value());
    CSeaMarker* t = g_SeaMarkers.Get(CSeaMarkerHandle{std::uint32_t(*trigger)});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetKind(), CSeaMarker::KIND_TRIGGER);
    // 150 is kept whole. The limit of 100 applies in SeaMarker_SetVisibilityRadius, not when a
    // trigger is made.
    EXPECT_EQ(t->GetRadius(), 150u);
    EXPECT_EQ(t->GetPosition(), water);
    ASSERT_EQ(t->GetEventSource().GetCount(), 1u);
    EXPECT_EQ(t->GetEventSource().GetFilters()[0].eventMask, 48u);
    // The end date is cast to unsigned int here, while Global_CreateSeaMarker casts it to int.
    ExpectError("Global_CreateTrigger(" + Pos(water) + ", 150, 0, 3, 1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("SeaMarker_SetPirateData(" + std::to_string(*trigger) + ", 1)",
                "LUASeaMarker_SetPirateData - invalid pirate id");

    // Pirate ids run from 0 to 29. The water position is good, so the id alone causes this
    // failure; in the next call the id is good and the land position is at fault.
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
    // The first entry of the marker's action data holds the pirate id, which
    // SeaMarker_SetPirateData overwrites below.
    EXPECT_EQ(p->GetActionData()[0], 29);
    const std::string h = std::to_string(*pirate);
    EXPECT_EQ(Run("SeaMarker_SetPirateData(" + h + ", 0)"), "");
    EXPECT_EQ(p->GetActionData()[0], 0);
    ExpectError("SeaMarker_SetPirateData(" + h + ", 30)", "LUASeaMarker_SetPirateData - invalid pirate id");
    // The refused id must leave the earlier 0 in place.
    EXPECT_EQ(p->GetActionData()[0], 0);
    // Both markers are taken out of the shared game again.
    EXPECT_EQ(Run("Global_DeleteSeaMarker(" + h + ") Global_DeleteSeaMarker(" + std::to_string(*trigger) + ")"), "");
}

TEST_F(WorldFunctions, ConvoysShipsAndIslandsAreAskedForAndRemoved)
{
    const std::string player =
        std::to_string(CConvoyHandle(*GetPlayerHandle().Fetch()->GetConvoys().begin()).GetValue());
    EXPECT_EQ(Value("Global_ConvoyExists(" + player + ")"), 1);
    // The two Exists functions answer 0 for a handle of another kind. The functions that read an
    // island raise an error for it instead, as the next checks show.
    EXPECT_EQ(Value("Global_ConvoyExists(Global_GetPlayer())"), 0);
    EXPECT_EQ(Value("Global_IslandExists(Global_GetPlayer())"), 0);
    // ExpectError looks for its text anywhere in the message, so the name of the handle class is
    // enough.
    ExpectError("Global_IsIslandActive(Global_GetPlayer())", "CIslandHandle");
    ExpectError("Island_IsActive(Global_GetPlayer())", "CIslandHandle");
    // The demo game need not hold an island; without one these checks are skipped.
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
    // Three different convoys are needed: the first is kept, the second vanishes and the third
    // loses a ship. The walk gives each convoy once, so no entry repeats.
    ASSERT_EQ(picked.size(), 3u);
    CKonvoi* fighting = picked[0];
    // This convoy outlives the test, so its state and hulls are saved and put back afterwards.
    const std::uint32_t state = fighting->State;
    std::vector<std::int32_t> hulls;
    for (std::uint8_t i = 0; i < fighting->ShipCount; ++i)
        hulls.push_back(g_Ships.Get(fighting->Ships[i])->GetHull());
    // The state alone is set and no battle is attached; that is enough for Global_DeleteConvoy to
    // treat the convoy as fighting.
    fighting->State = SHIPSTATE_BATTLE;
    const std::string f = std::to_string(fighting->GetHandle().GetValue());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + f + ")"), "");
    EXPECT_EQ(Value("Global_ConvoyExists(" + f + ")"), 1);
    // Checks and restores in one pass: each hull is compared with 0 before its saved value is
    // written back.
    for (std::uint8_t i = 0; i < fighting->ShipCount; ++i) {
        EXPECT_EQ(g_Ships.Get(fighting->Ships[i])->GetHull(), 0) << int(i);
        g_Ships.Get(fighting->Ships[i])->SetHull(hulls[i]);
    }
    fighting->State = state;
    // The handle is turned into text before the deletion, because picked[1] must not be read once
    // its convoy is gone.
    const std::string gone = std::to_string(picked[1]->GetHandle().GetValue());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + gone + ")"), "");
    EXPECT_EQ(Value("Global_ConvoyExists(" + gone + ")"), 0);
    ExpectError("Global_DeleteConvoy(" + gone + ")", "CConvoyHandle");

    // The last ship is taken from a convoy of two or more, so the convoy survives the loss and its
    // ShipCount can still be read afterwards.
    const CSchiffHandle ship = picked[2]->Ships[picked[2]->ShipCount - 1];
    const std::uint8_t ships = picked[2]->ShipCount;
    // The second argument is accepted and has no effect on the result; the first alone names the
    // ship.
    EXPECT_EQ(Run("Global_DeleteShip(" + std::to_string(ship.GetValue()) + ", 12345)"), "");
    EXPECT_EQ(g_Ships.Get(ship), nullptr);
    EXPECT_EQ(picked[2]->ShipCount, ships - 1);
    ExpectError("Global_DeleteShip(" + std::to_string(ship.GetValue()) + ")", "CSchiffHandle");
}

TEST_F(WorldFunctions, RandomTownsIslandsAndNames)
{
    // Rebuilds the candidates in the order of the town walk, since the drawn number is an index
    // into that order. 255 stands for any nation.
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
        // The expected town is the draw modulo the number of candidates: with 7 towns, a draw of
        // 23 picks index 2. The flag is passed as 5 to show that a number other than 1 also asks
        // for governor seats.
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
    // Without islands the answer is -1, and the conditional then leaves the copy undrawn. The
    // comparison after it thus also checks that the function draws a number only when there is
    // something to choose from.
    EXPECT_EQ(Value("Global_GetRandomIsland()"), islands.empty() ? -1 : islands[copy.Next() % islands.size()]);
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());

    // No pirate name in use: any of the thirty; else one of those in use.
    const std::uint32_t mask = g_Islands.nameMask;
    g_Islands.nameMask = 0;
    copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomPirateName()"), copy.Next() % 30);
    // A name's number is its bit in the mask. With bits 3 and 29 set the choice is between two
    // names counted from the low bit, so an even draw gives 3 and an odd one 29.
    g_Islands.nameMask = (1u << 3) | (1u << 29);
    copy = g_Welt.GetRandom();
    EXPECT_EQ(Value("Global_GetRandomPirateName()"), copy.Next() % 2 == 0 ? 3 : 29);
    // The mask belongs to the game's islands and is put back for the tests that follow.
    g_Islands.nameMask = mask;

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
    // Asks for the opposite of the present state, so the call has something to change however the
    // game began: 1 brings war, 0 ends it.
    const std::uint32_t relation = war ? 0 : 1;
    EXPECT_EQ(Run("Global_SetRelations(0, 2, " + std::to_string(relation) + ", " + std::to_string(date) + ")"), "");
    // The date was set for 0 and 2 and is asked for as 2 and 0: the pair has one date, whatever
    // the order.
    EXPECT_EQ(Value("Global_GetRelationChangeDate(2, 0)"), std::int32_t(date));
    // 258 is 2 as a byte. Nation 4 in the next call gives 0 without an error, while a nation
    // paired with itself raises one.
    EXPECT_EQ(Value("Global_GetRelationChangeDate(0, 258)"), std::int32_t(date));
    EXPECT_EQ(Value("Global_GetRelationChangeDate(0, 4)"), 0);
    ExpectError("Global_GetRelationChangeDate(1, 1)", "CEventPeace::ChangeDate - invalid nation pair");
    EXPECT_NE(g_Welt.GetNation(2)->IsAtWar(0), war);
    // Nations outside 0-3 change nothing, 256 no more than 4.
    const std::uint32_t before = peace->dates[1];
    // Unlike the date query, which read 258 as 2, this call does not cut nations to bytes: 256 is
    // out of range rather than nation 0, and the call passes without an error.
    EXPECT_EQ(Run("Global_SetRelations(256, 2, 1, 5) Global_SetRelations(0, 4, 1, 5)"), "");
    EXPECT_EQ(CEventPeace::Find()->dates[1], before);
    ExpectError("Global_SetRelations(0, 2, 1, 2.5)", "Bad lua cast (unsigned int)\n");

    CEventNationTimers* timers = CEventNationTimers::Find(1);
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(Run("Global_SetNextMilitaryControl(257, 5)"), "");
    EXPECT_EQ(Run("Global_SetNextMilitaryControl(1, 5)"), "");
    // Asks for a time after the present, not for an exact one.
    EXPECT_GT(timers->militaryTime, g_Welt.GetTime());
}

TEST_F(WorldFunctions, TownQueriesAndTheGoodsStore)
{
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::string h = std::to_string(t->GetHandle().GetValue());
        // Each row sets a call beside the same figure read from the town itself. Goods run from 0
        // to 19; -1 gives 0 for barrels and kilograms alike, while 20, the first number past the
        // range, raises an error below.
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
    // The handle argument is cast to int in some town functions and to unsigned int in others, and
    // the error text shows which.
    ExpectError("Town_GetNation(1.5)", "Bad lua cast (int)\n");
    ExpectError("Town_GetWealth(1.5)", "Bad lua cast (unsigned int)\n");
    ExpectError("Town_GetPopulation(Global_GetPlayer())", "CStadtHandle::operator->() - object pointer is 0");

    // Kilograms are taken as a signed 16-bit value: 40000 takes 25536 away.
    CStadt* town = g_Towns.GetFirst();
    const std::string h = std::to_string(town->GetHandle().GetValue());
    CGoods& goods = town->GetGoods();
    // Brings the store to exactly 100000 so that no change below can empty it. The amounts add up
    // from row to row: 74464, 107231, 74463, 74462 and again 74462.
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
    // The good is cut to a byte: 259 alters good 3, and 276 below is 20 and refused like 20.
    const std::uint16_t barrels = goods.GetBarrels(3);
    EXPECT_EQ(Run("Town_AlterGoodsAmount(" + h + ", 259, 2)"), "");
    EXPECT_EQ(goods.GetBarrels(3), barrels + 2);
    for (const char* good : {"20", "276"}) {
        const std::int32_t before = goods.GetUnits(3);
        ExpectError("Town_AlterGoodsAmount(" + h + ", " + good + ", 2)", "LUATown_AlterGoodsAmount - bas goods id");
        ExpectError("Town_AlterGoodsAmountKg(" + h + ", " + good + ", 2)", "LUATown_AlterGoodsAmount - bas goods id");
        // A refused call must leave the store as it was. Good 3 stands in for the rest here.
        EXPECT_EQ(goods.GetUnits(3), before);
    }
}

TEST_F(WorldFunctions, ConvoyAndShipQueries)
{
    int checked = 0;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        const std::string h = std::to_string(k->GetHandle().GetValue());
        // An empty town is given to the script as -1, while the captain's handle is passed on as
        // it stands.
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
        // The script's ship list counts from 0 up to its size field, in the order of the convoy's
        // own array, not from 1 as Lua tables usually do.
        for (std::uint8_t i = 0; i < k->ShipCount; ++i) {
            const CSchiff* ship = g_Ships.Get(k->Ships[i]);
            const std::string s = std::to_string(k->Ships[i].GetValue());
            EXPECT_EQ(Value("Convoy_GetShipList(" + h + ")[" + std::to_string(i) + "]"),
                      std::int32_t(k->Ships[i].GetValue()));
            EXPECT_EQ(Value("Ship_GetType(" + s + ")"), ship->GetShipType());
            EXPECT_EQ(Value("Ship_GetConvoy(" + s + ")"), std::int32_t(k->GetHandle().GetValue()));
            // An owner handle that no longer resolves to a trader is given as -1 instead of its
            // stored value.
            EXPECT_EQ(Value("Ship_GetOwner(" + s + ")"),
                      ship->GetOwner().Resolve() ? std::int32_t(ship->GetOwner().GetValue()) : -1);
        }
        // Stops after twelve convoys, which bounds the number of chunks run.
        if (++checked == 12)
            break;
    }
    // Convoy_GetNumShips casts its handle to int and Convoy_GetType to unsigned int, so the same
    // argument brings different texts.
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
    // guns and crewSum add up the ship types' own figures over the two flagged ships. The other
    // ships must not count towards the arms.
    for (std::uint8_t i = 0; i < convoy->ShipCount; ++i) {
        CSchiff* ship = g_Ships.Get(convoy->Ships[i]);
        ship->SetBattleShipFlag(i < 2);
        if (i < 2) {
            guns += CBattleConst::Type(ship->GetShipType()).guns;
            crewSum += CBattleConst::Type(ship->GetShipType()).crew;
        }
    }
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    // Made once and read after each script call, so it has to work on the convoy's own store.
    CConvoyGoods goods(*convoy);
    // The factors are percentages that divide: 100 gives the ships' own guns and crew, 50 twice as
    // many, and 0 none. Factors above 100 count as 100, hence the same result for 250 and 300. The
    // third acts on equipment 0, and the last is the amount of each shot per cannon.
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
        // The store may take fewer cannons than asked for. What it took is the expected figure,
        // and the convoy is emptied again so that the real call starts from the same room.
        const std::int16_t room = goods.GetEquipment(5);
        ASSERT_EQ(Run("Convoy_SetArms(" + h + ", 0, 0, 0, 0)"), "");
        ASSERT_EQ(Run("Convoy_SetArms(" + h + ", " + c.factors + ")"), "") << c.factors;
        const std::int16_t cannons = goods.GetEquipment(5);
        EXPECT_EQ(cannons, room) << c.factors;
        // The amount of each shot follows the cannons actually taken, not those asked for, and
        // stops at 32000: 6 cannons at 5000 give 30000, while 10 would give 50000 and are held to
        // 32000.
        for (const std::uint8_t shot : {2, 3, 4})
            EXPECT_EQ(goods.GetEquipment(shot), std::min<std::int32_t>(cannons * std::int32_t(c.ammoPerCannon), 32000))
                << c.factors << " " << int(shot);
        // The crew stops at what the convoy can hold. The line below works from this limited crew,
        // so 80 men at factor 50 get 80 * 100 / 50 = 160 pieces, and factor 0 gives none without
        // dividing.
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
    // Goods 0 to 18 have a price. 19 is refused here although the town's store accepts it, and 275
    // is 19 as a byte.
    for (std::uint8_t good = 0; good < 19; ++good)
        EXPECT_EQ(Value("Global_GetSWP(" + std::to_string(good) + ")"), CTradePrice::GetBasePrice(good)) << int(good);
    for (const char* bad : {"Global_GetSWP(19)", "Global_GetSWP(275)"})
        ExpectError(bad, "LUAGlobal_GetSWP - invalid goods id");
    const CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t factor = player->GetRankBonus(0);
    // The reward grows with the argument plus one, so 3 gives four times the base. With a rank
    // bonus of 4, argument 0 gives 6 * 5000 / 2 = 15000 and argument 3 gives 60000.
    EXPECT_EQ(Value("Global_CalcStandardReward(0)"), (factor + 2) * 5000 / 2);
    EXPECT_EQ(Value("Global_CalcStandardReward(3)"), 4 * (factor + 2) * 5000 / 2);
    // The two accepted arguments give the bonus once and twice; anything else is refused.
    EXPECT_EQ(Value("Global_RewardBase(0)"), factor);
    EXPECT_EQ(Value("Global_RewardBase(1)"), 2 * factor);
    for (const char* bad : {"Global_RewardBase(2)", "Global_RewardBase(-1)"})
        ExpectError(bad, "LUAGlobal_RewardBase - Failed to execute function!");
}

TEST_F(WorldFunctions, PositionsOnTheSea)
{
    const CNavData* nav = CNavData::Get();
    MapPos water, land;
    // This also fails when no navigation data is loaded, so nav can be used below without a null
    // check.
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::string centre = "{X = " + std::to_string(water.x) + ", Y = " + std::to_string(water.y) + "}";
    // Radius 3 searches on radius 10: the point lies on one of the sixteen directions.
    for (const auto& [radius, used] : {std::pair{3, 10}, {10, 10}, {11, 11}, {40, 40}}) {
        ASSERT_EQ(Run("P = Global_FindPosOnCircle(" + centre + ", " + std::to_string(radius) + ")"), "") << radius;
        const std::int32_t dx = std::int32_t(*Value("P.X")) - water.x, dy = std::int32_t(*Value("P.Y")) - water.y;
        // Whole-number sines and cosines, scaled by 65536 and cut by the shift: s is the sine of
        // 22.5 degrees, h that of 45, c the cosine of 22.5. For radius 40 they give 15, 28 and 36.
        // The expected offsets must be cut in the same way, or a point one unit off would fail.
        const std::int32_t r = used, s = (r * 25079) >> 16, h = (r * 46340) >> 16, c = (r * 60547) >> 16;
        const std::set<std::pair<std::int32_t, std::int32_t>> circle = {
            {0, -r}, {s, -c}, {h, -h}, {c, -s}, {r, 0},  {c, s},   {h, h},   {s, c},
            {0, r},  {-s, c}, {-h, h}, {-c, s}, {-r, 0}, {-c, -s}, {-h, -h}, {-s, -c}};
        // The function may pick any direction, so the test asks whether the offset is one of the
        // sixteen rather than which one.
        EXPECT_TRUE(circle.count({dx, dy})) << radius << ": " << dx << ", " << dy;
        EXPECT_TRUE(nav->IsWater(MapPos(water.x + dx, water.y + dy))) << radius;
    }
    // The centre itself must lie on water.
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
    // A position that is not a table counts as 0, 0, whereas a table with a bad coordinate raises
    // an error.
    EXPECT_EQ(Value("Global_GetTravelTime(5, " + target + ", 0)"),
              std::int32_t(CWelt::GetTravelTime(MapPos(0, 0), to, 0)));

    // 0 gives the start and 100 the target; anything above 100 is held at the target.
    for (const auto& [percent, expected] : {std::pair{0, water}, {100, to}, {150, to}}) {
        ASSERT_EQ(Run("P = Global_CalcRoutePoint(" + centre + ", " + target + ", " + std::to_string(percent) + ")"),
                  "");
        EXPECT_EQ(Value("P.X"), expected.x) << percent;
        EXPECT_EQ(Value("P.Y"), expected.y) << percent;
    }
    ExpectError("Global_CalcRoutePoint(" + centre + ", 50)", "LUAGlobal_CalcRoutePoint - invalid number of arguments");

    // This one copy follows all three calls below, so the expected values must be drawn in the
    // order the functions draw them.
    CRandom copy = g_Welt.GetRandom();
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(0)"), "");
    // One draw for X over 2584 to none past the border: 2580 plus 0 to 2283 ends at 4863, the
    // map's last column, and Y is fixed.
    EXPECT_EQ(Value("P.X"), 2580 + std::int32_t(copy.Next() % 2284));
    EXPECT_EQ(Value("P.Y"), 1);
    // 257 is 1 as a byte: X is now fixed at the last column and the draw sets Y.
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(257)"), "");
    EXPECT_EQ(Value("P.X"), 4863);
    EXPECT_EQ(Value("P.Y"), std::int32_t(copy.Next() % 2000));
    ASSERT_EQ(Run("P = Global_CalcEuropePoint(2)"), "");
    // Two separate statements fix the order of the draws, X before Y. As arguments of one call
    // their order would be left to the compiler.
    const std::int16_t ex = std::int16_t(copy.Next() % 4864);
    const std::int16_t ey = std::int16_t(copy.Next() % 3840);
    // The edge pick draws on from there.
    const CRandom after = g_Welt.GetRandom();
    // PickMapEdgePos draws from the world's generator, so that is set back to where the copy
    // stands, the pick repeated, and the position after the script's call restored.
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
    // Copies the entries before any lock, so that the use counters can be brought back at the end.
    const std::vector<CSchatzPosTable::SEntry> saved = [&] {
        std::vector<CSchatzPosTable::SEntry> v;
        for (std::uint16_t i = 0; i < places.Count(); ++i)
            v.push_back(places.Entry(i));
        return v;
    }();
    // Looks for the first free place, so that the counts below start from 0.
    std::uint16_t index = 0;
    while (index < places.Count() && places.Entry(index).uses != 0)
        ++index;
    ASSERT_LT(index, places.Count());
    const std::string i = std::to_string(index);
    EXPECT_EQ(Value("Global_IsAPointUsed(" + i + ")"), 0);
    EXPECT_EQ(Run("P = Global_GetAPointPos(" + i + ")"), "");
    EXPECT_EQ(Value("P.X"), places.Entry(index).x);
    EXPECT_EQ(Value("P.Y"), places.Entry(index).y);
    // The first index past the table is tolerated by all three functions: its position is -1, it
    // counts as unused, and locking it does nothing.
    EXPECT_EQ(Value("Global_GetAPointPos(" + std::to_string(places.Count()) + ")"), -1);
    EXPECT_EQ(Value("Global_IsAPointUsed(" + std::to_string(places.Count()) + ")"), 0);
    EXPECT_EQ(Run("Global_LockAPoint(" + i + ", 1)"), "");
    EXPECT_EQ(Value("Global_IsAPointUsed(" + i + ")"), 1);
    // The index is cut to 16 bits, so adding 65536 names the same place.
    EXPECT_EQ(Value("Global_IsAPointUsed(" + std::to_string(index + 65536) + ")"), 1);
    // 300 locks stop at 250; unlocks stop at 0.
    EXPECT_EQ(Run("for n = 1, 300 do Global_LockAPoint(" + i + ", 7) end"), "");
    EXPECT_EQ(places.Entry(index).uses, 250);
    // The second argument picks the direction: 0 takes a use away, while 1 and 7 both add one.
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
    // One use is taken from this place, so it is the only free one and whatever number is drawn
    // must lead to it.
    places.Release(index, 0, 0);
    EXPECT_EQ(Value("Global_GetRandomAPoint()"), index);
    // Counters are at or above their saved values by now, so releasing the surplus restores them.
    for (std::uint16_t k = 0; k < places.Count(); ++k)
        while (places.Entry(k).uses > saved[k].uses)
            places.Release(k, 0, 0);
}

TEST_F(WorldFunctions, ConvoyListsByKindAndFilterAndShipCounts)
{
    // Reads a script list through its size field and indexes from 0. A value that can't be read
    // becomes -1, so the comparison fails on it.
    auto list = [&](const std::string& call) {
        std::vector<lua_Integer> out;
        EXPECT_EQ(Run("L = " + call), "") << call;
        const lua_Integer n = Value("L.size").value_or(-1);
        for (lua_Integer i = 0; i < n; ++i)
            out.push_back(Value("L[" + std::to_string(i) + "]").value_or(-1));
        return out;
    };
    // Walks the convoys in store order. Lists are compared as vectors, so the script must return
    // them in that order too.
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
        // Remembered so that the filter checks below do not pass by comparing empty lists with
        // each other.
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
    // first is not null here: the check on traders has shown that a convoy of kind 2 exists.
    const CHaendlerHandle owner = first->GetOwnerTrader();
    EXPECT_EQ(list("Global_GetConvoyList(2, " + std::to_string(owner.GetValue()) + ")"),
              expected(2, [&](const CKonvoi& k) { return k.GetOwnerTrader() == owner; }));
    // A kind that no convoy has gives an empty list, not an error.
    EXPECT_EQ(list("Global_GetConvoyList(42, -1)"), std::vector<lua_Integer>{});
    ExpectError("Global_GetConvoyList(2, 1.5)", "Bad lua cast (unsigned int)\n");

    // Kind 255 counts the ships of convoys of every kind, so its figure is at least that of kind
    // 2.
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
    // Takes the thousand away again, which checks a negative amount and restores the shared
    // player's account.
    EXPECT_EQ(Run("Player_AlterGold(-1000)"), "");
    EXPECT_EQ(player->GetAccount().GetBalance(), gold);
    ExpectError("Player_AlterGold(1.5)", "Bad lua cast (int)\n");
    // The refused float must not have moved any gold.
    EXPECT_EQ(player->GetAccount().GetBalance(), gold);
    EXPECT_EQ(Value("Player_GetRank()"), player->GetRank());

    std::vector<lua_Integer> convoys;
    for (const CObjectHandle h : player->GetConvoys())
        convoys.push_back(std::int32_t(h.GetValue()));
    ASSERT_FALSE(convoys.empty());
    // Both functions must give the same list for the player, in the order in which the player's
    // own convoys are kept.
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
    // 259 is 3 as a byte; by the same cut 260 below is 4 and is refused.
    EXPECT_EQ(Value("Nation_GetNumTowns(259)"), g_Welt.GetNation(3)->CountTowns());
    for (const char* bad : {"Nation_GetStrength(4)", "Nation_GetStrength(260)"})
        ExpectError(bad, "LUANation_GetStrength - bad nation number");
    ExpectError("Nation_GetNumTowns(4)", "LUANation_GetNumTowns - bad nation number");
    ExpectError("Nation_GetNumTowns(-0.5)", "Bad lua cast (unsigned int)\n");
}

}  // namespace
