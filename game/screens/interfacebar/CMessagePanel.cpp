/*
 * Runs the message area of the interface bar as a state machine. A message is queued by
 * AddMessages, and WriteNext places it in the scroll table and types it with the quill. OnWritten
 * then takes the next one or starts an idle timer, whose end scrolls the text out and fades in the
 * default text. The steps are chained by callbacks: the table's stop runs whatever is connected to
 * ScrollDone, the fader's end runs OnFadeDone, and both decide by m_state. The single fader serves
 * the default text and the time-left text, so m_mode tells which one a fade belongs to. Create
 * must come first, and Destroy sets the widget pointers to null, which many methods test.
 */
#include "screens/interfacebar/CMessagePanel.h"

#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CRevealTextBox.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "screens/seamap/CWindrose.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdio>

namespace {

// Replaces the top byte of the colour and keeps the other three. The clamp stops an out-of-range
// alpha from wrapping: 0x00112233 with alpha 300 gives 0xFF112233, with alpha -5 it gives
// 0x00112233.
std::uint32_t WithAlpha(std::uint32_t colour, int alpha)
{
    return (colour & 0x00FFFFFFu) | (std::uint32_t(std::clamp(alpha, 0, 255)) << 24);
}

// Changes both colour slots, so that they fade together.
void SetTextAlpha(NVelLib::CTextBox* box, int alpha)
{
    if (box == nullptr)
        return;
    box->Colour(0, WithAlpha(box->Colour(0), alpha));
    box->Colour(1, WithAlpha(box->Colour(1), alpha));
}

int Height(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    if (d != nullptr)
        d->Size(w, h);
    return h;
}

int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    if (d != nullptr)
        d->Size(w, h);
    return w;
}

NVelLib::CPoint Pos(const NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    if (d != nullptr)
        d->Pos(p);
    return p;
}

// Returns the height of the text just set. The order counts: the height is read after the
// sub-drawables have been built from the new text.
int LayOut(NVelLib::CTextBoxEx* box, const std::u16string& text)
{
    box->Text(text);
    box->FuncCreateSubDrawables();
    return box->LaidOutHeight();
}

}  // namespace

CMessagePanel::CMessagePanel() = default;

// The callbacks are lambdas holding a plain this, which sigc++ does not disconnect by itself when
// the panel goes. They are cut here, and each also tests the alive token.
CMessagePanel::~CMessagePanel()
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
}

// For parts the panel cannot work without: a missing one ends Create with an exception, so the
// pointers taken from here need no null test there.
NVelLib::CDrawable* CMessagePanel::Required(const std::string& name) const
{
    NVelLib::CDrawable* d = OptionalControl(name);
    if (d == nullptr)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'",
                                  ComposeChildName(name).c_str());
    return d;
}

void CMessagePanel::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_quill = Required("MEB_AniDummy_Feder");
    m_quill->Show(false);
    m_quill->ToFront();
    m_entryTemplate = Required("MEB_TmplTextBox");
    m_entryTemplate->Show(false);
    m_table = CreateControl<CScrollObject>("MEB_ScrollTable", "CScrollObject");
    m_table->Show(true);
    m_table->Setup(CScrollObject::ORIENT_VERTICAL, 0, 0, SCROLL_SPEED);
    const std::weak_ptr<void> alive = AliveToken();
    // The table keeps this one connection for the panel's whole life. What happens after a
    // particular scroll is chosen by clearing ScrollDone and connecting a new handler to it.
    m_connections.push_back(m_table->ConnectStopped([this, alive] {
        if (!alive.expired())
            ScrollDone.emit();
    }));
    m_timeLeftBox = CreateControl<NVelLib::CTextBox>("MEB_TimeLeft", "CTextBox");
    m_separatorTemplate = Required("MEB_TmplTrenner");
    m_separatorTemplate->Show(false);
    // The messages stand in the scroll table: their places count from its top.
    m_top = Pos(m_entryTemplate).y - Pos(m_table).y;
    m_nextY = m_top;
    // The free space between the template message's bottom edge and the separator. A message at y
    // 100 with height 20 and a separator at y 128 give 8. WriteNext uses the same gap above and
    // below a separator.
    m_separatorGap = Pos(m_separatorTemplate).y - Pos(m_entryTemplate).y - Height(m_entryTemplate);
    m_separatorDue = false;
    m_defaultBox = CreateControl<NVelLib::CTextBoxEx>("MEB_DefaultTb", "CTextBoxEx");
    m_defaultBox->Show(false);
    LayOut(m_defaultBox, std::u16string());
    m_hourglass = CreateControl<CHourglas>("MEB_Sanduhr", "CHourglas");
    m_windrose = CreateControl<CWindrose>("MEB_Windrose", "CWindrose");
    m_up = CreateControl<NVelLib::CButton>("MEB_btn_up", "CButton");
    m_down = CreateControl<NVelLib::CButton>("MEB_btn_down", "CButton");
    ShowButtons(false, false);
    m_connections.push_back(m_up->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            ScrollDefaultUp();
    }));
    m_connections.push_back(m_down->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            ScrollDefaultDown();
    }));
    m_mode = MODE_MESSAGES;
    m_hourglass->Show(false);
    m_timeLeftBox->Show(false);
    m_windrose->Show(false);
    GetRoot()->InstallEventFilter(this);
}

