/*
 * These helpers let a test scene wait until the game stands ready, act once and report it in the
 * log. A scene's AfterFrame asks one of CSwitchTestHook's protected methods each frame. Those
 * check the switch, the staged flag and the engine's state, and count ready frames where the sea
 * map matters. The flag m_staged ends the waiting, so a scene that sets it without having staged
 * gets no second try.
 */
#include "testscenes/SceneSupport.h"

#include "OrvaneLogging.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "app/CVantorraManager.h"
#include "screens/ingame/CGameScreen.h"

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
    // While a switch is pending the old state may still be named, so that moment does not count as
    // being in the state.
    const CVantorraManager& m = GetVantorraManager();
    return m.CurrentName() == state && !m.IsSwitchPending();
}

// A question is answered with the first button of its popup, as a player would.
void AnswerFirstButton()
{
    // The caller must know that a question is open, since the head of the store is used without a
    // check.
    const std::uint8_t type = GetQuestionStore().Head()->type;
    const SPopup* shown = GetQuestionPopups().Recorder().Last();
    const bool known = shown && shown->type == type && !shown->buttons.empty();
    // When the recorded popup is missing, has no buttons or is of another type, the answer stays 0
    // and goes to OnJa.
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
    // One frame that is not ready sets the count back: after 59 good frames and a bad one, all 60
    // are needed again.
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
    // Armed comes first, so no frames are counted before the main game runs or after the scene is
    // staged.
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
    // Without a town the flag stays false and the search is repeated next frame.
    m_staged = town != nullptr;
    return town;
}
