#include "Simulation/CNation.h"

#include <algorithm>
#include <vector>

#include "OrvaneException.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/FleetChoices.h"
#include "Simulation/Events/CEventAnnexation.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventNationWar.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CChronicleAnnexation.h"
#include "Simulation/Events/Letters/CChronicleNewGovernor.h"
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"
#include "Simulation/Events/Letters/CLetterWifeLeave.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Kontor/CKontorGewerbe.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

namespace {
int32_t ClampToS32(int64_t v)
{
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

uint16_t SaturatedAddU16(uint16_t counter, uint32_t amount)
{
    const uint64_t v = static_cast<uint64_t>(counter) + amount;
    return static_cast<uint16_t>(v > 0xffff ? 0xffff : v);
}
}  // namespace

CNation::CNation(uint8_t index) : m_index(index)
{
}

CNation::~CNation()
{
    m_traders.Destroy();
    m_militaryConvoys.Destroy();
    m_transports.Destroy();
    m_treasureFleets.Destroy();
    m_towns.Destroy();
}

uint8_t CNation::GetRelation(unsigned j) const
{
    return j < 4 ? static_cast<uint8_t>(m_relations[j] & 0x7f) : 255;
}

bool CNation::IsAtWar(unsigned j) const
{
    return j > 3 || (m_relations[j] & 0x7f) == 1;
}

int32_t CNation::CountGovernorSeats() const
{
    int32_t n = 0;
    for (CObjectHandle h : m_towns) {
        const CStadt* town = CStadtHandle(h).Resolve();
        if (town != nullptr && town->IsGovernorSeat())
            ++n;
    }
    return n;
}

int32_t CNation::MilitaryTarget() const
{
    bool war = false;
    for (unsigned j = 0; j < 4; ++j)
        war = war || (m_relations[j] & 0x7f) == 1;
    return CountTowns() + (war ? 3 : 0);
}

uint8_t CNation::RateStrength() const
{
    const int64_t i = static_cast<int64_t>(CountList1()) + m_pendingMilitary;
    const int64_t b = CountTowns();
    const int64_t d = (2304 * b - 4864) / 10;
    if (256 * i < d || i < b - 5 || i == 0)
        return 0;
    return i > b + 1 ? 2 : 1;
}

void CNation::AddExports(const uint32_t (&amounts)[kExportGoods])
{
    for (unsigned k = 0; k < kExportGoods; ++k) {
        m_exportsMonth[k] = SaturatedAddU16(m_exportsMonth[k], amounts[k]);
        m_exportsYear[k] = SaturatedAddU16(m_exportsYear[k], amounts[k]);
    }
}

void CNation::AddTown(CStadtHandle town)
{
    for (CObjectHandle h : m_towns) {
        if (h == town)
            return;
    }
    m_towns.Add(town);
}

void CNation::UpdateDaily()
{
    UpdateDaily(g_Towns, g_Welt.GetDay(), g_Welt.GetDayOfYear());
}

void CNation::UpdateDaily(const SimuArrayFixed<CStadt, CStadtHandle>& towns, uint32_t dayOfMonth, uint32_t dayOfYear)
{
    CNation* nations[4] = {};
    if (m_index < 4)
        nations[m_index] = this;
    UpdateDaily(nations, towns, dayOfMonth, dayOfYear);
}

void CNation::UpdateDaily(CNation* const (&nations)[4], const SimuArrayFixed<CStadt, CStadtHandle>& towns,
                          uint32_t dayOfMonth, uint32_t dayOfYear)
{
    // One walk over the towns serves every nation: a town adds its figures to its own nation's
    // sums, and a town of the player's nation a quarter of its production and demand to all.
    struct SSums {
        int64_t demand[kGoods] = {}, production[kGoods] = {}, stock[kGoods] = {};
        int64_t total = 0, seats = 0;
    };
    SSums own[4];
    int64_t playerDemand[kGoods] = {}, playerProduction[kGoods] = {};
    for (const CStadt* town = towns.GetFirst(); town != nullptr; town = towns.GetNext(town->GetHandle())) {
        const CGoods& goods = town->GetGoods();
        const uint8_t nation = town->GetNation();
        if (nation < 4 && nations[nation] != nullptr) {
            SSums& sums = own[nation];
            for (uint8_t g = 0; g < kGoods; ++g) {
                sums.stock[g] += goods.GetUnits(g);
                sums.production[g] += goods.GetDailyProduction(g);
                sums.demand[g] += town->GetTenDayNeed(g) / 10;
            }
            sums.total += town->GetPopulation();
            if (town->IsGovernorSeat())
                sums.seats += town->GetPopulation();
        } else if (nation == CStadtLager::kPlayerNation) {
            for (uint8_t g = 0; g < kGoods; ++g) {
                playerProduction[g] += goods.GetDailyProduction(g) / 4;
                playerDemand[g] += (town->GetTenDayNeed(g) / 10) / 4;
            }
        }
    }
    for (unsigned n = 0; n < 4; ++n) {
        if (nations[n] == nullptr)
            continue;
        CNation& nation = *nations[n];
        const SSums& sums = own[n];
        for (unsigned g = 0; g < kGoods; ++g) {
            nation.m_demand[g] = ClampToS32(sums.demand[g] + playerDemand[g]);
            nation.m_production[g] = ClampToS32(sums.production[g] + playerProduction[g]);
            nation.m_stock[g] = ClampToS32(sums.stock[g]);
        }
        nation.m_totalPopulation = ClampToS32(sums.total);
        nation.m_seatPopulation = ClampToS32(sums.seats);
        nation.TurnExportCounters(dayOfMonth, dayOfYear);
    }
}

void CNation::TurnExportCounters(uint32_t dayOfMonth, uint32_t dayOfYear)
{
    if (dayOfMonth == 1) {
        for (unsigned k = 0; k < kExportGoods; ++k) {
            m_exportsLastMonth[k] = m_exportsMonth[k];
            m_exportsMonth[k] = 0;
        }
    }
    if (dayOfYear == 0) {
        for (unsigned k = 0; k < kExportGoods; ++k) {
            m_exportsLastYear[k] = m_exportsYear[k];
            m_exportsYear[k] = 0;
        }
    }
}

void CNation::UpdateMilitaryNeed(bool afterLoss)
{
    const int64_t n = CountList1();
    const int64_t t = MilitaryTarget();
    if (n + m_pendingMilitary >= t)
        return;
    int64_t pending = t - n;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player != nullptr && player->IsInUse()) {
        const int64_t defeats = player->GetAccount().IsActive() ? CAccountLedger::Get().militaryConvoysDefeated : 0;
        int64_t e;
        if (afterLoss) {
            static constexpr int64_t kAllowance[5] = {0, 0, 1, 3, 6};
            pending = std::min(pending, kAllowance[std::min<uint16_t>(m_lostTowns, 4)]);
            e = defeats / 5;
        } else {
            e = defeats / 10;
        }
        if (e + 1 < pending)
            pending = e + 1;
    }
    m_pendingMilitary = static_cast<uint32_t>(pending);
    if (m_pendingMilitary != 0)
        CreateNationWarEvent(m_index);
}

