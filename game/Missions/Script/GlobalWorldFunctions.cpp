// The global script functions that look at the world: the player, the clock, the towns, the
// nations, map regions, sea-marker places and chance.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Turns a failed nation lookup into a script error carrying the caller's own message, so callers
// can hold a reference and need no null test of their own.
CNation& NationOf(std::uint32_t nation, const char* error)
{
    CNation* n = g_Welt.GetNation(nation);
    if (n == nullptr)
        throw CScriptError(error);
    return *n;
}

// As with all functions in the table below, arguments are read from the top of the Lua stack (-1
// is the last one), and the returned int is the number of results left on it.
int Global_GetPlayer(CLuaState& state)
{
    state.PushInteger(std::int32_t(GetPlayerHandle().GetValue()));
    return 1;
}

int Global_GetWorldTime(CLuaState& state)
{
    // The unsigned clock is cast to a signed number with its bits kept, so a time from 0x80000000
    // upwards reaches the script as a negative value.
    state.PushInteger(std::int32_t(g_Welt.GetTime()));
    return 1;
}

// Gives the tick a number of days ahead at which a deadline ends, and never the current tick or an
// earlier one, except where the unsigned clock wraps.
int Global_CalcEndDate(CLuaState& state)
{
    const std::int32_t days = LuaCastInt(state, -1);
    const std::uint32_t now = g_Welt.GetTime();
    // Clearing the low byte goes back to the start of the current 256-tick block, and adding 255
    // moves to its last tick. With now = 1000 and days = 0 this gives 768 + 255 = 1023.
    std::uint32_t end = (now & ~0xffu) + std::uint32_t(days) * CWelt::TICKS_PER_DAY + 255;
    // On the last tick of a block with days = 0 the sum equals now (1023 gives 1023), so the end
    // moves on to 1024. A negative count that lands in the past gets the same treatment.
    if (end <= now)
        end = now + 1;
    state.PushInteger(std::int32_t(end));
    return 1;
}

// Starts a walk over the towns that Global_GetNextTown carries on. Both return -1 when there is no
// further town, which is the script's signal to stop.
int Global_GetFirstTown(CLuaState& state)
{
    const CStadt* town = g_Towns.GetFirst();
    state.PushInteger(town != nullptr ? std::int32_t(town->GetHandle().GetValue()) : -1);
    return 1;
}

int Global_GetNextTown(CLuaState& state)
{
    const CStadt* town = g_Towns.GetNext(ReadHandle<CStadtHandle>(state, -1));
    state.PushInteger(town != nullptr ? std::int32_t(town->GetHandle().GetValue()) : -1);
    return 1;
}

int Global_GetTownHandleFromPos(CLuaState& state)
{
    // Only the low eight bits of the position count, so 256 reads as 0 and -1 as 255.
    const std::uint8_t index = std::uint8_t(LuaCastInt(state, -1));
    state.PushInteger(std::int32_t(CWelt::GetTownByIndex(index).GetValue()));
    return 1;
}

// Collects the matching towns first and draws once from the list, so the world's random sequence
// moves by one step however many towns were passed over.
int Global_RandomTown(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -2));
    const bool governorOnly = LuaCastInt(state, -1) != 0;
    std::vector<std::uint32_t> towns;
    // Nation 255 matches every town, whatever its nation. The governor condition comes on top of
    // the nation, so both must hold when a nation and the flag are given.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        if ((nation == 255 || t->GetNation() == nation) && (!governorOnly || t->IsGovernorSeat()))
            towns.push_back(t->GetHandle().GetValue());
    // Tested before the draw, because an empty list has no valid index to draw. The script gets an
    // error here, not a -1.
    if (towns.empty())
        throw CScriptError("LUAGlobal_RandomTown - No town found!");
    state.PushInteger(std::int32_t(towns[g_Welt.GetRandom().Next(std::uint32_t(towns.size()))]));
    return 1;
}

int Global_DiscoverTown(CLuaState& state)
{
    const CStadtHandle town = ReadHandle<CStadtHandle>(state, -1);
    town->MarkVisible();
    return 0;
}

