/*
 * Serves version information for the running program from a block held in memory, not from the
 * executable itself. MakeVersionBlock builds the block and SetProgramVersionBlock stores it under
 * the mutex; a caller then asks for its size, copies it out and looks up values in the copy with
 * VerQueryValueA. Files other than the running program have no version information here.
 */
#include "Win32Version.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

// "TM2V", then entries: 16-bit path length, path, 16-bit value length, value.
constexpr char kMagic[4] = {'T', 'M', '2', 'V'};

std::mutex g_mutex;
std::vector<std::uint8_t> g_programBlock;

std::string ProgramFile()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// Compares file identity, not spelling, so a relative path or a link to the program also matches.
// A missing file sets ec and gives false.
bool IsProgramFile(const char* file)
{
    if (!file || !*file)
        return false;
    std::error_code ec;
    return std::filesystem::equivalent(file, "/proc/self/exe", ec) && !ec;
}

// Writes the low byte first, as read16 in VerQueryValueA expects; v must be below 65536.
void Put16(std::vector<std::uint8_t>& out, std::size_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, char* name, DWORD size)
{
    // Answers only for the null module, the program itself. A buffer too small for path and
    // terminator is left untouched.
    if (module || !name || size == 0)
        return 0;
    const std::string path = ProgramFile();
    if (path.empty() || path.size() + 1 > size)
        return 0;
    std::memcpy(name, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

DWORD GetFileVersionInfoSizeA(const char* file, DWORD* handle)
{
    if (handle)
        *handle = 0;
    if (!IsProgramFile(file))
        return 0;
    std::lock_guard lock(g_mutex);
    return static_cast<DWORD>(g_programBlock.size());
}

BOOL GetFileVersionInfoA(const char* file, DWORD, DWORD size, void* data)
{
    if (!data || !IsProgramFile(file))
        return 0;
    std::lock_guard lock(g_mutex);
    // The size is checked again under the lock because the block may have been replaced since the
    // caller asked for it.
    if (g_programBlock.empty() || size < g_programBlock.size())
        return 0;
    std::memcpy(data, g_programBlock.data(), g_programBlock.size());
    return 1;
}

// The block must hold at least the eight header bytes. The pointer handed back lies inside the
// caller's block, so it lasts only as long as that block.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length)
{
    if (!block || !subBlock || !buffer || !length)
        return 0;
    const auto* p = static_cast<const std::uint8_t*>(block);
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0)
        return 0;
    // The block's own size follows the magic.
    const std::size_t total = static_cast<std::size_t>(p[4]) | static_cast<std::size_t>(p[5]) << 8 |
                              static_cast<std::size_t>(p[6]) << 16 | static_cast<std::size_t>(p[7]) << 24;
    std::size_t at = 8;
    // Reads a length and moves past it, or fails when fewer than two bytes remain before the
    // block's stated end.
    auto read16 = [&](std::size_t& v) {
        if (at + 2 > total)
            return false;
        v = static_cast<std::size_t>(p[at]) | static_cast<std::size_t>(p[at + 1]) << 8;
        at += 2;
        return true;
    };
    const std::size_t wanted = std::strlen(subBlock);
    while (at < total) {
        std::size_t keyLength = 0, valueLength = 0;
        if (!read16(keyLength) || at + keyLength > total)
            return 0;
        const std::size_t key = at;
        at += keyLength;
        if (!read16(valueLength) || at + valueLength > total)
            return 0;
        // Equal lengths are required first, so a key that merely begins with the wanted path does
        // not match; letter case is ignored.
        if (keyLength == wanted && strncasecmp(reinterpret_cast<const char*>(p + key), subBlock, wanted) == 0) {
            *buffer = const_cast<std::uint8_t*>(p + at);
            *length = static_cast<UINT>(valueLength);
            return 1;
        }
        at += valueLength;
    }
    return 0;
}

namespace NWin32 {

std::vector<std::uint8_t> MakeVersionBlock(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    // Reserves bytes 4 to 7 for the total size, filled in once the entries are written. One entry
    // "A" with value "xy" takes 2 + 1 + 2 + 2 bytes, so the total is 15.
    out.resize(8);
    for (const auto& [path, value] : entries) {
        Put16(out, path.size());
        out.insert(out.end(), path.begin(), path.end());
        Put16(out, value.size());
        out.insert(out.end(), value.begin(), value.end());
    }
    const std::size_t total = out.size();
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(total >> (8 * i));
    return out;
}

// Low bytes come first: language 0x0409 with code page 0x04E4 gives 09 04 E4 04.
std::string TranslationValue(std::uint16_t language, std::uint16_t codePage)
{
    return {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8), static_cast<char>(codePage & 0xFF),
            static_cast<char>(codePage >> 8)};
}

// An empty block means no version information: the size call then answers 0 and the copy fails.
void SetProgramVersionBlock(std::vector<std::uint8_t> block)
{
    std::lock_guard lock(g_mutex);
    g_programBlock = std::move(block);
}

}  // namespace NWin32
