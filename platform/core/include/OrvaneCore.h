// The maker's core library: delayed module start-up in dependency order and the plug-in manager
// through which modules find each other by name and type.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace NOrvane {

using InitFunction = void (*)(std::ostream&);
using ExitFunction = void (*)();

// The modules of one process. The free functions below use the process-wide registry; tests
// build registries of their own.
class CModuleRegistry {
public:
    // text: "Name" or "Name: Dep, Dep" (spaces after the colon and the commas optional).
    void Register(InitFunction init, ExitFunction exit, const char* text);

    // Runs every init once, each after the inits of the modules it names. Among modules that
    // are ready, registration order decides. A module that nobody registers does not block the
    // modules that name it. A cycle throws NOrvane::CException naming the modules in it.
    void ExecuteInitialization(std::ostream& stream);

    // Runs the exits of the initialised modules in the reverse order of their inits.
    void ExecuteFinalization(std::ostream& stream);

    // The names in the order their inits ran.
    const std::vector<std::string>& InitOrder() const { return m_order; }

private:
    struct Module {
        std::string name;
        std::vector<std::string> deps;
        InitFunction init = nullptr;
        ExitFunction exit = nullptr;
        bool done = false;
    };
    std::vector<Module> m_modules;
    std::vector<std::string> m_order;
};

CModuleRegistry& ModuleRegistry();

// Returns true, so that static initialisers can hold the call.
bool RegisterDelayedInitialization(InitFunction init, ExitFunction exit, const char* text);
void ExecuteInitialization(std::ostream& stream);
void ExecuteFinalization(std::ostream& stream);

// Objects registered under a name with the run-time type of the interface they are registered
// as; a query with another type answers null.
class CPluginManager {
public:
    void Register(const std::string& name, void* object, const std::type_info& type);
    void Unregister(const std::string& name);
    void* Query(const std::string& name, const std::type_info& type) const;

    template <class T>
    void Register(const std::string& name, T* object)
    {
        Register(name, static_cast<void*>(object), typeid(T));
    }
    template <class T>
    T* Query(const std::string& name) const
    {
        return static_cast<T*>(Query(name, typeid(T)));
    }

private:
    struct Entry {
        void* object;
        std::type_index type;
    };
    std::map<std::string, Entry> m_entries;
};

CPluginManager& PluginManager();

}  // namespace NOrvane
