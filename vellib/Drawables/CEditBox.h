// The single-line text entry: UTF-16 text in one font with an optional outline or shadow, a
// blinking cursor bar while editing, character filters and length limits. Keys edit the text
// at the cursor; Enter ends the edit, Escape puts the text back when the edit ends.
#pragma once

#include "Drawables/CTextBox.h"
#include "Drawables/CWidgetRecord.h"
#include "Support/CAnimation.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {

class CListBox;

struct tagEditBoxData_v001 {
    static constexpr std::uint32_t Size = 872;
    static constexpr std::uint32_t SizeV1 = 616;
};

class CEditBox : public CDrawable {
public:
    enum EState : std::uint8_t {
        ES_ANIMATED = 0x01,
        ES_READONLY = 0x02,
        ES_EDITING = 0x04,
        ES_HOLD = 0x08,
        ES_DIRECTION_IN = 0x40,
        ES_RESTORE = 0x80
    };
    enum ELayout : std::uint8_t {
        EL_FONT = 0x01,
        EL_DIRTY = 0x02,
        EL_IME = 0x04,
        EL_CANDIDATES = 0x08,
        EL_COMPOSING = 0x10
    };
    enum EEffect { EFFECT_NONE = 0, EFFECT_OUTLINE = 1, EFFECT_SHADOW = 2 };

