// Constant tables of the in-game screen's sea map: the places of its palms and of its surf, the pictures
// of the ship information (the four nations, pirates, the flags) and of the ship icons.
#pragma once

#include "Simulation/Map/MapPos.h"

namespace NSeaMapTables {

constexpr int kFirstPointCount = 13;
constexpr int kSecondPointCount = 7;
extern const MapPos kFirstPoints[kFirstPointCount];
extern const MapPos kSecondPoints[kSecondPointCount];

constexpr int kShipInfoPictureCount = 9;
extern const char* const kShipInfoPictures[kShipInfoPictureCount];

// Ship icons 1 to 10 ("..._01_Icn.aim" to "..._10_Icn.aim").
constexpr int kShipIconCount = 10;
extern const char* const kShipIcons[kShipIconCount];

}  // namespace NSeaMapTables
