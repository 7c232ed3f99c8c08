// The mission filters of one object (the world, every town, convoy, sea marker and town
// character): per entry an event mask, the mission's handle and the mission's script name, at
// most one entry a mission, the entry installed last first. A triggered event goes to every
// mission whose mask shares a bit with it, in list order. The walk works on a copy and checks
// before each delivery that the entry still holds the bit and that the source still exists, so
// a callback may uninstall any filter or delete the source's owner. A filter whose mission is
// gone (or whose slot now holds a mission of another script) is reported and dropped; a mission
// whose callback fails is reported and the missions after it are still served.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMissionEvent;

class CEventSource {
public:
    // Saves from this version on hold 4-byte masks (before: 8 bytes, the first 4 used).
    static constexpr std::uint32_t VERSION_MASK32 = 1063;
    // Saves from this version on hold the script names (before: 4 bytes skipped, "???").
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1020;

    struct SFilter {
        std::uint32_t eventMask;
        CMissionHandle mission;
        std::string name;
    };

    constexpr CEventSource() = default;
    ~CEventSource()
    {
        if (m_alive)
            *m_alive = false;
    }
    CEventSource(const CEventSource& other) : m_filters(other.m_filters) {}
    CEventSource& operator=(const CEventSource& other)
    {
        m_filters = other.m_filters;
        return *this;
    }

    // Throws "CEventSource::InstallEventFilter - Bad mission handle" for a handle that names no
    // live mission.
    void InstallEventFilter(std::uint32_t mask, CMissionHandle mission);
    // Throws "CEventSource::UnInstallEventFilter - Bad mission handle" likewise.
    void UnInstallEventFilter(std::uint32_t mask, CMissionHandle mission);
    void Clear() { m_filters.clear(); }
    // Drops the entry of the mission (a destroyed mission leaves no filter behind).
    void Remove(CMissionHandle mission);
    // Appends an entry as it stands (tests and readers).
    void Add(std::uint32_t eventMask, CMissionHandle mission, std::string name);
    const std::vector<SFilter>& GetFilters() const { return m_filters; }
    std::uint16_t GetCount() const { return std::uint16_t(m_filters.size()); }

    // u16 count, then per entry u32 mask, u32 mission handle and the zero-terminated name.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    // Tests: hands every matching filter to the hook instead of its mission.
    using Delivery = void (*)(const SFilter& filter, const CMissionEvent& event);
    static void SetDelivery(Delivery delivery);

    // Delivers the event to every filter of the source whose mask holds the event's bit.
    static void TriggerEvent(const CEventSource& source, const CMissionEvent& event);
    void TriggerEvent(const CMissionEvent& event) const { TriggerEvent(*this, event); }

    // The saved filter list: the count, then per entry the mask (8 bytes before 1063, the
    // first 4 used), the mission and the script name (4 bytes and "???" before 1020). Read
    // entries go to the head of the list; written from the tail, the list loads as it was.
    template <class V>
    void Fields(V& v)
    {
        std::uint16_t count = GetCount();
        v.U16(count);
        if constexpr (V::IS_READER) {
            v.Room(std::uint64_t(count) * 9, MODULE, 1);
            std::vector<SFilter> filters(count);
            for (SFilter& f : filters)
                Entry(v, f);
            m_filters.assign(filters.rbegin(), filters.rend());
        } else {
            // Tail first: read back to the head in turn, the list keeps its order.
            for (auto f = m_filters.rbegin(); f != m_filters.rend(); ++f)
                Entry(v, *f);
        }
    }
    static constexpr const char* MODULE = "Missions\\EventSource";

private:
    template <class V>
    static void Entry(V& v, SFilter& f)
    {
        v.Since(VERSION_MASK32).U32(f.eventMask);
        auto old = v.Until(VERSION_MASK32 - 1);
        std::uint32_t oldMask = 0;
        old.U32(oldMask);
        old.Skip(4);
        if (old.Holds())
            f.eventMask = oldMask;
        v.Handle(f.mission);
        v.Since(VERSION_SCRIPT_NAME).Text8(f.name);
        auto unnamed = v.Until(VERSION_SCRIPT_NAME - 1);
        unnamed.Skip(4);
        if (unnamed.Holds())
            f.name = "???";
    }
    SFilter* Find(CMissionHandle mission);

    std::vector<SFilter> m_filters;
    // Made by the first walk: a walk holds it to learn whether the source went meanwhile.
    mutable std::shared_ptr<bool> m_alive;
};
