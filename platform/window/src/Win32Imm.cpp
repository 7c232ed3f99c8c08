/*
 * Keeps input-method contexts in memory and serves the Windows Imm calls from them, so a program
 * can read compositions and candidate lists without a system input method. One side is the
 * Win32-style API the program calls; the other, in NWin32, plays the input method by changing the
 * context associated with a window and posting the matching WM_IME_ messages to it. Those messages
 * carry only flags, so the program fetches the text from the context when it handles them. The
 * contexts, the window associations and the switches that force failures are shared globals
 * guarded by one lock.
 */
#include "Win32Imm.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

// An HIMC is a plain pointer to this struct, made by ImmCreateContext and freed by
// ImmDestroyContext or ImmReset.
struct SImmContext {
    std::u16string composition;
    std::u16string reading;
    std::u16string result;
    std::u16string resultReading;
    int cursor = 0;
    // Set by ImmStartComposition; cleared by ImmEndComposition and by a complete or cancel
    // request. ImmTextEditing and ImmTextInput use it to decide whether a start message is still
    // due.
    bool composing = false;
    NWin32::SImmCandidates candidates;
    bool hasCandidates = false;
    std::string rawCandidates;  // handed out as they stand when not empty
    CANDIDATEFORM candidateWindow;
};

namespace {

constexpr DWORD kErrorNotEnoughMemory = 8;
constexpr DWORD kErrorInvalidHandle = 6;

// Recursive because ImmTextEditing and ImmTextInput hold it while they call the functions that
// take it again; a plain mutex would deadlock there.
std::recursive_mutex g_mutex;
// Owns the contexts: a handle is valid exactly while it is in this set.
std::set<HIMC> g_contexts;
std::map<HWND, HIMC> g_associated;
DWORD g_properties = IME_PROP_AT_CARET | IME_PROP_UNICODE;
bool g_failCreate = false;
bool g_failNotify = false;
std::vector<NWin32::SImmNotification> g_notifications;
int g_layout = 0;

// Looks the handle up by its pointer value without reading through it, so a destroyed handle can
// be tested. Callers do this before they touch the context.
bool Known(HIMC context)
{
    return context && g_contexts.count(context) != 0;
}

HIMC Associated(HWND window)
{
    const auto it = g_associated.find(window);
    return it == g_associated.end() ? nullptr : it->second;
}

void Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    NWin32::PostWindowMessage(window, message, wParam, lParam);
}

// The flags tell the program which strings to fetch. The composition and cursor bits are set even
// when the text is empty, so a cancelled composition is also announced. A bare result gives
// GCS_COMPSTR, GCS_CURSORPOS and GCS_RESULTSTR.
void QueueComposition(HWND window, const SImmContext& c)
{
    DWORD parts = GCS_COMPSTR | GCS_CURSORPOS;
    if (!c.reading.empty())
        parts |= GCS_COMPREADSTR;
    if (!c.result.empty())
        parts |= GCS_RESULTSTR;
    if (!c.resultReading.empty())
        parts |= GCS_RESULTREADSTR;
    Queue(window, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(parts));
}

// Leaves the composing flag and the candidates alone; callers set the flag themselves.
void Clear(SImmContext& c)
{
    c.composition.clear();
    c.reading.clear();
    c.result.clear();
    c.resultReading.clear();
    c.cursor = 0;
}

}  // namespace

HIMC ImmCreateContext()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_failCreate) {
        SetLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
    HIMC context = new SImmContext;
    g_contexts.insert(context);
    return context;
}

BOOL ImmDestroyContext(HIMC context)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!Known(context)) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    // Several windows may share the context, so the whole map is searched; an entry left behind
    // would point at freed memory.
    for (auto it = g_associated.begin(); it != g_associated.end();)
        it = it->second == context ? g_associated.erase(it) : std::next(it);
    g_contexts.erase(context);
    delete context;
    return 1;
}

HIMC ImmAssociateContext(HWND window, HIMC context)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const HIMC before = Associated(window);
    // A null or unknown context removes the association. The previous context is returned and
    // stays alive, since associating never transfers ownership.
    if (context && Known(context))
        g_associated[window] = context;
    else
        g_associated.erase(window);
    return before;
}

HKL GetKeyboardLayout(DWORD)
{
    return &g_layout;
}

