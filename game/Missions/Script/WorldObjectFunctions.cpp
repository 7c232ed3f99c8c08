// The script functions that create and delete world objects: convoys of traders, pirates,
// missions and nations assembled from ship-type lists, ships, buildings and pirate islands; sea
// markers and triggers bound to the calling mission's filter; ships and convoys removed; and
// whether convoys and islands exist.
#include "Missions/CMission.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>
#include <vector>

namespace {

// A marker made for a mission tells it when it is triggered and when it goes.
constexpr std::uint32_t MARKER_FILTER = 48;

// Binds a marker made for the calling mission to it and answers its handle.
int BindMarker(CLuaState& state, CSeaMarker& marker, CMission& mission)
{
    marker.GetEventSource().InstallEventFilter(MARKER_FILTER, mission.GetHandle());
    state.PushInteger(std::int32_t(marker.GetHandle().GetValue()));
    return 1;
}

// Scripts pass fx, place and end time, in that order. A place table with an X field fixes the
// marker's position; one without X leaves the position to CSeaMarker::Create, which is given none.
int Global_CreateSeaMarker(CLuaState& state)
{
    lua_State* L = state;
    const std::uint32_t endTime = std::uint32_t(LuaCastInt(L, -1));
    // An absolute index, because the lua_getfield below pushes a value and would shift a negative
    // one. With three arguments the top is 3 and the place is 2.
    const int place = lua_gettop(L) - 1;
    const std::uint32_t fx = std::uint32_t(LuaCastInt(L, -3));
    // Fetched before anything is created, so an error raised here leaves no marker behind.
    CMission& mission = CallingMission();
    CSeaMarker* marker = nullptr;
    lua_getfield(L, place, "X");
    // Only X is probed: nil there means no position was given, and Y is not looked at. The pop
    // below levels the stack again.
    const bool free = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (free) {
        marker = CSeaMarker::Create(CSeaMarker::KIND_CHEST, 255, endTime);
    } else {
        std::int32_t x = 0, y = 0;
        ReadPosition(L, place, x, y);
        marker = CSeaMarker::CreateHideout(CSeaMarker::KIND_CHEST, std::int16_t(x), std::int16_t(y), endTime);
    }
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_CreateSeaMarker - Failed to create seamarker!");
    // The handle is pushed here and the count of results kept, so the fx can still be set before
    // returning.
    const int result = BindMarker(state, *marker, mission);
    marker->SetFx(fx);
    return result;
}

// Scripts pass position, radius, convoy handle, mode and end time. Nothing is pushed between the
// reads, so the negative indices stay valid down to -5. The radius is cut to 16 bits and the mode
// to 8.
int Global_CreateTrigger(CLuaState& state)
{
    lua_State* L = state;
    const std::uint32_t endTime = LuaCastUInt(L, -1);
    const std::uint8_t mode = std::uint8_t(LuaCastUInt(L, -2));
    const CConvoyHandle convoy(CConvoyHandle::Convert(LuaCastUInt(L, -3)));
    const std::uint16_t radius = std::uint16_t(LuaCastUInt(L, -4));
    std::int32_t x = 0, y = 0;
    ReadPosition(L, -5, x, y);
    CMission& mission = CallingMission();
    CSeaMarker* marker = CSeaMarker::CreateHideout(CSeaMarker::KIND_TRIGGER, std::int16_t(x), std::int16_t(y), endTime);
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_CreateTrigger - failed to create trigger");
    // Radius and convoy filter are in place before BindMarker installs the mission's event filter,
    // so the mission never listens to a half-configured trigger.
    marker->SetRadius(radius);
    marker->SetTriggerFilter(convoy, mode);
    return BindMarker(state, *marker, mission);
}

// Scripts pass the pirate's number, then the position. The marker gets end time 0 and carries the
// number in its action data.
int Global_CreatePiratePosMarker(CLuaState& state)
{
    lua_State* L = state;
    std::int32_t x = 0, y = 0;
    ReadPosition(L, -1, x, y);
    const std::uint32_t pirate = LuaCastUInt(L, -2);
    CMission& mission = CallingMission();
    const CNavData* nav = CNavData::Get();
    // Without navigation data no position can be confirmed as water, so that case raises the same
    // error as a point on land.
    if (nav == nullptr || !nav->IsWater(MapPos(x, y)))
        throw CScriptError(ScriptFormat("LUAGlobal_CreatePiratePosMarker - invalid map position (%i,%i)!", x, y));
    // Numbers 0 to 29 are accepted. A 30 creates nothing and runs into the same error as a failed
    // creation, through the null marker and then the null data.
    CSeaMarker* marker =
        pirate < 30 ? CSeaMarker::CreateHideout(CSeaMarker::KIND_PIRATE_POS, std::int16_t(x), std::int16_t(y), 0)
                    : nullptr;
    std::uint8_t* data = marker != nullptr ? marker->GetActionData() : nullptr;
    if (data == nullptr)
        throw CScriptError("LUAGlobal_CreatePiratePosMarker - failed to create SM!");
    // The number is below 30 here, so the cut to one byte loses nothing. It is written before the
    // mission is bound to the marker.
    data[0] = std::uint8_t(pirate);
    return BindMarker(state, *marker, mission);
}

// The handle is read from stack slot 1, the first argument, where the convoy functions count from
// the top; further arguments would not disturb it.
int Global_DeleteShip(CLuaState& state)
{
    const CSchiffHandle ship(CSchiffHandle::Convert(std::uint32_t(LuaCastInt(state, 1))));
    ship.Fetch()->Destroy();
    return 0;
}

int Global_DeleteConvoy(CLuaState& state)
{
    const CConvoyHandle handle(CConvoyHandle::Convert(LuaCastUInt(state, -1)));
    CKonvoi* convoy = handle.Fetch();
    // Outside battle the convoy is destroyed at once. In battle the convoy object is not removed
    // here, so a script may still find it with Global_ConvoyExists right after this call.
    if (convoy->State != SHIPSTATE_BATTLE) {
        DestroyKonvoi(handle);
        return 0;
    }
    // A convoy in battle stays: its ships are left without hull.
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        if (CSchiff* ship = g_Ships.Get(convoy->Ships[i]))
            ship->SetHull(0);
    return 0;
}

// Answers the number 1 or 0, not a boolean. Lua treats 0 as true, so scripts must compare the
// result with 1 instead of testing it directly.
int Global_ConvoyExists(CLuaState& state)
{
    const CConvoyHandle convoy(CConvoyHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(g_Convoys.Get(convoy) != nullptr ? 1 : 0);
    return 1;
}

// Like Global_ConvoyExists, answers 1 or 0 as a number, which scripts must compare.
int Global_IslandExists(CLuaState& state)
{
    const CIslandHandle island(CIslandHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(g_Islands.Get(island) != nullptr ? 1 : 0);
    return 1;
}

// A handle that finds no marker is an error here, so a script that may delete a marker twice, or
// after its end time, has to allow for that.
int Global_DeleteSeaMarker(CLuaState& state)
{
    CSeaMarker* marker = g_SeaMarkers.Get(ReadHandle<CSeaMarkerHandle>(state, -1));
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_DeleteSeaMarker - Error executing function!");
    marker->Destroy();
    return 0;
}

// The empty convoy handle a failed trader convoy answers.
constexpr std::int32_t NO_CONVOY = 196607;

// The ship types of the list at the stack position: its entries 1, 2 ... while they are numbers,
// at most limit of them, each cut to 8 bits; none when the value is no table.
std::vector<std::uint8_t> ReadShipTypes(lua_State* L, int position, std::size_t limit)
{
    std::vector<std::uint8_t> types;
    if (!lua_istable(L, position))
        return types;
    // Each entry read is pushed on top of the stack, which would make a list position of -1 point
    // at the entry. Fixing the index first keeps it on the table.
    const int list = lua_absindex(L, position);
    for (lua_Integer i = 1; types.size() < limit; ++i) {
        // Nothing in the loop pops the entry, so the guard has to, also when the loop breaks off.
        // The callers read -2, -3 and -4 afterwards and depend on a level stack.
        CLuaStackGuard guard(L);
        lua_rawgeti(L, list, i);
        // The first entry that is no number ends the list: {3, 5, "x", 7} gives 3 and 5, and the 7
        // is never reached.
        if (!LuaIsNumber(L, -1))
            break;
        types.push_back(std::uint8_t(LuaToNumber(L, -1)));
    }
    return types;
}

// A place argument: a position table, or a town handle (kept only when it names a town).
struct SPlace {
    bool atSea = false;
    std::int32_t x = 0, y = 0;
    CStadtHandle town;
};

// The town is not looked up here. The convoy functions do that with g_Towns.Get, and when it finds
// none they create the convoy at sea at x and y, which keep their default 0 for a town argument.
SPlace ReadPlace(lua_State* L, int position)
{
    SPlace place;
    if (lua_istable(L, position)) {
        place.atSea = true;
        ReadPosition(L, position, place.x, place.y);
    } else
        place.town = ReadHandle<CStadtHandle>(L, position);
    return place;
}

// Answers false when there is no navigation data. For such a position pirate convoys answer -1,
// while mission convoys raise an error.
bool IsWater(std::int32_t x, std::int32_t y)
{
    const CNavData* nav = CNavData::Get();
    return nav != nullptr && nav->IsWater(MapPos(std::int16_t(x), std::int16_t(y)));
}

// The crew and arms of a new convoy from its ships' types.
void EquipFromTypes(CKonvoi& convoy, const std::vector<std::uint8_t>& types)
{
    // Summed over the type list, not read from the ships, so the list must be the one the ships
    // were created from. Callers run this after AddShips, when the whole convoy is together.
    std::int32_t crew = 0, guns = 0;
    for (const std::uint8_t type : types) {
        crew += CBattleConst::Type(type).crew;
        guns += CBattleConst::Type(type).guns;
    }
    CConvoyCrew(convoy).AddCrew(crew);
    CConvoyGoods goods(convoy);
    // Equipment 5 is counted per gun and equipment 0 per crew member.
    goods.AddEquipment(5, std::int16_t(guns));
    goods.AddEquipment(0, std::int16_t(crew));
    // Ten of each of these three per gun: two ships of 20 guns make 40 guns and 400 of each. The
    // product fits 16 bits up to 3276 guns.
    for (const std::uint8_t shot : {2, 3, 4})
        goods.AddEquipment(shot, std::int16_t(10 * guns));
}

// The further ships join the convoy; the lead ship follows.
void AddShips(CKonvoi& convoy, const std::vector<CSchiffHandle>& ships)
{
    // Starts at 1 because ships[0] was already handed to the function that created the convoy.
    // With a single ship the loop does nothing, but the derived values are still updated.
    for (std::size_t i = 1; i < ships.size(); ++i)
        convoy.AddShip(ships[i]);
    convoy.UpdateDerived();
}

// The ships from the first index on fight; marked once they are aboard, so that the convoy's
// totals follow.
void MarkBattleShips(const std::vector<CSchiffHandle>& ships, std::size_t first)
{
    // An index equal to the number of ships marks none, which happens for a mission convoy without
    // battle ships. Handles that find no ship are skipped.
    for (std::size_t i = first; i < ships.size(); ++i)
        if (CSchiff* ship = g_Ships.Get(ships[i]))
            ship->SetBattleShip(true);
}

// Scripts pass owner, place and a list of up to ten ship types. An empty list, an unknown or
// unused owner, or a failure in town answers NO_CONVOY; a failure at sea raises an error. List and
// owner are checked before the first ship is created, so a refusal there leaves no ships over.
int Global_CreateTraderConvoy(CLuaState& state)
{
    const std::vector<std::uint8_t> types = ReadShipTypes(state, -1, 10);
    if (types.empty()) {
        state.PushInteger(NO_CONVOY);
        return 1;
    }
    const SPlace place = ReadPlace(state, -2);
    const CHaendlerHandle ownerHandle = ReadHandle<CHaendlerHandle>(state, -3);
    const CHaendler* owner = g_Traders.Get(ownerHandle);
    if (owner == nullptr || !owner->IsInUse()) {
        state.PushInteger(NO_CONVOY);
        return 1;
    }
    std::vector<CSchiffHandle> ships;
    // Ships are created in list order, so the first type becomes ships[0], the one the convoy is
    // founded with.
    for (const std::uint8_t type : types)
        ships.push_back(CreateSchiff(place.atSea ? CStadtHandle() : place.town, ownerHandle, type));
    CKonvoi* convoy = nullptr;
    // A town argument that finds no town also comes this way. Kind and nation are taken from the
    // owner.
    if (place.atSea || g_Towns.Get(place.town) == nullptr) {
        convoy = CConvoyCreate::NewKonvoiAtSea(
            place.x, place.y, ships[0], owner->IsPlayer() ? CONVOY_PLAYER : CONVOY_AI_TRADER, owner->GetNation());
        if (convoy == nullptr)
            throw CScriptError("LUAGlobal_CreateTraderConvoy - failed to create convoy");
    } else {
        // The ship was created in the town with its owner, so it alone is enough to found the
        // convoy; the empty handle means no captain is named.
        convoy = CConvoyCreate::NewKonvoiFromShip(ships[0], CCaptainHandle());
        if (convoy == nullptr) {
            state.PushInteger(NO_CONVOY);
            return 1;
        }
    }
    AddShips(*convoy, ships);
    EquipFromTypes(*convoy, types);
    state.PushInteger(std::int32_t(convoy->GetHandle().GetValue()));
    return 1;
}

// The nation of pirates and of convoys without one.
constexpr std::uint8_t PIRATE_NATION = 4;

// Scripts pass island, position and ship types. Failures answer -1, not NO_CONVOY.
int Global_CreatePirateConvoy(CLuaState& state)
{
    const std::vector<std::uint8_t> types = ReadShipTypes(state, -1, 10);
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -2, x, y);
    // Checked before any ship exists; the list must not be empty because ships[0] is used below.
    if (types.empty() || !IsWater(x, y)) {
        state.PushInteger(-1);
        return 1;
    }
    std::vector<CSchiffHandle> ships;
    for (const std::uint8_t type : types)
        ships.push_back(CreateSchiff(CStadtHandle(), CHaendlerHandle(), type));
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(x, y, ships[0], CONVOY_PIRATE, PIRATE_NATION);
    if (convoy == nullptr) {
        state.PushInteger(-1);
        return 1;
    }
    // The island is optional: a handle that finds none just leaves the convoy off any island's
    // list.
    const CIslandHandle island(CIslandHandle::Convert(LuaCastUInt(state, -3)));
    if (g_Islands.Get(island) != nullptr)
        convoy->AddToIslandList(island);
    AddShips(*convoy, ships);
    // From index 0, so the whole convoy fights.
    MarkBattleShips(ships, 0);
    EquipFromTypes(*convoy, types);
    state.PushInteger(std::int32_t(convoy->GetHandle().GetValue()));
    return 1;
}

// Scripts pass nation, place, battle ship types and other ship types. Unlike trader and pirate
// convoys, these get no crew, guns or shot here.
int Global_CreateMissionConvoy(CLuaState& state)
{
    const std::vector<std::uint8_t> others = ReadShipTypes(state, -1, 5);
    // The others take at most five places and battle ships may fill the rest of ten: with 3 others
    // up to 7, with none up to 10.
    const std::vector<std::uint8_t> battle = ReadShipTypes(state, -2, 10 - others.size());
    if (others.empty() && battle.empty())
        throw CScriptError("LUAGlobal_CreateMissionConvoy - no ships");
    const SPlace place = ReadPlace(state, -3);
    if (place.atSea && !IsWater(place.x, place.y))
        throw CScriptError(
            ScriptFormat("LUAGlobal_CreateMissionConvoy - Received bad spawn coordinates (%i,%i)!", place.x, place.y));
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -4));
    const CStadtHandle town = place.atSea ? CStadtHandle() : place.town;
    // The others go first, so battle ships begin at index others.size(), which MarkBattleShips
    // relies on below. Without others, a battle ship is ships[0].
    std::vector<CSchiffHandle> ships;
    for (const std::uint8_t type : others)
        ships.push_back(CreateSchiff(town, CHaendlerHandle(), type));
    for (const std::uint8_t type : battle)
        ships.push_back(CreateSchiff(town, CHaendlerHandle(), type));
    CKonvoi* convoy = nullptr;
    // NewKonvoiAtSea takes the nation directly. NewKonvoiInTown does not, so in town the convoy is
    // put on the nation's list afterwards.
    if (place.atSea || g_Towns.Get(town) == nullptr)
        convoy = CConvoyCreate::NewKonvoiAtSea(place.x, place.y, ships[0], CONVOY_MISSION, nation);
    else if ((convoy = CConvoyCreate::NewKonvoiInTown(ships[0], CONVOY_MISSION)) != nullptr)
        convoy->AddToNationList(CONVOY_MISSION, nation);
    if (convoy == nullptr) {
        state.PushInteger(-1);
        return 1;
    }
    // Tested on the convoy after both branches, so the flag is set whether it was created in town
    // or at sea.
    if (convoy->Nation == PIRATE_NATION)
        convoy->Flags |= CONVOY_FLAG_PIRATE;
    AddShips(*convoy, ships);
    MarkBattleShips(ships, others.size());
    state.PushInteger(std::int32_t(convoy->GetHandle().GetValue()));
    return 1;
}

