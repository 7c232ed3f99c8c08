// Where a trader stands: its wealth and the rank points that keep the highest wealth reached,
// the rank those points give and what a rise brings, the success level of its fights, and the
// statistics of its offices and ships that the player's info record shows. It works through the
// trader's own accessors; CHaendler forwards its operations of the same names here.
#pragma once

#include <cstdint>

class CHaendler;
class CHaendlerInfo;

class CTraderStanding {
public:
    explicit CTraderStanding(CHaendler& trader) : m_trader(trader) {}

    // Wealth: convoys' cargo, ships, extra (the balance), offices' goods and loans; the rank
    // points keep the highest wealth ever reached.
    void UpdateWealth(std::int32_t extra);
    // A higher rank tells the player and brings the pirate islands up to the rank's count.
    void OnRankChange(std::uint8_t oldRank, std::uint8_t newRank);
    // Ranks above 16 are ignored; the rank points become the rank's threshold.
    void SetRank(std::uint32_t rank);
    // The info record's counts of offices, buildings, workers, ships, sailors and guns.
    void UpdateStatistics();

    // The rank 0-16 of rank points: the highest row of the rank table whose threshold they reach.
    static std::uint8_t RankOf(std::int32_t rankPoints);
    // The rank table's limits of a rank (convoys, building licences) and the rank points it
    // begins at; ranks above 16 use 16's.
    static std::uint16_t ConvoyLimit(std::uint32_t rank);
    static std::uint8_t LicenceLimit(std::uint32_t rank);
    static std::int32_t Threshold(std::uint32_t rank);
    // 0-9 from the fights and annexations of an info record; 0 without one.
    static std::uint8_t SuccessLevel(const CHaendlerInfo* info);

private:
    CHaendler& m_trader;
};
