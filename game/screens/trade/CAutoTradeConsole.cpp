/*
 * Shows the stops of a route as a column of buttons, copied from a hidden template, and lets the
 * player choose, reorder and remove them. The order of m_stops is the order on screen, and Layout
 * derives positions and the window height from it, so changes to the list end in a Layout. An
 * event filter follows the mouse: it starts a drag on a stop button, tracks the slot under the
 * cursor in m_slot and turns the drop into MoveStop or RemoveStop. In m_slot, -2 means no slot, -1
 * before the first stop and i after stop i. Changes are reported by signals.
 */
#include "screens/trade/CAutoTradeConsole.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "services/IApplication.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDragObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <string>

namespace {
// Black at alpha 200, in the same layout as the drag colour below.
constexpr std::uint32_t kCheckedText = 0xC8000000u;
constexpr NVelLib::CPoint kHammerOffset(142, 3);
constexpr NVelLib::CPoint kHouseOffset(137, 5);
constexpr int kHammerIcon = 23, kHouseIcon = 22;
constexpr int kNormalCursor = 155;
// The dragged copy of a stop's button: white at alpha 100.
constexpr std::uint32_t kDragColour = 0x64FFFFFFu;

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradeConsole: " + text + "\n").c_str());
}
}  // namespace

CAutoTradeConsole::CAutoTradeConsole() = default;

CAutoTradeConsole::~CAutoTradeConsole() = default;

void CAutoTradeConsole::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_template = CreateControl<CIconButton>("AHC_Btn_Tmpl", "CIconButton");
    // The template is never shown itself: stop buttons are copied from it, and its place and size
    // give the top of the column and the row height.
    m_template->Show(false);
    m_template->TextColour(NVelLib::CButton::ST_PRESSED, kCheckedText);
    m_hint = CreateControl<NVelLib::CTextBoxEx>("AHC_Hinweis", "CTextBoxEx");
    m_hint->Show(true);
    SetHint("IDTM_AHC_HINWEIS");
    CreateControl<NVelLib::CButton>("AHC_Btn_Waren", "CButton")->sig_clicked.connect([this] {
        for (const SEntry& e : m_stops)
            e.button->Checked(false);
        // Copies of a sigc signal share one slot list, so the local copy keeps that list alive
        // when a handler destroys the console during the emission. The other signals here are sent
        // the same way.
        auto signal = GoodsClicked;
        signal.emit();
    });
    CreateControl<NVelLib::CButton>("AHC_Btn_Karte", "CButton")->sig_clicked.connect([this] {
        auto signal = MapClicked;
        signal.emit();
    });
    m_dragLine = CreateControl("AHC_DragLine", "CStatic");
    m_dragLine->Show(false);
    m_marker = CreateControl("AHC_StadtMarkierung", "CStatic");
    m_marker->Show(false);
    m_background = CreateControl("AHC_Bg", "CStatic");
    // Layout tests only the template and the root before it uses the other controls, so it has to
    // wait until they have all been created.
    Layout();
    // Installed last, so no event reaches a half-built console.
    m_filter.Install(this);
}

void CAutoTradeConsole::Destroy()
{
    // Removed first, so that events caused by cancelling the drag or by the teardown no longer
    // arrive here.
    m_filter.Remove();
    if (g_pApplication != nullptr)
        g_pApplication->SetCursor(kNormalCursor);
    // A stop being dragged has no console left to go to.
    if (m_dragging)
        NVelLib::CDragObject::CancelDrag();
    m_dragging = false;
    m_slot = -2;
    // The stop buttons are children of the root and have to go before the base class destroys it.
    Reset();
    CBaseControl::Destroy();
    // A null template is what makes AddStop, Layout, InsertionSlot and EventFilter return early
    // after this point.
    m_template = nullptr;
    m_marker = nullptr;
    m_hint = nullptr;
    m_dragLine = nullptr;
    m_background = nullptr;
}

void CAutoTradeConsole::Reset()
{
    std::vector<SEntry> gone;
    // The list is emptied before the buttons are destroyed, so a handler run by the teardown finds
    // no dead button. StopRemoved is not emitted: clearing the console must not remove stops from
    // the route.
    gone.swap(m_stops);
    for (SEntry& e : gone)
        if (e.button != nullptr)
            e.button->Destroy();
    m_current = -1;
}

int CAutoTradeConsole::Index(std::int32_t id) const
{
    for (std::size_t i = 0; i < m_stops.size(); ++i)
        if (m_stops[i].id == id)
            return int(i);
    return -1;
}

