// The library's name hash: keys drawable names, object names, resources, part-map entries,
// tool-tip groups and performance counters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace NVelLib {

// Modulus of the name hash; every hash is below it.
inline constexpr std::uint32_t kHashNameModulus = 9999991u;

// h = ((h * 64 + b) as unsigned 32-bit) mod 9999991 over the bytes, each byte sign-extended
// (0x80..0xFF count as -128..-1). The empty text and a null pointer hash to 0.
std::uint32_t HashName(const char* text);
std::uint32_t HashName(std::string_view text);
inline std::uint32_t HashName(const std::string& text)
{
    return HashName(std::string_view(text));
}

}  // namespace NVelLib
