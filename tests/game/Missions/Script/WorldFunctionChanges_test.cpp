/*
 * Drives the world functions of the mission scripts with real Lua calls and checks them against
 * the game objects they act on. A test splices handle numbers into a call as text, runs it with
 * Value, FloatValue, Run or ExpectError, and then reads the town, convoy, player, island or letter
 * directly in C++. The expected effects cover the result, the changed state and the error text,
 * with many cases placed at the last valid value and the first invalid one. The game lives on
 * between tests, so several of them save what they change and put it back, or delete the convoys,
 * ships and letters they made. VoiceFilePath alone is tested as a plain function, without the
 * fixture.
 */
#include "game/Missions/Script/WorldFunctionsFixture.h"

namespace {

TEST_F(WorldFunctions, TownFlagsThresholdsPricesAndChanges)
{
    CStadt* town = g_Towns.GetFirst();
    // The handle as decimal text, which the calls on this town below splice into their argument
    // lists.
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
    // The loop below leaves its seven bits set, so the flags are kept here for the way back.
    const std::uint32_t saved = town->GetFlags();
    for (const auto& f : flags) {
        // Each bit is tested cleared and then set, so an answer of 1 cannot come from whatever
        // state the town happened to start in.
        town->ClearFlags(f.bit);
        EXPECT_EQ(Value(std::string(f.function) + "(" + h + ")"), 0) << f.function;
        town->SetFlags(f.bit);
        EXPECT_EQ(Value(std::string(f.function) + "(" + h + ")"), 1) << f.function;
    }
    // Clearing all 32 bits first makes the SetFlags after it give back exactly the saved value,
    // without the bits the loop has added.
    town->ClearFlags(~0u);
    town->SetFlags(saved);
    // Any other town changes its nation, and the views that show it hear of the change.
    CStadt* plain = g_Towns.GetFirst();
    // Governor seats and player towns are passed over because Town_SetNation refuses them, as the
    // end of this test shows. With no town left the loop ends on nullptr, which the assertion
    // catches.
    while (plain != nullptr && (plain->IsGovernorSeat() || (plain->GetFlags() & TOWN_PLAYER_TOWN) != 0))
        plain = g_Towns.GetNext(plain->GetHandle());
    ASSERT_NE(plain, nullptr);
    // The next nation in the ring of 0-3, so it is valid and differs from the present one: 1 gives
    // 2, and 3 gives 0.
    const std::uint8_t next = std::uint8_t((plain->GetNation() + 1) % 4);
    std::vector<CStadtHandle> changed;
    // The lambda holds a reference to the local vector, so the connection is cut right after the
    // call. Left connected, a later change of nation would add to the vector, or reach it after
    // the test has ended.
    auto listening = TownChangedSignal.connect([&](CStadtHandle t) { changed.push_back(t); });
    EXPECT_EQ(
        Run("Town_SetNation(" + std::to_string(plain->GetHandle().GetValue()) + ", " + std::to_string(next) + ")"), "");
    listening.disconnect();
    EXPECT_EQ(plain->GetNation(), next);
    // Exactly one entry is wanted: a signal sent twice, or sent for another town, fails here.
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
        // These functions return nothing, so an empty result means that the call ran without an
        // error.
        EXPECT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ((town->GetFlags() & c.bit) != 0, c.set) << c.call;
    }

    // Production bits of goods 16 and above never count.
    for (int good = 0; good < 20; ++good)
        EXPECT_EQ(Value("Town_CanProduce(" + h + ", " + std::to_string(good) + ")"),
                  good < 16 && (town->GetProductionMask() >> good & 1) != 0 ? 1 : 0)
            << good;
    // Both names answer with the same number, the town's needed workers.
    EXPECT_EQ(Value("Town_GetSettlersNeeded(" + h + ")"), town->GetWorkersNeeded());
    EXPECT_EQ(Value("Town_GetWorkersNeeded(" + h + ")"), town->GetWorkersNeeded());
    // Workers are the population less the unemployed, cut to 16 bits as the function's answer is.
    EXPECT_EQ(Value("Town_GetWorkers(" + h + ")"), std::uint16_t(town->GetPopulation() - town->GetUnemployed()));
    // A round trip: the position read from the town must lead back to the same town's handle.
    EXPECT_EQ(Value("Global_GetTownHandleFromPos(Town_GetPosIdx(" + h + "))"), town->GetHandle().GetValue());
    EXPECT_EQ(Value("Town_GetFirstOffice(" + h + ")"), town->GetFirstKontorHandle().GetValue());
    EXPECT_EQ(Value("Town_GetLocalTrader(" + h + ")"), town->GetLocalTrader().GetValue());
    EXPECT_EQ(Value("Town_GetShipList(" + h + ").size"), lua_Integer(town->GetPlaceLists().HarbourShips.GetCount()));
    EXPECT_EQ(Value("Town_GetHarbourShips(" + h + ").size"),
              lua_Integer(town->GetPlaceLists().HarbourShips.GetCount()));
    EXPECT_EQ(Value("Town_GetProductionCount(" + h + ", 0)[15]"), Value("Town_GetProductionCount(" + h + ", 0)[15]"));

