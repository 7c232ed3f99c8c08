/*
 * Checks how a texture page is read from its file and how its parts are drawn. The first fixture
 * writes good pages and damaged copies of one of them; the second adds pages with a real image and
 * compares the calls that a draw makes on the recording renderer. Pages are mostly loaded directly
 * with LoadRes, without a manager. A page that fails to load has to end up with no parts, and an
 * index outside the parts has to throw.
 */
#include "Support/CTexturePage.h"

#include "Support/CResManager.h"

#include "Src/VelLibEngine.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <string>

using NTestSupport::CTestArchive;
using namespace NVelLib;

namespace {

// The three parts differ in position, and the third has four different numbers, so a mix-up of its
// fields shows in the rectangle read back.
const std::vector<NVelData::STexturePart> kThreeParts = {
    {0, 0, 16, 16, "first"}, {16, 0, 16, 16, "second"}, {10, 20, 30, 40, "third"}};

struct TexturePageTest : ::testing::Test {
    CTestArchive archive{"texpg"};
    void SetUp() override { WritePages(); }
    // Ends by mounting the archive, so a derived fixture has to write its own files before calling
    // this.
    void WritePages()
    {
        const std::string three = NVelData::TexturePageBytes("pages/three.png", 0, kThreeParts);
        archive.Write("three.tex", three);
        archive.Write("tri.tex", NVelData::TexturePageBytes("pages/tri.png", CTexturePage::FlagTriangles, kThreeParts));
        archive.Write("none.tex", NVelData::TexturePageBytes("pages/none.png", 0, {}));
        // Damaged copies, made by cutting and changing the good one.
        archive.Write("short_page.tex", three.substr(0, 28 + 100));
        // Takes 10 bytes from the last part record, so the part count promises more than the file
        // holds.
        archive.Write("short_parts.tex", three.substr(0, three.size() - 10));
        std::string many = three;
        many[28 + 12] = '\x7f';  // part count 127, with 3 records behind it
        archive.Write("many.tex", many);
        std::string negative = three;
        // The page record starts at byte 28 and its part count fills bytes 12 to 15, lowest first.
        // Setting the highest byte turns 3 into 0xFF000003, which is negative as a signed number.
        negative[28 + 15] = '\xff';
        archive.Write("negative.tex", negative);
        std::string unterminated = three;
        // Fills all 256 bytes of the name field, leaving no zero to end the name.
        for (std::size_t i = 28 + 16; i < 28 + 16 + 256; ++i)
            unterminated[i] = 'n';
        archive.Write("unterminated.tex", unterminated);
        ASSERT_TRUE(archive.Mount());
    }
};

TEST_F(TexturePageTest, PartsAndTheirRectangles)
{
    CTexturePage page;
    ASSERT_TRUE(page.LoadRes("three.tex", nullptr));
    EXPECT_EQ(3, page.PartCount());
    EXPECT_EQ("pages/three.png", page.TextureFileName());
    EXPECT_FALSE(page.IsTriangleTexture());
    EXPECT_STREQ("third", page.PartFileName(2));
    CRect r;
    page.GetPart(2, r);
    // The part is stored as 10, 20, 30, 40. The second and first numbers give the corner 20, 10,
    // and adding the fourth and third gives 20 + 40 = 60 and 10 + 30 = 40.
    EXPECT_EQ(CRect(20, 10, 60, 40), r);
    // One past the last part and one before the first, the two nearest wrong indexes.
    for (int bad : {3, -1}) {
        SCOPED_TRACE(bad);
        NTestSupport::ExpectVelError<CTPExceptionTexIdxOOB>([&] { page.PartFileName(bad); }, 40,
                                                            "TextureIndex out of bounds",
                                                            {{"resource-filename", ""},
                                                             {"texturepage-filename", "pages/three.png"},
                                                             {"texturepage-index", std::to_string(bad)}});
        EXPECT_THROW(page.GetPart(bad, r), CTPExceptionTexIdxOOB);
    }
    page.Reset();
    EXPECT_EQ(0, page.PartCount());
    // After Reset even index 0 is out of bounds.
    EXPECT_THROW(page.GetPart(0, r), CTPExceptionTexIdxOOB);

    CTexturePage tri;
    ASSERT_TRUE(tri.LoadRes("tri.tex", nullptr));
    EXPECT_TRUE(tri.IsTriangleTexture());
}

TEST_F(TexturePageTest, EmptyMissingOrDamagedPagesDoNotLoad)
{
    for (const char* name :
         {"none.tex", "missing.tex", "short_page.tex", "short_parts.tex", "many.tex", "negative.tex"}) {
        SCOPED_TRACE(name);
        CTexturePage page;
        // none.tex is well formed but has no parts, and that alone makes the load fail.
        EXPECT_FALSE(page.LoadRes(name, nullptr));
        // A count taken from a damaged file, such as the 127 of many.tex, must not stay behind in
        // the page.
        EXPECT_EQ(0, page.PartCount());
    }
    // Through the manager the request fails and leaves nothing behind.
    CResManager mgr;
    g_pResMgr = &mgr;
    EXPECT_THROW(mgr.CreateRes(RT_TEXTUREPAGE, "none.tex", nullptr), CRMExceptionResNotAdded);
    EXPECT_EQ(0u, mgr.Count());
    // Cleared before the local manager goes out of scope.
    g_pResMgr = nullptr;
}

TEST_F(TexturePageTest, UnterminatedTextureNameIsCutToItsField)
{
    CTexturePage page;
    ASSERT_TRUE(page.LoadRes("unterminated.tex", nullptr));
    // 256 letters were written and 255 come back, since the last byte of the field is given up for
    // the terminator.
    EXPECT_EQ(std::string(255, 'n'), page.TextureFileName());
}

}  // namespace

