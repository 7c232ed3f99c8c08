/*
 * Runs a town: its daily step, its people and jobs, raids and disasters, its characters, its
 * harbour and the prices of its ships. Workers, houses and tenants are held by the offices chained
 * from m_firstOffice; the town keeps 16-bit totals of them, so code that changes an office must
 * sum the totals again. One worker stands for four inhabitants, and settlers waiting for work are
 * stock, counted in barrels of good 19. Changes in the number of people end in
 * SetPopulationTarget, which moves tenants in or out to match. Characters, ships, convoys and
 * traders are kept as handles and looked up at each use, because they may be gone.
 */
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CTownData.h"

#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CRandom.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Letters/CChronicleIndiansAttackTown.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/IWorldBattles.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CNPC.h"

#include "OrvaneException.h"

#include <algorithm>
#include <vector>

SimuArrayFixed<CStadt, CStadtHandle> g_Towns;

namespace {
// Runs while static objects are initialised, so that CStadtHandle::Resolve finds towns through
// g_Towns. The comma expression only gives the call a bool to initialise.
const bool g_registered =
    (RegisterHandleResolver(CStadtHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Towns.Get(CStadtHandle(v)); }),
     true);
}  // namespace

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
    // Zero is no empty change here: it asks for the random step that UpdateDaily also makes.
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
    // A request for more than are there empties the pool: 20 from 15 leaves 0, where a plain
    // 16-bit subtraction would wrap to 65531.
    m_sailors = static_cast<uint16_t>(n > m_sailors ? 0 : m_sailors - n);
}

void CStadt::DismissSailors(uint16_t n)
{
    const uint32_t v = static_cast<uint32_t>(m_sailors) + n;
    m_sailors = static_cast<uint16_t>(v > 0xffff ? 0xffff : v);
}

namespace {

// Null both for a handle that names no trader and for a trader whose slot is not in use, so
// callers need one test only.
CHaendler* TraderInUseOf(CHaendlerHandle trader)
{
    CHaendler* t = g_Traders.Get(trader);
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

}  // namespace

void CStadt::HireSailors(CHaendlerHandle trader, uint16_t n)
{
    // The trader is told first, because he needs the town's number of sailors from before the
    // hiring.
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
    // A trader in use has his own view of how many sailors he may hire; without one the town's
    // plain number is the answer.
    const CHaendler* t = TraderInUseOf(trader);
    return t != nullptr ? t->GetHireableSailors(m_handle, m_sailors) : m_sailors;
}

uint16_t CStadt::GetSettlers() const
{
    // Whole barrels only: a started barrel counts as no settler.
    const int32_t barrels = m_goods.GetUnits(19) / FASS;
    return static_cast<uint16_t>(barrels > 0xffff ? 0xffff : (barrels < 0 ? 0 : barrels));
}

uint16_t CStadt::GetWorkersNeeded() const
{
    // Below wealth 4 the town hires nobody, so no job counts as waiting. From 4 on, 50 open jobs
    // and 30 settlers give 20.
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
    // Below wealth 4 the open jobs claim nobody, so all settlers are available. From 4 on only
    // those beyond the open jobs are: 30 settlers and 20 jobs leave 10.
    if (m_wealth < 4)
        return settlers;
    return static_cast<uint16_t>(settlers > m_openJobs ? settlers - m_openJobs : 0);
}

uint16_t CStadt::GetSettlerSurplus() const
{
    // Unlike GetSettlersAvailable, this sets the open jobs against the settlers at any wealth.
    const auto diff = static_cast<int16_t>(GetSettlers() - m_openJobs);
    return static_cast<uint16_t>(diff >= 0 ? diff : 0);
}

void CStadt::CheckSettlerBalance()
{
    const int32_t s = GetSettlers();
    const int32_t j = m_openJobs;
    // At most one of the two warnings stands, and a gap under 5 clears both. At wealth 4, 20
    // settlers for 25 jobs set the missing warning; at wealth 3 the same numbers clear both, and
    // 30 settlers for 25 jobs set the surplus at any wealth.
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
    // The draws 0, 1, 2 and 3 give 0, 30, 60 and 100 percent. Of 50 barrels a draw of 1 takes 15;
    // fractions are dropped, and the loss is held to 32767 because the goods calls take 16 bits.
    const uint32_t r = g_Welt.GetRandom().Next() % 4;
    const int64_t share = r == 3 ? 100 : r * 30;
    const int64_t lost = share * std::max(barrels, 0) / 100;
    return static_cast<int16_t>(lost > 32767 ? 32767 : lost);
}

}  // namespace

void CStadt::DestroyStock()
{
    // Each good draws its own share. The loop stops before good 19, so the settlers are not
    // touched.
    for (uint8_t g = 0; g < 19; ++g)
        AlterGoodsAmount(g, static_cast<int16_t>(-DestroyedBarrels(m_goods.GetUnits(g) / FASS)));
}

void CStadt::DestroyOfficeGoods()
{
    // Only the human player's office suffers; where he has none, no random number is drawn.
    CKontor* office = FindKontor(GetPlayerHandle(), m_handle);
    if (office == nullptr)
        return;
    for (uint8_t g = 0; g < 19; ++g)
        office->RemoveBarrels(g, DestroyedBarrels(office->GetGoods().GetUnits(g) / FASS));
}

void CStadt::FoodPoisoning()
{
    // These four stocks are emptied completely before the poisoning starts.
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
    // The position comes first, since the map's list is sorted on insertion and would file the
    // town under its old place.
    SetPos(x, y);
    InsertSorted(&CMapObjectList::Get());
}

CNPC* CStadt::FindNPCOfType(uint32_t type) const
{
    // Handles whose character is gone are skipped, and the first match in list order wins.
    for (const CObjectHandle h : m_npcs)
        if (CNPC* npc = GetNPCHandler().Get(h); npc != nullptr && npc->GetType() == type)
            return npc;
    return nullptr;
}

// Answers the number of free places, 0 to 3, and not just yes or no. Characters at place kind 3
// take one each, and an unfinished tavern has none.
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

