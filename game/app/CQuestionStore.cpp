/*
 * Queues questions and puts the front one on screen through an installed popup function while the
 * game flow stands still. Adding to an empty queue only stops the flow; a later Open shows the
 * popup. An answer drops the front entry and opens the next, and the flow restarts once the queue
 * is empty.
 */
#include "app/CQuestionStore.h"

#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"

#include "OrvaneCore.h"

namespace {

const bool g_registered = NOrvane::RegisterDelayedInitialization(nullptr, nullptr, "QuestionStore");

void StopForQuestion()
{
    // With the flow already stopped, the fast-forward setting is left as it is.
    if (g_GameFlow.IsRunning()) {
        g_GameFlow.Stop();
        g_GameFlow.SetFastForward(false);
    }
}

}  // namespace

CQuestionStore& GetQuestionStore()
{
    static CQuestionStore store;
    (void)g_registered;
    return store;
}

std::uint32_t CQuestionStore::Add(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2)
{
    // The entry takes the counter before the increment, the caller gets it afterwards: following
    // Clear, the first question has id 0 and Add returns 1.
    m_entries.push_back({type, m_nextId, handle, p1, p2});
    ++m_nextId;
    if (m_entries.size() == 1) {
        m_openDeferred = true;
        Open();
    }
    return m_nextId;
}

void CQuestionStore::Open()
{
    if (m_openDeferred) {
        m_openDeferred = false;
        StopForQuestion();
        return;
    }
    if (m_entries.empty() || m_popupOpen)
        return;
    StopForQuestion();
    // If the popup function returns false, the question stays in front unmarked, so the next Open
    // tries it again.
    if (m_showPopup && m_showPopup(m_entries.front()))
        m_popupOpen = true;
}

void CQuestionStore::OnJa()
{
    Answer(0);
}

void CQuestionStore::OnNein()
{
    Answer(1);
}

void CQuestionStore::OnThird()
{
    Answer(2);
}

void CQuestionStore::Answer(int button)
{
    if (m_entries.empty())
        return;
    (void)button;
    CloseCurrent();
}

void CQuestionStore::CloseCurrent()
{
    if (m_entries.empty())
        return;
    // Must be reset before Open, which returns at once while a popup counts as open.
    m_popupOpen = false;
    m_entries.pop_front();
    if (!m_entries.empty())
        Open();
    else
        g_GameFlow.Start();
}

void CQuestionStore::Clear()
{
    m_entries.clear();
    m_popupOpen = false;
    m_nextId = 0;
    m_openDeferred = false;
}

void CQuestionStore::Write(CMemStream& stream) const
{
    stream.WriteU32(static_cast<std::uint32_t>(m_entries.size()));
    stream.WriteU32(m_nextId);
    for (const SQuestion& q : m_entries) {
        stream.WriteU8(q.type);
        stream.WriteU32(q.id);
        stream.WriteU32(q.handle);
        stream.WriteU32(q.p1);
        stream.WriteU32(q.p2);
    }
}

void CQuestionStore::Read(CMemStream& stream, std::uint32_t version)
{
    (void)version;
    // Also resets the popup flag, so a loaded front question waits for Open to show it.
    Clear();
    const std::uint32_t n = stream.ReadU32();
    m_nextId = stream.ReadU32();
    for (std::uint32_t i = 0; i < n; ++i) {
        SQuestion q;
        q.type = stream.ReadU8();
        q.id = stream.ReadU32();
        q.handle = stream.ReadU32();
        q.p1 = stream.ReadU32();
        q.p2 = stream.ReadU32();
        m_entries.push_back(q);
    }
}
