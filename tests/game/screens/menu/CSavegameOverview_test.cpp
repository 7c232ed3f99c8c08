/*
 * Checks the savegame list and the panel that shows the details of one savegame. The list
 * functions work on real files in the save folder: they sort by a time key, match names without
 * regard to case and convert them between UTF-16 and a code page. The panel tests turn a CGameInfo
 * header, either read from a file or filled by hand, into texts and a logo. They also build the
 * panel from altered copies of its screen file to see which controls it insists on.
 */
#include "screens/menu/CSavegameInfo.h"
#include "screens/menu/CSavegameOverview.h"

#include "MenuTexts.h"

#include "Missions/CScenarioManager.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "services/CUserFiles.h"

#include "Drawables/CTextBox.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "MenuFixture.h"
#include "support/BmpWriter.h"
#include "support/ScreenVariant.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace NSavegameList;

namespace {

// Savegames of one test in the shared save folder: unique names, removed at the end.
struct SaveFolder : ::testing::Test {
    // Paths are formed as dir + file with nothing between, so the folder has to end in a
    // separator.
    std::string dir = GetUserFiles().FilePath(CUserFiles::SAVE);
    // The process id keeps test processes that run at the same time out of each other's files.
    std::string prefix = "sgl" + std::to_string(::getpid()) + "_";
    // Full paths for TearDown. A test that creates an entry without Put has to add it here itself,
    // or it stays in the folder.
    std::vector<std::string> made;

    void TearDown() override
    {
        // With an error code the removal does not throw, so one stubborn file does not keep the
        // others from being removed.
        std::error_code ec;
        for (const auto& f : made)
            fs::remove(f, ec);
    }
    std::string Put(const std::string& file, const std::string& bytes, std::time_t mtime)
    {
        const std::string path = dir + file;
        // The temporary stream is closed at the end of this statement. The time has to be set
        // after that, since a later write would replace it.
        std::ofstream(path, std::ios::binary) << bytes;
        // The exact second: files given the same time must not differ by the moments of the calls.
        const fs::file_time_type when =
            std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(mtime));
        fs::last_write_time(path, when);
        made.push_back(path);
        return path;
    }
    // Keeps the order in which ListSavegames returns the files, drops those of other origin and
    // cuts off the prefix. The names come without their extension.
    std::vector<std::string> Mine()
    {
        std::vector<SavegameFileInfo> files;
        ListSavegames(files);
        std::vector<std::string> names;
        for (const auto& f : files)
            if (f.name.rfind(prefix, 0) == 0)
                names.push_back(f.name.substr(prefix.size()));
        return names;
    }
};

}  // namespace

TEST(SavegameList, TimeKeyCountsEveryMonthAsThirtyOneDays)
{
    // Month 1 and day 30 make 31 + 30 = 61 full days, and the time of day lacks one second of the
    // 62nd. Month 2 and day 0 make 62 days, so the keys differ by 1.
    SavegameTimestamp a{1600, 1, 30, 23, 59, 59};
    SavegameTimestamp b{1600, 2, 0, 0, 0, 0};
    EXPECT_EQ(TimeKey(a) + 1, TimeKey(b)) << "31 days (0-30) a month";
    EXPECT_EQ(TimeKey(SavegameTimestamp{0, 0, 0, 0, 0, 1}), 1u);
    // 2678400 is 31 times 86400 seconds, so a year counts 372 days. The key is good for ordering,
    // not for measuring the time between two dates.
    EXPECT_EQ(TimeKey(SavegameTimestamp{1, 0, 0, 0, 0, 0}), 12u * 2678400u);
    // Newest first; equal keys by name, shorter first.
    const SavegameFileInfo older{"a", {2026, 1, 1, 10, 0, 0}}, newer{"B", {2026, 1, 1, 10, 0, 1}};
    EXPECT_TRUE(CompareSavegameFiles(newer, older));
    EXPECT_FALSE(CompareSavegameFiles(older, newer));
    const SavegameFileInfo same1{"ab", older.time}, same2{"abc", older.time};
    EXPECT_TRUE(CompareSavegameFiles(same1, same2));
    EXPECT_FALSE(CompareSavegameFiles(same2, same1));
    // An entry never comes before itself; std::sort requires this of its comparison.
    EXPECT_FALSE(CompareSavegameFiles(same1, same1));
}

