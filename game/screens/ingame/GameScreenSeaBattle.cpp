// The in-game screen's part of the 3D sea battle: the seam by which the ocean battle asks the
// screen to show it and to end it, the way into the battle's view mode and back to the sea map.
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/ITownMenu.h"
#include "townview/CSeaBattleView.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CSchiff.h"

#include "OrvaneLogging.h"

// The callbacks capture this screen, so the seam must be disconnected before the screen is
// destroyed. Disconnecting puts a default seam in place and clears the ammunition callback along
// with it.
void CGameScreen::ConnectSeaBattleScreen(bool on)
{
    SSeaBattleScreen& seam = SeaBattleScreen();
    if (!on) {
        seam = SSeaBattleScreen();
        controlInterfaceSelectAmmunition = nullptr;
        return;
    }
    seam.startSeaBattle = [this](CBattleHandle battle) { StartSeaBattle(battle); };
    seam.endSeaBattle = [this](CBattleHandle battle) {
        // A battle that ends while another view is shown changes nothing here. Only the view mode
        // is tested, not whether the handle matches m_battle.
        if (m_viewMode == SEA_BATTLE)
            EndSeaBattle(battle);
    };
    controlInterfaceSelectAmmunition = [this](int index) {
        if (m_menu != nullptr)
            m_menu->SelectAmmunitionByKey(index);
    };
}

void CGameScreen::HotkeyZoomOut()
{
    // The mode object outlives its view, because hiding destroys the view but keeps the object.
    // Its existence alone therefore doesn't prove that there is a view to zoom.
    if (m_viewMode == SEA_BATTLE && m_seaBattleMode && m_seaBattleMode->View() != nullptr &&
        m_seaBattleMode->View()->IsVisible())
        m_seaBattleMode->RaiseZoomLevel();
}

void CGameScreen::HotkeyZoomIn()
{
    if (m_viewMode == SEA_BATTLE && m_seaBattleMode && m_seaBattleMode->View() != nullptr &&
        m_seaBattleMode->View()->IsVisible())
        m_seaBattleMode->LowerZoomLevel();
}

void CGameScreen::ShowSeaBattleMode(bool show)
{
    if (!show) {
        // The zoom keys are flagged on only while the battle is shown, so hiding takes the flags
        // back even if no mode was ever made.
        if (g_pHotKeys) {
            g_pHotKeys->SetKeyFlag(HOTKEY_ZOOM_OUT, 0);
            g_pHotKeys->SetKeyFlag(HOTKEY_ZOOM_IN, 0);
        }
        if (m_seaBattleMode) {
            // The selection is disconnected before the mode is torn down. The object itself stays,
            // and the next show calls Create on it again.
            m_seaBattleMode->DisconnectSelection();
            m_seaBattleMode->Destroy();
        }
        return;
    }
    // Without a battle behind m_battle nothing is created and the zoom keys keep their flags.
    if (g_Battles.GetSeaBattle(m_battle) == nullptr)
        return;
    if (!m_seaBattleMode) {
        m_seaBattleMode = std::make_unique<CSeaBattleMode>(m_menu);
        // These callbacks are set once, since the object is reused for later battles. They capture
        // the screen, which owns the mode.
        m_seaBattleMode->keyHeld = [this](int vk) { return Held(vk); };
        m_seaBattleMode->edgeDirection = [this](NVelLib::CPoint p) { return GetEdgeScrollDirection(p); };
        m_seaBattleMode->inputBlocked = [this] { return IsViewInputBlocked(); };
    }
    m_seaBattleMode->Create(nullptr);
    m_seaBattleMode->SetBattle(m_battle);
    if (g_pHotKeys) {
        g_pHotKeys->SetKeyFlag(HOTKEY_ZOOM_OUT, 1);
        g_pHotKeys->SetKeyFlag(HOTKEY_ZOOM_IN, 1);
    }
    if (m_selection)
        m_seaBattleMode->ConnectSelection(*m_selection);
    // Zoomed out before the first step the view keeps the whole field, else it goes to the flag ship.
    const CSeaBattle* sea = g_Battles.GetSeaBattle(m_battle);
    // With a view parameter of 1.5 and step count 0 the camera stays put; with 1.5 at step 12, or
    // with 1.0 at any step, it moves to the flag ship.
    if (!(m_seaBattleMode->GetViewParam() > 1.01f && sea != nullptr && sea->GetBattleStepCount() == 0))
        m_seaBattleMode->CenterOnFlagObject();
    m_seaBattleMode->SetFlag(!IsViewInputBlocked());
    m_seaBattleMode->Show(true);
}

