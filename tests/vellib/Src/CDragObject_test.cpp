/*
 * Checks a drag from its creation to its end: clamping of the position, the events that the
 * drawables under the pointer receive, and who deletes the drag and its image. Drag objects are
 * made with new and handed over by DragCopy, after which a drop, a newer drag, a cancel or the
 * loss of the accepting target ends them. The harness turns Move and Message into input that Frame
 * processes, and the probes write what reaches them into a shared log.
 */
#include "Src/CDragObject.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

using NTestSupport::CProbe;
using NTestSupport::CVelHarness;
using NTestSupport::EventLog;
using NVelLib::CDragObject;
using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// Takes every drag that enters it.
class CTaker : public CProbe {
public:
    using CProbe::CProbe;
    // Accepting here makes this probe the target that a later button release drops on.
    void OnDragEnter(NVelLib::CDragEvent* event) override { event->m_accepted = 1; }
};

// Remembers where it was drawn.
class CImage : public CProbe {
public:
    using CProbe::CProbe;
    CPoint drawnAt{-1, -1};
    // The render data's origin during the draw is where the image lands on the display, so a test
    // can compare it with the pointer.
    void OnDraw(NVelLib::CDrawEvent* event) override { drawnAt = event->RenderData()->m_origin; }
};

// Keeps the lines that end in one of the kinds, in log order. The sender comes first in a line, so
// "dragenter" finds both "A:dragenter" and "B:dragenter".
EventLog Only(const EventLog& log, const std::vector<std::string>& kinds)
{
    EventLog out;
    for (const auto& line : log)
        for (const auto& k : kinds)
            if (line.size() >= k.size() && line.compare(line.size() - k.size(), k.size(), k) == 0)
                out.push_back(line);
    return out;
}

TEST(DragObject, TheBoundingRectangleKeepsThePosition)
{
    CDragObject drag("fmt", "Drag", nullptr, 7);
    drag.DragPos(CPoint(150, -10));
    EXPECT_EQ(CPoint(150, -10), drag.DragPos());  // no rectangle yet
    drag.BoundingRect(CRect(0, 0, 50, 100));  // top, left, bottom, right
    // Setting the rectangle clamps the position already held: x 150 falls to 100 and y -10 rises
    // to 0.
    EXPECT_EQ(CPoint(100, 0), drag.DragPos());
    drag.DragPos(CPoint(100, 50));
    EXPECT_EQ(CPoint(100, 50), drag.DragPos());
    // One past the right and bottom edges is pulled back onto them, while the edges themselves, as
    // set above, are allowed.
    drag.DragPos(CPoint(101, 51));
    EXPECT_EQ(CPoint(100, 50), drag.DragPos());
    drag.BoundingRect(CRect(0, 0, 0, 100));  // no height: no clamping
    drag.DragPos(CPoint(-5, 500));
    EXPECT_EQ(CPoint(-5, 500), drag.DragPos());
    EXPECT_EQ("fmt", drag.Format());
    EXPECT_EQ(7u, drag.UserValue());
}

TEST(DragObject, ADragFromAToBEntersLeavesDropsAndEnds)
{
    CVelHarness h;
    CProbe a("A", nullptr, &h.log, 0, 0, 100, 100);
    CTaker b("B", nullptr, &h.log, 200, 0, 100, 100);
    a.Create();
    b.Create();
    h.Frame();
    h.Move(50, 50);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    h.Frame();

    auto* drag = new CDragObject("ware", "Drag", &a, 42);
    auto* image = new CImage("Img", nullptr, &h.log, 0, 0, 10, 10);
    // The image is hidden and not yet created, so the two checks after Drawable show that
    // attaching it does both.
    image->Show(false);
    drag->Drawable(image, CPoint(3, 4));
    EXPECT_TRUE(image->IsCreated());
    EXPECT_TRUE(image->IsVisible());
    bool deleted = false;
    drag->signalDeleted.connect([&deleted] { deleted = true; });
    drag->DragCopy();
    EXPECT_TRUE(CDragObject::IsDragging());
    EXPECT_EQ(drag, CDragObject::DragObject());
    EXPECT_TRUE(a.Children().empty());  // owned by the window manager now

    h.Move(60, 50);
    h.Frame();
    // The pointer at (60, 50) less the hot spot (3, 4) gives (57, 46).
    EXPECT_EQ(CPoint(57, 46), image->drawnAt);  // drag position less the hot spot
    h.Move(250, 50);
    h.Frame();
    h.Message(WM_LBUTTONUP, 0, 0);
    h.Frame();
    // The filter also lets through drops elsewhere and button-up events, so an unexpected one
    // would show up here and fail the comparison.
    EXPECT_EQ((EventLog{"A:dragenter", "A:dragleave", "B:dragenter", "client:drop B"}),
              Only(h.Take(), {"dragenter", "dragleave", "drop B", "drop A", "drop none", ":up"}));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(CDragObject::IsDragging());
}

TEST(DragObject, ANewDragOrACancelDeletesTheOldOneWithItsImage)
{
    CVelHarness h;
    auto* first = new CDragObject("a", "First", nullptr, 1);
    first->Drawable(new CProbe("FirstImg", nullptr, &h.log, 0, 0, 5, 5), CPoint(0, 0));
    first->DragCopy();
    auto* second = new CDragObject("b", "Second", nullptr, 2);
    second->DragCopy();
    EventLog log = h.Take();
    // The image was handed to the first drag and is deleted with it as soon as the second drag
    // starts.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "FirstImg:deleted"));
    EXPECT_EQ(second, CDragObject::DragObject());
    CDragObject::CancelDrag();
    EXPECT_FALSE(CDragObject::IsDragging());

    // A drop target that deletes itself while the drag enters it ends the drag it accepted.
    CTaker* target = new CTaker("T", nullptr, &h.log, 0, 0, 100, 100);
    target->Create();
    h.Frame();
    auto* third = new CDragObject("c", "Third", nullptr, 3);
    third->DragCopy();
    h.Move(10, 10);
    h.Frame();
    ASSERT_TRUE(CDragObject::IsDragging());
    // The target accepted the drag when the pointer reached (10, 10), so its deletion has to end
    // the drag at once, before the button is released.
    delete target;
    EXPECT_FALSE(CDragObject::IsDragging());
    h.Message(WM_LBUTTONUP, 0, 0);
    h.Frame();
}

}  // namespace
