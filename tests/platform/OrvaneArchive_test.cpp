/*
 * Checks how the arc_ functions find and read files when a container has a disc folder and folders
 * appended as archives. The fixture writes small files whose text names their source, so the text
 * that comes back tells which place answered. Make joins the disc and arcd folders in one
 * container, and its mode decides whether the disc is searched and in which order. Tests add
 * further archives or files, and release what they opened before the container.
 */
#include "OrvaneArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A handle of 0 becomes "<missing>". An empty file still goes through arc_Read, which then has to
// answer 0.
std::string ReadAll(arc_container c, const char* name)
{
    const arc_file f = arc_CreateFile(c, name);
    if (!f)
        return "<missing>";
    std::string s(arc_FileLength(f), '\0');
    EXPECT_EQ(arc_Read(f, s.data(), static_cast<std::uint32_t>(s.size())), s.size());
    arc_ReleaseFile(f);
    return s;
}

struct ArchiveTest : ::testing::Test {
    fs::path root;
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("tm2arc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        Put(root / "arcd/Data/Waren.ini", "archive waren");
        Put(root / "arcd/Data/staedte.ini", "archive staedte");
        // Same name as in arcd except for its case, so the two compete once both folders are
        // appended.
        Put(root / "patch/data/WAREN.ini", "patched waren");
        Put(root / "disc/Data/Waren.ini", "disc waren");
        Put(root / "disc/NavData/nav_vec.dat", "disc nav");
        // Lies beside the disc and archive folders, as a target for names that try to climb out.
        Put(root / "secret.txt", "outside the data folder");
    }
    void TearDown() override { fs::remove_all(root); }

    // The caller owns the container and has to release it. The checks in here do not stop the
    // test, so a failed step shows up as well in what the test reads later.
    arc_container Make(int mode)
    {
        const arc_container c = arc_CreateContainerEx("VELLIB_CONT", mode);
        EXPECT_NE(c, 0u);
        EXPECT_EQ(arc_SetDiscFolder(c, (root / "disc").c_str()), 1);
        EXPECT_EQ(arc_AppendArchive(c, (root / "arcd").c_str()), 1);
        return c;
    }
};

TEST_F(ArchiveTest, NamesMatchWithoutCaseAndWithEitherSlash)
{
    const arc_container c = Make(ARC_MODE_ARCHIVES_ONLY);
    EXPECT_EQ(ReadAll(c, "data\\WAREN.INI"), "archive waren");
    EXPECT_EQ(ReadAll(c, "./Data/waren.ini"), "archive waren");
    // A doubled slash counts as one.
    EXPECT_EQ(ReadAll(c, "DATA//Staedte.ini"), "archive staedte");
    EXPECT_EQ(ReadAll(c, "NavData/nav_vec.dat"), "<missing>");  // disc is not searched in mode 0
    arc_ReleaseContainer(c);
}

TEST_F(ArchiveTest, ModesOrderDiscAndArchives)
{
    const arc_container first = Make(ARC_MODE_DISC_FIRST);
    EXPECT_EQ(ReadAll(first, "Data/Waren.ini"), "disc waren");
    EXPECT_EQ(ReadAll(first, "navdata\\NAV_VEC.DAT"), "disc nav");
    // With the disc last, the archive wins for a name both have, and the disc still supplies the
    // one the archive lacks.
    const arc_container last = Make(ARC_MODE_DISC_LAST);
    EXPECT_EQ(ReadAll(last, "Data/Waren.ini"), "archive waren");
    EXPECT_EQ(ReadAll(last, "NavData/nav_vec.dat"), "disc nav");
    // A mode that is not supported gives handle 0, so there is nothing to release.
    EXPECT_EQ(arc_CreateContainerEx("bad", 2), 0u);
    arc_ReleaseContainer(first);
    arc_ReleaseContainer(last);
}

TEST_F(ArchiveTest, LaterArchivesAreSearchedFirst)
{
    const arc_container c = Make(ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(c, (root / "patch").c_str()), 1);
    EXPECT_EQ(ReadAll(c, "Data/Waren.ini"), "patched waren");
    // The patch folder has no such file, so the search goes on to the archive appended before it.
    EXPECT_EQ(ReadAll(c, "Data/staedte.ini"), "archive staedte");
    arc_ReleaseContainer(c);
}

