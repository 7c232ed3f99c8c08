// The archive manager: owns the one archive container through which every data file of the
// library and the game is read. The container joins the data archives in the order they are
// added and, with disc search on, looks into the data folder too (before or after them).
#pragma once

#include "OrvaneArchive.h"

#include <sigc++/sigc++.h>

namespace NVelLib {

class CArchiveManager {
public:
    // The container's name in the archive library.
    static constexpr const char* ContainerName = "VELLIB_CONT";

    CArchiveManager();
    ~CArchiveManager();
    CArchiveManager(const CArchiveManager&) = delete;
    CArchiveManager& operator=(const CArchiveManager&) = delete;

    // The container, null before the first archive was added.
    void* ArchiveHandle() const { return m_pContainer; }

    // Read only when the container is made (on the first AddArchive); later changes do nothing.
    void EnableDiscSearch(bool on) { m_bDiscSearch = on; }
    void SearchDiscFirst(bool on) { m_bDiscFirst = on; }

    // Checks and appends one archive; true when it was added.
    bool AddArchive(const char* path);

    // Emitted once after every archive that was appended.
    sigc::signal<void()>& SignalArchiveAdded() { return m_sigArchiveAdded; }

    // The archive library's mode for the current flags: 0 no disc search, 1 disc first,
    // 4 disc after the archives.
    int ContainerMode() const;

private:
    bool CreateContainer();

    sigc::signal<void()> m_sigArchiveAdded;
    void* m_pContainer = nullptr;
    bool m_bDiscSearch = false;
    bool m_bDiscFirst = false;
};

// The process-wide archive manager, alive between the library's start and its stop.
extern CArchiveManager* g_pArchiveMgr;

// The container of g_pArchiveMgr as the archive library's handle; 0 when there is none.
arc_container ArchiveContainer();

}  // namespace NVelLib

namespace NVantorra {
class IResourceManager;
}

namespace NVelLib {

// The engine's resource manager while the engine is bound, else null.
NVantorra::IResourceManager* EngineResourceManager();

}  // namespace NVelLib
