// Windows bitmaps (.bmp) read from bytes or from a file: the one reader of the engine's pictures,
// the window's background picture and the player's own logos. Every offset and length is checked
// against the bytes there are; what each reader takes beyond the plain 24- and 32-bit pictures
// is said by its rules.
#pragma once

#include "Win32Window.h"

#include <cstddef>
#include <cstdint>

namespace NWin32 {

struct BitmapRules {
    // 8-bit pictures with their colour table (an index outside the table refuses the picture).
    bool palette = true;
    // 32-bit pictures with bit fields (compression 3), read as plain blue, green, red, alpha.
    bool bitFields = false;
    // A 32-bit picture keeps its fourth byte as alpha when any pixel has some; false makes every
    // picture opaque.
    bool keepAlpha = true;
    // The last row may end without its padding to four bytes.
    bool shortLastRow = false;
};

// The rules of the engine's image reader and of the window's background picture.
constexpr BitmapRules kPictureBitmap{};
// The player's own bitmaps (company logos, the run folder's "0.bmp"): 24 or 32 bits, opaque.
constexpr BitmapRules kLogoBitmap{false, true, false, true};

// The sides of a bitmap the rules take: "BM", an info header of 40 bytes or more, one plane,
// uncompressed, sides 1 to kMaxBitmapSide (a negative height stores the rows top down), pixels
// behind the headers and every row inside the bytes. False for anything else.
bool ReadBitmapSize(const void* bytes, std::size_t size, const BitmapRules& rules, int& width, int& height);
// The same and the pixels (0xAARRGGBB, top row first); a refusal leaves the picture empty.
bool ReadBitmap(const void* bytes, std::size_t size, const BitmapRules& rules, Picture& picture);
// A file read whole and taken as above; a file larger than a bitmap of the largest side at 32
// bits with its headers is refused unread.
bool ReadBitmapFile(const char* path, const BitmapRules& rules, Picture& picture);

}  // namespace NWin32
