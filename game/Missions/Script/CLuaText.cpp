/*
 * Writes a Lua table as source-like text and parses that text back into a table without running
 * it. On the way out, WriteTable walks the sorted keys recursively, using Scalar, Quote and
 * FloatText for the leaves. On the way in, CReader goes through the text once by recursive
 * descent, with m_pos as its cursor, and builds the values on the Lua stack. The two halves share
 * the escape rules, the number forms and MAX_DEPTH, so a change to one needs its counterpart in
 * the other. ConvertOldNumberText works on plain text and does not touch Lua.
 */
#include "Missions/Script/CLuaText.h"

#include "Missions/Script/ScriptLibrary.h"

#include "OrvaneException.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Shared by both directions: the writer drops a table that would sit at depth 100, and the reader
// refuses one there. Depths 0 to 99 therefore survive a round trip.
constexpr int MAX_DEPTH = 100;

void Quote(const char* s, std::size_t n, std::string& out)
{
    out += '"';
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            char buffer[8];
            // Three digits are always written, so a digit that follows is not taken into the
            // escape: byte 1 followed by "2" gives \0012, and String() stops after 001.
            std::snprintf(buffer, sizeof buffer, "\\%03u", unsigned(c));
            out += buffer;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

// A float literal that reads back as the same float.
std::string FloatText(double v)
{
    if (std::isnan(v))
        return "(0/0)";
    // The literal is beyond the range of a double, so strtod turns it back into infinity when the
    // text is read.
    if (std::isinf(v))
        return v > 0 ? "1e999" : "-1e999";
    char buffer[40];
    // Seventeen significant digits are enough to restore any double exactly. A whole value such as
    // 3 prints as "3" and needs the ".0" added below, or Number() would read it as an integer.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    std::string s = buffer;
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return s;
}

// The value at the top (key or value) as text; false when it has no form here.
bool Scalar(lua_State* L, int position, std::string& out)
{
    switch (lua_type(L, position)) {
    case LUA_TNUMBER:
        if (lua_isinteger(L, position))
            out += std::to_string(static_cast<long long>(lua_tointeger(L, position)));
        else
            out += FloatText(lua_tonumber(L, position));
        return true;
    case LUA_TSTRING: {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, position, &n);
        Quote(s, n, out);
        return true;
    }
    case LUA_TBOOLEAN:
        out += lua_toboolean(L, position) ? "true" : "false";
        return true;
    default:
        return false;
    }
}

// Expects the table on top of the stack and leaves it there. path holds the tables open from the
// root down to this one, so a cycle is cut, while a table that merely appears in two places is
// written twice.
void WriteTable(lua_State* L, int depth, std::vector<const void*>& path, std::string& out)
{
    const int table = lua_gettop(L);
    out += "{\n";
    path.push_back(lua_topointer(L, table));
    // Leaves an array of the keys on top, which the loop walks by index with raw reads.
    PushSortedKeys(L, table);
    const int keys = lua_gettop(L);
    bool first = true;
    const lua_Integer n = lua_Integer(lua_rawlen(L, keys));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, keys, i);
        const int key = lua_gettop(L);
        // lua_rawget consumes a copy, so the key itself stays at its slot for Scalar.
        lua_pushvalue(L, key);
        lua_rawget(L, table);
        // The entry is built apart from out, so one that turns out to have no text form leaves
        // neither a fragment nor a stray comma behind.
        std::string entry(std::size_t(depth + 1), '\t');
        entry += '[';
        bool keep = Scalar(L, key, entry);
        entry += "] = ";
        if (keep) {
            if (lua_istable(L, -1)) {
                const void* p = lua_topointer(L, -1);
                bool seen = false;
                for (const void* q : path)
                    seen = seen || q == p;
                if (seen || depth + 1 >= MAX_DEPTH)
                    keep = false;
                else
                    WriteTable(L, depth + 1, path, entry);
            } else {
                keep = Scalar(L, -1, entry);
            }
        }
        if (keep) {
            if (!first)
                out += ",\n";
            out += entry;
            first = false;
        }
        // Drops the key and the value, whichever branch was taken.
        lua_settop(L, keys);
    }
    lua_settop(L, table);
    path.pop_back();
    out += "\n";
    out.append(std::size_t(depth), '\t');
    out += "}";
}

