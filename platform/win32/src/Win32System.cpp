/*
 * Implements a set of Windows calls on Linux: library loading over dlopen, text conversion between
 * code pages and UTF-16, a performance counter, system error texts and captured debug output.
 * LoadLibraryA and GetModuleHandleA both turn a name into a path through NWin32::ModulePath, which
 * looks in the folder given to SetModuleFolder or else in the program's own. Each text conversion
 * builds its whole result in a temporary string before it measures, refuses or copies it, so a
 * failed call leaves the output buffer untouched. One mutex guards the folder and the debug lines.
 */
#include "Win32System.h"

#include <dlfcn.h>
#include <iconv.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>

namespace {

// Guards g_moduleFolder and g_debugOutput. It is not recursive, so code holding it must not call
// another function here that locks it.
std::mutex g_mutex;
std::string g_moduleFolder;
std::deque<std::string> g_debugOutput;

// An empty result means the link could not be read; the error_code overload reports that without
// throwing.
std::string ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string();
    return exe.parent_path().string();
}

// Code page 1252: 0x80-0x9F; 0 marks the five bytes without a character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Byte 0x80 takes index 0 and gives 0x20AC; byte 0x81 finds 0 in the table and stays 0x81. Bytes
// outside 0x80-0x9F equal their Unicode value.
bool Cp1252ToUnit(unsigned char b, char16_t& unit)
{
    if (b >= 0x80 && b <= 0x9F) {
        unit = kCp1252High[b - 0x80];
        if (!unit) {
            unit = b;  // like Windows: the undefined bytes map to the control characters
        }
        return true;
    }
    unit = b;
    return true;
}

