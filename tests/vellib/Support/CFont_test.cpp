/*
 * Checks how a font is made and loaded and what it then measures and draws. Write produces font
 * files field by field, so a test can choose extreme numbers or stop early to get a cut file.
 * LoadRes succeeds for a damaged file too, so the tests have to look at Type to learn whether the
 * font is usable. A file is written first, then the archive is mounted, then the font is loaded.
 * Text drawing is judged by the call log of the spare engine.
 */
#include "Support/CFont.h"

#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "support/PngWriter.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using NVelLib::CFont;
using NVelLib::CVelFile;
using NVelLib::CVersionedFile;

namespace {

class Font : public ::testing::Test {
protected:
    // A font file of the values given, field by field; stop after that many fields.
    std::string Write(const std::string& name, int ascent, int descent, std::uint32_t type = 1, int size = 10,
                      int fields = 9, const std::string& source = "fonts/sans.ttf")
    {
        CVelFile f;
        EXPECT_TRUE(f.Open(archive.Path(name).c_str(), CVersionedFile::FileModeWrite));
        int n = 0;
        // Counts one field per call. With fields = 4 the record size, source, name and type are
        // written and the rest is left out; with 0 no field is written at all.
        auto more = [&] { return n++ < fields; };
        if (more())
            f << CFont::RecordSize;
        if (more())
            f << source;
        if (more())
            f << std::string("sans");
        if (more())
            f << type;
        if (more())
            f << std::int32_t(0);
        if (more())
            f << std::int32_t(size);
        // This field is two bytes wide, between fields of four. A wider type here would shift the
        // ascent and descent behind it.
        if (more())
            f << std::int16_t(0);
        if (more())
            f << std::int32_t(ascent);
        if (more())
            f << std::int32_t(descent);
        return name;
    }

