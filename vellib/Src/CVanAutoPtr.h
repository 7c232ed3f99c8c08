// The engine's auto-pointer: creates an engine object of one type through the engine's object
// factory and checks that what came back is of that type.
#pragma once

#include "Src/VelLibEngine.h"

namespace NVantorra {

template <class T>
class CVanAutoPtr {
public:
    // A null result leaves the pointer null; an object of another type throws the engine's
    // IGenericException* (code 12, "VanAutoPtr", 67).
    explicit CVanAutoPtr(int type)
    {
        IObjectFactory* factory = NVelLib::g_pEngineObjectFactory;
        IEngineObject* object = factory ? factory->Create(type) : nullptr;
        if (!object)
            return;
        if (!object->IsOfType(type)) {
            if (NVelLib::g_pEngineErrorFactory)
                throw static_cast<IBaseException*>(
                    NVelLib::g_pEngineErrorFactory->Create(ERR_TYPE_MISMATCH, "VanAutoPtr", 67));
            return;
        }
        m_p = static_cast<T*>(object);
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace NVantorra
