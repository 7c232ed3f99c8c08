/*
 * Fills and serves the palace page of a player's own town, where SetTown chooses the town and
 * Update writes the figures. Create binds the controls and connects the buttons; SetTown then
 * stores the town and office handles that Update resolves afresh on each refresh. A click on a
 * button goes to OnRename or OnOrderSoldiers, which change the simulation and then show what it
 * now holds. While the name box has the focus, EventFilter keeps the keyboard and the map view
 * from reacting to the typing, and Destroy gives both back.
 */
#include "screens/trade/CPlayerPalaceScreen.h"

#include "Frontend2D/ResolutionLayout.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/trade/TradeScreenParts.h"
#include "screens/trade/WarehouseParts.h"
#include "services/CSfxManager.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CSoldierOrder.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CEvent.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

CPlayerPalaceScreen::~CPlayerPalaceScreen()
{
    // The box is held by a raw pointer, so it is touched only while the page still has a root.
    if (m_name != nullptr && GetRoot() != nullptr)
        m_name->RemoveEventFilter(this);
}

void CPlayerPalaceScreen::Create(NVelLib::CObject* parent)
{
    // Only the loading of the screen is caught here. After the early return the control pointers
    // keep the nulls from Reset, which Update, SetTown and OnRename test for.
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const NOrvane::CException&) {
        return;
    }
    // The index ties a control to a row: PAL_IcnValue_00 and PAL_Kosten_00 are filled from rows[0]
    // in Update, and so on up to 03. Renumbering the controls means reordering that array.
    for (int i = 0; i < 4; ++i) {
        m_values[std::size_t(i)] = CreateControl<NVelLib::CTextBox>(Numbered("PAL_IcnValue_%02d", i), "CTextBox");
        m_costs[std::size_t(i)] = CreateControl<NVelLib::CTextBoxEx>(Numbered("PAL_Kosten_%02d", i), "CTextBoxEx");
    }
    m_caption = CreateControl<NVelLib::CTextBox>("PAL_Caption", "CTextBox");
    m_name = CreateControl<NVelLib::CEditBox>("PAL_RenameEdit", "CEditBox");
    m_name->InstallEventFilter(this);
    int w = 0, h = 0;
    m_name->Size(w, h);
    // The absolute value lets a width of 250 or of -250 give the same limit of 200 pixels.
    m_name->MaxLengthPx(std::abs(w) - 50);
    // No more than a town's name keeps: what the player types is the name he gets.
    m_name->MaxLengthCh(int(CNames::TOWN_NAME_CHARS) - 1);
    m_rename = CreateControl<NVelLib::CButton>("PAL_NameAendern", "CButton");
    // Button 0 carries the 10 and button 1 the 100. OnOrderSoldiers orders
    // CSoldierOrder::SMALL_LOT and LARGE_LOT for them, so these captions have to agree with those
    // constants.
    static constexpr int lots[2] = {10, 100};
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        m_order[i] = CreateControl<NVelLib::CButton>(Numbered("PAL_Anfordern_%d", int(i)), "CButton");
        m_order[i]->Text(FillText("IDTM_PAL_PLUS_BTN", {FormatNumber(lots[i], true)}));
    }
    m_soldierCost = CreateControl<NVelLib::CTextBoxEx>("PAL_SoldatenKosten", "CTextBoxEx");
    m_soldierOrder = CreateControl<NVelLib::CTextBox>("PAL_SoldatenAnfordern", "CTextBox");
    m_soldiers = CreateControl<NVelLib::CTextBox>("PAL_Soldatenstaerke", "CTextBox");
    m_rename->sig_clicked.connect([this] { OnRename(); });
    // The button is captured by value, as OnOrderSoldiers tells the lots apart by comparing the
    // pointer with m_order[0] long after this loop has ended.
    for (NVelLib::CButton* button : m_order)
        button->sig_clicked.connect([this, button] { OnOrderSoldiers(button); });
    m_productions.Create(GetRoot(), CreateControl("PAL_Posider", "CDrawable"));
}

// Forgets the controls without destroying them, and keeps the town and office handles. The
// constructor runs it as well as Destroy, so it must work on a page that was never created.
void CPlayerPalaceScreen::Reset()
{
    m_values = {};
    m_costs = {};
    m_caption = nullptr;
    m_name = nullptr;
    m_rename = nullptr;
    m_order = {};
    m_soldierCost = nullptr;
    m_soldierOrder = nullptr;
    m_soldiers = nullptr;
    m_productions.Clear();
    CBaseControl::Reset();
}

// The shortcuts and the view input are given back first, whatever the focus was. The event filter
// has to be removed before Reset, which sets m_name to null.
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
    // A town that is gone or is not the player's own leaves the page as it was, with the earlier
    // town still set.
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
    // Update reads m_town and m_office, so both are stored before this call.
    Update();
    // Where the page's controls stand (for the window tests that use them).
    NResolutionLayout::LogPlace("Palace: rename box", m_name);
    NResolutionLayout::LogPlace("Palace: rename button", m_rename);
    NResolutionLayout::LogPlace("Palace: order of 10", m_order[0]);
    NResolutionLayout::LogPlace("Palace: order of 100", m_order[1]);
}

