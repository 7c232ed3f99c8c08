// The new-game settings belong to the game flow, which reads them when it creates the world; the
// screens that fill them in include them from there.
#pragma once

#include "Synchronisation/CNewGameSettings.h"
