// Handlers may delete their own drawable, its parent, a sibling or another screen, or destroy
// themselves, from inside any event: the window manager's queues, tables and remembered
// drawables never reach the deleted ones (run under AddressSanitizer), and exactly the drawables
// the handler took are gone afterwards while the others live on.
#include "support/VelHarness.h"

#include "Src/CTimerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

struct Scene {
    CProbe* parent;
    CProbe* x;
    CProbe* sibling;
    CProbe* other;
};

bool Alive(const std::weak_ptr<void>& token)
{
    return !token.expired();
}

// Everything that happens to a drawable, once: creation, drawing, hover, buttons, wheel, keys,
// focus, capture, reorder, timer, show and enable, device reset, destruction.
void Script(CVelHarness& h, CProbe* x)
{
    const std::weak_ptr<void> alive = x->AliveToken();
    auto step = [&](const std::function<void()>& f) {
        if (Alive(alive))
            f();
    };
    x->GetParent() ? static_cast<CProbe*>(x->GetParent())->Create() : x->Create();
    h.Frame();
    h.Move(5, 5);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    h.Message(WM_LBUTTONUP, 0, 0);
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    h.Message(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    h.Message(WM_RBUTTONUP, 0, 0);
    h.Wheel(120);
    h.Key('A');
    h.Message(WM_KEYUP, 'A', 1);
    step([&] { x->SetCapture(); });
    h.Move(6, 6);
    step([&] { x->ReleaseCapture(); });
    step([&] { x->ToFront(); });
    h.Frame();
    step([&] { h.client.TimerManager()->SetTimer(x, 10, true, false, 7); });
    h.Frame(25);
    step([&] { x->Show(false); });
    step([&] { x->Show(true); });
    step([&] { x->Enable(false); });
    step([&] { x->Enable(true); });
    h.Frame();
    h.client.OnExitResources();
    h.Move(500, 500);
    h.LeftClick();
    step([&] { x->SetFocus(); });
    step([&] { x->KillFocus(); });
    h.Frame();
    step([&] { x->Destroy(); });
    h.Frame();
    h.Move(5, 5);
    h.Frame();
}

const CEvent::EventType kEvents[] = {
    CEvent::EV_CREATE,        CEvent::EV_BEGINDRAW,      CEvent::EV_CLIP,      CEvent::EV_DRAW,
    CEvent::EV_VALIDATE,      CEvent::EV_FINISHDRAW,     CEvent::EV_HIT,       CEvent::EV_ENTER,
    CEvent::EV_MOUSEMOVE,     CEvent::EV_MOUSEDOWN,      CEvent::EV_SETFOCUS,  CEvent::EV_MOUSEUP,
    CEvent::EV_MOUSEDBLCLICK, CEvent::EV_MOUSEWHEEL,     CEvent::EV_KEYDOWN,   CEvent::EV_KEYUP,
    CEvent::EV_SETCAPTURE,    CEvent::EV_RELEASECAPTURE, CEvent::EV_LEAVE,     CEvent::EV_ORDERCHANGED,
    CEvent::EV_TIMER,         CEvent::EV_HIDE,           CEvent::EV_SHOW,      CEvent::EV_DISABLE,
    CEvent::EV_ENABLE,        CEvent::EV_DEVICELOST,     CEvent::EV_KILLFOCUS, CEvent::EV_DESTROY,
};

using Action = std::function<void(Scene&, CProbe*)>;

// What a handler takes with it: the drawable itself, its parent (and with it the drawable and its
// sibling), the sibling or the other screen.
// None when the handler's deed is refused.
enum class Victim { None, Self, Parent, Sibling, Other };
using VictimOf = std::function<Victim(CEvent::EventType)>;

void RunEveryEvent(const VictimOf& victimOf, const Action& action)
{
    for (CEvent::EventType type : kEvents) {
        SCOPED_TRACE("event type " + std::to_string(type));
        const Victim victim = victimOf(type);
        CVelHarness h;
        Scene s{};
        s.parent = new CProbe("P", nullptr, nullptr, 0, 0, 100, 100);
        s.x = new CProbe("X", s.parent, nullptr, 0, 0, 50, 50);
        s.sibling = new CProbe("S", s.parent, nullptr, 60, 0, 30, 30);
        s.other = new CProbe("T", nullptr, nullptr, 200, 200, 50, 50);
        s.other->Create();
        const std::weak_ptr<void> parent = s.parent->AliveToken();
        const std::weak_ptr<void> self = s.x->AliveToken();
        const std::weak_ptr<void> sibling = s.sibling->AliveToken();
        const std::weak_ptr<void> other = s.other->AliveToken();
        bool fired = false;
        s.x->actions[type] = [&](CProbe* probe) {
            fired = true;
            action(s, probe);
        };
        Script(h, s.x);
        EXPECT_TRUE(fired);
        // The script ends by destroying the drawable itself; besides it only the victims are gone.
        EXPECT_TRUE(self.expired());
        EXPECT_EQ(Alive(parent), victim != Victim::Parent);
        EXPECT_EQ(Alive(sibling), victim != Victim::Parent && victim != Victim::Sibling);
        EXPECT_EQ(Alive(other), victim != Victim::Other);
        // What the window manager remembers is nothing or a drawable still alive.
        auto living = [&](const CDrawable* d) {
            return d == nullptr || (Alive(parent) && d == s.parent) || (Alive(sibling) && d == s.sibling) ||
                   (Alive(other) && d == s.other);
        };
        EXPECT_TRUE(living(h.Wm().GetFocus()));
        EXPECT_TRUE(living(h.Wm().GetCapture()));
        EXPECT_TRUE(living(h.Wm().GetHover()));
        // Whatever is left still works and then goes.
        h.Frame();
        h.Move(70, 10);
        h.LeftClick();
        h.Frame();
        if (Alive(parent))
            delete s.parent;
        if (Alive(other))
            delete s.other;
        h.Frame();
    }
}

void RunEveryEvent(Victim victim, const Action& action)
{
    RunEveryEvent([victim](CEvent::EventType) { return victim; }, action);
}

}  // namespace

