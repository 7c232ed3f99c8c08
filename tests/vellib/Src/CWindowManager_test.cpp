// The window manager driven as the game drives it: window messages through the client's
// WndProc and frames through Render, on the recording engine.
#include "Support/CPartMapper.h"
#include "Support/CResPtr.h"
#include "support/CursorFiles.h"
#include "support/VelHarness.h"

#include "Src/CTTipDrawable.h"
#include "Src/CTimerManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Two probes side by side, created and in the drawing table.
struct TwoProbes : ::testing::Test {
    // Outlives the probes: TearDown deletes them while the window manager and the log still exist.
    CVelHarness h;
    CProbe* a = nullptr;
    CProbe* b = nullptr;
    void SetUp() override
    {
        a = new CProbe("A", nullptr, &h.log, 0, 0, 100, 100);
        b = new CProbe("B", nullptr, &h.log, 200, 0, 100, 100);
        a->Create();
        b->Create();
        // The frame moves both probes from the pending additions into the drawing table, and Take
        // then empties the log, so a test sees only the events it causes.
        h.Frame();
        h.Take();
    }
    void TearDown() override
    {
        // Deleting null does nothing, so a test whose probe is already gone only has to clear the
        // pointer.
        delete a;
        delete b;
    }
};

}  // namespace

TEST_F(TwoProbes, HoverPostsEnterAndLeave)
{
    h.Move(50, 50);
    EXPECT_EQ(h.Take(), (EventLog{"A:enter", "A:move 50,50"}));
    h.Move(60, 50);
    EXPECT_EQ(h.Take(), (EventLog{"A:move 60,50"}));
    h.Move(250, 50);
    // The old drawable gets its leave before the new one gets enter and move. Over empty space
    // there is nothing to enter, so the leave stands alone.
    EXPECT_EQ(h.Take(), (EventLog{"A:leave", "B:enter", "B:move 250,50"}));
    h.Move(500, 500);
    EXPECT_EQ(h.Take(), (EventLog{"B:leave"}));
    EXPECT_EQ(h.Wm().GetHover(), nullptr);
}

