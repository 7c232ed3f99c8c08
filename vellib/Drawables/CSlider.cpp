/*
 * Maps a value in a range to the place of a knob on a track, and changes it by dragging, buttons,
 * keys, wheel or a press held on the background. OnCreate connects the buttons and installs this
 * object as event filter on knob and background, so their events arrive in EventFilter. Geometry
 * runs one way: button positions give the track, track and range give the increment in pixels per
 * value, and that gives the knob's place. Slots may delete the slider, so code that needs its
 * members after a signal first checks an AliveToken.
 */
#include "Drawables/CSlider.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CTimerManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include "Win32Window.h"

#include <cmath>
#include <memory>

namespace NVelLib {

// Signals carry copies of members (int{m_value}): a slot may delete the widget, and the slots
// connected after it still read their argument.
namespace {
constexpr const char* kSource = "VelSlider";

void Log(unsigned line, const char* format, const std::string& name)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::ERROR, kSource, line, format, name);
}
}  // namespace

CSlider::CSlider(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

// The timer and the hooks refer to this object, so they go before its members do.
CSlider::~CSlider()
{
    RemoveHoldTimer();
    Unhook();
}

// Serves the destructor, OnCreate and a failed load, so it has to work with any child missing and
// when nothing was hooked.
void CSlider::Unhook()
{
    m_incClicked.disconnect();
    m_decClicked.disconnect();
    if (m_knob)
        m_knob->RemoveEventFilter(this);
    if (m_back)
        m_back->RemoveEventFilter(this);
}

const std::string& CSlider::ClassName() const
{
    return ClassNames::CSlider;
}

// Geometry is done along one axis: height when vertical, width otherwise. A missing child has
// length 0.
int CSlider::Length(const CDrawable* d) const
{
    if (!d)
        return 0;
    int w = 0, h = 0;
    d->Size(w, h);
    return Vertical() ? h : w;
}

int CSlider::KnobLength() const
{
    return Length(m_knob);
}

void CSlider::PlaceKnob(int along)
{
    CPoint p;
    m_knob->Pos(p);
    if (Vertical())
        p.y = along;
    else
        p.x = along;
    m_knob->SetPos(p);
}

int CSlider::KnobScreenStart()
{
    return m_knob ? Along(m_knob->RelToAbs(CPoint(0, 0))) : 0;
}

// ---- Value and geometry -----------------------------------------------------------------

bool CSlider::CurVal(int value, bool reposition)
{
    // A drag passes false for reposition, since it has already placed the knob at the pointer and
    // a recalculation would pull it to the value's exact pixel. The signal comes last because a
    // slot may delete the slider; the return touches no member.
    m_value = Clamp(value);
    if (reposition)
        RecalcDragbutton();
    sig_value.emit(int{m_value});
    return true;
}

// A negative min is ignored and a max below min is raised to it: Range(5, 3) gives 5 to 5, an
// empty range whose increment is 0. The current value isn't clamped here, so RecalcDragbutton has
// to cope with one outside the range.
void CSlider::Range(int min, int max)
{
    if (min >= 0)
        m_min = min;
    RecalcIncrement();
    m_max = max > m_min ? max : m_min;
    RecalcIncrement();
}

// The increment is in pixels per value step. Zero means the knob can't move, so it is disabled;
// Enable is called only on a change.
void CSlider::Increment(float increment)
{
    m_increment = increment;
    if (m_knob) {
        const bool on = increment != 0.0f;
        if (m_knob->IsEnabled() != on)
            m_knob->Enable(on);
    }
}

void CSlider::RecalcIncrement()
{
    if (!m_knob)
        return;
    // A knob longer than its track has nowhere to go: the increment is 0, as for an empty range.
    const int track = m_dragEnd - m_dragStart - KnobLength();
    // A track of 200 pixels with a knob of 20 leaves 180 to travel; over a range of 0 to 10 that
    // is 18 pixels per value.
    if (m_max == m_min || track <= 0)
        Increment(0.0f);
    else
        Increment(static_cast<float>(static_cast<double>(track) / static_cast<double>(m_max - m_min)));
}

void CSlider::RecalcDragbutton()
{
    if (!m_knob)
        return;
    int at;
    // A value outside the range puts the knob at the nearer end of the track without changing the
    // value. Inside, with 18 pixels per value and a min of 0, value 3 lies 54 pixels after
    // m_dragStart.
    if (m_value < m_min)
        at = m_dragStart;
    else if (m_value > m_max)
        at = m_dragEnd - KnobLength();
    else
        at = m_dragStart + static_cast<int>(std::lround(static_cast<double>(m_value - m_min) * m_increment));
    PlaceKnob(at);
    if (TestFlag(SF_BUTTONS) && TestFlag(SF_AUTODISABLE))
        DisableButtons();
}

void CSlider::DragRange(int start, int end)
{
    m_dragStart = start;
    m_dragEnd = end;
    RecalcIncrement();
}

// The track is the whole slider, or with the buttons in use the space between them: in 200 pixels,
// a decrease button from 0 to 20 and an increase button at 180 give 20 to 180.
void CSlider::RecalcBounds()
{
    int start = 0, end = Length(this);
    if (TestFlag(SF_BUTTONS) && m_dec && m_inc) {
        CPoint dp, ip;
        m_dec->Pos(dp);
        m_inc->Pos(ip);
        start = Along(dp) + Length(m_dec);
        end = Along(ip);
    }
    DragRange(start, end);
}

// The order matters: the increase button is fixed to the far end first, the bounds are read from
// its new position, the increment from the bounds, and the knob is placed last. Needed after a
// change of size, direction or button visibility.
void CSlider::RecalcPositions()
{
    if (TestFlag(SF_BUTTONS) && m_inc) {
        int w = 0, h = 0, bw = 0, bh = 0;
        Size(w, h);
        m_inc->Size(bw, bh);
        if (Vertical())
            m_inc->SetPos(m_buttonOffset.x, h - m_buttonOffset.y - bh);
        else
            m_inc->SetPos(w - m_buttonOffset.x - bw, m_buttonOffset.y);
    }
    RecalcBounds();
    RecalcIncrement();
    RecalcDragbutton();
}

void CSlider::DisableButtons()
{
    if (!m_inc || !m_dec)
        return;
    auto set = [](CButton* b, bool on) {
        if (b->IsEnabled() != on)
            b->Enable(on);
    };
    // With no room or no range both buttons go off; at an end only the one that leads further out
    // does.
    if (m_increment == 0.0f) {
        set(m_dec, false);
        set(m_inc, false);
    } else if (m_value == m_min) {
        set(m_dec, false);
        set(m_inc, true);
    } else if (m_value == m_max) {
        set(m_dec, true);
        set(m_inc, false);
    } else {
        set(m_dec, true);
        set(m_inc, true);
    }
}

void CSlider::ShowButtons(bool on)
{
    SetFlag(SF_BUTTONS, on);
    if (m_inc)
        m_inc->Show(on);
    if (m_dec)
        m_dec->Show(on);
    RecalcPositions();
}

void CSlider::Vertical(bool on)
{
    SetFlag(SF_VERTICAL, on);
    RecalcPositions();
}

void CSlider::ScrollInc()
{
    m_value = Clamp(m_value + m_buttonInc);
    RecalcDragbutton();
    sig_value.emit(int{m_value});
}

void CSlider::ScrollDec()
{
    m_value = Clamp(m_value - m_buttonDec);
    RecalcDragbutton();
    sig_value.emit(int{m_value});
}

void CSlider::ScrollSS(const CPoint& point)
{
    SetFlag(SF_DRAGGING, false);
    if (!m_knob)
        return;
    // The knob's centre decides the direction: for a knob from 50 to 70, point 61 pages up and
    // point 60 pages down.
    const int centre = KnobScreenStart() + KnobLength() / 2;
    m_value = Clamp(centre < Along(point) ? m_value + m_pageInc : m_value - m_pageDec);
    RecalcDragbutton();
    const std::weak_ptr<void> alive = AliveToken();
    sig_value.emit(int{m_value});
    if (!alive.expired())
        sig_drag_end.emit(int{m_value});
}

// ---- Children -----------------------------------------------------------------------------

bool CSlider::CreateElementDrawables()
{
    // Makes only the children that are missing and goes on after a failure, so one call logs each
    // child that couldn't be made.
    bool ok = true;
    if (!m_back && !(m_back = static_cast<CStatic*>(CStatic::CreateDrawableRaw(GetName() + "_back", this)))) {
        Log(300, "(%s): Couldn't create Slider Element Background!\n", GetName());
        ok = false;
    }
    if (!m_inc && !(m_inc = static_cast<CButton*>(CButton::CreateDrawableRaw(GetName() + "_bin", this)))) {
        Log(305, "(%s): Couldn't create Slider Element IncreaseButton!\n", GetName());
        ok = false;
    }
    if (!m_dec && !(m_dec = static_cast<CButton*>(CButton::CreateDrawableRaw(GetName() + "_bde", this)))) {
        Log(310, "(%s): Couldn't create Slider Element DecreaseButton!\n", GetName());
        ok = false;
    }
    if (!m_knob && !(m_knob = static_cast<CButton*>(CButton::CreateDrawableRaw(GetName() + "_bdr", this)))) {
        Log(315, "(%s): Couldn't create Slider Element DragButton!\n", GetName());
        ok = false;
    }
    return ok;
}

void CSlider::reorder()
{
    if (m_back)
        m_back->ToBack();
    // The knob is brought forward last, which puts it above the buttons.
    for (CButton* b : {m_inc, m_dec, m_knob})
        if (b)
            b->ToFront();
}

void CSlider::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    // Hooks from an earlier create event are removed first, so a click or event isn't handled
    // twice.
    Unhook();
    if (TestFlag(SF_BUTTONS)) {
        if (m_inc)
            m_incClicked = m_inc->sig_clicked.connect([this] { ScrollInc(); });
        if (m_dec)
            m_decClicked = m_dec->sig_clicked.connect([this] { ScrollDec(); });
    } else {
        if (m_inc)
            m_inc->Show(false);
        if (m_dec)
            m_dec->Show(false);
    }
    if (m_knob)
        m_knob->InstallEventFilter(this);
    if (m_back)
        m_back->InstallEventFilter(this);
    RecalcPositions();
}