void CNation::CreatePendingMilitaryConvoy()
{
    if (m_pendingMilitary == 0)
        return;
    const CStadtHandle town = PickMilitaryTown(m_index);
    MapPos edge(0, 0);
    if (const CStadt* t = town.Resolve())
        edge = PickMapEdgePos(t->GetPosition());
    else
        edge = PickMapEdgePos(MapPos(0, 0));
    CConvoyCreate::NewKonvoiMilitary(m_index, town.GetValue(), edge);
    --m_pendingMilitary;
}

void CNation::TakeNewTownSlot()
{
    CNation* const nations[4] = {g_Welt.GetNation(0), g_Welt.GetNation(1), g_Welt.GetNation(2), g_Welt.GetNation(3)};
    TakeNewTownSlot(nations);
}

CEventBase* CNation::GetAnnexationEvent() const
{
    return m_annexTimer.Resolve();
}

void CNation::TakeNewTownSlot(CNation* const (&nations)[4])
{
    int count[4] = {};
    int last[4] = {-1, -1, -1, -1};
    for (unsigned j = 0; j < 4; ++j) {
        if (nations[j] == nullptr)
            continue;
        for (int k = 0; k < 4; ++k) {
            if (nations[j]->m_newTownSlots[k] != kNoSlot) {
                ++count[j];
                last[j] = k;
            }
        }
    }
    const int own = m_index < 4 ? count[m_index] : 0;
    if (own > 1)
        return;
    int chosen = -1, bestScore = 0;
    for (unsigned j = 0; j < 4; ++j) {
        if (nations[j] == nullptr || count[j] <= own + 1)
            continue;
        const int score = count[j] - own + (IsAtWar(j) ? 1 : 0);
        if (chosen < 0 || score > bestScore) {
            chosen = static_cast<int>(j);
            bestScore = score;
        }
    }
    if (chosen < 0)
        return;
    for (auto& slot : m_newTownSlots) {
        if (slot == kNoSlot) {
            uint8_t& taken = nations[chosen]->m_newTownSlots[last[chosen]];
            slot = taken;
            taken = kNoSlot;
            return;
        }
    }
}