// Takes down what the panel made or hooked up before the base class destroys the rest. The message
// boxes were created inside the table, so Clear must run while m_table is still set.
void CMessagePanel::Destroy()
{
    if (NVelLib::CDrawable* root = GetRoot())
        root->RemoveEventFilter(this);
    if (m_defaultBox != nullptr) {
        m_defaultBox->Destroy();
        // Null from here on, so the Clear below skips the destroyed box.
        m_defaultBox = nullptr;
    }
    Clear(false);
    RemoveTimer();
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    m_quill = m_entryTemplate = m_separatorTemplate = nullptr;
    m_table = nullptr;
    m_timeLeftBox = nullptr;
    m_hourglass = nullptr;
    m_windrose = nullptr;
    m_up = m_down = nullptr;
    CBaseControl::Destroy();
}

// Moves the running fade on by one step whenever the root has finished a draw, so fades keep pace
// with drawing. The event is never claimed.
bool CMessagePanel::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (event != nullptr && event->Type() == NVelLib::CEvent::EV_FINISHDRAW && target == GetRoot())
        m_fader.Step();
    return false;
}

// The handle is forgotten even when the client or its timer manager is already gone, so OnTimer
// will not match it any more.
void CMessagePanel::RemoveTimer()
{
    if (m_timer == nullptr)
        return;
    if (NVelLib::CVantorraClient* client = Context().Get())
        if (client->TimerManager() != nullptr)
            client->TimerManager()->RemoveTimer(m_timer);
    m_timer = nullptr;
}

void CMessagePanel::OnTimer(NVelLib::CTimerEvent* event)
{
    // An event of a timer that has since been removed or replaced must not scroll the text out.
    if (event == nullptr || m_timer == nullptr || event->Timer() != m_timer)
        return;
    RemoveTimer();
    // Typing or scrolling may have begun since the timer was set; only a panel at rest is emptied.
    // Messages not yet written survive the scroll.
    if (m_state == STATE_WAITING)
        ScrollOut(true);
}

void CMessagePanel::ShowButtons(bool up, bool down)
{
    if (m_up != nullptr)
        m_up->Show(up);
    if (m_down != nullptr)
        m_down->Show(down);
}

std::int32_t CMessagePanel::TableHeight() const
{
    return Height(m_table);
}

std::int32_t CMessagePanel::DefaultTextHeight() const
{
    return m_defaultBox != nullptr ? m_defaultBox->LaidOutHeight() : 0;
}

// An entry counts as written from the moment its typing starts, so the message under the quill is
// not included.
bool CMessagePanel::HasUnwritten() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->written; });
}