void CGameScreen::StartSeaBattle(CBattleHandle battle)
{
    NOrvane::Log().Write(4, "GameScreen: the sea battle view starts\n");
    if (m_selection) {
        m_selection->ClearShips(true);
        m_selection->ClearConvoys(true);
    }
    // ShowSeaBattleMode reads m_battle, so the handle is stored before the view mode changes.
    m_battle = battle;
    m_lastBattleFrame = 0;
    SetViewMode(SEA_BATTLE);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    // The view mode has already changed at this point; a handle without a sea battle only skips
    // the ship selection and the prompt.
    if (sea == nullptr)
        return;
    // The player's ship: the one the player steers, else the first of the player's ships.
    CShipBase* ship = sea->FindControlledShip();
    const CHaendlerHandle player = GetPlayerHandle();
    // The loop doesn't run when a steered ship was found, and it stops at the first match in slots
    // 0 to 9. An empty player handle matches no ship, so ownerless ships are not picked by
    // accident.
    for (std::uint8_t slot = 0; ship == nullptr && slot < 10; ++slot)
        if (CShipBase* s = sea->GetShip(slot))
            if (const CSchiff* record = s->GetShipRecord();
                record != nullptr && !player.IsEmpty() && record->GetOwner() == player)
                ship = s;
    if (ship != nullptr && m_selection)
        m_selection->SelectShip(ship->GetShipHandle());
    if (m_menu != nullptr) {
        m_menu->SetControlBattle(battle);
        // The battle prompt: it stays until the player starts the battle.
        m_menu->ShowScreenMessage(true, LoadText("IDTM_SMGS_START_BATTLE"));
    }
}

// Shared by the sea battle and the town battle. The selection is emptied here, so a caller that
// wants convoys selected on the sea map must select them after this call, as EndSeaBattle and
// EndTownBattle do.
void CGameScreen::LeaveBattleView()
{
    if (m_menu != nullptr)
        m_menu->ShowScreenMessage(false, std::u16string());
    SetViewMode(SEA_MAP);
    if (m_selection) {
        m_selection->ClearShips(true);
        m_selection->ClearConvoys(true);
    }
}

void CGameScreen::EndSeaBattle(CBattleHandle battle)
{
    NOrvane::Log().Write(4, "GameScreen: the sea battle view ends\n");
    // The view is left before the battle is looked up, so the player returns to the sea map even
    // if the battle no longer exists.
    LeaveBattleView();
    const CBattle* b = g_Battles.GetBattle(battle);
    if (b == nullptr)
        return;
    // Convoy 0 is treated as the attacker's and convoy 1 as the defender's. The map centres on the
    // first of them that still exists.
    const CConvoyHandle first = b->GetConvoy(0), second = b->GetConvoy(1);
    if (first.Resolve() != nullptr)
        CenterOnConvoy(first);
    else if (second.Resolve() != nullptr)
        CenterOnConvoy(second);
    const CHaendlerHandle player = GetPlayerHandle();
    // Selection goes by side, not by what the map centred on: a defending player whose opponent
    // survived sees convoy 0 centred but gets convoy 1 selected. The handle stays empty for a
    // player on neither side.
    CConvoyHandle chosen;
    if (!player.IsEmpty() && b->GetAttacker() == player)
        chosen = first;
    else if (!player.IsEmpty() && b->GetDefender() == player)
        chosen = second;
    if (m_selection && chosen.Resolve() != nullptr)
        m_selection->SelectConvoy(chosen);
}
