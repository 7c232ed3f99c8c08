// The library tables scripts get besides the mission API: "math" for the 32-bit integer numbers
// (every result truncated toward zero, pi = 3), "VantorraManager" (switching the game state) and
// "Vantorra.WorldManager" (loading and destroying a 3D world). Each is a token list handed to the
// library registration; the context installs the registered lists into every new globals table,
// with the helpers of translated scripts (__tm_div, __tm_pairs). Nothing else: no io, os,
// package, debug, load, dofile or require.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace NVantorra {
class IWorldManager;
}

struct SLibraryToken {
    enum EKind : std::uint32_t { END = 0, START = 1, OPEN = 2, CLOSE = 3, FUNCTION = 4, SETUP = 5 };
    EKind kind;
    const char* name;
    lua_CFunction function;
};

// Adds a token list to the libraries every context installs.
bool RegisterScriptLibrary(const std::vector<SLibraryToken>& tokens);
void InstallScriptLibraries(lua_State* L);

// Raises "LuaTmNilOp - Attempted operation <event> on a nil value..." (a Lua error).
int RaiseNilOperation(lua_State* L, const char* event);

// Pushes an array (1..n) of the keys of the table at the position: integers and floats by
// value first, then texts in byte order, then booleans; other keys are left out.
void PushSortedKeys(lua_State* L, int tablePosition);

// The 3D engine's world manager the script library loads and destroys worlds through: the one
// the engine gave when it started, unless one is set here (null: the engine's again).
void SetScriptWorldManager(NVantorra::IWorldManager* manager);
NVantorra::IWorldManager* ScriptWorldManager();
// A world name scripts may load: 1 to 64 letters, digits, '_' or '-' (it names the engine's file).
bool IsScriptWorldName(const std::string& name);

// The generator behind math.random (values 0 to 32767).
void SeedScriptRandom(std::uint32_t seed);
