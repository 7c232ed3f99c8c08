// The in-game screen's town view: its mode shown and hidden with the view modes, and the
// windows that a click on a building of the town view opens.
#include "screens/ingame/CGameScreen.h"

#include "screens/ingame/CTownMode.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/ingame/TownEventTexts.h"
#include "townview/CLightningView.h"

#include "screens/ingame/CConvoyShipSelection.h"
#include "townview/CLightningView.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneLogging.h"

#include <exception>
#include <string>

void CGameScreen::CreateTownMode()
{
    if (m_townMode)
        return;
    auto mode = std::make_unique<CTownMode>(*this);
    try {
        mode->Create(nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameScreen: no town view: ") + e.what() + "\n").c_str());
        mode->Destroy();
        return;
    }
    m_townMode = std::move(mode);
    // The view's clicks on the harbour water and on open ground.
    if (CLightningView* view = m_townMode->View()) {
        m_townViewClicks[0].disconnect();
        m_townViewClicks[1].disconnect();
        m_townViewClicks[0] = view->m_sigWaterClick.connect(
            [this](NVelLib::CPoint p, std::int32_t button) { OnTownViewObjectClicked(p.x, p.y, button); });
        m_townViewClicks[1] =
            view->m_sigGroundPress.connect([this](std::int32_t button) { OnTownViewBackgroundClicked(button); });
    }
}

void CGameScreen::OnTownViewObjectClicked(int x, int y, int button)
{
    if (m_viewMode != TOWN || !m_selection)
        return;
    // A ship lying in the harbour: the town menu's harbour click (left selects, right transfers).
    const CLightningView* view = m_townMode ? m_townMode->View() : nullptr;
    if (const SHarbourShip* ship = view ? view->HarbourShipAt(x, y) : nullptr) {
        if (m_menu)
            m_menu->OnHarbourClick(ship->handle, button == 1);
        return;
    }
    // A right click on the water: the first selected convoy of the player lying in this town
    // trades ships with the harbour (or, under repair, hears why not).
    if (button == 2) {
        const CConvoyHandle first = m_selection->GetFirstConvoyHandle();
        const CKonvoi* k = first.Resolve();
        if (k && k->Owner == GetPlayerHandle().GetValue() && !k->Town.IsEmpty() && CStadtHandle(k->Town) == m_town) {
            if (m_menu && k->State == SHIPSTATE_TOWN)
                m_menu->OpenShipTransfer(m_town.GetValue(), first.GetValue());
            else if (m_menu && k->State == SHIPSTATE_TOWNREP)
                m_menu->ShowHarbourRepairNotice();
            return;
        }
    }
    m_selection->ClearConvoys(true);
    if (button == 1 && m_menu)
        m_menu->ShowHarbourInControlInterface(m_town);
}

void CGameScreen::OnTownViewBackgroundClicked(int button)
{
    if (m_viewMode != TOWN || button != 1 || !m_selection)
        return;
    m_selection->ClearConvoys(true);
    if (m_menu)
        m_menu->ShowHarbourInControlInterface(CStadtHandle());
}

void CGameScreen::ShowTownMode(bool show)
{
    if (show && !m_townMode)
        CreateTownMode();
    if (!m_townMode)
        return;
    if (!show) {
        m_townMode->Show(false);
        m_townMode->ReleaseTown();
        return;
    }
    m_townMode->Show(true);
}

void CGameScreen::DestroyTownMode()
{
    m_townViewClicks[0].disconnect();
    m_townViewClicks[1].disconnect();
    if (!m_townMode)
        return;
    std::unique_ptr<CTownMode> mode = std::move(m_townMode);
    mode->ReleaseTown();
    mode->Show(false);
    mode->DestroyView();
}

void CGameScreen::BuildCitizenRemark(std::u16string& out) const
{
    const std::u16string remark = NTownEventTexts::DrawCitizenRemark(m_town, GetPlayerHandle());
    if (!remark.empty())
        out = remark;
}

void CGameScreen::ShowCitizenRemark()
{
    CTownMode* mode = m_townMode.get();
    if (mode == nullptr)
        return;
    mode->ShowInhabitantInfo(true);
    // Without a remark of his own the citizen keeps the view's default chatter.
    const std::string chatter = CLightningView::DEFAULT_REMARK;
    std::u16string remark(chatter.begin(), chatter.end());
    BuildCitizenRemark(remark);
    mode->SetInhabitantText(remark);
}

void CGameScreen::OnHouseClicked(std::uint32_t kind, CObjectHandle handle)
{
    ITownMenu* menu = m_menu;
    if (!menu)
        return;
    const CGebaeudeHandle house(handle);
    NOrvane::Log().Write(4, ("GameScreen: building of kind " + std::to_string(kind) + " clicked\n").c_str());
    // The opened window may replace the view's state: nothing of this screen is used after.
    if (kind <= 15) {
        menu->OpenEnterpriseMenu(std::uint8_t(kind), house);
    } else if (kind <= 21) {
        menu->OpenResidenceInfo(house);
    } else if (kind == 22) {
        const CStadt* town = m_town.Resolve();
        const CHouse* h = town ? town->GetHouseByHandle(house) : nullptr;
        const CKontor* office = h ? g_Kontors.Get(h->GetOwner()) : nullptr;
        if (office && office->GetOwner() == GetPlayerHandle())
            menu->OpenWarehouse(house);
        else
            menu->OpenEnemyWarehouse();
    } else if (kind == 23 || kind == 24) {
        menu->OpenSpecialBuildingInfo(std::uint8_t(kind), house);
    } else if (kind == 25) {
        menu->OpenMarket();
    } else if (kind == 26 || kind == 36) {
        menu->OpenTownInfo(m_town);
    } else if (kind == 27) {
        menu->OpenPub();
    } else if (kind == 28) {
        menu->OpenShipyard();
    } else if (kind == 29) {
        menu->OpenChurch();
    } else if (kind == 32) {
        menu->OpenGovernorPalace();
    } else if (kind == 34) {
        if (openTradeScreen)
            openTradeScreen(m_town);
    } else if (kind == 35) {
        menu->OpenPalaceWarehouse();
    } else if (kind == 37) {
        menu->OpenConstructionMenu(0);
    }
}
