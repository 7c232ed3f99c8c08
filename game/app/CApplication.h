// The application object: the main window, its window procedure (which hands messages to the
// current game state and takes screenshots), the class cursor, the background picture and the
// data archives. Registered as "Tidemark2"; g_pApplication points at it while the module runs.
#pragma once

#include "services/CVersionInfo.h"
#include "services/IApplication.h"

#include <cstdint>
#include <string>

class CApplication final : public IApplication {
public:
    // Unmasks the floating-point exceptions for invalid operation, division by zero and overflow
    // on the constructing (main) thread, keeping the rest of the mask: such faults in the game's
    // arithmetic trap instead of running on with infinities and NaNs.
    CApplication();
    bool CreateMainWindow(HINSTANCE instance) override;
    void Shutdown() override;
    // The program file's version block, loaded by the module's start.
    const CVersionInfo& GetVersionInfo() override { return m_versionInfo; }
    CVersionInfo& VersionInfo() { return m_versionInfo; }
    HINSTANCE GetInstance() override { return m_instance; }
    bool AddArchives() override;
    HWND GetWindow() override { return m_window; }
    void SetCursor(int resourceId) override;
    CVantorraManager* GetVantorraServer() override { return m_manager; }
    void SetBackgroundBitmap(const char* file) override;
    void ShowMainWindow() override;
    void HideMainWindow() override;

    // The window procedure: WM_ERASEBKGND paints the background picture stretched over the
    // client area and answers 1 (0 without a picture), and goes no further; WM_KEYUP of the
    // print keys takes a screenshot; every other message goes to the current game state (the
    // window's size also to its OnSizeChange).
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Writes the picture on screen as a PNG into the player's "Screenshots" folder; answers the
    // path, empty when there is no picture or it cannot be written.
    std::string TakeScreenshot();
    // Destroys the window and releases the background picture (module exit).
    void DestroyWindow();
    // The display mode of the "FULLSCREEN" setting: 0 (full screen) when true, else 2.
    static std::uint32_t DisplayModeFor(bool fullscreen) { return fullscreen ? 0 : 2; }
    // Display mode (0 full screen, 1 window with caption, 2 borderless window covering the
    // screen), set by the entry at start-up; the window and every state's set-up follow it.
    std::uint32_t DisplayMode() const { return m_displayMode; }
    void SetDisplayMode(std::uint32_t mode) { m_displayMode = mode; }
    // Plain cursors (the entry's choice at start-up): SetCursor then shows 162 for the dragging
    // cursor and 161 for every other.
    bool PlainCursor() const { return m_plainCursor; }
    void SetPlainCursor(bool plain) { m_plainCursor = plain; }

    int CurrentCursor() const { return m_cursor; }
    // Tests: a window made elsewhere becomes the main window (it stays its maker's to destroy).
    void AdoptWindow(HWND window) { m_window = window; }
    // The background picture as loaded (empty when none is set), and the last one painted.
    const NWin32::Picture& BackgroundBitmap() const { return m_background; }
    const NWin32::Picture& PaintedBackground() const { return m_painted; }
    // The program's own bitmap (resource 158), taken when the named file cannot be read.
    static NWin32::Picture BuiltInBackground();
    bool IsShown() const { return m_shown; }

private:
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    CVantorraManager* m_manager = nullptr;
    CVersionInfo m_versionInfo;
    int m_cursor = 0;
    NWin32::Picture m_background;
    NWin32::Picture m_painted;
    bool m_shown = false;
    std::uint32_t m_displayMode = 2;
    bool m_plainCursor = false;
};

CApplication& GetApplication();
