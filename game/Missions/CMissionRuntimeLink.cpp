// The mission runtime's side of the calls of the layers below: each event becomes the mission
// event of its kind, handed to the filters of the event source it names, whose walk reads the
// event's bit and calls the missions through here; the timers and the game flow's calls go to the
// missions and the mission handler.
#include "Simulation/Events/IMissionRuntime.h"

#include "Missions/CEventBattleShipStatus.h"
#include "Missions/CEventConvoyDestroy.h"
#include "Missions/CEventConvoyEnterTown.h"
#include "Missions/CEventConvoyLeaveTown.h"
#include "Missions/CEventGameMenu.h"
#include "Missions/CEventIslandBattleEnd.h"
#include "Missions/CEventIslandBattleStart.h"
#include "Missions/CEventMissionTimer.h"
#include "Missions/CEventNPCTimer.h"
#include "Missions/CEventPauseGame.h"
#include "Missions/CEventPlayerLevelUp.h"
#include "Missions/CEventSeaBattleEnd.h"
#include "Missions/CEventSeaBattleStart.h"
#include "Missions/CEventSeaMarkerDelete.h"
#include "Missions/CEventSeaMarkerTrigger.h"
#include "Missions/CEventTownBattleEnd.h"
#include "Missions/CEventTraderEnterTown.h"
#include "Missions/CMission.h"
#include "Missions/CMissionEvent.h"
#include "Missions/CMissionHandler.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventSource.h"

