/*
 * Folds a text byte by byte into a number below kHashNameModulus; "AB" gives 65 * 64 + 66 = 4226.
 */
#include "Src/HashName.h"

namespace NVelLib {

std::uint32_t HashName(std::string_view text)
{
    std::uint32_t h = 0;
    for (char c : text) {
        const std::int32_t b = static_cast<signed char>(c);
        h = (h * 64u + static_cast<std::uint32_t>(b)) % kHashNameModulus;
    }
    return h;
}

std::uint32_t HashName(const char* text)
{
    return text ? HashName(std::string_view(text)) : 0u;
}

}  // namespace NVelLib
