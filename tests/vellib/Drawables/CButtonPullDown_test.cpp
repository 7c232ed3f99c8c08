// The pull-down button: its children by file version, opening the list by a press of the main
// button, a handler that deletes the widget, and a screen of the list widgets in old and current
// files.
#include "Drawables/CButtonPullDown.h"

#include "Drawables/CButton.h"
#include "Drawables/CListBox.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

TEST(PullDownButton, PressingTheMainButtonGivesWayToTheListAndTheBackground)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CButtonPullDown::CreateDrawableRaw("Pd", nullptr));
    auto* pd = static_cast<CButtonPullDown*>(d.get());
    // A raw creation reads no file, so the sizes are set by hand to give the main button an area
    // that the press at (10, 10) can hit.
    pd->SetSize(120, 100);
    pd->MainButton()->SetSize(120, 20);
    pd->ListBox()->SetSize(100, 60);
    pd->Create();
    h.Frame();
    // The closed state: the main button alone is shown, the list and its background are hidden.
    EXPECT_TRUE(pd->MainButton()->IsVisible());
    EXPECT_FALSE(pd->ListBox()->IsVisible());
    EXPECT_FALSE(pd->Background()->IsVisible());
    // Puts the mouse over the main button first, as a real press would find it.
    h.Move(10, 10);
    h.Frame();
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));  // on the press, not the release
    EXPECT_FALSE(pd->MainButton()->IsVisible());
    EXPECT_TRUE(pd->ListBox()->IsVisible());
    EXPECT_TRUE(pd->Background()->IsVisible());
    // The release comes after the button has been hidden, and finishes the mouse press before the
    // list is closed from code.
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    pd->showLB(false);
    EXPECT_TRUE(pd->MainButton()->IsVisible());
    EXPECT_FALSE(pd->ListBox()->IsVisible());
}

