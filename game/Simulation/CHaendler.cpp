#include "Simulation/CHaendler.h"
#include "Simulation/Bookings.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Map/CSeaMarker.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/CLetterHostile.h"
#include "Simulation/Events/Letters/CLetterRep.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

SimuArrayDyn<CHaendler, CHaendlerHandle> g_Traders;

namespace {
const bool g_registered =
    (RegisterHandleResolver(CHaendlerHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Traders.Get(CHaendlerHandle(v)); }),
     true);
CHaendlerHandle g_playerHandle;
constexpr int32_t kRankThresholds[17] = {0,        100000,   150000,   250000,   400000,  800000,
                                         1500000,  2500000,  4000000,  6000000,  9000000, 13000000,
                                         20000000, 30000000, 40000000, 50000000, 60000000};
constexpr const char* kModule = "menschen";
// A message without an object: its subject is the plain number -1.
constexpr uint32_t NO_SUBJECT = 0xffffffffu;
}  // namespace

CHaendlerHandle GetPlayerHandle()
{
    return g_playerHandle;
}

void SetPlayerHandle(CHaendlerHandle handle)
{
    g_playerHandle = handle;
}

void MoveHandleList(CHandleList& target, CHandleList& source)
{
    for (CObjectHandle h : source)
        target.Add(h);
    source.RemoveAll();
}

CHaendler::CHaendler()
{
    m_account.Clear();
}

CHaendler::~CHaendler()
{
    // The ledger is the active account's: it ends with the record that holds it (the world is
    // cleared at the end of every game), so no game inherits the last one's figures.
    if (m_account.IsActive())
        CAccountLedger::Get().Clear();
    // Only the record that holds the player's own handle gives up the player handle; moved-from
    // records have an empty handle.
    if (!m_handle.IsEmpty() && m_handle == g_playerHandle)
        g_playerHandle = CHaendlerHandle();
    m_letters.Destroy();
    m_convoys.Destroy();
    m_ships.Destroy();
}

void CHaendler::UpdateDaily(uint32_t weekday)
{
    const bool player = m_kind == KIND_PLAYER && m_info != nullptr;
    int32_t presence[4] = {};
    if (player) {
        for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
            const uint8_t n = town->GetNation();
            if (n > 3 || presence[n] >= 250)
                continue;
            CKontor* office = FindKontor(m_handle, town->GetHandle());
            if (office == nullptr)
                continue;
            const CKontorLink& link = office->GetLink();
            presence[n] += int32_t(link.workshops) + link.tenants / CKontorLink::PEOPLE_PER_HOUSE;
            if ((town->GetFlags() & TOWN_HOSPITAL_FINISHED) != 0)
                presence[n] += 2;
            const int64_t upkeep =
                50 * (int64_t(link.workshops) + link.warehouses + link.warehousesUnfinished + link.houses);
            m_account.AddPending(-static_cast<int32_t>(std::min<int64_t>(upkeep, INT32_MAX)), NBooking::BuildingUpkeep);
            m_account.AddPending(-office->GetOverflowBarrels(), NBooking::Other);
        }
        DriftReputation(presence);
    }
    m_account.NextPeriod();
    if (weekday == 0)
        WeeklyStep();
    for (uint8_t mask : m_lettersOfMarque)
        if (mask != 0) {
            CheckLoMs();
            break;
        }
    BookConvoyCosts();
    if (player)
        GrowHireableSailors();
    if (m_kind == KIND_PLAYER) {
        UpdateWealth(m_account.GetBalance());
        if (m_info == nullptr)
            EnsureInfo();
        UpdateStatistics();
        m_info->wealthCopy = m_wealth;
    }
    ClearTownsEntered();
    GetLetterHandler().OnTrader(GetHandle());
}

void CHaendler::DriftReputation(const int32_t (&presence)[4])
{
    const uint8_t rank = GetRank();
    const int32_t level = GetGameLevel();
    for (unsigned i = 0; i < 4; ++i) {
        const int32_t target = (50 + std::min(presence[i], 250) / 10) << 16;
        int32_t& rep = m_reputation[i];
        if (rep > target) {
            if (rank > 1) {
                rep -= 6553 + int32_t(rank) * 65536 / 100;
                if (rep < (50 << 16))
                    rep = 50 << 16;
            }
        } else {
            rep = std::min(rep + 13107, 100 << 16);
        }
        m_priceSurcharge[i] = SurchargeFor(rep) * level;
    }
}

int32_t CHaendler::SurchargeFor(int32_t reputation)
{
    const int32_t l = std::clamp(reputation >> 16, 0, 100) / 25;
    const int32_t part = 65536 - std::min(l, 3) * 65536 / 3;
    return int32_t((int64_t(part) * 13107) >> 16);
}

void CHaendler::WeeklyStep()
{
    for (auto& c : m_weeklyCounters)
        c[0] = c[1] = 0;
    int guard = 0;
    for (CKontor* office = g_Kontors.Get(m_firstOffice); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorOfTrader()), ++guard)
        office->RotateStatistics();
    if (m_info)
        for (unsigned i = 0; i < 4; ++i) {
            m_info->weekGain[i] = 0;
            m_info->weekReserve[i] = 0;
        }
}

void CHaendler::BookConvoyCosts()
{
    int64_t shipCosts = 0;
    int64_t crewWages = 0;
    int64_t captainWages = 0;
    for (CObjectHandle h : m_convoys) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
        if (convoy == nullptr)
            continue;
        for (const CSchiffHandle ship : convoy->Ships)
            if (const CSchiff* s = g_Ships.Get(ship))
                shipCosts += CBattleConst::Type(s->GetShipType()).gspt;
        crewWages += convoy->GetCrewPay();
        if (const CCaptain* captain = convoy->GetCaptain())
            captainWages += captain->GetWage();
    }
    auto book = [this](int64_t cost, NBooking::EBooking category) {
        m_account.AddMoney(-static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX)), category);
    };
    book(shipCosts, NBooking::ShipCosts);
    book(crewWages, NBooking::CrewWages);
    book(captainWages, NBooking::CaptainWages);
}

void CHaendler::GrowHireableSailors()
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        const uint32_t counter = m_info->GetTownCounter(town->GetHandle());
        const uint32_t sailors = town->GetSailors();
        if (counter > sailors) {
            m_info->SetTownCounter(town->GetHandle(), uint16_t(sailors));
            continue;
        }
        uint32_t inc = (uint32_t(town->GetWealth()) + 10) * town->GetPopulation() / 1000;
        if (inc > sailors)
            inc = sailors / 2 + 5;
        m_info->SetTownCounter(town->GetHandle(), uint16_t(std::min<uint32_t>(counter + inc, 0xffff)));
    }
}

