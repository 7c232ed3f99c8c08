// The files of savegames: the blocks a savegame holds in their order, names that stay inside
// the save folder, the replacing write that never leaves a half-written savegame behind, and
// reading a file of a user folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CGameFlow;
class CMemStream;

namespace NSavegameFile {

// One block of the savegame: its name (the load's trace and the save dump print it), the read
// check of the '{' marker written in front of it (0: none), its writer and its reader. The
// first block's reader gives the version the others read with.
struct SBlock {
    const char* name;
    std::int32_t markerCheck;
    void (*write)(CGameFlow& flow, CMemStream& stream);
    void (*read)(CGameFlow& flow, CMemStream& stream, std::uint32_t& version);
};

// The game's blocks in their order (made in CGameFlow.cpp, whose state they write).
std::span<const SBlock> Blocks();

constexpr const char* EXTENSION = ".tm2";
constexpr std::size_t MAX_NAME_BYTES = 200;

// A savegame name is a plain file name: not empty, at most MAX_NAME_BYTES bytes, no separator
// ('/' or '\'), no "..", no control character, not starting with '.'.
bool IsValidName(const std::string& name);

// The path of a savegame in the save folder, or "" when the name is not valid. An existing file
// whose name differs only in case is the one meant.
std::string SavePath(const std::string& name);

// The path of a plain file name with its extension in a user folder (CUserFiles kinds), or ""
// when the name is not valid; an existing file whose name differs only in case is the one meant.
std::string UserFilePath(int folderKind, const std::string& name, const char* extension);

// Writes the bytes to a temporary file in the same folder, flushes it to disc and renames it
// over the path. False (and the old file untouched) when any step fails.
bool WriteReplacing(const std::string& path, const std::uint8_t* data, std::size_t size);

// Tests simulate an interruption: called after the temporary file is written and flushed;
// false abandons the save there.
void SetInterruptForTest(std::function<bool()> beforeRename);

// The whole file; false when it does not exist or cannot be read.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes);

// Gives back the large buffers that saves and loads keep from one to the next, the packer's window
// tables and pieces included, so that the next save or load makes them anew (tests of a refused
// allocation or of the memory in use).
void ReleaseKeptBuffers();

}  // namespace NSavegameFile
