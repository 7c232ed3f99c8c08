/*
 * Checks the code that makes demo videos at two levels. The first test writes a videos.txt into a
 * temporary source folder, runs the "videos" entry from it into an output folder, and looks at the
 * files that come out or the exception that stops the run. The second paints intro frames straight
 * into pixel vectors and measures them statistically, by colour counts and mean brightness, so
 * that no reference picture is needed.
 */
#include "datagen/CIntroPainter.h"
#include "support/DemoDataEntry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(VideosData, EveryLineBecomesAVideoOfItsSizeAndBadLinesStopTheGenerator)
{
    NTestSupport::CTempFolder source{"videos_src"};
    NTestSupport::CTempFolder output{"videos_out"};
    // The accepted lines sit on limits which the bad lines below overstep by one step: 1024 passes
    // as the second number and 1026 fails, 60 passes as the fourth and 61 fails.
    source.Write("videos.txt",
                 "# waves\r\nvideos/w.mvx 2 1024 3 60 1E5A8C 28648F\r\nvideos/h.wmv 64 48 3 4 harbour\r\n");
    NTestSupport::DemoDataEntry("videos")({source.Path(), output.Path()});
    // file_size throws when the file is missing, so this also proves that the file exists.
    EXPECT_GT(std::filesystem::file_size(output.Path() / "videos" / "w.mvx"), 0u);
    EXPECT_GT(std::filesystem::file_size(output.Path() / "videos" / "h.wmv"), 0u);
    // Ends up with seventeen colours on an otherwise valid line, one of the lines the generator
    // must refuse.
    std::string many = "videos/x.mvx 2 2 1 1";
    for (int i = 0; i < 17; ++i)
        many += " 000000";
    for (const std::string& line : std::vector<std::string>{
             "videos/x.mvx 3 2 1 1 000000", "videos/x.mvx 2 1026 1 1 000000", "videos/x.mvx 0 2 1 1 000000",
             "videos/x.mvx 2 2 0 1 000000", "videos/x.mvx 2 2 1001 1 000000", "videos/x.mvx 2 2 1 61 000000",
             "videos/x.mvx 2 2 1 1", "videos/x.mvx 2 2 1 1 00000G", "../x.mvx 2 2 1 1 000000", many,
             "videos/x.mvx 2 2 1 1 harbour 000000", "videos/x.mvx 2 2 1 1 000000 harbour",
             "videos/x.mvx 2 2 1 1 harbour harbour", "videos/x.mvx 3 2 1 1 harbour"}) {
        SCOPED_TRACE(line);
        source.Write("videos.txt", line);
        EXPECT_THROW(NTestSupport::DemoDataEntry("videos")({source.Path(), output.Path()}), std::runtime_error);
    }
    // One look after the loop is enough, as no line in it may leave this file behind.
    EXPECT_FALSE(std::filesystem::exists(output.Path() / "videos" / "x.mvx"));
}

// The intro's harbour at dawn: every frame a picture of many colours, the night's first frame
// darker than the morning's last, the picture moving from frame to frame, and the title shown
// at the end but not at the start.
TEST(IntroPainter, TheHarbourLightensMovesAndShowsItsTitle)
{
    const int w = 160, h = 120, frames = 8;
    const NDemoData::CIntroPainter painter(w, h, frames, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                                           u"Tidemark 2");
    std::vector<std::vector<std::uint32_t>> shown(frames);
    for (int i = 0; i < frames; ++i) {
        painter.Paint(i, shown[static_cast<std::size_t>(i)]);
        ASSERT_EQ(shown[static_cast<std::size_t>(i)].size(), static_cast<std::size_t>(w * h));
        // The set drops repeated pixel values: of the 19200 pixels in a frame, more than 200 must
        // differ in colour.
        EXPECT_GT(std::set<std::uint32_t>(shown[static_cast<std::size_t>(i)].begin(),
                                          shown[static_cast<std::size_t>(i)].end())
                      .size(),
                  200u)
            << i;
        if (i > 0) {
            EXPECT_NE(shown[static_cast<std::size_t>(i)], shown[static_cast<std::size_t>(i - 1)]) << i;
        }
    }
    // Mean of the red, green and blue bytes over rows y0 up to but not including y1, from 0 to
    // 255; the top byte is ignored.
    const auto brightness = [&](const std::vector<std::uint32_t>& px, int y0, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
                sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
        return sum / (3.0 * w * (y1 - y0));
    };
    EXPECT_LT(brightness(shown.front(), 0, h / 2) + 40, brightness(shown.back(), 0, h / 2));
    // The title's gold (more red than blue by far) in the band where it stands.
    const auto gold = [&](const std::vector<std::uint32_t>& px) {
        int n = 0;
        // With h = 120 these are rows 12 to 39.
        for (int y = h / 10; y < h / 3; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
                n += ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 140;
            }
        return n;
    };
    EXPECT_EQ(gold(shown.front()), 0);
    EXPECT_GT(gold(shown.back()), 40);
    // A font that cannot be opened must fail in the constructor, before a frame is asked for.
    EXPECT_THROW(NDemoData::CIntroPainter(w, h, frames, "/no/such/face.ttf", u"T"), std::runtime_error);
}

}  // namespace