uint16_t CHaendler::GetHireableSailors(CStadtHandle townHandle, uint16_t offered) const
{
    const CStadt* town = townHandle.Resolve();
    if (town == nullptr)
        return 0;
    if (m_kind != KIND_PLAYER || m_info == nullptr)
        return offered;
    const uint8_t n = town->GetNation();
    const int32_t rep = n < 4 ? (m_reputation[n] >> 16) : (n == 5 ? 100 : 0);
    const int32_t level = std::min(std::max(rep, 0) / 25, 3);
    return uint16_t(std::min<int32_t>(m_info->GetTownCounter(townHandle), int32_t(offered) * (level + 1) / 4));
}

void CHaendler::OnSailorsHired(CStadtHandle town, uint16_t hired, uint16_t offered)
{
    if (m_kind != KIND_PLAYER || m_info == nullptr)
        return;
    const int32_t cut = GetHireableSailors(town, offered);
    m_info->SetTownCounter(town, uint16_t(std::max(cut - int32_t(hired), 0)));
}

void CHaendler::AddHireableSailors(CStadtHandle town, uint16_t n)
{
    if (m_kind != KIND_PLAYER || m_info == nullptr)
        return;
    m_info->SetTownCounter(town, uint16_t(std::min<uint32_t>(uint32_t(m_info->GetTownCounter(town)) + n, 0xffff)));
}

int32_t CHaendler::GetSettlerBonus(CStadtHandle townHandle, int32_t settlers) const
{
    const CStadt* town = townHandle.Resolve();
    if (town == nullptr || m_kind != KIND_PLAYER || town->GetWealth() <= 3 || settlers <= 0)
        return 0;
    return 100 * std::min<int32_t>(settlers, town->GetWorkersNeeded());
}

void CHaendler::PaySettlerBonus(CStadtHandle town, int32_t settlers)
{
    const int32_t bonus = GetSettlerBonus(town, settlers);
    if (bonus > 0)
        m_account.AddMoney(bonus, NBooking::Other);
}

void CHaendler::UpdateStatistics()
{
    if (m_info == nullptr)
        return;
    CHaendlerInfo& info = *m_info;
    info.statisticsTime = g_Welt.GetTime();
    uint32_t offices = 0, warehouses = 0, houses = 0, workshops = 0;
    int64_t tenants = 0, workers = 0;
    int guard = 0;
    for (CKontor* office = g_Kontors.Get(m_firstOffice); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorOfTrader()), ++guard) {
        const CKontorLink& link = office->GetLink();
        ++offices;
        warehouses += link.warehouses + link.warehousesUnfinished;
        houses += link.houses;
        workshops += link.workshops;
        tenants += link.tenants;
        workers += office->GetEnterprises().GetWorkers();
    }
    uint32_t ships = 0, capacity = 0;
    int64_t sailors = 0, guns = 0;
    uint8_t smallest = 15, largest = 0;
    for (CObjectHandle h : m_ships) {
        const CSchiff* ship = g_Ships.Get(CSchiffHandle(h.GetValue()));
        if (ship == nullptr)
            continue;
        const CBattleConst::SShipType& type = CBattleConst::Type(ship->GetShipType());
        ++ships;
        sailors += ship->GetSailors();
        guns += ship->GetGuns();
        capacity += 2u * type.fass;
        smallest = std::min(smallest, ship->GetShipType());
        largest = std::max(largest, ship->GetShipType());
    }
    auto u16 = [](uint64_t v) { return uint16_t(std::min<uint64_t>(v, 0xffff)); };
    info.offices = uint8_t(std::min<uint32_t>(offices, 255));
    info.warehouses = u16(warehouses);
    info.houses = u16(houses);
    info.workshops = u16(workshops);
    info.tenants = int32_t(std::min<int64_t>(tenants, INT32_MAX));
    info.workers = int32_t(std::min<int64_t>(workers, INT32_MAX));
    info.ships = u16(ships);
    info.sailors = int32_t(std::min<int64_t>(sailors, INT32_MAX));
    info.guns = int32_t(std::min<int64_t>(guns, INT32_MAX));
    info.cargoCapacity = u16(capacity);
    info.smallestShipType = ships == 0 ? 255 : smallest;
    info.largestShipType = ships == 0 ? 255 : largest;
    info.convoys = uint8_t(std::min<uint32_t>(m_convoys.GetCount(), 255));
}

void CHaendler::UpdateWealth(int32_t extra)
{
    const uint8_t before = GetRank();
    int64_t wealth = 0;
    for (CObjectHandle h : m_convoys) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
        if (convoy == nullptr)
            continue;
        for (unsigned g = 0; g < CConvoy::GOODS; ++g)
            if (convoy->Goods[g] > 0)
                wealth += int64_t(convoy->Goods[g]) * (convoy->GoodsValue[g] >> 16);
    }
    for (CObjectHandle h : m_ships)
        if (const CSchiff* ship = g_Ships.Get(CSchiffHandle(h.GetValue())))
            wealth += int64_t(CBattleConst::Type(ship->GetShipType()).wert) * 1000;
    wealth += extra;
    wealth += GetKontorGoodsValue();
    CEventIterator events;
    events.Reset(CEventLoan::CLASS_ID);
    while (CEventBase* event = events.Next()) {
        const auto* loan = static_cast<const CEventLoan*>(event);
        if (loan->lender == m_handle)
            wealth += loan->amountDue;
        else if (loan->debtor == m_handle)
            wealth -= loan->amountDue;
    }
    m_wealth = int32_t(std::clamp<int64_t>(wealth, INT32_MIN, INT32_MAX));
    m_rankPoints = std::max(m_rankPoints, m_wealth);
    OnRankChange(before, GetRank());
}

