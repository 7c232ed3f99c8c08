// The window side of the Windows interface on Linux: window messages and their numbers, the
// default window procedure, the system cursor's display count, the keyboard state and its
// character conversion, and the game's window. The window is a real SDL2 window when a display
// is there and a headless stand-in otherwise (always headless when TM2_WINDOW=headless); both
// turn what happens to them into the window messages below.
#pragma once

#include "Win32System.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HICON = void*;
using HINSTANCE = void*;

constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_IME_SETCONTEXT = 0x0281;
constexpr UINT WM_IME_NOTIFY = 0x0282;
constexpr UINT WM_IME_CONTROL = 0x0283;
constexpr UINT WM_IME_COMPOSITIONFULL = 0x0284;
constexpr UINT WM_IME_SELECT = 0x0285;
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT WM_IME_KEYDOWN = 0x0290;
constexpr UINT WM_IME_KEYUP = 0x0291;

// Button flags in the wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Virtual keys the stand-in produces besides '0'-'9' and 'A'-'Z'.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;

constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                                                         static_cast<std::uint32_t>(low & 0xFFFF)));
}

// WM_CLOSE marks the window as asked to close (WindowCloseRequested); every other message is
// answered with 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The system cursor's display count: shown while it is 0 or above. Answers the new count.
int ShowCursor(BOOL show);

// The keyboard state the window keeps from its key messages: bit 7 held, bit 0 toggled.
BOOL GetKeyboardState(BYTE* state);
// Bit 15 set while the key is held.
short GetAsyncKeyState(int vk);

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
// The window that has the keyboard focus: a new window takes it, focus messages move it, null
// when none has it.
HWND GetFocus();
// The cursor's last position over a window, in screen pixels; windows lie at the screen's top
// left, so their client pixels are screen pixels.
BOOL GetCursorPos(POINT* point);
// Sets the position GetCursorPos answers (in screen pixels) until the window's next mouse
// message; a real window's pointer is not moved.
BOOL SetCursorPos(int x, int y);
// The window's rectangle on the screen (right and bottom one past the last pixel).
BOOL GetWindowRect(HWND window, RECT* rect);
// Whether the window is shown, and whether it is minimised (a headless window is shown and
// never minimised unless a test says otherwise with NWin32::SetHeadlessWindowShown).
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
// Shows or hides the window; answers whether it was shown before. SW_SHOWMAXIMIZED maximises a
// window with caption; a full-screen or borderless window covers the screen already and is only
// shown. A headless window records it (IsWindowVisible answers it).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
BOOL ShowWindow(HWND window, int command);
// Characters of a key under a keyboard state, for a US layout: letters, digits, space and the
// usual punctuation (shift applies), the numeric pad's digits and operators, return, tab,
// backspace and escape. Answers the number of
// bytes written into chars (0 for a key without a character).
int ToAscii(UINT vk, UINT scanCode, const BYTE* state, WORD* chars, UINT flags);

namespace NWin32 {

// Sets a key of the keyboard state (tests and the window's key messages).
void SetKeyState(UINT vk, bool down);
void ResetKeyboardState();

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A window of width x height client pixels at the top left of the screen. A real window when a
// display is there (and TM2_WINDOW is not "headless"), else a headless one. Null only when no
// window can be made at all.
HWND CreateGameWindow(const char* title, int width, int height);
void DestroyGameWindow(HWND window);
bool IsRealWindow(HWND window);
// The game's client area: always the picture size the window was made with, whatever size the
// window has on the screen; the picture is scaled into the window keeping its aspect, and mouse
// positions come back in these pixels.
void GetClientSize(HWND window, int& width, int& height);

// How the window is shown. 0: full screen at width x height; 1: a window with caption whose
// client area is width x height; 2: a borderless window at the screen's top left covering the
// desktop. Other modes change nothing. A headless window records the mode and the size it
// would have; its desktop is kHeadlessDesktopWidth x kHeadlessDesktopHeight.
void SetWindowMode(HWND window, int mode, int width, int height);
constexpr int kHeadlessDesktopWidth = 1280;
constexpr int kHeadlessDesktopHeight = 1024;
struct WindowModeState {
    int mode = -1;  // -1 until a mode is set
    bool fullscreen = false;
    bool borderless = false;
    int width = 0;  // the window's size on the screen
    int height = 0;
};
WindowModeState GetWindowModeState(HWND window);

// Hands every message that arrived since the last call to the procedure: WM_SIZE first after
// the window was made, then mouse, key, character (one WM_CHAR per UTF-16 unit of typed text),
// focus and close messages in their order. A headless window has none but those queued by
// PostWindowMessage. Answers false once the window was asked to close.
bool DispatchWindowMessages(HWND window, const WindowProc& proc);
// Queues a message for the next dispatch (tests drive headless windows with it).
void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool WindowCloseRequested(HWND window);

// A headless window as hidden or minimised (tests of what a game does then).
void SetHeadlessWindowShown(HWND window, bool visible, bool minimised);
// The refresh rate of the display the window is on, in frames per second: the display's own,
// 60 when it names none; 0 for a headless window (nothing to pace to).
int DisplayRefreshRate(HWND window);

// How many presents in a row showed the same picture as the one before (which is then not
// shown again, unless the window was uncovered or resized meanwhile); 0 after a new picture.
int UnchangedPresents(HWND window);
// Waits at most ms for a message of a real window to arrive (it stays for the next dispatch);
// returns at once for a headless window or when messages wait already.
void WaitForWindowMessages(HWND window, int ms);

// The mouse cursor over the window: a picture of 0xAARRGGBB words with its hot spot, known by the
// caller's number: the cursor of a number is made once and kept while the window lives. An empty
// picture or a hot spot outside it leaves the cursor as it is. A headless window records the
// number only.
struct Picture;
void SetWindowCursor(HWND window, int id, const Picture& picture, int hotX, int hotY);
// The number of the cursor last set over the window (0 before any).
int WindowCursor(HWND window);

// Shows a 32-bit 0xAARRGGBB picture, scaled to the client area (the window's picture size). Nothing for a headless window.
void PresentFramebuffer(HWND window, const std::uint32_t* pixels, int width, int height);
// For a caller that knows its picture is the one it presented last: counts it as unchanged
// without comparing it, and answers true, while the real window still shows that picture as it
// was shown; false (nothing done) for a headless window, before the first picture and after the
// window was uncovered or resized: the picture is then presented as any other.
bool PresentSameAgain(HWND window);

// A picture of 0xAARRGGBB words, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool Empty() const { return pixels.empty(); }
};
// The largest bitmap read, each way.
constexpr int kMaxBitmapSide = 4096;
// A Windows bitmap (.bmp) from bytes or from a file, by the engine's picture rules (8 bits with
// a colour table, 24 or 32 bits; WindowsBitmap.h): false, and the picture left empty, for bytes
// that are no such bitmap, a missing file, or a side of 0 or above kMaxBitmapSide.
bool DecodeBitmap(const void* bytes, std::size_t size, Picture& picture);
bool LoadBitmapFile(const char* path, Picture& picture);
// The picture stretched to width x height, each target pixel taking the source pixel under its
// centre; empty for an empty picture or a size below 1.
Picture StretchPicture(const Picture& picture, int width, int height);

}  // namespace NWin32
