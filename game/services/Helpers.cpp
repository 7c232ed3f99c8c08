/*
 * A set of independent helpers for the game's states: whole-number powers and rounding, hit tests,
 * window focus and input checks, sound levels, guarded rendering, the input-method screen and
 * code-page conversion. They keep no state of their own and work through the engine's and the
 * application's globals, many of which are checked for null before use.
 */
#include "services/Helpers.h"

#include "Simulation/Towns/ProductionData.h"
#include "services/CPluginStreams.h"
#include "services/IApplication.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Vantorra.h"

#include "Win32Compat.h"
#include "Win32Window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

// Squares the base for each bit of the exponent: for 3 to the 5th, bits 1 and 4 give 3 * 81 = 243.
// Unsigned arithmetic makes an overflow wrap and lets the lowest negative n be negated. A negative
// n divides as integers, so 10 to the -2 gives 0.
std::int32_t IntPow(std::int32_t a, std::int32_t n)
{
    const bool inverse = n < 0;
    std::uint32_t e = inverse ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    std::uint32_t base = static_cast<std::uint32_t>(a), result = 1;
    while (e) {
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    const std::int32_t power = static_cast<std::int32_t>(result);
    if (!inverse)
        return power;
    // 1 / 0 would trap: a power of 0 (a = 0) gives 0.
    return power == 0 ? 0 : 1 / power;
}

double RoundToDecimals(double x, std::int32_t n)
{
    const double scale = IntPow(10, n);
    // A negative n gives a scale of 0, and the division would trap: x is kept then.
    if (scale == 0)
        return x;
    // Halves go up, also below zero: with n = 2, 1.236 gives 1.24, and with n = 0, -2.5 gives -2.
    // The scale fits 32 bits up to n = 9.
    return std::floor(x * scale + 0.5) / scale;
}

std::size_t NarrowWideString(const char16_t* wide, std::string& out)
{
    out.clear();
    if (!wide)
        return 0;
    // Only the low byte survives, so characters above 0xFF turn into others: 0x0141 becomes 0x41,
    // "A".
    for (; *wide; ++wide)
        out.push_back(static_cast<char>(*wide & 0xff));
    return out.size();
}

bool RectCornerInRect(const NVelLib::CRect& a, const NVelLib::CRect& b)
{
    // Tests only the corners of b, so the order of arguments matters: a larger b that encloses a
    // has no corner inside it and gives false.
    return a.Contains({b.left, b.top}) || a.Contains({b.right, b.top}) || a.Contains({b.left, b.bottom}) ||
           a.Contains({b.right, b.bottom});
}

bool IsPointInDrawable(const NVelLib::CPoint& point, NVelLib::CDrawable& drawable)
{
    NVelLib::CPoint origin;
    drawable.AbsPos(origin);
    int width = 0;
    int height = 0;
    drawable.Size(width, height);
    // Both edges count as inside: an origin of 5 and a width of 10 accept x from 5 to 15.
    return point.x >= origin.x && point.x <= origin.x + width && point.y >= origin.y && point.y <= origin.y + height;
}

bool IsGameWindowActive()
{
    const HWND window = g_pApplication ? g_pApplication->GetWindow() : nullptr;
    // The window is tested first, since without one a null focus would compare equal to it.
    return window && GetFocus() == window;
}

void SetSoundActive(bool& stored, bool active)
{
    // The levels are set only on a change, so the stored flag must match what the streams were
    // last given.
    if (active == stored)
        return;
    stored = active;
    GetEffectStreams().SetMasterLevel(active ? 100 : 0);
    GetMusicStreams().SetMasterLevel(active ? 100 : 0);
}

bool IsKeyDownInGameWindow(int vk)
{
    const HWND window = g_pApplication ? g_pApplication->GetWindow() : nullptr;
    // The high bit tells that the key is down now; the low bit is ignored.
    return window && (GetAsyncKeyState(vk) & 0x8000) != 0 && GetFocus() == window;
}

bool IsCursorInGameWindow()
{
    const HWND window = g_pApplication ? g_pApplication->GetWindow() : nullptr;
    if (!window || GetFocus() != window)
        return false;
    POINT cursor;
    RECT rect;
    // Both calls give screen coordinates, and the window's rectangle includes its frame and title
    // bar.
    if (!GetCursorPos(&cursor) || !GetWindowRect(window, &rect))
        return false;
    return cursor.x >= rect.left && cursor.x <= rect.right && cursor.y >= rect.top && cursor.y <= rect.bottom;
}

bool RenderOrRedFrame(const char* state, const std::function<void()>& render)
{
    try {
        render();
        return true;
    } catch (NVantorra::IBaseException* e) {
        // Only engine exceptions, thrown as pointers, end here; others pass on to the caller. The
        // text is read before the exception is released.
        if (NVelLib::g_pEngineDevice)
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFFFF0000u, 1.0f, 0);
        if (e) {
            NOrvane::Log().Write(1, (std::string(state) + ": " + e->Text() + "\n").c_str());
            e->Release();
        }
        return false;
    }
}

