#include "app/CTestHook.h"

#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "app/CQuestionStore.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CWelt.h"
#include "Src/CDrawable.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CGameScreen.h"

#include "KPX.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <string>

namespace {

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

}  // namespace

bool CTestHook::AfterFrame()
{
    switch (m_step) {
    case EStep::WAIT_FOR_MENU:
        if (!Current("StartMenu"))
            return false;
        Say(std::string("sound driver ") + (g_pKPXPlayer && g_pKPXPlayer->IsDriverOpen() ? "open" : "not open") + ", " +
            std::to_string(GetStartMenu().RegisteredTypes()) + " drawable types registered");
        try {
            g_GameFlow.StartNewGame();
        } catch (const NOrvane::CException& e) {
            Say("no new game: " + e.GetText());
            m_step = EStep::DONE;
            return true;
        }
        Say("new game started on " + Date());
        GetVantorraManager().SwitchTo("MainGame");
        m_step = EStep::WAIT_FOR_GAME;
        return false;
    case EStep::WAIT_FOR_GAME:
        if (!Current("MainGame"))
            return false;
        Say(std::string("in the main game, tool tip ") +
            (GetMainGame().ToolTip() ? GetMainGame().ToolTip()->ClassName() + " " + GetMainGame().ToolTip()->GetName()
                                     : std::string("none")));
        g_GameFlow.SetSpeed(4);
        m_startTick = g_Welt.GetTime();
        m_step = EStep::PLAYING;
        return false;
    case EStep::PLAYING: {
        // A question stops the clock until it is answered: the first button, as a player would.
        if (GetQuestionStore().Count() != 0) {
            // The popup on screen says which answer its first button gives.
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
        if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
            g_GameFlow.Start();
        if (++m_frames > MAX_FRAMES) {
            Say("the days did not pass, now " + Date());
            GetVantorraManager().SwitchTo("StartMenu");
            m_step = EStep::WAIT_FOR_RETURN;
            return false;
        }
        if (g_Welt.GetTime() - m_startTick < static_cast<std::uint32_t>(m_days) * CWelt::TICKS_PER_DAY)
            return false;
        Say(std::to_string(m_days) + " days played, now " + Date());
        const bool saved = g_GameFlow.SaveGame(SAVE_NAME);
        Say(saved ? "saved" : "save failed");
        const bool loaded = saved && g_GameFlow.LoadGame(SAVE_NAME);
        Say(loaded ? "loaded, " + Date() : "load failed");
        GetVantorraManager().SwitchTo("StartMenu");
        m_step = EStep::WAIT_FOR_RETURN;
        return false;
    }
    case EStep::WAIT_FOR_RETURN:
        if (!Current("StartMenu"))
            return false;
        Say("back in the start menu");
        m_step = EStep::DONE;
        return true;
    case EStep::DONE:
        return true;
    }
    return true;
}

void CDuelTestHook::AfterFrame()
{
    if (!m_on || m_staged || !Current("MainGame"))
        return;
    // The sea map must have stood a while, with the clock running and no question open.
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr;
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (m_readyFrames < READY_FRAMES)
        return;
    m_staged = true;
    const CBattleHandle battle = g_Battles.Add(CBaseElement::Factories()[CBattle::OCEAN]());
    if (battle.IsEmpty()) {
        Say("no sea battle for the duel");
        return;
    }
    // The boarding's crews plus one each: 31 of the player's against 21.
    GetQuestionStore().Add(36, CCaptainHandle().GetValue(), battle.GetValue(), (31u << 16) | 21u);
    Say("a boarding offers a sword fight");
}
