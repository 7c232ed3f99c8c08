/*
 * Lists the player's convoys that have an active automatic route and fills the page for the one
 * selected. Update first drops and adds convoys in the selection panel, then passes the selected
 * one to ShowConvoyRoute, which sets the buttons, the shortage text and, after a finished round,
 * the figures. A change of selection comes back through OnConvoySelected, which turns the map to
 * the convoy and runs Update again, so these methods can nest. Code that calls into the panel
 * therefore tests the alive token and m_selection before it goes on. The detail view is shared by
 * all instances through a static.
 */
#include "screens/logbook/CTradeRoutesPage.h"

#include "Frontend2D/Drawables/CConvoySelection.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMapPanel.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Src/CDrawable.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <string>
#include <vector>

// Static, so a page created later starts with the view last chosen. ShowConvoyRoute sets it back
// to DETAILS_NONE when the selected convoy has no finished round.
std::uint8_t CTradeRoutesPage::s_detailsMode = CTradeRoutesPage::DETAILS_NONE;

namespace {

// Divisions by this cut off the started day: 255 ticks are 0 days, 511 ticks are 1.
constexpr std::int32_t TICKS_PER_DAY = 256;

std::u16string Days(std::int32_t days)
{
    return FormatNumber(days, true);
}

std::u16string Gold(std::int32_t amount)
{
    return FormatGoldInText(amount, false);
}

// Signed, because the text helpers subtract stored times from it and take -1 as the mark for no
// time.
std::int32_t Now()
{
    return std::int32_t(g_Welt.GetTime());
}

// Tolerates null, since Reset clears the part pointers and the callers do not test them.
void ShowPart(NVelLib::CDrawable* part, bool on)
{
    if (part != nullptr)
        part->Show(on);
}

}  // namespace

CTradeRoutesPage::CTradeRoutesPage() = default;

CTradeRoutesPage::~CTradeRoutesPage() = default;

std::u16string CTradeRoutesPage::TripText(std::int32_t ticks)
{
    // Only exactly one full day takes the singular text: 256 to 511 ticks. 600 ticks give 2 in the
    // plural text, and less than a day gives the plural text with 0. The count is kept in 16 bits.
    const auto days = std::uint16_t(ticks / TICKS_PER_DAY);
    return days == 1 ? LoadText("IDTM_LOH_REISE_TAG") : FillText("IDTM_LOH_REISE_TAGE", {Days(days)});
}

std::u16string CTradeRoutesPage::SpendingText(std::int32_t cost, std::int32_t time, std::int32_t now)
{
    // Without a cost, or with the time mark -1, there is no day to tell, so the amount stands
    // alone.
    if (cost <= 0 || time == -1)
        return Gold(cost);
    // With now 5000 and time 4400 the 600 ticks between make 2 days and the text with a number. A
    // difference of 300 ticks makes 1 day and takes the one-day text, as does a spending of the
    // same day.
    const std::int32_t days = (now - time) / TICKS_PER_DAY;
    return days > 1 ? FillText("IDTM_LOH_REPCOST", {Gold(cost), Days(days)})
                    : FillText("IDTM_LOH_REPCOST_1DAY", {Gold(cost)});
}

std::u16string CTradeRoutesPage::BalanceText(std::int32_t totalTicks, std::int32_t profitPerDay)
{
    // 2560 ticks are shown as 10 days; anything below 512 ticks takes the one-day text, which has
    // no number.
    const std::int32_t days = totalTicks / TICKS_PER_DAY;
    return days > 1 ? FillText("IDTM_LOH_BILANZ_1", {Days(days), Gold(profitPerDay)})
                    : FillText("IDTM_LOH_BILANZ_1_TAG", {Gold(profitPerDay)});
}

std::u16string CTradeRoutesPage::BattleText(std::int32_t battleTime, std::int32_t now)
{
    // Zero and negative times both stand for no battle.
    if (battleTime <= 0)
        return LoadText("IDTM_LOH_NO_BATTLE");
    // The limit differs from the spending and balance texts: here 1 day already takes the text
    // with the number, and only a battle less than 256 ticks ago takes the one without.
    const std::int32_t days = (now - battleTime) / TICKS_PER_DAY;
    return days > 0 ? FillText("IDTM_LOH_BILANZ_2", {Days(days)}) : LoadText("IDTM_LOH_BILANZ_2_TAG");
}

