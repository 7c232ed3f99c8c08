// The computer traders' part of worldrun's yearly report. It watches the traders' convoys after
// every tick and reads the world only: what a convoy's cargo gained in a town it bought there,
// what it lost it sold there, and a convoy that left a town started a trip.
#pragma once

#include <cstdint>
#include <vector>

class CTradeWatch {
public:
    // Looks at every computer trader's convoy once; call after each tick.
    void AfterTick();
    // Counts the convoys in towns and at sea; call once a day.
    void SampleDay();
    // Prints the year's lines and starts the next year.
    void PrintYear();

private:
    static constexpr int GOODS = 20;
    static constexpr int SETTLERS = 19;

    // What the watch remembers of one convoy slot.
    struct SConvoy {
        std::uint32_t handle = 0;
        std::uint32_t town = 0;
        std::uint16_t load = 0;
        std::int16_t goods[GOODS] = {};
        // Barrels aboard of each good bought in a town whose stock lay above its highest threshold.
        std::int32_t fromFull[GOODS] = {};
    };

    // A town's stock of a good against its thresholds: 0 below t0, 1 up to t1, 2 up to t3, 3 above.
    enum EStock { VERY_SHORT, SHORT, SUPPLIED, FULL, STOCKS };

    struct SYear {
        std::int64_t bought[STOCKS] = {};
        std::int64_t sold[STOCKS] = {};
        // Barrels bought in a full town and sold: [sold to a town below t1].
        std::int64_t fullSold[2] = {};
        std::int64_t settlersBought = 0;
        std::int64_t settlersSold = 0;
        std::int64_t boughtByGood[GOODS] = {};
        std::int64_t soldShortByGood[GOODS] = {};
        // Trips started: [0] with a good chosen, [1] going home, [2] sailing empty to buy
        // elsewhere; and the trips with goods by the hold's share filled: under a quarter, under
        // three quarters, fuller.
        std::int64_t trips[3] = {};
        std::int64_t tripLoad[3][3] = {};
        std::int64_t goodsAtDeparture[3] = {};
        std::int64_t capacityAtDeparture[3] = {};
        // The hold taken by cannons at departure.
        std::int64_t cannonRoom = 0;
        std::int64_t daysInTown = 0;
        std::int64_t daysAtSea = 0;
        std::int64_t daysWithoutPlan = 0;
    };
    // Arrivals of computer traders per town slot over the year.
    std::vector<std::int64_t> m_arrivals;

    static EStock Classify(std::int64_t units, std::uint32_t town, std::uint8_t good);

    std::vector<SConvoy> m_convoys;
    SYear m_year;
};
