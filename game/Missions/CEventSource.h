// The mission filters of one object (the world and every map object): per entry an event mask,
// the mission's handle and the script callback's name. The mission runtime installs the delivery
// of a triggered event; without it a triggered event reaches nobody.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>
#include <vector>

// A mission event: the bit a filter must hold to receive it.
class CMissionEvent {
public:
    explicit CMissionEvent(std::uint32_t bit) : m_bit(bit) {}
    virtual ~CMissionEvent() = default;
    std::uint32_t GetBit() const { return m_bit; }

private:
    std::uint32_t m_bit;
};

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

    // Hands an event to one mission's script function of the filter's name.
    using Delivery = void (*)(const SFilter& filter, const CMissionEvent& event);
    static void SetDelivery(Delivery delivery);
    // Delivers the event to every filter of the source whose mask holds the event's bit.
    static void TriggerEvent(const CEventSource& source, const CMissionEvent& event);

private:
    std::vector<SFilter> m_filters;
};
