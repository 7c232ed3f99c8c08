/*
 * Answers whether the screen's root is up and visible, and looks controls up by name; a missing
 * one gives null or an exception, depending on the lookup chosen.
 */
#include "screens/menu/CMenuControl.h"

#include "Src/CDrawable.h"

#include "OrvaneException.h"

bool CMenuControl::IsShown() const
{
    NVelLib::CDrawable* root = GetRoot();
    return root && root->IsVisible();
}

NVelLib::CDrawable* CMenuControl::FindControl(const std::string& name, const char* className)
{
    return className ? RequireDrawable(name, className) : FindDrawable(name);
}

NVelLib::CDrawable* CMenuControl::RequirePlace(const std::string& name)
{
    NVelLib::CDrawable* d = FindDrawable(name);
    if (!d)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
    return d;
}
