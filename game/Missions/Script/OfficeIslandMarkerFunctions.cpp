// The script functions of trading offices, pirate islands, sea markers and houses: an office's
// goods, production, workers and buildings; an island's name, discovery, strength, cannons,
// protection, convoys and ships; a marker's position, visibility radius, life span, effect and
// the pirate of a pirate position; the type and owner of a town's building.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>

// Gives scripts read and write access to trading offices, pirate islands, sea markers and town
// buildings. Each function reads its arguments from the Lua stack, mostly counted back from the
// last one at -1, turns a handle number into an object, and then pushes a result or changes the
// object. The returned integer is the number of results left on the stack, so functions that only
// change something return 0. Small helpers resolve the handles and check goods numbers for several
// functions at once. Scripts reach the functions by name through the table at the end, which is
// handed out as a span.
int Island_IsActive(CLuaState& state)
{
    const CIslandHandle island(CIslandHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(island->IsActive() ? 1 : 0);
    return 1;
}

namespace {

CKontor* Office(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CKontorHandle>(state, position, isUnsigned);
}

CPiratesIsland* Island(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CIslandHandle>(state, position, isUnsigned);
}

int Office_GetOwner(CLuaState& state)
{
    return PushNumber(state, Office(state, -1, false)->GetOwner().GetValue());
}

int Office_GetNextTownOffice(CLuaState& state)
{
    // Offices in one town form a chain. The next handle is looked up in g_Kontors before its value
    // is used, so the end of the chain gives -1 and a script can loop until it sees that.
    const CKontorHandle next = Office(state, -1, false)->GetNextKontorInTown();
    // The handle value is widened to 64 bits so that -1 stays negative. Mixed with an unsigned
    // 32-bit value it would turn into 4294967295.
    return PushNumber(state, g_Kontors.Get(next) != nullptr ? std::int64_t(next.GetValue()) : -1);
}

// The good of an office query: above 19 raises the text (a negative one passes).
std::int32_t QueriedGood(CLuaState& state, const char* error)
{
    // The good is the last argument in all the queries that use this helper, which leaves the
    // office at -2. The value stays signed so that callers can tell a negative good from a valid
    // one.
    const std::int32_t good = LuaCastInt(state, -1);
    if (good > 19)
        throw CScriptError(error);
    return good;
}

int Office_GetGoodsAmount(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state, "LUAOffice_GetGoodsAmount - bad goods id");
    const CKontor* office = Office(state, -2, false);
    // A negative good answers 0 without looking at the stock. The test has to come before the
    // narrowing, because -1 cast to a byte would be 255 and index far beyond the 20 goods.
    return PushNumber(state, good < 0 ? 0 : office->GetGoods().GetBarrels(std::uint8_t(good)));
}

int Office_GetGoodsAmountKg(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state, "LUAOffice_GetGoodsAmount - bad goods id");
    const CKontor* office = Office(state, -2, false);
    // Same query as Office_GetGoodsAmount, but in the finer stock units instead of whole barrels.
    return PushNumber(state, good < 0 ? 0 : office->GetGoods().GetUnits(std::uint8_t(good)));
}

int Office_GetDailyProduction(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state, "LUAOffice_GetDailyProduction - bad goods id");
    const CKontor* office = Office(state, -2, false);
    return PushNumber(state, good < 0 ? 0 : office->GetGoods().GetDailyProduction(std::uint8_t(good)));
}

int Office_GetDailyRawMaterials(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state, "LUAOffice_GetDailyRawMaterials - bad goods id");
    const CKontor* office = Office(state, -2, false);
    return PushNumber(state, good < 0 ? 0 : office->GetGoods().GetDailyRawMaterials(std::uint8_t(good)));
}

// The good of an office change: 20 or more throws before anything changes.
std::uint8_t ChangedGood(CLuaState& state)
{
    // The good sits at -2 here because the amount is the last argument of both change functions.
    // The byte is unsigned, so one upper bound is enough to limit it to 0 to 19.
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -2));
    if (good >= 20)
        throw NOrvane::CException(0, "LUAOffice_AlterGoods - bas goods id");
    return good;
}

int Office_AlterGoodsAmount(CLuaState& state)
{
    const std::int32_t barrels = LuaCastInt(state, -1);
    // The good is checked before the office is resolved, so a bad number throws while the stock is
    // still untouched.
    const std::uint8_t good = ChangedGood(state);
    CKontor* office = Office(state, -3, true);
    if (std::int16_t(barrels) > 0)
        office->AddBarrels(good, barrels);
    else
        office->RemoveBarrels(good, -barrels);
    return 0;
}