CIconButton* CAutoTradeConsole::StopButton(std::int32_t id) const
{
    const int i = Index(id);
    return i < 0 ? nullptr : m_stops[std::size_t(i)].button;
}

bool CAutoTradeConsole::HintShown() const
{
    return m_hint != nullptr && m_hint->IsVisible();
}

void CAutoTradeConsole::SetHint(const char* textId)
{
    m_hintText = LoadText(textId);
    // The box shows what it laid out last: a new text is laid out again.
    if (m_hint != nullptr && m_hint->Text() != m_hintText) {
        m_hint->Text(m_hintText);
        m_hint->FuncCreateSubDrawables();
    }
}

void CAutoTradeConsole::AddStop(std::int32_t id, CStadtHandle town)
{
    // A known id, a stale town or a full console is refused without notice, so the column can be
    // shorter than the list it was given.
    if (Index(id) >= 0 || town.Resolve() == nullptr || m_stops.size() >= MAX_STOPS || m_template == nullptr)
        return;
    SEntry e;
    e.id = id;
    e.town = town;
    const std::string name = FormatIndexedName("AHC_RouteMarkBtn_%05i", id, 0);
    e.button = dynamic_cast<CIconButton*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", name.c_str(), GetRoot(), m_template));
    if (e.button == nullptr)
        return;
    e.button->Create();
    e.button->Show(true);
    // The id is captured and not the position, which changes with moves and removals.
    e.button->sig_toggled.connect([this, id](bool on) { OnStopToggled(id, on); });
    e.button->SetHoverCursor(157);
    std::u16string townName;
    GetTownName(townName, town);
    e.button->Text(townName);
    m_stops.push_back(e);
    // The new stop is already counted, so from the first stop on the hint changes to its second
    // text while it is still shown.
    if (m_stops.size() < HINT_BELOW)
        SetHint("IDTM_AHC_HINWEIS_2");
    Layout();
}

void CAutoTradeConsole::RemoveStop(std::int32_t id)
{
    const int i = Index(id);
    if (i < 0)
        return;
    // The entry leaves the list before its button is destroyed, so lookups during the teardown no
    // longer find it.
    CIconButton* button = m_stops[std::size_t(i)].button;
    m_stops.erase(m_stops.begin() + i);
    if (m_current == id)
        m_current = -1;
    if (button != nullptr)
        button->Destroy();
    Layout();
    if (m_stops.empty())
        SetHint("IDTM_AHC_HINWEIS");
    // Sent last, when the list and the layout agree again: the handler may call this method with
    // the same id, which ends at the check above, or may destroy the console.
    auto signal = StopRemoved;
    signal.emit(id);
}

void CAutoTradeConsole::SetStopAction(std::int32_t id, int action)
{
    CIconButton* b = StopButton(id);
    if (b == nullptr)
        return;
    // Both actions use icon place 1, so changing from one to the other replaces the icon; any
    // other action clears places 0 and 1.
    if (action == 1) {
        b->SetIcon(1, kHammerIcon, &kHammerOffset, true, true);
    } else if (action == 2) {
        b->SetIcon(1, kHouseIcon, &kHouseOffset, true, true);
    } else {
        b->SetIcon(0, -1, nullptr, true, true);
        b->SetIcon(1, -1, nullptr, true, true);
    }
}

void CAutoTradeConsole::SetCurrentStop(std::int32_t id)
{
    // An id without a button is kept as -1, so m_current does not name a stop that is absent.
    m_current = Index(id) >= 0 ? id : -1;
    Layout();
}

void CAutoTradeConsole::SetStops(const std::vector<SStop>& stops)
{
    // The buttons are all made anew, which loses the checked state and the current stop. For a
    // stop that AddStop refuses, SetStopAction finds no button and does nothing.
    Reset();
    for (const SStop& s : stops) {
        AddStop(s.id, s.town);
        SetStopAction(s.id, s.action);
    }
    Layout();
}

void CAutoTradeConsole::OnStopToggled(std::int32_t id, bool on)
{
    if (on) {
        // The other buttons are released before StopSelected goes out. If releasing one raises its
        // toggle signal, StopDeselected then comes first and cannot close the page of the new
        // stop.
        for (const SEntry& e : m_stops)
            if (e.id != id)
                e.button->Checked(false);
        auto signal = StopSelected;
        signal.emit(id);
    } else {
        auto signal = StopDeselected;
        signal.emit();
    }
}

