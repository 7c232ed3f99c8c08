// One drag-and-drop operation: what is dragged (a format name and a user value the receiver
// interprets), the drawable shown under the mouse, its hot spot, the drag position and an
// optional rectangle the position stays in. DragCopy hands the object to the window manager,
// which moves it, tells the drawables under it and deletes it when the drag ends.
#pragma once

#include "Src/CObject.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NVelLib {

class CDrawable;
class CMouseEvent;

class CDragObject : public CObject {
public:
    CDragObject(const std::string& format, const std::string& name, CObject* parent, unsigned int userValue);
    // Deletes the drawable.
    ~CDragObject() override;

    // Called by the window manager at every mouse move of the drag.
    virtual void OnMouseMove(CMouseEvent* event);

    // Creates the drawable when it is not created and shows it when hidden; a drawable stored
    // before is not deleted.
    void Drawable(CDrawable* drawable, const CPoint& hotSpot);
    // Null once the stored drawable has gone.
    CDrawable* Drawable() const { return m_drawableAlive.expired() ? nullptr : m_pDrawable; }
    const std::string& Format() const { return m_format; }
    unsigned int UserValue() const { return m_userValue; }
    void BoundingRect(const CRect& rect);
    const CRect& BoundingRect() const { return m_bounds; }
    void DragPos(const CPoint& p);
    CPoint DragPos() const { return m_dragPos; }

    // Starts the drag through the window manager of the object's client.
    void DragCopy();
    // The drag of the current client's window manager.
    static void CancelDrag();
    static bool IsDragging();
    static CDragObject* DragObject();

protected:
    const CPoint& HotSpot() const { return m_hotSpot; }

private:
    friend class CWindowManager;
    void Clamp();

    CDrawable* m_pDrawable = nullptr;
    // The drawable may die elsewhere (with its parent) while it is stored.
    std::weak_ptr<void> m_drawableAlive;
    CPoint m_hotSpot;
    std::string m_format;
    std::uint32_t m_userValue;
    CRect m_bounds;
    CPoint m_dragPos;
};

}  // namespace NVelLib