// Builds a part under the page's root and moves it to where the named control lies; that control
// serves only as a marker for the position. The part starts hidden and is shown later by
// ShowNoRouteText or SetDetailsMode.
NVelLib::CDrawable* CTradeRoutesPage::LoadPart(const char* file, const char* place)
{
    NVelLib::CDrawable* part = NResolutionLayout::LoadLayoutScreen(file, GetRoot());
    NVelLib::CPoint at;
    CreateControl(place, "CDrawable")->Pos(at);
    part->SetPos(at);
    part->Show(false);
    return part;
}

// Walks from the game screen to the map panel on each call and keeps no pointer. The result is
// null as soon as one link is absent, so every caller has to test it.
CMapPanel* CTradeRoutesPage::MapPanel() const
{
    const CGameScreen* screen = GetGameScreen();
    const ITownMenu* menu = screen != nullptr ? screen->GetGameMenu() : nullptr;
    const CInterfaceBar* bar = menu != nullptr ? menu->GetInterfaceBar() : nullptr;
    return bar != nullptr ? bar->GetMapPanel() : nullptr;
}

void CTradeRoutesPage::Create(NVelLib::CObject* parent)
{
    // When the screen cannot be set up, m_selection stays empty, which Update, OnShow and
    // OnSliderMoved take as the sign to do nothing.
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    // 255 equals neither false (0) nor true (1), so the first call of ShowDataShortage and
    // ShowNoRouteText takes effect whichever value it gets.
    m_dataShortage = m_noRoute = 255;
    // The goods and the convoy part use the same marker and so lie on the same spot; no more than
    // one of them may stay visible.
    m_goodsScreen = LoadPart(GOODS_SCREEN, "LOH_UntererTeil");
    m_convoyScreen = LoadPart(CONVOY_SCREEN, "LOH_UntererTeil");
    m_upper = LoadPart(UPPER_SCREEN, "LOH_ObererTeil");
    // The slots below capture a plain this. Each tests this weak token first, so a signal that
    // fires after the page has gone does not reach it.
    const std::weak_ptr<void> alive = AliveToken();
    m_selection = std::make_unique<CConvoySelection>();
    m_selection->Create(m_upper);
    m_selection->selectionChanged.connect([this, alive](CConvoyHandle c) {
        if (!alive.expired())
            OnConvoySelected(c);
    });
    m_selection->chosen.connect([this, alive](CConvoyHandle c) {
        if (!alive.expired())
            OnConvoyActivated(c);
    });
    m_selection->SetHighlightEnabled(true);
    NVelLib::CPoint at;
    CreateControl("LOH_KonvoiChoise_Posider", "CDrawable")->Pos(at);
    m_selection->SetPos(at);
    m_slider = CreateControl<NVelLib::CSlider>("LOH_KonvoiChoise_Slider", "CSlider");
    // The slider's value is an index into the panel's convoy list; Update keeps its range in step
    // with the list.
    m_slider->sig_value.connect([this, alive](int v) {
        if (!alive.expired())
            OnSliderMoved(v);
    });
    m_goodsButton = CreateControl<NVelLib::CButton>("LOH_Warendetails", "CButton");
    m_convoyButton = CreateControl<NVelLib::CButton>("LOH_KonvoiDetails", "CButton");
    m_goodsButton->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            OnGoodsDetailsButton();
    });
    m_convoyButton->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            OnConvoyDetailsButton();
    });
    // Raised after the parts were loaded, so that an open detail part does not cover the button
    // that closes it.
    m_goodsButton->ToFront();
    m_convoyButton->ToFront();
    // The numbers in the control names start at 00 and equal the array indexes, which ShowFigures
    // and ShowConvoyRoute rely on when they assign each value to a cell.
    for (int i = 0; i < 8; ++i)
        m_goods[i] = CreateControl(FormatText("LOH_Txt_%02d", i), "CTextBoxEx");
    for (int i = 0; i < 5; ++i)
        m_convoy[i] = CreateControl(FormatText("LOH_D2_Val_%02d", i), "CTextBoxEx");
    for (int i = 0; i < 4; ++i)
        m_result[i] = CreateControl(FormatText("LOH_Result_%02d", i), "CTextBoxEx");
    for (int i = 0; i < 3; ++i)
        m_route[i] = CreateControl(FormatText("LOH_Route_Values_%02d", i), "CTextBox");
    m_warn = CreateControl("LOH_Warn", "CStatic");
    m_warnSymbol = CreateControl("LOH_WarnSymbol", "CStatic");
    m_warnText = CreateControl("LOH_WarnText", "CTextBoxEx");
    Update();
    // Read before SelectFirstConvoy, because OnConvoySelected puts the map into sea mode. Destroy
    // and OnHide bring town mode back only if it was found here.
    if (const CMapPanel* panel = MapPanel())
        m_restoreTownMap = panel->GetMode() == CMapPanel::MODE_TOWN;
    // Update runs signal handlers, so the page and its panel are tested again before they are
    // used.
    if (!alive.expired() && m_selection)
        m_selection->SelectFirstConvoy();
}

