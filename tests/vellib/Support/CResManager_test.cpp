/*
 * Checks how the resource manager shares loaded resources, counts their references and refuses bad
 * requests. Each test starts from a mounted archive of small texture pages and one ini file, with
 * the fixture's manager in g_pResMgr, which CResPtr handles and textures use to reach it. The
 * tests follow the reference count and the number of entries, mainly to see that a refused or
 * failed request leaves both as they were. Every reference taken by a bare CreateRes has to be
 * given back with DecRefCnt, while handles do this themselves.
 */
#include "Support/CResManager.h"

#include "Src/CLogger.h"
#include "Src/HashName.h"
#include "Support/CIniFile.h"
#include "Support/CResPtr.h"
#include "Support/CTexture.h"
#include "Support/CTexturePage.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Win32System.h"

#include <string>

using NTestSupport::CTestArchive;
using NTestSupport::ExpectVelError;
using namespace NVelLib;

namespace {

// Two page names with one HashName.
constexpr const char* kCollidingA = "pg_aaams.tex";
constexpr const char* kCollidingB = "pg_bmtaa.tex";

// Part i is a 10 by 10 square that starts at i * 10, so the parts never overlap. The fixture does
// not write pages/tex.png, so a page has to load without its image.
std::string Page(int parts)
{
    std::vector<NVelData::STexturePart> list;
    for (int i = 0; i < parts; ++i)
        list.push_back({i * 10, 0, 10, 10, "part" + std::to_string(i)});
    return NVelData::TexturePageBytes("pages/tex.png", 0, list);
}

struct ResManagerTest : ::testing::Test {
    CTestArchive archive{"res"};
    // Declared after the archive, so it is destroyed first and the archive is still there while
    // the manager ends.
    CResManager mgr;
    void SetUp() override
    {
        // Two parts, because tests ask for the textures with index 0 and index 1 of this page.
        archive.Write("a.tex", Page(2));
        archive.Write("b.tex", Page(1));
        archive.Write(kCollidingA, Page(1));
        archive.Write(kCollidingB, Page(1));
        archive.Write("empty.tex", Page(0));
        archive.Write("Data/goods.ini", "[Goods]\r\nx=1\r\n");
        // Mounted after the last write. A test that needs more files puts them in a second archive
        // and adds that to archive.Manager().
        ASSERT_TRUE(archive.Mount());
        // CResPtr takes no manager argument, so handles and the page requests made by textures
        // depend on this pointer.
        g_pResMgr = &mgr;
    }
    void TearDown() override { g_pResMgr = nullptr; }
};

TEST_F(ResManagerTest, SameNameAndTypeSharesOneCountedResource)
{
    CManagedRes* a = mgr.CreateRes(RT_TEXTUREPAGE, "a.tex", nullptr);
    CManagedRes* b = mgr.CreateRes(RT_TEXTUREPAGE, "a.tex", nullptr);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, a->RefCount());
    EXPECT_EQ(RT_TEXTUREPAGE, a->Type());
    EXPECT_STREQ("a.tex", a->Name());
    EXPECT_EQ(3, mgr.IncRefCnt(a));
    EXPECT_EQ(2, mgr.DecRefCnt(a));
    EXPECT_EQ(1, mgr.DecRefCnt(a));
    EXPECT_EQ(1u, mgr.Count());
    // The last reference takes the entry out of the map, so a is not used after this line.
    EXPECT_EQ(0, mgr.DecRefCnt(a));
    EXPECT_EQ(0u, mgr.Count());
    EXPECT_EQ(0, mgr.IncRefCnt(nullptr));
    EXPECT_EQ(0, mgr.DecRefCnt(nullptr));
}

TEST_F(ResManagerTest, HandlesCountCopiesAndReleaseAtTheEnd)
{
    {
        // The inner block ends the life of all three handles before the final count is checked.
        CResPtr<RT_INIFILE, CIniFile> ini("Data/goods.ini", nullptr);
        ASSERT_TRUE(ini);
        EXPECT_EQ(1, ini->RefCount());
        CResPtr<RT_INIFILE, CIniFile> copy = ini;
        EXPECT_EQ(2, ini->RefCount());
        CResPtr<RT_INIFILE, CIniFile> other("Data/GOODS.ini", nullptr);  // another name, its own resource
        EXPECT_NE(ini.Get(), other.Get());
        // The assignment drops the only reference to the second resource, which removes it, and
        // takes a third reference to the first: ini, copy and other.
        other = copy;
        EXPECT_EQ(3, ini->RefCount());
        EXPECT_EQ(1u, mgr.Count());  // the second ini is gone, the first is held three times
        char value[8];
        // The section is written [Goods] and asked for as goods, so case does not matter here. The
        // result 1 is the length of the value "1" without its terminator.
        EXPECT_EQ(1u, copy->GetPrivateProfileStringA("goods", "x", "", value, sizeof value));
    }
    EXPECT_EQ(0u, mgr.Count());
}

