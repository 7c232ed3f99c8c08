// Where windows and panels go on the real display: the named template drawables of the hidden
// layout screens, each once per resolution set with the set's suffix ("_1024"), the twelve
// edge-scroll rectangles of the map and the placement of dialogs. Process-wide, main thread.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <string>

namespace NVelLib {
class CDrawable;
class CObject;
class CWindowManager;
}  // namespace NVelLib

class CBaseControl;
class CExTooltip;

namespace NResolutionLayout {

constexpr int kEdgeScrollCount = 12;

struct SResolutionSet {
    const char* firstScreen;
    const char* secondScreen;
    const char* suffix;
    int width;
    int height;
};
// The sets by number: 0 is 1024 x 768 (the one in use), 1 is 1280 x 1024.
const SResolutionSet& ResolutionSet(int set);
int GetResolutionLayoutIndex();
// Makes the set current (the loading of its screens goes through the drawable factory).
void SetResolutionLayoutIndex(int set);

// The window manager the templates are looked up in; the current client's when not set.
void SetLayoutWindowManager(NVelLib::CWindowManager* wm);

// The position of the template drawable named name + the current suffix; (0, 0) when none.
NVelLib::CPoint GetLayoutPos(const std::string& name);
// Its rectangle; top 0, left 0, bottom 1, right 1 when none.
NVelLib::CRect GetLayoutRect(const std::string& name);

// The edge-scroll rectangles: 0-3 the left, top, right and bottom edges, 4-11 the corners.
const char* EdgeScrollName(int index);
// Each rectangle moved by its template's position, from the current layout.
void FillEdgeScrollRects();
// The rectangle of the last fill; a 0 rectangle for an index outside 0-11.
NVelLib::CRect EdgeScrollRect(int index);

// Centred on the current set's display, or at the left edge of "TMPL_Dialoge" and centred in
// its height; the root is placed at that absolute position.
void PlaceDialogRoot(NVelLib::CDrawable* root, bool centred);
// The same for a controller's root; nothing without one.
void PlaceDialog(CBaseControl* controller, bool centred);
// Logs where a drawable stands on the display: "<what> at x y width height" (nothing for null).
void LogPlace(const std::string& what, NVelLib::CDrawable* d);

// Creates a screen file under the parent (none by default) through the drawable factory,
// created and hidden.
// Throws "Could not screenfile: '%s'" when it cannot be built and "Invalid type! 'CScreen'
// expected! Could not load screen '%s'" when it is no screen.
NVelLib::CDrawable* LoadLayoutScreen(const std::string& file, NVelLib::CObject* parent = nullptr);
// Unloads both sets, makes the set current, loads its two layout screens hidden and fills the
// edge-scroll rectangles. A set that does not load whole throws and leaves no screen loaded.
void LoadResolutionLayout(int set);
// Destroys every loaded layout screen of both sets.
void UnloadResolutionLayouts();
// A loaded layout screen (which 0 or 1) of a set, or null.
NVelLib::CDrawable* LayoutScreen(int set, int which);

// Gives the extended tool tip its template "TMPL_TooltipEx" of "LAYOUT_800x600.screen" and keeps
// it inside 1280 x 1024; the layout screen is loaded for this only (the same exceptions as
// above) and destroyed again. Without the template the tool tip is left as it is.
void LoadTooltipTemplate(CExTooltip& tooltip);

// Unloads the layouts; back to set 0 with empty edge-scroll rectangles and the current
// client's window manager.
void ResetResolutionLayout();

}  // namespace NResolutionLayout

// The visible part of a full-screen view: the layout's "DisplaySize" at its place.
NVelLib::CRect GetDisplayRect();
// The rectangle moved by the point, its width and height kept.
NVelLib::CRect OffsetRect(const NVelLib::CRect& rect, const NVelLib::CPoint& point);
