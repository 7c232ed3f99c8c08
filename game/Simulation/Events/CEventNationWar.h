// A nation's war (event class 14): every day while the nation is at war its war step brings
// military convoys from the map edge for its towns.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNationWar : public TEvent<CEventNationWar, EVENT_NATION_WAR> {
public:
    static constexpr std::uint32_t PERIOD = 256;

    explicit CEventNationWar(std::uint8_t nation = 255) : nation(nation) {}
    // Nation and two bytes nothing reads: 3 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U8(nation);
        v.U8(spareA);
        v.U8(spareB);
    }
    std::uint32_t Work() override;

    std::uint8_t nation;
    std::uint8_t spareA = 0;
    std::uint8_t spareB = 255;
};

// Starts a war event for a nation 0-3 whose war counter is not 0, a day from now.
void CreateNationWarEvent(std::uint8_t nation);
