/*
 * Runs a button as a small state machine whose state picks the animation, text and text colour to
 * draw. Mouse, enable and timer events change the state and emit the signals; OnDraw then starts
 * the animation of whatever state it finds, so most handlers need only set the state. The two
 * hover transitions end by themselves through frame handlers attached while loading. Signal
 * handlers may delete the button, so the mouse handlers hold a weak token and stop once it has
 * expired. The names and ids read from a record are kept apart from the loaded resources, and a
 * save writes those.
 */
#include "Drawables/CButton.h"

#include "Support/CFont.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CStringManager.h"
#include "Src/CTimerManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"
#include "Support/CManagedRes.h"
#include "Support/CResManager.h"

#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELButton";

// Offsets of the fields that move between the record forms.
struct SLayout {
    // The fields follow each other without gaps, so the offsets can be checked: in kForm3 four
    // keys of 256 bytes from 32 end at 1056, where the colours start, and seven animation names
    // from 1336 end at 3128, the type.
    std::size_t keys;  // text keys; 0 when the form has none
    std::size_t colours, shadowColour, font, anims, type;
};
constexpr SLayout kForm1{0, 32, 52, 56, 312, 2104};
constexpr SLayout kForm3{32, 1056, 1076, 1080, 1336, 3128};
}  // namespace

CButton::CButton(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CButton::~CButton()
{
    RemoveRepeatTimer();
    // The handlers capture this, so they are disconnected before the button goes away.
    for (auto& c : m_transitions)
        c.disconnect();
    HoldFont(nullptr);
}

const std::string& CButton::ClassName() const
{
    return ClassNames::CButton;
}

// Takes over one reference that the caller already owns and gives up the one held before. Passing
// null just releases the current font.
void CButton::HoldFont(CManagedRes* font)
{
    if (font == m_font) {
        if (font && g_pResMgr)
            g_pResMgr->DecRefCnt(font);  // the caller's reference is not needed twice
        return;
    }
    if (m_font && g_pResMgr)
        g_pResMgr->DecRefCnt(m_font);
    m_font = font;
}

bool CButton::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    const std::uint32_t version = file.Version().value;
    const bool form1 = version == 1 || version == 2;
    // Versions 1 and 2 share the short form without text keys. Version 3 uses the same offsets as
    // later ones but ends at 3156, just where the pressed text offset begins.
    const std::uint32_t size = form1 ? tagButtonData::Size1 : version == 3 ? tagButtonData::Size2 : tagButtonData::Size;
    const SLayout& at = form1 ? kForm1 : kForm3;
    CWidgetRecord r(size);
    if (!form1)
        for (int i = 0; i < 4; ++i)
            r.Text(at.keys + 256u * i, TEXTID_NONE);
    r.Text(at.font, RESNAME_NONE);
    for (int i = 0; i < StateCount; ++i)
        r.Text(at.anims + 256u * i, RESNAME_NONE);
    if (!r.Read(file, GetName(), kSource, 201))
        return false;

    m_textOffset = CPoint(r.I32(8), r.I32(12));
    for (int i = 0; i < 5; ++i)
        m_textColours[i] = r.U32(at.colours + 4u * i);
    for (int i = 0; i < 4; ++i) {
        const std::int32_t id = r.I32(16 + 4u * i);
        // The old form treats any negative id as no text, later forms only -1: an id of -5 is
        // skipped in version 2 but looked up as an unsigned number in version 4.
        const bool valid = form1 ? id >= 0 : id != -1;
        if (valid && g_pStringMgr)
            g_pStringMgr->LoadStringRes(static_cast<std::uint32_t>(id), m_texts[i]);
        // Kept in the form a save writes: no text is -1 there.
        m_textRecords[i] = SRecordText{form1 ? std::string(TEXTID_NONE) : r.Text(at.keys + 256u * i), valid ? id : -1};
    }

    const std::string font = r.Text(at.font);
    // The name is kept even if the font cannot be created, so a later save writes it back
    // unchanged.
    m_fontRecord = font;
    if (font != RESNAME_NONE && !font.empty() && g_pResMgr) {
        try {
            if (CManagedRes* res = g_pResMgr->CreateRes(RT_FONT, font.c_str(), nullptr))
                HoldFont(res);
        } catch (const NOrvane::CException&) {
            // The resource manager refused the font: the old one stays.
        }
    }
    // The flag follows the font actually held, which may be an older one that stayed after a
    // failed load.
    m_flags = m_font ? (m_flags | BF_FONT) : (m_flags & ~BF_FONT);

    int w = 0, h = 0;
    Size(w, h);
    for (int i = 0; i < StateCount; ++i) {
        const std::string anim = r.Text(at.anims + 256u * i);
        m_animRecords[i] = anim;
        if (anim == RESNAME_NONE) {
            m_loaded[i] = 0;
            continue;
        }
        if (!m_anims[i].Load(anim))
            continue;
        m_anims[i].SetSize(w, h);
        // Only the hover transitions need a handler: at its last frame, hover-in moves on to hover
        // and hover-out to normal. States 4 and 5 map to connections 0 and 1, and the old
        // connection is cut first so that a second load does not leave two handlers.
        if (i == ST_HOVERIN || i == ST_HOVEROUT) {
            m_frameCounts[i] = m_anims[i].FrameCnt();
            const int endState = i == ST_HOVERIN ? ST_HOVER : ST_NORMAL;
            m_transitions[i - ST_HOVERIN].disconnect();
            m_transitions[i - ST_HOVERIN] =
                m_anims[i].AddFrameChangeHandler([this, i, endState](int frame) { OnTransition(i, endState, frame); });
        }
        m_loaded[i] = 1;
    }

    m_buttonType = r.I32(at.type);
    m_hAlign = r.I32(at.type + 4);
    m_vAlign = r.I32(at.type + 8);
    m_shadowType = r.I32(at.type + 12);
    // Read as a signed byte: a stored 0xFF is -1 and leaves the current shadow size alone.
    const auto shadow = static_cast<signed char>(r.Data()[at.type + 16]);
    if (shadow >= 0)
        m_shadowSize = shadow;
    m_flags = r.I32(at.type + 20) == 1 ? (m_flags | BF_OVERLAY) : (m_flags & ~BF_OVERLAY);
    m_shadowColour = r.U32(at.shadowColour);
    // Shorter records do not hold this offset, so for them the current value stays.
    if (!form1 && version != 3)
        m_pressedTextOffset = CPoint(r.I32(3156), r.I32(3160));
    // Texts cannot be placed yet because measuring them takes a renderer; the next draw that shows
    // text does it.
    m_flags |= BF_LAYOUTDIRTY;
    return true;
}

