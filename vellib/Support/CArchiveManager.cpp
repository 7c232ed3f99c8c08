#include "Support/CArchiveManager.h"

#include "Src/VelLibEngine.h"

#include <sys/stat.h>

#include <cstdint>

namespace NVelLib {

CArchiveManager* g_pArchiveMgr = nullptr;

namespace {

// The manager whose container the sound interface reads its samples through.
const CArchiveManager* g_soundContainerOwner = nullptr;

}  // namespace

arc_container ArchiveContainer()
{
    return g_pArchiveMgr ? reinterpret_cast<arc_container>(g_pArchiveMgr->ArchiveHandle()) : 0;
}

NVantorra::IResourceManager* EngineResourceManager()
{
    return IsEngineLoaded() ? g_pEngineResMgr : nullptr;
}

CArchiveManager::CArchiveManager() = default;

CArchiveManager::~CArchiveManager()
{
    // The engine must not keep reading through a released container.
    if (NVantorra::IResourceManager* engine = EngineResourceManager())
        if (m_pContainer && engine->Container() == reinterpret_cast<arc_container>(m_pContainer))
            engine->SetContainer(0);
    if (g_soundContainerOwner == this) {
        if (g_pKPXSound)
            g_pKPXSound->SetContainer(0);
        g_soundContainerOwner = nullptr;
    }
    arc_ReleaseContainer(reinterpret_cast<arc_container>(m_pContainer));
    m_pContainer = nullptr;
}

int CArchiveManager::ContainerMode() const
{
    if (!m_bDiscSearch)
        return ARC_MODE_ARCHIVES_ONLY;
    return m_bDiscFirst ? ARC_MODE_DISC_FIRST : ARC_MODE_DISC_LAST;
}

bool CArchiveManager::CreateContainer()
{
    const arc_container c = arc_CreateContainerEx(ContainerName, ContainerMode());
    if (!c)
        return false;
    m_pContainer = reinterpret_cast<void*>(c);
    // The engine reads its textures, fonts and data blocks through the same container.
    if (NVantorra::IResourceManager* engine = EngineResourceManager()) {
        try {
            engine->SetContainer(c);
        } catch (NVantorra::IBaseException* e) {
            e->AddSourceLocation(".\\Src\\VelArchiveManager", 97);
            throw;
        }
    }
    // And the sound interface its samples.
    if (g_pKPXSound) {
        g_pKPXSound->SetContainer(static_cast<std::uintptr_t>(c));
        g_soundContainerOwner = this;
    }
    return true;
}

bool CArchiveManager::AddArchive(const char* path)
{
    // Our archive library keeps its archives as folders, so what counts as an archive is its
    // own check; here the path only has to exist.
    struct stat st {};
    if (!path || stat(path, &st) != 0)
        return false;
    if (arc_ValidateArchive(path) != 1)
        return false;
    if (!m_pContainer && !CreateContainer())
        return false;
    if (arc_AppendArchive(reinterpret_cast<arc_container>(m_pContainer), path) != 1)
        return false;
    m_sigArchiveAdded.emit();
    return true;
}

}  // namespace NVelLib
