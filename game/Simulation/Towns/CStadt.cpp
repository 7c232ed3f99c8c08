#include "Simulation/Towns/CStadt.h"

#include "Simulation/Towns/CHouse.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Events/CChronicleIndiansAttackTown.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/CRandom.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"
#include "npc/CNPC.h"

#include <algorithm>

SimuArrayFixed<CStadt, CStadtHandle> g_Towns;

namespace {
const bool g_registered = (RegisterHandleResolver(CStadtHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return g_Towns.Get(CStadtHandle(v)); }),
                           true);

void WalkTowns(NTownLocator::Visitor visit, void* context)
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        if (!visit(context, {town->GetHandle(), town->GetPosition()}))
            return;
}

STownLists ListsOfTown(CStadtHandle handle)
{
    CStadt* town = g_Towns.Get(handle);
    if (town == nullptr)
        return {};
    return {&town->GetPlaceLists(), &town->GetIncomingConvoys()};
}

const bool g_lookups = (InstallTownLookups(), true);
}  // namespace

void InstallTownLookups()
{
    NTownLocator::SetWalker(WalkTowns);
    SetTownListsLookup(ListsOfTown);
}

CStadt::CStadt(CStadtHandle handle) : m_handle(handle)
{
    // Towns of slots 0-59 always have church, shipyard and tavern: the town creation gives them
    // and every load sets them, so a new town object starts as it would read back.
    if (m_handle.GetSlotIndex() < 60)
        m_flags |= TOWN_START_BUILDINGS;
}

CStadt::~CStadt()
{
    m_npcs.Destroy();
}

void CStadt::AlterSailors(int32_t n)
{
    if (n == 0) {
        SailorsStep();
        return;
    }
    // Kept within 0 and 65535 (the field is 16 bits; larger sums do not wrap).
    const int64_t v = static_cast<int64_t>(m_sailors) + n;
    m_sailors = static_cast<uint16_t>(v < 0 ? 0 : (v > 0xffff ? 0xffff : v));
}

void CStadt::HireSailors(uint16_t n)
{
    m_sailors = static_cast<uint16_t>(n > m_sailors ? 0 : m_sailors - n);
}

void CStadt::DismissSailors(uint16_t n)
{
    const uint32_t v = static_cast<uint32_t>(m_sailors) + n;
    m_sailors = static_cast<uint16_t>(v > 0xffff ? 0xffff : v);
}

