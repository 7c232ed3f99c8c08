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

// Installs the walker (null: no towns).
void SetWalker(Walker walker);
Walker GetWalker();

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

}  // namespace NTownLocator
