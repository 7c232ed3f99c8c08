// The chronicle entry of a treasure fleet lying in a town (type 18); its subject names no town.
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleTreasureFleetTown : public TTownChronicle<CChronicleTreasureFleetTown, 18> {
public:
    static constexpr const char* BAD_CLASS = "CChronicleTreasureFleetTown::Create : received invalid create data class";
    static constexpr const char* BAD_TOWN = "CChronicleTreasureFleetTown::Create : received invalid town handle";
    static constexpr const char* TEXT = "ID_CHRONICLES_TREASUREFLEET";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_TREASUREFLEET_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = false;

    explicit CChronicleTreasureFleetTown(CLetterHandle own) : TTownChronicle(own) {}
};
