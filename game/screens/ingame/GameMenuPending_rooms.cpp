// The town menu's windows that the rooms and shortcuts call and that come with other work: each
// says in the log that it is not built yet.
#include "screens/ingame/CGameMenu.h"

#include "OrvaneLogging.h"

namespace {

void NotBuilt(const char* name)
{
    NOrvane::Log().Write(4, (std::string("GameMenu: ") + name + " not built yet\n").c_str());
}

}  // namespace

void CGameMenu::OpenShipyard()
{
    NotBuilt("OpenShipyard");
}
void CGameMenu::OpenWarehouse(CObjectHandle)
{
    NotBuilt("OpenWarehouse");
}
void CGameMenu::OpenPalaceWarehouse()
{
    NotBuilt("OpenPalaceWarehouse");
}
void CGameMenu::PlayVideo(int, int)
{
    NotBuilt("PlayVideo");
}
void CGameMenu::StopVideo()
{
    NotBuilt("StopVideo");
}
