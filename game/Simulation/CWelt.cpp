#include "Simulation/CWelt.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CStorm.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventPlayerPirates.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CChronicleNationRelations.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IWorldBattles.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CPosList.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

constinit CWelt g_Welt;

namespace {
std::uint8_t g_gameLevel = 0;
CWelt::TownSiteLookup g_townSites = nullptr;
}  // namespace

std::uint8_t GetGameLevel()
{
    return g_gameLevel;
}

void SetGameLevel(std::uint8_t level)
{
    g_gameLevel = level;
}

namespace {

// Days before each month; the last entry is the whole year.
constexpr std::uint16_t CUMULATIVE[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::uint8_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The character types held in the special slots, in slot order.
constexpr std::uint32_t SPECIAL_TYPES[CWelt::SPECIAL_NPCS] = {4, 5, 7, 6, 8, 3};

}  // namespace

CWelt::~CWelt()
{
    // The special characters belong to the town-character manager; the world only forgets them.
    DeleteNations();
}

void CWelt::DeleteNations()
{
    for (CNation*& nation : m_nations) {
        delete nation;
        nation = nullptr;
    }
}

void CWelt::Clear()
{
    m_eventSource.Clear();
    m_time = 0;
    for (std::uint32_t& town : m_townTable)
        town = CStadtHandle().GetValue();
    DeleteNations();
    g_Towns.Clear();
    NTownData::ClearSupply();
    g_Convoys.Clear();
    g_Ships.Clear();
    g_Traders.Clear();
    // Bounded by the slot count, like every walk over a chain that may have come from a file.
    std::uint32_t steps = 0;
    for (CKontor* office = g_Kontors.GetFirst(); office != nullptr && steps++ < g_Kontors.GetCount();
         office = g_Kontors.GetNext(office->GetHandle()))
        office->Release();
    g_Kontors.Clear();
    g_Captains.Clear();
    WorldBattles().Clear();
    GetNPCHandler().Clear();
    g_SeaMarkers.Clear();
    // A loaded game left its own grow steps in the arrays: the next game grows them as the first
    // game of the process does.
    for (CSimuArrayBase* array : std::initializer_list<CSimuArrayBase*>{&g_Towns, &g_Convoys, &g_Ships, &g_Traders,
                                                                        &g_Kontors, &g_Captains, &g_SeaMarkers})
        array->SetGrowStep(CSimuArrayBase::DEFAULT_GROW_STEP);
    // The treasure state is the game flow's: the new game sets it up before the world is begun.
    g_DistanceMap.Free();
    m_spareByte = 0;
    for (CNPCHandle& npc : m_specialNPCs)
        npc = CNPCHandle();
    UpdateDate();
}

void CWelt::Init()
{
    Clear();
    for (std::uint8_t i = 0; i < NATIONS; ++i)
        m_nations[i] = new CNation(i);
}

void CWelt::TimeStep()
{
    ++m_time;
    if ((m_time & 0xff) == 0) {
        const std::uint32_t weekday = (m_time / TICKS_PER_DAY) % 7;
        for (CHaendler* trader = g_Traders.GetFirst(); trader != nullptr;) {
            Trace(EStep::TRADER, weekday);
            trader->UpdateDaily(weekday);
            trader = g_Traders.GetNext(trader->GetHandle());
        }
        Trace(EStep::DATE, m_time);
        UpdateDate();
        Trace(EStep::NATION, NATIONS);
        CNation::UpdateDaily(m_nations, g_Towns, m_day, m_dayOfYear);
        Trace(EStep::TOWN_CAPTAINS);
        CleanupTownCaptains();
        Trace(EStep::LETTERS);
        GetLetterHandler().UpdateDaily();
    }
    Trace(EStep::EVENTS, m_time);
    g_EventSystem.RunDue(m_time);
    // A convoy's step may end other convoys (a fight, a sinking): the tick walks the handles of
    // the convoys as they were at its start and steps each that still exists. The list is
    // collected again only after convoys came or went. The records of the convoys a few places
    // ahead are asked into the cache meanwhile: each is read once a tick. The trace is asked for
    // once a walk, not at each of its many steps.
    Trace(EStep::CONVOYS);
    static SHandleWalk<CConvoyHandle> convoys;
    const StepTrace trace = m_trace;
    g_Convoys.StepWalk(
        convoys,
        [trace](CKonvoi& convoy, CConvoyHandle handle) {
            if (trace != nullptr)
                trace(EStep::CONVOY, handle.GetSlotIndex());
            convoy.TimeStep();
        },
        [](const CKonvoi& ahead) { ahead.PrefetchTick(); }, [](const CKonvoi& far) { far.PrefetchTickLine(); });
    // The same for storms: the sea map's handlers may end storms while one steps.
    static SHandleWalk<CStormHandle> storms;
    g_Storms.StepWalk(storms, [this](CStorm& storm, CStormHandle handle) {
        Trace(EStep::STORM, handle.GetSlotIndex());
        storm.TimeStep();
    });
}

void CWelt::CleanupTownCaptains()
{
    constexpr std::uint32_t TAVERN_CAPTAIN = 12;
    for (const std::uint32_t k : {0u, 30u}) {
        const CStadt* town = g_Towns.Get(GetTownByIndex(m_time % 30 + k));
        if (town == nullptr)
            continue;
        CNPC* stale = nullptr;
        for (const CObjectHandle h : town->GetNPCs()) {
            CNPC* npc = GetNPCHandler().Get(h);
            if (npc == nullptr || npc->GetType() != TAVERN_CAPTAIN)
                continue;
            // A captain for hire goes once his captain record is gone (or stands for someone
            // else); one who is being talked to stays until the talk ends.
            const CCaptain* captain = g_Captains.Get(npc->GetCaptain());
            const bool gone =
                captain == nullptr || !captain->IsInUse() || !(captain->GetNPCHandle() == npc->GetHandle());
            if (gone && !npc->IsInConversation()) {
                stale = npc;
                break;
            }
        }
        if (stale != nullptr)
            stale->Destroy();
    }
}

void CWelt::UpdateDate()
{
    CalcDate(m_time, m_day, m_month, m_year);
    m_dayOfYear = std::uint16_t((m_time / TICKS_PER_DAY) % DAYS_PER_YEAR);
}

void CWelt::SetTime(std::uint32_t ticks)
{
    m_time = ticks;
    UpdateDate();
}

void CWelt::CalcDate(std::uint32_t ticks, std::uint8_t& day, std::uint8_t& month, std::uint16_t& year)
{
    year = std::uint16_t(ticks / TICKS_PER_YEAR);
    const std::uint32_t d = (ticks / TICKS_PER_DAY) % DAYS_PER_YEAR;
    std::uint8_t m = 1;
    while (m < 12 && CUMULATIVE[m] <= d)
        ++m;
    month = m;
    day = std::uint8_t(d - CUMULATIVE[m - 1] + 1);
}

std::uint32_t CWelt::DateToTime(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    std::uint32_t offset = 0;
    if (month >= 2 && month <= 12)
        offset = CUMULATIVE[month - 1];
    else if (month > 12)
        offset = DAYS_PER_YEAR;
    // Month 0 counts as January; a month above 12 takes no further days.
    const std::uint32_t length = month <= 1 ? 31 : (month <= 12 ? MONTH_DAYS[month - 1] : 0);
    const std::uint32_t days = day >= 2 && day <= length ? day - 1 : 0;
    return (year * DAYS_PER_YEAR + offset + days) * TICKS_PER_DAY;
}

void CWelt::GetPosDescrIdx(std::int16_t x, std::int16_t y, std::int32_t& fine, std::int32_t& coarse)
{
    fine = x / 608 + (y / 640) * 8;
    coarse = x / 1216 + (y / 1280) * 4;
}

CStadtHandle CWelt::GetTownHandle(std::uint32_t i) const
{
    return i < TOWN_TABLE_SIZE ? CStadtHandle(m_townTable[i]) : CStadtHandle();
}

void CWelt::SetTownAtIndex(CObjectHandle handle, std::uint32_t i)
{
    if (i < TOWN_TABLE_SIZE && (m_townTable[i] & 0xffff) == 0xffff)
        m_townTable[i] = handle.GetValue();
}

std::uint32_t CWelt::GetTravelTime(MapPos from, MapPos to, std::uint32_t speed)
{
    std::int64_t length = 0;
    if (CNavData* nav = CNavData::Get()) {
        CPosList path;
        nav->FindPathBetween(from, to, path);
        length = path.GetLength();
    }
    std::uint32_t divisor = speed * 39;
    if (divisor == 0)
        divisor = 9984;
    return std::uint32_t((std::uint64_t(length) * 65536) / divisor);
}

std::int32_t CWelt::GetTownTravelTime(CStadtHandle a, CStadtHandle b, CConvoyHandle convoy)
{
    const CStadt* from = g_Towns.Get(a);
    const CStadt* to = g_Towns.Get(b);
    if (from == nullptr || to == nullptr)
        return 0xff0000;
    return GetSlotTravelTime(a.GetSlotIndex(), b.GetSlotIndex(), GetTravelSpeed(convoy));
}

std::int64_t CWelt::GetTravelSpeed(CConvoyHandle convoy)
{
    const CKonvoi* k = g_Convoys.Get(convoy);
    const std::int64_t v = k != nullptr ? std::int64_t(k->Speed) * 39 : 99840;
    return v != 0 ? v : 99840;  // a convoy without speed travels as the default one
}

std::int32_t CWelt::GetSlotTravelTime(std::uint16_t fromSlot, std::uint16_t toSlot, std::int64_t speed)
{
    const std::int64_t d = g_DistanceMap.GetDistance(fromSlot, toSlot);
    return std::int32_t(((d << 32) / speed) / 256 + 0x8000);
}

CStadtHandle CWelt::FindTownAtPos(MapPos point)
{
    const CStadt* town = g_Towns.FindFirst([point](const CStadt& t) { return t.GetPosition() == point; });
    return town != nullptr ? town->GetHandle() : CStadtHandle();
}

void CWelt::SetTownSiteLookup(TownSiteLookup lookup)
{
    g_townSites = lookup;
}

CStadtHandle CWelt::GetTownByIndex(std::uint32_t i)
{
    MapPos site;
    if (g_townSites == nullptr || !g_townSites(i, site))
        return CStadtHandle();
    return FindTownAtPos(site);
}

std::uint8_t CWelt::CountGovernorTowns()
{
    std::uint32_t n = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        n += town->IsGovernorSeat() ? 1 : 0;
    return std::uint8_t(std::min<std::uint32_t>(n, 255));
}

void CWelt::SetRelation(std::uint8_t a, std::uint8_t b, std::uint8_t value)
{
    if (a == b || a >= NATIONS || b >= NATIONS || m_nations[a] == nullptr || m_nations[b] == nullptr)
        return;
    const std::uint8_t old = m_nations[a]->GetRelation(b);
    m_nations[a]->SetRelationValue(b, value);
    m_nations[b]->SetRelationValue(a, value);
    if (old != value) {
        FileNationRelationsChronicle(a, b);
        GetMessageSystem().PostMessage(value == 1 ? 17 : 18, 0, a, b);
        if (value != 1)
            if (CHaendler* player = g_Traders.Get(GetPlayerHandle()); player != nullptr && player->IsInUse())
                player->CheckLoMs();
    }
    for (const std::uint8_t n : {a, b}) {
        bool atWar = false;
        for (std::uint32_t j = 0; j < NATIONS; ++j)
            atWar = atWar || m_nations[n]->IsAtWar(j);
        if (!atWar)
            m_nations[n]->SetLostTowns(0);
    }
}

void CWelt::UpdateTownConvoyFlag(CStadtHandle handle)
{
    CStadt* town = g_Towns.Get(handle);
    if (town == nullptr)
        return;
    bool treasure = false;
    for (const CObjectHandle h : town->GetPlaceLists().Convoys) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h));
        if (convoy != nullptr && convoy->Type == CONVOY_TREASURE && (convoy->Flags & CONVOY_FLAG_PIRATE) == 0) {
            treasure = true;
            break;
        }
    }
    if (treasure)
        town->SetWarningFlags(WARN_CONVOY);
    else
        town->ClearWarningFlags(WARN_CONVOY);
}