TEST_F(SaveFolder, ListsNewestFirstAndEqualTimesByNameAndReadsOnly)
{
    // One reference time for the files that are compared, so that a and c share exactly the same
    // second.
    const std::time_t now = std::time(nullptr);
    Put(prefix + "a.tm2", "x", now - 100);
    Put(prefix + "B.tm2", "y", now - 10);
    Put(prefix + "c.TM2", "z", now - 100);  // the extension matches in any case
    Put(prefix + "d.tm2.part", "w", now);  // not a savegame
    // A folder with a matching name; it must not be listed. It stays empty, so TearDown can remove
    // it like a file.
    fs::create_directories(dir + prefix + "e.tm2");
    made.push_back(dir + prefix + "e.tm2");
    // A link to a real savegame is left out as well, or the same game would appear twice.
    fs::create_symlink(dir + prefix + "a.tm2", dir + prefix + "f.tm2");
    made.push_back(dir + prefix + "f.tm2");
    // Creating or removing an entry changes the folder's modification time, so equal values before
    // and after show that listing left no trace.
    struct stat before {};
    ::stat(dir.c_str(), &before);
    // B is the newest. The other two have equal times, so the name decides and a comes before c.
    EXPECT_EQ(Mine(), (std::vector<std::string>{"B", "a", "c"}));
    struct stat after {};
    ::stat(dir.c_str(), &after);
    EXPECT_EQ(before.st_mtime, after.st_mtime);
    EXPECT_EQ(before.st_nlink, after.st_nlink);
}

TEST_F(SaveFolder, ExistsAndDeleteMatchTheRealFileWithoutRegardToCase)
{
    Put(prefix + "GAME.tm2", "g", std::time(nullptr));
    const std::string game = prefix + "game";
    EXPECT_TRUE(SavegameExists(game.c_str()));
    // Only case is ignored: the beginning of a name is not a match.
    EXPECT_FALSE(SavegameExists((prefix + "gam").c_str()));
    // A name that leads out of the save folder counts as not existing, and so does null.
    EXPECT_FALSE(SavegameExists("../x"));
    EXPECT_FALSE(SavegameExists(nullptr));
    EXPECT_FALSE(DeleteSavegame((prefix + "other").c_str()));
    ASSERT_TRUE(DeleteSavegame(game.c_str()));
    EXPECT_FALSE(fs::exists(dir + prefix + "GAME.tm2"));
    // The result tells whether a file was deleted, so the second attempt gives false.
    EXPECT_FALSE(DeleteSavegame(game.c_str()));
}

TEST(SavegameList, NamesInCodePage1250)
{
    // "Łódź" in code page 1250.
    EXPECT_EQ(NameText("\xA3\xF3\x64\x9F", 1250), u"Łódź");
    std::string bytes;
    ASSERT_TRUE(NameBytes(u"Łódź", 1250, bytes));
    // The letter d is written as a number because, as a hex digit, it would otherwise be read as
    // part of the escape before it.
    EXPECT_EQ(bytes, "\xA3\xF3\x64\x9F");
    // A character the page lacks is refused, not replaced: two names never meet in one file.
    EXPECT_FALSE(NameBytes(u"日本", 1250, bytes));
    // A refused name leaves the output as it was, so the bytes of the last success are still
    // there.
    EXPECT_EQ(bytes, "\xA3\xF3\x64\x9F");
    EXPECT_FALSE(NameBytes(u"", 1250, bytes));
    // 127 bytes fit, 128 do not.
    EXPECT_TRUE(NameBytes(std::u16string(127, u'a'), 1250, bytes));
    EXPECT_EQ(bytes.size(), 127u);
    // The limit counts converted bytes. In this code page each character takes one byte, so here
    // it is also a limit of 127 characters.
    EXPECT_FALSE(NameBytes(std::u16string(128, u'a'), 1250, bytes));
    // A page that cannot convert widens byte by byte.
    EXPECT_EQ(NameText("ab\xE9", 437), u"ab\u00e9");
    // Without "scripts\game.ini" the page is 1250.
    EXPECT_EQ(ReadCodePage(), DEFAULT_CODE_PAGE);
}