TEST_F(ResManagerTest, KnownNameOfAnotherTypeIsRefusedWithoutAReference)
{
    CManagedRes* page = mgr.CreateRes(RT_TEXTUREPAGE, "a.tex", nullptr);
    // The name is already known as type 2, a texture page, and is asked for as type 0, a font. The
    // refusal must come before the count is raised, or the page would keep a reference nobody
    // gives back.
    ExpectVelError<CRMExceptionDifferentType>([&] { mgr.CreateRes(RT_FONT, "a.tex", nullptr); }, 22,
                                              "Requested Resource has different type",
                                              {{"typeof-resource-already-loaded", "2"}, {"typeof-resource-new", "0"}});
    EXPECT_EQ(1, page->RefCount());
    EXPECT_EQ(0, mgr.DecRefCnt(page));
}

TEST_F(ResManagerTest, UnknownTypeEntersNothing)
{
    // The cast makes a value the manager has no type for. The request must not leave an entry
    // behind, because there is no way to delete a resource of unknown type, as the DeleteResource
    // call below shows.
    ExpectVelError<CRMExceptionUnknownType>([&] { mgr.CreateRes(static_cast<EResourceType>(6), "a.tex", nullptr); }, 23,
                                            "Requested Resource has unknown type", {{"typeof-resource", "6"}});
    EXPECT_EQ(0u, mgr.Count());
    EXPECT_THROW(CResManager::DeleteResource(static_cast<EResourceType>(7), nullptr), CRMExceptionUnknownType);
}

TEST_F(ResManagerTest, DifferentNamesWithOneHashAreACollisionNotAnAlias)
{
    // Guards the test itself: if HashName changes, this pair may no longer collide and a new pair
    // has to be found.
    ASSERT_EQ(HashName(kCollidingA), HashName(kCollidingB));
    CManagedRes* a = mgr.CreateRes(RT_TEXTUREPAGE, kCollidingA, nullptr);
    // The second name leads to the entry of the first. Handing that out would give the caller the
    // wrong page, so the manager throws, names the refused file and leaves the count of the first
    // at 1.
    ExpectVelError<CRMExceptionHashCollision>([&] { mgr.CreateRes(RT_TEXTUREPAGE, kCollidingB, nullptr); }, 21,
                                              "Hashvalue Collision", {{"resource-filename", kCollidingB}});
    EXPECT_EQ(1, a->RefCount());
    mgr.DecRefCnt(a);
}

TEST_F(ResManagerTest, FailedLoadLeavesNoTraceAndIsRetried)
{
    ExpectVelError<CRMExceptionResNotAdded>([&] { mgr.CreateRes(RT_TEXTUREPAGE, "late.tex", nullptr); }, 20,
                                            "Resourcecreation failed", {{"resource-filename", "late.tex"}});
    EXPECT_EQ(0u, mgr.Count());
    CTestArchive more{"res_more"};
    more.Write("late.tex", Page(1));
    // The file appears only now. The same request then succeeds, which shows that the earlier
    // failure was not remembered.
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    CManagedRes* late = mgr.CreateRes(RT_TEXTUREPAGE, "late.tex", nullptr);
    ASSERT_NE(nullptr, late);
    mgr.DecRefCnt(late);
}

TEST_F(ResManagerTest, ExceptionInsideALoadRemovesTheHalfLoadedEntry)
{
    // A texture of a page that does not load: the page request throws inside the texture's load.
    const int index = 1;
    EXPECT_THROW(mgr.CreateRes(RT_TEXTURE, CTexture::ResourceName("missing.tex", 1).c_str(), &index),
                 CRMExceptionResNotAdded);
    EXPECT_EQ(0u, mgr.Count());
    // The second request would find a leftover entry if the first had left one. It has to fail in
    // the same way instead of returning a half-loaded texture.
    EXPECT_THROW(mgr.CreateRes(RT_TEXTURE, CTexture::ResourceName("missing.tex", 1).c_str(), &index),
                 CRMExceptionResNotAdded);
}

