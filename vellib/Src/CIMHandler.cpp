/*
 * Gives derived handlers an Init that succeeds and an empty DeInit.
 */
#include "Src/CIMHandler.h"

namespace NVelLib {

CIMHandler::CIMHandler() = default;

CIMHandler::~CIMHandler() = default;

bool CIMHandler::Init()
{
    return true;
}

void CIMHandler::DeInit()
{
}

}  // namespace NVelLib