bool CButton::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    // A save uses the newest form whatever version was loaded, which is why the load turns old
    // records into key and id pairs.
    const SLayout& at = kForm3;
    CWidgetRecord r(tagButtonData::Size);
    for (int i = 0; i < 4; ++i) {
        r.I32(16 + 4u * i, m_textRecords[i].id);
        r.Text(at.keys + 256u * i, m_textRecords[i].key);
    }
    r.Text(at.font, m_fontRecord);
    for (int i = 0; i < StateCount; ++i)
        r.Text(at.anims + 256u * i, m_animRecords[i]);
    r.I32(8, m_textOffset.x);
    r.I32(12, m_textOffset.y);
    for (int i = 0; i < 5; ++i)
        r.U32(at.colours + 4u * i, m_textColours[i]);
    r.U32(at.shadowColour, m_shadowColour);
    r.I32(at.type, m_buttonType);
    r.I32(at.type + 4, m_hAlign);
    r.I32(at.type + 8, m_vAlign);
    r.I32(at.type + 12, m_shadowType);
    r.I32(at.type + 16, m_shadowSize);
    r.I32(at.type + 20, (m_flags & BF_OVERLAY) ? 1 : 0);
    r.I32(3156, m_pressedTextOffset.x);
    r.I32(3160, m_pressedTextOffset.y);
    return r.Write(file, GetName(), kSource, 260);
}

void CButton::DefaultProperties()
{
    m_textOffset = CPoint();
    m_textColours.fill(0xff000000u);
    m_flags |= BF_LAYOUTDIRTY;
    RemoveRepeatTimer();
    m_buttonType = 0;
    m_hAlign = 2;
    m_vAlign = 0;
    m_shadowType = 0;
    // Assigns the whole option word, so this also switches repeating off.
    m_options = OPT_TEXT | OPT_ANIMS;
    m_repeatRate = 200;
    m_repeatDelay = 1000;
}

