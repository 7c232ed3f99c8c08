/*
 * Checks the base drawable: geometry, events, sibling order, creation and deletion, and loading
 * from a data file. CProbe writes the events it receives into the harness's log, and Take returns
 * the log and empties it, so each comparison covers the steps since the last one. Drawables made
 * with new belong to their parent, or are deleted by the window manager's next frame after
 * Destroy. Where a file is loaded, the tests rely on the order size, position, enabled state,
 * visibility.
 */
#include "support/VelHarness.h"

#include "Src/CTTipManager.h"
#include "Src/CVelFile.h"
#include "support/TestArchive.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;
using namespace NTestSupport;

TEST(Drawable, GeometryStoresWhatTheSettersGiveAndPostsEveryTime)
{
    CVelHarness h;
    CProbe d("D", nullptr, &h.log);
    d.SetSize(100, 20);
    EXPECT_EQ(d.Rect(), CRect(0, 0, 20, 100));
    int w = 0, ht = 0;
    d.Size(w, ht);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(ht, 20);
    // Left is 10 and right is 4, and the reversed edges still give a width of 6 and not -6.
    d.SetSize(CRect(0, 10, 0, 4));
    d.Size(w, ht);
    EXPECT_EQ(w, 6);

    // Both edges belong to the drawable.
    d.SetSize(10, 10);
    // A width of 10 therefore accepts x from 0 to 10, which is eleven positions.
    EXPECT_TRUE(d.IsHit(0, 0));
    EXPECT_TRUE(d.IsHit(10, 10));
    EXPECT_FALSE(d.IsHit(11, 10));
    EXPECT_FALSE(d.IsHit(-1, 0));
}

TEST(Drawable, ShowAndEnablePostOnlyOnAChange)
{
    CVelHarness h;
    CProbe d("D", nullptr, &h.log);
    // A drawable starts visible and enabled, so these two calls change nothing and post nothing.
    // Of the two hide calls further down, only the first is logged.
    d.Show(true);
    d.Enable(true);
    EXPECT_TRUE(h.Take().empty());
    d.Show(false);
    d.Show(false);
    d.Enable(false);
    d.Enable(true);
    EXPECT_EQ(h.Take(), (EventLog{"D:hide", "D:disable", "D:enable"}));
}

TEST(Drawable, MouseEventsAreConsumedKeyEventsAreNot)
{
    CVelHarness h;
    CProbe d("D", nullptr, nullptr);
    CMouseEvent move(CEvent::EV_MOUSEMOVE);
    CKeyboardEvent key(CEvent::EV_KEYDOWN, 'A', 1, 0);
    CEvent unused(CEvent::EV_UNUSED39);
    EXPECT_TRUE(d.Handle(&move));
    EXPECT_FALSE(d.Handle(&key));
    EXPECT_FALSE(d.Handle(&unused));
}

TEST(Drawable, CoordinatesWalkTheDrawableAncestors)
{
    CVelHarness h;
    CProbe root("R", nullptr, nullptr, 100, 50, 400, 400);
    auto* mid = new CProbe("M", &root, nullptr, 10, 20, 100, 100);
    auto* leaf = new CProbe("L", mid, nullptr, 1, 2, 10, 10);
    // The offsets add up along the parents: 100 + 10 + 1 = 111 and 50 + 20 + 2 = 72.
    EXPECT_EQ(leaf->RelToAbs(CPoint(0, 0)), CPoint(111, 72));
    EXPECT_EQ(leaf->AbsToRel(leaf->RelToAbs(CPoint(7, -3))), CPoint(7, -3));
    CPoint abs;
    leaf->AbsPos(abs);
    EXPECT_EQ(abs, CPoint(111, 72));
    leaf->SetAbsPos(200, 100);
    CPoint rel;
    leaf->Pos(rel);
    // The absolute position is turned into one relative to the parent, which lies at (110, 70):
    // 200 - 110 = 90 and 100 - 70 = 30.
    EXPECT_EQ(rel, CPoint(90, 30));
}

