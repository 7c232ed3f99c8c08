// A demo screen with one control left out or replaced, served in front of the demo data for as
// long as the variant lives: the refusal checks of the screens' controllers.
#pragma once

#include "Support/CArchiveManager.h"

#include "datagen/ScreenManifest.h"
#include "support/ScreenVariant.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace NTestSupport {

class CScreenVariant {
public:
    // Every line of data/screens/<screen>.txt that holds the part is dropped, or replaced by
    // the replacement when one is given.
    CScreenVariant(const std::string& screen, const std::string& part, const std::string& replacement = std::string())
        : m_folder("screen_variant")
    {
        std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/" + screen + ".txt");
        std::string text, line;
        while (std::getline(in, line))
            if (line.find(part) == std::string::npos)
                text += line + "\n";
            else if (!replacement.empty())
                text += replacement + "\n";
        m_folder.Write("scripts/" + screen + "_800x600.screen",
                       NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(text, screen)));
        EXPECT_TRUE(m_mgr.AddArchive(TM2_GAMEDATA_DIR));
        EXPECT_TRUE(m_mgr.AddArchive(m_folder.Path().c_str()));
        NVelLib::g_pArchiveMgr = &m_mgr;
    }
    ~CScreenVariant() { NVelLib::g_pArchiveMgr = m_previous; }
    CScreenVariant(const CScreenVariant&) = delete;
    CScreenVariant& operator=(const CScreenVariant&) = delete;

private:
    CTempFolder m_folder;
    NVelLib::CArchiveManager m_mgr;
    NVelLib::CArchiveManager* m_previous = NVelLib::g_pArchiveMgr;
};

// What making a controller of the class from the variant threw ("" for nothing); the controller
// is destroyed and a frame drawn while the variant is still served.
template <class TControl>
std::string ThrownByVariant(CVelHarness& harness, const std::string& screen, const std::string& part,
                            const std::string& replacement)
{
    CScreenVariant variant(screen, part, replacement);
    const std::string thrown = ThrownByCreate<TControl>(static_cast<NVelLib::CObject*>(nullptr));
    harness.Frame();
    return thrown;
}

}  // namespace NTestSupport