void CHaendler::OnRankChange(uint8_t oldRank, uint8_t newRank)
{
    if (newRank <= oldRank)
        return;
    // The new rank is the messages' value: their texts and the rise's video are read from it.
    GetMessageSystem().PostMessage(8, NO_SUBJECT, newRank, -1);
    if (newRank < 11)
        GetMessageSystem().PostMessage(48, NO_SUBJECT, newRank, -1);
    // The level-up chronicle tells of the player in use: a loaded world may hold a trader of the
    // player's kind without one, whose rise it cannot tell.
    if (GetPlayerHandle().Resolve() != nullptr) {
        CChroniclePlayerLevelup::CreateData levelUp;
        FileLetter(&levelUp);
    }
    if (oldRank < 2 && newRank >= 2) {
        g_Welt.UpdatePlayerPirates(false);
        CLetterRep::CreateData rep;
        FileLetter(&rep);
    }
    EnsurePirateIslandCount(newRank);
    if (oldRank < 4 && newRank >= 4) {
        // Artifact positions that do not match the artifacts held (a world set up without its
        // treasure state) cost the marker, not the rank change: the fault is logged.
        try {
            CSeaMarker::Create(CSeaMarker::KIND_ARTIFACT, 255, 0xffffffffu);
        } catch (const NOrvane::CException& e) {
            const std::string line = std::string("level-up artifact marker: ") + e.what() + "\n";
            NOrvane::Log().Write(1, line.c_str());
        }
    }
    MissionRuntime().PlayerLevelUp(g_Welt.GetEventSource(), newRank);
}

void CHaendler::SetRank(uint32_t rank)
{
    if (rank > 16)
        return;
    const uint8_t before = GetRank();
    m_rankPoints = kRankThresholds[rank];
    OnRankChange(before, uint8_t(rank));
}

uint8_t CHaendler::GetSuccessLevel() const
{
    if (m_info == nullptr)
        return 0;
    const CAccountLedger& ledger = CAccountLedger::Get();
    uint32_t annexed = 0;
    for (unsigned i = 0; i < 4; ++i)
        annexed += m_info->townsAnnexed[i];
    const uint32_t score = 5 * (uint32_t(m_info->townAttacks) + ledger.pirateIslandsDestroyed + annexed) +
                           ledger.shipsPlundered + ledger.shipsSunk + ledger.shipsCaptured;
    static constexpr uint32_t kLevels[10] = {0, 10, 30, 60, 100, 150, 250, 500, 900, 1500};
    uint8_t level = 0;
    for (uint8_t l = 0; l < 10; ++l)
        if (score >= kLevels[l])
            level = l;
    return level;
}

void CHaendler::SetInUse(CHaendlerHandle handle)
{
    m_inUse = 1;
    if (m_handle.IsEmpty())
        m_handle = handle;
}

void CHaendler::SetWayPointConvoy(CConvoyHandle convoy)
{
    m_wayPointConvoy = convoy;
    m_wayPoints.SetLength(0);
}

void CHaendler::MoveFrom(CHaendler& o)
{
    if (&o == this)
        return;
    m_kind = o.m_kind;
    m_reserved32 = o.m_reserved32;
    m_reserved16 = o.m_reserved16;
    m_reserved8 = o.m_reserved8;
    m_reservedFlag = o.m_reservedFlag;
    m_wealth = o.m_wealth;
    m_secondTown = o.m_secondTown;
    std::copy(std::begin(o.m_lettersOfMarque), std::end(o.m_lettersOfMarque), m_lettersOfMarque);
    m_firstName = o.m_firstName;
    m_lastName = o.m_lastName;
    m_reservedName = o.m_reservedName;
    m_homeTown = o.m_homeTown;
    m_handle = o.m_handle;
    m_nation = o.m_nation;
    m_inUse = o.m_inUse;
    m_letters.RemoveAll();
    m_convoys.RemoveAll();
    m_ships.RemoveAll();
    MoveHandleList(m_letters, o.m_letters);
    MoveHandleList(m_convoys, o.m_convoys);
    MoveHandleList(m_ships, o.m_ships);
    m_rankPoints = o.m_rankPoints;
    m_flags = o.m_flags;
    m_account.TakeFrom(o.m_account);
    m_firstOffice = o.m_firstOffice;
    std::copy(std::begin(o.m_reputation), std::end(o.m_reputation), m_reputation);
    std::copy(std::begin(o.m_priceSurcharge), std::end(o.m_priceSurcharge), m_priceSurcharge);
    std::copy(&o.m_weeklyCounters[0][0], &o.m_weeklyCounters[0][0] + 8, &m_weeklyCounters[0][0]);
    std::copy(std::begin(o.m_townsEntered), std::end(o.m_townsEntered), m_townsEntered);
    m_info = std::move(o.m_info);
    m_tradingTalent = o.m_tradingTalent;
    m_reserved1 = o.m_reserved1;
    m_reserved2 = o.m_reserved2;
    m_wayPoints = o.m_wayPoints;
    o.m_wayPoints.Free();
    m_wayPointConvoy = o.m_wayPointConvoy;
    o.m_handle = CHaendlerHandle();
    o.m_firstOffice = CKontorHandle();
    o.m_info.reset();
}

void CHaendler::CreateInfo()
{
    if (m_kind != KIND_PLAYER || m_info)
        return;
    m_info = std::make_unique<CHaendlerInfo>();
    m_info->Reset();
}

void CHaendler::EnsureInfo()
{
    if (!m_info)
        m_info = std::make_unique<CHaendlerInfo>();
    m_info->Reset();
}

void CHaendler::SetNation(uint8_t nation)
{
    if (nation > 3)
        nation = 255;
    if (nation == m_nation)
        return;
    if (m_nation <= 3) {
        if (CNation* old = g_Welt.GetNation(m_nation))
            old->GetTraders().Remove(m_handle);
    }
    m_nation = nation;
    if (nation <= 3) {
        if (CNation* now = g_Welt.GetNation(nation))
            now->GetTraders().Add(m_handle);
    }
}

uint16_t CHaendler::GetGoodsMark(unsigned good, unsigned mark) const
{
    if (!m_info)
        return good < 20 ? static_cast<uint16_t>(CTradePrice::GetBasePrice(static_cast<uint8_t>(good))) : 0;
    if (good > 19 || mark > 1)
        return 0;
    return m_info->goodsMarks[good][mark];
}

void CHaendler::SetGoodsMark(unsigned good, unsigned mark, uint16_t value)
{
    if (!m_info || good > 19 || mark > 1)
        return;
    m_info->goodsMarks[good][mark] = (value & 0x8000) != 0 ? 0 : value;
}

void CHaendler::IncMissionsDone()
{
    if (!m_info)
        return;
    ++m_info->missionsDone;
    if (m_info->missionsDone > m_info->missionsAccepted)
        --m_info->missionsDone;
}

void CHaendler::IncMissionCounter()
{
    if (m_info)
        ++m_info->missionsAccepted;
}

