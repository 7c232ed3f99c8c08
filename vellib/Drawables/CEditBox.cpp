/*
 * Runs a one-line text field with a blinking cursor, key editing and input-method composition with
 * a candidate list. Changes to the text set EL_DIRTY, and the next OnDraw calls Layout to place
 * text and cursor. The focus sets ES_EDITING and starts the blink timer; EndEdit undoes both.
 * During a composition m_compStart and m_compLength mark the stretch of m_text that PutIn
 * replaces. The candidate list is a drawable of its own, copied from a template and reached
 * through CandidateList. Handlers may delete the box or the list, hence the alive tokens around
 * calls that can run them.
 */
#include "Drawables/CEditBox.h"

#include "Drawables/CButton.h"
#include "Drawables/CListBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/CIMHandler.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CStringManager.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CResManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELEditBox";
constexpr const char* kCandidateTemplate = "System_IMECandidateTemplate";

// Null counts as 0, so FillCandidates can add up the parts of a slider without testing them.
int HeightOf(const CDrawable* d)
{
    return d ? std::abs(d->Rect().bottom - d->Rect().top) : 0;
}

int WidthOf(const CDrawable* d)
{
    return d ? std::abs(d->Rect().right - d->Rect().left) : 0;
}

// Measures in the font of the given cell; a drawable that is no text box, or has no font, counts
// as 0.
int TextWidth(const CDrawable* d, const std::u16string& s)
{
    const auto* box = dynamic_cast<const CTextBox*>(d);
    if (!box || !box->Font())
        return 0;
    CRect rc;
    box->Font()->GetStrSize(g_pRenderer2D, s.c_str(), rc);
    return rc.right - rc.left;
}
}  // namespace

CEditBox::CEditBox(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

// The template can outlive the box, so its event filter must be removed here, or it would go on
// pointing at a deleted object.
CEditBox::~CEditBox()
{
    StopTimer();
    DropCandidateList();
    ForgetCandidateTemplate();
}

const std::string& CEditBox::ClassName() const
{
    return ClassNames::CEditBox;
}

const std::u16string& CEditBox::DigitChars()
{
    // Static, because the caller gets a reference that must outlast the call.
    static const std::u16string digits = u"1234567890";
    return digits;
}

const std::u16string& CEditBox::NonDigitChars()
{
    return kSpinnerForbiddenChars;
}

void CEditBox::DefaultProperties()
{
    // Clears the two property bits only; the bits of a running edit and of the blinking stay.
    m_state &= static_cast<std::uint8_t>(~(ES_ANIMATED | ES_READONLY));
    m_horAlign = 2;
    m_vertAlign = 0;
    m_blinkPeriod = 2000;
    m_hold[0] = m_hold[1] = 1000;
    m_maxChars = m_maxPixels = -1;
    m_cursorColour = m_textColour = m_editColour = m_effectColour = 0xffffffffu;
    int w = 0, h = 0;
    Size(w, h);
    // CRect takes top, left, bottom, right: in a box of 200 by 20 the cursor is 20 high and 1
    // wide.
    m_cursorRect = CRect(0, 0, h, 1);
    m_text = u"empty";
    m_offset = CPoint();
    m_effect = EFFECT_NONE;
    m_shadowDepth = 0;
    m_textId = -1;
    // The new text may be shorter than the old one. A cursor beyond its end would make the string
    // insert in Insert throw.
    m_cursor = std::min<int>(m_cursor, static_cast<int>(m_text.size()));
    m_layout |= EL_DIRTY;
}

// Takes 1 up to the box's current width; other values leave the limit as it was.
void CEditBox::MaxLengthPx(int n)
{
    int w = 0, h = 0;
    Size(w, h);
    if (n > 0 && n <= w)
        m_maxPixels = n;
}

// With which 0 only the first time is set, with 1 only the second, with another value both.
// OnTimer waits the first after fading out and the second after fading in.
void CEditBox::CursorIdleTime(int t, int which)
{
    if (t < 0)
        return;
    if (which != 1)
        m_hold[0] = t;
    if (which != 0)
        m_hold[1] = t;
}

void CEditBox::Colour(std::uint32_t colour, int index)
{
    if (index == 0) {
        m_textColour = colour;
        // The text colour shows at once, whereas a new edit colour is taken up at the next
        // OnSetFocus.
        m_currentColour = colour;
    } else if (index == 1) {
        m_editColour = colour;
    } else if (index == 2) {
        m_effectColour = colour;
    }
}

std::uint32_t CEditBox::Colour(int index) const
{
    return index == 0 ? m_textColour : index == 1 ? m_editColour : index == 2 ? m_effectColour : 0;
}

// Applies neither the length limits nor the character sets and emits no signal; these belong to
// typing. The cursor is pulled back to the end of a shorter text.
void CEditBox::Text(const std::u16string& text)
{
    m_text = text;
    m_layout |= EL_DIRTY;
    m_cursor = std::min<int>(m_cursor, static_cast<int>(m_text.size()));
}

// Valid positions run from 0 to the text's length, which is the place after the last character;
// others are ignored. The cursor is placed at once, from the text origin of the last layout.
void CEditBox::CursorPos(int pos)
{
    if (pos < 0 || pos > static_cast<int>(m_text.size()))
        return;
    m_cursor = pos;
    PlaceCursor();
}

// Without a font the width is 0, so the pixel limit then refuses nothing.
int CEditBox::Width(const std::u16string& s) const
{
    if (!m_font)
        return 0;
    CRect rc;
    m_font->GetStrSize(g_pRenderer2D, s.c_str(), rc);
    return rc.right - rc.left;
}

// Computes the text origin first, then the cursor and the composition's rectangle, which both
// build on it.
void CEditBox::Layout()
{
    // An empty text is measured as "1", so that there is still a height to align by.
    if (m_font)
        m_font->GetStrSize(g_pRenderer2D, m_text.empty() ? u"1" : m_text.c_str(), m_textSize);
    int w = 0, h = 0;
    Size(w, h);
    const int tw = m_textSize.right - m_textSize.left;
    // In a box 200 wide a text of 60 starts at 140 for alignment 1 and at 70 for alignment 2, the
    // offset added.
    if (m_horAlign == 1) {
        m_textOrigin.x = m_offset.x + w - tw;
    } else if (m_horAlign == 2) {
        m_textOrigin.x = m_offset.x + w / 2 - tw / 2;
    } else if (tw <= w) {
        m_textOrigin.x = m_offset.x;
    } else if (HasFocus() && m_cursor < static_cast<int>(m_text.size())) {
        // Overlong text keeps the cursor at the right edge while editing.
        const int x = w - Width(m_text.substr(0, static_cast<std::size_t>(m_cursor)));
        // In a box of 100 with 120 of text before the cursor, x is -20 and the cursor falls on the
        // right edge. With 80 before it, x is 20: that part fits, and the text starts at the left.
        m_textOrigin.x = x > 0 ? m_offset.x : x;
    } else {
        // Without the focus, or with the cursor at the end, the tail stays in view: a text of 150
        // in a box of 100 starts at -50.
        m_textOrigin.x = w - tw;
    }
    if (m_vertAlign == 1)
        m_textOrigin.y = m_textSize.top;
    else if (m_vertAlign == 2)
        m_textOrigin.y = h + m_textSize.bottom;
    else
        m_textOrigin.y = (h + m_textSize.top) / 2;
    PlaceCursor();
    if ((m_layout & EL_COMPOSING) && m_compLength > 0) {
        // The text may have been replaced since the composition began, and substr throws for a
        // start beyond the end.
        const int start = std::clamp(m_compStart, 0, static_cast<int>(m_text.size()));
        const int cw = m_cursorRect.right - m_cursorRect.left;
        const int ch = m_cursorRect.bottom - m_cursorRect.top;
        int left = m_textOrigin.x + (m_compStart < 1 ? 0 : Width(m_text.substr(0, static_cast<std::size_t>(start))));
        if (m_effect == EFFECT_OUTLINE)
            left -= m_shadowDepth;
        // Leaves at least the cursor's width of the mark inside the box.
        if (left + cw > w)
            left = w - cw;
        const int top = (h - ch) / 2;
        m_compRect =
            CRect(top, left, top + ch,
                  left + Width(m_text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(m_compLength))));
    }
    // From here on OnDraw skips the layout until something sets the flag again.
    m_layout &= static_cast<std::uint8_t>(~EL_DIRTY);
}