TEST_F(TwoProbes, ClickMovesTheFocusAndEmptySpaceRemovesIt)
{
    h.Move(50, 50);
    h.Take();
    h.LeftClick();
    EXPECT_EQ(h.Take(), (EventLog{"A:down 50,50", "A:setfocus", "A:up 50,50"}));
    EXPECT_TRUE(a->HasFocus());
    h.Move(250, 50);
    h.Take();
    h.LeftClick();
    // The down event precedes the focus change, so a handler for it still finds A focused. The
    // loser then hears killfocus before the winner hears setfocus.
    EXPECT_EQ(h.Take(), (EventLog{"B:down 250,50", "A:killfocus", "B:setfocus", "B:up 250,50"}));
    h.Key('X');
    EXPECT_EQ(h.Take(), (EventLog{"B:keydown 88"}));

    // A right click on empty space only tells the focused drawable; keys still go to it.
    h.Move(500, 500);
    h.Take();
    h.Message(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(h.Take(), (EventLog{"client:down", "B:killfocus"}));
    h.Key('Y');
    EXPECT_EQ(h.Take(), (EventLog{"B:keydown 89"}));

    // A left click there removes the focus: keys go to the client.
    h.LeftClick();
    EXPECT_EQ(h.Take(), (EventLog{"client:down", "B:killfocus", "client:up"}));
    EXPECT_EQ(h.Wm().GetFocus(), nullptr);
    h.Key('Z');
    EXPECT_EQ(h.Take(), (EventLog{"client:keydown"}));
}

TEST_F(TwoProbes, AFocusedDrawableThatKeepsTheFocusKeepsIt)
{
    a->keepFocus = true;
    a->SetFocus();
    h.Take();
    // A hears killfocus first and, with keepFocus set, holds on to the focus; B therefore gets no
    // setfocus at all.
    b->SetFocus();
    EXPECT_EQ(h.Take(), (EventLog{"A:killfocus"}));
    EXPECT_TRUE(a->HasFocus());
}

TEST_F(TwoProbes, TheWheelGoesToTheFocusedDrawable)
{
    a->SetFocus();
    h.Move(250, 50);
    h.Take();
    h.Wheel(120);
    // The mouse is over B, yet the wheel goes to A because A has the focus; the coordinates are
    // still those of the mouse. With no focus it falls to the client, even though B is under the
    // mouse.
    EXPECT_EQ(h.Take(), (EventLog{"A:wheel 250,50 w120"}));
    a->KillFocus();
    h.Take();
    h.Wheel(-120);
    EXPECT_EQ(h.Take(), (EventLog{"client:wheel"}));
}

TEST_F(TwoProbes, CaptureSuppressesEnterAndLeave)
{
    h.Move(50, 50);
    a->SetCapture();
    EXPECT_EQ(a->GetCapture(), a);
    h.Take();
    h.Move(250, 50);
    // The mouse is over B, but the capture sends the move to A and holds back the leave and enter.
    EXPECT_EQ(h.Take(), (EventLog{"A:move 250,50"}));
    h.Message(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h.Take(), (EventLog{"A:up 250,50"}));
    a->ReleaseCapture();
    // Releasing the capture catches up on the hover change at once, without waiting for a move or
    // a frame.
    EXPECT_EQ(h.Take(), (EventLog{"A:release", "A:leave", "B:enter"}));
    EXPECT_EQ(a->GetCapture(), nullptr);
}

TEST_F(TwoProbes, ADisabledDrawableGetsNoButtonAndNoFocus)
{
    h.Move(50, 50);
    a->Enable(false);
    h.Take();
    h.LeftClick();
    // A is still the remembered hover, since no frame or move has come since it was disabled, so
    // the button events must check for that and fall through to the client.
    EXPECT_EQ(h.Take(), (EventLog{"client:down", "client:up"}));
    EXPECT_FALSE(a->HasFocus());
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_EQ(h.Take(), (EventLog{"client:dbl"}));
    h.Frame();  // the hover is found again: the disabled drawable is not hit
    EXPECT_EQ(h.Take(), (EventLog{"A:leave", "A:draw", "B:draw"}));
}

TEST_F(TwoProbes, DestroyedDrawableIsDeletedAtTheNextFrame)
{
    const unsigned id = a->DrawableId();
    // Destroy posts its event and clears the id, the name and the registration at once, but the
    // object itself lives until the next frame. That is why a can still be read below.
    a->Destroy();
    EXPECT_EQ(h.Take(), (EventLog{"A:destroy"}));
    EXPECT_EQ(a->Id(), -1);
    EXPECT_TRUE(a->GetName().empty());
    EXPECT_FALSE(h.Wm().IsRegisteredDrawable(id));
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"A:deleted", "B:draw"}));
    EXPECT_EQ(h.Wm().DrawingTable().size(), 1u);
    // The frame has deleted the object, and TearDown would delete it a second time through the old
    // pointer.
    a = nullptr;
}

TEST_F(TwoProbes, ADrawableCreatedDuringAFrameIsFoundAtOnceAndDrawnNextFrame)
{
    auto c = std::make_unique<CProbe>("C", nullptr, &h.log, 400, 0, 10, 10);
    c->Create();
    EXPECT_EQ(h.Wm().FindDrawable(c->DrawableId()), c.get());
    // C is still a pending addition, so the table holds just A and B; FindDrawable has to search
    // the additions as well. The next frame merges C in before it draws.
    EXPECT_EQ(h.Wm().DrawingTable().size(), 2u);
    h.Take();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"A:draw", "B:draw", "C:draw"}));
}

TEST(WindowManager, DrawOrderFollowsReorders)
{
    CVelHarness h;
    CProbe a("A", nullptr, &h.log, 0, 0, 10, 10);
    CProbe b("B", nullptr, &h.log, 0, 0, 10, 10);
    CProbe c("C", nullptr, &h.log, 0, 0, 10, 10);
    a.Create();
    b.Create();
    c.Create();
    h.Take();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"A:draw", "B:draw", "C:draw"}));

    // The table is drawn from first to last, so the front is its end: A moves behind C and is
    // painted over the others.
    a.ToFront();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"A:order 0", "B:draw", "C:draw", "A:draw"}));

    a.ToBack();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"A:order 1", "A:draw", "B:draw", "C:draw"}));

    // InsertAfter puts it where the reference is drawn after it; InsertBefore right after.
    c.InsertAfter(&a);
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"C:order 2", "C:draw", "A:draw", "B:draw"}));
    c.InsertBefore(&b);
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"C:order 3", "A:draw", "B:draw", "C:draw"}));

    // Two reorders in one frame are applied in their order.
    b.ToFront();
    // Starting from A, B, C, the first call gives A, C, B and the second B, A, C. Applied the
    // other way round they would end at A, C, B, so the result proves the order.
    b.ToBack();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"B:order 0", "B:order 1", "B:draw", "A:draw", "C:draw"}));
}

