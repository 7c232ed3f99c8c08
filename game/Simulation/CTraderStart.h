// The start of a trader: its reputation with each nation and its price surcharges by the game's
// difficulty, and the towns the player knows from the first day. It works through the trader's
// own accessors; CHaendler forwards its operations of the same names here. The start table, the
// local traders' ship types and the making of a town's local trader are done beside it.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CHaendler;

class CTraderStart {
public:
    explicit CTraderStart(CHaendler& trader) : m_trader(trader) {}

    void InitReputation(std::uint8_t nation, std::uint32_t seed);
    void DiscoverStartTowns(CStadtHandle home, std::uint32_t seed);

private:
    CHaendler& m_trader;
};
