// Windows bitmaps of the player's own (company logos, the run folder's "0.bmp"): the size from
// the headers and the pixels of an uncompressed 24- or 32-bit picture (or 32 bits with bit
// fields), opaque, every offset and length checked against the bytes there are. The platform's
// bitmap reader reads them by its logo rules.
#pragma once

#include "WindowsBitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NBmpPicture {

// Largest width or height taken.
constexpr int MAX_SIDE = NWin32::kMaxBitmapSide;

// ARGB, top row first, opaque.
using SPicture = NWin32::Picture;

// The size of a bitmap: "BM", an info header of 40 bytes or more, one plane, 24 or 32 bits
// uncompressed (or 32 bits with bit fields), sides 1 to MAX_SIDE and every row inside the bytes
// (the last one may lack its padding). False for anything else.
inline bool ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height)
{
    return NWin32::ReadBitmapSize(data, size, NWin32::kLogoBitmap, width, height);
}
// The same, and the pixels.
inline bool Read(const std::uint8_t* data, std::size_t size, SPicture& picture)
{
    return NWin32::ReadBitmap(data, size, NWin32::kLogoBitmap, picture);
}
// A file read whole and taken as above.
inline bool ReadFile(const std::string& path, SPicture& picture)
{
    return NWin32::ReadBitmapFile(path.c_str(), NWin32::kLogoBitmap, picture);
}

}  // namespace NBmpPicture
