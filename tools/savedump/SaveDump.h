// Prints what a savegame file holds: the packing, the version, the game info and the size of
// every block, for people who debug saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

// False (after printing why) when the file cannot be unpacked or read to its end.
bool DumpSavegame(const std::uint8_t* data, std::size_t size, std::ostream& out);
