/*
 * Turns a window's messages into calls on the mouse query, the keyboard query and the input-method
 * handler, and drives the system and hardware cursors. MDInit creates those three objects and
 * starts the cursor thread; MDExit takes them down again, and until then WndProc feeds them. The
 * thread sleeps at a gate that HWShowCursor opens and HWHideCursor closes, with m_stop and
 * m_threadRunning guarded by m_threadMutex.
 */
#include "Src/CW32VantorraClient.h"

#include "Src/CKeyboardInputQuery.h"
#include "Src/CMouseInputQuery.h"
#include "Src/CW32IMHandler.h"
#include "Src/IVantorraServer.h"
#include "Src/VelLibEngine.h"

#include "OrvaneCore.h"

#include <chrono>

namespace NVelLib {

namespace {

// The low word is x and the high word y, both signed, because positions left of or above the
// client area are negative. For example 0xFFF60014 gives x 20 and y -10; read as unsigned, y would
// be 65526.
CPoint PointOf(LPARAM lParam)
{
    const auto bits = static_cast<std::uint32_t>(lParam);
    return CPoint(static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>((bits >> 16) & 0xFFFF));
}

}  // namespace

CW32VantorraClient::CW32VantorraClient() = default;

CW32VantorraClient::~CW32VantorraClient()
{
    // Inside a destructor the call resolves to this class's MDExit. It does nothing for parts that
    // an earlier MDExit has already released.
    MDExit();
}

void CW32VantorraClient::Setup(PresentationParameters& p)
{
    // Entries 4, 6, 10 and 12 are not written and keep what the caller had in them. HWShowCursor
    // reads a nonzero entry 7 of m_parameters as windowed mode and then refuses the hardware
    // cursor.
    p[0] = 800;
    p[1] = 600;
    p[2] = 0;
    p[3] = 1;
    p[5] = 3;
    p[7] = 1;
    p[8] = 1;
    p[9] = 0;
    p[11] = 0;
    p[13] = 1;
}

void CW32VantorraClient::OnSizeChange(const int& width, const int& height)
{
    if (m_pMouseQuery)
        static_cast<CMouseInputQuery*>(m_pMouseQuery)->SetClientSize(width, height);
}

CRect CW32VantorraClient::DisplaySize()
{
    return CVantorraClient::DisplaySize();
}

int CW32VantorraClient::DisplayXSize() const
{
    return CVantorraClient::DisplayXSize();
}

int CW32VantorraClient::DisplayYSize() const
{
    return CVantorraClient::DisplayYSize();
}

bool CW32VantorraClient::MDInit()
{
    auto* server = NOrvane::PluginManager().Query<IVantorraServer>(kVantorraServerName);
    // Without a server the window is null, and the input-method handler below is built on that
    // null handle.
    m_window = server ? server->GetWindow() : nullptr;
    // The message functions cast the base pointers back to these concrete classes with
    // static_cast, so a different class put here must change those casts too.
    auto* mouse = new CMouseInputQuery;
    m_pMouseQuery = mouse;
    m_pKeyboardQuery = new CKeyboardInputQuery;
    m_pIMHandler = new CW32IMHandler(m_window);
    // A failed step returns with the objects still in place; MDExit, at the latest from the
    // destructor, deletes them.
    if (!m_pMouseQuery->Init(m_pWindowManager))
        return false;
    if (!m_pKeyboardQuery->Init(m_pWindowManager))
        return false;
    if (!m_pIMHandler->Init())
        return false;
    {
        // MDExit leaves m_stop set, so both flags are reset before the thread starts; otherwise a
        // thread started after a restart would end at once. MDExit must come between two MDInit
        // calls, since assigning to a joinable std::thread ends the program.
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_stop = false;
        m_threadRunning = false;
    }
    try {
        m_cursorThread = std::thread(&CW32VantorraClient::CursorThreadProc, this);
        m_hasThread = true;
    } catch (const std::system_error&) {
        m_hasThread = false;
    }
    return m_hasThread;
}

void CW32VantorraClient::MDExit()
{
    if (m_pKeyboardQuery) {
        m_pKeyboardQuery->DeInit();
        delete m_pKeyboardQuery;
        // Nulling the pointer makes messages that arrive after this point do nothing, and lets
        // MDExit run twice.
        m_pKeyboardQuery = nullptr;
    }
    if (m_pMouseQuery) {
        m_pMouseQuery->DeInit();
        delete m_pMouseQuery;
        m_pMouseQuery = nullptr;
    }
    if (m_pIMHandler) {
        m_pIMHandler->DeInit();
        delete m_pIMHandler;
        m_pIMHandler = nullptr;
    }
    if (m_hasThread) {
        // The thread waits at its gate while the hardware cursor is hidden; the stop flag opens
        // it, and the thread is joined instead of being killed in the middle of an engine call.
        {
            std::lock_guard<std::mutex> lock(m_threadMutex);
            m_stop = true;
        }
        m_threadGate.notify_all();
        m_cursorThread.join();
        m_hasThread = false;
    }
}

void CW32VantorraClient::CursorThreadProc()
{
    std::unique_lock<std::mutex> lock(m_threadMutex);
    for (;;) {
        // The predicate covers spurious wake-ups and a notification sent before the thread got
        // here. m_stop is tested first, so that a stop wins over a cursor still shown.
        m_threadGate.wait(lock, [this] { return m_stop || m_threadRunning; });
        if (m_stop)
            return;
        // The device is called without the mutex, so showing, hiding or stopping does not have to
        // wait for an engine call to finish.
        lock.unlock();
        if (g_pEngineDevice && g_pEngineDevice->CursorDevice()) {
            g_pEngineDevice->CursorDevice()->UpdatePosition(m_window);
            g_pEngineDevice->CursorDevice()->Show(true);
        }
        lock.lock();
        // Paces the position updates at roughly 10 milliseconds. Only m_stop cuts the pause short;
        // a hide is noticed at the gate on the next round.
        m_threadGate.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; });
    }
}

