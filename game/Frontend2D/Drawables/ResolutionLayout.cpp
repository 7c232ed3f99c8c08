/*
 * Reads positions and sizes from named template drawables, choosing the variant for the current
 * resolution set by a name suffix. One shared state holds the set, an optional window manager and
 * the edge rectangles. Choose the set and have the templates loaded before calling
 * FillEdgeScrollRects, because EdgeScrollRect returns only what that call stored.
 */
#include "Frontend2D/Drawables/ResolutionLayout.h"

#include "screens/CBaseControl.h"

#include "Src/CDrawable.h"
#include "Src/CWindowManager.h"

#include <array>

namespace NResolutionLayout {

namespace {

const SResolutionSet kSets[2] = {
    {"RESOLUTION_1024_768_TMPL_800x600.screen", "MAINMENU_LAYOUT_1024_768_800x600.screen", "_1024", 1024, 768},
    {"MenuLayout_1280.screen", "", "_1280", 1280, 1024},
};

// The position in this list is the index taken by EdgeScrollName and EdgeScrollRect, so reordering
// it changes what callers get.
const char* const kEdgeNames[kEdgeScrollCount] = {
    "TMPL_ScrollArea_left", "TMPL_ScrollArea_top", "TMPL_ScrollArea_right", "TMPL_ScrollArea_bottom",
    "TMPL_TL_1",            "TMPL_TR_1",           "TMPL_BL_1",             "TMPL_BR_1",
    "TMPL_TL_2",            "TMPL_TR_2",           "TMPL_BL_2",             "TMPL_BR_2",
};

struct SState {
    int set = 0;
    std::array<NVelLib::CRect, kEdgeScrollCount> edges{};
    NVelLib::CWindowManager* wm = nullptr;
};

SState& State()
{
    static SState state;
    return state;
}

// A manager set explicitly wins over the current one of CBaseControl.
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
    // With set 0, "TMPL_Dialoge" is looked up as "TMPL_Dialoge_1024".
    return wm->FindDrawable(name + ResolutionSet(State().set).suffix, 0);
}

}  // namespace

const SResolutionSet& ResolutionSet(int set)
{
    // Any number other than 1 falls back to set 0, so the index is always valid.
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
    // Only the pointer is kept; pass null before the manager is destroyed.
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

// The stored rectangles are a snapshot: call this again after the set or the templates change.
void FillEdgeScrollRects()
{
    for (int i = 0; i < kEdgeScrollCount; ++i) {
        NVelLib::CRect r = GetLayoutRect(kEdgeNames[i]);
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
        // In set 0 a 400 x 300 dialog lands at (312, 234).
        root->SetAbsPos((set.width - w) / 2, (set.height - h) / 2);
        return;
    }
    const NVelLib::CPoint p = GetLayoutPos("TMPL_Dialoge");
    const NVelLib::CRect r = GetLayoutRect("TMPL_Dialoge");
    // Left edge on the template's, centred in its height: with p.y = 100, a template height of 600
    // and h = 400, the top is at 200.
    root->SetAbsPos(p.x, p.y + (r.Height() - h) / 2);
}

void ResetResolutionLayout()
{
    // Also forgets the window manager, so lookups use CBaseControl's again.
    State() = SState();
}

}  // namespace NResolutionLayout
