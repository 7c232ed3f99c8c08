// The demo's town: a new game is started on the demo data, the town view is laid out from the
// player's home town as the game made it, and its buildings are drawn by the software
// framebuffer over a ground picture of the town's house map (land, streets, water). The building
// under the mouse is framed in yellow; a click reaches the town's building manager, and the
// clicked building is framed in red.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

// The page's root, 800 x 600, not created yet; null with the reason when the town does not load.
NVelLib::CDrawable* BuildTownScene(std::string& error);
// The same game's first town with ships in its harbour in a land battle: four soldiers of the
// player's side and four of the enemy's march on the quay before the docks, where the ships of
// the harbour lie at their berths.
NVelLib::CDrawable* BuildTownBattleScene(std::string& error);
