#include "Src/CVantorraClient.h"

namespace NVelLib {

CVantorraClient::CVantorraClient() = default;

CVantorraClient::~CVantorraClient() = default;

bool CVantorraClient::PostEvent(CObject* target, CEvent* event)
{
    if (!event)
        return false;
    if (target != this && FilterEvent(target, event))
        return true;
    return target ? target->EventHandler(event) : false;
}

}  // namespace NVelLib
