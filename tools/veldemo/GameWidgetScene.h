// The demo's page of the game's own widgets on the demo data: the stretched wooden frame behind
// everything, the waving flags, the progress bars (picture, colour bar, sliding part), the
// experience bar, the hourglass, the ship loading bars, the town-battle soldier, the draw
// client's lines, the line chart, the texture-page text, the colour static, the extended static,
// the dynamic image, the transfer slider, an interface creature, the sea map's ship symbols and
// two logos read from disc and from memory. The page needs the demo data folder among the
// archives and its part map loaded; the logos are read from that folder on disc.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

// The page's root, 800 x 600, not created yet.
NVelLib::CDrawable* BuildGameWidgetScene(const std::string& dataFolder);
