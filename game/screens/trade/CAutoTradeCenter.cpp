/*
 * Edits a copy of a convoy's trade route, m_edit, and keeps the live route, the console and the
 * map in step with it. Signals from the panels run into handlers here, which change the plan,
 * redraw what shows it and then send it whole to the live route. When the live route refuses it,
 * the plan is read back and redrawn. The stop's pages hold pointers into the plan, so they are
 * closed before it is read again or cleared. Create empties the plan and SetConvoy fills it, so a
 * caller that uses both must create first.
 */
#include "screens/trade/CAutoTradeCenter.h"

#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/trade/CAutoTradeConsole.h"
#include "screens/trade/CAutoTradeGoodsSelection.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"
#include "screens/trade/CAutoTradeManualTrade.h"
#include "screens/trade/CAutoTradeMap.h"
#include "services/CGameOptions.h"
#include "services/IMainGame.h"

#include "Src/CDrawable.h"
#include "Src/CWindowManager.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <string>

namespace {

template <class T>
void DestroyPanel(std::unique_ptr<T>& panel)
{
    // An empty field is accepted, so the closing methods can be called in any state and more than
    // once.
    if (!panel)
        return;
    // The panel is taken from its field first: a handler that its teardown runs sees it gone.
    std::unique_ptr<T> gone = std::move(panel);
    // Destroy tears down the drawables while the object still exists; the object itself is deleted
    // when gone leaves scope.
    gone->Destroy();
}

void LogEditor(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTrade: " + text + "\n").c_str());
}

// A panel's change that the live route cannot take (a convoy of a kind without a route) is said
// in the log; the game goes on.
template <class F>
void Guarded(F&& f)
{
    // Only CException stops here, which is what LiveRoute throws; anything else passes on to the
    // emitter of the signal.
    try {
        f();
    } catch (const NOrvane::CException& e) {
        NOrvane::Log().Write(1, (std::string("AutoTrade: ") + e.what() + "\n").c_str());
    }
}
}  // namespace

CAutoTradeCenter::CAutoTradeCenter()
{
    ClearEdit();
    for (CAutoTradeEditGood& g : m_edit.goods)
        g.good = -1;
}

// The panels go with the editor even when its creator did not close it first.
CAutoTradeCenter::~CAutoTradeCenter()
{
    // When the editor still holds the clock, this reaches TheMainGame through RestartClock, so the
    // editor has to go before the game object does.
    Close();
}

CAutoTradeRoute* CAutoTradeCenter::LiveRoute(const char* operation) const
{
    // The handle is resolved anew on each call and no convoy or route pointer is kept between
    // calls, since the convoy may vanish while the editor is open. Callers meet two failures: null
    // for a stale handle, which they answer by doing nothing, and an exception for a convoy
    // without a route.
    CKonvoi* convoy = m_edit.convoy.Resolve();
    if (convoy == nullptr)
        return nullptr;
    CAutoTradeRoute* route = convoy->GetAutoTradeRoute();
    if (route == nullptr)
        throw NOrvane::CException(0, "CAutoTradeCenter::%s - convoy has no autotrade logic", operation);
    return route;
}

void CAutoTradeCenter::Create()
{
    Close();
    OpenConsole();
}

void CAutoTradeCenter::ClearEdit()
{
    m_edit.ClearPlan();
    // The shown stop is an id into the plan, so it is forgotten together with the plan.
    m_shownStop = -1;
}

void CAutoTradeCenter::ReadRoute(const CAutoTradeRoute& route)
{
    // The stop page shows entries of the stops that go now.
    CloseGoodsSelection();
    // Stop and goods pointers taken from the plan before this call must not be used after it.
    m_edit.ReadLiveRoute(route);
    m_shownStop = -1;
}

CAutoTradeEditStop* CAutoTradeCenter::AddEditStop(std::int32_t id, CStadtHandle town, bool withGoods)
{
    return m_edit.AddPlanStop(id, town, withGoods);
}

