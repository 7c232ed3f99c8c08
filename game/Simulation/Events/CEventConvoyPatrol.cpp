/*
 * Moves a convoy round three randomly drawn treasure positions. Work sails to the current one,
 * steps on when the convoy is near it, and waits while the convoy has a target. When time, free
 * space or positions run out, a follow event takes over and this one ends.
 */
#include "Simulation/Events/CEventConvoyPatrol.h"

#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventConvoyFollow.h"
#include "Simulation/Map/CSchatzPosTable.h"

std::uint32_t CEventConvoyPatrol::Work()
{
    CKonvoi* c = convoy.Resolve();
    if (c == nullptr)
        return 0;
    if (c->State == 9 || c->Target.Resolve() != nullptr)
        return 16;
    const std::uint32_t now = g_Welt.GetTime();
    const std::uint16_t positions = CSchatzPosTable::GetCount();
    // Without treasure positions there is nothing to patrol: the convoy is handed over at once.
    if (now < endTime && positions != 0 && CConvoyGoods(*c).GetFreeSpace() >= 1) {
        // The index comes unchecked from the savegame, while waypoints has three entries.
        if (waypointIndex > 2)
            waypointIndex = 0;
        auto current = [&]() -> MapPos {
            // The reference keeps a drawn index in the array, so later runs sail to the same
            // position. NO_WAYPOINT is at least as large as any 16-bit count and so forces a draw.
            std::uint16_t& w = waypoints[waypointIndex];
            if (w >= positions)
                w = CSchatzPosTable::DrawIndex(g_Welt.GetRandom().Next());
            return CSchatzPosTable::GetPos(w);
        };
        const MapPos target = current();
        const MapPos here = c->GetPosition();
        const std::int32_t dx = std::int32_t(here.x) - target.x;
        const std::int32_t dy = std::int32_t(here.y) - target.y;
        // Offsets of 30 and 39 give 2421, which is near; 30 and 40 give 2500, which is not.
        if (dx * dx + dy * dy < NEAR) {
            // Steps by one, or by two on odd days, so the index always changes: from 2 it goes to
            // 0 or 1.
            waypointIndex = std::uint8_t((waypointIndex + 1 + (g_Welt.GetDayOfYear() & 1)) % 3);
            const MapPos next = current();
            c->HostileMask = 0;
            c->StartVoyage(next);
            return 64;
        }
        c->HostileMask = std::uint16_t(c->HostileMask | (1u << (mode & 3)));
        c->SetCourseState(1);
        // Tested again because setting the course state may have given the convoy a target.
        if (c->Target.Resolve() != nullptr)
            return 16;
        const MapPos end = c->GetWayEnd();
        if (end.x == target.x && end.y == target.y)
            return 32;
        c->StartVoyage(target);
        return 32;
    }
    // An end time of 1 has already passed at the follow event's first run, so leaving starts
    // there.
    CreateConvoyFollow(1, convoy, CConvoyHandle(), c->GetOwnerTrader(), c->GetConvoyByte());
    return 0;
}