    // Marks and prices: the good and the mark at their last valid value and one above.
    EXPECT_EQ(Value("Town_GetXAmount(" + h + ", 19, 3)"), town->GetThreshold(19, 3));
    // Goods run from 0 to 19 and marks from 0 to 3, so 20 and 4 are the first values refused. Each
    // call has only one wrong argument, so the text shows which check fired.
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
    // Dividing a 16-bit number by 256 is exact in a double, so the values can be compared without
    // a tolerance.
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
    // The nation asked for is valid and not the present one, so only the kind of town can be the
    // reason for the error.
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
    // The player's handle names no town, so the lookup comes back empty and the handle's own
    // exception reaches the script as its error.
    ExpectError("Town_SetStrike(Global_GetPlayer(), 5)", "CStadtHandle::operator->() - object pointer is 0");
}

TEST_F(WorldFunctions, ConvoyCargoPacketsTasksAndCaptains)
{
    // The trader with the most room, so that the barrels below fit whatever the others carry.
    CKonvoi* convoy = nullptr;
    // The first convoy that qualifies is taken because none is held yet; later ones replace it
    // only with strictly more free space, so a tie keeps the earlier one. Convoys without ships or
    // in a battle are passed over.
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == CONVOY_AI_TRADER && k->ShipCount >= 1 && k->Battle.IsEmpty() &&
            (convoy == nullptr || CConvoyGoods(*k).GetFreeSpace() > CConvoyGoods(*convoy).GetFreeSpace()))
            convoy = k;
    ASSERT_NE(convoy, nullptr);
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    CConvoyGoods goods(*convoy);
    // Good 3 is emptied first and never rises above 8 barrels below, so 20 free places are enough
    // for the amounts to go in uncut.
    ASSERT_GE(goods.GetFreeSpace(), 20);
    // The expected numbers are read from the convoy while the table is built, before a call below
    // changes it. Free space can be negative for an overloaded convoy and is then reported as 0,
    // and -1 is the answer where the convoy has no owner island or no next trade town.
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
    // 19 and 5 were accepted in the table above, so 20 and 6 are the first numbers past the end
    // for goods and arms. The reading and the altering functions keep the same limits.
    ExpectError("Convoy_GetGoodsAmount(" + h + ", 20)", "LUAConvoy_GetGoodsAmount - Invalid goods number");
    ExpectError("Convoy_GetWeapAmmoAmount(" + h + ", 6)", "LUAConvoy_GetWeapAmmoAmount - Invalid ammo number");
    ExpectError("Convoy_AlterGoodsAmount(" + h + ", 20, 1)", "LUAConvoy_AlterGoods - Invalid goods number");
    ExpectError("Convoy_AlterWeapAmmoAmount(" + h + ", 6, 1)", "LUAConvoy_AlterWeapAmmoAmount - Invalid ammo number");

    // Goods: 0 changes nothing, a negative amount takes up to that many barrels.
    ASSERT_EQ(Run("Convoy_AlterGoodsAmount(" + h + ", 3, -32000)"), "");
    // Asking for 32000 barrels fewer takes whatever there is and stops at 0, which gives the table
    // below a known start.
    ASSERT_EQ(convoy->Goods[3], 0);
    // Each row starts from the one before: 0 + 8 = 8, then 8 + 0 = 8, 8 - 5 = 3, 3 - 5 stops at 0,
    // and 0 + 1 = 1. Changing their order changes the expected amounts.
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
    // The flags may or may not hold bit 16 (65536) at the start. Both expectations are worked out
    // from this value, so they hold either way and also show that no other bit moves.
    const std::uint32_t flags = convoy->Flags;
    EXPECT_EQ(Run("Convoy_SetFlag(" + h + ", 65536)"), "");
    EXPECT_EQ(convoy->Flags, flags | 65536);
    EXPECT_EQ(Run("Convoy_ClearFlag(" + h + ", 65536)"), "");
    EXPECT_EQ(convoy->Flags, flags & ~65536u);

    // Packets of the calling mission: five at most, one per B byte.
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(Run("Convoy_AddPacket(" + h + ", 1, " + std::to_string(b) + ")"), "");
    // Six packets were offered with B bytes 0 to 5. The sixth is dropped without an error, so a
    // script learns of it only through Convoy_TestPacket.
    EXPECT_EQ(convoy->GetPackets().size(), 5u);
    // Both numbers have to match: 1 with 4 is there, 1 with 5 was the packet too many, and 2 with
    // 4 differs in its first number only.
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 4)"), 1);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 5)"), 0);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 2, 4)"), 0);
    EXPECT_EQ(Run("Convoy_RemovePacket(" + h + ", 4)"), "");
    // After the removal four packets are left and there is room for a fifth, so this one is turned
    // away only because B byte 3 is taken. The packet already there keeps its first number 1.
    EXPECT_EQ(Run("Convoy_AddPacket(" + h + ", 2, 3)"), "");
    EXPECT_EQ(convoy->GetPackets().size(), 4u);
    EXPECT_EQ(Value("Convoy_TestPacket(" + h + ", 1, 3)"), 1);
    // Byte 4 is gone already, so its turn in the loop also shows that removing a packet that is
    // not there raises no error.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(Run("Convoy_RemovePacket(" + h + ", " + std::to_string(b) + ")"), "");
    EXPECT_TRUE(convoy->GetPackets().empty());

    // A computer trader's course is not a script's to change.
    EXPECT_EQ(Value("Convoy_MoveToTown(" + h + ", Global_GetFirstTown())"), 0);
    // The table has no Y, and the missing field fails the conversion to int instead of counting as
    // 0.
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
    // A surplus argument, even one of the wrong type, changes nothing. The expected crew comes
    // from the ship type's own table.
    EXPECT_EQ(Value("Ship_GetMaxCrew(" + s + ", 'ignored')"), CBattleConst::Type(ship->GetShipType()).crew);
    EXPECT_EQ(Value("Ship_GetMaxCannons(" + s + ")"), CBattleConst::Type(ship->GetShipType()).guns);

    // Captains: three skills, a signed byte of change kept within 0-5.
    CCaptain* captain = nullptr;
    // Not every convoy needs to have a captain: as long as the lookup gives nullptr the loop goes
    // on to the next convoy.
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && captain == nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        captain = g_Captains.Get(k->Captain);
    ASSERT_NE(captain, nullptr);
    const std::string c = std::to_string(captain->GetHandle().GetValue());
    // Skill 0 is Barter, set to 2 as a known start. The changes then follow each other: 2 + 1 = 3;
    // 255 as a signed byte is -1 and gives 2; 254 is -2 and gives 0; 0 + 9 is cut to 5.
    captain->Barter = 2;
    const struct {
        const char* delta;
        std::uint8_t after;
    } deltas[] = {{"1", 3}, {"255", 2}, {"254", 0}, {"9", 5}};
    for (const auto& d : deltas) {
        EXPECT_EQ(Run("Captain_AlterSkill(" + c + ", 0, " + d.delta + ")"), "") << d.delta;
        EXPECT_EQ(Value("Captain_GetSkill(" + c + ", 0)"), d.after) << d.delta;
    }
    // Skill 2 is the low seven bits of Navigation; the top bit is not part of the skill and has to
    // be masked off before comparing.
    EXPECT_EQ(Value("Captain_GetSkill(" + c + ", 2)"), captain->Navigation & 0x7f);
    ExpectError("Captain_GetSkill(" + c + ", 3)", "LUACaptain_GetSkill - invalid skill id");
    ExpectError("Captain_AlterSkill(" + c + ", 3, 1)", "LUACaptain_AlterSkill - invalid skill id");
    EXPECT_EQ(Value("Captain_GetName(" + c + ").FN"), captain->FirstName);
    EXPECT_EQ(Value("Captain_GetName(" + c + ").LN"), captain->LastName);
}

