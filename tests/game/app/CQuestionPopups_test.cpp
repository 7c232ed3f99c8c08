#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "services/CMusicManager.h"
#include "services/CPluginStreams.h"

#include "Missions/CEventPopupClose.h"
#include "Missions/CEventPopupText.h"
#include "Missions/CMission.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"

#include "OrvaneException.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"
#include "support/TraderFixture.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A battle that names no convoy, town or island and keeps its answers.
class CAskingBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return CBattle::AUTO; }
    bool IsFinished() const override { return false; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override { return false; }
    // Answers are kept in the order they arrive, so a test can check both the choice and that it
    // came exactly once.
    void OnAnswer(std::int32_t answer) override { answers.push_back(answer); }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return island; }
    CStadtHandle GetTown() const override { return town; }
    CConvoyHandle GetConvoy(std::int32_t) const override { return {}; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }
    // Snapshot 1 when filled.
    const CBattleFleet* GetFleet(std::uint32_t index) const override
    {
        // An unfilled fleet counts as no snapshot: battleShips must be above zero before index 1
        // gives anything, and any other index gives null. The table test asks for snapshot 33 and
        // so sees the battle dialogs answered at once.
        return index == 1 && fleet.battleShips ? &fleet : nullptr;
    }
    std::vector<std::int32_t> answers;
    CBattleFleet fleet;
    // None unless a test gives them.
    CIslandHandle island;
    CStadtHandle town;
};

// A mission whose script gives the popup texts it holds and keeps the popup answers it hears.
class CPopupMission : public CMission {
public:
    // A fixed handle, 0x50003, that the mission test's own resolver maps back to this object.
    CPopupMission() : CMission(CMissionHandle((5u << 16) | 3u)) {}
    std::string GetScriptName() const override { return name; }
    std::int32_t Call(const CMissionEvent& event) override
    {
        // The bit tells the kind of event and must match before the cast to the event's class.
        if (event.GetBit() == CEventPopupText::BIT) {
            // The event comes in as const, yet its texts are what the caller wants back, so the
            // script writes them into the event itself.
            auto& texts = const_cast<CEventPopupText&>(static_cast<const CEventPopupText&>(event));
            texts.header = u"Letter";
            texts.text = u"Bring the goods.";
            texts.buttons = buttons;
        } else if (event.GetBit() == CEventPopupClose::BIT) {
            const auto& close = static_cast<const CEventPopupClose&>(event);
            // Keeps the pair of question id and button number, the two things a mission learns
            // when its popup closes.
            closed.emplace_back(close.GetQuestion(), close.GetButton());
        }
        return 2;
    }
    std::string name = "popup";
    std::vector<std::u16string> buttons;
    std::vector<std::pair<std::uint32_t, std::int32_t>> closed;
};

// The handle resolver in the mission test is a lambda without captures, so it reaches the mission
// through this pointer. It is null outside that test.
CPopupMission* g_mission = nullptr;

class QuestionPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock stands still at 1000 and is set before the reset, so the game flow starts from
        // the same time in each test.
        g_GameFlow.SetTimeSource([] { return 1000u; });
        g_GameFlow.Reset();
        battle = new CAskingBattle;
        // The array keeps this very object, so the tests can fill it and read its answers through
        // the battle pointer after adding it. A test that calls g_Welt.Init loses it and must add
        // a new one before using battle or handle again.
        handle = g_Battles.Add(battle).GetValue();
        popups.Install(GetQuestionStore());
    }
    void TearDown() override
    {
        // The store is global and outlives the popups member that was installed in it. Without
        // clearing both functions, a question opened in a later test would call into a destroyed
        // object.
        GetQuestionStore().SetPopupFunction({});
        GetQuestionStore().SetAnswerFunction({});
        g_GameFlow.Reset();
        // Given back after the reset, so the reset still runs on the fixed clock.
        g_GameFlow.SetTimeSource({});
    }
    std::string Describe(std::uint8_t type, std::uint32_t h, std::uint32_t p1, std::uint32_t p2)
    {
        // Goes straight to Build, so no question has to wait in the store and no answer is sent.
        return CPopupRecorder::Describe(popups.Build(SQuestion{type, 0, h, p1, p2}));
    }
    CQuestionPopups popups;
    CAskingBattle* battle = nullptr;
    std::uint32_t handle = 0;
};

