// The real-time event queue: objects that fire once the game's play time (in whole seconds)
// reaches their due second, such as a mission's countdown or the expiry of a message flag. It
// runs every frame and is not saved.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

// The base of every queued object.
class CRTEventBase {
public:
    virtual ~CRTEventBase() = default;
    virtual void Fire() = 0;
};

class CRTEventSystem {
public:
    CRTEventSystem() = default;
    CRTEventSystem(const CRTEventSystem&) = delete;
    CRTEventSystem& operator=(const CRTEventSystem&) = delete;
    ~CRTEventSystem() = default;

    // Takes the object and queues it due at the current play second plus the delay; among
    // objects due in the same second the one added first fires first. A null object is ignored.
    void AddCountdown(std::unique_ptr<CRTEventBase> object, std::uint32_t delaySeconds);

    // Fires and destroys every object whose due second has been reached, in due order. The play
    // time is read anew for every object.
    void Run();

    // Destroys every queued object without firing it.
    void Clear();

    // Exchanges the queued objects with another queue (a load keeps the running game's aside).
    void Swap(CRTEventSystem& other) { m_entries.swap(other.m_entries); }

    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCount() const { return m_entries.size(); }

private:
    struct SEntry {
        std::uint32_t due;
        std::unique_ptr<CRTEventBase> object;
    };
    // Largest due second first; the entry due first stands last.
    std::list<SEntry> m_entries;
};

// The process-wide queue, created on first use and destroyed by the module's exit.
CRTEventSystem* GetRTEventSystem();