namespace {

// The link keeps no state of its own. Each event object is a temporary that lives until
// TriggerEvent returns, so a receiver that needs its data later has to copy it and must not keep a
// reference to the event.
class CMissionRuntimeLink final : public IMissionRuntime {
public:
    void TraderEnterTown(const CEventSource& source, CStadtHandle town, CHaendlerHandle trader) override
    {
        CEventSource::TriggerEvent(source, CEventTraderEnterTown(town, trader));
    }
    // A placed building has no event class of its own: it travels as a game menu event, and the
    // code CODE_BUILDING_PLACED tells it from the others. Town and building type go along as the
    // last two arguments.
    void BuildingPlaced(const CEventSource& source, CStadtHandle town, std::int32_t type) override
    {
        CEventSource::TriggerEvent(source, CEventGameMenu(CEventGameMenu::CODE_BUILDING_PLACED, 0, 1, town, type));
    }
    void ConvoyDestroy(const CEventSource& source, CConvoyHandle convoy) override
    {
        CEventSource::TriggerEvent(source, CEventConvoyDestroy(convoy));
    }
    void ConvoyLeaveTown(const CEventSource& source, CStadtHandle town, CConvoyHandle convoy) override
    {
        CEventSource::TriggerEvent(source, CEventConvoyLeaveTown(town, convoy));
    }
    void ConvoyEnterTown(const CEventSource& source, CStadtHandle town, CConvoyHandle convoy) override
    {
        CEventSource::TriggerEvent(source, CEventConvoyEnterTown(town, convoy));
    }
    void PlayerLevelUp(const CEventSource& source, std::uint32_t rank) override
    {
        CEventSource::TriggerEvent(source, CEventPlayerLevelUp(rank));
    }
    // The three flags are all plain bools, so a swapped order would still compile. They must stay
    // in the order land attack, attacker wins, annexation.
    void TownBattleEnd(const CEventSource& source, CConvoyHandle attacker, CStadtHandle town, bool landAttack,
                       bool attackerWins, bool annexation) override
    {
        CEventSource::TriggerEvent(source, CEventTownBattleEnd(attacker, town, landAttack, attackerWins, annexation));
    }
    void IslandBattleStart(const CEventSource& source, CBattleHandle battle) override
    {
        CEventSource::TriggerEvent(source, CEventIslandBattleStart(battle));
    }
    void IslandBattleEnd(const CEventSource& source, CBattleHandle battle, bool won) override
    {
        CEventSource::TriggerEvent(source, CEventIslandBattleEnd(battle, won));
    }
    void SeaBattleStart(const CEventSource& source, CBattleHandle battle) override
    {
        CEventSource::TriggerEvent(source, CEventSeaBattleStart(battle));
    }
    // The fleets follow the order raided, winner, loser, while the convoy handles before them have
    // only winner and loser. All three fleets share one type, so the compiler would not notice an
    // exchange.
    void SeaBattleEnd(const CEventSource& source, CConvoyHandle winner, CConvoyHandle loser, const CBattleFleet& raided,
                      const CBattleFleet& winnerFleet, const CBattleFleet& loserFleet) override
    {
        CEventSource::TriggerEvent(source, CEventSeaBattleEnd(winner, loser, raided, winnerFleet, loserFleet));
    }
    void SeaMarkerTrigger(const CEventSource& source, CSeaMarkerHandle marker, CConvoyHandle convoy) override
    {
        CEventSource::TriggerEvent(source, CEventSeaMarkerTrigger(marker, convoy));
    }
    void SeaMarkerDelete(const CEventSource& source, CSeaMarkerHandle marker) override
    {
        CEventSource::TriggerEvent(source, CEventSeaMarkerDelete(marker));
    }
    void PauseGame(const CEventSource& source, std::uint32_t paused) override
    {
        CEventSource::TriggerEvent(source, CEventPauseGame(paused));
    }
    void BattleShipStatus(const CEventSource& source, CSchiffHandle ship, std::uint32_t status) override
    {
        CEventSource::TriggerEvent(source, CEventBattleShipStatus(ship, status));
    }
    // No event source takes part here: the call goes straight to the missions, which may create
    // one for this town and trader.
    void TownEnteredFirst(CStadtHandle town, CHaendlerHandle trader) override
    {
        CMission::CreateOnEnterTown(town, trader);
    }
    bool MissionTimer(CMissionHandle mission, CEventHandle timer) override
    {
        CMission* m = mission.Resolve();
        // Finding an object is not enough: it must also carry the very handle the timer was set
        // for. Otherwise the timer's mission is gone, and false tells the caller that nothing was
        // called.
        if (m == nullptr || !(m->GetHandle() == mission))
            return false;
        // A failing callback is reported; the timer has run and the game goes on.
        RunReported([&] { m->Call(CEventMissionTimer(timer)); });
        // True means that the mission was found and called, not that its callback succeeded, since
        // a failure has already been reported above.
        return true;
    }
    // Unlike MissionTimer, this call has no reporting wrapper and no answer, so an exception from
    // the callback goes on to the caller.
    void NPCTimer(CMissionHandle mission, CEventHandle timer) override { mission->Call(CEventNPCTimer(timer)); }
    void ScriptTimer(const std::string& typeName) override { CMission::OnScriptTimer(typeName); }
    void RequireMissionOnCall() override { CMission::CalledMission(); }
    std::string ScriptNameOf(CMissionHandle mission) override { return mission->GetScriptName(); }
    // Together with CallMission this serves the walk over an event source's filters: the walk asks
    // for the bit to choose the missions, then has each chosen one called with the same event
    // object.
    std::uint32_t EventBit(const CMissionEvent& event) override { return event.GetBit(); }
    void CallMission(CMissionHandle mission, const CMissionEvent& event) override { mission->Call(event); }
    void ResetMissions() override { GetMissionHandler().Reset(); }
    void WriteMissions(CMemStream& stream) override { GetMissionHandler().MemoryWrite(stream); }
    // When reading fails, the handler first returns to its reset state and then throws again, so
    // the caller gets the exception and finds no mission left from the save.
    void ReadMissions(CMemStream& stream, std::uint32_t version) override
    {
        GetMissionHandler().MemoryRead(stream, version);
    }
    bool LoadScriptPath(const std::string& path) override { return CMission::LoadScriptPath(path); }
    void RunStartScript() override { CMission::RunStartScript(); }
};

// This object has to stay above g_connectAtStart: objects of one source file are initialised from
// top to bottom, so the link is complete before its address is handed out.
CMissionRuntimeLink g_delivery;

// The constructor does the connecting during static initialisation, without a call from elsewhere.
// As everything here is in an unnamed namespace, the registered pointer is the only way for other
// code to reach the link.
struct SConnectAtStart {
    SConnectAtStart() { ConnectMissionRuntime(&g_delivery); }
} g_connectAtStart;

}  // namespace