// Every type with p1 = 33 and p2 = 2: header, text, values, buttons with their answers and the music event. Types that
// name the battle's town or island fail when the battle has none.
TEST_F(QuestionPopups, EveryTypeShowsItsTextsButtonsAndMusic)
{
    // The ending shared by the popups with a single OK button, which answers 0.
    const std::string ok = " buttons IDTM_OK->0";
    const std::map<int, std::string> expected = {
        {0, "type 0 kind 1 header '' text '' buttons IDTM_SBD_AUSWEICHEN->0 IDTM_SBD_KAEMPFEN->1 music 8,11"},
        {1, "type 1 kind 2 header '' text '' [convoy 33] [convoy 2] buttons close->0 music -1,-1 answered at once"},
        {2, "type 2 kind 1 header '' text '' buttons IDTM_SBD_ABBRECHEN->1 IDTM_SBD_ANGRIFF_LANDSEITE->0 music 8,11"},
        {3, "type 3 kind 0 header 'ID_QST_TOWNBATTLE_PLAYER_LOST_HDR' text 'ID_QST_TOWNBATTLE_PLAYER_LOST'" + ok +
                " music 4,6"},
        {4, "type 4 kind 0 header 'ID_QST_TOWNBATTLE_TOWN_SURRENDERS_HDR' text "
            "'ID_QST_TOWNBATTLE_TOWN_SURRENDERS_DECIDE' buttons ID_BTN_RAID->0 ID_BTN_ANNEX->1 music 4,5"},
        {5, "throws CQuestionStore::Open - Battle town not found!"},
        {6, "type 6 kind 0 header 'ID_QST_TOWNBATTLE_RAID_HDR' text 'ID_QST_TOWNBATTLE_RAID' [gold 33]" + ok +
                " music 4,5"},
        {7, "throws CQuestionStore::Open - Battle town not found!"},
        {8,
         "type 8 kind 0 header 'ID_QST_TOWNBATTLE_FENCING_START_HDR' text 'ID_QST_TOWNBATTLE_FENCING_START_SEA_WON'" +
             ok + " music 8,11"},
        {9, "type 9 kind 3 header '' text '' buttons IDTM_OK->0 music 8,12"},
        {10, "type 10 kind 1 header '' text '' buttons IDTM_SBD_AUSWEICHEN->0 music 8,11"},
        {11, "throws CQuestionStore::Open - Battle town not found!"},
        {12, "type 12 kind 0 header 'ID_QST_TOWNBATTLE_FENCING_LOST_HDR' text 'ID_QST_TOWNBATTLE_FENCING_LOST'" + ok +
                 " music 8,11"},
        {13, "type 13 kind 1 header '' text '' buttons IDTM_SBD_ABBRECHEN->0 music -1,-1"},
        {14,
         "type 14 kind 0 header 'ID_QST_ISLANDBATTLE_LOST_HDR' text 'ID_QST_ISLANDBATTLE_LOST'" + ok + " music 4,6"},
        {15, "throws CQuestionStore::Open - Battle island not found!"},
        {16, "throws CQuestionStore::Open - Battle island not found!"},
        {17, "throws CQuestionStore::Open - Battle island not found!"},
        {18, "throws CQuestionStore::Open - Battle island not found!"},
        {19, "type 19 kind 0 header 'ID_QST_CONVOY_REPAIR_HDR' text 'ID_QST_CONVOY_REPAIR'" + ok + " music 8,12"},
        {20, "type 20 kind 0 header 'ID_QST_SHIP_SENDTO_HDR' text 'ID_QST_SHIP_SENDTO'" + ok + " music 8,12"},
        {21, "throws CQuestionsStore::Open - Bad mission handle!"},
        {22, "type 22 kind 0 header 'ID_SEAMAP_POPUP_TREASURE_HDR' text 'ID_SEAMAP_POPUP_TREASURE' [gold " +
                 std::to_string(handle) + "]" + ok + " music 8,10"},
        {23, "throws CQuestionsStore::Open - Bad mission handle!"},
        {24, "type 24 kind 0 header 'ID_SEAMAP_POPUP_TMAP_HDR' text 'ID_SEAMAP_POPUP_TMAP_01'" + ok + " music 8,10"},
        {25, "type 25 kind 7 header '' text '' buttons music -1,-1"},
        {26, "type 26 kind 5 header '' text '' [artefact " + std::to_string(handle) + "] buttons close->0 music 8,10"},
        {27, "type 27 kind 6 header '' text '' [convoy " + std::to_string(CConvoyHandle().GetValue()) + "] [town " +
                 std::to_string(CStadtHandle().GetValue()) + "] buttons close->0 music -1,-1 answered at once"},
        {28, "type 28 kind 0 header 'ID_QST_BUCCANEER_CAPTURED_HDR' text 'ID_QST_BUCCANEER_CAPTURED' [buccaneer 33] "
             "[ID_QST_BUCC_CAP_NATION_ 2]" +
                 ok + " music 4,5"},
        {29, "type 29 kind 0 header 'ID_QST_SEABATTLE_WON_HDR' text 'ID_QST_SEABATTLE_WON_CAPTURE_TRA_03' [33]" + ok +
                 " music 8,10"},
        {30, "type 30 kind 0 header 'ID_QST_SEABATTLE_WONTREASURE_HDR' text "
             "'ID_QST_SEABATTLE_WONTREASURE_BOUNTY+ID_QST_SEABATTLE_WON_CAPTURE_TRA_01' [gold 2] [33]" +
                 ok + " music 4,5"},
        {31, "type 31 kind 4 header '' text '' buttons close->0 music 8,11 answered at once"},
        {32, "type 32 kind 0 header 'ID_SEAMAP_POPUP_BONUSSHIP_HDR' text "
             "'ID_SEAMAP_POPUP_BONUSSHIP_TEXT+ID_SEAMAP_POPUP_BONUSSHIP_ADD_00'" +
                 ok + " music 8,10"},
        {33, "type 33 kind 0 header 'ID_QST_WELCOME_HDR' text 'ID_QST_WELCOME_MAIN_TEXT'" + ok + " music 8,12"},
        {34,
         "type 34 kind 4 header '' text '' buttons close->0 music 8,11 caption IDTM_SBD_AUSWEICHEN answered at once"},
        {35, "type 35 kind 0 header 'ID_QST_CONVOY_REPAIR_HDR' text 'ID_QST_CONVOY_STOP_REPAIR' buttons IDTM_JA->0 "
             "IDTM_NEIN->1 music -1,-1"},
        {36,
         "type 36 kind 0 header 'ID_QST_SWORDBATTLE_START_HDR' text 'ID_QST_SWORDBATTLE_START'" + ok + " music -1,-1"},
        {37, "type 37 kind 0 header 'ID_QST_SWORDBATTLE_WON_HDR' text 'ID_QST_SWORDBATTLE_WON'" + ok + " music -1,-1"},
        {38, "type 38 kind 0 header 'ID_QST_SEABATTLE_FORK_HDR' text 'ID_QST_SEABATTLE_FORK_TXT' buttons IDTM_JA->0 "
             "IDTM_NEIN->1 music -1,-1"},
        {39, "type 39 kind 0 header 'ID_QST_TOWNBATTLE_FORBIDDEN_HDR' text 'ID_QST_TOWNBATTLE_FORBIDDEN_TXT' [town " +
                 std::to_string(handle) + "]" + ok + " music -1,-1"},
    };
    // The keys of a map are unique, so an equal size together with the keys 0 to 39 means that no
    // type is left out. A new question type fails here until it gets its row.
    ASSERT_EQ(expected.size(), CQuestionStore::TYPE_COUNT);
    for (const auto& [type, want] : expected) {
        std::string got;
        try {
            // 33 is 0x21, so for type 19 both bit 0 (repair) and 0x20 (load) are set, and the
            // repair text is the one expected. Types that take a number show the 33 as it is, such
            // as the gold of type 6.
            got = Describe(static_cast<std::uint8_t>(type), handle, 33 | (type == 19 ? 0x01 : 0), 2);
        } catch (const NOrvane::CException& e) {
            // A refusal is kept as text as well, so types that throw stand in the same table as
            // those that build a popup.
            got = std::string("throws ") + e.GetText();
        }
        EXPECT_EQ(got, want) << "type " << type;
    }
    // The first number past the last type is refused, even with a battle that exists.
    EXPECT_THROW(Describe(40, handle, 0, 0), NOrvane::CException);
}