int CAutoTradeConsole::InsertionSlot(int y) const
{
    if (m_template == nullptr)
        return -2;
    int w = 0, h = 0;
    m_template->Size(w, h);
    // The same row step as in Layout, where neighbouring buttons overlap by 2 pixels; at least 1
    // keeps the division below valid.
    const int step = std::max(h - 2, 1);
    NVelLib::CPoint t;
    m_template->Pos(t);
    // Adding half a step moves the border between two slots to the middle of a button. With a step
    // of 30 and the template at 40, y 54 gives 29 / 30 - 1 = -1, before the first stop, and y 55
    // gives 30 / 30 - 1 = 0, after it.
    const int slot = (step / 2 + y - t.y) / step - 1;
    // Below the last button the slot stays after the last stop; without stops it becomes -1.
    return std::min(slot, int(m_stops.size()) - 1);
}

void CAutoTradeConsole::MoveStop(std::int32_t after, std::int32_t id)
{
    const int m = Index(id);
    if (m < 0 || after == id)
        return;
    const SEntry moved = m_stops[std::size_t(m)];
    m_stops.erase(m_stops.begin() + m);
    // Looked up after the erase, which shifts positions. Moving 4 behind 9 in 4, 7, 9 leaves 7, 9,
    // finds 9 at 1 and inserts at 2, giving 7, 9, 4. An unknown target puts the stop in front and
    // is reported as -1.
    const int a = Index(after);
    m_stops.insert(m_stops.begin() + (a < 0 ? 0 : a + 1), moved);
    Layout();
    auto signal = StopMoved;
    signal.emit(a < 0 ? -1 : after, id);
}

bool CAutoTradeConsole::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (GetRoot() == nullptr || m_template == nullptr)
        return false;
    if (event->Type() == NVelLib::CEvent::EV_MOUSEMOVE) {
        const auto* mouse = dynamic_cast<const NVelLib::CMouseEvent*>(event);
        if (mouse == nullptr)
            return false;
        if (m_dragging) {
            // A drag ended without its drop (cancelled elsewhere) leaves the console free for
            // the next one.
            if (!NVelLib::CDragObject::IsDragging()) {
                EndDrag();
                Layout();
            } else {
                TrackDrag(mouse->Pos());
            }
        } else if (!NVelLib::CDragObject::IsDragging() && (mouse->Buttons() & 1u) != 0) {
            // A move over a stop button with button bit 1 held starts the drag at once, without a
            // minimum distance. The method returns false on every path, also for the events it
            // acts on.
            for (const SEntry& e : m_stops)
                if (e.button != nullptr && static_cast<NVelLib::CObject*>(e.button) == target) {
                    StartDrag(e.id, mouse->Pos());
                    break;
                }
        }
    } else if (event->Type() == NVelLib::CEvent::EV_DROP && m_dragging) {
        if (const auto* drop = dynamic_cast<const NVelLib::CDragEvent*>(event))
            Drop(*drop);
    }
    return false;
}

void CAutoTradeConsole::StartDrag(std::int32_t id, const NVelLib::CPoint& mouse)
{
    CIconButton* button = StopButton(id);
    if (button == nullptr || NVelLib::g_pDrawableFab == nullptr)
        return;
    // The drag object carries the stop's id as its user value, from which Drop learns what was
    // dragged.
    auto* drag = new NVelLib::CDragObject("CIconButton", "myDragObject", nullptr, unsigned(id));
    NVelLib::CDrawable* image = NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", "AHC_DragCopy", nullptr, button);
    if (image != nullptr) {
        image->Create();
        image->Show(false);
        if (auto* copy = dynamic_cast<NVelLib::CButton*>(image))
            copy->DrawColour(kDragColour);
        NVelLib::CPoint at;
        button->AbsPos(at);
        // The offset is the point at which the button was gripped: a button at 100, 200 and the
        // mouse at 130, 210 give 30, 10.
        drag->Drawable(image, mouse - at);
    }
    drag->DragCopy();
    m_dragging = true;
    Log("stop " + std::to_string(id) + " dragged");
}

void CAutoTradeConsole::TrackDrag(const NVelLib::CPoint& mouse)
{
    NVelLib::CDrawable* root = GetRoot();
    const NVelLib::CPoint p = root->AbsToRel(mouse);
    int w = 0, h = 0;
    root->Size(w, h);
    // Outside the console there is no slot, which hides the line and closes the gap in the column.
    const int slot = p.x >= 0 && p.x < w && p.y >= 0 && p.y < h ? InsertionSlot(p.y) : -2;
    m_dragLine->Show(slot != -2);
    if (slot != m_slot) {
        m_slot = slot;
        Log("drag slot " + std::to_string(slot));
    }
    Layout();
}

