// Turns mission scripts written for the old Lua 4.0 dialect into Lua 5.4 source that behaves as
// they did there:
// - "%name" (the value of an enclosing local, an upvalue) reads the local itself;
// - "for k, v in t do" walks the table t in sorted key order (__tm_pairs);
// - "a / b" divides integers truncating toward zero (__tm_div), floats as floats;
// - comments end at the line end ("--[[" opens no block comment).
// Line breaks are kept, so error lines name the line of the original text.
#pragma once

#include <string>

class CLuaTranslator {
public:
    static constexpr const char* DIV_HELPER = "__tm_div";
    static constexpr const char* PAIRS_HELPER = "__tm_pairs";

    static std::string Translate(const std::string& source);
};
