#include "Support/CCursor.h"

#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "Support/CResPtr.h"

#include "datagen/VelDataWriters.h"
#include "support/CursorFiles.h"
#include "support/TestArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using NTestSupport::CTestArchive;
using namespace NVelLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

struct CursorTest : ::testing::Test {
    CTestArchive archive{"cursor"};
    CResManager res;
    CPartMapper mapper;
    void SetUp() override
    {
        NTestSupport::WriteArrowCursor(archive);
        CCursor writer;
        writer.AnimationName("arrow.anim");
        writer.HotSpot(CPoint(5, 3));
        writer.AnimationName("missing.anim");
        ASSERT_TRUE(writer.SaveRes(archive.Path("noanim.cur").c_str()));
        std::ifstream in(archive.Path("arrow.cur"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        archive.Write("short.cur", bytes.substr(0, bytes.size() - 1));
        bytes[CVelFile::HeaderSize + 7] = 'X';
        archive.Write("tag.cur", bytes);
        ASSERT_TRUE(archive.Mount());
        g_pResMgr = &res;
        g_pPartMapper = &mapper;
        ASSERT_TRUE(mapper.AddMappingCompat("arrow.tex", "arrow", 0));
    }
    void TearDown() override
    {
        g_pPartMapper = nullptr;
        g_pResMgr = nullptr;
    }
};

TEST_F(CursorTest, DrawnWithTheHotSpotOnTheOrigin)
{
    CResPtr<RT_CURSOR, CCursor> cursor("arrow.cur", nullptr);
    ASSERT_TRUE(cursor);
    EXPECT_EQ("arrow.anim", cursor->AnimationName());
    EXPECT_EQ(5, cursor->HotSpot().x);
    EXPECT_EQ(3, cursor->HotSpot().y);
    cursor->Stop();  // shows frame 0
    CRenderData rd(g_pRenderer2D, g_pRenderer3D, nullptr, 100, 100);
    g_pEngineSpare->ClearCallLog();
    cursor->Draw(&rd);
    EXPECT_THAT(g_pEngineSpare->CallLog(), ElementsAre(HasSubstr("SetConstantColor FFFFFFFF"), HasSubstr("SetColorOp 6"),
                                                       HasSubstr("SelectTexture"), HasSubstr("Blit 95 97 0 0 12 12")));
    g_pEngineSpare->ClearCallLog();
    cursor->DrawAbs(&rd);
    EXPECT_THAT(g_pEngineSpare->CallLog(), ElementsAre(HasSubstr("SelectTexture"), HasSubstr("Blit 100 100 0 0 12 12")));
}

TEST_F(CursorTest, BadCursorFilesAreRefused)
{
    for (const char* name : {"missing.cur", "tag.cur", "noanim.cur"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW((CResPtr<RT_CURSOR, CCursor>(name, nullptr)), CRMExceptionResNotAdded);
        EXPECT_EQ(0u, res.Count());
    }
    EXPECT_THROW((CResPtr<RT_CURSOR, CCursor>("short.cur", nullptr)), CVFExceptionEof);
    EXPECT_EQ(0u, res.Count());
    // A file that cannot be made is a failure.
    CCursor c;
    EXPECT_FALSE(c.SaveRes(archive.Path("no/such/folder/x.cur").c_str()));
}

}  // namespace
