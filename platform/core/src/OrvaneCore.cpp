/*
 * Starts modules in the order their dependencies ask for, ends them in reverse, and keeps a table
 * of objects looked up by name and type. Registration merely stores a parsed entry; no init
 * function runs until ExecuteInitialization, which records each started name in m_order.
 * ExecuteFinalization walks that record backwards and clears it, so the pair can be run again. The
 * free functions work on one static registry.
 */
#include "OrvaneCore.h"

#include "OrvaneException.h"

#include <ostream>

namespace NOrvane {

namespace {

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

// The text has the form "name: dep, dep": " Sound : Files,,Input" gives the name "Sound" and the
// dependencies "Files" and "Input", as empty parts are dropped. Without a colon the whole text is
// the name.
void CModuleRegistry::Register(InitFunction init, ExitFunction exit, const char* text)
{
    Module m;
    m.init = init;
    m.exit = exit;
    const std::string t = text ? text : "";
    const auto colon = t.find(':');
    m.name = Trim(t.substr(0, colon));
    if (colon != std::string::npos) {
        std::string rest = t.substr(colon + 1);
        std::size_t start = 0;
        while (start <= rest.size()) {
            const auto comma = rest.find(',', start);
            const std::string dep =
                Trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!dep.empty())
                m.deps.push_back(dep);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    m_modules.push_back(std::move(m));
}

void CModuleRegistry::ExecuteInitialization(std::ostream& stream)
{
    auto registered = [&](const std::string& name) {
        for (const auto& m : m_modules)
            if (m.name == name)
                return true;
        return false;
    };
    // Several modules may share a name; a dependency on it waits for all of them.
    auto isDone = [&](const std::string& name) {
        for (const auto& m : m_modules)
            if (m.name == name && !m.done)
                return false;
        return true;
    };

    for (;;) {
        Module* next = nullptr;
        bool pending = false;
        for (auto& m : m_modules) {
            if (m.done)
                continue;
            pending = true;
            bool ready = true;
            // A dependency on the module itself or on a name that is not registered does not hold
            // it back.
            for (const auto& d : m.deps)
                if (d != m.name && registered(d) && !isDone(d))
                    ready = false;
            if (ready) {
                next = &m;
                break;
            }
        }
        if (!pending)
            return;
        if (!next) {
            std::string names;
            for (const auto& m : m_modules)
                if (!m.done)
                    names += (names.empty() ? "" : ", ") + m.name;
            throw CException(1, "ExecuteInitialization - dependency cycle among the modules: %s", names.c_str());
        }
        // Marked and recorded before init runs, so a module whose init throws still gets its exit
        // call in finalization.
        next->done = true;
        m_order.push_back(next->name);
        if (next->init)
            next->init(stream);
    }
}

void CModuleRegistry::ExecuteFinalization(std::ostream& stream)
{
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        for (auto& m : m_modules) {
            if (m.name == *it && m.done) {
                // With the mark cleared, a second entry of a repeated name reaches the next module
                // of that name.
                m.done = false;
                if (m.exit)
                    m.exit();
                break;
            }
        }
    }
    m_order.clear();
    stream.flush();
}

CModuleRegistry& ModuleRegistry()
{
    // Built on the first call, so static initializers in other source files can register in
    // whatever order they run.
    static CModuleRegistry registry;
    return registry;
}

bool RegisterDelayedInitialization(InitFunction init, ExitFunction exit, const char* text)
{
    ModuleRegistry().Register(init, exit, text);
    return true;
}

void ExecuteInitialization(std::ostream& stream)
{
    ModuleRegistry().ExecuteInitialization(stream);
}

void ExecuteFinalization(std::ostream& stream)
{
    ModuleRegistry().ExecuteFinalization(stream);
}

void CPluginManager::Register(const std::string& name, void* object, const std::type_info& type)
{
    m_entries.insert_or_assign(name, Entry{object, std::type_index(type)});
}

void CPluginManager::Unregister(const std::string& name)
{
    m_entries.erase(name);
}

void* CPluginManager::Query(const std::string& name, const std::type_info& type) const
{
    // The type must be exactly the registered one; asking for a base class gives null, like an
    // unknown name.
    const auto it = m_entries.find(name);
    if (it == m_entries.end() || it->second.type != std::type_index(type))
        return nullptr;
    return it->second.object;
}

CPluginManager& PluginManager()
{
    static CPluginManager manager;
    return manager;
}

}  // namespace NOrvane