namespace {

CHaendler* TraderInUseOf(CHaendlerHandle trader)
{
    CHaendler* t = g_Traders.Get(trader);
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

}  // namespace

void CStadt::HireSailors(CHaendlerHandle trader, uint16_t n)
{
    if (CHaendler* t = TraderInUseOf(trader))
        t->OnSailorsHired(m_handle, n, m_sailors);
    HireSailors(n);
}

void CStadt::DismissSailors(CHaendlerHandle trader, uint16_t n)
{
    if (CHaendler* t = TraderInUseOf(trader))
        t->AddHireableSailors(m_handle, n);
    DismissSailors(n);
}

uint16_t CStadt::GetSailorsForTrader(CHaendlerHandle trader) const
{
    const CHaendler* t = TraderInUseOf(trader);
    return t != nullptr ? t->GetHireableSailors(m_handle, m_sailors) : m_sailors;
}

uint16_t CStadt::GetSettlers() const
{
    const int32_t barrels = m_goods.GetUnits(19) / FASS;
    return static_cast<uint16_t>(barrels > 0xffff ? 0xffff : (barrels < 0 ? 0 : barrels));
}

uint16_t CStadt::GetWorkersNeeded() const
{
    if (m_wealth < 4)
        return 0;
    const int32_t need = static_cast<int32_t>(m_openJobs) - GetSettlers();
    return static_cast<uint16_t>(need > 0 ? need : 0);
}

uint16_t CStadt::GetMissingWorkers() const
{
    return GetWorkersNeeded();
}

uint16_t CStadt::GetSettlersAvailable() const
{
    const uint16_t settlers = GetSettlers();
    if (m_wealth < 4)
        return settlers;
    return static_cast<uint16_t>(settlers > m_openJobs ? settlers - m_openJobs : 0);
}

uint16_t CStadt::GetSettlerSurplus() const
{
    const auto diff = static_cast<int16_t>(GetSettlers() - m_openJobs);
    return static_cast<uint16_t>(diff >= 0 ? diff : 0);
}

void CStadt::CheckSettlerBalance()
{
    const int32_t s = GetSettlers();
    const int32_t j = m_openJobs;
    if (m_wealth > 3 && j - s >= 5) {
        SetWarningFlags(WARN_SETTLERS_MISSING);
        ClearWarningFlags(WARN_SETTLER_SURPLUS);
    } else if (s - j < 5) {
        ClearWarningFlags(WARN_SETTLER_SURPLUS | WARN_SETTLERS_MISSING);
    } else {
        SetWarningFlags(WARN_SETTLER_SURPLUS);
        ClearWarningFlags(WARN_SETTLERS_MISSING);
    }
}

namespace {

// The barrels of a stock that a raid destroys: all of them, or none, 30 % or 60 %, by a random
// number of the world's generator.
int16_t DestroyedBarrels(int32_t barrels)
{
    const uint32_t r = g_Welt.GetRandom().Next() % 4;
    const int64_t share = r == 3 ? 100 : r * 30;
    const int64_t lost = share * std::max(barrels, 0) / 100;
    return static_cast<int16_t>(lost > 32767 ? 32767 : lost);
}

}  // namespace

void CStadt::DestroyStock()
{
    for (uint8_t g = 0; g < 19; ++g)
        AlterGoodsAmount(g, static_cast<int16_t>(-DestroyedBarrels(m_goods.GetUnits(g) / FASS)));
}

void CStadt::DestroyOfficeGoods()
{
    CKontor* office = FindKontor(GetPlayerHandle(), m_handle);
    if (office == nullptr)
        return;
    for (uint8_t g = 0; g < 19; ++g)
        office->RemoveBarrels(g, DestroyedBarrels(office->GetGoods().GetUnits(g) / FASS));
}

void CStadt::FoodPoisoning()
{
    for (uint8_t g : {0, 1, 4, 8})
        m_goods.SetBarrels(g, 0);
    StartFoodPoisoning();
}

bool CStadt::IsBelowThreshold1(uint8_t good) const
{
    return IsShort(good);
}

void CStadt::OnTouch(std::uint32_t, std::int32_t)
{
    HitByStorm();
}

void CStadt::MarkVisible()
{
    Discover();
}

void CStadt::PlaceAt(std::int16_t x, std::int16_t y)
{
    SetPos(x, y);
    InsertSorted(&CMapObjectList::Get());
}

CNPC* CStadt::FindNPCOfType(uint32_t type) const
{
    for (const CObjectHandle h : m_npcs)
        if (CNPC* npc = GetNPCHandler().Get(h); npc != nullptr && npc->GetType() == type)
            return npc;
    return nullptr;
}

uint8_t CStadt::IsTavernFree() const
{
    if ((m_flags & TOWN_TAVERN_FINISHED) == 0)
        return 0;
    int32_t inTavern = 0;
    for (const CObjectHandle h : m_npcs)
        if (const CNPC* npc = GetNPCHandler().Get(h); npc != nullptr && npc->GetPlaceKind() == 3)
            ++inTavern;
    return static_cast<uint8_t>(inTavern >= 3 ? 0 : 3 - inTavern);
}

CNPC* CStadt::GetBuildingMasterNPC() const { return g_Welt.GetSpecialNPC(5, m_handle); }
CNPC* CStadt::GetTreasurerNPC() const { return g_Welt.GetSpecialNPC(4, m_handle); }
CNPC* CStadt::GetGeneralNPC() const { return g_Welt.GetSpecialNPC(3, m_handle); }
CNPC* CStadt::GetChurchBlessNPC() const { return g_Welt.GetSpecialNPC(7, m_handle); }
CNPC* CStadt::GetChurchPrayNPC() const { return g_Welt.GetSpecialNPC(6, m_handle); }
CNPC* CStadt::GetChurchDonateNPC() const { return g_Welt.GetSpecialNPC(8, m_handle); }

void CStadt::MemoryWrite(CMemStream& s) const
{
    CMapObject::Write(s);
    s.WriteU8('a');
    m_places.MemoryWrite(s);
    s.WriteU8('b');
    CStadtGebaeude::MemoryWrite(s);
    s.WriteU8('c');
    m_funds.Write(s);
    s.WriteU8('d');
    s.WriteHandle(m_savedTrader);
    m_npcs.MemoryWrite(s);
    s.WriteU16(m_sailors);
    s.WriteU16(m_houseBuildDays);
    s.WriteU32(m_lastStormDate);
    s.WriteU32(m_gamblingDate);
    s.WriteS32(m_gamblingBalance);
}

void CStadt::MemoryRead(CMemStream& s, uint32_t version)
{
    CMapObject::Read(s, version);
    s.ReadMarker('a', MODULE, 143);
    m_places.MemoryRead(s, version);
    s.ReadMarker('b', MODULE, 148);
    CStadtGebaeude::MemoryRead(s, version);
    s.ReadMarker('c', MODULE, 153);
    m_funds.Read(s);
    s.ReadMarker('d', MODULE, 158);
    m_savedTrader = CHaendlerHandle();
    s.ReadHandle(m_savedTrader);
    m_npcs.MemoryRead(s, version);
    m_sailors = s.ReadU16();
    m_houseBuildDays = s.ReadU16();
    m_lastStormDate = s.ReadU32();
    m_gamblingDate = s.ReadU32();
    m_gamblingBalance = s.ReadS32();
    if (CNavData* nav = CNavData::Get(); nav != nullptr && m_handle.GetSlotIndex() <= 0xff)
        nav->SetRouteCacheSize(static_cast<uint8_t>(m_handle.GetSlotIndex()));
    InsertSorted(&CMapObjectList::Get());
    if (m_handle.GetSlotIndex() < 60)
        m_flags |= TOWN_START_BUILDINGS;
}

namespace {
// The price model reads the towns through the town store.
void FillMarket(const CStadt& town, uint8_t good, CFixed16 traderFactor, CTradePrice::SMarket& out)
{
    const CGoods& goods = town.GetGoods();
    out.stock = goods.GetUnits(good);
    for (uint8_t i = 0; i < 4; ++i)
        out.t[i] = town.GetThreshold(good, i);
    out.population = town.GetPopulation();
    const uint32_t transit = town.GetInTransit(good) / static_cast<uint32_t>(FASS);
    out.transitBarrels = static_cast<int16_t>(transit > 32767 ? 32767 : transit);
    out.dailyConsumption = town.GetDailyConsumptionOf(good);
    out.dailyProduction = goods.GetDailyProduction(good);
    out.dailyRawMaterials = goods.GetDailyRawMaterials(good);
    for (uint8_t k = 0; k < WEAPAMMO_COUNT; ++k)
        out.weapAmmo[k] = goods.GetWeapAmmo(k);
    out.nation = town.GetNation();
    out.traderFactor = traderFactor;
}

bool ReadTownMarket(CStadtHandle handle, uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                    CTradePrice::SMarket& out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    FillMarket(*town, good, CFixed16::FromRaw(town->GetTraderPriceFactor(trader, convoy)), out);
    return true;
}

bool ReadTownGoods(CStadtHandle handle, CHaendlerHandle trader, CConvoyHandle convoy, CTradePrice::SMarket* out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    const CFixed16 factor = CFixed16::FromRaw(town->GetTraderPriceFactor(trader, convoy));
    for (uint8_t g = 0; g < GOOD_SETTLERS; ++g)
        FillMarket(*town, g, factor, out[g]);
    return true;
}

bool ReadTraderBalance(CHaendlerHandle handle, int32_t& balance)
{
    const CHaendler* trader = handle.Resolve();
    if (trader == nullptr || !trader->IsInUse())
        return false;
    balance = trader->GetAccount().GetBalance();
    return true;
}

void ForEachTown(void (*visit)(CStadtHandle town, void* context), void* context)
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr;) {
        CStadt* next = g_Towns.GetNext(town->GetHandle());
        visit(town->GetHandle(), context);
        town = next;
    }
}

