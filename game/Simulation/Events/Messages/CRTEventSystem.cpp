#include "Simulation/Events/Messages/CRTEventSystem.h"

#include "OrvaneCore.h"
#include "Simulation/IGameClock.h"

namespace {

std::unique_ptr<CRTEventSystem>& Instance()
{
    static std::unique_ptr<CRTEventSystem> instance;
    return instance;
}

void ExitRTEventSystem()
{
    Instance().reset();
}

[[maybe_unused]] const bool s_registered =
    NOrvane::RegisterDelayedInitialization(nullptr, &ExitRTEventSystem, "RTEventSystem:Application");

}  // namespace

CRTEventSystem* GetRTEventSystem()
{
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<CRTEventSystem>();
    return instance.get();
}

void CRTEventSystem::AddCountdown(std::unique_ptr<CRTEventBase> object, std::uint32_t delaySeconds)
{
    if (!object)
        return;
    const std::uint32_t due = std::uint32_t(GameClock().GetPlaySeconds()) + delaySeconds;
    auto it = m_entries.begin();
    while (it != m_entries.end() && it->due > due)
        ++it;
    m_entries.insert(it, SEntry{due, std::move(object)});
}

void CRTEventSystem::Run()
{
    while (!m_entries.empty()) {
        if (m_entries.back().due > std::uint32_t(GameClock().GetPlaySeconds()))
            return;
        // The entry leaves the list before it fires, so that what it does to the queue (queue
        // further countdowns, clear the queue) never meets its own node.
        std::unique_ptr<CRTEventBase> object = std::move(m_entries.back().object);
        m_entries.pop_back();
        object->Fire();
    }
}

void CRTEventSystem::Clear()
{
    m_entries.clear();
}
