// The engine manager the application registers as "VantorraManager" with the core library's
// plug-in manager before any client starts: the clients take the main window from it.
#pragma once

#include "Win32Window.h"

namespace NVelLib {

class IVantorraServer {
public:
    virtual HWND GetWindow() = 0;

protected:
    ~IVantorraServer() = default;
};

// The name the engine manager is registered under.
inline constexpr const char* kVantorraServerName = "VantorraManager";

}  // namespace NVelLib
