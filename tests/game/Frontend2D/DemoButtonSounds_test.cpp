// The demo data's buttons carry their own click: the screen file names a sound effect for the
// left button's press, the sound-effect file names its sample, and a click plays it.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CSoundEffect.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Looks at direct children only and stops at the first with the name. Null means either that there
// is none or that the match is not a drawable.
NVelLib::CDrawable* Child(NVelLib::CDrawable* parent, const std::string& name)
{
    for (NVelLib::CObject* child : parent->Children())
        if (child->GetName() == name)
            return dynamic_cast<NVelLib::CDrawable*>(child);
    return nullptr;
}

TEST(DemoButtonSounds, TheTownInformationsCloseButtonLoadsAndPlaysItsOwnClick)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
    std::unique_ptr<NVelLib::CDrawable> page(
        NVelLib::g_pDrawableFab->CreateType(nullptr, "scripts/STADT_INFO_DIALOG_800x600.screen", nullptr, nullptr));
    ASSERT_NE(nullptr, page);
    NVelLib::CDrawable* close = Child(page.get(), "SID_Close");
    ASSERT_NE(nullptr, close);
    const NVelLib::CSoundEffect* click = close->EventSound(NVelLib::SE_LBUTTONDOWN);
    ASSERT_NE(nullptr, click);
    EXPECT_TRUE(click->HasSample());
    EXPECT_EQ(80, click->Volume());
    EXPECT_EQ(0, click->Pan());
    // Only the press has a sound, so a full click, press and release, must give exactly one play.
    EXPECT_EQ(nullptr, close->EventSound(NVelLib::SE_LBUTTONUP));

    page->Create();
    h.Frame();
    h.Move(300, 425);
    h.Frame();
    // Cleared after the pointer has settled on the button, so that whatever loading and moving
    // logged is not counted as part of the click.
    NVelLib::g_pKPXSound->ClearCallLog();
    h.LeftClick();
    h.Frame();
    std::vector<std::string> plays;
    // "Play " is five characters long, so the search from 5 finds the space after the next word.
    // That word is cut off too, and the comparison starts at the sample's path.
    for (const auto& line : NVelLib::g_pKPXSound->CallLog())
        if (line.rfind("Play ", 0) == 0)
            plays.push_back(line.substr(line.find(' ', 5) + 1));
    EXPECT_EQ((std::vector<std::string>{"sfx\\interface\\menuclick.wav volume=80 pan=0 parameter=0"}), plays);
}

}  // namespace
