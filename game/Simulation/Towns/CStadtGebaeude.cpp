/*
 * Puts up and takes down the buildings of a town and keeps the player's trade licence with its
 * counter. CreateBuilding works through MakeBuilding, which finds a site, adds the record to
 * m_houseList and, for most types, marks the ground in m_houseMap; RemoveBuilding takes the same
 * records apart again. List, map and the counts of the owning office describe the same buildings,
 * so an office is recounted after its buildings change. The number of licences sets the counter
 * maximum for all towns, so granting or revoking one rescales every town. DailyBuildingStep drives
 * the daily changes, and Fields saves and loads the state.
 */
#include "Simulation/Towns/CStadtGebaeude.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventBuildingMaterials.h"
#include "Simulation/Events/Letters/CChronicleNewLicence.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "Simulation/Towns/ShownTown.h"

#include <algorithm>
#include <new>

using namespace NBuildings;

sigc::signal<void(std::uint32_t, CGebaeudeHandle)> HouseClickedSignal;

namespace {

// Rounds down for negative a as well, where plain division rounds towards zero: -9 by 8 gives -2,
// not -1. The divisor must be positive.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int FloorMod(int a, int b)
{
    return a - FloorDiv(a, b) * b;
}

}  // namespace

// The maximum grows with the game level and with each licence. At level 0 with two licences it is
// 1 * 7 * 65536 = 458752; without a player it is 0.
int32_t GetTradeCounterMax()
{
    if (g_Traders.Get(GetPlayerHandle()) == nullptr)
        return 0;
    int32_t licences = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        licences += town->HasLicence() ? 1 : 0;
    return (static_cast<int32_t>(GetGameLevel()) + 1) * (2 * licences + 3) * 65536;
}

// Keeps each town's share of the maximum when the maximum itself changes. The caller must read
// oldMax before it changes a licence, because the new maximum is taken here. A counter of 98304
// out of 196608 is a half (32768 in 16-bit fixed point), so with a new maximum of 327680 it
// becomes 163840.
void RescaleTradeCounters(int32_t oldMax)
{
    const int32_t newMax = GetTradeCounterMax();
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        // The shift by 16 and the product below need 64 bits.
        const int64_t v = town->GetPlayerTradeCounter();
        const int64_t share = oldMax > 0 ? (v << 16) / oldMax : 0;
        const int64_t target = (share * newMax) >> 16;
        town->AddTradeCounter(static_cast<int32_t>(std::clamp<int64_t>(target - v, INT32_MIN, INT32_MAX)));
    }
}

// The price rises with the licences already held and falls with the reputation level. Three
// licences and level 2 give (4 - 2) * 13 * 3 * 1000 = 78000. The first licence, and any at level 4
// or above, costs 1; -1 means there is no player.
int32_t GetLicencePrice(uint8_t nation)
{
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr)
        return -1;
    int64_t m = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        m += town->HasLicence() ? 1 : 0;
    const int64_t price = (4 - int64_t(player->GetRepLevel(nation))) * (m + 10) * m * 1000;
    return price > 0 ? static_cast<int32_t>(std::min<int64_t>(price, INT32_MAX)) : 1;
}

// Answers the first obstacle found: 255 no player, 3 licence already held, 2 counter not yet full,
// 1 too little money, 0 none.
uint8_t CStadtGebaeude::CanBuyLicence(uint8_t nation) const
{
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr)
        return 255;
    if (m_hasLicence != 0)
        return 3;
    if (m_licenceProgress < GetTradeCounterMax())
        return 2;
    if (player->GetAccount().GetBalance() < GetLicencePrice(nation))
        return 1;
    return 0;
}

void CStadtGebaeude::GrantLicence(int32_t price, uint8_t nation)
{
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr)
        return;
    // A price of 0 is a gift and skips the conditions; SetLicence relies on this. A refusal gives
    // no answer, so BuyLicence looks at m_hasLicence afterwards.
    if (price != 0 && CanBuyLicence(nation) != 0)
        return;
    if (player->GetAccount().IsActive())
        player->GetAccount().AddMoney(-price, NBooking::Other);
    // The old maximum has to be read while the new licence does not count yet.
    const int32_t oldMax = GetTradeCounterMax();
    m_hasLicence = 1;
    RescaleTradeCounters(oldMax);
}