const bool g_marketSource = (CTradePrice::SetSource({ReadTownMarket, ReadTraderBalance, ForEachTown, ReadTownGoods}), true);
}  // namespace

namespace {
constexpr int32_t MESSAGE_WORKER_MISSING = 5;
constexpr int32_t MESSAGE_INDIANS_ATTACK_TOWN = 36;
constexpr int32_t PEOPLE_PER_HOUSE = CKontorLink::PEOPLE_PER_HOUSE;

// Calls visit for every office of the town's chain, in chain order; the next office is read
// after the visit. A chain longer than the office table is cut off.
template <class Visit>
void ForEachOffice(CKontorHandle first, Visit&& visit)
{
    int guard = 0;
    for (CKontor* office = g_Kontors.Get(first); office != nullptr && guard < 0x10000; ++guard) {
        CKontor* next = g_Kontors.Get(office->GetNextKontorInTown());
        visit(*office);
        office = next;
    }
}

uint16_t Clamp16u(int64_t v)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xffff));
}
}  // namespace

void CStadt::UpdateDaily()
{
    UpdateCompletedFlags();
    ConsumeDaily();
    UpdateThresholds();
    UpdateQualityOfLife();

    ClearOpenJobs();
    m_housingCapacity = 0;
    m_freeHousing = 0;
    for (uint8_t g = 0; g < kGoods; ++g) {
        m_goods.SetDailyRawMaterials(g, 0);
        m_goods.SetDailyProduction(g, 0);
    }
    int32_t target = m_unemployed;
    int32_t tenants = 0;
    int64_t room = 0;
    int64_t free = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        office.UpdateDaily();
        const CKontorLink& link = office.GetLink();
        target += 4 * int32_t(office.GetEnterprises().GetWorkers());
        room += int64_t(link.houses) * PEOPLE_PER_HOUSE;
        free += int64_t(link.houses) * PEOPLE_PER_HOUSE - link.tenants;
        tenants += link.tenants;
    });
    m_housingCapacity = Clamp16u(room);
    m_freeHousing = Clamp16u(free);

    if (!g_Battles.HasBattleAtTown(m_handle)) {
        m_funds.DailyUpdate(target, *this, m_wealth);
        if ((m_flags & TOWN_PLAYER_TOWN) == 0 && (m_wealth >= 4 || m_housingCapacity == 0))
            BuildHouseIfFull();
    }

    if (m_wealth < 2 || (m_flags & TOWN_PLAGUE) != 0) {
        ClearOpenJobs();
        DeclinePopulation(target);
    } else if (m_wealth < 4) {
        ClearOpenJobs();
    } else {
        if (m_wealth > 6) {
            GrowSettlers(m_population);
            CheckSettlerBalance();
        }
        HireSettlers(target);
    }

    if (target != m_population || tenants != m_population)
        SetPopulationTarget(target);

    SailorsStep();
    RestockWeapons();
    DailyBuildingStep();
    CheckSettlerBalance();
    if (m_stormDays != 0)
        m_lastStormDate = g_Welt.GetTime();
    StormDayPassed();
    m_goods.RecalcTotal();
}

