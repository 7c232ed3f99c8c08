// The route map: the political map with the route drawn over it. Each click on a town adds it
// as the route's next stop; a button takes the last stop away again. The route is drawn as a
// chain of dashed lines from stop to stop, closed back to the first stop from three stops on,
// with the first stop marked by the map's glow. The map keeps no route of its own: the editor
// turns its clicks into stops and hands it the stop towns to draw after every change.
#pragma once

#include "screens/seamap/CPoliticalMap.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <vector>

class CDrawClient;

class CAutoTradeMap : public CPoliticalMap {
public:
    static constexpr const char* OVERLAY = "AUTOHANDEL_KARTE_800x600.screen";
    static constexpr std::size_t WARN_FROM = 16;

    CAutoTradeMap();
    ~CAutoTradeMap() override;

    // Throws the screens' errors, and the lookup error for the first missing or mistyped message
    // text box.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;

    void SetAddEnabled(bool on);
    void SetRoute(const std::vector<CStadtHandle>& towns);
    // The town's point on the map picture.
    NVelLib::CPoint MapPosition(CStadtHandle town) const;
    void SetTownTooltip(const CStadt& town, NVelLib::CDrawable* button) override;
    void OnTownClicked(std::uint32_t handleValue) override;
    void OnDeleteLast();
    // Says where each town's button lies in the window and where the town lies at sea.
    void LogTowns() const;
    // The text of a town's tool tip.
    static std::u16string TownTip(CStadtHandle town);

    const CDrawClient* Lines() const { return m_lines; }
    bool AddEnabled() const { return m_addEnabled; }

    sigc::signal<void(CStadtHandle)> TownClicked;
    sigc::signal<void()> DeleteLastClicked;

private:
    CBaseControl m_overlay;
    CDrawClient* m_lines = nullptr;
    NVelLib::CDrawable* m_msgFrame1 = nullptr;
    NVelLib::CDrawable* m_msgText = nullptr;
    NVelLib::CDrawable* m_warn = nullptr;
    NVelLib::CDrawable* m_msgFrame2 = nullptr;
    NVelLib::CDrawable* m_deleteLast = nullptr;
    CStadtHandle m_lastTown;
    bool m_addEnabled = false;
};
