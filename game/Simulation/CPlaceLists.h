// The lists a town (or a pirate island) keeps of what lies at it: the convoys there, the ships in
// its harbour, the ships for sale, and its guard convoy. The harbour scene that shows them is
// the sea battle's and is built on demand.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CPlaceLists {
public:
    CHandleList Convoys{CConvoyHandle::TYPE_ID};
    CHandleList HarbourShips{CSchiffHandle::TYPE_ID};
    CHandleList ShipsForSale{CSchiffHandle::TYPE_ID};
    CConvoyHandle Guard;

    // Keeps at most one guard (a convoy in state 5 at the place): the guard named stays when it
    // still guards, else the first guarding convoy becomes it; every other guarding convoy goes
    // back to state 2. Without a guarding convoy there is no guard.
    void UpdateGuard();

    // The three lists, then the guard as u32 (a handle of another type reads as no guard).
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
};

// The lists of a town as the convoys reach them: its place lists and its trade-convoy list. The
// town installs the lookup; without it no town has lists.
struct STownLists {
    CPlaceLists* places = nullptr;
    CHandleList* tradeConvoys = nullptr;
};
using TownListsLookup = STownLists (*)(CStadtHandle town);
void SetTownListsLookup(TownListsLookup lookup);
STownLists TownListsOf(CStadtHandle town);
