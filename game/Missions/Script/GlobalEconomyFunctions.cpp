// The global script functions of prices and rewards: the standard price of a good, the rewards
// scaled by the player's rank, a reward in goods a town makes, the supply of goods over the
// towns of chosen nations (degree, daily consumption, stock in days) and a scheduled change of a
// town's goods.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventTownGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>
#include <vector>

namespace {

// Arguments are read from the top of the Lua stack down, the last one at -1, and the return value
// is the number of results pushed. Once narrowed to a byte, a good of 19 or more ends in a script
// error before any price is looked up.
int Global_GetSWP(CLuaState& state)
{
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -1));
    if (good >= 19)
        throw CScriptError("LUAGlobal_GetSWP - invalid goods id");
    state.PushInteger(CTradePrice::GetBasePrice(good));
    return 1;
}

// Grows with the level and with the player's rank bonus of column 0: level 1 and a bonus of 3 give
// 2 * 5 * 5000 = 50000, halved to 25000. The + 1 and + 2 keep the reward above zero at level 0 and
// bonus 0, where it is 5000.
int Global_CalcStandardReward(CLuaState& state)
{
    const std::uint32_t level = LuaCastUInt(state, -1);
    const CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t factor = player->GetRankBonus(0);
    const std::int32_t product = std::int32_t((level + 1) * std::uint32_t(factor + 2) * 5000u);
    state.PushInteger(product / 2);
    return 1;
}

// Gives the script the raw rank bonus, which the two standard rewards read from column 0. A column
// other than 0 or 1, or a player handle that resolves to nothing, throws instead of returning a
// default.
int Global_RewardBase(CLuaState& state)
{
    const std::int32_t column = LuaCastInt(state, -1);
    const CHaendler* player = GetPlayerHandle().Resolve();
    if ((column != 0 && column != 1) || player == nullptr)
        throw NOrvane::CException(0, "LUAGlobal_RewardBase - Failed to execute function!");
    state.PushInteger(player->GetRankBonus(unsigned(column)));
    return 1;
}

int Global_CalcStandardGoodsReward(CLuaState& state)
{
    const std::int32_t value = LuaCastInt(state, -1);
    const CStadt* town = HandleObject<CStadtHandle>(state, -2, true);
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    std::int32_t n = 2;
    // Every three ranks add one kind of good, held between 1 and 4: rank 2 gives 1, rank 7 gives
    // 2, rank 12 and above give 4.
    if (player != nullptr)
        n = std::max<std::int32_t>(std::min<std::int32_t>(player->GetRank() / 3, 4), 1);
    // The worth is split evenly over n kinds, so a value of 100 with a bonus of 6 and n = 3 gives
    // 200 of each. The division uses n and not the later count, so a town with fewer candidates
    // hands out less in total.
    const std::int32_t amount = value * GetPlayerHandle().operator->()->GetRankBonus(0) / n;
    std::vector<std::uint8_t> candidates;
    // These goods qualify only if the town's production mask has their bit set, while the two
    // groups below join by n alone, whatever the town makes.
    for (const std::uint8_t good : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15})
        if ((town->GetProductionMask() >> good & 1) != 0)
            candidates.push_back(good);
    if (n > 2)
        for (const std::uint8_t good : {8, 9, 10, 11})
            candidates.push_back(good);
    if (n > 3)
        for (const std::uint8_t good : {16, 17, 18})
            candidates.push_back(good);
    const std::int32_t count = std::min<std::int32_t>(n, std::int32_t(candidates.size()));
    lua_createtable(state, count, 1);
    // Draws without repetition: the chosen good is overwritten by the last candidate and the list
    // shrinks by one. As count never exceeds the number of candidates, the modulo never meets an
    // empty list.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t pos = g_Welt.GetRandom().Next() % candidates.size();
        lua_createtable(state, 0, 2);
        lua_pushinteger(state, candidates[pos]);
        lua_setfield(state, -2, "goods");
        lua_pushinteger(state, amount);
        lua_setfield(state, -2, "amount");
        // Entries are numbered from 0, so Lua's length operator and ipairs don't cover the first
        // one; scripts need the "size" field set below.
        lua_rawseti(state, -2, i);
        candidates[pos] = candidates.back();
        candidates.pop_back();
    }
    lua_pushinteger(state, count);
    lua_setfield(state, -2, "size");
    return 1;
}

