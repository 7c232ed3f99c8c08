// The library's button: a push or toggle button drawn from up to seven state animations, with
// a text per state, reporting clicks, presses, toggles and entry through six signals, and
// optionally repeating its click while held.
#pragma once

#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>

namespace NVelLib {

class CFont;
class CManagedRes;
class CWidgetRecord;

// The record as the file holds it; the button reads and writes it through CWidgetRecord.
struct tagButtonData {
    static constexpr std::uint32_t Size = 3168;  // data-file version 4 and later
    static constexpr std::uint32_t Size2 = 3156;  // version 3
    static constexpr std::uint32_t Size1 = 2132;  // versions 1 and 2
};

class CButton : public CDrawable {
public:
    enum EState : int { ST_DISABLED = 0, ST_NORMAL = 1, ST_PRESSED = 2, ST_HOVER = 3, ST_HOVERIN = 4, ST_HOVEROUT = 5 };
    static constexpr int StateCount = 7;

    // Option bits.
    static constexpr std::uint32_t OPT_TEXT = 0x2;
    static constexpr std::uint32_t OPT_ANIMS = 0x4;
    static constexpr std::uint32_t OPT_REPEAT = 0x8;

    // Flag bits.
    static constexpr std::uint8_t BF_OVERLAY = 0x01;
    static constexpr std::uint8_t BF_CHECKED = 0x02;
    static constexpr std::uint8_t BF_DOWN = 0x04;
    static constexpr std::uint8_t BF_INSIDEHELD = 0x08;
    static constexpr std::uint8_t BF_REPEATING = 0x10;
    static constexpr std::uint8_t BF_FONT = 0x20;
    static constexpr std::uint8_t BF_RIGHTASLEFT = 0x40;
    static constexpr std::uint8_t BF_LAYOUTDIRTY = 0x80;

