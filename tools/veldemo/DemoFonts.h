// The demo data's fonts that the demo's pages draw their texts in (the data folder given with
// --data): a TrueType face for labels and lists, and a fixed-metric face for typed text and the
// diagram's figures.
#pragma once

namespace NVelDemo {

inline constexpr const char* kTextFont = "fonts\\sans16.fnt";
inline constexpr const char* kFixedFont = "fonts\\Tiepolo_black1212aaah.res";

}  // namespace NVelDemo
