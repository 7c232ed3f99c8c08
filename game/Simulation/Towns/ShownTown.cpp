/*
 * Keeps one process-wide pair of town handle and layout, which SetShownTown replaces as a whole
 * and the getters read.
 */
#include "Simulation/Towns/ShownTown.h"

namespace {

struct SShown {
    CStadtHandle town;
    ITownLayout* layout = nullptr;
};

SShown& Shown()
{
    static SShown shown;
    return shown;
}

}  // namespace

void SetShownTown(CStadtHandle town, ITownLayout* layout)
{
    // A null layout or a handle of another type clears both, so neither is set alone.
    Shown() = layout != nullptr && town.GetTypeId() == CStadtHandle::TYPE_ID ? SShown{town, layout} : SShown{};
}

CStadtHandle GetShownTown()
{
    return Shown().town;
}

ITownLayout* GetShownLayout()
{
    return Shown().layout;
}

ITownLayout* GetShownLayout(CStadtHandle town)
{
    const SShown& s = Shown();
    return s.layout != nullptr && s.town == town ? s.layout : nullptr;
}
