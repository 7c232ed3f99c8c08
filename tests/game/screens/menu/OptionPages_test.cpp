// The option pages on the demo data's screens inside the menu: the sound volumes reaching the
// managers, the detail levels by the device's limit, the key bindings with their refusals, the
// gameplay switches, logos and level, and the pages' signs.
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "screens/menu/CGameplayOptionsPage.h"
#include "screens/menu/CGraphicsOptionsPage.h"
#include "screens/menu/CKeyOptionsPage.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CNewGameSettingsScreen.h"
#include "screens/menu/CSoundOptionsPage.h"

#include "MenuFixture.h"
#include "MenuTexts.h"
#include "support/BmpWriter.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/KeyNames.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CVantorraManager.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "services/CUserFiles.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

using NMenuTest::CMenuFixture;

namespace {

// The base CMenuFixture is built before the members and destroyed after them, so the client, the
// drawable types and the hooks exist for as long as the menu does. The fixture adds a hot key
// table of its own and copies of the process-wide options, so a test may rebind keys and change
// settings freely.
struct OptionPages : ::testing::Test, CMenuFixture {
    CMainMenu menu;
    CHotKeyTable keys;
    // Member initializers run before the constructor's body, so this takes the old pointer before
    // the body replaces it.
    CHotKeyTable* previousKeys = g_pHotKeys;
    CGameOptions savedOptions = g_GameOptions;

    OptionPages()
    {
        // The table is filled before it becomes the global one. Shortcut 2, for example, then
        // starts at 72 ('H'), which the rebinding test relies on.
        keys.InstallDefaults(&h.client);
        g_pHotKeys = &keys;
    }
    // The menu closes first, while its pages can still reach this fixture's key table and options.
    // The pointer must go back here, because the table is a member and dies right after this body.
    // The mute and effects switches belong to process-wide managers, and a test that stopped
    // halfway could leave them silent for the next one.
    ~OptionPages() override
    {
        menu.Close();
        g_pHotKeys = previousKeys;
        g_GameOptions = savedOptions;
        GetMusicManager()->SetMuted(false);
        GetSfxManager().SetEnabled(true);
    }
    // Walks the way a player takes: the root page (1, or 2 in game), the options (7), then the
    // sign's page. RunUntil gives up after its time limit without failing, so the closing
    // assertion is what reports a page that did not come. That assertion leaves only this
    // function, not the calling test, which is why callers check their page pointer again.
    void OpenPage(int sign, bool inGame = false)
    {
        menu.Open(inGame, true, true);
        RunUntil(menu, [&] { return Shown(menu, inGame ? 2 : 1); });
        menu.Board()->ClickButton(CMainMenu::BTN_OPTIONS);
        RunUntil(menu, [&] { return Shown(menu, 7); });
        menu.Board()->ClickButton(sign);
        // BTN_TASTATUR has no case of its own: a sign other than the three named here counts as
        // page 11.
        const int page = sign == CMainMenu::BTN_SOUND      ? 8
                         : sign == CMainMenu::BTN_GRAFIK   ? 9
                         : sign == CMainMenu::BTN_GAMEPLAY ? 10
                                                           : 11;
        RunUntil(menu, [&] { return Shown(menu, page); });
        ASSERT_EQ(menu.CurrentPage(), page);
    }
    // The text of a text box found by name. A missing drawable or one of another type gives
    // "(none)", so a comparison fails with a readable value instead of a null access. Declaring
    // this name hides the fixture's Shown(menu, page), hence the using declaration after it.
    static std::u16string Shown(const char* name)
    {
        auto* box = dynamic_cast<NVelLib::CTextBox*>(CBaseControl::FindDrawable(name));
        return box ? box->Text() : u"(none)";
    }
    using CMenuFixture::Shown;
};

}  // namespace

TEST_F(OptionPages, EachOptionSignOpensItsPageWithStandardAndOk)
{
    // The menu is closed at the end of each round because OpenPage opens it anew and starts from
    // the root page.
    for (int sign : {CMainMenu::BTN_SOUND, CMainMenu::BTN_GRAFIK, CMainMenu::BTN_GAMEPLAY, CMainMenu::BTN_TASTATUR}) {
        SCOPED_TRACE(sign);
        OpenPage(sign);
        EXPECT_FALSE(menu.HasMessageBox());
        // The vectors are compared whole, so the order of the signs counts and an extra sign fails
        // too.
        EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{CMainMenu::BTN_STANDARD, CMainMenu::BTN_BACK}));
        ASSERT_NE(menu.Screen()->Page(), nullptr);
        EXPECT_NE(menu.Screen()->Page()->GetRoot(), nullptr);
        // OK goes back to the options.
        menu.Board()->ClickButton(CMainMenu::BTN_BACK);
        RunUntil(menu, [&] { return Shown(menu, 7); });
        EXPECT_EQ(menu.CurrentPage(), 7);
        menu.Close();
    }
}

