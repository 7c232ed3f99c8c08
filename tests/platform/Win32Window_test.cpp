/*
 * Tests the game window, its messages, input-method window, keyboard state and modes, along with
 * creation of the DirectInput object. The window tests set TM2_WINDOW to headless before creating
 * a window, so they need no display. Messages are queued with PostWindowMessage and reach a
 * callback through DispatchWindowMessages, whose result tells whether the window is still open.
 * Several tests go on using a handle after its window is destroyed, since such calls have to be
 * harmless.
 */
#include "Win32DirectInput.h"
#include "Win32Imm.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstdlib>
#include <vector>

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Member-wise equality lets a whole vector be compared at once, so a missing, extra or
    // reordered message fails the test.
    bool operator==(const Seen&) const = default;
};

}  // namespace

TEST(GameWindow, HeadlessWindowHandsOverSizeThenQueuedMessagesAndCloses)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("test", 400, 300);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(NWin32::IsRealWindow(window));
    // The low word holds x = 10 and the high word y = -16, stored as 0xFFF0.
    NWin32::PostWindowMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, -16));
    NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
    std::vector<Seen> seen;
    // WM_SIZE arrives first although the test never posts it, carrying the size given at creation.
    // The pass returns false because it handled WM_CLOSE.
    const bool open = NWin32::DispatchWindowMessages(window, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        seen.push_back({m, wp, lp});
        return DefWindowProcA(w, m, wp, lp);
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {WM_SIZE, 0, MAKELPARAM(400, 300)}, {WM_MOUSEMOVE, 0, MAKELPARAM(10, -16)}, {WM_CLOSE, 0, 0}}));
    // The point's halves are signed 16-bit values.
    EXPECT_EQ(static_cast<std::int16_t>((static_cast<std::uint32_t>(seen[1].lParam) >> 16) & 0xFFFF), -16);
    NWin32::PresentFramebuffer(window, nullptr, 0, 0);  // nothing to show headless
    NWin32::DestroyGameWindow(window);
}

// The window's input-method window opens its status window on IMC_OPENSTATUSWINDOW only; once
// the window is gone its handle reaches nothing.
TEST(GameWindow, TheInputMethodWindowOpensItsStatusWindowAndOutlivesNothing)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("ime", 40, 30);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ImmGetDefaultIMEWnd(nullptr), nullptr);
    HWND ime = ImmGetDefaultIMEWnd(window);
    ASSERT_NE(ime, nullptr);
    // Asking again gives the same handle, not a second input-method window.
    EXPECT_EQ(ImmGetDefaultIMEWnd(window), ime);
    EXPECT_EQ(SendImeMessage(ime, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0), 0);
    SendImeMessage(ime, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW + 1, 0);
    SendImeMessage(ime, WM_IME_NOTIFY, IMC_OPENSTATUSWINDOW, 0);
    SendImeMessage(window, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
    // Of the four sends above only the first counts: the others have a wrong command, a wrong
    // message and the game window in place of its input-method window.
    EXPECT_EQ(NWin32::ImmStatusWindowOpenings(window), 1);
    NWin32::DestroyGameWindow(window);
    EXPECT_EQ(SendImeMessage(ime, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0), 0);
}

TEST(GameWindow, AProcedureThatDestroysItsWindowEndsTheDispatch)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("test", 400, 300);
    ASSERT_NE(window, nullptr);
    NWin32::PostWindowMessage(window, WM_KEYDOWN, 27, 0);
    NWin32::PostWindowMessage(window, WM_KEYUP, 27, 0);
    std::vector<UINT> seen;
    // The window is destroyed while the dispatch that called this procedure is still running, so
    // the dispatch must check that it still exists before handing over the next message.
    const bool open = NWin32::DispatchWindowMessages(window, [&](HWND w, UINT m, WPARAM, LPARAM) {
        seen.push_back(m);
        if (m == WM_KEYDOWN)
            NWin32::DestroyGameWindow(w);
        return 0;
    });
    // The key-up queued behind was the destroyed window's: it is not handed over.
    EXPECT_FALSE(open);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_SIZE, WM_KEYDOWN}));
    // The stale handle names no window any more.
    EXPECT_FALSE(NWin32::IsRealWindow(window));
    EXPECT_FALSE(NWin32::WindowCloseRequested(window));
    NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
    // The null procedure is never called here: a stale handle ends the dispatch before any message
    // is handed over.
    EXPECT_FALSE(NWin32::DispatchWindowMessages(window, nullptr));
    NWin32::DestroyGameWindow(window);
}

