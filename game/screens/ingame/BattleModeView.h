// The full-screen view a battle's view mode shows in the game's place: the drawable factory's
// `type` named `name`, the display's size at (0, 0), created enabled and hidden, the mode's
// event filter installed on it, and set as the mode's root.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/ResolutionLayout.h"

#include "OrvaneLogging.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

// Null when the mode has its view already, without a factory, or when the factory makes no
// `TView` of the type (then the log gets the line `missing` and what was made goes).
template <class TView>
TView* MakeBattleModeView(CBaseControl& mode, const char* type, const char* name, const char* missing)
{
    if (mode.GetRoot() != nullptr || NVelLib::g_pDrawableFab == nullptr)
        return nullptr;
    NVelLib::CDrawable* made = NVelLib::g_pDrawableFab->CreateTypeRaw(type, name, nullptr);
    auto* view = dynamic_cast<TView*>(made);
    if (view == nullptr) {
        NOrvane::Log().Write(1, missing);
        if (made != nullptr)
            made->Destroy();
        return nullptr;
    }
    mode.SetRoot(view);
    const auto& set = NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex());
    view->SetSize(set.width, set.height);
    view->SetPos(0, 0);
    view->NVelLib::CDrawable::Create();
    view->Enable(true);
    view->Show(false);
    view->InstallEventFilter(&mode);
    return view;
}
