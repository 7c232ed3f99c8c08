/*
 * Infers the computer traders' trade by comparing each of their convoys with how it looked one
 * tick earlier, and prints the sums as text. AfterTick keeps a snapshot per convoy slot and books
 * departures, arrivals, purchases and sales from the differences, with Classify grading the town's
 * stock at the time of a trade. SampleDay adds where the convoys are once a day. Both add to the
 * same running sums, which PrintYear prints and then clears, so a report covers the time since the
 * previous one.
 */
#include "TradeWatch.h"

#include "Simulation/CGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <cstdio>

// Grades a stock given in units, not barrels, against the town's thresholds for that good. Stock
// exactly on threshold 1 or 3 counts as SUPPLIED, since both tests are strict. A town handle that
// does not resolve also gives SUPPLIED.
CTradeWatch::EStock CTradeWatch::Classify(std::int64_t units, std::uint32_t town, std::uint8_t good)
{
    const CStadt* t = CStadtHandle(town).Resolve();
    if (t == nullptr)
        return SUPPLIED;
    if (units < t->GetThreshold(good, 0))
        return VERY_SHORT;
    if (units < t->GetThreshold(good, 1))
        return SHORT;
    return units > t->GetThreshold(good, 3) ? FULL : SUPPLIED;
}

// Has to run after each tick: two trades between calls would merge into one difference, and a stop
// that began and ended between them would not be seen.
void CTradeWatch::AfterTick()
{
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        if (k->Type != CONVOY_AI_TRADER)
            continue;
        const std::uint32_t handle = k->GetHandle().GetValue();
        const std::size_t slot = k->GetHandle().GetSlotIndex();
        if (m_convoys.size() <= slot)
            m_convoys.resize(slot + 1);
        // The reference is taken after the resize above, which may move the elements.
        SConvoy& c = m_convoys[slot];
        const std::uint32_t town = k->Town.IsEmpty() ? 0 : k->Town.GetValue();
        // Slots are reused, so the whole handle is compared. Without this check a new convoy's
        // goods would be booked as trades against those of the slot's previous owner.
        if (c.handle != handle) {
            // A new convoy in this slot: its first look only sets what it has.
            c = SConvoy();
            c.handle = handle;
            c.town = town;
            c.load = k->Load;
            std::copy(k->Goods, k->Goods + GOODS, c.goods);
            continue;
        }
        // The snapshot's town is still the one of the previous tick here, so a town then and none
        // now means the convoy has just put to sea.
        if (c.town != 0 && town == 0) {
            // The result indexes the trip sums and the TRIP names in PrintYear: 253 gives 1, 254
            // gives 2, and any other value, a real good among them, gives 0.
            const int kind = k->TradeGood == 253 ? 1 : (k->TradeGood == 254 ? 2 : 0);
            ++m_year.trips[kind];
            std::int64_t aboard = 0;
            for (int g = 0; g < GOODS; ++g)
                aboard += std::max<std::int16_t>(k->Goods[g], 0);
            // Empty convoys count as trips but enter no load class, so the three classes can add
            // up to less than the trips. With a capacity of 200, 49 barrels give 0 quarters (first
            // class), 50 to 149 give 1 or 2 (second) and 150 or more give 3 (third).
            if (aboard > 0 && k->Capacity > 0) {
                const std::int64_t quarters = aboard * 4 / k->Capacity;
                ++m_year.tripLoad[kind][quarters < 1 ? 0 : (quarters < 3 ? 1 : 2)];
            }
            m_year.goodsAtDeparture[kind] += aboard;
            m_year.capacityAtDeparture[kind] += k->Capacity;
            // Load beyond the barrels of goods is booked as cannons; the clamp keeps a negative
            // difference from reducing the sum.
            m_year.cannonRoom += std::max<std::int64_t>(std::int64_t(k->Load) - aboard, 0);
        }
        // Calls are counted per town slot. A convoy first seen lying in a town adds none, because
        // its first look left the loop above.
        if (c.town == 0 && town != 0) {
            const std::size_t at = k->Town.GetSlotIndex();
            if (m_arrivals.size() <= at)
                m_arrivals.resize(at + 1);
            ++m_arrivals[at];
        }
        if (k->Load != c.load || town != c.town) {
            const CStadt* t = k->Town.Resolve();
            for (int g = 0; g < GOODS; ++g) {
                const std::int32_t d = std::int32_t(k->Goods[g]) - c.goods[g];
                // A difference counts as a trade only if the convoy lay in the same town in both
                // ticks. Otherwise the goods are just taken over as the new baseline, and fromFull
                // is cut to what is still aboard.
                if (d == 0 || t == nullptr || town != c.town) {
                    c.fromFull[g] = std::min<std::int32_t>(c.fromFull[g], std::max<std::int16_t>(k->Goods[g], 0));
                    continue;
                }
                const std::uint8_t good = std::uint8_t(g);
                // Settlers are summed apart and are not graded by the town's stock.
                if (g == SETTLERS) {
                    (d > 0 ? m_year.settlersBought : m_year.settlersSold) += d > 0 ? d : -d;
                    continue;
                }
                const std::int64_t stock = t->GetGoods().GetUnits(good);
                if (d > 0) {
                    // The town held the barrels before the convoy took them.
                    const EStock before = Classify(stock + std::int64_t(d) * FASS, town, good);
                    m_year.bought[before] += d;
                    m_year.boughtByGood[g] += d;
                    if (before == FULL)
                        c.fromFull[g] += d;
                } else {
                    // d is negative here, so this takes the sold barrels back out of the town's
                    // present stock: after a sale of 10 barrels that left 30, the town is graded
                    // at 20.
                    const EStock before = Classify(stock + std::int64_t(d) * FASS, town, good);
                    m_year.sold[before] += -d;
                    const bool toShort = before == VERY_SHORT || before == SHORT;
                    if (toShort)
                        m_year.soldShortByGood[g] += -d;
                    // Barrels bought above the highest threshold are taken to be sold first. With
                    // 50 aboard, 30 of them such barrels, a sale of 40 books 30 here and leaves
                    // fromFull at 0.
                    const std::int32_t full = std::min<std::int32_t>(c.fromFull[g], -d);
                    m_year.fullSold[toShort ? 1 : 0] += full;
                    c.fromFull[g] -= full;
                }
                // Keeps fromFull from exceeding the barrels aboard, with a negative count taken as
                // none.
                c.fromFull[g] = std::min<std::int32_t>(c.fromFull[g], std::max<std::int16_t>(k->Goods[g], 0));
            }
            std::copy(k->Goods, k->Goods + GOODS, c.goods);
            c.load = k->Load;
        }
        // Set in every tick, traded or not, since the departure and arrival tests of the next tick
        // rely on it.
        c.town = town;
    }
}

