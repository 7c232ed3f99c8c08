/*
 * Shares resources by name: CreateRes hands out the object already held under the name's hash or
 * makes and loads a new one, and DecRefCnt deletes it when its last reference goes. Both can be
 * re-entered, since loading a texture requests its page and deleting a texture releases it, so the
 * map is brought up to date before such calls. The manager owns the objects through plain
 * pointers, and its destructor deletes what is left.
 */
#include "Support/CResManager.h"

#include "Src/CLogger.h"
#include "Src/HashName.h"
#include "Support/CCursor.h"
#include "Support/CFont.h"
#include "Support/CIniFile.h"
#include "Support/CSoundEffect.h"
#include "Support/CTexture.h"
#include "Support/CTexturePage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace NVelLib {

CResManager* g_pResMgr = nullptr;

namespace {

constexpr int Code(int number)
{
    return (0x564C << 16) | number;
}

// Makes "Data\A.ini" and "data/a.INI" compare equal. Only ASCII letters are folded; other bytes
// compare as they are.
char Fold(char c)
{
    if (c == '\\')
        return '/';
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names of resources are data paths: the same file with either slash and in any case. The
// stored name is cut to its field, so only that much of the requested name is compared.
bool SameResourceName(const char* stored, const char* requested)
{
    const char* r = requested ? requested : "";
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(CManagedRes::MaxNameLength) && stored[i] && r[i]; ++i)
        if (Fold(stored[i]) != Fold(r[i]))
            return false;
    // Equal when all 511 kept characters matched, or when both names end at the same place: "a"
    // against "ab" stops at i = 1 with a zero against 'b' and differs.
    return i == static_cast<std::size_t>(CManagedRes::MaxNameLength) || stored[i] == r[i];
}

}  // namespace

CRMExceptionResNotAdded::CRMExceptionResNotAdded(const char* name)
    : NOrvane::CException(Code(20), "%s", "Resourcecreation failed")
{
    AddInfo("resource-filename", "%s", name ? name : "");
}

CRMExceptionHashCollision::CRMExceptionHashCollision(const char* name)
    : NOrvane::CException(Code(21), "%s", "Hashvalue Collision")
{
    AddInfo("resource-filename", "%s", name ? name : "");
}

CRMExceptionDifferentType::CRMExceptionDifferentType(int stored, int requested)
    : NOrvane::CException(Code(22), "%s", "Requested Resource has different type")
{
    AddInfo("typeof-resource-already-loaded", "%i", stored);
    AddInfo("typeof-resource-new", "%i", requested);
}

CRMExceptionUnknownType::CRMExceptionUnknownType(int type)
    : NOrvane::CException(Code(23), "%s", "Requested Resource has unknown type")
{
    AddInfo("typeof-resource", "%i", type);
}

CResManager::CResManager() = default;

CResManager::~CResManager()
{
    if (!m_mapResources.empty() && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, ".\\Support\\VelResrcManager", 34,
                       "CResManager: Resourcemap isn't empty in ~CResManager! %i Resources are still open.\n",
                       static_cast<int>(m_mapResources.size()));
    // Deleting a resource may release others it holds (a texture its page), so take one at a
    // time from the map; a release of one already deleted is ignored.
    m_bClosing = true;
    // Starts again from begin() each time, because deleting a texture can release its page and
    // erase that entry too, which would leave a held iterator dangling.
    while (!m_mapResources.empty()) {
        CManagedRes* r = m_mapResources.begin()->second;
        for (auto it = m_mapResources.begin(); it != m_mapResources.end();)
            it = it->second == r ? m_mapResources.erase(it) : std::next(it);
        r->Unload();
        DeleteResource(r->Type(), r);
    }
}

CManagedRes* CResManager::NewResource(EResourceType type)
{
    switch (type) {
    case RT_INIFILE:
        return new CIniFile;
    case RT_TEXTUREPAGE:
        return new CTexturePage;
    case RT_TEXTURE:
        return new CTexture;
    case RT_FONT:
        return new CFont;
    case RT_SOUNDEFFECT:
        return new CSoundEffect;
    case RT_CURSOR:
        return new CCursor;
    }
    throw CRMExceptionUnknownType(static_cast<int>(type));
}

void CResManager::DeleteResource(EResourceType type, CManagedRes* r)
{
    // The cast turns a negative type into a large number, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (static_cast<std::uint32_t>(type) > RT_TEXTURE)
        throw CRMExceptionUnknownType(static_cast<int>(type));
    delete r;
}

CManagedRes* CResManager::CreateRes(const EResourceType& type, const char* name, const void* data)
{
    const std::uint32_t key = HashName(name);
    const auto found = m_mapResources.find(key);
    if (found != m_mapResources.end()) {
        CManagedRes* r = found->second;
        // Equal hashes do not prove equal names, so the text is compared before the object is
        // shared.
        if (!SameResourceName(r->Name(), name))
            throw CRMExceptionHashCollision(name);
        if (r->Type() != type)
            throw CRMExceptionDifferentType(static_cast<int>(r->Type()), static_cast<int>(type));
        ++r->m_iRefCount;
        return r;
    }
    CManagedRes* r = NewResource(type);
    if (!r)
        return nullptr;
    m_mapResources.emplace(key, r);
    r->SetName(name);
    r->m_iRefCount = 1;
    r->m_eType = type;
    // The entry stays in the map while it loads; a load that fails or throws takes it out.
    auto drop = [&] {
        // The entry goes before the object does, so the map never holds a pointer to a deleted
        // resource.
        const auto it = m_mapResources.find(key);
        if (it != m_mapResources.end() && it->second == r)
            m_mapResources.erase(it);
        DeleteResource(type, r);
    };
    bool loaded = false;
    try {
        loaded = r->LoadRes(name, data);
    } catch (...) {
        drop();
        throw;
    }
    if (!loaded) {
        drop();
        throw CRMExceptionResNotAdded(name);
    }
    return r;
}

int CResManager::IncRefCnt(CManagedRes* r)
{
    if (!r)
        return 0;
    return ++r->m_iRefCount;
}

int CResManager::DecRefCnt(CManagedRes* r)
{
    if (!r)
        return 0;
    // While closing, r may already be deleted, so its address is only compared with those in the
    // map and never followed. This happens when a page was deleted before a texture that holds it.
    if (m_bClosing && std::none_of(m_mapResources.begin(), m_mapResources.end(),
                                   [r](const auto& entry) { return entry.second == r; }))
        return 0;
    // Only the step from 1 to 0 goes on to delete.
    if (r->m_iRefCount != 1)
        return --r->m_iRefCount;
    r->m_iRefCount = 0;
    // Erased before Unload and the delete, so a request for the same name from here on makes a new
    // object.
    for (auto it = m_mapResources.begin(); it != m_mapResources.end();)
        it = it->second == r ? m_mapResources.erase(it) : std::next(it);
    r->Unload();
    DeleteResource(r->Type(), r);
    return 0;
}

}  // namespace NVelLib
