// Showing pictures in a real window, on a virtual X display of the test's own (skipped without
// Xvfb): the picture goes into the window's surface row by row, a picture the same as the shown
// one is not shown again (counted as unchanged) unless the window was uncovered meanwhile, and a
// window of another size shows it scaled with bars, the mouse coming back in picture pixels.
#include "Win32Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// SDL's video start leaves the system bus library's connection buffer behind; it is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

// An Xvfb of its own for the test, DISPLAY pointing at it while it lives.
class CVirtualDisplay {
public:
    CVirtualDisplay()
    {
        const char* xvfb = access("/usr/bin/Xvfb", X_OK) == 0 ? "/usr/bin/Xvfb" : nullptr;
        int fds[2];
        if (!xvfb || pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string display;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display.push_back(c);
        close(fds[0]);
        if (display.empty())
            return;
        if (const char* old = std::getenv("DISPLAY"))
            m_oldDisplay = old, m_hadDisplay = true;
        if (const char* old = std::getenv("TM2_WINDOW"))
            m_oldMode = old, m_hadMode = true;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        unsetenv("TM2_WINDOW");
        m_ready = true;
    }
    ~CVirtualDisplay()
    {
        if (m_hadDisplay)
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (m_hadMode)
            setenv("TM2_WINDOW", m_oldMode.c_str(), 1);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
    bool m_hadDisplay = false, m_hadMode = false;
    std::string m_oldDisplay, m_oldMode;
};

constexpr int W = 64, H = 48;

std::vector<std::uint32_t> Picture(std::uint32_t seed)
{
    std::vector<std::uint32_t> p(static_cast<std::size_t>(W) * H);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = 0xFF000000u | ((static_cast<std::uint32_t>(i) * 2654435761u + seed) & 0x00FFFFFFu);
    return p;
}

// The window's surface (what the window shows) in 0x00RRGGBB words, rows from the top.
std::vector<std::uint32_t> Shown(int& width, int& height)
{
    std::vector<std::uint32_t> out;
    SDL_Window* window = SDL_GetKeyboardFocus();
    for (Uint32 id = 1; !window && id < 16; ++id)
        window = SDL_GetWindowFromID(id);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return out;
    width = surface->w;
    height = surface->h;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < width; ++x)
            out.push_back(row[x] & 0x00FFFFFFu);
    }
    return out;
}

std::vector<std::uint32_t> Rgb(std::vector<std::uint32_t> p)
{
    for (std::uint32_t& v : p)
        v &= 0x00FFFFFFu;
    return p;
}

void Dispatch(HWND window, std::vector<LPARAM>* moves = nullptr)
{
    NWin32::DispatchWindowMessages(window, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (moves && m == WM_MOUSEMOVE)
            moves->push_back(lp);
        return DefWindowProcA(w, m, wp, lp);
    });
}

}  // namespace

TEST(WindowPresent, SamePictureIsNotShownAgainAChangedRowIsAndUncoveringShowsItAnew)
{
    CVirtualDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "Xvfb is not installed";
    HWND window = NWin32::CreateGameWindow("present", W, H);
    ASSERT_TRUE(NWin32::IsRealWindow(window));
    Dispatch(window);
    const std::vector<std::uint32_t> a = Picture(1);
    std::vector<std::uint32_t> b = a;
    b[static_cast<std::size_t>(H - 1) * W + W - 1] ^= 0x00010101u;  // the last pixel of the last row
    std::vector<std::uint32_t> c = a;
    c[0] ^= 0x00000001u;  // the first pixel of the first row

    EXPECT_FALSE(NWin32::PresentSameAgain(window)) << "nothing shown yet";
    NWin32::PresentFramebuffer(window, a.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 0);
    int w = 0, h = 0;
    EXPECT_EQ(Shown(w, h), Rgb(a));
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    NWin32::PresentFramebuffer(window, a.data(), W, H);
    NWin32::PresentFramebuffer(window, a.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 2);
    // One pixel at either end of the picture is a new picture.
    for (const std::vector<std::uint32_t>* next : {&b, &c}) {
        NWin32::PresentFramebuffer(window, next->data(), W, H);
        EXPECT_EQ(NWin32::UnchangedPresents(window), 0);
        EXPECT_EQ(Shown(w, h), Rgb(*next));
    }
    // Only the alpha byte differs: the display shows no alpha, yet the picture counts as new.
    std::vector<std::uint32_t> d = c;
    d[5] &= 0x00FFFFFFu;
    NWin32::PresentFramebuffer(window, d.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 0);
    NWin32::PresentFramebuffer(window, d.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 1);
    // The caller that knows the picture is the same: counted without comparing.
    EXPECT_TRUE(NWin32::PresentSameAgain(window));
    EXPECT_EQ(NWin32::UnchangedPresents(window), 2);

    // Uncovered: the same picture is shown once more, then counts as unchanged again.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
    SDL_PushEvent(&exposed);
    Dispatch(window);
    EXPECT_FALSE(NWin32::PresentSameAgain(window)) << "uncovered: the picture is shown anew";
    EXPECT_EQ(NWin32::UnchangedPresents(window), 2);
    NWin32::PresentFramebuffer(window, d.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 0);
    EXPECT_EQ(Shown(w, h), Rgb(d));
    NWin32::PresentFramebuffer(window, d.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 1);
    EXPECT_TRUE(NWin32::PresentSameAgain(window));
    NWin32::DestroyGameWindow(window);

    // A headless window shows nothing: the same picture again is nothing either.
    setenv("TM2_WINDOW", "headless", 1);
    HWND headless = NWin32::CreateGameWindow("present", W, H);
    unsetenv("TM2_WINDOW");
    EXPECT_FALSE(NWin32::IsRealWindow(headless));
    EXPECT_FALSE(NWin32::PresentSameAgain(headless));
    NWin32::DestroyGameWindow(headless);
}