void CWelt::TransferKontor(CHaendlerHandle giver, CStadtHandle town, CHaendlerHandle receiver)
{
    if (g_Towns.Get(town) == nullptr || g_Traders.Get(giver) == nullptr || g_Traders.Get(receiver) == nullptr)
        return;
    CKontor* source = FindKontor(giver, town);
    if (source == nullptr)
        return;
    CKontor* target = FindKontor(receiver, town);
    if (target == nullptr)
        target = g_Kontors.Get(CreateKontor(receiver, town));
    if (target == nullptr || target == source)
        return;
    MergeKontor(*target, *source);
    DestroyKontor(source->GetHandle());
}

void CWelt::SetDifficulty(std::uint8_t level)
{
    if (level == GetGameLevel())
        return;
    const std::int64_t oldMax = GetTradeCounterMax();
    std::vector<std::int64_t> shares;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        shares.push_back(oldMax != 0 ? (std::int64_t(town->GetPlayerTradeCounter()) << 16) / oldMax : 0);
    SetGameLevel(level);
    const std::int64_t newMax = GetTradeCounterMax();
    std::size_t i = 0;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        town->AddTradeCounter(-town->GetPlayerTradeCounter());
        const std::int64_t target = (shares[i++] * newMax) >> 16;
        town->AddTradeCounter(std::int32_t(std::clamp<std::int64_t>(target, INT32_MIN, INT32_MAX)));
    }
}

