/*
 * Runs the tip of one window manager as a cycle of waiting and asking. Restart clears the owner
 * and arms the timer; when that runs out, OnTimer calls Show, which posts a CToolTipEvent to the
 * hovered drawable and then either places and shows the tip or starts the wait over. m_owner,
 * m_timer and m_keep carry the state between these steps. The owner and the tip are plain
 * pointers, so Forget has to be called before either object goes away.
 */
#include "Src/CWindowToolTips.h"

#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/CStringManager.h"
#include "Src/CTTipDrawable.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

#include <algorithm>
#include <string>

namespace NVelLib {

bool CWindowToolTips::Shown() const
{
    return m_tip && static_cast<CDrawable*>(m_tip)->IsVisible();
}

void CWindowToolTips::ArmTimer()
{
    CVantorraClient* client = m_manager.Client();
    CTimerManager* timers = client ? client->TimerManager() : nullptr;
    if (!timers)
        return;
    // The timer already held is given the delay again if possible; a new one is set only when
    // there is none or Timeout returns false.
    if (!m_timer || !timers->Timeout(m_timer, m_delay))
        m_timer = timers->SetTimer(&m_manager, m_delay, false, false, 0xFFFFFFFFu);
}

void CWindowToolTips::Hide()
{
    if (m_tip)
        static_cast<CDrawable*>(m_tip)->Show(false);
}

void CWindowToolTips::Restart(bool keep)
{
    if (m_tip) {
        m_owner = nullptr;
        ArmTimer();
        if (!keep)
            Hide();
    }
    m_keep = keep;
}

void CWindowToolTips::Show()
{
    const CWindowManager::Ref hovered = m_manager.RefAt(m_manager.m_hover);
    if (!hovered.p || !m_tip)
        return;
    // A negative m_capture lets the hovered drawable be asked; otherwise the capture must be on
    // that same drawable.
    if (m_manager.m_capture >= 0 && m_manager.m_capture != m_manager.m_hover)
        return;
    CToolTipEvent question(0);
    question.m_refreshing = m_keep;
    m_manager.PostTo(hovered.p, &question);
    // The handler may destroy the hovered drawable or clear the tip through Forget or SetDrawable,
    // so both are checked again before use.
    if (!hovered.Alive() || !m_tip)
        return;
    CTTipDrawable* tip = m_tip;
    auto* tipDrawable = static_cast<CDrawable*>(tip);
    if (question.IsProcessed()) {
        m_owner = hovered.p;
        std::u16string text = question.m_text;
        if (question.m_useTextId && g_pStringMgr)
            text = g_pStringMgr->LoadStringRes(question.m_textId);
        tip->TTipText(text);
        // The size is read after the new text is laid out, because the floating position depends
        // on it.
        tip->RecalcSize();
        int w = 0, h = 0;
        tipDrawable->Size(w, h);
        CPoint at;
        if (question.m_hasPosition) {
            at = question.m_position;
        } else if (!tip->Floating()) {
            at = m_defaultPos;
        } else {
            const CPoint& mouse = m_manager.GetMousePos();
            // Example: mouse at (790, 10), tip 100 by 20, display 800 wide. y becomes max(0, -10)
            // = 0, and x moves back from 790 to 700.
            at = CPoint(mouse.x, std::max(0, mouse.y - h));
            CVantorraClient* client = m_manager.Client();
            const int displayWidth = client ? client->DisplayXSize() : 0;
            if (client && at.x + w > displayWidth)
                at.x = displayWidth - w;
        }
        tipDrawable->SetPos(at);
        tipDrawable->Show(true);
    } else {
        Restart(false);
    }
    // This clears the owner but leaves the tip's visibility alone; the next question then carries
    // m_refreshing = true.
    if (question.m_refresh)
        Restart(true);
}

void CWindowToolTips::Enable()
{
    Restart(false);
    CVantorraClient* client = m_manager.Client();
    if (client && client->TimerManager()) {
        client->TimerManager()->RemoveTimer(m_timer);
        m_timer = client->TimerManager()->SetTimer(&m_manager, m_delay, false, false, 0xFFFFFFFFu);
    }
    m_enabled = true;
}

void CWindowToolTips::Disable()
{
    // Restart can arm a timer, so DropTimer has to come after it.
    Restart(false);
    DropTimer();
    m_enabled = false;
}

void CWindowToolTips::DropTimer()
{
    CVantorraClient* client = m_manager.Client();
    if (client && client->TimerManager() && m_timer)
        client->TimerManager()->RemoveTimer(m_timer);
    // Cleared even without a client, so that OnTimer ignores an event still on its way.
    m_timer = nullptr;
}

bool CWindowToolTips::SetDrawable(CTTipDrawable* tip)
{
    if (Shown())
        Hide();
    m_tip = tip;
    m_keep = false;
    Restart(false);
    return true;
}

void CWindowToolTips::Refresh()
{
    if (Shown())
        Show();
}

void CWindowToolTips::RefreshFor(CDrawable* drawable)
{
    if (drawable && drawable == m_manager.GetHover() && m_tip)
        Show();
}

void CWindowToolTips::SetDelay(unsigned long ms)
{
    m_delay = static_cast<std::uint32_t>(ms);
    Restart(false);
}

void CWindowToolTips::SetPos(const CPoint& p)
{
    if (m_tip)
        static_cast<CDrawable*>(m_tip)->SetPos(p);
}

void CWindowToolTips::OnTimer(CTimerEvent* event)
{
    if (!event || event->Timer() != m_timer || !m_timer)
        return;
    // Dropped before Show, because Show can reach ArmTimer, which would otherwise try to extend
    // the timer that just ran out.
    m_timer = nullptr;
    if (m_enabled)
        Show();
}

void CWindowToolTips::Forget(const CDrawable* drawable)
{
    if (m_owner == drawable)
        m_owner = nullptr;
    if (static_cast<const CDrawable*>(m_tip) == drawable)
        m_tip = nullptr;
}

void CWindowToolTips::Left(const CDrawable* drawable)
{
    if (drawable && drawable == m_owner)
        Restart(false);
}

void CWindowToolTips::Destroyed(const CObject* target)
{
    if (!Shown() || !m_owner)
        return;
    // Walks from the owner up through its parents, so destroying a container also ends the tip of
    // a drawable nested in it.
    for (const CObject* o = m_owner; o; o = o->GetParent())
        if (o == target) {
            Restart(false);
            break;
        }
}

}  // namespace NVelLib
