// The engine manager the application registers as "VantorraManager" with the core library's
// plug-in manager before any client starts: the clients take the main window from it, and the
// game states switch through it. A server that only lends its window (a small program of the
// library) overrides GetWindow alone; the other operations then do nothing.
#pragma once

#include "Win32Window.h"

#include <cstdint>

namespace NVelLib {

class CW32VantorraClient;

class IVantorraServer {
public:
    using PresentationParameters = std::uint32_t[14];

    // Requests a switch to the state of that name; carried out at the end of the frame.
    virtual void SwitchTo(const char* /*name*/) {}
    virtual void AddClient(const char* /*name*/, CW32VantorraClient* /*client*/) {}
    virtual void RemoveClient(const char* /*name*/) {}
    virtual bool AttachWindow(HWND /*window*/) { return false; }
    virtual void Shutdown() {}
    virtual void SetupClient(CW32VantorraClient* /*client*/) {}
    virtual void Frame() {}
    virtual bool Paint(CW32VantorraClient* /*client*/) { return false; }
    virtual CW32VantorraClient* GetCurrentClient() { return nullptr; }
    virtual HWND GetWindow() = 0;
    virtual CW32VantorraClient* FindClient(const char* /*name*/) { return nullptr; }
    virtual void SetActive(bool /*enable*/) {}
    virtual std::uint32_t* GetPresentationParameters() { return nullptr; }

protected:
    ~IVantorraServer() = default;
};

// The name the engine manager is registered under.
inline constexpr const char* kVantorraServerName = "VantorraManager";

}  // namespace NVelLib
