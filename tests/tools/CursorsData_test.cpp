/*
 * Runs the pages, animations and cursors generators over small ini files in a temporary folder,
 * then loads the cursor files they produce through the library's resource manager and part mapper.
 * The page and animation sources are the same in both tests and only cursors.ini varies, so a
 * refusal comes down to the cursor's own keys. The library is reached through global pointers,
 * which have to be set before a cursor is loaded and cleared once the cursors are gone.
 */
#include "support/DemoDataEntry.h"

#include "Support/CCursor.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The single part covers the whole 16 by 24 picture, so hot spots on it run from 0 to 15 across
// and from 0 to 23 down.
const char* const kPages = "[pages\\c.tex]\r\ntexture=pages\\c.png\r\nsize=16 24\r\ncolour=00000000\r\n"
                           "paint=pointer 0 0 16 24 FFFFFFFF FF000000\r\npart=arrow 0 0 16 24\r\n";
const char* const kAnimations = "[anims\\arrow.ani]\r\nsize=16 24\r\npart=arrow\r\n";

// An exception from a generator passes through to the caller, which the refusal test relies on. A
// failed ASSERT, by contrast, leaves only this helper and the calling test goes on.
void Generate(const NTestSupport::CTempFolder& source, const NTestSupport::CTempFolder& output)
{
    // The order follows the references: an animation names a part of a page, and a cursor names an
    // animation.
    for (const char* entry : {"pages", "animations", "cursors"}) {
        ASSERT_NE(nullptr, NTestSupport::DemoDataEntry(entry)) << entry;
        NTestSupport::DemoDataEntry(entry)({source.Path(), output.Path()});
    }
}

TEST(DemoData, CursorFilesAreReadByTheLibraryWithTheirAnimationAndHotSpot)
{
    NTestSupport::CTempFolder source{"cursors_src"};
    NTestSupport::CTestArchive output{"cursors_out"};
    source.Write("pages.ini", kPages);
    source.Write("animations.ini", kAnimations);
    source.Write("cursors.ini", "[cursors\\arrow.cur]\r\nanimation=anims\\arrow.ani\r\nhotspot=0 0\r\n"
                                "[cursors\\corner.cur]\r\nanimation=anims\\arrow.ani\r\nhotspot=15 23\r\n");
    Generate(source, output.Folder());
    ASSERT_TRUE(output.Mount());
    NVelLib::CResManager res;
    NVelLib::g_pResMgr = &res;
    NVelLib::CPartMapper map;
    ASSERT_TRUE(map.LoadMap(""));
    NVelLib::g_pPartMapper = &map;
    {
        NVelLib::CCursor arrow;
        EXPECT_TRUE(arrow.LoadRes("cursors\\arrow.cur", nullptr));
        EXPECT_EQ("anims\\arrow.ani", arrow.AnimationName());
        EXPECT_EQ(0, arrow.HotSpot().x);
        EXPECT_EQ(0, arrow.HotSpot().y);
        EXPECT_EQ(1, arrow.Animation().FrameCnt());
        // The last point of the picture is still a hot spot of it.
        NVelLib::CCursor corner;
        // The other slash and the capitals must still find the file written as cursors\corner.cur.
        EXPECT_TRUE(corner.LoadRes("cursors/CORNER.cur", nullptr));
        EXPECT_EQ(15, corner.HotSpot().x);
        EXPECT_EQ(23, corner.HotSpot().y);
    }
    // The pointers refer to locals of this test, so they are cleared before those locals go; the
    // block above has already destroyed both cursors.
    NVelLib::g_pPartMapper = nullptr;
    NVelLib::g_pResMgr = nullptr;
}

TEST(DemoData, CursorsWithoutAnAnimationOrAHotSpotOnItAreRefused)
{
    NTestSupport::CTempFolder source{"cursors_src"};
    NTestSupport::CTempFolder output{"cursors_out"};
    source.Write("pages.ini", kPages);
    source.Write("animations.ini", kAnimations);
    // In turn: no animation, no hot spot, an unknown animation, x of 16 just past column 15, y of
    // 24 just past row 23, a negative x, one number, three numbers, and a page named where an
    // animation belongs.
    for (const char* keys :
         {"hotspot=0 0\r\n", "animation=anims\\arrow.ani\r\n", "animation=anims\\none.ani\r\nhotspot=0 0\r\n",
          "animation=anims\\arrow.ani\r\nhotspot=16 0\r\n", "animation=anims\\arrow.ani\r\nhotspot=0 24\r\n",
          "animation=anims\\arrow.ani\r\nhotspot=-1 0\r\n", "animation=anims\\arrow.ani\r\nhotspot=1\r\n",
          "animation=anims\\arrow.ani\r\nhotspot=1 2 3\r\n", "animation=pages\\c.tex\r\nhotspot=0 0\r\n"}) {
        SCOPED_TRACE(keys);
        source.Write("cursors.ini", std::string("[cursors\\c.cur]\r\n") + keys);
        EXPECT_THROW(Generate(source, output), std::runtime_error);
    }
}

}  // namespace