CNPC* CWelt::GetSpecialNPC(std::uint32_t type, CStadtHandle townHandle)
{
    int slot = -1;
    for (int i = 0; i < SPECIAL_NPCS; ++i)
        if (SPECIAL_TYPES[i] == type)
            slot = i;
    if (slot < 0)
        return nullptr;
    const CStadt* town = g_Towns.Get(townHandle);
    if (type == 5 && town != nullptr && (town->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return nullptr;
    CNPCHandler& npcs = GetNPCHandler();
    CNPC* npc = npcs.Get(m_specialNPCs[slot]);
    if (npc == nullptr) {
        // The character kinds register with the town-character manager; an unknown kind is
        // not created.
        if (!npcs.IsRegistered(type))
            return nullptr;
        const CNPC::SCreateData data{type, townHandle.GetValue()};
        npc = npcs.CreateAndGet(&data);
        if (npc == nullptr)
            return nullptr;
        m_specialNPCs[slot] = npc->GetHandle();
    }
    npc->SetTown(townHandle);
    return npc;
}

CNPC* CWelt::GetSpecialNPCSlot(int slot) const
{
    return slot >= 0 && slot < SPECIAL_NPCS ? GetNPCHandler().Get(m_specialNPCs[slot]) : nullptr;
}

void CWelt::UpdatePlayerPirates(bool relocate)
{
    constexpr std::size_t WANTED = 5;
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr || !player->IsInUse() || player->GetRank() < 2)
        return;
    CNPCHandler& npcs = GetNPCHandler();
    std::vector<CNPCHandle> idle;
    std::size_t engaged = 0;
    std::vector<CStadt*> candidates;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town->IsGovernorSeat())
            continue;
        CNPC* pirate = town->FindNPCOfType(CNPC::TYPE_PIRATE);
        if (pirate == nullptr) {
            if (town->IsTavernFree() != 0 && candidates.size() < 76)
                candidates.push_back(town);
            continue;
        }
        // A pirate the player is talking to stays where it is, as it is.
        if (pirate->IsInConversation())
            continue;
        if (pirate->IsHired()) {
            ++engaged;
            if (!idle.empty() && idle.size() + engaged > WANTED) {
                const CNPCHandle last = idle.back();
                idle.pop_back();
                if (CNPC* npc = npcs.Get(last))
                    npc->Destroy();
            }
        } else if (idle.size() + engaged < WANTED) {
            idle.push_back(pirate->GetHandle());
        } else {
            pirate->Destroy();
        }
    }
    // Too few taverns to spread the pirates over is a legal state of the game (the taverns fill
    // with other characters): the fault is logged and the tick goes on, where an exception would
    // end the running game. The pirates event stays queued and tries again.
    if (candidates.size() < WANTED) {
        NOrvane::Log().Write(1, "CWelt::UpdatePlayerPirates - no valid towns found!\n");
        return;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CStadt* x, const CStadt* y) { return x->GetPopulation() < y->GetPopulation(); });
    if (candidates.size() > 10)
        candidates.resize(10);
    CEventIterator events;
    events.Reset(CEventPlayerPirates::CLASS_ID);
    if (events.Next() == nullptr)
        CreatePlayerPiratesEvent();
    const auto destroyIdle = [&]() {
        for (const CNPCHandle h : idle)
            if (CNPC* npc = npcs.Get(h))
                npc->Destroy();
        idle.clear();
    };
    if (relocate && idle.size() >= 2) {
        if (engaged >= 3) {
            destroyIdle();
            return;
        }
        for (int i = 0; i < 2; ++i) {
            const std::size_t c = m_random.Next() % idle.size();
            const std::size_t t = m_random.Next() % candidates.size();
            const CNPCHandle moved = idle[c];
            CStadt* town = candidates[t];
            idle[c] = idle.back();
            idle.pop_back();
            candidates[t] = candidates.back();
            candidates.pop_back();
            CNPC* npc = npcs.Get(moved);
            if (npc != nullptr && g_Traders.Get(npc->GetTrader()) == nullptr)
                npc->SetTown(town->GetHandle());
        }
        return;
    }
    if (engaged >= 3) {
        destroyIdle();
        return;
    }
    if (!npcs.IsRegistered(CNPC::TYPE_PIRATE))
        return;
    for (std::size_t i = 0; i < candidates.size() && idle.size() + engaged < WANTED; ++i) {
        const CNPC::SCreateData data{CNPC::TYPE_PIRATE, candidates[i]->GetHandle().GetValue()};
        idle.push_back(npcs.CreateElement(&data));
    }
}

