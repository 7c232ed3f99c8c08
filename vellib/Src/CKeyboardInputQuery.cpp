/*
 * Forwards key messages to the window manager of the client in the query's context, looked up for
 * each message; without either, the key is dropped.
 */
#include "Src/CKeyboardInputQuery.h"

#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

namespace NVelLib {

CKeyboardInputQuery::CKeyboardInputQuery() = default;

CKeyboardInputQuery::~CKeyboardInputQuery() = default;

// Skips the base Init, so GetWindowManager() isn't set here; KeyDown and KeyUp don't use it.
bool CKeyboardInputQuery::Init(CWindowManager*)
{
    return true;
}

void CKeyboardInputQuery::KeyDown(unsigned vk, unsigned repeat, unsigned flags)
{
    CVantorraClient* client = Context().Get();
    if (client && client->WindowManager())
        client->WindowManager()->KeyDown(vk, repeat, flags);
}

void CKeyboardInputQuery::KeyUp(unsigned vk, unsigned repeat, unsigned flags)
{
    CVantorraClient* client = Context().Get();
    if (client && client->WindowManager())
        client->WindowManager()->KeyUp(vk, repeat, flags);
}

}  // namespace NVelLib
