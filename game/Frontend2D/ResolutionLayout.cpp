/*
 * Finds named template drawables on hidden layout screens and derives positions from them for
 * dialogs, edge-scroll areas and the tool tip. One shared state holds the current set, its
 * screens, the filled edge rectangles and an optional window manager. A lookup adds the current
 * set's suffix to the name, so the set must be chosen and its screens loaded before positions mean
 * anything; until then the lookups give their defaults. Edge rectangles are a snapshot and need a
 * new fill after the layout changes.
 */
#include "Frontend2D/ResolutionLayout.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CExTooltip.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "Src/CDrawable.h"
#include "Src/CWindowManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace NResolutionLayout {

namespace {

// Layout files give any 32-bit positions and sizes; a sum of them stays at the range's end.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

const SResolutionSet kSets[2] = {
    {"RESOLUTION_1024_768_TMPL_800x600.screen", "MAINMENU_LAYOUT_1024_768_800x600.screen", "_1024", 1024, 768},
    {"MenuLayout_1280.screen", "", "_1280", 1280, 1024},
};

// The order is the index used by EdgeScrollName and EdgeScrollRect; the suffix is left off because
// FindTemplate adds it.
const char* const kEdgeNames[kEdgeScrollCount] = {
    "TMPL_ScrollArea_left",
    "TMPL_ScrollArea_top",
    "TMPL_ScrollArea_right",
    "TMPL_ScrollArea_bottom",
    "TMPL_TL_1",
    "TMPL_TR_1",
    "TMPL_BL_1",
    "TMPL_BR_1",
    "TMPL_TL_2",
    "TMPL_TR_2",
    "TMPL_BL_2",
    "TMPL_BR_2",
};

constexpr const char* kTooltipLayoutScreen = "LAYOUT_800x600.screen";
constexpr const char* kTooltipTemplate = "TMPL_TooltipEx";
constexpr int kTooltipRight = 1280;
constexpr int kTooltipBottom = 1024;

// The pointer may be used only while the token is alive, since the screen can be deleted
// elsewhere. An empty slot has an expired token and so reads as no screen.
struct SHeldScreen {
    NVelLib::CDrawable* screen = nullptr;
    std::weak_ptr<void> alive;
};

struct SState {
    int set = 0;
    // The first and second layout screen of each set.
    std::array<SHeldScreen, 4> screens{};
    std::array<NVelLib::CRect, kEdgeScrollCount> edges{};
    NVelLib::CWindowManager* wm = nullptr;
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
SState& State()
{
    static SState state;
    return state;
}

NVelLib::CWindowManager* LookupManager()
{
    if (State().wm != nullptr)
        return State().wm;
    return CBaseControl::CurrentWindowManager();
}

NVelLib::CDrawable* FindTemplate(const std::string& name)
{
    NVelLib::CWindowManager* wm = LookupManager();
    if (wm == nullptr)
        return nullptr;
    // With set 0 current, "TMPL_TL_1" is looked up as "TMPL_TL_1_1024".
    return wm->FindDrawable(name + ResolutionSet(State().set).suffix, 0);
}

}  // namespace

const SResolutionSet& ResolutionSet(int set)
{
    // Every number but 1 means set 0, so the table index stays in range; LayoutScreen instead
    // answers null for an unknown set.
    return kSets[set == 1 ? 1 : 0];
}

int GetResolutionLayoutIndex()
{
    return State().set;
}

void SetResolutionLayoutIndex(int set)
{
    State().set = set == 1 ? 1 : 0;
}

void SetLayoutWindowManager(NVelLib::CWindowManager* wm)
{
    State().wm = wm;
}

NVelLib::CPoint GetLayoutPos(const std::string& name)
{
    NVelLib::CPoint p;
    if (NVelLib::CDrawable* d = FindTemplate(name))
        d->Pos(p);
    return p;
}

NVelLib::CRect GetLayoutRect(const std::string& name)
{
    if (NVelLib::CDrawable* d = FindTemplate(name))
        return d->Rect();
    return NVelLib::CRect(0, 0, 1, 1);
}

const char* EdgeScrollName(int index)
{
    return index >= 0 && index < kEdgeScrollCount ? kEdgeNames[index] : "";
}

void FillEdgeScrollRects()
{
    for (int i = 0; i < kEdgeScrollCount; ++i) {
        NVelLib::CRect r = GetLayoutRect(kEdgeNames[i]);
        // A missing template leaves the default rectangle 0, 0, 1, 1 unmoved at the top left
        // corner.
        r.Offset(GetLayoutPos(kEdgeNames[i]));
        State().edges[static_cast<std::size_t>(i)] = r;
    }
}

NVelLib::CRect EdgeScrollRect(int index)
{
    if (index < 0 || index >= kEdgeScrollCount)
        return NVelLib::CRect();
    return State().edges[static_cast<std::size_t>(index)];
}

void PlaceDialogRoot(NVelLib::CDrawable* root, bool centred)
{
    if (root == nullptr)
        return;
    int w = 0, h = 0;
    root->Size(w, h);
    if (centred) {
        const SResolutionSet& set = ResolutionSet(State().set);
        // The 64-bit difference cannot overflow, whatever size the layout gives. A 600 wide dialog
        // on 1024 stands at x = 212; one 1200 wide starts at -88, overhanging both sides equally.
        root->SetAbsPos(Clamp32((std::int64_t{set.width} - w) / 2), Clamp32((std::int64_t{set.height} - h) / 2));
        return;
    }
    const NVelLib::CPoint p = GetLayoutPos("TMPL_Dialoge");
    const NVelLib::CRect r = GetLayoutRect("TMPL_Dialoge");
    // With the template at y 100, its height 500 and a dialog height of 300, y becomes 100 + 100 =
    // 200.
    root->SetAbsPos(p.x, Clamp32(p.y + (std::int64_t{r.Height()} - h) / 2));
}

void PlaceDialog(CBaseControl* controller, bool centred)
{
    if (controller != nullptr)
        PlaceDialogRoot(controller->GetRoot(), centred);
}

void LogPlace(const std::string& what, NVelLib::CDrawable* d)
{
    if (d == nullptr)
        return;
    NVelLib::CPoint at;
    d->AbsPos(at);
    int w = 0, h = 0;
    d->Size(w, h);
    // Sizes may be negative, so the log gets their absolute values.
    NOrvane::Log().Write(4, (what + " at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                             std::to_string(std::abs(w)) + " " + std::to_string(std::abs(h)) + "\n")
                                .c_str());
}

NVelLib::CDrawable* LoadLayoutScreen(const std::string& file, NVelLib::CObject* parent)
{
    // A missing factory and an empty file name end in the same exception as a file that cannot be
    // built.
    NVelLib::CDrawable* screen = NVelLib::g_pDrawableFab != nullptr && !file.empty()
                                     ? NVelLib::g_pDrawableFab->CreateType(parent, file.c_str(), nullptr, nullptr)
                                     : nullptr;
    if (screen == nullptr)
        throw NOrvane::CException(0, "Could not screenfile: '%s'", file.c_str());
    // The type is checked before Create, so a drawable of the wrong type is simply deleted.
    if (screen->ClassName() != "CScreen") {
        delete screen;
        throw NOrvane::CException(0, "Invalid type! 'CScreen' expected! Could not load screen '%s'", file.c_str());
    }
    screen->Create();
    screen->Show(false);
    return screen;
}

void UnloadResolutionLayouts()
{
    for (SHeldScreen& held : State().screens) {
        NVelLib::CDrawable* screen = held.alive.expired() ? nullptr : held.screen;
        // The slot is emptied before Destroy runs, so nothing called from there can find the dying
        // screen in it.
        held = SHeldScreen();
        if (screen != nullptr && screen->IsCreated())
            screen->Destroy();
    }
}

void LoadResolutionLayout(int set)
{
    UnloadResolutionLayouts();
    // Has to precede the fill of the edge rectangles, whose lookups use the current set's suffix.
    // It is not undone when loading fails.
    SetResolutionLayoutIndex(set);
    const SResolutionSet& s = ResolutionSet(State().set);
    // Each set owns two neighbouring slots: set 1 uses 2 and 3.
    const int first = State().set * 2;
    try {
        for (int i = 0; i < 2; ++i) {
            NVelLib::CDrawable* screen = LoadLayoutScreen(i == 0 ? s.firstScreen : s.secondScreen);
            // Stored at once, so that a failure of the second screen lets the handler below find
            // and destroy the first.
            State().screens[static_cast<std::size_t>(first + i)] = {screen, screen->AliveToken()};
        }
    } catch (...) {
        // A set that cannot be loaded whole leaves none of its screens behind.
        UnloadResolutionLayouts();
        throw;
    }
    FillEdgeScrollRects();
}

NVelLib::CDrawable* LayoutScreen(int set, int which)
{
    if (set < 0 || set > 1 || which < 0 || which > 1)
        return nullptr;
    const SHeldScreen& held = State().screens[static_cast<std::size_t>(set * 2 + which)];
    return held.alive.expired() ? nullptr : held.screen;
}

void LoadTooltipTemplate(CExTooltip& tooltip)
{
    NVelLib::CDrawable* screen = LoadLayoutScreen(kTooltipLayoutScreen);
    const std::weak_ptr<void> alive = screen->AliveToken();
    // Destroys the screen on every way out, the early return and exceptions included. It refers to
    // alive, which must therefore be declared before it.
    struct SDestroy {
        NVelLib::CDrawable* screen;
        const std::weak_ptr<void>& alive;
        ~SDestroy()
        {
            if (!alive.expired() && screen->IsCreated())
                screen->Destroy();
        }
    } destroy{screen, alive};
    NVelLib::CWindowManager* wm = LookupManager();
    // Looked up by its bare name, without a set's suffix, unlike the other templates.
    NVelLib::CDrawable* frame = wm != nullptr ? wm->FindDrawable(kTooltipTemplate, 0) : nullptr;
    if (frame == nullptr)
        return;
    frame->Show(true);
    tooltip.SetTemplate(frame);
    // CRect takes top, left, bottom, right, so the bottom limit comes before the right one.
    tooltip.SetKeepInside(NVelLib::CRect(0, 0, kTooltipBottom, kTooltipRight));
}

void ResetResolutionLayout()
{
    // Must come before the reset: a fresh state would drop the pointers and leave the screens
    // undestroyed.
    UnloadResolutionLayouts();
    State() = SState();
}

}  // namespace NResolutionLayout

NVelLib::CRect GetDisplayRect()
{
    return OffsetRect(NResolutionLayout::GetLayoutRect("DisplaySize"), NResolutionLayout::GetLayoutPos("DisplaySize"));
}

// FromXYWH takes x before y, unlike the CRect constructor. Left 10 moved by 20 gives 30, and a sum
// beyond 32 bits stops at the limit instead of wrapping round.
NVelLib::CRect OffsetRect(const NVelLib::CRect& rect, const NVelLib::CPoint& point)
{
    // The rectangle's own set-up keeps its far edges inside the range.
    return NVelLib::CRect::FromXYWH(NResolutionLayout::Clamp32(std::int64_t{rect.left} + point.x),
                                    NResolutionLayout::Clamp32(std::int64_t{rect.top} + point.y), rect.Width(),
                                    rect.Height());
}