int Office_AlterGoodsAmountKg(CLuaState& state)
{
    // The amount is narrowed to 16 bits, so one call moves at most 32767 units in and 32768 out.
    const std::int16_t kilograms = std::int16_t(LuaCastInt(state, -1));
    const std::uint8_t good = ChangedGood(state);
    CKontor* office = Office(state, -3, true);
    // The sign picks the direction: 500 adds 500 units, -500 removes 500. Zero takes the removal
    // branch with an amount of 0.
    if (kilograms > 0)
        office->AddUnits(good, kilograms, 0);
    else
        office->RemoveUnits(good, -std::int32_t(kilograms));
    return 0;
}

// Counts the workshops of an office for one good, or for all goods when the good is -1. Finished
// ones come from the office's enterprises, and unless the last argument asks for built ones only,
// the construction sites in the town are added.
int Office_GetNumFactories(CLuaState& state)
{
    const bool builtOnly = LuaCastInt(state, -1) != 0;
    const std::int32_t good = LuaCastInt(state, -2);
    const CKontor* office = Office(state, -3, false);
    std::int32_t count = 0;
    for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext())
        if (good == -1 || node->GetKind() == good)
            count += node->GetWorkshops();
    if (!builtOnly)
        if (const CStadt* town = g_Towns.Get(office->GetTown()))
            town->GetHouseList().ForEach([&](const CHouse& house) {
                // Sites are found through the town's houses, since the list above does not supply
                // them: the house must belong to this office and be unfinished. With two finished
                // workshops and one site for the good, the result is 3, or 2 when only built ones
                // are asked for.
                if (house.GetOwner() == office->GetHandle() && !house.IsFinished() &&
                    (good == -1 || house.GetType() == good))
                    ++count;
            });
    return PushNumber(state, count);
}

// Adds up the workers of the office's enterprises. A good of -1 sums over the nodes, any other
// number gives the workers of the first node of that kind, and a kind the office does not have
// gives 0.
int Office_GetNumWorkers(CLuaState& state)
{
    const std::int32_t good = LuaCastInt(state, -1);
    const CKontor* office = Office(state, -2, false);
    std::int32_t workers = 0;
    for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
        const bool match = std::int8_t(node->GetKind()) == good;
        if (match || good == -1)
            workers += node->GetWorkers();
        // A specific good ends the walk at its first node, which relies on an office keeping a
        // single node per kind. With two such nodes only the first would be counted.
        if (match)
            break;
    }
    return PushNumber(state, workers);
}

int Office_GetNumHouses(CLuaState& state)
{
    return PushNumber(state, Office(state, -1, false)->GetLink().houses);
}

int Office_GetNumWarehouses(CLuaState& state)
{
    return PushNumber(state, Office(state, -1, false)->GetLink().warehouses);
}

int Island_GetPos(CLuaState& state)
{
    const MapPos at = Island(state, -1, true)->GetPosition();
    PushPosition(state, at.x, at.y);
    return 1;
}

int Island_GetNameIndex(CLuaState& state)
{
    return PushNumber(state, Island(state, -1, true)->NameIndex);
}

int Island_SetNameIndex(CLuaState& state)
{
    const std::uint8_t index = std::uint8_t(LuaCastUInt(state, -1));
    CPiratesIsland* island = Island(state, -2, true);
    // An index outside the name table is ignored and the island keeps its old name index, so later
    // lookups by NameIndex stay within NAMES.
    if (index < CPiratesIsland::NAMES)
        island->NameIndex = index;
    return 0;
}

int Island_IsKnown(CLuaState& state)
{
    return PushNumber(state, Island(state, -1, true)->IsKnown() ? 1 : 0);
}

int Island_Discover(CLuaState& state)
{
    Island(state, -1, true)->Discover();
    return 0;
}

int Island_EnableAutoDiscovery(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    CPiratesIsland* island = Island(state, -2, true);
    // The settings value is shared: bit 7 is the automatic discovery switch and the low seven bits
    // hold the probability. Only bit 7 is replaced here, so a stored chance of 50 (0x32) becomes
    // 0xb2 when switched on and 0x32 again when switched off.
    island->SetSettings((island->GetSettings() & ~0x80u) | (on ? 0x80u : 0u));
    return 0;
}

int Island_SetDiscoveryProbability(CLuaState& state)
{
    // The cap of 100 keeps the chance within seven bits. A larger byte such as 150 would otherwise
    // spill into bit 7 and switch automatic discovery on.
    const std::uint8_t p = std::min<std::uint8_t>(std::uint8_t(LuaCastUInt(state, -1)), 100);
    CPiratesIsland* island = Island(state, -2, true);
    // Clears the old chance but leaves the switch in bit 7 alone: 0xb2 with a new chance of 75
    // (0x4b) becomes 0xcb.
    island->SetSettings((island->GetSettings() & ~0x7fu) | p);
    return 0;
}

