// The demo's page of value widgets: a slider, a spinner showing its value, a progress bar partly
// filled and a small diagram, each under a label. The widgets draw animations of the demo data
// set (the buttons its square buttons with their signs) and the texts its TrueType font, so the
// page needs its folder among the archives and its part map loaded.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

// Writes the page's progress bar, diagram and button files into the data folder.
bool WriteControlSceneData(const std::string& folder);
// The page's root, 800 x 600, not created yet.
NVelLib::CDrawable* BuildControlScene();
