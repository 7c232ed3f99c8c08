// Prints what a savegame file holds: the packing, the version, the game info and the size of
// every block, for people who debug saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

// False (after printing why) when the file cannot be unpacked or read to its end. A file that
// claims more than the game loads (or than its bytes can hold) is refused before anything is
// allocated.
bool DumpSavegame(const std::uint8_t* data, std::size_t size, std::ostream& out);

// The tool reads: what the game's readers log goes nowhere, so that the player's log in the
// state folder is neither created nor replaced. Called once before the first dump.
void KeepSaveDumpOutOfTheUserFolders();
