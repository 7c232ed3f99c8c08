/*
 * Plays a time line: a doubly linked list of entries, closed by the member m_end, each shown for
 * its duration. SetFrame enters an entry, announces its param and arms one timer; OnTimer then
 * moves on to the jump target or the neighbour in the playing direction, and the finish signal is
 * emitted when that step lands on m_end. The list owns its entries, so jumps and frames are
 * accepted after Contains has found them in this scale. SaveToMem and LoadFromMem turn the list
 * into a flat block in which jumps are indexes.
 */
#include "Src/CTimeScale.h"

#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"

#include <cstring>
#include <memory>
#include <vector>

namespace NVelLib {

namespace {

// Low byte first whatever the machine: 78 56 34 12 reads as 0x12345678. PutU32 writes the same
// order.
std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

CTSExceptionDurationTooLong::CTSExceptionDurationTooLong(int key, std::uint32_t start, std::uint32_t duration)
    : NOrvane::CException(0x564C003C, "Duration of TimerEntry too long")
{
    AddInfo("timescale-key", "%i", key);
    AddInfo("starttime", "%u", start);
    AddInfo("duration", "%u", duration);
}

// Even an empty scale has the end marker as its head, so Link and the walks need no case for an
// empty list.
CTimeScale::CTimeScale() : m_head(&m_end), m_tail(&m_end)
{
    InitEndMarker();
}

CTimeScale::CTimeScale(const CTimeScale& other) : CTimeScale()
{
    Copy(other);
}

CTimeScale::~CTimeScale()
{
    Reset();
}

// The marker is a member, not a heap entry, and must not be deleted. Marked as filler it is passed
// over by the Find walks; being endless, it gets no timer and adds nothing to Duration.
void CTimeScale::InitEndMarker()
{
    m_end = tagTimeEntry{};
    m_end.owner = this;
    m_end.duration = kEndless;
    m_end.param = 0xFFFFFFFFu;
    m_end.filler = true;
}

void CTimeScale::DropTimer()
{
    if (m_timer == CTimerManager::TIMER_INV)
        return;
    CVantorraClient* client = Context().Get();
    if (client && client->TimerManager())
        client->TimerManager()->RemoveTimer(m_timer);
    // Cleared even when the client or its timer manager is gone, so a stale id is not used later.
    m_timer = CTimerManager::TIMER_INV;
}

// An endless entry gets no timer, so the scale rests on it until a call such as GoTo moves it.
// Since m_timer is overwritten, callers drop the old timer first.
void CTimeScale::SetEntryTimer(const tagTimeEntry* entry)
{
    if (entry->duration == kEndless)
        return;
    CVantorraClient* client = Context().Get();
    if (client && client->TimerManager())
        m_timer = client->TimerManager()->SetTimer(this, entry->duration, false, false, 0xFFFFFFFFu);
}

// The walk includes the end marker, which makes it a valid target for jumps and GoTo.
bool CTimeScale::Contains(const tagTimeEntry* entry) const
{
    for (const tagTimeEntry* e = m_head; e; e = e->next)
        if (e == entry)
            return true;
    return false;
}

// Inserts in front of before, which must not be null; appending means passing the end marker. The
// head moves when before was the first entry.
void CTimeScale::Link(tagTimeEntry* entry, tagTimeEntry* before)
{
    entry->owner = this;
    entry->next = before;
    entry->previous = before->previous;
    if (before->previous)
        before->previous->next = entry;
    else
        m_head = entry;
    before->previous = entry;
}

void CTimeScale::Reset()
{
    DropTimer();
    for (tagTimeEntry* e = m_head; e && e != &m_end;) {
        tagTimeEntry* next = e->next;
        delete e;
        e = next;
    }
    // Must follow the deletions: it clears the marker's links, which still point at freed entries.
    // Connected handlers are not touched by a reset.
    InitEndMarker();
    m_head = m_tail = &m_end;
    m_current = nullptr;
    m_repeat = m_paused = m_running = false;
    m_forward = true;
}

tagTimeEntry* CTimeScale::AddEntry(unsigned long duration, unsigned long param, tagTimeEntry* jump)
{
    // Inserting at the end of the time line appends; linked directly, so that an endless entry
    // or durations summing past 32 bits (from a blob) cannot make the walk miss the end.
    auto* entry = new tagTimeEntry;
    entry->duration = static_cast<std::uint32_t>(duration);
    entry->param = static_cast<std::uint32_t>(param);
    entry->jump = jump && Contains(jump) ? jump : nullptr;
    Link(entry, &m_end);
    return entry;
}

// Places an entry at a time, shortening the one that covers it or filling the gap. With entries of
// 100 and 100, inserting 20 at 50 gives 50, new 20, filler 30, 100; a length of 60 throws, as just
// 50 remain before the next entry. With a single entry of 100, inserting at 150 first adds a
// filler of 50.
tagTimeEntry* CTimeScale::InsertEntry(unsigned long start, unsigned long duration, unsigned long param,
                                      tagTimeEntry* jump)
{
    const auto at = static_cast<std::uint32_t>(start);
    const auto length = static_cast<std::uint32_t>(duration);
    tagTimeEntry* p = m_head;
    // Summed in 64 bits so that a start beyond 32 bits is noticed instead of wrapping. Both checks
    // come before the first change, so the list is intact when one throws.
    std::uint64_t pStart64 = 0;
    int index = 0;
    while (p != &m_end && pStart64 <= at) {
        pStart64 += p->duration;
        p = p->next;
        ++index;
    }
    if (pStart64 > 0xFFFFFFFFu)
        throw CTSExceptionDurationTooLong(index, at, p->duration);
    const auto pStart = static_cast<std::uint32_t>(pStart64);
    // Inside an entry, the new one must end no later than the following entry starts (also
    // inside the last entry, where the filler behind it would otherwise get a wrapped length).
    if (at < pStart && length > pStart - at)
        throw CTSExceptionDurationTooLong(index, at, p->duration);
    // A filler carries the new entry's param; the filler flag is what lets the param handlers tell
    // the two apart.
    auto makeFiller = [&](std::uint32_t fillerLength) {
        auto* filler = new tagTimeEntry;
        filler->duration = fillerLength;
        filler->param = static_cast<std::uint32_t>(param);
        filler->filler = true;
        return filler;
    };
    tagTimeEntry* before = p;
    if (pStart < at) {
        Link(makeFiller(at - pStart), p);
    } else if (at < pStart) {
        // Not null: pStart is above at, so the walk has passed at least one entry.
        tagTimeEntry* q = p->previous;
        q->duration -= pStart - at;
        tagTimeEntry* filler = makeFiller(pStart - at - length);
        Link(filler, p);
        before = filler;
    }
    auto* entry = new tagTimeEntry;
    entry->duration = length;
    entry->param = static_cast<std::uint32_t>(param);
    entry->jump = jump && Contains(jump) ? jump : nullptr;
    Link(entry, before);
    return entry;
}

void CTimeScale::RemoveEntry(tagTimeEntry* entry)
{
    if (!entry || entry == &m_end || !Contains(entry))
        return;
    // Jumps to the entry are cleared before it is freed, as OnTimer follows them without checking.
    for (tagTimeEntry* e = m_head; e; e = e->next)
        if (e->jump == entry)
            e->jump = nullptr;
    // Drops the timer and m_current, which would otherwise refer to the freed entry. Time closes
    // up behind it: later entries start earlier by its duration.
    if (m_current == entry)
        SetFrame(nullptr);
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        m_head = entry->next;
    entry->next->previous = entry->previous;
    delete entry;
}

tagTimeEntry* CTimeScale::SetEntryParam(tagTimeEntry* entry, unsigned long param)
{
    if (entry)
        entry->param = static_cast<std::uint32_t>(param);
    return entry;
}

tagTimeEntry* CTimeScale::SetEntryParam(unsigned long time, unsigned long param)
{
    return SetEntryParam(FindEntryTime(time), param);
}

CTimeScale& CTimeScale::Copy(const CTimeScale& other)
{
    if (&other == this)
        return *this;
    Reset();
    // Copying takes two passes because a jump may lead forward to an entry not copied yet. Both
    // lists get their end marker last, so a jump to the other scale's end becomes a jump to this
    // one's.
    std::vector<tagTimeEntry*> mine;
    std::vector<const tagTimeEntry*> theirs;
    for (const tagTimeEntry* e = other.m_head; e && e != &other.m_end; e = e->next) {
        tagTimeEntry* copy = AddEntry(e->duration, e->param, nullptr);
        copy->filler = e->filler;
        mine.push_back(copy);
        theirs.push_back(e);
    }
    mine.push_back(&m_end);
    theirs.push_back(&other.m_end);
    for (std::size_t i = 0; i + 1 < mine.size(); ++i) {
        const tagTimeEntry* target = theirs[i]->jump;
        for (std::size_t k = 0; target && k < theirs.size(); ++k)
            if (theirs[k] == target)
                mine[i]->jump = mine[k];
    }
    // Param handlers are dropped by a copy, while finish handlers stay connected. The scale is
    // left stopped, as Reset made it.
    m_paramSignal.clear();
    m_repeat = other.m_repeat;
    m_forward = other.m_forward;
    return *this;
}

unsigned long CTimeScale::Duration() const
{
    // Endless entries count as nothing, and the sum wraps at 32 bits.
    std::uint32_t total = 0;
    for (const tagTimeEntry* e = m_head; e; e = e->next)
        if (e->duration != kEndless)
            total += e->duration;
    return total;
}

tagTimeEntry* CTimeScale::FindEntryTime(unsigned long time)
{
    if (static_cast<std::uint32_t>(time) == kEndless)
        return &m_end;
    std::uint32_t start = 0;
    for (tagTimeEntry* e = m_head; e; e = e->next) {
        // Finds the first real entry starting at or after the time, not the one running at it:
        // with entries of 100 and 100, time 50 gives the second.
        if (!e->filler && start >= time)
            return e;
        if (e->duration != kEndless)
            start += e->duration;
    }
    return nullptr;
}

tagTimeEntry* CTimeScale::FindEntry(unsigned long time, unsigned long param)
{
    std::uint32_t start = 0;
    for (tagTimeEntry* e = m_head; e; e = e->next) {
        if (!e->filler && start >= time && e->param == param)
            return e;
        if (e->duration != kEndless)
            start += e->duration;
    }
    return nullptr;
}

tagTimeEntry* CTimeScale::FindEntryParam(unsigned long param)
{
    for (tagTimeEntry* e = m_head; e; e = e->next)
        if (!e->filler && e->param == param)
            return e;
    return nullptr;
}

void CTimeScale::SetFrame(tagTimeEntry* entry)
{
    // Null means no frame: the timer is dropped and nothing is emitted. The running flag is not
    // tested, so GoTo on a stopped scale still announces the entry, but OnTimer then returns
    // without stepping.
    DropTimer();
    m_current = nullptr;
    if (!entry)
        return;
    // A slot may delete the scale (with the animation that owns it): it gets copies, and the
    // scale is left alone once it is gone.
    const std::weak_ptr<void> alive = AliveToken();
    const unsigned long param = entry->param;
    const bool filler = entry->filler;
    m_paramSignal.emit(param, filler);
    if (alive.expired())
        return;
    SetEntryTimer(entry);
    m_current = entry;
}

void CTimeScale::Start()
{
    const std::weak_ptr<void> alive = AliveToken();
    // Playing backwards begins at the last entry; on an empty scale that is null and nothing is
    // announced.
    SetFrame(m_forward ? m_head : m_end.previous);
    if (!alive.expired())
        m_running = true;
}

void CTimeScale::Stop()
{
    m_running = false;
    m_paused = false;
    SetFrame(nullptr);
}

void CTimeScale::Pause(bool paused)
{
    m_paused = paused;
    CVantorraClient* client = Context().Get();
    // The running timer is paused too; the flag alone would merely make OnTimer drop the step.
    if (m_timer != CTimerManager::TIMER_INV && client && client->TimerManager())
        client->TimerManager()->PauseTimer(m_timer, paused);
}

void CTimeScale::Forward(int n)
{
    tagTimeEntry* e = m_current;
    // Stepping past the end marker gives null and leaves no frame. Landing on the marker announces
    // its param but emits no finish signal, and n of 0 announces the current entry again.
    for (int i = 0; e && i < n; ++i)
        e = e->next;
    SetFrame(e);
}

void CTimeScale::Rewind(int n)
{
    tagTimeEntry* e = m_current;
    for (int i = 0; e && i < n; ++i)
        e = e->previous;
    SetFrame(e);
}

void CTimeScale::GoTo(tagTimeEntry* entry)
{
    SetFrame(entry && Contains(entry) ? entry : nullptr);
}

void CTimeScale::GoTo(unsigned long param)
{
    // Unlike FindEntryParam, this also accepts fillers and the end marker.
    for (tagTimeEntry* e = m_head; e; e = e->next)
        if (e->param == param) {
            SetFrame(e);
            return;
        }
    SetFrame(nullptr);
}

void CTimeScale::OnTimer(CTimerEvent*)
{
    DropTimer();
    if (!m_running || m_paused || !m_current)
        return;
    // A jump goes before direction and repeat. Going forward with repeat, the last entry leads
    // back to the head and no finish is emitted, yet a jump straight to the end marker finishes
    // even then. Going backwards without repeat, stepping before the head just leaves no frame.
    tagTimeEntry* next = m_current->jump;
    if (!next) {
        if (m_forward) {
            next = m_current->next;
            if (next == &m_end && m_repeat)
                next = m_head;
        } else {
            next = m_current->previous;
            if (!next && m_repeat)
                next = m_end.previous;
        }
    }
    // Frame and timer are set before the signals, so a handler that calls Stop or GoTo has the
    // last word. Nothing of the scale is touched after the emit, as a handler may delete it.
    m_current = next;
    if (!next)
        return;
    SetEntryTimer(next);
    if (next == &m_end) {
        m_finishSignal.emit();
    } else {
        const unsigned long param = next->param;
        const bool filler = next->filler;
        m_paramSignal.emit(param, filler);
    }
}

void CTimeScale::AddParamHandler(const sigc::slot<void(unsigned long, bool)>& handler)
{
    m_paramSignal.connect(handler);
}

sigc::connection CTimeScale::AddFinishHandler(const sigc::slot<void()>& handler)
{
    return m_finishSignal.connect(handler);
}

// The caller receives the block and must free it with delete[]. With a null data pointer the block
// is freed here and just the size is reported.
bool CTimeScale::SaveToMem(void** data, int* size) const
{
    std::vector<const tagTimeEntry*> entries;
    for (const tagTimeEntry* e = m_head; e && e != &m_end; e = e->next)
        entries.push_back(e);
    const std::size_t bytes = kHeaderBytes + kEntryBytes * entries.size();
    auto* block = new std::uint8_t[bytes]();
    PutU32(block, kHeaderBytes);
    PutU32(block + 4, static_cast<std::uint32_t>(entries.size()));
    PutU32(block + 8, m_forward ? 1 : 0);
    PutU32(block + 12, m_repeat ? 1 : 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* out = block + kHeaderBytes + kEntryBytes * i;
        const tagTimeEntry* e = entries[i];
        PutU32(out, kEntryBytes);
        PutU32(out + 4, e->duration);
        PutU32(out + 8, e->param);
        PutU32(out + 12, e->user ? 1 : 0);
        PutU32(out + 16, e->filler ? 1 : 0);
        // A jump is stored as the target's index, -1 for none and the entry count for the end
        // marker: with three entries, 3 means the end.
        std::int32_t jump = -1;
        if (e->jump == &m_end) {
            jump = static_cast<std::int32_t>(entries.size());
        } else {
            for (std::size_t k = 0; e->jump && k < entries.size(); ++k)
                if (entries[k] == e->jump)
                    jump = static_cast<std::int32_t>(k);
        }
        PutU32(out + 20, static_cast<std::uint32_t>(jump));
    }
    if (data)
        *data = block;
    else
        delete[] block;
    if (size)
        *size = static_cast<int>(bytes);
    return true;
}

const void* CTimeScale::LoadFromMem(const void* data, std::size_t size)
{
    if (!data || size < kHeaderBytes)
        return nullptr;
    const auto* in = static_cast<const std::uint8_t*>(data);
    const std::uint32_t count = GetU32(in + 4);
    // Dividing the room left, rather than multiplying count, keeps a huge count from overflowing
    // the check.
    if (count > (size - kHeaderBytes) / kEntryBytes)
        return nullptr;
    // All jumps are checked before Reset, so a refused block leaves the scale as it was.
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto jump = static_cast<std::int32_t>(GetU32(in + kHeaderBytes + kEntryBytes * i + 20));
        if (jump < -1 || jump > static_cast<std::int32_t>(count))
            return nullptr;
    }
    Reset();
    m_forward = (GetU32(in + 8) & 1) != 0;
    m_repeat = (GetU32(in + 12) & 1) != 0;
    std::vector<tagTimeEntry*> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = in + kHeaderBytes + kEntryBytes * i;
        tagTimeEntry* entry = AddEntry(GetU32(e + 4), GetU32(e + 8), nullptr);
        entry->filler = GetU32(e + 16) == 1;
        entries.push_back(entry);
    }
    // Gives index count its target. Jumps are set in a second loop because they may point at
    // entries further on.
    entries.push_back(&m_end);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto jump = static_cast<std::int32_t>(GetU32(in + kHeaderBytes + kEntryBytes * i + 20));
        if (jump >= 0)
            entries[i]->jump = entries[static_cast<std::size_t>(jump)];
    }
    // Points just behind the last entry, so a caller can read on from there.
    return in + kHeaderBytes + kEntryBytes * count;
}

}  // namespace NVelLib
