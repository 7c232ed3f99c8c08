// The bitmap reader of the player's logos on arbitrary bytes: a size it takes is inside its
// limits, and the pixels it reads are exactly width x height.
#include "Frontend2D/BmpPicture.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Bitmap(int w, int h, int bits)
{
    std::string s = "BM";
    const auto put = [&s](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * (bits / 8) + 3) / 4 * 4;
    put(54 + stride * static_cast<std::uint32_t>(h), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(w), 4);
    put(static_cast<std::uint32_t>(h), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    s.append(stride * static_cast<std::uint32_t>(h), '\x5a');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("logo_bitmap_fuzz");
    NTestSupport::WriteFuzzSeed(folder, "logo.bmp", Bitmap(96, 64, 24));
    NTestSupport::WriteFuzzSeed(folder, "odd.bmp", Bitmap(5, 3, 32));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int w = 0, h = 0;
    const bool sized = NBmpPicture::ReadSize(data, size, w, h);
    NBmpPicture::SPicture picture;
    const bool read = NBmpPicture::Read(data, size, picture);
    if (sized != read)
        __builtin_trap();
    if (read &&
        (w < 1 || h < 1 || w > NBmpPicture::MAX_SIDE || h > NBmpPicture::MAX_SIDE || picture.width != w ||
         picture.height != h || picture.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)))
        __builtin_trap();
    return 0;
}
