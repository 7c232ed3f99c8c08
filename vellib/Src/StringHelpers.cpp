/*
 * Gathers the library's text helpers: bounded copies, conversion between 8-bit and 16-bit strings,
 * formatting with a length limit, full paths, trimming, case mapping, tokenising, replacing and
 * line breaking. The functions are mostly independent of one another. The trim functions share
 * CutLeft and CutRight and differ in their character set and in what becomes of a string made only
 * of blanks. strtokA keeps its place between calls in g_tokenPosition, which is shared by all
 * callers, so one run over a text has to finish before another begins.
 */
#include "Src/StringHelpers.h"

#include "Win32System.h"

#include <cstring>
#include <filesystem>

namespace NVelLib {

CSFPrintfException::CSFPrintfException(const char* version, const std::string& format)
    : NOrvane::CException(kCode, "String too long for buffer")
{
    AddInfo("version", "%s", version);
    AddInfo("formatstring", "%s", format.c_str());
}

char* check_strncpy(char* destination, const char* source, unsigned n)
{
    if (!destination || n == 0)
        return destination;
    // strncpy writes no terminator when the source has n or more characters, so the last place is
    // overwritten with one. With n = 4, "abcdef" becomes "abc"; a null source gives an empty
    // string.
    std::strncpy(destination, source ? source : "", n);
    destination[n - 1] = '\0';
    return destination;
}

char* inttotext(int, char*, int)
{
    return nullptr;
}

// Returns the position just behind the terminator it wrote, not the start of the text. The
// destination needs room for the source length plus one. Each byte is widened by itself, without a
// code page, so 0x80..0xFF become U+0080..U+00FF.
char16_t* CharToUnicode(const char* source, char16_t* destination)
{
    if (!source || !destination)
        return destination;
    for (;; ++source) {
        *destination++ = static_cast<char16_t>(static_cast<unsigned char>(*source));
        if (!*source)
            return destination;
    }
}

void std_StringToWString(const std::string& in, std::u16string& out)
{
    out.clear();
    out.reserve(in.size());
    for (char c : in)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Keeps the low byte of each unit, so only values up to 0xFF survive: U+0141 turns into 0x41, the
// letter A.
void std_WStringToString(const std::u16string& in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (char16_t c : in)
        out.push_back(static_cast<char>(c & 0xFF));
}

std::u16string StringToWString(const std::string& text, unsigned codePage)
{
    if (text.empty())
        return std::u16string();
    // The first call only measures. Because the length is passed explicitly, the count includes no
    // terminator.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return std::u16string();
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    // A zero inside the text ends the result there, as it would end a C string.
    const auto zero = out.find(u'\0');
    if (zero != std::u16string::npos)
        out.resize(zero);
    return out;
}

std::string WStringToString(const std::u16string& text, unsigned codePage)
{
    if (text.empty())
        return std::string();
    // Works in the same two passes as StringToWString, and is likewise cut at the first zero.
    const int n =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    const auto zero = out.find('\0');
    if (zero != std::string::npos)
        out.resize(zero);
    return out;
}

int std_vsprintf(std::string& out, const char* format, const CFormatArg* args, std::size_t count)
{
    std::string result;
    // The text is built in a local, so out keeps its old content when the limit is exceeded and
    // the exception is thrown. An argument that points into out also stays readable during
    // formatting.
    if (!VelFormat(result, format, args, count, kFormatLimit))
        throw CSFPrintfException("char-version", format ? format : "");
    out = std::move(result);
    return static_cast<int>(out.size());
}

int std_vwsprintf(std::u16string& out, const char16_t* format, const CFormatArg* args, std::size_t count)
{
    std::u16string result;
    if (!VelFormat(result, format, args, count, kFormatLimit))
        throw CSFPrintfException("widechar-version",
                                 WStringToString(format ? std::u16string(format) : std::u16string(), CP_ACP));
    out = std::move(result);
    return static_cast<int>(out.size());
}

namespace {

std::string FullPath(const std::string& path, bool& ok)
{
    std::error_code ec;
    // A relative path is completed with the current directory, then "." and ".." are resolved by
    // text alone, so the file need not exist. In the directory C:\game, "data\..\a.txt" gives
    // "C:\game\a.txt".
    const auto p = std::filesystem::absolute(std::filesystem::path(path), ec);
    ok = !ec;
    return ok ? p.lexically_normal().string() : std::string();
}

}  // namespace

char* MakeWellFormedPath(const char* path, char* buffer, unsigned size)
{
    if (!path || !buffer || size == 0)
        return nullptr;
    bool ok = false;
    const std::string full = FullPath(path, ok);
    // The extra one is for the terminator: a path of 259 characters needs a size of 260. A path
    // that does not fit is refused, not shortened, and the buffer stays untouched.
    if (!ok || full.size() + 1 > size)
        return nullptr;
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return buffer;
}

char16_t* MakeWellFormedPath(const char16_t* path, char16_t* buffer, unsigned size)
{
    if (!path || !buffer || size == 0)
        return nullptr;
    bool ok = false;
    const std::u16string full = StringToWString(FullPath(WStringToString(path, CP_UTF8), ok), CP_UTF8);
    if (!ok || full.size() + 1 > size)
        return nullptr;
    // size counts char16_t units, while memcpy counts bytes, hence the factor.
    std::memcpy(buffer, full.c_str(), (full.size() + 1) * sizeof(char16_t));
    return buffer;
}

std::string StdGetLastError()
{
    char buffer[512];
    // No arguments are supplied, so inserts such as %1 have to be left as plain text. The error
    // code is that of the calling thread, so call this before another Windows call can replace it.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                                   0, buffer, sizeof buffer, nullptr);
    return n ? std::string(buffer, n) : std::string();
}

namespace {

template <class S>
bool In(typename S::value_type c, const char* set)
{
    for (const char* p = set; *p; ++p)
        if (c == static_cast<typename S::value_type>(*p))
            return true;
    return false;
}

template <class S>
void CutLeft(S& s, const char* set)
{
    std::size_t i = 0;
    while (i < s.size() && In<S>(s[i], set))
        ++i;
    s.erase(0, i);
}

// keepWhenAll: a string made only of such characters stays as it is.
template <class S>
void CutRight(S& s, const char* set, bool keepWhenAll)
{
    std::size_t n = s.size();
    while (n > 0 && In<S>(s[n - 1], set))
        --n;
    // With keepWhenAll, a string of three blanks stays three blanks; without it the result is
    // empty.
    if (n == 0 && keepWhenAll)
        return;
    s.resize(n);
}

// This set includes the newline and kTrimSpace does not: std_trimright turns "a \n" into "a",
// while TrimRight leaves it unchanged because it stops at the newline.
constexpr const char* kStdSpace = "\t \n";
constexpr const char* kTrimSpace = " \t";

// Compares ranges instead of calling tolower, so the result does not depend on the C locale and
// bytes above 0x7F pass through unchanged.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void std_trimleft(std::string& s)
{
    CutLeft(s, kStdSpace);
}
void std_trimright(std::string& s)
{
    CutRight(s, kStdSpace, true);
}
void std_trim(std::string& s)
{
    // The left side goes first, so a string made only of blanks ends up empty; std_trimright alone
    // would keep it.
    std_trimleft(s);
    std_trimright(s);
}
void std_trimleft(std::u16string& s)
{
    CutLeft(s, kStdSpace);
}
void std_trimright(std::u16string& s)
{
    CutRight(s, kStdSpace, true);
}
void std_trim(std::u16string& s)
{
    std_trimleft(s);
    std_trimright(s);
}
void TrimLeft(std::string& s)
{
    CutLeft(s, kTrimSpace);
}
void TrimRight(std::string& s)
{
    CutRight(s, kTrimSpace, false);
}
void TrimLeft(std::u16string& s)
{
    // Trims a copy, so that a string of only spaces and tabs stays as it is, as in the wide
    // TrimRight. The narrow TrimLeft empties such a string.
    std::u16string copy = s;
    CutLeft(copy, kTrimSpace);
    if (!copy.empty())
        s = copy;
}
void TrimRight(std::u16string& s)
{
    CutRight(s, kTrimSpace, true);
}

char* ToLower(char* text)
{
    if (!text)
        return nullptr;
    for (; *text; ++text)
        *text = LowerAscii(*text);
    return text;
}

void std_makelower(std::string& s)
{
    for (char& c : s)
        c = LowerAscii(c);
}

void ToLower(std::string& s)
{
    std_makelower(s);
}

void ToUpper(std::string& s)
{
    for (char& c : s)
        c = UpperAscii(c);
}

void ToLower(std::u16string& s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
}

void ToUpper(std::u16string& s)
{
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
}

// Maps bytes as Windows-1252 letters. 0xE0..0xFE lie 0x20 above their capitals, except 0xF7, which
// is the division sign; 0xE4 becomes 0xC4. 0xDF has no single-byte capital and stays.
std::string MakeUpper(const std::string& s)
{
    std::string out = s;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char u = c;
        if (c >= 'a' && c <= 'z')
            u = static_cast<unsigned char>(c - 0x20);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            u = static_cast<unsigned char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            u = static_cast<unsigned char>(c - 0x10);  // š œ ž
        else if (c == 0xFF)
            u = 0x9F;  // ÿ
        ch = static_cast<char>(u);
    }
    return out;
}

std::u16string MakeUpper(const std::u16string& s)
{
    std::u16string out = s;
    for (char16_t& c : out) {
        // The same mapping by Unicode value. The capital of U+00FF lies outside the Latin-1 block,
        // at U+0178, and the three letters tested last follow directly behind their capitals.
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
        else if (c == 0xFF)
            c = 0x178;
        else if (c == 0x161 || c == 0x153 || c == 0x17E)
            c = static_cast<char16_t>(c - 1);
    }
    return out;
}

namespace {
char* g_tokenPosition = nullptr;
}

// Pass the text on the first call and null for each later token. The text is modified, and the
// tokens returned point into it, so it must outlive them. With quotes set and a space as
// delimiter, the text a "b c" gives a and then b c. If nothing is left behind the last cut, the
// next token is empty, and the call after that returns null.
char* strtokA(char* text, const char* delimiters, bool quotes)
{
    char* p = text ? text : g_tokenPosition;
    if (!p)
        return nullptr;
    auto isDelimiter = [delimiters](char c) {
        for (const char* d = delimiters; d && *d; ++d)
            if (*d == c)
                return true;
        return false;
    };
    // An opening quote is not skipped even when it is listed as a delimiter, since it has to start
    // a quoted token below.
    while (*p && isDelimiter(*p) && !(quotes && *p == '"'))
        ++p;
    char* start = p;
    char* end = nullptr;
    if (quotes && *p == '"') {
        start = ++p;
        while (*p && *p != '"')
            ++p;
    } else {
        while (*p && !isDelimiter(*p) && !(quotes && *p == '"'))
            ++p;
    }
    end = p;
    if (*end) {
        *end = '\0';
        g_tokenPosition = end + 1;
    } else {
        g_tokenPosition = nullptr;
    }
    return start;
}

std::size_t std_replace(std::string& s, const std::string& what, const std::string& with)
{
    // An empty search text would match at every position, and the loop would not end.
    if (what.empty())
        return s.size();
    std::size_t p = 0;
    while (p < s.size()) {
        std::size_t k = 0;
        while (p + k < s.size() && k < what.size() && s[p + k] == what[k])
            ++k;
        if (k == what.size()) {
            s.replace(p, what.size(), with);
            // Resume behind the inserted text, so that a replacement containing the search
            // text is not searched again.
            p += std::max(what.size(), with.size());
        } else {
            p += k ? k : 1;
        }
    }
    return s.size();
}

// Splits a text into lines that fit both maxWidth and maxChars and returns how many were written,
// or -1 for unusable arguments. Each entry of lines needs room for maxChars + 1 characters. The
// text itself is changed, because the blank at a break is overwritten. Whatever is left after
// maxLines lines is dropped.
int BreakText(char* text, const TextWidthFunction& width, int maxWidth, char** lines, int maxLines, int maxChars)
{
    if (maxLines < 1 || maxChars < 2 || !lines || !text || !*text || !width)
        return -1;
    const std::size_t limit = static_cast<std::size_t>(maxChars);
    auto fits = [&](const char* p, std::size_t length) { return length <= limit && width(p, length) <= maxWidth; };
    auto copyLine = [&](int i, const char* p, std::size_t length) {
        std::memcpy(lines[i], p, length);
        lines[i][length] = '\0';
    };

    int i = 0;
    char* p = text;
    while (*p && i < maxLines) {
        const std::size_t rest = std::strlen(p);
        if (fits(p, rest)) {
            copyLine(i++, p, rest);
            break;
        }
        // q: the first length at which the prefix no longer fits (the whole rest at most).
        std::size_t q = 1;
        while (q < rest && fits(p, q))
            ++q;
        std::size_t candidate = q;
        // The last blank before q wins, which makes the line as long as possible. With width 5 and
        // one unit per character, "hello big world" has q = 6 and breaks at index 5; "big" and
        // "world" follow.
        for (std::size_t r = 0; r < q; ++r)
            if (p[r] == ' ' || (p[r] == '\t' && r != 0))
                candidate = r;
        if (candidate < q) {
            p[candidate] = '\0';
            copyLine(i, p, candidate);
            p += candidate + 1;
        } else {
            // Without a blank the word is cut before the character that overflowed. At least one
            // character is taken, even if it is too wide, so that the loop moves on.
            const std::size_t length = q > 1 ? q - 1 : 1;
            copyLine(i, p, length);
            p += length;
        }
        ++i;
    }
    return i;
}

}  // namespace NVelLib
