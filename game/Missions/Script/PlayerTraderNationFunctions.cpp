// The script functions of the player, the traders and the nations: gold, rank, wealth,
// reputation, letters of marque, flags, name, wife, annexations, captives, islands, offices,
// licences, buildings and trade counters; convoy lists; the nations' strength, towns and
// luxury shortage.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/Bookings.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventAnnexation.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include <algorithm>

namespace {

// Gold a script hands out or takes is booked as a mission's.

const CHaendler& CheckedPlayer()
{
    // Besides existing, the trader record must be marked as in use. The Player helper further down
    // makes no such test, so the two are not interchangeable.
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || !player->IsInUse())
        throw CScriptError("LUAPlayer_GetRank - player not found");
    return *player;
}

void PushConvoys(lua_State* L, const CHaendler& trader)
{
    // The cast is needed because GetConvoys is called on a non-const trader. The list is only
    // passed on to be pushed as handles.
    PushHandleList(L, const_cast<CHaendler&>(trader).GetConvoys());
}

// Resolves the nation given as the last argument for the read-only nation queries. The caller
// passes its own error text, so a failure names the script function that was called.
const CNation& NationOf(CLuaState& state, const char* error)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    // The range test comes first, so GetNation is only asked for 0 to 3. A number out of range and
    // a nation that is not there both end in the same script error.
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        throw CScriptError(error);
    return *n;
}

int Player_GetGold(CLuaState& state)
{
    state.PushInteger(CheckedPlayer().GetAccount().GetBalance());
    return 1;
}

int Player_AlterGold(CLuaState& state)
{
    const std::int32_t amount = LuaCastInt(state, -1);
    // The amount is signed, so this one call covers both rewards and payments: 500 adds gold and
    // -500 takes it. The booking kind files the movement under missions in the accounts.
    GetPlayerHandle().Fetch()->GetAccount().AddMoney(amount, NBooking::Missions);
    return 0;
}

int Player_GetRank(CLuaState& state)
{
    state.PushInteger(CheckedPlayer().GetRank());
    return 1;
}

int Player_GetConvoyList(CLuaState& state)
{
    PushConvoys(state, *GetPlayerHandle().Fetch());
    return 1;
}

int Trader_GetConvoyList(CLuaState& state)
{
    const CHaendlerHandle trader(CHaendlerHandle::Convert(LuaCastUInt(state, -1)));
    PushConvoys(state, *trader.Fetch());
    return 1;
}

int Nation_GetStrength(CLuaState& state)
{
    state.PushInteger(NationOf(state, "LUANation_GetStrength - bad nation number").RateStrength());
    return 1;
}

int Nation_GetNumTowns(CLuaState& state)
{
    state.PushInteger(NationOf(state, "LUANation_GetNumTowns - bad nation number").CountTowns());
    return 1;
}

CHaendler* Player()
{
    return GetPlayerHandle().operator->();
}

CStadt* Town(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CStadtHandle>(state, position, isUnsigned);
}

int Player_SetRank(CLuaState& state)
{
    const std::int32_t rank = LuaCastInt(state, -1);
    Player()->SetRank(std::uint32_t(rank));
    return 0;
}

int Player_GetWealth(CLuaState& state)
{
    return PushNumber(state, Player()->GetWealth());
}

int Player_UpdateWealth(CLuaState& /*state*/)
{
    CHaendler* player = Player();
    player->UpdateWealth(player->GetAccount().GetBalance());
    // The statistic event is optional. When there is one, it is refreshed as well, after the
    // player's own wealth has been recomputed from the current balance.
    if (CEventPlayerStatistic* statistic = CEventPlayerStatistic::GetExisting())
        statistic->UpdateWealth();
    return 0;
}

// The whole reputation with a nation as a signed byte; 100 for index 5, 0 for the others.
std::int32_t ScriptReputation(const CHaendler& player, std::int32_t nation)
{
    if (nation >= 0 && nation < 4)
        return std::int8_t(player.GetReputation(unsigned(nation)) >> 16);
    return nation == 5 ? 100 : 0;
}

int Player_GetReputation(CLuaState& state)
{
    const std::int32_t nation = LuaCastInt(state, -1);
    return PushNumber(state, ScriptReputation(*Player(), nation));
}

int Player_GetRepLevel(CLuaState& state)
{
    const std::int32_t nation = LuaCastInt(state, -1);
    // Each level spans 25 points: 24 gives 0, 25 gives 1, 74 gives 2, and 75 or more gives 3.
    // Without the cap, 100 would give 4. There is no lower cap and the division rounds toward
    // zero, so -30 gives -1.
    return PushNumber(state, std::min(ScriptReputation(*Player(), nation) / 25, 3));
}

int Player_AlterReputation(CLuaState& state)
{
    const std::int8_t delta = std::int8_t(LuaCastInt(state, -1));
    const std::int32_t nation = LuaCastInt(state, -2);
    CHaendler* player = Player();
    // Only the four real nations have a stored reputation. Index 5, which can be queried, and all
    // other numbers are ignored here without an error.
    if (nation >= 0 && nation < 4)
        player->AlterReputation(unsigned(nation), delta);
    return 0;
}