// Puts the cursor behind the width of the text before it and centres it vertically. It needs
// m_textOrigin, so Layout calls it after the alignment.
void CEditBox::PlaceCursor()
{
    int w = 0, h = 0;
    Size(w, h);
    const int cw = m_cursorRect.right - m_cursorRect.left;
    const int ch = m_cursorRect.bottom - m_cursorRect.top;
    int x = m_textOrigin.x + Width(m_text.substr(0, static_cast<std::size_t>(m_cursor)));
    if (m_effect == EFFECT_OUTLINE)
        x -= m_shadowDepth + cw;
    // Keeps the cursor inside: in a box of 100 a cursor of width 1 stands at 99 at most.
    if (x + cw > w)
        x = w - cw;
    m_cursorPos = CPoint(x, (h - ch) / 2);
}

// Tries the character in a copy, so that a refusal leaves text and cursor as they were. A refused
// character stays out even if it is also accepted; an empty accepted set admits whatever is not
// refused. The caller marks the layout and emits the signal.
bool CEditBox::Insert(char16_t c)
{
    if (m_refused.find(c) != std::u16string::npos)
        return false;
    if (!m_accepted.empty() && m_accepted.find(c) == std::u16string::npos)
        return false;
    std::u16string next = m_text;
    next.insert(static_cast<std::size_t>(m_cursor), 1, c);
    // A negative limit is none. With a limit of 5 the fifth character is taken and the sixth
    // refused.
    if (m_maxChars >= 0 && static_cast<int>(next.size()) > m_maxChars)
        return false;
    if (m_maxPixels >= 1 && Width(next) > m_maxPixels)
        return false;
    m_text = std::move(next);
    ++m_cursor;
    return true;
}

