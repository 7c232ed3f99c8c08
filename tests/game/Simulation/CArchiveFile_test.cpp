/*
 * Checks seeking and reading in files of a mounted archive and the search for files by wildcard,
 * in an archive or on disc. The archive tests set up the harness, write their files into a test
 * archive and mount it before anything is opened or searched. The disc search runs without an
 * archive, and the wildcard rules are also tried alone as a plain function of name and pattern.
 */
#include "Simulation/CArchiveFile.h"

#include "support/TempFolder.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Origin 1 counts back from the end, so 10 gives 100 - 10 = 90 and not 110. Positions are held
// between 0 and the length, and an unknown origin leads to 0.
TEST(ArchiveFile, SeekCountsOriginOneBackFromTheEnd)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive("archivefile");
    archive.Write("data/hundred.bin", std::string(100, '\x5A'));
    ASSERT_TRUE(archive.Mount());
    CArchiveFile f;
    EXPECT_EQ(f.Seek(10, 0), 0u);  // not open
    EXPECT_FALSE(f.Open("DATA\\Missing.bin"));
    EXPECT_EQ(f.Length(), 0u);
    // Written with small letters and a forward slash, opened with neither: names are matched
    // regardless of case and slash.
    ASSERT_TRUE(f.Open("DATA\\Hundred.BIN"));
    EXPECT_EQ(f.Length(), 100u);
    const struct {
        std::int32_t offset;
        int origin;
        std::uint32_t position;
    } cases[] = {{10, 1, 90}, {10, 2, 100}, {0, 0, 0},   {99, 0, 99}, {100, 0, 100}, {101, 0, 100}, {-1, 0, 0},
                 {0, 1, 100}, {100, 1, 0},  {101, 1, 0}, {50, 0, 50}, {-20, 2, 30},  {7, 3, 0},     {7, -1, 0}};
    // The rows share one open file, so origin 2 depends on what came before: the second row moves
    // from 90 to 100.
    for (const auto& c : cases) {
        // Makes this row's start certain: 50 - 20 = 30.
        if (c.offset == -20)
            f.Seek(50, 0);
        EXPECT_EQ(f.Seek(c.offset, c.origin), c.position) << c.offset << "," << c.origin;
        EXPECT_EQ(f.Position(), c.position);
    }
    f.Seek(95, 0);
    char buffer[16];
    // Five bytes are left after position 95, so the read is short; the next one at the end gives
    // 0.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
    f.Close();
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(f.Position(), 0u);
}

TEST(FileFinder, ArchiveNamesComeSortedAndMatchWithEitherSlashAndAnyCase)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive("filefinder");
    // The names are written out of order, so the sorted result cannot come from the order of
    // writing.
    for (const char* name : {"DefaultLogos/logo_b.bmp", "DefaultLogos/logo_a.bmp", "DefaultLogos/logo_c.bmp",
                             "DefaultLogos/other.bmp", "Elsewhere/logo_d.bmp"})
        archive.Write(name, "x");
    ASSERT_TRUE(archive.Mount());
    CFileFinder finder;
    ASSERT_TRUE(finder.FindFirst("DefaultLogos/logo_*.bmp"));
    EXPECT_TRUE(finder.IsArchiveMode());
    // The pattern is kept with backslashes, while the names found keep the forward slashes of the
    // archive.
    EXPECT_EQ(finder.Pattern(), "DefaultLogos\\logo_*.bmp");
    // FindFirst already stands on the first match, so it is taken before FindNext is called.
    std::vector<std::string> found{finder.GetFilePath()};
    while (finder.FindNext())
        found.push_back(finder.GetFilePath());
    EXPECT_EQ(found, (std::vector<std::string>{"DefaultLogos/logo_a.bmp", "DefaultLogos/logo_b.bmp",
                                               "DefaultLogos/logo_c.bmp"}));
    EXPECT_FALSE(finder.FindNext());
    EXPECT_TRUE(finder.GetFilePath().empty());
    EXPECT_TRUE(finder.FindFirst("defaultlogos\\LOGO_?.BMP"));
    EXPECT_FALSE(finder.FindFirst("DefaultLogos/logo_*.png"));
    // A failed search also leaves archive mode.
    EXPECT_FALSE(finder.IsArchiveMode());
}

// No archive is mounted here, so the search goes to the disc and gives full paths. The files are
// again written in reverse order.
TEST(FileFinder, WithoutArchivesTheDiscFolderIsListed)
{
    NTestSupport::CTempFolder folder("filefinderdisc");
    folder.Write("logo_2.bmp", "x");
    folder.Write("logo_1.bmp", "x");
    folder.Write("note.txt", "x");
    CFileFinder finder;
    ASSERT_TRUE(finder.FindFirst((folder.Path() / "logo_*.bmp").string()));
    EXPECT_EQ(finder.GetFilePath(), (folder.Path() / "logo_1.bmp").string());
    ASSERT_TRUE(finder.FindNext());
    EXPECT_EQ(finder.GetFilePath(), (folder.Path() / "logo_2.bmp").string());
    EXPECT_FALSE(finder.FindNext());
    EXPECT_FALSE(finder.FindFirst((folder.Path() / "*.png").string()));
}

// "abcabc" against "*abc" needs the star to try again after an early partial match. A star may
// also stand for nothing, as in "logo_.bmp", but a question mark needs one character.
TEST(FileFinder, WildcardsMatchLikeTheShellSpecs)
{
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {{"a.bmp", "*.bmp", true},
                 {"a.bmp", "?.bmp", true},
                 {"ab.bmp", "?.bmp", false},
                 {"a.bmp", "*", true},
                 {"", "*", true},
                 {"", "?", false},
                 {"x/y.bmp", "X\\*.BMP", true},
                 {"abcabc", "*abc", true},
                 {"abcab", "*abc", false},
                 {"logo_1.bmp", "logo_*.bmp", true},
                 {"logo_.bmp", "logo_*.bmp", true},
                 {"logo.bmp", "logo_*.bmp", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CFileFinder::Matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}