// ---- Records ------------------------------------------------------------------------------

bool CSlider::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    const std::uint32_t version = file.Version().value;
    CWidgetRecord r(RecordSize);
    r.Text(24, RESNAME_NONE);
    r.Text(280, RESNAME_NONE);
    if (!r.Read(file, GetName(), kSource, 420))
        return false;
    Range(r.I32(8), r.I32(12));
    // Files before version 8 have a single step at 16, used for paging both ways, and no button
    // steps; later ones use 16 and 4 for the buttons and keep the page steps at 536 and 540.
    if (version < 8) {
        m_pageDec = m_pageInc = r.I32(16);
        m_buttonDec = m_buttonInc = 0;
    } else {
        m_buttonDec = r.I32(16);
        m_buttonInc = r.I32(4);
        m_pageDec = r.I32(536);
        m_pageInc = r.I32(540);
    }
    m_flags = r.U32(20);
    if (!LoadChildren(file))
        return false;
    // LoadChildren succeeded, so both buttons exist. The increase button's distance to the far
    // edge is kept for RecalcPositions to restore after a resize: in a width of 200, a button 20
    // wide at 178 gives 2.
    int w = 0, h = 0, bw = 0, bh = 0;
    Size(w, h);
    m_inc->Size(bw, bh);
    CPoint ip;
    m_inc->Pos(ip);
    m_buttonOffset = CPoint(w - ip.x - bw, h - ip.y - bh);
    m_dec->Pos(m_decPos);
    return true;
}

