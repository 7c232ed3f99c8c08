/*
 * Answers town queries through installed function pointers: Find and FindAt use their finder when
 * one is set and otherwise search the walk. SetWalker has to be called before SetFinders, because
 * it clears the finders.
 */
#include "Simulation/Towns/TownLocator.h"

namespace NTownLocator {

namespace {
Walker g_walker = nullptr;
PositionFinder g_findAt = nullptr;
HandleFinder g_findHandle = nullptr;
}  // namespace

void SetWalker(Walker walker)
{
    g_walker = walker;
    // Finders of the former walker could name towns that the new walk does not give.
    g_findAt = nullptr;
    g_findHandle = nullptr;
}

void SetFinders(PositionFinder at, HandleFinder handle)
{
    g_findAt = at;
    g_findHandle = handle;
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

namespace {
// The first town of the walk for which matches(town) holds.
template <class Match>
bool FirstOfWalk(Match&& matches, STown& out)
{
    // The callback returns true to go on and false at the first match. out stays untouched when
    // nothing matches or no walker is set.
    bool found = false;
    ForEach([&](const STown& t) {
        if (!matches(t))
            return true;
        out = t;
        found = true;
        return false;
    });
    return found;
}
}  // namespace

bool Find(CStadtHandle handle, STown& out)
{
    if (g_findHandle != nullptr)
        return g_findHandle(handle, out);
    return FirstOfWalk([&](const STown& t) { return t.handle.GetValue() == handle.GetValue(); }, out);
}

bool FindAt(MapPos pos, STown& out)
{
    if (g_findAt != nullptr)
        return g_findAt(pos, out);
    return FirstOfWalk([&](const STown& t) { return t.pos == pos; }, out);
}

}  // namespace NTownLocator
