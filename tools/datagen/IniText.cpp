/*
 * Reads UTF-8 ini text into ordered sections and builds ini output in Windows-1252. ParseIniSource
 * cuts the text into trimmed lines and adds key lines to the last section opened, so a key needs a
 * section above it. CIniText gathers its output as UTF-8 with bare line feeds, and Bytes converts
 * the whole at the end. A character outside the code page therefore throws in Bytes, not when the
 * key is added.
 */
#include "datagen/IniText.h"

#include <stdexcept>

namespace NDemoData {

std::string Utf8ToCp1252(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Only two-byte sequences reach the Latin-1 letters the game's texts use.
        if ((c & 0xe0) != 0xc0 || i + 1 >= utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xc0) != 0x80)
            throw std::runtime_error("text is not UTF-8 of the Windows-1252 letters: " + utf8);
        // Five bits of the lead byte and six of the next: C3 A9 gives (3 << 6) | 0x29 = 0xE9. The
        // range check below also rejects overlong forms such as C1 81.
        const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
        if (code < 0xa0 || code > 0xff)
            throw std::runtime_error("character not in Windows-1252 as written: " + utf8);
        out += static_cast<char>(code);
        i += 2;
    }
    return out;
}

namespace {
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

const std::string* SIniSection::Find(const std::string& key) const
{
    // With duplicate keys the first wins. The pointer refers into keys, so it lasts only while
    // that vector is unchanged.
    for (const auto& [k, v] : keys) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

std::vector<SIniSection> ParseIniSource(const std::string& text, const std::string& what)
{
    std::vector<SIniSection> sections;
    size_t pos = 0;
    unsigned lineNo = 0;
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        const std::string line = Trim(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        // One past the end stops the loop after a last line without a line feed.
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        const auto fail = [&](const char* why) {
            throw std::runtime_error(what + " line " + std::to_string(lineNo) + ": " + why);
        };
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3)
                fail("malformed section");
            sections.push_back(SIniSection{line.substr(1, line.size() - 2), {}});
            continue;
        }
        // The first '=' splits, so "a=b=c" gives the value "b=c"; an empty value is accepted.
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            fail("expected key=value");
        if (sections.empty())
            fail("key outside a section");
        sections.back().keys.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return sections;
}

void CIniText::Section(const std::string& name)
{
    if (!m_text.empty())
        m_text += "\n";
    m_text += "[" + name + "]\n";
}

void CIniText::Key(const std::string& key, const std::string& value)
{
    m_text += key + "=" + value + "\n";
}

std::string CIniText::Bytes() const
{
    const std::string text = Utf8ToCp1252(m_text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace NDemoData