// Everything a popup holds, the fields the recorder leaves out included, with the handles of
// the fixture's battle, town and island named so that the text does not depend on the order of the
// tests.
std::string Whole(const SPopup& p, const std::vector<std::pair<std::uint32_t, const char*>>& names)
{
    // The recorder's text comes first and the other fields follow as plain numbers, so a change in
    // any of them shows up as a difference in the string.
    std::string s = CPopupRecorder::Describe(p) + " layout " + std::to_string(p.layout) + " encounter " +
                    std::to_string(p.encounterKind);
    for (const std::uint32_t party : p.parties)
        s += " " + std::to_string(party);
    s += " figures";
    for (const std::int32_t figure : p.figures)
        s += " " + std::to_string(figure);
    if (p.literal)
        s += " literal";
    // Each number is replaced wherever it stands. The search goes on one character after the start
    // of the name just put in; the names hold no digits, so a replaced spot cannot match again.
    for (const auto& [value, name] : names)
        for (std::size_t at = s.find(std::to_string(value)); at != std::string::npos;
             at = s.find(std::to_string(value), at + 1))
            s.replace(at, std::to_string(value).size(), name);
    return s;
}

// Every type with a battle that has a town (nation 2) and an island, for a spread of p1 and p2
// (zero, the small choices, the fault and capture bits, a bounty and none), and once without a
// battle: the whole popup stays as it was recorded.
TEST_F(QuestionPopups, EveryTypeForSeveralValuesBuildsTheRecordedPopup)
{
    // A fresh world drops the fixture's battle: a new one goes in.
    g_Welt.Init();
    battle = new CAskingBattle;
    // The handle must be taken anew too, since both the questions below and the names for Whole
    // are built from it.
    handle = g_Battles.Add(battle).GetValue();
    const CStadtHandle town = g_Towns.Alloc();
    town.Resolve()->AddToNation(2);
    // With a town and an island set, the types that threw for want of one in the table above can
    // be built here.
    battle->town = town;
    battle->island = g_Islands.Alloc();
    const std::vector<std::pair<std::uint32_t, const char*>> names = {
        {handle, "<battle>"}, {town.GetValue(), "<town>"}, {battle->island.GetValue(), "<island>"}};
    // The last value but one has 1 in its low half and 2 in its high half, with p2 at its largest
    // value for no treasure.
    const std::pair<std::uint32_t, std::uint32_t> values[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 6}, {0x21, 500}, {0x20001, 0xFFFFFFFFu}, {0x102, 0}};
    struct SRow {
        int type;
        bool battle;
        std::uint32_t p1, p2;
        const char* want;
    };
    // The recorded rows must stand in the order the loops below produce: by type, with the battle
    // before without it, then in the order of values.
    static const SRow rows[] = {
#include "QuestionPopupsRecorded.inc"
    };
    std::vector<SRow> got;
    // The texts are kept beside the rows because want is a bare pointer meant for the recorded
    // literals; the built rows leave it null.
    std::vector<std::string> texts;
    for (int type = 0; type < static_cast<int>(CQuestionStore::TYPE_COUNT); ++type)
        for (const bool withBattle : {true, false})
            for (const auto& [p1, p2] : values) {
                // Without a battle the pair {1, 0} alone is tried. That makes 7 + 1 = 8 rows for a
                // type and 320 for the 40 types.
                if (!withBattle && (p1 != 1 || p2 != 0))
                    continue;
                std::string text;
                try {
                    text = Whole(
                        popups.Build(SQuestion{static_cast<std::uint8_t>(type), 0, withBattle ? handle : 0, p1, p2}),
                        names);
                } catch (const NOrvane::CException& e) {
                    text = std::string("throws ") + e.GetText();
                }
                texts.push_back(text);
                got.push_back(SRow{type, withBattle, p1, p2, nullptr});
            }
    // Must stop the test on a difference, as the loop below reads both lists with the same index.
    ASSERT_EQ(got.size(), std::size(rows));
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The type and values are compared before the text, so a row out of order is seen as such
        // and not just as a wrong popup.
        EXPECT_EQ(got[i].type, rows[i].type);
        EXPECT_EQ(got[i].p1, rows[i].p1);
        EXPECT_EQ(got[i].p2, rows[i].p2);
        EXPECT_EQ(texts[i], rows[i].want) << "type " << got[i].type << (got[i].battle ? " battle" : " no battle")
                                          << " p1 " << got[i].p1 << " p2 " << got[i].p2;
    }
}

