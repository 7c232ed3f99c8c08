// The reader of the Lua table texts that the savegame keeps: each of its refusals on a text that
// breaks exactly one rule of the grammar, and the limits that it accepts.
#include "Missions/Script/CLuaText.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LuaTextReader : public ::testing::Test {
protected:
    void TearDown() override { lua_close(m_state); }

    // The error text of reading "v = ..." ("" when it is read), checking that a refusal pushes nothing.
    std::string Read(const std::string& text)
    {
        const int top = lua_gettop(m_state);
        try {
            ReadLuaAssignment(m_state, text, "v");
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(lua_gettop(m_state), top) << text;
            return e.GetText();
        }
        EXPECT_EQ(lua_gettop(m_state), top + 1) << text;
        return "";
    }

    static std::string Nested(int levels)
    {
        std::string text = "v = ";
        for (int i = 0; i < levels; ++i)
            text += "{[1] = ";
        text += "1";
        text.append(std::size_t(levels), '}');
        return text;
    }

    lua_State* m_state = luaL_newstate();
};

std::string Refusal(const char* what, unsigned at)
{
    return "ReadLuaValue - bad saved table text (" + std::string(what) + ") at " + std::to_string(at);
}

TEST_F(LuaTextReader, EachRuleOfTheGrammarRefusesWithItsOwnName)
{
    struct {
        const char* label;
        std::string text;
        std::string error;
    } rows[] = {
        {"another global's name", "w = 1", Refusal("name", 0)},
        {"no equals sign", "v 1", Refusal("punctuation", 2)},
        {"nothing after the equals sign", "v = ", Refusal("value", 4)},
        {"a function marker as the value", "v = ( C function )", Refusal("value", 18)},
        {"a second value", "v = 1 2", Refusal("end", 6)},
        {"a word", "v = x", Refusal("number", 4)},
        {"a float with two points", "v = 1.2.3", Refusal("number", 9)},
        {"an integer one above the largest", "v = 9223372036854775808", Refusal("number", 23)},
        {"an integer one below the smallest", "v = -9223372036854775809", Refusal("number", 24)},
        {"a text without its closing quote", "v = \"abc", Refusal("text", 8)},
        {"an escaped byte of 256", "v = \"\\256\"", Refusal("text", 9)},
        {"a key without its closing bracket", "v = {[1 = 2}", Refusal("punctuation", 8)},
        {"an entry without its equals sign", "v = {[1] 2}", Refusal("punctuation", 9)},
        {"a key that is a word", "v = {[x] = 2}", Refusal("number", 6)},
        {"a table without its closing brace", "v = {[1] = 2", Refusal("punctuation", 12)},
        {"a table nested one deeper than allowed", Nested(101), Refusal("depth", 4 + 100 * 7)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Read(r.text), r.error) << r.label;
}

TEST_F(LuaTextReader, TheLimitsThemselvesAreRead)
{
    struct {
        const char* label;
        std::string text;
    } rows[] = {
        {"the largest integer", "v = 9223372036854775807"},
        {"the smallest integer", "v = -9223372036854775808"},
        {"an escaped byte of 255", "v = \"\\255\""},
        {"a table nested as deep as allowed", Nested(100)},
        {"a closing zero byte and what follows it", std::string("v = 1\0x", 7)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Read(r.text), "") << r.label;
    lua_pop(m_state, lua_gettop(m_state));
    Read("v = \"\\255\"");
    std::size_t n = 0;
    const char* s = lua_tolstring(m_state, -1, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 255u);
    lua_pop(m_state, 1);
    Read("v = -9223372036854775808");
    EXPECT_EQ(lua_tointeger(m_state, -1), LUA_MININTEGER);
}

// The reader needs three free stack slots for each value; a stack with two left is refused before
// the reader pushes anything, one with three reads the value.
TEST_F(LuaTextReader, AValueNeedsThreeFreeStackSlots)
{
    while (lua_checkstack(m_state, 3))
        lua_pushnil(m_state);
    const int full = lua_gettop(m_state);
    EXPECT_EQ(Read("v = 1"), Refusal("depth", 4));
    lua_pop(m_state, 1);
    EXPECT_EQ(Read("v = 1"), "");
    EXPECT_EQ(lua_gettop(m_state), full);
}

}  // namespace