void CNation::ClearInvalidSlots()
{
    const CSchatzPosTable& approach = CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH);
    for (uint8_t& slot : m_newTownSlots)
        if (slot != kNoSlot && !approach.IsFree(slot))
            slot = kNoSlot;
}

// The town list stands twice, first and after the convoy lists; the second is the one kept.
template <class V>
void CNation::Fields(V& v)
{
    v.Object(m_towns);
    v.U8(m_relations);
    v.Object(m_traders);
    v.Object(m_militaryConvoys);
    v.Object(m_transports);
    v.Object(m_treasureFleets);
    v.Object(m_towns);
    v.U8(m_index);
    v.S32(m_totalPopulation);
    v.S32(m_seatPopulation);
    v.S32(m_production);
    v.S32(m_demand);
    v.S32(m_stock);
    v.U16(m_exportsMonth);
    v.U16(m_exportsLastMonth);
    v.U16(m_exportsYear);
    v.U16(m_exportsLastYear);
    v.U32(m_annexOutcome);
    v.U8(m_newTownSlots);
    // Older saves hold slots of their own numbering: each nation gets its four of the table.
    if constexpr (V::IS_READER) {
        if (v.GetVersion() <= 1085) {
            for (unsigned k = 0; k < 4; ++k)
                m_newTownSlots[k] = static_cast<uint8_t>(60 + 4 * k + m_index);
        }
    }
    v.Handle(m_annexTimer);
    v.U32(m_lastBuccActionDates);
    v.Since(1060).U32(m_pendingMilitary);
    v.Since(1066).U16(m_lostTowns);
}

void CNation::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CNation::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}

uint64_t Sqrt64(uint64_t x)
{
    // floor(sqrt(x * 2^32)): the 96-bit radicand, two bits per step, 48 result bits.
    unsigned __int128 rem = 0;
    const unsigned __int128 radicand = static_cast<unsigned __int128>(x) << 32;
    uint64_t root = 0;
    for (int shift = 94; shift >= 0; shift -= 2) {
        rem = (rem << 2) | ((radicand >> shift) & 3);
        const unsigned __int128 trial = (static_cast<unsigned __int128>(root) << 2) | 1;
        root <<= 1;
        if (rem >= trial) {
            rem -= trial;
            root |= 1;
        }
    }
    return root;
}

// The military reinforcement as the events name it: the war counter is the pending military
// convoys, a war's start renews the military need, and the daily war step brings one of them.
uint32_t CNation::GetWarCounter() const
{
    return m_pendingMilitary;
}

void CNation::StartWar(uint8_t /*how*/)
{
    UpdateMilitaryNeed(false);
}

void CNation::WarStep()
{
    CreatePendingMilitaryConvoy();
}

int32_t CNation::GetMilitaryLimit() const
{
    return MilitaryTarget();
}

CStadtHandle UpdateMilitaryConvoys(uint8_t nation)
{
    return PickMilitaryTown(nation);
}

