/*
 * Turns the bytes of a Windows bitmap into a size or into opaque ARGB pixels with the top row
 * first. Parse checks the headers and works out where the rows lie. ReadSize and Read both go
 * through it, so they accept the same pictures, and Read copies pixels only after it has
 * succeeded. ReadFile loads a file whole and hands its bytes to Read.
 */
#include "Frontend2D/BmpPicture.h"

#include <fstream>
#include <iterator>

namespace NBmpPicture {

namespace {

// Each byte is widened before its shift, since a top byte of 128 or more would not fit a signed
// int shifted by 24.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct SLayout {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    int bytesPerPixel = 0;
    std::size_t offset = 0;
    std::size_t stride = 0;
};

bool Parse(const std::uint8_t* data, std::size_t size, SLayout& out)
{
    constexpr std::size_t FILE_HEADER = 14;
    // At least 54 bytes are certain from here on, which covers every header field read below and
    // keeps size - FILE_HEADER from wrapping.
    if (data == nullptr || size < FILE_HEADER + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const std::uint32_t offset = U32(data + 10);
    const std::uint32_t infoSize = U32(data + 14);
    if (infoSize < 40 || infoSize > size - FILE_HEADER)
        return false;
    const auto width = static_cast<std::int32_t>(U32(data + 18));
    const auto height = static_cast<std::int32_t>(U32(data + 22));
    const std::uint16_t planes = U16(data + 26);
    const std::uint16_t bits = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    if (planes != 1 || (bits != 24 && bits != 32))
        return false;
    if (!(compression == 0 || (compression == 3 && bits == 32)))
        return false;
    // The height's sign says which row comes first; INT32_MIN has no positive side.
    if (width < 1 || width > MAX_SIDE || height == 0 || height < -MAX_SIDE || height > MAX_SIDE)
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.bottomUp = height > 0;
    out.bytesPerPixel = bits / 8;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes, and (9 + 3) /
    // 4 * 4 gives a stride of 12.
    out.stride = (static_cast<std::size_t>(width) * out.bytesPerPixel + 3) / 4 * 4;
    out.offset = offset;
    if (offset < FILE_HEADER + infoSize || offset > size)
        return false;
    // The last row may end without its padding.
    const std::size_t needed =
        out.stride * static_cast<std::size_t>(out.height - 1) + static_cast<std::size_t>(width) * out.bytesPerPixel;
    // The offset is already known not to exceed size, so the subtraction cannot wrap. With stride
    // 12, 9 bytes of pixels and 2 rows, 21 bytes are enough.
    return size - offset >= needed;
}

}  // namespace

bool ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height)
{
    SLayout l;
    if (!Parse(data, size, l))
        return false;
    width = l.width;
    height = l.height;
    return true;
}

bool Read(const std::uint8_t* data, std::size_t size, SPicture& picture)
{
    SLayout l;
    if (!Parse(data, size, l))
        return false;
    picture.width = l.width;
    picture.height = l.height;
    picture.pixels.assign(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height), 0);
    for (int y = 0; y < l.height; ++y) {
        // In a bottom-up picture of 3 rows, output row 0 comes from stored row 2.
        const int row = l.bottomUp ? l.height - 1 - y : y;
        const std::uint8_t* p = data + l.offset + l.stride * static_cast<std::size_t>(row);
        std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width);
        for (int x = 0; x < l.width; ++x, p += l.bytesPerPixel)
            out[x] =
                0xff000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    return true;
}

bool ReadFile(const std::string& path, SPicture& picture)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A failed tellg gives -1 and is refused here along with empty files and those above 64 MiB,
    // before any memory is taken.
    if (length <= 0 || length > (std::streamoff(64) << 20))
        return false;
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        return false;
    return Read(bytes.data(), bytes.size(), picture);
}

}  // namespace NBmpPicture