    explicit CButton(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CButton() override;

    sigc::signal<void()> sig_clicked;
    sigc::signal<void()> sig_rclicked;
    sigc::signal<void(bool)> sig_toggled;
    sigc::signal<void()> sig_pressed;
    sigc::signal<void()> sig_rpressed;
    sigc::signal<void()> sig_entered;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;
    void CreateCurrentProp(tagButtonData&) {}

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    void Repeat(bool on);
    void RepeatRate(unsigned short ms) { m_repeatRate = ms; }
    unsigned short RepeatRate() const { return m_repeatRate; }
    void RepeatDelay(unsigned short ms) { m_repeatDelay = ms; }
    unsigned short RepeatDelay() const { return m_repeatDelay; }

    bool Checked(bool on);
    bool Checked() const { return m_buttonType == 1 && (m_flags & BF_CHECKED) != 0; }
    void ButtonType(int type)
    {
        if (type == 0 || type == 1)
            m_buttonType = type;
    }
    int ButtonType() const { return m_buttonType; }
    void State(int state) { m_state = state; }
    int State() const { return m_state; }
    void SavedState(int state) { m_savedState = state == ST_HOVER ? ST_NORMAL : state; }
    int SavedState() const { return m_savedState; }
    void Text(const std::u16string& text);
    const std::u16string& Text(int i) const { return m_texts[(i >= 0 && i <= 3) ? i : 0]; }
    void TextOffset(const CPoint& p) { m_textOffset = p; }
    const CPoint& TextOffset() const { return m_textOffset; }
    void PressedTextOffset(const CPoint& p) { m_pressedTextOffset = p; }
    const CPoint& PressedTextOffset() const { return m_pressedTextOffset; }
    void ShadowColour(std::uint32_t colour) { m_shadowColour = colour; }
    // The colour the button's pictures are drawn with (full colour, or translucent to dim it).
    void DrawColour(std::uint32_t colour) { m_drawColour = colour; }
    std::uint32_t DrawColour() const { return m_drawColour; }
    std::uint32_t ShadowColour() const { return m_shadowColour; }
    int ShadowType() const { return m_shadowType; }
    void ShadowSize(signed char size)
    {
        if (size >= 0)
            m_shadowSize = size;
        m_flags |= BF_LAYOUTDIRTY;
    }
    signed char ShadowSize() const { return m_shadowSize; }
    void DrawText(bool on) { m_options = on ? (m_options | OPT_TEXT) : (m_options & ~OPT_TEXT); }
    void DrawAnimations(bool on) { m_options = on ? (m_options | OPT_ANIMS) : (m_options & ~OPT_ANIMS); }
    std::uint32_t Options() const { return m_options; }
    std::uint8_t Flags() const { return m_flags; }
    void RightActsAsLeft(bool on) { m_flags = on ? (m_flags | BF_RIGHTASLEFT) : (m_flags & ~BF_RIGHTASLEFT); }
    void StopAnimation();
    int HAlign() const { return m_hAlign; }
    int VAlign() const { return m_vAlign; }
    std::uint32_t TextColour(int i) const { return m_textColours[static_cast<std::size_t>(i)]; }
    // The text colour of a state 0-4; other states are ignored.
    void TextColour(int i, std::uint32_t colour)
    {
        if (i >= 0 && i < static_cast<int>(m_textColours.size()))
            m_textColours[static_cast<std::size_t>(i)] = colour;
    }
    bool AnimationLoaded(int i) const { return m_loaded[static_cast<std::size_t>(i)] != 0; }
    CAnimation& Animation(int i) { return m_anims[static_cast<std::size_t>(i)]; }
    bool HasRepeatTimer() const { return m_repeatTimer != nullptr; }
    // The names the record holds, as a load takes them and a save writes them, without loading
    // anything (the screen manifests set them so): one text for the four states and the font.
    void RecordTexts(const std::string& font, const SRecordText& text)
    {
        m_fontRecord = font;
        m_textRecords.fill(text);
    }
    const SRecordText& TextRecord(int state) const { return m_textRecords[static_cast<std::size_t>(state)]; }
    // The animation name of a state (0 to 6) the record holds, likewise set without loading;
    // another state is ignored ("-none-" for it).
    void AnimationRecord(int state, const std::string& name)
    {
        if (state >= 0 && state < StateCount)
            m_animRecords[static_cast<std::size_t>(state)] = name;
    }
    const std::string& AnimationRecord(int state) const
    {
        static const std::string none = "-none-";
        return state >= 0 && state < StateCount ? m_animRecords[static_cast<std::size_t>(state)] : none;
    }
    const std::string& FontRecord() const { return m_fontRecord; }

    // Renderer colour of the animations; the game sets it to draw a button translucent.
    std::uint32_t m_drawColour = 0xffffffffu;

    void OnTimer(CTimerEvent* event) override;
    void OnMouseDown(CMouseEvent* event) override;
    void OnMouseUp(CMouseEvent* event) override;
    void OnEnter(CMouseEvent* event) override;
    void OnLeave(CMouseEvent* event) override;
    void OnDraw(CDrawEvent* event) override;
    void OnEnable(CShowEvent* event) override;
    void OnDisable(CShowEvent* event) override;

private:
    void RemoveRepeatTimer();
    void PressVisuals();
    void OnTransition(int anim, int endState, int frame);
    void HoldFont(CManagedRes* font);
    // Places the five texts inside the button by the alignments (font measures).
    void LayoutTexts(const CFont& font, NVantorra::IRenderer2D* renderer);

    std::array<std::u16string, 5> m_texts;
    // The record's names as read: the texts of states 0 to 3, the font, the animations.
    std::array<SRecordText, 4> m_textRecords;
    std::string m_fontRecord = "-none-";
    std::array<std::string, StateCount> m_animRecords{"-none-", "-none-", "-none-", "-none-",
                                                      "-none-", "-none-", "-none-"};
    std::array<CPoint, 5> m_textPos;
    std::array<CAnimation, StateCount> m_anims;
    std::array<sigc::connection, 2> m_transitions;
    CManagedRes* m_font = nullptr;
    int m_hAlign = 2;
    int m_vAlign = 0;
    int m_buttonType = 0;
    CPoint m_textOffset;
    std::array<std::uint32_t, 5> m_textColours{0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
    std::uint32_t m_shadowColour = 0xff000000u;
    signed char m_shadowSize = 0;
    int m_shadowType = 0;
    std::uint32_t m_options = OPT_TEXT | OPT_ANIMS;
    std::uint8_t m_flags = 0;
    std::array<std::uint8_t, StateCount> m_loaded{};
    int m_state = ST_NORMAL;
    int m_savedState = ST_NORMAL;
    std::array<int, StateCount> m_frameCounts{};
    CPoint m_pressedTextOffset;
    void* m_repeatTimer = nullptr;
    unsigned short m_repeatRate = 200;
    unsigned short m_repeatDelay = 1000;
};

}  // namespace NVelLib
