/*
 * Runs the scenes generator on a temporary folder and checks that a .txt scene comes out unchanged
 * under the .scn extension, while a file of another type is passed over. A scene without a camera
 * named after its file must make the generator throw.
 */
#include "support/DemoDataEntry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

TEST(ScenesData, EverySceneIsCopiedAndNeedsACameraOfItsName)
{
    NTestSupport::CTempFolder source{"scenes_src"};
    NTestSupport::CTempFolder output{"scenes_out"};
    const std::string quay = "camera Quay 0 4 -12 0 0 0 60\nnode quay\n  geometry pier box -5 0 0 5 1 3 806040\n";
    source.Write("scenes/Quay.txt", quay);
    source.Write("scenes/readme.md", "not a scene");
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("scenes"));
    NTestSupport::DemoDataEntry("scenes")({source.Path(), output.Path()});
    // Binary mode keeps line ends as stored, so the comparison is exact. If the file were missing,
    // the string read would be empty and the comparison would fail.
    std::ifstream in(output.Path() / "scenes" / "Quay.scn", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), quay);
    EXPECT_FALSE(std::filesystem::exists(output.Path() / "scenes" / "readme.scn"));

    // A camera of another name (or one only in a comment) is not the scene's camera.
    source.Write("scenes/Dock.txt", "# camera Dock\ncamera Quay 0 4 -12 0 0 0 60\n");
    EXPECT_THROW(NTestSupport::DemoDataEntry("scenes")({source.Path(), output.Path()}), std::runtime_error);
}

}  // namespace
