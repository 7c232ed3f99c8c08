#include "Win32Window.h"
#include "Win32DirectInput.h"
#include "Win32Float.h"
#include "Win32Imm.h"
#include "WindowsBitmap.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

std::mutex g_keyMutex;
BYTE g_keys[256] = {};
std::atomic<int> g_cursorCount{0};

struct Message {
    Message(UINT m, WPARAM w, LPARAM l) : message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // A key of a real window: the key and the Shift and Ctrl keys are set in the keyboard state
    // as they were at the key's event when the message is handed out, so that a key read later
    // (a whole burst of fast typing arrives in one pass) meets the modifiers it was typed with.
    bool keyState = false;
    bool shift = false;
    bool control = false;
};

void ApplyKeyState(const Message& m)
{
    if (!m.keyState)
        return;
    NWin32::SetKeyState(static_cast<UINT>(m.wParam), m.message == WM_KEYDOWN);
    if (m.wParam != VK_SHIFT)
        NWin32::SetKeyState(VK_SHIFT, m.shift);
    if (m.wParam != VK_CONTROL)
        NWin32::SetKeyState(VK_CONTROL, m.control);
}

struct GameWindow {
    bool real = false;
    SDL_Window* window = nullptr;
    int width = 0;  // the picture size: the game's client area
    int height = 0;
    NWin32::WindowModeState mode;
    bool sizeSent = false;
    bool closeRequested = false;
    bool headlessHidden = false;
    bool headlessMinimised = false;
    // The picture goes straight into the window's surface, which then holds the picture last
    // shown; only a window of another size than the picture keeps the picture apart (`shown`)
    // and shows it scaled. How many presents in a row brought nothing new.
    std::vector<std::uint32_t> shown;
    SDL_Surface* shownIn = nullptr;  // the surface the last picture went into
    bool exposed = true;
    int unchanged = 0;
    std::deque<Message> queue;
    std::u16string lastKeyText;  // what the last key gave through the keyboard layout
    // The window's input-method window: its address is the handle, its count how often its
    // status window was opened.
    struct ImeWindow {
        int statusOpenings = 0;
    } ime;
    int cursorId = 0;
    std::map<int, SDL_Cursor*> cursors;  // the cursors made for a real window, by number
};

int g_sdlUsers = 0;
HWND g_focus = nullptr;
POINT g_cursor;

// The windows made and not destroyed yet: a handle of a destroyed window names none, so a
// window procedure may destroy its own window while its messages are dispatched.
std::set<HWND>& LiveWindows()
{
    static std::set<HWND> live;
    return live;
}

GameWindow* Get(HWND window)
{
    return window && LiveWindows().count(window) ? static_cast<GameWindow*>(window) : nullptr;
}

bool WantRealWindow()
{
    const char* mode = std::getenv("TM2_WINDOW");
    if (mode && std::strcmp(mode, "headless") == 0)
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

UINT VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_COMMA:
        return 0xBC;
    case SDLK_MINUS:
        return 0xBD;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_SLASH:
        return 0xBF;
    case SDLK_SEMICOLON:
        return 0xBA;
    case SDLK_EQUALS:
        return 0xBB;
    default:
        return 0;
    }
}

