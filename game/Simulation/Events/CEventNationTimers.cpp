/*
 * Runs three timers of a nation from one queued event: production planning, the treasure fleet and
 * the military control. Work carries out each step that is due, adds the delay it returns to that
 * step's due time and sleeps until the earliest of the three. Other code can move a due time or
 * add a fleet ship on the event that Find returns. The strength and ship count kept in the event
 * shape the next treasure fleet.
 */
#include "Simulation/Events/CEventNationTimers.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

std::int32_t Cannons(std::uint8_t type)
{
    return CBattleConst::Type(type).guns;
}
}  // namespace

std::uint32_t CEventNationTimers::Work()
{
    CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        return 0;
    const std::uint32_t now = g_Welt.GetTime();
    // The delay is added to the old due time and not to the present, so a late run does not shift
    // the rhythm.
    if (now >= stepTime)
        stepTime += n->PlanProduction();
    if (now >= fleetTime)
        fleetTime += TreasureFleetStep();
    if (now >= militaryTime)
        militaryTime += MilitaryControlStep();
    const std::uint32_t earliest = std::min({stepTime, fleetTime, militaryTime});
    // A due time that still lies in the past gives 1, so the step catches up on the following
    // ticks; 0 would end the event.
    return earliest > now ? earliest - now : 1;
}

// Sorts the nation's three ship types by guns, starts with the weakest in all places and improves
// one place at a time until the strength is reached. With guns of 40, 20 and 10, two ships and a
// strength of 60, the sum goes 20, 30, 50, 60: one strongest ship and one middle ship.
void CEventNationTimers::ChooseFleetTypes(std::uint8_t (&types)[MAX_FLEET_SHIPS]) const
{
    std::uint8_t sorted[3];
    for (std::uint32_t rank = 0; rank < 3; ++rank)
        sorted[rank] = GetNationShipType(nation, rank);
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](std::uint8_t a, std::uint8_t b) { return Cannons(a) > Cannons(b); });
    int level[MAX_FLEET_SHIPS] = {2, 2, 2, 2, 2};
    std::int32_t sum = std::int32_t(fleetShips) * Cannons(sorted[2]);
    for (int place = 0; place < MAX_FLEET_SHIPS && sum < fleetStrength; ++place) {
        while (level[place] > 0 && sum < fleetStrength) {
            --level[place];
            sum += Cannons(sorted[level[place]]) - Cannons(sorted[level[place] + 1]);
        }
    }
    for (int place = 0; place < MAX_FLEET_SHIPS; ++place)
        types[place] = sorted[level[place]];
}