void CHaendler::SetArtifact(unsigned bit)
{
    if (m_info && bit < 32)
        m_info->artifacts |= 1u << bit;
}

unsigned CHaendler::CountFlags() const
{
    return static_cast<unsigned>(std::popcount(GetArtifacts() & 0xfffffu));
}

void CHaendler::MarkTownEntered(CStadtHandle town)
{
    const unsigned slot = town.GetSlotIndex();
    if (slot < 128)
        m_townsEntered[slot / 32] |= 1u << (slot % 32);
}

bool CHaendler::WasTownEntered(CStadtHandle town) const
{
    if (town.Resolve() == nullptr)
        return true;
    const unsigned slot = town.GetSlotIndex();
    return slot < 128 && (m_townsEntered[slot / 32] & (1u << (slot % 32))) != 0;
}

void CHaendler::ClearTownsEntered()
{
    for (auto& w : m_townsEntered)
        w = 0;
}

// The record: the trader's handle and kind, ships and convoys, nation and towns, letters, names,
// rank and wealth, the account, reputation and prices, the towns entered (two words before
// version 1086), and the statistics record behind a byte of 0 or 1. A player read back becomes
// the game's player.
template <class V>
void CHaendler::Fields(V& v)
{
    v.Handle(m_handle);
    v.U16(m_kind);
    v.Block(m_ships);
    v.Block(m_convoys);
    v.U8(m_nation);
    v.Handle(m_homeTown);
    v.Block(m_letters);
    v.U32(m_reserved32);
    v.U16(m_reserved16);
    v.U8(m_reserved8);
    v.U8(m_reservedFlag);
    v.U8(m_lettersOfMarque);
    v.Handle(m_secondTown);
    v.U32(m_flags);
    v.U8(m_firstName);
    v.U8(m_lastName);
    v.U8(m_reservedName);
    v.S32(m_rankPoints);
    v.S32(m_wealth);
    v.U8(m_inUse);
    v.Object(m_account);
    v.Handle(m_firstOffice);
    v.S32(m_reputation);
    v.S32(m_priceSurcharge);
    v.U8(m_weeklyCounters);
    if (v.GetVersion() >= 1086) {
        v.U32(m_townsEntered);
    } else {
        v.U32(m_townsEntered[0]);
        v.U32(m_townsEntered[1]);
        m_townsEntered[2] = m_townsEntered[3] = 0;
    }
    v.U8(m_tradingTalent);
    v.U8(m_reserved1);
    v.U8(m_reserved2);
    if constexpr (V::IS_READER)
        if (m_kind == KIND_PLAYER && !m_handle.IsEmpty())
            g_playerHandle = m_handle;
    std::uint8_t infoPresent = m_info ? 1 : 0;
    v.U8(infoPresent);
    if constexpr (V::IS_READER) {
        v.AtMost(infoPresent, 1, kModule, 1);
        m_info.reset();
        if (infoPresent == 1) {
            try {
                m_info = std::make_unique<CHaendlerInfo>();
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(kModule, 2);
            }
        }
    }
    if (infoPresent == 1)
        v.Object(*m_info);
}

void CHaendler::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CHaendler::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}

bool CHaendler::HasMinReputation(unsigned nation) const
{
    return m_kind != KIND_PLAYER || nation > 3 || m_reputation[nation] > 0x18ffff;
}

namespace {
// The town a trade is booked in, or nullptr when there is nothing to book.
CStadt* BookableTown(CStadtHandle town, unsigned good, int32_t barrels)
{
    CStadt* t = town.Resolve();
    return t != nullptr && good < GOODS_COUNT && int64_t(barrels) * FASS > 0 ? t : nullptr;
}
}  // namespace

void CHaendler::BookPurchase(CStadtHandle townHandle, unsigned good, int32_t price, int32_t barrels,
                             bool /*routeActive*/)
{
    CStadt* town = BookableTown(townHandle, good, barrels);
    if (town == nullptr)
        return;
    const uint8_t nation = town->GetNation();
    if (m_kind == KIND_PLAYER && m_info != nullptr && nation < 4) {
        const int64_t need = int64_t(town->GetThreshold(uint8_t(good), 1)) * 3 / 4;
        const int64_t stock = town->GetGoods().GetUnits(uint8_t(good));
        const int64_t units = int64_t(barrels) * FASS;
        const int64_t below = stock <= need ? units : units - (stock - need);
        if (need > 0 && below > 0) {
            int64_t loss = (std::min(below, need) << 16) / need;
            const int64_t above25 = int64_t(m_reputation[nation]) - (25 << 16);
            if (above25 > 0) {
                loss = std::min(loss, above25);
                LoseReputation(nation, int32_t(loss));
            }
            town->AddTradeCounter(-int32_t(loss));
        }
    }
    m_account.AddMoney(-price, NBooking::GoodsBought);
}

void CHaendler::BookSale(CStadtHandle townHandle, unsigned good, int32_t price, int32_t barrels, bool /*routeActive*/)
{
    CStadt* town = BookableTown(townHandle, good, barrels);
    if (town == nullptr)
        return;
    const uint8_t nation = town->GetNation();
    if (m_kind == KIND_PLAYER && m_info != nullptr && nation < 4) {
        const int64_t need = int64_t(town->GetThreshold(uint8_t(good), 1)) * 3 / 4;
        const int64_t stock = town->GetGoods().GetUnits(uint8_t(good));
        if (need > 0 && stock < need) {
            const int64_t units = int64_t(barrels) * FASS;
            const int32_t gain = int32_t((std::min(units, need - stock) << 16) / need);
            AddReputation(nation, gain);
            town->AddTradeCounter(gain);
        }
    }
    m_account.AddMoney(price, NBooking::GoodsSold);
}

void CHaendler::ClampReputation(unsigned nation)
{
    if (nation < 4)
        m_reputation[nation] = std::clamp(m_reputation[nation], 0, 100 << 16);
}

void CHaendler::AlterReputation(unsigned nation, int32_t delta)
{
    if (nation >= 4)
        return;
    // Whole points, kept within -100 and 100 (not wrapped to 8 bits).
    const int64_t v = int64_t(m_reputation[nation]) + (int64_t(std::clamp(delta, -100, 100)) << 16);
    m_reputation[nation] = int32_t(std::clamp<int64_t>(v, 0, 100 << 16));
}