namespace {

// Draws through the recording renderer and answers its calls.
struct TexturePageDrawTest : TexturePageTest {
    // Clears the log first, so the result holds only the calls of this one draw.
    std::vector<std::string> Calls(const std::function<void()>& draw)
    {
        g_pEngineSpare->ClearCallLog();
        draw();
        return g_pEngineSpare->CallLog();
    }
    // Replaces the base SetUp and does not call it. WritePages comes last because it mounts the
    // archive.
    void SetUp() override
    {
        archive.Write("pages/tile.png", NVelData::PngBytes(32, 32, 0xFF00FF00u));
        // The second part has a size of 0 in one direction, for the tile case that has nothing to
        // repeat.
        archive.Write("tile.tex", NVelData::TexturePageBytes("pages/tile.png", 0,
                                                             {{0, 0, 16, 16, "square"}, {16, 16, 0, 5, "flat"}}));
        archive.Write("tritile.tex", NVelData::TexturePageBytes("pages/tile.png", CTexturePage::FlagTriangles,
                                                                {{0, 0, 16, 16, "square"}}));
        WritePages();
    }
};

TEST_F(TexturePageDrawTest, PlainStretchAndTile)
{
    CTexturePage page;
    ASSERT_TRUE(page.LoadRes("tile.tex", nullptr));
    ASSERT_NE(nullptr, page.Texture());
    EXPECT_EQ(32, page.Texture()->Width());
    // The counter is shared and is not reset here, so the test compares against its value at the
    // start.
    const std::int32_t before = g_siTexDraw;
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;
    // A plain draw ignores the asked size of 999 by 999 and uses the part's own 16 by 16.
    EXPECT_THAT(Calls([&] { page.DrawPart(0, g_pRenderer2D, 5, 6, 999, 999, CTexturePage::DRAW_PLAIN); }),
                ElementsAre(HasSubstr("SelectTexture pages/tile.png 32x32"), HasSubstr("Blit 5 6 0 0 16 16")));
    // A width of -1 means the part's own width, so 16 by 50 is drawn.
    EXPECT_THAT(Calls([&] { page.DrawPart(0, g_pRenderer2D, 1, 2, -1, 50, CTexturePage::DRAW_STRETCH); }),
                ElementsAre(HasSubstr("SelectTexture"), HasSubstr("BlitScaled 1 2 16 50 0 0 16 16")));
    // Tiles go column by column and are cut at the far edges: 40 is 16 + 16 + 8 and 20 is 16 + 4,
    // which gives three columns of two blits.
    EXPECT_THAT(Calls([&] { page.DrawPart(0, g_pRenderer2D, 0, 0, 40, 20, CTexturePage::DRAW_TILE); }),
                ElementsAre(HasSubstr("SelectTexture"), HasSubstr("Blit 0 0 0 0 16 16"),
                            HasSubstr("Blit 0 16 0 0 16 4"), HasSubstr("Blit 16 0 0 0 16 16"),
                            HasSubstr("Blit 16 16 0 0 16 4"), HasSubstr("Blit 32 0 0 0 8 16"),
                            HasSubstr("Blit 32 16 0 0 8 4")));
    // Nothing to fill: no blits, but the draw counts.
    EXPECT_THAT(Calls([&] { page.DrawPart(0, g_pRenderer2D, 0, 0, 0, 20, CTexturePage::DRAW_TILE); }),
                ElementsAre(HasSubstr("SelectTexture")));
    // A part without extent cannot advance the tiling, so it must end without a blit.
    EXPECT_THAT(Calls([&] { page.DrawPart(1, g_pRenderer2D, 0, 0, 40, 20, CTexturePage::DRAW_TILE); }),
                ElementsAre(HasSubstr("SelectTexture")));
    EXPECT_EQ(before + 5, g_siTexDraw);
    EXPECT_THROW(page.DrawPart(2, g_pRenderer2D, 0, 0, 1, 1, CTexturePage::DRAW_PLAIN), CTPExceptionTexIdxOOB);
    // The refused draw is counted as well, so the counter goes up before the index is checked.
    EXPECT_EQ(before + 6, g_siTexDraw);
}

TEST_F(TexturePageDrawTest, TrianglePagesTileWithOneQuad)
{
    CTexturePage page;
    ASSERT_TRUE(page.LoadRes("tritile.tex", nullptr));
    ASSERT_NE(nullptr, page.Texture());
    // The area of 30 by 40 is larger than the 16 by 16 part, yet there is a single draw of 4
    // corners and 2 triangles instead of a blit for each tile.
    const auto calls = Calls([&] { page.DrawPart(0, g_pRenderer2D, 10, 20, 30, 40, CTexturePage::DRAW_TILE); });
    ASSERT_EQ(2u, calls.size());
    EXPECT_THAT(calls[0], ::testing::HasSubstr("SelectTriangleTexture pages/tile.png"));
    EXPECT_THAT(calls[1], ::testing::HasSubstr("DrawIndexedTriangles 4 2"));
}

}  // namespace
