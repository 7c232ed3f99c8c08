// The application object's interface, registered with the plug-in manager as "Tidemark2".
#pragma once

#include "Win32Window.h"

// Forward declarations suffice because the interface passes both types only by pointer or
// reference; a caller that uses the results needs their full definitions.
class CVantorraManager;
class CVersionInfo;

class IApplication {
public:
    virtual bool CreateMainWindow(HINSTANCE instance) = 0;
    virtual void Shutdown() = 0;
    virtual const CVersionInfo& GetVersionInfo() = 0;
    virtual HINSTANCE GetInstance() = 0;
    virtual bool AddArchives() = 0;
    virtual HWND GetWindow() = 0;
    virtual void SetCursor(int resourceId) = 0;
    virtual CVantorraManager* GetVantorraServer() = 0;
    virtual void SetBackgroundBitmap(const char* file) = 0;
    virtual void ShowMainWindow() = 0;
    virtual void HideMainWindow() = 0;

protected:
    // Protected and non-virtual, so nobody can delete the application through this interface; its
    // lifetime stays with the code that knows the concrete type.
    ~IApplication() = default;
};

inline constexpr const char* kApplicationName = "Tidemark2";
