// A horizontal or vertical slider over an integer range, built from a background, an increase
// and a decrease button and a drag button (the knob). Dragging the knob, holding the mouse on
// the background, the buttons, the arrow keys and the wheel change the value; every change is
// reported through `sig_value`, drags through `sig_drag_start` and `sig_drag_end`.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

namespace NVelLib {

class CButton;
class CStatic;

class CSlider : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 544;

    // Flag bits.
    static constexpr std::uint32_t SF_BUTTONS = 0x02;
    static constexpr std::uint32_t SF_DRAGGING = 0x04;
    static constexpr std::uint32_t SF_VERTICAL = 0x08;
    static constexpr std::uint32_t SF_AUTODISABLE = 0x10;
    static constexpr std::uint32_t SF_SNAP = 0x20;
    static constexpr std::uint32_t NoHold = 0xFFFFFFFFu;

    explicit CSlider(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CSlider() override;

    sigc::signal<void(int)> sig_drag_start;
    sigc::signal<void(int)> sig_drag_end;
    sigc::signal<void(int)> sig_value;

    const std::string& ClassName() const override;
    bool EventFilter(CObject* target, CEvent* event) override;
    void OnTimer(CTimerEvent* event) override;
    bool LoadProperties(CVelFile& file) override;
    // Writes the newest record form and the four children (background, increase, decrease,
    // knob), which is what `LoadProperties` reads back.
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    void BGRepeatRate(const unsigned short& ms) { m_bgRepeatRate = ms; }
    unsigned short BGRepeatRate() const { return m_bgRepeatRate; }
    void RecalcBounds();
    void RecalcIncrement();
    void RecalcDragbutton();
    void RecalcPositions();
    void DisableButtons();
    void ScrollInc();
    void ScrollDec();
    void ScrollSS(const CPoint& point);
    bool CreateElementDrawables();
    virtual void reorder();

    bool CurVal(int value, bool reposition);
    int CurVal() const { return m_value; }
    void Range(int min, int max);
    void Range(const CPoint& p) { Range(p.x, p.y); }
    void Min(int min)
    {
        if (min >= 0)
            m_min = min;
        RecalcIncrement();
    }
    int Min() const { return m_min; }
    void Max(int max)
    {
        m_max = max > m_min ? max : m_min;
        RecalcIncrement();
    }
    int Max() const { return m_max; }
    void Count(int count)
    {
        m_min = 0;
        RecalcIncrement();
        Max(count - 1);
    }
    int Span() const { return m_max - m_min; }
    void PageStep(int step) { m_pageDec = m_pageInc = step; }
    void PageSteps(const CPoint& p)
    {
        m_pageDec = p.x;
        m_pageInc = p.y;
    }
    int PageDecStep() const { return m_pageDec; }
    int PageIncStep() const { return m_pageInc; }
    void ButtonDecStep(int step) { m_buttonDec = step; }
    int ButtonDecStep() const { return m_buttonDec; }
    void ButtonIncStep(int step) { m_buttonInc = step; }
    int ButtonIncStep() const { return m_buttonInc; }
    void Snap(bool on) { SetFlag(SF_SNAP, on); }
    void AutoDisable(bool on) { SetFlag(SF_AUTODISABLE, on); }
    void ShowButtons(bool on);
    void Vertical(bool on);
    void DragRange(int start, int end);
    int DragStart() const { return m_dragStart; }
    int DragEnd() const { return m_dragEnd; }
    void Increment(float increment);
    float Increment() const { return m_increment; }
    std::uint32_t Flags() const { return m_flags; }
    bool TestFlag(std::uint32_t bit) const { return (m_flags & bit) != 0; }
    std::uint32_t HoldPoint() const { return m_hold; }
    CButton* IncButton() const { return m_inc; }
    CButton* DecButton() const { return m_dec; }
    CButton* DragButton() const { return m_knob; }
    CStatic* Background() const { return m_back; }

    void OnMouseMove(CMouseEvent* event) override;
    void OnMouseWheel(CMouseEvent* event) override;
    void OnMouseDown(CMouseEvent* event) override;
    void OnMouseUp(CMouseEvent* event) override;
    void OnKeyUp(CKeyboardEvent* event) override;
    void OnEnter(CMouseEvent* event) override;
    void OnLeave(CMouseEvent* event) override;
    void OnDraw(CDrawEvent*) override {}
    void OnCreate(CCreateEvent* event) override;

private:
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    bool Vertical() const { return TestFlag(SF_VERTICAL); }
    int Along(const CPoint& p) const { return Vertical() ? p.y : p.x; }
    int Length(const CDrawable* d) const;
    int KnobLength() const;
    // The knob's leading edge along the axis, relative to the slider.
    void PlaceKnob(int along);
    int KnobScreenStart();
    int Clamp(int value) const { return value < m_min ? m_min : (value > m_max ? m_max : value); }
    void RecordHold(const CPoint& p);
    // One page step toward the hold point; true when the hold has ended.
    bool StepTowardHold();
    void StartHoldTimer(unsigned long ms);
    void RemoveHoldTimer();
    void Unhook();
    // The children that follow in the file, in the order of the file's version.
    bool LoadChildren(CVelFile& file);

    CButton* m_inc = nullptr;
    CButton* m_dec = nullptr;
    CButton* m_knob = nullptr;
    CStatic* m_back = nullptr;
    CPoint m_buttonOffset;
    CPoint m_decPos;
    int m_min = 0;
    int m_max = 1;
    int m_dragStart = 0;
    int m_dragEnd = 0;
    float m_increment = 0.0f;
    int m_pageDec = 1;
    int m_pageInc = 1;
    int m_buttonDec = 0;
    int m_buttonInc = 0;
    int m_value = 0;
    float m_grab = 0.0f;
    std::uint32_t m_flags = 0;
    std::uint32_t m_hold = NoHold;
    void* m_holdTimer = nullptr;
    bool m_mouseInside = false;
    unsigned short m_bgRepeatRate = 50;
    sigc::connection m_incClicked;
    sigc::connection m_decClicked;
};

}  // namespace NVelLib