TEST(WindowManagerDeletion, ADrawableDeletesItselfInsideEachHandler)
{
    RunEveryEvent(Victim::Self, [](Scene&, CProbe* self) {
        const std::weak_ptr<void> alive = self->AliveToken();
        delete self;
        EXPECT_TRUE(alive.expired());
    });
}

TEST(WindowManagerDeletion, ADrawableDeletesItsParentInsideEachHandler)
{
    RunEveryEvent(Victim::Parent, [](Scene& s, CProbe* self) {
        const std::weak_ptr<void> alive = self->AliveToken();
        delete s.parent;
        EXPECT_TRUE(alive.expired());  // the children went with it
    });
}

TEST(WindowManagerDeletion, ADrawableDeletesASiblingInsideEachHandler)
{
    RunEveryEvent(Victim::Sibling, [](Scene& s, CProbe*) { delete s.sibling; });
}

TEST(WindowManagerDeletion, ADrawableDeletesAnotherScreenInsideEachHandler)
{
    RunEveryEvent(Victim::Other, [](Scene& s, CProbe*) {
        delete s.other;
        s.other = nullptr;
    });
}

TEST(WindowManagerDeletion, ADrawableDestroysItsParentInsideEachHandler)
{
    // While the parent creates its children it is not created itself: there is nothing to destroy.
    auto victim = [](CEvent::EventType type) { return type == CEvent::EV_CREATE ? Victim::None : Victim::Parent; };
    RunEveryEvent(victim, [](Scene& s, CProbe* self) {
        const std::weak_ptr<void> alive = self->AliveToken();
        s.parent->Destroy();
        EXPECT_FALSE(alive.expired());  // destroyed drawables go at the next frame
    });
}
