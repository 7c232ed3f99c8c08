// Windows bitmaps (".bmp"): the player's logos and the pictures tests and fuzz seeds give the
// engine's image reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NVelData {

// The bytes of an uncompressed bitmap of width x height pixels (0xAARRGGBB, rows top down),
// stored bottom up: 24 bits a pixel (the alpha dropped), 32 bits (the alpha kept) or 8 bits with
// a palette of the picture's colours in their first order (throws std::invalid_argument for
// more than 256 colours, another depth or pixels that do not fill the picture).
std::string BitmapBytes(int width, int height, const std::vector<std::uint32_t>& pixels, int bits = 24);

}  // namespace NVelData
