// More of the Windows interface on Linux: loading modules, debugger output, the performance
// counter, code-page conversion and system error texts.
#pragma once

#include "Win32Compat.h"

#include <cstdint>
#include <string>
#include <vector>

using HMODULE = void*;
using FARPROC = void*;
using WCHAR = char16_t;

using LONG = std::int32_t;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct LARGE_INTEGER {
    std::int64_t QuadPart = 0;
};

constexpr UINT CP_ACP = 0;
constexpr UINT CP_1250 = 1250;
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Modules are looked for only in the program's own folder: a name without a folder is taken
// from there (never from a search path), with ".dll" read as ".so"; an absolute path is taken
// as it stands. Null when the module cannot be loaded.
HMODULE LoadLibraryA(const char* name);
// The module when it is loaded already (found the same way), else null. Takes no reference.
HMODULE GetModuleHandleA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// Headless: the texts are kept for tests (the last 256) and go nowhere else.
void OutputDebugStringA(const char* text);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Code pages 0 (the ANSI page, 1252 here), 1250 (through iconv), 1252 and 65001. A length of -1 includes the
// terminator. With an output size of 0 the needed size is answered. 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, WCHAR* out, int outSize);
// Characters the code page lacks become the default character ('?' when none is given).
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* text, int length, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault);

// The system's text for an error code (inserts ignored); 0 when it has none.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD code, DWORD language, char* buffer, DWORD size,
                     void* arguments);

namespace NWin32 {

// The folder modules are loaded from: the program's own folder unless a test points it
// elsewhere (an empty text restores the program's folder).
std::string ModuleFolder();
void SetModuleFolder(const std::string& folder);
// The file a module name resolves to.
std::string ModulePath(const char* name);

std::vector<std::string> DebugOutput();
void ClearDebugOutput();

}  // namespace NWin32
