// The mission data as a load reads it: missions.bin, the scenario folder's include.ini with its
// EXCLUDE and USE_GROUPS lists, and its start script mstart.ini. An odd first byte makes the
// scripts from the input: up to 40 scripts of three groups, each using others (names beyond the
// last one are missing) and some excluded; when the load takes them, every script a kept one uses
// is kept, every one of a used group not excluded is kept, and a missing name was refused. An
// even first byte takes the rest as the three texts, split at their NUL bytes.
#include "Missions/CMission.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptRegistration.h"
#include "support/FuzzArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> FILES = {"lua/data/missions.bin", "lua/config/default/include.ini",
                                        "lua/config/default/mstart.ini"};

void Write(const NTestSupport::CFuzzArchive& archive, const std::string& name, const std::string& text)
{
    std::ofstream out(archive.Folder() / name, std::ios::binary | std::ios::trunc);
    out << text;
}

bool Kept(const std::string& name)
{
    lua_State* L = MissionScriptContext().State();
    lua_getglobal(L, "SCRIPT_TABLE");
    const bool kept = lua_istable(L, -1) && (lua_getfield(L, -1, name.c_str()), lua_istable(L, -1));
    lua_settop(L, 0);
    return kept;
}

struct SScript {
    int group = 0;
    std::vector<int> uses;
};

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const NTestSupport::CFuzzArchive& archive = NTestSupport::CFuzzArchive::Get("mission_loader_fuzz", FILES);
    RegisterScriptFunctions(MissionScriptContext().State());
    const bool made = (data[0] & 1) != 0;
    std::vector<SScript> scripts;
    std::set<int> excluded;
    std::set<int> groups;
    if (made) {
        const std::size_t n = 1 + data[1] % 40;
        std::string missions, include = "EXCLUDE = {", used = "USE_GROUPS = {";
        std::size_t at = 2;
        auto next = [&] { return at < size ? data[at++] : std::uint8_t(0); };
        for (std::size_t i = 0; i < n; ++i) {
            SScript s;
            const std::uint8_t b = next();
            s.group = b % 3;
            const std::string name = "S" + std::to_string(i);
            missions += name + " = Script_Register(\"" + name + "\", \"g" + std::to_string(s.group) + "\", 1)\n";
            if (b & 4) {
                missions += name + ".USES = {";
                for (int k = 0, count = 1 + (b >> 4) % 4; k < count; ++k) {
                    s.uses.push_back(next() % (n + 2));  // n and n + 1 are missing
                    missions += "\"S" + std::to_string(s.uses.back()) + "\", ";
                }
                missions += "}\n";
            }
            if (b & 8) {
                excluded.insert(static_cast<int>(i));
                include += "\"" + name + "\", ";
            }
            scripts.push_back(s);
        }
        for (int g = 0; g < 3; ++g)
            if ((data[0] >> (1 + g)) & 1) {
                groups.insert(g);
                used += "\"g" + std::to_string(g) + "\", ";
            }
        Write(archive, FILES[0], missions);
        Write(archive, FILES[1], include + "}\n" + used + "}\n");
        Write(archive, FILES[2], "STARTED = 1\n");
    } else {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        std::size_t from = 0;
        for (const std::string& file : FILES) {
            const std::size_t end = std::min(text.find('\0', from), text.size());
            Write(archive, file, from < text.size() ? text.substr(from, end - from) : std::string());
            from = end + 1;
        }
    }
    bool loaded = false;
    try {
        CMission::LoadScriptPath("");
        CMission::RunStartScript();
        loaded = true;
    } catch (...) {
    }
    if (made) {
        // The scripts kept as the rules keep them: the used groups less the excluded, and all
        // that a kept one uses.
        std::vector<bool> keep(scripts.size(), false);
        std::vector<int> work;
        for (std::size_t i = 0; i < scripts.size(); ++i)
            if (groups.count(scripts[i].group) != 0 && excluded.count(static_cast<int>(i)) == 0) {
                keep[i] = true;
                work.push_back(static_cast<int>(i));
            }
        bool missing = false;
        while (!work.empty()) {
            const int i = work.back();
            work.pop_back();
            for (const int u : scripts[static_cast<std::size_t>(i)].uses) {
                if (u >= static_cast<int>(scripts.size())) {
                    missing = true;
                    continue;
                }
                if (!keep[static_cast<std::size_t>(u)]) {
                    keep[static_cast<std::size_t>(u)] = true;
                    work.push_back(u);
                }
            }
        }
        if (loaded == missing)
            std::abort();  // a missing script must be refused, and only then
        for (std::size_t i = 0; loaded && i < scripts.size(); ++i)
            if (Kept("S" + std::to_string(i)) != keep[i])
                std::abort();
    }
    return 0;
}