TEST(WindowManager, ChildrenDrawInTheirListOrderInsideTheirParent)
{
    CVelHarness h;
    CProbe parent("P", nullptr, &h.log, 10, 10, 100, 100);
    // The parent owns its children and deletes them with itself, so these pointers are never
    // deleted here.
    auto* first = new CProbe("1", &parent, &h.log, 0, 0, 10, 10);
    auto* second = new CProbe("2", &parent, &h.log, 0, 0, 10, 10);
    parent.Create();
    EXPECT_EQ(h.Take(), (EventLog{"P:create", "1:create", "2:create"}));
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"P:draw", "1:draw", "2:draw"}));
    // A child is reordered only among its siblings; the parent is still drawn before both.
    first->ToFront();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"1:order 0", "P:draw", "2:draw", "1:draw"}));
    second->Show(false);
    h.Take();
    h.Frame();
    EXPECT_EQ(h.Take(), (EventLog{"P:draw", "1:draw"}));
}

TEST(WindowManager, DrawingStepsTheDepthAndClipsToTheDrawable)
{
    CVelHarness h;
    CProbe parent("P", nullptr, &h.log, 10, 10, 100, 100);
    // The child starts at 10 + 40 = 50 on the screen and would reach 250, but is cut at the
    // parent's 110. After it the clip returns to the parent's, and after the parent to the whole
    // display.
    new CProbe("C", &parent, &h.log, 40, 40, 200, 200);
    parent.Create();
    // The first frame takes in the new drawables; its calls are thrown away so that the second
    // shows plain drawing only.
    h.Frame();
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> z;
    std::vector<std::string> clips;
    for (const std::string& call : h.TakeCalls()) {
        // rfind with start position 0 can match only at the beginning, which makes it a prefix
        // test.
        if (call.rfind("SetZ", 0) == 0)
            z.push_back(call);
        if (call.rfind("SetClipRect", 0) == 0)
            clips.push_back(call);
    }
    EXPECT_EQ(z, (std::vector<std::string>{"SetZ 0.0001", "SetZ 0.0002"}));
    // The child's clip is its rectangle moved to the screen and cut by the parent's.
    EXPECT_EQ(clips, (std::vector<std::string>{"SetClipRect 10 10 110 110", "SetClipRect 50 50 110 110",
                                               "SetClipRect 10 10 110 110", "SetClipRect 0 0 800 600"}));
}

TEST(WindowManager, MouseIsScaledFromTheWindowToTheDisplay)
{
    CVelHarness h;
    // The display is 800 by 600, so each axis is scaled by 2: 100 * 800 / 400 = 200 and 50 * 600 /
    // 300 = 100.
    h.client.OnSizeChange(400, 300);
    h.Move(100, 50);
    EXPECT_EQ(h.Wm().GetMousePos(), CPoint(200, 100));
    // Before the window reports a size, positions pass unscaled.
    h.client.OnSizeChange(0, 0);
    h.Move(100, 50);
    EXPECT_EQ(h.Wm().GetMousePos(), CPoint(100, 50));
}

