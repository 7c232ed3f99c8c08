// How the recording backend writes numbers into its call log: colours as eight hex digits,
// every other number as printf's shortest form.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace NVantorra::NEngine {

inline std::string Hex(std::uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

inline std::string Num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

}  // namespace NVantorra::NEngine
