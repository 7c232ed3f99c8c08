// The part map: for a part name (by its HashName) the texture page that holds the picture and
// its part index there. Each script folder brings a "Partmap.007"; all loaded maps merge into
// one.
#pragma once

#include "Support/CResPtr.h"
#include "Support/CTexture.h"
#include "Support/CTexturePage.h"

#include "OrvaneException.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace NVelLib {

// "Partmap already loaded", detail "map-filename".
class CPMExceptionMapExists : public NOrvane::CException {
public:
    explicit CPMExceptionMapExists(const std::string& fileName);
};

// "Hash Collision", detail "resource-filename" (the page of the colliding entry).
class CPMExceptionHashCollision : public NOrvane::CException {
public:
    explicit CPMExceptionHashCollision(const std::string& pageName);
};

// "Texture not found, possible not exported or failure during export", detail "Texturename".
class CPMExceptionTextureNotFound : public NOrvane::CException {
public:
    explicit CPMExceptionTextureNotFound(const char* partName);
};

class CPartMapper : public virtual sigc::trackable {
public:
    // Used when LoadMap or SaveMap get an empty name; a script folder's map is the folder
    // followed by MapFileName.
    static constexpr const char* DefaultMapFile = "scripts\\Partmap.007";
    static constexpr const char* MapFileName = "Partmap.007";
    // Longest page name, without its zero.
    static constexpr std::size_t MaxPageName = 511;

    struct SEntry {
        std::string page;
        std::int32_t index = 0;
    };

    CPartMapper();
    ~CPartMapper();

    // Merges a part-map file. False when it cannot be opened; a name loaded before throws
    // CPMExceptionMapExists, a hash already mapped CPMExceptionHashCollision (the entries read
    // before stay), a damaged file a CVFBaseException.
    bool LoadMap(const std::string& fileName);
    // Writes the whole map, in ascending hash order; false when the file cannot be made.
    bool SaveMap(const std::string& fileName) const;

    // The page of a part (counted), its index into *index; an unknown part throws
    // CPMExceptionTextureNotFound.
    CResPtr<RT_TEXTUREPAGE, CTexturePage> MapPartToTex(const char* part, int* index) const;
    CResPtr<RT_TEXTURE, CTexture> MapPartToTexture(const char* part) const;

    // False when the part's hash is mapped already (the old entry stays).
    bool AddMappingCompat(const char* page, const char* part, int index);
    // Removes every entry of that page.
    void RemoveMapping(const char* page);

    std::uint32_t EntryCount() const { return m_uEntryCount; }
    const std::map<std::uint32_t, SEntry>& Entries() const { return m_mapEntries; }
    const std::list<std::string>& LoadedMaps() const { return m_listLoadedMaps; }

private:
    const SEntry& Find(const char* part) const;

    std::map<std::uint32_t, SEntry> m_mapEntries;
    std::uint32_t m_uEntryCount = 0;
    std::list<std::string> m_listLoadedMaps;
};

// The process-wide part mapper, alive between the library's start and its stop.
extern CPartMapper* g_pPartMapper;

}  // namespace NVelLib
