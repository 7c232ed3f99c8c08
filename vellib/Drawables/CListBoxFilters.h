// The two invisible children of a list box that turn input into list-box events: the cell
// filter, which queues the mouse events of the cells and hands them to its box, and the wheel
// filter, which turns wheel turns into the box's scrolling.
#pragma once

#include "Drawables/CListBox.h"
#include "Src/CDrawable.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace NVelLib {

// The cell filter: the parent of every cell; as event filter of every cloned cell and header it
// queues the mouse events and hands them to the list box (at once, or after drawing when the
// box draws on signal).
class CListBox::filter : public CDrawable {
public:
    filter(const std::string& name, CListBox* box);
    ~filter() override;

    const std::string& ClassName() const override;
    bool EventFilter(CObject* target, CEvent* event) override;
    void OnClip(CClipEvent* event) override;
    void OnFinishDraw(CDrawEvent* event) override;
    void OnHit(CHitEvent*) override {}

    static CDrawable* CreateRaw(const std::string& name, CObject* parent);

    bool Deferred() const { return m_deferred; }
    void Deferred(bool on) { m_deferred = on; }
    CObject* Current() const { return m_current.expired() ? nullptr : m_currentPtr; }
    void HandleQueue();

private:
    struct SQueued {
        CObject* source = nullptr;
        std::weak_ptr<void> alive;
        int type = 0;
        std::uint32_t buttons = 0;
        bool handled = false;
    };
    void Queue(CObject* source, const std::weak_ptr<void>& alive, int type, std::uint32_t buttons);

    friend class CListBox;
    CListBox* m_box;
    std::list<SQueued> m_queue;
    CObject* m_currentPtr = nullptr;
    std::weak_ptr<void> m_current;
    bool m_deferred = false;
};

// The wheel filter: while installed on the client it turns every wheel event into a scroll of
// its list box.
class CListBox::filter2 : public CDrawable {
public:
    filter2(const std::string& name, CListBox* box);

    const std::string& ClassName() const override;
    bool EventFilter(CObject* target, CEvent* event) override;
    void OnHit(CHitEvent*) override {}

    static CDrawable* CreateRaw(const std::string& name, CObject* parent);

    bool Installed() const { return m_installed; }

private:
    friend class CListBox;
    CListBox* m_box;
    bool m_installed = false;
};

}  // namespace NVelLib