void CStadtGebaeude::SetLicence(CHaendlerHandle trader)
{
    // Only the player holds licences; one already held is not granted (nor announced) again.
    if (!(trader == GetPlayerHandle()) || g_Traders.Get(trader) == nullptr || m_hasLicence != 0)
        return;
    GrantLicence(0, GetNation());
    AnnounceLicence();
}

void CStadtGebaeude::BuyLicence(int32_t price)
{
    if (g_Traders.Get(GetPlayerHandle()) == nullptr || m_hasLicence != 0)
        return;
    GrantLicence(price, GetScriptNation());
    if (m_hasLicence != 0)
        AnnounceLicence();
}

void CStadtGebaeude::AnnounceLicence()
{
    // A town with this flag gets no licence letter; FoundTown files its own letter about the new
    // town.
    if ((GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return;
    CChronicleNewLicence::CreateData letter;
    letter.town = GetHandle();
    FileLetter(&letter);
    GetMessageSystem().PostMessage(MESSAGE_NEW_LICENCE, GetHandle().GetValue(), -1, -1);
}

void RevokeLicence(CStadt& town, int32_t amount)
{
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr)
        return;
    CHaendler* local = nullptr;
    // The local trader is the one with an inactive account whose home is this town. He is looked
    // up before anything changes, so without him the licence, the money and the office stay as
    // they are.
    for (CHaendler* t = g_Traders.GetFirst(); t != nullptr && local == nullptr; t = g_Traders.GetNext(t->GetHandle()))
        if (!t->GetAccount().IsActive() && t->GetHomeTown() == town.GetHandle())
            local = t;
    if (local == nullptr)
        return;
    // The player's office goes to the local trader before the licence is dropped and the counters
    // are rescaled.
    CWelt::TransferKontor(player->GetHandle(), town.GetHandle(), local->GetHandle());
    player->GetAccount().AddMoney(amount, NBooking::Other);
    const int32_t oldMax = GetTradeCounterMax();
    town.SetHasLicence(false);
    RescaleTradeCounters(oldMax);
}

int32_t GetOfficeValue(const CStadt& town)
{
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr || !town.HasLicence())
        return 0;
    const CKontor* office = FindKontor(player->GetHandle(), town.GetHandle());
    if (office == nullptr)
        return 0;
    // No building counts for less than 2000, however low the town's sell value is.
    const auto sell = [&town](uint8_t type) { return std::max<int64_t>(town.GetSellValue(type), 2000); };
    int64_t value = int64_t(office->GetLink().houses) * sell(16);
    for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
        const uint8_t kind = node->GetKind();
        // The number of workshops is worked out from the jobs: 45 jobs at 15 per workshop make 3,
        // and one unfinished makes 4. The lower limit of 1 prevents a division by zero.
        const int64_t perWorkshop =
            kind < 16 ? std::max<int64_t>(NProduction::Tables().workersPerWorkshop[kind], 1) : 1;
        value += (int64_t(node->GetJobs()) / perWorkshop + node->GetUnfinished()) * sell(kind);
    }
    value += (int64_t(office->GetLink().warehouses) + office->GetLink().warehousesUnfinished) * 2000;
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

// A town with a licence counts as full whatever m_licenceProgress holds, so it follows the maximum
// without being updated.
int32_t CStadtGebaeude::GetPlayerTradeCounter() const
{
    return m_hasLicence != 0 ? GetTradeCounterMax() : m_licenceProgress;
}

void CStadtGebaeude::AddTradeCounter(int32_t delta)
{
    const int32_t max = GetTradeCounterMax();
    if (m_hasLicence != 0) {
        m_licenceProgress = max;
        return;
    }
    // The sum is formed in 64 bits, so a large delta cannot overflow before the result is held
    // within 0 and max.
    const int64_t v = static_cast<int64_t>(m_licenceProgress) + delta;
    m_licenceProgress = static_cast<int32_t>(v < 0 ? 0 : (v > max ? max : v));
}

CStadtGebaeude::CStadtGebaeude() = default;
CStadtGebaeude::~CStadtGebaeude() = default;

// Districts and zones are built from the house map, so the layout has to be loaded first. Zones
// are optional: when memory runs out the town goes on without them, and GetZoneLevel then answers
// 255.
void CStadtGebaeude::InitLayout(std::uint8_t index, bool withZones, const CTownDataList* towns)
{
    m_layoutIndex = index;
    m_houseMap.LoadLayout(index, towns);
    m_districts.Build(m_houseMap);
    if (withZones) {
        try {
            m_zones = std::make_unique<CExpansionZones>();
            m_zones->Build(m_houseMap);
        } catch (const std::bad_alloc&) {
            m_zones.reset();
        }
    } else {
        m_zones.reset();
    }
}

