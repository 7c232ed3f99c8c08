// Helpers the sea battle's save blocks share: floats kept as their 32-bit pattern, and the
// refusal numbers of the readers.
#pragma once

#include <bit>
#include <cstdint>

constexpr const char* SHIP_MODULE = "ShipLocal";
constexpr std::int32_t BAD_SHIP_TYPE = 1;
constexpr std::int32_t BAD_STATE_VALUE = 2;
constexpr std::int32_t BAD_TARGET_SLOT = 3;
constexpr std::int32_t BAD_MUNITION = 4;
constexpr std::int32_t BAD_SIDE = 5;
constexpr std::int32_t BAD_COUNT = 6;
constexpr std::int32_t BAD_NUMBER = 7;

// One float field, stored as its bit pattern (little-endian like every value).
template <class V>
void F32(V& v, float& f)
{
    std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    v.U32(u);
    if constexpr (V::IS_READER)
        f = std::bit_cast<float>(u);
}

template <class V, std::size_t N>
void F32(V& v, float (&f)[N])
{
    for (float& e : f)
        F32(v, e);
}

// A float read back must be a number: a saved NaN or infinity is refused.
template <class V>
void F32Finite(V& v, float& f, const char* module, std::int32_t number)
{
    F32(v, f);
    if constexpr (V::IS_READER)
        v.Check(f == f && f < 1e30f && f > -1e30f, module, number);
}
