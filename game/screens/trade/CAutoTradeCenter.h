// The editor of a player convoy's automatic trade route. It shows the player's plan of the route
// (the world's CAutoTradeEditRoute), changes it through the plan's own operations, which hold the
// rules of a route's orders, and has the convoy's live route take the plan after every change. It
// shows the route console (one button per stop) and beside it one page at a time: the chosen
// stop's goods with the player's own orders there, the captain's page with the goods of the whole
// route, or the route map on which towns are clicked to add stops.
#pragma once

#include "Simulation/Convoys/CAutoTradeEdit.h"

#include <sigc++/sigc++.h>

#include <memory>

class CAutoTradeConsole;
class CAutoTradeGoodsSelection;
class CAutoTradeGoodsWindow;
class CAutoTradeManualTrade;
class CBaseControl;
class CAutoTradeMap;
class CAutoTradeRoute;

class CAutoTradeCenter : public sigc::trackable {
public:
    static constexpr const char* CAPTAIN_SCREEN = "AUTOHANDEL_KAPITAEN_800x600.screen";

    CAutoTradeCenter();
    ~CAutoTradeCenter();
    CAutoTradeCenter(const CAutoTradeCenter&) = delete;
    CAutoTradeCenter& operator=(const CAutoTradeCenter&) = delete;

    // Closes everything, then opens the console.
    void Create();
    void SetConvoy(CConvoyHandle convoy);
    void ActivateCurrentRoute(bool on);
    void Undo();
    void Update();
    void OpenConsole();
    void OpenMap(bool enableDeleteLast);
    void CloseMap();
    void CloseAll();
    void Close();

    // The handlers of the panels' signals.
    void OnMapTownChosen(CStadtHandle town);
    void RemoveStop(std::int32_t id);
    void RemoveLastStop();
    void OnMoveStop(std::int32_t target, std::int32_t moved);
    void OnStopChosen(std::int32_t id);
    // The stop page goes: its goods and its own orders.
    void CloseGoodsSelection();
    // The captain's page: the goods of the whole route, where a click excludes a good or allows
    // it again.
    void ToggleCaptainScreen();
    void OpenCaptainScreen();
    void CloseCaptainScreen();
    // The shown stop's own orders: the panel with a line per good, or none without such goods.
    void OnManuellTradeUpdate();
    void OpenManualTrade(CStadtHandle town);
    void CloseManualTrade();
    // The captain page's goods window asks to turn the good's excluded mark over: the plan
    // excludes or allows the good for the whole route, and the live route takes it.
    void OnGoodExcluded(CAutoTradeEditGood* record);
    void OnTownAction(int action);
    void ApplyOrders(bool rebuild);

    // Reading and writing the live route.
    void ReadRoute(const CAutoTradeRoute& route);
    void ApplyRoute();
    CAutoTradeEditStop* AddEditStop(std::int32_t id, CStadtHandle town, bool withGoods);
    void EraseStop(std::int32_t id);
    void ClearEdit();

    const CAutoTradeEditRoute& EditRoute() const { return m_edit; }
    CAutoTradeEditRoute& EditRoute() { return m_edit; }
    CAutoTradeConsole* Console() const { return m_console.get(); }
    CAutoTradeMap* Map() const { return m_map.get(); }
    CAutoTradeGoodsSelection* GoodsSelection() const { return m_goods.get(); }
    CAutoTradeGoodsWindow* GoodsOverview() const { return m_overview.get(); }
    CBaseControl* CaptainScreen() const { return m_captain.get(); }
    CAutoTradeManualTrade* ManualTrade() const { return m_manual.get(); }
    // The stop chosen in the console, null without one.
    CAutoTradeEditStop* ShownStop() const;
    // The map's close request goes here.
    sigc::signal<void()> MapClosed;

private:
    // The convoy's live route; null for a stale convoy. Throws the operation's text when the
    // convoy has no route.
    CAutoTradeRoute* LiveRoute(const char* operation) const;
    void RefreshMap();
    void RebuildConsole();
    void StopClock();
    void RestartClock();

    std::unique_ptr<CAutoTradeConsole> m_console;
    std::unique_ptr<CAutoTradeMap> m_map;
    std::unique_ptr<CAutoTradeManualTrade> m_manual;
    std::unique_ptr<CBaseControl> m_captain;
    std::unique_ptr<CAutoTradeGoodsSelection> m_goods;
    std::unique_ptr<CAutoTradeGoodsWindow> m_overview;
    CAutoTradeEditRoute m_edit;
    std::int32_t m_shownStop = -1;
    // The editor stopped the game clock, which ran before: only then does it start it again.
    bool m_stoppedClock = false;
};