CHouse* CStadtGebaeude::AddWithFootprint(CKontorHandle office, std::uint8_t type, std::uint8_t x, std::uint8_t y,
                                         std::uint8_t stage, bool full)
{
    CHouse* h = m_houseList.AddBuilding(office, type, x, y, stage, IsShown());
    // The ground is marked only once the record exists; a failed add leaves the map as it was.
    if (h != nullptr)
        m_houseMap.MarkFootprint(x, y, 6, 6, full);
    return h;
}

// Returns 1 when a building was placed and 0 when not, for an unknown type, a missing office or a
// lack of room alike.
std::uint32_t CStadtGebaeude::CreateBuilding(CHaendlerHandle owner, std::uint8_t type, bool pay)
{
    const std::uint32_t made = MakeBuilding(owner, type, pay);
    // A public building without building days is complete at once: its town flag follows now,
    // as the completion step and a load would set it.
    if (made != 0 && type >= TYPE_SCHOOL && Table().days[type] == 0)
        SetSpecialFlags(m_houseList.GetSpecialBuildings());
    return made;
}

std::uint32_t CStadtGebaeude::MakeBuilding(CHaendlerHandle owner, std::uint8_t type, bool pay)
{
    if (type > TYPE_CHURCH)
        return 0;
    const CStadtHandle town = GetHandle();
    CRandom& random = g_Welt.GetRandom();
    std::uint8_t x = 0, y = 0;
    if (type < 16 || IsHouse(type)) {
        CKontor* office = FindKontor(owner, town);
        if (office == nullptr)
            return 0;
        CGebaeudeHandle main;
        // A plantation first looks for a group of the same office that it can join. For other
        // types main stays empty, which sends them to the ordinary plot search.
        if (IsPlantation(type))
            main = m_houseList.FindFieldSite(office->GetHandle(), type, m_houseMap, x, y);
        if (m_houseList.Get(main) == nullptr && !m_districts.FindBuildingPlot(x, y, m_houseMap, type))
            return 0;  // the town is full
        const std::uint8_t stage = IsHouse(type) ? GetHouseVariant(x, y) : 0;
        CHouse* h = m_houseList.AddBuilding(office->GetHandle(), type, x, y, stage, IsShown());
        if (h == nullptr)
            return 0;
        // A field that joined a group marks its ground as not full; a building standing alone
        // marks it as full.
        const bool field = m_houseList.Get(main) != nullptr && h->AttachToGroup(m_houseList, main);
        m_houseMap.MarkFootprint(x, y, 6, 6, !field);
        office->Recount();
        if (pay)
            PayBuildingGoods(office->GetHandle(), type);
        return 1;
    }
    switch (type) {
    case TYPE_WAREHOUSE: {
        CHaendler* trader = g_Traders.Get(owner);
        if (trader == nullptr)
            return 0;
        // A warehouse is the one building here that opens an office for a trader who has none;
        // workshops and houses need an existing one.
        CKontor* office = FindKontor(owner, town);
        if (office == nullptr)
            office = g_Kontors.Get(CreateKontor(owner, town));
        if (office == nullptr)
            return 0;
        const std::uint8_t search = owner == GetPlayerHandle() ? TYPE_TAVERN : TYPE_WAREHOUSE;
        if (!m_districts.FindBuildingPlot(x, y, m_houseMap, search))
            return 0;
        const std::uint8_t stage = std::uint8_t(random.Next());
        if (AddWithFootprint(office->GetHandle(), type, x, y, stage, true) == nullptr)
            return 0;
        office->Recount();
        return 1;
    }
    case TYPE_SCHOOL:
    case TYPE_HOSPITAL: {
        // The search starts at a random point from 16 below to 15 above the centre on each axis.
        int px = int(m_houseMap.centre.x) + int(random.Next() % 32) - 16;
        int py = int(m_houseMap.centre.y) + int(random.Next() % 32) - 16;
        int qx = px, qy = py;
        // FindPlot works on the coordinates passed in, so the second, differently set search
        // starts again from the saved point.
        if (!m_houseMap.FindPlot(qx, qy, true)) {
            qx = px;
            qy = py;
            if (!m_houseMap.FindPlot(qx, qy, false))
                return 0;
        }
        if (AddWithFootprint(CKontorHandle(), type, std::uint8_t(qx), std::uint8_t(qy), 0, true) == nullptr)
            return 0;
        // The argument false marks the building as placed; SetSpecialFlags passes true once it is
        // complete.
        if (type == TYPE_SCHOOL)
            MarkSchool(false);
        else
            MarkHospital(false);
        return 1;
    }
    case TYPE_MARKET: {
        if (m_houseList.marketCountdown != 0 || m_houseList.markets >= 8)
            return 0;
        // Walks the eight sites once around from a random start: 5 gives 5, 6, 7, 0, 1, 2, 3, 4.
        // Sites in use or outside the map are passed over.
        for (unsigned n = random.Next() % 8, k = 0; k < 8 && n <= 15; ++n, ++k) {
            const unsigned i = n % 8;
            const SMapSite& site = m_houseMap.marketSites[i];
            if ((m_houseList.marketSiteMask >> i & 1) != 0 || site.x >= CHouseMap::W || site.y >= CHouseMap::H)
                continue;
            if (m_houseList.AddBuilding(CKontorHandle(), type, site.x, site.y, site.a, IsShown()) == nullptr)
                return 0;
            m_houseMap.MarkFootprint(site.x, site.y, 3, 3, true);
            // The bit keeps the site from being chosen twice; RemoveBuilding clears it again.
            m_houseList.marketSiteMask = std::uint8_t(m_houseList.marketSiteMask | (1u << i));
            return 1;
        }
        return 0;
    }
    case TYPE_TOWER: {
        if (m_houseList.towers >= 10)
            return 0;
        // The same walk over ten sites. The index goes into the record as its stage.
        for (unsigned n = random.Next() % 10, k = 0; k < 10 && n <= 19; ++n, ++k) {
            const unsigned i = n % 10;
            const SMapPos& site = m_houseMap.towerSites[i];
            if ((m_houseList.towerSiteMask >> i & 1) != 0 || site.x >= CHouseMap::W || site.y >= CHouseMap::H)
                continue;
            CHouse* tower = m_houseList.AddBuilding(CKontorHandle(), type, site.x, site.y, std::uint8_t(i), IsShown());
            if (tower == nullptr)
                return 0;
            // From the second tower on, the town's store pays its wood and bricks, day by day
            // until it has them.
            if (m_houseList.towers >= 2)
                CreateBuildingMaterialsEvent(GetHandle(), tower->GetHandle());
            return 1;
        }
        return 0;
    }
    case TYPE_TAVERN: {
        const SMapPos site = m_houseMap.tavernSite;
        // A town has one tavern at most, at the one site its layout gives. A site outside the map
        // means there is none.
        if (m_houseList.FindBuilding(TYPE_TAVERN, 255) != nullptr || site.x >= CHouseMap::W || site.y >= CHouseMap::H)
            return 0;
        if (AddWithFootprint(CKontorHandle(), type, site.x, site.y, 0, true) == nullptr)
            return 0;
        SetFlags(TOWN_TAVERN_PLACED);
        return 1;
    }
    case TYPE_SHIPYARD:
    case TYPE_CHURCH: {
        const SMapSite& site = type == TYPE_SHIPYARD ? m_houseMap.shipyardSite : m_houseMap.churchSite;
        if (m_houseList.FindBuilding(type, 255) != nullptr || site.x >= CHouseMap::W || site.y >= CHouseMap::H)
            return 0;
        if (m_houseList.AddBuilding(CKontorHandle(), type, site.x, site.y, site.a, IsShown()) == nullptr)
            return 0;
        SetFlags(type == TYPE_SHIPYARD ? TOWN_SHIPYARD_PLACED : TOWN_CHURCH_PLACED);
        return 1;
    }
    default:
        return 0;
    }
}