void CAutoTradeCenter::EraseStop(std::int32_t id)
{
    m_edit.RemovePlanStop(id);
}

void CAutoTradeCenter::ApplyRoute()
{
    // With a stale convoy nothing is sent and the plan stays as edited. Otherwise the refused case
    // below ends in ReadRoute, which closes the stop page and replaces the plan, so a caller has
    // to fetch its stop again after this method.
    CAutoTradeRoute* route = LiveRoute("ApplyRoute");
    if (route == nullptr)
        return;
    // A plan the live route refuses or could not take whole (a stop whose town is gone) is read
    // from the route again, so that what the editor shows is what runs.
    if (!route->CanApplyPlan(m_edit) || !route->ApplyPlan(m_edit)) {
        LogEditor("the live route lacks a stop of the plan, the plan is read again");
        ReadRoute(*route);
        RebuildConsole();
        RefreshMap();
    }
}

void CAutoTradeCenter::ApplyOrders(bool rebuild)
{
    // The rebuild mark doubles as a guard: a call that arrives while ApplyOrders(true) is still
    // working returns here instead of sending the plan a second time. ApplyOrders(false) leaves
    // the mark at 0 and so does not block nested calls.
    if (m_edit.rebuild != 0)
        return;
    m_edit.rebuild = rebuild ? 1 : 0;
    try {
        ApplyRoute();
    } catch (...) {
        // The mark is cleared on failure as well; left at 1 it would turn later calls away at the
        // check above.
        m_edit.rebuild = 0;
        throw;
    }
    m_edit.rebuild = 0;
}

void CAutoTradeCenter::ActivateCurrentRoute(bool on)
{
    if (m_edit.convoy.Resolve() == nullptr)
        return;
    if (on) {
        // An empty plan cannot be switched on, while switching off works whatever the plan holds.
        if (m_edit.stops.empty())
            return;
        // A rebuild mark still set means that the plan may not have reached the live route, so it
        // is sent before the route starts.
        if (m_edit.rebuild != 0) {
            ApplyRoute();
            m_edit.rebuild = 0;
        }
    }
    if (CAutoTradeRoute* route = LiveRoute("ActivateCurrentRoute")) {
        route->SwitchRoute(on);
        // The log tells the state the route reports, which need not be the one asked for.
        LogEditor("route of convoy " + std::to_string(m_edit.convoy.GetValue()) + (route->IsActive() ? " on" : " off"));
    }
}

void CAutoTradeCenter::Update()
{
    if (!m_console)
        return;
    const CAutoTradeRoute* route = LiveRoute("Update");
    if (route == nullptr)
        return;
    const std::uint8_t current = route->GetCurrentStop();
    // The live route names its current stop by position and the console by id, so the two orders
    // must agree. With plan ids 4, 7, 9 and position 1, stop 7 is marked; position 3 lies past the
    // end and gives -1, as does a route that is switched off.
    m_console->SetCurrentStop(route->IsActive() && current < m_edit.stops.size() ? m_edit.stops[current]->id : -1);
}

void CAutoTradeCenter::SetConvoy(CConvoyHandle convoy)
{
    m_edit.convoy = convoy;
    // A stale handle is stored, but the plan and the panels stay as they were.
    if (convoy.Resolve() == nullptr)
        return;
    CloseGoodsSelection();
    CAutoTradeRoute* route = LiveRoute("SetConvoy");
    // The convoy was resolved just above, so LiveRoute either returned a route or threw; route is
    // not null here.
    ReadRoute(*route);
    RebuildConsole();
    RefreshMap();
    // The plan now equals what the live route holds, so nothing waits to be applied.
    m_edit.rebuild = 0;
}