DWORD ImmGetProperty(HKL layout, DWORD index)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return layout && index == IGP_PROPERTY ? g_properties : 0;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!Known(context) || g_failNotify) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    // Recorded only once the request is accepted; a refused one leaves no trace and does not
    // change the composition.
    g_notifications.push_back({context, action, index, value});
    if (action == NI_COMPOSITIONSTR && (index == CPS_COMPLETE || index == CPS_CANCEL)) {
        Clear(*context);
        context->composing = false;
    }
    return 1;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!Known(context))
        return -1;
    const std::u16string* text = nullptr;
    switch (index) {
    case GCS_COMPSTR:
        text = &context->composition;
        break;
    case GCS_COMPREADSTR:
        text = &context->reading;
        break;
    case GCS_RESULTSTR:
        text = &context->result;
        break;
    case GCS_RESULTREADSTR:
        text = &context->resultReading;
        break;
    case GCS_CURSORPOS:
        // The cursor is the return value itself; the buffer is not used.
        return context->cursor;
    default:
        return -1;
    }
    // Sizes are in bytes without a terminator: three UTF-16 units report 6. A 4-byte buffer then
    // receives the first two units and the call returns 4.
    const auto bytes = static_cast<DWORD>(text->size() * sizeof(char16_t));
    if (!buffer || bufferBytes == 0)
        return static_cast<LONG>(bytes);
    const DWORD copied = std::min(bytes, bufferBytes);
    std::memcpy(buffer, text->data(), copied);
    return static_cast<LONG>(copied);
}

DWORD ImmGetCandidateListW(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bufferBytes)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!Known(context) || index != 0 || !context->hasCandidates)
        return 0;
    if (!context->rawCandidates.empty()) {
        const std::string& raw = context->rawCandidates;
        if (!list || bufferBytes == 0)
            return static_cast<DWORD>(raw.size());
        // A buffer too small gets nothing and 0 is returned, unlike composition strings, which are
        // cut to fit.
        if (bufferBytes < raw.size())
            return 0;
        std::memcpy(list, raw.data(), raw.size());
        return static_cast<DWORD>(raw.size());
    }
    const NWin32::SImmCandidates& c = context->candidates;
    const std::size_t n = c.candidates.size();
    // Two candidates of 1 and 2 units need 8 bytes of offsets, then 4 and 6 bytes of text with
    // their terminators. Room for one offset is kept even for an empty list.
    const std::size_t header = offsetof(CANDIDATELIST, dwOffset) + sizeof(DWORD) * std::max<std::size_t>(n, 1);
    std::size_t size = header;
    for (const std::u16string& s : c.candidates)
        size += (s.size() + 1) * sizeof(char16_t);
    if (!list || bufferBytes == 0)
        return static_cast<DWORD>(size);
    if (bufferBytes < size)
        return 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(list);
    // Zeroing the block also supplies each string's terminator, which the copy loop steps over
    // without writing.
    std::memset(bytes, 0, size);
    list->dwSize = static_cast<DWORD>(size);
    list->dwStyle = 0;
    // A count of zero or more is reported as given, even if it differs from the strings stored; a
    // negative one means the real number.
    list->dwCount = c.count >= 0 ? static_cast<DWORD>(c.count) : static_cast<DWORD>(n);
    list->dwSelection = c.selection;
    list->dwPageStart = c.pageStart;
    list->dwPageSize = c.pageSize;
    std::size_t at = header;
    for (std::size_t i = 0; i < n; ++i) {
        // Offsets are counted in bytes from the start of the list.
        const DWORD offset = static_cast<DWORD>(at);
        std::memcpy(bytes + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof offset);
        std::memcpy(bytes + at, c.candidates[i].data(), c.candidates[i].size() * sizeof(char16_t));
        at += (c.candidates[i].size() + 1) * sizeof(char16_t);
    }
    return static_cast<DWORD>(size);
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!Known(context) || !form)
        return 0;
    context->candidateWindow = *form;
    return 1;
}

namespace NWin32 {

// Frees every context, so handles obtained earlier become unknown to the other calls.
void ImmReset()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (HIMC c : g_contexts)
        delete c;
    g_contexts.clear();
    g_associated.clear();
    g_properties = IME_PROP_AT_CARET | IME_PROP_UNICODE;
    g_failCreate = false;
    g_failNotify = false;
    g_notifications.clear();
}

void ImmSetProperties(DWORD properties)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_properties = properties;
}