int Global_GetRandomIsland(CLuaState& state)
{
    std::vector<std::uint32_t> islands;
    for (const CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
        islands.push_back(i->GetHandle().GetValue());
    // With no islands at all the script gets -1 and no random number is used up, whereas
    // Global_RandomTown throws when its list is empty.
    state.PushInteger(islands.empty() ? -1
                                      : std::int32_t(islands[g_Welt.GetRandom().Next(std::uint32_t(islands.size()))]));
    return 1;
}

int Global_CreateName(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastInt(state, -1));
    std::uint8_t first = 0, last = 0;
    // One number is drawn from the world's random sequence and cut to its low byte. The call fills
    // in first and last by reference, and these two indexes are what the script receives as a
    // table.
    g_Names.CreateRandomName(first, last, std::uint8_t(g_Welt.GetRandom().Next()), nation);
    return PushNameTable(state, first, last);
}

// Draws among the name indexes whose bit is set in the islands' nameMask. Only bits 0 to 29 are
// looked at.
int Global_GetRandomPirateName(CLuaState& state)
{
    std::vector<std::uint8_t> used;
    for (std::uint8_t i = 0; i < 30; ++i)
        if ((g_Islands.nameMask >> i) & 1u)
            used.push_back(i);
    CRandom& random = g_Welt.GetRandom();
    // A mask of binary 1010 gives the list {1, 3}, and a draw of 1 then returns 3. If no bit is
    // set, any index from 0 to 29 may come back. Both branches take exactly one draw.
    state.PushInteger(used.empty() ? std::int32_t(random.Next(30)) : used[random.Next(std::uint32_t(used.size()))]);
    return 1;
}

// Whether a convoy of the kind asked for passes the list's filter.
bool PassesConvoyFilter(const CKonvoi& convoy, std::uint32_t filter)
{
    // The meaning of the filter depends on the convoy type: a trader handle or nation, an island's
    // name index, or a nation. In these cases 0xffffffff lets everything pass, unless it resolves
    // to a trader.
    switch (convoy.Type) {
    case CONVOY_AI_TRADER: {
        // The number is tried as a trader handle first. Only when no such trader exists is it
        // compared as a nation, so a value that resolves to a trader is never read as a nation.
        const CHaendlerHandle trader(CHaendlerHandle::Convert(filter));
        if (trader.Resolve() != nullptr)
            return convoy.GetOwnerTrader() == trader;
        return convoy.Nation == filter || filter == 0xffffffffu;
    }
    case CONVOY_PIRATE:
        // The owner island is read before the wildcard is tested, so a pirate convoy needs its
        // island even when the script asks for all of them.
        return convoy.GetOwnerIsland()->NameIndex == filter || filter == 0xffffffffu;
    case CONVOY_MILITARY:
    case CONVOY_TRANSPORT:
    case CONVOY_BUCCANEER:
        return convoy.Nation == filter || filter == 0xffffffffu;
    // Other types have nothing to filter by, so they pass whatever value the script gave.
    default:
        return true;
    }
}

int Global_GetConvoyList(CLuaState& state)
{
    const std::uint8_t kind = std::uint8_t(LuaCastUInt(state, -2));
    const std::uint32_t filter = LuaCastUInt(state, -1);
    std::vector<std::uint32_t> handles;
    // The type must match exactly. There is no value for all kinds here, unlike the 255 of
    // Global_GetShipTypeCount, since one filter value could not fit every kind.
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == kind && PassesConvoyFilter(*k, filter))
            handles.push_back(k->GetHandle().GetValue());
    PushHandleList(state, handles);
    return 1;
}

// Counts ships of one type across the convoys by walking their ship lists. Ships that belong to no
// convoy are therefore not counted.
int Global_GetShipTypeCount(CLuaState& state)
{
    const std::uint8_t type = std::uint8_t(LuaCastUInt(state, -2));
    const std::uint8_t kind = std::uint8_t(LuaCastUInt(state, -1));
    std::int32_t count = 0;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        // Kind 255 takes in the convoys of every type.
        if (kind != 255 && k->Type != kind)
            continue;
        // The loop stops at the ship count or at MAX_SHIPS, whichever is lower, so it stays inside
        // the array. A handle that finds no ship is passed over.
        for (std::uint8_t i = 0; i < k->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
            if (const CSchiff* ship = g_Ships.Get(k->Ships[i]); ship != nullptr && ship->GetShipType() == type)
                ++count;
    }
    state.PushInteger(count);
    return 1;
}

