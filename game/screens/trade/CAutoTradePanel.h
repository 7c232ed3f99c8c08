// The automatic trade page of the control interface: whether the shown convoy's route runs and
// whether the convoy keeps its ships in repair on it, the buttons that open the route editor on
// its console or on its map, the route files window and the deletion of the route. Its buttons
// are hidden while the route refuses to be switched on, its convoy's captain lacking the
// experience automatic trade needs (`CAutoTradeRoute::CanSwitchRouteOn`). The panel
// owns the editor while it is open; the town menu counts it as a modal window then.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "screens/interfacebar/CControlInterface.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAutoTradeCenter;
class CGenericDialog;
namespace NVelLib {
class CButton;
}

class CAutoTradePanel : public CBaseControl, public IAutoTradePage {
public:
    static constexpr const char* SCREEN = "INTERFACE_AUTOHANDEL_800x600.screen";

    CAutoTradePanel();
    ~CAutoTradePanel() override;

    // Without the screen nothing is bound; a missing or mistyped "IAH_Wartung" throws the
    // lookup error.
    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void Reset() override;
    void Destroy() override;

    void SetConvoy(CObjectHandle convoy) override;
    void CloseEditor() override;
    bool EditorOpen() const override { return m_editor != nullptr; }
    void OnEdit();
    void OnMap();
    void OnMapClosed();
    void OnActive(bool on);
    void OnMaintenance(bool on);
    // From the button (null): asks first; from the answer yes (the box): empties the route.
    void OnDeleteRoute(CGenericDialog* box);
    void OnHide() override;

    CAutoTradeCenter* Editor() const { return m_editor.get(); }
    CConvoyHandle Convoy() const { return m_convoy; }
    // The captain's three skills, the captive flag left out; 0 without a captain.
    static std::int32_t SkillSum(CConvoyHandle convoy);

private:
    void OpenEditor();
    // The shown convoy's route on the interface bar's small sea chart, or no route there.
    void ShowRouteOnChart(bool show);

    NVelLib::CDrawable* m_loadSave = nullptr;
    NVelLib::CDrawable* m_map = nullptr;
    NVelLib::CDrawable* m_delete = nullptr;
    NVelLib::CButton* m_active = nullptr;
    NVelLib::CDrawable* m_edit = nullptr;
    NVelLib::CButton* m_maintenance = nullptr;
    CConvoyHandle m_convoy;
    std::unique_ptr<CAutoTradeCenter> m_editor;
    // Set while the panel writes the boxes' states, so that their toggles are not taken as the
    // player's.
    bool m_refreshing = false;
    // The stop towns the chart shows; not shown while the panel shows no route there.
    bool m_chartShown = false;
    std::vector<std::uint32_t> m_chartTowns;
};
