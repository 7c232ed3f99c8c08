// The library's text boxes give the dialogs their text operations.
#include "Frontend2D/DialogTextParts.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"

namespace {

// The constant exists for its initialiser, which registers both sets of operations during static
// initialisation, before any code here is called by name.
const bool regTextBoxes = [] {
    NDialogTextParts::STextOps plain;
    // The static_cast checks nothing, so these operations may be applied only to a drawable that
    // really is of the class they are registered for.
    plain.setText = [](NVelLib::CDrawable* d, const std::u16string& t) { static_cast<NVelLib::CTextBox*>(d)->Text(t); };
    plain.text = [](const NVelLib::CDrawable* d) { return static_cast<const NVelLib::CTextBox*>(d)->Text(); };
    NDialogTextParts::Register("CTextBox", plain);
    NDialogTextParts::STextOps rich;
    rich.setText = [](NVelLib::CDrawable* d, const std::u16string& t) {
        auto* box = static_cast<NVelLib::CTextBoxEx*>(d);
        box->Text(t);
        // Follows Text so that the sub-drawables are created from the new string.
        box->FuncCreateSubDrawables();
    };
    rich.text = [](const NVelLib::CDrawable* d) { return static_cast<const NVelLib::CTextBoxEx*>(d)->Text(); };
    rich.laidOutHeight = [](const NVelLib::CDrawable* d) {
        return static_cast<const NVelLib::CTextBoxEx*>(d)->LaidOutHeight();
    };
    NDialogTextParts::Register("CTextBoxEx", rich);
    return true;
}();

}  // namespace