    explicit CEditBox(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CEditBox() override;

    sigc::signal<void()> sig_focus_gained;
    sigc::signal<void()> sig_edit_ended;
    sigc::signal<void()> sig_text_changed;
    sigc::signal<void()> sig_escape;
    sigc::signal<void(int)> sig_key_not_taken;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;
    void CreateCurrentProp(CWidgetRecord& record) const;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    static const std::u16string& DigitChars();
    static const std::u16string& NonDigitChars();

    virtual void Text(const std::u16string& text);
    virtual void CursorPos(int pos);
    // The candidate list: a list box copied at creation from the screen's drawable
    // "System_IMECandidateTemplate" under the box's name with "_CandidateList" appended, without
    // a parent. Without that drawable the box has no list and these keep the page only.
    virtual void ChooseCandidate(const CPoint& cell);
    virtual void FillCandidates(const std::vector<std::u16string>& page);
    virtual void ShowCandidates();
    virtual void HideCandidates();
    // Where the candidate list of a box stands on the screen: above the box; below it when
    // there is no room above; beside it (left, else right, else half over its right edge, else
    // at the display's right edge) when there is none below either; then 2 pixels right and
    // down. The box is given by its absolute position and size.
    static CPoint CandidatePosition(const CPoint& box, int boxWidth, int boxHeight, int listWidth, int listHeight,
                                    int displayWidth, int displayHeight);
    virtual void StorePair(int a, int b)
    {
        m_pair[0] = a;
        m_pair[1] = b;
    }
    const std::u16string& Text() const { return m_text; }
    int CursorPos() const { return m_cursor; }

    void AllowedChars(const std::u16string& chars) { m_accepted = chars; }
    const std::u16string& AllowedChars() const { return m_accepted; }
    void NAllowedChars(const std::u16string& chars) { m_refused = chars; }
    const std::u16string& NAllowedChars() const { return m_refused; }
    void MaxLengthCh(int n)
    {
        if (n > 0)
            m_maxChars = n;
    }
    int MaxLengthCh() const { return m_maxChars; }
    void MaxLengthPx(int n);
    int MaxLengthPx() const { return m_maxPixels; }
    void CursorFreq(int f)
    {
        if (f > 100 && f < 4000)
            m_blinkPeriod = f;
    }
    int CursorFreq() const { return m_blinkPeriod; }
    void CursorIdleTime(int t, int which);
    void CursorSize(const CRect& r)
    {
        m_cursorRect = r;
        m_layout |= EL_DIRTY;
    }
    void CursorSize(int width, int height)
    {
        m_cursorRect.right = m_cursorRect.left + width;
        m_cursorRect.bottom = m_cursorRect.top + height;
        m_layout |= EL_DIRTY;
    }
    const CRect& CursorSize() const { return m_cursorRect; }
    void TextHAlign(int a)
    {
        if (a >= 0 && a <= 2) {
            m_horAlign = a;
            m_layout |= EL_DIRTY;
        }
    }
    int TextHAlign() const { return m_horAlign; }
    void Font(const CFontPtr& font)
    {
        m_font = font;
        m_layout = m_font ? (m_layout | EL_FONT) : (m_layout & ~EL_FONT);
        m_layout |= EL_DIRTY;
    }
    CFontPtr Font() const { return m_font; }
    // The font name and the text's string id the record names, as a load takes them and a
    // save writes them, without loading either (the screen manifests set them so).
    void RecordTexts(const std::string& font, std::int32_t textId)
    {
        m_fontName = font;
        m_textId = textId;
    }
    // Text colour (0, also the current colour), editing colour (1), effect colour (2).
    void Colour(std::uint32_t colour, int index);
    std::uint32_t Colour(int index) const;
    void CursorColour(std::uint32_t c) { m_cursorColour = c; }
    void CurrentColour(std::uint32_t c) { m_currentColour = c; }
    std::uint32_t CurrentColour() const { return m_currentColour; }
    void ShadowDepth(int d)
    {
        if (d >= 0) {
            m_shadowDepth = d;
            m_layout |= EL_DIRTY;
        }
    }
    int ShadowDepth() const { return m_shadowDepth; }
    bool TextEffect(int e)
    {
        if (e < 0 || e > 2)
            return false;
        m_effect = e;
        m_layout |= EL_DIRTY;
        return true;
    }
    int TextEffect() const { return m_effect; }
    void ReadOnly(bool ro) { m_state = ro ? (m_state | ES_READONLY) : (m_state & ~ES_READONLY); }
    bool ReadOnly() const { return (m_state & ES_READONLY) != 0; }
    bool IsEditing() const { return (m_state & ES_EDITING) != 0; }
    std::uint8_t State() const { return m_state; }
    int BlinkAlpha() const { return m_alpha; }
    const CPoint& TextOrigin() const { return m_textOrigin; }
    const CPoint& CursorScreenPos() const { return m_cursorPos; }

    bool EventFilter(CObject* target, CEvent* event) override;
    void OnCreate(CCreateEvent* event) override;
    void OnKeyDown(CKeyboardEvent* event) override;
    void OnSetFocus(CFocusEvent* event) override;
    void OnKillFocus(CFocusEvent* event) override;
    void OnMouseUp(CMouseEvent* event) override;
    void OnTimer(CTimerEvent* event) override;
    void OnToolTip(CToolTipEvent* event) override;
    void OnResize(CResizeEvent* event) override;
    void OnDraw(CDrawEvent* event) override;
    void OnDestroy(CDestroyEvent* event) override;
    void OnHide(CShowEvent* event) override;
    void OnBeginDraw(CDrawEvent* event) override;
    void OnIMStartComposition(CIMEvent* event) override;
    void OnIMCompose(CIMEvent* event) override;
    void OnIMEndComposition(CIMEvent* event) override;
    void OnIMOpenCandidates(CIMEvent* event) override;
    void OnIMUpdateCandidates(CIMEvent* event) override;
    void OnIMCloseCandidates(CIMEvent* event) override;

    bool IsComposing() const { return (m_layout & EL_COMPOSING) != 0; }
    int CompositionStart() const { return m_compStart; }
    int CompositionLength() const { return m_compLength; }
    const CRect& CompositionRect() const { return m_compRect; }
    const std::vector<std::u16string>& Candidates() const { return m_candidates; }
    std::uint32_t PageSize() const { return m_pageSize; }
    std::uint32_t PageStart() const { return m_pageStart; }
    // The candidate list and its template while they live; null otherwise.
    CListBox* CandidateList() const;
    CDrawable* CandidateTemplate() const;
    bool CandidatesShown() const { return (m_layout & EL_CANDIDATES) != 0; }
    int HighlightedRow() const { return m_highlighted; }

protected:
    void EndEdit(bool notify);

private:
    int Width(const std::u16string& s) const;
    void Layout();
    void PlaceCursor();
    // Inserts a typed character when every filter and limit lets it in; answers whether it did.
    bool Insert(char16_t c);
    void StopTimer();
    // The composed text replaced by s with the cursor c inside it.
    void PutIn(const std::u16string& s, int c);
    // The result r put in; taken back when it breaks a length limit.
    void Commit(const std::u16string& r);
    void TakeCandidates(const CIMEvent& event, bool open);
    // Row r of the candidate list drawn from the last template row; the one before gets its
    // normal template row back. The list scrolls to r.
    void HighlightCandidate(int r);
    // Row r cloned again from the template row trow with its candidate text (empty beyond the
    // page).
    void CloneCandidateRow(CListBox& list, int trow, int r);
    // Hides and destroys the candidate list (at the next frame when the window manager has it,
    // since it may be the list whose event is being handled).
    void DropCandidateList();
    void ForgetCandidateTemplate();

    CFontPtr m_font;
    CAnimation m_animation;
    int m_horAlign = 2;
    int m_vertAlign = 0;
    int m_blinkPeriod = 2000;
    int m_hold[2] = {2000, 2000};
    int m_maxChars = -1;
    int m_maxPixels = -1;
    std::uint32_t m_cursorColour = 0xffffffffu;
    std::uint32_t m_textColour = 0xff000000u;
    std::uint32_t m_editColour = 0xff000000u;
    std::uint32_t m_effectColour = 0x96000000u;
    std::uint32_t m_currentColour = 0xff000000u;
    CRect m_cursorRect;
    std::u16string m_text;
    std::u16string m_refused;
    std::u16string m_accepted;
    std::string m_fontName = "-none-";
    std::string m_animationName;
    CPoint m_offset;
    int m_effect = EFFECT_NONE;
    int m_shadowDepth = 0;
    std::int32_t m_textId = -1;
    int m_cursor = 0;
    int m_alpha = 0;
    int m_counter = 0;
    void* m_timer = nullptr;
    std::u16string m_saved;
    CPoint m_textOrigin;
    CPoint m_cursorPos;
    CRect m_textSize;
    int m_pair[2] = {0, 0};
    int m_compStart = 0;
    int m_compLength = 0;
    std::vector<std::u16string> m_candidates;
    CDrawable* m_candTemplate = nullptr;
    std::weak_ptr<void> m_candTemplateAlive;
    CListBox* m_candList = nullptr;
    std::weak_ptr<void> m_candListAlive;
    std::uint32_t m_pageSize = 0;
    std::uint32_t m_pageStart = 0;
    int m_highlighted = -1;
    int m_chosen = -1;
    CRect m_compRect;
    std::uint32_t m_compColour = 0x780000c8u;
    std::uint8_t m_state = 0x50;
    std::uint8_t m_layout = EL_DIRTY | EL_IME;
};

}  // namespace NVelLib
