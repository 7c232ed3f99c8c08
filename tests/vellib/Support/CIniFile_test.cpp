/*
 * Checks how an ini file is read from the archive, searched, switched off and written. A loaded
 * ini answers from a mapped copy, which has its own rules for matching sections and keys. After
 * SetActive(false) reads go to the profile in the user's folder first and then to the archive
 * copy, scanned line by line under slightly different rules. Writes reach the profile alone and
 * leave the mapped copy as it was. LoadRes reads through the global archive manager, so the
 * fixture sets that pointer before each test and clears it afterwards.
 */
#include "Support/CIniFile.h"

#include "Support/CArchiveManager.h"

#include "Win32Profile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

using NTestSupport::CTempFolder;
using NVelLib::CArchiveManager;
using NVelLib::CIniFile;

namespace {

// The order of the lines matters: Name2 stands before Name, Pos1 before Pos10, and [Goods] comes
// back as [GOODS] after other sections. The last two lines end in LF alone, the others in CR LF.
// Adding a section here also changes the full list expected in SectionCountsAndLists.
const char* const kGoodsIni = "Top=above every header\r\n"
                              "[Goods]\r\n"
                              "Name2=a\r\n"
                              "Name=b\r\n"
                              "Spaced = Value\r\n"
                              "eq=a=b\r\n"
                              "note=abc ; note\r\n"
                              "oct=010\r\n"
                              "hex=0x10\r\n"
                              "mixed=12abc\r\n"
                              "neg=-5\r\n"
                              "empty=\r\n"
                              "word=abc\r\n"
                              "bare\r\n"
                              "; [Hidden]\r\n"
                              "long=0123456789\r\n"
                              "bracket=[inside]\r\n"
                              "after=in the bracket section\r\n"
                              "Pos1=one\r\n"
                              "Pos10=ten\r\n"
                              "[My Section]\r\n"
                              "k=v\r\n"
                              "[Between]\r\n"
                              "between=1\r\n"
                              "[GOODS]\r\n"
                              "late=yes\r\n"
                              "Name=second\r\n"
                              "[ship1]\r\n"
                              "s=1\r\n"
                              "[Ship2]\n"
                              "s=2\n";

struct IniFileTest : ::testing::Test {
    CTempFolder archive{"ini"};
    CArchiveManager mgr;
    void SetUp() override
    {
        archive.Write("Data\\Goods.ini", kGoodsIni);
        archive.Write("Data/Empty.ini", "");
        // Section a comes back as the last header, so no later header follows to close it.
        archive.Write("Data/Repeat.ini", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[A]\r\nz=3\r\n");
        archive.Write("Data/Other.ini", "[other]\r\nx=1\r\n");
        ASSERT_TRUE(mgr.AddArchive(archive.Path().c_str()));
        NVelLib::g_pArchiveMgr = &mgr;
    }
    // The manager is a member of the fixture and is destroyed after TearDown, so the global must
    // not keep pointing at it.
    void TearDown() override { NVelLib::g_pArchiveMgr = nullptr; }

    std::string Read(const CIniFile& ini, const char* section, const char* key, const char* def = "<default>",
                     std::uint32_t size = 64)
    {
        // The extra byte behind the stated size holds a '#', which shows if the call writes one
        // byte too far.
        std::vector<char> buffer(size + 1, '#');
        const std::uint32_t n = ini.GetPrivateProfileStringA(section, key, def, buffer.data(), size);
        // The returned count leaves out the terminator. The size must be at least 1 here: with 0
        // nothing is written, and reading the buffer as a string would find no end.
        EXPECT_EQ(std::string(buffer.data()).size(), n);
        EXPECT_EQ('#', buffer[size]) << "written past the buffer";
        return buffer.data();
    }
};

TEST_F(IniFileTest, ValuesFollowTheSectionAndKeyRules)
{
    CIniFile ini;
    // The file was stored as Data\Goods.ini, so a leading "./", the other slash and a different
    // case all have to lead to the same file.
    ASSERT_TRUE(ini.LoadRes("./Data/goods.INI", nullptr));
    struct Case {
        const char* label;
        const char* section;
        const char* key;
        const char* value;
    };
    // A line matches when it begins with the key, and the first such line in the section wins:
    // Name finds "Name2=a" and gives "a". The value starts after the last "=", so "eq=a=b" gives
    // "b". A section is known by the first word of its header, so [My Section] answers to "my"
    // alone. When a header is repeated, its section runs from the first occurrence through the
    // lines of the last, which is why goods also holds "between".
    const std::vector<Case> cases = {
        {"section without case", "goods", "word", "abc"},
        {"section in capitals", "GOODS", "word", "abc"},
        {"key without case", "Goods", "WORD", "abc"},
        {"first line that begins with the key wins", "goods", "Name", "a"},
        {"leading space of the value stays", "goods", "Spaced", " Value"},
        {"value after the last =", "goods", "eq", "b"},
        {"comments are not removed from values", "goods", "note", "abc ; note"},
        {"empty value", "goods", "empty", ""},
        {"a line without = holds no value", "goods", "bare", "<default>"},
        {"header text counts by its first word", "my", "k", "v"},
        {"the whole header text is no name", "my section", "k", "<default>"},
        {"keys above the first header are in no section", "", "Top", "<default>"},
        {"a commented header starts nothing", "goods", "long", "0123456789"},
        {"a [ inside a value starts a section", "inside", "after", "in the bracket section"},
        {"the first in the file, not the first in key order", "inside", "pos1", "one"},
        {"a longer key is no prefix of a shorter line", "inside", "pos10", "ten"},
        {"repeated header: lines of its second occurrence", "goods", "late", "yes"},
        {"repeated header: lines of the sections in between", "goods", "between", "1"},
        {"missing key", "goods", "nothing", "<default>"},
        {"missing section", "nowhere", "k", "<default>"},
        {"lines ended by LF alone", "ship2", "s", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value, Read(ini, c.section, c.key));
    }
}

TEST_F(IniFileTest, HeaderRepeatedLastStillCoversItsLines)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Repeat.ini", nullptr));
    // Section a runs from its first header to the end of the file, so it also finds y, which
    // stands under [b]. Section b stops at the second [A] and does not see z.
    EXPECT_EQ("1", Read(ini, "a", "x"));
    EXPECT_EQ("2", Read(ini, "a", "y"));
    EXPECT_EQ("3", Read(ini, "a", "z"));
    EXPECT_EQ("<default>", Read(ini, "b", "z"));
}

TEST_F(IniFileTest, ValuesAndDefaultsAreCutToTheBuffer)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Goods.ini", nullptr));
    // A size of 6 holds five characters and the terminator, so "0123456789" is cut to "01234".
    // Defaults are cut in the same way, and a null default counts as empty text.
    EXPECT_EQ("01234", Read(ini, "goods", "long", "", 6));
    EXPECT_EQ("a lon", Read(ini, "goods", "missing", "a long default text", 6));
    EXPECT_EQ("", Read(ini, "goods", "missing", nullptr, 6));
    char untouched = '#';
    // Called directly and not through Read, because a size of 0 writes nothing, not even a
    // terminator.
    EXPECT_EQ(0u, ini.GetPrivateProfileStringA("goods", "long", "", &untouched, 0));
    EXPECT_EQ('#', untouched);
}

