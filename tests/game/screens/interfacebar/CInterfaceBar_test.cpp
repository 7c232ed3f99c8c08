// The interface bar: the experience bar against the rank table, the current mission text, the
// player's messages moved into the panel, the tab window and the selection's way to the control
// interface.
#include "screens/interfacebar/CInterfaceBar.h"

#include "InterfaceBarFixture.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/Drawables/CXPBar.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/CLetterMission.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CMapPanel.h"
#include "screens/interfacebar/CMessagePanel.h"
#include "screens/townmenu/CGameMenu.h"
#include "townview/CTownMap.h"

#include "Drawables/CButton.h"

#include <functional>

namespace {

class InterfaceBarTest : public NTestSupport::CInterfaceBarTest {};

TEST_F(InterfaceBarTest, TheExperienceBarFollowsTheRankPointsWithinTheRank)
{
    const std::int32_t low = CHaendler::GetRankThreshold(3);
    const std::int32_t high = CHaendler::GetRankThreshold(4);
    player->SetRankPoints(low + 10);
    bar->UpdateXpBar();
    EXPECT_EQ(bar->GetXpBar()->Maximum(), std::uint32_t(high - low));
    EXPECT_EQ(bar->GetXpBar()->Value(), 10u);
    EXPECT_EQ(bar->XpToolTip(), FillText("IDT_XPBAR_DESC", {FormatGoldInText(high - player->GetWealth(), true)}));
    // On the threshold the bar starts the next rank.
    player->SetRankPoints(high);
    bar->UpdateXpBar();
    EXPECT_EQ(bar->GetXpBar()->Value(), 0u);
    EXPECT_EQ(bar->GetXpBar()->Maximum(), std::uint32_t(CHaendler::GetRankThreshold(5) - high));
    player->SetRankPoints(high - 1);
    bar->UpdateXpBar();
    EXPECT_EQ(bar->GetXpBar()->Value(), std::uint32_t(high - 1 - low));
}

// The first rank, which begins at 0 points, begins the bar at the player's starting wealth; a
// game saved before the starting wealth was kept (0 there) begins it at 0; a starting wealth at
// or above the next threshold leaves the bar a span of one and its value as it was.
TEST_F(InterfaceBarTest, TheFirstRanksBarBeginsAtTheStartingWealth)
{
    player->CreateInfo();
    ASSERT_NE(player->GetInfo(), nullptr);
    const std::int32_t next = CHaendler::GetRankThreshold(1);
    const struct {
        std::int32_t start, points;
        std::uint32_t maximum, value;
    } cases[] = {
        {30000, 30010, std::uint32_t(next - 30000), 10},
        {0, 30010, std::uint32_t(next), 30010},
        {30000, 30000, std::uint32_t(next - 30000), 0},
        {next - 1, next - 1, 1, 0},
        {next, next - 1, 1, 0},
        {next + 1, next - 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        player->GetInfo()->statisticsWealth = c.start;
        player->SetRankPoints(c.points);
        ASSERT_EQ(player->GetRank(), 0);
        bar->UpdateXpBar();
        EXPECT_EQ(bar->GetXpBar()->Maximum(), c.maximum);
        EXPECT_EQ(bar->GetXpBar()->Value(), c.value);
    }
}

TEST_F(InterfaceBarTest, AtTheTopRankTheBarKeepsItsValueAndSaysSo)
{
    player->SetRankPoints(CHaendler::GetRankThreshold(15) + 7);
    bar->UpdateXpBar();
    const std::uint32_t value = bar->GetXpBar()->Value();
    player->SetRankPoints(CHaendler::GetRankThreshold(16));
    bar->UpdateXpBar();
    EXPECT_EQ(bar->GetXpBar()->Value(), value);
    EXPECT_EQ(bar->XpToolTip(), LoadText("IDT_XPBAR_MAX"));
}

TEST_F(InterfaceBarTest, WithoutAnOpenMissionThePanelSaysSoElseItShowsTheMission)
{
    bar->UpdateMissionText();
    EXPECT_EQ(bar->GetMessagePanel()->DefaultText(), LoadText("IDTM_NO_MSG"));
    const struct {
        std::uint32_t category;
        bool closed;
        std::u16string shown;
    } cases[] = {{1, false, LoadText("IDTM_NO_MSG")},
                 {3, true, LoadText("IDTM_NO_MSG")},
                 {3, false, LoadText("IDTM_AKTUELLE_MISSION") + u"Bring wine"},
                 {5, false, u"Bring wine"}};
    for (const auto& c : cases) {
        CLetterMission::CreateData d;
        d.body = u"Bring wine";
        d.subject = u"Wine";
        d.category = c.category;
        d.source = 0;
        GetLetterHandler().DeleteAll();
        CLetterBase* letter = GetLetterHandler().CreateLetter(&d);
        ASSERT_NE(letter, nullptr);
        letter->SetClosed(c.closed);
        bar->UpdateMissionText();
        EXPECT_EQ(bar->GetMessagePanel()->DefaultText(), c.shown) << c.category << " " << c.closed;
    }
}

// In a scenario game's sea battle the open missions' letters (kind 3) give the panel no text; a
// letter of kind 5 still does, and outside the battle or in a free game the mission shows.
TEST_F(InterfaceBarTest, AScenariosSeaBattleSkipsTheMissionLetters)
{
    const struct {
        std::uint8_t gameKind;
        int view;
        bool withKindFive;
        std::u16string shown;
    } cases[] = {
        {3, CGameScreen::SEA_BATTLE, false, LoadText("IDTM_NO_MSG")},
        {3, CGameScreen::SEA_BATTLE, true, u"Sink the flagship"},
        {2, CGameScreen::SEA_BATTLE, false, LoadText("IDTM_NO_MSG")},
        {0, CGameScreen::SEA_BATTLE, false, LoadText("IDTM_AKTUELLE_MISSION") + u"Bring wine"},
        {3, CGameScreen::SEA_MAP, false, LoadText("IDTM_AKTUELLE_MISSION") + u"Bring wine"},
        {3, CGameScreen::TOWN_BATTLE, true, LoadText("IDTM_AKTUELLE_MISSION") + u"Bring wine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.size());
        NTestSupport::SMenuOnGameScreen game;
        game.screen.SetViewMode(c.view);
        g_GameInfo.gameKind = c.gameKind;
        GetLetterHandler().DeleteAll();
        const auto letter = [](std::uint32_t category, const char16_t* body) {
            CLetterMission::CreateData d;
            d.body = body;
            d.subject = u"Mission";
            d.category = category;
            d.source = 0;
            ASSERT_NE(GetLetterHandler().CreateLetter(&d), nullptr);
        };
        letter(3, u"Bring wine");
        if (c.withKindFive)
            letter(5, u"Sink the flagship");
        bar->UpdateMissionText();
        EXPECT_EQ(bar->GetMessagePanel()->DefaultText(), c.shown);
    }
    g_GameInfo.gameKind = 0;
}

TEST_F(InterfaceBarTest, TheMessagesAreMovedIntoThePanelAndOnlyTheTownHeaderHasNoSeparator)
{
    GetMessageSystem().AddMessage(u"First", false);
    GetMessageSystem().AddMessage(u"Second", true);
    const std::int32_t next = CInterfaceBar::NextMessageId();
    bar->UpdateMissionText();
    EXPECT_EQ(GetMessageSystem().GetFront(), nullptr) << "the queue is drained";
    const auto& entries = bar->GetMessagePanel()->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->id, next);
    EXPECT_EQ(entries[1]->id, next + 1);
    EXPECT_TRUE(entries[0]->separatorAfter);
    EXPECT_EQ(entries[0]->text, u"<c>First");
}

TEST_F(InterfaceBarTest, AMessagesVideoGoesToTheTownMenuAndWaitsWhileTheLandBattlesHourglassShows)
{
    NTestSupport::SMenuOnGameScreen m;
    m.menu.Videos().enabled = [] { return true; };
    m.menu.Videos().active = [] { return false; };
    bar->owner = &m.menu;
    const std::uint32_t flags = GetGameGlobals().flags;
    GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED | CGameGlobals::LEVEL_UP_MESSAGES;
    // A rise to the third rank, a mission done, and a script's text without a video.
    GetMessageSystem().PostMessage(8, 0xffffffffu, 3, -1);
    GetMessageSystem().PostMessage(2, 0xffffffffu, -1, -1);
    GetMessageSystem().AddMessage(u"Plain", false);
    GetGameGlobals().flags = flags;

    // While the hourglass of a land battle shows, the messages and their videos wait.
    bar->GetMessagePanel()->SetMode(CMessagePanel::MODE_HOURGLASS);
    bar->UpdateMissionText();
    EXPECT_EQ(GetMessageSystem().GetMessages().size(), 3u);
    EXPECT_TRUE(m.menu.Videos().Queued().empty());

    // Back to the messages: each video is handed on, to wait in the menu's queue until the view
    // is the town or the sea map.
    bar->GetMessagePanel()->SetMode(CMessagePanel::MODE_MESSAGES);
    bar->UpdateMissionText();
    EXPECT_EQ(GetMessageSystem().GetFront(), nullptr);
    EXPECT_EQ(bar->GetMessagePanel()->Entries().size(), 3u);
    EXPECT_EQ(std::vector<int>(m.menu.Videos().Queued().begin(), m.menu.Videos().Queued().end()),
              (std::vector<int>{83, 91}));
    EXPECT_EQ(CInteriorVideos::Path(83), "videos/aufstieg/Aufstieg_02.wmv");
    bar->owner = nullptr;
}

// Each view shows the map panel in its own mode: the chart at sea, the town map in the town and
// in the town's battles, the battle map in the sea battle, nothing in the duel; only the town's
// view lets the switch change the map.
TEST_F(InterfaceBarTest, EachViewShowsItsMapAndOnlyTheTownLetsTheSwitchChangeIt)
{
    const struct {
        int view, mode;
        bool shown, switchable;
    } cases[] = {
        {CGameScreen::TOWN, CMapPanel::MODE_TOWN, true, true},
        {CGameScreen::SEA_MAP, CMapPanel::MODE_SEA, true, false},
        {CGameScreen::SEA_BATTLE, CMapPanel::MODE_BATTLE, true, false},
        {CGameScreen::TOWN_BATTLE, CMapPanel::MODE_TOWN, true, false},
        {CGameScreen::LAND_BATTLE, CMapPanel::MODE_TOWN, true, false},
        {CGameScreen::DUEL, -1, false, false},
        {CGameScreen::TOWN, CMapPanel::MODE_TOWN, true, true},
    };
    for (const auto& c : cases) {
        bar->ShowMapPanelForView(c.view);
        CMapPanel* panel = bar->GetMapPanel();
        ASSERT_NE(panel, nullptr) << c.view;
        EXPECT_EQ(panel->GetRoot()->IsVisible(), c.shown) << c.view;
        if (!c.shown)
            continue;
        EXPECT_EQ(panel->GetMode(), c.mode) << c.view;
        EXPECT_EQ(panel->GetTownMap()->IsVisible(), c.mode == CMapPanel::MODE_TOWN) << c.view;
        EXPECT_EQ(panel->GetSeaMinimap()->IsVisible(), c.mode == CMapPanel::MODE_SEA) << c.view;
        EXPECT_EQ(panel->GetBattleMinimap()->IsVisible(), c.mode == CMapPanel::MODE_BATTLE) << c.view;
        EXPECT_EQ(panel->GetSwitchButton()->IsEnabled(), c.switchable) << c.view;
    }
}

TEST_F(InterfaceBarTest, ASecondTabWindowIsRefusedAndTheFirstKeepsItsMode)
{
    bar->OpenTabWindow(CInterfaceBar::TAB_IN_SLOT, nullptr, nullptr);
    CTabControl* first = bar->GetTabWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(bar->IsTabWindowInSlot());
    bar->OpenTabWindow(CInterfaceBar::TAB_FRAMED, nullptr, nullptr);
    EXPECT_EQ(bar->GetTabWindow(), first);
    EXPECT_TRUE(bar->IsTabWindowInSlot());
    bar->CloseTabWindow();
    EXPECT_EQ(bar->GetTabWindow(), nullptr);
    EXPECT_FALSE(bar->IsTabWindowInSlot());
}

TEST_F(InterfaceBarTest, TheTabWindowsCloseButtonClosesItFromItsOwnClick)
{
    bar->OpenTabWindow(CInterfaceBar::TAB_FRAMED, nullptr, nullptr);
    CTabControl* window = bar->GetTabWindow();
    ASSERT_NE(window, nullptr);
    window->CreateCloseButton(15);
    ASSERT_NE(window->CloseButton(), nullptr);
    static_cast<NVelLib::CButton*>(window->CloseButton())->sig_clicked.emit();
    EXPECT_EQ(bar->GetTabWindow(), nullptr);
    h.Frame();
}

// The scripts ask the running game's town menu: the ship its control interface shows, while the
// selection's first ship lives, and the messages cleared from the queue and from the panel.
TEST_F(InterfaceBarTest, ScriptsReadTheShownShipAndClearThePanelsMessages)
{
    // The town menu makes its own bar: the fixture's one goes first.
    bar->Destroy();
    delete bar;
    bar = nullptr;
    h.Frame();
    NTestSupport::SMenuOnGameScreen game;
    game.screen.Init(&game.menu);
    game.menu.CreateInterfaceBar();
    CInterfaceBar* own = game.menu.GetInterfaceBar();
    ASSERT_NE(own, nullptr);
    own->ShowControlInterface(true);
    own->ShowMessagePanel(true);
    RegisterScriptFunctions();
    const auto value = [](const std::string& expression) -> lua_Integer {
        MissionScriptContext().RunText("R = " + expression, "bar.lua");
        lua_getglobal(MissionScriptContext().State(), "R");
        const lua_Integer v = lua_tointeger(MissionScriptContext().State(), -1);
        lua_pop(MissionScriptContext().State(), 1);
        return v;
    };
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    const CSchiffHandle first = k.Ships[0], shown = k.Ships[1];
    const CSchiffHandle gone(CObjectHandle(first.GetValue() + 0x100));
    CConvoyShipSelection& selection = *game.screen.GetSelection();
    const struct {
        CSchiffHandle selected, onPanel;
        lua_Integer answer;
    } cases[] = {{first, shown, lua_Integer(shown.GetValue())},
                 {first, CSchiffHandle(), -1},
                 {first, gone, -1},
                 {gone, shown, -1}};
    for (const auto& c : cases) {
        selection.Clear();
        selection.AddShip(c.selected);
        own->GetControlInterface()->SelectShip(c.onPanel, nullptr);
        EXPECT_EQ(value("Global_GetSelectedShip()"), c.answer) << c.selected.GetValue() << " " << c.onPanel.GetValue();
    }
    CMessagePanel* messages = own->GetMessagePanel();
    ASSERT_NE(messages, nullptr);
    messages->AddMessages(-1, u"Shown", 0, true, true);
    GetMessageSystem().AddMessage(u"Waiting", false);
    ASSERT_FALSE(messages->Entries().empty());
    value("Global_ClearMessageSystem()");
    EXPECT_TRUE(messages->Entries().empty());
    EXPECT_EQ(messages->State(), CMessagePanel::STATE_IDLE);
    EXPECT_EQ(GetMessageSystem().GetFront(), nullptr);
    selection.Clear();
    game.screen.Shutdown();
    h.Frame();
}

}  // namespace

// A mission carried out as the missions end it (its reward and the word of success added to its
// log, the log closed, the message of success posted): once the message is written and has scrolled
// out, the panel reads that no mission is at present, not the finished mission with its reward.
TEST_F(InterfaceBarTest, AnAccomplishedMissionLeavesThePanelOnceItsMessageHasGone)
{
    CMessagePanel& panel = *bar->GetMessagePanel();
    const auto run = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 1200 && !done(); ++frame) {
            bar->Update();
            h.Frame(50);
        }
        return done();
    };
    const struct {
        const char* label;
        int endsIn;
    } cases[] = {{"while its text is shown", CMessagePanel::STATE_DEFAULT_SHOWN},
                 {"while its text fades in", CMessagePanel::STATE_DEFAULT_FADING_IN}};
    for (const auto& c : cases) {
        GetLetterHandler().DeleteAll();
        GetMessageSystem().Reset();
        panel.Clear(false);
        CLetterMission::CreateData d;
        d.body = u"Sell 20 barrels of cloth.";
        d.subject = u"Cloth";
        d.category = 3;
        d.source = 0;
        CLetterBase* log = GetLetterHandler().CreateLetter(&d);
        ASSERT_NE(log, nullptr);
        const std::u16string current = LoadText("IDTM_AKTUELLE_MISSION") + d.body;
        ASSERT_TRUE(run([&] {
            return panel.State() == CMessagePanel::STATE_DEFAULT_SHOWN && panel.DefaultBox()->Text() == current;
        })) << c.label;
        if (c.endsIn == CMessagePanel::STATE_DEFAULT_FADING_IN) {
            panel.Clear(false);
            bar->Update();
            ASSERT_EQ(panel.State(), CMessagePanel::STATE_DEFAULT_FADING_IN) << c.label;
        }
        log->SetText(d.body + u" Your reward: 300 gold." + LoadText("ID_MISSION_ACHIEVED"));
        log->SetClosed(true);
        GetMessageSystem().PostMessage(2, CStadtHandle().GetValue(), -1, -1);
        bar->Update();
        ASSERT_TRUE(run([&] { return panel.State() == CMessagePanel::STATE_DEFAULT_SHOWN && panel.Entries().empty(); }))
            << c.label;
        EXPECT_EQ(panel.DefaultBox()->Text(), LoadText("IDTM_NO_MSG")) << c.label;
        EXPECT_TRUE(panel.DefaultBox()->IsVisible()) << c.label;
    }
}
