// Two rings of map offsets around a point, turning clockwise from straight up: twelve points on a
// circle of radius 40 (every 30 degrees) and sixteen on a circle of radius 100 (every 22.5
// degrees), in whole map units cut toward zero.
#pragma once

#include "Simulation/Map/MapPos.h"

namespace NOffsetCircles {

constexpr int kSmallCount = 12;
constexpr int kLargeCount = 16;

extern const MapPos kSmall[kSmallCount];
extern const MapPos kLarge[kLargeCount];

}  // namespace NOffsetCircles
