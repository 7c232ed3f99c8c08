// The registry of a window manager's created drawables: each by the id it was given (from one
// process-wide counter) and by the hash of its name, so that a screen finds its drawables by id or
// by name before and after they are drawn.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NVelLib {

class CDrawable;

class CDrawableRegistry {
public:
    // The process-wide id counter: starts at 1, wraps from 0xFFFFFFFF to 1.
    static std::uint32_t NextId();
    // Tests set where the counter goes on.
    static void SetNextId(std::uint32_t id);

    // Registers the drawable under its id and its name hash; false when the id is taken (nothing
    // registered).
    bool Add(std::uint32_t id, unsigned long nameHash, CDrawable* drawable);
    // Drops the drawable of the id under the id and under its name (wherever its name entry is).
    void Unregister(std::uint32_t id);
    bool Has(std::uint32_t id) const { return m_ids.count(id) != 0; }
    // The drawable registered under the id; null without one.
    CDrawable* ById(std::uint32_t id) const;
    // The first drawable registered under the name hash; null without one.
    CDrawable* FirstByHash(unsigned long nameHash) const;
    // The drawable of the name (a hash of 0: of the name's last part after '/'): the only one
    // under the hash, else the one whose full name is the name, else the only one whose full name
    // holds it.
    CDrawable* ByName(const std::string& name, unsigned long nameHash) const;
    std::size_t IdCount() const { return m_ids.size(); }
    std::size_t NameCount() const { return m_names.size(); }

private:
    std::map<std::uint32_t, CDrawable*> m_ids;
    std::multimap<std::uint32_t, CDrawable*> m_names;
};

}  // namespace NVelLib
