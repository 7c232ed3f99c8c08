/*
 * CreateEvent fixes a step of hull points and an end time, and Work adds the step on each run.
 * Once the hull would be full or the end time has come, the closing run sets the hull to its
 * maximum, so rounding in StepFor leaves no ship short.
 */
#include "Simulation/Events/CEventShipRepair.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CShipyard.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Messages/CMessageSystem.h"

#include "OrvaneException.h"

std::uint16_t CEventShipRepair::StepFor(std::uint32_t duration, std::int64_t missing)
{
    // Rounded up to whole runs: a duration of 20 gives 3 runs, and 9000 missing points then give a
    // step of 3000.
    const std::int64_t runs = (std::int64_t(duration) + 7) / 8;
    if (runs == 0 || runs < missing / 65536)
        return 0xFFFF;
    if (missing >= runs) {
        // 65536 per run (runs = missing / 65536) would wrap the 16 bits to a step of 0.
        const std::int64_t per = missing / runs;
        return std::uint16_t(per < MIN_STEP ? MIN_STEP : (per > 0xFFFF ? 0xFFFF : per));
    }
    // With fewer missing points than runs the step is the whole gap, closed in one run.
    return std::uint16_t(missing > 0 ? missing : 0);
}

std::uint32_t CEventShipRepair::Work()
{
    CSchiff* s = ship.Resolve();
    // A ship that is gone or has left both repair states ends the event with its hull untouched.
    if (s == nullptr || (s->GetState() != SHIPSTATE_TOWNREP && s->GetState() != SHIPSTATE_ISLANDREP))
        return 0;
    const CStadtHandle town = s->GetTownOrConvoyPos();
    // A ship laid up in a town's harbour shows its hull growing there.
    const auto showHull = [&] {
        if (CPlaceLists* places = TownListsOf(town).places)
            places->UpdateShipCondition(*s);
    };
    const std::uint32_t now = g_Welt.GetTime();
    if (endTime > now) {
        const std::int64_t hull = std::int64_t(s->GetHull()) + step;
        s->SetHull(std::int32_t(hull < s->GetMaxHull() ? hull : s->GetMaxHull()));
        if (hull < s->GetMaxHull()) {
            showHull();
            CShipyard::NotifyRepair(ship);
            // The last wait is cut short so that Work runs at endTime itself: with 3 ticks left it
            // returns 3, not 8.
            return endTime - now < RUN ? endTime - now : RUN;
        }
    }
    s->SetHull(s->GetMaxHull());
    showHull();
    s->EndRepair();
    if (s->GetOwner() == GetPlayerHandle() && !GetPlayerHandle().IsEmpty()) {
        GetMessageSystem().PostMessage(MESSAGE_REPAIRED, std::int32_t(town.GetValue()), -1, -1);
        CShipyard::NotifyRepair(ship);
    }
    return 0;
}

void CEventShipRepair::CreateEvent(CSchiffHandle ship, std::uint32_t duration)
{
    const CSchiff* s = ship.Resolve();
    if (s == nullptr)
        return;
    std::unique_ptr<CEventShipRepair> event(new (std::nothrow) CEventShipRepair());
    if (event == nullptr)
        throw NOrvane::CException(0, "CEventShipRepair::CreateEvent cannot create event");
    const std::uint32_t now = g_Welt.GetTime();
    event->ship = ship;
    event->step = StepFor(duration, std::int64_t(s->GetMaxHull()) - s->GetHull());
    event->endTime = now + duration;
    StartEvent(event, now + RUN);
}
