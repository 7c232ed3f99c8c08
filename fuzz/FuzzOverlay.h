// Turns a fuzz input into a variant of a valid file: a raw input is used when it starts like
// the file (so real files in the corpus work), otherwise its bytes are folded onto the valid
// base file and an odd-sized input also cuts it short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<std::uint8_t> FuzzOverlay(const std::vector<std::uint8_t>& base, const std::uint8_t* data,
                                             std::size_t size, const char* magic, std::size_t magicSize)
{
    if (size >= magicSize && data && std::memcmp(data, magic, magicSize) == 0)
        return std::vector<std::uint8_t>(data, data + size);
    std::vector<std::uint8_t> out = base;
    if (out.empty())
        return out;
    for (std::size_t i = 0; i < size; ++i)
        out[(i * 7919u) % out.size()] ^= data[i];
    if (size % 2 == 1)
        out.resize(size % out.size());
    return out;
}
