// The towns as the sea map asks for them: a walk over the town slot array in its used-slot
// order, giving each town's handle and map position. The owner of the town slot array installs
// the walker; until one is installed there are no towns on the map.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CObjectHandle.h"

namespace NTownLocator {

struct STown {
    CStadtHandle handle;
    MapPos pos;
};

// Answers false to stop the walk.
using Visitor = bool (*)(void* context, const STown& town);
using Walker = void (*)(Visitor visit, void* context);

using PositionFinder = bool (*)(MapPos pos, STown& out);
using HandleFinder = bool (*)(CStadtHandle handle, STown& out);

// Installs the walker (null: no towns) and drops the finders.
void SetWalker(Walker walker);
Walker GetWalker();
// Installs finders that answer FindAt and Find as a walk would, without a call for every town
// (null: the walk answers).
void SetFinders(PositionFinder at, HandleFinder handle);

// Walks every town.
void ForEachTown(Visitor visit, void* context);

// Calls f(const STown&) for every town; f answers false to stop.
template <class F>
void ForEach(F&& f)
{
    ForEachTown([](void* c, const STown& t) { return (*static_cast<F*>(c))(t); }, &f);
}

// The town of a handle that names a town in use; false when none does.
bool Find(CStadtHandle handle, STown& out);
// The first town of the walk that lies at a map position; false when none does.
bool FindAt(MapPos pos, STown& out);

}  // namespace NTownLocator
