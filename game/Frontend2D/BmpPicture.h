// Windows bitmaps of the player's own (company logos, the run folder's "0.bmp"): the size from
// the headers and the pixels of an uncompressed 24- or 32-bit picture, every offset and length
// checked against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NBmpPicture {

// Largest width or height taken.
constexpr int MAX_SIDE = 4096;

struct SPicture {
    int width = 0;
    int height = 0;
    // ARGB, top row first, opaque.
    std::vector<std::uint32_t> pixels;
};

// The size of a bitmap: "BM", an info header of 40 bytes or more, one plane, 24 or 32 bits
// uncompressed (or 32 bits with bit fields), sides 1 to MAX_SIDE and every row inside the bytes.
// False for anything else.
bool ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// The same, and the pixels.
bool Read(const std::uint8_t* data, std::size_t size, SPicture& picture);
// A file read whole (at most 64 MiB) and taken as above.
bool ReadFile(const std::string& path, SPicture& picture);

}  // namespace NBmpPicture
