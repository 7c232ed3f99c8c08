/*
 * Helpers that the trade pages call while building, filling and dragging. Text is compared with
 * what a control already shows before it is written, and a null control is passed over. The cursor
 * class keeps one flag and one saved position, so Hide and Restore work as a pair and a repeated
 * call changes nothing.
 */
#include "screens/trade/TradeScreenParts.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CVantorraClient.h"

#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <cstdio>
#include <exception>

namespace NTradeScreens {

std::string Numbered(const char* format, int n)
{
    // A name longer than 95 characters is cut by snprintf but still terminated.
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

bool IsShot(int item)
{
    return item >= 2 && item <= 4;
}

void SetBoxText(NVelLib::CDrawable* box, const std::u16string& text)
{
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(box)) {
        if (t->Text() != text)
            t->Text(text);
    } else if (auto* x = dynamic_cast<NVelLib::CTextBoxEx*>(box)) {
        if (x->Text() != text) {
            x->Text(text);
            x->FuncCreateSubDrawables();
        }
    } else if (auto* b = dynamic_cast<NVelLib::CButton*>(box)) {
        const NVelLib::CButton& shown = *b;
        if (shown.Text(0) != text)
            b->Text(text);
    }
}

void ShowIf(NVelLib::CDrawable* d, bool show)
{
    if (d != nullptr)
        d->Show(show);
}

namespace {

NVelLib::CVantorraClient* Client()
{
    const NVelLib::CContextObject context;
    return context.Context().Get();
}

}  // namespace

void CSliderCursor::Hide()
{
    // Without this guard a second Hide would overwrite the saved position with wherever the mouse
    // has moved since.
    if (!m_shown)
        return;
    POINT p{};
    GetCursorPos(&p);
    m_saved = NVelLib::CPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    if (NVelLib::CVantorraClient* client = Client())
        client->ShowCursor(false);
    m_shown = false;
}

void CSliderCursor::Restore()
{
    if (m_shown)
        return;
    // The cursor is moved while still hidden, so it does not reappear elsewhere and then jump.
    SetCursorPos(m_saved.x, m_saved.y);
    if (NVelLib::CVantorraClient* client = Client())
        client->ShowCursor(true);
    m_shown = true;
}

void BuildOrLeaveEmpty(const char* name, const std::function<void()>& build, const std::function<void()>& destroy)
{
    try {
        build();
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string(name) + ": page not built: " + e.what() + "\n").c_str());
        // The caller's destroy function has to cope with a page that is only partly built.
        destroy();
    }
}

}  // namespace NTradeScreens