int Island_SetDelayStrength(CLuaState& state)
{
    const std::uint16_t d = std::uint16_t(LuaCastUInt(state, -1));
    Island(state, -2, true)->SetDelayStrength(d);
    return 0;
}

int Island_SetStrength(CLuaState& state)
{
    const std::uint32_t s = LuaCastUInt(state, -1);
    Island(state, -2, true)->SetStrength(s);
    return 0;
}

int Island_AddStrength(CLuaState& state)
{
    const std::uint32_t s = LuaCastUInt(state, -1);
    Island(state, -2, true)->AddStrength(s);
    return 0;
}

int Island_SetCannons(CLuaState& state)
{
    // The limit is applied to the full 32-bit number and only then narrowed to a byte. In the
    // other order 256 would wrap to 0 cannons instead of being held at the maximum.
    const std::uint32_t n = std::min<std::uint32_t>(LuaCastUInt(state, -1), CPiratesIsland::MAX_CANNONS);
    Island(state, -2, true)->SetCannons(std::uint8_t(n));
    return 0;
}

int Island_SetMilProtection(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    CPiratesIsland* island = Island(state, -2, true);
    // Protection is bit 0 of a value that may carry other bits, so it is masked out and set again
    // while the rest is kept.
    island->SetProtection((island->GetProtection() & ~1u) | (on ? 1u : 0u));
    return 0;
}

// The state bit that keeps the island out of duels.
constexpr std::uint32_t FLAG_NO_FENCING = 0x8000;

int Island_DisableFencing(CLuaState& state)
{
    CPiratesIsland* island = Island(state, -1, true);
    // The bit is added to the existing flags. No function in this table clears it, so a script
    // cannot undo the call from here.
    island->SetFlags(island->GetFlags() | FLAG_NO_FENCING);
    return 0;
}

int Island_GetCreationDate(CLuaState& state)
{
    return PushNumber(state, Island(state, -1, true)->GetActiveSince());
}

int Island_GetPaidBooty(CLuaState& state)
{
    return PushNumber(state, Island(state, -1, true)->GetBootyPaid());
}

int Island_GetNumConvoys(CLuaState& state)
{
    std::uint16_t convoys = 0, ships = 0;
    // CountConvoys fills both counters in one pass. Only the convoys are pushed and the ship count
    // is dropped.
    Island(state, -1, true)->CountConvoys(convoys, ships);
    return PushNumber(state, convoys);
}

int Island_GetConvoyList(CLuaState& state)
{
    PushHandleList(state, Island(state, -1, true)->Convoys);
    return 1;
}

int Island_GetShipList(CLuaState& state)
{
    // The list holds the ships in the island's harbour places, not those reached through its
    // convoys.
    PushHandleList(state, Island(state, -1, false)->GetPlaces().HarbourShips);
    return 1;
}

int Island_DestroyAllConvoys(CLuaState& state)
{
    LuaCastUInt(state, -1);
    return 0;
}

// The building of the first argument in the town of the last one.
const CHouse& House(CLuaState& state)
{
    // The two arguments are addressed from opposite ends of the stack: the town at the top and the
    // building at absolute index 1. House_GetType and House_GetOwner therefore both expect the
    // building first and the town last.
    const CStadt* town = HandleObject<CStadtHandle>(state, -1, false);
    const CGebaeudeHandle handle(CGebaeudeHandle::Convert(std::uint32_t(LuaCastInt(state, 1))));
    // A building handle only has meaning within its town's house list, which is why the town must
    // be resolved first. A handle the list does not know throws, so callers can use the returned
    // reference without a null test.
    const CHouse* house = town->GetHouseList().Get(handle);
    if (house == nullptr)
        throw NOrvane::CException(0, "TPtr::operator->() - m_pClient is NULL");
    return *house;
}

int House_GetType(CLuaState& state)
{
    return PushNumber(state, House(state).GetType());
}

int House_GetOwner(CLuaState& state)
{
    const CKontorHandle office = House(state).GetOwner();
    // A house stores the office that owns it, not the trader. The script gets the trader, so the
    // lookup goes from house to office to the office's owner.
    return PushNumber(state, office.operator->()->GetOwner().GetValue());
}

int SeaMarker_GetPos(CLuaState& state)
{
    const CSeaMarkerHandle marker = ReadHandle<CSeaMarkerHandle>(state, -1);
    const MapPos at = marker->GetPosition();
    PushPosition(state, at.x, at.y);
    return 1;
}