void CMessagePanel::AddMessages(std::int32_t id, const std::u16string& text, std::uint32_t link, bool atFront,
                                bool separatorAfter)
{
    if ((m_mode != MODE_MESSAGES && m_mode != MODE_MESSAGES_OVER_WINDROSE) || text.empty() || m_table == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return;
    // An id is refused as long as its entry is in the list, which includes text already written
    // but not yet removed. After a Clear that dropped the entry the same id is accepted again.
    // Notices with -1 are never compared.
    if (id != -1 && std::any_of(m_entries.begin(), m_entries.end(), [id](const auto& e) { return e->id == id; }))
        return;
    // Stops the pending scroll-out, so the new message can follow below the text still standing. A
    // refused message returns earlier and leaves the timer running.
    RemoveTimer();
    // Numbered by the panel's own count: the notices without an id (-1) need names of their own.
    char name[40];
    std::snprintf(name, sizeof name, "MsgBoxEntry_%04d", ++m_boxCount);
    auto* box = dynamic_cast<CSpecialTextBox*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CSpecialTextBox", name, m_table, m_entryTemplate));
    if (box == nullptr)
        return;
    auto entry = std::make_unique<SEntry>();
    entry->text = u"<c>" + text;
    entry->box = box;
    entry->id = id;
    entry->number = m_boxCount;
    entry->link = link;
    entry->separatorAfter = separatorAfter;
    box->Create();
    box->ToFront();
    box->Show(false);
    box->LinksOn(link != 0);
    const std::weak_ptr<void> alive = AliveToken();
    m_connections.push_back(box->sig_pen_moved.connect([this, alive](NVelLib::CPoint p) {
        if (!alive.expired())
            FollowQuill(p.x, p.y);
    }));
    if (link != 0) {
        const int value = int(link);
        m_connections.push_back(box->sig_link_pressed.connect([this, alive, value] {
            if (!alive.expired())
                LinkClickedA.emit(value);
        }));
        m_connections.push_back(box->sig_link_double_clicked.connect([this, alive, value] {
            if (!alive.expired())
                LinkClickedB.emit(value);
        }));
    }
    // WriteNext takes the first unwritten entry from the start of the list. A front entry is
    // therefore next in turn but does not interrupt the one being typed. Two front entries A and B
    // added during typing come out as B, then A.
    if (atFront)
        m_entries.insert(m_entries.begin(), std::move(entry));
    else
        m_entries.push_back(std::move(entry));
    // In the other states a callback already on its way looks for unwritten entries: the end of
    // typing, of a scroll or of a default-text fade. Starting here as well would cut into that
    // step.
    if (m_writing == nullptr && (m_state == STATE_IDLE || m_state == STATE_WAITING || m_state == STATE_DEFAULT_SHOWN))
        WriteNext();
}

// The entry holds plain pointers, so erasing it from the list would leave its drawables in the
// table. This has to be called first.
void CMessagePanel::DestroyEntry(SEntry& entry)
{
    if (entry.box != nullptr)
        entry.box->Destroy();
    if (entry.separator != nullptr)
        entry.separator->Destroy();
    entry.box = nullptr;
    entry.separator = nullptr;
}

// Without an argument it picks the first unwritten entry; with one it resumes the entry that had
// to wait for room. It ends in one of three ways: typing has begun, a scroll for room has begun,
// or nothing was left and the idle timer runs.
void CMessagePanel::WriteNext(SEntry* entry)
{
    // The default text must be gone before a message is typed. FadeOutDefault acts only once the
    // text is fully shown; during a fade the call has no effect, and OnFadeDone comes back here.
    if (m_state == STATE_DEFAULT_FADING_IN || m_state == STATE_DEFAULT_FADING_OUT || m_state == STATE_DEFAULT_SHOWN) {
        FadeOutDefault();
        return;
    }
    // Only the handler that waits for the scroll may go on, and it passes its entry.
    if ((m_state == STATE_MAKING_ROOM || m_state == STATE_SCROLLING_OUT) && entry == nullptr)
        return;
    if (m_defaultBox != nullptr)
        m_defaultBox->Show(false);
    ShowButtons(false, false);
    if (entry == nullptr) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            SEntry& e = **it;
            if (!e.written) {
                entry = &e;
                break;
            }
            // Text whose bottom edge lies more than 100 pixels above the table's top is deleted.
            // The search stops at the first unwritten entry, so anything behind it is left for a
            // later call.
            if (e.box != nullptr && Pos(e.box).y + Height(e.box) < -100) {
                DestroyEntry(e);
                it = m_entries.erase(it);
                continue;
            }
            ++it;
        }
        if (entry == nullptr) {
            RemoveTimer();
            if (NVelLib::CVantorraClient* client = Context().Get())
                if (client->TimerManager() != nullptr)
                    m_timer = client->TimerManager()->SetTimer(this, std::uint32_t(m_idleTime), false, false, 0);
            // The text now stays for m_idleTime; OnTimer scrolls it out only from this state.
            m_state = STATE_WAITING;
            return;
        }
    }
    RemoveTimer();
    // m_separatorDue is set once a message has been finished since the last Clear, so the first
    // message has no line above it. The test for an existing separator matters on the second pass
    // after a scroll, which would otherwise add another one.
    if (m_separatorDue && entry->separator == nullptr && !m_noSeparatorNext && m_separatorTemplate != nullptr &&
        NVelLib::g_pDrawableFab != nullptr) {
        char name[48];
        std::snprintf(name, sizeof name, "MsgBoxEntryTrenner_%04d", entry->number);
        entry->separator = NVelLib::g_pDrawableFab->CreateTypeCopy("CTextBox", name, m_table, m_separatorTemplate);
        if (entry->separator != nullptr) {
            entry->separator->Create();
            entry->separator->SetPos((Width(m_table) - Width(entry->separator)) / 2, m_nextY);
            entry->separator->Show(true);
            // m_nextY already includes the gap below the previous message. With a gap of 8, a
            // 40-pixel message at 10 puts the separator at 58; if that is 4 high, the next message
            // starts at 70.
            m_nextY += Height(entry->separator) + m_separatorGap;
        }
        entry->written = true;
    }
    CSpecialTextBox* box = entry->box;
    if (box == nullptr)
        return;
    const int h = LayOut(box, entry->text);
    if (TableHeight() < m_nextY + h) {
        // The box stays hidden and empty until the resumed call lays the text out again.
        LayOut(box, std::u16string());
        // Drops the handler of an earlier scroll, so a single step follows this one.
        ScrollDone.clear();
        const std::weak_ptr<void> alive = AliveToken();
        ScrollDone.connect([this, alive, entry] {
            if (alive.expired())
                return;
            // The entry may have gone with a clear while the table scrolled.
            for (const auto& e : m_entries)
                if (e.get() == entry) {
                    WriteNext(entry);
                    return;
                }
        });
        m_state = STATE_MAKING_ROOM;
        // The separator branch above may have marked this entry as written although its box has no
        // place yet. m_waiting keeps ScrollContentUp from moving that box, while the separator,
        // already placed, does move. It is needed only during the call.
        m_waiting = entry;
        // Scrolls by what is missing plus 10 pixels. With a table height of 100, m_nextY 80 and a
        // text height of 40, the scroll is 30 and m_nextY becomes 50. The text then ends at 90, so
        // the second pass fits and cannot ask for room again.
        ScrollContentUp(m_nextY + h - TableHeight() + 10);
        m_waiting = nullptr;
        return;
    }
    GetSfxManager().Play(WRITING_SOUND);
    m_state = STATE_TYPING;
    box->SetSize(Width(box), h);
    box->SetPos((Width(m_table) - Width(box)) / 2, m_nextY);
    box->Show(true);
    box->RevealSpeed(TYPING_PIXELS_PER_SECOND);
    const std::weak_ptr<void> alive = AliveToken();
    // The box is compared with the one being written, so a late signal from another message does
    // not end this one.
    m_connections.push_back(box->sig_reveal_finished.connect([this, alive, box] {
        if (!alive.expired() && m_writing != nullptr && m_writing->box == box)
            OnWritten();
    }));
    box->StartReveal(entry->text);
    NOrvane::Log().Write(4, ("MessagePanel: typing " + box->GetName() + "\n").c_str());
    // The quill stays hidden until the first pen position arrives; shown now, it would appear
    // where the last message ended.
    m_quillPending = true;
    m_nextY += m_separatorGap + h;
    m_writing = entry;
    entry->written = true;
    // Remembered for the next message, since the separator is drawn above that one and not below
    // this one.
    m_noSeparatorNext = !entry->separatorAfter;
}

