#include "Src/CVantorraClient.h"

namespace NVelLib {

CVantorraClient::CVantorraClient() = default;

CVantorraClient::~CVantorraClient() = default;

bool CVantorraClient::PostEvent(CObject* target, CEvent* event)
{
    if (!event)
        return false;
    if (!target)
        return target != this && FilterEvent(target, event);
    // A filter of the client may delete the target.
    const CLifeGuard alive(target);
    if (target != this && FilterEvent(target, event))
        return true;
    return alive.Alive() && target->EventHandler(event);
}

}  // namespace NVelLib
