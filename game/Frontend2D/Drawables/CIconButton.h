// The button of nearly every game screen: a library button that draws up to five small icon
// animations over its face (by number from the fixed icon table), shifts them while pressed,
// draws them half transparent while disabled, can show a hover cursor, plays a click sound,
// emits a pressed and a released signal of its own and can narrow its clickable area.
#pragma once

#include "Drawables/CButton.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace NVelLib {
class CAnimation;
}

class CIconButton : public NVelLib::CButton {
public:
    static constexpr int kSlots = 5;
    static constexpr int kStates = 6;
    static constexpr int kIconCount = 96;
    static constexpr int kNormalCursor = 155;

    struct SIcon {
        const char* name;
        NVelLib::CPoint adjust;
    };
    // The icon of an id, or null outside 0-95.
    static const SIcon* Icon(int id);
    // "scripts\<name>.anim"; empty outside 0-95.
    static std::string IconFile(int id);

    CIconButton(const std::string& name, NVelLib::CObject* parent, int id);
    ~CIconButton() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    const std::string& ClassName() const override;
    // The button's chunks; every state's label colour becomes the one just read.
    bool LoadProperties(NVelLib::CVelFile& file) override;
    void Copy(NVelLib::CDrawable* target) const override;
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

    // True when the icon is loaded and shown. A null offset centres the icon (plus the table's
    // adjust); with press shift it moves by (1, 1) while the button is pressed. A slot outside
    // 0-4 or an id outside 0-95 is refused (an id below 0 empties the slot).
    bool SetIcon(int slot, int iconId, const NVelLib::CPoint* offset, bool autoStart, bool pressShift);
    void SetHoverCursor(int cursorId) { m_hoverCursor = cursorId; }
    // A row of the sound-effect table, -1 for none.
    void SetClickSound(int row) { m_clickSound = row; }

    bool IconPresent(int slot) const { return slot >= 0 && slot < kSlots && m_present[slot]; }
    // The slot's loaded animation (a clock's frames are chosen through it), or null.
    NVelLib::CAnimation* IconAnimation(int slot) const
    {
        return slot >= 0 && slot < kSlots && m_present[slot] ? m_icons[slot].get() : nullptr;
    }
    int IconId(int slot) const { return slot >= 0 && slot < kSlots ? m_iconIds[slot] : -1; }
    NVelLib::CPoint IconOffset(int slot) const
    {
        return slot >= 0 && slot < kSlots ? m_baseOffsets[slot] : NVelLib::CPoint();
    }
    NVelLib::CPoint StateOffset(int slot, int state) const { return m_stateOffsets[slot][state]; }
    int ClickSound() const { return m_clickSound; }
    int CurrentCursor() const { return m_currentCursor; }

    // The label colour of each button state; the current state's is the one drawn.
    std::array<std::uint32_t, kStates> labelColours{};
    // The clickable area in drawable coordinates; a width below 2 leaves it to the button.
    NVelLib::CRect hitRect;

    sigc::signal<void()> signalPressed;
    sigc::signal<void()> signalReleased;

private:
    std::array<std::array<NVelLib::CPoint, kStates>, kSlots> m_stateOffsets{};
    std::array<std::unique_ptr<NVelLib::CAnimation>, kSlots> m_icons;
    std::array<bool, kSlots> m_present{};
    std::array<bool, kSlots> m_autoStart{};
    std::array<NVelLib::CPoint, kSlots> m_baseOffsets{};
    std::array<int, kSlots> m_iconIds{-1, -1, -1, -1, -1};
    int m_hoverCursor = 0;
    int m_currentCursor = 0;
    int m_clickSound = -1;
};
