// The demo's sea-map page until the in-game screen shows the sea map: the demo world started as
// a new game and run for two days, the sea map's picture from the demo data's tiles scrolled to
// the first convoy under way, a marker for every town and every convoy at sea in view, that
// convoy's route and a storm beside it. A click on a ship marker makes it blink (1.5 s) and is logged
// ("veldemo: ship clicked <handle>"); the town markers give their icons' tool tips.
#pragma once

namespace NVelLib {
class CDrawable;
}

// The page's root (the sea map, 1024 x 742 at (0, 26) under a 26-pixel bar), not created yet;
// null when the world does not start. With everything, every town and every convoy at sea of the
// world gets its marker, wherever it lies (as the sea-map screen keeps them).
NVelLib::CDrawable* BuildSeaMapScene(bool everything = false);
// The same page with the small overview map of the whole world (300 x 240) in its top right
// corner: every town's diamond (the player's home town blue and crossed), every convoy at sea as
// a point (the player's blue) and the quad of the part the sea map shows.
NVelLib::CDrawable* BuildMiniMapScene();
// Makes the tool tip, above the page (after the page was created).
void StartSeaMapToolTips();
// Ends what the page started (the world, the shared marker pictures).
void EndSeaMapScene();