void CNation::StartNewGame()
{
    for (uint8_t& r : m_relations)
        r = 0;
    CreateNationTimers(m_index);
    UpdateMilitaryNeed(false);
    for (unsigned k = 0; k < 4; ++k) {
        CSchatzPosTable& sites = CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON);
        const std::uint16_t site =
            sites.PickFreeRandomOfKind(std::uint8_t(k + 1), std::uint16_t(g_Welt.GetRandom().Next()));
        if (site != CSchatzPosTable::NONE)
            sites.AddUse(site);
        m_newTownSlots[k] = uint8_t(site);
    }
}

namespace {

constexpr uint32_t NPC_GOVERNOR = 1;
constexpr uint32_t NPC_VICEROY = 2;
constexpr uint32_t NPC_WIFE = 9;
constexpr uint32_t NPC_WEDDING = 15;
constexpr uint32_t NO_TIMER = 0xffffffff;

uint32_t StartOfToday()
{
    return g_Welt.GetTime() & ~0xffu;
}

// The character leaves its town, when there is one.
void Leave(CNPC* npc)
{
    if (npc != nullptr)
        npc->Destroy();
}

// A new character of the type in the town, when that kind of character is known to the manager.
CNPC* CreateTownNPC(uint32_t type, CStadtHandle town)
{
    CNPCHandler& npcs = GetNPCHandler();
    if (!npcs.IsRegistered(type))
        return nullptr;
    const CNPC::SCreateData data{type, town.GetValue()};
    return npcs.CreateAndGet(&data);
}

// The first annexation order of the player's that is still open and, when given, names the pair.
CLetterAnnexationOrder* OpenAnnexationOrder(const CHaendler& player, uint8_t annexing, uint8_t target, bool anyPair)
{
    for (CObjectHandle h : player.GetLetters()) {
        CLetterBase* letter = CLetterHandle(h).Resolve();
        if (letter == nullptr || letter->GetTypeId() != LETTER_ANNEXATION_ORDER || letter->IsClosed())
            continue;
        auto* order = static_cast<CLetterAnnexationOrder*>(letter);
        if (anyPair || (order->GetIssuingNation() == annexing && order->GetTargetNation() == target))
            return order;
    }
    return nullptr;
}

}  // namespace

uint8_t CNation::SelectNationForAnnexation(std::vector<uint8_t>& candidates) const
{
    candidates.clear();
    if (m_annexTimer.Resolve() != nullptr)
        return 4;
    if (CEventPeace::Find() == nullptr)
        throw NOrvane::CException(0, "CNation::SelectNationForAnnexation - no valid EVENT_PEACE found!");
    for (uint8_t j = 0; j < 4; ++j) {
        const CNation* other = g_Welt.GetNation(j);
        if (j != m_index && other != nullptr && IsAtWar(j) && other->CountTowns() >= 2)
            candidates.push_back(j);
    }
    if (candidates.empty() || RateStrength() != 2)
        return 4;
    for (const uint8_t j : candidates)
        if (g_Welt.GetNation(j)->RateStrength() == 0)
            return j;
    return 4;
}

void CNation::StartAnnexationTimer(uint8_t target)
{
    if (m_annexTimer.Resolve() != nullptr || target > 3 || target == m_index || !IsAtWar(target))
        throw NOrvane::CException(0, "CNation::StartAnnexationTimer - unable to create timer");
    const uint32_t today = StartOfToday();
    if (CEventPeace::Find() != nullptr) {
        // The war must outlast the commission.
        if (CEventPeace::ChangeDate(m_index, target) - g_Welt.GetTime() < ANNEX_TIMER_DELAY + 1)
            CEventPeace::SetRelations(m_index, target, 1, today + ANNEX_WAR_DELAY);
    }
    CEventHandle timer;
    CreateAnnexationEvent(timer, m_index, target, today + ANNEX_TIMER_DELAY);
    if (timer.Resolve() == nullptr)
        throw NOrvane::CException(0, "CNation::StartAnnexationTimer - unable to create timer");
    m_annexTimer = timer;
}