bool CWelt::CanAfford(CHaendlerHandle trader, std::int32_t amount) const
{
    const CHaendler* record = g_Traders.Get(trader);
    return record != nullptr && record->GetAccount().GetBalance() >= amount;
}

bool CWelt::FindBlockingBattle() const
{
    return m_time != 0 && WorldBattles().AllowSave();
}

// The world block: the mission events' filters, the time and the byte after it, the town
// table, the nations, then the world's arrays in three groups, each closed by its marker.
template <class V>
void CWelt::Fields(V& v)
{
    v.Block(m_eventSource);
    v.U32(m_time);
    v.U8(m_spareByte);
    // The town table is read as town handles: a value of another type reads as no town.
    for (std::uint32_t& town : m_townTable) {
        if constexpr (V::IS_READER) {
            CStadtHandle handle;
            v.Handle(handle);
            town = handle.GetValue();
        } else {
            v.U32(town);
        }
    }
    for (std::uint8_t i = 0; i < NATIONS; ++i) {
        if constexpr (V::IS_READER) {
            m_nations[i] = new CNation(i);
            v.Block(*m_nations[i]);
        } else if (m_nations[i] != nullptr) {
            v.Block(*m_nations[i]);
        } else {
            // A world without its nations (never initialised) writes fresh ones.
            CNation fresh(i);
            v.Block(fresh);
        }
    }
    v.Marker(MARKER_GROUP, MODULE, 206);
    v.Block(g_Towns);
    v.Block(g_Convoys);
    v.Block(g_Ships);
    v.Block(g_Traders);
    v.Block(g_Kontors);
    v.Block(g_Captains);
    v.Block(WorldBattles());
    v.Block(GetNPCHandler());
    v.Marker(MARKER_GROUP, MODULE, 242);
    v.Block(g_SeaMarkers);
    v.Object(g_TreasureState);
    v.Block(g_DistanceMap);
    v.Marker(MARKER_GROUP, MODULE, 269);
}

