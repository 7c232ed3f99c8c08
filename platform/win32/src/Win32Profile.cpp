/*
 * Reads the whole file into lines for either call, then works on those lines in memory. Reading
 * stops at the first match; writing builds a new list of lines and replaces the file with it, so
 * comments and unrelated keys survive. Both go through HeaderName, KeyLine and Same, which keeps
 * them agreed on what a section and a key are. Nothing is cached between calls, so a change made
 * by another program is seen at the next one.
 */
#include "Win32Profile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const char* fileName, bool* exists)
{
    std::vector<std::string> lines;
    std::ifstream in(fileName, std::ios::binary);
    if (exists)
        *exists = static_cast<bool>(in);
    if (!in)
        return lines;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // A final line without a line feed is still taken, and a closing line feed adds no empty line:
    // "a\r\nb" and "a\r\nb\r\n" both give a and b.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The section name of a header line, or false when the line is none.
bool HeaderName(const std::string& line, std::string* name)
{
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // Text after the bracket is ignored: "[ Sound ] x" is the section Sound.
    const auto close = t.find(']');
    if (close == std::string::npos)
        return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyLine(const std::string& line, std::string* key, std::string* value)
{
    const std::string t = Trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    // The first '=' divides, so "path = a=b" gives the key path and the value a=b.
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    if (value)
        *value = Trim(t.substr(eq + 1));
    return true;
}

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

DWORD CopyOut(const std::string& text, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // One byte is held back for the terminator: a size of 4 cuts "hello" to "hel" and answers 3.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer, DWORD size,
                               const char* fileName)
{
    const std::string fallback = defaultText ? defaultText : "";
    if (!section || !key || !fileName)
        return CopyOut(fallback, buffer, size);
    bool inSection = false;
    for (const std::string& line : ReadLines(fileName, nullptr)) {
        std::string name, value;
        // Sections of the same name that appear more than once are all searched, in file order.
        if (HeaderName(line, &name))
            inSection = Same(name, section);
        else if (inSection && KeyLine(line, &name, &value) && Same(name, key))
            return CopyOut(value, buffer, size);
    }
    return CopyOut(fallback, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section || !fileName)
        return 0;
    std::vector<std::string> lines = ReadLines(fileName, nullptr);
    std::vector<std::string> out;
    bool inSection = false;
    bool sectionSeen = false;
    bool written = false;
    // Adds the key when its section ends without it. It runs at each header, before inSection
    // changes, and once more after the last line. It steps back over blank lines, so the gap
    // before the next header stays below the new key.
    auto closeSection = [&]() {
        if (inSection && !written && key && value) {
            // Behind the section's last line that is not empty.
            auto at = out.end();
            while (at != out.begin() && Trim(*(at - 1)).empty())
                --at;
            out.insert(at, std::string(key) + "=" + value);
            written = true;
        }
    };
    for (const std::string& line : lines) {
        std::string name;
        if (HeaderName(line, &name)) {
            closeSection();
            inSection = Same(name, section);
            sectionSeen = sectionSeen || inSection;
            if (inSection && !key)
                continue;
            out.push_back(line);
            continue;
        }
        if (inSection) {
            if (!key)
                continue;
            if (KeyLine(line, &name, nullptr) && Same(name, key)) {
                // The first match takes the new value and later duplicates are dropped; with a
                // null value every match goes.
                if (value && !written)
                    out.push_back(std::string(key) + "=" + value);
                written = written || value;
                continue;
            }
        }
        out.push_back(line);
    }
    closeSection();
    if (!sectionSeen && key && value) {
        out.push_back(std::string("[") + section + "]");
        out.push_back(std::string(key) + "=" + value);
    }
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        return 0;
    for (const std::string& line : out)
        file << line << "\r\n";
    // Flushed before the check so that a failed write shows in the stream's state.
    file.flush();
    return file ? 1 : 0;
}
