// The slider with which the player moves goods between two parties: its position runs from 0 to
// 200; centred, 100 is amount 0, the left half maps to amounts up to the left maximum (negative)
// and the right half to amounts up to the right maximum; linear, the whole range maps from the
// left value to the right value. A drag follows the cursor's screen x one pixel a step and
// reports the amount to move on release. Price boxes and captions are copies of templates.
#pragma once

#include "Drawables/CSlider.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

namespace NVelLib {
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CTransferSlider : public NVelLib::CSlider {
public:
    static constexpr int CENTRE = 100;
    static constexpr int RANGE = 200;

    CTransferSlider(const std::string& name, NVelLib::CObject* parent, int id);
    ~CTransferSlider() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    // With its knob and track, like one read from a file.
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void Copy(NVelLib::CDrawable* target) const override;
    void OnLeave(NVelLib::CMouseEvent* event) override;

    int GetValue() const;
    void SetRange(std::uint32_t leftMax, std::uint32_t rightMax);
    void StartDrag();
    void SetupParts(const NVelLib::CPoint& offset, NVelLib::CDrawable* icon, NVelLib::CDrawable* box1,
                    NVelLib::CDrawable* box2, NVelLib::CDrawable* caption1, NVelLib::CDrawable* caption2);
    void ConnectHandlers();
    void SetCaptions(const std::u16string& caption1, const std::u16string& caption2);
    void ShowParts(bool show);
    void UpdateLabels();

    bool IsDragging() const { return m_dragging; }
    std::uint32_t LeftMax() const { return m_leftMax; }
    std::uint32_t RightMax() const { return m_rightMax; }
    NVelLib::CStatic* PriceIcon() const { return m_icon; }
    NVelLib::CTextBoxEx* PriceBox(int i) const { return i == 0 ? m_box1 : m_box2; }
    NVelLib::CTextBox* Caption(int i) const { return i == 0 ? m_caption1 : m_caption2; }

    sigc::signal<void(int)> spare;
    sigc::signal<void(int)> leftAmount;
    sigc::signal<void(int)> rightAmount;
    sigc::signal<void(int)> value;
    sigc::signal<void(int)> releasedValue;

    std::int32_t firstPrice = 0;
    std::int32_t secondPrice = 0;
    bool warn = false;
    bool centred = true;
    std::int32_t knobAmount = 0;
    // An owner that moves the cursor itself sets these to hide that jump from the drag.
    bool skip = false;
    std::int32_t skipDistance = 0;

private:
    void OnValueChanged(int position);
    void OnDragEnd(int position);
    void Place(NVelLib::CDrawable* part, const NVelLib::CDrawable* source);

    NVelLib::CPoint m_offset;
    NVelLib::CStatic* m_icon = nullptr;
    NVelLib::CTextBoxEx* m_box1 = nullptr;
    NVelLib::CTextBoxEx* m_box2 = nullptr;
    NVelLib::CTextBox* m_caption1 = nullptr;
    NVelLib::CTextBox* m_caption2 = nullptr;
    std::uint32_t m_leftMax = 0;
    std::uint32_t m_rightMax = 0;
    bool m_partsShown = true;
    bool m_dragging = false;
    std::int32_t m_lastX = 0;
    sigc::connection m_valueConnection;
    sigc::connection m_dragConnection;
};