// Both numbers must lie in 0 to 3, but only the second nation is looked up, and it is asked
// whether it is at war with the first. The answer is pushed as 1 or 0.
int Global_IsWar(CLuaState& state)
{
    const std::uint8_t a = std::uint8_t(LuaCastInt(state, -2));
    const std::uint8_t b = std::uint8_t(LuaCastInt(state, -1));
    if (a > 3 || b > 3)
        throw CScriptError("LUAGlobal_IsWar - invalid nation number(s)");
    const CNation& nation = NationOf(b, "LUAGlobal_IsWar - invalid nation number(s)");
    state.PushInteger(nation.IsAtWar(a) ? 1 : 0);
    return 1;
}

int Global_SetRelations(CLuaState& state)
{
    // The peace event is required before the arguments are looked at, so a call with nations out
    // of range still throws when the event is absent.
    if (CEventPeace::Find() == nullptr)
        throw CScriptError("LUAGlobal_SetRelations - no EVENT_PEACE found!");
    // Nations are kept as 32-bit values until the range test has passed. Cut to a byte first, 256
    // would turn into nation 0 and change its relations.
    const std::uint32_t a = LuaCastUInt(state, -4);
    const std::uint32_t b = LuaCastUInt(state, -3);
    const std::uint32_t relation = LuaCastUInt(state, -2);
    const std::uint32_t date = LuaCastUInt(state, -1);
    // Nations outside 0-3 (and a nation with itself) change nothing.
    if (a <= 3 && b <= 3)
        CEventPeace::SetRelations(std::uint8_t(a), std::uint8_t(b), std::uint8_t(relation), date);
    return 0;
}

int Global_GetRelationChangeDate(CLuaState& state)
{
    const std::uint8_t a = std::uint8_t(LuaCastUInt(state, -2));
    const std::uint8_t b = std::uint8_t(LuaCastUInt(state, -1));
    // The date comes from the peace event, so the call cannot answer without it and throws.
    if (CEventPeace::Find() == nullptr)
        throw CScriptError("LUAGlobal_RelationChangeDate - EVENT_PEACE missing");
    state.PushInteger(std::int32_t(CEventPeace::ChangeDate(a, b)));
    return 1;
}

int Global_SetNextMilitaryControl(CLuaState& state)
{
    const std::uint32_t nation = LuaCastUInt(state, -2);
    const std::uint32_t date = LuaCastUInt(state, -1);
    // Tested before the cast to a byte, which would turn 256 into nation 0. A nation outside the
    // range, or one without a timers event, is ignored silently.
    if (nation > 255)
        return 0;
    if (CEventNationTimers* timers = CEventNationTimers::Find(std::uint8_t(nation)))
        timers->SetNextMilitaryControl(date);
    return 0;
}

int Global_GetLastBuccActionDate(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -2));
    const std::uint8_t other = std::uint8_t(LuaCastUInt(state, -1));
    const char* const error = "LUAGlobal_GetLastBuccActionDate - bad parameters";
    // The date is kept per pair of different nations and read from the first one's record, so a
    // nation paired with itself is an error here, not a zero.
    if (nation > 3 || other > 3 || nation == other)
        throw CScriptError(error);
    state.PushInteger(std::int32_t(NationOf(nation, error).GetLastBuccActionDate(other)));
    return 1;
}

// The fine (48 regions) or the coarse (12 directions) region of the position table on top.
int RegionOf(CLuaState& state, bool fine)
{
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -1, x, y);
    std::int32_t region = 0, direction = 0;
    // One lookup yields both indexes and the flag picks which one is pushed. The coordinates are
    // cut to 16 bits on the way in.
    CWelt::GetPosDescrIdx(std::int16_t(x), std::int16_t(y), region, direction);
    state.PushInteger(fine ? region : direction);
    return 1;
}

int Global_GetPosDescrIdx(CLuaState& state)
{
    return RegionOf(state, true);
}

int Global_GetDirDescrIdx(CLuaState& state)
{
    return RegionOf(state, false);
}

// The position is a result, not an input: x and y start at 0 and Create fills them in for the kind
// of marker asked for. A kind outside 0 to 6 throws NOrvane::CException, where the other checks in
// this group throw CScriptError.
int Global_FindSMPosOnSea(CLuaState& state)
{
    const std::int32_t kind = LuaCastInt(state, -1);
    if (kind < 0 || kind > 6)
        throw NOrvane::CException(
            0, "CSeaMarker::Create - Attempted to create action seamarker with no GameWorld present");
    std::int16_t x = 0, y = 0;
    CSeaMarker::Create(std::uint8_t(kind), x, y);
    PushPosition(state, x, y);
    return 1;
}