void CAutoTradeCenter::Undo()
{
    CloseCaptainScreen();
    CloseMap();
    CloseGoodsSelection();
    if (m_edit.convoy.Resolve() == nullptr)
        return;
    CAutoTradeRoute* route = LiveRoute("Undo");
    // This does not take back a single change: the live route is told to drop its route, and the
    // plan is then read from whatever that leaves.
    route->DropRoute();
    ReadRoute(*route);
    RebuildConsole();
    RefreshMap();
}

void CAutoTradeCenter::RebuildConsole()
{
    if (!m_console)
        return;
    std::vector<CAutoTradeConsole::SStop> stops;
    for (const auto& s : m_edit.stops)
        stops.push_back({s->id, s->town, s->action});
    m_console->SetStops(stops);
}

void CAutoTradeCenter::RefreshMap()
{
    if (!m_map)
        return;
    // One entry per stop in plan order, so a town that is visited twice is listed twice.
    std::vector<CStadtHandle> towns;
    for (const auto& s : m_edit.stops)
        towns.push_back(s->town);
    m_map->SetRoute(towns);
}

void CAutoTradeCenter::OnMapTownChosen(CStadtHandle town)
{
    if (!m_edit.CanAddTown())
        return;
    CAutoTradeEditStop* stop = m_edit.AddTown(town);
    if (stop == nullptr)
        return;
    LogEditor("stop " + std::to_string(stop->id) + " town " + std::to_string(town.GetValue()) + " added, " +
              std::to_string(m_edit.stops.size()) + " stops");
    if (m_console) {
        // The button has to exist before its action is set, because the console finds it by id.
        m_console->AddStop(stop->id, stop->town);
        m_console->SetStopAction(stop->id, stop->action);
    }
    RefreshMap();
    // Applied last: a refused plan is read again, and stop may then point to an entry that is
    // gone.
    ApplyOrders(true);
}

void CAutoTradeCenter::RemoveStop(std::int32_t id)
{
    // This check also ends the round trip with the console, whose RemoveStop emits StopRemoved
    // back into this method. For stop 7 the plan drops it, the console drops its button and
    // signals 7, and the second entry finds no such stop. A removal that starts in the console
    // takes the same path, ending in the console's own check.
    if (m_edit.IndexOf(id) < 0)
        return;
    // The stop page works on the stop's entries, so it has to close before the plan drops them.
    if (m_shownStop == id) {
        CloseGoodsSelection();
        CloseMap();
        CloseManualTrade();
    }
    // The plan loses the stop before the console is told; in the other order the signal from the
    // console would find it still there and start the removal again.
    EraseStop(id);
    LogEditor("stop " + std::to_string(id) + " removed, " + std::to_string(m_edit.stops.size()) + " stops");
    if (m_console)
        m_console->RemoveStop(id);
    RefreshMap();
    ApplyOrders(true);
}

void CAutoTradeCenter::RemoveLastStop()
{
    // Last in plan order, which moves can change, so not necessarily the stop added last.
    if (!m_edit.stops.empty())
        RemoveStop(m_edit.stops.back()->id);
}

void CAutoTradeCenter::OnMoveStop(std::int32_t target, std::int32_t moved)
{
    // The console has already moved its button when it signals. A target that is no stop, sent as
    // -1, stands for the front of the route.
    if (!m_edit.CanMovePlanStop(target, moved) || !m_edit.MovePlanStop(target, moved))
        return;
    const int after = m_edit.IndexOf(target);
    std::string order;
    for (const auto& s : m_edit.stops)
        order += " " + std::to_string(s->id);
    LogEditor("stop " + std::to_string(moved) + " moved after " + std::to_string(after < 0 ? -1 : target) + ", stops" +
              order);
    // The console's order follows the edit copy's, also where the two would differ.
    RebuildConsole();
    // Rebuilding the console resets its current stop, so the mark is set again.
    Update();
    ApplyOrders(true);
}

CAutoTradeEditStop* CAutoTradeCenter::ShownStop() const
{
    return m_edit.Stop(m_shownStop);
}

