// The picture of a convoy owner's flag or portrait, as the ship panels, the control interface, the
// sea map's choice of convoys and the battle dialogs show it.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <string>

// The nation's flag, the player's logo, the pirate's portrait of the convoy's owner; empty when
// the convoy does not resolve or its owner has no picture.
std::string GetTraderPortraitPath(CObjectHandle convoy);