TEST_F(OptionPages, TheGameplayPageFromTheNewGamePageReturnsThereAndWritesTheOptions)
{
    const std::string file = CGameOptions::DefaultPath();
    // With the old file gone, the Load further down can succeed only if this run wrote one.
    std::filesystem::remove(file);
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_FREEGAME);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    // Only the address is kept, to compare identities later: the same pointer after the return
    // means the page was not rebuilt and the player's settings on it were not lost.
    void* settings = menu.NewGamePage();
    menu.Board()->ClickButton(CMainMenu::BTN_GAMEPLAY);
    RunUntil(menu, [&] { return Shown(menu, 10); });
    ASSERT_NE(menu.GameplayPage(), nullptr);
    // Level 2 is set through the pager, as the arrows would do it. It has to arrive in two places:
    // lastLevel in the options file and the level of the new game.
    menu.GameplayPage()->LevelPager().SetPage(2);
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    EXPECT_EQ(menu.CurrentPage(), 6);
    EXPECT_EQ(static_cast<void*>(menu.NewGamePage()), settings) << "the settings page was kept";
    EXPECT_EQ(menu.GameplayPage(), nullptr);
    // A fresh object is loaded, so the value checked comes from the disk and not from the global
    // options in memory.
    CGameOptions written;
    ASSERT_TRUE(written.Load(file));
    EXPECT_EQ(written.lastLevel, 2);
    // The new game starts at the level chosen there.
    EXPECT_EQ(g_GameInfo.level, 2);
}

