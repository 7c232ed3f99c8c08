/*
 * Keeps an object's mission filters, matches triggered events against them and saves and loads
 * them. One delivery function, shared by all sources, carries out each match.
 */
#include "Missions/CEventSource.h"

#include <utility>

namespace {
CEventSource::Delivery g_delivery = nullptr;
}

void CEventSource::SetDelivery(Delivery delivery)
{
    g_delivery = delivery;
}

void CEventSource::TriggerEvent(const CEventSource& source, const CMissionEvent& event)
{
    if (g_delivery == nullptr)
        return;
    // Filters are served in the order they were added, and one that was added twice is served
    // twice.
    for (const SFilter& f : source.m_filters)
        if ((f.eventMask & event.GetBit()) != 0)
            g_delivery(f, event);
}

void CEventSource::Add(std::uint32_t eventMask, CMissionHandle mission, std::string name)
{
    m_filters.push_back({eventMask, mission, std::move(name)});
}

void CEventSource::MemoryWrite(CMemStream& stream) const
{
    stream.WriteU16(std::uint16_t(m_filters.size()));
    for (const SFilter& f : m_filters) {
        stream.WriteU32(f.eventMask);
        stream.WriteHandle(f.mission);
        // The extra byte is the terminating zero, which MemoryRead needs to find the name's end.
        stream.Write(f.name.c_str(), std::uint32_t(f.name.size() + 1));
    }
}

void CEventSource::MemoryRead(CMemStream& stream, std::uint32_t /*version*/)
{
    // Loading replaces the present filters instead of adding to them.
    Clear();
    const std::uint16_t count = stream.ReadU16();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Braced initialisers are evaluated left to right, and the reads must keep the order of
        // MemoryWrite: mask, mission, name.
        SFilter f{stream.ReadU32(), CMissionHandle(), std::string()};
        f.mission = CMissionHandle(stream.ReadU32());
        for (char c = char(stream.ReadU8()); c != '\0'; c = char(stream.ReadU8()))
            f.name.push_back(c);
        m_filters.push_back(std::move(f));
    }
}