// A military convoy of the nation from the map's edge near the home town chosen for it.
CKonvoi* NewMilitaryFromEdge(std::uint8_t nation)
{
    // The home town's position steers which map edge is picked; if the handle finds no town, (0,
    // 0) is used instead.
    const CStadtHandle home = UpdateMilitaryConvoys(nation);
    const CStadt* town = g_Towns.Get(home);
    const MapPos near = town != nullptr ? town->GetPosition() : MapPos(0, 0);
    return CConvoyCreate::NewKonvoiMilitary(nation, home.GetValue(), PickMapEdgePos(near));
}

int Global_CreateMilitaryConvoy(CLuaState& state)
{
    const std::uint32_t nation = LuaCastUInt(state, -2);
    // Compared at full width before the cut to 8 bits, so 256 is refused and not taken for nation
    // 0.
    if (nation > 3) {
        state.PushInteger(-1);
        return 1;
    }
    CKonvoi* convoy = nullptr;
    // Three ways to place the convoy: a position table sets it there, a handle that finds a town
    // uses that town, and other values fall back to the map's edge. In the town case the nation
    // argument is checked above but not passed on.
    if (lua_istable(state, -1)) {
        std::int32_t x = 0, y = 0;
        ReadPosition(state, -1, x, y);
        const CStadtHandle home = UpdateMilitaryConvoys(std::uint8_t(nation));
        convoy = CConvoyCreate::NewKonvoiMilitary(std::uint8_t(nation), home.GetValue(),
                                                  MapPos(std::int16_t(x), std::int16_t(y)));
    } else {
        const CStadtHandle town(CStadtHandle::Convert(LuaCastUInt(state, -1)));
        convoy = g_Towns.Get(town) != nullptr ? CConvoyCreate::NewKonvoiMilitary(town)
                                              : NewMilitaryFromEdge(std::uint8_t(nation));
    }
    state.PushInteger(convoy != nullptr ? std::int32_t(convoy->GetHandle().GetValue()) : -1);
    return 1;
}

