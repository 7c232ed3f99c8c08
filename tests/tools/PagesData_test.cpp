#include "support/DemoDataEntry.h"

#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PagesData, PagesPicturesAndThePartMapAreReadByTheLibrary)
{
    NTestSupport::CTestEngine engine;
    NTestSupport::CTempFolder source{"pages_src"};
    NTestSupport::CTempFolder output{"pages_out"};
    source.Write("pages.ini", "[pages\\p.tex]\r\ntexture=pages\\p.png\r\nsize=32 16\r\ncolour=FF000000\r\n"
                              "part=a 0 0 16 16\r\npart=b 16 0 16 16\r\n");
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("pages"));
    NTestSupport::DemoDataEntry("pages")({source.Path(), output.Path()});

    NVelLib::CArchiveManager archive;
    ASSERT_TRUE(archive.AddArchive(output.Path().c_str()));
    NVelLib::g_pArchiveMgr = &archive;
    {
        NVelLib::CResManager res;
        NVelLib::g_pResMgr = &res;
        NVelLib::CPartMapper map;
        ASSERT_TRUE(map.LoadMap(""));
        int index = -1;
        auto page = map.MapPartToTex("b", &index);
        EXPECT_EQ(1, index);
        EXPECT_STREQ("b", page->PartFileName(1));
        ASSERT_NE(nullptr, page->Texture());
        EXPECT_EQ(32, page->Texture()->Width());
        page.Release();
        NVelLib::g_pResMgr = nullptr;
    }
    NVelLib::g_pArchiveMgr = nullptr;
}

TEST(PagesData, PartsOutsideThePictureOrTwiceAreRefused)
{
    NTestSupport::CTempFolder source{"pages_src"};
    NTestSupport::CTempFolder output{"pages_out"};
    for (const char* parts : {"part=a 0 0 33 16\r\n", "part=a 0 0 8 8\r\npart=a 8 0 8 8\r\n", ""}) {
        SCOPED_TRACE(parts);
        source.Write("pages.ini", std::string("[p.tex]\r\ntexture=p.png\r\nsize=32 16\r\ncolour=FF000000\r\n") + parts);
        EXPECT_THROW(NTestSupport::DemoDataEntry("pages")({source.Path(), output.Path()}), std::runtime_error);
    }
}

}  // namespace
