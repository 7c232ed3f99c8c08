/*
 * Covers tool tips from lookup to display. CTTipManager keeps texts per drawable in ordered groups
 * and answers from the first enabled group that has one, the tip drawable saves and loads its
 * floating flag, and the window manager shows the tip after the mouse has rested. The last test
 * runs the whole path, from a string table in a mounted folder through simulated frames to the
 * tip's text and position.
 */
#include "Src/CTTipManager.h"

#include "Src/CDrawable.h"
#include "Src/CStringManager.h"
#include "Src/CTTipDrawable.h"
#include "Src/CVelFile.h"
#include "Src/HashName.h"
#include "Support/CArchiveManager.h"
#include "datagen/VelDataWriters.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <string>

using NTestSupport::CProbe;
using NTestSupport::CVelHarness;
using NVelLib::CDrawable;
using NVelLib::CPoint;
using NVelLib::CTTipManager;

namespace {

// Sizes itself to 200 x 30 whatever the text.
class CFixedTip : public NVelLib::CTTipDrawable {
public:
    using CTTipDrawable::CTTipDrawable;
    // The known size makes the tip's position at the display edge computable in the last test.
    void RecalcSize() override { SetSize(200, 30); }
};

TEST(ToolTipManager, GroupsAnswerInPriorityOrderWhenEnabled)
{
    CTTipManager m;
    // These addresses hold no drawables. The manager may use them as keys only; reading through
    // one would be invalid.
    const CDrawable* d = reinterpret_cast<const CDrawable*>(0x1000);
    const CDrawable* e = reinterpret_cast<const CDrawable*>(0x2000);
    EXPECT_EQ(nullptr, m.SetFirstTTipGroup("A"));
    ASSERT_TRUE(m.AddTTipGroup("A"));
    ASSERT_TRUE(m.AddTTipGroup("B"));
    EXPECT_FALSE(m.AddTTipGroup("A"));
    m.SetTTip("A", d, u"from A");
    m.SetTTip("B", d, u"from B");
    m.SetTTip("Nowhere", d, u"ignored");
    std::u16string text;
    ASSERT_TRUE(m.GetToolTip(d, text));
    EXPECT_EQ(u"from A", text);
    m.EnableTTGroup("A", false);
    ASSERT_TRUE(m.GetToolTip(d, text));
    EXPECT_EQ(u"from B", text);
    m.EnableTTGroup("A", true);

    // The group that was first before the call is returned. An unknown name changes nothing and
    // returns the current first group.
    EXPECT_STREQ("A", m.SetFirstTTipGroup("B"));
    ASSERT_TRUE(m.GetToolTip(d, text));
    EXPECT_EQ(u"from B", text);
    EXPECT_STREQ("B", m.SetFirstTTipGroup("B"));
    EXPECT_STREQ("B", m.SetFirstTTipGroup("Nowhere"));

    // Copying from a drawable without tips removes the target's everywhere.
    m.CopyTTips(d, e);
    ASSERT_TRUE(m.GetToolTip(e, text));
    EXPECT_EQ(u"from B", text);
    m.RemoveAllTTips(d);
    EXPECT_FALSE(m.GetToolTip(d, text));
    m.CopyTTips(d, e);
    EXPECT_FALSE(m.GetToolTip(e, text));

    // Ids that name nothing are no text.
    m.SetTTip("A", d, 0u);
    m.SetTTip("B", d, 0xFFFFFFFFu);
    EXPECT_FALSE(m.GetToolTip(d, text));
    m.RemoveTTipGroup("B");
    // Setting a tip in a removed group is ignored and does not bring the group back.
    m.SetTTip("B", d, u"gone");
    EXPECT_FALSE(m.GetToolTip(d, text));
    EXPECT_EQ(0u, m.GetToolTipHash(d));
}

TEST(ToolTipDrawable, TheChunkCarriesTheFloatingFlag)
{
    NTestSupport::CTestArchive archive{"ttip"};
    for (bool floating : {true, false}) {
        SCOPED_TRACE(floating);
        CFixedTip tip("Tip", nullptr, CDrawable::ID_NONE);
        tip.Floating(floating);
        {
            // The inner scope ends the writing file's life before the archive is mounted and read.
            NVelLib::CVelFile f;
            ASSERT_TRUE(f.Open(archive.Path("tip.dat").c_str(), NVelLib::CVersionedFile::FileModeWrite));
            ASSERT_TRUE(tip.SaveProperties(f));
        }
        ASSERT_TRUE(archive.Mount());
        CFixedTip back("Back", nullptr, CDrawable::ID_NONE);
        // Starts from the opposite value, so a flag that was not loaded cannot pass by chance.
        back.Floating(!floating);
        NVelLib::CVelFile f;
        ASSERT_TRUE(f.Open("tip.dat", NVelLib::CVersionedFile::FileModeRead));
        ASSERT_TRUE(back.LoadProperties(f));
        EXPECT_EQ(floating, back.Floating());
        EXPECT_EQ(0u, f.BytesLeft());
    }
    CFixedTip fresh;
    fresh.Floating(false);
    fresh.DefaultProperties();
    EXPECT_TRUE(fresh.Floating());
    EXPECT_EQ(0xFFFFFFFFul, NVelLib::CTTipDrawable::TTipDelay());
}

TEST(ToolTipDrawable, RestingTwoSecondsShowsTheTipFromTheStringTableFloatingInsideTheDisplay)
{
    CVelHarness h;
    NTestSupport::CTempFolder data{"ttip_data"};
    data.Write("scripts/Global.res", NVelData::StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{
                                         {"ID_TIP_SAIL", u"Set sail for the next town."}}));
    // "scripts" is a path inside this folder, so the folder is mounted before the script directory
    // is added.
    ASSERT_TRUE(NVelLib::g_pArchiveMgr->AddArchive(data.Path().c_str()));
    ASSERT_TRUE(NVelLib::g_pStringMgr->AddScriptDir("scripts", true));

    CProbe ship("Ship", nullptr, &h.log, 600, 0, 200, 50);
    ship.SetTTip(NVelLib::HashTextId("ID_TIP_SAIL"));
    ship.Create();
    h.Frame();
    h.Move(700, 10);
    h.Frame(0);
    // The delay runs from the moment the tip drawable is handed over (moving on keeps the time
    // already run).
    CFixedTip tip("Tip", nullptr, CDrawable::ID_NONE);
    h.Wm().ToolTipDrawable(&tip);
    h.Frame(0);  // the new timer starts with the next frame
    h.Frame(1000);  // frames longer than a second are clamped by the frame clock
    // 1000 + 999 leaves the tip one millisecond short of 2000; the next frame of 1 shows it.
    h.Frame(999);
    EXPECT_FALSE(tip.IsVisible());
    h.Frame(1);
    ASSERT_TRUE(tip.IsVisible());
    EXPECT_EQ(u"Set sail for the next town.", tip.TTipText());
    CPoint at;
    // At x 700 the tip's right edge would lie at 900, so x is pulled back to 800 - 200 = 600.
    tip.Pos(at);
    EXPECT_EQ(CPoint(600, 0), at);  // 700 + 200 passes 800; 10 - 30 lies above 0

    // A changed tip of the drawable under the mouse shows at once.
    ship.SetTTip(u"Changed");
    EXPECT_EQ(u"Changed", tip.TTipText());
    // tip is a local object, so it is withdrawn from the window manager before it goes out of
    // scope.
    h.Wm().ToolTipDrawable(nullptr);
    NVelLib::g_pStringMgr->RemoveScriptDir("scripts");
}

}  // namespace