bool CNation::CanAnnex(CStadtHandle townHandle) const
{
    const CEventBase* event = m_annexTimer.Resolve();
    const auto* timer = event != nullptr && event->GetClassId() == CEventAnnexation::CLASS_ID
                            ? static_cast<const CEventAnnexation*>(event)
                            : nullptr;
    const CStadt* town = townHandle.Resolve();
    if (timer == nullptr || town == nullptr || town->GetNation() == m_index || town->GetNation() != timer->value)
        return false;
    const CNation* target = timer->value <= 3 ? g_Welt.GetNation(timer->value) : nullptr;
    if (target == nullptr)
        return false;
    if (!town->IsViceroySeat())
        return true;
    for (CObjectHandle h : target->GetTowns()) {
        const CStadt* other = CStadtHandle(h).Resolve();
        if (other != nullptr && other != town && other->IsGovernorSeat())
            return true;
    }
    return false;
}

uint32_t CNation::GetAnnexTimerFor(CStadtHandle town) const
{
    return CanAnnex(town) ? m_annexTimer.GetValue() : NO_TIMER;
}

bool CNation::AnnexTown(CStadtHandle townHandle)
{
    CStadt* town = townHandle.Resolve();
    CHaendler* player = GetPlayerHandle().Resolve();
    if (town == nullptr || player == nullptr || !CanAnnex(townHandle))
        return false;
    const uint8_t formerIndex = town->GetNation();
    CNation* former = g_Welt.GetNation(formerIndex);
    const bool viceroySeat = town->IsViceroySeat();
    std::vector<CStadtHandle> seats;
    if (viceroySeat) {
        for (CObjectHandle h : former->GetTowns()) {
            const CStadt* other = CStadtHandle(h).Resolve();
            if (other != nullptr && other != town && other->IsGovernorSeat())
                seats.push_back(other->GetHandle());
        }
        if (seats.empty())
            return false;
    }

    former->SetLostTowns(uint16_t(std::min<uint32_t>(former->GetLostTowns() + 1u, 0xffff)));
    town->AddToNation(m_index);
    town->NotifyChanged();
    former->UpdateMilitaryNeed(true);

    CNPC* wife = nullptr;
    CStadtHandle newSeat;
    uint8_t governorFirst = 255;
    uint8_t governorLast = 255;
    const auto governorLeaves = [&](CStadt& seat) {
        if (CNPC* governor = seat.FindNPCOfType(NPC_GOVERNOR)) {
            governorFirst = governor->GetFirstNameId();
            governorLast = governor->GetLastNameId();
            Leave(governor);
        }
    };
    if (viceroySeat) {
        CNPC* viceroy = town->FindNPCOfType(NPC_VICEROY);
        CStadt* seat = g_Towns.Get(seats[seats.size() > 1 ? GameClock().GetRandom().Next() % seats.size() : 0]);
        newSeat = seat->GetHandle();
        wife = seat->FindNPCOfType(NPC_WIFE);
        governorLeaves(*seat);
        seat->SetWarningFlags(WARN_VICEROY_SEAT);
        if (viceroy != nullptr)
            viceroy->SetTown(newSeat);
        Leave(seat->FindNPCOfType(NPC_WEDDING));
        town->ClearWarningFlags(WARN_VICEROY_SEAT);
        CreateTownNPC(NPC_GOVERNOR, townHandle);
        CChronicleNewGovernor::CreateData letter;
        letter.town = townHandle;
        FileLetter(&letter);
    } else if (town->IsGovernorSeat()) {
        wife = town->FindNPCOfType(NPC_WIFE);
        governorLeaves(*town);
        CreateTownNPC(NPC_GOVERNOR, townHandle);
    } else {
        wife = town->FindNPCOfType(NPC_WIFE);
    }

    CChronicleAnnexation::CreateData chronicle;
    chronicle.town = townHandle;
    chronicle.formerNation = formerIndex;
    chronicle.newNation = m_index;
    chronicle.seatTown = newSeat;
    chronicle.governorFirstName = governorFirst;
    chronicle.governorLastName = governorLast;
    FileLetter(&chronicle);
    GetMessageSystem().PostMessage(25, townHandle.GetValue(), -1, -1);

    m_annexOutcome = (m_annexOutcome & ~ANNEX_LAPSED) | ANNEX_DONE;
    if (CHaendler* local = town->GetLocalTrader().Resolve())
        local->SetNation(m_index);

    player->IncMissionsDone();
    if (CHaendlerInfo* info = player->GetInfo()) {
        info->RaiseNationCounter(m_index);
        info->AddAnnexCounter(m_index, 1);
    }
    if (CLetterAnnexationOrder* order = OpenAnnexationOrder(*player, m_index, formerIndex, false)) {
        order->SetClosed(true);
        order->MarkAchieved();
    }

    CEventBase* timer = nullptr;
    g_EventSystem.RemoveElement(m_annexTimer, timer);
    delete timer;
    m_annexTimer = CEventHandle();

    if (wife != nullptr) {
        const CStadtHandle wifeTown = wife->GetTown();
        const CStadt* home = wifeTown.Resolve();
        const bool wifeAtViceroy = home != nullptr && home->IsViceroySeat();
        if (player->GetWife().GetValue() == wife->GetHandle().GetValue()) {
            CLetterWifeLeave::CreateData letter;
            letter.variant = wifeAtViceroy ? 1 : 0;
            FileLetter(&letter);
            player->ClearWife();
        }
        Leave(wife);
        if (home != nullptr && !wifeAtViceroy)
            CreateTownNPC(NPC_WIFE, wifeTown);
    }
    Leave(town->FindNPCOfType(NPC_WEDDING));
    return true;
}

