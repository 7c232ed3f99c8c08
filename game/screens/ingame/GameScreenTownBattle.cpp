// The in-game screen's part of a battle at a town's coast or a pirate island: the harbour battle
// and the island battle ask it, through their view seam, to show the fight in the town view
// (view mode 4) and to leave it again; the town view then draws the battle's ships in 3D before
// the town, the player fires with the left button or the broadside keys and steers with the right
// one, and the control interface shows the battle's ships.
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/CTownMode.h"
#include "screens/ingame/ITownMenu.h"

#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CDefenceBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Synchronisation/CGameFlow.h"

#include "OrvaneLogging.h"

#include <string>

namespace {

// The seam the battles at a coast see: the screen shows, follows and leaves their fight.
class CTownBattleSeam : public ITownBattleView {
public:
    explicit CTownBattleSeam(CGameScreen& screen) : m_screen(screen) {}

    void Show(CBattle& battle, CStadtHandle town) override { m_screen.StartTownBattle(town, battle.GetHandle()); }
    void PlaceMarkers(CBattle& battle) override
    {
        if (m_screen.GetViewMode() == CGameScreen::TOWN_BATTLE && m_screen.GetTownMode() != nullptr)
            m_screen.GetTownMode()->PlaceBattleMarkers(false);
        // The fight runs (the player started it): told once for the tests and the log.
        if (m_screen.GetViewMode() == CGameScreen::TOWN_BATTLE && g_GameFlow.IsRunning() &&
            battle.GetHandle() != m_reported) {
            m_reported = battle.GetHandle();
            NOrvane::Log().Write(4, "GameScreen: the town battle's fight is under way\n");
        }
    }
    void Leave(CBattle& battle) override
    {
        if (m_screen.GetViewMode() == CGameScreen::TOWN_BATTLE && m_screen.GetBattle() == battle.GetHandle())
            m_screen.EndTownBattle();
    }
    void ShowTown(CStadtHandle town) override { m_screen.ShowTownAfterBattle(town); }

private:
    CGameScreen& m_screen;
    CBattleHandle m_reported;
};

}  // namespace

void CGameScreen::ConnectTownBattleScreen(bool on)
{
    if (!on) {
        if (GetTownBattleView() == m_townBattleSeam.get())
            SetTownBattleView(nullptr);
        m_townBattleSeam.reset();
        return;
    }
    m_townBattleSeam = std::make_unique<CTownBattleSeam>(*this);
    SetTownBattleView(m_townBattleSeam.get());
}

void CGameScreen::StartTownBattle(CObjectHandle town, CObjectHandle battle)
{
    NOrvane::Log().Write(
        4, ("GameScreen: the town battle view starts at town " + std::to_string(CStadtHandle(town).GetValue()) + "\n")
               .c_str());
    if (m_selection) {
        m_selection->PushConvoySelection();
        m_selection->ClearShips(true);
        m_selection->ClearConvoys(true);
    }
    m_town = CStadtHandle(town);
    m_battle = CBattleHandle(battle);
    SetViewMode(TOWN_BATTLE);
    CSeaBattle* sea = g_Battles.GetSeaBattle(m_battle);
    if (sea == nullptr)
        return;
    // The player's ship: the first of the slots 0-9 that is the player's.
    const CHaendlerHandle player = GetPlayerHandle();
    for (std::uint8_t slot = 0; slot < 10 && !player.IsEmpty(); ++slot)
        if (const CShipBase* s = sea->GetShip(slot))
            if (const CSchiff* record = s->GetShipRecord(); record != nullptr && record->GetOwner() == player) {
                if (m_selection)
                    m_selection->SelectShip(s->GetShipHandle());
                break;
            }
    if (m_townMode) {
        m_townMode->PlaceBattleMarkers(true);
        m_townMode->CenterCamera(true);
    }
    if (m_menu != nullptr) {
        m_menu->SetControlBattle(m_battle);
        // The panels over the battle's ships, all shown until the player starts the battle.
        m_menu->GetShipInfo(m_battle);
        // The battle prompt: it stays until the player starts the battle.
        m_menu->ShowScreenMessage(true, LoadText("IDTM_SMGS_START_BATTLE"));
    }
    NOrvane::Log().Write(4, "TownMode: the harbour battle is shown\n");
}

void CGameScreen::EndTownBattle()
{
    NOrvane::Log().Write(4, "GameScreen: the town battle view ends\n");
    LeaveBattleView();
    // The convoys selected before the battle that still exist are selected again.
    if (m_selection)
        m_selection->PopConvoySelection();
}

bool CGameScreen::OnTownBattleKey(unsigned key)
{
    CSeaBattle* sea = m_viewMode == TOWN_BATTLE ? g_Battles.GetSeaBattle(m_battle) : nullptr;
    if (sea == nullptr)
        return false;
    return CSeaBattleMode::OrderByKey(*sea, dynamic_cast<const CShipLocal*>(sea->FindControlledShip()), key);
}

void CGameScreen::ShowTownAfterBattle(CStadtHandle town)
{
    if (town.Resolve() == nullptr)
        return;
    m_town = town;
    SetViewMode(TOWN);
}
