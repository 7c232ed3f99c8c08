#include "Src/CEvent.h"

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

}  // namespace NVelLib
