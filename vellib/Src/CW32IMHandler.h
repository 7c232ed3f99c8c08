// The input-method handler of a client's window: owns an input context of the window's input
// method (IMM32, through the platform's stand-in), takes the input-method window messages the
// client's window procedure passes on, reads composition strings and candidate lists and hands
// them as input-method events to the client's window manager. Without a context (none could
// be made) it stays inert and passes every message on.
#pragma once

#include "Src/CEvent.h"
#include "Src/CIMHandler.h"

#include "Win32Imm.h"

namespace NVelLib {

class CW32IMHandler : public CIMHandler {
public:
    // UI flag bits: the application draws the composition (bit 0), candidate windows 1 to 4
    // (bits 1 to 4; bit 1 also makes the handler read candidate list 0 and send its events).
    static constexpr unsigned int UI_COMPOSITION = 0x01;
    static constexpr unsigned int UI_CANDIDATES = 0x02;

    explicit CW32IMHandler(HWND window);
    ~CW32IMHandler() override;

    bool Init() override;
    void DeInit() override;
    bool IsInitialized() override { return m_context != nullptr; }
    void EnableIM(bool on) override { m_imEnabled = on; }
    void EnableIMInput(bool on) override;
    void ShowWindow(unsigned int flags) override;
    bool SelectCandidate(unsigned int list, unsigned int index) override;
    void CancelConversion() override;
    void CloseCandidate(unsigned int list) override;
    void EndComposition() override;
    void Activate() override;
    void Deactivate() override;
    virtual bool HandlesMessage(unsigned int message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessMessage(unsigned int message, WPARAM wParam, LPARAM lParam);

    const tagIMComposition& Composition() const { return m_composition; }
    const tagIMCandidates& Candidates() const { return m_candidates; }
    unsigned int UIFlags() const { return m_uiFlags; }
    bool InputEnabled() const { return m_inputEnabled; }

private:
    void ReadComposition(std::uint32_t parts);
    std::u16string ReadString(DWORD part) const;
    // Reads candidate list 0; answers the list's count.
    std::uint32_t ReadCandidates();
    // The result of a message the application handles itself (see the properties).
    LRESULT Suppress(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT handled);
    void Notify(DWORD action, DWORD index, DWORD value, unsigned line, const char* failure);

    tagIMComposition m_composition;
    tagIMCandidates m_candidates;
    HWND m_window;
    HIMC m_context = nullptr;
    HIMC m_previousContext = nullptr;
    std::uint32_t m_imeProperties = 0;
    bool m_imEnabled = true;
    bool m_inputEnabled = false;
    unsigned int m_uiFlags = 31;
};

}  // namespace NVelLib
