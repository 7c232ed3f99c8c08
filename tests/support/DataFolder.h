// Serves the game's data files to a test from one folder (the generated demo data set or a
// test's own fixtures) through the library's archive manager, for as long as it lives.
#pragma once

#include "Support/CArchiveManager.h"

#include <gtest/gtest.h>

#include <string>

namespace NTestSupport {

class CDataFolder {
public:
    explicit CDataFolder(const std::string& path = TM2_GAMEDATA_DIR) : m_previous(NVelLib::g_pArchiveMgr)
    {
        EXPECT_TRUE(m_mgr.AddArchive(path.c_str())) << path;
        NVelLib::g_pArchiveMgr = &m_mgr;
    }
    ~CDataFolder() { NVelLib::g_pArchiveMgr = m_previous; }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

private:
    NVelLib::CArchiveManager* m_previous;
    NVelLib::CArchiveManager m_mgr;
};

}  // namespace NTestSupport
