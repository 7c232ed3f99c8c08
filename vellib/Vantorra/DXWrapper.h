// The DirectX wrapper: owning holders of DirectX interfaces and the check of their results.
// The library uses only the shared DirectInput object, which the input queries create.
#pragma once

#include "OrvaneException.h"
#include "Win32DirectInput.h"

#include <string>
#include <utility>

namespace NVelLib {

// A failed DirectX call: the result code and where it was made (details "result", "file",
// "line").
class CDXException : public NOrvane::CException {
public:
    CDXException(HRESULT result, const char* file, int line);
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

// Success codes (0 and every non-negative value) return at once. A failure code shows the
// message box "DXError" and throws CDXException with the code and the location.
void DXCheck(HRESULT result, const char* file, int line);

// Holds one interface pointer and releases it when it dies.
template <class T>
class CDXPtr {
public:
    CDXPtr() = default;
    // Takes over the caller's reference.
    explicit CDXPtr(T* p) : m_p(p) {}
    CDXPtr(const CDXPtr& o) : m_p(o.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CDXPtr& operator=(const CDXPtr& o)
    {
        if (this != &o) {
            if (o.m_p)
                o.m_p->AddRef();
            Release();
            m_p = o.m_p;
        }
        return *this;
    }
    virtual ~CDXPtr() { Release(); }

    void Release()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The DirectInput 8 holder; its creating constructor checks the result.
class CDXDirectInput : public CDXPtr<IDirectInput8A> {
public:
    CDXDirectInput() = default;
    CDXDirectInput(HINSTANCE instance, DWORD version);
};

// The shared DirectInput object of the library; empty until an input query asks for it.
extern CDXDirectInput g_DXDirectInput;

// Fills the shared holder when it is empty; true when it holds the object.
bool RequestSharedDirectInput();
// Empties the shared holder (the library's shutdown).
void ReleaseSharedDirectInput();

}  // namespace NVelLib