WPARAM ButtonFlags()
{
    const std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// UTF-8 to UTF-16; a cursor given in characters (code points) comes back in UTF-16 units.
std::u16string Utf16Of(const char* text, int* cursor = nullptr)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int characters = 0;
    int cursorUnits = -1;
    while (*p) {
        if (cursor && characters == *cursor)
            cursorUnits = static_cast<int>(out.size());
        std::uint32_t cp = 0;
        int extra = 0;
        if (*p < 0x80) {
            cp = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F, extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F, extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07, extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        ++characters;
    }
    if (cursor)
        *cursor = cursorUnits < 0 ? static_cast<int>(out.size()) : cursorUnits;
    return out;
}

void PushUtf8Text(GameWindow& w, const char* text)
{
    for (char16_t unit : Utf16Of(text))
        w.queue.push_back({WM_CHAR, static_cast<WPARAM>(unit), 1});
}

// Where the picture lies in a real window of another size: scaled to fill it keeping its aspect,
// centred, bars on the two other sides.
SDL_Rect PictureArea(const GameWindow& w)
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_Rect area{0, 0, ww, wh};
    if (w.width <= 0 || w.height <= 0 || ww <= 0 || wh <= 0)
        return area;
    const std::int64_t across = std::int64_t{ww} * w.height, down = std::int64_t{wh} * w.width;
    if (across > down) {  // wider than the picture: bars left and right
        area.w = static_cast<int>(std::int64_t{wh} * w.width / w.height);
        area.x = (ww - area.w) / 2;
    } else if (across < down) {  // taller: bars above and below
        area.h = static_cast<int>(std::int64_t{ww} * w.height / w.width);
        area.y = (wh - area.h) / 2;
    }
    return area;
}

// A point of a real window in the picture's pixels.
void ToPicture(const GameWindow& w, int& x, int& y)
{
    const SDL_Rect area = PictureArea(w);
    if (area.w <= 0 || area.h <= 0 || (area.w == w.width && area.h == w.height && area.x == 0 && area.y == 0))
        return;
    x = static_cast<int>(std::floor((x - area.x) * static_cast<double>(w.width) / area.w));
    y = static_cast<int>(std::floor((y - area.y) * static_cast<double>(w.height) / area.h));
}

