// The input-method manager (IMM32) of the game's window on Linux: input contexts, their
// association with a window, the composition strings and the candidate list of a context, and
// the notifications a program sends its input method.
//
// A context holds what the input method composes. Two sources fill the context associated with
// a window and queue the input-method messages for it: a real window turns SDL2's text editing
// (a composition) and text input (its result, and characters no key of the keyboard layout
// gives) into them, and tests script an input method with the NWin32::Imm* functions below.
// Without an associated context nothing is composed (the input method is off for the window).
#pragma once

#include "Win32Window.h"

#include <cstdint>
#include <string>
#include <vector>

struct SImmContext;
using HIMC = SImmContext*;
using HKL = void*;

constexpr DWORD IGP_PROPERTY = 0x00000004;
constexpr DWORD IME_PROP_AT_CARET = 0x00010000;
constexpr DWORD IME_PROP_SPECIAL_UI = 0x00020000;
constexpr DWORD IME_PROP_UNICODE = 0x00080000;

// Parts of a composition change (the lParam of WM_IME_COMPOSITION).
constexpr DWORD GCS_COMPREADSTR = 0x0001;
constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_CURSORPOS = 0x0080;
constexpr DWORD GCS_RESULTREADSTR = 0x0200;
constexpr DWORD GCS_RESULTSTR = 0x0800;

// Notifications of the input method (the wParam of WM_IME_NOTIFY).
constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;

// Actions of ImmNotifyIME.
constexpr DWORD NI_CLOSECANDIDATE = 0x0011;
constexpr DWORD NI_SELECTCANDIDATESTR = 0x0012;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CANCEL = 0x0004;

// Bits of WM_IME_SETCONTEXT's lParam: which windows the input method shows itself.
constexpr std::uint32_t ISC_SHOWUICANDIDATEWINDOW = 0x00000001;
constexpr std::uint32_t ISC_SHOWUICOMPOSITIONWINDOW = 0x80000000;

constexpr DWORD CFS_CANDIDATEPOS = 0x0040;

// A candidate list as ImmGetCandidateListW writes it: this header, then dwCount offsets (from
// the list's start) of zero-terminated UTF-16 strings.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};

struct CANDIDATEFORM {
    DWORD dwIndex = 0;
    DWORD dwStyle = 0;
    POINT ptCurrentPos;
    RECT rcArea;
};

// The default input-method window of a window: a handle standing for it while the window lives
// (null for no window). WM_IME_CONTROL reaches it through SendImeMessage.
constexpr WPARAM IMC_OPENSTATUSWINDOW = 0x0022;
HWND ImmGetDefaultIMEWnd(HWND window);
// WM_IME_CONTROL with IMC_OPENSTATUSWINDOW opens the input method of the input-method window's
// window: typed text and its composition reach the window (again). Any other message or control,
// and a handle whose window is gone, change nothing. Answers 0.
LRESULT SendImeMessage(HWND imeWindow, UINT message, WPARAM wParam, LPARAM lParam);

// Null when no context can be made (the last error says why).
HIMC ImmCreateContext();
BOOL ImmDestroyContext(HIMC context);
// Associates the context (null: none) with the window; answers the one associated before.
HIMC ImmAssociateContext(HWND window, HIMC context);
HKL GetKeyboardLayout(DWORD thread);
// IGP_PROPERTY: the input method's property bits of the layout; 0 for any other index.
DWORD ImmGetProperty(HKL layout, DWORD index);
// Recorded (NWin32::ImmNotifications); a completed or cancelled composition is emptied.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// A string part (GCS_*STR): its byte length without a buffer, else the bytes copied (at most
// bufferBytes). GCS_CURSORPOS: the cursor. Negative for an unknown context or part.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes);
// List 0 only: its byte size without a buffer, else the list written (0 when it does not fit).
DWORD ImmGetCandidateListW(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bufferBytes);
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);

namespace NWin32 {

// The candidate list an input method offers. The count is the number of candidates unless
// given (a damaged list names more or fewer).
struct SImmCandidates {
    std::vector<std::u16string> candidates;
    DWORD selection = 0;
    DWORD pageStart = 0;
    DWORD pageSize = 0;
    long long count = -1;
};

struct SImmNotification {
    HIMC context;
    DWORD action;
    DWORD index;
    DWORD value;
};

// Back to the start: no context, properties IME_PROP_AT_CARET | IME_PROP_UNICODE, nothing
// failing, no notification recorded.
void ImmReset();
// The property bits ImmGetProperty answers.
void ImmSetProperties(DWORD properties);
// While set, ImmCreateContext (and ImmNotifyIME) fail with a last error.
void ImmFailCreate(bool fail);
void ImmFailNotify(bool fail);
HIMC ImmAssociatedContext(HWND window);
// How often the input method's status window of the window was opened.
int ImmStatusWindowOpenings(HWND window);
std::vector<SImmNotification> ImmNotifications();
// The last candidate-window form set on a context (all zero when none was).
CANDIDATEFORM ImmCandidateWindow(HIMC context);

// A scripted input method on the window's associated context: each call sets what the context
// holds and queues the message(s) for the window's next dispatch. False (and nothing queued)
// without an associated context.
bool ImmStartComposition(HWND window);
// WM_IME_COMPOSITION with the parts given: the composition and its cursor, and a result when
// the result is not empty; readings when not empty.
bool ImmCompose(HWND window, const std::u16string& composition, int cursor, const std::u16string& result = {},
                const std::u16string& reading = {}, const std::u16string& resultReading = {});
bool ImmEndComposition(HWND window);
bool ImmOpenCandidates(HWND window, const SImmCandidates& list);
bool ImmChangeCandidates(HWND window, const SImmCandidates& list);
bool ImmCloseCandidates(HWND window);
// A candidate list of the bytes given, as an input method might hand out any (fuzzing).
bool ImmOpenCandidateBytes(HWND window, const std::string& bytes);

// The window's text from a real window: SDL's text editing and text input, turned into the
// messages above (used by the window's event translation).
void ImmTextEditing(HWND window, const std::u16string& composition, int cursor);
// Text input: the result of a running composition, or typed text that the last key did not
// give through the keyboard layout (a composition of its own). False when it was neither.
bool ImmTextInput(HWND window, const std::u16string& text, const std::u16string& fromLastKey);

}  // namespace NWin32