// This and the five lookups below ask the world for the town's special character by a fixed
// number; they do not search m_npcs, as FindNPCOfType does.
CNPC* CStadt::GetBuildingMasterNPC() const
{
    return g_Welt.GetSpecialNPC(5, m_handle);
}
CNPC* CStadt::GetTreasurerNPC() const
{
    return g_Welt.GetSpecialNPC(4, m_handle);
}
CNPC* CStadt::GetGeneralNPC() const
{
    return g_Welt.GetSpecialNPC(3, m_handle);
}
CNPC* CStadt::GetChurchBlessNPC() const
{
    return g_Welt.GetSpecialNPC(7, m_handle);
}
CNPC* CStadt::GetChurchPrayNPC() const
{
    return g_Welt.GetSpecialNPC(6, m_handle);
}
CNPC* CStadt::GetChurchDonateNPC() const
{
    return g_Welt.GetSpecialNPC(8, m_handle);
}

// The map object, the places, the buildings and the funds, each closed by its letter, then the
// trader, the characters and the town's counters. A town read joins the map's sorted list.
template <class V>
void CStadt::Fields(V& v)
{
    // Reading and writing both run through this one list, so its order is the save format: moving,
    // adding or dropping a line makes older saves unreadable unless the version is checked.
    v.Block(static_cast<CMapObject&>(*this));
    v.Marker('a', MODULE, 143);
    v.Block(m_places);
    v.Marker('b', MODULE, 148);
    CStadtGebaeude::Fields(v);
    v.Marker('c', MODULE, 153);
    v.Object(m_funds);
    v.Marker('d', MODULE, 158);
    v.Handle(m_savedTrader);
    v.Object(m_npcs);
    v.U16(m_sailors);
    v.U16(m_houseBuildDays);
    v.U32(m_lastStormDate);
    v.U32(m_gamblingDate);
    v.S32(m_gamblingBalance);
    if constexpr (V::IS_READER) {
        // The slot index is passed on as 8 bits, so a higher slot is left out instead of being cut
        // to a wrong number.
        if (CNavData* nav = CNavData::Get(); nav != nullptr && m_handle.GetSlotIndex() <= 0xff)
            nav->SetRouteCacheSize(static_cast<uint8_t>(m_handle.GetSlotIndex()));
        // This has to follow the map object's block, which brings the position the list is sorted
        // by.
        InsertSorted(&CMapObjectList::Get());
        if (m_handle.GetSlotIndex() < 60)
            m_flags |= TOWN_START_BUILDINGS;
    }
}

void CStadt::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CStadt::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}

namespace {
constexpr int32_t MESSAGE_WORKER_MISSING = 5;
constexpr int32_t MESSAGE_INDIANS_ATTACK_TOWN = 36;
constexpr int32_t PEOPLE_PER_HOUSE = CKontorLink::PEOPLE_PER_HOUSE;

uint16_t Clamp16u(int64_t v)
{
    // Holds a wide sum in the 16-bit fields: 70000 becomes 65535 and -5 becomes 0.
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xffff));
}
}  // namespace

// One day of the town. The offices go first and yield jobs, workers and housing; then funds and
// building, then decline or hiring by wealth, which adjusts the target, and only then are tenants
// moved to match it. Sailors, weapons, buildings, warnings and storm follow on the settled
// numbers.
void CStadt::UpdateDaily()
{
    UpdateCompletedFlags();
    DailyStockStep();

    // The day's counts start from zero, because the offices' own updates below build them up
    // again.
    ClearOpenJobs();
    m_housingCapacity = 0;
    m_freeHousing = 0;
    for (uint8_t g = 0; g < kGoods; ++g) {
        m_goods.SetDailyRawMaterials(g, 0);
        m_goods.SetDailyProduction(g, 0);
    }
    // The target is the number of people the town should house: the unemployed and four for each
    // worker. With 200 unemployed and 300 workers it is 1400.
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

    // While a battle is fought at the town, its funds stand still and no house is built.
    if (!WorldBattles().HasBattleAtTown(m_handle)) {
        m_funds.DailyUpdate(target, *this, m_wealth);
        // The player builds in his own town himself. Elsewhere a town below wealth 4 gets a house
        // only if it has no housing at all.
        if ((m_flags & TOWN_PLAYER_TOWN) == 0 && (m_wealth >= 4 || m_housingCapacity == 0))
            BuildHouseIfFull();
    }

    // Wealth 0 and 1, or the plague at any wealth, shrink the town; 2 and 3 hold it without
    // hiring; from 4 on it hires, and above 6 it also draws new settlers.
    if (m_wealth < 2 || (m_flags & TOWN_PLAGUE) != 0) {
        ClearOpenJobs();
        DeclinePopulation(target);
    } else if (m_wealth < 4) {
        ClearOpenJobs();
    } else {
        if (m_wealth > 6) {
            // New settlers arrive before the hiring, so they can find work on the same day.
            GrowSettlers(m_population);
            CheckSettlerBalance();
        }
        HireSettlers(target);
    }

    // Also needed when the target is met but the tenants are not: the houses may have gained or
    // lost people without a change of the total.
    if (target != m_population || tenants != m_population)
        SetPopulationTarget(target);

    SailorsStep();
    RestockWeapons();
    DailyBuildingStep();
    CheckSettlerBalance();
    // The date is taken from m_stormDays before StormDayPassed runs, so the storm's last day is
    // stamped too.
    if (m_stormDays != 0)
        m_lastStormDate = g_Welt.GetTime();
    StormDayPassed();
    if (IsGovernorSeat() || IsViceroySeat())
        m_places.DailyShipCare();
    m_goods.RecalcTotal();
}