// Brings the nation's number of military convoys towards the requested one, creating or removing
// the difference. Scripts pass nation and count; the count is clamped to 0 to 80, and a nation
// above 3 raises an error.
int Global_SetMilConvoys(CLuaState& state)
{
    const std::int32_t count = std::clamp(LuaCastInt(state, -1), 0, 80);
    const std::uint32_t nation = LuaCastUInt(state, -2);
    CNation* n = nation <= 3 ? g_Welt.GetNation(std::uint8_t(nation)) : nullptr;
    if (n == nullptr)
        throw NOrvane::CException(0, "%s",
                                  ScriptFormat("LUAGlobal_SetMilConvoys - invalid nation id %u!", nation).c_str());
    // Positive means convoys are wanting, negative that there are too many, and both loops work it
    // towards 0. The first stops at the first failed creation, which leaves fewer convoys than
    // asked without an error.
    std::int32_t difference = count - std::int32_t(n->GetMilitaryConvoys().GetCount());
    for (; difference > 0; --difference)
        if (NewMilitaryFromEdge(std::uint8_t(nation)) == nullptr)
            break;
    if (difference >= 0)
        return 0;
    // Handles are gathered first, so the nation's list is not being walked while its convoys are
    // destroyed.
    std::vector<CConvoyHandle> fighting, others;
    for (const CObjectHandle h : n->GetMilitaryConvoys())
        if (const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(CConvoyHandle::Convert(h.GetValue()))))
            (convoy->State == SHIPSTATE_BATTLE ? fighting : others).push_back(convoy->GetHandle());
    // Convoys outside battle go first. With 6 convoys, 2 of them fighting, and a count of 1, the
    // difference is -5: the four others bring it to -1, then one fighting convoy loses its hulls.
    for (const CConvoyHandle h : others) {
        if (difference >= 0)
            return 0;
        DestroyKonvoi(h);
        ++difference;
    }
    for (const CConvoyHandle h : fighting) {
        if (difference >= 0)
            return 0;
        if (const CKonvoi* convoy = g_Convoys.Get(h))
            for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
                if (CSchiff* ship = g_Ships.Get(convoy->Ships[i]))
                    ship->SetHull(0);
        // Counted as removed although the convoy was only left without hull, so the list may still
        // hold more than the requested count on return.
        ++difference;
    }
    return 0;
}