// m_nextY takes its final value at once, while the table needs time to move, so the handlers of
// ScrollDone can already rely on it. When there is nothing to scroll, ScrollDone is emitted
// directly, before this method returns; otherwise the chain would stop, as no movement would end.
void CMessagePanel::ScrollContentUp(std::int32_t by)
{
    m_nextY -= by;
    if (by <= 0) {
        ScrollDone.emit();
        return;
    }
    // The written text moves, also what has already gone out of sight above (it is deleted
    // once it lies far enough up); the box waiting for the room is placed when it has come.
    std::vector<NVelLib::CDrawable*> moved;
    for (const auto& e : m_entries) {
        if (e->separator != nullptr)
            moved.push_back(e->separator);
        if (e->box != nullptr && e->written && e.get() != m_waiting)
            moved.push_back(e->box);
    }
    m_table->SetChildPositions(moved);
    m_table->Setup(CScrollObject::ORIENT_VERTICAL, -by - 1, 0, SCROLL_SPEED);
    m_table->StartMove(CScrollObject::MOTION_UP);
}

// The quill is raised and shown only on the first pen move of a message. Its picture is placed 20
// pixels left of and 34 above the pen point: a pen at 100, 200 puts it at 80, 166.
void CMessagePanel::FollowQuill(int x, int y)
{
    if (m_quill == nullptr)
        return;
    if (m_quillPending) {
        m_quill->ToFront();
        m_quill->Show(true);
        m_quillPending = false;
    }
    m_quill->SetAbsPos(x - 20, y - 34);
}