TEST_F(OptionPages, TheSoundSlidersSetTheManagersAndNoSoundKeepsTheVolume)
{
    OpenPage(CMainMenu::BTN_SOUND);
    CSoundOptionsPage* page = menu.SoundPage();
    ASSERT_NE(page, nullptr);
    // Each row pairs a slider with the reader of the manager value it must move. The lambdas
    // capture nothing, so they convert to plain function pointers. The values take in both ends (0
    // and 100) and the smallest audible step, 1.
    const struct {
        int slider;
        int value;
        int (*read)();
    } cases[] = {
        {CSoundOptionsPage::SOUNDS, 0, [] { return GetSfxManager().GetMasterVolume(); }},
        {CSoundOptionsPage::MUSIC, 0, [] { return GetMusicManager()->GetMusicVolume(); }},
        {CSoundOptionsPage::ATMO, 55, [] { return GetMusicManager()->GetAtmoVolume(); }},
        {CSoundOptionsPage::VIDEO, 100, [] { return GetMusicManager()->GetVideoVolume(); }},
        {CSoundOptionsPage::VOICE, 1, [] { return GetMusicManager()->GetVoiceVolume(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        // The manager is read straight after the slider is set, with no frame between, so the
        // change has to arrive at once.
        page->Slider(c.slider)->CurVal(c.value, true);
        EXPECT_EQ(c.read(), c.value);
    }
    // A slider at 0 silences only its own group.
    EXPECT_EQ(GetMusicManager()->GetAtmoVolume(), 55);
    // All sound off: the volume moved meanwhile is kept, the effects stay silent until sound is
    // on again.
    page->NoSoundSwitch()->sig_toggled.emit(true);
    EXPECT_TRUE(GetMusicManager()->IsMuted());
    EXPECT_FALSE(GetSfxManager().IsEnabled());
    // The effects volume was left at 0 by the loop above. Reading 70 after sound comes back
    // therefore shows that the value moved during the silence was kept, not one remembered from
    // before it.
    page->Slider(CSoundOptionsPage::SOUNDS)->CurVal(70, true);
    EXPECT_EQ(GetSfxManager().GetMasterVolume(), 70);
    EXPECT_FALSE(GetSfxManager().IsEnabled());
    page->NoSoundSwitch()->sig_toggled.emit(false);
    EXPECT_TRUE(GetSfxManager().IsEnabled());
    EXPECT_EQ(GetSfxManager().GetMasterVolume(), 70);
    // The standard: every volume of [DefaultVol] (80 in the demo data), and sound on again for
    // the effects too, as the switch then shows.
    page->NoSoundSwitch()->sig_toggled.emit(true);
    // Just before this the five volumes are 70, 0, 55, 100 and 1, so an 80 in all of them can only
    // come from the standard. The sound is off at this moment, which lets the next lines check
    // that the standard lifts that too.
    menu.Board()->ClickButton(CMainMenu::BTN_STANDARD);
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), 80);
    EXPECT_FALSE(GetMusicManager()->IsMuted());
    EXPECT_TRUE(GetSfxManager().IsEnabled());
    EXPECT_FALSE(page->NoSoundSwitch()->Checked());
    // The slider itself has to follow, not only the manager: it stood at 1.
    EXPECT_EQ(page->Slider(CSoundOptionsPage::VOICE)->CurVal(), 80);
}

TEST_F(OptionPages, TheWaterLevelsFollowTheDeviceLimit)
{
    // The table goes in before any page is created, because the page looks its texts up there. It
    // is taken out again when the test ends.
    NMenuTest::CMenuTexts texts(
        {{"IDTM_LEVEL_NIEDRIG", "low"}, {"IDTM_LEVEL_NORMAL", "normal"}, {"IDTM_LEVEL_HOCH", "high"}});
    // The limit is the highest level the device can show, so the number of levels is the limit
    // plus one: limit 1 gives levels 0 and 1, thus 2 pages, and limit -1 gives none. The standard
    // is level 1 where the device reaches it, else the limit itself: limit 2 gives 1, limit 0
    // gives 0.
    const struct {
        int limit;
        std::uint32_t levels;
        int standardWater;
    } cases[] = {{-1, 0, -1}, {0, 1, 0}, {1, 2, 1}, {2, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Set again in every round, since SetDefaults at the end of the round before has changed
        // them: ship detail, for one, goes from 1 to 2.
        g_GameOptions.block.shipDetail = 1;
        g_GameOptions.block.waterDetail = 2;
        g_GameOptions.block.townDetail = 2;
        // The page is built without the menu so that the limit can be passed in; inside the menu
        // it comes from the device.
        CGraphicsOptionsPage page(c.limit);
        page.Create(nullptr);
        EXPECT_EQ(page.Pager(CGraphicsOptionsPage::WATER).pageCount, c.levels);
        // Ship detail 1: "normal" with both arrows on; town at 2: its increase arrow is off.
        EXPECT_EQ(Shown("OGE_TbValue_Ship"), u"normal");
        EXPECT_TRUE(CBaseControl::FindDrawable("OGE_BtnInc_Ship")->IsEnabled());
        EXPECT_TRUE(CBaseControl::FindDrawable("OGE_BtnDec_Ship")->IsEnabled());
        EXPECT_FALSE(CBaseControl::FindDrawable("OGE_BtnInc_Town")->IsEnabled());
        EXPECT_TRUE(CBaseControl::FindDrawable("OGE_BtnDec_Town")->IsEnabled());
        // With one level or none there is nothing lower to go to, so the arrow is off although the
        // stored value is 2.
        EXPECT_EQ(CBaseControl::FindDrawable("OGE_BtnDec_Water")->IsEnabled(), c.levels > 1);
        page.SetDefaults();
        EXPECT_EQ(g_GameOptions.block.shipDetail, 2);
        EXPECT_EQ(g_GameOptions.block.townDetail, 2);
        if (c.standardWater >= 0)
            EXPECT_EQ(g_GameOptions.block.waterDetail, c.standardWater);
        else
            EXPECT_EQ(g_GameOptions.block.waterDetail, 2) << "no level to choose: the stored one stays";
        // The next round creates a page whose drawables have the same names, and FindDrawable
        // looks them up by name only.
        page.Destroy();
    }
}

TEST_F(OptionPages, ADetailArrowOnThePageReachesTheEngineManagerAndTheOptionsFile)
{
    const std::string file = CGameOptions::DefaultPath();
    std::filesystem::remove(file);
    g_GameOptions.block.shipDetail = 2;
    g_GameOptions.block.townDetail = 2;
    g_GameOptions.block.waterDetail = 2;
    // Brings the manager to the same start as the options, all three details at 2, so that the
    // differences seen later come from the arrows alone.
    GetVantorraManager().ApplyGraphicsOptions();
    OpenPage(CMainMenu::BTN_GRAFIK);
    ASSERT_NE(menu.GraphicsPage(), nullptr);
    // The engine's device offers all three water levels.
    EXPECT_EQ(menu.GraphicsPage()->Pager(CGraphicsOptionsPage::WATER).pageCount, 3u);
    // The manager's water value need not equal the option's level, so the test compares it only
    // with itself, before and after the arrow.
    const int highWater = GetVantorraManager().GraphicsDetail().water;
    // The decrease arrows, as the player clicks them.
    const auto click = [](const char* name) {
        auto* arrow = dynamic_cast<NVelLib::CButton*>(CBaseControl::FindDrawable(name));
        ASSERT_NE(arrow, nullptr) << name;
        arrow->sig_clicked.emit();
    };
    click("OGE_BtnDec_Water");
    EXPECT_EQ(g_GameOptions.block.waterDetail, 1);
    // Kept for the two checks that follow: the ship and town arrows must leave the water value
    // alone.
    const int water = GetVantorraManager().GraphicsDetail().water;
    EXPECT_NE(water, highWater);
    click("OGE_BtnDec_Ship");
    // The members stand in the order water, ship, town: here ship has gone from 2 to 1 and town is
    // still 2.
    EXPECT_EQ(GetVantorraManager().GraphicsDetail(), (CVantorraManager::SGraphicsDetail{water, 1, 2}));
    click("OGE_BtnDec_Town");
    click("OGE_BtnDec_Town");
    EXPECT_EQ(GetVantorraManager().GraphicsDetail(), (CVantorraManager::SGraphicsDetail{water, 1, 0}));
    // OK, then Back: the options are written when the options page is left.
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    // Leaving the detail page is not enough for this test; the file is read only after the options
    // page itself has been left.
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    CGameOptions written;
    ASSERT_TRUE(written.Load(file));
    EXPECT_EQ(written.block.shipDetail, 1);
    EXPECT_EQ(written.block.townDetail, 0);
    EXPECT_EQ(written.block.waterDetail, 1);
    // The fixture's destructor restores the options but does not pass them to the manager. That is
    // done here, so later tests do not run with the lowered details.
    g_GameOptions = savedOptions;
    GetVantorraManager().ApplyGraphicsOptions();
}

TEST_F(OptionPages, ReservedKeys)
{
    // The cases sit on both sides of the edges: '0' is allowed and '1' to '9' are not, 96 is
    // allowed and 97 to 105 are not, 47 is reserved and 48 (again '0') is free, 220 is reserved
    // between two free neighbours. 27 and 32 are not reserved, as shortcuts hold them by default;
    // rebinding refuses them as taken instead.
    const struct {
        int key;
        bool reserved;
    } cases[] = {{'0', false}, {'1', true},  {'5', true},  {'9', true},  {'A', false}, {96, false}, {97, true},
                 {101, true},  {105, true},  {106, false}, {18, true},   {20, true},   {35, true},  {36, true},
                 {42, true},   {47, true},   {48, false},  {91, true},   {93, true},   {94, false}, {144, true},
                 {145, true},  {219, false}, {220, true},  {221, false}, {27, false},  {32, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsReservedKey(c.key), c.reserved) << c.key;
}

TEST_F(OptionPages, RebindingRefusesReservedAndTakenKeysAndStandardRestoresTheFifteen)
{
    // The last entry is the pattern for keys without a name of their own, so 'R' reads "[R]".
    // Escape has a name, so its refusal reads "in use: Esc".
    NMenuTest::CMenuTexts texts({{"IDTM_OEE_INVALID_KEY", "invalid"},
                                 {"IDTM_OEE_IN_USE", "in use: %1"},
                                 {"IDTM_OEE_CHANGED", "changed"},
                                 {"IDTM_OEE_PRESS_KEY", "press"},
                                 {"IDTM_VK_ESCAPE", "Esc"},
                                 {"IDTM_VK_UNKOWN_KEY", "[%1]"}});
    OpenPage(CMainMenu::BTN_TASTATUR);
    CKeyOptionsPage* page = menu.KeyPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Entries().size(), 15u);
    // Selecting a row is what starts the capture; the next key belongs to shortcut 2, which holds
    // 72 ('H').
    page->SelectEntry(page->EntryById(2));
    EXPECT_TRUE(page->IsCapturing());
    EXPECT_EQ(page->Description(), u"press");
    // The rows run in order on one page and depend on each other. The 'H' row expects the message
    // of the 'R' row before it, because pressing the shortcut's own key leaves the description as
    // it was. The last column is the key of shortcut 2 after the attempt.
    const struct {
        int key;
        const char16_t* said;
        int bound;
    } cases[] = {
        {'5', u"invalid", 72},  // a digit
        {101, u"invalid", 72},  // the numeric pad's 5
        {27, u"in use: Esc", 72},  // shortcut 15 holds Escape
        {'R', u"in use: [R]", 72},  // shortcut 1's key
        {'H', u"in use: [R]", 72},  // its own key: nothing said, nothing changed
        {'Q', u"changed", 'Q'},  // a free letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        page->Rebind(c.key);
        EXPECT_EQ(page->Description(), c.said);
        EXPECT_EQ(keys.KeyValue(2), c.bound);
        // The row goes on waiting after a refusal and after a success alike, so the player can try
        // another key without selecting it again.
        EXPECT_TRUE(page->IsCapturing());
    }
    EXPECT_EQ(CMenuFixture::Shown(menu, 11), true);
    auto* keyText = dynamic_cast<NVelLib::CTextBox*>(page->FindEntryControl(2, "KYB_TxtKey"));
    ASSERT_NE(keyText, nullptr);
    EXPECT_EQ(keyText->Text(), u"[Q]");
    // A shortcut switched off keeps -1; the others get their default keys back.
    keys.SetKeyValue(5, -1);
    // Written straight into the table, behind the page's back, so the standard has to restore a
    // key the page did not change itself.
    keys.SetKeyValue(14, 'Z');
    menu.Board()->ClickButton(CMainMenu::BTN_STANDARD);
    // Indexed by shortcut id. Id 2 returns from 'Q' to 72, id 14 from 'Z' to 83, and id 5 stays at
    // -1 because it was switched off.
    const int defaults[15] = {32, 82, 72, 87, 71, -1, 75, 77, 80, 67, 78, 66, 74, 8, 83};
    for (int id = 0; id < 15; ++id)
        EXPECT_EQ(keys.KeyValue(id), defaults[id]) << id;
    // The pointer was fetched before the standard was applied, so the rows have to be refilled in
    // place; rebuilding them would leave it dangling.
    EXPECT_EQ(keyText->Text(), u"[H]");
}

// The key rows take the looks of the page's row styles, also after a rebinding fills the
// selected row again and after the standard keys fill them all.
TEST_F(OptionPages, TheKeyRowsTakeTheOddEvenAndSelectedLooks)
{
    OpenPage(CMainMenu::BTN_TASTATUR);
    CKeyOptionsPage* page = menu.KeyPage();
    ASSERT_NE(page, nullptr);
    const NMenuTest::SRowStyleNames styles{"KYB_SelEntry", "KYB_Entry_Odd", "KYB_Entry_Even"};
    NMenuTest::ExpectRowLooks(*page, {"KYB_TxtName", "KYB_TxtKey"}, styles);
    // Every call checks all rows, so a move of the selection also has to give the row it left its
    // odd or even look back.
    for (const int id : {2, 3, 0}) {
        SCOPED_TRACE(id);
        page->SelectEntry(page->EntryById(id));
        NMenuTest::ExpectRowLooks(*page, {"KYB_TxtName", "KYB_TxtKey"}, styles);
    }
    // The selection is on id 0 here, the last of the loop, so this fills a selected row again.
    page->Rebind('Q');
    NMenuTest::ExpectRowLooks(*page, {"KYB_TxtName", "KYB_TxtKey"}, styles);
    page->SetDefaults();
    NMenuTest::ExpectRowLooks(*page, {"KYB_TxtName", "KYB_TxtKey"}, styles);
    page->ClearSelection();
    NMenuTest::ExpectRowLooks(*page, {"KYB_TxtName", "KYB_TxtKey"}, styles);
}

TEST_F(OptionPages, EscapeWhileARowWaitsIsTakenAsTheKeyAndTheOptionsStayOpen)
{
    NMenuTest::CMenuTexts texts({{"IDTM_OEE_IN_USE", "in use: %1"}, {"IDTM_VK_ESCAPE", "Esc"}});
    OpenPage(CMainMenu::BTN_TASTATUR);
    CKeyOptionsPage* page = menu.KeyPage();
    page->SelectEntry(page->EntryById(0));
    // The key goes in as window messages, the way Windows delivers it, so the page and the menu
    // compete for it as they do in play.
    h.Message(WM_KEYDOWN, 27, 1);
    h.Message(WM_KEYUP, 27, 1);
    // The condition never holds, so this runs the full 300 ms, 15 frames of 20 ms. That gives a
    // page change, had Escape started one, time to show itself.
    RunUntil(
        menu, [] { return false; }, 300);
    EXPECT_EQ(menu.CurrentPage(), 11);
    EXPECT_FALSE(menu.Sequencer().IsRunning());
    EXPECT_EQ(page->Description(), u"in use: Esc");
    // Space, the default of shortcut 0, is still bound: the refused Escape changed nothing.
    EXPECT_EQ(keys.KeyValue(0), 32);
    // With the selection cleared Escape leaves the page again.
    page->ClearSelection();
    EXPECT_FALSE(page->IsCapturing());
    h.Message(WM_KEYDOWN, 27, 1);
    h.Message(WM_KEYUP, 27, 1);
    // Either page ends the wait; the check after it asks only that the key page is gone.
    RunUntil(menu, [&] { return Shown(menu, 1) || Shown(menu, 7); });
    EXPECT_NE(menu.CurrentPage(), 11);
}

TEST_F(OptionPages, DefaultLogosGoByTheirNumbers)
{
    // Plain text order would put logo_10 before logo_2. Compared by number the order is 1, 2, 10.
    std::vector<std::string> names = {"DefaultLogos/logo_2.bmp", "DefaultLogos/logo_10.bmp", "DefaultLogos/logo_1.bmp"};
    CGameplayOptionsPage::SortByNumber(names);
    EXPECT_EQ(names, (std::vector<std::string>{"DefaultLogos/logo_1.bmp", "DefaultLogos/logo_2.bmp",
                                               "DefaultLogos/logo_10.bmp"}));
    // A name without digits is neither before nor after another.
    names = {"DefaultLogos/logo_x.bmp", "DefaultLogos/logo_3.bmp", "DefaultLogos/logo_2.bmp"};
    CGameplayOptionsPage::SortByNumber(names);
    EXPECT_EQ(names, (std::vector<std::string>{"DefaultLogos/logo_x.bmp", "DefaultLogos/logo_2.bmp",
                                               "DefaultLogos/logo_3.bmp"}));
}

TEST_F(OptionPages, UserLogosOfTheLogoSizeOnly)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tm2_logo_list-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // A folder whose name ends in .bmp must not be taken for a picture.
    std::filesystem::create_directories(folder / "sub.bmp");
    // Only 96 x 64 counts. Four files miss it by a single pixel, one in each direction. A.BMP
    // shows that the case of the extension does not matter, and logo.png has the right bytes under
    // the wrong extension.
    const struct {
        const char* name;
        int w, h;
    } files[] = {{"b.bmp", 96, 64},   {"A.BMP", 96, 64},    {"narrow.bmp", 95, 64}, {"wide.bmp", 97, 64},
                 {"low.bmp", 96, 63}, {"high.bmp", 96, 65}, {"logo.png", 96, 64}};
    for (const auto& f : files)
        std::ofstream(folder / f.name, std::ios::binary) << NTestSupport::BitmapBytes(f.w, f.h);
    // The size in its header is right, but the file ends after 200 bytes, long before the pixels
    // do, so reading the header alone would let it in.
    std::ofstream(folder / "cut.bmp", std::ios::binary) << NTestSupport::BitmapBytes(96, 64).substr(0, 200);
    CGameplayOptionsPage::BuildLogoList(folder.string() + "/");
    const CGameplayOptionsPage::SLogoList& list = CGameplayOptionsPage::Logos();
    // The default logos come first and the user's follow, so defaultCount is also the index of the
    // first user logo: A.BMP stands at 3 and b.bmp at 4.
    ASSERT_EQ(list.defaultCount, 3u) << "the demo data's three default logos";
    EXPECT_EQ(list.paths[0], "DefaultLogos/Logo_00.bmp");
    EXPECT_EQ(list.paths[2], "DefaultLogos/Logo_02.bmp");
    ASSERT_EQ(list.paths.size(), 5u);
    EXPECT_EQ(list.paths[3], (folder / "A.BMP").string());
    EXPECT_EQ(list.paths[4], (folder / "b.bmp").string());
    std::filesystem::remove_all(folder);
}

TEST_F(OptionPages, TheGameplaySwitchesLevelAndLogoArrows)
{
    OpenPage(CMainMenu::BTN_GAMEPLAY);
    CGameplayOptionsPage* page = menu.GameplayPage();
    ASSERT_NE(page, nullptr);
    const char* switches[] = {"OPE_Btn_Tooltips", "OPE_Btn_Videos", "OPE_Btn_Schiffsinfo", "OPE_Btn_PauseGame",
                              "OPE_Btn_mapscrolling"};
    for (int i = 0; i < 5; ++i) {
        auto* b = static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable(switches[i]));
        // A switch sounds once: the page plays row 90 on its click, the switch itself nothing.
        EXPECT_EQ(b->SoundCount(), 0u) << switches[i];
        // Each switch is flipped from whatever state it has, so the loop does not depend on the
        // options earlier tests left. The button must already show the stored byte before it is
        // flipped.
        const bool was = CGameplayOptionsPage::SwitchByte(i) != 0;
        EXPECT_EQ(b->Checked(), was) << switches[i];
        b->sig_toggled.emit(!was);
        EXPECT_EQ(CGameplayOptionsPage::SwitchByte(i), was ? 0 : 1) << switches[i];
    }
    // The arrows and help buttons sound through their row 90 only.
    for (const char* name : {"OPE_Btn_logo_dec", "OPE_Btn_logo_inc", "OPE_BtnDec_Level", "OPE_BtnInc_Level",
                             "OPE_Help_Diff", "OPE_Help_logo"})
        EXPECT_EQ(static_cast<NVelLib::CDrawable*>(CBaseControl::FindDrawable(name))->SoundCount(), 0u) << name;
    // The level stops at both ends, its arrows off there.
    CPager& level = page->LevelPager();
    auto* down = static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("OPE_BtnDec_Level"));
    auto* up = static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("OPE_BtnInc_Level"));
    level.SetPage(0);
    // At the first page a further step back changes nothing. Unlike the logos below, the level
    // does not wrap around.
    level.Previous();
    EXPECT_EQ(level.GetPage(), 0);
    EXPECT_FALSE(down->IsEnabled());
    EXPECT_TRUE(up->IsEnabled());
    level.SetPage(2);
    level.Next();
    EXPECT_EQ(level.GetPage(), 2);
    EXPECT_FALSE(up->IsEnabled());
    // The option follows the pager at once, before the page is left.
    EXPECT_EQ(g_GameOptions.lastLevel, 2);
    // The logo arrows wrap around the three default logos.
    ASSERT_EQ(page->LogoIndex(), 0);
    // The count includes the user's logos, so the wrap from 0 goes to the last entry of the whole
    // list.
    const int count = static_cast<int>(CGameplayOptionsPage::Logos().paths.size());
    page->PreviousLogo();
    EXPECT_EQ(page->LogoIndex(), count - 1);
    page->NextLogo();
    EXPECT_EQ(page->LogoIndex(), 0);
    page->NextLogo();
    EXPECT_EQ(page->ShownLogo(), CGameplayOptionsPage::Logos().paths[1]);
    // The standard: the five switches' defaults, the level normal, the first logo.
    menu.Board()->ClickButton(CMainMenu::BTN_STANDARD);
    // In the order of the names above: only the fourth, OPE_Btn_PauseGame, is off by default.
    const std::uint8_t defaults[5] = {1, 1, 1, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CGameplayOptionsPage::SwitchByte(i), defaults[i]) << switches[i];
    EXPECT_EQ(level.GetPage(), 1);
    EXPECT_EQ(page->LogoIndex(), 0);
    // Leaving the page takes the logo shown.
    page->NextLogo();
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    // The choice is stored as the logo's path, not as its index in the list.
    EXPECT_EQ(g_GameOptions.logoChoice, CGameplayOptionsPage::Logos().paths[1]);
}

