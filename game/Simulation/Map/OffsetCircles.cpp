/*
 * Constant tables of offsets to add to a centre point; since y grows downwards, a negative y
 * points up.
 */
#include "Simulation/Map/OffsetCircles.h"

namespace NOffsetCircles {

// At 30 degrees, 40 * sin = 20 and 40 * cos = 34.6, cut to 34, hence {20, -34}.
const MapPos kSmall[kSmallCount] = {
    {0, -40}, {20, -34}, {34, -20}, {40, 0},  {34, 20},   {20, 34},
    {0, 40},  {-20, 34}, {-34, 20}, {-40, 0}, {-34, -20}, {-20, -34},
};

const MapPos kLarge[kLargeCount] = {
    {0, -100}, {38, -92}, {70, -70}, {92, -38}, {100, 0},  {92, 38},   {70, 70},   {38, 92},
    {0, 100},  {-38, 92}, {-70, 70}, {-92, 38}, {-100, 0}, {-92, -38}, {-70, -70}, {-38, -92},
};

}  // namespace NOffsetCircles