// The reverse of Cp1252ToUnit; false means the page has no byte for the unit. 0x20AC gives 0x80
// and 0x81 gives 0x81, but unit 0x80 fails, since that byte belongs to 0x20AC.
bool UnitToCp1252(char16_t unit, unsigned char& b)
{
    // This range has to be handled before the search: unit 0 would otherwise match the first zero
    // entry and come out as 0x81.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        b = static_cast<unsigned char>(unit);
        return true;
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == unit || (!kCp1252High[i] && unit == 0x80 + i)) {
            b = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Code page 1250 (Central European): its 256 characters as glibc's iconv gives them, read once;
// the bytes iconv does not convert (undefined in the page) map to the control characters, as on
// Windows.
const std::array<char16_t, 256>& Cp1250Table()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the table can be read without a lock.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
        // The table already maps each byte to itself, so if the converter cannot be opened the
        // upper half simply keeps those values.
        iconv_t cd = iconv_open("UTF-16LE", "CP1250");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (int b = 0x80; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inp = &in;
            char* outp = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            // Puts the converter back into its initial state, so a byte that failed to convert
            // cannot affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // With four bytes of room, two left over mean exactly one UTF-16 unit was written.
            // Byte 0x8A gives 0x60, 0x01, which joins low byte first to 0x0160.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 2)
                t[static_cast<std::size_t>(b)] = static_cast<char16_t>(out[0] | (out[1] << 8));
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

bool UnitToCp1250(char16_t unit, unsigned char& b)
{
    if (unit < 0x80) {
        b = static_cast<unsigned char>(unit);
        return true;
    }
    // Searches from 0x80 because the lower half was answered above; a unit found nowhere makes the
    // caller use its fallback character.
    const auto& table = Cp1250Table();
    for (int i = 0x80; i < 256; ++i) {
        if (table[static_cast<std::size_t>(i)] == unit) {
            b = static_cast<unsigned char>(i);
            return true;
        }
    }
    return false;
}

// CP_ACP is accepted here and converted as 1252, because the callers single out only CP_UTF8 and
// CP_1250 and send the rest to the 1252 functions.
bool KnownPage(UINT cp)
{
    return cp == CP_ACP || cp == CP_1250 || cp == CP_1252 || cp == CP_UTF8;
}

// Malformed input never fails; it becomes U+FFFD. A stray or cut-off lead byte consumes one byte,
// so decoding resumes at the next, while a complete but overlong or out-of-range sequence is
// consumed whole: C0 80 gives a single U+FFFD. The length tests come before the reads in each
// condition, which keeps them inside n.
std::u16string DecodeUtf8(const unsigned char* s, std::size_t n)
{
    std::u16string out;
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            // For C3 A9 this is (3 << 6) | 0x29 = 0xE9.
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
            if (cp < 0x80)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80 &&
                   (s[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give
            // 0xD83D and whose lower bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string EncodeUtf8(const char16_t* s, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one directly after it, and the extra increment
        // then skips that second unit. An unpaired surrogate becomes U+FFFD, written as EF BF BD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

HMODULE LoadLibraryA(const char* name)
{
    const std::string path = NWin32::ModulePath(name);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. Each success
    // adds a reference that one FreeLibrary call gives back.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

HMODULE GetModuleHandleA(const char* name)
{
    const std::string path = NWin32::ModulePath(name);
    if (path.empty())
        return nullptr;
    // RTLD_NOLOAD finds only a library that is already loaded, yet still counts a reference. The
    // handle returned is therefore good only while another reference keeps the library loaded, and
    // the caller must not free it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (module)
        dlclose(module);  // the lookup itself holds no reference
    return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    void* p = dlsym(module, name);
    if (!p)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return p;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return 0;
    // dlclose answers 0 for success, the opposite of a Windows BOOL.
    return dlclose(module) == 0 ? 1 : 0;
}

void OutputDebugStringA(const char* text)
{
    if (!text)
        return;
    std::lock_guard lock(g_mutex);
    g_debugOutput.emplace_back(text);
    // Keeps the newest 256 texts; the 257th pushes out the oldest.
    while (g_debugOutput.size() > 256)
        g_debugOutput.pop_front();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return 0;
    // Counts nanoseconds, so QueryPerformanceFrequency must keep answering 1000000000: a
    // difference of 16000000 is then 0.016 seconds. The steady clock does not jump when the system
    // time is set.
    count->QuadPart =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return 1;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return 0;
    frequency->QuadPart = 1000000000;
    return 1;
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, WCHAR* out, int outSize)
{
    if (!text || !KnownPage(codePage) || outSize < 0 || length < -1 || length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 includes the terminator, so "ab" converts to three units. With an explicit
    // length no terminator is added.
    const std::size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::u16string units;
    if (codePage == CP_UTF8) {
        units = DecodeUtf8(bytes, n);
    } else {
        units.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            char16_t u = 0;
            if (codePage == CP_1250)
                u = Cp1250Table()[bytes[i]];
            else
                Cp1252ToUnit(bytes[i], u);
            units.push_back(u);
        }
    }
    // A size of 0 asks only for the number of units needed, so out may be null here.
    if (outSize == 0)
        return static_cast<int>(units.size());
    if (!out || units.size() > static_cast<std::size_t>(outSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
    return static_cast<int>(units.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* text, int length, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault)
{
    if (!text || !KnownPage(codePage) || outSize < 0 || length < -1 || length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n = 0;
    if (length == -1) {
        while (text[n])
            ++n;
        ++n;
    } else {
        n = static_cast<std::size_t>(length);
    }
    std::string bytes;
    // Cleared before the size query returns, so a caller that only measures also learns whether a
    // character was replaced. UTF-8 output leaves it at 0.
    if (usedDefault)
        *usedDefault = 0;
    if (codePage == CP_UTF8) {
        bytes = EncodeUtf8(text, n);
    } else {
        const char fallback = defaultChar ? *defaultChar : '?';
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char b = 0;
            // Works unit by unit, so a character stored as a surrogate pair yields two fallback
            // characters in a single-byte page.
            if (codePage == CP_1250 ? UnitToCp1250(text[i], b) : UnitToCp1252(text[i], b)) {
                bytes.push_back(static_cast<char>(b));
            } else {
                bytes.push_back(fallback);
                if (usedDefault)
                    *usedDefault = 1;
            }
        }
    }
    if (outSize == 0)
        return static_cast<int>(bytes.size());
    if (!out || bytes.size() > static_cast<std::size_t>(outSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

// Knows only the codes listed below and answers 0 for others. The result excludes the terminator:
// "The parameter is incorrect." with its line end is 29 characters and needs a buffer of 30.
DWORD FormatMessageA(DWORD flags, const void*, DWORD code, DWORD, char* buffer, DWORD size, void*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0)
        return 0;
    const char* text = nullptr;
    switch (code) {
    case ERROR_SUCCESS:
        text = "The operation completed successfully.\r\n";
        break;
    case ERROR_FILE_NOT_FOUND:
        text = "The system cannot find the file specified.\r\n";
        break;
    case ERROR_INVALID_PARAMETER:
        text = "The parameter is incorrect.\r\n";
        break;
    case ERROR_INSUFFICIENT_BUFFER:
        text = "The data area passed to a system call is too small.\r\n";
        break;
    case ERROR_MOD_NOT_FOUND:
        text = "The specified module could not be found.\r\n";
        break;
    case ERROR_PROC_NOT_FOUND:
        text = "The specified procedure could not be found.\r\n";
        break;
    case ERROR_ALREADY_EXISTS:
        text = "Cannot create a file when that file already exists.\r\n";
        break;
    case ERROR_NO_UNICODE_TRANSLATION:
        text = "No mapping for the Unicode character exists in the target multi-byte code page.\r\n";
        break;
    default:
        return 0;
    }
    const std::size_t n = std::strlen(text);
    if (n + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, n + 1);
    return static_cast<DWORD>(n);
}

namespace NWin32 {

std::string ModuleFolder()
{
    {
        // The inner block releases the lock before ProgramFolder goes to the file system.
        std::lock_guard lock(g_mutex);
        if (!g_moduleFolder.empty())
            return g_moduleFolder;
    }
    return ProgramFolder();
}

// An empty folder brings back the default, the program's own folder.
void SetModuleFolder(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_moduleFolder = folder;
}

// An absolute path is returned unchanged, extension included. Otherwise "Engine.DLL" becomes
// "Engine.so" in the module folder: the extension is compared in lower case, but the rest of the
// name keeps its case, which matters on a case-sensitive file system. An empty result means the
// name is refused or no folder is known.
std::string ModulePath(const char* name)
{
    if (!name || !*name)
        return std::string();
    std::string n(name);
    if (n[0] == '/')
        return n;
    // Only a plain file name: a name with a folder part or ".." does not leave the folder.
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n == "." || n == "..")
        return std::string();
    if (n.size() > 4) {
        std::string ext = n.substr(n.size() - 4);
        for (char& c : ext)
            c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        if (ext == ".dll")
            n = n.substr(0, n.size() - 4) + ".so";
    }
    const std::string folder = ModuleFolder();
    if (folder.empty())
        return std::string();
    return folder + "/" + n;
}

// Returns a copy made under the lock, oldest first, so later output does not change it.
std::vector<std::string> DebugOutput()
{
    std::lock_guard lock(g_mutex);
    return std::vector<std::string>(g_debugOutput.begin(), g_debugOutput.end());
}

void ClearDebugOutput()
{
    std::lock_guard lock(g_mutex);
    g_debugOutput.clear();
}

}  // namespace NWin32
