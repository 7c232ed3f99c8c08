/*
 * Carries the data of one drag and keeps its position inside an optional rectangle. DragCopy works
 * through the window manager of the object's own client, the static functions through the current
 * one.
 */
#include "Src/CDragObject.h"

#include "Src/CContextManager.h"
#include "Src/CDrawable.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

#include <algorithm>
#include <cstdlib>

namespace NVelLib {

CDragObject::CDragObject(const std::string& format, const std::string& name, CObject* parent, unsigned int userValue)
    : CObject(name, parent), m_format(format), m_userValue(userValue)
{
}

CDragObject::~CDragObject()
{
    // The drawable may already have been deleted with its parent; the token tells, and prevents a
    // second delete.
    if (!m_drawableAlive.expired())
        delete m_pDrawable;
    m_pDrawable = nullptr;
}

void CDragObject::OnMouseMove(CMouseEvent*)
{
}

void CDragObject::Drawable(CDrawable* drawable, const CPoint& hotSpot)
{
    if (drawable) {
        if (!drawable->IsCreated())
            drawable->Create();
        if (!drawable->IsVisible())
            drawable->Show(true);
    }
    m_pDrawable = drawable;
    // The token is stored along with the pointer, because the pointer alone cannot show that its
    // drawable has died. A null drawable gets an empty token, which counts as expired.
    m_drawableAlive = drawable ? drawable->AliveToken() : std::weak_ptr<void>();
    m_hotSpot = hotSpot;
}

void CDragObject::Clamp()
{
    // A rectangle without width or height means no limit. Otherwise the position is moved to the
    // nearest edge, so x = 130 in bounds from 0 to 100 becomes 100; min and max allow for swapped
    // edges.
    if (std::abs(m_bounds.right - m_bounds.left) <= 0 || std::abs(m_bounds.bottom - m_bounds.top) <= 0)
        return;
    m_dragPos.x =
        std::clamp(m_dragPos.x, std::min(m_bounds.left, m_bounds.right), std::max(m_bounds.left, m_bounds.right));
    m_dragPos.y =
        std::clamp(m_dragPos.y, std::min(m_bounds.top, m_bounds.bottom), std::max(m_bounds.top, m_bounds.bottom));
}

void CDragObject::BoundingRect(const CRect& rect)
{
    m_bounds = rect;
    Clamp();
}

void CDragObject::DragPos(const CPoint& p)
{
    m_dragPos = p;
    Clamp();
}

void CDragObject::DragCopy()
{
    CVantorraClient* client = Context().Get();
    if (client && client->WindowManager())
        client->WindowManager()->StartDrag(this);
}

void CDragObject::CancelDrag()
{
    if (CWindowManager* wm = CWindowManager::Current())
        wm->CancelDrag();
}

bool CDragObject::IsDragging()
{
    CWindowManager* wm = CWindowManager::Current();
    return wm && wm->GetDragObject();
}

CDragObject* CDragObject::DragObject()
{
    CWindowManager* wm = CWindowManager::Current();
    return wm ? wm->GetDragObject() : nullptr;
}

}  // namespace NVelLib