// The office pays first and the town covers the rest. With a need of 10 and 4 in the office, 4
// come from there and 6 from the town; without an office the town pays all. Nothing is checked
// against the town's stock here.
void CStadtGebaeude::PayBuildingGoods(CKontorHandle officeHandle, std::uint8_t type)
{
    CKontor* office = g_Kontors.Get(officeHandle);
    if (type >= kTypes)
        return;
    for (const std::uint8_t good : {std::uint8_t(2), std::uint8_t(3)}) {
        const std::int32_t need = good == 2 ? Table().wood[type] : Table().bricks[type];
        const std::int32_t held = office != nullptr ? office->GetGoods().GetBarrels(good) : 0;
        if (held <= 0) {
            AlterGoodsAmount(good, std::int16_t(-need));
        } else if (held < need) {
            office->RemoveBarrels(good, held);
            AlterGoodsAmount(good, std::int16_t(-(need - held)));
        } else {
            office->RemoveBarrels(good, need);
        }
    }
}

// The position is copied first, because the record is gone after RemoveBuilding while the streets
// still have to be laid anew around that spot.
void CStadtGebaeude::ClearRecord(CHouse& record)
{
    const std::uint8_t x = record.GetX(), y = record.GetY();
    m_houseMap.ClearFootprint(x, y, true);
    m_houseList.RemoveBuilding(record.GetHandle());
    m_houseList.RelayStreets(m_houseMap, x, y);
}