void CMessagePanel::OnWritten()
{
    if (m_writing == nullptr)
        return;
    if (m_quill != nullptr)
        m_quill->Show(false);
    m_writing->written = true;
    if (m_writing->box != nullptr) {
        m_writing->box->sig_reveal_finished.clear();
        // Where a message's link stands once it is written is in the verbose log.
        NVelLib::CPoint at;
        if (m_writing->link != 0 && m_writing->box->FirstLinkMiddle(at))
            NOrvane::Log().Write(4, ("MessagePanel: written " + m_writing->box->GetName() + ", link " +
                                     std::to_string(m_writing->link) + " at " + std::to_string(at.x) + " " +
                                     std::to_string(at.y) + "\n")
                                        .c_str());
    }
    // The state is put in order before WriteNext, which then either types the next message or
    // starts the idle timer.
    m_writing = nullptr;
    m_separatorDue = true;
    m_state = STATE_WAITING;
    WriteNext();
}

// Scrolls by the whole used height, so all written text leaves the table. The parameter says
// whether messages not yet written are kept for afterwards. A second call during the scroll is
// ignored, and the first call's choice stands.
void CMessagePanel::ScrollOut(bool keep)
{
    if (m_state == STATE_SCROLLING_OUT)
        return;
    m_state = STATE_SCROLLING_OUT;
    m_keepUnwritten = keep;
    ScrollDone.clear();
    const std::weak_ptr<void> alive = AliveToken();
    ScrollDone.connect([this, alive] {
        if (!alive.expired())
            OnScrolledOut();
    });
    ScrollContentUp(m_nextY);
}

// Clear sets the state to idle, and ShowDefault starts from no other state, so it has to come
// first.
void CMessagePanel::OnScrolledOut()
{
    Clear(m_keepUnwritten);
    if (HasUnwritten())
        WriteNext();
    else
        ShowDefault();
}

// Removes the entries and resets the layout, timer, fade and scroll chain to an idle panel. With
// keepUnwritten the waiting entries stay in their order. A message in the middle of typing is
// already marked as written and is removed.
void CMessagePanel::Clear(bool keepUnwritten)
{
    m_state = STATE_IDLE;
    if (m_defaultBox != nullptr)
        m_defaultBox->Show(false);
    ShowButtons(false, false);
    std::vector<std::unique_ptr<SEntry>> kept;
    for (auto& e : m_entries) {
        if (keepUnwritten && !e->written) {
            kept.push_back(std::move(e));
            continue;
        }
        DestroyEntry(*e);
    }
    m_entries = std::move(kept);
    // It may point to an entry that has just been deleted.
    m_writing = nullptr;
    m_separatorDue = false;
    m_noSeparatorNext = false;
    m_nextY = m_top;
    RemoveTimer();
    m_fader.Reset();
    ScrollDone.clear();
    if (m_table != nullptr)
        m_table->Setup(CScrollObject::ORIENT_VERTICAL, 0, 0, SCROLL_SPEED);
    if (m_quill != nullptr)
        m_quill->Show(false);
    m_quillPending = false;
}