TEST(Drawable, SiblingOrderMovesInTheParentsList)
{
    CVelHarness h;
    CProbe parent("P", nullptr, nullptr);
    auto* a = new CProbe("a", &parent, nullptr);
    auto* b = new CProbe("b", &parent, nullptr);
    auto* c = new CProbe("c", &parent, nullptr);
    // Joins the one-letter names in list order, so each move can be checked as a short string.
    auto names = [&] {
        std::string out;
        for (CObject* o : parent.Children())
            out += o->GetName();
        return out;
    };
    // Given the parent instead of a sibling, InsertAfter moves the drawable to the end of the list
    // and InsertBefore moves it to the start.
    a->InsertAfter(&parent);
    EXPECT_EQ(names(), "bca");
    a->InsertBefore(&parent);
    EXPECT_EQ(names(), "abc");
    c->InsertBefore(b);
    EXPECT_EQ(names(), "acb");
    a->InsertAfter(b);
    EXPECT_EQ(names(), "cba");
    // The front is the end of the child list and the back is its start.
    b->ToFront();
    EXPECT_EQ(names(), "cab");
    b->ToBack();
    EXPECT_EQ(names(), "bca");
    c->InsertAfter(c);  // itself: the list stays intact
    EXPECT_EQ(names(), "bca");
}

TEST(Drawable, DestroyOnAParentLeavesPlainObjectsAndTheNextFrameDeletesAll)
{
    CVelHarness h;
    // The parent must be on the heap, because the frame after Destroy deletes it.
    auto* parent = new CProbe("P", nullptr, &h.log);
    new CProbe("C", parent, &h.log);
    bool plainDeleted = false;
    auto* plain = new CObject("plain", parent);
    plain->signalDeleted.connect([&] { plainDeleted = true; });
    parent->Create();
    h.Frame();
    h.Take();
    parent->Destroy();
    // Destroy reports the child before the parent but deletes nothing yet. The deletions in the
    // next frame come in the opposite order, the parent first.
    EXPECT_EQ(h.Take(), (EventLog{"C:destroy", "P:destroy"}));
    EXPECT_FALSE(plainDeleted);
    h.Frame();
    EXPECT_TRUE(plainDeleted);
    EXPECT_EQ(h.Take(), (EventLog{"P:deleted", "C:deleted"}));
    EXPECT_TRUE(h.Wm().DrawingTable().empty());
}

// Registration goes by the id and not by the name, so equal names do not collide.
TEST(Drawable, TwoDrawablesOfOneNameAreBothCreated)
{
    CVelHarness h;
    CProbe a("Same", nullptr, nullptr);
    CProbe b("Same", nullptr, nullptr);
    a.Create();
    b.Create();
    EXPECT_NE(a.DrawableId(), b.DrawableId());
    EXPECT_TRUE(h.Wm().IsRegisteredDrawable(a.DrawableId()));
    EXPECT_TRUE(h.Wm().IsRegisteredDrawable(b.DrawableId()));
}

TEST(Drawable, RefusedRegistrationThrowsAndLeavesTheDrawableUncreated)
{
    CVelHarness h;
    CProbe first("First", nullptr, nullptr);
    first.Create();
    CWindowManager::SetNextDrawableId(first.DrawableId());  // the next id is taken
    CProbe second("Second", nullptr, nullptr);
    // The child shows how far Create gets: when the parent is refused, its children must not be
    // created either.
    new CProbe("Child", &second, nullptr);
    try {
        second.Create();
        FAIL() << "no exception";
    } catch (const CDRExceptionCreationFailed& e) {
        EXPECT_EQ(e.GetCode(), 0x564C0000);
        EXPECT_NE(std::string(e.what()).find("Drawable-creation failed"), std::string::npos);
    }
    EXPECT_FALSE(second.IsCreated());
    EXPECT_FALSE(static_cast<CDrawable*>(second.Children().front())->IsCreated());
}

// SetColorOp returns the value it replaces, so each result shows what the call before it left
// behind. 14 replaces the initial 7 and is stored. 15 and -1 are handed straight back, and the
// last call still finds 14.
TEST(Drawable, ColourOperationsOutsideTheRangeAreNotStored)
{
    CVelHarness h;
    CProbe d("D", nullptr, nullptr);
    EXPECT_EQ(d.SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(14)), 7);
    EXPECT_EQ(d.SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(15)), 15);
    EXPECT_EQ(d.SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(-1)), -1);
    EXPECT_EQ(d.SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(0)), 14);
}

