// A trader for economy tests: in the world's trader array, of a kind, with a balance on an
// active or inactive account and a reputation of 50 with every nation; a player becomes the
// world's player.
#pragma once

#include "Simulation/CHaendler.h"

namespace NTestSupport {

inline CHaendler& NewTrader(std::uint16_t kind, std::int32_t balance, bool active)
{
    const CHaendlerHandle handle = g_Traders.Alloc();
    CHaendler& trader = *g_Traders.Get(handle);
    trader.SetKind(kind);
    trader.GetAccount().Init(balance, active ? 1 : 0);
    for (unsigned n = 0; n < 4; ++n)
        trader.SetReputationRaw(n, 50 << 16);
    if (kind == CHaendler::KIND_PLAYER)
        SetPlayerHandle(handle);
    return trader;
}

}  // namespace NTestSupport
