/*
 * Takes over the context that is current at construction; later switches don't affect it.
 */
#include "Src/CContextObject.h"

#include "Src/CContextManager.h"

namespace NVelLib {

CContextObject::CContextObject()
{
    if (g_pContextMgr)
        m_context = g_pContextMgr->CurrentContext();
}

CContextObject::~CContextObject() = default;

}  // namespace NVelLib
