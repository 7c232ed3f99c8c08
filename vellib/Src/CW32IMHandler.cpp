#include "Src/CW32IMHandler.h"

#include "Src/CLogger.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace NVelLib {

namespace {
constexpr const char* kSource = ".\\Src\\Im\\VelW32IMHandler";
}  // namespace

CW32IMHandler::CW32IMHandler(HWND window) : m_window(window)
{
    m_context = ImmCreateContext();
    if (m_context) {
        m_imeProperties = ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY);
        m_previousContext = ImmAssociateContext(m_window, nullptr);  // the window starts without input method
        EnableIMInput(false);
    } else if (g_pLogger) {
        g_pLogger->Add(CLogger::ERROR, kSource, 33, "Couldn't create Input Context, System Message: %s\n",
                       StdGetLastError());
    }
}

CW32IMHandler::~CW32IMHandler()
{
    if (m_context) {
        ImmAssociateContext(m_window, m_previousContext);
        ImmDestroyContext(m_context);
    }
}

bool CW32IMHandler::Init()
{
    return CIMHandler::Init();
}

void CW32IMHandler::DeInit()
{
    CIMHandler::DeInit();
}

void CW32IMHandler::EnableIMInput(bool on)
{
    m_inputEnabled = on;
    if (m_context)
        ImmAssociateContext(m_window, on ? m_context : nullptr);
}

void CW32IMHandler::ShowWindow(unsigned int flags)
{
    m_uiFlags = flags;
    if (!m_imEnabled || !m_context)
        return;
    // A fresh context makes the input method ask for the window set-up anew.
    HIMC fresh = ImmCreateContext();
    if (!fresh)
        return;
    ImmAssociateContext(m_window, fresh);
    ImmDestroyContext(m_context);
    m_context = fresh;
}

void CW32IMHandler::Notify(DWORD action, DWORD index, DWORD value, unsigned line, const char* failure)
{
    if (!ImmNotifyIME(m_context, action, index, value) && failure && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, kSource, line, failure, StdGetLastError());
}

bool CW32IMHandler::SelectCandidate(unsigned int list, unsigned int index)
{
    if (!m_imEnabled)
        return true;
    if (ImmNotifyIME(m_context, NI_SELECTCANDIDATESTR, list, index))
        return true;
    if (g_pLogger)
        g_pLogger->Add(CLogger::WARNING, kSource, 151,
                       "CW32IMHandler: NI_SELECTCANDIDATESTR failed, ErrorMessage: %s\n", StdGetLastError());
    return false;
}

void CW32IMHandler::CancelConversion()
{
    if (m_imEnabled)
        Notify(NI_COMPOSITIONSTR, CPS_CANCEL, 0, 0, nullptr);
}

void CW32IMHandler::CloseCandidate(unsigned int list)
{
    if (m_imEnabled)
        Notify(NI_CLOSECANDIDATE, list, 0, 167, "CW32IMHandler: NI_CLOSECANDIDATE failed, ErrorMessage: %s\n");
}

void CW32IMHandler::EndComposition()
{
    if (m_imEnabled)
        Notify(NI_COMPOSITIONSTR, CPS_COMPLETE, 0, 192, "CW32IMHandler: NI_COMPOSITIONSTR failed, ErrorMessage: %s\n");
}

void CW32IMHandler::Activate()
{
    if (!m_window || !m_context)
        return;
    m_previousContext = ImmAssociateContext(m_window, m_context);
    m_imeProperties = ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY);
}

void CW32IMHandler::Deactivate()
{
    if (m_window && m_context)
        ImmAssociateContext(m_window, m_previousContext);
}

bool CW32IMHandler::HandlesMessage(unsigned int message, WPARAM, LPARAM)
{
    if (!m_context && m_imEnabled)
        return false;
    switch (message) {
    case WM_INPUTLANGCHANGE:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_KEYDOWN:
    case WM_IME_KEYUP:
        return true;
    default:
        return message >= WM_IME_SETCONTEXT && message <= WM_IME_CHAR;
    }
}