TEST_F(QuestionPopups, EdgeCasesOfTheirValues)
{
    // A single button when the player may not fight.
    EXPECT_EQ(popups.Build({0, 0, handle, 0, 0}).buttons.size(), 1u);
    // Repair (bit 0) comes before load (0x20); low hull (0x18) before both.
    EXPECT_EQ(popups.Build({19, 0, 0, 0x21, 0}).text, "ID_QST_CONVOY_REPAIR");
    // 0x31 is 0x20 + 0x10 + 0x01. The 0x10 is one of the two low hull bits in 0x18 and is enough
    // to win over repair and load.
    EXPECT_EQ(popups.Build({19, 0, 0, 0x31, 0}).text, "ID_QST_CONVOY_LOW_HP");
    // With no fault bit set there is nothing to tell, and the popup is built with an empty text
    // instead of being refused.
    EXPECT_EQ(popups.Build({19, 0, 0, 0, 0}).text, "");
    // No capture, two ships sunk, no treasure: the won header and the number.
    const SPopup none = popups.Build({30, 0, 0, 131072, 0xFFFFFFFFu});
    // 131072 is 2 << 16: the low half, the captures, is 0 and the high half, the sunk ships, is 2.
    // That 2 appears both in the text's ending and as the value.
    EXPECT_EQ(none.header, "ID_QST_SEABATTLE_WON_HDR");
    EXPECT_EQ(none.text, "ID_QST_SEABATTLE_WON_NO_CAPTURE_02");
    EXPECT_EQ(none.values, (std::vector<std::string>{"2"}));
    // A bounty puts the capture text after the bounty text.
    const SPopup bounty = popups.Build({30, 0, 0, 2, 500});
    EXPECT_EQ(bounty.text, "ID_QST_SEABATTLE_WONTREASURE_BOUNTY");
    // Further texts go into more, which Describe joins to the first with a plus sign. The values
    // follow the same order: the gold of the bounty, then the number captured.
    EXPECT_EQ(bounty.more, (std::vector<std::string>{"ID_QST_SEABATTLE_WON_CAPTURE_TRA_01"}));
    EXPECT_EQ(bounty.values, (std::vector<std::string>{"gold 500", "2"}));
    // Count of captured traders: one below, at and above the plural boundary.
    EXPECT_EQ(popups.Build({29, 0, 0, 1, 0}).text, "ID_QST_SEABATTLE_WON_CAPTURE_TRA_02");
    EXPECT_EQ(popups.Build({29, 0, 0, 2, 0}).text, "ID_QST_SEABATTLE_WON_CAPTURE_TRA_03");
    // Here, without a battle and with p1 at 0, type 4 shows p2 as gold; in the table, with a
    // battle and p1 at 33, it shows no value.
    EXPECT_EQ(popups.Build({4, 0, 0, 0, 70}).values, (std::vector<std::string>{"gold 70"}));
}