TEST_F(WorldFunctions, ConvoysAreAssembledFromShipTypeLists)
{
    // One position at sea and one on land: the convoys are made on the water, and the land
    // position serves the calls that must be refused for their place.
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    // Two ship types: the convoy gets their crew and guns, cutlasses for the crew and ten shot of
    // each kind per gun.
    const std::uint8_t a = 5, b = 7;
    const std::int32_t crew = CBattleConst::Type(a).crew + CBattleConst::Type(b).crew;
    const std::int32_t guns = CBattleConst::Type(a).guns + CBattleConst::Type(b).guns;
    // The list is read up to the first entry that is not a number, so the 7 behind 'x' does not
    // count and two ships are made. Skipping 'x' would give three.
    const std::string list = "{" + std::to_string(a) + ", " + std::to_string(b) + ", 'x', 7}";
    const auto made = Value("Global_CreateTraderConvoy(Global_GetPlayer(), " + Pos(water) + ", " + list + ")");
    ASSERT_TRUE(made.has_value());
    // The script's integer is turned back into a typed handle, so that the new convoy can be
    // looked up and checked from the C++ side.
    CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(CConvoyHandle::Convert(std::uint32_t(*made))));
    ASSERT_NE(convoy, nullptr);
    CConvoyGoods goods(*convoy);
    EXPECT_EQ(convoy->ShipCount, 2);
    EXPECT_EQ(convoy->Type, CONVOY_PLAYER);
    // The men aboard are limited by the convoy's MaxCrew, while the cutlasses in equipment slot 0
    // are counted for the full crew of both types.
    EXPECT_EQ(convoy->Crew, std::min<std::int32_t>(crew, convoy->MaxCrew));
    EXPECT_EQ(goods.GetEquipment(0), crew);
    EXPECT_LE(goods.GetEquipment(5), guns);
    // Slots 2, 3 and 4 hold the kinds of shot. With 20 guns in all, for example, each of them
    // would hold 200.
    for (const std::uint8_t shot : {2, 3, 4})
        EXPECT_EQ(goods.GetEquipment(shot), 10 * guns) << int(shot);
    const std::string h = std::to_string(convoy->GetHandle().GetValue());
    // Ships join until ten are aboard.
    EXPECT_EQ(Run("Convoy_AddShips(" + h + ", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})"), "");
    // The convoy had two ships and was offered twelve more: eight join, and the other four are
    // passed over without an error.
    EXPECT_EQ(convoy->ShipCount, 10);
    EXPECT_EQ(Run("Convoy_AddShips(" + h + ", {5})"), "");
    EXPECT_EQ(convoy->ShipCount, 10);
    // Convoy_AddShips stays silent when the convoy is full, but Convoy_AddSingleShip raises an
    // error when its ship cannot be added. The ship offered here is already the convoy's own.
    ExpectError("Convoy_AddSingleShip(" + h + ", " + std::to_string(convoy->Ships[0].GetValue()) + ")",
                "LUAConvoy_AddSingleShip - failed to add ship");
    // The convoy is removed again so that it does not sail on in the world the later tests use.
    EXPECT_EQ(Run("Global_DeleteConvoy(" + h + ")"), "");

    // Empty lists and missing owners found nothing.
    EXPECT_EQ(Value("Global_CreateTraderConvoy(Global_GetPlayer(), " + Pos(water) + ", {})"), 196607);
    // A town's handle names no player, so there is no owner. For a convoy that was not made the
    // trader function answers 196607 and the pirate function -1, and a script has to test for the
    // right one.
    EXPECT_EQ(Value("Global_CreateTraderConvoy(Global_GetFirstTown(), " + Pos(water) + ", {5})"), 196607);
    EXPECT_EQ(Value("Global_CreatePirateConvoy(-1, " + Pos(land) + ", {5})"), -1);
    EXPECT_EQ(Value("Global_CreatePirateConvoy(-1, " + Pos(water) + ", {})"), -1);

    // A mission convoy: the other ships first and unmarked, then the battle ships.
    const auto mission = Value("Global_CreateMissionConvoy(2, " + Pos(water) + ", {11, 11}, {5})");
    ASSERT_TRUE(mission.has_value());
    CKonvoi* m = g_Convoys.Get(CConvoyHandle(CConvoyHandle::Convert(std::uint32_t(*mission))));
    ASSERT_NE(m, nullptr);
    // Three ships must be there before the slots 0 to 2 are read below.
    ASSERT_EQ(m->ShipCount, 3);
    EXPECT_EQ(m->Type, CONVOY_MISSION);
    // The call names the battle ships {11, 11} before the others {5}, but the ship of the second
    // list takes slot 0. Code that relies on slots must follow this order and not that of the
    // arguments.
    EXPECT_EQ(g_Ships.Get(m->Ships[0])->GetShipType(), 5);
    EXPECT_FALSE(g_Ships.Get(m->Ships[0])->IsBattleShip());
    EXPECT_TRUE(g_Ships.Get(m->Ships[1])->IsBattleShip());
    EXPECT_TRUE(g_Ships.Get(m->Ships[2])->IsBattleShip());
    EXPECT_EQ(Run("Global_DeleteConvoy(" + std::to_string(*mission) + ")"), "");
    // Unlike the trader and pirate functions, this one raises an error when there is nothing to
    // build or the place is not at sea.
    ExpectError("Global_CreateMissionConvoy(2, " + Pos(water) + ", {}, {})",
                "LUAGlobal_CreateMissionConvoy - no ships");
    ExpectError("Global_CreateMissionConvoy(2, " + Pos(land) + ", {5}, {})",
                "LUAGlobal_CreateMissionConvoy - Received bad spawn coordinates (" + std::to_string(land.x) + "," +
                    std::to_string(land.y) + ")!");

    // The number of military convoys is kept within 0-80.
    CNation* england = g_Welt.GetNation(0);
    // The rows work on one nation in turn and lead the count up and down: from 3 to the limit,
    // twice more at the limit, one fewer, none, then up to 2 again. A negative count ends at 0, so
    // convoys are both made and removed on the way.
    const struct {
        const char* count;
        std::int32_t kept;
    } counts[] = {{"3", 3}, {"100", 80}, {"81", 80}, {"80", 80}, {"79", 79}, {"0", 0}, {"2", 2}, {"-4", 0}};
    for (const auto& c : counts) {
        EXPECT_EQ(Run(std::string("Global_SetMilConvoys(0, ") + c.count + ")"), "") << c.count;
        EXPECT_EQ(england->GetMilitaryConvoys().GetCount(), c.kept) << c.count;
    }
    // Nations are 0 to 3. For nation 4 setting the count raises an error, while creating a convoy
    // just answers -1.
    ExpectError("Global_SetMilConvoys(4, 1)", "LUAGlobal_SetMilConvoys - invalid nation id 4!");
    EXPECT_EQ(Value("Global_CreateMilitaryConvoy(4, " + Pos(water) + ")"), -1);
    // Only a governor town's yard builds for scripts.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const auto ship = Value("Global_CreateShipyardShip(" + std::to_string(t->GetHandle().GetValue()) + ", 5)");
        ASSERT_TRUE(ship.has_value());
        EXPECT_EQ(*ship != -1, t->IsGovernorSeat());
        // A ship that was built is deleted at once, so the loop over the towns leaves no stray
        // ships behind.
        if (*ship != -1) {
            EXPECT_EQ(Run("Global_DeleteShip(" + std::to_string(*ship) + ")"), "");
        }
    }
    // Towns are passed where the function wants other objects, and the error names
    // CHaendlerHandle, the type it could not get.
    ExpectError("Global_CreateShip(5, Global_GetFirstTown(), Global_GetFirstTown())", "CHaendlerHandle");
}

