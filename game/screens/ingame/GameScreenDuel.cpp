// The in-game screen's part of the duel: the duel view mode with its fencing mode, and the seam
// by which a duel asks the screen to show it and to end it.
#include "screens/ingame/CFencingMode.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"

#include "Fencing/CDuel.h"
#include "Simulation/Battles/CLandBattle.h"

#include "OrvaneLogging.h"

void CGameScreen::ConnectDuelScreen(bool on)
{
    SDuelScreen& seam = DuelScreen();
    if (!on) {
        seam = SDuelScreen();
        SetLandDuelStarter({});
        return;
    }
    // A land battle's duel is shown here like any other.
    SetLandDuelStarter(
        [](CBattleHandle owner, double factor, std::int32_t kind) { return NewDuel(owner, float(factor), kind); });
    seam.startDuel = [this](CBattleHandle duel) { StartDuel(duel); };
    seam.endDuel = [this](CBattleHandle parent) {
        m_battle = parent;
        EndDuel();
    };
    seam.showTown = [this](CStadtHandle town) {
        SetTown(town);
        SetViewMode(TOWN);
    };
}

void CGameScreen::ShowFencingMode(bool show)
{
    if (!show) {
        if (m_fencingMode)
            m_fencingMode->Show(false);
        return;
    }
    if (!m_fencingMode) {
        m_fencingMode = std::make_unique<CFencingMode>(m_menu);
        m_fencingMode->Create(nullptr);
    }
    m_fencingMode->Start(m_battle);
}

void CGameScreen::StartDuel(CBattleHandle battle)
{
    NOrvane::Log().Write(4, "GameScreen: the duel view starts\n");
    m_battle = battle;
    SetViewMode(DUEL);
    if (m_fencingMode)
        m_fencingMode->OnEnter();
}

void CGameScreen::EndDuel()
{
    if (!m_fencingMode || m_viewMode != DUEL)
        return;
    NOrvane::Log().Write(4, "GameScreen: the duel view ends\n");
    SetViewMode(m_previousViewMode);
}
