/*
 * Ages the visibility marks along the object chain, then lets the player's convoys mark what is
 * near them through an installed walker function.
 */
#include "Simulation/Map/CMapObjectList.h"

namespace {
CMapObjectList::PlayerConvoyWalker g_playerConvoys = nullptr;
}

void CMapObjectList::SetPlayerConvoys(PlayerConvoyWalker walker)
{
    g_playerConvoys = walker;
}

CMapObjectList::PlayerConvoyWalker CMapObjectList::GetPlayerConvoys()
{
    return g_playerConvoys;
}

CMapObjectList& CMapObjectList::Get()
{
    static CMapObjectList anchor;
    return anchor;
}

void CMapObjectList::Clear()
{
    Unlink();
    m_busy = 0;
}

void CMapObjectList::Reset()
{
    SetPos(CENTRE_X, CENTRE_Y);
}

void CMapObjectList::UpdateVisibility()
{
    // Marking objects visible can run other code; a nested call from there must not age the marks
    // again.
    if (m_busy != 0)
        return;
    m_busy = 1;
    const auto age = [](CMapObject* o) {
        o->m_visibleBefore = o->m_visible;
        o->m_visible = 0;
    };
    age(this);
    // The anchor stands somewhere inside the chain, so both directions are walked.
    for (CMapObject* o = GetNext(); o != nullptr; o = o->GetNext())
        age(o);
    for (CMapObject* o = GetPrevious(); o != nullptr; o = o->GetPrevious())
        age(o);
    if (g_playerConvoys != nullptr)
        g_playerConvoys([](void*, CMapObject& convoy) { convoy.RevealAround(SIGHT); }, nullptr);
    m_busy = 0;
}
