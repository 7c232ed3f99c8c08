// Demo data entry for plain pictures: every line "<file> <width> <height> <RRGGBB>" of
// data/pictures.txt becomes a PNG of that size in that colour (1 to 2048 pixels each way), for
// the pictures the screens show until painted ones take their place.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

void WritePictures(const SContext& context)
{
    ForEachDataLine(
        ReadText(context.source / "pictures.txt"), "pictures.txt",
        [&](std::istringstream& words, const LineFault& fail) {
            std::string file, colour, rest;
            int width = 0, height = 0;
            if (!(words >> file >> width >> height >> colour) || (words >> rest))
                fail("a picture is: file width height RRGGBB");
            if (width < 1 || height < 1 || width > 2048 || height > 2048)
                fail("width and height are 1 to 2048");
            if (colour.size() != 6 || colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                fail("the colour is six hexadecimal digits");
            if (file.find("..") != std::string::npos || file.front() == '/')
                fail("the file stays inside the data");
            const std::uint32_t argb = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
            WriteBytes(context.output / file, NVelData::PngBytes(width, height, argb));
        });
}

const bool regPictures = RegisterEntry("pictures", WritePictures);

}  // namespace

}  // namespace NDemoData