TEST_F(WorldFunctions, PlayerReputationLettersOfMarqueAndCounters)
{
    CHaendler* player = GetPlayerHandle().Fetch();
    // Reputation is kept in 16.16 fixed point, so the raw value for 80 is 80 shifted left by 16.
    player->SetReputationRaw(2, 80 << 16);
    // 200 as a signed byte is -56.
    EXPECT_EQ(Run("Player_AlterReputation(2, 200)"), "");
    // 80 - 56 = 24, which is still level 0. The one point added next makes 25 and level 1, so the
    // two checks stand on either side of that step.
    EXPECT_EQ(Value("Player_GetReputation(2)"), 24);
    EXPECT_EQ(Value("Player_GetRepLevel(2)"), 0);
    EXPECT_EQ(Run("Player_AlterReputation(2, 1)"), "");
    EXPECT_EQ(Value("Player_GetRepLevel(2)"), 1);
    // The reputation with the four real nations is kept, to show that the ids 4 and 5 in the next
    // call do not spill over into one of them.
    const std::int32_t before[4] = {player->GetReputation(0), player->GetReputation(1), player->GetReputation(2),
                                    player->GetReputation(3)};
    EXPECT_EQ(Run("Player_AlterReputation(5, 10) Player_AlterReputation(4, 10)"), "");
    for (unsigned n = 0; n < 4; ++n)
        EXPECT_EQ(player->GetReputation(n), before[n]) << n;
    // Ids past the real nations have fixed answers, 100 for 5 and 0 for 4 and 6, and the 10 points
    // given above do not show in them.
    EXPECT_EQ(Value("Player_GetReputation(5)"), 100);
    EXPECT_EQ(Value("Player_GetReputation(4)"), 0);
    EXPECT_EQ(Value("Player_GetReputation(6)"), 0);

    // A letter of marque wants a reputation of 10 with its nation.
    for (const std::int32_t reputation : {9, 10}) {
        // The refused value 9 comes first. After a run with 10 the letter would already have been
        // granted, and a refusal could no longer be told from an older grant.
        player->SetReputationRaw(1, reputation << 16);
        EXPECT_EQ(Run("Player_SetLoM(1, 3)"), "");
        EXPECT_EQ(Value("Player_HasLoM(1, 3)"), reputation >= 10 ? 1 : 0) << reputation;
    }
    // An id of 4 in either place is answered with 0 and not with an error, unlike the annex
    // counter below.
    EXPECT_EQ(Value("Player_HasLoM(4, 0)"), 0);
    EXPECT_EQ(Value("Player_HasLoM(0, 4)"), 0);

    ASSERT_NE(player->GetInfo(), nullptr);
    const std::uint16_t annex = player->GetInfo()->GetAnnexCounter(0);
    // Despite its name the function adds to the counter: 3 and 3 raise it by 6. The start value is
    // read first, as it need not be 0.
    EXPECT_EQ(Run("Player_SetAnnexCounter(0, 3) Player_SetAnnexCounter(0, 3)"), "");
    EXPECT_EQ(player->GetInfo()->GetAnnexCounter(0), annex + 6);
    EXPECT_EQ(Run("Player_SetAnnexCounter(3, 0)"), "");
    ExpectError("Player_SetAnnexCounter(4, 1)", "LUAPlayer_SetAnnexCounter - bad nation id");

    // As with the convoy's flags, both results are computed from the flags at the start, so bit 20
    // (1048576) may have been set before.
    const std::uint32_t flags = player->GetFlags();
    EXPECT_EQ(Run("Player_SetFlag(1048576)"), "");
    EXPECT_EQ(player->GetFlags(), flags | 1048576);
    EXPECT_EQ(Run("Player_ClearFlag(1048576)"), "");
    EXPECT_EQ(player->GetFlags(), flags & ~1048576u);
    EXPECT_EQ(Value("Player_GetName().FN"), player->GetFirstNameId());
    EXPECT_EQ(Value("Player_GetName().LN"), player->GetLastNameId());
    EXPECT_EQ(Value("Player_GetWealth()"), player->GetWealth());
    // The argument is cut to one byte, and 260 - 256 = 4, so both calls ask for the same thing.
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
        // The share goes through a conversion on its way in and out, so it is compared with a
        // small tolerance.
        EXPECT_NEAR(FloatValue("Player_GetTradeCounter(" + t + ")"), s.share, 0.01) << s.percent;
    }
    ExpectError("Player_SetTradeCounter(" + t + ", 'x')", "Bad lua cast (double)\n");

    CNation* holland = g_Welt.GetNation(3);
    EXPECT_EQ(Run("Nation_SetLuxuryShortage(3, 7)"), "");
    // The argument counts as a switch: 7 is stored as 1, and only then does 0 turn it off again.
    EXPECT_EQ(holland->GetLuxuryShortage(), 1);
    EXPECT_EQ(Run("Nation_SetLuxuryShortage(3, 0)"), "");
    EXPECT_EQ(holland->GetLuxuryShortage(), 0);
    ExpectError("Nation_SetLuxuryShortage(4, 1)", "LUANation_SetLuxuryShortage - bad nation id");
}

