#include "Missions/CEventSource.h"

#include "Simulation/Templates/CMemStream.h"

namespace {
CEventSource::Delivery g_delivery = nullptr;
constexpr const char* MODULE = "EventSource";
constexpr std::int32_t NAME_UNTERMINATED = 40;
}  // namespace

void CEventSource::SetDelivery(Delivery delivery)
{
    g_delivery = delivery;
}

void CEventSource::Add(std::uint32_t mask, CMissionHandle mission, const std::string& name)
{
    m_filters.push_back({mask, mission, name});
}

void CEventSource::MemoryWrite(CMemStream& stream) const
{
    stream.WriteU16(std::uint16_t(m_filters.size()));
    for (const SFilter& f : m_filters) {
        stream.WriteU32(f.mask);
        stream.WriteHandle(f.mission);
        stream.Write(f.name.c_str(), std::uint32_t(f.name.size() + 1));
    }
}

void CEventSource::MemoryRead(CMemStream& stream, std::uint32_t)
{
    Clear();
    const std::uint16_t n = stream.ReadU16();
    for (std::uint16_t i = 0; i < n; ++i) {
        SFilter f;
        f.mask = stream.ReadU32();
        stream.ReadHandle(f.mission);
        for (;;) {
            if (stream.GetRemaining() == 0)
                throw CLoadExeption(MODULE, NAME_UNTERMINATED);
            const char c = char(stream.ReadU8());
            if (c == '\0')
                break;
            f.name.push_back(c);
        }
        m_filters.push_back(std::move(f));
    }
}

void CEventSource::TriggerEvent(const CEventSource& source, const CMissionEvent& event)
{
    if (g_delivery == nullptr)
        return;
    for (const SFilter& f : source.m_filters)
        if ((f.mask & event.GetBit()) != 0)
            g_delivery(f, event);
}