// A single-use parser that keeps a reference to the text, which must outlive it. A failure throws
// from wherever the cursor stands and may leave half-built tables on the stack; ReadLuaAssignment
// clears them.
class CReader {
public:
    CReader(lua_State* L, const std::string& text) : m_state(L), m_text(text) {}

    void Assignment(const char* name)
    {
        Space();
        const std::size_t n = std::strlen(name);
        // Only the first n characters are compared; a longer name that begins the same way then
        // fails at the '='.
        if (m_text.compare(m_pos, n, name) != 0)
            Fail("name");
        m_pos += n;
        Space();
        Expect('=');
        if (!Value(0))
            Fail("value");
        Space();
        // A zero byte after the value counts as the end of the text, and whatever follows it is
        // ignored.
        if (m_pos < m_text.size() && m_text[m_pos] == '\0')
            m_pos = m_text.size();
        if (m_pos != m_text.size()) {
            lua_pop(m_state, 1);
            Fail("end");
        }
    }

private:
    [[noreturn]] void Fail(const char* what) const
    {
        throw NOrvane::CException(0, "ReadLuaValue - bad saved table text (%s) at %u", what, unsigned(m_pos));
    }

    void Space()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool At(const char* word) const { return m_text.compare(m_pos, std::strlen(word), word) == 0; }

    void Expect(char c)
    {
        Space();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            Fail("punctuation");
        ++m_pos;
    }

    // Pushes one value; false (nothing pushed) for a function marker, whose entry is left out.
    bool Value(int depth)
    {
        Space();
        if (m_pos >= m_text.size())
            Fail("value");
        // Room for this value, and for a table's own slot and its next key; the stack does not
        // grow by itself.
        if (!lua_checkstack(m_state, 3))
            Fail("depth");
        const char c = m_text[m_pos];
        if (c == '{') {
            // Checked before descending, so nested braces in a text cannot drive the recursion
            // past the limit.
            if (depth >= MAX_DEPTH)
                Fail("depth");
            Table(depth);
            return true;
        }
        if (c == '"') {
            String();
            return true;
        }
        if (At("( C function )") || At("( LUA function )")) {
            // The marker's own closing parenthesis is the next one from the cursor.
            m_pos = m_text.find(')', m_pos) + 1;
            return false;
        }
        if (At("true") || At("false")) {
            const bool v = At("true");
            m_pos += v ? 4 : 5;
            lua_pushboolean(m_state, v);
            return true;
        }
        if (At("(0/0)")) {
            m_pos += 5;
            lua_pushnumber(m_state, std::nan(""));
            return true;
        }
        Number();
        return true;
    }

