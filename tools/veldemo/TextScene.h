// The demo's page of text widgets: text boxes in their alignments and shadows, an extended text
// box of markup and a tool tip, in the demo data's TrueType font.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
class CEditBox;
}  // namespace NVelLib

// The page's root, 800 x 600, not created yet.
NVelLib::CDrawable* BuildTextScene();
// A page with one edit box (white text in the data's fixed-metric font) for typing into; the box is
// handed out to be focused once the page is created.
NVelLib::CDrawable* BuildEditScene(NVelLib::CEditBox*& edit);
