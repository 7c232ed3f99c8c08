// Demo data entry for plain pictures: every line "<file> <width> <height> <RRGGBB> [<RRGGBB>]" of
// data/pictures.txt becomes a picture of that size (1 to 2048 pixels each way) in that colour,
// or shading from the first colour at the top to the second at the bottom: a PNG, or a Windows
// bitmap for a name ending in ".bmp". These are the pictures the screens show until painted
// ones take their place, and the window's background.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace NDemoData {

namespace {

void WritePictures(const SContext& context)
{
    ForEachDataLine(
        ReadText(context.source / "pictures.txt"), "pictures.txt",
        [&](std::istringstream& words, const LineFault& fail) {
            std::string file, colour, bottom, rest;
            int width = 0, height = 0;
            if (!(words >> file >> width >> height >> colour))
                fail("a picture is: file width height RRGGBB [RRGGBB]");
            if ((words >> bottom) && (words >> rest))
                fail("a picture is: file width height RRGGBB [RRGGBB]");
            if (width < 1 || height < 1 || width > 2048 || height > 2048)
                fail("width and height are 1 to 2048");
            if (bottom.empty())
                bottom = colour;
            for (const std::string* c : {&colour, &bottom})
                if (c->size() != 6 || c->find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail("the colour is six hexadecimal digits");
            if (file.find("..") != std::string::npos || file.front() == '/')
                fail("the file stays inside the data");
            const std::uint32_t top = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
            const std::uint32_t low = static_cast<std::uint32_t>(std::stoul(bottom, nullptr, 16));
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y) {
                std::uint32_t argb = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int a = static_cast<int>((top >> shift) & 0xff), b = static_cast<int>((low >> shift) & 0xff);
                    const int c = height > 1 ? a + (b - a) * y / (height - 1) : a;
                    argb |= static_cast<std::uint32_t>(c) << shift;
                }
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, argb);
            }
            const bool bitmap = file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
            WriteBytes(context.output / file, bitmap ? NVelData::BitmapBytes(width, height, pixels)
                                                     : NVelData::PngBytes(width, height, pixels));
        });
}

const bool regPictures = RegisterEntry("pictures", WritePictures);

}  // namespace

}  // namespace NDemoData