// Scripts pass type, owner and town; the answer is the ship's handle, or -1 if none was created.
int Global_CreateShip(CLuaState& state)
{
    const CStadtHandle town(CStadtHandle::Convert(LuaCastUInt(state, -1)));
    const CHaendlerHandle owner(CHaendlerHandle::Convert(LuaCastUInt(state, -2)));
    const std::uint8_t type = std::uint8_t(LuaCastUInt(state, -3));
    owner.operator->();
    town.operator->();
    const CSchiffHandle ship = CreateSchiff(town, owner, type);
    state.PushInteger(g_Ships.Get(ship) != nullptr ? std::int32_t(ship.GetValue()) : -1);
    return 1;
}

// Creates a ship without owner in a town that is a governor's seat; other towns answer -1 before a
// ship is created.
int Global_CreateShipyardShip(CLuaState& state)
{
    const std::uint8_t type = std::uint8_t(LuaCastUInt(state, -1));
    const CStadt* town = HandleObject<CStadtHandle>(state, -2, true);
    if (!town->IsGovernorSeat()) {
        state.PushInteger(-1);
        return 1;
    }
    const CSchiffHandle ship = CreateSchiff(CStadtHandle(), CHaendlerHandle(), type);
    CSchiff* s = g_Ships.Get(ship);
    if (s == nullptr) {
        state.PushInteger(-1);
        return 1;
    }
    // The ship was created with an empty town handle, so the town is assigned here, once the ship
    // is known to exist.
    s->SetTown(town->GetHandle());
    state.PushInteger(std::int32_t(ship.GetValue()));
    return 1;
}