// The people who leave are taken off the unemployed too, and both numbers stop at 0. If 50 leave a
// town of 500 with 30 unemployed, 450 and 0 remain.
void CStadtGebaeude::RemoveHomelessCitizens(std::uint16_t n)
{
    const std::uint16_t p = GetPopulation();
    SetPopulation(std::uint16_t(n > p ? 0 : p - n));
    const std::uint16_t u = GetUnemployed();
    SetUnemployed(std::uint16_t(n > u ? 0 : u - n));
}

void CStadtGebaeude::RemoveBuilding(CGebaeudeHandle handle)
{
    CHouse* record = m_houseList.Get(handle);
    if (record == nullptr)
        return;
    const std::uint8_t type = record->GetType();
    // Type and office are read now, since the record no longer exists when the office is
    // recounted.
    CKontor* office = g_Kontors.Get(record->GetOwner());
    if (IsPlantation(type)) {
        // The player loses the whole plantation group at once, other owners one part per call.
        if (record->GetOwnerClass() == CHouse::OWNER_PLAYER) {
            const CGebaeudeHandle mainHandle = record->GetGroupMain(m_houseList);
            // Up to four other parts go first and the main building last, as the group is reached
            // through it. The handles are looked up anew on each turn because a removal changes
            // the list.
            for (unsigned n = 0; n < 4; ++n) {
                CHouse* main = m_houseList.Get(mainHandle);
                CHouse* other = main != nullptr ? m_houseList.Get(main->GetNextInGroup()) : nullptr;
                if (other == nullptr || other == main)
                    break;
                ClearRecord(*other);
            }
            if (CHouse* main = m_houseList.Get(mainHandle); main != nullptr)
                ClearRecord(*main);
        } else {
            CHouse* main = m_houseList.Get(record->GetGroupMain(m_houseList));
            // When no main building or no removable part is found, the building asked for goes
            // instead.
            CHouse* part = main != nullptr ? m_houseList.Get(main->ChooseRemovablePart(m_houseList)) : record;
            ClearRecord(part != nullptr ? *part : *record);
        }
        if (office != nullptr)
            office->Recount();
    } else if (type < 16 || type == TYPE_WAREHOUSE) {
        ClearRecord(*record);
        if (office != nullptr)
            office->Recount();
    } else if (IsHouse(type)) {
        ClearRecord(*record);
        // The town's capacity is corrected by the change in this office's houses: the old count is
        // taken off, Recount refreshes it, and the new count is added. Reading the count only
        // after Recount would lose the difference.
        std::int32_t capacity = GetHousingCapacity();
        if (office != nullptr) {
            capacity -= CHouseList::HOUSE_CAPACITY * office->GetLink().houses;
            office->Recount();
            capacity += CHouseList::HOUSE_CAPACITY * office->GetLink().houses;
        }
        capacity = std::clamp(capacity, 0, 0xffff);
        const std::int32_t population = GetPopulation();
        // With room for 450 and 500 people, no room stays free and 50 leave; with room for 600,
        // 100 places are free.
        if (capacity < population) {
            SetHousing(std::uint16_t(capacity), 0);
            RemoveHomelessCitizens(std::uint16_t(population - capacity));
        } else {
            SetHousing(std::uint16_t(capacity), std::uint16_t(capacity - population));
        }
    } else if (type == TYPE_MARKET) {
        // Ground and site bit are released while the record can still give its position.
        m_houseMap.MarkMarketPlace(record->GetX(), record->GetY());
        for (unsigned i = 0; i < 8; ++i)
            if (m_houseMap.marketSites[i].x == record->GetX() && m_houseMap.marketSites[i].y == record->GetY())
                m_houseList.marketSiteMask = std::uint8_t(m_houseList.marketSiteMask & ~(1u << i));
        m_houseList.RemoveBuilding(handle);
    } else if (type == TYPE_TOWER || type == TYPE_TREE) {
        m_houseList.RemoveBuilding(handle);
    }
}

