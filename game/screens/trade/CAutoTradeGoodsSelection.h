// The goods of the stop chosen in the route editor, in three palettes: the goods traded
// automatically there, the goods not traded there and the goods traded by the player's own
// orders (shown on demand). Goods are dragged between the palettes, or a palette's goods moved
// all at once with the arrows; two check buttons set the stop's mark (repaired there, or passed
// by). The stop and its lists are the editor's: the selection rewrites the stop's lists and says
// what changed.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"

#include <sigc++/sigc++.h>

#include <array>
#include <memory>

class CIconButton;

class CAutoTradeGoodsSelection : public CBaseControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_WAREN_AUSWAHL_800x600.screen";
    static constexpr const char* BUTTONS = "WAREN_AUSWAHL_BUTTONS_800x600.screen";
    static constexpr int SOUND_CHECK = 90;
    // The arrows: palette 2 up to 1, 1 down to 2, 3 up to 2, 2 down to 3.
    enum EMove { UP_1, DOWN_1, UP_2, DOWN_2 };

    CAutoTradeGoodsSelection();
    ~CAutoTradeGoodsSelection() override;

    // Throws the screens' errors.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;

    void SetStop(CAutoTradeEditStop* stop);
    void RefreshActions();
    void ShowManualPalette(bool on);
    void ToggleManualPalette() { ShowManualPalette(!m_manualShown); }
    void Move(EMove move);
    void OnGoodMoved(CAutoTradeGoodsWindow* destination, CAutoTradeGoodsWindow* source, int good, int position);
    void OnManualOrder();
    // A check button toggled: 1 the hammer, 2 the house.
    void OnActionToggled(int action, bool on);

    // Palette 1 automatic, 2 not traded, 3 own orders.
    CAutoTradeGoodsWindow* Palette(int n) const
    {
        return n >= 1 && n <= 3 ? m_palettes[std::size_t(n - 1)].get() : nullptr;
    }
    bool ManualShown() const { return m_manualShown; }
    CAutoTradeEditStop* Stop() const { return m_stop; }

    sigc::signal<void()> ManualGoodsChanged;
    sigc::signal<void(int)> TownActionChanged;
    sigc::signal<void(int)> GoodsChanged;

private:
    // The list of the stop that a palette shows.
    CAutoTradeGoodList* ListOf(const CAutoTradeGoodsWindow* palette) const;
    // The number of the stop's list that a palette shows, -1 for none.
    int ListNumber(const CAutoTradeGoodsWindow* palette) const;
    void ShowLists();
    void Emit(bool manual);

    std::array<std::unique_ptr<CAutoTradeGoodsWindow>, 3> m_palettes;
    std::unique_ptr<CBaseControl> m_bar;
    CIconButton* m_house = nullptr;
    CIconButton* m_hammer = nullptr;
    CAutoTradeEditStop* m_stop = nullptr;
    CAutoTradeClientFilter m_filter;
    int m_fullHeight = 0;
    bool m_manualShown = false;
    // Checks set by the selection itself say nothing.
    bool m_quiet = false;
};
