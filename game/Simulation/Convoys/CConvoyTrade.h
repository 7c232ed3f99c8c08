// The trading of computer traders, transports and treasure fleets, and the phases of a stay in
// town: rating trips, buying and selling, arming, and renewing a trader's fleet. It works on the
// convoy's own fields; the operations that CKonvoi forwards here are described there.
#pragma once

#include "Simulation/Convoys/CKonvoi.h"

#include <cstdint>

class CConvoyTrade {
public:
    using SRating = CKonvoi::SRating;

    explicit CConvoyTrade(CKonvoi& convoy) : m_convoy(convoy) {}

    // The phases of a stay in town; the automatic repair and crewing of a computer convoy.
    void TimeStepHarbourTasks();
    bool RepairAndCrew();

    // Rating a trip: the best good from one town to another (NO_GOOD for none).
    static void SortRatings(SRating* items, int count);
    static std::uint8_t AI_CalcSingleExVec(CConvoyHandle handle, CStadtHandle from, CStadtHandle to, SRating* items,
                                           std::int16_t minAmount, bool useCapacity);
    // AI_CalcSingleExVec of this convoy over markets read once for several trips.
    std::uint8_t RateTrip(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items, std::int16_t minAmount,
                          bool useCapacity);

    // A computer trader's trip: buying by the ratings, settlers, selling at the end, choosing the
    // destination and a detour, buying at the detour's stop.
    void BuyByItems(const SRating* items, int count, bool registerAmounts);
    void BuySettlers(CStadtHandle fromHandle, CStadtHandle toHandle, bool registerAmounts);
    void AI_SellAll();
    bool AI_ChooseDestination();
    bool AI_PlanDetour();
    bool AI_BuyAtStop();
    bool AI_TradeInTown();

    // Transports and treasure fleets.
    void Transport_SellAll();
    void TransportBuy();
    void LoadTreasure();

    // Arms and the renewal of a computer trader's fleet.
    void ArmUp();
    void CheckFleetNeeds();
    bool PlanShipExchange();
    void ExchangeShips();

    // The goods in transit to the destination.
    void GetTransAmounts();
    bool GetTransitUnitsFor(CStadtHandle town, std::uint32_t (&units)[CConvoy::GOODS]);

private:
    // RateTrip with the room for the goods and the convoy's travel speed given: both are the same
    // for every trip that one choice rates.
    std::uint8_t RateTrip(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items, std::int16_t minAmount,
                          std::int32_t room, std::int64_t speed);
    // RateTrip for a choice among trips that keeps only a trip gaining more than floor: NO_GOOD
    // for a trip that does not, its items then left as they were.
    std::uint8_t RateTripAbove(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items,
                               std::int16_t minAmount, std::int32_t room, std::int64_t speed, CFixed64 floor);
    // The goods of a trip as RateTrip rates them; false for a trip not rated.
    struct STripGains;
    bool RateGoods(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, std::int32_t room, std::int64_t speed,
                   std::int16_t minAmount, STripGains& trip);

    CKonvoi& m_convoy;
};