// The nation mask of an optional last argument: a table's numbers set their bits, anything else
// takes all nations.
std::uint32_t NationMask(lua_State* L)
{
    if (lua_gettop(L) < 1 || !lua_istable(L, -1))
        return 255;
    std::uint32_t mask = 0;
    const int list = lua_absindex(L, -1);
    // Reads from index 1 up to the first value that is no number, so a gap ends the list. {0, 2}
    // gives mask 5, and an empty table gives 0, which selects no town.
    for (lua_Integer i = 1;; ++i) {
        CLuaStackGuard guard(L);
        lua_rawgeti(L, list, i);
        if (!LuaIsNumber(L, -1))
            break;
        // The modulo keeps the shift below the width of the word; 33 therefore sets bit 1.
        mask |= 1u << (LuaCastUInt(L, -1) % 32);
    }
    return mask;
}

// The towns whose nation is in the mask, in the world's order.
template <class F>
void ForTowns(std::uint32_t mask, F&& visit)
{
    // The test against 32 must come before the shift, which is undefined for larger counts.
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        if (town->GetNation() < 32 && (mask >> town->GetNation() & 1) != 0)
            visit(*town);
}

// The raw material a town's offices use a day, added per good.
void AddOfficeRawNeeds(const CStadt& town, std::int64_t (&needs)[20])
{
    for (const CKontor* office = g_Kontors.Get(town.GetFirstKontorHandle()); office != nullptr;
         office = g_Kontors.Get(office->GetNextKontorInTown())) {
        const CHaendler* owner = g_Traders.Get(office->GetOwner());
        const bool planned = owner == nullptr || !owner->IsPlayer();
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
            // 255 stands for no raw material. The test below drops it and also keeps the index
            // inside the array, whose contents are added to and never reset here.
            std::uint8_t raw = 255;
            std::int32_t rawUnits = 0;
            node->GetDailyAmount(raw, rawUnits, planned, true, false);
            if (raw < 19)
                needs[raw] += rawUnits;
        }
    }
}

constexpr int LISTED_GOODS = 19;

// Stock and the four marks are summed over the chosen towns first and compared afterwards, so
// plenty in one town offsets want in another. The degree then runs linearly from mark to mark:
// with marks 10, 20, 40, 80 a stock of 30 lies halfway through the third band and reads 2.5.
int Global_GetSupplyDegree(CLuaState& state)
{
    const std::uint32_t mask = NationMask(state);
    std::uint32_t stock[LISTED_GOODS] = {}, marks[LISTED_GOODS][4] = {};
    ForTowns(mask, [&](const CStadt& town) {
        for (std::uint8_t good = 0; good < LISTED_GOODS; ++good) {
            stock[good] += std::uint32_t(town.GetGoods().GetUnits(good));
            for (std::uint8_t m = 0; m < 4; ++m)
                marks[good][m] += std::uint32_t(town.GetThreshold(good, m));
        }
    });
    lua_createtable(state, LISTED_GOODS, 1);
    for (int good = 0; good < LISTED_GOODS; ++good) {
        const std::uint32_t s = stock[good];
        const std::uint32_t* m = marks[good];
        // A band without width (or a first mark of 0) reads as its upper end.
        const auto band = [](std::uint32_t base, std::uint32_t above, std::uint32_t low, std::uint32_t high) {
            // Only the lowest band can get here, since the others are entered with a stock above
            // their lower mark and not above their upper one. With no town selected all sums are 0
            // and each good reads 1.0.
            if (high <= low)
                return double(base + 1);
            // Widening to 64 bits before the shift keeps the top bits of the difference. The
            // quotient is at most 2^32, which the next line turns into exactly 1.
            const std::uint64_t fraction = (std::uint64_t(above - low) << 32) / (high - low);
            return double(base) + double(fraction) / 4294967296.0;
        };
        double degree;
        if (s > m[3])
            degree = 4.0;
        else if (s > m[2])
            degree = band(3, s, m[2], m[3]);
        else if (s > m[1])
            degree = band(2, s, m[1], m[2]);
        else if (s > m[0])
            degree = band(1, s, m[0], m[1]);
        else
            degree = band(0, s, 0, m[0]);
        lua_pushnumber(state, std::min(degree, 4.0));
        lua_rawseti(state, -2, good);
    }
    lua_pushinteger(state, LISTED_GOODS);
    lua_setfield(state, -2, "size");
    return 1;
}

