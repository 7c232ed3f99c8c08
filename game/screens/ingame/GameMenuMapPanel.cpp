/*
 * Forwards the menu's map panel requests to the interface bar; without a bar, its root or its
 * panel, a request is silently dropped.
 */
#include "screens/ingame/CGameMenu.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMapPanel.h"

void CGameMenu::ShowMapPanelForView(int viewMode)
{
    if (m_interfaceBar && m_interfaceBar->GetRoot() != nullptr)
        m_interfaceBar->ShowMapPanelForView(viewMode);
}

void CGameMenu::AddMapPanelConvoy(CObjectHandle convoy)
{
    if (CMapPanel* panel = m_interfaceBar ? m_interfaceBar->GetMapPanel() : nullptr)
        panel->AddConvoyMarker(convoy);
}
