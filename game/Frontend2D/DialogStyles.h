// The three looks of the game's dialog box: screen file, part prefix and the height steps its
// background snaps to.
#pragma once

#include <cstdint>

namespace NDialogStyles {

struct SDialogStyle {
    const char* screenFile;
    const char* prefix;
    std::int32_t baseHeight;
    std::int32_t step;
    std::int32_t largestHeight;
};

constexpr int kStyleCount = 3;
// Styles 0-2; another number gives style 0.
const SDialogStyle& DialogStyle(int style);

// The background height for a request: capped at the style's largest height (a negative
// request counts as above it), then the base plus whole steps, one more for a remainder when
// rounding up. Style 0 turns 500 into 541.
std::int32_t SteppedHeight(int style, std::int32_t requested, bool roundUp);

}  // namespace NDialogStyles
