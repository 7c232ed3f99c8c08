// What the trade screens share: numbered control names, the shot that is counted in tens, texts
// set only when they change, the mouse cursor that a transfer slider hides while it holds the
// mouse, and the guard that leaves a page empty when its screen lacks a control.
#pragma once

#include "Src/CPoint.h"

#include <cstdint>
#include <functional>
#include <string>

namespace NVelLib {
class CDrawable;
}

namespace NTradeScreens {

// The name the printf pattern gives for n.
std::string Numbered(const char* format, int n);
// Shot (equipment kinds 2-4) is moved and shown in tens.
bool IsShot(int item);
// The text of a text box, a text block (laid out again) or a button, set only on change.
void SetBoxText(NVelLib::CDrawable* box, const std::u16string& text);
void ShowIf(NVelLib::CDrawable* d, bool show);
// Builds a page: when its screen lacks a control, or holds one of another class, the fault is
// logged under the page's name and the page destroyed, so the window around it stays usable and
// closable.
void BuildOrLeaveEmpty(const char* name, const std::function<void()>& build, const std::function<void()>& destroy);

// The cursor while a slider holds the mouse: hidden where it stood, shown there again after.
class CSliderCursor {
public:
    bool Shown() const { return m_shown; }
    // Remembers the cursor's place and hides it; nothing while it is hidden already.
    void Hide();
    // Puts the cursor back at its place and shows it; nothing while it is shown.
    void Restore();

private:
    bool m_shown = true;
    NVelLib::CPoint m_saved;
};

}  // namespace NTradeScreens
