// The five 32-bit values a town keeps beside its buildings: the welfare fund, the donations
// received, the reserve, the money toward the next harbour tower and the time of the last tower.
// So far they are kept and saved; the daily fund work joins them here.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>

class CTownFunds {
public:
    void Clear() { fund = donations = reserve = towerFunds = lastTowerTime = 0; }
    void Write(CMemStream& s) const
    {
        for (const std::uint32_t v : {fund, donations, reserve, towerFunds, lastTowerTime})
            s.WriteU32(v);
    }
    void Read(CMemStream& s)
    {
        for (std::uint32_t* v : {&fund, &donations, &reserve, &towerFunds, &lastTowerTime})
            *v = s.ReadU32();
    }

    std::uint32_t fund = 0;
    std::uint32_t donations = 0;
    std::uint32_t reserve = 0;
    std::uint32_t towerFunds = 0;
    std::uint32_t lastTowerTime = 0;
};
