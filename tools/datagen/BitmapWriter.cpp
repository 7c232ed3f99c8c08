/*
 * Builds a Windows bitmap in a byte string: the two headers, then a palette for 8-bit pictures,
 * then the pixel rows. Sizes and offsets are worked out first, because the headers state them
 * before the data they describe. Put16 and Put32 append the numbers low byte first, whatever the
 * host's byte order.
 */
#include "datagen/BitmapWriter.h"

#include <algorithm>
#include <stdexcept>

namespace NVelData {

namespace {

void Put16(std::string& s, std::uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}

// The low half goes first, so 0x11223344 is stored as 44 33 22 11.
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

}  // namespace

std::string BitmapBytes(int width, int height, const std::vector<std::uint32_t>& pixels, int bits)
{
    if (width < 1 || height < 1 || pixels.size() != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument("bitmap: the pixels do not fill the picture");
    if (bits != 8 && bits != 24 && bits != 32)
        throw std::invalid_argument("bitmap: 8, 24 or 32 bits a pixel");
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        // Alpha is forced to opaque before the search, so pixels differing only in alpha share one
        // palette entry.
        for (std::uint32_t p : pixels)
            if (std::find(palette.begin(), palette.end(), p | 0xFF000000u) == palette.end())
                palette.push_back(p | 0xFF000000u);
        if (palette.size() > 256)
            throw std::invalid_argument("bitmap: more than 256 colours for 8 bits");
    }
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const std::uint32_t stride = (std::uint32_t(width) * std::uint32_t(bits) + 31) / 32 * 4;
    // 14 bytes of file header and 40 of info header, then 4 for each palette colour.
    const std::uint32_t offset = 54 + std::uint32_t(palette.size()) * 4;
    std::string s = "BM";
    Put32(s, offset + stride * std::uint32_t(height));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, std::uint32_t(width));
    // A positive height tells readers that the bottom row comes first, which the loop below
    // follows.
    Put32(s, std::uint32_t(height));
    Put16(s, 1);
    Put16(s, std::uint32_t(bits));
    Put32(s, 0);
    Put32(s, stride * std::uint32_t(height));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, std::uint32_t(palette.size()));
    Put32(s, 0);
    for (std::uint32_t c : palette)
        Put32(s, c & 0x00FFFFFFu);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = s.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (bits == 8) {
                const auto at = std::find(palette.begin(), palette.end(), c | 0xFF000000u) - palette.begin();
                s.push_back(static_cast<char>(at));
                continue;
            }
            s.push_back(static_cast<char>(c & 0xff));
            s.push_back(static_cast<char>((c >> 8) & 0xff));
            s.push_back(static_cast<char>((c >> 16) & 0xff));
            if (bits == 32)
                s.push_back(static_cast<char>(c >> 24));
        }
        s.append(start + stride - s.size(), '\0');
    }
    return s;
}

}  // namespace NVelData
