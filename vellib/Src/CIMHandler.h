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

// The handler of a client's window. This platform has no input method behind the window, so
// the handler is inert: it takes no message and composes nothing.
class CW32IMHandler : public CIMHandler {
public:
    explicit CW32IMHandler(HWND window);
    ~CW32IMHandler() override;

    bool Init() override;
    void DeInit() override;
    bool IsInitialized() override { return m_initialized; }
    void EnableIM(bool) override {}
    void EnableIMInput(bool) override {}
    void ShowWindow(unsigned int) override {}
    bool SelectCandidate(unsigned int, unsigned int) override { return false; }
    void CancelConversion() override {}
    void CloseCandidate(unsigned int) override {}
    void EndComposition() override {}
    void Activate() override {}
    void Deactivate() override {}
    virtual bool HandlesMessage(unsigned int message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessMessage(unsigned int message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_window;
    bool m_initialized = false;
};

}  // namespace NVelLib
