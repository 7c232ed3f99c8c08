#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Frontend2D/Drawables/CScrollObject.h"

#include "Src/CDrawableFactory.h"

namespace NGameDrawableTypes {

void RegisterStartMenuTypes(NVelLib::CDrawableFactory& factory)
{
    // A refused registration (name or id taken) keeps the earlier one.
    factory.RegisterType("CScrollObject", 121, &CScrollObject::CreateDrawable, &CScrollObject::CreateDrawableRaw);
}

}  // namespace NGameDrawableTypes