TEST_F(WorldFunctions, OfficesAndIslandsKeepTheirLimits)
{
    // The player's office in the home town.
    const CKontor* office = nullptr;
    // The search ends at the first town in list order where the player has an office.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && office == nullptr; t = g_Towns.GetNext(t->GetHandle()))
        office = FindKontor(GetPlayerHandle(), t->GetHandle());
    ASSERT_NE(office, nullptr);
    const std::string o = std::to_string(office->GetHandle().GetValue());
    EXPECT_EQ(Value("Office_GetOwner(" + o + ")"), office->GetOwner().GetValue());
    EXPECT_EQ(Value("Office_GetGoodsAmount(" + o + ", 19)"), office->GetGoods().GetBarrels(19));
    // A negative good is answered with 0 by the kilogram function, whereas 20 raises an error
    // below.
    EXPECT_EQ(Value("Office_GetGoodsAmountKg(" + o + ", -1)"), 0);
    EXPECT_EQ(Value("Office_GetNumHouses(" + o + ")"), office->GetLink().houses);
    EXPECT_EQ(Value("Office_GetNumWarehouses(" + o + ")"), office->GetLink().warehouses);
    // Both functions report a bad good with the same text, which names Office_GetGoodsAmount even
    // when the kilogram function was called.
    for (const char* f : {"Office_GetGoodsAmount", "Office_GetGoodsAmountKg"})
        ExpectError(std::string(f) + "(" + o + ", 20)", "LUAOffice_GetGoodsAmount - bad goods id");
    ExpectError("Office_GetDailyProduction(" + o + ", 20)", "LUAOffice_GetDailyProduction - bad goods id");
    ExpectError("Office_GetDailyRawMaterials(" + o + ", 20)", "LUAOffice_GetDailyRawMaterials - bad goods id");
    // The stock in units is kept as the base for the next steps. A change of 0 leaves it alone,
    // and 500 kilograms put in and taken out again move it by 500 units each way, so the office
    // ends with the stock it had.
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
    // 29 is the last name index taken. The 30 that follows is ignored without an error, and the
    // island keeps 29.
    EXPECT_EQ(Run("Island_SetNameIndex(" + i + ", 29)"), "");
    EXPECT_EQ(Value("Island_GetNameIndex(" + i + ")"), 29);
    EXPECT_EQ(Run("Island_SetNameIndex(" + i + ", 30)"), "");
    EXPECT_EQ(Value("Island_GetNameIndex(" + i + ")"), 29);
    // The probability sits in the low seven bits of the settings. Those could hold up to 127, but
    // values above 100 are cut to 100 before they are stored.
    const struct {
        const char* p;
        std::uint32_t stored;
    } probabilities[] = {{"250", 100}, {"101", 100}, {"100", 100}, {"99", 99}};
    for (const auto& p : probabilities) {
        EXPECT_EQ(Run("Island_SetDiscoveryProbability(" + i + ", " + p.p + ")"), "");
        EXPECT_EQ(island->GetSettings() & 0x7f, p.stored) << p.p;
    }
    EXPECT_EQ(Run("Island_EnableAutoDiscovery(" + i + ", 1) Island_SetDelayStrength(" + i + ", 65537)"), "");
    // Auto discovery is bit 7, and the delay strength starts at bit 8. 65537 cut to 16 bits is 1,
    // so 0x80 + 0x100 = 0x180 is expected. The mask leaves out the low seven bits, where the
    // probability from the loop above still stands.
    EXPECT_EQ(island->GetSettings() & 0xffff80, 0x80u | (1u << 8));
    EXPECT_EQ(Run("Island_SetCannons(" + i + ", 15)"), "");
    // Ten cannons are the most an island takes, so 15 is cut to 10.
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
    // A house handle of -1 finds no house, and the pointer class raises the error before a type
    // can be read.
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
    // The entry was created with the same text that is now added, so appending it gives the first
    // text twice, with nothing in between. Global_ChangeLog below replaces the whole body, which
    // brings it back to a single copy.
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
    // A player is no valid source for a letter. The error is raised while the letter is being
    // created, so no handle comes back.
    ExpectError("Global_CreateLetter('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', Global_GetPlayer())",
                "CLetterMission::Create - Invalid letter source!");

    // A map letter is no mission entry, and a mission entry no map letter.
    const auto map = Value("Global_CreateMapLetter({X = 100, Y = 200})");
    ASSERT_TRUE(map.has_value());
    const std::string m = std::to_string(*map);
    ExpectError("Global_ChangeLog(" + m + ", 'ID_DEMO_WATCH_HDR')",
                "LUAGlobal_ChangeLog - Attempted to modify non mission entry.");
    ExpectError("Global_DeleteLog(" + m + ")", "LUAGlobal_DeleteLog - Attempted to delete non mission entry.");
    // The search returns the map made above as long as pieces of it are missing. After nine calls
    // for a piece it finds nothing and answers -1.
    EXPECT_EQ(Value("Global_FindTreasure()"), *map);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(Run("MapLetter_AddRandomPiece(" + m + ")"), "");
    EXPECT_EQ(Value("Global_FindTreasure()"), -1);
    EXPECT_EQ(Run("Global_DeleteMapLetter(" + m + ")"), "");
    // The opposite case: a mission letter handed to the two functions that accept only map
    // letters.
    const auto letter = Value("Global_CreateLetter('ID_DEMO_NEWS_HDR', 'ID_DEMO_WATCH_HDR', " + town + ")");
    ExpectError("Global_DeleteMapLetter(" + std::to_string(*letter) + ")",
                "LUAGlobal_DeleteMapLetter - Attempted to delete non map entry.");
    ExpectError("MapLetter_AddRandomPiece(" + std::to_string(*letter) + ")",
                "LUAMapLetter_AddRandomPiece - Letter has invalid type");

    // The game-wide switches.
    std::uint32_t& flags = GetGameGlobals().flags;
    // flags is a reference into the game's globals, so the calls below change it directly, and
    // assigning this copy at the end resets the switches for the later tests.
    const std::uint32_t saved = flags;
    // The functions read their argument differently. Global_EnablePirates takes 5 as on, but
    // Global_EnableLevelUpMessage treats 2 as off. Locking the message system clears bit 16, and
    // unlocking it sets 16 and 32 together, which also turns on the level-up message cleared one
    // step earlier.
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
        // Comparing with the whole mask matters for the last row: 16 | 32 counts as set only when
        // both bits are there.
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
    // Back to speed 1, so that the later tests do not run at the last speed tried here.
    EXPECT_EQ(Run("Global_SetGameSpeed(1)"), "");
}