void CNation::OnAnnexationTimer()
{
    const CEventBase* timer = m_annexTimer.Resolve();
    CHaendler* player = GetPlayerHandle().Resolve();
    if (timer == nullptr || timer != g_EventSystem.GetFirst() || player == nullptr)
        return;
    m_annexOutcome = (m_annexOutcome & ~ANNEX_DONE) | ANNEX_LAPSED;
    m_annexTimer = CEventHandle();
    if (CLetterAnnexationOrder* order = OpenAnnexationOrder(*player, 0, 0, true))
        order->SetClosed(true);
}

namespace {

struct SPlanEntry {
    uint8_t good;
    int64_t consumption;
    int64_t production;
    int64_t stock;
    uint64_t Ratio() const
    {
        // 32.32; a good nobody needs counts as balanced.
        return consumption <= 0 ? (uint64_t(1) << 32)
                                : (uint64_t(std::max<int64_t>(production, 0)) << 32) / uint64_t(consumption);
    }
};

constexpr int64_t kStockDays = 20;
constexpr uint64_t kRatioBound = 0xf3333332;  // 0.95
constexpr int kGoodsTried = 5;
constexpr int64_t kStaffed = 55706;  // 0.85 in 16.16
constexpr uint16_t kMissingWorkersBound = 30;

bool IsComputerOffice(const CKontor& office)
{
    const CHaendler* owner = office.GetOwner().Resolve();
    return owner != nullptr && owner->GetKind() != CHaendler::KIND_PLAYER;
}

}  // namespace

uint32_t CNation::StepDelay(int32_t population)
{
    const uint64_t root = Sqrt64(uint64_t(uint32_t(std::max(population, 0))) << 32) >> 32;
    if (root == 0)
        return 2560;
    const uint64_t q = 4000 / root;
    return q < 1 ? 256 : (q > 20 ? 5120 : uint32_t(q) * 256);
}