NVelLib::CDrawable* CreateInputMethodScreen(const char* state)
{
    if (!NVelLib::g_pDrawableFab)
        return nullptr;
    NVelLib::CDrawable* screen = nullptr;
    try {
        screen = NVelLib::g_pDrawableFab->CreateType(nullptr, InputMethodScreenFile, "System_IMEScreen", nullptr);
    } catch (const NOrvane::CException& e) {
        // A broken screen file costs the input-method screen, not the state.
        NOrvane::Log().Write(1, (std::string(state) + ": " + InputMethodScreenFile + ": " + e.what() + "\n").c_str());
        return nullptr;
    }
    if (screen) {
        // The screen is handed back hidden, so the caller has to show it when needed.
        screen->Show(false);
        screen->Create();
    }
    return screen;
}

void DestroyDrawable(NVelLib::CDrawable*& drawable)
{
    if (drawable)
        drawable->Destroy();
    // Clears the caller's own pointer, so a second call does nothing.
    drawable = nullptr;
}

unsigned ReadNameCodePage()
{
    constexpr unsigned defaultCodePage = 1250;
    try {
        const auto ini = NProduction::OpenDataIni("scripts\\game.ini");
        if (!ini)
            return defaultCodePage;
        // A missing key gives the same default as a missing file or an exception.
        return static_cast<unsigned>(ini->GetPrivateProfileIntA("Loca", "CodePage", defaultCodePage));
    } catch (const std::exception&) {
        return defaultCodePage;
    }
}

std::u16string CodePageText(const std::string& bytes, unsigned codePage, std::size_t maxBytes)
{
    if (bytes.empty())
        return std::u16string();
    // Input beyond maxBytes is cut off, not refused.
    const int size = static_cast<int>(std::min(bytes.size(), maxBytes));
    std::vector<WCHAR> buffer(maxBytes + 1);
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, buffer.data(), static_cast<int>(maxBytes));
    if (n > 0)
        return std::u16string(buffer.data(), static_cast<std::size_t>(n));
    std::u16string wide;
    // Reached when the conversion fails: each byte becomes the character of the same number. The
    // unsigned cast keeps 0xE9 from turning into 0xFFE9.
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i)
        wide.push_back(static_cast<unsigned char>(bytes[i]));
    return wide;
}

bool CodePageBytes(const std::u16string& text, unsigned codePage, std::size_t maxBytes, std::string& bytes)
{
    if (text.empty())
        return false;
    std::vector<char> buffer(maxBytes + 1);
    BOOL usedDefault = 0;
    // For UTF-8 the system call fails unless the used-default pointer is null. A result longer
    // than maxBytes gives 0 and is refused below.
    const int n =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer.data(),
                            static_cast<int>(maxBytes), nullptr, codePage == CP_UTF8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    std::string out(buffer.data(), static_cast<std::size_t>(n));
    // An embedded zero would end the text early for readers of C strings. The caller's bytes stay
    // unchanged on every refusal.
    if (out.find('\0') != std::string::npos)
        return false;
    bytes = out;
    return true;
}