// Turns the SDL events of a real window into messages.
void Translate(GameWindow& w, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        w.queue.push_back({WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            w.queue.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            w.queue.push_back({WM_SETFOCUS, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            w.queue.push_back({WM_KILLFOCUS, 0, 0});
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // A window shown or restored again is the active one, as on Windows: it asks for the
            // keyboard focus (without a window manager nobody else gives it back) and is drawn
            // again, its sound with it.
            if (w.window) {
                SDL_RaiseWindow(w.window);
                // Raising only asks a window manager; the display itself is told where the keys go.
                SDL_SetWindowInputFocus(w.window);
            }
            w.exposed = true;
            w.queue.push_back({WM_SETFOCUS, 0, 0});
            w.queue.push_back({WM_ERASEBKGND, 0, 0});
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            // A hidden or minimised window is no longer the active one, as on Windows: it gives
            // up the keyboard focus (and with it the sound) whether the display says so or not.
            w.queue.push_back({WM_KILLFOCUS, 0, 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // What the window showed may be lost: the next picture is shown whatever it is,
            // and the background is erased first.
            w.exposed = true;
            w.queue.push_back({WM_ERASEBKGND, 0, 0});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            w.exposed = true;
            w.queue.push_back({WM_ERASEBKGND, 0, 0});
            // The picture is scaled into the new size; the game's client area stays.
            w.queue.push_back({WM_SIZE, 0, MAKELPARAM(w.width, w.height)});
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEMOTION: {
        int x = e.motion.x, y = e.motion.y;
        ToPicture(w, x, y);
        w.queue.push_back({WM_MOUSEMOVE, ButtonFlags(), MAKELPARAM(x, y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT base = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
            base = WM_LBUTTONDOWN;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            base = WM_RBUTTONDOWN;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            base = WM_MBUTTONDOWN;
        else
            break;
        // Windows sends the second press of a double click as the double-click message.
        const UINT message = !down ? base + 1 : (e.button.clicks == 2 ? base + 2 : base);
        int x = e.button.x, y = e.button.y;
        ToPicture(w, x, y);
        w.queue.push_back({message, ButtonFlags(), MAKELPARAM(x, y)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0, wx = 0, wy = 0;
        SDL_GetMouseState(&mx, &my);
        if (w.window)
            SDL_GetWindowPosition(w.window, &wx, &wy);
        // Into the picture's pixels, as the other mouse events.
        ToPicture(w, mx, my);
        const int delta = e.wheel.y * WHEEL_DELTA;
        const WPARAM wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | ButtonFlags();
        // The wheel's point is in screen coordinates, as on Windows.
        w.queue.push_back({WM_MOUSEWHEEL, wParam, MAKELPARAM(wx + mx, wy + my)});
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const UINT vk = VirtualKey(e.key.keysym.sym);
        if (!vk)
            break;
        const bool down = e.type == SDL_KEYDOWN;
        const std::uint32_t scan = static_cast<std::uint32_t>(e.key.keysym.scancode) & 0xFF;
        std::uint32_t lParam = 1 | (scan << 16);
        if (!down)
            lParam |= 0xC0000000u;
        else if (e.key.repeat)
            lParam |= 0x40000000u;
        Message key{down ? WM_KEYDOWN : WM_KEYUP, vk, static_cast<LPARAM>(static_cast<std::int32_t>(lParam))};
        key.keyState = true;
        // The modifiers of the event itself; a Shift key's own event names the state it leaves.
        key.shift = vk == VK_SHIFT ? down : (e.key.keysym.mod & KMOD_SHIFT) != 0;
        key.control = vk == VK_CONTROL ? down : (e.key.keysym.mod & KMOD_CTRL) != 0;
        w.queue.push_back(key);
        if (down) {
            // The character the key gives through the keyboard layout reaches the program as
            // that key; text input naming it again is not typed twice.
            BYTE state[256];
            GetKeyboardState(state);
            state[VK_SHIFT] = key.shift ? 0x80 : 0;
            state[VK_CONTROL] = key.control ? 0x80 : 0;
            WORD chars = 0;
            w.lastKeyText.clear();
            if (ToAscii(vk, scan, state, &chars, 0) == 1)
                w.lastKeyText.push_back(static_cast<char16_t>(chars));
        }
        break;
    }
    case SDL_TEXTEDITING: {
        int cursor = e.edit.start;
        const std::u16string text = Utf16Of(e.edit.text, &cursor);
        NWin32::ImmTextEditing(&w, text, cursor);
        break;
    }
    case SDL_TEXTINPUT:
        PushUtf8Text(w, e.text.text);
        NWin32::ImmTextInput(&w, Utf16Of(e.text.text), w.lastKeyText);
        w.lastKeyText.clear();
        break;
    default:
        break;
    }
}

char Shifted(char c)
{
    static const char* from = "1234567890-=,./;'[]\\`";
    static const char* to = "!@#$%^&*()_+<>?:\"{}|~";
    const char* at = std::strchr(from, c);
    return at ? to[at - from] : c;
}

class CDirectInput final : public IDirectInput8A {
public:
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    CDirectInput() { ++s_alive; }
    ~CDirectInput() { --s_alive; }
    static std::atomic<int> s_alive;

private:
    std::uint32_t m_refs = 1;
};
std::atomic<int> CDirectInput::s_alive{0};

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        if (GameWindow* w = Get(window))
            w->closeRequested = true;
    return 0;
}

int ShowCursor(BOOL show)
{
    const int count = show ? ++g_cursorCount : --g_cursorCount;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const NWin32::CMaskedFloatTraps masked;
        SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return count;
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return 0;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    std::memcpy(state, g_keys, sizeof g_keys);
    return 1;
}

HWND GetFocus()
{
    return g_focus;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return 0;
    *point = g_cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    g_cursor.x = x;
    g_cursor.y = y;
    return 1;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!window || !rect)
        return 0;
    int width = 0;
    int height = 0;
    NWin32::GetClientSize(window, width, height);
    *rect = RECT{0, 0, width, height};
    return 1;
}

BOOL IsWindowVisible(HWND window)
{
    const GameWindow* w = Get(window);
    if (!w)
        return 0;
    if (!w->real)
        return w->headlessHidden ? 0 : 1;
    return (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) != 0 ? 1 : 0;
}

BOOL IsIconic(HWND window)
{
    const GameWindow* w = Get(window);
    if (!w)
        return 0;
    if (!w->real)
        return w->headlessMinimised ? 1 : 0;
    return (SDL_GetWindowFlags(w->window) & SDL_WINDOW_MINIMIZED) != 0 ? 1 : 0;
}

HWND ImmGetDefaultIMEWnd(HWND window)
{
    GameWindow* w = Get(window);
    return w ? static_cast<HWND>(&w->ime) : nullptr;
}

LRESULT SendImeMessage(HWND imeWindow, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_IME_CONTROL || wParam != IMC_OPENSTATUSWINDOW || imeWindow == nullptr)
        return 0;
    for (HWND live : LiveWindows()) {
        GameWindow* w = static_cast<GameWindow*>(live);
        if (static_cast<HWND>(&w->ime) != imeWindow)
            continue;
        ++w->ime.statusOpenings;
        if (w->real) {
            const NWin32::CMaskedFloatTraps masked;
            SDL_StartTextInput();
        }
        break;
    }
    return 0;
}

BOOL ShowWindow(HWND window, int command)
{
    GameWindow* w = Get(window);
    if (!w)
        return 0;
    const BOOL wasShown = IsWindowVisible(window);
    if (command != SW_HIDE && command != SW_SHOW && command != SW_SHOWMAXIMIZED)
        return wasShown;
    if (!w->real) {
        w->headlessHidden = command == SW_HIDE;
        if (command != SW_HIDE)
            w->headlessMinimised = false;
        return wasShown;
    }
    const NWin32::CMaskedFloatTraps masked;
    if (command == SW_HIDE) {
        SDL_HideWindow(w->window);
    } else {
        SDL_ShowWindow(w->window);
        if (command == SW_SHOWMAXIMIZED && w->mode.mode == 1)
            SDL_MaximizeWindow(w->window);
    }
    return wasShown;
}

short GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk >= 256)
        return 0;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return static_cast<short>((g_keys[vk] & 0x80) ? 0x8000 : 0);
}

int ToAscii(UINT vk, UINT, const BYTE* state, WORD* chars, UINT)
{
    if (!chars)
        return 0;
    const bool shift = state && (state[VK_SHIFT] & 0x80);
    const bool caps = state && (state[VK_CAPITAL] & 0x01);
    const bool control = state && (state[VK_CONTROL] & 0x80);
    char c = 0;
    if (vk >= 'A' && vk <= 'Z') {
        c = static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
        if (control)
            c = static_cast<char>(vk - 'A' + 1);
    } else if (vk >= '0' && vk <= '9') {
        c = shift ? Shifted(static_cast<char>(vk)) : static_cast<char>(vk);
    } else if (vk >= 0x60 && vk <= 0x69) {
        c = static_cast<char>('0' + (vk - 0x60));  // the numeric pad's digits
    } else {
        switch (vk) {
        case VK_SPACE:
            c = ' ';
            break;
        case VK_RETURN:
            c = '\r';
            break;
        case VK_TAB:
            c = '\t';
            break;
        case VK_BACK:
            c = '\b';
            break;
        case VK_ESCAPE:
            c = 0x1B;
            break;
        case 0x6A:
            c = '*';
            break;  // the numeric pad's operators
        case 0x6B:
            c = '+';
            break;
        case 0x6D:
            c = '-';
            break;
        case 0x6E:
            c = '.';
            break;
        case 0x6F:
            c = '/';
            break;
        case 0xBA:
            c = shift ? ':' : ';';
            break;
        case 0xBB:
            c = shift ? '+' : '=';
            break;
        case 0xBC:
            c = shift ? '<' : ',';
            break;
        case 0xBD:
            c = shift ? '_' : '-';
            break;
        case 0xBE:
            c = shift ? '>' : '.';
            break;
        case 0xBF:
            c = shift ? '?' : '/';
            break;
        default:
            return 0;
        }
    }
    *chars = static_cast<WORD>(static_cast<unsigned char>(c));
    return 1;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& iid, void** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (!(iid == IID_IDirectInput8A))
        return DIERR_INVALIDPARAM;
    *out = static_cast<IDirectInput8A*>(new CDirectInput);
    return S_OK;
}

namespace NWin32 {

int DirectInputObjects()
{
    return CDirectInput::s_alive;
}

void SetKeyState(UINT vk, bool down)
{
    if (vk >= 256)
        return;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (down) {
        if (!(g_keys[vk] & 0x80))
            g_keys[vk] ^= 0x01;
        g_keys[vk] |= 0x80;
    } else {
        g_keys[vk] &= 0x7F;
    }
}

void ResetKeyboardState()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    std::memset(g_keys, 0, sizeof g_keys);
}

HWND CreateGameWindow(const char* title, int width, int height)
{
    auto* w = new GameWindow;
    w->width = width;
    w->height = height;
    if (WantRealWindow()) {
        // SDL and the GL driver under it work with masked floating-point exceptions (Mesa's
        // software rasteriser raises them while it makes its context), and the threads they
        // start take the mask they are started with.
        const NWin32::CMaskedFloatTraps masked;
        if (g_sdlUsers > 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            w->window = SDL_CreateWindow(title ? title : "", 0, 0, width, height, SDL_WINDOW_SHOWN);
            // The picture is drawn in software: it goes into the window's surface, which goes
            // to the display as it is, not through a GL texture (on a software GL that costs
            // more than the frame).
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (w->window && SDL_GetWindowSurface(w->window)) {
                w->real = true;
                ++g_sdlUsers;
                SDL_StartTextInput();
            } else {
                if (w->window)
                    SDL_DestroyWindow(w->window);
                w->window = nullptr;
                if (g_sdlUsers == 0)
                    SDL_QuitSubSystem(SDL_INIT_VIDEO);
            }
        }
    }
    g_focus = w;
    LiveWindows().insert(w);
    return w;
}

void DestroyGameWindow(HWND window)
{
    GameWindow* w = Get(window);
    if (!w)
        return;
    LiveWindows().erase(window);
    if (g_focus == window)
        g_focus = nullptr;
    ImmAssociateContext(window, nullptr);
    if (w->real) {
        const NWin32::CMaskedFloatTraps masked;
        if (!w->cursors.empty())
            SDL_SetCursor(SDL_GetDefaultCursor());
        for (const auto& [id, cursor] : w->cursors)
            SDL_FreeCursor(cursor);
        SDL_DestroyWindow(w->window);
        if (--g_sdlUsers == 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    delete w;
}

bool IsRealWindow(HWND window)
{
    const GameWindow* w = Get(window);
    return w && w->real;
}

void GetClientSize(HWND window, int& width, int& height)
{
    width = height = 0;
    if (const GameWindow* w = Get(window)) {
        width = w->width;
        height = w->height;
    }
}

void SetWindowMode(HWND window, int mode, int width, int height)
{
    GameWindow* w = Get(window);
    if (!w || mode < 0 || mode > 2)
        return;
    if (width <= 0 || height <= 0) {
        width = w->width;
        height = w->height;
    }
    w->mode.mode = mode;
    w->mode.fullscreen = mode == 0;
    w->mode.borderless = mode != 1;
    int desktopW = kHeadlessDesktopWidth;
    int desktopH = kHeadlessDesktopHeight;
    if (w->real) {
        const NWin32::CMaskedFloatTraps masked;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            desktopW = desktop.w;
            desktopH = desktop.h;
        } else {
            desktopW = width;
            desktopH = height;
        }
        if (mode == 0) {
            SDL_SetWindowSize(w->window, width, height);
            SDL_SetWindowFullscreen(w->window, SDL_WINDOW_FULLSCREEN);
        } else {
            SDL_SetWindowFullscreen(w->window, 0);
            SDL_SetWindowBordered(w->window, mode == 1 ? SDL_TRUE : SDL_FALSE);
            if (mode == 1) {
                SDL_SetWindowSize(w->window, width, height);
            } else {
                SDL_SetWindowPosition(w->window, 0, 0);
                SDL_SetWindowSize(w->window, desktopW, desktopH);
            }
        }
        SDL_ShowWindow(w->window);
        if (mode != 2)
            SDL_RaiseWindow(w->window);
    }
    w->mode.width = mode == 2 ? desktopW : width;
    w->mode.height = mode == 2 ? desktopH : height;
}

WindowModeState GetWindowModeState(HWND window)
{
    const GameWindow* w = Get(window);
    if (!w)
        return {};
    WindowModeState state = w->mode;
    if (w->real) {
        const NWin32::CMaskedFloatTraps masked;
        const std::uint32_t flags = SDL_GetWindowFlags(w->window);
        state.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        state.borderless = (flags & SDL_WINDOW_BORDERLESS) != 0;
        SDL_GetWindowSize(w->window, &state.width, &state.height);
    }
    return state;
}

void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (GameWindow* w = Get(window))
        w->queue.push_back({message, wParam, lParam});
}

bool DispatchWindowMessages(HWND window, const WindowProc& proc)
{
    GameWindow* w = Get(window);
    if (!w)
        return false;
    if (!w->sizeSent) {
        w->sizeSent = true;
        int cw = 0, ch = 0;
        GetClientSize(window, cw, ch);
        w->queue.push_front({WM_SIZE, 0, MAKELPARAM(cw, ch)});
    }
    if (w->real) {
        const NWin32::CMaskedFloatTraps masked;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Translate(*w, e);
    }
    while (!w->queue.empty()) {
        const Message m = w->queue.front();
        w->queue.pop_front();
        if (m.message == WM_SETFOCUS)
            g_focus = window;
        else if (m.message == WM_KILLFOCUS && g_focus == window)
            g_focus = nullptr;
        else if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) {
            g_cursor.x = static_cast<std::int16_t>(m.lParam & 0xFFFF);
            g_cursor.y = static_cast<std::int16_t>((m.lParam >> 16) & 0xFFFF);
        }
        ApplyKeyState(m);
        if (proc)
            proc(window, m.message, m.wParam, m.lParam);
        else
            DefWindowProcA(window, m.message, m.wParam, m.lParam);
        // The procedure may have destroyed the window, and its queue with it.
        if (!Get(window))
            return false;
    }
    return !w->closeRequested;
}

bool WindowCloseRequested(HWND window)
{
    const GameWindow* w = Get(window);
    return w && w->closeRequested;
}

void SetHeadlessWindowShown(HWND window, bool visible, bool minimised)
{
    if (GameWindow* w = Get(window); w && !w->real) {
        w->headlessHidden = !visible;
        w->headlessMinimised = minimised;
    }
}

void SetWindowCursor(HWND window, int id, const Picture& picture, int hotX, int hotY)
{
    GameWindow* w = Get(window);
    if (!w || picture.Empty() || hotX < 0 || hotY < 0 || hotX >= picture.width || hotY >= picture.height ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return;
    w->cursorId = id;
    if (!w->real)
        return;
    const NWin32::CMaskedFloatTraps masked;
    SDL_Cursor*& cursor = w->cursors[id];
    if (!cursor) {
        // SDL copies the pixels into the cursor it makes.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                               picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            cursor = SDL_CreateColorCursor(surface, hotX, hotY);
            SDL_FreeSurface(surface);
        }
    }
    if (cursor)
        SDL_SetCursor(cursor);
    else
        w->cursors.erase(id);
}

int ImmStatusWindowOpenings(HWND window)
{
    const GameWindow* w = Get(window);
    return w ? w->ime.statusOpenings : 0;
}

int WindowCursor(HWND window)
{
    const GameWindow* w = Get(window);
    return w ? w->cursorId : 0;
}

int UnchangedPresents(HWND window)
{
    const GameWindow* w = Get(window);
    return w ? w->unchanged : 0;
}

void WaitForWindowMessages(HWND window, int ms)
{
    const GameWindow* w = Get(window);
    if (!w || !w->real || !w->queue.empty() || ms <= 0)
        return;
    // Looked for every 10 ms: what the player does (or the window's own events) ends the wait
    // and stays in SDL's queue for the next dispatch.
    for (int waited = 0; waited < ms; waited += 10) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_QUIT, SDL_WINDOWEVENT) || SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL))
            return;
        SDL_Delay(static_cast<Uint32>(std::min(10, ms - waited)));
    }
}

