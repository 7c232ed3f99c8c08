// The game's own drawable classes, registered with the 2D library's drawable factory under
// their type names and ids (99-134), so that screen files can name them.
#pragma once

namespace NVelLib {
class CDrawableFactory;
}

namespace NGameDrawableTypes {

// The start menu's types (ids 100-134) in ascending id order, for the classes the game has.
void RegisterStartMenuTypes(NVelLib::CDrawableFactory& factory);

}  // namespace NGameDrawableTypes