int Global_GetDailyConsumption(CLuaState& state)
{
    const std::uint32_t mask = NationMask(state);
    std::int64_t needs[20] = {};
    ForTowns(mask, [&](const CStadt& town) {
        AddOfficeRawNeeds(town, needs);
        // The towns' own consumption is asked for goods 0 to 15 only; 16 to 18 get their figure
        // from the offices' raw needs alone.
        for (std::uint8_t good = 0; good < 16; ++good)
            needs[good] += town.GetDailyConsumption(good);
    });
    lua_createtable(state, LISTED_GOODS, 1);
    for (int good = 0; good < LISTED_GOODS; ++good) {
        lua_pushinteger(state, std::int32_t(needs[good]));
        lua_rawseti(state, -2, good);
    }
    lua_pushinteger(state, LISTED_GOODS);
    lua_setfield(state, -2, "size");
    return 1;
}

// The good is the first argument, the nation the second, and 255 takes nations 0 to 3 together.
// Stock and use are summed over all their towns before the one division, so the result is no
// average of the towns' days.
int Global_GetStockInDays(CLuaState& state)
{
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -2));
    if (good > 19)
        throw CScriptError("LUAGlobal_GetStockInDays - bad goods id");
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    std::int64_t stock = 0, consumption = 0;
    for (std::uint8_t n = 0; n < 4; ++n) {
        const CNation* record = g_Welt.GetNation(n);
        if ((nation != 255 && nation != n) || record == nullptr)
            continue;
        for (const CObjectHandle h : const_cast<CNation*>(record)->GetTowns()) {
            const CStadt* town = g_Towns.Get(CStadtHandle(CStadtHandle::Convert(h.GetValue())));
            if (town == nullptr)
                continue;
            stock += town->GetGoods().GetUnits(good);
            consumption += town->GetDailyConsumption(good);
            // Must start at zero for each town, because the helper adds to what it finds; a shared
            // array would count earlier towns again.
            std::int64_t needs[20] = {};
            AddOfficeRawNeeds(*town, needs);
            consumption += good < 20 ? needs[good] : 0;
        }
    }
    // Whole days, rounded down: 100 in stock at 30 a day gives 3. No consumption also gives 0,
    // which a script can't tell from a stock of less than a day.
    state.PushInteger(consumption != 0 ? std::int32_t(stock / consumption) : 0);
    return 1;
}

// Takes town, good, amount and extra in this order. The event's handle is dropped on return, so
// the script gets nothing by which to reach the event later.
int Global_CreateTownGoodsEvent(CLuaState& state)
{
    const std::uint8_t extra = std::uint8_t(LuaCastUInt(state, -1));
    const std::uint32_t amount = LuaCastUInt(state, -2);
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -3));
    const CStadtHandle town = ReadHandle<CStadtHandle>(state, -4);
    CEventHandle event;
    CreateTownGoodsEvent(event, town, good, std::int32_t(amount), extra);
    return 0;
}

// Pairs each script name with its function. A new function has to be entered here to be part of
// what GlobalEconomyFunctions hands out.
const SScriptFunctionEntry g_functions[] = {
    {"Global_GetSWP", &Global_GetSWP},
    {"Global_CalcStandardReward", &Global_CalcStandardReward},
    {"Global_RewardBase", &Global_RewardBase},
    {"Global_CalcStandardGoodsReward", &Global_CalcStandardGoodsReward},
    {"Global_GetSupplyDegree", &Global_GetSupplyDegree},
    {"Global_GetDailyConsumption", &Global_GetDailyConsumption},
    {"Global_GetStockInDays", &Global_GetStockInDays},
    {"Global_CreateTownGoodsEvent", &Global_CreateTownGoodsEvent},
};

}  // namespace

// The span refers to the static table without copying it, so it stays valid while the program
// runs.
std::span<const SScriptFunctionEntry> GlobalEconomyFunctions()
{
    return g_functions;
}