uint32_t CNation::PlanProduction()
{
    using namespace NProduction;
    const uint32_t delay = StepDelay(m_totalPopulation);

    SPlanEntry table[kWorkshopGoods];
    for (uint8_t g = 0; g < kWorkshopGoods; ++g)
        table[g] = SPlanEntry{g, 0, 0, 0};
    uint32_t underConstruction = 0;
    uint32_t producible = 0;
    std::vector<CStadt*> candidates;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        const bool own = town->GetNation() == m_index;
        for (uint8_t g = 0; g < kWorkshopGoods; ++g) {
            table[g].consumption += town->GetDailyConsumption(g);
            if (own)
                table[g].stock += town->GetGoods().GetUnits(g);
        }
        int64_t jobs = 0;
        int64_t workers = 0;
        int guard = 0;
        for (CKontor* office = g_Kontors.Get(town->GetFirstKontorHandle()); office != nullptr && guard < 0x10000;
             office = g_Kontors.Get(office->GetNextKontorInTown()), ++guard) {
            if (!IsComputerOffice(*office))
                continue;
            for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
                if (node->GetKind() >= kWorkshopGoods)
                    continue;
                jobs += node->GetJobs();
                workers += node->GetWorkers();
                uint8_t raw = kNoGood;
                int32_t rawUnits = 0;
                table[node->GetKind()].production += node->GetDailyAmount(raw, rawUnits, true, true, true);
                if (raw < kWorkshopGoods)
                    table[raw].consumption += rawUnits;
                if (node->GetUnfinished() != 0)
                    underConstruction |= 1u << node->GetKind();
            }
        }
        if (own && town->GetWealth() >= 4 && town->GetMissingWorkers() < kMissingWorkersBound &&
            (jobs == 0 || workers * 65536 / jobs >= kStaffed))
            candidates.push_back(town);
        producible |= town->GetProductionMask();
    }

    const uint32_t n = uint32_t(candidates.size());
    CRandom& random = GameClock().GetRandom();
    for (uint32_t i = 0; i < n; ++i)
        std::swap(candidates[i], candidates[random.Next() % n]);
    if (n == 0)
        return delay;

    const int64_t fass = std::max<int64_t>(FASS, 1);
    for (SPlanEntry& e : table) {
        e.consumption /= fass;
        e.production /= fass;
        e.stock /= fass;
        if (e.good >= 12)
            e.consumption *= 2;
        else if (e.good == 2 || e.good == 3)
            e.consumption = e.consumption * 2500 / 1875;
        if (kStockDays * e.consumption < e.stock || (producible & (1u << e.good)) == 0)
            e.consumption = 0;
    }
    std::stable_sort(std::begin(table), std::end(table), [](const SPlanEntry& a, const SPlanEntry& b) {
        if (a.Ratio() != b.Ratio())
            return a.Ratio() < b.Ratio();
        return a.production == 0 && b.production > 0;
    });

    const SProductionTables& data = Tables();
    for (int pos = 0; pos < kGoodsTried && table[pos].Ratio() <= kRatioBound; ++pos) {
        const uint8_t g = table[pos].good;
        if ((underConstruction & (1u << g)) != 0)
            continue;
        const uint8_t raw = data.rawGood[g] < kGoods ? data.rawGood[g] : uint8_t(kGoods);
        const int64_t perWorkshop = std::max<int64_t>(data.workersPerWorkshop[g], 1);
        const int64_t site = int64_t(data.workersPerWorkshop[g]) * GetWorkshopOutput(g) * data.rawPerOutput[g] / fass;
        for (CStadt* town : candidates) {
            if ((town->GetProductionMask() & (1u << g)) == 0)
                continue;
            CKontor* remembered = nullptr;
            bool found = false;
            int64_t built = 0;
            int guard = 0;
            for (CKontor* office = g_Kontors.Get(town->GetFirstKontorHandle());
                 office != nullptr && !found && guard < 0x10000;
                 office = g_Kontors.Get(office->GetNextKontorInTown()), ++guard) {
                if (!IsComputerOffice(*office))
                    continue;
                remembered = office;
                for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr;
                     node = node->GetNext())
                    if (node->GetKind() == g) {
                        found = true;
                        built = node->GetJobs() / perWorkshop;
                        break;
                    }
            }
            // A workshop needs an owner.
            if (remembered == nullptr)
                continue;
            bool chosen = raw >= kGoods;
            if (!chosen && found)
                chosen = remembered->GetGoods().GetUnits(raw) > (built + 1) * site * 10;
            else if (!chosen)
                chosen = town->GetGoods().GetUnits(raw) > kStockDays * site ||
                         town->GetGoods().GetBarrels(raw) > town->GetLimitBarrels(raw, 0);
            if (chosen) {
                town->CreateBuilding(remembered->GetOwner(), g, true);
                return delay;
            }
        }
    }
    return delay;
}
