// The menus' screen controllers: the game's screen controller base with the two lookups the
// menu pages use, by name with or without the class check.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <string>

namespace NVelLib {
class CDrawable;
}

class CMenuControl : public CBaseControl {
public:
    bool IsShown() const;

    // The control of that full name in the current client's window manager; with a class name it
    // must be of exactly that class, else NOrvane::CException "?::CreateControl : Could not load
    // drawable: '%s'". Without one, a missing control is null.
    static NVelLib::CDrawable* FindControl(const std::string& name, const char* className);
    // The place of a control whose class is not in the game yet: looked up by name only, and
    // required (the lookup error when missing).
    static NVelLib::CDrawable* RequirePlace(const std::string& name);
};