void CStadt::SailorsStep()
{
    const int32_t base = m_population / 50;
    const int32_t goal = base + (base * m_wealth) / 10;
    const int32_t step = int32_t(g_Welt.GetRandom().Next() % 10) + goal / 20 + 1;
    if (m_sailors < goal)
        m_sailors = Clamp16u(std::min(int32_t(m_sailors) + step, goal));
    else
        m_sailors = Clamp16u(int32_t(m_sailors) - step);
}

void CStadt::SetPopulationTarget(int32_t target)
{
    const int32_t housed = int32_t(m_housingCapacity) - m_freeHousing;
    const int32_t d = target - housed;
    if (d < 0 && m_housingCapacity > 0) {
        int32_t people = -d;
        const int32_t total = std::max(housed, 0);
        int64_t free = 0;
        ForEachOffice(m_firstOffice, [&](CKontor& office) {
            CKontorLink& link = office.GetLink();
            free += std::max(link.RemoveTenants(people, link.tenants, total), 0);
        });
        m_freeHousing = Clamp16u(free);
    } else if (d > 0 && m_freeHousing > 0) {
        int32_t people = d;
        const int32_t total = m_freeHousing;
        int64_t free = 0;
        ForEachOffice(m_firstOffice, [&](CKontor& office) {
            CKontorLink& link = office.GetLink();
            free += std::max(link.AddTenants(people, std::max(link.GetFreeRoom(), 0), total), 0);
        });
        m_freeHousing = Clamp16u(free);
    }
    SetPopulationFromHousing();
}

