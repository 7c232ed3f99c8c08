// The script names a town visit walks: kept from one visit to the next, they must follow every
// change of the script table's keys, also one that leaves the count as it was.
#include "Missions/CMission.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KeptScriptNamesTest : public ::testing::Test {
protected:
    void SetUp() override { m_state = luaL_newstate(); }
    void TearDown() override { lua_close(m_state); }

    // The kept names of the global table "s" after running the text, checking the stack is left.
    std::vector<std::string> NamesAfter(const char* text)
    {
        EXPECT_EQ(luaL_dostring(m_state, text), LUA_OK) << text;
        lua_getglobal(m_state, "s");
        const int top = lua_gettop(m_state);
        std::vector<std::string> names = KeptScriptNames(m_state, -1);
        EXPECT_EQ(lua_gettop(m_state), top) << text;
        lua_settop(m_state, 0);
        return names;
    }

    lua_State* m_state = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(KeptScriptNamesTest, FollowEveryChangeOfTheKeys)
{
    struct SCase {
        const char* change;
        Names names;
    };
    const SCase cases[] = {
        {"s = {b = 1, a = 2, c = 3}", {"a", "b", "c"}},
        {"", {"a", "b", "c"}},
        // The same keys after the table grew: walked in another order, the same list.
        {"s.x = 0 s.y = 0 s.z = 0 s.x = nil s.y = nil s.z = nil", {"a", "b", "c"}},
        // Same count, one key replaced: a count check alone keeps the old list.
        {"s.b = nil s.d = 4", {"a", "c", "d"}},
        {"s.e = 5", {"a", "c", "d", "e"}},
        {"s.a = nil", {"c", "d", "e"}},
        // Another table of the same keys gives the same list.
        {"s = {e = 0, d = 0, c = 0}", {"c", "d", "e"}},
        // Byte order: capitals before small letters, a prefix before the longer name.
        {"s = {ab = 1, a = 1, B = 1}", {"B", "a", "ab"}},
        {"s = {}", {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(NamesAfter(c.change), c.names) << c.change;
}

TEST_F(KeptScriptNamesTest, ANonTextKeyIsAnErrorAlsoWhenTheOtherKeysAreKept)
{
    EXPECT_EQ(NamesAfter("s = {a = 1, b = 2}"), (Names{"a", "b"}));
    luaL_dostring(m_state, "s.b = nil s[1] = 2");
    lua_getglobal(m_state, "s");
    EXPECT_ANY_THROW(KeptScriptNames(m_state, -1));
    lua_settop(m_state, 0);
    EXPECT_EQ(NamesAfter("s[1] = nil s.c = 3"), (Names{"a", "c"}));
}

}  // namespace
