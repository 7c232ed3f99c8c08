/*
 * Exercises the Win32 client through the test harness: raw window messages, a failing start,
 * cursor counting, presentation defaults, input queries and key translation. One client subclass
 * records what the window procedure hands on, another refuses its machine-dependent start. Each
 * test that calls Init itself creates a Library object first and calls Exit before that object
 * goes out of scope.
 */
#include "support/VelHarness.h"

#include "Src/CKeyboardInputQuery.h"
#include "Src/CMouseInputQuery.h"
#include "Src/CTTipManager.h"

#include "Win32Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Records what reaches its message handlers.
class CMessageClient : public CHarnessClient {
public:
    std::vector<std::string> calls;
    void MsgKeyDown(unsigned vk, unsigned repeat, unsigned flags) override
    {
        calls.push_back("key " + std::to_string(vk) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    void MsgMouseMove(const CPoint& p) override
    {
        calls.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void MsgWheel(const CPoint& p, short delta) override
    {
        calls.push_back("wheel " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(delta));
    }
};

class CFailingClient : public CHarnessClient {
public:
    bool appInit = false;
    bool MDInit() override { return false; }
    void AppInit() override { appInit = true; }
};

// Pairs VelLibInit with VelLibExit by scope. Declared before the client, it is destroyed after it,
// even when an ASSERT leaves the test early.
struct Library {
    Library()
    {
        std::ostringstream report;
        VelLibInit(report);
    }
    ~Library()
    {
        std::ostringstream report;
        VelLibExit(report);
    }
};

}  // namespace

TEST(W32Client, WindowProcedureSplitsKeyAndMouseMessages)
{
    Library lib;
    CMessageClient client;
    client.Init();
    client.WndProc(nullptr, WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E));
    // Coordinates are signed 16-bit halves: 0xFFF0 is 65520 - 65536 = -16. Read as unsigned, a
    // position above the window's origin would turn into 65520.
    client.WndProc(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(10, 0xFFF0));
    // The wheel delta is the signed high word of WPARAM: 0xFF88 is 65416 - 65536 = -120.
    client.WndProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88) << 16, MAKELPARAM(300, 200));
    EXPECT_EQ(client.calls, (std::vector<std::string>{"key 65 1 30", "move 10,-16", "wheel 300,200 -120"}));
    client.Exit();
}

