/*
 * Passes the town menu's view, convoy and video requests on to the interface bar and its map
 * panel, and does nothing where the bar or panel is missing. ConnectVideoPlayer fills the
 * callbacks of m_videos; they look the panel up at each call, so a panel made later is found.
 */
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMapPanel.h"
#include "screens/townmenu/CGameMenu.h"

void CGameMenu::ShowMapPanelForView(int viewMode)
{
    if (m_interfaceBar && m_interfaceBar->GetRoot() != nullptr)
        m_interfaceBar->ShowMapPanelForView(viewMode);
}

void CGameMenu::EnableMapViewFrame(int mode, bool on)
{
    if (CMapPanel* panel = m_interfaceBar ? m_interfaceBar->GetMapPanel() : nullptr)
        panel->SetViewFrameEnabled(mode, on);
}

void CGameMenu::AddMapPanelConvoy(CObjectHandle convoy)
{
    if (CMapPanel* panel = m_interfaceBar ? m_interfaceBar->GetMapPanel() : nullptr)
        panel->AddConvoyMarker(convoy);
}

void CGameMenu::ConnectVideoPlayer()
{
    // The interior videos play in the map panel, which the bar makes when it first shows it.
    auto panel = [this]() -> CMapPanel* {
        return m_interfaceBar && m_interfaceBar->GetRoot() != nullptr ? m_interfaceBar->GetMapPanel() : nullptr;
    };
    m_videos.play = [this, panel](const std::string& path, std::uint16_t) {
        CMapPanel* p = panel();
        if (p == nullptr)
            return false;
        // Dropping the previous connection first keeps one listener per menu, so the end of a
        // second video is not reported twice.
        m_videoEnded.disconnect();
        m_videoEnded = p->VideoFinished.connect([this](int) { m_videos.OnEnded(); });
        p->PlayVideo(path, false);
        // The answer is read back from the panel, so a video that did not start counts as not
        // played.
        return p->IsVideoActive();
    };
    m_videos.active = [panel]() {
        const CMapPanel* p = panel();
        return p != nullptr && p->IsVideoActive();
    };
    m_videos.stop = [panel]() {
        if (CMapPanel* p = panel())
            p->StopVideo();
    };
}
