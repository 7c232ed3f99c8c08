#include "Simulation/Towns/CStadt.h"

#include "Simulation/Towns/CHouse.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CRandom.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"
#include "npc/CNPC.h"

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
    if (n == 0)
        return;  // the growth step runs with the town day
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

void CStadt::DestroyStock()
{
    for (uint8_t g = 0; g < 19; ++g) {
        const uint32_t r = g_Welt.GetRandom().Next() % 4;
        const int64_t share = r == 3 ? 100 : r * 30;
        const int64_t lost = share * (m_goods.GetUnits(g) / FASS) / 100;
        AlterGoodsAmount(g, static_cast<int16_t>(-(lost > 32767 ? 32767 : lost)));
    }
}

void CStadt::FoodPoisoning()
{
    for (uint8_t g : {0, 1, 4, 8})
        m_goods.SetBarrels(g, 0);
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
bool ReadTownMarket(CStadtHandle handle, uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                    CTradePrice::SMarket& out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    const CGoods& goods = town->GetGoods();
    out.stock = goods.GetUnits(good);
    for (uint8_t i = 0; i < 4; ++i)
        out.t[i] = town->GetThreshold(good, i);
    out.population = town->GetPopulation();
    const uint32_t transit = town->GetInTransit(good) / static_cast<uint32_t>(FASS);
    out.transitBarrels = static_cast<int16_t>(transit > 32767 ? 32767 : transit);
    out.dailyConsumption = town->GetDailyConsumptionOf(good);
    out.dailyProduction = goods.GetDailyProduction(good);
    out.dailyRawMaterials = goods.GetDailyRawMaterials(good);
    for (uint8_t k = 0; k < WEAPAMMO_COUNT; ++k)
        out.weapAmmo[k] = goods.GetWeapAmmo(k);
    out.nation = town->GetNation();
    out.traderFactor = CFixed16::FromRaw(town->GetTraderPriceFactor(trader, convoy));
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

const bool g_marketSource = (CTradePrice::SetSource({ReadTownMarket, ReadTraderBalance, ForEachTown}), true);
}  // namespace

// Least forms of the town's day and buildings.
void CStadt::DailyUpdate() {}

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
