// One ship's entry of the ship info overlays: the ship, its screen copy with its controls, the
// fade that shows or hides the copy, and the boarding record it shares with the opposing ship's
// entry while the two fight. The overlay fills and uses it; the entry owns none of the pointers.
#pragma once

#include "Frontend2D/CTimedValue.h"

#include "Src/CPoint.h"

#include <cstdint>

namespace NVelLib {
class CDrawable;
}
class CSchiff;

class CTimedMove {
public:
    // Nine words, the first the boarding fight's screen copy; all zero when made.
    struct SBoarding {
        NVelLib::CDrawable* screen = nullptr;
        std::uint32_t words[8] = {};
    };

    CTimedMove() = default;
    CTimedMove(const CTimedMove&) = delete;
    CTimedMove& operator=(const CTimedMove&) = delete;

    // The slot the overlay connects to the fade's end: shows or hides the entry's screen copy.
    static void ShowEntryScreen(CTimedMove* entry, bool show);

    CSchiff* ship = nullptr;
    SBoarding* boarding = nullptr;
    std::int32_t shipIndex = -1;
    NVelLib::CDrawable* screen = nullptr;
    NVelLib::CDrawable* controls[6] = {};
    std::uint8_t flag = 0;
    CTimedValue fade;
    std::uint8_t flag2 = 0;
    NVelLib::CPoint point;
    std::uint8_t index = 0;
};