void CEditBox::OnKeyDown(CKeyboardEvent* event)
{
    if (m_state & ES_READONLY)
        return;
    // A key brings the cursor back to full strength, wherever the blinking was.
    m_alpha = 255;
    // The base class's handler may lead to the deletion of the box, so nothing is read after it
    // without the test.
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnKeyDown(event);
    if (alive.expired())
        return;
    std::u16string typed;
    const int result = CKeyboardEvent::ToUnicode(event->Key(), event->RepeatCnt(), event->Flags(), typed);
    if (result < 0)
        return;  // a dead key
    const int vk = static_cast<int>(event->Key() & 0xff);
    // Read after the base call, whose handlers may have changed the text.
    const int length = static_cast<int>(m_text.size());
    const bool composing = (m_layout & EL_COMPOSING) != 0;
    switch (vk) {
    case 8:
        // Not during a composition: an erased character would shift the text under m_compStart and
        // m_compLength.
        if (!composing && m_cursor > 0 && !m_text.empty()) {
            m_text.erase(static_cast<std::size_t>(m_cursor - 1), 1);
            --m_cursor;
            m_layout |= EL_DIRTY;
            // Emitted last, because a handler may delete the box and no member may be touched
            // afterwards.
            sig_text_changed.emit();
        }
        return;
    case 13:
        m_layout |= EL_DIRTY;
        // Ends the edit and tells the owner; the focus is not given up here.
        EndEdit(true);
        return;
    case 27:
        // Only notes the wish to restore. EndEdit puts the saved text back, once the owner's
        // handler or a loss of focus ends the edit.
        m_state |= ES_RESTORE;
        sig_escape.emit();
        return;
    case 35:
        CursorPos(length);
        Invalidate();
        return;
    case 36:
        CursorPos(0);
        Invalidate();
        return;
    case 37:
        if (m_cursor > 0)
            CursorPos(m_cursor - 1);
        Invalidate();
        return;
    case 39:
        // With alignment 1 this key stops before the last character: in a text of five it steps
        // from 3 to 4, but not from 4 to 5.
        if (m_cursor < length && !(m_horAlign == 1 && m_cursor == length - 1))
            CursorPos(m_cursor + 1);
        Invalidate();
        return;
    case 46:
        if (!composing && m_cursor < length) {
            m_text.erase(static_cast<std::size_t>(m_cursor), 1);
            // Keeps the cursor's distance from the right end: in "abcde" with the cursor at 2,
            // erasing "c" leaves "abde" and the cursor at 1, three characters from the end as
            // before.
            if (m_horAlign == 1 && m_cursor > 0)
                --m_cursor;
            m_layout |= EL_DIRTY;
            sig_text_changed.emit();
        }
        return;
    default:
        break;
    }
    // Keys of this range not handled above are dropped without a signal.
    if (vk >= 33 && vk <= 47)
        return;
    // A control character (Tab, or Ctrl with a letter) is no part of a one-line text: the key is
    // not taken, as one that gives no character.
    if (composing || result == 0 || typed.empty() || typed[0] < u' ' || typed[0] == u'\x7f') {
        sig_key_not_taken.emit(vk);
        return;
    }
    // Only the first unit of the typed string goes in. A refused character causes no signal.
    if (Insert(typed[0])) {
        m_layout |= EL_DIRTY;
        sig_text_changed.emit();
    }
}

void CEditBox::OnSetFocus(CFocusEvent* event)
{
    event->m_accepted = 1;
    m_currentColour = m_editColour;
    // A box that is already editing must not start a second timer, as m_timer holds only one.
    if (!(m_state & (ES_READONLY | ES_EDITING))) {
        m_state |= ES_EDITING;
        // A blink period of 2000 gives a timer value of 20; the maximum keeps short periods from
        // giving 0.
        if (CTimerManager* timers = WidgetTimers(*this))
            m_timer =
                timers->SetTimer(this, static_cast<unsigned long>(std::max(1, m_blinkPeriod / 100)), true, false, 0);
        if (m_state & ES_ANIMATED)
            m_animation.Start(true);
        m_saved = m_text;
        const std::weak_ptr<void> alive = AliveToken();
        sig_focus_gained.emit();
        if (alive.expired())
            return;
    }
    // Done for a box already editing as well, since OnKillFocus switches the input method's input
    // off.
    if (CIMHandler* im = WidgetIMHandler(*this))
        im->EnableIMInput((m_layout & EL_IME) != 0);
    // Saved again, because a handler of sig_focus_gained may have set a new text; a restore then
    // returns to that one.
    m_saved = m_text;
}

// Nulls m_timer, so that a second call does nothing and OnTimer passes a late tick to the base
// class.
void CEditBox::StopTimer()
{
    if (!m_timer)
        return;
    if (CTimerManager* timers = WidgetTimers(*this))
        timers->RemoveTimer(m_timer);
    m_timer = nullptr;
}

// Returns the box to its resting state. The order matters: the saved text is put back before the
// signal, so that handlers read the final text, and the signal comes last, because a handler may
// delete the box.
void CEditBox::EndEdit(bool notify)
{
    m_currentColour = m_textColour;
    m_state &= static_cast<std::uint8_t>(~ES_EDITING);
    StopTimer();
    if (m_animation.IsRunning())
        m_animation.Stop();
    if (m_state & ES_RESTORE)
        Text(m_saved);
    // Cleared here, or the next edit would be thrown away as well.
    m_state &= static_cast<std::uint8_t>(~ES_RESTORE);
    if (notify)
        sig_edit_ended.emit();
}

void CEditBox::OnKillFocus(CFocusEvent* event)
{
    if ((m_layout & EL_CANDIDATES) || m_chosen >= 0) {
        event->m_accepted = 0;  // the player is choosing a candidate: the focus stays
        return;
    }
    CDrawable::OnKillFocus(event);
    CIMHandler* im = WidgetIMHandler(*this);
    // An open composition is ended through the input method, whose end event then cleans up in
    // OnIMEndComposition.
    if (m_layout & EL_COMPOSING) {
        if (im)
            im->EndComposition();
    } else {
        EndEdit(false);
    }
    if (im)
        im->EnableIMInput(false);
}

void CEditBox::OnHide(CShowEvent* event)
{
    CDrawable::OnHide(event);
    if (m_layout & EL_COMPOSING) {
        // The list is no child of the box and would stay on the screen when the box is hidden.
        HideCandidates();
        if (CIMHandler* im = WidgetIMHandler(*this))
            im->EndComposition();
    }
}

// Hands a candidate chosen with the mouse to the input method. ChooseCandidate only notes the row
// in m_chosen and asks for the focus; the choice is passed on at the next draw and then cleared,
// so that one click counts once.
void CEditBox::OnBeginDraw(CDrawEvent* event)
{
    CDrawable::OnBeginDraw(event);
    if (m_chosen < 0)
        return;
    if (CIMHandler* im = WidgetIMHandler(*this)) {
        im->SelectCandidate(0, static_cast<unsigned>(m_chosen));
        im->CloseCandidate(0);
    }
    m_chosen = -1;
}