    void Number()
    {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
            ++m_pos;
        bool isFloat = false;
        bool digits = false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c >= '0' && c <= '9') {
                digits = true;
            } else if (c == '.' || c == 'e' || c == 'E') {
                // Any '.', 'e' or 'E' makes the number a float, so "12" and "12.0" come back as
                // different kinds. The scan is loose, and the strtod and strtoll checks below
                // refuse forms such as "1.2.3" that do not convert whole.
                isFloat = true;
            } else if ((c == '-' || c == '+') && (m_text[m_pos - 1] == 'e' || m_text[m_pos - 1] == 'E')) {
            } else {
                break;
            }
            ++m_pos;
        }
        if (!digits)
            Fail("number");
        const std::string s = m_text.substr(start, m_pos - start);
        char* end = nullptr;
        if (isFloat) {
            // Overflow is not an error here, because the writer's "1e999" relies on becoming
            // infinity.
            const double v = std::strtod(s.c_str(), &end);
            if (end == nullptr || *end != '\0')
                Fail("number");
            lua_pushnumber(m_state, v);
        } else {
            // strtoll sets errno on overflow but does not clear it, so an old value would make a
            // good number fail.
            errno = 0;
            const long long v = std::strtoll(s.c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || errno != 0)
                Fail("number");
            lua_pushinteger(m_state, lua_Integer(v));
        }
    }

    void String()
    {
        ++m_pos;
        std::string s;
        for (;;) {
            if (m_pos >= m_text.size())
                Fail("text");
            const char c = m_text[m_pos++];
            if (c == '"')
                break;
            // A backslash as the very last character is kept here, and the next round then fails
            // for want of a closing quote.
            if (c != '\\' || m_pos >= m_text.size()) {
                s += c;
                continue;
            }
            const char e = m_text[m_pos];
            if (e == '"' || e == '\\') {
                s += e;
                ++m_pos;
            } else if (e == 'n') {
                s += '\n';
                ++m_pos;
            } else if (e >= '0' && e <= '9') {
                unsigned v = 0;
                // Reads up to three decimal digits: \065 gives byte 65, and \300 is refused
                // because it exceeds 255.
                for (int k = 0; k < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'; ++k)
                    v = v * 10 + unsigned(m_text[m_pos++] - '0');
                if (v > 255)
                    Fail("text");
                s += char(v);
            } else {
                // Old saves wrote texts as they stood: a lone backslash is kept.
                s += '\\';
            }
        }
        lua_pushlstring(m_state, s.data(), s.size());
    }

    void Table(int depth)
    {
        ++m_pos;
        lua_newtable(m_state);
        // An absolute index, since the key and the value are pushed above the table.
        const int table = lua_gettop(m_state);
        Space();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return;
        }
        for (;;) {
            Expect('[');
            Space();
            if (m_pos < m_text.size() && m_text[m_pos] == '"')
                String();
            else if (At("true") || At("false"))
                Value(depth + 1);
            else
                Number();
            Expect(']');
            Expect('=');
            if (Value(depth + 1)) {
                // lua_rawset raises a Lua error for a nil or NaN key; testing first turns that
                // into the reader's own exception.
                if (lua_isnil(m_state, -2) ||
                    (lua_type(m_state, -2) == LUA_TNUMBER && std::isnan(lua_tonumber(m_state, -2))))
                    Fail("key");
                lua_rawset(m_state, table);
            } else {
                // A function marker pushed no value, so only the key has to go.
                lua_pop(m_state, 1);
            }
            Space();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                // After a comma another '[' is required, so a comma directly before the closing
                // brace is refused.
                ++m_pos;
                continue;
            }
            Expect('}');
            return;
        }
    }

    lua_State* m_state;
    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

std::string WriteLuaValue(lua_State* L)
{
    std::string out;
    if (!lua_istable(L, -1))
        return out;
    std::vector<const void*> path;
    // WriteTable works on the top slot, so it gets a second reference and the caller's value stays
    // where it was.
    lua_pushvalue(L, -1);
    WriteTable(L, 0, path, out);
    lua_pop(L, 1);
    return out;
}

void ReadLuaAssignment(lua_State* L, const std::string& text, const char* name)
{
    const int top = lua_gettop(L);
    try {
        CReader(L, text).Assignment(name);
    } catch (...) {
        // Removes the partial tables and keys of an aborted read before the exception travels on.
        lua_settop(L, top);
        throw;
    }
}

std::string ConvertOldNumberText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Looks at the output so far: a run starts only after a space or a minus sign, so the
        // digits in "[5" or "a12" are copied as they are.
        if (c >= '0' && c <= '9' && !out.empty() && (out.back() == ' ' || out.back() == '-')) {
            unsigned long v = 0;
            bool point = false;
            while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
                if (text[i] == '.')
                    point = true;
                else if (!point)
                    v = (v * 10 + unsigned(text[i] - '0')) & 0xffffffffu;
                ++i;
            }
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%d", int(std::uint32_t(v)));
            out += buffer;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
