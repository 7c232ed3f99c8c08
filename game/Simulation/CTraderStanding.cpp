/*
 * Derives a trader's wealth, rank and statistics from its convoys, ships, offices and loans.
 * UpdateWealth raises the rank points to the new wealth if that is higher, then compares the rank
 * before and after and lets OnRankChange play out a rise. SetRank reaches the same step by writing
 * the points directly. Ranks are not stored here but looked up from the points in a threshold
 * table, whose row number also indexes the convoy and licence limits. The success level is
 * separate from all this and rests on fights and annexations.
 */
#include "Simulation/CTraderStanding.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"
#include "Simulation/Events/Letters/CLetterRep.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSeaMarker.h"

#include <algorithm>
#include <string>

namespace {
// Rank points at which ranks 0 to 16 begin. The values must stay ascending, because RankOf takes
// the last row reached.
constexpr int32_t kRankThresholds[17] = {0,        100000,   150000,   250000,   400000,  800000,
                                         1500000,  2500000,  4000000,  6000000,  9000000, 13000000,
                                         20000000, 30000000, 40000000, 50000000, 60000000};
// The rank table's convoy and building-licence limits per rank 0-16.
constexpr uint16_t kRankConvoys[17] = {1, 2, 3, 4, 6, 8, 10, 10, 10, 100, 100, 100, 100, 100, 100, 100, 100};
constexpr uint8_t kRankLicences[17] = {1, 1, 2, 2, 3, 4, 5, 6, 8, 10, 255, 255, 255, 255, 255, 255, 255};
// A message without an object: its subject is the plain number -1.
constexpr uint32_t NO_SUBJECT = 0xffffffffu;
}  // namespace

void CTraderStanding::UpdateStatistics()
{
    if (m_trader.GetInfo() == nullptr)
        return;
    CHaendlerInfo& info = *m_trader.GetInfo();
    info.statisticsTime = g_Welt.GetTime();
    uint32_t offices = 0, warehouses = 0, houses = 0, workshops = 0;
    int64_t tenants = 0, workers = 0;
    // Offices form a chain linked by handles; the guard ends the walk after 65536 steps should the
    // chain loop back on itself.
    int guard = 0;
    for (CKontor* office = g_Kontors.Get(m_trader.GetFirstKontor()); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorOfTrader()), ++guard) {
        const CKontorLink& link = office->GetLink();
        ++offices;
        // Unfinished warehouses count too, unlike the houses and workshops, for which a single
        // figure is taken.
        warehouses += link.warehouses + link.warehousesUnfinished;
        houses += link.houses;
        workshops += link.workshops;
        tenants += link.tenants;
        workers += office->GetEnterprises().GetWorkers();
    }
    uint32_t ships = 0, capacity = 0;
    int64_t sailors = 0, guns = 0;
    uint8_t smallest = 15, largest = 0;
    for (CObjectHandle h : m_trader.GetShips()) {
        const CSchiff* ship = g_Ships.Get(CSchiffHandle(h.GetValue()));
        // A handle that no longer resolves is skipped, so the ship count covers existing ships and
        // can be below the list's length.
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
    // Totals are gathered in wider types and capped at the record's field size; 70000 would show
    // as 65535 rather than wrap to 4464.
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
    // With no ships the starting values 15 and 0 mean nothing, so 255 is stored in both fields.
    info.smallestShipType = ships == 0 ? 255 : smallest;
    info.largestShipType = ships == 0 ? 255 : largest;
    info.convoys = uint8_t(std::min<uint32_t>(m_trader.GetConvoys().GetCount(), 255));
}