void ImmFailCreate(bool fail)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_failCreate = fail;
}

void ImmFailNotify(bool fail)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_failNotify = fail;
}

HIMC ImmAssociatedContext(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return Associated(window);
}

std::vector<SImmNotification> ImmNotifications()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_notifications;
}

CANDIDATEFORM ImmCandidateWindow(HIMC context)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return Known(context) ? context->candidateWindow : CANDIDATEFORM{};
}

namespace {

// Runs the step on the window's associated context under the lock; false without one.
template <class Step>
bool OnAssociated(HWND window, Step step)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    HIMC c = Associated(window);
    if (!c)
        return false;
    step(*c);
    return true;
}

bool SetCandidates(HWND window, const SImmCandidates& list, WPARAM notification)
{
    return OnAssociated(window, [&](SImmContext& c) {
        c.candidates = list;
        // Raw bytes take precedence in ImmGetCandidateListW, so old ones must go or they would
        // hide this list.
        c.rawCandidates.clear();
        c.hasCandidates = true;
        // The 1 is the bit for candidate list 0, the only index ImmGetCandidateListW answers.
        Queue(window, WM_IME_NOTIFY, notification, 1);
    });
}

}  // namespace

bool ImmStartComposition(HWND window)
{
    return OnAssociated(window, [&](SImmContext& c) {
        Clear(c);
        c.composing = true;
        Queue(window, WM_IME_STARTCOMPOSITION, 0, 0);
    });
}

bool ImmCompose(HWND window, const std::u16string& composition, int cursor, const std::u16string& result,
                const std::u16string& reading, const std::u16string& resultReading)
{
    // All five values are replaced, so a result from an earlier step does not linger into this
    // message.
    return OnAssociated(window, [&](SImmContext& c) {
        c.composition = composition;
        c.cursor = cursor;
        c.result = result;
        c.reading = reading;
        c.resultReading = resultReading;
        QueueComposition(window, c);
    });
}

bool ImmEndComposition(HWND window)
{
    // The strings are kept: the messages are only queued, and the program still has to read the
    // result when it handles the composition message.
    return OnAssociated(window, [&](SImmContext& c) {
        c.composing = false;
        Queue(window, WM_IME_ENDCOMPOSITION, 0, 0);
    });
}

bool ImmOpenCandidates(HWND window, const SImmCandidates& list)
{
    return SetCandidates(window, list, IMN_OPENCANDIDATE);
}

bool ImmChangeCandidates(HWND window, const SImmCandidates& list)
{
    return SetCandidates(window, list, IMN_CHANGECANDIDATE);
}

bool ImmOpenCandidateBytes(HWND window, const std::string& bytes)
{
    return OnAssociated(window, [&](SImmContext& c) {
        c.rawCandidates = bytes;
        // Empty bytes still post the notification, but the program then gets 0 when it asks for
        // the list.
        c.hasCandidates = !bytes.empty();
        Queue(window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    });
}

bool ImmCloseCandidates(HWND window)
{
    return OnAssociated(window, [&](SImmContext& c) {
        c.hasCandidates = false;
        Queue(window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
    });
}

// Turns successive states of the edited text into messages. From idle, "ni" posts a start and a
// composition; a following empty text posts a composition and an end.
void ImmTextEditing(HWND window, const std::u16string& composition, int cursor)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    HIMC c = Associated(window);
    if (!c)
        return;
    if (!c->composing) {
        if (composition.empty())
            return;  // nothing composed and nothing to end
        ImmStartComposition(window);
    }
    ImmCompose(window, composition, cursor);
    if (composition.empty())
        ImmEndComposition(window);  // the composition was cancelled
}

// Delivers committed text as a composition result and returns whether it did so. While composing,
// the text is delivered even if it equals the last key's character.
bool ImmTextInput(HWND window, const std::u16string& text, const std::u16string& fromLastKey)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    HIMC c = Associated(window);
    if (!c || text.empty())
        return false;
    if (!c->composing) {
        if (text == fromLastKey)
            return false;  // the key's own character reaches the program as that key
        ImmStartComposition(window);
    }
    // The composition is emptied in the same message that brings the result, and the end follows
    // it, so the program sees the text before the composition closes.
    ImmCompose(window, std::u16string(), 0, text);
    ImmEndComposition(window);
    return true;
}

}  // namespace NWin32
