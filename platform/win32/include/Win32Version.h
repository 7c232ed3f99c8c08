// Version information of program files, as the Windows version API hands it out. Only the
// program's own file carries a version block here: the block its resources would hold, which
// the program names once at start-up (NWin32::SetProgramVersionBlock). Other files have none.
//
// A block is a list of entries, each a path ("\VarFileInfo\Translation",
// "\StringFileInfo\040904e4\FileVersion") with its value: the translation as two 16-bit words
// (language, code page), texts as their bytes with a terminating 0.
#pragma once

#include "Win32System.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The program file's path for a null module (at most size bytes with the terminator); the
// length written, 0 when it cannot be read.
DWORD GetModuleFileNameA(HMODULE module, char* name, DWORD size);
// The size of the file's version block, 0 when it has none.
DWORD GetFileVersionInfoSizeA(const char* file, DWORD* handle);
// Copies the block into data (size bytes, at least the block's size).
BOOL GetFileVersionInfoA(const char* file, DWORD handle, DWORD size, void* data);
// Finds an entry of the block by its path (letters of any case); its value and length in bytes.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);

namespace NWin32 {

// Builds a block of (path, value) entries.
std::vector<std::uint8_t> MakeVersionBlock(const std::vector<std::pair<std::string, std::string>>& entries);
// The value of a translation entry: language and code page as 16-bit words.
std::string TranslationValue(std::uint16_t language, std::uint16_t codePage);
void SetProgramVersionBlock(std::vector<std::uint8_t> block);

}  // namespace NWin32