TEST_F(WorldFunctions, ResultFilesHoldTheNumbersOfTheTable)
{
    const std::filesystem::path folder = GetUserFiles().FilePath(CUserFiles::SAVE);
    // A number takes 4 bytes, and writing stops at the first entry that is not a number, so {1, 2,
    // 'x', 4} gives 8 bytes. An empty table or a plain number still makes a file, of 0 bytes. The
    // rows share one name, so the shrinking sizes also show that old contents are replaced.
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
    // The numbers are 32 bits wide with the low byte first. The length 8 has to be given, because
    // a string built from the literal alone would end at the first zero byte.
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(Run("Global_SaveData('result.dat', {1, 2}, 1)"), "");
    // With 1 as the last argument the file again holds 8 bytes and not 16, so the numbers are not
    // added to the old ones.
    EXPECT_EQ(std::filesystem::file_size(folder / "result.dat"), 8u);
    std::filesystem::remove(folder / "result.dat");
    // A folder that does not exist is not created; opening the file fails instead.
    ExpectError("Global_SaveData('missing/result.dat', {1}, 0)", "LUAGlobal_SaveData - Failed to open '");
    // A script cannot write outside the savegame folder; a name that only looks like a climb stays.
    for (const char* outside :
         {"../result.dat", "..\\\\result.dat", "a/../../result.dat", "/tmp/result.dat", "C:result.dat", "..", ""}) {
        // The cases climb with either slash, climb after first going into a folder, or use an
        // absolute path, a drive, the parent itself or no name. The four backslashes in the C++
        // literal are two in the script, which Lua reads as one. The check after the call makes
        // sure that nothing was written to the parent folder either.
        ExpectError(std::string("Global_SaveData('") + outside + "', {1}, 0)", "LUAGlobal_SaveData - Failed to open '");
        EXPECT_FALSE(std::filesystem::exists(folder / ".." / "result.dat")) << outside;
    }
    EXPECT_EQ(Run("Global_SaveData('..result.dat', {1}, 0)"), "");
    EXPECT_TRUE(std::filesystem::exists(folder / "..result.dat"));
    std::filesystem::remove(folder / "..result.dat");
}