std::uint32_t CEventNationTimers::TreasureFleetStep()
{
    if (nation != TREASURE_NATION)
        return NO_FLEET_DELAY;
    CNation* n = g_Welt.GetNation(nation);
    // No new fleet while an earlier one still exists; the check is repeated after the wait.
    for (const CObjectHandle h : n->GetTreasureFleets())
        if (CConvoyHandle(h).Resolve() != nullptr)
            return FLEET_WAIT;
    if (fleetShips > MAX_FLEET_SHIPS)
        fleetShips = MAX_FLEET_SHIPS;
    if (CHaendler* player = GetPlayerHandle().Resolve()) {
        // The strength is raised to that of the player's strongest convoy and is not lowered when
        // the player has less.
        for (const CObjectHandle h : player->GetConvoys())
            if (const CKonvoi* c = CConvoyHandle(h).Resolve())
                fleetStrength = std::uint16_t(std::max<std::uint32_t>(fleetStrength, c->ShipValue));
    }
    std::uint8_t types[MAX_FLEET_SHIPS];
    ChooseFleetTypes(types);
    // Grows by a tenth after the types are chosen, so the growth counts for the next fleet: 1000
    // becomes 1100. It stops at 65535.
    fleetStrength = std::uint16_t(std::min<std::uint32_t>(0xFFFF, fleetStrength + fleetStrength / 10u));

    CRandom& random = g_Welt.GetRandom();
    const CStadtHandle townHandle = PickTreasureFleetTown(nation);
    const CStadt* town = townHandle.Resolve();
    if (town != nullptr) {
        const MapPos edge = PickMapEdgePos(town->GetPosition().x, town->GetPosition().y);
        // The convoy is built around its first ship, so without that ship there is no fleet this
        // time, and the next try comes after the usual delay.
        const CSchiffHandle first = CreateSchiff(CStadtHandle(), CHaendlerHandle(), types[0]);
        CKonvoi* convoy = first.Resolve() != nullptr
                              ? CConvoyCreate::NewKonvoiAtSea(edge.x, edge.y, first, CONVOY_TREASURE, nation)
                              : nullptr;
        if (convoy != nullptr) {
            first.Resolve()->SetBattleShip(true);
            for (int place = 1; place < fleetShips; ++place) {
                const CSchiffHandle ship = CreateSchiff(CStadtHandle(), CHaendlerHandle(), types[place]);
                // A ship that cannot be created or added is left out, and the fleet sails with
                // fewer.
                if (ship.Resolve() != nullptr && convoy->AddShip(ship))
                    ship.Resolve()->SetBattleShip(true);
            }
            CConvoyGoods goods(*convoy);
            // Read after the ships have joined, so that crew and equipment are measured for the
            // whole fleet.
            const std::int16_t crew = std::int16_t(convoy->MaxCrew);
            const std::int16_t cannons = std::int16_t(convoy->GunPlaces);
            goods.AddEquipment(0, crew);
            goods.AddEquipment(5, cannons);
            for (std::uint8_t kind : {2, 3, 4})
                goods.AddEquipment(kind, std::int16_t(100 * cannons));
            CConvoyCrew(*convoy).AddCrew(crew);
            // Each of these goods gets a random amount from 0 to 20.
            for (std::uint8_t good : {1, 8, 11, 17})
                goods.AddGoods(good, std::int16_t(random.Next(21)));
            RunReported([&] { convoy->StarteFahrtZu(townHandle); });
        }
    }
    // From 38400 to 63999 ticks, which is 150 to just under 250 days of 256 ticks.
    return random.Next(25600) + 38400;
}

std::uint32_t CEventNationTimers::MilitaryControlStep()
{
    CNation* n = g_Welt.GetNation(nation);
    // A convoy is tried only while the counter and the list together stay below the nation's
    // limit. The period is the same whether or not one was made.
    if (std::int64_t(n->GetWarCounter()) + n->CountList1() < n->GetMilitaryLimit()) {
        const CStadtHandle townHandle = UpdateMilitaryConvoys(nation);
        if (const CStadt* town = townHandle.Resolve()) {
            const MapPos edge = PickMapEdgePos(town->GetPosition().x, town->GetPosition().y);
            RunReported([&] { CConvoyCreate::NewKonvoiMilitary(nation, townHandle.GetValue(), edge); });
        }
    }
    return MILITARY_PERIOD;
}

CEventNationTimers* CEventNationTimers::Find(std::uint8_t nation)
{
    return FindQueuedEvent<CEventNationTimers>([&](const CEventNationTimers& e) { return e.nation == nation; });
}

std::uint32_t CEventNationTimers::SetNextMilitaryControl(std::uint32_t time)
{
    // At least one tick ahead, so the Work call below does not run the military step itself,
    // though it runs the others if they are due. The result is the delay until the earliest timer.
    militaryTime = std::max(time, g_Welt.GetTime() + 1);
    return Work();
}

void EndTreasureFleetEvents(std::uint8_t nation)
{
    // Moves the due time only; the event stays queued and the other two timers keep running.
    if (CEventNationTimers* timers = CEventNationTimers::Find(nation))
        timers->fleetTime = g_Welt.GetTime() + CEventNationTimers::NO_FLEET_DELAY;
}

std::uint8_t CEventNationTimers::AddFleetShip()
{
    if (fleetShips < MAX_FLEET_SHIPS)
        ++fleetShips;
    return fleetShips;
}

void CreateNationTimers(std::uint8_t nation)
{
    if (nation > 3 || CEventNationTimers::Find(nation) != nullptr)
        return;
    auto event = std::make_unique<CEventNationTimers>();
    const std::uint32_t now = g_Welt.GetTime();
    event->nation = nation;
    // The nation number shifts the first due times so that the nations do not act together: for
    // nation 2 they are 6350, 254 and 23044 ticks from now. The first run after 2 ticks finds
    // nothing due and just works out the delay.
    event->stepTime = now - 25u * nation + 6400;
    event->fleetTime = now - nation + 256;
    event->militaryTime = now + std::uint32_t(nation) * nation + 23040;
    StartEvent(event, now + 2);
}