TEST_F(OptionPages, InGameTheKeyPageAndTheLogoTellTheBarsAsTheyClose)
{
    int shortcuts = 0, logos = 0;
    // The fixture sets neither of these two hooks itself; its destructor puts the whole set back.
    CMainMenu::Hooks().shortcutsChanged = [&] { ++shortcuts; };
    CMainMenu::Hooks().logoChanged = [&] { ++logos; };
    // In the start menu there are no bars to tell.
    OpenPage(CMainMenu::BTN_TASTATUR);
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    EXPECT_EQ(shortcuts, 0);
    menu.Close();

    // The in-game menu opens over a running game, so the flow is reset, the world gets a start
    // time and only then the flow begins.
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);
    g_GameFlow.Begin();
    OpenPage(CMainMenu::BTN_TASTATUR, true);
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    EXPECT_EQ(shortcuts, 1) << "the bars' tool tips name the keys anew";
    menu.Board()->ClickButton(CMainMenu::BTN_GAMEPLAY);
    RunUntil(menu, [&] { return Shown(menu, 10); });
    ASSERT_NE(menu.GameplayPage(), nullptr);
    menu.GameplayPage()->NextLogo();
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    EXPECT_EQ(logos, 1) << "the logo written anew is shown by the bars";
    // Still 1: leaving the gameplay page reports the logo only and does not announce the keys a
    // second time.
    EXPECT_EQ(shortcuts, 1);
}