TEST(WindowManager, HitTestSkipsHiddenAndDisabledDrawablesWithTheirChildren)
{
    CVelHarness h;
    CProbe parent("P", nullptr, &h.log, 0, 0, 100, 100);
    auto* child = new CProbe("C", &parent, &h.log, 10, 10, 20, 20);
    auto* grandchild = new CProbe("G", child, &h.log, 0, 0, 5, 5);
    parent.Create();
    h.Frame();
    EXPECT_EQ(h.Wm().FindHitIndex(CPoint(12, 12)), 2);  // the deepest drawable
    child->Enable(false);
    // The table is P 0, C 1, G 2. G is itself still enabled and covers the point, but a disabled
    // parent shuts out its whole subtree, so the hit falls back to P.
    EXPECT_EQ(h.Wm().FindHitIndex(CPoint(12, 12)), 0);
    child->Enable(true);
    child->Show(false);
    EXPECT_EQ(h.Wm().FindHitIndex(CPoint(12, 12)), 0);
    child->Show(true);
    // Both edges belong to the drawable.
    EXPECT_EQ(h.Wm().FindHitIndex(CPoint(100, 100)), 0);
    // A width of 100 from 0 thus covers 0 to 100 inclusive; 101 is the first miss, reported as -1.
    EXPECT_EQ(h.Wm().FindHitIndex(CPoint(101, 100)), -1);
    (void)grandchild;
}

TEST(WindowManager, FindDrawableByNameTellsEqualNamesApartByFullName)
{
    CVelHarness h;
    CProbe screen1("Screen1", nullptr, &h.log);
    CProbe screen2("Screen2", nullptr, &h.log);
    auto* ok1 = new CProbe("OK", &screen1, &h.log);
    auto* ok2 = new CProbe("OK", &screen2, &h.log);
    screen1.Create();
    screen2.Create();
    // Two drawables bear this name, and an ambiguous name yields null rather than the first match.
    EXPECT_EQ(h.Wm().FindDrawable("OK", 0), nullptr);
    EXPECT_EQ(h.Wm().FindDrawable("/Screen1/OK", 0), ok1);
    EXPECT_EQ(h.Wm().FindDrawable("/Screen2/OK", 0), ok2);
    EXPECT_EQ(h.Wm().FindDrawable("Screen2/OK", 0), ok2);  // one full name contains it
    // The text also occurs within /Screen1/OK, but only one drawable is named exactly so, and that
    // one is returned.
    EXPECT_EQ(h.Wm().FindDrawable("Screen1", 0), &screen1);
}

TEST(WindowManager, DrawableIdsWrapToOne)
{
    CWindowManager::SetNextDrawableId(0xFFFFFFFFu);
    EXPECT_EQ(CWindowManager::NextDrawableId(), 0xFFFFFFFFu);
    // The counter steps over 0 when it wraps, so 0 is not handed out as an id.
    EXPECT_EQ(CWindowManager::NextDrawableId(), 1u);
}

TEST(WindowManager, RemovingEntriesKeepsTheRememberedIndicesOnTheirDrawables)
{
    CVelHarness h;
    CProbe a("A", nullptr, &h.log, 0, 0, 10, 10);
    auto b = std::make_unique<CProbe>("B", nullptr, &h.log, 0, 0, 10, 10);
    CProbe c("C", nullptr, &h.log, 50, 0, 10, 10);
    a.Create();
    b->Create();
    c.Create();
    h.Frame();
    c.SetFocus();
    h.Move(55, 5);
    // C moves from index 2 to 1. A remembered focus or hover index left at 2 would point past the
    // end of the table.
    b.reset();  // an entry before the focused and hovered one goes
    EXPECT_TRUE(c.HasFocus());
    EXPECT_EQ(h.Wm().GetHover(), &c);
    h.Take();
    h.Key('K');
    EXPECT_EQ(h.Take(), (EventLog{"C:keydown 75"}));
}

TEST(WindowManager, DeviceEventsReachEveryDrawable)
{
    CVelHarness h;
    CProbe a("A", nullptr, &h.log);
    CProbe b("B", nullptr, &h.log);
    a.Create();
    h.Frame();
    b.Create();  // still a pending addition
    h.Take();
    h.client.OnExitResources();
    h.client.OnInitResources();
    // B has had no frame yet, so the device events must walk the pending additions as well as the
    // table.
    EXPECT_EQ(h.Take(), (EventLog{"A:lost", "B:lost", "A:restored", "B:restored"}));
}

namespace {

// A tool-tip drawable that sizes itself to 10 pixels per character and 30 high.
class CTipProbe : public CTTipDrawable {
public:
    void RecalcSize() override { SetSize(static_cast<int>(TTipText().size()) * 10, 30); }
};

}  // namespace

