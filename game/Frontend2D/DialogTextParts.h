// How the dialogs reach the text of their text parts ("CTextBox" captions, "CTextBoxEx" bodies
// and foot lines): by the part's class name, through the operations the text-box classes give
// here. A class without operations keeps no text and lays out to height 0.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

namespace NDialogTextParts {

struct STextOps {
    // Sets the text and lays it out (sub-drawables made, the laid-out height known).
    void (*setText)(NVelLib::CDrawable* part, const std::u16string& text) = nullptr;
    std::u16string (*text)(const NVelLib::CDrawable* part) = nullptr;
    int (*laidOutHeight)(const NVelLib::CDrawable* part) = nullptr;
};

// The operations of a class; a later registration replaces the earlier one.
void Register(const std::string& className, const STextOps& ops);
void Unregister(const std::string& className);
// The operations of a class; false when it has none.
bool Find(const std::string& className, STextOps& out);

void SetText(NVelLib::CDrawable* part, const std::u16string& text);
std::u16string Text(const NVelLib::CDrawable* part);
int LaidOutHeight(const NVelLib::CDrawable* part);

}  // namespace NDialogTextParts