void CHaendler::OnLevelChange(unsigned nation, int32_t oldLevel, bool tell)
{
    const int32_t newLevel = GetRepLevel(nation);
    if (oldLevel > 0 && newLevel == 0) {
        GetMessageSystem().PostMessage(13, nation, -1, -1);
        if ((m_flags & FLAG_HOSTILE_LETTER_SENT) == 0) {
            m_flags |= FLAG_HOSTILE_LETTER_SENT;
            CLetterHostile::CreateData data;
            data.nation = uint8_t(nation);
            FileLetter(&data);
        }
        MarkHostileTowns(nation, true);
    } else if (oldLevel == 0 && newLevel > 0) {
        if (tell)
            GetMessageSystem().PostMessage(14, nation, -1, -1);
        MarkHostileTowns(nation, false);
    }
}

void CHaendler::MarkHostileTowns(unsigned nation, bool on)
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town->GetNation() != nation)
            continue;
        if (on)
            town->SetWarningFlags(WARN_REPUTATION_0);
        else
            town->ClearWarningFlags(WARN_REPUTATION_0);
    }
}

bool CHaendler::TakesReputation(unsigned nation) const
{
    return nation < 4 && m_kind == KIND_PLAYER && m_info != nullptr;
}

int32_t CHaendler::ByTalent(int32_t amount) const
{
    // A trading talent of 2 makes every change 5 % larger.
    return m_tradingTalent == 2 ? int32_t(int64_t(amount) * 68812 / 65536) : amount;
}

void CHaendler::AddReputation(unsigned nation, int32_t amount)
{
    if (!TakesReputation(nation))
        return;
    amount = ByTalent(amount);
    const int32_t oldLevel = GetRepLevel(nation);
    const int32_t oldGain = m_info->weekGain[nation];
    const int32_t newGain = int32_t(std::clamp<int64_t>(int64_t(oldGain) + amount, 0, 10 << 16));
    m_info->weekGain[nation] = newGain;
    m_reputation[nation] =
        int32_t(std::clamp<int64_t>(int64_t(m_reputation[nation]) + newGain - oldGain, 0, 100 << 16));
    OnLevelChange(nation, oldLevel, true);
}

void CHaendler::LoseReputation(unsigned nation, int32_t amount)
{
    if (!TakesReputation(nation))
        return;
    amount = ByTalent(amount);
    const int32_t oldLevel = GetRepLevel(nation);
    m_reputation[nation] = int32_t(std::clamp<int64_t>(int64_t(m_reputation[nation]) - amount, 0, 100 << 16));
    OnLevelChange(nation, oldLevel, false);
}

void CHaendler::ReputationForTown(CStadtHandle townHandle, int32_t k)
{
    CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return;
    // (k + 1) / 2 points in 16.16, so that a celebration of kind 0, 1 or 2 brings 0.5, 1.0 or 1.5.
    const int32_t amount = int32_t((int64_t(k) + 1) * 65536 / 2);
    AddReputation(town->GetScriptNation(), amount);
    town->AddTradeCounter(int32_t((int64_t(GetTradeCounterMax()) * amount >> 16) / 10));
}

void CHaendler::SetReputation(unsigned nation, int32_t value)
{
    if (nation >= 4)
        return;
    const int32_t oldLevel = GetRepLevel(nation);
    m_reputation[nation] = std::clamp(value, 0, 100) << 16;
    const int32_t newLevel = GetRepLevel(nation);
    if (oldLevel != 0 && newLevel == 0)
        MarkHostileTowns(nation, true);
    else if (oldLevel == 0 && newLevel != 0)
        MarkHostileTowns(nation, false);
}

bool CHaendler::CanDonateToTown(CStadtHandle town, int32_t amount, uint8_t kind) const
{
    return TakesReputation(0) && g_Towns.Get(town) != nullptr && amount >= 1 && kind <= 2 &&
           m_account.GetBalance() >= amount;
}

void CHaendler::DonateToTown(CStadtHandle townHandle, int32_t amount, uint8_t kind)
{
    if (!CanDonateToTown(townHandle, amount, kind))
        return;
    CStadt* town = g_Towns.Get(townHandle);
    // The fund takes no more than it lacks; only what it takes is given and counts.
    int32_t given = amount;
    if (kind == 1) {
        town->DonateToFund(given);
        if (given < 1)
            return;
    }
    const int32_t gain = int32_t((int64_t(given) << 16) / (kind == 2 ? 10000 : 30000));
    AddReputation(town->GetScriptNation(), gain);
    if (kind == 2) {
        // Measured against twice the donation limit; a limit of 0 (rank 0) lets the counter be.
        const int64_t limit = GetDonationLimit();
        if (limit > 0)
            town->AddTradeCounter(int32_t(std::clamp<int64_t>(
                (int64_t(amount) << 16) / (2 * limit) * GetTradeCounterMax() >> 16, INT32_MIN, INT32_MAX)));
        town->GetFunds().AddDonation(uint32_t(amount));
    } else {
        town->AddTradeCounter(gain);
        if (kind == 0)
            town->GetFunds().AddTowerFunds(*town, amount);
    }
    m_account.AddMoney(-given, NBooking::Other);
}

void CHaendler::ReputationAllNations()
{
    for (unsigned n = 0; n < 4; ++n)
        AddReputation(n, 1 << 16);
}

namespace {

void CountWeekly(uint8_t& counter, uint32_t points)
{
    counter = uint8_t(std::min<uint32_t>(counter + points, 0xff));
}

}  // namespace

void CHaendler::PunishTownAttack(CStadtHandle townHandle)
{
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return;
    const uint8_t n = town->GetScriptNation();
    for (unsigned i = 0; i < 4; ++i)
        if (i == n || !HasLoMAgainstFromOther(n))
            LoseReputation(i, 25 << 16);
}

void CHaendler::RewardLoMAttack(CStadtHandle townHandle)
{
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return;
    const uint8_t n = town->GetScriptNation();
    for (unsigned i = 0; i < 4; ++i)
        if (HasLoM(i, n)) {
            AddReputation(i, 10 << 16);
            CountWeekly(m_weeklyCounters[i][0], 10);
        }
}

