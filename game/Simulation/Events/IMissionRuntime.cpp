#include "Simulation/Events/IMissionRuntime.h"

#include "Simulation/Templates/TConnected.h"

namespace {

// A pure virtual added to IMissionRuntime needs an override here as well, or this class becomes
// abstract and can't stand in.
class CNoMissionRuntime final : public IMissionRuntime {
public:
    void TraderEnterTown(const CEventSource&, CStadtHandle, CHaendlerHandle) override {}
    void BuildingPlaced(const CEventSource&, CStadtHandle, std::int32_t) override {}
    void ConvoyDestroy(const CEventSource&, CConvoyHandle) override {}
    void ConvoyLeaveTown(const CEventSource&, CStadtHandle, CConvoyHandle) override {}
    void ConvoyEnterTown(const CEventSource&, CStadtHandle, CConvoyHandle) override {}
    void PlayerLevelUp(const CEventSource&, std::uint32_t) override {}
    void TownBattleEnd(const CEventSource&, CConvoyHandle, CStadtHandle, bool, bool, bool) override {}
    void IslandBattleStart(const CEventSource&, CBattleHandle) override {}
    void IslandBattleEnd(const CEventSource&, CBattleHandle, bool) override {}
    void SeaBattleStart(const CEventSource&, CBattleHandle) override {}
    void SeaBattleEnd(const CEventSource&, CConvoyHandle, CConvoyHandle, const CBattleFleet&, const CBattleFleet&,
                      const CBattleFleet&) override
    {
    }
    void SeaMarkerTrigger(const CEventSource&, CSeaMarkerHandle, CConvoyHandle) override {}
    void SeaMarkerDelete(const CEventSource&, CSeaMarkerHandle) override {}
    void PauseGame(const CEventSource&, std::uint32_t) override {}
    void BattleShipStatus(const CEventSource&, CSchiffHandle, std::uint32_t) override {}
    void TownEnteredFirst(CStadtHandle, CHaendlerHandle) override {}
    // False is the interface's answer for a mission that is gone, so the caller learns that no
    // callback ran.
    bool MissionTimer(CMissionHandle, CEventHandle) override { return false; }
    void NPCTimer(CMissionHandle, CEventHandle) override {}
    void ScriptTimer(const std::string&) override {}
    void RequireMissionOnCall() override {}
    std::string ScriptNameOf(CMissionHandle) override { return std::string(); }
    // Zero has no bit set, so masking a filter with it gives zero.
    std::uint32_t EventBit(const CMissionEvent&) override { return 0; }
    void CallMission(CMissionHandle, const CMissionEvent&) override {}
    void ResetMissions() override {}
    void WriteMissions(CMemStream&) override {}
    void ReadMissions(CMemStream&, std::uint32_t) override {}
    bool LoadScriptPath(const std::string&) override { return false; }
    void RunStartScript() override {}
};

using CSide = TConnected<IMissionRuntime, CNoMissionRuntime>;

}  // namespace

IMissionRuntime& MissionRuntime()
{
    return CSide::Get();
}

void ConnectMissionRuntime(IMissionRuntime* runtime)
{
    // The interface's protected destructor keeps outsiders from deleting through this pointer; the
    // connecting side keeps ownership.
    CSide::Connect(runtime);
}