TEST(GameWindow, CursorCountAndKeyboardState)
{
    // ShowCursor returns the count after its change, so taking 1 off gives the count before the
    // call. The test thus assumes no starting value, and the hide below restores it.
    const int start = ShowCursor(1) - 1;
    EXPECT_EQ(ShowCursor(0), start);
    // Key state is shared by the whole process; clearing it here and at the end keeps one test's
    // keys out of another.
    NWin32::ResetKeyboardState();
    NWin32::SetKeyState(VK_CAPITAL, true);
    // The press sets the held bit 0x80 and flips the toggle bit 0x01; the release clears only the
    // held bit, leaving 0x01.
    NWin32::SetKeyState(VK_CAPITAL, false);
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_CAPITAL], 0x01);  // toggled, not held
    WORD c = 0;
    // The result is the number of characters written to c. With Caps Lock toggled on, the Q key
    // gives a capital.
    EXPECT_EQ(ToAscii('Q', 0x10, state, &c, 0), 1);
    EXPECT_EQ(c, 'Q');
    // The numeric pad gives its digits and operators; a key without a character gives none.
    for (const auto& [vk, ch] : {std::pair{0x60u, '0'}, {0x69u, '9'}, {0x6Bu, '+'}, {0x6Du, '-'}}) {
        EXPECT_EQ(ToAscii(vk, 0, state, &c, 0), 1) << vk;
        EXPECT_EQ(c, static_cast<WORD>(ch)) << vk;
    }
    EXPECT_EQ(ToAscii(0x6C, 0, state, &c, 0), 0);
    NWin32::ResetKeyboardState();
}

TEST(DirectInput, OnlyVersion8OfTheAnsiInterface)
{
    // Starting from a non-null value proves that the refused call itself cleared the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID{}, &out, nullptr), DIERR_INVALIDPARAM);
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), S_OK);
    // The count covers live objects, so the exact 1 also shows that the two refused calls left
    // none behind.
    EXPECT_EQ(NWin32::DirectInputObjects(), 1);
    static_cast<IDirectInput8A*>(out)->Release();
    EXPECT_EQ(NWin32::DirectInputObjects(), 0);
}

TEST(GameWindow, EachModeGivesItsFlagsAndSizeAndTheClientAreaStaysThePicture)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("test", 640, 480);
    ASSERT_NE(window, nullptr);
    // The mode reads -1 until SetWindowMode is first called.
    EXPECT_EQ(NWin32::GetWindowModeState(window).mode, -1);
    struct Case {
        int mode;
        bool fullscreen;
        bool borderless;
        int width;
        int height;
    };
    // Mode 2 takes the desktop's size and ignores the 800 x 600 passed in; modes 0 and 1 use it.
    // All rows share one window, so each also tests the change from the mode before it.
    const Case cases[] = {
        {2, false, true, NWin32::kHeadlessDesktopWidth, NWin32::kHeadlessDesktopHeight},
        {0, true, true, 800, 600},
        {1, false, false, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        NWin32::SetWindowMode(window, c.mode, 800, 600);
        const NWin32::WindowModeState state = NWin32::GetWindowModeState(window);
        EXPECT_EQ(state.mode, c.mode);
        EXPECT_EQ(state.fullscreen, c.fullscreen);
        EXPECT_EQ(state.borderless, c.borderless);
        EXPECT_EQ(state.width, c.width);
        EXPECT_EQ(state.height, c.height);
        int width = 0, height = 0;
        // The client size stays at the 640 x 480 given at creation, even while the mode's own size
        // is 800 x 600.
        NWin32::GetClientSize(window, width, height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
    // A size of 0 keeps the picture's; a mode past 2 changes nothing.
    NWin32::SetWindowMode(window, 0, 0, 0);
    EXPECT_EQ(NWin32::GetWindowModeState(window).width, 640);
    // The values just outside 0 to 2 are tried on both sides. Mode 0 and width 640 must survive
    // from the call before; an accepted call would have made the width 800.
    NWin32::SetWindowMode(window, 3, 800, 600);
    NWin32::SetWindowMode(window, -1, 800, 600);
    EXPECT_EQ(NWin32::GetWindowModeState(window).mode, 0);
    EXPECT_EQ(NWin32::GetWindowModeState(window).width, 640);
    NWin32::DestroyGameWindow(window);
    EXPECT_EQ(NWin32::GetWindowModeState(window).mode, -1);  // no window: no mode
}