void CHaendler::RateConvoyAttack(CConvoyHandle convoyHandle, uint8_t outcome)
{
    const CKonvoi* convoy = g_Convoys.Get(convoyHandle);
    if (convoy == nullptr || convoy->Type == CONVOY_MISSION || outcome > 2)
        return;
    const uint8_t n = convoy->Nation;
    const bool covered = n < 4 && HasLoMAgainstFromOther(n);
    const uint32_t rate = outcome == 0 ? 10 : (outcome == 1 ? 3 : 7);
    for (unsigned i = 0; i < 4; ++i) {
        if (n >= 4) {
            if (outcome == 1)
                continue;
            AddReputation(i, 1 << 16);
            CountWeekly(m_weeklyCounters[i][0], 1);
        } else if (i != n && covered) {
            if (HasLoM(i, n) && outcome <= 1) {
                AddReputation(i, 4 << 16);
                CountWeekly(m_weeklyCounters[i][0], 4);
            }
        } else {
            LoseReputation(i, int32_t(rate << 16));
            CountWeekly(m_weeklyCounters[i][1], rate);
        }
    }
}

void CHaendler::RewardShipDefeat(CConvoyHandle convoy, uint8_t kind)
{
    if (GetAccount().IsActive())
        RateConvoyAttack(convoy, kind);
}

bool CHaendler::HasLoM(unsigned issuer, unsigned target) const
{
    return issuer < 4 && target < 4 && (m_lettersOfMarque[issuer] & (1u << target)) != 0;
}

bool CHaendler::HasAnyLoMAgainst(unsigned target) const
{
    for (unsigned i = 0; i < 4; ++i)
        if (HasLoM(i, target))
            return true;
    return false;
}

bool CHaendler::HasLoMAgainstFromOther(unsigned target) const
{
    for (unsigned i = 0; i < 4; ++i)
        if (i != target && HasLoM(i, target))
            return true;
    return false;
}

void CHaendler::SetLoM(unsigned issuer, unsigned target, int32_t price)
{
    if (issuer >= 4 || target >= 4 || m_reputation[issuer] < (10 << 16) || HasLoM(issuer, target))
        return;
    m_lettersOfMarque[issuer] = uint8_t(m_lettersOfMarque[issuer] | (1u << target));
    m_account.AddMoney(-price, NBooking::Other);
}

int32_t CHaendler::GetRankBonus(unsigned column) const
{
    static constexpr int32_t kBonus[17] = {0, 1, 3, 5, 7, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 50};
    const int32_t bonus = kBonus[GetRank()];
    return column == 1 ? 2 * bonus : bonus;
}

void CHaendler::CheckLoMs()
{
    if (!IsPlayer())
        return;
    for (unsigned issuer = 0; issuer < 4; ++issuer) {
        uint8_t& letters = m_lettersOfMarque[issuer];
        if (letters == 0)
            continue;
        if (m_reputation[issuer] < (25 << 16)) {
            letters = 0;
            continue;
        }
        const CNation* nation = g_Welt.GetNation(issuer);
        for (unsigned target = 0; target < 8; ++target) {
            if ((letters & (1u << target)) == 0 || (nation != nullptr && nation->IsAtWar(target)))
                continue;
            letters = static_cast<uint8_t>(letters & ~(1u << target));
            GetMessageSystem().PostMessage(51, 0, static_cast<int32_t>(target), -1);
        }
    }
}

uint8_t CHaendler::GetRank() const
{
    uint8_t rank = 0;
    for (uint8_t r = 1; r < 17; ++r)
        if (m_rankPoints >= kRankThresholds[r])
            rank = r;
    return rank;
}

namespace {

// The rank table's convoy and building-licence limits per rank 0-16.
constexpr uint16_t kRankConvoys[17] = {1, 2, 3, 4, 6, 8, 10, 10, 10, 100, 100, 100, 100, 100, 100, 100, 100};
constexpr uint8_t kRankLicences[17] = {1, 1, 2, 2, 3, 4, 5, 6, 8, 10, 255, 255, 255, 255, 255, 255, 255};

}  // namespace

uint16_t CHaendler::GetRankConvoyLimit(uint32_t rank)
{
    return kRankConvoys[rank < 17 ? rank : 16];
}

int32_t CHaendler::GetRankThreshold(uint32_t rank)
{
    return kRankThresholds[rank < 17 ? rank : 16];
}

uint8_t CHaendler::GetRankLicenceLimit(uint32_t rank)
{
    return kRankLicences[rank < 17 ? rank : 16];
}

void CHaendler::FormatName(std::u16string& out) const
{
    if (m_kind == KIND_PLAYER || (m_kind & KIND_NAMED) != 0) {
        std::u16string first;
        std::u16string last;
        g_Names.FormatName(CNames::KIND_FIRST_NAME, m_firstName, first);
        g_Names.FormatName(CNames::KIND_LAST_NAME, m_lastName, last);
        out = FillText("ID_FORMAT_NAME_GLOBAL_TRADER", {first, last});
        return;
    }
    std::u16string town;
    g_Names.GetTownName(m_homeTown, town);
    out = FillText("ID_FORMAT_NAME_LOCAL_TRADER", {town});
}

void CHaendler::BuyShip(CStadtHandle townHandle, CSchiffHandle shipHandle, int32_t price)
{
    CSchiff* ship = g_Ships.Get(shipHandle);
    CStadt* town = g_Towns.Get(townHandle);
    if (ship == nullptr || !ship->IsInUse() || town == nullptr || m_account.GetBalance() < price)
        return;
    CHandleList& forSale = town->GetPlaceLists().ShipsForSale;
    if (!forSale.Remove(shipHandle))
        return;
    ship->SetOwner(m_handle);
    ship->AddToTown(townHandle);
    town->GetPlaceLists().HarbourShips.Remove(shipHandle);
    town->GetPlaceLists().HarbourShips.Add(shipHandle);
    m_account.AddMoney(-price, NBooking::ShipsAndBuildings);
}

void CHaendler::SellShip(CStadtHandle townHandle, CSchiffHandle shipHandle, int32_t price)
{
    CSchiff* ship = g_Ships.Get(shipHandle);
    CStadt* town = g_Towns.Get(townHandle);
    if (ship == nullptr || !ship->IsInUse() || town == nullptr || !(ship->GetTownOrConvoyPos() == townHandle))
        return;
    // Only the owner sells, and only a ship lying in the harbour: not one already for sale or
    // under repair.
    if (!(ship->GetOwner() == m_handle) || ship->GetState() != SHIPSTATE_TOWN)
        return;
    ship->DetachFromConvoy();
    ship->DetachFromOwner();
    town->GetPlaceLists().HarbourShips.Remove(shipHandle);
    m_account.AddMoney(price, NBooking::ShipsAndBuildings);
    ship->SetLocationRaw(townHandle.GetValue(), SHIPSTATE_SALE);
    town->GetPlaceLists().ShipsForSale.Remove(shipHandle);
    town->GetPlaceLists().ShipsForSale.Add(shipHandle);
}