TEST(PullDownButton, ChildrenComeFromTheFileOrAreMadeByVersion)
{
    CVelHarness h;
    struct {
        std::uint32_t version;
        // The file brings the background from version 9 on and the up and down buttons from
        // version 12 on; 8 and 11 are the last versions before each step.
        bool backgroundFromFile, buttonsFromFile;
    } cases[] = {{8, false, false}, {9, true, false}, {11, true, false}, {12, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CWidgetFile file(c.version, [](CVelFile& f) { WritePullDownBody(f, "Pd", 0, OneColumnList(0, 20)); });
        std::unique_ptr<CDrawable> d(CButtonPullDown::CreateDrawable("Pd", nullptr, file.in));
        auto* pd = dynamic_cast<CButtonPullDown*>(d.get());
        ASSERT_NE(pd, nullptr);
        // The five names are the widget's own name with a suffix, whether a child was read or
        // made, so lookups by name work the same for every version.
        EXPECT_EQ(pd->MainButton()->GetName(), "Pd_btn");
        EXPECT_EQ(pd->ListBox()->GetName(), "Pd_lb");
        EXPECT_EQ(pd->Background()->GetName(), "Pd_bg");
        EXPECT_EQ(pd->UpButton()->GetName(), "Pd_btnup");
        EXPECT_EQ(pd->DownButton()->GetName(), "Pd_btndown");
        int w = 0, hh = 0;
        pd->Background()->Size(w, hh);
        // The width tells the two origins apart: a background read from the file is 10 wide, one
        // made by the widget has no size yet.
        EXPECT_EQ(w, c.backgroundFromFile ? 10 : 0);
        CPoint up;
        pd->UpButton()->Pos(up);
        // In the same way (100, 20) is the position stored in the file, and (0, 0) that of a
        // button just made.
        EXPECT_EQ(up, c.buttonsFromFile ? CPoint(100, 20) : CPoint(0, 0));
    }
}

TEST(PullDownButton, TheFitFlagPutsTheBackgroundExactlyUnderTheList)
{
    CVelHarness h;
    // The same body is loaded with and without the flag. The list lies at (5, 20) and is 100 x 60,
    // while the background in the file is only 10 wide, so its width shows which rule was applied.
    for (std::uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        CWidgetFile file(12, [&](CVelFile& f) { WritePullDownBody(f, "Pd", flags, OneColumnList(5, 20)); });
        std::unique_ptr<CDrawable> d(CButtonPullDown::CreateDrawable("Pd", nullptr, file.in));
        auto* pd = dynamic_cast<CButtonPullDown*>(d.get());
        ASSERT_NE(pd, nullptr);
        EXPECT_EQ(pd->Flags(), flags);
        CPoint p;
        pd->Background()->Pos(p);
        int w = 0, hh = 0;
        pd->Background()->Size(w, hh);
        if (flags) {
            EXPECT_EQ(p, CPoint(5, 20));
            EXPECT_EQ(w, 100);
            EXPECT_EQ(hh, 60);
        } else {
            // Without the flag the background keeps the width from the file.
            EXPECT_EQ(w, 10);
        }
    }
}

TEST(PullDownButton, ARawCreationWithoutTheFactoryLeavesNothing)
{
    CVelHarness h;
    // The harness and the other code share this global, so it has to be put back before the
    // harness is torn down.
    CDrawableFactory* saved = g_pDrawableFab;
    g_pDrawableFab = nullptr;
    // An EXPECT and not an ASSERT: an ASSERT that failed would return here and leave the factory
    // null.
    EXPECT_EQ(CButtonPullDown::CreateDrawableRaw("Pd", nullptr), nullptr);
    g_pDrawableFab = saved;
}

TEST(PullDownButton, AHandlerMayDeleteThePullDownButtonWhenItsButtonIsPressed)
{
    CVelHarness h;
    auto* pd = static_cast<CButtonPullDown*>(CButtonPullDown::CreateDrawableRaw("Pd", nullptr));
    std::unique_ptr<CDrawable> owner(pd);
    pd->SetSize(120, 100);
    pd->MainButton()->SetSize(120, 20);
    pd->Create();
    h.Frame();
    // The button cannot be asked once it is deleted. The weak token does not keep it alive and
    // expires with it, so it can be checked afterwards.
    const std::weak_ptr<void> buttonAlive = pd->MainButton()->AliveToken();
    // Runs inside the button's own signal and destroys the pull-down button, and with it the child
    // that is still emitting.
    pd->MainButton()->sig_pressed.connect([&] { owner.reset(); });
    h.Move(10, 10);
    h.Frame();
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // This release and the next frame arrive when the widget no longer exists; the window manager
    // must not pass them to the dead button.
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    h.Frame();
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(buttonAlive.expired());
    // The press captured the button: neither capture nor hover is left on it.
    EXPECT_EQ(h.Wm().GetCapture(), nullptr);
    // A pointer left here would be used by the next mouse message.
    EXPECT_EQ(h.Wm().GetHover(), nullptr);
}

TEST(PullDownButton, AScreenOfTheListWidgetsLoadsThroughTheFactoryInOldAndCurrentFiles)
{
    CVelHarness h;
    // Version 8 has neither the background nor the up and down buttons of the pull-down button in
    // the file, version 14 has them all. A child read in the wrong version would shift every byte
    // that follows.
    for (std::uint32_t version : {8u, 14u}) {
        SCOPED_TRACE(version);
        CWidgetFile file(version, [](CVelFile& f) {
            WriteScreenChunk(f, "Lists",
                             {[](CVelFile& o) { WriteListBoxChunk(o, "L", SeedList()); },
                              [](CVelFile& o) {
                                  WriteChunk(o, "CComboBox", "C",
                                             [](CVelFile& b) { WriteComboBody(b, "C", "-none-", SeedList()); });
                              },
                              [](CVelFile& o) {
                                  WriteChunk(o, "CButtonPullDown", "P",
                                             [](CVelFile& b) { WritePullDownBody(b, "P", 1, SeedList()); });
                              }});
        });
        // The factory picks the class from the chunk, so this also covers the registration of the
        // three list widgets.
        std::unique_ptr<CDrawable> screen(g_pDrawableFab->CreateType(nullptr, file.in, nullptr, nullptr));
        ASSERT_NE(screen, nullptr);
        std::vector<std::string> classes;
        for (CObject* child : screen->Children())
            classes.push_back(child->ClassName());
        // The children keep the order of the file. The pull-down button, as the last, can be right
        // only if the two before it read exactly their own bytes.
        EXPECT_EQ(classes, (std::vector<std::string>{"CListBox", "CComboBox", "CButtonPullDown"}));
        auto* list = dynamic_cast<CListBox*>(screen->Children().front());
        ASSERT_NE(list, nullptr);
        // Loading must fill the list with its entries as real widgets, here a button.
        EXPECT_NE(list->Entry(1, 1), nullptr);
        EXPECT_EQ(list->Entry(1, 1)->ClassName(), "CButton");
    }
}

TEST(PullDownButton, ASavedPullDownButtonLoadsBackWithItsFiveChildrenAndFlags)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CButtonPullDown::CreateDrawableRaw("Pd", nullptr));
    auto* pd = static_cast<CButtonPullDown*>(d.get());
    // The flag is set before saving, while the background is given no position or size of its own.
    pd->Flags(CButtonPullDown::PD_BG_FITS_LIST);
    pd->ListBox()->SetPos(3, 25);
    pd->ListBox()->SetSize(90, 40);
    // Written as version 14, which stores all five children.
    CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(pd->SaveProperties(f)); });
    std::unique_ptr<CDrawable> loaded(CButtonPullDown::CreateDrawable("Pd", nullptr, file.in));
    auto* back = dynamic_cast<CButtonPullDown*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Flags(), CButtonPullDown::PD_BG_FITS_LIST);
    EXPECT_EQ(back->DownButton()->GetName(), "Pd_btndown");
    CPoint p;
    back->Background()->Pos(p);
    // The list's position: the background was never moved by this test, so the point can only come
    // from the fit rule.
    EXPECT_EQ(p, CPoint(3, 25));
}
