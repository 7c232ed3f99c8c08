/*
 * Packs a few entries into a zip, puts one of them into a plain folder too, and checks that the
 * arc_ functions hand out the same bytes from both. The fixture writes its data under a temporary
 * root before a test and deletes it afterwards. A test makes a container, appends archives to it,
 * reads entries by name through ReadAll and releases the container last. Zips that are cut or
 * altered, and the pipe, are made by the tests that need them.
 */
#include "OrvaneArchive.h"

#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An output stream creates no folders, so the parents are made first. The stream is a temporary
// that closes at the end of its statement, so the bytes are in the file before a test opens it.
void PutBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives "<missing>" when the open returns handle 0, so one comparison covers both a refused name
// and wrong content. An opened file is released here before returning.
std::string ReadAll(arc_container c, const char* name)
{
    const arc_file f = arc_CreateFile(c, name);
    if (!f)
        return "<missing>";
    std::string s(arc_FileLength(f), '\0');
    // An empty entry skips the read and comes back as an empty string, which stays distinct from
    // "<missing>".
    if (!s.empty()) {
        EXPECT_EQ(arc_Read(f, s.data(), static_cast<std::uint32_t>(s.size())), s.size());
    }
    arc_ReleaseFile(f);
    return s;
}

struct ZipArchiveTest : ::testing::Test {
    fs::path root;
    // 9 + 10 + 300 = 319 bytes. The CR LF pairs and the bytes above 0x7f would show any text
    // conversion on the way.
    std::string waren = std::string("[Waren]\r\nWeizen=1\r\n") + std::string(300, '\xE4');
    void SetUp() override
    {
        // Test name and process id keep tests that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() /
               ("tm2zip-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        NFixture::CZipWriter zip;
        zip.Add("Data/Waren.INI", waren);
        zip.Add("data\\Staedte.ini", "staedte");
        // A folder entry: it must not turn up when the names are listed.
        zip.Add("Data/", "");
        zip.Add("../evil.txt", "outside");
        zip.Add("/abs.txt", "absolute");
        PutBytes(root / "data.zip", zip.Bytes());
        PutBytes(root / "folder/Data/Waren.INI", std::vector<std::uint8_t>(waren.begin(), waren.end()));
    }
    void TearDown() override { fs::remove_all(root); }
};

}  // namespace

TEST_F(ZipArchiveTest, FolderAndZipGiveTheSameBytes)
{
    ASSERT_EQ(arc_ValidateArchive((root / "data.zip").c_str()), 1);
    const arc_container fromZip = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    const arc_container fromFolder = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(fromZip, (root / "data.zip").c_str()), 1);
    ASSERT_EQ(arc_AppendArchive(fromFolder, (root / "folder").c_str()), 1);

    EXPECT_EQ(ReadAll(fromZip, "./data/waren.ini"), waren);
    EXPECT_EQ(ReadAll(fromFolder, "./data/waren.ini"), waren);
    EXPECT_EQ(ReadAll(fromZip, "Data\\Waren.INI"), waren);
    EXPECT_EQ(ReadAll(fromZip, "DATA/staedte.INI"), "staedte");

    const void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(arc_CreateMemMapped(fromZip, "data/waren.ini", &data, &size), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), waren);
    // The mapping is given back only after the comparison, since data points into it.
    arc_ReleaseMemMapped(fromZip, "data/waren.ini");

    // Entries that would leave the data are not in the index.
    EXPECT_EQ(ReadAll(fromZip, "evil.txt"), "<missing>");
    EXPECT_EQ(ReadAll(fromZip, "abs.txt"), "<missing>");
    EXPECT_EQ(arc_Exists(fromZip, "../evil.txt"), 0);
    const arc_container disc = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_DISC_FIRST);
    ASSERT_EQ(arc_SetDiscFolder(disc, (root / "folder").c_str()), 1);
    EXPECT_EQ(ReadAll(disc, "Data\\Waren.INI"), waren);
    EXPECT_EQ(arc_Exists(disc, "../x"), 0);
    EXPECT_EQ(arc_Exists(disc, "/etc/passwd"), 0);
    arc_ReleaseContainer(disc);
    const arc_iterator it = arc_GetFirstFileStart(fromZip);
    std::vector<std::string> names;
    char name[64];
    while (arc_GetNextFileName(it, name, sizeof name))
        names.emplace_back(name);
    arc_GetFileNameEnd(it);
    // Five entries went in and two are listed. They keep the case they were stored with, but the
    // backslash of the second has become a slash.
    EXPECT_EQ(names, (std::vector<std::string>{"Data/Waren.INI", "data/Staedte.ini"}));
    arc_ReleaseContainer(fromZip);
    arc_ReleaseContainer(fromFolder);
}

TEST_F(ZipArchiveTest, DamagedZipFilesAreRefused)
{
    NFixture::CZipWriter zip;
    zip.Add("a.txt", "hello world");
    std::vector<std::uint8_t> bytes = zip.Bytes();

    // 20 bytes end inside the first 30-byte entry header, so no complete entry is left.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + 20);
    PutBytes(root / "truncated.zip", truncated);
    EXPECT_EQ(arc_ValidateArchive((root / "truncated.zip").c_str()), 0);
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    EXPECT_EQ(arc_AppendArchive(c, (root / "truncated.zip").c_str()), 0);

    // A changed data byte fails the checksum: the file is not handed out.
    std::vector<std::uint8_t> flipped = bytes;
    flipped[30 + 5] ^= 0xFF;  // inside the entry's data, behind the 30-byte header and the name
    PutBytes(root / "flipped.zip", flipped);
    // Appending still succeeds, because the damage only shows when the entry itself is opened.
    ASSERT_EQ(arc_AppendArchive(c, (root / "flipped.zip").c_str()), 1);
    EXPECT_EQ(ReadAll(c, "a.txt"), "<missing>");
    arc_ReleaseContainer(c);
}

// Only a regular file is opened as a zip: a pipe named like one would keep the opening waiting for
// a writer that never comes, and is refused at once, as is a name that is nothing at all.
TEST_F(ZipArchiveTest, WhatIsNoRegularFileIsNoZip)
{
    const fs::path pipe = root / "pipe.zip";
    // The root folder already exists here, as SetUp wrote data.zip into it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    for (const fs::path& p : {pipe, root / "none.zip"}) {
        EXPECT_EQ(arc_ValidateArchive(p.c_str()), 0) << p;
        EXPECT_EQ(arc_AppendArchive(c, p.c_str()), 0) << p;
    }
    // The refused appends must leave the container usable for a good archive.
    ASSERT_EQ(arc_AppendArchive(c, (root / "data.zip").c_str()), 1);
    EXPECT_EQ(ReadAll(c, "data/staedte.ini"), "staedte");
    arc_ReleaseContainer(c);
}