void CWelt::MemoryWrite(CMemStream& stream)
{
    WriteFields(stream, *this);
}

void CWelt::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // A block that fails leaves no half-read world behind.
    try {
        ReadWorldBlock(stream, version);
    } catch (...) {
        Clear();
        throw;
    }
}

void CWelt::ReadWorldBlock(CMemStream& stream, std::uint32_t version)
{
    Clear();
    ReadFields(stream, version, *this);
    UpdateDate();
    // The special characters: a later one of a type replaces an earlier one.
    CNPCHandler& npcs = GetNPCHandler();
    for (CNPC* npc = npcs.GetFirst(); npc != nullptr; npc = npcs.GetNext(npc)) {
        for (int slot = 0; slot < SPECIAL_NPCS; ++slot)
            if (npc->GetType() == SPECIAL_TYPES[slot])
                m_specialNPCs[slot] = npc->GetHandle();
    }
    // Older games let captains without experience run routes: those routes are restarted.
    if (version <= 1088)
        for (CKonvoi* convoy = g_Convoys.GetFirst(); convoy != nullptr;
             convoy = g_Convoys.GetNext(convoy->GetHandle())) {
            const CCaptain* captain = convoy->GetCaptain();
            if (convoy->HasActiveAutoTrade() && captain != nullptr && !captain->IsExperienced())
                convoy->GetAutoTradeRoute()->Restart(1, 0);
        }
}

std::uint32_t CWelt::CountTypeOneTowns()
{
    std::uint32_t count = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        if ((town->GetTypeFlags() & 0x1) != 0)
            ++count;
    return count;
}
