// The list behind the dialog's convoy and ship panels: handles of one kind, each listed once, one
// of them current. Choosing an entry tells the owner's signal first and then has the owner show
// it; either may delete the owner, which the list notices through the owner's alive token.
// Handles of another type are kept as the kind's empty handle.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <sigc++/sigc++.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class Handle>
class TSelectionList {
public:
    TSelectionList(const CBaseControl& owner, sigc::signal<void(Handle)>& changed, std::function<void()> show)
        : m_owner(owner), m_changed(changed), m_show(std::move(show))
    {
    }

    const std::vector<Handle>& Entries() const { return m_entries; }
    bool HasCurrent() const { return m_current >= 0; }
    // The current entry's handle; the empty handle without one.
    Handle Current() const { return m_current >= 0 ? m_entries[std::size_t(m_current)] : Handle(); }

    // Empties the list; nothing is current. No signal.
    void Clear()
    {
        m_entries.clear();
        m_current = -1;
    }
    // Appends the handle unless it is listed; nothing else changes.
    void Add(Handle h)
    {
        h = Kind(h);
        if (Find(h) < 0)
            m_entries.push_back(h);
    }
    // Nothing when not listed; the current entry steps to the next first.
    void Remove(Handle h)
    {
        h = Kind(h);
        int at = Find(h);
        if (at < 0)
            return;
        if (at == m_current) {
            const std::weak_ptr<void> alive = m_owner.AliveToken();
            SelectNext();
            if (alive.expired())
                return;
            at = Find(h);
            if (at < 0)
                return;
            // The last entry has no next one: nothing is current any more.
            if (at == m_current)
                m_current = -1;
        }
        m_entries.erase(m_entries.begin() + at);
        if (m_current > at)
            --m_current;
    }
    // Nothing when not listed; else current, the signal, then the owner shows it.
    void Select(Handle h)
    {
        h = Kind(h);
        const int at = Find(h);
        if (at < 0)
            return;
        m_current = at;
        Announce(h);
    }
    void SelectAt(std::size_t index)
    {
        if (index < m_entries.size())
            Select(m_entries[index]);
    }
    void SelectFirst()
    {
        if (m_entries.empty())
            return;
        m_current = 0;
        Announce(m_entries.front());
    }
    // Without a current entry the first; else the next one, without a signal (at the last entry
    // nothing changes); then the owner shows it.
    void SelectNext()
    {
        if (m_current < 0) {
            SelectFirst();
            return;
        }
        if (std::size_t(m_current) + 1 < m_entries.size())
            ++m_current;
        m_show();
    }
    // The current entry when the lookup still finds it; one it does not find leaves the list and
    // nothing is current.
    template <class Resolve>
    auto TakeCurrent(Resolve resolve) -> decltype(resolve(Handle()))
    {
        if (m_current < 0)
            return nullptr;
        auto* found = resolve(m_entries[std::size_t(m_current)]);
        if (found == nullptr) {
            m_entries.erase(m_entries.begin() + m_current);
            m_current = -1;
        }
        return found;
    }

private:
    static Handle Kind(Handle h) { return Handle(Handle::Convert(h.GetValue())); }
    int Find(Handle h) const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i] == h)
                return int(i);
        return -1;
    }
    void Announce(Handle h)
    {
        const std::weak_ptr<void> alive = m_owner.AliveToken();
        m_changed.emit(h);
        if (!alive.expired())
            m_show();
    }

    const CBaseControl& m_owner;
    sigc::signal<void(Handle)>& m_changed;
    std::function<void()> m_show;
    std::vector<Handle> m_entries;
    int m_current = -1;
};
