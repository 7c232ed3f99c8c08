/*
 * Holds the out-of-line destructors of the event classes and two conversions from a key message to
 * characters. Both conversions pass the current keyboard state to ToAscii and differ in how they
 * hand back its bytes.
 */
#include "Src/CEvent.h"

#include "Win32Window.h"

namespace NVelLib {

CEvent::~CEvent() = default;
CChildEvent::~CChildEvent() = default;
CClipEvent::~CClipEvent() = default;
CCloseEvent::~CCloseEvent() = default;
CCreateEvent::~CCreateEvent() = default;
CDestroyEvent::~CDestroyEvent() = default;
CDeviceResetEvent::~CDeviceResetEvent() = default;
CDragEvent::~CDragEvent() = default;
CDrawEvent::~CDrawEvent() = default;
CFocusEvent::~CFocusEvent() = default;
CHitEvent::~CHitEvent() = default;
CMoveEvent::~CMoveEvent() = default;
COrderEvent::~COrderEvent() = default;
CQuitEvent::~CQuitEvent() = default;
CRectEvent::~CRectEvent() = default;
CResizeEvent::~CResizeEvent() = default;
CShowEvent::~CShowEvent() = default;
CTimerEvent::~CTimerEvent() = default;
CKeyboardEvent::~CKeyboardEvent() = default;
CMouseEvent::~CMouseEvent() = default;
CToolTipEvent::~CToolTipEvent() = default;
CIMEvent::~CIMEvent() = default;

int CKeyboardEvent::TranslateKeyMessage(unsigned vk, unsigned, unsigned flags, unsigned short& out)
{
    out = 0;
    BYTE state[256];
    GetKeyboardState(state);
    // The low byte is sign-extended: 0x1E stays 0x1E, but 0x9C reaches ToAscii as 0xFFFFFF9C.
    const int scan = static_cast<signed char>(flags & 0xFF);
    WORD chars = 0;
    const int result = ToAscii(vk, static_cast<UINT>(scan), state, &chars, 0);
    out = chars;
    return result;
}

int CKeyboardEvent::ToUnicode(unsigned vk, unsigned, unsigned flags, std::u16string& out)
{
    BYTE state[256];
    GetKeyboardState(state);
    const int scan = static_cast<signed char>(flags & 0xFF);
    WORD chars = 0;
    const int result = ToAscii(vk, static_cast<UINT>(scan), state, &chars, 0);
    if (result > 0) {
        out.assign(1, static_cast<char16_t>(chars & 0xFF));
        // Two characters come when a dead key does not combine with the next key. The first is in
        // the low byte: 0x78B4 gives 0x00B4, then 0x0078.
        if (result == 2)
            out.push_back(static_cast<char16_t>((chars >> 8) & 0xFF));
    }
    return result;
}

}  // namespace NVelLib