void CAutoTradeConsole::EndDrag()
{
    // Resets the state without laying out, so the caller must run Layout afterwards to close the
    // gap.
    m_dragging = false;
    m_dragLine->Show(false);
    m_slot = -2;
}

void CAutoTradeConsole::Drop(const NVelLib::CDragEvent& drop)
{
    // Ended before the list changes, so the layouts run by MoveStop and RemoveStop leave no gap
    // for a slot.
    EndDrag();
    const NVelLib::CDragObject* drag = drop.ObjectInfo();
    if (drag == nullptr) {
        Layout();
        return;
    }
    const auto id = std::int32_t(drag->UserValue());
    NVelLib::CDrawable* root = GetRoot();
    const NVelLib::CDrawable* on = drop.Target();
    // Moving or removing a stop emits a signal whose handler may destroy this console; the token
    // tells at the end whether the members may still be used.
    const std::weak_ptr<void> alive = AliveToken();
    // The root and its direct children, the stop buttons among them, count as inside; a drop
    // elsewhere removes the stop.
    if (on != nullptr && (on == root || on->GetParent() == root)) {
        NVelLib::CWindowManager* wm = CurrentWindowManager();
        // Worked out anew from the mouse position, because EndDrag has already reset m_slot.
        const int slot = wm != nullptr ? InsertionSlot(root->AbsToRel(wm->GetMousePos()).y) : -2;
        // The slot becomes the id of the stop to go behind. In 4, 7, 9, dropping 9 at slot 0 calls
        // MoveStop(4, 9) and gives 4, 9, 7; a stop dropped on its own slot stays where it is.
        Log("stop " + std::to_string(id) + " dropped at slot " + std::to_string(slot));
        if (slot != -2)
            MoveStop(slot < 0 ? -1 : StopId(std::size_t(slot)), id);
    } else {
        Log("stop " + std::to_string(id) + " dropped outside");
        RemoveStop(id);
    }
    if (!alive.expired())
        Layout();
}

void CAutoTradeConsole::Layout()
{
    if (m_template == nullptr || GetRoot() == nullptr)
        return;
    const bool hint = m_stops.size() < HINT_BELOW;
    m_hint->Show(hint);
    int tw = 0, th = 0;
    m_template->Size(tw, th);
    const int step = th - 2;
    NVelLib::CPoint t;
    m_template->Pos(t);
    int y = t.y;
    NVelLib::CPoint line;
    m_dragLine->Pos(line);
    NVelLib::CPoint mark;
    m_marker->Pos(mark);
    // Slot -1 opens the gap above the first stop; the loop below opens it after the stop at the
    // slot.
    if (m_slot == -1) {
        m_dragLine->SetPos(line.x, y - 4);
        y += 5;
    }
    bool marked = false;
    NVelLib::CDrawable* previous = m_template;
    for (std::size_t i = 0; i < m_stops.size(); ++i) {
        CIconButton* b = m_stops[i].button;
        b->SetPos(t.x, y);
        // Chaining the buttons behind one another keeps the drawing order equal to the list order,
        // which matters where they overlap.
        b->InsertAfter(previous);
        previous = b;
        if (m_stops[i].id == m_current) {
            m_marker->SetPos(mark.x, y + 3);
            marked = true;
        }
        y += step;
        // With a top of 40 and a step of 30, slot 0 puts the line at 66 and the second stop at 75
        // instead of 70.
        if (m_slot == int(i)) {
            m_dragLine->SetPos(line.x, y - 4);
            y += 5;
        }
    }
    if (m_current >= 0 || marked)
        m_marker->Show(marked);
    if (hint) {
        if (!m_stops.empty())
            y += 10;
        // Takes back the 5 pixels of the drag gap, so the hint does not jump while a stop is
        // dragged.
        if (m_slot != -2)
            y -= 5;
        NVelLib::CPoint hp;
        m_hint->Pos(hp);
        m_hint->SetPos(hp.x, y);
        int hw = 0, hh = 0;
        m_hint->Size(hw, hh);
        y += hh;
    }
    int rw = 0, rh = 0;
    GetRoot()->Size(rw, rh);
    // The height grows from 150 in steps of 50, rounded up: y 150 gives 150, 151 and 200 give 200,
    // and 201 gives 250.
    const int height = y <= 150 ? 150 : 150 + 50 * ((y - 150 + 49) / 50);
    GetRoot()->SetSize(rw, height);
    m_background->SetSize(rw, height);
}
