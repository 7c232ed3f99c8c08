// A nation's war (event class 14): every day while the nation is at war its war step brings
// military convoys from the map edge for its towns.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNationWar : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 14;
    static constexpr std::uint32_t PERIOD = 256;

    explicit CEventNationWar(std::uint8_t nation = 255) : nation(nation) {}
    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Nation and two bytes nothing reads: 3 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    std::uint8_t nation;
    std::uint8_t spareA = 0;
    std::uint8_t spareB = 255;
};

// Starts a war event for a nation 0-3 whose war counter is not 0, a day from now.
void CreateNationWarEvent(std::uint8_t nation);
