// The event catalogue: every event class and its factory, in the order of the class ids.
#include "Simulation/Events/EventCatalogue.h"

#include "Simulation/Events/CEventAnnexation.h"
#include "Simulation/Events/CEventBuildingMaterials.h"
#include "Simulation/Events/CEventCaptain.h"
#include "Simulation/Events/CEventConstruction.h"
#include "Simulation/Events/CEventConvoyFollow.h"
#include "Simulation/Events/CEventConvoyPatrol.h"
#include "Simulation/Events/CEventExpropriation.h"
#include "Simulation/Events/CEventFinal.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventMission.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventNPCLegacy.h"
#include "Simulation/Events/CEventNationStatistic.h"
#include "Simulation/Events/CEventNationSupply.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventNationWar.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventPirateIsland.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Events/CEventPlayerPirates.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "Simulation/Events/CEventPlayerTowns.h"
#include "Simulation/Events/CEventRealTimeTimer.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSeaMarker.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventStormGenerator.h"
#include "Simulation/Events/CEventTownCelebration.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Events/CEventTownGoods.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Events/CEventWedding.h"
#include "Simulation/Events/CEventWelcome.h"

namespace {

constexpr SEventClass g_catalogue[] = {
    {CEventConvoyPatrol::CLASS_ID, &CEventConvoyPatrol::Factory},
    {CEventConvoyFollow::CLASS_ID, &CEventConvoyFollow::Factory},
    {CEventLoan::CLASS_ID, &CEventLoan::Factory},
    {CEventShipRepair::CLASS_ID, &CEventShipRepair::Factory},
    {CEventCaptain::CLASS_ID, &CEventCaptain::Factory},
    {CEventNationTimers::CLASS_ID, &CEventNationTimers::Factory},
    {CEventConstruction::CLASS_ID, &CEventConstruction::Factory},
    {CEventTownDaily::CLASS_ID, &CEventTownDaily::Factory},
    {CEventTownState::CLASS_ID, &CEventTownState::Factory},
    {CEventPlayerTowns::CLASS_ID, &CEventPlayerTowns::Factory},
    {CEventPeace::CLASS_ID, &CEventPeace::Factory},
    {CEventFinal::CLASS_ID, &CEventFinal::Factory},
    {CEventNationSupply::CLASS_ID, &CEventNationSupply::Factory},
    {CEventPirateIsland::CLASS_ID, &CEventPirateIsland::Factory},
    {CEventNationWar::CLASS_ID, &CEventNationWar::Factory},
    {CEventStormGenerator::CLASS_ID, &CEventStormGenerator::Factory},
    {CEventWedding::CLASS_ID, &CEventWedding::Factory},
    {CEventNPC::CLASS_ID, &CEventNPC::Factory},
    {CEventNPCLegacy::CLASS_ID, &CEventNPCLegacy::Factory},
    {CEventTownCelebration::CLASS_ID, &CEventTownCelebration::Factory},
    {CEventNationStatistic::CLASS_ID, &CEventNationStatistic::Factory},
    {CEventPlayerStatistic::CLASS_ID, &CEventPlayerStatistic::Factory},
    {CEventMission::CLASS_ID, &CEventMission::Factory},
    {CEventAnnexation::CLASS_ID, &CEventAnnexation::Factory},
    {CEventPlayerPirates::CLASS_ID, &CEventPlayerPirates::Factory},
    {CEventSeaMarker::CLASS_ID, &CEventSeaMarker::Factory},
    {CEventScriptTimer::CLASS_ID, &CEventScriptTimer::Factory},
    {CEventExpropriation::CLASS_ID, &CEventExpropriation::Factory},
    {CEventTownView::CLASS_ID, &CEventTownView::Factory},
    {CEventRealTimeTimer::CLASS_ID, &CEventRealTimeTimer::Factory},
    {CEventOfficeScan::CLASS_ID, &CEventOfficeScan::Factory},
    {CEventBuildingMaterials::CLASS_ID, &CEventBuildingMaterials::Factory},
    {CEventTownGoods::CLASS_ID, &CEventTownGoods::Factory},
    {CEventWelcome::CLASS_ID, &CEventWelcome::Factory},
    {CEventPirates::CLASS_ID, &CEventPirates::Factory},
};

constexpr bool InIdOrder()
{
    for (std::size_t i = 0; i < std::size(g_catalogue); ++i)
        if (g_catalogue[i].id != i)
            return false;
    return true;
}

static_assert(InIdOrder(), "the catalogue lists the classes in id order, each once");

}  // namespace

std::span<const SEventClass> EventCatalogue()
{
    return g_catalogue;
}
