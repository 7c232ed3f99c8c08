/*
 * Decodes an uncompressed Windows bitmap held in memory or in a file into 32-bit pixels, top row
 * first, with alpha in the highest byte and blue in the lowest. The size query and the pixel
 * reader both go through Parse, which checks the headers and the extent of the pixel data before a
 * pixel is read. BitmapRules decides which variants a caller accepts. The file reader loads the
 * whole file and hands it to the memory reader.
 */
#include "WindowsBitmap.h"

#include <fstream>
#include <vector>

namespace NWin32 {

namespace {

constexpr std::size_t FILE_HEADER = 14;

std::uint32_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Le32(const std::uint8_t* p)
{
    // Lowest byte first, whatever the host's byte order: 36 00 00 00 in hex gives 54.
    return Le16(p) | Le16(p + 2) << 16;
}

struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::size_t offset = 0;
    std::size_t stride = 0;
    std::vector<std::uint32_t> palette;
};

// Expects a fresh Layout, since palette entries are appended. On false, out may be partly filled,
// so both callers drop it.
bool Parse(const std::uint8_t* b, std::size_t size, const BitmapRules& rules, Layout& out)
{
    // The file header and at least the 40-byte information header.
    if (b == nullptr || size < FILE_HEADER + 40 || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t offset = Le32(b + 10);
    const std::uint32_t infoSize = Le32(b + 14);
    // Subtracting from size cannot wrap, because size is already known to be at least 54.
    if (infoSize < 40 || infoSize > size - FILE_HEADER)
        return false;
    const auto width = static_cast<std::int32_t>(Le32(b + 18));
    const auto height = static_cast<std::int32_t>(Le32(b + 22));
    const std::uint32_t planes = Le16(b + 26);
    const std::uint32_t bits = Le16(b + 28);
    const std::uint32_t compression = Le32(b + 30);
    const std::uint32_t coloursUsed = Le32(b + 46);
    if (planes != 1 || (bits != 24 && bits != 32 && !(bits == 8 && rules.palette)))
        return false;
    if (!(compression == 0 || (compression == 3 && bits == 32 && rules.bitFields)))
        return false;
    // INT32_MIN has no positive side: the range test comes before the sign is taken off.
    if (width < 1 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.topDown = height < 0;
    out.bits = bits;
    if (bits == 8) {
        // A count of 0 stands for the full 256 entries.
        const std::uint32_t count = coloursUsed == 0 ? 256 : coloursUsed;
        const std::size_t start = FILE_HEADER + std::size_t(infoSize);
        if (count > 256 || start + std::size_t(count) * 4 > size)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* q = b + start + std::size_t(i) * 4;
            // Entries are stored blue, green, red; the fourth byte is ignored and the colour made
            // opaque. Bytes 10 20 30 00 become 0xFF302010.
            out.palette.push_back(0xFF000000u | std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0]);
        }
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits fill 15 bytes and take 16.
    out.stride = (std::size_t(width) * bits + 31) / 32 * 4;
    out.offset = offset;
    if (offset < FILE_HEADER + infoSize || offset > size)
        return false;
    // With shortLastRow the final row may lack its padding, so in that example 15 bytes suffice
    // instead of 16.
    const std::size_t lastRow = rules.shortLastRow ? std::size_t(width) * bits / 8 : out.stride;
    return size - offset >= out.stride * std::size_t(out.height - 1) + lastRow;
}

}  // namespace

bool ReadBitmapSize(const void* bytes, std::size_t size, const BitmapRules& rules, int& width, int& height)
{
    Layout l;
    if (!Parse(static_cast<const std::uint8_t*>(bytes), size, rules, l))
        return false;
    width = l.width;
    height = l.height;
    return true;
}

bool ReadBitmap(const void* bytes, std::size_t size, const BitmapRules& rules, Picture& picture)
{
    // Cleared first and filled only at the end, so each failure leaves an empty picture.
    picture = Picture();
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    Layout l;
    if (!Parse(b, size, rules, l))
        return false;
    std::vector<std::uint32_t> out(std::size_t(l.width) * std::size_t(l.height));
    bool anyAlpha = false;
    for (int y = 0; y < l.height; ++y) {
        // Bottom-up files store the last row first: with height 3, y 0 reads stored row 2.
        const std::uint8_t* row = b + l.offset + l.stride * std::size_t(l.topDown ? y : l.height - 1 - y);
        std::uint32_t* dst = out.data() + std::size_t(y) * std::size_t(l.width);
        for (int x = 0; x < l.width; ++x) {
            if (l.bits == 8) {
                const std::uint8_t index = row[x];
                // The palette may hold fewer than 256 colours, and one pixel beyond it refuses the
                // whole bitmap.
                if (index >= l.palette.size())
                    return false;
                dst[x] = l.palette[index];
            } else {
                const std::uint8_t* q = row + std::size_t(x) * (l.bits / 8);
                // Without keepAlpha this is 0xFF, which also sets anyAlpha and so skips the pass
                // after the loop.
                const std::uint32_t alpha = l.bits == 32 && rules.keepAlpha ? q[3] : 0xFFu;
                dst[x] = alpha << 24 | std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
                anyAlpha = anyAlpha || alpha != 0;
            }
        }
    }
    // 32-bit bitmaps mostly leave the fourth byte 0: without any alpha the picture is opaque.
    if (l.bits == 32 && !anyAlpha)
        for (std::uint32_t& p : out)
            p |= 0xFF000000u;
    picture.width = l.width;
    picture.height = l.height;
    picture.pixels = std::move(out);
    return true;
}

bool ReadBitmapFile(const char* path, const BitmapRules& rules, Picture& picture)
{
    picture = Picture();
    if (path == nullptr || *path == '\0')
        return false;
    // Opened at the end so that tellg gives the length; the read needs the seek back to 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff length = in.tellg();
    // Bounds the allocation below: the largest square at 4 bytes a pixel, plus 4096 bytes for what
    // precedes the pixels.
    constexpr std::streamoff LARGEST = std::streamoff(kMaxBitmapSide) * kMaxBitmapSide * 4 + 4096;
    if (length <= 0 || length > LARGEST)
        return false;
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        return false;
    return ReadBitmap(bytes.data(), bytes.size(), rules, picture);
}

}  // namespace NWin32