// Replaces the current composition by str and remembers its new length. In "abXYcd" with start 2
// and length 2, the string "Q" gives "abQcd" and length 1; with c = 1 the cursor goes to 3. An
// empty string removes the composition.
void CEditBox::PutIn(const std::u16string& str, int c)
{
    const int length = static_cast<int>(m_text.size());
    // A handler may have shortened the text meanwhile; the clamp keeps erase and insert within it.
    int start = std::clamp(m_compStart, 0, length);
    m_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(m_compLength, length - start)));
    m_compLength = static_cast<int>(str.size());
    if (m_compStart < 0)
        start = 0;
    start = std::min(start, static_cast<int>(m_text.size()));
    m_compStart = start;
    m_text.insert(static_cast<std::size_t>(start), str);
    m_layout |= EL_DIRTY;
    // While the candidates are shown the cursor stands behind the whole composition, otherwise
    // where the input method wants it.
    m_cursor = (m_layout & EL_CANDIDATES) ? start + m_compLength : start + std::clamp(c, 0, m_compLength);
}

// Puts the result in and then checks the whole text. A result that does not fit is taken out
// completely, not cut: with a limit of 5, a text of four and a result of two give six, and the
// four remain.
void CEditBox::Commit(const std::u16string& r)
{
    PutIn(r, static_cast<int>(r.size()));
    const bool fitsChars = m_maxChars < 0 || static_cast<int>(m_text.size()) <= m_maxChars;
    const bool fitsPixels = m_maxPixels <= 0 || Width(m_text) < m_maxPixels;
    if (!fitsChars || !fitsPixels)
        PutIn(std::u16string(), 0);
}

void CEditBox::OnIMStartComposition(CIMEvent* event)
{
    // Without EL_IME the event is left unaccepted and the text unchanged.
    if (!(m_layout & EL_IME))
        return;
    event->Accept();
    m_layout |= EL_COMPOSING;
    // The composition begins at the cursor with length 0, so the first PutIn erases nothing.
    m_compStart = m_cursor;
    m_compLength = 0;
    if (event->HasComposition())
        PutIn(event->Composition().composition, event->Composition().cursor);
}

void CEditBox::OnIMCompose(CIMEvent* event)
{
    if (!(m_layout & EL_IME) || !(m_layout & EL_COMPOSING))
        return;
    event->Accept();
    if (!event->HasComposition())
        return;
    const tagIMComposition& c = event->Composition();
    // One event can bring a finished result and the next composition. The result goes in first;
    // with start 3 and two characters the new start is 5. A result that did not fit has length 0,
    // and the start stays.
    if (c.hasResult) {
        Commit(c.result);
        m_compStart += m_compLength;  // the new composition starts after the result
        m_compLength = 0;
    }
    PutIn(c.composition, c.cursor);
}

void CEditBox::OnIMEndComposition(CIMEvent* event)
{
    if (!(m_layout & EL_IME) || !(m_layout & EL_COMPOSING))
        return;
    event->Accept();
    // Only the marks go: what the composition last put in stays in the text.
    m_layout &= static_cast<std::uint8_t>(~EL_COMPOSING);
    m_compLength = 0;
    m_compStart = -1;
    HideCandidates();
    // PutIn emits nothing, so the owner hears of the change here, at the end of the composition.
    sig_text_changed.emit();
}

void CEditBox::TakeCandidates(const CIMEvent& event, bool open)
{
    const tagIMCandidates& c = event.Candidates();
    // The page size is taken when the list opens; updates keep it.
    if (open)
        m_pageSize = c.pageSize;
    m_pageStart = c.pageStart;
    m_chosen = -1;
    m_highlighted = -1;
    m_candidates.clear();
    // Copies the current page only: with start 9, size 9 and 20 candidates these are 9 to 17, with
    // 12 candidates 9 to 11.
    for (std::size_t i = c.pageStart; i < c.candidates.size() && i < static_cast<std::size_t>(c.pageStart) + m_pageSize;
         ++i)
        m_candidates.push_back(c.candidates[i]);
    const std::weak_ptr<void> alive = AliveToken();
    FillCandidates(m_candidates);
    if (alive.expired())
        return;
    // The selection counts from the start of all candidates, the rows from the start of the page:
    // selection 11 on a page starting at 9 is row 2. One outside the page highlights nothing.
    const bool selected =
        c.selection != 0xffffffffu && c.selection >= c.pageStart && c.selection < c.pageStart + m_pageSize;
    if (selected) {
        HighlightCandidate(static_cast<int>(c.selection - c.pageStart));
        if (alive.expired())
            return;
    }
    // An update without a selection refills the rows but does not bring up a hidden list.
    if (open || selected)
        ShowCandidates();
}

void CEditBox::OnIMOpenCandidates(CIMEvent* event)
{
    if (!(m_layout & EL_IME) || !(m_layout & EL_COMPOSING))
        return;
    event->Accept();
    const std::weak_ptr<void> alive = AliveToken();
    TakeCandidates(*event, true);
    if (alive.expired())
        return;
    // The same place PutIn chooses while the list is shown: behind the composition.
    m_cursor = std::max(m_compStart, 0) + m_compLength;
}

void CEditBox::OnIMUpdateCandidates(CIMEvent* event)
{
    if (!(m_layout & EL_IME) || !(m_layout & EL_COMPOSING))
        return;
    event->Accept();
    TakeCandidates(*event, false);
}

