// What the convoy and its facets share: the internal flag bits, message numbers and ranges they
// test, and the small lookups they all make.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NConvoyRules {

// A military convoy whose fleet is incomplete patrols to the nearest seat town for renewal.
constexpr std::uint32_t FLAG_MILITARY_PATROL = 0x2000000;

inline bool InList(const CHandleList& list, CObjectHandle handle)
{
    for (const CObjectHandle h : list)
        if (h == handle)
            return true;
    return false;
}

constexpr std::uint8_t ARMS_CANNONS = 5;

inline CHaendler* TraderInUse(CHaendlerHandle h)
{
    CHaendler* t = h.Resolve();
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

constexpr std::int32_t MORALE_ONE = 0x10000;
constexpr std::uint32_t FLAG_AT_ENTRY = 0x40000;
constexpr std::uint32_t FLAG_HUNTED = 0x4000000;
constexpr std::uint32_t FLAG_FLED = 0x8000000;
constexpr std::uint32_t FLAG_PLAN_EXCHANGE = 0x400;
constexpr std::uint32_t FLAG_EXCHANGE_TRIP = 0x1;
constexpr std::uint32_t FLAG_NATION_SERVICE = 0x800;
constexpr std::int32_t MESSAGE_REPAIR_DONE = 12;
constexpr std::int32_t MESSAGE_TREASURE_FLEET = 26;
constexpr std::int32_t MESSAGE_LANDED = 49;
constexpr std::uint32_t ENCOUNTER_RANGE_SQ = 10000;
constexpr std::int32_t CHASE_RANGE_SQ = 10201;
constexpr std::int32_t FIGHT_RANGE_SQ = 64;
inline const MapPos MAP_EXIT(4862, 2);

inline std::int32_t ConvoyDistSq(const CKonvoi& a, const CKonvoi& b)
{
    if (a.State != SHIPSTATE_ONSEA || b.State != SHIPSTATE_ONSEA)
        return 0x3fffffff;
    return a.GetPosition().SquaredDistance(b.GetPosition());
}

inline bool NextEncounterPassed(const CKonvoi& convoy)
{
    return convoy.NextEncounterTick <= g_Welt.GetTime();
}

inline bool InMapObjectList(const CKonvoi& convoy)
{
    return convoy.IsLinked();
}

// The walks of the two functions below along the chain that previous and next step through.
template <class Previous, class Next, class Visit>
inline bool WalkNear(CKonvoi& self, Previous previous, Next next, Visit& visit)
{
    // |x - own x| <= 100 as a single unsigned comparison.
    const std::int32_t xLow = std::int32_t(self.GetPosition().x) - 100;
    const auto walk = [&](auto step) {
        for (CMapObject* o = step(&self); o != nullptr; o = step(o)) {
            if (std::uint32_t(std::int32_t(o->GetPosition().x) - xLow) > 200u)
                return false;
            if (visit(*static_cast<CKonvoi*>(o)))
                return true;
        }
        return false;
    };
    return walk(previous) || walk(next);
}

// Calls visit for every other convoy linked within 100 map units in x of the given one: the left
// side first, then the right, each walked outward from it until the x distance exceeds 100.
// The walk ends early when visit answers true, and then answers true itself. It follows the
// convoy chain, which holds the convoys in the order of the full chain; as that is sorted by x,
// the first convoy out of reach ends a side just as the first object out of reach would.
template <class Visit>
inline bool ForEachNearConvoy(CKonvoi& self, Visit&& visit)
{
    return WalkNear(
        self, [](const CMapObject* o) { return o->GetPreviousConvoy(); },
        [](const CMapObject* o) { return o->GetNextConvoy(); }, visit);
}

// The same walk along the chain of the convoys not marked as computer traders': for a visit
// that answers false for every computer trader's convoy it visits the others in the same order
// and ends where the walk above ends (the chain is sorted by x). The given convoy must not be
// marked as a trader's (it is not in that chain then).
template <class Visit>
inline bool ForEachNearNonTrader(CKonvoi& self, Visit&& visit)
{
    return WalkNear(
        self, [](const CMapObject* o) { return o->GetPreviousNonTrader(); },
        [](const CMapObject* o) { return o->GetNextNonTrader(); }, visit);
}

// The goods in transit of the town are counted again from the convoys bound for it.
inline void RecountTransit(CStadtHandle town)
{
    if (CStadt* t = town.Resolve())
        t->UpdateTransAmounts();
}

// Takes a random entry out of the list (drawn with the world generator) and answers it.
template <class T>
T PickRandom(std::vector<T>& from)
{
    const std::size_t i = g_Welt.GetRandom().Next() % from.size();
    T v = from[i];
    from.erase(from.begin() + std::ptrdiff_t(i));
    return v;
}

}  // namespace NConvoyRules
