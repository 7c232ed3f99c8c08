// Windows bitmaps for the tests and fuzz seeds of the bitmap reader: the 54-byte headers of an
// uncompressed picture (a negative height stores the top row first) and rows of one byte value.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace NTestSupport {

inline void PutLittleEndian(std::string& s, std::size_t at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string BitmapBytes(int width, int height, int bits = 24, char fill = '\x40')
{
    const std::uint32_t stride =
        (static_cast<std::uint32_t>(std::abs(width)) * static_cast<std::uint32_t>(bits / 8) + 3) / 4 * 4;
    const auto rows = static_cast<std::uint32_t>(std::abs(height));
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    PutLittleEndian(s, 2, 54 + stride * rows, 4);
    PutLittleEndian(s, 10, 54, 4);
    PutLittleEndian(s, 14, 40, 4);
    PutLittleEndian(s, 18, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(s, 22, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(s, 26, 1, 2);
    PutLittleEndian(s, 28, static_cast<std::uint32_t>(bits), 2);
    s.append(stride * rows, fill);
    return s;
}

}  // namespace NTestSupport