void CEditBox::OnIMCloseCandidates(CIMEvent* event)
{
    if (!(m_layout & EL_IME) || !(m_layout & EL_COMPOSING))
        return;
    event->Accept();
    // Also drops a click not yet handed on, since its row belongs to the closed list.
    m_chosen = -1;
    HideCandidates();
}

// Takes the row from cell.y. The padding rows FillCandidates adds lie beyond m_candidates and are
// refused here.
void CEditBox::ChooseCandidate(const CPoint& cell)
{
    if (cell.y < 0 || cell.y >= static_cast<int>(m_candidates.size()))
        return;
    // Set before the focus moves, because OnKillFocus reads it to keep the focus in the box.
    m_chosen = cell.y;
    SetFocus();
}

// The token expires with the list, so a pointer left over from a destroyed list is not handed out.
CListBox* CEditBox::CandidateList() const
{
    return m_candListAlive.expired() ? nullptr : m_candList;
}

CDrawable* CEditBox::CandidateTemplate() const
{
    return m_candTemplateAlive.expired() ? nullptr : m_candTemplate;
}

void CEditBox::ForgetCandidateTemplate()
{
    // A template already destroyed must not be touched, so the filter is removed only from a
    // living one.
    if (CDrawable* t = CandidateTemplate())
        t->RemoveEventFilter(this);
    m_candTemplate = nullptr;
    m_candTemplateAlive.reset();
}

void CEditBox::DropCandidateList()
{
    CListBox* list = CandidateList();
    // Cleared before the calls below, whose handlers may come back here and must find no list.
    m_candList = nullptr;
    m_candListAlive.reset();
    if (!list)
        return;
    // The list no longer reaches this box, whatever happens to it from here on.
    list->sig_cell_pressed.clear();
    const std::weak_ptr<void> listAlive = list->AliveToken();
    list->Show(false);
    if (listAlive.expired())
        return;
    // A created list that still has a client goes through Destroy. One that was not created, or
    // has no client, is deleted directly, and one already destroyed is left alone.
    if (list->IsCreated() && !list->IsDestroyed() && list->Context().Get())
        list->Destroy();
    else if (!list->IsDestroyed())
        delete list;
}

void CEditBox::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    const std::weak_ptr<void> alive = AliveToken();
    ForgetCandidateTemplate();
    CVantorraClient* client = Context().Get();
    if (CWindowManager* wm = client ? client->WindowManager() : nullptr) {
        // Without this template the box gets no list, and FillCandidates and ShowCandidates return
        // early.
        if (CDrawable* t = wm->FindDrawable(std::string(kCandidateTemplate), 0)) {
            m_candTemplate = t;
            m_candTemplateAlive = t->AliveToken();
            t->InstallEventFilter(this);  // to learn of its destruction
        }
    }
    DropCandidateList();
    if (alive.expired())
        return;
    // Asked for again, as dropping the old list may have run handlers that destroyed the template.
    CDrawable* tmpl = CandidateTemplate();
    if (!tmpl || !g_pDrawableFab)
        return;
    CDrawable* copy = g_pDrawableFab->CreateTypeCopy(ClassNames::CListBox.c_str(),
                                                     (GetName() + "_CandidateList").c_str(), nullptr, tmpl);
    auto* list = dynamic_cast<CListBox*>(copy);
    // A copy of another class is of no use and must be deleted here, since nothing else holds it.
    if (!list) {
        delete copy;
        return;
    }
    m_candList = list;
    m_candListAlive = list->AliveToken();
    // Hidden before Create, so that the list does not appear before there are candidates.
    list->Show(false);
    list->Create();
    if (alive.expired() || !CandidateList())
        return;
    list->sig_cell_pressed.connect(sigc::mem_fun(*this, &CEditBox::ChooseCandidate));
    // If the candidates were showing when the box was created anew, the new list takes them over.
    if (m_layout & EL_CANDIDATES) {
        FillCandidates(m_candidates);
        if (alive.expired())
            return;
        ShowCandidates();
    }
}

// Forgets the template when it is destroyed, so that neither OnCreate nor the destructor reaches
// for it. The event still goes on to the base class.
bool CEditBox::EventFilter(CObject* target, CEvent* event)
{
    if (event->Type() == CEvent::EV_DESTROY && target && target == m_candTemplate) {
        m_candTemplate = nullptr;
        m_candTemplateAlive.reset();
    }
    return CDrawable::EventFilter(target, event);
}

// Gives row r the look of template row trow and then sets its text again, since the cell comes
// from the template. Rows beyond the page get an empty text.
void CEditBox::CloneCandidateRow(CListBox& list, int trow, int r)
{
    list.CloneTRow(trow, r, r, true);
    if (auto* cell = dynamic_cast<CTextBox*>(list.Entry(0, r)))
        cell->Text(r < static_cast<int>(m_candidates.size()) ? m_candidates[static_cast<std::size_t>(r)]
                                                             : std::u16string());
}