// A fade does not carry its purpose: SetAlpha picks the target by m_mode, and OnFadeDone picks the
// next step by m_mode and m_state. Both must therefore be right before a fade starts.
void CMessagePanel::StartFader(std::int32_t from, std::int32_t to, std::uint32_t ms)
{
    m_fader.Start(from, to, ms, false, 0);
    const std::weak_ptr<void> alive = AliveToken();
    m_fader.signalEnd.connect([this, alive] {
        if (!alive.expired())
            OnFadeDone();
    });
    m_fader.signalValue.connect([this, alive](int a) {
        if (!alive.expired())
            SetAlpha(a);
    });
}

void CMessagePanel::ShowDefault()
{
    if (m_state != STATE_IDLE || m_defaultBox == nullptr)
        return;
    m_state = STATE_DEFAULT_FADING_IN;
    StartFader(0, 255, FADE_MS);
    // The text is laid out again only when it differs from what the box holds. The box gets the
    // table's size and is enlarged if the text is taller, for example to 150 in a table of 100;
    // the down button then has something to reveal.
    if (m_pendingDefault != m_defaultBox->Text()) {
        m_defaultBox->SetSize(Width(m_table), TableHeight());
        const int h = LayOut(m_defaultBox, m_pendingDefault);
        if (h > TableHeight())
            m_defaultBox->SetSize(Width(m_table), h);
    }
    // SetAlpha shows the box with the fade's first value. Shown here, it could appear for a moment
    // with the alpha of an earlier fade.
    m_defaultBox->Show(false);
    ShowButtons(false, false);
}

void CMessagePanel::FadeOutDefault()
{
    if (m_state != STATE_DEFAULT_SHOWN)
        return;
    m_state = STATE_DEFAULT_FADING_OUT;
    StartFader(255, 0, FADE_MS);
}

void CMessagePanel::OnFadeDone()
{
    // In the other modes the fader drives the time-left text, and its end needs no further step.
    if (m_mode != MODE_MESSAGES && m_mode != MODE_MESSAGES_OVER_WINDROSE)
        return;
    if (m_state == STATE_DEFAULT_FADING_IN) {
        m_state = STATE_DEFAULT_SHOWN;
        // A message that came during the fade-in was held back; WriteNext now starts the fade-out
        // for it.
        if (HasUnwritten())
            WriteNext();
        else
            ShowButtons(false, DefaultTextHeight() > TableHeight());
    } else if (m_state == STATE_DEFAULT_FADING_OUT) {
        // Set before the calls below, since SetDefaultText starts a new fade-in only from idle.
        m_state = STATE_IDLE;
        if (m_defaultBox != nullptr)
            m_defaultBox->Show(false);
        ShowButtons(false, false);
        if (HasUnwritten())
            WriteNext();
        else if (!m_pendingDefault.empty())
            SetDefaultText(m_pendingDefault);
    }
}

// Stores the text and shows it when the panel is idle. While messages are being written or
// scrolled it is only kept, and ShowDefault picks it up after they have gone.
void CMessagePanel::SetDefaultText(const std::u16string& text)
{
    if (m_defaultBox == nullptr) {
        m_pendingDefault = text;
        return;
    }
    if (text != m_defaultBox->Text() || !m_defaultBox->IsVisible()) {
        if (m_state == STATE_DEFAULT_FADING_IN || m_state == STATE_DEFAULT_SHOWN) {
            FadeOutDefault();
            m_pendingDefault = text;
        } else if (m_state == STATE_DEFAULT_FADING_OUT) {
            m_pendingDefault = text;
        } else {
            m_pendingDefault = text;
            if (m_state == STATE_IDLE)
                ShowDefault();
        }
    }
    // Takes back an earlier ScrollDefaultDown, even when the text is unchanged.
    m_defaultBox->SetPos(Pos(m_table));
    ShowButtons(false, false);
}