void CStadt::RecountOffices()
{
    m_openJobs = 0;
    int32_t workers = 0;
    int64_t room = 0;
    int64_t tenants = 0;
    bool any = false;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        any = true;
        office.Recount();
        AddOpenJobs(office.GetEnterprises().GetFreeJobs());
        workers += 4 * int32_t(office.GetEnterprises().GetWorkers());
        room += int64_t(office.GetLink().houses) * PEOPLE_PER_HOUSE;
        tenants += office.GetLink().tenants;
    });
    if (any) {
        m_housingCapacity = Clamp16u(room);
        m_freeHousing = Clamp16u(room - tenants);
    } else {
        m_housingCapacity = 0;
        m_freeHousing = 0;
    }
    const int32_t people = int32_t(m_unemployed) + workers;
    if (people != tenants)
        SetPopulationTarget(people);
}

void CStadt::RemoveCitizens(int32_t n)
{
    if (n < 0)
        n = 0;
    int32_t kept = 0;
    if (m_unemployed != m_population) {
        const int32_t q = (n + 3) / 4;
        const int32_t employed = std::max(int32_t(m_population) - m_unemployed, 1);
        const int32_t share = int32_t(std::min<int64_t>((int64_t(4) * q << 16) / employed, 0x10000));
        int32_t count = q;
        ForEachOffice(m_firstOffice, [&](CKontor& office) {
            office.GetEnterprises().Dismiss(share, count);
            kept += 4 * int32_t(office.GetEnterprises().GetWorkers());
        });
        const int32_t removed = q - count;
        if (removed > 0)
            n = std::max(n - 4 * removed, 0);
    }
    if (n > 0) {
        n = std::min<int32_t>(n, m_unemployed);
        RemoveUnemployed(static_cast<uint16_t>(n));
        m_funds.AddFund(uint64_t(n) * 1000);
    }
    SetPopulationTarget(int32_t(m_unemployed) + kept);
}

void CStadt::RemoveWorkers(uint16_t n)
{
    RemoveUnemployed(n);
    SetPopulationTarget(m_population);
}

void CStadt::HireSettlers(int32_t& target)
{
    const int32_t settlers = GetSettlers();
    const int32_t room = (int32_t(m_housingCapacity) - target) / 4;
    int32_t c = room > 0 ? std::min(settlers, room) : 0;
    if ((m_flags & TOWN_PLAYER_TOWN) != 0) {
        const int32_t cap = (m_flags & TOWN_TAVERN_FINISHED) == 0 ? 500
                            : (m_flags & TOWN_CHURCH_FINISHED) != 0 ? 65000
                                                                   : 2000;
        if (m_population + 4 * c >= cap)
            c = m_population < cap ? (cap - m_population) / 4 : 0;
    }
    c = std::min<int32_t>(c, m_openJobs);
    if (c <= 0)
        return;
    const int32_t totalJobs = m_openJobs;
    target = m_unemployed;
    ClearOpenJobs();
    AlterSettlers(-c);
    CheckSettlerBalance();
    int32_t people = c;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        CKontorGewerbe& enterprises = office.GetEnterprises();
        enterprises.Hire(people, enterprises.GetFreeJobs(), totalJobs);
        target += 4 * int32_t(enterprises.GetWorkers());
        AddOpenJobs(enterprises.GetFreeJobs());
    });
    if (people > 0)
        AlterSettlers(people);
    CheckSettlerBalance();
}