int Global_CreateBuilding(CLuaState& state)
{
    const CHaendlerHandle owner(CHaendlerHandle::Convert(LuaCastUInt(state, -1)));
    CStadt* town = HandleObject<CStadtHandle>(state, -2, true);
    const std::uint8_t type = std::uint8_t(LuaCastUInt(state, -3));
    // Types 0 to 29 are built; higher ones are ignored without an error. The script gets no result
    // either way.
    if (type <= 29)
        town->CreateBuilding(owner, type, false);
    return 0;
}

int Global_CreatePiratesIsland(CLuaState& state)
{
    // The new handle is looked up before it is answered, so a script never receives one without an
    // island; failure raises an error, not -1.
    const CIslandHandle island = CreatePirateIsland();
    if (g_Islands.Get(island) == nullptr)
        throw CScriptError("LUAGlobal_CreatePiratesIsland - failed to create island");
    state.PushInteger(std::int32_t(island.GetValue()));
    return 1;
}

// Pairs the names with their functions. A new function needs an entry here to be part of this
// group. Island_IsActive is the one entry not defined above.
const SScriptFunctionEntry g_functions[] = {
    {"Global_CreateSeaMarker", &Global_CreateSeaMarker},
    {"Global_DeleteSeaMarker", &Global_DeleteSeaMarker},
    {"Global_CreateTrigger", &Global_CreateTrigger},
    {"Global_CreatePiratePosMarker", &Global_CreatePiratePosMarker},
    {"Global_DeleteShip", &Global_DeleteShip},
    {"Global_DeleteConvoy", &Global_DeleteConvoy},
    {"Global_ConvoyExists", &Global_ConvoyExists},
    {"Global_IslandExists", &Global_IslandExists},
    {"Global_IsIslandActive", &Island_IsActive},
    {"Global_CreateTraderConvoy", &Global_CreateTraderConvoy},
    {"Global_CreatePirateConvoy", &Global_CreatePirateConvoy},
    {"Global_CreateMissionConvoy", &Global_CreateMissionConvoy},
    {"Global_CreateMilitaryConvoy", &Global_CreateMilitaryConvoy},
    {"Global_SetMilConvoys", &Global_SetMilConvoys},
    {"Global_CreateShip", &Global_CreateShip},
    {"Global_CreateShipyardShip", &Global_CreateShipyardShip},
    {"Global_CreateBuilding", &Global_CreateBuilding},
    {"Global_CreatePiratesIsland", &Global_CreatePiratesIsland},
};

}  // namespace

std::span<const SScriptFunctionEntry> WorldObjectFunctions()
{
    // The span refers to the table without copying it, which holds because the table has static
    // storage.
    return g_functions;
}