TEST_F(OptionPages, TheHelpBoxesCloseByOneMediumButton)
{
    OpenPage(CMainMenu::BTN_GAMEPLAY);
    for (const char* help : {"OPE_Help_Diff", "OPE_Help_logo"}) {
        SCOPED_TRACE(help);
        auto* button = dynamic_cast<NVelLib::CButton*>(CBaseControl::FindDrawable(help));
        ASSERT_NE(button, nullptr);
        button->sig_clicked.emit();
        ASSERT_TRUE(menu.HasMessageBox());
        CGenericDialog* box = menu.MessageBox();
        NVelLib::CButton* ok = box->GetButton(0);
        ASSERT_NE(ok, nullptr);
        // A second button would mean a question; a help text can only be acknowledged.
        EXPECT_EQ(box->GetButton(1), nullptr);
        const NVelLib::CDrawable* medium = CBaseControl::FindDrawable("AGD_TmplBtn_Mid");
        const NVelLib::CDrawable* longer = CBaseControl::FindDrawable("AGD_TmplBtn_Long");
        ASSERT_NE(medium, nullptr);
        ASSERT_NE(longer, nullptr);
        EXPECT_EQ(ok->Rect().Width(), medium->Rect().Width());
        // Guards the check before it: if the two templates had the same width, matching the medium
        // one would prove nothing.
        EXPECT_NE(ok->Rect().Width(), longer->Rect().Width()) << "the demo's long button is wider";
        PressBoxButton(menu, 0);
        EXPECT_FALSE(menu.HasMessageBox());
    }
}