void CButton::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CButton*>(target);
    if (!t || t == this)
        return;
    t->m_texts = m_texts;
    t->m_textRecords = m_textRecords;
    t->m_fontRecord = m_fontRecord;
    t->m_animRecords = m_animRecords;
    // HoldFont consumes a reference, so one is added for the target first. If the target already
    // holds this font, HoldFont drops the extra one again.
    if (m_font && g_pResMgr)
        g_pResMgr->IncRefCnt(m_font);
    t->HoldFont(m_font);
    t->m_hAlign = m_hAlign;
    t->m_vAlign = m_vAlign;
    t->m_buttonType = m_buttonType;
    t->m_shadowSize = m_shadowSize;
    t->m_shadowType = m_shadowType;
    t->m_textOffset = m_textOffset;
    t->m_textColours = m_textColours;
    t->m_state = m_state;
    t->m_textPos = m_textPos;
    t->m_pressedTextOffset = m_pressedTextOffset;
    t->m_shadowColour = m_shadowColour;
    // The mask is 0xA3; the other bits describe the target's own mouse and timer handling and
    // stay. With source flags 0x86 and target flags 0x44, the target keeps 0x44, gains 0x82 and
    // ends at 0xC6.
    constexpr std::uint8_t copied = BF_OVERLAY | BF_FONT | BF_CHECKED | BF_LAYOUTDIRTY;
    t->m_flags = static_cast<std::uint8_t>((t->m_flags & ~copied) | (m_flags & copied));
    for (int i = 0; i < StateCount; ++i) {
        t->m_loaded[i] = m_loaded[i];
        t->m_anims[i].Copy(m_anims[i]);
        // An animation running in the source is started in the target too, in the same direction.
        if (m_anims[i].IsRunning())
            t->m_anims[i].Start(m_anims[i].IsForward());
        t->m_frameCounts[i] = m_frameCounts[i];
    }
    t->m_repeatRate = m_repeatRate;
    t->m_repeatDelay = m_repeatDelay;
    t->m_options = m_options;
    t->RemoveRepeatTimer();
}

CDrawable* CButton::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // Owned here until the record has loaded, so a failure deletes the button; after release() the
    // caller owns it.
    std::unique_ptr<CButton> b(new CButton(name, parent, ID_NONE));
    if (!b->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 330, 0u, name);
        return nullptr;
    }
    b->Initialized(true);
    return b.release();
}

