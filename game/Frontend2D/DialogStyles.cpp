/*
 * Holds the table of dialog looks and snaps a requested height to the steps of a look.
 */
#include "Frontend2D/DialogStyles.h"

namespace NDialogStyles {

namespace {

const SDialogStyle kStyles[kStyleCount] = {
    {"ALLGEMEINER_DIALOG_800x600.screen", "AGD", 181, 60, 500},
    {"ALLGEMEINER_DIALOG_2_800x600.screen", "AD2", 147, 66, 500},
    {"ALLGEMEINER_DIALOG_MM_800x600.screen", "AD3", 150, 1, 500},
};

}  // namespace

const SDialogStyle& DialogStyle(int style)
{
    return kStyles[style >= 0 && style < kStyleCount ? style : 0];
}

std::int32_t SteppedHeight(int style, std::int32_t requested, bool roundUp)
{
    const SDialogStyle& s = DialogStyle(style);
    // As unsigned, a negative request becomes a huge number, so the cap below catches it too.
    std::uint32_t h = static_cast<std::uint32_t>(requested);
    if (h > static_cast<std::uint32_t>(s.largestHeight))
        h = static_cast<std::uint32_t>(s.largestHeight);
    const std::int32_t over = static_cast<std::int32_t>(h) - s.baseHeight;
    if (over <= 0)
        return s.baseHeight;
    // Style 1 at 300: 153 over the base is 2 steps and 21 left, giving 279, or 345 rounded up.
    // Rounding follows the cap, so the result can exceed largestHeight.
    std::int32_t n = over / s.step;
    if (roundUp && over % s.step != 0)
        ++n;
    return s.baseHeight + n * s.step;
}

}  // namespace NDialogStyles