TEST_F(OptionPages, AForbiddenDifficultyChangeShowsTheGamesLevelWithItsArrowsOff)
{
    NMenuTest::CMenuTexts texts({{"IDTM_LEVEL_2", "hard"}, {"IDTM_LEVEL_1", "normal"}});
    g_GameInfo.Reset();
    g_GameInfo.level = 2;
    // 0 is the value that forbids the change. The level is set to 2 because the standard is 1, so
    // a page that ignored the lock would show in the checks below.
    g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] = 0;
    CGameplayOptionsPage page;
    page.Create(nullptr);
    EXPECT_EQ(page.LevelPager().GetPage(), 2);
    EXPECT_EQ(Shown("OPE_TbValue_Level"), u"hard");
    EXPECT_FALSE(CBaseControl::FindDrawable("OPE_BtnDec_Level")->IsEnabled());
    EXPECT_FALSE(CBaseControl::FindDrawable("OPE_BtnInc_Level")->IsEnabled());
    // The standard must not get round the lock either: the pager stays at 2 instead of going to 1.
    page.SetDefaults();
    EXPECT_EQ(page.LevelPager().GetPage(), 2);
    page.Destroy();
    g_GameInfo.Reset();
}

TEST_F(OptionPages, TheNewGamesTownShowsItsNationsSymbolOnItsLine)
{
    NMenuTest::CMenuTexts texts({{"INTEXT_NATION_ENGLAND", "(E)"},
                                 {"INTEXT_NATION_FRANKREICH", "(F)"},
                                 {"INTEXT_NATION_HOLLAND", "(H)"},
                                 {"INTEXT_NATION_SPANIEN", "(S)"}});
    // Reads the in-text symbols from the string table, so the table above has to be in place
    // first.
    LoadFormatTexts();
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_FREEGAME);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    const CNewGameSettingsScreen* page = menu.NewGamePage();
    ASSERT_NE(page, nullptr);
    const CNewGameTownEntry& town = page->Towns()[static_cast<std::size_t>(page->TownIndex())];
    // The nations' symbols start at index 3, so nation 0 takes symbol 3 and nation 2 takes symbol
    // 5.
    const std::u16string symbol = InTextSymbol(town.nation + 3u);
    // All four symbols in the table, such as "(E)", have three characters, so an empty or missing
    // text would show here.
    EXPECT_EQ(symbol.size(), 3u);
    EXPECT_EQ(page->TownText(), town.name + u"  <gs:TEXTFLUSS_KEINEHOEHE>" + symbol);
    // Every start town on the small map at its place, the chosen one marked; the arrow moves the
    // mark.
    const CMinimap* map = page->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->HasMapImage());
    // Markers and towns share their index, which lets a town's index find its marker.
    ASSERT_EQ(map->Markers().size(), page->Towns().size());
    const auto kindOf = [&](int entry) { return map->Markers().at(static_cast<std::uint32_t>(entry)).kindAndFlags; };
    const int chosen = page->TownIndex();
    EXPECT_EQ(kindOf(chosen), CNewGameSettingsScreen::MARKER_CHOSEN);
    // World coordinates, 4864 x 3840, are scaled to the map's 300 x 240. The product comes before
    // the integer division: a town at x 2432 lands at 2432 * 300 / 4864 = 150, while dividing
    // first would give 0.
    EXPECT_EQ(map->Markers().at(static_cast<std::uint32_t>(chosen)).position,
              NVelLib::CPoint(town.position.x * 300 / 4864, town.position.y * 240 / 3840));
    static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("SE_BtnDec_Stadt"))->sig_clicked.emit();
    // Without a move the next two checks would contradict each other, as both would look at the
    // same marker.
    ASSERT_NE(page->TownIndex(), chosen);
    EXPECT_EQ(kindOf(page->TownIndex()), CNewGameSettingsScreen::MARKER_CHOSEN);
    EXPECT_EQ(kindOf(chosen), CNewGameSettingsScreen::MARKER_TOWN);
    // Drops the symbols taken from this test's table, which itself goes away when the test ends.
    ForgetFormatTexts();
}
