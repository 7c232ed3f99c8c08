// Screen manifests: a short readable text per screen, one drawable a line, compiled into the
// library's screen files through the drawable factory and the drawables' own Save operations.
//
//   # comment
//   CScreen MainMenu 0 0 800 600
//     CDrawable MainMenu_Sea 0 0 800 600
//     CDrawable MainMenu_Logo 300 40 200 80 hidden
//
// A line is: class, name, x y width height (relative to the parent), then the optional words
// "hidden", "disabled", for a CStaticImg "picture=<texture file>" (shown from its top left at
// the drawable's size), "colour=<AARRGGBB>" for a CTextBox's text colour, "back=<AARRGGBB>" for
// the ground a CTextBox or a CTextBoxEx fills behind its text, and for the text classes (CTextBox, CTextBoxEx, CEditBox, CButton and
// the game's buttons) "text=<text id>" (a key of the string tables, shown in every state of a
// button) and "font=<font file>"; every class "tip=<text id>" (its tool tip). "anim=<animation
// file>" is the picture of a CStatic, of a button in every state that names none of its own
// ("pressed=", "hover=", "disabled=") and of a CSlider's track ("knob=" its knob). A CSlider runs
// along its longer side with its knob a square at the start; "step=<pixels>" is how far its buttons,
// arrow keys and the mouse wheel move it (0, not at all, unless given). Two more spaces of indent than the
// line above make a child of it; the first line is the root, and only a container class may have
// children. "click=<sound file>" is the sound a drawable plays when the left button presses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {
class CDrawable;
}

namespace NVelData {

struct SScreenDrawable {
    std::string type;
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool visible = true;
    bool enabled = true;
    bool toggle = false;  // a button that stays pressed until clicked again
    std::string picture;
    std::string text;  // a text id (key of a string table)
    std::string font;  // a font file
    std::string tip;  // the tool tip's text id
    std::string anim;  // the animation of a static, a slider's track, a button's states
    std::string pressed;
    std::string hover;
    std::string disabled;
    std::string knob;  // a slider's knob
    int step = 0;  // a slider's button, key and wheel step
    std::string click;  // the sound effect of the left button's press
    bool hasColour = false;  // a text box's text colour given
    std::uint32_t colour = 0;  // AARRGGBB
    bool hasBack = false;  // a text box's ground colour given
    std::uint32_t back = 0;  // AARRGGBB
    int line = 0;  // where the manifest names it
    std::vector<SScreenDrawable> children;
};

// Throws std::runtime_error naming the source and the line of a fault.
SScreenDrawable ParseScreenManifest(const std::string& text, const std::string& source);

// The screen file's bytes: the tree built from the drawables the factory knows and saved with
// the factory. Throws std::runtime_error for a class the factory does not know and for a text,
// font or animation on a class that holds none.
std::string ScreenFileBytes(const SScreenDrawable& root);

// The pictures, text ids (texts and tool tips) and fonts the screen's drawables name, each once, in the order they
// appear.
std::vector<std::string> ScreenPictures(const SScreenDrawable& root);
std::vector<std::string> ScreenTexts(const SScreenDrawable& root);
std::vector<std::string> ScreenFonts(const SScreenDrawable& root);
std::vector<std::string> ScreenAnimations(const SScreenDrawable& root);
std::vector<std::string> ScreenSounds(const SScreenDrawable& root);

// A drawable tree as the factory saves it (its root's class as the factory record's class).
std::string SavedScreenBytes(NVelLib::CDrawable* tree);

// The screen file loaded through the factory by its name (through the library's archive
// container) and saved again. Throws std::runtime_error when it does not load.
std::string ResavedScreenBytes(const std::string& fileName);

// The file name of a screen: "<name>_800x600.screen".
std::string ScreenFileName(const std::string& name);

}  // namespace NVelData
