/*
 * Holds the one settings object, made at the first call.
 */
#include "Synchronisation/CNewGameSettings.h"

CNewGameSettings& GetNewGameSettings()
{
    static CNewGameSettings settings;
    return settings;
}
