// The demo's transfers: a new game is started on the demo data, a second convoy of the player is
// fitted out in the home town beside the first, the first takes a second ship and buys twenty
// barrels of the good the town holds most of. The goods transfer screen shows the two convoys' goods (key C its cargo
// page, key G the goods page again); key H switches to the ship transfer screen of the same two
// convoys, where ships are dragged between the columns. The page stands in for the town menu,
// which opens both screens in the transfer tab window in the game.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

// The page's root, 800 x 600, not created yet; null with the reason when the game does not start.
NVelLib::CDrawable* BuildTransferScene(std::string& error);
// Shows the goods transfer screen (the root must be created) and says where its controls lie.
void StartTransferScene();
void EndTransferScene();
