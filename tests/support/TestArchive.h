// A data archive for one test: files are written into a folder of its own, then Mount() adds
// the folder as the only archive of a fresh archive manager and makes that manager the
// library's g_pArchiveMgr until the object ends. The engine is bound meanwhile, so that it
// reads through the same container.
#pragma once

#include "Support/CArchiveManager.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <memory>
#include <string>

namespace NTestSupport {

class CTestArchive {
public:
    explicit CTestArchive(const std::string& label = "archive") : m_folder(label) {}
    ~CTestArchive() { Unmount(); }

    const CTempFolder& Folder() const { return m_folder; }
    std::string Path(const std::string& rel) const { return m_folder / rel; }
    std::string Write(const std::string& rel, const std::string& bytes) const { return m_folder.Write(rel, bytes); }

    // Adds the folder as an archive (the files it holds now) and publishes the manager.
    bool Mount()
    {
        Unmount();
        m_mgr = std::make_unique<NVelLib::CArchiveManager>();
        NVelLib::g_pArchiveMgr = m_mgr.get();
        return m_mgr->AddArchive(m_folder.Path().c_str());
    }
    void Unmount()
    {
        if (m_mgr && NVelLib::g_pArchiveMgr == m_mgr.get())
            NVelLib::g_pArchiveMgr = nullptr;
        m_mgr.reset();
    }
    NVelLib::CArchiveManager* Manager() const { return m_mgr.get(); }

private:
    CTestEngine m_engine;
    CTempFolder m_folder;
    std::unique_ptr<NVelLib::CArchiveManager> m_mgr;
};

}  // namespace NTestSupport
