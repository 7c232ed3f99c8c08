// Demo data entry for videos: every line "<file> <width> <height> <frames> <fps> <RRGGBB>..." of
// data/videos.txt becomes a short video (frames of one colour each, cycling through the colours
// given) in the format the video box and the engine read (".mvx" and ".wmv" alike); a line whose
// last word is "harbour" in place of the colours becomes the painted harbour at dawn of the intro
// (CIntroPainter), titled in the system's DejaVu Serif Bold. Sizes are 2 to 1024 pixels and even,
// 1 to 1000 frames at 1 to 60 per second, 1 to 16 colours.
#include "datagen/CIntroPainter.h"
#include "datagen/DemoData.h"

#include "OrvaneMedia.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace NDemoData {

namespace {

const char* const kTitleFace = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

void WriteVideos(const SContext& context)
{
    ForEachDataLine(
        ReadText(context.source / "videos.txt"), "videos.txt", [&](std::istringstream& words, const LineFault& fail) {
            std::string file;
            int width = 0, height = 0, frames = 0, fps = 0;
            if (!(words >> file >> width >> height >> frames >> fps))
                fail("a video is: file width height frames fps RRGGBB...");
            std::vector<std::uint32_t> colours;
            bool harbour = false;
            for (std::string c; words >> c;) {
                if (c == "harbour" && colours.empty() && !harbour) {
                    harbour = true;
                    continue;
                }
                if (harbour)
                    fail("nothing follows \"harbour\"");
                if (c.size() != 6 || c.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail("a colour is six hexadecimal digits");
                colours.push_back(0xFF000000u | static_cast<std::uint32_t>(std::stoul(c, nullptr, 16)));
            }
            if (width < 2 || height < 2 || width > 1024 || height > 1024 || width % 2 || height % 2)
                fail("width and height are even, 2 to 1024");
            if (frames < 1 || frames > 1000 || fps < 1 || fps > 60)
                fail("1 to 1000 frames at 1 to 60 per second");
            if (!harbour && (colours.empty() || colours.size() > 16))
                fail("1 to 16 colours");
            if (file.find("..") != std::string::npos || file.front() == '/')
                fail("the file stays inside the data");
            const auto path = context.output / file;
            std::filesystem::create_directories(path.parent_path());
            bool written = false;
            if (harbour) {
                const CIntroPainter painter(width, height, frames, kTitleFace, u"Tidemark 2");
                written = NOrvane::Media::WriteVideo(
                    path.string(), width, height, frames, fps,
                    [&painter](int frame, std::vector<std::uint32_t>& pixels) { painter.Paint(frame, pixels); });
            } else {
                written = NOrvane::Media::WriteTestVideo(path.string(), width, height, frames, fps, colours.data(),
                                                         static_cast<int>(colours.size()));
            }
            if (!written)
                fail("the video could not be written");
        });
}

const bool regVideos = RegisterEntry("videos", WriteVideos);

}  // namespace

}  // namespace NDemoData
