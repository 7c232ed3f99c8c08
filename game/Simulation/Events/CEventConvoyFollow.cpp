/*
 * Lets one convoy follow another and then sends it to the map exit. Each run of Work first checks
 * that the convoy is still the one recorded at creation, then either leads it after its target or,
 * from endTime on, takes it off the map. The return values set how soon the next run comes.
 */
#include "Simulation/Events/CEventConvoyFollow.h"

#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"

namespace {

bool SamePos(MapPos a, MapPos b)
{
    return a.x == b.x && a.y == b.y;
}
}  // namespace

std::uint8_t ConvoyFollowKind(const CKonvoi& convoy)
{
    return (convoy.Flags & CONVOY_FLAG_PIRATE) != 0 ? 3 : std::uint8_t(convoy.Type);
}

std::uint32_t CEventConvoyFollow::Work()
{
    CKonvoi* c = convoy.Resolve();
    // The convoy byte, kind and owner must all still match the stored ones; otherwise the event
    // ends and leaves the convoy alone.
    if (c == nullptr || c->GetConvoyByte() != convoyByte || ConvoyFollowKind(*c) != convoyKind ||
        !(c->GetOwnerTrader() == owner))
        return 0;
    const std::uint32_t now = g_Welt.GetTime();
    if (now >= endTime) {
        c->Flags |= CONVOY_FLAG_LEAVE_MAP;
        if (c->Town.Resolve() != nullptr) {
            c->StartVoyage(MAP_EXIT);
            return 256;
        }
        if (c->State != 0 || c->Target.Resolve() == nullptr)
            return 256;
        // A voyage already leading to the exit is not started again.
        if (!SamePos(c->GetWayEnd(), MAP_EXIT))
            c->StartVoyage(MAP_EXIT);
        if (c->IsAtMapExit()) {
            DestroyKonvoi(convoy);
            return 0;
        }
        const MapPos p = c->GetPosition();
        // Near the exit the check comes more often: (4500, 100) gives 32 ticks, (4000, 100) gives
        // 256.
        return p.x > NEAR_EXIT_X && p.y < NEAR_EXIT_Y ? 32 : 256;
    }
    const CKonvoi* t = target.Resolve();
    // Following needs a sailing target with an existing owner, and one of the two convoys at most
    // 256 ticks from its arrival, or past it.
    if (t != nullptr && t->State == 0 && t->GetOwnerTrader().Resolve() != nullptr &&
        (now + 256 >= c->ArrivalTick || now + 256 >= t->ArrivalTick)) {
        if (c->Target == target)
            return 16;
        c->LinkConvoy(target);
        if (t->GetWay() != nullptr) {
            c->StartVoyage(t->GetCurrentWayPoint());
            return 32;
        }
        c->StartVoyage(t->GetPosition());
        // The end time moves on with the delay, so waiting for a target without a way does not use
        // up the remaining time.
        endTime += 32;
        return 32;
    }
    // With an end time of 0 the next run, one tick later, takes the leaving branch.
    endTime = 0;
    return 1;
}

void CreateConvoyFollow(std::uint32_t endTime, CConvoyHandle convoy, CConvoyHandle target, CHaendlerHandle owner,
                        std::uint8_t convoyByte)
{
    const CKonvoi* c = convoy.Resolve();
    if (c == nullptr)
        return;
    auto event = std::make_unique<CEventConvoyFollow>();
    event->endTime = endTime;
    event->convoy = convoy;
    event->target = target;
    event->owner = owner;
    event->convoyByte = convoyByte;
    event->convoyKind = ConvoyFollowKind(*c);
    StartEvent(event, g_Welt.GetTime() + 1);
}
