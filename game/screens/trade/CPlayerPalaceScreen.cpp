#include "screens/trade/CPlayerPalaceScreen.h"

#include "screens/ingame/CGameMenu.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/trade/TradeScreenParts.h"
#include "screens/trade/WarehouseParts.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CEvent.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdlib>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

CPlayerPalaceScreen::~CPlayerPalaceScreen()
{
    if (m_name != nullptr && GetRoot() != nullptr)
        m_name->RemoveEventFilter(this);
}

void CPlayerPalaceScreen::Create(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const NOrvane::CException&) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        m_values[std::size_t(i)] = CreateControl<NVelLib::CTextBox>(Numbered("PAL_IcnValue_%02d", i), "CTextBox");
        m_costs[std::size_t(i)] = CreateControl<NVelLib::CTextBoxEx>(Numbered("PAL_Kosten_%02d", i), "CTextBoxEx");
    }
    m_caption = CreateControl<NVelLib::CTextBox>("PAL_Caption", "CTextBox");
    m_name = CreateControl<NVelLib::CEditBox>("PAL_RenameEdit", "CEditBox");
    m_name->InstallEventFilter(this);
    int w = 0, h = 0;
    m_name->Size(w, h);
    m_name->MaxLengthPx(std::abs(w) - 50);
    // No more than a town's name keeps: what the player types is the name he gets.
    m_name->MaxLengthCh(int(CNames::TOWN_NAME_CHARS) - 1);
    CreateControl<NVelLib::CButton>("PAL_NameAendern", "CButton")->sig_clicked.connect([this] { OnRename(); });
    m_productions.Create(GetRoot(), CreateControl("PAL_Posider", "CDrawable"));
}

void CPlayerPalaceScreen::Reset()
{
    m_values = {};
    m_costs = {};
    m_caption = nullptr;
    m_name = nullptr;
    m_productions.Clear();
    CBaseControl::Reset();
}

void CPlayerPalaceScreen::Destroy()
{
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    if (CGameScreen* screen = GetGameScreen())
        screen->UnblockViewInput(VIEW_BLOCK);
    if (m_name != nullptr)
        m_name->RemoveEventFilter(this);
    Reset();
    CBaseControl::Destroy();
}

void CPlayerPalaceScreen::SetTown(CStadtHandle town)
{
    const CStadt* t = town.Resolve();
    if (t == nullptr || (t->GetFlags() & TOWN_PLAYER_TOWN) == 0)
        return;
    m_town = town;
    if (const CKontor* office = FindKontor(GetPlayerHandle(), town))
        m_office = office->GetHandle();
    std::u16string name;
    g_Names.GetTownName(town, name);
    if (m_caption != nullptr)
        SetBoxText(m_caption, FillText("IDTM_PAL_HEAD", {name}));
    if (m_name != nullptr)
        m_name->Text(name);
    Update();
}

void CPlayerPalaceScreen::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CKontor* office = m_office.Resolve();
    if (root == nullptr || !root->IsVisible() || m_town.Resolve() == nullptr || office == nullptr ||
        m_values[0] == nullptr)
        return;
    const NWarehousePages::EHolding rows[4] = {NWarehousePages::HOUSES, NWarehousePages::RESIDENTS,
                                               NWarehousePages::ENTERPRISES, NWarehousePages::WORKERS};
    for (std::size_t i = 0; i < 4; ++i) {
        const NWarehousePages::SHoldingRow row = NWarehousePages::HoldingRow(*office, rows[i]);
        SetBoxText(m_values[i], row.value);
        SetBoxText(m_costs[i], row.cost);
    }
    m_productions.Refresh(*m_town.Resolve(), office, CWarehouseProductions::EnterpriseOpener(m_menu, m_town));
}

void CPlayerPalaceScreen::OnRename()
{
    if (m_name == nullptr || m_name->Text().empty() || m_town.Resolve() == nullptr)
        return;
    g_Names.SetNewTownName(m_town, m_name->Text());
    // The caption shows the name the town has now: a town whose name is fixed keeps it.
    std::u16string stored;
    g_Names.GetTownName(m_town, stored);
    if (m_caption != nullptr)
        SetBoxText(m_caption, FillText("IDTM_PAL_HEAD", {stored}));
    std::string narrow;
    for (const char16_t c : stored)
        narrow.push_back(c < 0x80 ? char(c) : '?');
    NOrvane::Log().Write(4, ("Palace: town " + std::to_string(m_town.GetValue()) + " named " + narrow + "\n").c_str());
}

bool CPlayerPalaceScreen::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    const NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || event == nullptr || target != m_name || m_name == nullptr)
        return false;
    CGameScreen* screen = GetGameScreen();
    if (event->Type() == NVelLib::CEvent::EV_SETFOCUS) {
        if (screen != nullptr)
            screen->BlockViewInput(VIEW_BLOCK);
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(false);
    } else if (event->Type() == NVelLib::CEvent::EV_KILLFOCUS) {
        if (screen != nullptr)
            screen->UnblockViewInput(VIEW_BLOCK);
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
    }
    return false;
}
