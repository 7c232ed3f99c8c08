// Constant tables of the game's interface: the building symbols of the build menu (animation and
// text key of each building kind, in the menu's order) and the interface's colours.
#pragma once

#include <cstdint>

namespace NInterfaceTables {

struct SBuildingSymbol {
    const char* animation;
    const char* textKey;
};

// The table names 31 pairs (its heading speaks of 34; no others are known).
constexpr int kBuildingSymbolCount = 31;
extern const SBuildingSymbol kBuildingSymbols[kBuildingSymbolCount];

// 32-bit ARGB: four translucent ones (alpha 0xDC) and five opaque ones.
constexpr int kTranslucentColourCount = 4;
constexpr int kOpaqueColourCount = 5;
extern const std::uint32_t kTranslucentColours[kTranslucentColourCount];
extern const std::uint32_t kOpaqueColours[kOpaqueColourCount];

}  // namespace NInterfaceTables