TEST_F(SaveFolder, TheInfoOfASavegameIsReadWithoutWritingAndShown)
{
    // Supplies the formats and words that ValueTexts looks up, so the expected strings do not
    // depend on the game's own texts.
    NMenuTest::CMenuTexts texts({{"IDTM_GAMETYPE_FREEGAME", "free"},
                                 {"IDTM_GAMETYPE_SZENARIO", "scenario %1"},
                                 {"IDTM_SPIELZEIT_FORMAT", "%1h %2m"},
                                 {"IDTM_FORMAT_NAME", "%1 %2"},
                                 {"IDTM_RANG_03", "Merchant"},
                                 {"ID_DATUM_FORMAT", "%1 %2 %3"},
                                 {"ID_MONAT_MAERZ", "March"},
                                 {"IDTM_LEVEL_1", "normal"},
                                 {"IDTM_PLAYER_EIGENSCHAFT_2", "bold"},
                                 {"ID_GELDFORMAT_GS", "%1 gold"},
                                 {"IDTM_FORMAT_LOCALE_SEP", ","}});
    g_GameFlow.Reset();
    g_GameInfo.Reset();
    g_GameInfo.firstName = u"Anne";
    g_GameInfo.lastName = u"Marlowe";
    const std::string name = prefix + "info";
    // SaveGame takes the bare name and adds folder and extension itself, which is why the full
    // path is put together again for the clean-up.
    ASSERT_TRUE(g_GameFlow.SaveGame(name));
    made.push_back(dir + name + ".tm2");
    // Taken before the read, so that a read which wrote to the file would show as a changed time.
    const auto before = fs::last_write_time(dir + name + ".tm2");

    CGameInfo header;
    ASSERT_TRUE(ReadSavegameInfo(name, header));
    EXPECT_EQ(header.lastName, u"Marlowe");
    EXPECT_EQ(fs::last_write_time(dir + name + ".tm2"), before);
    EXPECT_FALSE(ReadSavegameInfo(prefix + "missing", header));
    g_GameFlow.Reset();
    g_GameInfo.Reset();

    header.gameKind = 3;
    // One second short of an hour: the rest is cut off, not rounded up, and the text says 0h 59m.
    header.playSeconds = 3599;
    // The number becomes part of the text key, with two digits: rank 3 looks up IDTM_RANG_03.
    header.rank = 3;
    header.day = 12;
    // Months count from 1 here, so 3 is March.
    header.month = 3;
    header.year = 1601;
    header.level = 1;
    header.property = 2;
    // The separator text goes in after every three digits from the right, which gives 1,234,567.
    header.gold = 1234567;
    const auto v = CSavegameInfo::ValueTexts(header);
    EXPECT_EQ(v[0], u"scenario 2");
    EXPECT_EQ(v[1], u"0h 59m");
    EXPECT_EQ(v[2], u"Anne Marlowe");
    EXPECT_EQ(v[3], u"Merchant");
    EXPECT_EQ(v[4], u"12 March 1601");
    EXPECT_EQ(v[5], u"normal");
    EXPECT_EQ(v[6], u"bold");
    EXPECT_EQ(v[7], u"1,234,567 gold");
    header.gameKind = 0;
    // 7260 seconds are 2 times 3600 plus 60, so two hours and one minute.
    header.playSeconds = 7260;
    const auto w = CSavegameInfo::ValueTexts(header);
    EXPECT_EQ(w[0], u"free");
    EXPECT_EQ(w[1], u"2h 1m");
}

