#include "Simulation/Towns/TownLocator.h"

namespace NTownLocator {

namespace {
Walker g_walker = nullptr;
}

void SetWalker(Walker walker)
{
    g_walker = walker;
}

Walker GetWalker()
{
    return g_walker;
}

void ForEachTown(Visitor visit, void* context)
{
    if (g_walker != nullptr)
        g_walker(visit, context);
}

bool Find(CStadtHandle handle, STown& out)
{
    bool found = false;
    ForEach([&](const STown& t) {
        if (t.handle.GetValue() != handle.GetValue())
            return true;
        out = t;
        found = true;
        return false;
    });
    return found;
}

}  // namespace NTownLocator
