// The mission filters of one object (the world and every map object): per entry an event mask,
// the mission's handle and the script callback's name.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CEventSource {
public:
    struct SFilter {
        std::uint32_t eventMask;
        CMissionHandle mission;
        std::string name;
    };

    void Clear() { m_filters.clear(); }
    void Add(std::uint32_t eventMask, CMissionHandle mission, std::string name);
    const std::vector<SFilter>& GetFilters() const { return m_filters; }

    // u16 count, then per entry u32 mask, u32 mission handle and the zero-terminated name.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    std::vector<SFilter> m_filters;
};