void CStadt::SailorsStep()
{
    // The goal is a fiftieth of the population, raised by a tenth for each step of wealth. For
    // 2000 people at wealth 5 it is 40 + 20 = 60, and the day's step is 4 to 13.
    const int32_t base = m_population / 50;
    const int32_t goal = base + (base * m_wealth) / 10;
    const int32_t step = int32_t(g_Welt.GetRandom().Next() % 10) + goal / 20 + 1;
    if (m_sailors < goal)
        m_sailors = Clamp16u(std::min(int32_t(m_sailors) + step, goal));
    else
        m_sailors = Clamp16u(int32_t(m_sailors) - step);
}

// Moves tenants in or out of the offices' houses until the housed number meets the target, then
// takes the population from the housing. The offices' tenant numbers and m_freeHousing are changed
// together here.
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
            // An office's negative answer counts as no free room, so that one overfull office does
            // not hide free houses of another.
            free += std::max(link.RemoveTenants(people, link.tenants, total), 0);
        });
        m_freeHousing = Clamp16u(free);
    } else if (d > 0 && m_freeHousing > 0) {
        int32_t people = d;
        // The total is fixed before the loop: each office's part is measured against the room at
        // the start, while people counts down what is still to be placed.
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

// Rebuilds the town's sums from its offices without running a day. Use it when offices or their
// buildings have changed; the tenants are moved only if people and tenants differ.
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
        // The last office may have gone; its housing must not stay in the totals.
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
        // People are taken as whole workers, rounded up: 10 citizens need 3 workers, which stand
        // for 12.
        const int32_t q = (n + 3) / 4;
        const int32_t employed = std::max(int32_t(m_population) - m_unemployed, 1);
        // The share is in 65536ths of the employed, at most all of them. For 12 of 600 it is 1310,
        // about 2 percent. The lower bound of 1 on employed keeps the division valid.
        const int32_t share = int32_t(std::min<int64_t>((int64_t(4) * q << 16) / employed, 0x10000));
        int32_t count = q;
        ForEachOffice(m_firstOffice, [&](CKontor& office) {
            office.GetEnterprises().Dismiss(share, count);
            kept += 4 * int32_t(office.GetEnterprises().GetWorkers());
        });
        const int32_t removed = q - count;
        // Dismiss counts down what it could not take yet. With 2 of 3 workers gone, 8 of the 10
        // are covered and 2 are left for the unemployed below; 3 workers cover 12, and the rest is
        // held at 0.
        if (removed > 0)
            n = std::max(n - 4 * removed, 0);
    }
    if (n > 0) {
        // More than the unemployed cannot be taken, so the town may lose fewer than asked.
        n = std::min<int32_t>(n, m_unemployed);
        RemoveUnemployed(static_cast<uint16_t>(n));
        // GetFundShortfall counts the unemployed and the fund together, so 1000 per person taken
        // goes into the fund in their stead.
        m_funds.AddFund(uint64_t(n) * 1000);
    }
    SetPopulationTarget(int32_t(m_unemployed) + kept);
}

void CStadt::RemoveWorkers(uint16_t n)
{
    RemoveUnemployed(n);
    SetPopulationTarget(m_population);
}

// Turns waiting settlers into workers as far as housing, the size limit and open jobs allow, and
// rewrites the target to match. If nobody can be hired, target and open jobs stay as they were.
void CStadt::HireSettlers(int32_t& target)
{
    const int32_t settlers = GetSettlers();
    // Each settler brings four people: 1000 places with 900 spoken for take 25 settlers.
    const int32_t room = (int32_t(m_housingCapacity) - target) / 4;
    int32_t c = room > 0 ? std::min(settlers, room) : 0;
    if ((m_flags & TOWN_PLAYER_TOWN) != 0) {
        // The player's town is held at 500 people without a tavern, at 2000 with a tavern but no
        // church, and at 65000 with both. At 1960 people and a cap of 2000, at most 10 settlers
        // come.
        const int32_t cap = (m_flags & TOWN_TAVERN_FINISHED) == 0   ? 500
                            : (m_flags & TOWN_CHURCH_FINISHED) != 0 ? 65000
                                                                    : 2000;
        if (m_population + 4 * c >= cap)
            c = m_population < cap ? (cap - m_population) / 4 : 0;
    }
    c = std::min<int32_t>(c, m_openJobs);
    if (c <= 0)
        return;
    // Kept before the open jobs are cleared, since the offices share out the settlers by their
    // part of this total.
    const int32_t totalJobs = m_openJobs;
    target = m_unemployed;
    ClearOpenJobs();
    // All are taken out of the stock in advance; those who find no job come back after the loop.
    AlterSettlers(-c);
    CheckSettlerBalance();
    int32_t people = c;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        CKontorGewerbe& enterprises = office.GetEnterprises();
        enterprises.Hire(people, enterprises.GetFreeJobs(), totalJobs);
        target += 4 * int32_t(enterprises.GetWorkers());
        AddOpenJobs(enterprises.GetFreeJobs());
    });
    // What is left in people was not hired by any office and returns to the waiting settlers.
    if (people > 0)
        AlterSettlers(people);
    CheckSettlerBalance();
}

// Dismisses workers when homes are lacking or when plague or poverty drives people away, and
// rewrites the target from what remains. The unemployed are not reduced here.
void CStadt::DeclinePopulation(int32_t& target)
{
    int32_t n = 0;
    int32_t share = 0;
    if (target > m_housingCapacity) {
        // The 3 rounds the later division by 4 up. With 2100 people for 2000 places n is 103, so
        // 25 workers go, which is exactly the 100 people too many.
        n = target - m_housingCapacity + 3;
        share = int32_t(std::min<int64_t>((int64_t(n) << 16) / target, 0x10000));
    } else {
        // In 65536ths, 327 is about half a percent and 655 about one percent. For 1000 people the
        // first gives 4, so one worker goes; for 200 it rounds down to 0 and nothing happens.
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
        // Only the human player's own losses are reported, and only where this office really lost
        // workers.
        if (fell != 0 && !player.IsEmpty() && office.GetOwner() == player)
            GetMessageSystem().PostMessage(MESSAGE_WORKER_MISSING, m_handle.GetValue(), -1, -1);
        target += 4 * int32_t(office.GetEnterprises().GetWorkers());
    });
}