void CStadtGebaeude::DailyBuildingStep()
{
    // A town without people passes 255 in place of its wealth.
    m_houseList.DailyUpdate(GetPopulation() == 0 ? 255 : GetWealth(), IsShown() ? 1 : 0);
    UpdateMarkets();
    if (m_districts.IsFull())
        ExtendStreets();
}

// Bit number and building type are the same. Finished also sets placed, so the flags can be
// rebuilt from the house list alone, as after loading. Flags are only added here, not taken away.
void CStadtGebaeude::SetSpecialFlags(std::uint32_t bits)
{
    if (bits & (1u << TYPE_SCHOOL))
        MarkSchool(true);
    if (bits & (1u << TYPE_HOSPITAL))
        MarkHospital(true);
    if (bits & (1u << TYPE_TAVERN))
        SetFlags(TOWN_TAVERN_PLACED | TOWN_TAVERN_FINISHED);
    if (bits & (1u << TYPE_SHIPYARD))
        SetFlags(TOWN_SHIPYARD_PLACED | TOWN_SHIPYARD_FINISHED);
    if (bits & (1u << TYPE_CHURCH))
        SetFlags(TOWN_CHURCH_PLACED | TOWN_CHURCH_FINISHED);
}

void CStadtGebaeude::UpdateCompletedFlags()
{
    SetSpecialFlags(m_houseList.CompleteDueBuildings(IsShown()));
}

// Moves the number of markets by at most one per call towards population / 1024 + 1, so 3000
// people call for 3. The first market needs more than 1000 people, and the last is not removed
// here, since the target is at least 1.
void CStadtGebaeude::UpdateMarkets()
{
    const unsigned m = m_houseList.markets;
    const unsigned p = GetPopulation();
    if (m == 0) {
        if (p > 1000)
            CreateBuilding(CHaendlerHandle(), TYPE_MARKET, true);
        return;
    }
    const unsigned a = p / 1024 + 1;
    if (a < m) {
        unsigned k = g_Welt.GetRandom().Next() % m;
        CGebaeudeHandle chosen;
        // Counts down k over the markets to pick one at random; once one is chosen, the rest are
        // passed over.
        m_houseList.ForEach([&](const CHouse& h) {
            if (h.GetType() == TYPE_MARKET && chosen.GetValue() == CGebaeudeHandle().GetValue()) {
                if (k == 0)
                    chosen = h.GetHandle();
                else
                    --k;
            }
        });
        RemoveBuilding(chosen);
    } else if (a > m) {
        CreateBuilding(CHaendlerHandle(), TYPE_MARKET, true);
    }
}

void CStadtGebaeude::ExtendStreets()
{
    std::uint8_t x = 0, y = 0;
    // The district is taken before the limit of 16 is tested, so it leaves the waiting ones even
    // when no street follows. Only a street really laid counts towards the limit.
    if (!m_districts.TakeFullDistrict(x, y) || m_streetExtensions >= 16)
        return;
    if (m_streets.LayStreetToGate(m_houseMap, x, y))
        ++m_streetExtensions;
}

void CStadtGebaeude::DestroyRandomTower()
{
    const unsigned t = m_houseList.towers;
    if (t == 0)
        return;
    unsigned k = g_Welt.GetRandom().Next() % t;
    CGebaeudeHandle chosen;
    // ForEach has no early end here, so found makes the remaining calls do nothing and keeps k
    // from counting on.
    bool found = false;
    m_houseList.ForEach([&](const CHouse& h) {
        if (found || h.GetType() != TYPE_TOWER)
            return;
        if (k-- == 0) {
            chosen = h.GetHandle();
            found = true;
        }
    });
    if (found)
        m_houseList.RemoveBuilding(chosen);
}

