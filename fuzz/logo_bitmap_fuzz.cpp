// The bitmap reader of the player's logos on arbitrary bytes: a size it takes is inside its
// limits, and the pixels it reads are exactly width x height.
#include "Frontend2D/BmpPicture.h"
#include "support/BmpWriter.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("logo_bitmap_fuzz");
    NTestSupport::WriteFuzzSeed(folder, "logo.bmp", NTestSupport::BitmapBytes(96, 64, 24, '\x5a'));
    NTestSupport::WriteFuzzSeed(folder, "odd.bmp", NTestSupport::BitmapBytes(5, 3, 32, '\x5a'));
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