CEventLoan* CHaendler::FindLoanInTown(CStadtHandle town) const
{
    if (g_Towns.Get(town) == nullptr)
        return nullptr;
    CEventIterator events;
    events.Reset(CEventLoan::CLASS_ID);
    while (CEventBase* event = events.Next()) {
        auto* loan = static_cast<CEventLoan*>(event);
        if (loan->Involves(m_handle) && loan->town == town)
            return loan;
    }
    return nullptr;
}

namespace {
// The trader's offices, newest first; the walk is bounded by the number of slots.
template <class Fn>
void ForEachKontor(CKontorHandle first, Fn&& fn)
{
    CKontor* office = g_Kontors.Get(first);
    for (std::uint32_t steps = 0; office != nullptr && steps < 0x10000; ++steps) {
        fn(*office);
        office = g_Kontors.Get(office->GetNextKontorOfTrader());
    }
}
}  // namespace

int32_t CHaendler::GetKontorGoodsValue() const
{
    int64_t sum = 0;  // 16.16
    ForEachKontor(m_firstOffice, [&sum](const CKontor& office) {
        for (uint8_t g = 0; g < GOODS_COUNT; ++g)
            sum += (int64_t(office.GetRoundedGoodsValue(g)) << 16) * office.GetGoods().GetBarrels(g);
        for (uint8_t k = 0; k < WEAPAMMO_COUNT; ++k)
            sum += int64_t(office.GetEquipmentValue(k)) * office.GetGoods().GetWeapAmmo(k);
    });
    const int64_t whole = sum >> 16;
    return int32_t(whole > INT32_MAX ? INT32_MAX : (whole < INT32_MIN ? INT32_MIN : whole));
}

CKontor* CHaendler::FindLargestKontor(unsigned nation) const
{
    CKontor* best = nullptr;
    int32_t most = -1;
    ForEachKontor(m_firstOffice, [&](CKontor& office) {
        const CStadt* town = g_Towns.Get(office.GetTown());
        if (nation <= 3 && (town == nullptr || town->GetNation() != nation))
            return;
        const CKontorLink& link = office.GetLink();
        const int32_t buildings = int32_t(link.workshops) + link.houses + link.warehouses;
        if (buildings > most) {
            most = buildings;
            best = &office;
        }
    });
    return best;
}

int32_t CHaendler::GetRepLevel(unsigned nation) const
{
    // The reputation is 16.16.
    const int32_t level = (GetReputation(nation) >> 16) / 25;
    return level > 3 ? 3 : (level < 0 ? 0 : level);
}

CKontor* CHaendler::PickOfficeInNation(unsigned nation) const
{
    for (CKontor* office = m_firstOffice.Resolve(); office != nullptr;
         office = office->GetNextKontorOfTrader().Resolve()) {
        const CStadt* town = office->GetTown().Resolve();
        if (town != nullptr && town->GetNation() == nation)
            return office;
    }
    return nullptr;
}

void CHaendler::SetWife(CNPCHandle wife)
{
    // A wife who is still there stays; only a bride ready for marriage can become the wife.
    constexpr uint32_t NPC_BRIDE = 9;
    if (GetWife().Resolve() != nullptr)
        return;
    const CNPC* bride = wife.Resolve();
    if (bride == nullptr || bride->GetType() != NPC_BRIDE || !bride->IsReadyForMarriage())
        return;
    CreateInfo();
    if (m_info)
        m_info->wife = wife;
}

void CHaendler::AcquireConvoy()
{
    // The town offering ships for sale that lies nearest to the home town, under 200 days away
    // (the first met among equals).
    CStadt* market = nullptr;
    std::int32_t nearest = 200 << 16;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town->GetPlaceLists().ShipsForSale.IsEmpty())
            continue;
        const std::int32_t days = CWelt::GetTownTravelTime(m_homeTown, town->GetHandle(), CConvoyHandle());
        if (days < nearest) {
            nearest = days;
            market = town;
        }
    }
    // There, the roomiest ship whose type keeps room in its hold beside its guns.
    CSchiffHandle chosen;
    std::int32_t room = 0;
    if (market != nullptr)
        for (const CObjectHandle h : market->GetPlaceLists().ShipsForSale) {
            const CSchiff* ship = CSchiffHandle(h).Resolve();
            if (ship == nullptr)
                continue;
            const CBattleConst::SShipType& type = CBattleConst::Type(ship->GetShipType());
            const std::int32_t hold = 2 * std::int32_t(type.fass);
            if (hold - 3 * std::int32_t(type.guns) > 0 && (chosen.IsEmpty() || hold > room)) {
                chosen = ship->GetHandle();
                room = hold;
            }
        }
    if (!chosen.IsEmpty()) {
        BuyShip(market->GetHandle(), chosen, 0);
        if (CConvoyCreate::NewKonvoiFromShip(chosen, CCaptainHandle()) != nullptr)
            return;
    }
    // None bought: a small ship of the nation is built at home.
    CConvoyCreate::NewKonvoiFromShip(CreateSchiff(m_homeTown, m_handle, PickRandomShipType(m_nation, true)),
                                     CCaptainHandle());
}

// Licences, convoys and letters of the traders' life.

uint8_t CHaendler::CountMarkedTowns() const
{
    uint32_t n = 0;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        n += t->HasLicence() ? 1 : 0;
    return uint8_t(std::min<uint32_t>(n, 0xff));
}

bool CHaendler::CanAddConvoy() const
{
    return uint32_t(m_convoys.GetCount()) < GetRankConvoyLimit(GetRank());
}

bool CHaendler::HasConvoyReadyInTown(CStadtHandle townHandle) const
{
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return false;
    if ((town->GetFlags() & TOWN_ATTACKED_FROM_LAND) != 0)
        return true;
    for (CObjectHandle h : m_convoys) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h));
        if (convoy != nullptr && convoy->Town == townHandle && convoy->State == 4)
            return true;
    }
    return false;
}

void CHaendler::SendTownFullLetter(CStadtHandle town)
{
    if ((m_flags & FLAG_TOWN_FULL_LETTER_SENT) != 0 || g_Towns.Get(town) == nullptr)
        return;
    m_flags |= FLAG_TOWN_FULL_LETTER_SENT;
    CLetterTownFull::CreateData letter;
    letter.town = town;
    FileLetter(&letter);
}

// ---------------------------------------------------------------------------------------------
// The start of traders

