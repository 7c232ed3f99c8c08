/*
 * Keeps the single ship information overlay of the town view: made on first request, updated while
 * it exists, and dropped on clear. It needs the screen in town mode with a view and a harbour;
 * otherwise the caller gets null.
 */
#include "screens/ingame/CGameMenu.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CTownMode.h"
#include "screens/interfacebar/CShipInfoOverlay.h"

#include "app/CGameOptions.h"
#include "townview/CLightningView.h"

CShipInfoOverlay* CGameMenu::GetShipInfo(CObjectHandle handle)
{
    // An existing overlay is returned as it is, whatever handle is passed; a new handle counts
    // only after ClearShipInfo.
    if (m_shipInfo)
        return m_shipInfo.get();
    CGameScreen* screen = GetGameScreen();
    if (screen == nullptr || screen->GetViewMode() != CGameScreen::TOWN)
        // The battles' overlays come with their views; the sea map has none.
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
        OnHarbourClick(clicked.GetValue(), button == 1);
    };
    // A handle that is not a town's falls back to the town the screen shows.
    overlay->InitTown(handle.GetTypeId() == CStadtHandle::TYPE_ID ? handle : CObjectHandle(screen->GetTown()), harbour,
                      view);
    m_shipInfo = std::move(overlay);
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
    // Moved out first, so m_shipInfo is already null while Clear runs; the overlay dies on return.
    std::unique_ptr<CShipInfoOverlay> overlay = std::move(m_shipInfo);
    overlay->Clear();
}
