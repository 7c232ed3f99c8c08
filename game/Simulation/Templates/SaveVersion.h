// The savegame versions: the one this game writes, which every save block knows the layouts up
// to, and the oldest it reads.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t SAVEGAME_VERSION = 1089;
inline constexpr std::uint32_t SAVEGAME_OLDEST_VERSION = 1060;
