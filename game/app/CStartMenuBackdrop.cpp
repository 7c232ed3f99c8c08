/*
 * Loads two pictures through the engine's resource manager and at each draw stretches one over the
 * drawable's whole size, then centres the other on top; a picture that did not load is left out.
 */
#include "app/CStartMenuBackdrop.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

CStartMenuBackdrop::CStartMenuBackdrop(int width, int height) : CDrawable("StartMenu_Backdrop", nullptr, ID_NONE)
{
    m_backdrop.Load(NVelLib::g_pEngineResMgr, BackdropTexture);
    m_panel.Load(NVelLib::g_pEngineResMgr, PanelTexture);
    SetPos(0, 0);
    SetSize(width, height);
}

void CStartMenuBackdrop::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    int w = 0, h = 0;
    Size(w, h);
    const int x = data->m_origin.x;
    const int y = data->m_origin.y;
    if (m_backdrop) {
        r->SelectTexture(m_backdrop.Get());
        r->BlitScaled(x, y, w, h, 0, 0, m_backdrop->Width(), m_backdrop->Height());
    }
    if (m_panel) {
        r->SelectTexture(m_panel.Get());
        // Three tenths of the width and half the height: on 1000 by 600 the panel is 300 by 300,
        // drawn at offset 350, 150.
        const int pw = w * 3 / 10;
        const int ph = h / 2;
        r->BlitScaled(x + (w - pw) / 2, y + (h - ph) / 2, pw, ph, 0, 0, m_panel->Width(), m_panel->Height());
    }
}