TEST(Drawable, ToolTipAnswerComesFromTheToolTipManager)
{
    CVelHarness h;
    CProbe d("D", nullptr, nullptr);
    CToolTipEvent none;
    d.Handle(&none);
    // Without a tool tip text the event stays unprocessed, so the asker can tell "no tip" from an
    // answer.
    EXPECT_FALSE(none.IsProcessed());
    d.SetTTip(u"Harbour master");
    CToolTipEvent question;
    d.Handle(&question);
    EXPECT_TRUE(question.IsProcessed());
    EXPECT_EQ(question.m_text, u"Harbour master");
    EXPECT_FALSE(question.m_useTextId);
}

TEST(Drawable, PropertiesRoundTripThroughADataFile)
{
    CVelHarness h;
    // Mounting the test archive affects the global archive manager, so the earlier pointer is kept
    // and put back once the archive is gone.
    CArchiveManager* const libraryArchives = g_pArchiveMgr;
    {
        CTestArchive archive("dwb");
        {
            CProbe d("D", nullptr, nullptr, 12, 34, 56, 78);
            d.Enable(false);
            d.SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(3));
            CVelFile out;
            ASSERT_TRUE(out.Open(archive.Path("d.vel").c_str(), CVersionedFile::FileModeWrite));
            EXPECT_TRUE(d.SaveProperties(out));
            // The file is closed before the archive is mounted and the same file is opened for
            // reading.
            out.Close();
        }
        ASSERT_TRUE(archive.Mount());
        CVelFile in;
        ASSERT_TRUE(in.Open("d.vel", CVersionedFile::FileModeRead));
        std::unique_ptr<CDrawable> loaded(CDrawable::CreateDrawable("L", nullptr, in));
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->IsInitialized());
        CPoint p;
        loaded->Pos(p);
        EXPECT_EQ(p, CPoint(12, 34));
        // A width of 56 and a height of 78 appear as right and bottom, in the order top, left,
        // bottom, right.
        EXPECT_EQ(loaded->Rect(), CRect(0, 0, 78, 56));
        EXPECT_FALSE(loaded->IsEnabled());
        EXPECT_TRUE(loaded->IsVisible());
        EXPECT_EQ(in.BytesLeft(), 0u);  // one 304-byte record, no sounds
    }
    g_pArchiveMgr = libraryArchives;
}

// Each case deletes the drawable in a different event, and the log shows that no later step ran.
// The resize handler still sees width 0, so that event comes before the new size is stored; the
// later ones see 56.
TEST(Drawable, AHandlerThatDeletesTheDrawableDuringItsLoadStopsTheLoadThere)
{
    CVelHarness h;
    const struct {
        const char* label;
        int event;
        EventLog logged;
        int widthSeen;  // the drawable's width as its handler deleted it
    } cases[] = {
        {"resized", CEvent::EV_RESIZE, {"D:deleted"}, 0},
        {"moved", CEvent::EV_MOVE, {"D:deleted"}, 56},
        {"enabled", CEvent::EV_ENABLE, {"D:enable", "D:deleted"}, 56},
        {"shown", CEvent::EV_SHOW, {"D:enable", "D:show", "D:deleted"}, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CWidgetFile file(14, [](CVelFile& f) { WriteDrawableHeader(f, 12, 34, 56, 78); });
        auto* d = new CProbe("D", nullptr, &h.log);
        // Enabling and showing post only on a change, so the drawable starts hidden and disabled
        // to make the load raise both events. Take then drops what this preparation logged.
        d->Show(false);
        d->Enable(false);
        h.Take();
        // -1 is no possible width, so it would show that the handler never ran.
        int widthSeen = -1;
        // The handler reads the size first and deletes last, since p is gone afterwards.
        // LoadProperties is still running at that point and has to return false without touching
        // the object again.
        d->actions[c.event] = [&widthSeen](CProbe* p) {
            int height = 0;
            p->Size(widthSeen, height);
            delete p;
        };
        EXPECT_FALSE(d->LoadProperties(file.in));
        EXPECT_EQ(h.Take(), c.logged);
        EXPECT_EQ(widthSeen, c.widthSeen);
    }
}

TEST(Drawable, RawCreationHasConstructionValuesAndDefaultsMakeItStandardSize)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CDrawable::CreateDrawableRaw("R", nullptr));
    EXPECT_EQ(d->Rect(), CRect());
    d->DefaultProperties();
    // The standard size is 64 wide and 32 high, and the position in the rectangle stays at 0.
    EXPECT_EQ(d->Rect(), CRect(0, 0, 32, 64));
}
