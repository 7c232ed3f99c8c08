// A headless client of the 2D library for tests: the library started on the recording engine,
// one client initialised, synthetic window messages through its WndProc and frames on a clock
// the test drives. Probe drawables write what happens to them into one log.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CIMHandler.h"
#include "Src/CRenderData.h"
#include "Src/CW32VantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"

#include "Win32Compat.h"
#include "Win32Window.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace NTestSupport {

using EventLog = std::vector<std::string>;

// The client of the harness; what reaches its own handler is logged as "client:<event>".
class CHarnessClient : public NVelLib::CW32VantorraClient {
public:
    // May stay null, in which case events are passed on without a record.
    EventLog* log = nullptr;
    void AppInit() override {}
    void AppExit() override {}
    // Hands the client another input-method handler (it deletes the one it had).
    void UseIMHandler(NVelLib::CIMHandler* handler)
    {
        // The handler must come from new and must not be the one already held: the next call
        // deletes it in turn.
        delete m_pIMHandler;
        m_pIMHandler = handler;
    }

protected:
    bool EventHandler(NVelLib::CEvent* event) override;
};

// A drawable that logs its events as "<name>:<event>" (mouse events with their flag) and runs
// an optional action when an event of a type arrives.
class CProbe : public NVelLib::CDrawable {
public:
    // With w and h both 0 the position is ignored too. Events raised while the base is being
    // constructed do not reach this class's handler; those from SetPos and SetSize can, as the log
    // and label are set by then.
    CProbe(const std::string& name, NVelLib::CObject* parent, EventLog* log, int x = 0, int y = 0, int w = 0, int h = 0)
        : CDrawable(name, parent, 0), m_log(log), m_label(name)
    {
        if (w || h) {
            SetPos(x, y);
            SetSize(w, h);
        }
    }
    ~CProbe() override
    {
        // The log must outlive the probe, since this last entry is written during destruction.
        if (m_log)
            m_log->push_back(m_label + ":deleted");
    }

    // Runs once, at the next event of the type, inside the handler.
    std::map<int, std::function<void(CProbe*)>> actions;
    bool refuseFocus = false;
    bool keepFocus = false;
    // When set, the probe blits this texture at its origin as it draws.
    NVantorra::IResrcTexture* texture = nullptr;

    // Calls the protected handler directly, past the library's own dispatch.
    bool Handle(NVelLib::CEvent* event) { return EventHandler(event); }
    using CDrawable::IsHit;
    using CDrawable::Set3DObject;
    using CDrawable::SetColorOp;

protected:
    bool EventHandler(NVelLib::CEvent* event) override
    {
        // Noted before the action runs, so the entry precedes whatever the action logs and exists
        // even if the action deletes the probe.
        Note(event);
        auto it = actions.find(event->Type());
        if (it != actions.end()) {
            // Moved out and erased before the call: the action may then raise the same event
            // without running again, set a new action for that type, or delete the probe without
            // destroying the function being executed.
            auto action = std::move(it->second);
            actions.erase(it);
            // Taken while the probe surely exists. If the action deletes it, the token has expired
            // and the handler returns without touching a member or the base class.
            const std::weak_ptr<void> alive = AliveToken();
            action(this);
            if (alive.expired())
                return true;
        }
        return CDrawable::EventHandler(event);
    }
    void OnSetFocus(NVelLib::CFocusEvent* event) override
    {
        // Refusing means leaving m_accepted as the sender set it; no 0 is written.
        if (!refuseFocus)
            event->m_accepted = 1;
    }
    void OnKillFocus(NVelLib::CFocusEvent* event) override
    {
        if (!keepFocus)
            event->m_accepted = 1;
    }
    void OnDraw(NVelLib::CDrawEvent* event) override
    {
        // The base draws first, so the texture lands on top of it.
        CDrawable::OnDraw(event);
        NVelLib::CRenderData* data = event->RenderData();
        if (texture && data && data->m_pRenderer2D) {
            data->m_pRenderer2D->SelectTexture(texture);
            data->m_pRenderer2D->Blit(data->m_origin.x, data->m_origin.y, 0, 0, texture->Width(), texture->Height());
        }
    }

private:
    void Note(NVelLib::CEvent* event)
    {
        if (!m_log)
            return;
        using E = NVelLib::CEvent;
        // Types without an entry here leave no trace in the log, though their actions still run
        // and the base still handles them.
        static const std::map<int, const char*> names = {{E::EV_MOUSEMOVE, "move"},
                                                         {E::EV_MOUSEWHEEL, "wheel"},
                                                         {E::EV_MOUSEDOWN, "down"},
                                                         {E::EV_MOUSEUP, "up"},
                                                         {E::EV_MOUSEDBLCLICK, "dbl"},
                                                         {E::EV_KEYDOWN, "keydown"},
                                                         {E::EV_KEYUP, "keyup"},
                                                         {E::EV_ENTER, "enter"},
                                                         {E::EV_LEAVE, "leave"},
                                                         {E::EV_SETFOCUS, "setfocus"},
                                                         {E::EV_KILLFOCUS, "killfocus"},
                                                         {E::EV_CREATE, "create"},
                                                         {E::EV_DESTROY, "destroy"},
                                                         {E::EV_SETCAPTURE, "capture"},
                                                         {E::EV_RELEASECAPTURE, "release"},
                                                         {E::EV_ORDERCHANGED, "order"},
                                                         {E::EV_TIMER, "timer"},
                                                         {E::EV_DRAW, "draw"},
                                                         {E::EV_DEVICELOST, "lost"},
                                                         {E::EV_DEVICERESTORED, "restored"},
                                                         {E::EV_SHOW, "show"},
                                                         {E::EV_HIDE, "hide"},
                                                         {E::EV_ENABLE, "enable"},
                                                         {E::EV_DISABLE, "disable"},
                                                         {E::EV_TOOLTIP, "tooltip"},
                                                         {E::EV_DRAGENTER, "dragenter"},
                                                         {E::EV_DRAGLEAVE, "dragleave"}};
        auto it = names.find(event->Type());
        if (it == names.end())
            return;
        // Appended piece by piece (GCC 12 warns falsely on "text" + std::string).
        std::string line = m_label;
        line += ':';
        line += it->second;
        auto number = [&line](const char* before, long long value) {
            line += before;
            line += std::to_string(value);
        };
        if (event->Type() == E::EV_ORDERCHANGED)
            number(" ", static_cast<NVelLib::COrderEvent*>(event)->Order());
        // The cast relies on the mouse types being numbered without a gap from move to double
        // click. A wheel event at 10,20 with a wheel value of 120 gives "name:wheel 10,20 w120".
        if (event->Type() >= E::EV_MOUSEMOVE && event->Type() <= E::EV_MOUSEDBLCLICK) {
            auto* m = static_cast<NVelLib::CMouseEvent*>(event);
            number(" ", m->Pos().x);
            number(",", m->Pos().y);
            if (event->Type() == E::EV_MOUSEWHEEL)
                number(" w", m->Wheel());
        }
        if (event->Type() == E::EV_KEYDOWN || event->Type() == E::EV_KEYUP)
            number(" ", static_cast<NVelLib::CKeyboardEvent*>(event)->Key());
        m_log->push_back(line);
    }

