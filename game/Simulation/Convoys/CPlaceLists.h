// The lists a town (or a pirate island) keeps of what lies at it: the convoys there, the ships in
// its harbour, the ships for sale, and its guard convoy, and the picture of its harbour that
// shows them, built on demand when the town is shown.
#pragma once

#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Templates/CHandleArray.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>

class CKonvoi;
class CSchiff;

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

    // The three lists, then the guard as u32 (a handle of another type reads as no guard). A
    // read drops the harbour picture; it is built again when the town is next shown.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v)
    {
        v.Block(Convoys);
        v.Block(HarbourShips);
        v.Block(ShipsForSale);
        v.Handle(Guard);
        if constexpr (V::IS_READER)
            m_picture.reset();
    }

    // The harbour picture, null until it is built.
    CHarbourPicture* Picture() { return m_picture.get(); }
    const CHarbourPicture* Picture() const { return m_picture.get(); }
    // Builds the picture unless it is there already (then the one there is kept); either way the
    // picture is returned.
    CHarbourPicture& BuildPicture(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x,
                                  std::uint8_t y);
    void DropPicture() { m_picture.reset(); }
    // The picture's models of convoys and ships; each does nothing while the picture is not built.
    // A convoy in a battle shows the player's flag and the battle mark, any other its nation's
    // flag and bit 18 of its flags; both show their condition. A convoy that came in from the
    // sea (sailIn) sails in to its berth.
    void AddConvoyModel(const CKonvoi& convoy, bool sailIn = false);
    // Type and condition again, and the flag of the convoy's nation.
    void UpdateConvoyModel(const CKonvoi& convoy);
    // The model goes at once when the convoy is gone or not at sea (in a battle, sunk, at another
    // place); a convoy that left for the sea sails out first.
    void RemoveConvoyModel(CConvoyHandle convoy);
    // A player's ship laid up in the harbour, with its hull out of its most: it lies still, one of
    // each ship type at a berth.
    void AddShipModel(const CSchiff& ship);
    void UpdateShipCondition(const CSchiff& ship);
    // A ship that left the harbour list leaves the picture.
    void RemoveShipModel(CSchiffHandle ship);

private:
    std::unique_ptr<CHarbourPicture> m_picture;
};

// The lists of a town as the convoys reach them: its place lists and its trade-convoy list. The
// town installs the lookup; without it no town has lists.
struct STownLists {
    CPlaceLists* places = nullptr;
    CHandleArray* tradeConvoys = nullptr;
};
// The damage class 0-4 of a value out of its maximum: 0 when whole, else by fifths (4 for the
// first fifth).
std::uint8_t GetDamageClass(std::int32_t value, std::int32_t maximum);

using TownListsLookup = STownLists (*)(CStadtHandle town);
void SetTownListsLookup(TownListsLookup lookup);
STownLists TownListsOf(CStadtHandle town);