    NTestSupport::CTestArchive archive{"font"};
};

TEST_F(Font, ATrueTypeFontOfSize16HasAscent12AndDescentMinus4)
{
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The exact metrics below belong to this one font, so a machine without it skips the test.
    if (!std::filesystem::exists(system))
        GTEST_SKIP() << "no TrueType font on this machine";
    // The font file names its source by a relative path, so the TrueType file has to lie inside
    // the archive under that same path.
    std::filesystem::create_directories(archive.Path("fonts"));
    std::filesystem::copy_file(system, archive.Path("fonts/sans.ttf"));
    ASSERT_TRUE(CFont::CreateTruetype("fonts/sans.ttf", "sans16", 0, 16, archive.Path("sans16.fnt").c_str()));
    ASSERT_TRUE(archive.Mount());
    CFont font;
    ASSERT_TRUE(font.LoadRes("sans16.fnt", nullptr));
    ASSERT_EQ(NVelLib::FNT_TYPE_TRUETYPE, font.Type());
    // The ascent counts up from the baseline and the descent is negative below it, so the
    // character height is 12 - (-4) = 16.
    EXPECT_EQ(12, font.GetBaselineHeight());
    EXPECT_EQ(-4, font.Descent());
    EXPECT_EQ(16, font.CharHeight());
    EXPECT_EQ(16, font.GetStrHeight(NVelLib::g_pRenderer2D, "Lubeck"));
    // For a TrueType font CharWidth gives 0; the width of a text comes from GetStrLen, which is
    // given the renderer.
    EXPECT_EQ(0, font.CharWidth('i'));
    const int one = font.GetStrLen(NVelLib::g_pRenderer2D, u"i");
    EXPECT_GT(one, 0);
    // The wide and the narrow overload have to agree, and equal letters simply add up.
    EXPECT_EQ(4 * one, font.GetStrLen(NVelLib::g_pRenderer2D, "iiii"));

    // Drawing below the point lowers the text by the character height.
    NVelLib::CRenderData rd(NVelLib::g_pRenderer2D, nullptr, nullptr, 100, 50);
    NVelLib::g_pEngineSpare->ClearCallLog();
    font.DrawTextA(&rd, "A", NVelLib::CPoint(1, 2), 0xFFFFFFFFu, false);
    font.DrawTextA(&rd, u"A", NVelLib::CPoint(1, 2), 0xFFFFFFFFu, true);
    std::string log;
    // Keeps just the text positions and cuts each line at " |", so other calls in the log do not
    // disturb the comparison.
    for (const auto& line : NVelLib::g_pEngineSpare->CallLog())
        if (line.rfind("SetTextPos", 0) == 0)
            log += line.substr(0, line.find(" |")) + ";";
    // The render origin is added to the point: 100 + 1 = 101 and 50 + 2 = 52. The second call
    // draws below the point and adds the height of 16, which gives 68.
    EXPECT_EQ("SetTextPos 101 52;SetTextPos 101 68;", log);
}

TEST_F(Font, ATrueTypeFontFileIsNotMadeWithoutANameOrWhereNoFileCanBeOpened)
{
    EXPECT_FALSE(CFont::CreateTruetype("fonts/sans.ttf", "sans16", 0, 16, nullptr));
    const std::string nowhere = archive.Path("no/such/folder/sans16.fnt");
    EXPECT_FALSE(CFont::CreateTruetype("fonts/sans.ttf", "sans16", 0, 16, nowhere.c_str()));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(Font, AscentAndDescentComeFromTheFileOrTheSize)
{
    ASSERT_TRUE(archive.Mount());
    // When both values are zero the metrics are worked out from the size: 10 gives 7 and -2. One
    // value other than zero is enough to take both from the file, so 13 with 0 keeps a descent of
    // 0.
    const struct {
        int ascent, descent, wantAscent, wantDescent;
    } cases[] = {{0, 0, 7, -2}, {13, 0, 13, 0}, {0, -3, 0, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ascent);
        Write("f.fnt", c.ascent, c.descent, 1, 10);
        ASSERT_TRUE(archive.Mount());
        CFont font;
        ASSERT_TRUE(font.LoadRes("f.fnt", nullptr));
        EXPECT_EQ(NVelLib::FNT_TYPE_INVALID, font.Type());  // no such TrueType file
        // The metrics hold although the TrueType file is missing; a font with numbers out of range
        // reports zeros instead.
        EXPECT_EQ(c.wantAscent, font.GetBaselineHeight());
        EXPECT_EQ(c.wantDescent, font.Descent());
    }
}

TEST_F(Font, SizesBeyondAPicturesReachMakeADamagedFont)
{
    // A bitmap font of 16 x 16 cells of 2 x 2 pixels, which every case would make.
    const std::vector<std::uint8_t> png = NFixture::WritePng(32, 32, std::vector<std::uint32_t>(32 * 32, 0xFFFFFFFFu));
    archive.Write("fonts/cells.png", std::string(png.begin(), png.end()));
    const int max = CFont::MaxPixels;
    // A size may be negative, so it is limited on both sides. The rows for ascent and descent keep
    // the size at 10, so that only the metric under test can be out of range. INT32_MAX with a
    // descent of -1 would overflow if ascent minus descent were worked out before the limits are
    // checked.
    const struct {
        const char* label;
        int size, ascent, descent;
        bool made;
    } cases[] = {
        {"size at the limit", max, 0, 0, true},           {"size one beyond", max + 1, 0, 0, false},
        {"negative size at the limit", -max, 0, 0, true}, {"negative size one beyond", -max - 1, 0, 0, false},
        {"smallest size", INT32_MIN, 0, 0, false},        {"ascent and descent at the limits", 10, max, -max, true},
        {"ascent one beyond", 10, max + 1, -1, false},    {"descent one beyond", 10, 1, -max - 1, false},
        {"largest ascent", 10, INT32_MAX, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Write("cells.fnt", c.ascent, c.descent, 0, c.size, 9, "fonts/cells.png");
        ASSERT_TRUE(archive.Mount());
        CFont font;
        ASSERT_TRUE(font.LoadRes("cells.fnt", nullptr));
        if (c.made) {
            EXPECT_EQ(NVelLib::FNT_TYPE_BITMAP, font.Type());
            // The height is that of a cell, 32 / 16 = 2 pixels, whatever size and ascent the file
            // gives.
            EXPECT_EQ(2, font.CharHeight());
            continue;
        }
        EXPECT_EQ(NVelLib::FNT_TYPE_INVALID, font.Type());
        // A refused font must not keep the numbers it read, or callers would lay out text with
        // them.
        EXPECT_EQ(0, font.GetBaselineHeight());
        EXPECT_EQ(0, font.Descent());
        EXPECT_EQ(0, font.CharHeight());
    }
}

TEST_F(Font, DamagedFilesGiveAFontThatMeasuresNothingAndDrawsNothing)
{
    // The first file ends before any field and the second after the type. The third is complete,
    // but as a bitmap font (type 0) it names a picture that is not in this archive.
    Write("header.fnt", 0, 0, 1, 10, 0);
    Write("short.fnt", 0, 0, 1, 10, 4);
    Write("bitmap.fnt", 0, 0, 0, 10);
    {
        // The block ends the life of the file object, so the file is closed before the archive is
        // mounted and read.
        CVelFile f;
        ASSERT_TRUE(f.Open(archive.Path("long.fnt").c_str(), CVersionedFile::FileModeWrite));
        f << CFont::RecordSize << std::string(256, 'x');  // a name longer than its field
    }
    ASSERT_TRUE(archive.Mount());
    for (const char* name : {"header.fnt", "short.fnt", "bitmap.fnt", "long.fnt"}) {
        SCOPED_TRACE(name);
        CFont font;
        ASSERT_TRUE(font.LoadRes(name, nullptr));
        EXPECT_EQ(NVelLib::FNT_TYPE_INVALID, font.Type());
        EXPECT_EQ(0, font.GetStrLen(NVelLib::g_pRenderer2D, "text"));
        EXPECT_EQ(0, font.CharHeight());
        NVelLib::CRenderData rd(NVelLib::g_pRenderer2D, nullptr, nullptr, 0, 0);
        NVelLib::g_pEngineSpare->ClearCallLog();
        font.DrawTextA(&rd, "text", NVelLib::CPoint(0, 0), 0xFFFFFFFFu, false);
        EXPECT_TRUE(NVelLib::g_pEngineSpare->CallLog().empty());
    }
    // A file that does not exist is the case where LoadRes itself fails, unlike the damaged ones
    // above.
    CFont missing;
    EXPECT_FALSE(missing.LoadRes("missing.fnt", nullptr));
}

}  // namespace