TEST_F(ResManagerTest, LongNamesAreStoredCutButKeyedWhole)
{
    const std::string folder(200, 'd');
    // 3 * 200 letters, two slashes and "/page.tex" make 611 characters. Name() keeps the first
    // 511, so the file name itself is lost from it, yet the second request below still finds the
    // same page.
    const std::string longName = folder + "/" + folder + "/" + folder + "/page.tex";
    ASSERT_GT(longName.size(), 600u);
    CTestArchive more{"res_long"};
    more.Write(longName, Page(1));
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    CManagedRes* page = mgr.CreateRes(RT_TEXTUREPAGE, longName.c_str(), nullptr);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(longName.substr(0, 511), page->Name());
    EXPECT_EQ(page, mgr.CreateRes(RT_TEXTUREPAGE, longName.c_str(), nullptr));
    EXPECT_EQ(2, page->RefCount());
    mgr.DecRefCnt(page);
    mgr.DecRefCnt(page);
}

TEST_F(ResManagerTest, ManagerEndDeletesWhatIsStillHeld)
{
    // A manager of its own, because the test has to delete it while resources are held. It goes
    // into g_pResMgr so that the textures ask it for their pages.
    auto* own = new CResManager;
    g_pResMgr = own;
    own->CreateRes(RT_TEXTUREPAGE, "a.tex", nullptr);
    own->CreateRes(RT_TEXTUREPAGE, "b.tex", nullptr);
    const int index = 0;
    // The page a.tex is already loaded and is shared, so this adds only the texture: two pages and
    // one texture make 3.
    own->CreateRes(RT_TEXTURE, CTexture::ResourceName("a.tex", 0).c_str(), &index);
    EXPECT_EQ(3u, own->Count());
    // Textures whose pages come before and after them in the map, held by nobody else: the
    // end deletes them in either order without touching a deleted page.
    CTestArchive more{"res_end"};
    for (int i = 0; i < 8; ++i)
        more.Write("page" + std::to_string(i) + ".tex", Page(1));
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    for (int i = 0; i < 8; ++i) {
        const std::string page = "page" + std::to_string(i) + ".tex";
        own->CreateRes(RT_TEXTURE, CTexture::ResourceName(page.c_str(), 0).c_str(), &index);
    }
    // Each of the eight textures brings in its own page, so 3 + 8 * 2 = 19.
    EXPECT_EQ(19u, own->Count());
    CLogger logger;
    logger.Init();
    logger.EnableChannels(CLogger::WARNING, true);
    g_pLogger = &logger;
    // Cleared just before the delete, with the logger already in place, so that the output holds
    // the manager's closing warning and nothing older.
    NWin32::ClearDebugOutput();
    delete own;  // leaks would show under the sanitizer
    g_pLogger = nullptr;
    // The lines are joined so that the search does not depend on how the message was split.
    std::string all;
    for (const std::string& line : NWin32::DebugOutput())
        all += line;
    EXPECT_THAT(all, ::testing::HasSubstr(
                         "CResManager: Resourcemap isn't empty in ~CResManager! 19 Resources are still open."));
    // The old value points to the deleted manager.
    g_pResMgr = &mgr;
}

TEST_F(ResManagerTest, TextureAndItsPageCoexist)
{
    const int one = 1;
    auto* texture = static_cast<CTexture*>(mgr.CreateRes(RT_TEXTURE, CTexture::ResourceName("a.tex", 1).c_str(), &one));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1, texture->Index());
    ASSERT_TRUE(texture->TexturePage());
    EXPECT_STREQ("a.tex", texture->TexturePage()->Name());
    CManagedRes* page = mgr.CreateRes(RT_TEXTUREPAGE, "a.tex", nullptr);
    EXPECT_EQ(page, texture->TexturePage().Get());
    // One reference is held by the texture and one by the request above.
    EXPECT_EQ(2, page->RefCount());
    // This was the texture's only reference, so it is deleted and its handle gives the page back,
    // which takes the page from 2 to 1.
    mgr.DecRefCnt(texture);
    EXPECT_EQ(1, page->RefCount());
    mgr.DecRefCnt(page);
    EXPECT_EQ(0u, mgr.Count());
}

}  // namespace
