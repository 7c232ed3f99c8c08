// The character rooms and the construction menu that the town view's house clicks open; their
// own code comes with the rooms.
#include "screens/ingame/CGameMenu.h"

#include "OrvaneLogging.h"

void CGameMenu::OpenMarket()
{
    NOrvane::Log().Write(4, "GameMenu: OpenMarket not built yet\n");
}

void CGameMenu::OpenPub()
{
    NOrvane::Log().Write(4, "GameMenu: OpenPub not built yet\n");
}

void CGameMenu::OpenChurch()
{
    NOrvane::Log().Write(4, "GameMenu: OpenChurch not built yet\n");
}

void CGameMenu::OpenGovernorPalace()
{
    NOrvane::Log().Write(4, "GameMenu: OpenGovernorPalace not built yet\n");
}

void CGameMenu::OpenConstructionMenu(int)
{
    NOrvane::Log().Write(4, "GameMenu: OpenConstructionMenu not built yet\n");
}