// The stop chosen in the console shows its goods; the map and the route's goods go.
void CAutoTradeCenter::OnStopChosen(std::int32_t id)
{
    CloseMap();
    CloseCaptainScreen();
    CAutoTradeEditStop* stop = m_edit.Stop(id);
    if (stop == nullptr)
        return;
    // Set before the page is built, so the stop stays chosen when building fails.
    m_shownStop = id;
    // The page is built once and reused for further stops. Its signals are connected only on this
    // path; connecting them again per choice would run the handlers several times for one change.
    if (!m_goods) {
        m_goods = std::make_unique<CAutoTradeGoodsSelection>();
        // A goods screen that cannot be built leaves the stop chosen without its goods shown.
        try {
            m_goods->Create(nullptr);
        } catch (const NOrvane::CException& e) {
            LogEditor(std::string("the stop's goods cannot be shown: ") + e.what());
            DestroyPanel(m_goods);
            return;
        }
        m_goods->SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelWarenAuswahl"));
        m_goods->TownActionChanged.connect([this](int action) { Guarded([this, action] { OnTownAction(action); }); });
        m_goods->GoodsChanged.connect([this](int) { Guarded([this] { ApplyOrders(false); }); });
        m_goods->ManualGoodsChanged.connect([this] { Guarded([this] { OnManuellTradeUpdate(); }); });
    }
    // The page gets a pointer to the plan's own stop and edits it in place; GoodsChanged then
    // needs no data, only ApplyOrders.
    m_goods->SetStop(stop);
    m_goods->RefreshActions();
    m_goods->ShowManualPalette(!stop->manual.empty());
    NVelLib::CPoint at;
    m_goods->GetRoot()->AbsPos(at);
    std::string made;
    for (const CAutoTradeGoodList* list : {&stop->automatic, &stop->idle, &stop->manual})
        for (const auto& g : *list)
            if (g->townMark != 0)
                made += " " + std::to_string(g->good);
    LogEditor("stop " + std::to_string(id) + " chosen, " + std::to_string(stop->automatic.size()) +
              " goods automatic, goods at " + std::to_string(at.x) + " " + std::to_string(at.y) + ", made" + made);
    // Shows the own orders of the new stop, or closes the panel that a previous stop left open.
    OnManuellTradeUpdate();
}

void CAutoTradeCenter::CloseGoodsSelection()
{
    // Forgotten first, so that a handler run by the teardown below finds no shown stop and cannot
    // reopen the orders panel.
    m_shownStop = -1;
    CloseManualTrade();
    DestroyPanel(m_goods);
}

void CAutoTradeCenter::OnManuellTradeUpdate()
{
    CAutoTradeEditStop* stop = m_goods ? ShownStop() : nullptr;
    if (stop == nullptr)
        return;
    if (stop->manual.empty()) {
        CloseManualTrade();
        return;
    }
    OpenManualTrade(stop->town);
    if (!m_manual)
        return;
    // The panel may still hold the lines of another stop or of the list before a change, so it is
    // emptied before it is filled. The lines get plain pointers; the plan goes on owning the
    // entries.
    m_manual->Reset();
    std::string goods;
    for (const auto& entry : stop->manual) {
        m_manual->AddLine(entry.get());
        goods += " " + std::to_string(entry->good);
    }
    // The manual orders of this one stop go straight to the live route, addressed by position
    // instead of id, without the whole plan being sent.
    if (CAutoTradeRoute* route = LiveRoute("OnManuellTradeUpdate"))
        route->ApplyManualOrder(std::uint8_t(m_edit.IndexOf(stop->id)), *stop);
    NVelLib::CPoint at;
    if (m_manual->GetRoot() != nullptr)
        m_manual->GetRoot()->AbsPos(at);
    LogEditor("stop " + std::to_string(stop->id) + " own orders" + goods + ", panel at " + std::to_string(at.x) + " " +
              std::to_string(at.y));
}