    EventLog* m_log;
    std::string m_label;
};

// Records selected events and then passes every event on, so logging changes nothing in the
// client's behaviour.
inline bool CHarnessClient::EventHandler(NVelLib::CEvent* event)
{
    using E = NVelLib::CEvent;
    if (log) {
        switch (event->Type()) {
        case E::EV_MOUSEDOWN:
            log->push_back("client:down");
            break;
        case E::EV_MOUSEUP:
            log->push_back("client:up");
            break;
        case E::EV_MOUSEWHEEL:
            log->push_back("client:wheel");
            break;
        case E::EV_MOUSEDBLCLICK:
            log->push_back("client:dbl");
            break;
        case E::EV_KEYDOWN:
            log->push_back("client:keydown");
            break;
        case E::EV_DROP: {
            // A drop may have no target; it is then logged as "client:drop none".
            auto* target = static_cast<NVelLib::CDragEvent*>(event)->Target();
            log->push_back("client:drop " + (target ? target->GetName() : std::string("none")));
            break;
        }
        default:
            break;
        }
    }
    return CW32VantorraClient::EventHandler(event);
}

// The library, one client and a test clock.
class CVelHarness {
public:
    CVelHarness()
    {
        // The clock is fixed before the library starts, so nothing in the start-up reads real
        // time. The log is attached before Init, so events raised there are recorded too.
        NWin32::SetTimeOverride(m_now);
        std::ostringstream report;
        NVelLib::VelLibInit(report);
        client.log = &log;
        client.Init();
        client.OnSizeChange(800, 600);
        Move(-1, -1);  // away from every drawable
    }
    ~CVelHarness()
    {
        // Undone in reverse order: the client leaves while the library still runs, and real time
        // returns last.
        client.Exit();
        std::ostringstream report;
        NVelLib::VelLibExit(report);
        NWin32::SetTimeOverride(std::nullopt);
    }
    // A copy would have a client whose log pointer still leads to the first harness.
    CVelHarness(const CVelHarness&) = delete;
    CVelHarness& operator=(const CVelHarness&) = delete;

    NVelLib::CWindowManager& Wm() { return *client.WindowManager(); }

    void Message(UINT message, WPARAM wParam, LPARAM lParam) { client.WndProc(nullptr, message, wParam, lParam); }
    void Move(int x, int y) { Message(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void LeftClick()
    {
        // The button flag is set on the press and clear on the release, as Windows reports it;
        // both carry 0 as position.
        Message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        Message(WM_LBUTTONUP, 0, 0);
    }
    // The 1 is a repeat count of one. No key-up follows.
    void Key(UINT vk) { Message(WM_KEYDOWN, vk, 1); }
    // The delta travels in the high word. Going through 16 unsigned bits keeps a negative one from
    // spreading its sign: -120 becomes 0xFF88, then 0xFF880000.
    void Wheel(short delta) { Message(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16, 0); }
    // One frame of the given length.
    void Frame(std::uint32_t ms = 10)
    {
        // Time moves before the drawing, so the first default frame is rendered at 1010. A length
        // of 0 draws again at the same time.
        m_now += ms;
        NWin32::SetTimeOverride(m_now);
        client.Render();
    }
    // The log since the last call, and cleared.
    EventLog Take()
    {
        EventLog out;
        // Swapping empties the log but keeps its address, which the client and the probes hold.
        out.swap(log);
        return out;
    }
    // Renderer calls recorded since the last call (clears the engine's log).
    std::vector<std::string> TakeCalls()
    {
        // Copied before the clearing, so the result does not depend on the engine's own list.
        std::vector<std::string> calls = NVelLib::g_pEngineSpare->CallLog();
        NVelLib::g_pEngineSpare->ClearCallLog();
        return calls;
    }

    // Declared before the client and so destroyed after it: entries written as the client goes
    // still find a live log.
    EventLog log;
    CHarnessClient client;

private:
    DWORD m_now = 1000;
};

}  // namespace NTestSupport
