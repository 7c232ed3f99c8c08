// A drawable that is held but not owned: it is handed out only while it lives, so that one that
// died elsewhere (with its screen, or destroyed by its owner first) is never reached through it.
#pragma once

#include <memory>

template <class T>
class THeld {
public:
    THeld() = default;
    explicit THeld(T* drawable) { Set(drawable); }

    void Set(T* drawable)
    {
        m_drawable = drawable;
        m_alive = drawable != nullptr ? drawable->AliveToken() : std::weak_ptr<void>();
    }
    T* Get() const { return m_alive.expired() ? nullptr : m_drawable; }

private:
    T* m_drawable = nullptr;
    std::weak_ptr<void> m_alive;
};