// Looks for a water position at distance r from a centre that must itself be water. The sixteen
// points of the compass are tried in random order and the first wet one is returned.
int Global_FindPosOnCircle(CLuaState& state)
{
    lua_State* L = state;
    std::int32_t cx = 0, cy = 0;
    ReadPosition(L, -2, cx, cy, true);
    // Cutting the radius to 16 bits keeps the products below in range: 32767 * 60547 still fits a
    // signed 32-bit number. Zero, negative and small radii all become 10.
    std::int32_t r = std::int16_t(LuaCastInt(L, -1));
    if (r < 10)
        r = 10;
    const CNavData* nav = CNavData::Get();
    if (nav == nullptr || !nav->IsWater(MapPos(cx, cy)))
        throw CScriptError("LUAGlobal_FindPosOnCircle - invalid postion");
    // Sixteen directions clockwise from north: the sines of 22.5, 45 and 67.5 degrees in 16.16.
    const std::int32_t s = (r * 25079) >> 16, h = (r * 46340) >> 16, c = (r * 60547) >> 16;
    // North is towards smaller y, so the first entry is (0, -r). For r = 100 the second, 22.5
    // degrees on, is (38, -92).
    const std::int32_t offsets[16][2] = {{0, -r}, {s, -c}, {h, -h}, {c, -s}, {r, 0},  {c, s},   {h, h},   {s, c},
                                         {0, r},  {-s, c}, {-h, h}, {-c, s}, {-r, 0}, {-c, -s}, {-h, -h}, {-s, -c}};
    MapPos candidates[16];
    for (int k = 0; k < 16; ++k)
        candidates[k] = MapPos(std::int16_t(cx + offsets[k][0]), std::int16_t(cy + offsets[k][1]));
    // Each candidate is drawn once: the last one left takes the place of a dry one.
    for (std::uint32_t left = 16; left > 0;) {
        // If index 5 is drawn first and is dry, left drops to 15, candidate 15 moves into slot 5
        // and the next draw covers 0 to 14. No point is tested twice and at most sixteen draws are
        // made, but their number depends on the map.
        const std::uint32_t j = g_Welt.GetRandom().Next(left);
        if (nav->IsWater(candidates[j])) {
            PushPosition(L, candidates[j].x, candidates[j].y);
            return 1;
        }
        --left;
        // When the dry candidate was already the last one, lowering left has removed it and
        // nothing has to move.
        if (j != left)
            candidates[j] = candidates[left];
    }
    throw CScriptError("LUAGlobal_FindPosOnCircle - failed to find a valid postion");
}

int Global_GetTravelTime(CLuaState& state)
{
    lua_State* L = state;
    // The coordinates as they stand, without casts: a missing one (or no table) reads as 0.
    auto read = [&](int table) {
        // An index below 1 means the script passed too few arguments. The indexes are absolute
        // because the two pushes below would shift one counted from the top.
        if (table < 1 || !lua_istable(L, table))
            return MapPos(0, 0);
        lua_getfield(L, table, "X");
        lua_getfield(L, table, "Y");
        const MapPos at(LuaToNumber(L, -2), LuaToNumber(L, -1));
        lua_pop(L, 2);
        return at;
    };
    // The top is taken once, before anything is pushed. Start, target and speed are the last three
    // arguments, so with only two given the start index is 0 and reads as (0, 0).
    const int top = lua_gettop(L);
    const std::uint32_t speed = LuaCastUInt(L, -1);
    const MapPos from = read(top - 2);
    const MapPos to = read(top - 1);
    state.PushInteger(std::int32_t(CWelt::GetTravelTime(from, to, speed)));
    return 1;
}

int Global_CalcRoutePoint(CLuaState& state)
{
    lua_State* L = state;
    if (lua_gettop(L) < 3)
        throw CScriptError("LUAGlobal_CalcRoutePoint - invalid number of arguments");
    std::int32_t fx = 0, fy = 0, tx = 0, ty = 0;
    ReadPosition(L, -3, fx, fy);
    ReadPosition(L, -2, tx, ty);
    const std::uint32_t percent = LuaCastUInt(L, -1);
    // The start is the answer for 0 percent, and also when there is no navigation data.
    MapPos out(fx, fy);
    // From 100 percent on the target is returned exactly, without asking the navigation data. What
    // remains is 1 to 99, which fits the byte passed on.
    if (percent >= 100)
        out = MapPos(tx, ty);
    else if (percent > 0)
        if (CNavData* nav = CNavData::Get())
            nav->CalcRoutePoint(MapPos(fx, fy), MapPos(tx, ty), std::uint8_t(percent), out);
    PushPosition(L, out.x, out.y);
    return 1;
}

