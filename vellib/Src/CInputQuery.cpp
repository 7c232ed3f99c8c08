/*
 * Keeps the window manager pointer that derived queries forward to; Init also requests shared
 * DirectInput, while ReInit only replaces the pointer.
 */
#include "Src/CInputQuery.h"

#include "Vantorra/DXWrapper.h"

namespace NVelLib {

CInputQuery::CInputQuery() = default;

CInputQuery::~CInputQuery() = default;

bool CInputQuery::Init(CWindowManager* windowManager)
{
    m_pWindowManager = windowManager;
    return RequestSharedDirectInput();
}

void CInputQuery::DeInit()
{
}

bool CInputQuery::ReInit(CWindowManager* windowManager)
{
    m_pWindowManager = windowManager;
    return true;
}

}  // namespace NVelLib
