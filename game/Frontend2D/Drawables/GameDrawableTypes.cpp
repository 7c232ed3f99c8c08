#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"

#include "Src/CDrawableFactory.h"

namespace NGameDrawableTypes {

void RegisterStartMenuTypes(NVelLib::CDrawableFactory& factory)
{
    // A refused registration (name or id taken) keeps the earlier one.
    factory.RegisterType("CIconButton", 119, &CIconButton::CreateDrawable, &CIconButton::CreateDrawableRaw);
    factory.RegisterType("CScrollObject", 121, &CScrollObject::CreateDrawable, &CScrollObject::CreateDrawableRaw);
    factory.RegisterType("CHourglas", 130, &CHourglas::CreateDrawable, &CHourglas::CreateDrawableRaw);
}

}  // namespace NGameDrawableTypes
