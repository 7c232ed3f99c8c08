// The demo's page of list widgets: a list box of goods with a header row, a combo box with its
// list opened and a pull-down button, in the demo data's TrueType font.
#pragma once

#include <string>

namespace NVelLib {
class CButton;
class CDrawable;
}  // namespace NVelLib

// Writes the page's button file into the data folder (its font comes from the demo data).
bool WriteListSceneData(const std::string& folder);
// The page's root, 800 x 600, not created yet.
NVelLib::CDrawable* BuildListScene();
// Gives a button the font and text colour of the page's button file, the text, and (x, y) and the size.
void DressButton(NVelLib::CButton* target, const std::u16string& text, int x, int y, int w, int h);
