// The political map's region file on arbitrary bytes (the first two give the layer's width and
// height, the rest is the file): a file of another size paints nothing, and every pixel of one
// that fits is transparent or a nation's colour of a town that the table holds.
#include "screens/seamap/CPoliticalMap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int w = data[0] % 64, h = data[1] % 64;
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    const std::array<const CStadt*, CPoliticalMap::REGIONS> regions{};
    const std::vector<std::uint32_t> pixels = CPoliticalMap::RegionPixels(bytes, w, h, regions);
    if (bytes.size() != std::size_t(w) * std::size_t(h) || w == 0 || h == 0) {
        if (!pixels.empty())
            __builtin_trap();
        return 0;
    }
    if (pixels.size() != bytes.size())
        __builtin_trap();
    for (const std::uint32_t p : pixels)
        if (p != 0)  // no town in the table: every pixel is transparent
            __builtin_trap();
    return 0;
}
