/*
 * Installing and uninstalling edit a list of masks kept per mission, and TriggerEvent asks the
 * mission runtime for the event's bit and calls the missions whose mask holds it. Because a
 * callback can change the list or destroy the source, the walk goes over a snapshot of targets and
 * looks each one up again in the live list. A hook shared by all sources, when set, receives the
 * matching filters in place of the missions.
 */
#include "Simulation/Events/CEventSource.h"

#include "Simulation/Events/IMissionRuntime.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <utility>

namespace {

CEventSource::Delivery g_delivery = nullptr;

void Report(const std::string& text)
{
    NOrvane::Log().Write(1, (text + "\n").c_str());
}

}  // namespace

CEventSource::SFilter* CEventSource::Find(CMissionHandle mission)
{
    for (SFilter& f : m_filters)
        if (f.mission == mission)
            return &f;
    return nullptr;
}

void CEventSource::InstallEventFilter(std::uint32_t mask, CMissionHandle mission)
{
    if (mission.Resolve() == nullptr)
        throw NOrvane::CException(0, "CEventSource::InstallEventFilter - Bad mission handle");
    if (SFilter* f = Find(mission)) {
        // A repeated install widens the entry and leaves its place in the list: mask 1 followed by
        // 4 gives 5.
        f->eventMask |= mask;
        return;
    }
    m_filters.insert(m_filters.begin(), SFilter{mask, mission, MissionRuntime().ScriptNameOf(mission)});
}

void CEventSource::UnInstallEventFilter(std::uint32_t mask, CMissionHandle mission)
{
    if (mission.Resolve() == nullptr)
        throw NOrvane::CException(0, "CEventSource::UnInstallEventFilter - Bad mission handle");
    SFilter* f = Find(mission);
    if (f == nullptr)
        return;
    // Only the given bits go: taking 2 from mask 7 leaves 5, and the entry is dropped once no bit
    // is left.
    f->eventMask &= ~mask;
    if (f->eventMask == 0)
        Remove(mission);
}

void CEventSource::Remove(CMissionHandle mission)
{
    m_filters.erase(
        std::remove_if(m_filters.begin(), m_filters.end(), [&](const SFilter& f) { return f.mission == mission; }),
        m_filters.end());
}

void CEventSource::Add(std::uint32_t eventMask, CMissionHandle mission, std::string name)
{
    m_filters.push_back({eventMask, mission, std::move(name)});
}

void CEventSource::SetDelivery(Delivery delivery)
{
    g_delivery = delivery;
}

void CEventSource::TriggerEvent(const CEventSource& source, const CMissionEvent& event)
{
    if (source.m_filters.empty())
        return;
    IMissionRuntime& missions = MissionRuntime();
    const std::uint32_t bit = missions.EventBit(event);
    if (g_delivery != nullptr) {
        const std::vector<SFilter> filters = source.m_filters;
        for (const SFilter& f : filters)
            if ((f.eventMask & bit) != 0)
                g_delivery(f, event);
        return;
    }
    std::vector<std::pair<CMissionHandle, std::string>> targets;
    for (const SFilter& f : source.m_filters)
        if ((f.eventMask & bit) != 0)
            targets.emplace_back(f.mission, f.name);
    if (!source.m_alive)
        source.m_alive = std::make_shared<bool>(true);
    // The local copy keeps the flag readable after the source is gone. The source's destructor
    // sets it to false, so it must be tested before live is touched again.
    const std::shared_ptr<bool> alive = source.m_alive;
    CEventSource& live = const_cast<CEventSource&>(source);
    for (const auto& [handle, name] : targets) {
        if (!*alive)
            return;
        SFilter* f = live.Find(handle);
        if (f == nullptr || (f->eventMask & bit) == 0)
            continue;
        if (handle.Resolve() == nullptr || missions.ScriptNameOf(handle) != name) {
            // The report has to come before Remove, since f points into the vector that Remove
            // shifts.
            Report(NOrvane::CException(
                       0, "CEventSource::TriggerEvent - Mission not found ( '%s' )! Event: %x, EventMask: %x",
                       name.c_str(), bit, f->eventMask)
                       .GetText());
            live.Remove(handle);
            continue;
        }
        try {
            missions.CallMission(handle, event);
        } catch (const NOrvane::CException& e) {
            Report(e.ReportText());
        } catch (const std::exception& e) {
            Report(e.what());
        }
    }
}

void CEventSource::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CEventSource::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // Reading into a local source keeps the present filters when the read throws.
    CEventSource read;
    ReadFields(stream, version, read);
    m_filters = std::move(read.m_filters);
}