int Player_HasLoM(CLuaState& state)
{
    const std::uint32_t against = LuaCastUInt(state, -1);
    const std::uint32_t nation = LuaCastUInt(state, -2);
    const CHaendler* player = Player();
    // Both numbers are tested before HasLoM runs, and the short circuit keeps an index of 4 or
    // more away from it. Such a pair simply answers 0.
    return PushNumber(state, nation < 4 && against < 4 && player->HasLoM(nation, against) ? 1 : 0);
}

int Player_SetLoM(CLuaState& state)
{
    const std::uint32_t against = LuaCastUInt(state, -1);
    const std::uint32_t nation = LuaCastUInt(state, -2);
    CHaendler* player = Player();
    // A pair out of range changes nothing and raises no error, in line with the query above.
    if (nation < 4 && against < 4)
        player->SetLoM(nation, against, 0);
    return 0;
}

int Player_SetFlag(CLuaState& state)
{
    const std::uint32_t bits = LuaCastUInt(state, -1);
    Player()->SetFlag(bits);
    return 0;
}

int Player_ClearFlag(CLuaState& state)
{
    const std::uint32_t bits = LuaCastUInt(state, -1);
    Player()->ClearFlag(bits);
    return 0;
}

int Player_GetName(CLuaState& state)
{
    const CHaendler* player = Player();
    return PushNameTable(state, player->GetFirstNameId(), player->GetLastNameId());
}

int Player_GetWife(CLuaState& state)
{
    // The player stores only a handle to the wife. It is looked up among the NPCs, so an unmarried
    // player or a handle that no longer resolves gives -1.
    const CNPC* wife = GetNPCHandler().Get(Player()->GetWife());
    return PushNumber(state, wife != nullptr ? std::int64_t(wife->GetHandle().GetValue()) : -1);
}

int Player_HasAnnexMission(CLuaState& state)
{
    const std::uint8_t b = std::uint8_t(LuaCastUInt(state, -1));
    const std::uint8_t a = std::uint8_t(LuaCastUInt(state, -2));
    const CEventAnnexation* annexation =
        FindQueuedEvent<CEventAnnexation>([](const CEventAnnexation&) { return true; });
    return PushNumber(state, annexation != nullptr && annexation->nation == a && annexation->value == b ? 1 : 0);
}

int Player_SetAnnexCounter(CLuaState& state)
{
    const std::uint32_t value = LuaCastUInt(state, -1);
    const std::uint32_t nation = LuaCastUInt(state, -2);
    // Unlike the reputation functions, a bad nation raises an error here, and it does so before
    // the player is touched.
    if (nation >= 4)
        throw CScriptError("LUAPlayer_SetAnnexCounter - bad nation id");
    CHaendler* player = Player();
    // The counters live in the player's extra info record. A player without one is skipped
    // silently.
    if (player->GetInfo() != nullptr)
        player->GetInfo()->AddAnnexCounter(nation, std::uint8_t(value));
    return 0;
}

int Player_GetNumCaptives(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    const CHaendler* player = Player();
    std::int32_t count = 0;
    if (player->GetInfo() != nullptr)
        for (const CObjectHandle h : player->GetInfo()->captives)
            if (const CCaptain* captain = g_Captains.Get(CCaptainHandle(CCaptainHandle::Convert(h.GetValue())));
                captain != nullptr && captain->CaptainNation == nation)
                ++count;
    return PushNumber(state, count);
}

int Player_GetPirateIslandsDestroyed(CLuaState& state)
{
    return PushNumber(state, CAccountLedger::Get().pirateIslandsDestroyed);
}

int Player_GetIslandList(CLuaState& state)
{
    std::vector<std::uint32_t> islands;
    // Walks the whole island pool, asking for each successor by the current island's handle.
    // Inactive islands stay in the pool, so they are filtered out here.
    for (const CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle()))
        if (island->IsActive())
            islands.push_back(island->GetHandle().GetValue());
    PushHandleList(state, islands);
    return 1;
}

int Player_GetOffice(CLuaState& state)
{
    const CStadtHandle town = ReadHandle<CStadtHandle>(state, -1);
    // An office is identified by its owner and its town together. If the player has none in this
    // town, the script gets -1 instead of a handle.
    const CKontor* office = FindKontor(GetPlayerHandle(), town);
    return PushNumber(state, office != nullptr ? std::int64_t(office->GetHandle().GetValue()) : -1);
}

int Player_HasLicence(CLuaState& state)
{
    return PushNumber(state, Town(state, -1, false)->HasLicence() ? 1 : 0);
}

int Player_SetLicence(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    CStadt* town = Town(state, -2, true);
    if (on)
        town->SetLicence(GetPlayerHandle());
    else if (town->HasLicence())
        RevokeLicence(*town, 0);
    return 0;
}