bool CW32VantorraClient::MDIsCursorShown()
{
    // ShowCursor answers the new count, and Windows shows the cursor while the count is 0 or more.
    // Raised by one, a count of 0 answers 1 (shown) and -1 answers 0 (hidden); the call after it
    // restores the count.
    const int count = ::ShowCursor(1);
    ::ShowCursor(0);
    return count > 0;
}

void CW32VantorraClient::MDShowCursor()
{
    ::ShowCursor(1);
}

void CW32VantorraClient::MDHideCursor()
{
    ::ShowCursor(0);
}

bool CW32VantorraClient::HWIsCursorShown()
{
    return m_hwCursorCount > 0;
}

bool CW32VantorraClient::HWSetCursor(const CursorHandle& cursor)
{
    std::lock_guard<std::mutex> lock(m_cursorLock);
    m_hwCursor = cursor;
    if (g_pEngineDevice && g_pEngineDevice->CursorDevice())
        g_pEngineDevice->CursorDevice()->SetImage(m_hwCursor.Get());
    return true;
}

void CW32VantorraClient::HWShowCursor()
{
    // Shows are counted, and just the step from 0 to 1 does any work.
    if (m_hwCursorCount++ != 0)
        return;
    if (m_parameters[7] != 0)
        throw NOrvane::CException(
            0, "Tried to set a DirectX cursor in windowed-mode. DirectX cursor-display is supported in "
               "fullscreen-mode only!");
    if (g_pEngineDevice && g_pEngineDevice->CursorDevice())
        g_pEngineDevice->CursorDevice()->Show(true);
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_threadRunning = true;
    }
    m_threadGate.notify_all();
}

void CW32VantorraClient::HWHideCursor()
{
    // Two shows need two hides: the count goes 2, 1, 0 and the work is done at 0. A hide without a
    // show takes it to -1, and the next show merely brings it back to 0.
    if (--m_hwCursorCount != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_threadRunning = false;
    }
    if (g_pEngineDevice && g_pEngineDevice->CursorDevice())
        g_pEngineDevice->CursorDevice()->Show(false);
}

// Generates one forwarding function per mouse message; without a mouse query the message is
// dropped.
#define VEL_MOUSE_MESSAGE(Msg, Name)                                                                                   \
    void CW32VantorraClient::Msg(const CPoint& p)                                                                      \
    {                                                                                                                  \
        if (m_pMouseQuery)                                                                                             \
            static_cast<CMouseInputQuery*>(m_pMouseQuery)->Name(p);                                                    \
    }

