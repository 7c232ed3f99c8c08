// The town view drawable: whether it is shown, and which town it shows. So far the view is only
// what the simulation asks of it; the drawing joins it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class CHouse;

class CLightningView {
public:
    // The town view when it exists.
    static CLightningView* Get();
    bool IsVisible() const { return m_visible; }
    CStadtHandle GetTown() const { return m_town; }

private:
    bool m_visible = false;
    CStadtHandle m_town;
};

// Refreshes a house's object in the town view.
void RefreshTownViewHouse(CHouse& house);

// The in-game screen's view mode (1 sea map, 2 town, 3 sea battle, 4 and 5 battles in the town
// view, 6 duel), read through the main game; 0 while there is no main game screen.
std::uint32_t GetGameScreenViewMode();
