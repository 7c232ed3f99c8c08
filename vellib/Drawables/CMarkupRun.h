// One laid-out piece of an extended text box's markup: text in one style, or a picture made
// from a template drawable, with its place in the box and its line.
#pragma once

#include "Drawables/CTextBox.h"

#include <cstdint>
#include <string>

namespace NVelLib {

struct CMarkupRun {
    enum EFlags : std::uint8_t { RF_PICTURE = 1, RF_AFTERTAB = 2, RF_BEHIND = 4 };
    enum EFlow { FLOW_NORMAL = 1, FLOW_BESIDE = 2, FLOW_NOHEIGHT = 3, FLOW_BEHIND = 4, FLOW_BASELINE = 5 };

    std::u16string text;
    CFontPtr font;
    std::int32_t align = CTextBox::HA_CENTER;
    std::uint32_t textColour = 0;
    std::uint32_t shadowColour = 0;
    std::int32_t shadowType = CTextBox::SHADOW_NONE;
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::string name;
    std::int32_t flow = FLOW_NORMAL;
    std::int16_t background[2] = {0, 0};
    std::int16_t line = 0;
    std::int16_t shadowSize = 0;
    std::uint8_t flags = 0;

    bool IsPicture() const { return (flags & RF_PICTURE) != 0; }
    int Width() const { return right > left ? right - left : left - right; }
    int Height() const { return bottom > top ? bottom - top : top - bottom; }
};

}  // namespace NVelLib