VEL_MOUSE_MESSAGE(MsgLButtonDown, LButtonDown)
VEL_MOUSE_MESSAGE(MsgLButtonUp, LButtonUp)
VEL_MOUSE_MESSAGE(MsgRButtonDown, RButtonDown)
VEL_MOUSE_MESSAGE(MsgRButtonUp, RButtonUp)
VEL_MOUSE_MESSAGE(MsgLButtonDblClick, LButtonDblClick)
VEL_MOUSE_MESSAGE(MsgRButtonDblClick, RButtonDblClick)
VEL_MOUSE_MESSAGE(MsgMButtonDown, MButtonDown)
VEL_MOUSE_MESSAGE(MsgMButtonUp, MButtonUp)
VEL_MOUSE_MESSAGE(MsgMButtonDblClick, MButtonDblClick)
VEL_MOUSE_MESSAGE(MsgMouseMove, MouseMove)

#undef VEL_MOUSE_MESSAGE

void CW32VantorraClient::MsgWheel(const CPoint& p, short delta)
{
    if (m_pMouseQuery)
        static_cast<CMouseInputQuery*>(m_pMouseQuery)->Wheel(p, delta);
}

void CW32VantorraClient::MsgKeyDown(unsigned vk, unsigned repeat, unsigned flags)
{
    if (m_pKeyboardQuery)
        static_cast<CKeyboardInputQuery*>(m_pKeyboardQuery)->KeyDown(vk, repeat, flags);
}

void CW32VantorraClient::MsgKeyUp(unsigned vk, unsigned repeat, unsigned flags)
{
    if (m_pKeyboardQuery)
        static_cast<CKeyboardInputQuery*>(m_pKeyboardQuery)->KeyUp(vk, repeat, flags);
}

LRESULT CW32VantorraClient::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_messages;
    LRESULT result = 0;
    // With no slot connected, emit answers false and the library goes on. With several, sigc++
    // returns the answer of the last one called.
    if (signalWindowMessage.emit(&result, window, message, wParam, lParam))
        return result;
    if (m_pIMHandler) {
        auto* im = static_cast<CW32IMHandler*>(m_pIMHandler);
        if (im->HandlesMessage(message, wParam, lParam))
            return im->ProcessMessage(message, wParam, lParam);
    }
    // The low word is the repeat count. The high word is shifted as a signed value, so a key-up
    // lParam of 0xC01E0001 gives repeat 1 and flags 0xFFFFC01E; use masks on the flags, not
    // comparisons.
    const auto bits = static_cast<std::int32_t>(lParam);
    switch (message) {
    case WM_KEYDOWN:
        MsgKeyDown(static_cast<unsigned>(wParam), static_cast<unsigned>(bits & 0xFFFF),
                   static_cast<unsigned>(bits >> 16));
        break;
    case WM_KEYUP:
        MsgKeyUp(static_cast<unsigned>(wParam), static_cast<unsigned>(bits & 0xFFFF),
                 static_cast<unsigned>(bits >> 16));
        break;
    case WM_MOUSEMOVE:
        MsgMouseMove(PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        MsgLButtonDown(PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        MsgLButtonUp(PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        MsgLButtonDblClick(PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        MsgRButtonDown(PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        MsgRButtonUp(PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        MsgRButtonDblClick(PointOf(lParam));
        break;
    case WM_MBUTTONDOWN:
        MsgMButtonDown(PointOf(lParam));
        break;
    case WM_MBUTTONUP:
        MsgMButtonUp(PointOf(lParam));
        break;
    case WM_MBUTTONDBLCLK:
        MsgMButtonDblClick(PointOf(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The wheel delta is the signed high word of wParam: 0xFF88 gives -120, one notch towards
        // the user.
        MsgWheel(PointOf(lParam), static_cast<short>((static_cast<std::uint32_t>(wParam) >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
    // Key and mouse messages get here as well, after the library has had them, so the system's
    // default handling still applies.
    return DefWindowProcA(window, message, wParam, lParam);
}

void CW32VantorraClient::LoadCursorA(HICON icon, CursorHandle& out)
{
    NVantorra::CursorParam param;
    param.icon = icon;
    try {
        out.Load(g_pEngineResMgr, "$$__VELLIB_CURSOR_RESOURCE__$$", &param);
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->AddSourceLocation(".\\Src\\VelW32VantorraClient", 337);
        // A bare throw passes on the same exception pointer, now with this location added.
        throw;
    }
}

}  // namespace NVelLib
