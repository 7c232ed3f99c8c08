// Small helpers shared by several subsystems: integer powers, decimal rounding, a wide-to-narrow
// copy, the code page of typed file names, a rectangle test and a point-in-drawable test.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <cstdint>
#include <functional>
#include <string>

// a to the power of n by repeated squaring; a negative n gives 1 / a^-n (integer division).
std::int32_t IntPow(std::int32_t a, std::int32_t n);

// floor(x * 10^n + 0.5) / 10^n.
double RoundToDecimals(double x, std::int32_t n);

// out gets the low byte of every 16-bit character; returns the count.
std::size_t NarrowWideString(const char16_t* wide, std::string& out);

// The code page of the names the player types for files (savegames, route files):
// "scripts\game.ini" [Loca] CodePage, 1250 without the file or key.
unsigned ReadNameCodePage();
// The shown text of a file name in the code page; bytes it cannot convert are widened one by one.
std::u16string CodePageText(const std::string& bytes, unsigned codePage, std::size_t maxBytes);
// The file name of a typed text: false (nothing stored) when the text does not convert exactly
// into the code page, holds a zero byte or passes maxBytes, so two texts never map to one file.
bool CodePageBytes(const std::u16string& text, unsigned codePage, std::size_t maxBytes, std::string& bytes);

// Whether a contains one of b's corners (top-left, top-right, bottom-left, bottom-right).
bool RectCornerInRect(const NVelLib::CRect& a, const NVelLib::CRect& b);

namespace NVelLib {
class CDrawable;
}

// Whether the point lies in the drawable's rectangle at its absolute position (edges included).
bool IsPointInDrawable(const NVelLib::CPoint& point, NVelLib::CDrawable& drawable);
// The main window is the active one (it has the focus).
bool IsGameWindowActive();
// A game state's sound switch: when active differs from the stored value, it is stored and the
// effects' and then the music's master level become 100 (active) or 0.
void SetSoundActive(bool& stored, bool active);
// The key is held now and the main window has the keyboard focus.
bool IsKeyDownInGameWindow(int vk);
// The main window has the focus and the cursor lies in its window rectangle (edges included).
bool IsCursorInGameWindow();
// A game state's drawing: an engine error inside it paints the frame opaque red (colour and
// depth cleared), is reported to the log under the state's name and released; true when the
// drawing went through.
bool RenderOrRedFrame(const char* state, const std::function<void()>& render);

// The input-method screen "scripts/System_IMEScreen_800x600.screen", hidden, its content made;
// null when the data has none, and (logged under the state's name) when its file is broken.
NVelLib::CDrawable* CreateInputMethodScreen(const char* state);
constexpr const char* InputMethodScreenFile = "scripts/System_IMEScreen_800x600.screen";
// Destroys the drawable when there is one and forgets it.
void DestroyDrawable(NVelLib::CDrawable*& drawable);
