// The input-method handler of a client: turns the input method's window messages into
// input-method events for the drawable being typed into.
#pragma once

#include "Src/CObject.h"

#include "Win32Window.h"

namespace NVelLib {

class CIMHandler : public CObject {
public:
    CIMHandler();
    ~CIMHandler() override;

    virtual bool Init();
    virtual void DeInit();
    virtual bool IsInitialized() = 0;
    virtual void EnableIM(bool on) = 0;
    virtual void EnableIMInput(bool on) = 0;
    virtual void ShowWindow(unsigned int flags) = 0;
    virtual bool SelectCandidate(unsigned int list, unsigned int index) = 0;
    virtual void CancelConversion() = 0;
    virtual void CloseCandidate(unsigned int list) = 0;
    virtual void EndComposition() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

}  // namespace NVelLib