void CTradeRoutesPage::Destroy()
{
    if (m_restoreTownMap)
        if (CMapPanel* panel = MapPanel())
            panel->SetMode(CMapPanel::MODE_TOWN);
    Reset();
    CBaseControl::Destroy();
}

void CTradeRoutesPage::Reset()
{
    // The panel was created under m_upper, so it is destroyed before the base class resets the
    // page. Later calls see the empty pointer and return.
    if (m_selection) {
        m_selection->Destroy();
        m_selection.reset();
    }
    if (CMapPanel* panel = MapPanel())
        panel->ShowRoute(false, ROUTE_OFF_COLOUR);
    // Only the pointers are cleared here; nothing is deleted through them.
    m_slider = nullptr;
    m_goodsButton = m_convoyButton = nullptr;
    std::fill(std::begin(m_goods), std::end(m_goods), nullptr);
    std::fill(std::begin(m_convoy), std::end(m_convoy), nullptr);
    std::fill(std::begin(m_result), std::end(m_result), nullptr);
    std::fill(std::begin(m_route), std::end(m_route), nullptr);
    m_goodsScreen = m_convoyScreen = m_upper = nullptr;
    m_warn = m_warnSymbol = m_warnText = nullptr;
    CBaseControl::Reset();
}

void CTradeRoutesPage::OnShow()
{
    // Lets the next Update that gets as far as LogShown write the log lines once more.
    m_logged = false;
    const CKonvoi* convoy = m_selection ? m_selection->GetSelectedConvoy() : nullptr;
    CMapPanel* panel = MapPanel();
    // Without a selected convoy the map keeps the mode it has.
    if (convoy == nullptr || panel == nullptr)
        return;
    panel->SetMode(CMapPanel::MODE_SEA);
    panel->SetRouteConvoy(convoy->GetHandle());
    panel->ShowRoute(true, ROUTE_COLOUR);
}

void CTradeRoutesPage::OnHide()
{
    CMapPanel* panel = MapPanel();
    if (panel == nullptr)
        return;
    // Undoes what OnShow did to the map: the town map comes back if Create found it, and the route
    // line is switched off so that it does not stay behind.
    if (m_restoreTownMap)
        panel->SetMode(CMapPanel::MODE_TOWN);
    if (m_selection)
        panel->ShowRoute(false, ROUTE_OFF_COLOUR);
}

void CTradeRoutesPage::Update()
{
    // A hidden page is not kept up to date; its convoy list changes again only with an Update
    // while it is visible.
    if (GetRoot() == nullptr || !GetRoot()->IsVisible() || !m_selection)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    // Removing the shown convoy selects the next one, whose signal updates the page again: the
    // list is walked on a copy, and the page stops when it went meanwhile.
    const std::vector<CConvoyHandle> listed = m_selection->Convoys();
    for (const CConvoyHandle h : listed) {
        // An entry goes in three cases: its handle no longer resolves, the convoy has no automatic
        // route, or the route is not active.
        const CKonvoi* k = h.Resolve();
        const CAutoTradeRoute* route = k != nullptr ? k->FindAutoTradeRoute() : nullptr;
        if (route == nullptr || !route->IsActive()) {
            m_selection->RemoveConvoy(h);
            if (alive.expired() || !m_selection)
                return;
        }
    }
    // Convoys already listed are offered again at each update, so this counts on AddConvoy to
    // accept a convoy it already holds.
    if (CHaendler* player = GetPlayerHandle().Resolve())
        for (const CObjectHandle h : player->GetConvoys()) {
            const CKonvoi* k = CConvoyHandle(h).Resolve();
            const CAutoTradeRoute* route = k != nullptr ? k->FindAutoTradeRoute() : nullptr;
            if (route != nullptr && route->IsActive())
                m_selection->AddConvoy(k->GetHandle());
        }
    // Fetched only after the list was changed, because removing the shown convoy moves the
    // selection.
    CKonvoi* convoy = m_selection->GetSelectedConvoy();
    if (convoy == nullptr) {
        ShowNoRouteText(true);
        LogShown(nullptr);
        return;
    }
    // This can make both detail parts visible at once. ShowConvoyRoute below puts that right, so
    // it has to come later.
    ShowNoRouteText(false);
    m_selection->Update();
    if (alive.expired() || !m_selection)
        return;
    // The highest index, not the count: 5 convoys give 4, and 1 or none gives 0.
    const int last = std::max(int(m_selection->Convoys().size()) - 1, 0);
    if (m_slider->Max() != last) {
        m_slider->Min(0);
        m_slider->Max(last);
    }
    // Read again instead of using the earlier pointer, since the panel's own Update may have
    // changed the selection.
    CKonvoi* shown = m_selection->GetSelectedConvoy();
    ShowConvoyRoute(shown);
    UpdateWarning();
    LogShown(shown);
}