void CAutoTradeCenter::OpenManualTrade(CStadtHandle town)
{
    // An open panel is pointed at the new town and convoy and keeps its connections.
    if (m_manual) {
        m_manual->SetTown(town);
        m_manual->SetConvoy(m_edit.convoy);
        return;
    }
    m_manual = std::make_unique<CAutoTradeManualTrade>();
    m_manual->SetConvoy(m_edit.convoy);
    m_manual->SetTown(town);
    // A panel that cannot be built leaves the stop's goods shown without their orders.
    try {
        m_manual->Create(nullptr);
    } catch (const NOrvane::CException& e) {
        LogEditor(std::string("the stop's own orders cannot be shown: ") + e.what());
        DestroyPanel(m_manual);
        return;
    }
    m_manual->SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelWarenManuell"));
    m_manual->OrdersChanged.connect([this](int) { Guarded([this] { ApplyOrders(false); }); });
}

void CAutoTradeCenter::CloseManualTrade()
{
    DestroyPanel(m_manual);
}

void CAutoTradeCenter::ToggleCaptainScreen()
{
    if (m_captain)
        CloseCaptainScreen();
    else
        OpenCaptainScreen();
}

void CAutoTradeCenter::OpenCaptainScreen()
{
    CloseGoodsSelection();
    CloseMap();
    CloseManualTrade();
    if (m_captain)
        return;
    m_captain = std::make_unique<CBaseControl>();
    m_overview = std::make_unique<CAutoTradeGoodsWindow>();
    try {
        m_captain->Setup(CAPTAIN_SCREEN, nullptr);
        m_captain->SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelKapitaenHandel"));
        // The goods window is built inside the captain page's root, so the page must be set up
        // before it.
        m_overview->Create(m_captain->GetRoot());
        NVelLib::CPoint at;
        CBaseControl::RequireDrawable("AKP_WarenFenster", "CDrawable")->Pos(at);
        m_overview->SetPos(at);
    } catch (const NOrvane::CException& e) {
        LogEditor(std::string("the route's goods cannot be shown: ") + e.what());
        // Either of the two objects may be half built here; the closing method accepts both states
        // and clears both fields.
        CloseCaptainScreen();
        return;
    }
    m_overview->SetBlockByClick(true);
    m_overview->SetDraggable(false);
    m_overview->SetOrdered(false);
    // The window works on the plan's own records, so the record that BlockToggled hands back lies
    // in m_edit.
    m_overview->SetGoods(m_edit.goods, CAutoTradeEditRoute::GOODS);
    m_overview->BlockToggled.connect([this](CAutoTradeEditGood* record) { OnGoodExcluded(record); });
    LogEditor("captain page open");
}

void CAutoTradeCenter::CloseCaptainScreen()
{
    if (!m_captain && !m_overview)
        return;
    // The goods window goes first because its parent is the root of the captain page.
    DestroyPanel(m_overview);
    DestroyPanel(m_captain);
    LogEditor("captain page closed");
}

void CAutoTradeCenter::OnTownAction(int action)
{
    CAutoTradeEditStop* stop = ShownStop();
    if (stop == nullptr || !m_edit.CanSetPlanStopAction(stop->id, action) ||
        !m_edit.SetPlanStopAction(stop->id, action))
        return;
    // The icon follows the plan at once. Should the live route refuse the plan, ApplyRoute
    // rebuilds the console and the icon follows the plan read back.
    if (m_console)
        m_console->SetStopAction(stop->id, action);
    // The live stop takes the action with the rest of the plan.
    if (LiveRoute("OnTownAction") == nullptr)
        return;
    ApplyOrders(false);
}