void CStadt::BuildHouseIfFull()
{
    // Full means at least 63/64 of the housing: with 640 places, 630 people. An emptier town
    // starts counting from zero again.
    if (m_population < m_housingCapacity - m_housingCapacity / 64) {
        m_houseBuildDays = 0;
        return;
    }
    if (m_houseBuildDays < 0xffff)
        ++m_houseBuildDays;
    // A builder is sought on the first ten full days. If none is found by then, the search rests
    // until the town has once been less full.
    if (m_houseBuildDays > 10)
        return;
    CHaendler* best = nullptr;
    int64_t bestScore = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        CHaendler* owner = office.GetOwner().Resolve();
        // The human player is passed over, so his money is not spent on houses he did not order.
        if (owner == nullptr || !owner->IsInUse() || owner->IsPlayer())
            return;
        // Rich owners with few houses come first: 90000 gold and 2 houses score 30000, while
        // 100000 and 4 houses score 20000. An owner without money scores 0 and is not chosen.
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
    // The new building can change an office's houses, so the totals are summed again at once.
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
    // Goods 16 to 18 are carried off whole, up to the 32767 barrels that one 16-bit change can
    // hold.
    for (uint8_t g = 16; g <= 18; ++g)
        AlterGoodsAmount(g, static_cast<int16_t>(-std::min<int32_t>(m_goods.GetBarrels(g), 32767)));
    if (m_ALQ > 40 * 256) {
        m_ALQ = 41 * 256;
        m_flags |= TOWN_RECOVERY;
        UpdateWealth(m_population);
    }
    // A twentieth of the people, at most 500: 4000 lose 200, and 10000 or more lose 500.
    const int32_t n = std::min(m_population / 20, 500);
    const int32_t before = GetSettlers();
    RemoveCitizens(n);
    // Removing citizens may change the settlers in stock; this puts their number back to what it
    // was before.
    AlterSettlers(before - GetSettlers());
    CChronicleIndiansAttackTown::CreateData data;
    data.town = m_handle;
    // The letter names the number asked for, which can be higher than what RemoveCitizens could
    // take.
    data.count = uint32_t(n);
    FileLetter(&data);
    // Without an office here the player gets the letter but no message.
    if (PlayerHasOffice())
        GetMessageSystem().PostMessage(MESSAGE_INDIANS_ATTACK_TOWN, m_handle.GetValue(), -1, -1);
}