void CStadtGebaeude::RecountOffices()
{
    // The house list is recounted before the offices.
    m_houseList.Recount();
    ForEachOffice(GetFirstKontorHandle(), [](CKontor& office) { office.Recount(); });
}

// Picks 1 to 4 different bits out of four, more for a larger town. The choice depends on slot and
// time alone, so it stays the same until time / 1024 moves on and needs no saved state.
std::uint8_t CStadtGebaeude::GetPlagueMask() const
{
    if ((GetFlags() & TOWN_PLAGUE) == 0)
        return 0;
    const unsigned p = GetPopulation();
    const unsigned n = p < 1000 ? 1 : (p < 3000 ? 2 : (p < 9000 ? 3 : 4));
    std::uint32_t s = GetHandle().GetSlotIndex() + g_Welt.GetTime() / 1024;
    std::uint8_t left[4] = {1, 2, 4, 8};
    unsigned e = 4;
    std::uint8_t mask = 0;
    for (unsigned k = 0; k < n; ++k, --e) {
        // Each turn takes one entry out of left, so no bit comes twice. With s = 5 and n = 2,
        // position 1 gives bit 2, then s = 1 with three entries left gives bit 4, and the mask is
        // 6.
        const unsigned pos = s % e;
        mask = std::uint8_t(mask | left[pos]);
        for (unsigned j = pos; j + 1 < e; ++j)
            left[j] = left[j + 1];
        s /= e;
    }
    return mask;
}

// Gives a number from 0 to 7 that depends on the position and one random bit. For x = 0, y = 20
// and r = 0, d is 1, FloorDiv(-9, 8) is -2, and the sum -1 wraps to 7. Each call draws from the
// world's random numbers.
std::uint8_t CStadtGebaeude::GetHouseVariant(int x, int y) const
{
    const int v = x + (y + 1) / 2;
    const int d = v / 8;
    const int r = int(g_Welt.GetRandom().Next() % 2);
    return std::uint8_t(FloorMod(d + FloorDiv(r + x + d - y / 2, 8), 8));
}

void CStadtGebaeude::ReleaseNextZone()
{
    // Levels are released up to 3; a town without zones is left alone.
    if (m_zones && m_zones->GetLevel() < 3)
        m_zones->ReleaseNextLevel();
}

std::uint8_t CStadtGebaeude::GetZoneLevel() const
{
    return m_zones ? m_zones->GetLevel() : 255;
}

// Save block.

// The store's fields, the houses, the districts, the licence, the streets and the layout, then
// the expansion zones behind a presence byte (0 or 1).
template <class V>
void CStadtGebaeude::Fields(V& v)
{
    // Writer and reader share this one sequence, so a changed order or type here changes the save
    // format for both.
    CStadtLager::Fields(v);
    v.Object(m_houseMap);
    v.Object(m_houseList);
    v.Object(m_districts);
    v.U8(m_hasLicence);
    v.S32(m_licenceProgress);
    v.Object(m_streets);
    v.U8(m_layoutIndex);
    v.U8(m_streetExtensions);
    std::uint8_t zones = m_zones ? 1 : 0;
    v.U8(zones);
    // The presence byte is checked before it decides whether zones are made.
    v.AtMost(zones, 1, MODULE, 130);
    if constexpr (V::IS_READER) {
        // The reader needs an object to fill, so missing zones are made first and surplus ones
        // dropped. Unlike in InitLayout, lack of memory ends the load, because the zone data that
        // follows could not be read.
        if (zones == 1 && !m_zones) {
            try {
                m_zones = std::make_unique<CExpansionZones>();
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, 120);
            }
        } else if (zones == 0) {
            m_zones.reset();
        }
    }
    if (zones == 1)
        v.Object(*m_zones);
    if constexpr (V::IS_READER)
        SetSpecialFlags(m_houseList.GetSpecialBuildings());
}

// The template body is in this file, so both uses are instantiated here for the linker.
template void CStadtGebaeude::Fields(CFieldWriter&);
template void CStadtGebaeude::Fields(CFieldReader&);

void CStadtGebaeude::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CStadtGebaeude::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}

bool CStadtGebaeude::IsShown() const
{
    return GetShownLayout(GetHandle()) != nullptr;
}

// Hands the building on to RemoveBuilding, so it is taken away with all the bookkeeping done
// there.
void CStadtGebaeude::PlaceBuilding(CGebaeudeHandle house)
{
    RemoveBuilding(house);
}