// A scenario's game shows its game type less one as a number, also when the data set has
// scenarios of that index.
TEST(SavegameInfo, AScenariosGameShowsItsNumber)
{
    NTestSupport::CTestArchive archive{"save_scenarios"};
    archive.Write("lua/config/scenario/scenario.ini",
                  "[A_Main]\ntitle=SZ_T0\ndescription=SZ_D0\nstart_date=\n[B_Winter]\ntitle=SZ_T1\ndescription=SZ_D1\n"
                  "start_date=\n");
    ASSERT_TRUE(archive.Mount());
    ScenarioManager().Init();
    // Without loaded scenarios the cases below would prove nothing, since no title could be shown
    // in place of a number.
    ASSERT_EQ(ScenarioManager().GetScenarioCount(), 2);
    // The titles can be looked up, so a panel that used them would show "The Long Winter" where
    // "scenario 1" is expected.
    NMenuTest::CMenuTexts texts({{"IDTM_GAMETYPE_FREEGAME", "free"},
                                 {"IDTM_GAMETYPE_SZENARIO", "scenario %1"},
                                 {"SZ_T0", "The Spanish Main"},
                                 {"SZ_T1", "The Long Winter"}});
    // Kind 0 is the free game. Kinds 4 and 255 go beyond the two loaded scenarios and still show
    // their number, up to 255 - 1 = 254.
    const struct {
        std::uint8_t gameKind;
        const char16_t* shown;
    } cases[] = {{0, u"free"},       {1, u"scenario 0"}, {2, u"scenario 1"},
                 {3, u"scenario 2"}, {4, u"scenario 3"}, {255, u"scenario 254"}};
    CGameInfo header;
    for (const auto& c : cases) {
        header.gameKind = c.gameKind;
        EXPECT_EQ(CSavegameInfo::ValueTexts(header)[0], c.shown) << int(c.gameKind);
    }
    // The manager is shared and this test has no fixture to empty it, so the two scenarios would
    // otherwise stay for later tests.
    ScenarioManager().Clear();
}