bool CSlider::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    r.I32(4, m_buttonInc);
    r.I32(8, m_min);
    r.I32(12, m_max);
    r.I32(16, m_buttonDec);
    // A drag in progress is no property of the slider.
    r.U32(20, m_flags & ~SF_DRAGGING);
    r.Text(24, RESNAME_NONE);
    r.Text(280, RESNAME_NONE);
    r.I32(536, m_pageDec);
    r.I32(540, m_pageInc);
    if (!r.Write(file, GetName(), kSource, 480))
        return false;
    if (!g_pDrawableFab)
        return false;
    // The children must go out in the order LoadChildren reads them, and all four must exist.
    for (CDrawable* child : std::initializer_list<CDrawable*>{m_back, m_inc, m_dec, m_knob})
        if (!child || !g_pDrawableFab->SaveType(child->ClassName().c_str(), child, file))
            return false;
    return true;
}

void CSlider::DefaultProperties()
{
    SetSize(200, 25);
    RecalcBounds();
    SetPos(0, 0);
    Range(0, 10);
    PageStep(1);
    SetFlag(SF_VERTICAL, false);
    RecalcPositions();
    ShowButtons(false);
    RecalcPositions();
    m_buttonOffset = CPoint();
    m_decPos = CPoint();
}

void CSlider::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CSlider*>(target);
    if (!t || t == this)
        return;
    t->m_flags = m_flags;
    t->m_grab = m_grab;
    t->m_min = m_min;
    t->m_max = m_max;
    t->DragRange(m_dragStart, m_dragEnd);
    t->m_pageDec = m_pageDec;
    t->m_pageInc = m_pageInc;
    t->m_value = t->Clamp(m_value);
    t->RecalcDragbutton();
    if (m_back && t->m_back)
        m_back->Copy(t->m_back);
    if (m_inc && t->m_inc)
        m_inc->Copy(t->m_inc);
    if (m_dec && t->m_dec)
        m_dec->Copy(t->m_dec);
    if (m_knob && t->m_knob)
        m_knob->Copy(t->m_knob);
    t->m_buttonOffset = m_buttonOffset;
    t->m_decPos = m_decPos;
    // Set after the children are copied, over the increment that DragRange worked out with the
    // target's earlier knob.
    t->Increment(m_increment);
    t->reorder();
}

