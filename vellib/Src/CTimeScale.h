// A time line: entries with a duration and a parameter, played one after the other forwards or
// backwards, once or in a loop, with optional jumps. Each entry that becomes current is told
// through the parameter signal; a forward run that reaches the end through the finish signal.
// The time scale waits for each entry with a one-shot timer of its client, so it moves only
// while frames are rendered.
#pragma once

#include "Src/CObject.h"

#include "OrvaneException.h"

#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>

namespace NVelLib {

class CTimeScale;

struct tagTimeEntry {
    CTimeScale* owner = nullptr;
    // 0xFFFFFFFF: without end (only the end marker).
    std::uint32_t duration = 0;
    // Kept in the blob; never set or read by the time scale.
    bool user = false;
    // A gap: the finders skip it; it plays like any entry.
    bool filler = false;
    std::uint32_t param = 0;
    tagTimeEntry* next = nullptr;
    tagTimeEntry* previous = nullptr;
    tagTimeEntry* jump = nullptr;
};

class CTSExceptionDurationTooLong : public NOrvane::CException {
public:
    CTSExceptionDurationTooLong(int key, std::uint32_t start, std::uint32_t duration);
};

class CTimeScale : public CObject {
public:
    static constexpr std::uint32_t kEndless = 0xFFFFFFFFu;
    static constexpr std::size_t kHeaderBytes = 24;
    static constexpr std::size_t kEntryBytes = 32;

    CTimeScale();
    CTimeScale(const CTimeScale& other);
    ~CTimeScale() override;
    CTimeScale& operator=(const CTimeScale&) = delete;

    void OnTimer(CTimerEvent* event) override;

    tagTimeEntry* AddEntry(unsigned long duration, unsigned long param, tagTimeEntry* jump);
    // Inserts at a start time: behind the end of the time line a filler fills the gap; inside
    // an entry that entry is cut at the start and a filler keeps the later entries' start
    // times. A new entry that does not fit before the following one throws and changes nothing.
    tagTimeEntry* InsertEntry(unsigned long start, unsigned long duration, unsigned long param, tagTimeEntry* jump);
    // Unlinks and frees the entry; jumps to it are cleared, and the play stops when it was the
    // current entry. An entry of another list changes nothing.
    void RemoveEntry(tagTimeEntry* entry);
    tagTimeEntry* SetEntryParam(tagTimeEntry* entry, unsigned long param);
    tagTimeEntry* SetEntryParam(unsigned long time, unsigned long param);
    void Reset();
    CTimeScale& Copy(const CTimeScale& other);

    unsigned long Duration() const;
    tagTimeEntry* FindEntryTime(unsigned long time);
    tagTimeEntry* FindEntry(unsigned long time, unsigned long param);
    tagTimeEntry* FindEntryParam(unsigned long param);
    tagTimeEntry* Frame() const { return m_current; }
    tagTimeEntry* EndMarker() { return &m_end; }
    tagTimeEntry* Head() const { return m_head; }
    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    bool IsForward() const { return m_forward; }

    void Repeat(bool repeat) { m_repeat = repeat; }
    void Direction(bool forward) { m_forward = forward; }
    void Start();
    void Stop();
    void Pause(bool paused);
    void Forward(int n);
    void Rewind(int n);
    void GoTo(tagTimeEntry* entry);
    void GoTo(unsigned long param);

    void AddParamHandler(const sigc::slot<void(unsigned long, bool)>& handler);
    sigc::connection AddFinishHandler(const sigc::slot<void()>& handler);

    // Allocates a block (free it with delete[]) holding the blob: 24 + 32 bytes per entry.
    bool SaveToMem(void** data, int* size) const;
    // Replaces the time line from a blob of size bytes and answers the address behind it. A
    // blob whose count does not fit the size, or whose jumps leave the list, is refused: null,
    // and the time line stays as it was.
    const void* LoadFromMem(const void* data, std::size_t size);

private:
    void SetFrame(tagTimeEntry* entry);
    void SetEntryTimer(const tagTimeEntry* entry);
    void DropTimer();
    void Link(tagTimeEntry* entry, tagTimeEntry* before);
    bool Contains(const tagTimeEntry* entry) const;
    void InitEndMarker();

    tagTimeEntry* m_head;
    tagTimeEntry* m_tail;
    tagTimeEntry* m_current = nullptr;
    tagTimeEntry m_end;
    bool m_repeat = false;
    bool m_forward = true;
    bool m_paused = false;
    bool m_running = false;
    void* m_timer = nullptr;
    sigc::signal<void(unsigned long, bool)> m_paramSignal;
    sigc::signal<void()> m_finishSignal;
};

}  // namespace NVelLib
