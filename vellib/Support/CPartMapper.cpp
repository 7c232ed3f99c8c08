/*
 * Merges part-map files into one ordered map from a part name's hash to a page name and index, and
 * turns a part name into a counted page or texture handle. Find hashes the name for both lookups,
 * and the handle's constructor then asks the resource manager for the resource. Only hashes are
 * kept, so a part name cannot be read back from the map. m_uEntryCount follows the map's size
 * after each change.
 */
#include "Support/CPartMapper.h"

#include "Src/CVelFile.h"
#include "Src/HashName.h"

#include <algorithm>

namespace NVelLib {

CPartMapper* g_pPartMapper = nullptr;

namespace {

constexpr int Code(int number)
{
    // Puts 0x564C in the high half and the number in the low half, so Code(10) is 0x564C000A.
    return (0x564C << 16) | number;
}

// The smallest entry in a file: hash, an empty page name and the index.
constexpr std::uint32_t kMinEntrySize = 12;

}  // namespace

CPMExceptionMapExists::CPMExceptionMapExists(const std::string& fileName)
    : NOrvane::CException(Code(10), "%s", "Partmap already loaded")
{
    AddInfo("map-filename", "%s", fileName.c_str());
}

CPMExceptionHashCollision::CPMExceptionHashCollision(const std::string& pageName)
    : NOrvane::CException(Code(11), "%s", "Hash Collision")
{
    AddInfo("resource-filename", "%s", pageName.c_str());
}

CPMExceptionTextureNotFound::CPMExceptionTextureNotFound(const char* partName)
    : NOrvane::CException(Code(12), "%s", "Texture not found, possible not exported or failure during export")
{
    AddInfo("Texturename", "%s", partName ? partName : "");
}

CPartMapper::CPartMapper() = default;
CPartMapper::~CPartMapper() = default;

bool CPartMapper::LoadMap(const std::string& fileName)
{
    if (std::find(m_listLoadedMaps.begin(), m_listLoadedMaps.end(), fileName) != m_listLoadedMaps.end())
        throw CPMExceptionMapExists(fileName);
    CVelFile file(VelFileCurrentVersion);
    if (!file.Open(fileName.empty() ? DefaultMapFile : fileName.c_str(), CVersionedFile::FileModeRead))
        return false;
    // Listed before the entries are read: a file that throws part-way has left entries in the map,
    // and a second try stops at CPMExceptionMapExists.
    m_listLoadedMaps.push_back(fileName);
    std::uint32_t count = 0;
    file >> count;
    // The product is taken in 64 bits: in 32 bits a count of 0x40000000 times 12 would wrap to 0
    // and pass.
    if (static_cast<std::uint64_t>(count) * kMinEntrySize > file.BytesLeft())
        throw CVFExceptionBadLength(file.FileName(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t hash = 0;
        char page[MaxPageName + 1];
        std::int32_t index = 0;
        file >> hash >> page >> index;
        if (!m_mapEntries.emplace(hash, SEntry{page, index}).second)
            throw CPMExceptionHashCollision(page);
        // Updated per entry so that the count still matches the map when a later entry throws.
        m_uEntryCount = static_cast<std::uint32_t>(m_mapEntries.size());
    }
    return true;
}

bool CPartMapper::SaveMap(const std::string& fileName) const
{
    CVelFile file(VelFileCurrentVersion);
    if (!file.Open(fileName.empty() ? DefaultMapFile : fileName.c_str(), CVersionedFile::FileModeWrite))
        return false;
    try {
        file << static_cast<std::uint32_t>(m_mapEntries.size());
        for (const auto& [hash, entry] : m_mapEntries)
            file << hash << entry.page << entry.index;
    } catch (const CVFBaseException&) {
        return false;
    }
    file.Close();
    return true;
}

const CPartMapper::SEntry& CPartMapper::Find(const char* part) const
{
    const auto it = m_mapEntries.find(HashName(part));
    if (it == m_mapEntries.end())
        throw CPMExceptionTextureNotFound(part);
    return it->second;
}

CResPtr<RT_TEXTUREPAGE, CTexturePage> CPartMapper::MapPartToTex(const char* part, int* index) const
{
    const SEntry& entry = Find(part);
    if (index)
        *index = entry.index;
    return CResPtr<RT_TEXTUREPAGE, CTexturePage>(entry.page.c_str(), nullptr);
}

CResPtr<RT_TEXTURE, CTexture> CPartMapper::MapPartToTexture(const char* part) const
{
    const SEntry& entry = Find(part);
    const int index = entry.index;
    // The address of the local index is enough, because the load runs inside the handle's
    // constructor and CTexture::LoadRes copies the number. When the texture is already held, the
    // pointer is not read.
    return CResPtr<RT_TEXTURE, CTexture>(CTexture::ResourceName(entry.page.c_str(), index).c_str(), &index);
}

bool CPartMapper::AddMappingCompat(const char* page, const char* part, int index)
{
    std::string name = page ? page : "";
    // Cut to what LoadMap's page array can hold, so that the entry still fits when a saved map is
    // read again.
    if (name.size() > MaxPageName)
        name.resize(MaxPageName);
    const bool added = m_mapEntries.emplace(HashName(part), SEntry{name, index}).second;
    m_uEntryCount = static_cast<std::uint32_t>(m_mapEntries.size());
    return added;
}

void CPartMapper::RemoveMapping(const char* page)
{
    const std::string name = page ? page : "";
    for (auto it = m_mapEntries.begin(); it != m_mapEntries.end();)
        it = it->second.page == name ? m_mapEntries.erase(it) : std::next(it);
    m_uEntryCount = static_cast<std::uint32_t>(m_mapEntries.size());
}

}  // namespace NVelLib