int Player_GetNumBuildings(CLuaState& state)
{
    const CStadt* town = Town(state, -1, false);
    std::int32_t count = 0;
    town->GetHouseList().ForEach([&](const CHouse& house) {
        // Looks at two bits of the kind: bit 2 must be set and bit 1 clear, while bit 0 does not
        // matter. Kinds 4 and 5 count, 6 and 7 do not.
        if ((house.GetKind() & 6) == 4)
            ++count;
    });
    return PushNumber(state, count);
}

// Returns the player's share of the trade counter maximum as a percentage with fractions.
int Player_GetTradeCounter(CLuaState& state)
{
    const CStadt* town = Town(state, -1, false);
    const std::int64_t total = GetTradeCounterMax();
    // Without a total there is no share.
    const std::int64_t share = total != 0 ? (std::int64_t(town->GetPlayerTradeCounter()) * 100 << 16) / total : 0;
    lua_pushnumber(state, double(share) / 65536.0);
    return 1;
}

// Sets the counter from a percentage, the reverse of Player_GetTradeCounter. Percentages below 0
// or above 100 are held at those limits.
int Player_SetTradeCounter(CLuaState& state)
{
    const double percent = LuaCastFloat(state, -1);
    CStadt* town = Town(state, -2, false);
    // The counter is changed only by adding, so it is first brought to zero by adding its
    // negative. Without this step the new share would be put on top of the old one.
    town->AddTradeCounter(-town->GetPlayerTradeCounter());
    // The percentage becomes a fraction with 16 fractional bits: 25 gives 16384, and with a
    // maximum of 200 the counter is set to 50. Both steps round down, so 33 gives 21626 and a
    // counter of 65, which reads back as 32.5.
    const std::int64_t share = std::int64_t(std::clamp(percent * 0.01, 0.0, 1.0) * 65536);
    town->AddTradeCounter(std::int32_t((std::int64_t(GetTradeCounterMax()) * share) >> 16));
    return 0;
}

int Nation_SetLuxuryShortage(CLuaState& state)
{
    const std::uint32_t nation = LuaCastUInt(state, -2);
    // The number is compared at full width before it is narrowed to a byte, so 256 is refused
    // rather than taken for nation 0.
    CNation* n = nation < 4 ? g_Welt.GetNation(std::uint8_t(nation)) : nullptr;
    if (n == nullptr)
        throw CScriptError("LUANation_SetLuxuryShortage - bad nation id");
    // Any non-zero argument is stored as 1, so the nation only ever receives 0 or 1 from here.
    n->SetLuxuryShortage(LuaCastUInt(state, -1) != 0 ? 1 : 0);
    return 0;
}

// The table is the only way to these functions, since they are all local to this source file. A
// new script function needs its entry here as well as its body above.
const SScriptFunctionEntry g_functions[] = {
    {"Player_GetGold", &Player_GetGold},
    {"Player_AlterGold", &Player_AlterGold},
    {"Player_GetRank", &Player_GetRank},
    {"Player_GetConvoyList", &Player_GetConvoyList},
    {"Trader_GetConvoyList", &Trader_GetConvoyList},
    {"Nation_GetStrength", &Nation_GetStrength},
    {"Nation_GetNumTowns", &Nation_GetNumTowns},
    {"Player_SetRank", &Player_SetRank},
    {"Player_GetWealth", &Player_GetWealth},
    {"Player_UpdateWealth", &Player_UpdateWealth},
    {"Player_GetReputation", &Player_GetReputation},
    {"Player_GetRepLevel", &Player_GetRepLevel},
    {"Player_AlterReputation", &Player_AlterReputation},
    {"Player_HasLoM", &Player_HasLoM},
    {"Player_SetLoM", &Player_SetLoM},
    {"Player_SetFlag", &Player_SetFlag},
    {"Player_ClearFlag", &Player_ClearFlag},
    {"Player_GetName", &Player_GetName},
    {"Player_GetWife", &Player_GetWife},
    {"Player_HasAnnexMission", &Player_HasAnnexMission},
    {"Player_SetAnnexCounter", &Player_SetAnnexCounter},
    {"Player_GetNumCaptives", &Player_GetNumCaptives},
    {"Player_GetPirateIslandsDestroyed", &Player_GetPirateIslandsDestroyed},
    {"Player_GetIslandList", &Player_GetIslandList},
    {"Player_GetOffice", &Player_GetOffice},
    {"Player_HasLicence", &Player_HasLicence},
    {"Player_SetLicence", &Player_SetLicence},
    {"Player_GetNumBuildings", &Player_GetNumBuildings},
    {"Player_GetTradeCounter", &Player_GetTradeCounter},
    {"Player_SetTradeCounter", &Player_SetTradeCounter},
    {"Nation_SetLuxuryShortage", &Nation_SetLuxuryShortage},
};

}  // namespace

// Hands out a view of the static table above, the only name this source file offers to the rest of
// the program.
std::span<const SScriptFunctionEntry> PlayerTraderNationFunctions()
{
    return g_functions;
}
