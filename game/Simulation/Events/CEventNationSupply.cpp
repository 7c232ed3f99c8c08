/*
 * Looks for one town of the nation that can supply others and has its local trader acquire a
 * convoy. Work first sums what all towns lack of each good, then visits the towns in random order
 * and compares each one's office stocks with that lack. The first town with enough to spare ends
 * the search, and the event repeats after its period.
 */
#include "Simulation/Events/CEventNationSupply.h"

#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"

#include <vector>

namespace {
constexpr std::uint8_t GOODS = 19;
}  // namespace

std::uint32_t CEventNationSupply::Work()
{
    // A number outside the four nations, such as the default, ends the event.
    if (m_value > 3)
        return 0;
    std::int64_t deficit[GOODS] = {};
    std::vector<CStadtHandle> towns;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        towns.push_back(t->GetHandle());
        for (std::uint8_t g = 0; g < GOODS; ++g) {
            const std::int64_t stock = t->GetGoods().GetBarrels(g);
            const std::int64_t threshold = t->GetLimitBarrels(g, 1);
            // Goods on their way reduce the lack: a threshold of 50, a stock of 20 and 10 barrels
            // in transit leave 20. Towns of all nations count here.
            if (stock < threshold)
                deficit[g] += threshold - stock - std::int64_t(t->GetInTransit(g)) / FASS;
        }
    }
    CRandom& random = g_Welt.GetRandom();
    for (std::size_t left = towns.size(); left > 0; --left) {
        // The last open entry fills the place of the one drawn, so no town is visited twice.
        const std::size_t pick = random.Next(std::uint32_t(left));
        const CStadtHandle handle = towns[pick];
        towns[pick] = towns[left - 1];
        CStadt* t = handle.Resolve();
        if (t == nullptr || t->GetNation() != m_value || (t->GetFlags() & TOWN_PLAYER_TOWN) != 0)
            continue;
        std::int64_t surplus = 0;
        std::int64_t production = 0;
        for (CKontor* office = CKontorHandle(t->GetFirstKontorHandle()).Resolve(); office != nullptr;
             office = office->GetNextKontorInTown().Resolve()) {
            for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
                const std::uint8_t g = node->GetKind();
                if (g >= GOODS)
                    continue;
                // What the office holds of the good beyond the town's threshold 1.
                const std::int64_t d = std::int64_t(office->GetGoods().GetBarrels(g)) - t->GetLimitBarrels(g, 1);
                // Counts when more than 5 barrels are spare and the other towns lack more than
                // that amount.
                if (d > 5 && d < deficit[g])
                    surplus += d;
                production += node->GetOutput(false, false, false);
            }
        }
        // surplus > 8 x production / FASS, compared in 32.32.
        if ((surplus << 32) > ((8 * production) << 32) / FASS) {
            if (CHaendler* trader = t->GetLocalTrader().Resolve())
                trader->AcquireConvoy();
            // One town per run, even if it has no local trader to send.
            break;
        }
    }
    return PERIOD;
}

void CreateNationSupplyEvent(std::uint32_t nation)
{
    if (nation > 3)
        return;
    if (FindQueuedEvent<CEventNationSupply>([&](const CEventNationSupply& e) { return e.GetNation() == nation; }) !=
        nullptr)
        return;
    auto event = std::make_unique<CEventNationSupply>(nation);
    // Nations 0 to 3 created on the same tick start 1, 513, 1025 and 1537 ticks later; with equal
    // periods they stay on different ticks.
    StartEvent(event, g_Welt.GetTime() + 1 + nation * 512);
}