TEST_F(ArchiveTest, NamesThatLeaveTheDataAreRefused)
{
    const arc_container c = Make(ARC_MODE_DISC_FIRST);
    const std::string absolute = (root / "secret.txt").string();
    // The third name steps into Data and then up twice, ending one level above the disc folder.
    // The absolute name points at a file that does exist, so its refusal is not just a failed
    // lookup.
    for (const char* name :
         {"../secret.txt", "..\\secret.txt", "Data/../../secret.txt", absolute.c_str(), "C:\\secret.txt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(arc_CreateFile(c, name), 0u);
        EXPECT_EQ(arc_Exists(c, name), 0);
    }
    EXPECT_EQ(arc_Exists(c, nullptr), 0);
    arc_ReleaseContainer(c);
}

TEST_F(ArchiveTest, ReadsContinueFromThePositionAndStopAtTheEnd)
{
    const arc_container c = Make(ARC_MODE_ARCHIVES_ONLY);
    const arc_file f = arc_CreateFile(c, "data/waren.ini");
    ASSERT_NE(f, 0u);
    char buf[32] = {};
    EXPECT_EQ(arc_Read(f, buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), "archive ");
    // "archive waren" has 13 bytes: 8 are gone, so a request for 32 gets the remaining 5, and the
    // next one gets 0.
    EXPECT_EQ(arc_Read(f, buf, sizeof buf), 5u);
    EXPECT_EQ(arc_Read(f, buf, sizeof buf), 0u);
    arc_ReleaseFile(f);
    arc_ReleaseContainer(c);
}

// A file on disc is read whole in pieces of 64 KiB: sizes about one piece and beyond come back
// byte for byte, bytes above 0x7f among them.
TEST_F(ArchiveTest, FilesComeBackWholeAcrossTheReadPieces)
{
    const arc_container c = Make(ARC_MODE_DISC_FIRST);
    for (const std::size_t size :
         {std::size_t(0), std::size_t(65535), std::size_t(65536), std::size_t(65537), std::size_t(200003)}) {
        std::string bytes(size, '\0');
        // Adding i / 256 shifts the pattern from one block of 256 bytes to the next: byte 0 is 0
        // and byte 256 is 1. With i * 131 alone every block would be equal.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
        // The file is rewritten while the container stays open, so each round must see the new
        // size and content.
        Put(root / "disc/Data/big.bin", bytes);
        EXPECT_EQ(ReadAll(c, "Data/big.bin"), bytes) << size;
    }
    arc_ReleaseContainer(c);
}

TEST_F(ArchiveTest, MemoryMappingsAreCountedAndEnumerationListsArchiveNames)
{
    const arc_container c = Make(ARC_MODE_DISC_LAST);
    const void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(arc_CreateMemMapped(c, "Data/Staedte.ini", &data, &size), 1);
    const void* again = nullptr;
    // Another spelling of the same name has to reach the same mapping, hence the equal pointers
    // below. Each successful call needs its own release.
    ASSERT_EQ(arc_CreateMemMapped(c, "data\\staedte.ini", &again, &size), 1);
    EXPECT_EQ(data, again);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "archive staedte");
    arc_ReleaseMemMapped(c, "Data/Staedte.ini");
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "archive staedte");  // one mapping left
    // This gives up the last mapping, so data must not be read from here on.
    arc_ReleaseMemMapped(c, "Data/Staedte.ini");
    EXPECT_EQ(arc_CreateMemMapped(c, "missing.ini", &data, &size), 0);

    const arc_iterator it = arc_GetFirstFileStart(c);
    std::vector<std::string> names;
    char name[64];
    while (arc_GetNextFileName(it, name, sizeof name))
        names.emplace_back(name);
    arc_GetFileNameEnd(it);
    // Disc files are not listed, even in a mode that searches the disc. The expected order puts
    // 'W' (0x57) before 's' (0x73), as byte values do and an order without case would not.
    EXPECT_EQ(names, (std::vector<std::string>{"Data/Waren.ini", "Data/staedte.ini"}));
    arc_ReleaseContainer(c);
}

}  // namespace