void CMessagePanel::ScrollDefaultUp()
{
    ShowButtons(false, true);
    if (m_defaultBox != nullptr)
        m_defaultBox->SetPos(Pos(m_table));
}

// Lines up the text's bottom edge with the table's in a single jump. A text height of 150 in a
// table of 100 whose top is at 200 puts the box at 150. A text that fits stays at the top.
void CMessagePanel::ScrollDefaultDown()
{
    ShowButtons(true, false);
    if (m_defaultBox == nullptr)
        return;
    const NVelLib::CPoint top = Pos(m_table);
    const int over = DefaultTextHeight() - TableHeight();
    m_defaultBox->SetPos(top.x, over > 0 ? top.y - over : top.y);
}

void CMessagePanel::SetAlpha(int alpha)
{
    if (m_mode == MODE_HOURGLASS || m_mode == MODE_WINDROSE) {
        SetTextAlpha(m_timeLeftBox, alpha);
        return;
    }
    if (m_defaultBox == nullptr)
        return;
    m_defaultBox->Show(true);
    // The laid-out text consists of child boxes with colours of their own, so each of them is
    // changed.
    for (NVelLib::CTextBox* text : m_defaultBox->TextChildren())
        SetTextAlpha(text, alpha);
}

void CMessagePanel::SetTimeLeftText(const std::u16string& text, std::int32_t fadeMs)
{
    if (text == m_timeLeft || m_timeLeftBox == nullptr)
        return;
    // The fader may still be busy with the default text. Its end is handled now, so that m_state
    // is not left in a fading state when the fader is started anew.
    if (m_fader.Direction() != CTimedValue::DIR_IDLE)
        OnFadeDone();
    m_timeLeft = text;
    // An earlier fade may have left the text transparent. With a fade time of 0 or less no new
    // fade starts.
    SetTextAlpha(m_timeLeftBox, 255);
    NInterfaceParts::SetText(m_timeLeftBox, text);
    if (fadeMs > 0)
        StartFader(255, 0, std::uint32_t(fadeMs));
}

void CMessagePanel::SetMode(int mode)
{
    // A set m_table means that Create has run, which is why the other widgets are used below
    // without a test.
    if (m_table == nullptr)
        return;
    // Empties the panel and stops any fade while the old mode still holds. Messages not yet
    // written stay in the list.
    if (mode == MODE_HOURGLASS || mode == MODE_WINDROSE)
        Clear(true);
    m_mode = mode;
    const bool messages = mode == MODE_MESSAGES || mode == MODE_MESSAGES_OVER_WINDROSE;
    m_table->Show(messages);
    if (!messages)
        m_defaultBox->Show(false);
    m_hourglass->Show(mode == MODE_HOURGLASS);
    m_timeLeftBox->Show(mode == MODE_HOURGLASS);
    m_windrose->Show(mode == MODE_WINDROSE || mode == MODE_MESSAGES_OVER_WINDROSE);
    ShowButtons(false, false);
    if (mode == MODE_HOURGLASS) {
        m_hourglass->StartSand();
        m_hourglass->SetMaximum(100);
        m_hourglass->SetValue(50);
        m_quill->Show(false);
        // Stored as the current text too, so SetTimeLeftText ignores a call with the same words.
        m_timeLeft = LoadText("IDTM_MEB_TIME_LEFT");
        NInterfaceParts::SetText(m_timeLeftBox, m_timeLeft);
    }
    if (mode == MODE_WINDROSE || mode == MODE_MESSAGES_OVER_WINDROSE) {
        // Full strength when the windrose stands alone, faint when messages are written over it.
        m_windrose->alpha = mode == MODE_WINDROSE ? 255 : 50;
        m_windrose->SetAngle(0.0f, false);
        if (mode == MODE_WINDROSE)
            m_quill->Show(false);
    }
}

// FollowQuill raises the quill only once per message; this raises it again when something else has
// come to the front since.
void CMessagePanel::BringQuillToFront()
{
    if (m_quill != nullptr)
        m_quill->ToFront();
}