TEST_F(IniFileTest, IntegersAreReadWithTheCRules)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Goods.ini", nullptr));
    // A leading 0 means octal, so "010" is 8, and "0x10" is 16. Reading stops at the first
    // character that is no digit, so "12abc" is 12.
    EXPECT_EQ(8u, ini.GetPrivateProfileIntA("goods", "oct", 99));
    EXPECT_EQ(16u, ini.GetPrivateProfileIntA("goods", "hex", 99));
    EXPECT_EQ(12u, ini.GetPrivateProfileIntA("goods", "mixed", 99));
    // A negative number comes back wrapped into the unsigned result: -5 is 4294967291.
    EXPECT_EQ(static_cast<std::uint32_t>(-5), ini.GetPrivateProfileIntA("goods", "neg", 99));
    // A value without digits gives the default and not 0, the same as a missing key.
    EXPECT_EQ(99u, ini.GetPrivateProfileIntA("goods", "empty", 99));
    EXPECT_EQ(99u, ini.GetPrivateProfileIntA("goods", "word", 99));
    EXPECT_EQ(99u, ini.GetPrivateProfileIntA("goods", "missing", 99));
}

TEST_F(IniFileTest, SectionCountsAndLists)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Goods.ini", nullptr));
    // Section names are held in lower case and Count compares the prefix as it is given, so "Ship"
    // matches nothing. rGetSections below ignores the case of its prefix. The two also differ on
    // null: Count gives 0, the list gets every section.
    EXPECT_EQ(0, ini.Count("Ship"));
    EXPECT_EQ(2, ini.Count("ship"));
    EXPECT_EQ(0, ini.Count(nullptr));
    std::list<std::string> ships;
    ini.rGetSections("Ship", ships);
    EXPECT_EQ((std::list<std::string>{"ship1", "ship2"}), ships);
    // The result is appended, so what the caller's list already holds stays in front. The names
    // come sorted, goods appears once despite its two headers, and the commented Hidden is absent.
    std::list<std::string> all{"kept"};
    ini.rGetSections(nullptr, all);
    EXPECT_EQ((std::list<std::string>{"kept", "between", "goods", "inside", "my", "ship1", "ship2"}), all);
}

TEST_F(IniFileTest, MissingOrEmptyFilesDoNotLoadAndReadDefaults)
{
    CIniFile missing;
    EXPECT_FALSE(missing.LoadRes("Data/None.ini", nullptr));
    // An ini that never loaded can still be asked; it answers with the default.
    EXPECT_EQ("<default>", Read(missing, "goods", "word"));
    CIniFile empty;
    EXPECT_FALSE(empty.LoadRes("Data/Empty.ini", nullptr));
    EXPECT_EQ(0, empty.Count(""));
    // Without an archive manager LoadRes has to fail cleanly even though the file exists.
    NVelLib::g_pArchiveMgr = nullptr;
    CIniFile noContainer;
    EXPECT_FALSE(noContainer.LoadRes("Data/Goods.ini", nullptr));
}