namespace {

struct SavegamePanel : ::testing::Test, NMenuTest::CMenuFixture {
    // Returns the text form of the screen file from the source tree. If it cannot be opened the
    // string is empty, and the searches in the tests then stop them.
    static std::string Manifest()
    {
        std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/SAVEGAME_INFO.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

// Every control of the panel must be there as its class: one of another class, or none, is
// refused by its name.
TEST_F(SavegamePanel, EachControlIsOfItsClass)
{
    const std::string good = Manifest();
    // Each case replaces line by instead in the manifest and expects the refusal to give name. The
    // space at the end of a line makes sure that a whole control name is matched.
    const struct {
        const char* label;
        const char* line;
        const char* instead;
        const char* name;
    } cases[] = {
        {"a value a plain text box", "CTextBoxEx SGI_Value_03 ", "CTextBox SGI_Value_03 ", "SGI_Value_03"},
        {"a key an extended text box", "CTextBox SGI_Key_07 ", "CTextBoxEx SGI_Key_07 ", "SGI_Key_07"},
        {"the logo a bare drawable", "CDynamicImg SGI_Spielerflagge ", "CDrawable SGI_Spielerflagge ",
         "SGI_Spielerflagge"},
        {"the invalid note a text box", "CTextBoxEx SGI_invalid ", "CTextBox SGI_invalid ", "SGI_invalid"},
        {"no first value", "  CTextBoxEx SGI_Value_00 180 20 200 26\n", "", "SGI_Value_00"},
    };
    // The unaltered manifest has to succeed first, so that a refusal below can be put down to the
    // change.
    EXPECT_EQ(NTestSupport::CreateFromVariant<CSavegameInfo>(good, CSavegameInfo::SCREEN, nullptr, h, TM2_GAMEDATA_DIR),
              "");
    for (const auto& c : cases) {
        // Starts from the good text each time, so that a case holds a single change.
        std::string variant = good;
        const auto at = variant.find(c.line);
        // If the screen file's wording changes, the case stops here with its label instead of
        // testing an unaltered panel.
        ASSERT_NE(at, std::string::npos) << c.label;
        variant.replace(at, std::string(c.line).size(), c.instead);
        EXPECT_EQ(NTestSupport::CreateFromVariant<CSavegameInfo>(variant, CSavegameInfo::SCREEN, nullptr, h,
                                                                 TM2_GAMEDATA_DIR),
                  std::string("?::CreateControl : Could not load drawable: '") + c.name + "'")
            << c.label;
    }
}

// The labels show the texts their screen file gives them, whatever the string table holds
// under other names.
TEST_F(SavegamePanel, TheLabelsKeepTheScreensTexts)
{
    std::string manifest = Manifest();
    const std::string line = "text=IDTM_SGI_KEY_03";
    const auto at = manifest.find(line);
    ASSERT_NE(at, std::string::npos);
    // The key now points to a text of its own. "Standing" can only come from the screen file,
    // while "Rank" would mean that the panel had looked the label up by its usual name.
    manifest.replace(at, line.size(), "text=TEST_STANDING");
    NMenuTest::CMenuTexts texts(
        {{"TEST_STANDING", "Standing"}, {"IDTM_SGI_KEY_03", "Rank"}, {"IDTM_SGI_KEY_00", "Game"}});
    NTestSupport::CTempFolder folder{"savegame_keys"};
    folder.Write(std::string("scripts/") + CSavegameInfo::SCREEN,
                 NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(manifest, CSavegameInfo::SCREEN)));
    NVelLib::CArchiveManager archive;
    ASSERT_TRUE(archive.AddArchive(TM2_GAMEDATA_DIR));
    // Added after the game data: both hold this screen, and the test needs the altered one from
    // the folder to win.
    ASSERT_TRUE(archive.AddArchive(folder.Path().c_str()));
    // The manager in use is a local object, so the former pointer has to be put back before it
    // goes out of scope.
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archive;
    CSavegameInfo panel;
    panel.Create(nullptr);
    EXPECT_EQ(panel.Key(3)->Text(), u"Standing");
    EXPECT_EQ(panel.Key(0)->Text(), u"Game");
    CGameInfo header;
    // Showing a header fills the values and must not rewrite the labels, so key 3 is checked a
    // second time.
    panel.SetInfo(&header);
    EXPECT_EQ(panel.Key(3)->Text(), u"Standing");
    EXPECT_TRUE(panel.Key(3)->IsVisible());
    panel.Destroy();
    // The panel is taken down and one frame is run while the local archive is still the current
    // one.
    h.Frame();
    NVelLib::g_pArchiveMgr = previous;
}

// The header's logo fills the logo's place whatever its size; a header without one, or with
// bytes that are no picture, leaves the place empty and the texts shown.
TEST_F(SavegamePanel, TheHeadersLogoFillsItsPlace)
{
    CSavegameInfo panel;
    panel.Create(nullptr);
    CDynamicImg* logo = panel.Logo();
    ASSERT_NE(logo, nullptr);
    int w = 0, hgt = 0;
    // The size of the place is read before a picture is set, so it cannot come from a logo.
    logo->Size(w, hgt);
    // One panel goes through the cases in this order. The third follows two that show a picture,
    // so it also checks that the old logo is taken away.
    const struct {
        const char* label;
        std::string bytes;
        bool shown;
    } cases[] = {
        {"a logo of the place's size", NTestSupport::BitmapBytes(96, 64), true},
        {"a smaller logo, stretched", NTestSupport::BitmapBytes(24, 16), true},
        {"no logo", "", false},
        {"bytes that are no picture", "BM not a picture at all", false},
    };
    for (const auto& c : cases) {
        CGameInfo header;
        header.logo.assign(c.bytes.begin(), c.bytes.end());
        panel.SetInfo(&header);
        EXPECT_EQ(panel.HasLogo(), c.shown) << c.label;
        EXPECT_EQ(logo->GetTexture() != nullptr, c.shown) << c.label;
        if (c.shown) {
            // CRect takes the height before the width. The smaller bitmap of 24 by 16 must cover
            // the same rectangle as the one of 96 by 64.
            EXPECT_EQ(logo->PictureRect(), NVelLib::CRect(0, 0, hgt, w)) << c.label;
        }
        // Without a picture the control stays visible and merely has no texture; it is hidden when
        // there is no header.
        EXPECT_TRUE(logo->IsVisible()) << c.label;
        EXPECT_FALSE(panel.ShowsInvalid()) << c.label;
    }
    // No header at all: only the invalid note.
    panel.SetInfo(nullptr);
    EXPECT_TRUE(panel.ShowsInvalid());
    EXPECT_FALSE(logo->IsVisible());
    panel.Destroy();
    h.Frame();
}