void CEditBox::FillCandidates(const std::vector<std::u16string>& page)
{
    CListBox* list = CandidateList();
    if (!list)
        return;
    CDrawable* even = list->TEntry(0, 0);
    if (!even)
        return;
    // The last template row is the one HighlightCandidate uses. With three rows, 0 and 1 alternate
    // and 2 marks the highlight; with two, row 0 serves all normal rows.
    const bool alternate = list->TemplateRowCount() > 2;
    CDrawable* odd = alternate ? list->TEntry(0, 1) : nullptr;
    if (!odd)
        odd = even;
    const std::weak_ptr<void> alive = AliveToken();
    const std::weak_ptr<void> listAlive = list->AliveToken();
    m_highlighted = -1;  // every row is cloned afresh
    list->SetLayout(1, 0, true, true);

    // Measures in both templates, as their fonts may differ and a candidate can land in either
    // kind of row.
    int width = 0;
    for (const std::u16string& c : page)
        width = std::max({width, TextWidth(even, c), TextWidth(odd, c)});
    CVantorraClient* client = Context().Get();
    const int half = (client ? client->DisplayXSize() : 0) / 2;
    int height = 0;
    for (std::uint32_t i = 0; i < m_pageSize && height < half; ++i)
        height += HeightOf(i % 2 ? odd : even);
    CSlider* slider = list->VSlider();
    // The list must be at least as tall as the slider's two buttons and its background together.
    if (slider)
        height = std::max(height, HeightOf(slider->DecButton()) + HeightOf(slider->IncButton()) +
                                      HeightOf(slider->Background()));
    const int sliderWidth = slider ? WidthOf(slider) : 0;
    list->SetSize(sliderWidth + width + 10, height);
    list->Opaque(static_cast<std::int32_t>(m_pageSize));
    if (slider) {
        const std::weak_ptr<void> sliderAlive = slider->AliveToken();
        // Puts the slider against the right edge: a slider of 16 and candidates of 120 make a list
        // of 146, with the slider at 130.
        slider->SetPos(sliderWidth + width + 10 - sliderWidth, 0);
        slider->SetSize(sliderWidth, height);
        slider->RecalcBounds();
        slider->RecalcPositions();
        slider->RecalcDragbutton();
        list->ShowVSlider(true);  // shown and connected, so that scrolling moves the rows
        if (alive.expired() || listAlive.expired() || sliderAlive.expired())
            return;
        slider->ToFront();
    }

    const int trows = list->TemplateRowCount();
    auto normalRow = [trows](int r) { return trows > 2 ? r % 2 : 0; };
    for (std::size_t i = 0; i < page.size(); ++i) {
        list->AddRow(-1);
        // The new row is the last one, so its index is read after the add.
        const int r = list->RowCount() - 1;
        list->CloneTRow(normalRow(r), r, r, true);
        if (auto* cell = dynamic_cast<CTextBox*>(list->Entry(0, r)))
            cell->Text(page[i]);
    }
    // Padded with empty rows to what the list shows.
    const int evenHeight = HeightOf(even);
    // Divides with rounding to the nearest: a height of 100 with rows of 30 gives 3, a height of
    // 110 gives 4. Rows without height give 0, which also avoids a division by zero.
    const int visible = evenHeight > 0 ? (2 * height + evenHeight) / (2 * evenHeight) : 0;
    while (list->RowCount() < visible) {
        list->AddRow(-1);
        const int r = list->RowCount() - 1;
        if (!(list->CloneTRow(normalRow(r), r, r, true) == 1))
            break;
        if (auto* cell = dynamic_cast<CTextBox*>(list->Entry(0, r)))
            cell->Text(std::u16string());
    }
}

void CEditBox::HighlightCandidate(int r)
{
    CListBox* list = CandidateList();
    if (!list || r < 0 || r >= list->RowCount() || list->TemplateRowCount() < 1)
        return;
    const int trows = list->TemplateRowCount();
    // The old row gets its normal look back before m_highlighted is overwritten, or two rows would
    // stay marked.
    if (m_highlighted >= 0 && m_highlighted < list->RowCount())
        CloneCandidateRow(*list, trows > 2 ? m_highlighted % 2 : 0, m_highlighted);
    m_highlighted = r;
    // The last template row carries the highlighted look.
    CloneCandidateRow(*list, trows - 1, r);
    list->ScrollToEntry(r);
}

void CEditBox::ShowCandidates()
{
    CListBox* list = CandidateList();
    if (!list)
        return;
    CPoint box;
    AbsPos(box);
    int w = 0, h = 0, lw = 0, lh = 0;
    Size(w, h);
    list->Size(lw, lh);
    CVantorraClient* client = Context().Get();
    const int dw = client ? client->DisplayXSize() : 0;
    const int dh = client ? client->DisplayYSize() : 0;
    list->SetPos(CandidatePosition(box, w, h, lw, lh, dw, dh));
    const std::weak_ptr<void> alive = AliveToken();
    const std::weak_ptr<void> listAlive = list->AliveToken();
    list->Show(true);
    if (alive.expired() || listAlive.expired())
        return;
    list->ToFront();
    if (alive.expired())
        return;
    // Set only when the list is up, because OnKillFocus refuses to let the focus go while this
    // flag is on.
    m_layout |= EL_CANDIDATES;
}

// Tries the places around the box in turn: above, below, left, right, and at last overlapping the
// box, moved in from the display's right edge if needed. On a display of 800 by 600, with a box of
// 200 by 20 at (100, 10) and a list of 150 by 100, above would be at -90; below, at 30, fits, and
// the result is (102, 32).
CPoint CEditBox::CandidatePosition(const CPoint& box, int boxWidth, int boxHeight, int listWidth, int listHeight,
                                   int displayWidth, int displayHeight)
{
    int x = box.x;
    int y = box.y - listHeight;
    if (y < 0) {
        y = box.y + boxHeight;
        if (y + listHeight > displayHeight) {
            // Beside the box the list is centred on the box's height.
            y = box.y + (boxHeight - listHeight) / 2;
            x = box.x - listWidth;
            if (x < 0) {
                x = box.x + boxWidth;
                if (x + listWidth > displayWidth) {
                    x = box.x + boxWidth - listWidth / 2;
                    if (x + listWidth > displayWidth)
                        x = displayWidth - listWidth;
                }
            }
        }
    }
    return CPoint(x + 2, y + 2);
}