CDrawable* CButton::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* b = new CButton(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

void CButton::Repeat(bool on)
{
    m_options = on ? (m_options | OPT_REPEAT) : (m_options & ~OPT_REPEAT);
}

// Works on toggle buttons only and returns false for others. It emits nothing itself; sig_toggled
// comes from OnMouseUp. A disabled button takes the new flag but keeps its disabled look.
bool CButton::Checked(bool on)
{
    if (m_buttonType != 1)
        return false;
    m_flags = on ? (m_flags | BF_CHECKED) : (m_flags & ~BF_CHECKED);
    if (IsEnabled())
        m_state = on ? ST_PRESSED : ST_NORMAL;
    return true;
}

void CButton::Text(const std::u16string& text)
{
    // Replaces the live texts of all states but not the record, so a save still writes the ids and
    // keys held there.
    m_texts.fill(text);
    m_flags |= BF_LAYOUTDIRTY;
}

void CButton::StopAnimation()
{
    // The range is checked because State(int) accepts any number.
    if (m_state >= 0 && m_state < StateCount && m_anims[m_state].IsRunning())
        m_anims[m_state].Stop();
}

void CButton::RemoveRepeatTimer()
{
    if (m_repeatTimer) {
        if (CTimerManager* timers = WidgetTimers(*this))
            timers->RemoveTimer(m_repeatTimer);
        m_repeatTimer = nullptr;
    }
    // Cleared even without a timer, so the next press starts again with the long delay.
    m_flags &= ~BF_REPEATING;
}

void CButton::PressVisuals()
{
    // Covers hover and both hover transitions; a normal, disabled or already pressed button keeps
    // its look. The animation has to be stopped before the state changes, since StopAnimation acts
    // on the current state.
    if (m_state >= ST_HOVER) {
        StopAnimation();
        m_state = ST_PRESSED;
        m_anims[ST_PRESSED].Start(true);
    }
}

void CButton::OnTransition(int anim, int endState, int frame)
{
    // Frames count from 0, so with 10 frames the last is 9. The state test keeps a transition that
    // was overtaken, for instance by a press, from overwriting the newer state.
    if (frame + 1 == m_frameCounts[anim] && m_state == anim)
        m_state = endState;
}

void CButton::OnTimer(CTimerEvent* event)
{
    if (!m_repeatTimer || event->Timer() != m_repeatTimer) {
        CDrawable::OnTimer(event);
        return;
    }
    // The first event ends the initial delay and switches the timer to the repeat rate: with the
    // defaults, from 1000 to 200. The flag makes this happen once per press.
    if (!(m_flags & BF_REPEATING)) {
        if (CTimerManager* timers = WidgetTimers(*this))
            timers->Timeout(m_repeatTimer, m_repeatRate);
        m_flags |= BF_REPEATING;
    }
    // Emitted last, because a handler may delete the button and no member is touched afterwards.
    sig_clicked.emit();
}

void CButton::OnMouseDown(CMouseEvent* event)
{
    // Taken before the first signal; once it has expired, no member may be used.
    const std::weak_ptr<void> alive = AliveToken();
    const bool left = (event->Buttons() & 0x1) != 0;
    m_flags = left ? (m_flags | BF_DOWN) : (m_flags & ~BF_DOWN);
    if (left) {
        PressVisuals();
        sig_pressed.emit();
        if (alive.expired())
            return;
        // Tested after sig_pressed, so a handler can still turn repeating on or off for this very
        // press. An existing timer is not replaced.
        if (!m_repeatTimer && (m_options & OPT_REPEAT)) {
            if (CTimerManager* timers = WidgetTimers(*this))
                m_repeatTimer = timers->SetTimer(this, m_repeatDelay, true, false, 0);
            m_flags &= ~BF_REPEATING;
        }
    } else if (event->Buttons() & 0x4) {
        if (m_flags & BF_RIGHTASLEFT)
            PressVisuals();
        sig_rpressed.emit();
        if (alive.expired())
            return;
    }
    CDrawable::OnMouseDown(event);
}

void CButton::OnMouseUp(CMouseEvent* event)
{
    // Stops the repeat before the event's flag is looked at, so it ends even on a release that is
    // otherwise ignored.
    RemoveRepeatTimer();
    if (!event->Flag())
        return;
    m_flags &= ~(BF_DOWN | BF_INSIDEHELD);
    const std::weak_ptr<void> alive = AliveToken();
    const bool left = (event->Buttons() & 0x1) != 0;
    // With BF_RIGHTASLEFT another button also toggles or releases the visuals, yet the signal
    // below remains sig_rclicked.
    if (left || (m_flags & BF_RIGHTASLEFT)) {
        if (m_buttonType == 1) {
            // The new value is stored before sig_toggled, so handlers already see it; sig_clicked
            // follows the toggle.
            const bool now = !Checked();
            Checked(now);
            sig_toggled.emit(now);
            if (alive.expired())
                return;
        } else if (m_state == ST_PRESSED) {
            StopAnimation();
            m_state = ST_HOVER;
            m_anims[ST_HOVER].Start(true);
        }
    }
    if (left)
        sig_clicked.emit();
    else
        sig_rclicked.emit();
    if (alive.expired())
        return;
    CDrawable::OnMouseUp(event);
}

void CButton::OnEnter(CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnEnter(event);
    if (alive.expired())
        return;
    sig_entered.emit();
    if (alive.expired())
        return;
    const bool held = (event->Buttons() & 0x1) != 0;
    m_flags = held ? (m_flags | BF_INSIDEHELD) : (m_flags & ~BF_INSIDEHELD);
    const bool checkedToggle = Checked();
    if (m_state != ST_DISABLED && !checkedToggle) {
        StopAnimation();
        // BF_DOWN tells that the press began on this button. Dragging out and back with the left
        // button held therefore shows a push button pressed again, while a press begun elsewhere
        // only gives hover.
        if (held && (m_flags & BF_DOWN) && m_buttonType == 0)
            m_state = ST_PRESSED;
        else if (m_loaded[ST_HOVERIN])
            m_state = ST_HOVERIN;
        else
            m_state = ST_HOVER;
    } else if (checkedToggle) {
        m_state = ST_PRESSED;
    }
    // OnLeave pauses the timer and this resumes it, so a held button repeats its click only while
    // the pointer is over it.
    if (m_repeatTimer)
        if (CTimerManager* timers = WidgetTimers(*this))
            timers->PauseTimer(m_repeatTimer, false);
}

void CButton::OnLeave(CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnLeave(event);
    if (alive.expired())
        return;
    // Kept while the left button is still held, so that OnEnter can recognise a returning drag.
    if (!(event->Buttons() & 0x1))
        m_flags &= ~BF_DOWN;
    const bool checkedToggle = Checked();
    if (m_state != ST_DISABLED && !checkedToggle) {
        StopAnimation();
        // The transition is entered only if its animation is loaded, because its frame handler is
        // what leads on to normal.
        m_state = m_loaded[ST_HOVEROUT] ? ST_HOVEROUT : ST_NORMAL;
    } else if (checkedToggle && m_state == ST_HOVER) {
        m_state = ST_PRESSED;
    }
    if (m_repeatTimer)
        if (CTimerManager* timers = WidgetTimers(*this))
            timers->PauseTimer(m_repeatTimer, true);
}

void CButton::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    data->m_pRenderer2D->SetColor(m_drawColour);
    // Handlers may change the state without stopping the old animation, so leftovers are stopped
    // here.
    for (int i = 0; i < StateCount; ++i)
        if (m_loaded[i] && i != m_state && m_anims[i].IsRunning())
            m_anims[i].Stop();
    if (m_state < 0 || m_state >= StateCount)
        return;
    if (!m_anims[m_state].IsRunning())
        m_anims[m_state].Start(true);
    if (m_options & OPT_ANIMS) {
        CPoint origin;
        m_anims[m_state].DrawAt(data, origin);
        // A checked toggle under hover gets the seventh animation on top, in full colour even when
        // the button itself is dimmed.
        if ((m_flags & BF_OVERLAY) && Checked() && m_state == ST_HOVER) {
            if (!m_anims[6].IsRunning())
                m_anims[6].Start(true);
            data->m_pRenderer2D->SetColor(0xffffffffu);
            m_anims[6].DrawAt(data, origin);
            data->m_pRenderer2D->SetColor(m_drawColour);
        }
    }
    auto* font = dynamic_cast<CFont*>(m_font);
    // Text belongs to states 0 to 3, so none is drawn during the hover transitions.
    if (!(m_options & OPT_TEXT) || !font || m_state < ST_DISABLED || m_state > ST_HOVER)
        return;
    const std::u16string& text = m_texts[static_cast<std::size_t>(m_state)];
    if (text.empty())
        return;
    const std::uint32_t colour = m_textColours[static_cast<std::size_t>(m_state)];
    data->m_pRenderer2D->SetColor(colour);
    if (m_flags & BF_LAYOUTDIRTY) {
        LayoutTexts(*font, data->m_pRenderer2D);
        m_flags &= ~BF_LAYOUTDIRTY;
    }
    // Offsets are added at draw time rather than in the layout, so changing them needs no new
    // measuring.
    CPoint at = m_textPos[static_cast<std::size_t>(m_state)] + m_textOffset;
    if (m_state == ST_PRESSED)
        at = at + m_pressedTextOffset;
    // Shadows go first so the text lies on top. Type 1 draws eight copies one pixel around it;
    // type 2 with size 3 draws copies at 3, 2 and 1 pixels down and right, and with size 0 none.
    if (m_shadowType == 1) {
        static const CPoint kOutline[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        for (const CPoint& d : kOutline)
            font->DrawTextA(data, text.c_str(), at + d, m_shadowColour, false);
    } else if (m_shadowType == 2) {
        for (int n = m_shadowSize; n >= 1; --n)
            font->DrawTextA(data, text.c_str(), at + CPoint(n, n), m_shadowColour, false);
    }
    font->DrawTextA(data, text.c_str(), at, colour, false);
}

void CButton::LayoutTexts(const CFont& font, NVantorra::IRenderer2D* renderer)
{
    const int w = Rect().Width();
    const int h = Rect().Height();
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        CRect r;
        font.GetStrSize(renderer, m_texts[i].c_str(), r);
        CPoint& p = m_textPos[i];
        const int tw = r.right;
        // For a width of 100 and a text 40 wide, alignments 0, 1 and 2 give x = 0, 60 and 30. Any
        // other value leaves the earlier position.
        if (m_hAlign == 0)
            p.x = 0;
        else if (m_hAlign == 1)
            p.x = w - tw;
        else if (m_hAlign == 2)
            p.x = (w - tw) / 2;
        if (m_vAlign == 0)
            p.y = (h + r.top) / 2;
        else if (m_vAlign == 1)
            p.y = r.top;
        else if (m_vAlign == 2)
            p.y = h + r.bottom;
    }
}

void CButton::OnEnable(CShowEvent*)
{
    m_state = m_savedState;
    // A toggle may be unchecked while disabled, which leaves its saved state pressed; without this
    // it would come back looking checked.
    if (m_buttonType == 1 && !Checked())
        m_state = ST_NORMAL;
}

void CButton::OnDisable(CShowEvent*)
{
    RemoveRepeatTimer();
    // Saved before the state is overwritten. The setter turns hover into normal, so the button
    // does not come back highlighted.
    SavedState(m_state);
    m_state = ST_DISABLED;
}

}  // namespace NVelLib
