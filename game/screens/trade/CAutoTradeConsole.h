// The route console: the stops of the automatic trade route being edited, top to bottom, each a
// toggle button with its town's name and its action mark (hammer: repaired there; house). The
// player chooses a stop with its button; a marker shows the stop the route serves now and a hint
// says how stops are added. The console keeps only its buttons and the stops' ids: the route is
// the editor's, which tells the console what changed. A stop's button dragged with the left button
// moves the stop to the gap it is dropped in; dropped outside the console, the stop is removed.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

class CIconButton;
namespace NVelLib {
class CDragEvent;
class CTextBoxEx;
}  // namespace NVelLib

class CAutoTradeConsole : public CBaseControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_CONSOLE_800x600.screen";
    static constexpr std::size_t MAX_STOPS = 16;
    static constexpr std::size_t HINT_BELOW = 10;

    struct SStop {
        std::int32_t id;
        CStadtHandle town;
        int action;
    };

    CAutoTradeConsole();
    ~CAutoTradeConsole() override;

    // Throws the screen's error, and the lookup error for a missing or mistyped "AHC_Hinweis".
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    // Watches the mouse and drag events of the whole window; never takes one.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    void AddStop(std::int32_t id, CStadtHandle town);
    void RemoveStop(std::int32_t id);
    void SetStopAction(std::int32_t id, int action);
    void SetCurrentStop(std::int32_t id);
    void SetStops(const std::vector<SStop>& stops);
    // Moves the stop behind the other (-1: to the top) and says so.
    void MoveStop(std::int32_t after, std::int32_t id);
    // The slot of a point relative to the console: the stop after which a drop goes, -1 the top.
    int InsertionSlot(int y) const;

    std::size_t StopCount() const { return m_stops.size(); }
    std::int32_t StopId(std::size_t i) const { return i < m_stops.size() ? m_stops[i].id : -1; }
    CIconButton* StopButton(std::int32_t id) const;
    std::int32_t CurrentStop() const { return m_current; }
    bool HintShown() const;
    bool Dragging() const { return m_dragging; }
    // The gap the drag line marks: the stop after which a drop goes, -1 the top, -2 none.
    int Slot() const { return m_slot; }
    const std::u16string& HintText() const { return m_hintText; }

    sigc::signal<void(int)> StopRemoved;
    sigc::signal<void(int, int)> StopMoved;
    sigc::signal<void()> GoodsClicked;
    sigc::signal<void(int)> StopSelected;
    sigc::signal<void()> StopDeselected;
    sigc::signal<void()> MapClicked;

private:
    struct SEntry {
        std::int32_t id = -1;
        CStadtHandle town;
        CIconButton* button = nullptr;
    };
    void Layout();
    void SetHint(const char* textId);
    void OnStopToggled(std::int32_t id, bool on);
    int Index(std::int32_t id) const;
    void StartDrag(std::int32_t id, const NVelLib::CPoint& mouse);
    void TrackDrag(const NVelLib::CPoint& mouse);
    void Drop(const NVelLib::CDragEvent& drop);
    void EndDrag();

    std::vector<SEntry> m_stops;
    std::int32_t m_current = -1;
    CIconButton* m_template = nullptr;
    NVelLib::CTextBoxEx* m_hint = nullptr;
    NVelLib::CDrawable* m_dragLine = nullptr;
    NVelLib::CDrawable* m_marker = nullptr;
    NVelLib::CDrawable* m_background = nullptr;
    std::u16string m_hintText;
    int m_slot = -2;
    bool m_dragging = false;
    CAutoTradeClientFilter m_filter;
};
