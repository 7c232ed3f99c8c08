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

    // The first ship of the type offered for sale whose hull is whole; empty when none.
    CSchiffHandle FindSoundShip(std::uint8_t type) const;
    bool HasShip(CSchiffHandle ship) const;
    // Keeps one guard among the convoys guarding the town (state 5): the named guard while it
    // still guards, else the first guarding convoy; any other guard goes back to state 2.
    void UpdateGuard();
    // The town day's care of the ships offered: types above 16 and second sound ships of a type
    // are broken up, damaged ones are mended by a fiftieth of their hull.
    void DailyShipCare();
    // Offers a new ship of the type, built in the town for no trader, unless a sound one of the
    // type is offered already.
    void OfferShip(CStadtHandle town, std::uint8_t type);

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
// The damage class 0-4 of a value out of its maximum: 0 when whole, else by fifths (4 for the
// first fifth).
std::uint8_t GetDamageClass(std::int32_t value, std::int32_t maximum);

using TownListsLookup = STownLists (*)(CStadtHandle town);
void SetTownListsLookup(TownListsLookup lookup);
STownLists TownListsOf(CStadtHandle town);
