// Writing ini files for the game: sections of key=value lines in the 8-bit code page the game
// reads (Windows-1252), with Windows line ends. Sources in data/ are UTF-8; Utf8ToCp1252 turns
// their text into the game's code page.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace NDemoData {

// Converts UTF-8 text to Windows-1252. Throws std::runtime_error for a character the code page
// does not have or for malformed UTF-8.
std::string Utf8ToCp1252(const std::string& utf8);

// One parsed ini source: its sections in order, each with its keys in order.
struct SIniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    const std::string* Find(const std::string& key) const;
};
// Parses ini text: "[name]" lines, "key=value" lines (spaces around both trimmed), ';' or '#'
// comment lines. Throws std::runtime_error naming the line of a malformed entry.
std::vector<SIniSection> ParseIniSource(const std::string& text, const std::string& what);

class CIniText {
public:
    void Section(const std::string& name);
    void Key(const std::string& key, const std::string& value);
    void Key(const std::string& key, long value) { Key(key, std::to_string(value)); }
    // The file's bytes: the text given, converted from UTF-8 to the 8-bit code page.
    std::string Bytes() const;

private:
    std::string m_text;
};

}  // namespace NDemoData
