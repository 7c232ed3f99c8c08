// The tool tip of a window manager: the drawable that shows it, the timer that shows it once the
// mouse has rested on a drawable for the delay, the question put to the hovered drawable for its
// text and where the tip then stands (where the drawable asks, the default position, or floating
// above the mouse inside the display). The window manager keeps one and tells it when the hover
// changes, a drawable goes away, or the timer it set runs out.
#pragma once

#include "Src/CPoint.h"

#include <cstdint>

namespace NVelLib {

class CDrawable;
class CObject;
class CTTipDrawable;
class CTimerEvent;
class CWindowManager;

class CWindowToolTips {
public:
    explicit CWindowToolTips(CWindowManager& manager) : m_manager(manager) {}
    CWindowToolTips(const CWindowToolTips&) = delete;
    CWindowToolTips& operator=(const CWindowToolTips&) = delete;

    CTTipDrawable* Drawable() const { return m_tip; }
    // The tip drawable is set and shown.
    bool Shown() const;
    // Hides the tip shown before; the new one (or none) waits for the delay.
    bool SetDrawable(CTTipDrawable* tip);
    void DefaultPos(const CPoint& p) { m_defaultPos = p; }
    void Enable();
    void Disable();
    // Asks the hovered drawable again while the tip is shown.
    void Refresh();
    // Asks again when the drawable is the hovered one.
    void RefreshFor(CDrawable* drawable);
    // Asks the hovered drawable for its tip and shows it, or arms the delay again.
    void Show();
    // The tip no longer belongs to a drawable and the delay starts anew; with keep the tip shown
    // stays until the next answer.
    void Restart(bool keep);
    void SetDelay(unsigned long ms);
    unsigned long Delay() const { return m_delay; }
    void SetPos(const CPoint& p);

    // The timer the tip set ran out: the tip is asked for (while tips are enabled).
    void OnTimer(CTimerEvent* event);
    // The timer goes (the window manager is going away).
    void DropTimer();
    // The drawable is going away: the tip forgets it, as its owner and as the tip drawable.
    void Forget(const CDrawable* drawable);
    // The drawable left the drawing table: the delay starts anew when it owned the tip.
    void Left(const CDrawable* drawable);
    // The object is destroyed: the delay starts anew when the shown tip belongs to it or to one of
    // its children.
    void Destroyed(const CObject* target);

private:
    void ArmTimer();
    void Hide();

    CWindowManager& m_manager;
    CTTipDrawable* m_tip = nullptr;
    // The drawable whose tip is shown.
    CDrawable* m_owner = nullptr;
    CPoint m_defaultPos;
    bool m_enabled = true;
    void* m_timer = nullptr;
    std::uint32_t m_delay = 2000;
    bool m_keep = false;
};

}  // namespace NVelLib