namespace {
constexpr int32_t MESSAGE_TOWN_GOV_MISSION = 52;
constexpr int32_t MESSAGE_TOWN_MARKET_NPC = 53;
constexpr int32_t MESSAGE_TOWN_TAVERN_NPC = 54;
constexpr int32_t MESSAGE_TOWN_WORKER_MISSING = 55;
constexpr int32_t MESSAGE_TOWN_RAW_MAT_MISSING = 56;
constexpr int32_t MESSAGE_TOWN_STARVATION = 57;
constexpr int32_t MESSAGE_TOWN_PLAGUE = 58;
constexpr int32_t MESSAGE_TOWN_STORM = 59;
constexpr int32_t MESSAGE_TOWN_GOLD = 60;
constexpr int32_t MESSAGE_TOWN_RATS = 61;
constexpr int32_t MESSAGE_TOWN_RECOVERY = 62;
constexpr int32_t MESSAGE_TOWN_PLAGUE_RECOVERY = 63;
constexpr int32_t MESSAGE_TOWN_LOW_LQ = 64;
constexpr int32_t MESSAGE_TOWN_LOW_LIVING_ROOM = 65;
constexpr int32_t MESSAGE_TOWN_SETTLERS_MISSING = 66;
constexpr int32_t MESSAGE_TOWN_SNEAK = 67;
constexpr int32_t MESSAGE_TOWN_FREE_SHIP = 68;
constexpr int32_t MESSAGE_TOWN_CAPTAIN = 69;

constexpr uint32_t NPC_GOVERNOR = 1;
constexpr uint32_t NPC_VICEROY = 2;
constexpr uint32_t NPC_WIFE = 9;
constexpr uint32_t NPC_MARKET = 10;
constexpr uint32_t NPC_TAVERN_KEEPER = 11;
constexpr uint32_t NPC_CAPTAIN = 12;
constexpr uint32_t NPC_CELEBRATION = 14;
constexpr uint32_t PLACE_MARKET = 2;
constexpr uint32_t PLACE_TAVERN = 3;

constexpr uint8_t SETTLERS = 19;
// The largest ships a shipyard offers (types above this one are broken up when sound).
constexpr uint8_t LARGE_SHIP_TYPES_FROM = 12;

// The convoy a raid names; a stale handle is a fault of the caller.
CKonvoi& RaidingConvoy(CConvoyHandle convoy)
{
    CKonvoi* k = g_Convoys.Get(convoy);
    if (k == nullptr)
        throw NOrvane::CException(0, "TPtr::operator->() - m_pClient is NULL");
    return *k;
}

void PostTownMessage(int32_t type, CStadtHandle town, int32_t character = -1)
{
    GetMessageSystem().PostMessage(type, town.GetValue(), character, -1);
}

// Whether the ship type is one of the nation's shipyard types.
bool IsYardType(uint8_t nation, uint8_t type)
{
    if (nation > 3)
        return false;
    for (unsigned i = 0; i < 8; ++i)
        if (GetLocalShipType(nation, i) == type)
            return true;
    return false;
}

// Whether a ship of this type is already for sale here; handles of ships that are gone are
// skipped.
bool OffersType(const CPlaceLists& places, uint8_t type)
{
    for (const CObjectHandle h : places.ShipsForSale)
        if (const CSchiff* s = g_Ships.Get(CSchiffHandle(h)); s != nullptr && s->GetShipType() == type)
            return true;
    return false;
}

// A 32.32 factor times a whole base, rounded to the nearest whole number.
int32_t ScaleRounded(int64_t base, int64_t factor)
{
    // Adding half of 2^32 before the shift rounds to the nearest: 3 times 1.5 gives 5 instead of
    // 4.
    const int64_t v = (base * factor + (int64_t(1) << 31)) >> 32;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

CNPC* CStadt::GetGovernorNPC() const
{
    // The seat is tested first, so a governor character in a town that is no seat is not reported.
    return IsGovernorSeat() ? FindNPCOfType(NPC_GOVERNOR) : nullptr;
}

CNPC* CStadt::GetWifeNPC() const
{
    return IsGovernorSeat() ? FindNPCOfType(NPC_WIFE) : nullptr;
}

CNPC* CStadt::GetViceroyNPC() const
{
    return IsViceroySeat() ? FindNPCOfType(NPC_VICEROY) : nullptr;
}

CNPC* CStadt::GetCelebNPC() const
{
    return FindNPCOfType(NPC_CELEBRATION);
}

bool CStadt::QueryGovernorNPC() const
{
    const CNPC* governor = GetGovernorNPC();
    return governor != nullptr && governor->HasOffer();
}

// Looks for an offer among the characters in the tavern. It reads place and offer, not the value
// of GetState; HasNPCWithState2 does the same for the market.
bool CStadt::FindNPCWithState3() const
{
    for (const CObjectHandle h : m_npcs)
        if (const CNPC* npc = GetNPCHandler().Get(h);
            npc != nullptr && npc->GetPlaceKind() == PLACE_TAVERN && npc->HasOffer())
            return true;
    return false;
}

bool CStadt::HasNPCWithState2() const
{
    for (const CObjectHandle h : m_npcs)
        if (const CNPC* npc = GetNPCHandler().Get(h);
            npc != nullptr && npc->HasOffer() && npc->GetPlaceKind() == PLACE_MARKET)
            return true;
    return false;
}

int32_t CStadt::GetFundShortfall() const
{
    // Ten places are due for each full 30 employed, so the need moves in steps of ten. With 3000
    // people, 300 of them unemployed, 900 are needed; the unemployed cover 300, and an empty fund
    // leaves 600.
    const int64_t needed = int64_t((int32_t(m_population) - m_unemployed) / 30) * 10;
    const int64_t missing = needed - (int64_t(m_unemployed) + m_funds.fund / FUND_PLACE_GOLD);
    return int32_t(std::clamp<int64_t>(missing, 0, INT32_MAX));
}

int32_t CStadt::GetFundShortfallGold() const
{
    const int64_t needed = int64_t((int32_t(m_population) - m_unemployed) / 30) * 10;
    // The unemployed alone already meet the need, so no gold is missing.
    if (needed <= m_unemployed)
        return 0;
    // Counted in gold, so a partly paid place lowers the sum, while GetFundShortfall still counts
    // that place as missing in full.
    const int64_t gold = (needed - m_unemployed) * FUND_PLACE_GOLD - int64_t(m_funds.fund);
    return int32_t(std::clamp<int64_t>(gold, 0, INT32_MAX));
}

// Takes no more than the fund lacks and lowers gold to the amount accepted, so the caller must
// read it again before charging the giver. With nothing lacking, gold becomes 0.
int32_t CStadt::DonateToFund(int32_t& gold)
{
    if (gold <= 0)
        return 0;
    const int32_t shortfall = GetFundShortfallGold();
    if (gold < shortfall) {
        m_funds.AddFund(uint64_t(gold));
        return int32_t(std::min<uint32_t>(m_funds.fund, INT32_MAX));
    }
    m_funds.AddFund(uint64_t(shortfall));
    gold = shortfall;
    return shortfall;
}

// Writes up to three entries into offers, so the array must have room for three; the answer says
// how many are valid. A trader with a loan running in this town gets none.
uint32_t CStadt::GetLoanOffers(CHaendlerHandle traderHandle, CEventLoan* offers) const
{
    const CHaendler* trader = TraderInUseOf(traderHandle);
    if (offers == nullptr || trader == nullptr || trader->FindLoanInTown(m_handle) != nullptr)
        return 0;
    const int32_t balance = trader->GetAccount().GetBalance();
    if (balance < 100000) {
        int32_t previous = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            CreateBorrowOffer(offers[i], m_handle, i, previous);
            // Each offer is made with the principal of the one before it, so they have to be
            // created in order.
            previous = offers[i].principal;
        }
        return 3;
    }
    // At rank 3 the mark is 8 * 8 * 5000 = 320000 gold; a balance above it is reported to the
    // lending offer as true.
    const int64_t r = int64_t(trader->GetRank()) + 5;
    return CreateLendOffer(offers[0], m_handle, r * r * 5000 < balance) ? 1 : 0;
}

void CStadt::OnTraderEvent(CHaendlerHandle traderHandle)
{
    if (TraderInUseOf(traderHandle) == nullptr)
        return;
    // The missions hear of the arrival before a captain is made and before the report, so the
    // messages already show what they have changed.
    MissionRuntime().TraderEnterTown(g_Welt.GetEventSource(), m_handle, traderHandle);
    TryCreateTavernCaptain(traderHandle);
    // The missions and the new captain may have changed the world: the trader is looked up again.
    CHaendler* trader = TraderInUseOf(traderHandle);
    if (trader == nullptr)
        return;
    // A first visit may start the missions of the town; the trader is marked afterwards.
    if (!trader->WasTownEntered(m_handle)) {
        MissionRuntime().TownEnteredFirst(m_handle, traderHandle);
        if (CHaendler* still = TraderInUseOf(traderHandle))
            still->MarkTownEntered(m_handle);
    }
    // The report is for the player's eyes: a computer trader's arrival tells him nothing.
    if (!(traderHandle == GetPlayerHandle()))
        return;
    ReportTownState();
    // In his own town the player gets an office on his first arrival, if he has none yet.
    if ((m_flags & TOWN_PLAYER_TOWN) != 0 && FindKontor(traderHandle, m_handle) == nullptr)
        CreateKontor(traderHandle, m_handle);
}

void CStadt::TryCreateTavernCaptain(CHaendlerHandle traderHandle)
{
    // One captain for hire per town: while he stands there, no second one comes.
    if ((m_flags & TOWN_TAVERN_FINISHED) == 0 || FindNPCOfType(NPC_CAPTAIN) != nullptr)
        return;
    const CNPCHandler& npcs = GetNPCHandler();
    // Without the tavern captains' kind a new captain would have no place to stand: none comes.
    if (!npcs.IsRegistered(NPC_CAPTAIN))
        return;
    uint32_t captains = 0;
    for (const CNPC* npc = npcs.GetFirst(); npc != nullptr; npc = npcs.GetNext(npc))
        captains += npc->GetType() == NPC_CAPTAIN ? 1 : 0;
    const CStadt* first = g_Towns.GetFirst();
    const uint32_t limit = (first != nullptr ? first->GetHandle().GetSlotIndex() : 0) + 1;
    if (captains > limit)
        return;
    CRandom& random = GameClock().GetRandom();
    const CHaendler* trader = TraderInUseOf(traderHandle);
    uint32_t nation = 0;
    uint32_t level = 0;
    const uint32_t rank = trader != nullptr ? trader->GetRank() : 0;
    // Traders above rank 5 meet a better captain at one time value in ten, and the slot index
    // shifts that moment from town to town.
    if (trader != nullptr && rank > 5 && (g_Welt.GetTime() / 256 + m_handle.GetSlotIndex()) % 10 == 9) {
        // The low three bits of the day pick the nation: 0 to 3 directly, 4 to 7 the town's own.
        const uint32_t low = g_Welt.GetDayOfYear() & 7u;
        nation = low < 4 ? low : GetNation();
        // Rank 8 gives a level from 5 to 8. The ordinary captain in the other branch has level 0
        // to 2.
        level = rank / 2 + random.Next() % 4 + 1;
    } else {
        nation = GetNation() < 4 ? GetNation() : GetOriginNation();
        level = random.Next() % 3;
    }
    CreateCaptain(m_handle, level, nation, 0xffff);
}

void CStadt::ReportTownState()
{
    // Characters without an offer are passed over, so a mere presence gives no message; the types
    // not named below are silent as well.
    for (const CObjectHandle h : m_npcs) {
        const CNPC* npc = GetNPCHandler().Get(h);
        if (npc == nullptr || !npc->HasOffer())
            continue;
        switch (npc->GetType()) {
        case NPC_GOVERNOR:
            PostTownMessage(MESSAGE_TOWN_GOV_MISSION, m_handle);
            break;
        // The tavern's and the market's messages name their character too.
        case NPC_TAVERN_KEEPER:
            PostTownMessage(MESSAGE_TOWN_TAVERN_NPC, m_handle, int32_t(npc->GetHandle().GetValue()));
            break;
        case NPC_MARKET:
            PostTownMessage(MESSAGE_TOWN_MARKET_NPC, m_handle, int32_t(npc->GetHandle().GetValue()));
            break;
        case NPC_CAPTAIN:
            PostTownMessage(MESSAGE_TOWN_CAPTAIN, m_handle, int32_t(npc->GetHandle().GetValue()));
            break;
        default:
            break;
        }
    }
    // The player's workshops here: one lacked raw material on its last day, one lacks workers.
    if (const CKontor* office = FindKontor(GetPlayerHandle(), m_handle)) {
        bool rawMissing = false;
        bool workersMissing = false;
        // The flags are gathered over all workshops first, so that each shortage is told once
        // however many of them suffer.
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
            rawMissing |= node->GetShortage() != 0;
            workersMissing |= node->GetWorkers() < int32_t(node->GetJobs());
        }
        if (rawMissing)
            PostTownMessage(MESSAGE_TOWN_RAW_MAT_MISSING, m_handle);
        if (workersMissing)
            PostTownMessage(MESSAGE_TOWN_WORKER_MISSING, m_handle);
    }
    const bool plague = (m_flags & TOWN_PLAGUE) != 0;
    if (plague)
        PostTownMessage(MESSAGE_TOWN_PLAGUE, m_handle);
    if ((m_flags & TOWN_GOLD) != 0)
        PostTownMessage(MESSAGE_TOWN_GOLD, m_handle);
    if ((m_flags & TOWN_RATS) != 0)
        PostTownMessage(MESSAGE_TOWN_RATS, m_handle);
    if (plague)
        PostTownMessage(MESSAGE_TOWN_PLAGUE, m_handle);
    if ((m_flags & TOWN_STARVATION) != 0)
        PostTownMessage(MESSAGE_TOWN_STARVATION, m_handle);
    if (m_stormDays != 0)
        PostTownMessage(MESSAGE_TOWN_STORM, m_handle);
    if ((m_flags & TOWN_RECOVERY) != 0)
        PostTownMessage(MESSAGE_TOWN_RECOVERY, m_handle);
    if ((m_flags & TOWN_PLAGUE_RECOVERY) != 0 && !plague)
        PostTownMessage(MESSAGE_TOWN_PLAGUE_RECOVERY, m_handle);
    if (m_wealth < 3)
        PostTownMessage(MESSAGE_TOWN_LOW_LQ, m_handle);
    // Reported from 95 percent on: with 2000 places, at 1900 people. The products are formed in 64
    // bits, and a town without housing is left out.
    if (m_wealth > 3 && m_housingCapacity != 0 && int64_t(m_population) * 100 >= int64_t(m_housingCapacity) * 95)
        PostTownMessage(MESSAGE_TOWN_LOW_LIVING_ROOM, m_handle);
    if (m_wealth >= 4) {
        const int32_t settlers = GetSettlers();
        const int32_t missing = std::max(int32_t(m_openJobs) - settlers, 0);
        if (settlers < missing)
            PostTownMessage(MESSAGE_TOWN_SETTLERS_MISSING, m_handle);
    }
    const CHaendlerHandle player = GetPlayerHandle();
    if (player.IsEmpty())
        return;
    // One message is enough for any number of convoys, hence the break; the single ships below are
    // handled alike.
    for (const CObjectHandle h : m_places.Convoys)
        if (const CKonvoi* k = g_Convoys.Get(CConvoyHandle(h));
            k != nullptr && k->GetOwnerTrader() == player && k->State == 4) {
            PostTownMessage(MESSAGE_TOWN_SNEAK, m_handle);
            break;
        }
    for (const CObjectHandle h : m_places.HarbourShips)
        if (const CSchiff* ship = g_Ships.Get(CSchiffHandle(h));
            ship != nullptr && ship->GetOwner() == player && ship->GetState() != 3) {
            PostTownMessage(MESSAGE_TOWN_FREE_SHIP, m_handle);
            break;
        }
}

