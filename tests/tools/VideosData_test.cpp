#include "support/DemoDataEntry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(VideosData, EveryLineBecomesAVideoOfItsSizeAndBadLinesStopTheGenerator)
{
    NTestSupport::CTempFolder source{"videos_src"};
    NTestSupport::CTempFolder output{"videos_out"};
    source.Write("videos.txt", "# waves\r\nvideos/w.mvx 2 1024 3 60 1E5A8C 28648F\r\n");
    NTestSupport::DemoDataEntry("videos")({source.Path(), output.Path()});
    EXPECT_GT(std::filesystem::file_size(output.Path() / "videos" / "w.mvx"), 0u);
    std::string many = "videos/x.mvx 2 2 1 1";
    for (int i = 0; i < 17; ++i)
        many += " 000000";
    for (const std::string& line : std::vector<std::string>{
             "videos/x.mvx 3 2 1 1 000000", "videos/x.mvx 2 1026 1 1 000000", "videos/x.mvx 0 2 1 1 000000",
             "videos/x.mvx 2 2 0 1 000000", "videos/x.mvx 2 2 1001 1 000000", "videos/x.mvx 2 2 1 61 000000",
             "videos/x.mvx 2 2 1 1", "videos/x.mvx 2 2 1 1 00000G", "../x.mvx 2 2 1 1 000000", many}) {
        SCOPED_TRACE(line);
        source.Write("videos.txt", line);
        EXPECT_THROW(NTestSupport::DemoDataEntry("videos")({source.Path(), output.Path()}), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(output.Path() / "videos" / "x.mvx"));
}

}  // namespace
