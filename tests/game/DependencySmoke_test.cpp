// The two libraries the game builds on: Lua 5.4 runs a chunk, libsigc++ 3.0 delivers signals and
// disconnects objects that are gone.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#include <sigc++/sigc++.h>

#include <gtest/gtest.h>

TEST(DependencySmoke, LuaChunkReturnsAValue)
{
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "local a = 40 return a + 2"), LUA_OK);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_close(L);
}

namespace {
struct Listener : sigc::trackable {
    int calls = 0;
    void On(int v) { calls += v; }
};
}  // namespace

TEST(DependencySmoke, SignalReachesSlotAndDestroyedTrackableIsDisconnected)
{
    sigc::signal<void(int)> changed;
    int seen = 0;
    {
        Listener l;
        changed.connect(sigc::mem_fun(l, &Listener::On));
        changed.connect([&seen](int v) { seen = v; });
        changed.emit(3);
        EXPECT_EQ(l.calls, 3);
        EXPECT_EQ(changed.size(), 2u);
    }
    EXPECT_EQ(changed.size(), 1u);
    changed.emit(7);
    EXPECT_EQ(seen, 7);
}
