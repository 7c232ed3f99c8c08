// The building materials of a construction (event class 31): the town's store gives the wood and
// bricks the building needs, or the building waits and the event asks again the next day.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventBuildingMaterials : public TEvent<CEventBuildingMaterials, EVENT_BUILDING_MATERIALS> {
public:
    static constexpr std::uint32_t RETRY = 256;

    // Town, building: 8 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.Handle(building);
    }
    std::uint32_t Work() override;

    // Whether the house is a construction of the kinds that need materials (0xd0-0xd7), unfinished.
    static bool NeedsMaterials(const class CHouse& house);

    CStadtHandle town;
    CGebaeudeHandle building;
};

// For an existing town whose unfinished construction exists, starts the event next tick.
void CreateBuildingMaterialsEvent(CStadtHandle town, CGebaeudeHandle building);