// Writes its lines only for the first update after OnShow; the flag is set at once so that the
// updates that follow stay silent. Without a convoy the handle is logged as 0.
void CTradeRoutesPage::LogShown(const CKonvoi* convoy)
{
    if (m_logged)
        return;
    m_logged = true;
    const CAutoTradeRoute* route = convoy != nullptr ? convoy->FindAutoTradeRoute() : nullptr;
    NOrvane::Log().Write(1, FormatText("Logbook: trade routes page %d convoys, convoy %u, %s\n",
                                       m_selection ? int(m_selection->Convoys().size()) : 0,
                                       convoy != nullptr ? unsigned(convoy->GetHandle().GetValue()) : 0u,
                                       route != nullptr && route->IsRoundDone() ? "a whole trip" : "no whole trip"));
    if (m_selection && m_selection->Highlight() != nullptr)
        NOrvane::Log().Write(
            1, ("Logbook: trade routes convoy symbol at " + ScreenRectText(m_selection->Highlight()) + "\n").c_str());
    const bool warned = m_warnSymbol != nullptr && m_warnSymbol->IsVisible();
    NOrvane::Log().Write(1, ("Logbook: trade routes warning " + std::string(warned ? "shown" : "hidden") + " at " +
                             ScreenRectText(m_warnText) + "\n")
                                .c_str());
}

void CTradeRoutesPage::OnConvoySelected(CConvoyHandle convoy)
{
    // The mode and the convoy are set before the line is switched on, so that it appears for the
    // new convoy. The Update at the end may run inside an outer Update whose RemoveConvoy raised
    // this signal.
    if (CMapPanel* panel = MapPanel()) {
        panel->SetMode(CMapPanel::MODE_SEA);
        panel->SetRouteConvoy(convoy);
        panel->ShowRoute(true, ROUTE_COLOUR);
    }
    NOrvane::Log().Write(1, FormatText("Logbook: trade route of convoy %u shown\n", unsigned(convoy.GetValue())));
    Update();
}

void CTradeRoutesPage::OnConvoyActivated(CConvoyHandle convoy)
{
    const CGameScreen* screen = GetGameScreen();
    CConvoyShipSelection* selection = screen != nullptr ? screen->GetSelection() : nullptr;
    if (selection == nullptr)
        return;
    selection->SelectConvoy(convoy);
    // The handle is read back from the game's selection, so the log shows what was really selected
    // and not just what was asked for.
    NOrvane::Log().Write(1, FormatText("Logbook: convoy %u activated, the game selects convoy %u\n",
                                       unsigned(convoy.GetValue()),
                                       unsigned(selection->GetFirstConvoyHandle().GetValue())));
}

void CTradeRoutesPage::OnSliderMoved(int index)
{
    // A negative index has to stop here, because the conversion to unsigned below would turn -1
    // into a huge index.
    if (!m_selection || index < 0)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    m_selection->SelectConvoyAt(unsigned(index));
    // Called directly as well, so that the fields are refreshed even when the selection raised no
    // signal.
    if (!alive.expired() && m_selection)
        ShowConvoyRoute(m_selection->GetSelectedConvoy());
}

void CTradeRoutesPage::OnGoodsDetailsButton()
{
    // A second click on the same button closes its view, while a click on the other button
    // switches over. SetDetailsMode only shows and hides; the Update after it fills the cells of
    // the new view.
    SetDetailsMode(s_detailsMode != DETAILS_GOODS ? DETAILS_GOODS : DETAILS_NONE);
    Update();
}

