// The logbook's trade routes: the player's convoys that sail an automatic trade route, picked
// with the convoy panel (or its slider); the picked convoy's route is drawn on the interface
// bar's map and the figures of its last whole trip are shown: capacity and load, stops, the
// trip's length, the markets' and the offices' results, the costs and the profit, and two
// detail views (the goods, the convoy's costs and balance) with a warning when the convoy sails
// too empty. A route without a whole trip yet shows that there are too few data. The detail view
// chosen stays chosen while the program runs.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class CAutoTradeRoute;
class CConvoySelection;
class CKonvoi;
class CMapPanel;
namespace NVelLib {
class CButton;
class CDrawable;
class CSlider;
}  // namespace NVelLib

class CTradeRoutesPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "HANDELSROUTEN_PAGE_800x600.screen";
    static constexpr const char* GOODS_SCREEN = "HANDELSROUTENUEBERSICHT_DETAILS_800x600.screen";
    static constexpr const char* CONVOY_SCREEN = "HANDELSROUTENUEBERSICHT_KONVOI_DETAILS_800x600.screen";
    static constexpr const char* UPPER_SCREEN = "HANDELSROUTEN_UEBERSICHT_KONVOI_800x600.screen";
    static constexpr std::uint32_t ROUTE_COLOUR = 0xffff0000;
    static constexpr std::uint32_t ROUTE_OFF_COLOUR = 0xff000000;
    enum : std::uint8_t { DETAILS_NONE = 0, DETAILS_GOODS = 1, DETAILS_CONVOY = 2 };

    CTradeRoutesPage();
    ~CTradeRoutesPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    void OnShow() override;
    void OnHide() override;

    void OnConvoySelected(CConvoyHandle convoy);
    void OnConvoyActivated(CConvoyHandle convoy);
    void OnSliderMoved(int index);
    void OnGoodsDetailsButton();
    void OnConvoyDetailsButton();

    static std::uint8_t DetailsMode() { return s_detailsMode; }
    CConvoySelection* Selection() const { return m_selection.get(); }

    // The texts of the figures (times in ticks of the world clock, 256 a day).
    static std::u16string TripText(std::int32_t ticks);
    // A spending (repair, crew and arms) with the days since it, or the amount alone.
    static std::u16string SpendingText(std::int32_t cost, std::int32_t time, std::int32_t now);
    static std::u16string BalanceText(std::int32_t totalTicks, std::int32_t profitPerDay);
    static std::u16string BattleText(std::int32_t battleTime, std::int32_t now);

private:
    NVelLib::CDrawable* LoadPart(const char* file, const char* place);
    CMapPanel* MapPanel() const;
    void ShowConvoyRoute(CKonvoi* convoy);
    void SetDetailsMode(std::uint8_t mode);
    void UpdateWarning();
    void ShowDataShortage(bool on);
    void ShowNoRouteText(bool on);
    void ShowFigures(const CAutoTradeRoute& route);
    // The page's log line, once after it was shown.
    void LogShown(const CKonvoi* convoy);

    static std::uint8_t s_detailsMode;

    std::unique_ptr<CConvoySelection> m_selection;
    NVelLib::CSlider* m_slider = nullptr;
    NVelLib::CButton* m_goodsButton = nullptr;
    NVelLib::CButton* m_convoyButton = nullptr;
    NVelLib::CDrawable* m_goods[8] = {};
    NVelLib::CDrawable* m_route[3] = {};
    NVelLib::CDrawable* m_convoy[5] = {};
    NVelLib::CDrawable* m_result[4] = {};
    std::uint8_t m_dataShortage = 255;
    std::uint8_t m_noRoute = 255;
    NVelLib::CDrawable* m_goodsScreen = nullptr;
    NVelLib::CDrawable* m_convoyScreen = nullptr;
    NVelLib::CDrawable* m_upper = nullptr;
    NVelLib::CDrawable* m_warnSymbol = nullptr;
    NVelLib::CDrawable* m_warnText = nullptr;
    NVelLib::CDrawable* m_warn = nullptr;
    bool m_restoreTownMap = false;
    bool m_logged = false;
};
