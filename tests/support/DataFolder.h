// Serves the game's data files to a test from one folder (the generated demo data set or a
// test's own fixtures) through the library's archive manager, for as long as it lives. Where the
// library runs with a part map, the folder's own part map stands in for it as well (empty when
// the folder has none), as the game loads it from its script folder: the screens' animations
// find their texture pages through it.
#pragma once

#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"

#include <gtest/gtest.h>

#include <string>

namespace NTestSupport {

class CDataFolder {
public:
    explicit CDataFolder(const std::string& path = TM2_GAMEDATA_DIR) : m_previous(NVelLib::g_pArchiveMgr)
    {
        EXPECT_TRUE(m_mgr.AddArchive(path.c_str())) << path;
        NVelLib::g_pArchiveMgr = &m_mgr;
        if (m_previousMap) {
            m_map.LoadMap("");
            NVelLib::g_pPartMapper = &m_map;
        }
    }
    ~CDataFolder()
    {
        if (m_previousMap)
            NVelLib::g_pPartMapper = m_previousMap;
        NVelLib::g_pArchiveMgr = m_previous;
    }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

private:
    NVelLib::CArchiveManager* m_previous;
    NVelLib::CArchiveManager m_mgr;
    NVelLib::CPartMapper* m_previousMap = NVelLib::g_pPartMapper;
    NVelLib::CPartMapper m_map;
};

}  // namespace NTestSupport
