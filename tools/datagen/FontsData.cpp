// Demo data entry for fonts: every line "<font file> <TrueType face> <size>" of data/fonts.txt
// becomes a TrueType font file of that pixel size (1 to 200) whose face is copied into fonts/
// from the system's DejaVu fonts (package fonts-dejavu-core). The face is a plain file name of
// that folder; the font file stays inside the data.
#include "datagen/DemoData.h"

#include "Support/CFont.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

const std::filesystem::path kFaces = "/usr/share/fonts/truetype/dejavu";

void WriteFonts(const SContext& context)
{
    ForEachDataLine(ReadText(context.source / "fonts.txt"), "fonts.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string file, face, rest;
                        int size = 0;
                        if (!(words >> file >> face >> size) || (words >> rest))
                            fail("a font is: file face size");
                        if (size < 1 || size > 200)
                            fail("the size is 1 to 200 pixels");
                        if (file.find("..") != std::string::npos || file.front() == '/' || file.front() == '\\')
                            fail("the file stays inside the data");
                        if (face.find_first_of("/\\") != std::string::npos || face.rfind("DejaVu", 0) != 0 ||
                            std::filesystem::path(face).extension() != ".ttf")
                            fail("the face is a DejaVu .ttf file named without a folder");
                        const std::filesystem::path from = kFaces / face;
                        if (!std::filesystem::is_regular_file(from))
                            fail("the face " + from.string() + " is not installed");
                        const std::filesystem::path to = context.output / "fonts" / face;
                        std::filesystem::create_directories(to.parent_path());
                        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
                        const std::filesystem::path out = context.output / DiscName(file);
                        std::filesystem::create_directories(out.parent_path());
                        const std::string resource = std::filesystem::path(DiscName(file)).stem().string();
                        if (!NVelLib::CFont::CreateTruetype(("fonts/" + face).c_str(), resource.c_str(), 0, size,
                                                            out.string().c_str()))
                            fail("cannot write " + out.string());
                    });
}

const bool regFonts = RegisterEntry("fonts", WriteFonts);

}  // namespace

}  // namespace NDemoData
