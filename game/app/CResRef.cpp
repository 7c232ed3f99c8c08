/*
 * Takes a counted resource when a manager exists and returns it on release.
 */
#include "app/CResRef.h"

#include "Support/CManagedRes.h"
#include "Support/CResManager.h"

CResRef::CResRef(const char* name, const void* data)
{
    if (NVelLib::g_pResMgr)
        m_res = NVelLib::g_pResMgr->CreateRes(NVelLib::RT_INIFILE, name, data);
}

void CResRef::Release()
{
    if (m_res && NVelLib::g_pResMgr)
        NVelLib::g_pResMgr->DecRefCnt(m_res);
    // Cleared so the destructor cannot drop the count again.
    m_res = nullptr;
}