void CTradeRoutesPage::OnConvoyDetailsButton()
{
    SetDetailsMode(s_detailsMode != DETAILS_CONVOY ? DETAILS_CONVOY : DETAILS_NONE);
    Update();
}

void CTradeRoutesPage::SetDetailsMode(std::uint8_t mode)
{
    // The parts are switched before UpdateWarning runs, since that reads their visibility to
    // choose the warning's form.
    ShowPart(m_goodsScreen, mode == DETAILS_GOODS);
    ShowPart(m_convoyScreen, mode == DETAILS_CONVOY);
    s_detailsMode = mode;
    if (m_goodsButton != nullptr)
        m_goodsButton->Checked(mode == DETAILS_GOODS);
    if (m_convoyButton != nullptr)
        m_convoyButton->Checked(mode == DETAILS_CONVOY);
    NOrvane::Log().Write(1, FormatText("Logbook: trade route details %d\n", int(mode)));
    UpdateWarning();
}

void CTradeRoutesPage::UpdateWarning()
{
    const CKonvoi* convoy = m_selection ? m_selection->GetSelectedConvoy() : nullptr;
    if (convoy == nullptr || m_warn == nullptr)
        return;
    const CAutoTradeRoute* route = convoy->FindAutoTradeRoute();
    // Only the state 0 counts as a route being shown; 1 and the initial 255 both hold the warning
    // back.
    const bool warn = route != nullptr && route->IsTradeVolumeLow() && m_noRoute == 0;
    const bool goods = m_goodsScreen != nullptr && m_goodsScreen->IsVisible();
    const bool details = m_convoyScreen != nullptr && m_convoyScreen->IsVisible();
    // Without a detail view the symbol and the text appear, in the goods view m_warn takes their
    // place, and in the convoy view no warning is shown.
    m_warnSymbol->Show(!goods && !details && warn);
    m_warnText->Show(!goods && !details && warn);
    m_warn->Show(goods && !details && warn);
}

void CTradeRoutesPage::ShowDataShortage(bool on)
{
    // Nothing is looked up or switched while the state stays the same, so nothing else should
    // change the visibility of these controls.
    if (m_dataShortage == std::uint8_t(on))
        return;
    // The controls LOH_Stuff_06 to LOH_Stuff_09 and the four result cells give way together to the
    // one shortage text.
    for (int i = 6; i <= 9; ++i)
        CreateControl(FormatText("LOH_Stuff_%02d", i), "CTextBox")->Show(!on);
    for (NVelLib::CDrawable* cell : m_result)
        cell->Show(!on);
    CreateControl("LOH_Datenmangel", "CTextBox")->Show(on);
    m_dataShortage = std::uint8_t(on);
}

void CTradeRoutesPage::ShowNoRouteText(bool on)
{
    if (m_noRoute == std::uint8_t(on))
        return;
    // Shows or hides all parts alike, both detail parts and all warnings included. After a call
    // with false the caller has to run ShowConvoyRoute to settle which of them stay.
    for (NVelLib::CDrawable* part :
         {m_warn, m_warnSymbol, m_warnText, m_goodsScreen, m_convoyScreen, m_upper,
          static_cast<NVelLib::CDrawable*>(m_goodsButton), static_cast<NVelLib::CDrawable*>(m_convoyButton)})
        ShowPart(part, !on);
    CreateControl("LOH_NoProblems_Image", "CStatic")->Show(on);
    CreateControl("LOH_MsgTxtEx", "CTextBoxEx")->Show(on);
    m_noRoute = std::uint8_t(on);
    NOrvane::Log().Write(1, FormatText("Logbook: trade routes page, %s\n", on ? "no route" : "a route"));
}

