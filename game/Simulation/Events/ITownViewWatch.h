// The town view as the world's events reach it: the town the view holds (the empty handle
// without a view), whether the view is on screen in the in-game screen's town mode, and a house
// whose building progress the view draws anew. The town view connects its side while the program
// starts; until then there is no view.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class CHouse;

class ITownViewWatch {
public:
    virtual CStadtHandle ViewTown() const = 0;
    virtual bool IsShownInTownMode() const = 0;
    // The house's progress as it stands now, in the view that shows its town.
    virtual void RefreshHouse(CHouse& house) = 0;

protected:
    ~ITownViewWatch() = default;
};

// The connected view, or one without a view while none is connected.
ITownViewWatch& TownViewWatch();
// The town view connects its side here (null disconnects it).
void ConnectTownViewWatch(ITownViewWatch* watch);