TEST_F(QuestionPopups, AnswersReachTheBattleAndThePopupIsRecorded)
{
    CQuestionStore& store = GetQuestionStore();
    // Adding alone shows nothing; the recorder has its popup after Open.
    store.Add(0, handle, 1, 0);
    store.Open();
    ASSERT_NE(popups.Recorder().Last(), nullptr);
    EXPECT_EQ(popups.Recorder().Last()->type, 0);
    store.OnJa();  // evade: battle choice 1
    store.Add(38, handle, 0, 0);
    store.Open();
    // Type 38 passes its second button on as 1. Type 0 gave 1 for its first button, so the
    // battle's choice is not simply the number of the button.
    store.OnNein();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(popups.Recorder().Popups().size(), 2u);
    // An answered question leaves the store, which is why the second one could be opened right
    // after it was added.
    EXPECT_EQ(store.Count(), 0u);
}

TEST_F(QuestionPopups, AShownPopupStartsItsMusicEvent)
{
    NTestSupport::CTempFolder folder{"popupmusic"};
    // The sets before the neutral one name files that are not there.
    std::string ini =
        "[POPUPS]\nDir=music\nFadeInTime=0\nFadeOutTime=0\n[POPUP_POSITIV]\nFileNames=none*.wav\nCount=1\n"
        "[POPUP_NEGATIV]\nFileNames=none*.wav\nCount=1\n[POPUP_NEUTRAL]\nFileNames=neutral*.wav\nCount=1\n";
    // These groups get their fade times but no file names, so a file that plays can come from the
    // popup sets alone.
    for (const char* g : {"MAINMENU", "SEABATTLE", "JINGLES", "ATMOS", "EVENTS", "VIDEOS", "BG", "BUILDING", "VOICE"})
        ini += std::string("[") + g + "]\nFadeInTime=0\nFadeOutTime=0\n";
    folder.Write("music/music.ini", ini);
    folder.Write("music/neutral00.wav", "");
    NTestSupport::CDataFolder data(folder.Path().string());
    // Every file is given the length 1000, so the empty file written above is enough.
    CPluginStreams streams(nullptr, [](const std::string&) { return 1000; });
    CMusicManager* music = GetMusicManager();
    music->SetPlayer(&streams);
    music->Init();
    music->SetMode(CMusicManager::SEA_MAP);
    music->Start();
    GetQuestionStore().Add(33, 0, 0, 0);  // the welcome: (8, 12)
    GetQuestionStore().Open();
    // Opening again while the popup is up must not start the event twice: the next check finds one
    // channel, not two.
    GetQuestionStore().Open();
    ASSERT_EQ(music->Channels().size(), 1u);
    EXPECT_EQ(music->Channels()[0].entry->file, "music\\neutral00.wav");
    GetQuestionStore().Clear();
    music->Reset();
    // The manager was given a pointer to the local streams, so it has to go before they do.
    DestroyMusicManager();
}