// Side 0 gives a point with y = 1 and side 1 a point with x = 4863. Any other side, including -1,
// which becomes 255 as a byte, starts from a random point and leaves the choice to PickMapEdgePos.
int Global_CalcEuropePoint(CLuaState& state)
{
    const std::uint8_t side = std::uint8_t(LuaCastInt(state, -1));
    CRandom& random = g_Welt.GetRandom();
    MapPos at;
    if (side == 0) {
        // The draw covers 0 to 2283, so x runs from 2580 to 4863.
        at = MapPos(std::int32_t(2580 + random.Next(2284)), 1);
    } else if (side == 1) {
        at = MapPos(4863, std::int32_t(random.Next(2000)));
    } else {
        // The two draws stand in separate statements to fix their order. As arguments of one call
        // they could be evaluated either way round, and the same random sequence could give
        // different points.
        const std::int16_t x = std::int16_t(random.Next(4864));
        const std::int16_t y = std::int16_t(random.Next(3840));
        at = PickMapEdgePos(x, y);
    }
    PushPosition(state, at.x, at.y);
    return 1;
}

// The one table behind all the APoint functions, so a lock set through one of them is seen by the
// others.
CSchatzPosTable& HidingPlaces()
{
    return CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
}

int Global_IsAPointUsed(CLuaState& state)
{
    const std::uint16_t index = std::uint16_t(LuaCastUInt(state, -1));
    const CSchatzPosTable& places = HidingPlaces();
    // The bounds test comes first and keeps Entry from being asked for an index beyond the table.
    // Such an index gives 0, the same answer as an unused place.
    state.PushInteger(index < places.Count() && places.Entry(index).uses != 0 ? 1 : 0);
    return 1;
}

int Global_GetAPointPos(CLuaState& state)
{
    const std::uint32_t index = LuaCastUInt(state, -1);
    const CSchatzPosTable& places = HidingPlaces();
    // Compared at 32 bits, before the cast to 16, so 65536 is refused instead of turning into
    // entry 0. The refusal is the number -1 where a script otherwise gets a position table.
    if (index >= places.Count()) {
        state.PushInteger(-1);
        return 1;
    }
    const CSchatzPosTable::SEntry& e = places.Entry(std::uint16_t(index));
    PushPosition(state, e.x, e.y);
    return 1;
}

int Global_LockAPoint(CLuaState& state)
{
    const std::uint16_t index = std::uint16_t(LuaCastUInt(state, -2));
    const bool lock = LuaCastUInt(state, -1) != 0;
    CSchatzPosTable& places = HidingPlaces();
    if (index >= places.Count())
        return 0;
    // Locking adds a use and unlocking releases one. Global_IsAPointUsed and
    // Global_GetRandomAPoint see the result because they test the same uses value against zero.
    if (lock)
        places.AddUse(index);
    else
        places.Release(index, 0, 0);
    return 0;
}

// Draws among the entries with no use but does not lock the one it returns. A script that wants to
// keep the place has to call Global_LockAPoint, or a later draw may return it again.
int Global_GetRandomAPoint(CLuaState& state)
{
    const CSchatzPosTable& places = HidingPlaces();
    std::vector<std::uint16_t> free;
    for (std::uint16_t i = 0; i < places.Count(); ++i)
        if (places.Entry(i).uses == 0)
            free.push_back(i);
    // With nothing free the result is 0, which is also a valid index, and no random number is
    // drawn.
    state.PushInteger(free.empty() ? 0 : free[g_Welt.GetRandom().Next(std::uint32_t(free.size()))]);
    return 1;
}

// Draws from the world's sequence a number from 0 to n - 1, so 6 gives 0 to 5.
int Global_RandomNumber(CLuaState& state)
{
    const std::int32_t n = LuaCastInt(state, -1);
    // No draw for a range that holds no number.
    state.PushInteger(n >= 1 ? std::int32_t(g_Welt.GetRandom().Next(std::uint32_t(n))) : 0);
    return 1;
}

