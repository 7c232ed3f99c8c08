// Handlers may delete their own drawable, its parent, a sibling or another screen, or destroy
// themselves, from inside any event: the window manager's queues, tables and remembered
// drawables never reach the deleted ones (run under AddressSanitizer).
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

void RunEveryEvent(const Action& action)
{
    for (CEvent::EventType type : kEvents) {
        SCOPED_TRACE("event type " + std::to_string(type));
        CVelHarness h;
        Scene s{};
        s.parent = new CProbe("P", nullptr, nullptr, 0, 0, 100, 100);
        s.x = new CProbe("X", s.parent, nullptr, 0, 0, 50, 50);
        s.sibling = new CProbe("S", s.parent, nullptr, 60, 0, 30, 30);
        s.other = new CProbe("T", nullptr, nullptr, 200, 200, 50, 50);
        s.other->Create();
        const std::weak_ptr<void> parent = s.parent->AliveToken();
        const std::weak_ptr<void> other = s.other->AliveToken();
        bool fired = false;
        s.x->actions[type] = [&](CProbe* self) {
            fired = true;
            action(s, self);
        };
        Script(h, s.x);
        EXPECT_TRUE(fired);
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

}  // namespace

TEST(WindowManagerDeletion, ADrawableDeletesItselfInsideEachHandler)
{
    RunEveryEvent([](Scene&, CProbe* self) { delete self; });
}

TEST(WindowManagerDeletion, ADrawableDeletesItsParentInsideEachHandler)
{
    RunEveryEvent([](Scene& s, CProbe*) { delete s.parent; });
}

TEST(WindowManagerDeletion, ADrawableDeletesASiblingInsideEachHandler)
{
    RunEveryEvent([](Scene& s, CProbe*) { delete s.sibling; });
}

TEST(WindowManagerDeletion, ADrawableDeletesAnotherScreenInsideEachHandler)
{
    RunEveryEvent([](Scene& s, CProbe*) {
        delete s.other;
        s.other = nullptr;
    });
}

TEST(WindowManagerDeletion, ADrawableDestroysItsParentInsideEachHandler)
{
    RunEveryEvent([](Scene& s, CProbe*) { s.parent->Destroy(); });
}
