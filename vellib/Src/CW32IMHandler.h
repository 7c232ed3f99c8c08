// The input-method handler of a client's window.
#pragma once

#include "Src/CIMHandler.h"

namespace NVelLib {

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
