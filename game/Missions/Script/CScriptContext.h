// The Lua state all missions run in (the "Missions" context) and the frame around every entry
// into it. Each entry (a chunk, a callback, a piece of runtime work) runs protected: a script
// error becomes the error report (the text, the executed script, the Lua call stack, the source
// line and the locals) thrown as NOrvane::CException with code 0, and a C++ exception thrown by
// a script function leaves the entry unchanged once Lua has unwound. Only script text is run;
// the Lua state cannot read files, load code or reach the system.
#pragma once

#include "Missions/Script/CLuaState.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <type_traits>

using ScriptFunction = int (*)(CLuaState& state);

class CScriptContext {
public:
    static constexpr const char* NAME = "Missions";
    // Work one entry may do before it is stopped as a runaway script (Lua instructions).
    static constexpr std::uint64_t INSTRUCTION_LIMIT = 200'000'000;
    // Memory the scripts may hold at once.
    static constexpr std::size_t MEMORY_LIMIT = std::size_t(256) << 20;
    // The innermost levels an error report lists.
    static constexpr int REPORT_LEVELS = 200;
    static constexpr const char* RULE = "--------------------------------\n";

    CScriptContext();
    ~CScriptContext();
    CScriptContext(const CScriptContext&) = delete;
    CScriptContext& operator=(const CScriptContext&) = delete;

    lua_State* State() const { return m_state; }

    // Runs a chunk of script text (old dialect, translated first) named by chunkName.
    void RunText(const std::string& text, const std::string& chunkName);
    // RunText for the texts that come again at every load (the mission files): the chunk made of
    // a text is kept under its name while the text stays the same byte for byte, and runs again
    // as a new translation and load of it would run. A text that does not load is not kept.
    void RunKeptText(const std::string& text, const std::string& chunkName);
    // The number of chunks kept by RunKeptText, and letting them all go.
    std::size_t KeptChunkCount() const { return m_kept.size(); }
    void ForgetKeptChunks();
    // Runs the function below nargs arguments on the stack, leaving nresults results.
    void CallFunction(int nargs, int nresults);
    // Runs C++ work that reads and writes the state as a script function would: its script
    // errors end as the error report. The work is reached through a pointer to it, so a lambda
    // holding any number of references is handed over without being copied.
    template <class F>
    void Protected(F&& work)
    {
        RunProtected(SWork{&SWork::Run<std::remove_reference_t<F>>, &work});
    }

    // The report of a script error with the given text as the current Lua stack shows it.
    static std::string BuildReport(lua_State* L, const char* text);

    // Used by the dispatcher: a C++ exception waits here while Lua unwinds.
    void SetPending(std::exception_ptr e) { m_pending = std::move(e); }
    static void* PendingMarker();

    // Makes the globals table new and installs the libraries and helpers every context has.
    void NewGlobals();

    // The most chunk names RunKeptText keeps at once; a further one lets the others go.
    static constexpr std::size_t KEPT_CHUNKS = 8;

    // One piece of Protected work: the function that runs it and the work itself.
    struct SWork {
        void (*run)(const void* work);
        const void* work;
        template <class W>
        static void Run(const void* work)
        {
            (*static_cast<W*>(const_cast<void*>(work)))();
        }
    };

private:
    void RunProtected(const SWork& work);
    // Pushes the function of the text, translated and loaded; throws the report when it does not
    // load.
    void LoadText(const std::string& text, const std::string& chunkName);
    void Finish(int status);
    static void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
    static void Hook(lua_State* L, lua_Debug* ar);

    lua_State* m_state = nullptr;
    std::size_t m_used = 0;
    std::uint64_t m_budget = 0;
    int m_depth = 0;
    std::exception_ptr m_pending;
    // The text of each kept chunk and the registry reference of its function.
    struct SKeptChunk {
        std::string text;
        int ref;
    };
    std::map<std::string, SKeptChunk, std::less<>> m_kept;
};

// The missions' context (made on first use; NAME "Missions").
CScriptContext& MissionScriptContext();

// Registers the name as a global closure of the dispatcher holding the function.
void RegisterScriptFunction(lua_State* L, const char* name, ScriptFunction function);
// The native function of every registered closure.
int CallScriptFunction(lua_State* L);

// The script name of the mission on call, for the report ("" when none is on call).
using CalledScriptNameFn = std::string (*)();
void SetCalledScriptNameSource(CalledScriptNameFn fn);
