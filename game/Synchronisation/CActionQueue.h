// The player's orders of one frame, kept in arrival order in chunks of 52.
#pragma once

#include "Synchronisation/CAction.h"

#include <cstdint>
#include <memory>

class CActionQueue {
public:
    static constexpr std::uint16_t CHUNK_SIZE = 52;

    void Push(const CAction& action);
    // Count of the first chunk 0, every further chunk freed.
    void Clear();

    // Every order in arrival order.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        for (const SChunk* c = &m_first; c; c = c->next.get())
            for (std::uint16_t i = 0; i < c->count; ++i)
                fn(c->actions[i]);
    }

    std::size_t ChunkCount() const;
    std::size_t Size() const;

private:
    struct SChunk {
        std::uint16_t count = 0;
        CAction actions[CHUNK_SIZE];
        std::unique_ptr<SChunk> next;
    };
    SChunk m_first;
};
