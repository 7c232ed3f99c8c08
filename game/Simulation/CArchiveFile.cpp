/*
 * Reads files through the archive library and lists names by wildcard. A reader holds one library
 * handle, where 0 means closed: Open sets it together with the length, and Close clears both. The
 * finder fills one of two name lists in FindFirst, from the archive container if there is one and
 * from a disc folder otherwise. FindNext and GetFilePath then walk that list by a shared index, so
 * FindFirst has to come first.
 */
#include "Simulation/CArchiveFile.h"

#include "OrvaneArchive.h"
#include "Support/CArchiveManager.h"

#include <algorithm>
#include <cctype>
#include <system_error>

bool CArchiveFile::Open(const char* name)
{
    // Releases an earlier handle before it is overwritten, and leaves the length at 0 if this open
    // fails.
    Close();
    const arc_container container = NVelLib::ArchiveContainer();
    if (container == 0 || name == nullptr)
        return false;
    m_file = arc_CreateFile(container, name);
    if (m_file == 0)
        return false;
    m_length = arc_FileLength(m_file);
    return true;
}

std::uint32_t CArchiveFile::Read(void* buffer, std::uint32_t n)
{
    if (m_file == 0 || buffer == nullptr || n == 0)
        return 0;
    return arc_Read(m_file, buffer, n);
}

std::uint32_t CArchiveFile::Seek(std::int32_t offset, int origin)
{
    if (m_file == 0)
        return 0;
    switch (origin) {
    case FROM_START:
        return arc_Seek(m_file, offset, ARC_SEEK_SET);
    case FROM_END:
        return arc_Seek(m_file, offset, ARC_SEEK_END);
    case FROM_CURRENT:
        return arc_Seek(m_file, offset, ARC_SEEK_CUR);
    default:
        return arc_Seek(m_file, 0, ARC_SEEK_SET);
    }
}

std::uint32_t CArchiveFile::Position() const
{
    return m_file != 0 ? arc_Tell(m_file) : 0;
}

std::uint32_t CArchiveFile::Length() const
{
    return m_file != 0 ? m_length : 0;
}

void CArchiveFile::Close()
{
    if (m_file != 0)
        arc_ReleaseFile(m_file);
    // Zeroing the handle makes a second Close harmless, such as the destructor's after an explicit
    // one.
    m_file = 0;
    m_length = 0;
}

namespace {

char Fold(char c)
{
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

bool CFileFinder::Matches(const std::string& name, const std::string& pattern)
{
    // Iterative match with one back-track point for the last '*'.
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last '*' swallows one more character and matching resumes behind
            // it. With "*ab" on "xaab", the 'x' fails, then the second 'a' fails against 'b', and
            // the retry from index 2 matches to the end.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // With the name used up, leftover stars match the empty run; any other leftover character
    // means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool CFileFinder::FindFirst(const std::string& pattern)
{
    m_found.clear();
    m_disc.clear();
    m_discFolder.clear();
    m_pattern = pattern;
    std::replace(m_pattern.begin(), m_pattern.end(), '/', '\\');
    m_index = 0;
    const arc_container container = NVelLib::ArchiveContainer();
    if (container == 0) {
        const std::size_t cut = pattern.find_last_of("/\\");
        // The cut keeps the trailing slash, so GetFilePath can simply append the name:
        // "maps\*.dat" gives "maps\" and "*.dat".
        m_discFolder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
        const std::string spec = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
        std::string folder = m_discFolder.empty() ? std::string(".") : m_discFolder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // With the error code, a missing or unreadable folder ends the loop instead of throwing.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (Matches(file, spec))
                m_disc.push_back(file);
        }
        // Directory iteration has no specified order.
        std::sort(m_disc.begin(), m_disc.end());
        return !m_disc.empty();
    }
    const arc_iterator it = arc_GetFirstFileStart(container);
    char name[1024];
    while (it != 0 && arc_GetNextFileName(it, name, sizeof name)) {
        const std::string found = name;
        // The whole archive name is compared, so '*' also runs across folder separators here,
        // unlike on disc.
        if (!Matches(found, m_pattern))
            continue;
        // Before the first greater name: equal names keep their order of arrival.
        m_found.insert(std::upper_bound(m_found.begin(), m_found.end(), found), found);
    }
    if (it != 0)
        arc_GetFileNameEnd(it);
    return !m_found.empty();
}

bool CFileFinder::FindNext()
{
    ++m_index;
    const std::size_t count = m_found.empty() ? m_disc.size() : m_found.size();
    if (static_cast<std::size_t>(m_index) >= count) {
        // Parking the index at the count makes GetFilePath return an empty string and keeps
        // repeated calls from running further.
        m_index = static_cast<std::int32_t>(count);
        return false;
    }
    return true;
}

std::string CFileFinder::GetFilePath() const
{
    const std::vector<std::string>& names = m_found.empty() ? m_disc : m_found;
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= names.size())
        return {};
    if (!m_found.empty())
        return m_found[static_cast<std::size_t>(m_index)];
    return m_discFolder + m_disc[static_cast<std::size_t>(m_index)];
}

bool CArchiveFile::ReadWhole(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    CArchiveFile f;
    if (!f.Open(name.c_str()))
        return false;
    bytes.resize(f.Length());
    // An empty file succeeds without a read. After a short read the vector keeps its full size, so
    // only the result tells whether the bytes are complete.
    return bytes.empty() || f.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
}
