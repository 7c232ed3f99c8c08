// The town menu's windows that the top menu bar's buttons open, until their own code lands.
#include "screens/ingame/CGameMenu.h"

#include "OrvaneLogging.h"

void CGameMenu::OpenInGameMenu()
{
    NOrvane::Log().Write(2, "GameMenu: the in-game menu is not built yet\n");
}

void CGameMenu::OpenPoliticalMap()
{
    NOrvane::Log().Write(2, "GameMenu: the political map is not built yet\n");
}
