// The generated demo data's string tables, read by the game's string manager from the data
// folder and installed as the library's for as long as the object lives.
#pragma once

#include "Src/CW32StringManager.h"
#include "Support/CArchiveManager.h"
#include "support/TestEngine.h"

namespace NTestSupport {

class CDemoTexts {
public:
    CDemoTexts()
    {
        m_loaded = m_archive.AddArchive(TM2_GAMEDATA_DIR);
        NVelLib::g_pArchiveMgr = &m_archive;
        m_loaded = m_loaded && m_strings.AddScriptDir("scripts", true);
        m_previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &m_strings;
    }
    ~CDemoTexts()
    {
        NVelLib::g_pStringMgr = m_previous;
        NVelLib::g_pArchiveMgr = nullptr;
    }
    CDemoTexts(const CDemoTexts&) = delete;
    CDemoTexts& operator=(const CDemoTexts&) = delete;

    // Whether the data folder and its string tables were read.
    bool Loaded() const { return m_loaded; }
    NVelLib::CW32StringManager& Strings() { return m_strings; }

private:
    CTestEngine m_engine;
    NVelLib::CArchiveManager m_archive;
    NVelLib::CW32StringManager m_strings;
    NVelLib::CStringManager* m_previous = nullptr;
    bool m_loaded = false;
};

}  // namespace NTestSupport