void CEditBox::HideCandidates()
{
    // Cleared before the list is hidden, so that a loss of focus during the hiding is no longer
    // refused.
    m_layout &= static_cast<std::uint8_t>(~EL_CANDIDATES);
    if (CListBox* list = CandidateList())
        list->Show(false);
}

// Both helpers null what they release, so the same calls in the destructor then do nothing.
void CEditBox::OnDestroy(CDestroyEvent* event)
{
    StopTimer();
    DropCandidateList();
    CDrawable::OnDestroy(event);
}

void CEditBox::OnMouseUp(CMouseEvent* event)
{
    if (event->Flag() && !m_text.empty()) {
        // Measured from the start of the text, not of the box, so the alignment does not matter.
        // Left of the text gives position 0, beyond it the end.
        const int x = AbsToRel(event->Pos()).x - m_textOrigin.x;
        int index = 0;
        if (x > m_textSize.right - m_textSize.left) {
            index = static_cast<int>(m_text.size());
        } else if (x >= 0) {
            // Finds the longest beginning that ends at or before the click: with characters 10
            // wide, a click at 27 gives position 2.
            for (int i = 1; i <= static_cast<int>(m_text.size()); ++i)
                if (Width(m_text.substr(0, static_cast<std::size_t>(i))) <= x)
                    index = i;
        }
        CursorPos(index);
    }
    CDrawable::OnMouseUp(event);
}

// Fades the cursor out and in, with a pause after each fade. ES_DIRECTION_IN gives the direction
// and ES_HOLD marks the pause. Ticks of other timers go to the base class.
void CEditBox::OnTimer(CTimerEvent* event)
{
    if (!m_timer || event->Timer() != m_timer) {
        CDrawable::OnTimer(event);
        return;
    }
    // A period of 2000 gives 20 ticks and a step of 12. From 255 the fade reaches 3 after 21
    // steps; the next would be -9, so the pause begins at 3.
    const int ticks = std::max(1, m_blinkPeriod / 100);
    const int step = 255 / ticks;
    const bool in = (m_state & ES_DIRECTION_IN) != 0;
    if (m_state & ES_HOLD) {
        // A pause of 1000 lasts ten ticks. The direction turns only at its end, because until then
        // it tells which of the two times applies.
        m_counter += 100;
        if (m_counter >= (in ? m_hold[1] : m_hold[0])) {
            m_state &= static_cast<std::uint8_t>(~ES_HOLD);
            m_state ^= ES_DIRECTION_IN;
            m_counter = 0;
        }
        return;
    }
    const int next = in ? m_alpha + step : m_alpha - step;
    if (next > 255 || next < 0) {
        m_state |= ES_HOLD;
        m_counter = 0;
        return;
    }
    m_alpha = next;
}

void CEditBox::OnToolTip(CToolTipEvent* event)
{
    // No tool tip over a text that is being edited.
    if (m_state & ES_EDITING) {
        event->SetProcessed(false);
        return;
    }
    CDrawable::OnToolTip(event);
}

void CEditBox::OnResize(CResizeEvent* event)
{
    // Alignment and cursor depend on the box's size.
    m_layout |= EL_DIRTY;
    CDrawable::OnResize(event);
}

