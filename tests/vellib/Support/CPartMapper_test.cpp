/*
 * Checks the map from part names to a texture page and an index on that page. Map files are loaded
 * and merged into one table keyed by HashName of the part, so a part that comes up in a second map
 * is a collision and throws. Each loaded map is remembered by the name it was asked for. Looking
 * up a part fetches its page through the global resource manager, which the fixture sets once its
 * archive is written and mounted.
 */
#include "Support/CPartMapper.h"

#include "Src/CVelFile.h"
#include "Src/HashName.h"
#include "Support/CResManager.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

using NTestSupport::CTestArchive;
using NTestSupport::ExpectVelError;
using namespace NVelLib;

namespace {

// A map file written by the mapper itself.
void WriteMap(const std::string& path, const std::vector<std::tuple<const char*, const char*, int>>& entries)
{
    // SaveMap does not create folders; it fails when the target folder is missing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CPartMapper writer;
    for (const auto& [page, part, index] : entries)
        ASSERT_TRUE(writer.AddMappingCompat(page, part, index));
    ASSERT_TRUE(writer.SaveMap(path));
}

struct PartMapperTest : ::testing::Test {
    CTestArchive archive{"partmap"};
    CResManager res;
    void SetUp() override
    {
        WriteMap(archive.Path("scripts/Partmap.007"), {{"pages\\ui.tex", "button", 0}, {"pages\\ui.tex", "frame", 2}});
        WriteMap(archive.Path("missions/Partmap.007"), {{"pages\\ships.tex", "hull", 1}});
        // Its "frame" repeats a part of scripts/Partmap.007 while "mast" is new, so loading both
        // maps meets one collision and one fresh entry.
        WriteMap(archive.Path("repeat/Partmap.007"), {{"pages\\a.tex", "mast", 0}, {"pages\\again.tex", "frame", 5}});
        // The place in this list is the index a map refers to: button is 0 and frame is 2. Part x
        // at 1 is in no map.
        archive.Write("pages/ui.tex",
                      NVelData::TexturePageBytes("ui.png", 0,
                                                 {{0, 0, 8, 8, "button"}, {8, 0, 8, 8, "x"}, {0, 8, 4, 4, "frame"}}));
        // A page name of 512 bytes: one more than its field holds.
        {
            std::filesystem::create_directories(archive.Path("long"));
            CVelFile f;
            ASSERT_TRUE(f.Open(archive.Path("long/Partmap.007").c_str(), CVersionedFile::FileModeWrite));
            // Written by hand in the layout of a map file: the number of entries, then the hash,
            // page name and index of each.
            f << std::uint32_t(1) << HashName("p") << std::string(512, 'p') << std::int32_t(0);
        }
        ASSERT_TRUE(archive.Mount());
        g_pResMgr = &res;
    }
    void TearDown() override { g_pResMgr = nullptr; }
};

TEST_F(PartMapperTest, MapsOfScriptFoldersMerge)
{
    CPartMapper mapper;
    EXPECT_TRUE(mapper.LoadMap(""));  // the default file
    EXPECT_TRUE(mapper.LoadMap("missions\\Partmap.007"));
    // Two entries come from the default file and one from missions.
    EXPECT_EQ(3u, mapper.EntryCount());
    int index = -1;
    auto page = mapper.MapPartToTex("frame", &index);
    EXPECT_EQ(2, index);
    ASSERT_TRUE(page);
    EXPECT_STREQ("pages\\ui.tex", page->Name());
    // Only the pointer held here is counted. The second lookup returns the same page and raises
    // the count to 2, so a page is loaded once however many of its parts are asked for.
    EXPECT_EQ(1, page->RefCount());
    auto again = mapper.MapPartToTex("button", nullptr);
    EXPECT_EQ(page.Get(), again.Get());
    EXPECT_EQ(2, page->RefCount());
    // The names are kept as they were passed, so the default file is listed as an empty string.
    EXPECT_EQ((std::list<std::string>{"", "missions\\Partmap.007"}), mapper.LoadedMaps());
}

TEST_F(PartMapperTest, ARepeatedHashIsACollisionThatKeepsWhatWasRead)
{
    CPartMapper mapper;
    ASSERT_TRUE(mapper.LoadMap("scripts\\Partmap.007"));
    ExpectVelError<CPMExceptionHashCollision>([&] { mapper.LoadMap("repeat/Partmap.007"); }, 11, "Hash Collision",
                                              {{"resource-filename", "pages\\again.tex"}});
    // Entries are written in hash order: whatever came before "frame" stayed.
    const bool mastFirst = HashName("mast") < HashName("frame");
    // The two entries of the first map always remain. If mast comes before frame it is added
    // before the throw, giving 3; otherwise reading stops with 2.
    EXPECT_EQ(mastFirst ? 3u : 2u, mapper.EntryCount());
    int index = -1;
    mapper.MapPartToTex("frame", &index);
    // The old index of 2 stays; the 5 from the colliding entry is dropped.
    EXPECT_EQ(2, index);
}

TEST_F(PartMapperTest, AMapLoadsOnceByName)
{
    CPartMapper mapper;
    ASSERT_TRUE(mapper.LoadMap("scripts\\Partmap.007"));
    ExpectVelError<CPMExceptionMapExists>([&] { mapper.LoadMap("scripts\\Partmap.007"); }, 10, "Partmap already loaded",
                                          {{"map-filename", "scripts\\Partmap.007"}});
    // The repeated name is refused before any entry is read, or the hashes would have collided
    // first.
    EXPECT_EQ(2u, mapper.EntryCount());
    // Another spelling of the same file reads it again and meets its own hashes.
    EXPECT_THROW(mapper.LoadMap("SCRIPTS/partmap.007"), CPMExceptionHashCollision);
}

TEST_F(PartMapperTest, AMissingMapCanBeLoadedOnceItExists)
{
    CPartMapper mapper;
    EXPECT_FALSE(mapper.LoadMap("later/Partmap.007"));
    // A failed load must not be remembered, or the second try below would throw as already loaded.
    EXPECT_TRUE(mapper.LoadedMaps().empty());
    CTestArchive more{"partmap_more"};
    WriteMap(more.Path("later/Partmap.007"), {{"p.tex", "late", 3}});
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    EXPECT_TRUE(mapper.LoadMap("later/Partmap.007"));
    EXPECT_EQ(1u, mapper.EntryCount());
}

TEST_F(PartMapperTest, UnknownPartsAndRemovedPagesAreNotFound)
{
    CPartMapper mapper;
    ASSERT_TRUE(mapper.LoadMap("scripts/Partmap.007"));
    ASSERT_TRUE(mapper.LoadMap("missions/Partmap.007"));
    ExpectVelError<CPMExceptionTextureNotFound>([&] { mapper.MapPartToTex("nothing", nullptr); }, 12,
                                                "Texture not found, possible not exported or failure during export",
                                                {{"Texturename", "nothing"}});
    mapper.RemoveMapping("pages\\ui.tex");
    // Removing a page takes out each part mapped to it: of the three entries only hull is left.
    EXPECT_EQ(1u, mapper.EntryCount());
    EXPECT_THROW(mapper.MapPartToTex("button", nullptr), CPMExceptionTextureNotFound);
    EXPECT_THROW(mapper.MapPartToTexture("frame"), CPMExceptionTextureNotFound);
}

TEST_F(PartMapperTest, AddingAKnownPartKeepsTheOldEntry)
{
    CPartMapper mapper;
    EXPECT_TRUE(mapper.AddMappingCompat("a.tex", "part", 1));
    // Adding by hand reports a known part by returning false, where LoadMap throws.
    EXPECT_FALSE(mapper.AddMappingCompat("b.tex", "part", 2));
    EXPECT_EQ("a.tex", mapper.Entries().at(HashName("part")).page);
    EXPECT_EQ(1, mapper.Entries().at(HashName("part")).index);
}

TEST_F(PartMapperTest, SavedMapLoadsBackTheSame)
{
    CPartMapper first;
    ASSERT_TRUE(first.LoadMap("scripts/Partmap.007"));
    ASSERT_TRUE(first.LoadMap("missions/Partmap.007"));
    const std::string saved = archive.Path("saved/Partmap.007");
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    ASSERT_TRUE(first.SaveMap(saved));
    EXPECT_FALSE(first.SaveMap(archive.Path("no/such/folder/Partmap.007")));
    CTestArchive again{"partmap_saved"};
    std::filesystem::copy_file(saved, again.Path("Partmap.007"));
    ASSERT_TRUE(again.Mount());
    CPartMapper second;
    ASSERT_TRUE(second.LoadMap("Partmap.007"));
    // With equal sizes, finding each hash of the first map in the second proves that the tables
    // are the same; at() throws if one is missing.
    ASSERT_EQ(first.Entries().size(), second.Entries().size());
    for (const auto& [hash, entry] : first.Entries()) {
        EXPECT_EQ(entry.page, second.Entries().at(hash).page);
        EXPECT_EQ(entry.index, second.Entries().at(hash).index);
    }
    // The second archive was mounted in place of the fixture's one, which is put back before the
    // second is destroyed.
    archive.Mount();
}

TEST_F(PartMapperTest, OverlongPageNamesAndShortFilesAreRefused)
{
    CPartMapper mapper;
    EXPECT_THROW(mapper.LoadMap("long/Partmap.007"), CVFExceptionBadLength);
    // The entry with the overlong name must not get into the table.
    EXPECT_EQ(0u, mapper.EntryCount());
    // A count that the file's bytes cannot hold.
    CTestArchive more{"partmap_short"};
    {
        std::filesystem::create_directories(more.Folder().Path());
        CVelFile f;
        ASSERT_TRUE(f.Open(more.Path("Partmap.007").c_str(), CVersionedFile::FileModeWrite));
        // The count claims 1000 entries but the bytes of one follow, so the load is refused for a
        // bad length.
        f << std::uint32_t(1000) << HashName("a") << "p.tex" << std::int32_t(0);
    }
    std::string full;
    {
        std::ifstream in(more.Path("Partmap.007"), std::ios::binary);
        full.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two bytes are cut from the last index, and the count is still 1000. Any file exception will
    // do here; what matters is that no entry is added.
    more.Write("cut/Partmap.007", full.substr(0, full.size() - 2));
    ASSERT_TRUE(more.Mount());
    EXPECT_THROW(mapper.LoadMap("Partmap.007"), CVFExceptionBadLength);
    EXPECT_THROW(mapper.LoadMap("cut/Partmap.007"), CVFBaseException);
    EXPECT_EQ(0u, mapper.EntryCount());
}

TEST_F(PartMapperTest, TexturesOfOnePageAreOnePerPartBesideThePage)
{
    CPartMapper mapper;
    ASSERT_TRUE(mapper.LoadMap("scripts/Partmap.007"));
    auto button = mapper.MapPartToTexture("button");
    auto frame = mapper.MapPartToTexture("frame");
    ASSERT_TRUE(button);
    ASSERT_TRUE(frame);
    EXPECT_NE(button.Get(), frame.Get());
    EXPECT_EQ(0, button->Index());
    EXPECT_EQ(2, frame->Index());
    EXPECT_EQ(button->TexturePage().Get(), frame->TexturePage().Get());
    auto page = mapper.MapPartToTex("frame", nullptr);
    EXPECT_EQ(page.Get(), frame->TexturePage().Get());
    // Each of the two textures holds the shared page, and the pointer here makes three.
    EXPECT_EQ(3, page->RefCount());
    // Part x is in no map, yet the page still knows it by its index.
    EXPECT_STREQ("x", page->PartFileName(1));
}

}  // namespace
