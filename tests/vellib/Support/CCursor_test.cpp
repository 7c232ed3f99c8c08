/*
 * Checks loading, drawing and saving of cursors. The fixture writes one good cursor and several
 * damaged variants into an archive, mounts it, and then points the global resource manager and
 * part mapper at its own members. Cursors are loaded by name through CResPtr, and a refused one
 * must leave the manager empty. Drawing is judged by the calls the spare engine records, so the
 * log is cleared just before each draw.
 */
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

#include <cstdint>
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
        // Replaces the name set above. The archive has no such animation, so noanim.cur is a
        // complete file that is refused for what it refers to.
        writer.AnimationName("missing.anim");
        ASSERT_TRUE(writer.SaveRes(archive.Path("noanim.cur").c_str()));
        std::ifstream in(archive.Path("arrow.cur"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the last byte is missing, so reading runs into the end of the file; that is why
        // this case throws CVFExceptionEof and not the exception of the other bad files.
        archive.Write("short.cur", bytes.substr(0, bytes.size() - 1));
        // Changed after short.cur was cut, so each bad file has a single fault: this one differs
        // from the good cursor in the eighth byte after the header.
        bytes[CVelFile::HeaderSize + 7] = 'X';
        archive.Write("tag.cur", bytes);
        ASSERT_TRUE(archive.Mount());
        g_pResMgr = &res;
        g_pPartMapper = &mapper;
        ASSERT_TRUE(mapper.AddMappingCompat("arrow.tex", "arrow", 0));
    }
    void TearDown() override
    {
        // The globals point at members of the fixture, which are destroyed after TearDown.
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
    // The hot spot is subtracted from the render origin: 100 - 5 = 95 and 100 - 3 = 97.
    EXPECT_THAT(g_pEngineSpare->CallLog(),
                ElementsAre(HasSubstr("SetConstantColor FFFFFFFF"), HasSubstr("SetColorOp 6"),
                            HasSubstr("SelectTexture"), HasSubstr("Blit 95 97 0 0 12 12")));
    g_pEngineSpare->ClearCallLog();
    cursor->DrawAbs(&rd);
    // DrawAbs leaves the hot spot out, so the picture lands on 100 100, and it sets neither the
    // colour nor the colour operation.
    EXPECT_THAT(g_pEngineSpare->CallLog(),
                ElementsAre(HasSubstr("SelectTexture"), HasSubstr("Blit 100 100 0 0 12 12")));
}

TEST_F(CursorTest, BadCursorFilesAreRefused)
{
    for (const char* name : {"missing.cur", "tag.cur", "noanim.cur"}) {
        SCOPED_TRACE(name);
        // The inner parentheses are needed: without them the comma between the template arguments
        // would split the macro's argument.
        EXPECT_THROW((CResPtr<RT_CURSOR, CCursor>(name, nullptr)), CRMExceptionResNotAdded);
        EXPECT_EQ(0u, res.Count());
    }
    EXPECT_THROW((CResPtr<RT_CURSOR, CCursor>("short.cur", nullptr)), CVFExceptionEof);
    EXPECT_EQ(0u, res.Count());
    // The hot spot within a picture's reach: at the limit either way it loads, one beyond it or
    // at the ends of the number range it is refused (drawing negates it).
    struct Case {
        CPoint hot;
        bool loads;
    };
    const int max = CCursor::MaxHotSpot;
    // INT32_MIN has no positive counterpart in 32 bits, so a limit check built on the absolute
    // value would overflow on those rows. Both axes are tried, since each needs its own check.
    const std::vector<Case> table = {{{max, -max}, true},     {{-max, max}, true},    {{max - 1, 1 - max}, true},
                                     {{max + 1, 0}, false},   {{0, -max - 1}, false}, {{INT32_MIN, 0}, false},
                                     {{0, INT32_MIN}, false}, {{INT32_MAX, 0}, false}};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Case& k = table[i];
        SCOPED_TRACE(std::to_string(k.hot.x) + "," + std::to_string(k.hot.y));
        CCursor writer;
        writer.AnimationName("arrow.anim");
        writer.HotSpot(k.hot);
        // A name of its own for each row keeps a row from meeting the file or the loaded cursor of
        // an earlier one.
        const std::string name = "hot" + std::to_string(i) + ".cur";
        ASSERT_TRUE(writer.SaveRes(archive.Path(name).c_str()));
        ASSERT_TRUE(archive.Mount());
        if (k.loads) {
            CResPtr<RT_CURSOR, CCursor> cursor(name.c_str(), nullptr);
            ASSERT_TRUE(cursor);
            EXPECT_EQ(cursor->HotSpot(), k.hot);
        } else {
            EXPECT_THROW((CResPtr<RT_CURSOR, CCursor>(name.c_str(), nullptr)), CRMExceptionResNotAdded);
        }
    }
    // A file that cannot be made is a failure.
    CCursor c;
    EXPECT_FALSE(c.SaveRes(archive.Path("no/such/folder/x.cur").c_str()));
}

}  // namespace
