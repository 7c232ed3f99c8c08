/*
 * Runs the "animations" data entry on small ini sources and checks both sides of it: what the
 * library loads from the files written, and which sources are refused. The first test generates
 * pages and animations into one archive folder, mounts it and loads the results through a resource
 * manager and a part mapper set as the library's globals. The second needs no library objects,
 * since the entry has to throw while it runs.
 */
#include "support/DemoDataEntry.h"

#include "Support/CAnimation.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both parts cover the same 8 x 8 page and differ only in the border, so differing results come
// from the border alone.
const char* const kPages =
    "[pages\\p.tex]\r\ntexture=pages\\p.png\r\nsize=8 8\r\ncolour=FF30C060\r\npart=fill 0 0 8 8\r\n"
    "part=framed 0 0 8 8 border=3\r\n";

TEST(DemoData, AnimationFilesAreReadByTheLibraryWithTheirPagePart)
{
    NTestSupport::CTempFolder source{"anims_src"};
    NTestSupport::CTestArchive output{"anims_out"};
    source.Write("pages.ini", kPages);
    source.Write("animations.ini", "[anims\\bar.ani]\r\nsize=200 20\r\npart=fill\r\n"
                                   "[anims\\frame.ani]\r\nsize=7 7\r\npart=framed\r\n"
                                   "[anims\\two.ani]\r\nsize=20 20\r\npart=fill\r\npart=framed\r\n");
    // The pages go into the same folder as the animations, so that one mount serves both.
    NTestSupport::DemoDataEntry("pages")({source.Path(), output.Folder().Path()});
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("animations"));
    NTestSupport::DemoDataEntry("animations")({source.Path(), output.Folder().Path()});
    ASSERT_TRUE(output.Mount());
    {
        NVelLib::CResManager res;
        NVelLib::g_pResMgr = &res;
        NVelLib::CPartMapper map;
        ASSERT_TRUE(map.LoadMap(""));
        NVelLib::g_pPartMapper = &map;
        {
            NVelLib::CAnimation bar("bar", nullptr);
            EXPECT_TRUE(bar.Load("anims\\bar.ani"));
            const NVelLib::CRect size = bar.GetSize();
            EXPECT_EQ(200, size.right - size.left);
            EXPECT_EQ(20, size.bottom - size.top);
            EXPECT_EQ(1, bar.FrameCnt());
            // A frame for each part line, in their order.
            NVelLib::CAnimation two("two", nullptr);
            ASSERT_TRUE(two.Load("anims\\two.ani"));
            ASSERT_EQ(2, two.FrameCnt());
            // Slots 0 to 8 are the nine slices: a part without a border fills only the middle one,
            // 4, while a bordered part has its corner 0 too.
            EXPECT_TRUE(two.Frames().at(0)[4].present);
            EXPECT_FALSE(two.Frames().at(0)[0].present);
            EXPECT_TRUE(two.Frames().at(1)[0].present);
            // A part with a border: its nine slices, the corners kept at any size.
            NVelLib::CAnimation frame("frame", nullptr);
            ASSERT_TRUE(frame.Load("anims\\frame.ani"));
            ASSERT_TRUE(frame.SetSize(100, 60));
            const auto& parts = frame.Frames().at(0);
            // With a border of 3, the last corner starts at 100 - 3 = 97 and 60 - 3 = 57, and the
            // middle keeps 100 - 6 = 94 by 60 - 6 = 54.
            EXPECT_EQ(97, parts[8].x);
            EXPECT_EQ(57, parts[8].y);
            EXPECT_EQ(3, parts[8].width);
            EXPECT_EQ(94, parts[4].width);
            EXPECT_EQ(54, parts[4].height);
            EXPECT_TRUE(frame.SetSize(6, 60));  // the corners alone
            EXPECT_FALSE(frame.SetSize(5, 60));
        }
        // The globals point at the locals above, so they are cleared before those go out of scope,
        // and after the animations are gone.
        NVelLib::g_pPartMapper = nullptr;
        NVelLib::g_pResMgr = nullptr;
    }
}

TEST(DemoData, AnimationsOfUnknownPartsOrWithoutASizeAreRefused)
{
    NTestSupport::CTempFolder source{"anims_src"};
    NTestSupport::CTempFolder output{"anims_out"};
    source.Write("pages.ini", kPages);
    // Height 6 is refused for the framed part because its borders, 3 + 3, leave no middle, whereas
    // the 7 x 7 frame above is accepted. The last two cases put the failing part second, so
    // checking the first part alone would not do.
    for (const char* keys : {"size=200 20\r\npart=nowhere\r\n", "part=fill\r\n", "size=0 20\r\npart=fill\r\n",
                             "size=200 6\r\npart=framed\r\n", "size=200 20\r\npart=fill\r\npart=nowhere\r\n",
                             "size=20 6\r\npart=fill\r\npart=framed\r\n"}) {
        SCOPED_TRACE(keys);
        source.Write("animations.ini", std::string("[a.ani]\r\n") + keys);
        EXPECT_THROW(NTestSupport::DemoDataEntry("animations")({source.Path(), output.Path()}), std::runtime_error);
    }
}

}  // namespace