void CAutoTradeCenter::OnGoodExcluded(CAutoTradeEditGood* record)
{
    if (record == nullptr)
        return;
    // A click turns the good's mark over.
    const bool excluded = record->excluded == 0;
    if (!m_edit.CanSetGoodExcluded(record->good, excluded) || !m_edit.SetGoodExcluded(record->good, excluded))
        return;
    LogEditor("good " + std::to_string(record->good) + (excluded ? " excluded" : " allowed"));
    // While the rebuild mark is set the change stays in the plan alone, since the plan is then
    // being sent or waits to be.
    if (m_edit.rebuild == 0)
        ApplyRoute();
}

void CAutoTradeCenter::StopClock()
{
    // Both OpenConsole and OpenMap ask for the stop; the flag makes the second request do nothing.
    if (g_GameOptions.block.pauseGame == 0 || m_stoppedClock)
        return;
    IMainGame& game = TheMainGame();
    if (game.IsRunning()) {
        game.StopGame();
        m_stoppedClock = true;
    }
}

// The clock runs again only when the editor stopped it: a game the player paused stays paused.
void CAutoTradeCenter::RestartClock()
{
    if (!m_stoppedClock)
        return;
    // Cleared before the game runs again, so that one stop is matched by one restart even if
    // RunGame leads back here.
    m_stoppedClock = false;
    TheMainGame().RunGame();
}

void CAutoTradeCenter::OpenConsole()
{
    if (m_console)
        return;
    m_console = std::make_unique<CAutoTradeConsole>();
    m_console->Create(nullptr);
    m_console->SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelConsole"));
    m_console->StopRemoved.connect([this](int id) { RemoveStop(id); });
    m_console->StopMoved.connect([this](int target, int moved) { OnMoveStop(target, moved); });
    m_console->StopSelected.connect([this](int id) { OnStopChosen(id); });
    // A pressed stop button that is released again closes the stop page without opening another
    // page.
    m_console->StopDeselected.connect([this] { CloseGoodsSelection(); });
    m_console->MapClicked.connect([this] { OpenMap(true); });
    m_console->GoodsClicked.connect([this] { ToggleCaptainScreen(); });
    RebuildConsole();
    StopClock();
}

void CAutoTradeCenter::OpenMap(bool enableDeleteLast)
{
    CloseCaptainScreen();
    CloseGoodsSelection();
    CloseManualTrade();
    // Asked for before the check for an open map, because the map can be opened without the
    // console.
    StopClock();
    if (m_map)
        return;
    m_map = std::make_unique<CAutoTradeMap>();
    m_map->Create(nullptr);
    m_map->SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelKarte"));
    m_map->LogTowns();
    m_map->TownClicked.connect([this](CStadtHandle town) { OnMapTownChosen(town); });
    m_map->DeleteLastClicked.connect([this] { RemoveLastStop(); });
    // The map is not closed here: the request is passed on, and the listener to MapClosed has to
    // call CloseMap.
    m_map->ConnectCloseRequest([this] { MapClosed.emit(); });
    // The setting is given only to a newly built map; one that is already open keeps its own.
    m_map->SetAddEnabled(enableDeleteLast);
    RefreshMap();
    LogEditor("map open");
}

void CAutoTradeCenter::CloseMap()
{
    if (!m_map)
        return;
    // With the console open the editor is still in use and the clock stays stopped until CloseAll;
    // a map shown alone restarts it here.
    if (!m_console)
        RestartClock();
    DestroyPanel(m_map);
    LogEditor("map closed");
}

void CAutoTradeCenter::CloseAll()
{
    // The clock is dealt with once here, so the map goes through DestroyPanel and not through
    // CloseMap. The plan survives this method; Close clears it too.
    RestartClock();
    CloseCaptainScreen();
    DestroyPanel(m_map);
    DestroyPanel(m_manual);
    DestroyPanel(m_goods);
    DestroyPanel(m_console);
    m_shownStop = -1;
}

void CAutoTradeCenter::Close()
{
    // The panels must be gone before the plan is cleared, since they point into it.
    CloseAll();
    ClearEdit();
}
