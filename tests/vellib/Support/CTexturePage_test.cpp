#include "Support/CTexturePage.h"

#include "Support/CResManager.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gtest/gtest.h>

#include <string>

using NTestSupport::CTestArchive;
using namespace NVelLib;

namespace {

const std::vector<NVelData::STexturePart> kThreeParts = {
    {0, 0, 16, 16, "first"}, {16, 0, 16, 16, "second"}, {10, 20, 30, 40, "third"}};

struct TexturePageTest : ::testing::Test {
    CTestArchive archive{"texpg"};
    void SetUp() override
    {
        const std::string three = NVelData::TexturePageBytes("pages/three.png", 0, kThreeParts);
        archive.Write("three.tex", three);
        archive.Write("tri.tex", NVelData::TexturePageBytes("pages/tri.png", CTexturePage::FlagTriangles, kThreeParts));
        archive.Write("none.tex", NVelData::TexturePageBytes("pages/none.png", 0, {}));
        // Damaged copies, made by cutting and changing the good one.
        archive.Write("short_page.tex", three.substr(0, 28 + 100));
        archive.Write("short_parts.tex", three.substr(0, three.size() - 10));
        std::string many = three;
        many[28 + 12] = '\x7f';  // part count 127, with 3 records behind it
        archive.Write("many.tex", many);
        std::string negative = three;
        negative[28 + 15] = '\xff';
        archive.Write("negative.tex", negative);
        std::string unterminated = three;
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
    EXPECT_EQ(CRect(20, 10, 60, 40), r);
    for (int bad : {3, -1}) {
        SCOPED_TRACE(bad);
        NTestSupport::ExpectVelError<CTPExceptionTexIdxOOB>(
            [&] { page.PartFileName(bad); }, 40, "TextureIndex out of bounds",
            {{"resource-filename", ""}, {"texturepage-filename", "pages/three.png"}, {"texturepage-index", std::to_string(bad)}});
        EXPECT_THROW(page.GetPart(bad, r), CTPExceptionTexIdxOOB);
    }
    page.Reset();
    EXPECT_EQ(0, page.PartCount());
    EXPECT_THROW(page.GetPart(0, r), CTPExceptionTexIdxOOB);

    CTexturePage tri;
    ASSERT_TRUE(tri.LoadRes("tri.tex", nullptr));
    EXPECT_TRUE(tri.IsTriangleTexture());
}

TEST_F(TexturePageTest, EmptyMissingOrDamagedPagesDoNotLoad)
{
    for (const char* name : {"none.tex", "missing.tex", "short_page.tex", "short_parts.tex", "many.tex", "negative.tex"}) {
        SCOPED_TRACE(name);
        CTexturePage page;
        EXPECT_FALSE(page.LoadRes(name, nullptr));
        EXPECT_EQ(0, page.PartCount());
    }
    // Through the manager the request fails and leaves nothing behind.
    CResManager mgr;
    g_pResMgr = &mgr;
    EXPECT_THROW(mgr.CreateRes(RT_TEXTUREPAGE, "none.tex", nullptr), CRMExceptionResNotAdded);
    EXPECT_EQ(0u, mgr.Count());
    g_pResMgr = nullptr;
}

TEST_F(TexturePageTest, UnterminatedTextureNameIsCutToItsField)
{
    CTexturePage page;
    ASSERT_TRUE(page.LoadRes("unterminated.tex", nullptr));
    EXPECT_EQ(std::string(255, 'n'), page.TextureFileName());
}

}  // namespace