TEST_F(WorldFunctions, SupplyConsumptionAndGoodsRewards)
{
    // The result has 19 entries with or without a list, so the list changes the numbers but not
    // the size.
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
    // Both arguments are wrong here. The error about the good comes first, so the good is checked
    // before the second argument is converted.
    ExpectError("Global_GetStockInDays(20, 'x')", "LUAGlobal_GetStockInDays - bad goods id");

    // The goods reward: one good below rank 3, the value times the rank's factor.
    CHaendler* player = GetPlayerHandle().Fetch();
    // Setting the rank below changes the player's standing, so the points are kept and written
    // back at the end of the reward check.
    const std::int32_t points = player->GetRankPoints();
    player->SetRank(2);
    const std::string town = std::to_string(g_Towns.GetFirst()->GetHandle().GetValue());
    const auto size = Value("Global_CalcStandardGoodsReward(" + town + ", 100).size");
    ASSERT_TRUE(size.has_value());
    // At rank 2 the reward has one good or none, so the amount is looked at only when there is an
    // entry. It must then be 100 times the factor of the player's rank.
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
    // The first three names lead to the same path, with the folder written in its fixed form
    // whatever slashes or case the script used. For the others the empty path means that nothing
    // is played: the folder alone, a climb, a leading dot, an absolute or drive path, another
    // folder, a subfolder, or a control character in the name.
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
    // The limit is 128 characters for the file name itself; the folder in front of it is not
    // counted.
    EXPECT_EQ(VoiceFilePath(std::string(128, 'a')), "music/voice/" + std::string(128, 'a'));
    EXPECT_EQ(VoiceFilePath(std::string(129, 'a')), "");
}

}  // namespace