CHarbourPicture& CStadt::CreateHarbourShips(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x,
                                            std::uint8_t y)
{
    // A standing picture is returned as it is and the arguments are ignored, so it is filled only
    // once, when it is built.
    if (CHarbourPicture* picture = m_places.Picture())
        return *picture;
    CHarbourPicture& picture = m_places.BuildPicture(berths, count, setting, x, y);
    auto convoyModel = [&](const CKonvoi& k, std::uint8_t flag) {
        SHarbourModel& model =
            picture.AddOrUpdateShip(k.LeadShipType, k.GetHandle().GetValue(), flag, true, false, false);
        model.condition = k.Condition;
        model.conditionMax = 100;
    };
    // The player's convoys are added first, then his single ships, then the other convoys. His
    // convoys carry flag 5, the others their nation.
    for (const CObjectHandle h : m_places.Convoys)
        if (const CKonvoi* k = g_Convoys.Get(CConvoyHandle(h)); k != nullptr && k->Type == CONVOY_PLAYER)
            convoyModel(*k, 5);
    const CHaendlerHandle player = GetPlayerHandle();
    for (const CObjectHandle h : m_places.HarbourShips)
        if (const CSchiff* ship = g_Ships.Get(CSchiffHandle(h));
            !player.IsEmpty() && ship != nullptr && ship->GetOwner() == player)
            m_places.AddShipModel(*ship);
    for (const CObjectHandle h : m_places.Convoys)
        if (const CKonvoi* k = g_Convoys.Get(CConvoyHandle(h)); k != nullptr && k->Type != CONVOY_PLAYER)
            convoyModel(*k, k->Nation);
    return picture;
}