TEST_F(QuestionPopups, TheWelcomeNamesTheHomeTownAndPlaysTheNationsVoiceTwoSecondsLater)
{
    g_Welt.Init();
    // What the trader and town hold comes back in the popup: 12500 as gold, nation 2 as the intro
    // text's ending, and the home town by its handle.
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 12500, true);
    const CStadtHandle home = g_Towns.Alloc();
    home.Resolve()->AddToNation(2);
    player.SetHomeTown(home);
    g_GameInfo.startSettingA = 1;
    // A year is 93440 units of world time here, so this is 5 units into the year 1600, which the
    // popup shows as a whole year.
    g_Welt.SetTime(1600u * 93440u + 5);
    const std::string town = "town " + std::to_string(home.GetValue());
    EXPECT_EQ(Describe(33, 0, 0, 0), "type 33 kind 0 header 'ID_QST_WELCOME_HDR' text 'ID_QST_WELCOME_MAIN_TEXT' "
                                     "[ID_QST_WELCOME_INTRO_02] [" +
                                         town +
                                         "] [year 1600] [ID_QST_WELCOME_SHIP_01] "
                                         "[gold 12500] [gold 100000] buttons IDTM_OK->0 music 8,12 "
                                         "voice music/voice/Willkommen_Ho_01.mp3");

    NTestSupport::CTempFolder folder{"welcomevoice"};
    std::string ini;
    // POPUPS is a bare section this time, so the welcome's music event finds no file.
    for (const char* g :
         {"MAINMENU", "SEABATTLE", "JINGLES", "ATMOS", "EVENTS", "VIDEOS", "BG", "BUILDING", "POPUPS", "VOICE"})
        ini += std::string("[") + g + "]\nFadeInTime=0\nFadeOutTime=0\n";
    folder.Write("music/music.ini", ini);
    NTestSupport::CDataFolder data(folder.Path().string());
    CPluginStreams streams(nullptr, [](const std::string&) { return 5000; });
    // Set before the question opens, because the voice's delay counts from that moment: 10000 +
    // 2000 = 12000.
    NWin32::SetTimeOverride(10000);
    CMusicManager* music = GetMusicManager();
    music->SetPlayer(&streams);
    music->Init();
    music->SetMode(CMusicManager::SEA_MAP);
    music->Start();
    GetQuestionStore().Add(33, 0, 0, 0);
    GetQuestionStore().Open();
    // The second Open must not ask for the voice again; one voice is expected at the end.
    GetQuestionStore().Open();
    const auto voices = [music] {
        int n = 0;
        for (const auto& c : music->Channels())
            n += c.entry && c.entry->file == "music/voice/Willkommen_Ho_01.mp3";
        return n;
    };
    // One millisecond before the delay is over nothing may play; at exactly 12000 the voice
    // starts. It starts in Update, not by itself, so each time step is followed by a call.
    NWin32::SetTimeOverride(11999);
    music->Update();
    EXPECT_EQ(voices(), 0);
    NWin32::SetTimeOverride(12000);
    music->Update();
    EXPECT_EQ(voices(), 1);
    GetQuestionStore().Clear();
    music->Reset();
    DestroyMusicManager();
    // The override holds for the whole program, so it is lifted for the tests that follow.
    NWin32::SetTimeOverride(std::nullopt);
}

TEST_F(QuestionPopups, ADuelWithABuccaneerCaptainNamesHimAndItsTextEndsInTheDigit)
{
    // The question's handle names a captain here, not a battle, and that alone turns types 36 and
    // 37 to the buccaneer texts.
    const std::uint32_t captain = g_Captains.Alloc().GetValue();
    const std::string c = "captain " + std::to_string(captain);
    EXPECT_EQ(Describe(36, captain, 0, 0), "type 36 kind 0 header 'ID_QST_SWORDBATTLE_BUCCSTART_HDR' text "
                                           "'ID_QST_SWORDBATTLE_BUCCSTART' [" +
                                               c + "] buttons IDTM_OK->0 music -1,-1");
    // Won with p2 = 6: the digit 6 & 3 = 2.
    EXPECT_EQ(Describe(37, captain, 1, 6), "type 37 kind 0 header '" + c +
                                               "' text 'ID_QST_SWORDBATTLE_BUCCWON2+"
                                               "ID_QST_SWORDBATTLE_BUCCWON_INFO' [" +
                                               c + "] buttons IDTM_OK->0 music -1,-1");
    // Lost, as p1 is 0, with p2 = 3: the digit is 3 & 3 = 3. The captain is the header either way,
    // and the second text changes with the outcome.
    EXPECT_EQ(Describe(37, captain, 0, 3), "type 37 kind 0 header '" + c +
                                               "' text 'ID_QST_SWORDBATTLE_BUCCLOST3+"
                                               "ID_QST_SWORDBATTLE_LOST_INFO' [" +
                                               c + "] buttons IDTM_OK->0 music -1,-1");
}

