// The chronicle entry of a treasure fleet lying in a town (type 18); its subject names no town.
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleTreasureFleetTown : public TTownChronicle<CChronicleTreasureFleetTown, CHRONICLE_TREASURE_FLEET_TOWN> {
public:
    static constexpr const char* NAME = "CChronicleTreasureFleetTown";
    static constexpr const char* TEXT = "ID_CHRONICLES_TREASUREFLEET";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_TREASUREFLEET_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = false;

    explicit CChronicleTreasureFleetTown(CLetterHandle own) : TTownChronicle(own) {}
};
