// The route map: the sea chart with the known towns, on which each click on a town adds it as the
// route's next stop; a button takes the last stop away again. The route is drawn as a chain of
// dashed lines from stop to stop, closed back to the first stop from three stops on, with the
// first stop marked. The map keeps no route of its own: the editor turns its clicks into stops
// and hands it the stop towns to draw after every change.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <vector>

class CDrawClient;
class CMinimap;

class CAutoTradeMap : public CBaseControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_KARTE_800x600.screen";
    static constexpr int SEA_WIDTH = 4864;
    static constexpr int SEA_HEIGHT = 3840;
    static constexpr std::size_t WARN_FROM = 16;

    CAutoTradeMap();
    ~CAutoTradeMap() override;

    // Throws the screen's error, and the lookup error for the first missing or mistyped message
    // text box.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;

    void SetAddEnabled(bool on);
    void SetRoute(const std::vector<CStadtHandle>& towns);
    // The town's point on the chart, relative to the line client.
    NVelLib::CPoint MapPosition(CStadtHandle town) const;
    void OnTownClicked(CStadtHandle town);
    void OnDeleteLast();
    // The text of a town's tool tip.
    static std::u16string TownTip(CStadtHandle town);

    const CDrawClient* Lines() const { return m_lines; }
    bool AddEnabled() const { return m_addEnabled; }

    sigc::signal<void(CStadtHandle)> TownClicked;
    sigc::signal<void()> DeleteLastClicked;

private:
    void ShowTowns();

    CMinimap* m_chart = nullptr;
    CDrawClient* m_lines = nullptr;
    NVelLib::CDrawable* m_eventDrawable = nullptr;
    NVelLib::CDrawable* m_glow = nullptr;
    NVelLib::CDrawable* m_msgFrame1 = nullptr;
    NVelLib::CDrawable* m_msgText = nullptr;
    NVelLib::CDrawable* m_warn = nullptr;
    NVelLib::CDrawable* m_msgFrame2 = nullptr;
    NVelLib::CDrawable* m_deleteLast = nullptr;
    CStadtHandle m_lastTown;
    CStadtHandle m_hovered;
    bool m_addEnabled = false;
};