TEST_F(QuestionPopups, TheRunningGameShowsTheWaitingQuestionAndDropsOneThatCannotBeShown)
{
    // Type 5 needs the battle's town, which this battle has not: it is dropped, type 3 is shown.
    GetQuestionStore().Add(5, handle, 0, 0);
    // Waits behind type 5, so it can be shown only after the first one has been dropped.
    GetQuestionStore().Add(3, handle, 0, 0);
    // Emptied so that the count at the end covers just the calls made here.
    popups.Recorder().Clear();
    CMainGame::ShowWaitingQuestion();
    // One call has to do both: drop the question that threw and open the next. Otherwise the bad
    // one would hold up the store.
    ASSERT_EQ(GetQuestionStore().Count(), 1u);
    EXPECT_EQ(GetQuestionStore().Head()->type, 3);
    EXPECT_TRUE(GetQuestionStore().IsPopupOpen());
    ASSERT_NE(popups.Recorder().Last(), nullptr);
    EXPECT_EQ(popups.Recorder().Last()->type, 3);
    // Shown once: the next frames leave the open popup alone.
    CMainGame::ShowWaitingQuestion();
    EXPECT_EQ(popups.Recorder().Popups().size(), 1u);
    GetQuestionStore().Clear();
}

TEST_F(QuestionPopups, AMissionPopupShowsWhatItsScriptGivesAndTellsItTheAnswer)
{
    CPopupMission mission;
    g_mission = &mission;
    // The game's own resolver is kept, to be put back before the test ends.
    const HandleResolveFn missions = GetHandleResolver(CMissionHandle::TYPE_ID);
    RegisterHandleResolver(CMissionHandle::TYPE_ID, [](std::uint32_t v) -> void* {
        // Any handle but this mission's gives null, which the refused popup near the end relies
        // on.
        return g_mission && v == g_mission->GetHandle().GetValue() ? g_mission : nullptr;
    });
    const std::uint32_t h = mission.GetHandle().GetValue();
    const struct {
        const char* label;
        std::vector<std::u16string> buttons;
        std::string want;
    } cases[] = {
        {"no button text", {}, "type 21 kind 0 header 'Letter' text 'Bring the goods.' buttons IDTM_OK->0 music 8,10"},
        {"one", {u"Aye"}, "type 21 kind 0 header 'Letter' text 'Bring the goods.' buttons Aye->0 music 8,10"},
        {"two",
         {u"Aye", u"No"},
         "type 21 kind 0 header 'Letter' text 'Bring the goods.' buttons Aye->0 No->1 music 8,10"},
        {"four",
         {u"A", u"B", u"C", u"D"},
         "type 21 kind 0 header 'Letter' text 'Bring the goods.' buttons A->0 B->1 C->2 music 8,10"},
    };
    // The layout is 3 plus the number of buttons shown. No text still gives an OK button, so 3 + 1
    // = 4; of four texts three are shown, so 3 + 3 = 6.
    const int layouts[] = {4, 4, 5, 6};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        mission.buttons = cases[i].buttons;
        const SPopup p = popups.Build({21, 0, h, 0, 0});
        EXPECT_EQ(CPopupRecorder::Describe(p), cases[i].want) << cases[i].label;
        EXPECT_EQ(p.layout, layouts[i]) << cases[i].label;
    }
    // Goods rows: index 19 shows, 20 does not, nor an amount of 0.
    // Row 1: goods 19 with (p1 >> 15) = 7; row 2: goods 20 (hidden) with 5; row 3: goods 2 with 0 (hidden).
    const std::uint32_t p1 = 19u | (20u << 5) | (2u << 10) | (7u << 15);
    // p1 holds three goods indices of 5 bits each, from bits 0, 5 and 10, and row 1's amount from
    // bit 15. The amounts of rows 2 and 3 are the low and high half of p2.
    EXPECT_EQ(CQuestionPopups::MissionGoods(p1, 5u), (std::vector<SPopup::SGoods>{{19, 7}}));
    // Row 2 goods 0 with 5 and row 3 goods 2 with 9 shown; row 1 has amount 0.
    EXPECT_EQ(CQuestionPopups::MissionGoods(0u | (0u << 5) | (2u << 10), 5u | (9u << 16)),
              (std::vector<SPopup::SGoods>{{0, 5}, {2, 9}}));
    mission.buttons = {u"Aye", u"No"};
    // Type 23 takes the same mission texts and adds the goods rows; row 2 is hidden for its index
    // 20, so the 5 in p2 does not show.
    EXPECT_EQ(CPopupRecorder::Describe(popups.Build({23, 0, h, p1, 5})),
              "type 23 kind 0 header 'Letter' text 'Bring the goods.' buttons Aye->0 No->1 music -1,-1 goods 19x7");
    // The second button tells the mission the question's id and button 1.
    CQuestionStore& store = GetQuestionStore();
    store.Add(21, h, 0, 0);
    store.Open();
    // Read before the answer, which takes the question out of the store.
    const std::uint32_t id = store.Head()->id;
    store.OnNein();
    EXPECT_EQ(mission.closed, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{id, 1}}));
    EXPECT_EQ(store.Count(), 0u);
    // A handle that names no mission.
    EXPECT_THROW(popups.Build({21, 0, h + 1, 0, 0}), NOrvane::CException);
    // Put back while the mission still exists, since the resolver above hands out a pointer to
    // this local object.
    RegisterHandleResolver(CMissionHandle::TYPE_ID, missions);
    g_mission = nullptr;
}