int SeaMarker_SetVisibilityRadius(CLuaState& state)
{
    const CSeaMarkerHandle marker = ReadHandle<CSeaMarkerHandle>(state, -2);
    const std::int16_t r = std::int16_t(LuaCastInt(state, -1));
    // The radius is clamped while still signed, so -5 becomes 0. Converted to unsigned first, it
    // would be 65531 and end up at 100.
    marker->SetRadius(std::uint16_t(std::clamp<std::int16_t>(r, 0, 100)));
    return 0;
}

int SeaMarker_AutoExtendLifeSpan(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const bool on = LuaCastUInt(state, -1) != 0;
    marker->SetAutoExtend(on);
    return 0;
}

int SeaMarker_SetFX(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const std::uint32_t fx = LuaCastUInt(state, -1);
    marker->SetFx(fx);
    return 0;
}

int SeaMarker_SetPirateData(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const std::uint8_t pirate = std::uint8_t(LuaCastUInt(state, -1));
    // The action data is fetched before the check because a marker without any is refused with the
    // same error as a pirate number of 30 or more.
    std::uint8_t* data = marker->GetActionData();
    if (pirate >= 30 || data == nullptr)
        throw CScriptError("LUASeaMarker_SetPirateData - invalid pirate id");
    // The pirate number occupies the first byte of the marker's action data, and the other bytes
    // are left as they are.
    data[0] = pirate;
    return 0;
}

// Binds each script name to its function. Apart from Island_IsActive the functions are local to
// this source file, so one without an entry here cannot be called by a script.
const SScriptFunctionEntry g_functions[] = {
    {"Island_IsActive", &Island_IsActive},
    {"SeaMarker_GetPos", &SeaMarker_GetPos},
    {"SeaMarker_SetVisibilityRadius", &SeaMarker_SetVisibilityRadius},
    {"SeaMarker_AutoExtendLifeSpan", &SeaMarker_AutoExtendLifeSpan},
    {"SeaMarker_SetFX", &SeaMarker_SetFX},
    {"SeaMarker_SetPirateData", &SeaMarker_SetPirateData},
    {"Office_GetOwner", &Office_GetOwner},
    {"Office_GetNextTownOffice", &Office_GetNextTownOffice},
    {"Office_GetGoodsAmount", &Office_GetGoodsAmount},
    {"Office_GetGoodsAmountKg", &Office_GetGoodsAmountKg},
    {"Office_GetDailyProduction", &Office_GetDailyProduction},
    {"Office_GetDailyRawMaterials", &Office_GetDailyRawMaterials},
    {"Office_AlterGoodsAmount", &Office_AlterGoodsAmount},
    {"Office_AlterGoodsAmountKg", &Office_AlterGoodsAmountKg},
    {"Office_GetNumFactories", &Office_GetNumFactories},
    {"Office_GetNumWorkers", &Office_GetNumWorkers},
    {"Office_GetNumHouses", &Office_GetNumHouses},
    {"Office_GetNumWarehouses", &Office_GetNumWarehouses},
    {"Island_GetPos", &Island_GetPos},
    {"Island_GetNameIndex", &Island_GetNameIndex},
    {"Island_SetNameIndex", &Island_SetNameIndex},
    {"Island_IsKnown", &Island_IsKnown},
    {"Island_Discover", &Island_Discover},
    {"Island_EnableAutoDiscovery", &Island_EnableAutoDiscovery},
    {"Island_SetDiscoveryProbability", &Island_SetDiscoveryProbability},
    {"Island_SetDelayStrength", &Island_SetDelayStrength},
    {"Island_SetStrength", &Island_SetStrength},
    {"Island_AddStrength", &Island_AddStrength},
    {"Island_SetCannons", &Island_SetCannons},
    {"Island_SetMilProtection", &Island_SetMilProtection},
    {"Island_DisableFencing", &Island_DisableFencing},
    {"Island_GetCreationDate", &Island_GetCreationDate},
    {"Island_GetPaidBooty", &Island_GetPaidBooty},
    {"Island_GetNumConvoys", &Island_GetNumConvoys},
    {"Island_GetConvoyList", &Island_GetConvoyList},
    {"Island_GetShipList", &Island_GetShipList},
    {"Island_DestroyAllConvoys", &Island_DestroyAllConvoys},
    {"House_GetType", &House_GetType},
    {"House_GetOwner", &House_GetOwner},
};

}  // namespace

std::span<const SScriptFunctionEntry> OfficeIslandMarkerFunctions()
{
    // The span refers to the static table and copies nothing, so it stays valid for the whole run
    // of the program.
    return g_functions;
}