void CStadt::PlaceHarbourShip(const CKonvoi& convoy)
{
    m_places.AddConvoyModel(convoy);
}

void CStadt::UpdateHarbourShip(CConvoyHandle convoy)
{
    const CKonvoi* k = g_Convoys.Get(convoy);
    // A convoy that is gone can only be named by its handle, so the model is removed by that
    // handle and not through the object.
    if (k == nullptr || k->State != SHIPSTATE_ONSEA)
        m_places.RemoveConvoyModel(convoy);
    else
        m_places.UpdateConvoyModel(*k);
}

// Fills the hold with waiting settlers first and then with up to 35 percent of the workers. The
// answer counts the workers only, so it is 0 when the settlers alone filled the hold.
int32_t CStadt::RaidSettlers(CConvoyHandle convoyHandle)
{
    CKonvoi& convoy = RaidingConvoy(convoyHandle);
    CConvoyGoods cargo(convoy);
    const int32_t room = std::max<int32_t>(cargo.GetFreeSpace(), 0);
    const int32_t taken = std::min<int32_t>(room, GetSettlers());
    if (taken > 0) {
        cargo.AddGoods(SETTLERS, int16_t(taken));
        AlterSettlers(-taken);
    }
    if (taken >= room)
        return 0;
    int64_t workers = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) { workers += office.GetEnterprises().GetWorkers(); });
    // With room for 100, 30 settlers and 100 workers, 70 places are left, but only 35 workers are
    // taken.
    const int32_t r = int32_t(std::min<int64_t>(room - taken, workers * 35 / 100));
    if (r <= 0)
        return 0;
    // A result above 0 needs at least 3 workers, so the division is valid here. For 35 of 100 the
    // share is 22937 in 65536ths.
    const int32_t share = int32_t(std::min<int64_t>((int64_t(r) << 16) / workers, 0x10000));
    int32_t count = r;
    int64_t kept = 0;
    ForEachOffice(m_firstOffice, [&](CKontor& office) {
        office.GetEnterprises().Dismiss(share, count);
        kept += office.GetEnterprises().GetWorkers();
    });
    cargo.AddGoods(SETTLERS, int16_t(r));
    AlterGoodsAmount(SETTLERS, int16_t(-r));
    // The offices have fewer workers now, so the tenants must follow, at four people for each
    // worker kept.
    SetPopulationTarget(int32_t(std::min<int64_t>(int64_t(m_unemployed) + kept * 4, INT32_MAX)));
    return r;
}

void CStadt::RaidGoods(CConvoyHandle convoyHandle)
{
    CKonvoi& convoy = RaidingConvoy(convoyHandle);
    CConvoyGoods cargo(convoy);
    for (uint8_t g = 0; g < 19; ++g) {
        // Goods below 16 that the town makes itself are spared; goods 16 to 18 are taken in any
        // case.
        if (g < 16 && (GetProductionMask() & (1u << g)) != 0)
            continue;
        // The room is asked again for each good, because the one before has used some of it; low
        // numbers are therefore loaded first.
        const int32_t room = cargo.GetFreeSpace();
        if (room <= 0)
            break;
        const int32_t n = std::min<int32_t>({room, m_goods.GetBarrels(g), 32767});
        if (n <= 0)
            continue;
        AlterGoodsAmount(g, int16_t(-n));
        cargo.AddGoods(g, int16_t(n));
    }
}

int32_t CStadt::GetSitePosX() const
{
    const CSchatzPosTable& buttons = CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON);
    // A layout without a button entry gives -1 instead of reading past the table.
    return GetLayoutIndex() < buttons.Count() ? buttons.Entry(GetLayoutIndex()).x : -1;
}