CDrawable* CSlider::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CSlider> s(new CSlider(name, parent, ID_NONE));
    if (!s->LoadProperties(file)) {
        Log(520, "(%s): Can't load Slider Properties!\n", name);
        return nullptr;
    }
    s->reorder();
    s->Initialized(true);
    return s.release();
}

CDrawable* CSlider::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* s = new CSlider(name, parent, ID_NONE);
    s->CreateElementDrawables();
    s->reorder();
    s->Initialized(true);
    return s;
}

// ---- Input --------------------------------------------------------------------------------

bool CSlider::EventFilter(CObject* target, CEvent* event)
{
    // The result is false on every path, so the filter never claims an event for itself.
    const bool fromKnob = m_knob && target == m_knob;
    const bool fromBack = m_back && target == m_back;
    if (!fromKnob && !fromBack)
        return false;
    const std::weak_ptr<void> alive = AliveToken();
    switch (event->Type()) {
    case CEvent::EV_MOUSEDOWN: {
        auto* m = static_cast<CMouseEvent*>(event);
        if (fromKnob) {
            SetFlag(SF_DRAGGING, true);
            sig_drag_start.emit(int{m_value});
            if (alive.expired())
                return false;
            // The grab is how far into the knob it was taken, so the knob doesn't jump to the
            // pointer: pressed at 57 with the knob starting at 50, it is 7.
            m_grab = static_cast<float>(Along(m->Pos()) - KnobScreenStart());
            m_knob->SetCapture();
        } else {
            SetFlag(SF_DRAGGING, false);
            OnMouseDown(m);
        }
        break;
    }
    case CEvent::EV_MOUSEMOVE: {
        auto* m = static_cast<CMouseEvent*>(event);
        if (TestFlag(SF_DRAGGING) && m_knob) {
            const int sliderStart = Along(RelToAbs(CPoint(0, 0)));
            // With the slider starting at 10 on screen, a pointer at 90 and a grab of 7 put the
            // knob at 73.
            int p = static_cast<int>(static_cast<float>(Along(m->Pos()) - sliderStart) - m_grab);
            // The knob stays on its track, also when the track is shorter than the knob.
            const int last = m_dragEnd - KnobLength();
            if (p > last)
                p = last;
            if (p < m_dragStart)
                p = m_dragStart;
            if (m_increment != 0.0f) {
                // Adding a half before the cut rounds to the nearest value: 60 pixels along at 18
                // per value is 3.33, so value 3, while the knob stays at 60 until snapping moves
                // it to 54.
                const int value = m_min + static_cast<int>(static_cast<float>(p - m_dragStart) / m_increment + 0.5f);
                PlaceKnob(p);
                CurVal(value, false);
                if (alive.expired())
                    return false;
            }
            if (TestFlag(SF_AUTODISABLE))
                DisableButtons();
        } else if (fromBack) {
            OnMouseMove(m);
        }
        break;
    }
    case CEvent::EV_MOUSEUP:
        if (TestFlag(SF_DRAGGING)) {
            // The flag is cleared before the signal, so slots already see the drag as over.
            SetFlag(SF_DRAGGING, false);
            sig_drag_end.emit(int{m_value});
            if (alive.expired())
                return false;
            if (m_knob)
                m_knob->ReleaseCapture();
            if (TestFlag(SF_SNAP))
                CurVal(m_value, true);
        } else if (fromBack) {
            OnMouseUp(static_cast<CMouseEvent*>(event));
        }
        break;
    case CEvent::EV_KEYDOWN:
        if (!TestFlag(SF_DRAGGING)) {
            const unsigned key = static_cast<CKeyboardEvent*>(event)->Key();
            if ((!Vertical() && key == VK_LEFT) || (Vertical() && key == VK_UP))
                ScrollDec();
            else if ((!Vertical() && key == VK_RIGHT) || (Vertical() && key == VK_DOWN))
                ScrollInc();
        }
        break;
    case CEvent::EV_ENTER:
        if (fromBack)
            OnEnter(static_cast<CMouseEvent*>(event));
        break;
    case CEvent::EV_LEAVE:
        if (fromBack)
            OnLeave(static_cast<CMouseEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

void CSlider::OnKeyUp(CKeyboardEvent* event)
{
    const unsigned key = event->Key();
    if (key == VK_RIGHT || key == VK_DOWN)
        ScrollInc();
    else if (key == VK_LEFT || key == VK_UP)
        ScrollDec();
}

void CSlider::OnMouseWheel(CMouseEvent* event)
{
    // Rolled toward the user (a negative delta): on toward the far end.
    if (event->Wheel() < 0)
        ScrollInc();
    else
        ScrollDec();
}

// Packs the hold point into one word: bit 31 is set when the point lies before the knob, x is in
// bits 16 to 30 and y in bits 0 to 14, so coordinates of 0 to 32767 fit. Point (300, 40) before
// the knob gives 0x812C0028.
void CSlider::RecordHold(const CPoint& p)
{
    const bool before = Along(p) < KnobScreenStart();
    m_hold = (static_cast<std::uint32_t>(p.x & 0x7FFF) << 16) | static_cast<std::uint32_t>(p.y & 0x7FFF) |
             (before ? 0x80000000u : 0u);
}

// Pages once toward the held point and answers whether the hold is over; true also covers a slider
// deleted by a slot, after which callers may touch no member. Steps go only the way recorded, so a
// knob that passes the point doesn't swing back. With a knob from 50 to 70, a point at 100 and
// pages of 18 pixels, the first step answers false at 68 to 88, the second true at 86 to 106.
bool CSlider::StepTowardHold()
{
    if (m_hold == NoHold || !m_knob)
        return true;
    const CPoint p(static_cast<int>((m_hold >> 16) & 0x7FFF), static_cast<int>(m_hold & 0x7FFF));
    const int at = Along(p);
    const std::weak_ptr<void> alive = AliveToken();
    if (m_hold & 0x80000000u) {
        if (at < KnobScreenStart()) {
            CurVal(m_value - m_pageDec, true);
            if (alive.expired())
                return true;
            if (at < KnobScreenStart())
                return false;
        }
    } else if (at > KnobScreenStart() + KnobLength()) {
        CurVal(m_value + m_pageInc, true);
        if (alive.expired())
            return true;
        if (at > KnobScreenStart() + KnobLength())
            return false;
    }
    m_hold = NoHold;
    return true;
}

void CSlider::StartHoldTimer(unsigned long ms)
{
    if (CTimerManager* timers = WidgetTimers(*this))
        m_holdTimer = timers->SetTimer(this, ms, false, false, 0);
}

void CSlider::RemoveHoldTimer()
{
    if (m_holdTimer)
        if (CTimerManager* timers = WidgetTimers(*this))
            timers->RemoveTimer(m_holdTimer);
    m_holdTimer = nullptr;
}

void CSlider::OnMouseDown(CMouseEvent* event)
{
    if (!(event->Buttons() & 0x1) || m_bgRepeatRate == 0 || !m_knob)
        return;
    const CPoint origin = RelToAbs(CPoint(0, 0));
    int w = 0, h = 0;
    Size(w, h);
    const CPoint& p = event->Pos();
    if (p.x < origin.x || p.y < origin.y || p.x > origin.x + w || p.y > origin.y + h)
        return;
    RecordHold(p);
    const int at = Along(p);
    // A press within the knob's span, both edges included, pages nothing and drops the hold just
    // recorded.
    if (at >= KnobScreenStart() && at <= KnobScreenStart() + KnobLength()) {
        m_hold = NoHold;
        return;
    }
    const std::weak_ptr<void> alive = AliveToken();
    const bool ended = StepTowardHold();
    if (alive.expired() || ended)
        return;
    RemoveHoldTimer();
    // The first wait is four times as long as the later ones, so a short press steps once: at a
    // rate of 50 it is 200, then 50 each time.
    StartHoldTimer(4ul * m_bgRepeatRate);
    m_mouseInside = true;
}

void CSlider::OnTimer(CTimerEvent* event)
{
    if (!m_holdTimer || event->Timer() != m_holdTimer) {
        CDrawable::OnTimer(event);
        return;
    }
    // Each timer serves one tick: the pointer is dropped here and StartHoldTimer sets a new one
    // while the hold lasts.
    m_holdTimer = nullptr;
    if (m_hold == NoHold)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    // While the pointer is outside, no step is made but the timer is renewed, so paging resumes
    // when it returns.
    if (!m_mouseInside || !StepTowardHold()) {
        if (alive.expired())
            return;
        StartHoldTimer(m_bgRepeatRate);
    }
}

void CSlider::OnMouseMove(CMouseEvent* event)
{
    // Records the point and its side of the knob afresh, so a held press follows the pointer, even
    // to the other side.
    if (m_hold != NoHold)
        RecordHold(event->Pos());
}

void CSlider::OnMouseUp(CMouseEvent* event)
{
    RemoveHoldTimer();
    m_hold = NoHold;
    m_mouseInside = false;
    if (event->Flag() && TestFlag(SF_DRAGGING))
        ScrollSS(event->Pos());
}

void CSlider::OnEnter(CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnEnter(event);
    if (!alive.expired() && m_hold != NoHold)
        m_mouseInside = true;
}

void CSlider::OnLeave(CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnLeave(event);
    if (!alive.expired() && m_hold != NoHold)
        m_mouseInside = false;
}

}  // namespace NVelLib

namespace NVelLib {

// Children are read as background, increase button, decrease button, knob. Files before version 6
// hold no background, so one is made at the end.
bool CSlider::LoadChildren(CVelFile& file)
{
    // A child of another class counts as missing.
    auto fail = [&](unsigned line, const char* text) {
        Log(line, text, GetName());
        // The hooks go while the children still exist; then the pointers are cleared, so the
        // destructor's own Unhook finds no child to touch.
        Unhook();
        for (CDrawable* d : std::initializer_list<CDrawable*>{m_back, m_inc, m_dec, m_knob})
            delete d;
        m_back = nullptr;
        m_inc = m_dec = m_knob = nullptr;
        return false;
    };
    try {
        if (file.Version().value >= 6) {
            if (!(m_back = CreateChildOf<CStatic>(this, file)))
                return fail(440, "(%s): Couldn't load Slider Element Background!\n");
        }
        if (!(m_inc = CreateChildOf<CButton>(this, file)))
            return fail(445, "(%s): Couldn't load Slider Element IncreaseButton!\n");
        if (!(m_dec = CreateChildOf<CButton>(this, file)))
            return fail(450, "(%s): Couldn't load Slider Element DecreaseButton!\n");
        if (!(m_knob = CreateChildOf<CButton>(this, file)))
            return fail(455, "(%s): Couldn't load Slider Element DragButton!\n");
        if (!m_back && !(m_back = static_cast<CStatic*>(CStatic::CreateDrawableRaw(GetName() + "_back", this))))
            return fail(460, "(%s): Couldn't create Slider Element Background!\n");
    } catch (const NOrvane::CException&) {
        fail(465, "(%s): Couldn't load Slider Element Background!\n");
        return false;
    }
    return true;
}

}  // namespace NVelLib