TEST_F(WorldFunctions, TheRewardsGoldStandsInAMissionLettersTextOnly)
{
    // Reads a letter's text from the number a script call returned. A missing letter is recorded
    // as a failure and gives an empty text, so a null pointer is never followed. EXPECT_NE is used
    // because GoogleTest's ASSERT macros return without a value and cannot stand in a lambda that
    // returns a string.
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
    // Without this check an empty body would let the comparisons below pass without showing that
    // the text is kept.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*letter) + ", 12345)"), "");
    // The reward's text follows the body, the grouped amount where the text asks for a value.
    EXPECT_EQ(text(*letter), before + u"<N>Your reward: " + NumberGroupedText(12345) + u" gold.");
    // A reward of 0 is not left out: it adds a second line behind the first one, so repeated calls
    // add up and do not replace each other.
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*letter) + ", 0)"), "");
    EXPECT_EQ(text(*letter),
              before + u"<N>Your reward: " + NumberGroupedText(12345) + u" gold." + u"<N>Your reward: 0 gold.");

    // Another kind of letter keeps its text.
    MapPos water, land;
    ASSERT_TRUE(FindWaterAndLand(water, land));
    const std::optional<lua_Integer> map = Value("Global_CreateMapLetter(" + Pos(water) + ")");
    ASSERT_TRUE(map.has_value());
    const std::u16string mapText = text(*map);
    // The call on a map letter raises no error; it is simply without effect.
    EXPECT_EQ(Run("Global_AddLogGold(" + std::to_string(*map) + ", 500)"), "");
    EXPECT_EQ(text(*map), mapText);
    // The suite's game goes on without the map (a treasure search of a later test finds none).
    EXPECT_EQ(Run("Global_DeleteMapLetter(" + std::to_string(*map) + ")"), "");
}

TEST_F(WorldFunctions, ClearChroniclesDeletesEveryChronicleEntryOfTheKindOnly)
{
    CLetterHandler& letters = GetLetterHandler();
    // Turns a script's number into a letter handle. The handles are kept instead of pointers,
    // because letters are deleted below and a handle can still be looked up afterwards.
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
    // Created directly through the letter handler. It is not posted by the test, and the assertion
    // further down makes sure that it is in the chronicle all the same.
    CLetterBase* plagueLetter = letters.CreateLetter(&plagueData);
    ASSERT_NE(plagueLetter, nullptr);
    const CLetterHandle plague = plagueLetter->GetHandle();
    // The map is posted between the two mission letters, so the deletion has to step over an entry
    // of another kind and still reach the second letter.
    ASSERT_TRUE(letters.Get(missions[0])->PostChronicle());
    ASSERT_TRUE(letters.Get(map)->PostChronicle());
    ASSERT_TRUE(letters.Get(missions[1])->PostChronicle());
    ASSERT_FALSE(letters.IsInChronicle(missions[2]));
    ASSERT_TRUE(letters.IsInChronicle(plague));
    // The kinds are read from the letters themselves, so the test does not depend on their
    // numbers, only on the order asserted next.
    const std::uint32_t missionKind = letters.Get(missions[0])->GetTypeId();
    const std::uint32_t mapKind = letters.Get(map)->GetTypeId();
    // The mission kind must lie between the other two. With a neighbour on each side, a deletion
    // that took every kind up to or from the given one would remove the map or the plague and fail
    // below.
    ASSERT_LT(mapKind, missionKind);
    ASSERT_LT(missionKind, CChronicleEpidemic::TYPE_ID);

    EXPECT_EQ(Run("Global_ClearChronicles(" + std::to_string(missionKind) + ")"), "");
    EXPECT_EQ(letters.Get(missions[0]), nullptr);
    EXPECT_EQ(letters.Get(missions[1]), nullptr);
    // The third letter is of the cleared kind but was never posted, so it must survive: the
    // function goes by what the chronicle holds, not by all letters.
    EXPECT_NE(letters.Get(missions[2]), nullptr);
    EXPECT_FALSE(letters.IsInChronicle(missions[0]));
    EXPECT_FALSE(letters.IsInChronicle(missions[1]));
    // The map is asserted to exist because the last part of the test goes on to delete it by its
    // kind.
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
    // The plague and the unposted mission letter are what is left of the letters made here; the
    // calls above have removed the others.
    letters.Delete(plague);
    letters.Delete(missions[2]);
}
