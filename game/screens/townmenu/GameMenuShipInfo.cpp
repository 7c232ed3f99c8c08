/*
 * Builds the town menu's ship panels on first request, keeps the one overlay in m_shipInfo and
 * hands out a raw pointer to it. The game screen's view mode decides the kind: harbour panels in
 * the town view, battle panels in a town battle, none elsewhere. An overlay already there is
 * returned whatever handle or view mode comes with the next request, so ClearShipInfo has to run
 * before another kind can be built. Updating without an overlay does nothing.
 */
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/CTownMode.h"
#include "screens/ingame/TownBattleDisplay.h"
#include "screens/townmenu/CGameMenu.h"

#include "services/CGameOptions.h"
#include "townview/CLightningView.h"

#include "OrvaneLogging.h"

#include <string>

CShipInfoOverlay* CGameMenu::GetShipInfo(CObjectHandle handle)
{
    if (m_shipInfo)
        return m_shipInfo.get();
    CGameScreen* screen = GetGameScreen();
    if (screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN_BATTLE)
        return GetTownBattleShipInfo(*screen, handle);
    if (screen == nullptr || screen->GetViewMode() != CGameScreen::TOWN)
        // The open sea's battle has its panels with its view; the sea map has none.
        return nullptr;
    CTownMode* mode = screen->GetTownMode();
    CLightningView* view = mode != nullptr ? mode->View() : nullptr;
    IHarbourShips* harbour = mode != nullptr ? mode->Harbour() : nullptr;
    if (view == nullptr || harbour == nullptr)
        return nullptr;
    auto overlay = std::make_unique<CShipInfoOverlay>();
    overlay->shipInfoOption = [] { return g_GameOptions.block.shipInformation != 0; };
    overlay->inGameMenuOpen = [this] { return IsInGameMenuOpen(); };
    overlay->harbourClicked = [this](CObjectHandle clicked, int button) {
        // Button 1 becomes the primary click; a click with another button number takes the
        // secondary path of OnHarbourClick.
        OnHarbourClick(clicked.GetValue(), button == 1);
    };
    // A handle of another type than a town's falls back to the town the game screen shows.
    overlay->InitTown(handle.GetTypeId() == CStadtHandle::TYPE_ID ? handle : CObjectHandle(screen->GetTown()), harbour,
                      view);
    m_shipInfo = std::move(overlay);
    return m_shipInfo.get();
}

CShipInfoOverlay* CGameMenu::GetTownBattleShipInfo(CGameScreen& screen, CObjectHandle battle)
{
    CTownMode* mode = screen.GetTownMode();
    CLightningView* view = mode != nullptr ? mode->View() : nullptr;
    ISeaBattleDisplay* display = mode != nullptr ? mode->BattleDisplay() : nullptr;
    if (view == nullptr || display == nullptr || display->SeaBattle() == nullptr)
        return nullptr;
    auto overlay = std::make_unique<CShipInfoOverlay>();
    overlay->shipInfoOption = [] { return g_GameOptions.block.shipInformation != 0; };
    overlay->inGameMenuOpen = [this] { return IsInGameMenuOpen(); };
    overlay->InitHarbourBattle(
        battle.GetTypeId() == CBattleHandle::TYPE_ID ? battle : CObjectHandle(screen.GetBattle()), display, view);
    overlay->SetAlwaysShow(true);
    m_shipInfo = std::move(overlay);
    NOrvane::Log().Write(
        4,
        ("GameMenu: the town battle shows " + std::to_string(m_shipInfo->Entries().size()) + " ship panels\n").c_str());
    return m_shipInfo.get();
}

void CGameMenu::UpdateShipInfo()
{
    if (m_shipInfo)
        m_shipInfo->Update();
}

void CGameMenu::ClearShipInfo()
{
    if (!m_shipInfo)
        return;
    // The member is emptied before Clear runs, so code that reaches the menu meanwhile finds no
    // overlay rather than one half cleared.
    std::unique_ptr<CShipInfoOverlay> overlay = std::move(m_shipInfo);
    overlay->Clear();
}
