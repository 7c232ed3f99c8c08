// String helpers of the library for narrow (code page 1252) and UTF-16 text: bounded copies,
// printf-style formatting into string objects, conversions, trims, case, a quote-aware
// tokenizer and path completion.
#pragma once

#include "Src/VelFormat.h"

#include "OrvaneException.h"

#include <cstddef>
#include <functional>
#include <string>

namespace NVelLib {

// Thrown by the formatters for results of 4096 characters or more.
class CSFPrintfException : public NOrvane::CException {
public:
    static constexpr int kCode = 0x564C001E;
    CSFPrintfException(const char* version, const std::string& format);
};

// The largest result of std_sprintf and std_wsprintf, in characters.
inline constexpr std::size_t kFormatLimit = 4095;

// Copies at most n bytes as strncpy does, then always zero-terminates the n bytes. n = 0
// writes nothing.
char* check_strncpy(char* destination, const char* source, unsigned n);
// Does nothing; answers null.
char* inttotext(int value, char* buffer, int radix);
// Each byte zero-extended, terminator included; answers the position behind the terminator.
char16_t* CharToUnicode(const char* source, char16_t* destination);

// One unit per byte (zero-extended) and one byte per unit (low 8 bits): no code page.
void std_StringToWString(const std::string& in, std::u16string& out);
void std_WStringToString(const std::u16string& in, std::string& out);
// Through a code page (0 and 1252: Windows-1252; 65001: UTF-8). The result ends at the first
// zero.
std::u16string StringToWString(const std::string& text, unsigned codePage);
std::string WStringToString(const std::u16string& text, unsigned codePage);

int std_vsprintf(std::string& out, const char* format, const CFormatArg* args, std::size_t count);
int std_vwsprintf(std::u16string& out, const char16_t* format, const CFormatArg* args, std::size_t count);

// Formats with the library's rules ("%s" takes text of the format's width, "%S" of the other).
// A result of fewer than 4096 characters goes to out and its length is answered; otherwise
// CSFPrintfException is thrown and out keeps its value.
template <class... Args>
int std_sprintf(std::string& out, const char* format, const Args&... args)
{
    const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
    return std_vsprintf(out, format, list, sizeof...(Args));
}
template <class... Args>
int std_wsprintf(std::u16string& out, const char16_t* format, const Args&... args)
{
    const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
    return std_vwsprintf(out, format, list, sizeof...(Args));
}

// The absolute form of the path ("." and ".." resolved) in the buffer, or null when it fails
// or does not fit.
char* MakeWellFormedPath(const char* path, char* buffer, unsigned size);
char16_t* MakeWellFormedPath(const char16_t* path, char16_t* buffer, unsigned size);

// The system's text for the last error code; empty when it has none.
std::string StdGetLastError();

// Tab, space and line feed. std_trimright keeps a string made only of them.
void std_trimleft(std::string& s);
void std_trimright(std::string& s);
void std_trim(std::string& s);
void std_trimleft(std::u16string& s);
void std_trimright(std::u16string& s);
void std_trim(std::u16string& s);
// Space and tab. The narrow forms empty a string made only of them, the UTF-16 forms keep it.
void TrimLeft(std::string& s);
void TrimRight(std::string& s);
void TrimLeft(std::u16string& s);
void TrimRight(std::u16string& s);

// Lowers A-Z up to the terminator; answers the position of the terminator (null for null).
char* ToLower(char* text);
void std_makelower(std::string& s);
void ToLower(std::string& s);
void ToUpper(std::string& s);
void ToLower(std::u16string& s);
void ToUpper(std::u16string& s);
// German upper case (code page 1252): ä becomes Ä.
std::string MakeUpper(const std::string& s);
std::u16string MakeUpper(const std::u16string& s);

// The next token of the text (null text: continue the last one), see the library notes.
char* strtokA(char* text, const char* delimiters, bool quotes);

// Replaces occurrences of what by with in place; answers the final length. An empty what
// leaves s unchanged.
std::size_t std_replace(std::string& s, const std::string& what, const std::string& with);

// How wide the first length characters of a text are in pixels, as a font measures them.
using TextWidthFunction = std::function<int(const char* text, std::size_t length)>;

// Breaks a text into at most maxLines lines of at most maxWidth pixels and maxChars characters,
// at the last space (or tab not at a line's start) that keeps a line within both; a word too
// long for a line is cut. Each buffer of lines holds maxChars characters and a terminator. The
// space a line is broken at becomes a zero byte in the text. Answers the number of lines, or -1
// for unusable arguments. A font's measuring supplies width.
int BreakText(char* text, const TextWidthFunction& width, int maxWidth, char** lines, int maxLines, int maxChars);

}  // namespace NVelLib
