/*
 * Stores orders in a chain of fixed-size chunks that grows at its end.
 */
#include "Synchronisation/CActionQueue.h"

void CActionQueue::Push(const CAction& action)
{
    SChunk* c = &m_first;
    // Walks to the first chunk with room: the 53rd order finds 52 in the first and opens a second.
    while (c->count == CHUNK_SIZE) {
        if (!c->next)
            c->next = std::make_unique<SChunk>();
        c = c->next.get();
    }
    c->actions[c->count++] = action;
}

void CActionQueue::Clear()
{
    m_first.count = 0;
    m_first.next.reset();
}

std::size_t CActionQueue::ChunkCount() const
{
    std::size_t n = 0;
    for (const SChunk* c = &m_first; c; c = c->next.get())
        ++n;
    return n;
}

std::size_t CActionQueue::Size() const
{
    std::size_t n = 0;
    ForEach([&n](const CAction&) { ++n; });
    return n;
}
