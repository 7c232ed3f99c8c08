// Everything with a place on the sea map: towns, pirate islands, battles, sea markers, convoys
// and storms. Map objects live in one chain sorted by x (16.16 fixed point), so that the
// question of who is near a point is answered by walking outwards from an object until the x
// distance exceeds the radius. The convoys among them are linked a second time, in a chain of
// their own that holds them in the same order as the full chain, for walks that look for convoys
// only (most objects near a convoy are towns). The convoys not marked as traders' are linked a
// third time, again in that order, for walks that pass over the traders' convoys (most convoys
// at sea, and the ones a warship's lookout never takes).
#pragma once

#include "Simulation/Events/CEventSource.h"
#include "Simulation/Map/MapPos.h"

#include <cstdint>

class CMemStream;

class CMapObject {
public:
    CMapObject();
    virtual ~CMapObject();
    // Whether the object still exists (a walk that calls out checks its snapshot with it).
    static bool IsAlive(const CMapObject* object);
    CMapObject(const CMapObject&) = delete;
    CMapObject& operator=(const CMapObject&) = delete;

    // Another object acts on this one (storms on convoys).
    virtual void OnTouch(std::uint32_t handle, std::int32_t amount);
    virtual void MarkVisible() { m_visible = 1; }
    // Walks over the map ask this of every object they pass; a convoy says so at its construction,
    // before it is first linked.
    bool IsConvoy() const { return m_isConvoy != 0; }
    // Marks a convoy as a trader's, or not: the mark decides whether it is in the chain of the
    // convoys that are no traders' (a convoy starts unmarked, in that chain while linked).
    void MarkTrader(bool trader);
    bool IsMarkedTrader() const { return m_isTrader != 0; }

    // Unlinks the object and places it at (x, y) + 0x7fff in 16.16 (not linked again).
    void SetPos(std::int32_t x, std::int32_t y);
    // Links the object in x order, searching from the start object.
    void InsertSorted(CMapObject* start);
    // Links the object where InsertSorted(start) would, searching from near, a linked object
    // close to the place (the town a convoy leaves): the chain is walked from there.
    void InsertSorted(CMapObject* start, CMapObject* near);
    // Takes the other object's position and links itself next to it.
    void InsertNear(CMapObject* other);
    // Moves to the packed map position (+ 0x8000) and restores the x order.
    void MoveTo(std::uint32_t packed);
    void Unlink();
    // Marks this object and every object within the radius as visible.
    void RevealAround(std::uint16_t radius);

    MapPos GetPosition() const { return MapPos(m_x >> 16, m_y >> 16); }
    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    CMapObject* GetNext() const { return m_next; }
    CMapObject* GetPrevious() const { return m_previous; }
    // The next and previous convoy in the full chain (null for an object that is no convoy).
    CMapObject* GetNextConvoy() const { return m_nextConvoy; }
    CMapObject* GetPreviousConvoy() const { return m_previousConvoy; }
    // The next and previous convoy in the full chain that is not marked as a trader's.
    CMapObject* GetNextNonTrader() const { return m_nextNonTrader; }
    CMapObject* GetPreviousNonTrader() const { return m_previousNonTrader; }
    bool IsLinked() const { return m_next != nullptr || m_previous != nullptr; }
    std::uint8_t IsVisible() const { return m_visible; }
    std::uint8_t WasVisible() const { return m_visibleBefore; }
    CEventSource& GetEventSource() { return m_events; }
    const CEventSource& GetEventSource() const { return m_events; }

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader; the records of the
    // objects on the map begin with it.
    template <class V>
    void Fields(V& v);

protected:
    // Swaps with neighbours until the chain is sorted again around this object.
    void RestoreOrder();
    // The same after a move by dx in x of an object whose chain was sorted: only the side it
    // moved towards can be out of order. Most steps pass no neighbour; that is answered here,
    // where the step is made.
    void RestoreOrderAfterStep(std::int32_t dx)
    {
        if (dx < 0 ? m_previous != nullptr && m_previous->m_x > m_x : dx > 0 && m_next != nullptr && m_next->m_x < m_x)
            MoveToPlaceAfterStep(dx);
    }
    void SetRaw(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
    }
    void AddStep(std::int32_t dx, std::int32_t dy)
    {
        m_x = std::int32_t(std::uint32_t(m_x) + std::uint32_t(dx));
        m_y = std::int32_t(std::uint32_t(m_y) + std::uint32_t(dy));
    }

    friend class CMapObjectList;
    std::uint8_t m_visible = 0;
    std::uint8_t m_visibleBefore = 0;
    std::uint8_t m_isConvoy = 0;

private:
    // The only places that change the chain; each keeps the convoy chain the convoys of the full
    // chain in its order, and the chain of the convoys that are no traders' those of the convoy
    // chain.
    void LinkAfter(CMapObject* p);
    void LinkBefore(CMapObject* p);
    void SwapWithPrevious();
    // RestoreOrderAfterStep once the object has passed the neighbour on the side dx points to.
    void MoveToPlaceAfterStep(std::int32_t dx);
    // The chains' primitives, for the chain the two link members form: links o between
    // before and after (either may be null); takes this object out.
    using Link = CMapObject* CMapObject::*;
    static void Join(CMapObject* before, CMapObject* o, CMapObject* after, Link next, Link previous);
    void Leave(Link next, Link previous);
    // Links a convoy just linked into the full chain next to the nearest convoy there, and into
    // the chain of the convoys that are no traders' unless it is marked as a trader's.
    void LinkConvoy();
    // Links a convoy of the convoy chain into the chain of the convoys that are no traders'.
    void LinkNonTrader();
    // Links this object into the chain of the links next and previous, between the nearest
    // members (as member answers) of the chain of the links outerNext and outerPrevious, which
    // holds this object already and the other chain's in the same order.
    template <class Member>
    void JoinNearest(Link outerNext, Link outerPrevious, Link next, Link previous, Member member);

    // What the walks read first, together at the start of the object.
    std::uint8_t m_isTrader = 0;
    std::int32_t m_x = -1;
    std::int32_t m_y = -1;
    CMapObject* m_nextNonTrader = nullptr;
    CMapObject* m_previousNonTrader = nullptr;
    CMapObject* m_nextConvoy = nullptr;
    CMapObject* m_previousConvoy = nullptr;
    CMapObject* m_next = nullptr;
    CMapObject* m_previous = nullptr;
    CEventSource m_events;
};
