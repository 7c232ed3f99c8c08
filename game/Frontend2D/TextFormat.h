// The interface's text forms beside the game's (Simulation/TextFormat.h, included here): names
// cut to fit a width in a font, and tool tips that name a function's key.
#pragma once

#include "Simulation/TextFormat.h"

#include <cstdint>
#include <string>

namespace NVelLib {
class CFont;
}

// The full name when it fits the width in the font (or without a font or a first name), else the
// first name's initial with the last name ("IDTM_FORMAT_SHORTNAME"), else the last name alone.
std::u16string FormatShortName(const std::u16string& first, const std::u16string& last, int maxWidth,
                               const NVelLib::CFont* font);
std::u16string FormatShortPersonName(std::uint16_t firstName, std::uint16_t lastName, int maxWidth,
                                     const NVelLib::CFont* font);
// The text of the id with the name of the hot key's key ("IDT_SCTT").
std::u16string FormatTooltipWithShortcut(const std::string& textId, int hotKey);