std::u16string CW32IMHandler::ReadString(DWORD part) const
{
    const LONG bytes = ImmGetCompositionStringW(m_context, part, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::vector<char16_t> buffer((static_cast<std::size_t>(bytes) + 1) / 2);
    const LONG got = ImmGetCompositionStringW(m_context, part, buffer.data(), static_cast<DWORD>(bytes));
    if (got <= 0)
        return {};
    return std::u16string(buffer.data(), static_cast<std::size_t>(got) / 2);
}

void CW32IMHandler::ReadComposition(std::uint32_t parts)
{
    m_composition = tagIMComposition();
    if (parts & GCS_COMPSTR)
        m_composition.composition = ReadString(GCS_COMPSTR);
    if (parts & GCS_COMPREADSTR)
        m_composition.reading = ReadString(GCS_COMPREADSTR);
    if (parts & GCS_RESULTSTR) {
        m_composition.result = ReadString(GCS_RESULTSTR);
        m_composition.hasResult = true;
    }
    if (parts & GCS_RESULTREADSTR)
        m_composition.resultReading = ReadString(GCS_RESULTREADSTR);
    if (parts & GCS_CURSORPOS)
        m_composition.cursor =
            static_cast<std::int16_t>(ImmGetCompositionStringW(m_context, GCS_CURSORPOS, nullptr, 0) & 0xFFFF);
}

std::uint32_t CW32IMHandler::ReadCandidates()
{
    m_candidates.candidates.clear();
    m_candidates.pageSize = 0;
    m_candidates.pageStart = 0;
    const DWORD size = ImmGetCandidateListW(m_context, 0, nullptr, 0);
    if (size < offsetof(CANDIDATELIST, dwOffset))
        return 0;
    std::vector<std::uint8_t> buffer(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(buffer.data());
    if (ImmGetCandidateListW(m_context, 0, list, size) == 0)
        return 0;
    const auto count = list->dwCount;
    if (static_cast<std::int32_t>(list->dwPageSize) < 0 || count < list->dwPageStart ||
        offsetof(CANDIDATELIST, dwOffset) + std::size_t{count} * sizeof(DWORD) > size) {
        // An invalid list (or one whose offsets the list cannot hold).
        m_candidates.selection = 0xFFFFFFFFu;
        return 0;
    }
    m_candidates.pageSize = list->dwPageSize;
    m_candidates.pageStart = list->dwPageStart;
    m_candidates.selection = list->dwSelection;
    for (DWORD i = 0; i < count; ++i) {
        DWORD offset = 0;
        std::memcpy(&offset, buffer.data() + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), sizeof offset);
        std::u16string text;
        // A string runs to its zero or the end of the list.
        for (std::size_t at = offset; at + 1 < size; at += 2) {
            char16_t unit = 0;
            std::memcpy(&unit, buffer.data() + at, sizeof unit);
            if (!unit)
                break;
            text.push_back(unit);
        }
        m_candidates.candidates.push_back(std::move(text));
    }
    const std::uint32_t n = static_cast<std::uint32_t>(m_candidates.candidates.size());
    if (m_candidates.pageSize != 0 && m_candidates.selection >= m_candidates.pageStart + m_candidates.pageSize) {
        m_candidates.pageStart = m_candidates.pageSize * (m_candidates.selection / m_candidates.pageSize);
        if (m_candidates.pageStart + m_candidates.pageSize >= n)
            m_candidates.pageSize = n - m_candidates.pageStart;
    }
    return count;
}

LRESULT CW32IMHandler::Suppress(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT handled)
{
    if (m_imeProperties & IME_PROP_SPECIAL_UI)
        return DefWindowProcA(m_window, message, wParam, lParam);
    if (m_imeProperties & IME_PROP_AT_CARET)
        return handled;
    return DefWindowProcA(m_window, message, wParam, lParam);
}

LRESULT CW32IMHandler::ProcessMessage(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    if (!m_context || !m_imEnabled)
        return DefWindowProcA(m_window, message, wParam, lParam);
    CVantorraClient* client = Context().Get();
    CWindowManager* wm = client ? client->WindowManager() : nullptr;
    // The window manager may go with its client during the post: the handler itself lives on.
    const std::weak_ptr<void> self = AliveToken();
    switch (message) {
    case WM_INPUTLANGCHANGE:
        m_imeProperties = ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY);
        EnableIMInput(m_inputEnabled);
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_CHAR:
    case WM_IME_CHAR:
        return 0;  // characters arrive as keys and as composition results
    case WM_IME_STARTCOMPOSITION: {
        m_composition.composition.clear();
        m_composition.reading.clear();
        m_composition.result.clear();
        m_composition.resultReading.clear();
        m_candidates.candidates.clear();
        m_candidates.reserved[0] = m_candidates.reserved[1] = 0;
        CIMEvent event(CEvent::EV_IMSTARTCOMPOSITION, m_composition);
        const bool accepted = wm && wm->IMStartComposition(&event);
        if (self.expired())
            return 0;
        const unsigned answer = accepted ? (m_uiFlags & UI_COMPOSITION) : 2;
        return answer == 1 ? Suppress(message, wParam, lParam, 0) : DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION: {
        const bool end = message == WM_IME_ENDCOMPOSITION;
        if (!end)
            ReadComposition(static_cast<std::uint32_t>(lParam));
        CIMEvent event(end ? CEvent::EV_IMENDCOMPOSITION : CEvent::EV_IMCOMPOSE, m_composition);
        if (wm && end)
            wm->IMEndComposition(&event);
        else if (wm)
            wm->IMCompose(&event);
        if (self.expired())
            return 0;
        return (m_uiFlags & UI_COMPOSITION) ? Suppress(message, wParam, lParam, 0)
                                            : DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_IME_SETCONTEXT: {
        auto bits = static_cast<std::uint32_t>(lParam);
        if (m_uiFlags & 0x01)
            bits &= ~ISC_SHOWUICOMPOSITIONWINDOW;
        if (m_uiFlags & 0x02)
            bits &= ~0x1u;
        if (m_uiFlags & 0x04)
            bits &= ~0x3u;
        if (m_uiFlags & 0x08)
            bits &= ~0x7u;
        if (m_uiFlags & 0x10)
            bits &= ~0xFu;
        EnableIMInput(m_inputEnabled);
        return DefWindowProcA(m_window, message, wParam, static_cast<LPARAM>(static_cast<std::int32_t>(bits)));
    }
    case WM_IME_NOTIFY: {
        const bool ours = lParam == 1 && (m_uiFlags & UI_CANDIDATES);
        bool handled = false;
        if (wParam == IMN_OPENCANDIDATE) {
            if (ours) {
                ReadCandidates();
                CIMEvent event(CEvent::EV_IMOPENCANDIDATES, m_candidates);
                if (wm)
                    wm->IMOpenCandidates(&event);
                handled = true;
            } else if ((m_imeProperties & IME_PROP_AT_CARET) && !(m_imeProperties & IME_PROP_SPECIAL_UI)) {
                CANDIDATEFORM form;
                form.dwIndex = 0;
                form.dwStyle = CFS_CANDIDATEPOS;
                ImmSetCandidateWindow(m_context, &form);
            }
        } else if (wParam == IMN_CHANGECANDIDATE && ours) {
            ReadCandidates();
            if (!m_candidates.candidates.empty()) {
                CIMEvent event(CEvent::EV_IMUPDATECANDIDATES, m_candidates);
                if (wm)
                    wm->IMUpdateCandidates(&event);
            }
            handled = true;
        } else if (wParam == IMN_CLOSECANDIDATE && ours) {
            CIMEvent event(CEvent::EV_IMCLOSECANDIDATES, m_candidates);
            if (wm)
                wm->IMCloseCandidates(&event);
            handled = true;
        }
        if (self.expired())
            return 0;
        return handled ? Suppress(message, wParam, lParam, 1) : DefWindowProcA(m_window, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

}  // namespace NVelLib
