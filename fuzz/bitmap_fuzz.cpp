// Windows bitmaps (the window's background picture) on arbitrary bytes: a bitmap is read or
// refused; one read has sides of 1 to the largest side and a pixel for each of them, and
// stretches to the game's picture size. Seeded with bitmaps of our own writer, bottom up and
// top down.
#include "datagen/VelDataWriters.h"
#include "support/FuzzSeeds.h"

#include "Win32Window.h"
#include "WindowsBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("bitmap_fuzz");
    const std::vector<std::uint32_t> pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u,
                                               0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF000000u};
    NTestSupport::WriteFuzzSeed(seeds, "bottom_up", NVelData::BitmapBytes(3, 2, pixels));
    NTestSupport::WriteFuzzSeed(seeds, "top_down", NVelData::BitmapBytes(2, 3, pixels, 24, true));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    NWin32::Picture picture;
    if (!NWin32::DecodeBitmap(data, size, picture)) {
        if (!picture.Empty())
            __builtin_trap();  // a refusal leaves no picture
        return 0;
    }
    if (picture.width < 1 || picture.height < 1 || picture.width > NWin32::kMaxBitmapSide ||
        picture.height > NWin32::kMaxBitmapSide ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        __builtin_trap();
    const NWin32::Picture shown = NWin32::StretchPicture(picture, 64, 48);
    if (shown.pixels.size() != 64u * 48u)
        __builtin_trap();
    return 0;
}
