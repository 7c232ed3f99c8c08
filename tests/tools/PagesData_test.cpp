/*
 * Feeds the pages generator a one-section pages.ini and checks the result from both sides: good
 * input is mounted and looked up through the library's part map, bad input must throw. Parts are
 * numbered in file order, and a part with a border also takes the nine numbers after its own,
 * which shifts the parts that follow. Lookups need the global resource manager set and the map
 * loaded, and the pages they return are released before that manager is cleared.
 */
#include "support/DemoDataEntry.h"

#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PagesData, PagesPicturesAndThePartMapAreReadByTheLibrary)
{
    NTestSupport::CTempFolder source{"pages_src"};
    NTestSupport::CTestArchive output{"pages_out"};
    // Two 16 by 16 parts side by side fill the 32 by 16 picture; a gets index 0 and b index 1.
    source.Write("pages.ini", "[pages\\p.tex]\r\ntexture=pages\\p.png\r\nsize=32 16\r\ncolour=FF000000\r\n"
                              "part=a 0 0 16 16\r\npart=b 16 0 16 16\r\n");
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("pages"));
    NTestSupport::DemoDataEntry("pages")({source.Path(), output.Folder().Path()});
    ASSERT_TRUE(output.Mount());
    {
        NVelLib::CResManager res;
        NVelLib::g_pResMgr = &res;
        NVelLib::CPartMapper map;
        ASSERT_TRUE(map.LoadMap(""));
        // Starting from -1, a value no part has, shows that the lookup really wrote the index.
        int index = -1;
        auto page = map.MapPartToTex("b", &index);
        EXPECT_EQ(1, index);
        EXPECT_STREQ("b", page->PartFileName(1));
        ASSERT_NE(nullptr, page->Texture());
        EXPECT_EQ(32, page->Texture()->Width());
        page.Release();
        NVelLib::g_pResMgr = nullptr;
    }
}

TEST(PagesData, PartsOutsideThePictureOrTwiceAreRefused)
{
    NTestSupport::CTempFolder source{"pages_src"};
    NTestSupport::CTempFolder output{"pages_out"};
    // Among the less obvious cases, a width of 33 exceeds the picture's 32, and the empty string
    // leaves a page with no part. A border of 8 on a 16 pixel part leaves 16 - 2 * 8 = 0 for the
    // middle. A part called a#4 collides with the slice name that a bordered part a produces, and
    // F000000 is one digit short of a colour.
    for (const char* parts :
         {"part=a 0 0 33 16\r\n", "part=a 0 0 8 8\r\npart=a 8 0 8 8\r\n", "", "part=a 0 0 16 16 border=8\r\n",
          "part=a 0 0 16 16 border=0\r\n", "part=a 0 0 16 16 border=x\r\n", "part=a 0 0 16 16 edge=2\r\n",
          "part=a 0 0 16 16 border=2 more\r\n", "part=a#4 0 0 8 8\r\npart=a 0 0 16 16 border=2\r\n",
          "paint=shiny 0 0 8 8 FF000000\r\npart=a 0 0 8 8\r\n",
          "paint=button 0 0 33 8 FF000000 FF000000\r\npart=a 0 0 8 8\r\n",
          "paint=button 0 0 8 8 FF000000\r\npart=a 0 0 8 8\r\n", "paint=plus 0 0 8 8 F000000\r\npart=a 0 0 8 8\r\n",
          "paint=plus 0 0 8\r\npart=a 0 0 8 8\r\n"}) {
        SCOPED_TRACE(parts);
        // The section's head is valid by itself, so the refusal must come from the lines added to
        // it.
        source.Write("pages.ini", std::string("[p.tex]\r\ntexture=p.png\r\nsize=32 16\r\ncolour=FF000000\r\n") + parts);
        EXPECT_THROW(NTestSupport::DemoDataEntry("pages")({source.Path(), output.Path()}), std::runtime_error);
    }
}

// A part with a border is cut into nine slices of its own, row by row after it.
TEST(PagesData, APartWithABorderGetsItsNineSlices)
{
    NTestSupport::CTestEngine engine;
    NTestSupport::CTempFolder source{"pages_src"};
    NTestSupport::CTestArchive output{"pages_out"};
    // A border of 7 cuts the 16 pixel part at 0, 7, 9 and 16 in both directions, leaving a middle
    // slice of 2 by 2.
    source.Write("pages.ini",
                 "[pages\\p.tex]\r\ntexture=pages\\p.png\r\nsize=32 16\r\ncolour=00000000\r\n"
                 "paint=button 0 0 16 16 FFD8B46E FF5C3A1A\r\npart=a 0 0 16 16 border=7\r\npart=b 16 0 16 16\r\n");
    NTestSupport::DemoDataEntry("pages")({source.Path(), output.Folder().Path()});
    ASSERT_TRUE(output.Mount());
    NVelLib::CResManager res;
    NVelLib::g_pResMgr = &res;
    {
        NVelLib::CPartMapper map;
        ASSERT_TRUE(map.LoadMap(""));
        int index = -1;
        auto page = map.MapPartToTex("a#4", &index);
        ASSERT_TRUE(page);
        // Part a is 0 and its slices a#0 to a#8 are 1 to 9, so the middle slice a#4 is 1 + 4 = 5
        // and b comes out as 10.
        EXPECT_EQ(5, index);
        NVelLib::CRect rect;
        page->GetPart(5, rect);  // top, left, bottom, right
        EXPECT_EQ(NVelLib::CRect(7, 7, 9, 9), rect);
        page.Release();
        auto last = map.MapPartToTex("a#8", &index);
        EXPECT_EQ(9, index);
        last->GetPart(9, rect);
        // The last slice is the bottom right corner, from the second cut at 9 to the edge at 16.
        EXPECT_EQ(NVelLib::CRect(9, 9, 16, 16), rect);
        last.Release();
        auto plain = map.MapPartToTex("b", &index);
        EXPECT_EQ(10, index);
        plain.Release();
    }
    // Cleared only after the block has destroyed the map and while res still exists.
    NVelLib::g_pResMgr = nullptr;
}

}  // namespace
