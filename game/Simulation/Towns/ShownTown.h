// The town the town view shows and what the view lays it out into. The view names its town when
// it binds one and clears it when it lets the town go; the town's buildings show themselves only
// while their town is the one named here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class ITownLayout;

void SetShownTown(CStadtHandle town, ITownLayout* layout);
// The empty town handle while no view shows a town.
CStadtHandle GetShownTown();
// The view's layout while it shows a town, else null.
ITownLayout* GetShownLayout();
// The view's layout when it shows this town, else null.
ITownLayout* GetShownLayout(CStadtHandle town);