int32_t CStadt::GetSitePosY() const
{
    const CSchatzPosTable& buttons = CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON);
    return GetLayoutIndex() < buttons.Count() ? buttons.Entry(GetLayoutIndex()).y : -1;
}

bool CStadt::RotateHarbourShips()
{
    CRandom& random = g_Welt.GetRandom();
    const uint8_t nation = GetScriptNation();
    // A town of no nation 0-3 has no yard of its own to offer from.
    if (nation < 4) {
        uint8_t type = 0;
        // Nation 2 offers type 6 in one of five draws; the other draws, and the other nations,
        // take one of the nation's eight yard types.
        if (nation == 2 && random.Next() % 5 == 0)
            type = 6;
        else
            type = GetLocalShipType(nation, random.Next() % 8);
        // One ship of a type is enough, so a repeated draw adds nothing.
        if (!OffersType(m_places, type))
            m_places.OfferShip(m_handle, type);
    }
    // Handles are gathered first, so that the ship is not destroyed while its list is being
    // walked.
    std::vector<CSchiffHandle> large;
    for (const CObjectHandle h : m_places.ShipsForSale)
        if (const CSchiff* s = g_Ships.Get(CSchiffHandle(h));
            s != nullptr && s->GetShipType() >= LARGE_SHIP_TYPES_FROM && s->GetHull() == s->GetMaxHull())
            large.push_back(CSchiffHandle(h));
    // At most one large undamaged ship goes per call, picked at random; damaged ones stay.
    if (!large.empty())
        if (CSchiff* s = g_Ships.Get(large[random.Next() % large.size()]))
            s->Destroy();
    return true;
}

int32_t CStadt::GetShipBuyPrice(CSchiffHandle shipHandle, CHaendlerHandle traderHandle) const
{
    const CSchiff* ship = g_Ships.Get(shipHandle);
    const CHaendler* trader = TraderInUseOf(traderHandle);
    if (ship == nullptr || trader == nullptr)
        return -1;
    const int64_t base = int64_t(CBattleConst::Type(ship->GetShipType()).wert) * 1000;
    const int64_t r = trader->GetRepLevel(GetNation());
    const int64_t one = int64_t(1) << 32;
    // The factor is 1.4, plus up to 0.15 by the town's slot, less 0.2 for each reputation level.
    // In slot 3 at level 1 it is 1.4 + 0.075 - 0.2 = 1.275, so a base of 20000 costs 25500.
    const int64_t factor = one * 14 / 10 + one * (m_handle.GetSlotIndex() % 7) / 40 - one * r / 5;
    return ScaleRounded(base, factor);
}

int32_t CStadt::GetShipSellPrice(CSchiffHandle shipHandle, CHaendlerHandle traderHandle) const
{
    const CSchiff* ship = g_Ships.Get(shipHandle);
    const CHaendler* trader = TraderInUseOf(traderHandle);
    if (ship == nullptr || trader == nullptr)
        return -1;
    const auto& type = CBattleConst::Type(ship->GetShipType());
    const int64_t base = int64_t(type.wert) * 1000;
    const int64_t r = trader->GetRepLevel(GetNation());
    const int64_t one = int64_t(1) << 32;
    // At least 1, so that a type without a hull value does not divide by zero.
    const int64_t heal = std::max<int64_t>(type.heal, 1);
    // The hull is 16.16: the share of six times the type's hull value, in 32.32.
    const int64_t hull = (int64_t(std::max(ship->GetHull(), 0)) << 16) / (6 * heal);
    // Reputation raises the price here, where it lowers the buying price. A full hull in slot 3 at
    // level 1 gives 1 + 0.075 + 0.2 = 1.275.
    const int64_t factor = hull + one * (m_handle.GetSlotIndex() % 7) / 40 + one * r / 5;
    const int64_t p = ScaleRounded(base, factor);
    const uint8_t nation = GetScriptNation();
    // A type the town's nation builds but has not for sale now brings 40 percent, any other 25: of
    // 25500 that is 10200 or 6375.
    if (IsYardType(nation, ship->GetShipType()) && !OffersType(m_places, ship->GetShipType()))
        return int32_t(p * 4 / 10);
    return int32_t(p / 4);
}

uint32_t CStadt::GetTypeFlags() const
{
    return NTownData::GetSupply(GetLayoutIndex()).typeFlags;
}

uint32_t CStadt::GetSupplyInterval() const
{
    return NTownData::GetSupply(GetLayoutIndex()).interval;
}

int32_t CStadt::GetHomeTradeValue(uint8_t good) const
{
    if (good < NTownData::kFirstHomeGood || good > NTownData::kLastHomeGood)
        return 0;
    // The table starts at the first home good, so the good's number has to be shifted by it; the
    // range test above keeps the index valid.
    return NTownData::GetSupply(GetLayoutIndex()).homeTrade[good - NTownData::kFirstHomeGood];
}

uint8_t CStadt::GetSizeByte() const
{
    const uint16_t people = GetPopulation();
    // The upper limits belong to the smaller class, except the last: 1000 people give 0 and 3000
    // give 2, but 4000 already give 4.
    return people <= 1000 ? 0 : people <= 2000 ? 1 : people <= 3000 ? 2 : people < 4000 ? 3 : 4;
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
    // The list is one buffer per town, refilled on each call. A reference kept from an earlier
    // call shows the new content, and its iterators may no longer be valid.
    m_houseHandles.clear();
    GetHouseList().ForEach([this](const CHouse& h) { m_houseHandles.push_back(h.GetHandle()); });
    return m_houseHandles;
}

bool CStadt::HasBuildingArea() const
{
    return GetDistricts().GetCount() != 0;
}

uint8_t CStadt::GetBuildingGridCell(uint32_t cell) const
{
    // A cell number past the grid reads as outside, so callers need no bounds check of their own.
    return cell < uint32_t(CHouseMap::CELLS) ? GetHouseMap().GetCell(int(cell)) : uint8_t(CHouseMap::OUTSIDE);
}
