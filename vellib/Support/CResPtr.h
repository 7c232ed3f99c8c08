// A counted handle to a shared resource of the resource manager g_pResMgr: copies count, the
// last handle's end releases.
#pragma once

#include "Support/CResManager.h"

#include <utility>

namespace NVelLib {

template <int Type, class T>
class CResPtr {
public:
    CResPtr() = default;
    // Asks g_pResMgr for the resource, which counts this handle's reference.
    CResPtr(const char* name, const void* data)
    {
        if (g_pResMgr)
            m_p = static_cast<T*>(g_pResMgr->CreateRes(static_cast<EResourceType>(Type), name, data));
    }
    // Takes over a reference that the caller already holds.
    static CResPtr Adopt(T* counted)
    {
        CResPtr p;
        p.m_p = counted;
        return p;
    }
    CResPtr(const CResPtr& o) : m_p(o.m_p)
    {
        if (m_p)
            g_pResMgr->IncRefCnt(m_p);
    }
    CResPtr(CResPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    CResPtr& operator=(const CResPtr& o)
    {
        if (m_p != o.m_p) {
            if (o.m_p)
                g_pResMgr->IncRefCnt(o.m_p);
            Release();
            m_p = o.m_p;
        }
        return *this;
    }
    CResPtr& operator=(CResPtr&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    ~CResPtr() { Release(); }

    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void Release()
    {
        if (m_p && g_pResMgr)
            g_pResMgr->DecRefCnt(m_p);
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};

}  // namespace NVelLib
