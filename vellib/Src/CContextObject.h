// The base of every object that belongs to a client: it keeps the context that was current when
// it was built and reaches that client's managers through it.
#pragma once

#include "Src/CSmartPtr.h"

namespace NVelLib {

class CVantorraClient;
class CContextManager;

class CContextObject {
public:
    // Copies the context manager's current context (a null context while the library is down).
    CContextObject();
    CContextObject(const CContextObject& other) = default;
    CContextObject& operator=(const CContextObject& other) = default;
    virtual ~CContextObject();

    CSmartPtr<CVantorraClient>& Context() const { return m_context; }

private:
    friend class CContextManager;
    void SetContext(const CSmartPtr<CVantorraClient>& context) { m_context = context; }

    mutable CSmartPtr<CVantorraClient> m_context;
};

}  // namespace NVelLib