void CTradeRoutesPage::ShowConvoyRoute(CKonvoi* convoy)
{
    // DrawRoute takes no convoy; which one is meant was set before by OnConvoySelected or OnShow.
    if (CMapPanel* panel = MapPanel()) {
        if (convoy != nullptr)
            panel->DrawRoute();
        else
            panel->ShowRoute(false, ROUTE_OFF_COLOUR);
    }
    const CAutoTradeRoute* route = convoy != nullptr ? convoy->FindAutoTradeRoute() : nullptr;
    const bool whole = route != nullptr && route->IsRoundDone();
    // An open view survives a change of convoy only if the new one has finished a round. Otherwise
    // it is closed and the choice forgotten, so going back to the first convoy does not reopen it.
    if (s_detailsMode != DETAILS_NONE && whole) {
        // Applied again with the same mode, because the parts of a new page start hidden and
        // ShowNoRouteText may have shown both.
        SetDetailsMode(s_detailsMode);
    } else {
        ShowPart(m_goodsScreen, false);
        ShowPart(m_convoyScreen, false);
        s_detailsMode = DETAILS_NONE;
        m_goodsButton->Checked(false);
        m_convoyButton->Checked(false);
        UpdateWarning();
    }
    m_goodsButton->Enable(whole);
    m_convoyButton->Enable(whole);
    // No convoy at all is not a shortage of data; ShowNoRouteText covers that case.
    ShowDataShortage(convoy != nullptr && !whole);
    if (convoy == nullptr || route == nullptr)
        return;
    NInterfaceParts::SetText(m_route[0], FillText("IDTM_LOH_KAPAZITAET", {FormatNumber(convoy->Load, true),
                                                                          FormatNumber(convoy->Capacity, true)}));
    NInterfaceParts::SetText(m_route[1], FormatNumber(route->GetStopCount(), true));
    NInterfaceParts::SetText(m_route[2], TripText(route->GetLast(CAutoTradeRoute::TICKS)));
    if (whole)
        ShowFigures(*route);
}

void CTradeRoutesPage::ShowFigures(const CAutoTradeRoute& route)
{
    // The order has to match the cells LOH_Result_00 to LOH_Result_03.
    const std::int32_t figures[4] = {route.GetLastMarketResult(), route.GetLastOfficeResult(), route.GetLastCosts(),
                                     route.GetLastProfit()};
    for (int i = 0; i < 4; ++i)
        NInterfaceParts::SetText(m_result[i], Gold(figures[i]));
    // Only the cells of the open view are filled, so a switch of view needs another Update before
    // the new cells are current.
    if (s_detailsMode == DETAILS_GOODS) {
        NInterfaceParts::SetText(m_goods[0], Gold(route.GetLast(CAutoTradeRoute::MARKET_PAID)));
        NInterfaceParts::SetText(m_goods[1], Gold(route.GetLast(CAutoTradeRoute::MARKET_RECEIVED)));
        NInterfaceParts::SetText(m_goods[2], Gold(route.GetLast(CAutoTradeRoute::OFFICE_LOADED_VALUE)));
        NInterfaceParts::SetText(m_goods[3], Gold(route.GetLast(CAutoTradeRoute::OFFICE_STORED_VALUE)));
        NInterfaceParts::SetText(m_goods[4], FormatBarrels(route.GetLast(CAutoTradeRoute::BARRELS_IN), false));
        NInterfaceParts::SetText(m_goods[5], FormatBarrels(route.GetLast(CAutoTradeRoute::BARRELS_OUT), false));
        NInterfaceParts::SetText(m_goods[6], FormatBarrels(route.GetLast(CAutoTradeRoute::LOAD_SUM), false));
        // The load is kept in 256ths, and the fraction is cut off: 256 gives 100 percent, 128
        // gives 50, and 200 gives 20000 >> 8 = 78.
        NInterfaceParts::SetText(
            m_goods[7], FillText("IDTM_LOH_MAX_AUSLASTUNG_VALUE",
                                 {FormatPercent(std::int32_t((std::uint32_t(route.GetLastMaxLoad()) * 100) >> 8)),
                                  TownNameText(route.GetLastMaxLoadTown())}));
    } else if (s_detailsMode == DETAILS_CONVOY) {
        // Read once, so that the repair, supply and battle ages all refer to the same moment.
        const std::int32_t now = Now();
        NInterfaceParts::SetText(m_convoy[0], Gold(route.GetRunningCostsLast()));
        NInterfaceParts::SetText(m_convoy[1],
                                 SpendingText(route.GetLatestRepairCost(), route.GetLatestRepairTime(), now));
        NInterfaceParts::SetText(m_convoy[2],
                                 SpendingText(route.GetLatestSupplyCost(), route.GetLatestSupplyTime(), now));
        NInterfaceParts::SetText(m_convoy[3], BalanceText(route.GetTotalTicks(), route.GetProfitPerDay()));
        NInterfaceParts::SetText(m_convoy[4], BattleText(route.GetLastBattle(), now));
    }
}
