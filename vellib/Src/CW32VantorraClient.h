// The window side of a client: the window procedure that turns mouse and key messages into
// library input, the input queries, the input-method handler, and the hardware cursor with the
// thread that keeps it on the mouse.
#pragma once

#include "Src/CPoint.h"
#include "Src/CVantorraClient.h"

#include "Win32Window.h"

#include <sigc++/sigc++.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace NVelLib {

class CW32VantorraClient : public CVantorraClient {
public:
    CW32VantorraClient();
    ~CW32VantorraClient() override;

    // Width 800, height 600, windowed, and the library's other defaults.
    void Setup(PresentationParameters& parameters) override;
    // The window's client size, by which the mouse query scales positions.
    void OnSizeChange(const int& width, const int& height) override;
    CRect DisplaySize() override;
    int DisplayXSize() const override;
    int DisplayYSize() const override;
    bool MDInit() override;
    void MDExit() override;
    bool MDIsCursorShown() override;
    void MDShowCursor() override;
    void MDHideCursor() override;
    bool HWIsCursorShown() override;
    bool HWSetCursor(const CursorHandle& cursor) override;
    void HWShowCursor() override;
    void HWHideCursor() override;

    virtual void MsgLButtonDown(const CPoint& p);
    virtual void MsgLButtonUp(const CPoint& p);
    virtual void MsgRButtonDown(const CPoint& p);
    virtual void MsgRButtonUp(const CPoint& p);
    virtual void MsgLButtonDblClick(const CPoint& p);
    virtual void MsgRButtonDblClick(const CPoint& p);
    virtual void MsgMButtonDown(const CPoint& p);
    virtual void MsgMButtonUp(const CPoint& p);
    virtual void MsgMButtonDblClick(const CPoint& p);
    virtual void MsgMouseMove(const CPoint& p);
    virtual void MsgWheel(const CPoint& p, short delta);
    virtual void MsgKeyDown(unsigned vk, unsigned repeat, unsigned flags);
    virtual void MsgKeyUp(unsigned vk, unsigned repeat, unsigned flags);

    // The client's window procedure: the window-message signal first, then the input-method
    // handler, then keys and mouse; every message not taken goes to DefWindowProcA.
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // An engine cursor resource made from an icon.
    static void LoadCursorA(HICON icon, CursorHandle& out);

    HWND Window() const { return m_window; }
    // How many window messages the client was handed (WndProc).
    std::uint64_t MessageCount() const { return m_messages; }

    // Lets the application take window messages first: a slot answering true stops the
    // library's handling and its result is returned.
    sigc::signal<bool(LRESULT*, HWND, UINT, WPARAM, LPARAM)> signalWindowMessage;

private:
    void CursorThreadProc();

    HWND m_window = nullptr;
    std::uint64_t m_messages = 0;
    std::thread m_cursorThread;
    bool m_hasThread = false;
    std::mutex m_threadMutex;
    std::condition_variable m_threadGate;
    bool m_stop = false;
    bool m_threadRunning = false;
    std::mutex m_cursorLock;
    std::int32_t m_hwCursorCount = 0;
    CursorHandle m_hwCursor;
};

}  // namespace NVelLib