TEST(W32Client, ASlotTakingAMessageStopsEveryOtherHandling)
{
    Library lib;
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("test", 64, 64);
    CMessageClient client;
    client.Init();
    client.WndProc(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(NWin32::WindowCloseRequested(window));  // DefWindowProcA saw it

    HWND second = NWin32::CreateGameWindow("test", 64, 64);
    // Returning true claims the message: WndProc then returns *result and skips both
    // DefWindowProcA and the Msg handlers. The slot is connected only after the first window has
    // shown the default path.
    client.signalWindowMessage.connect([](LRESULT* result, HWND, UINT message, WPARAM, LPARAM) {
        *result = 42;
        return message == WM_CLOSE || message == WM_KEYDOWN;
    });
    EXPECT_EQ(client.WndProc(second, WM_CLOSE, 0, 0), 42);
    EXPECT_FALSE(NWin32::WindowCloseRequested(second));
    client.WndProc(second, WM_KEYDOWN, 'A', 1);
    EXPECT_TRUE(client.calls.empty());
    client.Exit();
    NWin32::DestroyGameWindow(window);
    NWin32::DestroyGameWindow(second);
}

TEST(W32Client, FailedMachineStartNamesTheStage)
{
    Library lib;
    CFailingClient client;
    try {
        client.Init();
        FAIL() << "no exception";
    } catch (const CAPExceptionInitFailed& e) {
        EXPECT_EQ(e.GetCode(), 0x564C006E);
        EXPECT_EQ(e.GetText(), "2d Lib Application Initialization failed");
        ASSERT_FALSE(e.GetInfos().empty());
        EXPECT_EQ(e.GetInfos().back().first, "stage");
        EXPECT_EQ(e.GetInfos().back().second, "Machine dependant initialization failed");
    }
    // A failed start leaves the managers it has already built in place, so Exit is still needed to
    // release them.
    EXPECT_NE(client.WindowManager(), nullptr);
    EXPECT_NE(client.WorldManager(), nullptr);
    EXPECT_FALSE(client.appInit);
    client.Exit();
    EXPECT_EQ(client.WindowManager(), nullptr);
}

TEST(W32Client, CursorIsCountedAndTheSystemCursorShowsAfterInit)
{
    // ShowCursor(0) lowers the system's display count and returns the new value; the loop ends at
    // -4 or lower. The cursor is visible only from 0 up, so a single increment during Init would
    // not be enough.
    while (::ShowCursor(0) >= -3) {
    }
    Library lib;
    CHarnessClient client;
    client.Init();
    EXPECT_TRUE(client.MDIsCursorShown());
    // Two shows against one hide leave the cursor visible; the second hide evens the count and
    // removes it.
    client.ShowCursor(true);
    client.ShowCursor(true);
    client.ShowCursor(false);
    EXPECT_TRUE(client.IsCursorShown());
    client.ShowCursor(false);
    EXPECT_FALSE(client.IsCursorShown());
    EXPECT_FALSE(client.MDIsCursorShown());
    // Without a software cursor resource the software kind falls back to the system cursor.
    client.ActivateCursor(CVantorraClient::CT_SOFTWARE);
    EXPECT_EQ(client.CursorType(), CVantorraClient::CT_WINDOWS);
    client.Exit();
}

TEST(W32Client, HardwareCursorRefusesWindowedModeAndTheThreadEndsAtOnce)
{
    Library lib;
    CHarnessClient client;
    client.Init();
    EXPECT_THROW(client.HWShowCursor(), NOrvane::CException);
    // The shown state is set although the call threw, and the hide below takes it back.
    EXPECT_TRUE(client.HWIsCursorShown());
    client.HWHideCursor();
    const auto start = std::chrono::steady_clock::now();
    client.Exit();  // the thread waits at its gate and is joined, not killed after 500 ms
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST(W32Client, FullScreenHardwareCursorRunsTheThread)
{
    Library lib;
    CHarnessClient client;
    client.Init();
    CVantorraClient::PresentationParameters p = {};
    client.Setup(p);
    // Setup writes 1 here, the windowed mode that HWShowCursor refuses; 0 selects full screen.
    p[7] = 0;
    client.SetupChange(p);
    client.HWShowCursor();
    EXPECT_TRUE(g_pEngineDevice->CursorDevice()->IsShown());
    client.HWHideCursor();
    EXPECT_FALSE(g_pEngineDevice->CursorDevice()->IsShown());
    client.Exit();
}

TEST(W32Client, SetupWritesTheLibraryDefaults)
{
    CHarnessClient client;
    CVantorraClient::PresentationParameters p;
    // The filler 77 reveals which entries Setup leaves alone: 4, 6, 10 and 12 still hold it
    // afterwards.
    for (auto& v : p)
        v = 77;
    client.Setup(p);
    const std::uint32_t expected[14] = {800, 600, 0, 1, 77, 3, 77, 1, 1, 0, 77, 0, 77, 1};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
    client.SetupChange(p);
    EXPECT_EQ(client.DisplaySize(), CRect(0, 0, 600, 800));
}

TEST(InputQueries, ReportNoQueuedInput)
{
    CVelHarness h;
    EXPECT_EQ(h.client.MouseQuery()->GetNextTimeStamp(), CInputQuery::EndOfEvents);
    EXPECT_EQ(h.client.KeyboardQuery()->GetNextTimeStamp(), CInputQuery::EndOfEvents);
    h.Move(3, 3);
    EXPECT_EQ(h.client.MouseQuery()->GetNextTimeStamp(), CInputQuery::EndOfEvents);
    EXPECT_EQ(static_cast<CMouseInputQuery*>(h.client.MouseQuery())->GetDblClickTime(), 200u);
}

TEST(KeyboardEvent, KeyMessagesConvertToText)
{
    NWin32::ResetKeyboardState();
    std::u16string text = u"x";
    EXPECT_EQ(CKeyboardEvent::ToUnicode('A', 1, 0x1E, text), 1);
    EXPECT_EQ(text, u"a");
    // Shift comes from the keyboard state, not from the arguments: the same call now yields a
    // capital, and '1' below yields '!'. The state outlasts the calls, hence the reset afterwards.
    NWin32::SetKeyState(VK_SHIFT, true);
    EXPECT_EQ(CKeyboardEvent::ToUnicode('A', 1, 0x1E, text), 1);
    EXPECT_EQ(text, u"A");
    unsigned short out = 7;
    EXPECT_EQ(CKeyboardEvent::TranslateKeyMessage('1', 1, 2, out), 1);
    EXPECT_EQ(out, '!');
    NWin32::ResetKeyboardState();
    text = u"kept";
    // F1 produces no character: ToUnicode returns 0 and keeps the old text, while
    // TranslateKeyMessage replaces the '!' left in out with 0.
    EXPECT_EQ(CKeyboardEvent::ToUnicode(VK_F1, 1, 0x3B, text), 0);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(CKeyboardEvent::TranslateKeyMessage(VK_F1, 1, 0x3B, out), 0);
    EXPECT_EQ(out, 0);
}