void CEditBox::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    // Must come first: the drawing below uses the positions computed there.
    if (m_layout & EL_DIRTY)
        Layout();
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    // Drawn before the text, so that the composition's mark lies behind it.
    if ((m_state & ES_EDITING) && (m_layout & EL_COMPOSING) && m_compLength > 0) {
        data->m_pRenderer2D->SetColor(m_compColour);
        data->m_pRenderer2D->FillRect(data->m_origin.x + m_compRect.left, data->m_origin.y + m_compRect.top,
                                      m_compRect.right - m_compRect.left, m_compRect.bottom - m_compRect.top);
    }
    if (!m_font)
        return;
    if (m_textSize.right - m_textSize.left == 0 && !m_text.empty())
        m_font->GetStrSize(g_pRenderer2D, m_text.c_str(), m_textSize);
    const CPoint& top = m_textOrigin;  // the base line's start
    if (m_effect == EFFECT_OUTLINE) {
        // Eight copies, each one pixel off in another direction, make the outline; the text itself
        // is drawn later, on top.
        for (const auto& [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
            m_font->DrawTextA(data, m_text.c_str(), CPoint(top.x + dx, top.y + dy), m_effectColour, false);
    } else if (m_effect == EFFECT_SHADOW) {
        // From the farthest copy to the nearest: a depth of 3 draws offsets 3, 2 and 1.
        for (int i = m_shadowDepth; i >= 1; --i)
            m_font->DrawTextA(data, m_text.c_str(), CPoint(top.x + i, top.y + i), m_effectColour, false);
    }
    m_font->DrawTextA(data, m_text.c_str(), top, m_currentColour, false);
    if (!(m_state & ES_EDITING))
        return;
    if (m_state & ES_ANIMATED) {
        CPoint origin;
        m_animation.DrawAt(data, origin);
        return;
    }
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // The blink strength replaces the colour's own alpha: 0xff102030 with m_alpha at 128 becomes
    // 0x80102030.
    r->SetColor((m_cursorColour & 0x00ffffffu) | (static_cast<std::uint32_t>(m_alpha) << 24));
    r->FillRect(data->m_origin.x + m_cursorPos.x, data->m_origin.y + m_cursorPos.y,
                m_cursorRect.right - m_cursorRect.left, m_cursorRect.bottom - m_cursorRect.top);
}

// Writes to fixed offsets that must stay the same as those LoadProperties reads.
void CEditBox::CreateCurrentProp(CWidgetRecord& r) const
{
    r.U32(0, tagEditBoxData_v001::Size);
    r.I32(8, m_offset.x);
    r.I32(12, m_offset.y);
    r.Text(16, m_fontName);
    r.U32(272, m_textColour);
    r.U32(276, m_editColour);
    r.U32(280, m_effectColour);
    r.I32(284, -1);
    r.U32(288, m_cursorColour);
    r.I32(292, m_cursorRect.top);
    r.I32(296, m_cursorRect.left);
    r.I32(300, m_cursorRect.bottom);
    r.I32(304, m_cursorRect.right);
    r.I32(308, (m_state & ES_ANIMATED) ? 1 : 0);
    r.I32(568, m_blinkPeriod);
    r.I32(572, m_hold[0]);
    r.I32(576, m_hold[1]);
    r.I32(580, m_maxChars);
    r.I32(584, m_maxPixels);
    r.I32(588, (m_state & ES_READONLY) ? 1 : 0);
    r.I32(592, m_horAlign);
    r.I32(596, m_vertAlign);
    r.I32(600, m_effect);
    r.I32(604, m_shadowDepth);
    r.I32(608, m_textId);
}

bool CEditBox::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    // Version 1 files hold a record of a different size; the wrong one would misplace whatever
    // follows it in the file.
    CWidgetRecord r(file.Version().value == 1 ? tagEditBoxData_v001::SizeV1 : tagEditBoxData_v001::Size);
    if (!r.Read(file, GetName(), kSource, 140))
        return false;
    m_offset = CPoint(r.I32(8), r.I32(12));
    m_fontName = r.Text(16);
    if (m_fontName != RESNAME_NONE && g_pResMgr) {
        try {
            if (auto* f = static_cast<CFont*>(g_pResMgr->CreateRes(RT_FONT, m_fontName.c_str(), nullptr)))
                Font(CFontPtr::Adopt(f));
        } catch (const NOrvane::CException&) {
            // No such font: the box keeps none.
        }
    }
    m_textColour = r.U32(272);
    m_editColour = r.U32(276);
    m_effectColour = r.U32(280);
    m_cursorColour = r.U32(288);
    m_currentColour = m_textColour;
    // The four values are stored in CRect's order: top, left, bottom, right.
    CursorSize(CRect(r.I32(292), r.I32(296), r.I32(300), r.I32(304)));
    if (r.I32(308) > 0) {
        m_animationName = r.Text(312);
        if (m_animationName != RESNAME_NONE) {
            int w = 0, h = 0;
            Size(w, h);
            m_animation.Load(m_animationName);
            m_animation.SetSize(w, h);
        }
    }
    CursorFreq(r.I32(568));
    // Goes through the setter, so that a negative time in the record leaves the current one.
    CursorIdleTime(r.I32(572), 0);
    CursorIdleTime(r.I32(576), 1);
    // Only one limit is taken: a character limit of 0 or more wins, and the pixel limit is read
    // only without it.
    if (r.I32(580) >= 0)
        m_maxChars = r.I32(580);
    else if (r.I32(584) >= 0)
        m_maxPixels = r.I32(584);
    ReadOnly(r.I32(588) == 1);
    const int ha = r.I32(592);
    // A value other than 0 or 1 becomes 2, centred.
    m_horAlign = ha == 0 || ha == 1 ? ha : 2;
    TextEffect(r.I32(600));
    ShadowDepth(r.I32(604));
    m_textId = r.I32(608);
    // A negative id means no string resource; the text then stays as it is.
    if (m_textId >= 0 && g_pStringMgr)
        g_pStringMgr->LoadStringRes(static_cast<std::uint32_t>(m_textId), m_text);
    m_layout |= EL_DIRTY;
    return true;
}

bool CEditBox::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(tagEditBoxData_v001::Size);
    CreateCurrentProp(r);
    return r.Write(file, GetName(), kSource, 260);
}

void CEditBox::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CEditBox*>(target);
    if (!t || t == this)
        return;
    t->m_offset = m_offset;
    t->m_fontName = m_fontName;
    t->m_textColour = m_textColour;
    t->m_editColour = m_editColour;
    t->m_effectColour = m_effectColour;
    t->m_cursorColour = m_cursorColour;
    t->m_currentColour = m_currentColour;
    t->m_cursorRect = m_cursorRect;
    // Only the two property bits are taken over; the target keeps its own editing, restore and
    // blink state.
    t->m_state = static_cast<std::uint8_t>((t->m_state & ~(ES_ANIMATED | ES_READONLY)) |
                                           (m_state & (ES_ANIMATED | ES_READONLY)));
    t->m_animationName = m_animationName;
    t->m_blinkPeriod = m_blinkPeriod;
    t->m_hold[0] = m_hold[0];
    t->m_hold[1] = m_hold[1];
    t->m_maxChars = m_maxChars;
    t->m_maxPixels = m_maxPixels;
    t->m_horAlign = m_horAlign;
    t->m_vertAlign = m_vertAlign;
    t->m_shadowDepth = m_shadowDepth;
    // Through the setter, which also pulls the target's cursor into the new text and marks the
    // layout.
    t->Text(m_text);
    t->m_textId = m_textId;
    t->m_effect = m_effect;
    t->m_accepted = m_accepted;
    t->m_refused = m_refused;
    t->Font(m_font);
    t->m_animation.Copy(m_animation);
    t->m_compColour = m_compColour;
}

CDrawable* CEditBox::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CEditBox> b(new CEditBox(name, parent, ID_NONE));
    // On failure the unique_ptr frees the box, and the caller gets null.
    if (!b->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 300, 0u, name);
        return nullptr;
    }
    b->Initialized(true);
    return b.release();
}

CDrawable* CEditBox::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* b = new CEditBox(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

}  // namespace NVelLib
