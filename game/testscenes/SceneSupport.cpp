#include "testscenes/SceneSupport.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "KPX.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/MissionFunctions.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipBase.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/Bookings.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Src/CDrawable.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "app/Entry.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameMenu.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/ingame/CTownMode.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CLandBattleHud.h"
#include "screens/interfacebar/CMapPanel.h"
#include "services/CQuestionStore.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownMap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace NTestScenes {

void Say(const std::string& text)
{
    NOrvane::Log().Write(-1, ("Test hook: " + text + "\n").c_str());
}

std::string Date()
{
    return std::to_string(g_Welt.GetYear()) + "-" + std::to_string(g_Welt.GetMonth()) + "-" +
           std::to_string(g_Welt.GetDay());
}

bool Current(const char* state)
{
    const CVantorraManager& m = GetVantorraManager();
    return m.CurrentName() == state && !m.IsSwitchPending();
}

// A question is answered with the first button of its popup, as a player would.
void AnswerFirstButton()
{
    const std::uint8_t type = GetQuestionStore().Head()->type;
    const SPopup* shown = GetQuestionPopups().Recorder().Last();
    const bool known = shown && shown->type == type && !shown->buttons.empty();
    const int answer = known ? shown->buttons.front().answer : 0;
    Say("question " + std::to_string(type) + " answered with its first button" +
        (known ? " " + shown->buttons.front().text : std::string()));
    if (answer == 1)
        GetQuestionStore().OnNein();
    else if (answer == 2)
        GetQuestionStore().OnThird();
    else
        GetQuestionStore().OnJa();
}

// Whether the main game's sea map has stood for the frames given, with the clock running and no
// question open (the count of such frames in a row kept in frames).
bool SeaMapStood(int& frames, int needed)
{
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr;
    frames = ready ? frames + 1 : 0;
    return frames >= needed;
}

}  // namespace NTestScenes

using NTestScenes::Current;
using NTestScenes::FirstPlayerConvoyWith;
using NTestScenes::SeaMapStood;

bool CSwitchTestHook::Armed() const
{
    return m_on && !m_staged && Current("MainGame");
}

bool CSwitchTestHook::SeaMapReady()
{
    return SeaMapStood(m_readyFrames, READY_FRAMES);
}

bool CSwitchTestHook::StageOnSeaMap()
{
    if (!Armed() || !SeaMapReady())
        return false;
    m_staged = true;
    return true;
}

CStadt* CSwitchTestHook::StageInPlayerConvoysTown()
{
    if (!Armed())
        return nullptr;
    const CKonvoi* convoy =
        FirstPlayerConvoyWith([](const CKonvoi& k) { return CStadtHandle(k.Town).Resolve() != nullptr; });
    CStadt* town = convoy != nullptr ? CStadtHandle(convoy->Town).Resolve() : nullptr;
    m_staged = town != nullptr;
    return town;
}