int Global_Rand(CLuaState& state)
{
    const std::uint32_t n = LuaCastUInt(state, -1);
    if (n < 2) {
        state.PushInteger(0);
        return 1;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // A generator of its own, seeded from the clock, leaves the world's random sequence untouched.
    // Two calls with the same n in the same millisecond return the same number.
    CRandom random(std::uint32_t(ms.count()));
    state.PushInteger(std::int32_t(random.Next(n)));
    return 1;
}

int Global_Modulo(CLuaState& state)
{
    const std::int32_t a = LuaCastInt(state, -2);
    const std::int32_t b = LuaCastInt(state, -1);
    // A divisor below 1 gives 0, which avoids a division by zero. The result takes the sign of the
    // first number, so -7 modulo 3 is -1, not 2.
    state.PushInteger(b >= 1 ? a % b : 0);
    return 1;
}

int Global_RoundValue(CLuaState& state)
{
    const std::int32_t value = LuaCastInt(state, -2);
    const std::int32_t step = LuaCastInt(state, -1);
    // Values from zero up go to the next multiple of step: 101 with step 50 gives 150 / 50 = 3 and
    // so 150, while 100 gives 149 / 50 = 2 and stays 100. The sum is done in 64 bits so that
    // adding the step cannot overflow.
    if (step > 1)
        state.PushInteger(std::int32_t(std::int64_t(step) * ((std::int64_t(value) + step - 1) / step)));
    else
        state.PushInteger(value);
    return 1;
}

// A number gives the whole root rounded down, so 99 gives 9. A value that LuaIsNumber does not
// accept is cast to a float and gives a fractional root.
int Global_Sqrt(CLuaState& state)
{
    lua_State* L = state;
    if (LuaIsNumber(L, -1)) {
        const std::uint32_t x = std::uint32_t(LuaToNumber(L, -1));
        std::uint32_t r = std::uint32_t(std::sqrt(double(x)));
        // These loops correct a floating-point root that is off by one, so that r * r <= x < (r +
        // 1) * (r + 1) holds. The products need 64 bits: for r = 65535 the upper one is 2^32.
        while (std::uint64_t(r) * r > x)
            --r;
        while (std::uint64_t(r + 1) * (r + 1) <= x)
            ++r;
        state.PushInteger(std::int32_t(r));
        return 1;
    }
    lua_pushnumber(L, std::sqrt(LuaCastFloat(L, -1)));
    return 1;
}

// The row is the nation, 0 to 3, and the draw picks the column, so a type listed in a row has a
// chance of one in three.
const std::uint8_t ESCORT_TYPES[4][3] = {{8, 10, 15}, {7, 9, 13}, {7, 8, 12}, {8, 11, 14}};
// Row 0 has only three types. Its last column is filler and must stay out of the draw.
const std::uint8_t TRANSPORT_TYPES[4][4] = {{5, 7, 8, 0}, {5, 7, 8, 13}, {5, 6, 7, 8}, {5, 7, 8, 11}};

int Global_RandomEscortShipType(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    if (nation > 3)
        throw CScriptError("LUAGlobal_RandomEscortShipType - bad nation id");
    state.PushInteger(ESCORT_TYPES[nation][g_Welt.GetRandom().Next(3)]);
    return 1;
}

int Global_RandomTransportShipType(CLuaState& state)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    if (nation > 3)
        throw CScriptError("LUAGlobal_RandomEscortShipType - bad nation id");
    // Nation 0 draws from three columns and the others from four, to match the filled part of each
    // row. Adding a type to row 0 means changing this limit too.
    state.PushInteger(TRANSPORT_TYPES[nation][g_Welt.GetRandom().Next(nation == 0 ? 3 : 4)]);
    return 1;
}

// Leaves out islands that belong to the player, whereas Global_GetRandomIsland draws from all of
// them.
int Global_GetIslandList(CLuaState& state)
{
    std::vector<std::uint32_t> islands;
    for (const CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle()))
        if (!island->IsPlayerIsland())
            islands.push_back(island->GetHandle().GetValue());
    PushHandleList(state, islands);
    return 1;
}

// An office alone is not enough: one without any warehouse counts as if the player had none in the
// town.
bool HasPlayerWarehouse(const CStadt& town)
{
    const CKontor* office = FindKontor(GetPlayerHandle(), town.GetHandle());
    return office != nullptr && office->GetLink().warehouses > 0;
}