int DisplayRefreshRate(HWND window)
{
    const GameWindow* w = Get(window);
    if (!w || !w->real)
        return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(w->window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void PresentFramebuffer(HWND window, const std::uint32_t* pixels, int width, int height)
{
    GameWindow* w = Get(window);
    if (!w || !w->real || !pixels || width <= 0 || height <= 0)
        return;
    const NWin32::CMaskedFloatTraps masked;
    SDL_Surface* surface = SDL_GetWindowSurface(w->window);
    if (!surface)
        return;
    const bool direct = surface->w == width && surface->h == height && surface->format->BytesPerPixel == 4 &&
                        surface->format->Rmask == 0x00FF0000u && surface->format->Gmask == 0x0000FF00u &&
                        surface->format->Bmask == 0x000000FFu;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (direct) {
        // Row by row into the surface, which holds the picture shown: rows that are the same
        // are neither copied nor sent to the display, and a picture the same in every row is
        // not shown again. A new surface, or a window uncovered meanwhile, takes it all.
        const bool whole = w->exposed || w->shownIn != surface;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return;
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        std::vector<SDL_Rect> rows;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            std::uint8_t* to = target + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
            if (!whole && std::memcmp(to, from, rowBytes) == 0)
                continue;
            std::memcpy(to, from, rowBytes);
            if (!rows.empty() && rows.back().y + rows.back().h == y)
                ++rows.back().h;
            else
                rows.push_back(SDL_Rect{0, y, width, 1});
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        w->shown.clear();
        w->shownIn = surface;
        if (rows.empty()) {
            ++w->unchanged;
            return;
        }
        w->exposed = false;
        w->unchanged = 0;
        SDL_UpdateWindowSurfaceRects(w->window, rows.data(), static_cast<int>(rows.size()));
        return;
    }
    // A window of another size: the picture is kept apart and shown scaled, with black bars.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!w->exposed && w->shownIn == surface && w->shown.size() == count &&
        std::memcmp(w->shown.data(), pixels, count * 4) == 0) {
        ++w->unchanged;
        return;
    }
    w->shown.assign(pixels, pixels + count);
    w->shownIn = surface;
    w->exposed = false;
    w->unchanged = 0;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(w->shown.data(), width, height, 32,
                                                              static_cast<int>(rowBytes), SDL_PIXELFORMAT_ARGB8888);
    if (!picture)
        return;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect area = PictureArea(*w);
    SDL_BlitScaled(picture, nullptr, surface, &area);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(w->window);
}

bool PresentSameAgain(HWND window)
{
    GameWindow* w = Get(window);
    if (!w || !w->real || w->exposed || !w->shownIn)
        return false;
    const NWin32::CMaskedFloatTraps masked;
    if (SDL_GetWindowSurface(w->window) != w->shownIn)
        return false;
    ++w->unchanged;
    return true;
}

bool DecodeBitmap(const void* bytes, std::size_t size, Picture& picture)
{
    return ReadBitmap(bytes, size, kPictureBitmap, picture);
}

bool LoadBitmapFile(const char* path, Picture& picture)
{
    return ReadBitmapFile(path, kPictureBitmap, picture);
}

Picture StretchPicture(const Picture& picture, int width, int height)
{
    Picture out;
    if (picture.Empty() || width < 1 || height < 1)
        return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::int64_t sy = (std::int64_t(y) * 2 + 1) * picture.height / (std::int64_t(height) * 2);
        const std::uint32_t* row = picture.pixels.data() + sy * picture.width;
        std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
            target[x] = row[(std::int64_t(x) * 2 + 1) * picture.width / (std::int64_t(width) * 2)];
    }
    return out;
}

}  // namespace NWin32