// Does nothing until the page is visible and has a town and an office. m_values[0] stands for all
// controls here, since Create binds them in one go.
void CPlayerPalaceScreen::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CKontor* office = m_office.Resolve();
    if (root == nullptr || !root->IsVisible() || m_town.Resolve() == nullptr || office == nullptr ||
        m_values[0] == nullptr)
        return;
    // The order of the rows follows the numbers of the PAL_IcnValue and PAL_Kosten controls.
    const NWarehousePages::EHolding rows[4] = {NWarehousePages::HOUSES, NWarehousePages::RESIDENTS,
                                               NWarehousePages::ENTERPRISES, NWarehousePages::WORKERS};
    for (std::size_t i = 0; i < 4; ++i) {
        const NWarehousePages::SHoldingRow row = NWarehousePages::HoldingRow(*office, rows[i]);
        SetBoxText(m_values[i], row.value);
        SetBoxText(m_costs[i], row.cost);
    }
    const CStadt& town = *m_town.Resolve();
    const std::int32_t price = SoldierPrice();
    SetBoxText(m_soldierCost, FillText("IDTM_PAL_SOLDATEN_KOSTEN", {FormatGoldInText(price, false)}));
    const std::int32_t free = town.GetFundShortfall();
    static constexpr int lots[2] = {CSoldierOrder::SMALL_LOT, CSoldierOrder::LARGE_LOT};
    // A shortfall above zero means that the fund can still take gold, so new soldiers can be
    // ordered.
    if (free > 0) {
        // The fund's gold is turned back into soldiers and a remainder is dropped: at a price of
        // 50, a fund of 1020 would show 20 ordered.
        const std::int32_t ordered = std::int32_t(town.GetFunds().fund / std::uint32_t(price));
        SetBoxText(m_soldierOrder, ordered > 0 ? FillText("IDTM_PAL_ORDER_SOLDIERS", {FormatNumber(ordered, true)})
                                               : LoadText("IDTM_PAL_NO_SOLDIERS_ORDERED"));
        // Each lot is asked for by itself, so the lot of 10 can be on offer while the lot of 100
        // is not.
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i]->Enable(CSoldierOrder::CanOffer(m_town, GetPlayerHandle(), lots[i]));
    } else {
        // With a full fund neither lot can be ordered, whatever the player's money.
        SetBoxText(m_soldierOrder, LoadText("IDTM_PAL_MAX_SOLDIERS"));
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            m_order[i]->Text(FillText("IDTM_PAL_PLUS_BTN", {FormatNumber(lots[i], true)}));
            m_order[i]->Enable(false);
        }
    }
    SetBoxText(m_soldiers, FormatNumber(town.GetUnemployed(), true));
    m_productions.Refresh(*m_town.Resolve(), office, CWarehouseProductions::EnterpriseOpener(m_menu, m_town));
}

// Reads the name back from g_Names after setting it, so that caption, sea map and log agree with
// the simulation and not with the box.
void CPlayerPalaceScreen::OnRename()
{
    if (m_name == nullptr || m_name->Text().empty() || m_town.Resolve() == nullptr)
        return;
    g_Names.SetNewTownName(m_town, m_name->Text());
    // The caption shows the name the town has now: a town whose name is fixed keeps it.
    std::u16string stored;
    g_Names.GetTownName(m_town, stored);
    // The sea map's marker of the town shows the name too.
    if (CGameScreen* screen = GetGameScreen(); screen != nullptr && screen->GetSeaMap() != nullptr)
        screen->GetSeaMap()->SetMarkerTooltip(m_town, TownNameText(m_town));
    if (m_caption != nullptr)
        SetBoxText(m_caption, FillText("IDTM_PAL_HEAD", {stored}));
    std::string narrow;
    // The log line takes plain ASCII only: "Köln" is written as "K?ln". The stored name is not
    // changed by this.
    for (const char16_t c : stored)
        narrow.push_back(c < 0x80 ? char(c) : '?');
    NOrvane::Log().Write(4, ("Palace: town " + std::to_string(m_town.GetValue()) + " named " + narrow + "\n").c_str());
}

// Serves both as the price shown and as the divisor in Update, which is why the ordered soldiers
// can be worked out from the fund alone.
std::int32_t CPlayerPalaceScreen::SoldierPrice()
{
    return CStadt::FUND_PLACE_GOLD;
}

void CPlayerPalaceScreen::OnOrderSoldiers(const NVelLib::CButton* button)
{
    const CStadt* town = m_town.Resolve();
    if (town == nullptr || GetPlayerHandle().Resolve() == nullptr)
        return;
    // Any button but the first stands for the large lot.
    const std::int32_t lot = button == m_order[0] ? CSoldierOrder::SMALL_LOT : CSoldierOrder::LARGE_LOT;
    // Counted before the order, because the order pays into the fund and so changes the room that
    // the count depends on.
    const std::int32_t n = CSoldierOrder::CountSoldiers(m_town, lot);
    const CSoldierOrder::EAnswer answer = CSoldierOrder::Order(m_town, GetPlayerHandle(), lot);
    // Other refusals make no sound and no log line; the page is refreshed after every answer.
    if (answer == CSoldierOrder::EAnswer::ShortOfMoney) {
        GetSfxManager().Play(SOUND_REFUSED);
    } else if (answer == CSoldierOrder::EAnswer::Allowed) {
        NOrvane::Log().Write(4, ("Palace: " + std::to_string(n) + " soldiers ordered for town " +
                                 std::to_string(m_town.GetValue()) + ", fund " + std::to_string(town->GetFunds().fund) +
                                 "\n")
                                    .c_str());
    }
    Update();
}

// Returns false in every case, so the edit box still receives the focus events that are watched
// here.
bool CPlayerPalaceScreen::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    const NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || event == nullptr || target != m_name || m_name == nullptr)
        return false;
    CGameScreen* screen = GetGameScreen();
    // Without this block, letters typed into the name would also reach the game's shortcuts and
    // the view. VIEW_BLOCK names the block, and the same name has to be used to lift it.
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