TEST_F(QuestionPopups, TheBattleEndDialogShowsTheSnapshotAndAMissingOneAnswersAtOnce)
{
    battle->fleet.battleShips = 2;
    battle->fleet.otherShips = 1;
    battle->fleet.cannons = 24;
    battle->fleet.crew = 310;
    // The amounts are set out of order, with 30 twice. Sorted up they are 7 (5), 1 (30), 3 (30),
    // 12 (300); read from the back, goods 3 comes before goods 1.
    battle->fleet.goods[3] = 30;
    battle->fleet.goods[7] = 5;
    battle->fleet.goods[1] = 30;
    battle->fleet.goods[12] = 300;
    // Sorted by amount, then goods index, and handed over from the last: the largest first.
    EXPECT_EQ(
        popups.Build({34, 0, handle, 1, 0}).values,
        (std::vector<std::string>{"battle ships 2", "other ships 1", "cannons 24", "crew 310", "goods 12 amount 300",
                                  "goods 3 amount 30", "goods 1 amount 30", "goods 7 amount 5"}));
    // Snapshot 2 does not exist: the battle gets choice 0 as soon as the question shows.
    CQuestionStore& store = GetQuestionStore();
    store.Add(31, handle, 2, 0);
    // No button is pressed here: opening alone sends the answer and removes the question.
    store.Open();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(store.Count(), 0u);
    // Snapshot 1 does: the dialog waits for the player.
    store.Add(31, handle, 1, 0);
    store.Open();
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_TRUE(store.IsPopupOpen());
    // The player's button gives choice 0 too, so the battle hears the same as from a missing
    // snapshot, just later.
    store.OnJa();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0, 0}));
}

TEST(PopupRecorder, KeepsTheNewestWindowAndCountsAll)
{
    CPopupRecorder recorder;
    // Runs one past the window, to WINDOW itself, so that exactly one popup has to fall out.
    for (std::size_t i = 0; i <= CPopupRecorder::WINDOW; ++i) {
        SPopup p;
        p.type = static_cast<std::uint8_t>(i % 40);
        // The type repeats every 40 popups, so the music key carries the running number that tells
        // them apart.
        p.musicKey = static_cast<int>(i);
        recorder.Record(p);
    }
    // Count goes on past the window, while Popups holds no more than WINDOW entries.
    EXPECT_EQ(recorder.Count(), CPopupRecorder::WINDOW + 1);
    ASSERT_EQ(recorder.Popups().size(), CPopupRecorder::WINDOW);
    // The first one fell out; the newest is last.
    EXPECT_EQ(recorder.Popups().front().musicKey, 1);
    EXPECT_EQ(recorder.Last()->musicKey, static_cast<int>(CPopupRecorder::WINDOW));
    recorder.Clear();
    // Clear sets the total back as well as emptying the window, and with nothing kept Last gives
    // null.
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(recorder.Last(), nullptr);
}

}  // namespace