TEST(WindowManager, ToolTipShowsAfterTheDelayAndFloatsInsideTheDisplay)
{
    CVelHarness h;
    CTipProbe tip;
    h.Wm().ToolTipDrawable(&tip);
    EXPECT_FALSE(tip.IsVisible());
    CProbe button("B", nullptr, &h.log, 600, 0, 200, 50);
    button.SetTTip(u"Sail to Lubeck now");  // 18 characters: 180 wide
    button.Create();
    h.Frame();
    h.Move(700, 10);
    // One step of 1000 is not enough for the delay; the tip appears during the second.
    h.Frame(1000);
    EXPECT_FALSE(tip.IsVisible());
    h.Frame(1000);
    ASSERT_TRUE(tip.IsVisible());
    EXPECT_EQ(tip.TTipText(), u"Sail to Lubeck now");
    CPoint at;
    tip.Pos(at);
    EXPECT_EQ(at, CPoint(620, 0));  // 700 + 180 passes 800: moved left; 10 - 30 below 0: 0
    // Moving to another drawable hides it again.
    h.Move(10, 500);
    // The move itself hides the tip; no frame is needed.
    EXPECT_FALSE(tip.IsVisible());
}

TEST(SoftwareCursor, DrawnLastEachFrameAtTheMouseLessItsHotSpotAndNeverClipped)
{
    CVelHarness h;
    CTestArchive archive{"wmcursor"};
    WriteArrowCursor(archive);
    // The global archive manager is kept here and put back at the end, so later tests find the one
    // they expect.
    CArchiveManager* saved = g_pArchiveMgr;
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(g_pPartMapper->AddMappingCompat("arrow.tex", "arrow", 0));

    EXPECT_FALSE(h.Wm().ShowCursor(true));  // no cursor yet
    {
        // This reference ends with the block, so the cursor stays alive only if SetCursor led to
        // another one being held.
        CResPtr<RT_CURSOR, CCursor> cursor("arrow.cur", nullptr);
        ASSERT_TRUE(cursor);
        h.client.SetCursor(cursor);
    }
    ASSERT_TRUE(h.Wm().Cursor());  // the window manager holds its own reference
    EXPECT_TRUE(h.Wm().ShowCursor(true));
    EXPECT_TRUE(h.Wm().IsCursorShown());
    auto* probe = new CProbe("P", nullptr, nullptr, 0, 0, 800, 600);
    std::unique_ptr<CDrawable> owner(probe);
    probe->Create();
    h.Move(100, 100);
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> calls = h.TakeCalls();
    // Searching from the end finds the last Blit of the frame, which has to be the cursor's.
    auto blit =
        std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("Blit", 0) == 0; });
    ASSERT_NE(blit, calls.rend());
    // The mouse is at 100,100 and the hot spot at 5,3, which puts the image at 95,97.
    EXPECT_EQ(blit->substr(0, blit->find(" |")), "Blit 95 97 0 0 12 12 tex=pages/arrow.png");
    EXPECT_NE(blit->find("clip=0:0,0,800,600"), std::string::npos) << *blit;
    // The clip state is put back after the cursor.
    const auto after = blit.base();
    // The base of a reverse iterator is the element after the one it denotes, so after is the call
    // following the blit. The size check keeps both reads below in range.
    ASSERT_GE(calls.end() - after, 2);
    EXPECT_EQ(after->rfind("SetClipRect ", 0), 0u);
    EXPECT_EQ((after + 1)->rfind("SetClipMode ", 0), 0u);

    // Hidden, it is still drawn (its animation stopped); removed with the window manager.
    EXPECT_TRUE(h.Wm().ShowCursor(false));
    EXPECT_FALSE(h.Wm().IsCursorShown());
    h.Move(200, 50);
    h.TakeCalls();
    h.Frame();
    calls = h.TakeCalls();
    // The hidden cursor still follows the mouse: 200 - 5 = 195 and 50 - 3 = 47.
    EXPECT_NE(
        std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Blit 195 47 ", 0) == 0; }),
        calls.end());
    archive.Unmount();
    g_pArchiveMgr = saved;
}
