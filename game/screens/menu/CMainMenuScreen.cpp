#include "screens/menu/CMainMenuScreen.h"

#include <algorithm>

namespace {

std::uint32_t Channel(int v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255) * 5) >> 3;
}

}  // namespace

void CMainMenuScreen::ToneSepia(std::uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        const int red = static_cast<int>((p >> 16) & 0xff);
        const int green = static_cast<int>((p >> 8) & 0xff);
        const int blue = static_cast<int>(p & 0xff);
        const int y = (66 * red + 129 * green + 25 * blue + 128) >> 8;
        const int a = 298 * y;
        pixels[i] = 0xff000000u | (Channel((a + 6672) >> 8) << 16) | (Channel((a - 1400) >> 8) << 8) |
                    Channel((a - 9160) >> 8);
    }
}