void CStadt::DeclinePopulation(int32_t& target)
{
    int32_t n = 0;
    int32_t share = 0;
    if (target > m_housingCapacity) {
        n = target - m_housingCapacity + 3;
        share = int32_t(std::min<int64_t>((int64_t(n) << 16) / target, 0x10000));
    } else {
        if ((m_flags & TOWN_PLAGUE) != 0 || m_wealth == 1)
            share = 327;
        else if (m_wealth == 0)
            share = 655;
        n = int32_t((int64_t(std::max(target, 0)) * share) >> 16);
    }
    if (n == 0)
        return;
    int32_t count = n / 4;
    target = m_unemployed;
    const CHaendlerHandle player = GetPlayerHandle();
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        const uint8_t fell = office.GetEnterprises().Dismiss(share, count);
        if (fell != 0 && !player.IsEmpty() && office.GetOwner() == player)
            GetMessageSystem().PostMessage(MESSAGE_WORKER_MISSING, m_handle.GetValue(), -1, -1);
        target += 4 * int32_t(office.GetEnterprises().GetWorkers());
    });
}

void CStadt::BuildHouseIfFull()
{
    if (m_population < m_housingCapacity - m_housingCapacity / 64) {
        m_houseBuildDays = 0;
        return;
    }
    if (m_houseBuildDays < 0xffff)
        ++m_houseBuildDays;
    if (m_houseBuildDays > 10)
        return;
    CHaendler* best = nullptr;
    int64_t bestScore = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        CHaendler* owner = office.GetOwner().Resolve();
        if (owner == nullptr || !owner->IsInUse() || owner->IsPlayer())
            return;
        const int64_t score = int64_t(owner->GetAccount().GetBalance()) / (int64_t(office.GetLink().houses) + 1);
        if (score > bestScore) {
            bestScore = score;
            best = owner;
        }
    });
    if (best == nullptr)
        return;
    CreateBuilding(best->GetHandle(), 16, true);
    m_houseBuildDays = 0;
    int64_t room = 0;
    int64_t tenants = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        room += int64_t(office.GetLink().houses) * PEOPLE_PER_HOUSE;
        tenants += office.GetLink().tenants;
    });
    m_housingCapacity = Clamp16u(room);
    m_freeHousing = Clamp16u(room - tenants);
}

void CStadt::IndianRaid()
{
    for (uint8_t g = 16; g <= 18; ++g)
        AlterGoodsAmount(g, static_cast<int16_t>(-std::min<int32_t>(m_goods.GetBarrels(g), 32767)));
    if (m_ALQ > 40 * 256) {
        m_ALQ = 41 * 256;
        m_flags |= TOWN_RECOVERY;
        UpdateWealth(m_population);
    }
    const int32_t n = std::min(m_population / 20, 500);
    const int32_t before = GetSettlers();
    RemoveCitizens(n);
    AlterSettlers(before - GetSettlers());
    CChronicleIndiansAttackTown::CreateData data;
    data.town = m_handle;
    data.count = uint32_t(n);
    FileLetter(&data);
    if (PlayerHasOffice())
        GetMessageSystem().PostMessage(MESSAGE_INDIANS_ATTACK_TOWN, m_handle.GetValue(), -1, -1);
}

void CStadt::ShipStep() {}

uint32_t CStadt::GetTypeFlags() const
{
    return 0;
}

uint32_t CStadt::GetSupplyInterval() const
{
    return 0;
}

int32_t CStadt::GetHomeTradeValue(uint8_t /*good*/) const
{
    return 0;
}

uint8_t CStadt::GetSizeByte() const
{
    return 0;
}

CHouse* CStadt::GetHouseByHandle(CGebaeudeHandle house) const
{
    // The town's own building records; a handle they do not hold goes to the owner of the
    // handle type, when one is installed.
    if (CHouse* h = GetHouseList().Get(house))
        return h;
    return ResolveHouse(house);
}

const std::vector<CGebaeudeHandle>& CStadt::GetHouseHandles() const
{
    m_houseHandles.clear();
    GetHouseList().ForEach([this](const CHouse& h) { m_houseHandles.push_back(h.GetHandle()); });
    return m_houseHandles;
}

bool CStadt::HasBuildingArea() const
{
    return false;
}

uint8_t CStadt::GetBuildingGridCell(uint32_t cell) const
{
    return cell < uint32_t(CHouseMap::CELLS) ? GetHouseMap().GetCell(int(cell)) : uint8_t(CHouseMap::OUTSIDE);
}