void CTradeWatch::SampleDay()
{
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        if (k->Type != CONVOY_AI_TRADER)
            continue;
        if (k->Town.IsEmpty()) {
            ++m_year.daysAtSea;
            continue;
        }
        ++m_year.daysInTown;
        // These days are also part of daysInTown, not a third group beside it and daysAtSea.
        if (k->TradeGood == 255)
            ++m_year.daysWithoutPlan;
    }
}

// Mixes two kinds of figures: convoys, ships, stocks and goods in transit are counted at the
// moment of the call, while trips, trades and days are sums since the last report.
void CTradeWatch::PrintYear()
{
    std::int64_t convoys = 0, ships = 0, capacity = 0;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == CONVOY_AI_TRADER) {
            ++convoys;
            ships += k->ShipCount;
            capacity += k->Capacity;
        }
    // The barrels the towns hold above their highest threshold and lack below their second one.
    std::int64_t above = 0, lacking = 0;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        for (std::uint8_t g = 0; g < SETTLERS; ++g) {
            const std::int64_t s = t->GetGoods().GetUnits(g);
            // Stocks and thresholds are in units; each town and good is rounded down to whole
            // barrels before adding, so part barrels are dropped.
            above += std::max<std::int64_t>(s - t->GetThreshold(g, 3), 0) / FASS;
            lacking += std::max<std::int64_t>(t->GetThreshold(g, 1) - s, 0) / FASS;
        }
    // What the towns count in transit against what the convoys bound for them carry.
    std::int64_t transit = 0, carried = 0;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        for (std::uint8_t g = 0; g < GOODS; ++g)
            transit += t->GetInTransit(g) / FASS;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if ((k->Type == CONVOY_AI_TRADER || k->Type == CONVOY_TRANSPORT) && k->Town.IsEmpty())
            for (int g = 0; g < GOODS; ++g)
                carried += std::max<std::int16_t>(k->Goods[g], 0);
    std::vector<std::int64_t> visits;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::size_t at = t->GetHandle().GetSlotIndex();
        // Towns beyond the end of m_arrivals have had no call yet and count as 0, so they still
        // weigh in the median and the lowest tenth.
        visits.push_back(at < m_arrivals.size() ? m_arrivals[at] : 0);
    }
    std::sort(visits.begin(), visits.end());
    // The calls are already copied to visits, so the counters can restart here; the vector keeps
    // its length.
    m_arrivals.assign(m_arrivals.size(), 0);
    const SYear& y = m_year;
    std::printf("  traders: %lld convoys, %lld ships, hold %lld barrels; convoy-days in town %lld (without a "
                "plan %lld), at sea %lld\n",
                static_cast<long long>(convoys), static_cast<long long>(ships), static_cast<long long>(capacity),
                static_cast<long long>(y.daysInTown), static_cast<long long>(y.daysWithoutPlan),
                static_cast<long long>(y.daysAtSea));
    static const char* const TRIP[3] = {"to the best town", "home", "empty to buy elsewhere"};
    std::printf("  trips:");
    for (int k = 0; k < 3; ++k)
        std::printf("%s %s %lld (loaded under a quarter %lld, under three quarters %lld, fuller %lld; %lld of %lld "
                    "barrels)",
                    k == 0 ? "" : ",", TRIP[k], static_cast<long long>(y.trips[k]),
                    static_cast<long long>(y.tripLoad[k][0]), static_cast<long long>(y.tripLoad[k][1]),
                    static_cast<long long>(y.tripLoad[k][2]), static_cast<long long>(y.goodsAtDeparture[k]),
                    static_cast<long long>(y.capacityAtDeparture[k]));
    std::printf("; the hold taken by cannons %lld barrels\n", static_cast<long long>(y.cannonRoom));
    static const char* const STOCK[STOCKS] = {"below t0", "below t1", "t1-t3", "above t3"};
    std::printf("  bought by the town's stock:");
    for (int s = 0; s < STOCKS; ++s)
        std::printf("  %s %lld", STOCK[s], static_cast<long long>(y.bought[s]));
    std::printf("\n  sold by the town's stock:");
    for (int s = 0; s < STOCKS; ++s)
        std::printf("  %s %lld", STOCK[s], static_cast<long long>(y.sold[s]));
    std::printf(
        "\n  bought above t3 and sold: to a town below t1 %lld, elsewhere %lld; settlers bought %lld, sold %lld\n",
        static_cast<long long>(y.fullSold[1]), static_cast<long long>(y.fullSold[0]),
        static_cast<long long>(y.settlersBought), static_cast<long long>(y.settlersSold));
    std::printf("  bought / sold below t1 by good:");
    for (int g = 0; g < SETTLERS; ++g)
        std::printf(" %d:%lld/%lld", g, static_cast<long long>(y.boughtByGood[g]),
                    static_cast<long long>(y.soldShortByGood[g]));
    std::printf("\n  the towns' barrels above t3 %lld, lacking below t1 %lld, in transit %lld (carried at sea %lld)",
                static_cast<long long>(above), static_cast<long long>(lacking), static_cast<long long>(transit),
                static_cast<long long>(carried));
    // visits is sorted, so positions give the shares: with 40 towns, index 4 is the fifth fewest
    // and index 20 the median.
    if (!visits.empty())
        std::printf("; traders' calls a town: fewest %lld, a tenth of the towns up to %lld, median %lld, most %lld",
                    static_cast<long long>(visits.front()), static_cast<long long>(visits[visits.size() / 10]),
                    static_cast<long long>(visits[visits.size() / 2]), static_cast<long long>(visits.back()));
    std::printf("\n");
    // Comes last because y refers to m_year. The convoy snapshots stay, so barrels bought before
    // the report can still be booked as sold in the next one.
    m_year = SYear();
}
