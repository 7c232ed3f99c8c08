#include "Synchronisation/CAction.h"

#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/CSchiff.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CQuestionStore.h"

namespace {

CHaendler* TraderInUse(std::uint32_t value)
{
    CHaendler* trader = CHaendlerHandle(value).Resolve();
    return trader != nullptr && trader->IsInUse() ? trader : nullptr;
}

}  // namespace

void CAction::Queue() const
{
    g_GameFlow.QueueAction(*this);
}

void CAction::Execute() const
{
    switch (type) {
    case SAIL:
        DoConvoySail();
        break;
    case CHASE:
        DoConvoyChase();
        break;
    case WAYPOINT:
        DoConvoyWaypoint();
        break;
    case USE_WAYPOINTS:
        DoConvoyUseWaypointList();
        break;
    default:
        break;
    }
}

void CAction::DoConvoySail() const
{
    CKonvoi* convoy = CConvoyHandle(handleA).Resolve();
    if (convoy == nullptr || convoy->State == SHIPSTATE_BATTLE)
        return;
    if (convoy->State == SHIPSTATE_TOWNREP) {
        GetQuestionStore().Add(QUESTION_STOP_REPAIR, handleA, handleB, std::uint32_t(x) * 65536 + y);
        return;
    }
    if (!convoy->CheckBeforeSailing())
        return;
    convoy->ResetAutoTradeRoute();
    const bool inTown = convoy->Town.Resolve() != nullptr;
    const CStadtHandle town(handleB);
    const bool started = town.Resolve() != nullptr ? convoy->StarteFahrtZu(town) : convoy->StartVoyage(MapPos(x, y));
    if (inTown || started)
        convoy->MarkVisible();
}

void CAction::DoConvoyChase() const
{
    CKonvoi* chaser = CConvoyHandle(handleA).Resolve();
    const CKonvoi* target = CConvoyHandle(handleB).Resolve();
    if (chaser == nullptr || target == nullptr)
        return;
    chaser->SetChaseTarget(target->GetHandle());
}

void CAction::DoConvoyWaypoint() const
{
    CHaendler* trader = TraderInUse(handleB);
    if (trader == nullptr)
        throw NOrvane::CException(0, "CAction::DoConvoyWaypoint : received invalid trader handle");
    CKonvoi* convoy = CConvoyHandle(handleA).Resolve();
    if (convoy == nullptr || !(convoy->GetOwnerTrader() == trader->GetHandle())) {
        trader->GetWayPoints().Free();
        return;
    }
    if (!(trader->GetWayPointConvoy() == convoy->GetHandle()))
        trader->SetWayPointConvoy(convoy->GetHandle());
    if (x < MAP_WIDTH && y < MAP_HEIGHT) {
        const CNavData* nav = CNavData::Get();
        if (nav == nullptr || !nav->IsWater(MapPos(x, y)))
            throw NOrvane::CException(0, "CAction::DoConvoyWaypoint : received invalid destination point");
        trader->GetWayPoints().AddXY(x, y);
        return;
    }
    if (convoy->State == SHIPSTATE_TOWNREP) {
        GetQuestionStore().Add(QUESTION_STOP_REPAIR, handleA, handleB, 0);
        return;
    }
    if (convoy->CheckBeforeSailing())
        convoy->SetWayPoints(trader->GetWayPoints());
    trader->GetWayPoints().Free();
}

void CAction::DoConvoyUseWaypointList() const
{
    CKonvoi* convoy = CConvoyHandle(handleB).Resolve();
    CHaendler* trader = TraderInUse(handleA);
    if (convoy == nullptr || trader == nullptr)
        throw NOrvane::CException(0, "CAction::DoConvoyUseWaypointList : received invalid handle(s)");
    if (trader->GetWayPoints().Length() == 0)
        return;
    if (convoy->GetOwnerTrader() == trader->GetHandle())
        convoy->SetWayPoints(trader->GetWayPoints());
}