namespace {

constexpr SStartTableRow kStartTable[9] = {
    {30000, 2}, {40000, 1}, {50000, 0},  // difficulty 0
    {20000, 2}, {30000, 1}, {40000, 0},  // difficulty 1
    {5000, 2},  {15000, 1}, {25000, 0},  // difficulty 2
};

constexpr uint8_t kLocalShipTypes[4][8] = {
    {0, 1, 2, 3, 5, 7, 8, 10},
    {0, 1, 2, 3, 5, 7, 8, 9},
    {0, 1, 2, 3, 5, 7, 6, 8},
    {0, 1, 2, 3, 5, 7, 8, 11},
};

constexpr uint8_t kShipTypeNations[20] = {255, 255, 255, 255, 4, 255, 2, 255, 255, 1, 0, 3, 2, 1, 3, 0, 5, 5, 0, 0};

// Start reputation by difficulty: own nation, a nation at peace, a nation at war.
constexpr int32_t kStartReputation[3][3] = {{100, 100, 100}, {100, 74, 50}, {100, 50, 50}};

constexpr int32_t kLocalBalance = 1000000;
constexpr int32_t kLocalReputation = 75;
constexpr unsigned kMaxLocalShips = 4;
constexpr uint8_t kCutlass = 0, kCannon = 5;

uint8_t PickLocalShip(uint8_t nation)
{
    uint8_t type = GetLocalShipType(nation, g_Welt.GetRandom().Next() & 7);
    while (type > 0 && !ShipTypeAllowsNation(type, nation))
        --type;
    return type;
}

void ArmShip(CKonvoi& convoy, CSchiffHandle ship)
{
    if (const CSchiff* s = g_Ships.Get(ship))
        CConvoyGoods(convoy).AddEquipment(kCutlass, int16_t(s->GetSailors()));
}

}  // namespace

const SStartTableRow& GetStartTableRow(uint8_t difficulty, uint8_t capital)
{
    return kStartTable[std::min<unsigned>(difficulty, 2) * 3 + std::min<unsigned>(capital, 2)];
}

uint8_t GetLocalShipType(uint8_t nation, unsigned i)
{
    return kLocalShipTypes[nation & 3][i & 7];
}

bool ShipTypeAllowsNation(uint8_t type, uint8_t nation)
{
    return type < 20 && nation < 8 && (kShipTypeNations[type] >> nation & 1) != 0;
}

void CHaendler::InitReputation(uint8_t nation, uint32_t seed)
{
    const unsigned level = std::min<unsigned>(GetGameLevel(), 2);
    const CNation* own = g_Welt.GetNation(nation);
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned column = i == nation ? 0 : (own != nullptr && own->IsAtWar(i) ? 2 : 1);
        const int32_t reputation = kStartReputation[level][column];
        m_reputation[i] = reputation << 16;
        const int32_t l = std::min(reputation / 25, 3);
        m_priceSurcharge[i] = int32_t((int64_t(3 - l) * 65536) / 15);
    }
    if ((m_kind & KIND_OWN_NATION_REPUTATION) != 0) {
        SetReputationRaw(nation, kLocalReputation << 16);
        return;
    }
    DiscoverStartTowns(m_homeTown, seed);
}

void CHaendler::DiscoverStartTowns(CStadtHandle home, uint32_t seed)
{
    CRandom random(seed);
    CStadt* own = g_Towns.Get(home);
    if (own == nullptr)
        return;
    struct SNear {
        int64_t key;
        CStadtHandle town;
    };
    std::vector<SNear> nearest;
    const MapPos at = own->GetPosition();
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town == own || town->GetNation() != own->GetNation())
            continue;
        const int64_t dx = town->GetPosition().x - at.x, dy = town->GetPosition().y - at.y;
        const SNear entry{dx * dx + dy * dy + (random.Next() & 4095), town->GetHandle()};
        auto place = nearest.end();
        while (place != nearest.begin() && (place - 1)->key > entry.key)
            --place;
        nearest.insert(place, entry);
        if (nearest.size() > 4)
            nearest.pop_back();
    }
    own->Discover();
    for (const SNear& n : nearest)
        if (CStadt* town = g_Towns.Get(n.town))
            town->Discover();
}

CHaendler* CreateLocalTrader(CStadtHandle townHandle, uint32_t seed)
{
    CRandom random(seed);
    CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return nullptr;
    CHaendler* trader = g_Traders.Get(g_Traders.Alloc());
    if (trader == nullptr)
        return nullptr;
    const uint8_t nation = town->GetNation();
    trader->SetNation(nation);
    trader->SetHomeTown(townHandle);
    trader->GetAccount().Init(kLocalBalance, 0);
    trader->SetKind(CHaendler::KIND_LOCAL);
    town->CreateBuilding(trader->GetHandle(), NBuildings::TYPE_WAREHOUSE, false);

    uint8_t type = GetLocalShipType(nation, g_Welt.GetRandom().Next() & 7);
    const CSchiffHandle first = CreateSchiff(townHandle, trader->GetHandle(), type);
    int32_t budget = 200 - 2 * int32_t(CBattleConst::Type(type).fass);
    int32_t crewRoom = CBattleConst::Type(type).crew;
    CKonvoi* convoy = CConvoyCreate::NewKonvoiFromShip(first, CCaptainHandle());
    if (convoy != nullptr) {
        ArmShip(*convoy, first);
        while (budget >= 1 && convoy->ShipCount < kMaxLocalShips) {
            type = PickLocalShip(nation);
            const CSchiffHandle ship = CreateSchiff(townHandle, trader->GetHandle(), type);
            if (!convoy->AddShip(ship))
                break;
            ArmShip(*convoy, ship);
            budget -= 2 * int32_t(CBattleConst::Type(type).fass);
            crewRoom += CBattleConst::Type(type).crew;
        }
        const uint32_t g = convoy->GunPlaces / 2;
        CConvoyGoods goods(*convoy);
        goods.AddEquipment(kCannon, int16_t(std::min<uint32_t>(g + g_Welt.GetRandom().Next() % (g + 1), 32767)));
        goods.SetAmmunition(true);
        CConvoyCrew(*convoy).AddCrew(int32_t((g_Welt.GetRandom().Next() % 41 + 60) * uint32_t(crewRoom) / 100));
    }
    std::uint8_t firstName = 0;
    std::uint8_t lastName = 0;
    g_Names.CreateRandomName(firstName, lastName, std::uint8_t(random.Next()), nation);
    trader->SetNameIds(firstName, lastName);
    trader->InitReputation(nation, random.Next());
    return trader;
}
