/*
 * Checks how an archive manager opens its container and which copy of a file name that container
 * then finds. Each test gets two fresh folders, one added as an archive and one used as the disc
 * folder. Both hold scripts/game.ini with different text, so the text read back tells which source
 * answered. The search flags have to be set before the first AddArchive, because the container
 * keeps the mode it was made with. The disc folder is set on the container itself, so that step
 * comes after AddArchive.
 */
#include "Support/CArchiveManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NTestSupport::CTempFolder;
using NVelLib::CArchiveManager;

namespace {

// Reads a whole file through the manager's container.
std::string ReadThrough(const CArchiveManager& mgr, const char* name)
{
    const arc_file f = arc_CreateFile(reinterpret_cast<arc_container>(mgr.ArchiveHandle()), name);
    // A name found nowhere gives a null file; the marker text keeps that apart from a file that
    // exists but is empty.
    if (!f)
        return "<none>";
    std::string text(arc_FileLength(f), '\0');
    arc_Read(f, text.data(), static_cast<std::uint32_t>(text.size()));
    arc_ReleaseFile(f);
    return text;
}

struct ArchiveManagerTest : ::testing::Test {
    CTempFolder archive{"arc"};
    CTempFolder disc{"disc"};
    void SetUp() override
    {
        archive.Write("scripts\\game.ini", "archive");
        disc.Write("scripts/game.ini", "disc");
        disc.Write("only_on_disc.txt", "disc only");
    }
    // A failed ASSERT leaves only this helper, so the calling test would run on with no disc
    // folder set.
    void PointDiscSearch(const CArchiveManager& mgr)
    {
        ASSERT_EQ(1, arc_SetDiscFolder(reinterpret_cast<arc_container>(mgr.ArchiveHandle()), disc.Path().c_str()));
    }
};

TEST_F(ArchiveManagerTest, MissingPathOrNonArchiveIsRefusedWithoutContainer)
{
    CArchiveManager mgr;
    EXPECT_EQ(nullptr, mgr.ArchiveHandle());
    EXPECT_FALSE(mgr.AddArchive((archive / "missing").c_str()));
    EXPECT_FALSE(mgr.AddArchive(nullptr));
    // A plain file is no archive of our archive library.
    EXPECT_FALSE(mgr.AddArchive((archive / "scripts/game.ini").c_str()));
    EXPECT_EQ(nullptr, mgr.ArchiveHandle());
}

TEST_F(ArchiveManagerTest, EveryAddedArchiveEmitsTheSignalOnce)
{
    CArchiveManager mgr;
    int emitted = 0;
    mgr.SignalArchiveAdded().connect([&] { ++emitted; });
    CTempFolder second{"arc2"};
    ASSERT_TRUE(mgr.AddArchive(archive.Path().c_str()));
    ASSERT_TRUE(mgr.AddArchive(second.Path().c_str()));
    // The refused folder must not emit: two successful calls and one failure leave the count at 2.
    EXPECT_FALSE(mgr.AddArchive((archive / "missing").c_str()));
    EXPECT_EQ(2, emitted);
    EXPECT_NE(nullptr, mgr.ArchiveHandle());
}

// Which copy of a name the container finds, for each setting of the two flags.
TEST_F(ArchiveManagerTest, DiscSearchFlagsChooseTheContainerMode)
{
    struct Case {
        const char* label;
        bool discSearch;
        bool discFirst;
        int mode;
        const char* both;  // a name in the archive and on disc
        const char* discOnly;  // a name only on disc
    };
    const std::vector<Case> cases = {
        {"archives only", false, false, ARC_MODE_ARCHIVES_ONLY, "archive", "<none>"},
        {"disc first flag alone does nothing", false, true, ARC_MODE_ARCHIVES_ONLY, "archive", "<none>"},
        {"disc after the archives", true, false, ARC_MODE_DISC_LAST, "archive", "disc only"},
        {"disc before the archives", true, true, ARC_MODE_DISC_FIRST, "disc", "disc only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CArchiveManager mgr;
        mgr.EnableDiscSearch(c.discSearch);
        mgr.SearchDiscFirst(c.discFirst);
        EXPECT_EQ(c.mode, mgr.ContainerMode());
        ASSERT_TRUE(mgr.AddArchive(archive.Path().c_str()));
        PointDiscSearch(mgr);
        // The name differs from the written one in case and in its slashes, so this also shows
        // that both sources match names without regard to either.
        EXPECT_EQ(c.both, ReadThrough(mgr, "Scripts/GAME.ini"));
        EXPECT_EQ(c.discOnly, ReadThrough(mgr, "only_on_disc.txt"));
    }
}

TEST_F(ArchiveManagerTest, FlagsChangedAfterTheFirstArchiveDoNotChangeTheContainer)
{
    CArchiveManager mgr;
    ASSERT_TRUE(mgr.AddArchive(archive.Path().c_str()));
    mgr.EnableDiscSearch(true);
    mgr.SearchDiscFirst(true);
    PointDiscSearch(mgr);
    // Both flags now ask for the disc first, which would read "disc" here if the container
    // followed them.
    EXPECT_EQ("archive", ReadThrough(mgr, "scripts\\game.ini"));
    EXPECT_EQ("<none>", ReadThrough(mgr, "only_on_disc.txt"));
}

TEST_F(ArchiveManagerTest, DiscSearchStaysInsideTheDataFolder)
{
    CArchiveManager mgr;
    mgr.EnableDiscSearch(true);
    mgr.SearchDiscFirst(true);
    ASSERT_TRUE(mgr.AddArchive(archive.Path().c_str()));
    PointDiscSearch(mgr);
    const std::string outside = (disc.Path() / "only_on_disc.txt").string();
    EXPECT_EQ("<none>", ReadThrough(mgr, outside.c_str()));
    EXPECT_EQ("<none>", ReadThrough(mgr, "scripts/../../only_on_disc.txt"));
    EXPECT_EQ("<none>", ReadThrough(mgr, "..\\disc\\only_on_disc.txt"));
}

}  // namespace