// Returns the given town if the player has a warehouse there, else the nearest town with one. If
// there is none anywhere the given town comes back as well, so the result alone does not prove
// that a warehouse exists.
int Global_FindNearestTownWithWarehouse(CLuaState& state)
{
    const CStadt* town = HandleObject<CStadtHandle>(state, -1, true);
    const CStadt* best = HasPlayerWarehouse(*town) ? town : nullptr;
    std::int64_t bestDistance = INT64_MAX;
    const MapPos at = town->GetPosition();
    // When the given town already qualifies, best equals town and the loop ends before its first
    // pass.
    for (const CStadt* t = g_Towns.GetFirst(); best != town && t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if (t == town || !HasPlayerWarehouse(*t))
            continue;
        const std::int64_t dx = t->GetPosition().x - at.x, dy = t->GetPosition().y - at.y;
        // Squared distances are enough to find the smallest, so no root is taken: offsets of 3 and
        // 4 give 25. The strict comparison keeps the town met first when two are equally far.
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = t;
        }
    }
    state.PushInteger(std::int32_t((best != nullptr ? best : town)->GetHandle().GetValue()));
    return 1;
}

// Pairs the name a script uses with the function that answers it. A new function has to be entered
// here as well, since this list is all that GlobalWorldFunctions hands out.
const SScriptFunctionEntry g_functions[] = {
    {"Global_GetPlayer", &Global_GetPlayer},
    {"Global_GetIslandList", &Global_GetIslandList},
    {"Global_FindNearestTownWithWarehouse", &Global_FindNearestTownWithWarehouse},
    {"Global_GetWorldTime", &Global_GetWorldTime},
    {"Global_CalcEndDate", &Global_CalcEndDate},
    {"Global_GetFirstTown", &Global_GetFirstTown},
    {"Global_GetNextTown", &Global_GetNextTown},
    {"Global_GetTownHandleFromPos", &Global_GetTownHandleFromPos},
    {"Global_RandomTown", &Global_RandomTown},
    {"Global_DiscoverTown", &Global_DiscoverTown},
    {"Global_GetRandomIsland", &Global_GetRandomIsland},
    {"Global_CreateName", &Global_CreateName},
    {"Global_GetRandomPirateName", &Global_GetRandomPirateName},
    {"Global_GetConvoyList", &Global_GetConvoyList},
    {"Global_GetShipTypeCount", &Global_GetShipTypeCount},
    {"Global_IsWar", &Global_IsWar},
    {"Global_GetLastBuccActionDate", &Global_GetLastBuccActionDate},
    {"Global_SetRelations", &Global_SetRelations},
    {"Global_GetRelationChangeDate", &Global_GetRelationChangeDate},
    {"Global_SetNextMilitaryControl", &Global_SetNextMilitaryControl},
    {"Global_GetPosDescrIdx", &Global_GetPosDescrIdx},
    {"Global_GetDirDescrIdx", &Global_GetDirDescrIdx},
    {"Global_FindSMPosOnSea", &Global_FindSMPosOnSea},
    {"Global_FindPosOnCircle", &Global_FindPosOnCircle},
    {"Global_GetTravelTime", &Global_GetTravelTime},
    {"Global_CalcRoutePoint", &Global_CalcRoutePoint},
    {"Global_CalcEuropePoint", &Global_CalcEuropePoint},
    {"Global_IsAPointUsed", &Global_IsAPointUsed},
    {"Global_GetAPointPos", &Global_GetAPointPos},
    {"Global_LockAPoint", &Global_LockAPoint},
    {"Global_GetRandomAPoint", &Global_GetRandomAPoint},
    {"Global_RandomNumber", &Global_RandomNumber},
    {"Global_Rand", &Global_Rand},
    {"Global_Modulo", &Global_Modulo},
    {"Global_RoundValue", &Global_RoundValue},
    {"Global_Sqrt", &Global_Sqrt},
    {"Global_RandomEscortShipType", &Global_RandomEscortShipType},
    {"Global_RandomTransportShipType", &Global_RandomTransportShipType},
};

}  // namespace

// The span only points at the static array, which lasts as long as the program, so a caller may
// keep it.
std::span<const SScriptFunctionEntry> GlobalWorldFunctions()
{
    return g_functions;
}