TEST(WindowPresent, AWiderWindowShowsThePictureScaledBetweenBarsAndMapsTheMouseBack)
{
    CVirtualDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "Xvfb is not installed";
    HWND window = NWin32::CreateGameWindow("present", W, H);
    ASSERT_TRUE(NWin32::IsRealWindow(window));
    NWin32::SetWindowMode(window, 1, 4 * W, 2 * H);  // twice as wide as the picture at its height
    int w = 0, h = 0;
    for (int i = 0; i < 100 && (w != 4 * W || h != 2 * H); ++i) {
        SDL_Delay(10);
        Dispatch(window);
        const std::vector<std::uint32_t> a = Picture(7);
        NWin32::PresentFramebuffer(window, a.data(), W, H);
        Shown(w, h);
    }
    ASSERT_EQ(w, 4 * W);
    ASSERT_EQ(h, 2 * H);
    const std::vector<std::uint32_t> a = Picture(7), before = Picture(8);
    NWin32::PresentFramebuffer(window, before.data(), W, H);
    NWin32::PresentFramebuffer(window, a.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 0);
    const std::vector<std::uint32_t> shown = Shown(w, h);
    // The picture doubled in the middle half, black bars left and right.
    const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x]; };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(W - 1, H), 0u);
    EXPECT_EQ(at(3 * W, H), 0u);
    EXPECT_EQ(at(W, 0), a[0] & 0x00FFFFFFu);
    EXPECT_EQ(at(W + 2 * 10 + 1, 2 * 5 + 1), a[5 * W + 10] & 0x00FFFFFFu);
    EXPECT_EQ(at(3 * W - 1, 2 * H - 1), a[static_cast<std::size_t>(H) * W - 1] & 0x00FFFFFFu);
    NWin32::PresentFramebuffer(window, a.data(), W, H);
    EXPECT_EQ(NWin32::UnchangedPresents(window), 1);

    // The mouse at window points comes back in picture pixels: the picture's first and last
    // column, and the bar left of it before the picture's edge.
    std::vector<LPARAM> moves;
    for (const int x : {W, W + 1, 3 * W - 1, W - 2}) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
        motion.motion.x = x;
        motion.motion.y = 2 * 7 + 1;
        SDL_PushEvent(&motion);
    }
    Dispatch(window, &moves);
    EXPECT_EQ(moves,
              (std::vector<LPARAM>{MAKELPARAM(0, 7), MAKELPARAM(0, 7), MAKELPARAM(W - 1, 7), MAKELPARAM(-1, 7)}));
    NWin32::DestroyGameWindow(window);
}

TEST(WindowPresent, AKeyMeetsTheCtrlStateItWasTypedWith)
{
    CVirtualDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "Xvfb is not installed";
    HWND window = NWin32::CreateGameWindow("keys", W, H);
    ASSERT_TRUE(NWin32::IsRealWindow(window));
    const auto push = [](Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    // Each key down: the key and whether Ctrl was down when the program read it.
    struct Seen {
        WPARAM key;
        bool control;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    const auto dispatch = [&] {
        NWin32::DispatchWindowMessages(window, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_KEYDOWN)
                seen.push_back({wp, (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0});
            return DefWindowProcA(w, m, wp, lp);
        });
    };
    // A burst read in one pass: Ctrl+A, then A alone, each with its own state.
    push(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    push(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    push(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    push(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    // The right Ctrl counts as well.
    push(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_RCTRL);
    dispatch();
    EXPECT_EQ(seen, (std::vector<Seen>{{'A', true}, {'A', false}, {'B', true}}));
    EXPECT_TRUE((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) << "the last key's state stays";

    // Ctrl's own event names the state it leaves, whatever its modifiers say.
    seen.clear();
    push(SDL_KEYUP, SDLK_b, SDL_SCANCODE_B, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE);
    dispatch();
    EXPECT_EQ(seen, (std::vector<Seen>{{VK_CONTROL, true}}));
    push(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    dispatch();
    EXPECT_FALSE((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) << "Ctrl let go";
    NWin32::DestroyGameWindow(window);
}