TEST_F(IniFileTest, ReloadingReplacesTheFirstMapping)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Goods.ini", nullptr));
    ASSERT_TRUE(ini.LoadRes("Data/Other.ini", nullptr));
    EXPECT_EQ("1", Read(ini, "other", "x"));
    // The sections of the first file are gone: a second load replaces them and does not merge.
    EXPECT_EQ("<default>", Read(ini, "goods", "word"));
}

TEST_F(IniFileTest, SwitchedOffIniReadsTheArchiveCopyLineByLine)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes(".\\Data\\Goods.ini", nullptr));
    // Switching off drops the sections, so Count finds none from here on, and the call at the end
    // shows that the ini cannot be switched on again.
    EXPECT_TRUE(ini.SetActive(false));
    EXPECT_FALSE(ini.GetActive());
    EXPECT_EQ(0, ini.Count(""));
    // The fallback scan trims the value and knows headers by their whole first word.
    EXPECT_EQ("Value", Read(ini, "goods", "Spaced"));
    // The scan still takes the first line that begins with the key, so "name" again gives the
    // value of Name2.
    EXPECT_EQ("a", Read(ini, "GOODS", "name"));
    EXPECT_EQ("v", Read(ini, "My", "k"));
    EXPECT_EQ("<default>", Read(ini, "goods", "missing"));
    EXPECT_EQ(8u, ini.GetPrivateProfileIntA("goods", "oct", 99));
    EXPECT_FALSE(ini.SetActive(true));
}

TEST_F(IniFileTest, SwitchedOffIniWithoutItsArchiveCopyReadsTheDefault)
{
    const struct {
        const char* label;
        std::function<void()> loseCopy;
    } cases[] = {
        {"no archive", [] { NVelLib::g_pArchiveMgr = nullptr; }},
        {"the copy gone from the archive", [this] { std::filesystem::remove(archive.Path() / "Data" / "Other.ini"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An earlier row may have cleared the pointer or deleted the file, so both are put back
        // before each row.
        NVelLib::g_pArchiveMgr = &mgr;
        archive.Write("Data/Other.ini", "[other]\r\nx=1\r\n");
        CIniFile ini;
        ASSERT_TRUE(ini.LoadRes(".\\Data\\Other.ini", nullptr));
        EXPECT_TRUE(ini.SetActive(false));
        // Proves that the archive copy can be read before it is lost, so the default afterwards
        // comes from the loss.
        EXPECT_EQ("1", Read(ini, "other", "x"));
        c.loseCopy();
        EXPECT_EQ("<default>", Read(ini, "other", "x"));
        EXPECT_EQ(7u, ini.GetPrivateProfileIntA("other", "x", 7));
    }
}

TEST_F(IniFileTest, WritesGoOnlyToTheUserFolder)
{
    CIniFile ini;
    ASSERT_TRUE(ini.LoadRes("Data/Goods.ini", nullptr));
    const std::string profile = ini.ProfilePath();
    ASSERT_FALSE(profile.empty());
    // The environment must set XDG_DATA_HOME for the tests, since a path cannot be built from a
    // null pointer.
    EXPECT_EQ(0u, profile.find(std::filesystem::path(std::getenv("XDG_DATA_HOME")).string()));
    // Removes what an earlier run may have left, so the profile holds nothing but the key written
    // next.
    std::filesystem::remove(profile);
    ASSERT_TRUE(ini.WritePrivateProfileStringA("Goods", "word", "written"));
    // The mapped copy does not change; a switched-off ini sees the written profile first.
    EXPECT_EQ("abc", Read(ini, "goods", "word"));
    ini.SetActive(false);
    EXPECT_EQ("written", Read(ini, "goods", "word"));
    // Keys the profile lacks come from the archive copy, where each "=" ends a key.
    EXPECT_EQ("a=b", Read(ini, "goods", "eq"));
    // Other tests switch off this same ini and would otherwise read "written" from the profile.
    std::filesystem::remove(profile);

    // Names that data supply are never a path outside the user's folder.
    for (const char* bad : {"/tmp/escape.ini", "../escape.ini", "Data\\..\\..\\escape.ini", "C:\\escape.ini"}) {
        SCOPED_TRACE(bad);
        CIniFile other;
        // The result is of no interest: whether or not a load succeeds, such a name must give an
        // empty profile path, and the write then has to fail.
        other.LoadRes(bad, nullptr);
        EXPECT_EQ("", other.ProfilePath());
        EXPECT_FALSE(other.WritePrivateProfileStringA("a", "b", "c"));
    }
}

TEST_F(IniFileTest, SaveResWritesNothing)
{
    CIniFile ini;
    EXPECT_FALSE(ini.SaveRes((archive / "out.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(archive / "out.ini"));
}

}  // namespace
