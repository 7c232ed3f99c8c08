/*
 * Answers section and key queries from an ini file in one of two ways, chosen by m_bActive. When
 * active, LoadRes maps the file from the archive container and indexes its sections; a section's
 * lines are parsed at its first query and cached. When inactive, each query tries a profile file
 * in the user's personal folder, then maps the archive's file again and scans it. The index and
 * the cached lines hold offsets into the mapping, so they must go when it goes. Lookups are const
 * yet fill the line cache, so they do change shared state.
 */
#include "Support/CIniFile.h"

#include "Support/CArchiveManager.h"

#include "OrvaneArchive.h"
#include "Win32Compat.h"
#include "Win32Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace NVelLib {

namespace {

// The original's header buffer held this many characters.
constexpr std::size_t MaxHeaderLength = 1023;

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(const char* text)
{
    std::string s(text);
    for (char& c : s)
        c = Lower(c);
    return s;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Cuts the text to size - 1 characters, adds the terminator and returns the count without it:
// "hello" into 4 bytes gives "hel" and 3. memmove allows the text to overlap the buffer, as when a
// caller passes its own buffer as the default text.
std::uint32_t CopyCut(const char* text, std::size_t n, char* buffer, std::uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memmove(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

// Removes the first occurrence of a two-character text.
void RemoveFirst(std::string& s, const char* two)
{
    const auto at = s.find(two);
    if (at != std::string::npos)
        s.erase(at, 2);
}

}  // namespace

CIniFile::CIniFile() = default;

CIniFile::~CIniFile()
{
    ReleaseMapping();
}

bool CIniFile::LoadRes(const char* name, const void* /*data*/)
{
    if (!m_bActive)
        return true;
    // A second load replaces the first.
    ReleaseMapping();
    m_sPath = name ? name : "";
    std::string mapped = m_sPath;
    // The mapping is asked for without a leading "./" or ".\", so ".\data\a.ini" becomes
    // "data\a.ini"; m_sPath keeps the name as given.
    if (mapped.size() > 2 && mapped[0] == '.' && (mapped[1] == '/' || mapped[1] == '\\'))
        mapped.erase(0, 2);
    const void* data = nullptr;
    std::uint32_t size = 0;
    const arc_container container = ArchiveContainer();
    if (!container || !arc_CreateMemMapped(container, mapped.c_str(), &data, &size))
        return false;
    // m_pData is not set yet, so ReleaseMapping would skip this mapping; it has to be released
    // here.
    if (size == 0 || !data) {
        arc_ReleaseMemMapped(container, mapped.c_str());
        return false;
    }
    // Mappings are released by name, so the exact name used to create this one is kept.
    m_sMappedName = mapped;
    m_pData = static_cast<const char*>(data);
    m_uLength = size;
    BuildIndex();
    return true;
}

bool CIniFile::SaveRes(const char* /*name*/)
{
    return false;
}

void CIniFile::Unload()
{
    Reset();
}

void CIniFile::ReleaseMapping()
{
    if (m_pData)
        arc_ReleaseMemMapped(ArchiveContainer(), m_sMappedName.c_str());
    m_pData = nullptr;
    m_uLength = 0;
    m_sMappedName.clear();
    m_mapSections.clear();
    m_sectionLines.clear();
}

// m_sPath survives, so inactive lookups and profile writes go on with the path of the last load
// made while active.
void CIniFile::Reset()
{
    m_bActive = false;
    ReleaseMapping();
}

// Switching on only sets the flag. Until a LoadRes follows, active lookups have no data and the
// callers get their defaults; switching off drops the mapping.
bool CIniFile::SetActive(bool active)
{
    const bool previous = m_bActive;
    if (!active)
        Reset();
    m_bActive = active;
    return previous;
}

// One pass over the data notes for each section where its lines start and where the next header
// begins; an end of 0 means up to the end of the data. A ';' hides the rest of its line wherever
// it stands, so the bracket in "a=1;[x]" opens nothing.
void CIniFile::BuildIndex()
{
    m_mapSections.clear();
    m_sectionLines.clear();
    const char* d = m_pData;
    const std::size_t len = m_uLength;
    // The section whose end the next header sets.
    std::pair<std::int32_t, std::int32_t>* open = nullptr;
    std::size_t i = 0;
    while (i < len) {
        if (d[i] == ';') {
            while (i < len && !IsLineBreak(d[i]))
                ++i;
            while (i < len && IsLineBreak(d[i]))
                ++i;
            continue;
        }
        if (d[i] == '[') {
            if (open)
                open->second = static_cast<std::int32_t>(i);
            std::size_t textEnd = i + 1;
            while (textEnd < len && d[textEnd] != ']' && !IsLineBreak(d[textEnd]))
                ++textEnd;
            // The section starts where its header line ends: at its CR, the character before
            // its LF, a zero byte or the last byte.
            std::size_t start = i + 1;
            // With a bare LF, as in "[ab]\nk=1", the range begins at the ']'. SectionLines then
            // meets a line of that one character and drops it, as it has no '='.
            while (start + 1 < len && d[start] != '\r' && d[start] != '\0' && d[start + 1] != '\n')
                ++start;
            // A '[' as the very last byte would otherwise start its section past the data.
            if (start >= len)
                start = len - 1;
            std::size_t first = i + 1;
            const std::size_t last = std::min(textEnd, i + 1 + MaxHeaderLength);
            while (first < last && (d[first] == ' ' || d[first] == '\t'))
                ++first;
            std::size_t stop = first;
            // The name ends at its first blank, so "[ Main Menu ]" is indexed as "main".
            while (stop < last && d[stop] != ' ' && d[stop] != '\t')
                ++stop;
            std::string name(d + first, stop - first);
            for (char& c : name)
                c = Lower(c);
            auto [it, inserted] = m_mapSections.emplace(name, std::make_pair(static_cast<std::int32_t>(start), 0));
            // A repeated header reopens its first entry, which then runs over everything up
            // to the next header.
            if (!inserted)
                it->second.second = 0;
            // The pointer stays good while further sections are added, because the map does not
            // move its entries on insertion.
            open = &it->second;
        }
        ++i;
    }
}

// Parses a section once and keeps the result under its lower-case name. The returned reference
// holds until ReleaseMapping or BuildIndex clears the cache.
const std::vector<CIniFile::SLine>& CIniFile::SectionLines(const std::string& section,
                                                           const std::pair<std::int32_t, std::int32_t>& range) const
{
    const auto known = m_sectionLines.find(section);
    if (known != m_sectionLines.end())
        return known->second;
    std::vector<SLine>& lines = m_sectionLines[section];
    const char* d = m_pData;
    std::size_t pos = static_cast<std::size_t>(range.first);
    std::size_t end = range.second == 0 ? m_uLength : static_cast<std::size_t>(range.second);
    if (end > m_uLength)
        end = m_uLength;
    while (pos < end) {
        // Blanks before a key are skipped and so don't count in the key comparison; a zero byte
        // ends a line like a line break.
        while (pos < end && (d[pos] == ' ' || d[pos] == '\t' || IsLineBreak(d[pos]) || d[pos] == '\0'))
            ++pos;
        if (pos >= end)
            break;
        const std::size_t lineStart = pos;
        std::size_t lineEnd = pos;
        std::size_t valueStart = 0;
        while (lineEnd < end && !IsLineBreak(d[lineEnd]) && d[lineEnd] != '\0') {
            // Each further '=' moves the start on, so the value follows the last one: "a=b=c"
            // holds "c".
            if (d[lineEnd] == '=')
                valueStart = lineEnd + 1;
            ++lineEnd;
        }
        // Only key=value lines count: a line without "=" holds no value.
        if (valueStart != 0) {
            // The lowered text serves only sorting and matching; values are copied from the mapped
            // data through the offsets and keep their case.
            std::string lowered(d + lineStart, lineEnd - lineStart);
            for (char& c : lowered)
                c = Lower(c);
            lines.push_back({std::move(lowered), static_cast<std::uint32_t>(lines.size()),
                             static_cast<std::uint32_t>(valueStart), static_cast<std::uint32_t>(lineEnd)});
        }
        pos = lineEnd;
    }
    // Sorting allows the binary search in FindActive; the order number saved with each line still
    // tells its place in the file.
    std::stable_sort(lines.begin(), lines.end(), [](const SLine& a, const SLine& b) { return a.lowered < b.lowered; });
    return lines;
}

// A line answers when it begins with the key, so a key matches longer ones too: with "posx=4"
// ahead of "pos=7", asking for "pos" gives "4". Blanks around the value are kept, whereas
// FindInactive trims them.
bool CIniFile::FindActive(const char* section, const char* key, char* buffer, std::uint32_t size,
                          std::uint32_t* length) const
{
    if (!m_pData)
        return false;
    const std::string name = LowerText(section);
    const auto it = m_mapSections.find(name);
    if (it == m_mapSections.end())
        return false;
    const std::vector<SLine>& lines = SectionLines(name, it->second);
    // The lines beginning with the key stand together in the sorted list; the first of them in
    // the file answers.
    const std::string lowered = LowerText(key);
    auto startsWithKey = [&](const SLine& l) { return l.lowered.compare(0, lowered.size(), lowered) == 0; };
    // No line that begins with the key sorts before the key itself, so the search lands on the
    // first of the group.
    auto at = std::lower_bound(lines.begin(), lines.end(), lowered,
                               [](const SLine& l, const std::string& k) { return l.lowered < k; });
    const SLine* first = nullptr;
    for (; at != lines.end() && startsWithKey(*at); ++at)
        if (!first || at->order < first->order)
            first = &*at;
    if (!first)
        return false;
    *length = CopyCut(m_pData + first->valueStart, first->end - first->valueStart, buffer, size);
    return true;
}

// The profile file outranks the archive. Nothing is cached: the archive's file is mapped, scanned
// and released within the call.
bool CIniFile::FindInactive(const char* section, const char* key, char* buffer, std::uint32_t size,
                            std::uint32_t* length) const
{
    const std::string profile = ProfilePath();
    if (!profile.empty() && buffer && size) {
        const DWORD n = ::GetPrivateProfileStringA(section, key, "", buffer, size, profile.c_str());
        // Zero stands for a missing key and for an empty value alike, so in both cases the
        // archive's file is asked next.
        if (n != 0) {
            *length = n;
            return true;
        }
    }
    std::string name = m_sPath;
    RemoveFirst(name, ".\\");
    RemoveFirst(name, "./");
    const arc_container container = ArchiveContainer();
    const void* mapped = nullptr;
    std::uint32_t len = 0;
    if (!container || !arc_CreateMemMapped(container, name.c_str(), &mapped, &len))
        return false;
    const char* d = static_cast<const char*>(mapped);
    const std::size_t sectionLength = std::strlen(section);
    const std::size_t keyLength = std::strlen(key);
    std::size_t lineStart = 0;
    bool inSection = false;
    bool hit = false;
    for (std::size_t i = 0; i < len && !hit; ++i) {
        const char c = d[i];
        if (c == '\r') {
            // Steps over the LF of a CR LF pair; the LF branch then arrives at the same place: CR
            // at 10 and LF at 11 both give 12.
            lineStart = i + 2;
        } else if (c == '\n') {
            lineStart = i + 1;
        } else if (c == '[' && i + 1 < len) {
            std::size_t first = i + 1;
            while (first < len && (d[first] == ' ' || d[first] == '\t'))
                ++first;
            std::size_t stop = first;
            while (stop < len && d[stop] != ']' && d[stop] != ' ' && d[stop] != '\t' && d[stop] != '\r')
                ++stop;
            // Section names must agree in full length, so "main" does not open "mainmenu"; keys
            // below are compared only over their own length.
            inSection = stop - first == sectionLength && strncasecmp(d + first, section, sectionLength) == 0;
        } else if (c == '=' && inSection && lineStart + keyLength <= len &&
                   strncasecmp(d + lineStart, key, keyLength) == 0) {
            // The value begins after the first '=' that follows a matching line start, so "a=b=c"
            // gives "b=c" here.
            std::size_t value = i + 1;
            while (value < len && (d[value] == ' ' || d[value] == '\t'))
                ++value;
            std::size_t stop = value;
            while (stop < len && d[stop] != '\r' && d[stop] != '\n')
                ++stop;
            while (stop > value && (d[stop - 1] == ' ' || d[stop - 1] == '\t' || d[stop - 1] == '\r'))
                --stop;
            *length = CopyCut(d + value, stop - value, buffer, size);
            // Ends the scan but not the method, so the mapping is still released below; the value
            // has been copied by then.
            hit = true;
        }
    }
    arc_ReleaseMemMapped(container, name.c_str());
    return hit;
}

// A key found with an empty value returns 0 from the active lookup and does not bring in the
// default, which is used only when nothing was found.
std::uint32_t CIniFile::GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                                 char* buffer, std::uint32_t size) const
{
    std::uint32_t length = 0;
    if (section && key) {
        const bool hit = m_bActive ? FindActive(section, key, buffer, size, &length)
                                   : FindInactive(section, key, buffer, size, &length);
        if (hit)
            return length;
    }
    const char* fallback = defaultText ? defaultText : "";
    return CopyCut(fallback, std::strlen(fallback), buffer, size);
}

std::uint32_t CIniFile::GetPrivateProfileIntA(const char* section, const char* key, std::uint32_t defaultValue) const
{
    char value[512];
    std::uint32_t length = 0;
    if (!section || !key)
        return defaultValue;
    const bool hit = m_bActive ? FindActive(section, key, value, sizeof value, &length)
                               : FindInactive(section, key, value, sizeof value, &length);
    if (!hit)
        return defaultValue;
    // "%i": optional sign, then decimal, octal after a leading 0 or hexadecimal after 0x.
    const char* p = value;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    char* end = nullptr;
    errno = 0;
    // Base 0 reads "0x1F" as 31 and "010" as 8, and stops at the first character that does not
    // fit, so "12abc" is 12. A text without a number gives the default.
    const long long n = std::strtoll(p, &end, 0);
    if (end == p)
        return defaultValue;
    // Keeps the low 32 bits, so "-1" comes back as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(n);
}

// Turns the loaded path into one below the personal folder: ".\Data\a.ini" becomes
// "<folder>/Tidemark2/Data/a.ini". An empty result means there is no profile, and callers must
// test for it.
std::string CIniFile::ProfilePath() const
{
    std::string rel = m_sPath;
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    while (rel.size() >= 2 && rel[0] == '.' && rel[1] == '/')
        rel.erase(0, 2);
    // Paths from the root or with a drive letter are refused, since they cannot be hung below the
    // folder.
    if (rel.empty() || rel[0] == '/' || (rel.size() > 1 && rel[1] == ':'))
        return std::string();
    std::size_t start = 0;
    while (start <= rel.size()) {
        const auto slash = rel.find('/', start);
        const std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Only a whole part equal to ".." would climb out of the folder; a name such as "a..b" is
        // accepted.
        if (part == "..")
            return std::string();
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    char folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK || !folder[0])
        return std::string();
    return std::string(folder) + "/Tidemark2/" + rel;
}

// Writes to the profile file and never to the archive. Active lookups read only the mapped data,
// so a written value shows up in inactive lookups alone.
bool CIniFile::WritePrivateProfileStringA(const char* section, const char* key, const char* value) const
{
    const std::string profile = ProfilePath();
    if (profile.empty() || !MakeSureDirectoryPathExists(profile.c_str()))
        return false;
    return ::WritePrivateProfileStringA(section, key, value, profile.c_str()) == 1;
}

// Names are stored in lower case and compared exactly here, so the prefix must be in lower case as
// well. An empty prefix counts each indexed section, a null one gives 0.
int CIniFile::Count(const char* prefix) const
{
    if (!prefix)
        return 0;
    const std::size_t n = std::strlen(prefix);
    int count = 0;
    for (const auto& entry : m_mapSections)
        if (entry.first.compare(0, n, prefix) == 0 && entry.first.size() >= n)
            ++count;
    return count;
}

// Appends to the list without clearing it and gives the names in lower case. Here the prefix may
// be in either case, and null selects each indexed section.
void CIniFile::rGetSections(const char* prefix, std::list<std::string>& sections) const
{
    const std::size_t n = prefix ? std::strlen(prefix) : 0;
    for (const auto& entry : m_mapSections)
        if (!prefix || (entry.first.size() >= n && strncasecmp(entry.first.c_str(), prefix, n) == 0))
            sections.push_back(entry.first);
}

}  // namespace NVelLib