void CTraderStanding::UpdateWealth(int32_t extra)
{
    // The old rank must be taken before the points change, or the rise would go unnoticed below.
    const uint8_t before = RankOf(m_trader.GetRankPoints());
    int64_t wealth = 0;
    for (CObjectHandle h : m_trader.GetConvoys()) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
        if (convoy == nullptr)
            continue;
        // GoodsValue is a fixed-point value per unit with 16 fraction bits, and the fraction is
        // dropped before multiplying: 10 units at 40.5 add 400, not 405. Empty or negative stocks
        // add nothing.
        for (unsigned g = 0; g < CConvoy::GOODS; ++g)
            if (convoy->Goods[g] > 0)
                wealth += int64_t(convoy->Goods[g]) * (convoy->GoodsValue[g] >> 16);
    }
    for (CObjectHandle h : m_trader.GetShips())
        if (const CSchiff* ship = g_Ships.Get(CSchiffHandle(h.GetValue())))
            wealth += int64_t(CBattleConst::Type(ship->GetShipType()).wert) * 1000;
    wealth += extra;
    wealth += m_trader.GetKontorGoodsValue();
    CEventIterator events;
    events.Reset(CEventLoan::CLASS_ID);
    while (CEventBase* event = events.Next()) {
        // The cast relies on the iterator having been reset to the loan class.
        const auto* loan = static_cast<const CEventLoan*>(event);
        // Money lent out counts as an asset and money owed as a debt; loans between other traders
        // leave the sum alone.
        if (loan->lender == m_trader.GetHandle())
            wealth += loan->amountDue;
        else if (loan->debtor == m_trader.GetHandle())
            wealth -= loan->amountDue;
    }
    m_trader.SetWealth(int32_t(std::clamp<int64_t>(wealth, INT32_MIN, INT32_MAX)));
    // Taking the maximum means a loss of wealth does not cost a rank. SetWealth has to run first,
    // as the new wealth is read back here.
    m_trader.SetRankPoints(std::max(m_trader.GetRankPoints(), m_trader.GetWealth()));
    OnRankChange(before, RankOf(m_trader.GetRankPoints()));
}

void CTraderStanding::OnRankChange(uint8_t oldRank, uint8_t newRank)
{
    // A fall or an unchanged rank ends here, so SetRank can lower a rank silently.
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
    // Testing for a crossing instead of equality catches jumps: a rise from 1 to 5 runs both this
    // step and the one for rank 4, while a rise from 2 to 3 runs neither.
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
    // This runs even when creating the marker failed with the exception caught above.
    MissionRuntime().PlayerLevelUp(g_Welt.GetEventSource(), newRank);
}

void CTraderStanding::SetRank(uint32_t rank)
{
    if (rank > 16)
        return;
    const uint8_t before = RankOf(m_trader.GetRankPoints());
    // The points drop to the start of the rank, and later wealth can lift them again: after
    // SetRank(2) they are 150000, and an UpdateWealth that finds 900000 raises the trader to rank
    // 5.
    m_trader.SetRankPoints(kRankThresholds[rank]);
    OnRankChange(before, uint8_t(rank));
}

uint8_t CTraderStanding::SuccessLevel(const CHaendlerInfo* info)
{
    if (info == nullptr)
        return 0;
    const CAccountLedger& ledger = CAccountLedger::Get();
    uint32_t annexed = 0;
    for (unsigned i = 0; i < 4; ++i)
        annexed += info->townsAnnexed[i];
    // Town attacks, destroyed islands and annexations weigh five times a ship. With 3 attacks, 2
    // islands, 1 annexation and 35 ships the score is 5 * 6 + 35 = 65, which is level 3. The
    // ledger's counters are read without regard to whose account is active.
    const uint32_t score = 5 * (uint32_t(info->townAttacks) + ledger.pirateIslandsDestroyed + annexed) +
                           ledger.shipsPlundered + ledger.shipsSunk + ledger.shipsCaptured;
    static constexpr uint32_t kLevels[10] = {0, 10, 30, 60, 100, 150, 250, 500, 900, 1500};
    uint8_t level = 0;
    for (uint8_t l = 0; l < 10; ++l)
        if (score >= kLevels[l])
            level = l;
    return level;
}

// Reaching a threshold exactly is enough: 400000 gives rank 4, 399999 rank 3. Negative points give
// rank 0.
uint8_t CTraderStanding::RankOf(int32_t rankPoints)
{
    uint8_t rank = 0;
    for (uint8_t r = 1; r < 17; ++r)
        if (rankPoints >= kRankThresholds[r])
            rank = r;
    return rank;
}

uint16_t CTraderStanding::ConvoyLimit(uint32_t rank)
{
    return kRankConvoys[rank < 17 ? rank : 16];
}

int32_t CTraderStanding::Threshold(uint32_t rank)
{
    return kRankThresholds[rank < 17 ? rank : 16];
}

uint8_t CTraderStanding::LicenceLimit(uint32_t rank)
{
    return kRankLicences[rank < 17 ? rank : 16];
}
