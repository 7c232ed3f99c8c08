// The question popups in the running game's town menu: each shown as a message box of the demo
// data's dialog with its texts filled in, its buttons answering through the question queue, the
// box closed by the answer (from inside its own button's click) and the next question shown.
#include "app/CQuestionDisplay.h"
#include "app/CQuestionPopups.h"
#include "screens/townmenu/CGameMenu.h"
#include "screens/trade/CGoodsAmountsPanel.h"
#include "services/CQuestionStore.h"

#include "game/screens/menu/MenuTexts.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Missions/CEventPopupText.h"
#include "Missions/CMission.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/DemoTexts.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A battle that keeps the answers it is given.
class CWaitingBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return CBattle::AUTO; }
    bool IsFinished() const override { return false; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override { return false; }
    void OnAnswer(std::int32_t answer) override { answers.push_back(answer); }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return {}; }
    CConvoyHandle GetConvoy(std::int32_t) const override { return {}; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }
    std::vector<std::int32_t> answers;
};

// A mission whose script gives three buttons.
class CThreeButtonMission : public CMission {
public:
    CThreeButtonMission() : CMission(CMissionHandle((5u << 16) | 7u)) {}
    std::string GetScriptName() const override { return name; }
    std::int32_t Call(const CMissionEvent& event) override
    {
        if (event.GetBit() != CEventPopupText::BIT)
            return 2;
        auto& texts = const_cast<CEventPopupText&>(static_cast<const CEventPopupText&>(event));
        texts.header = u"Orders";
        texts.text = u"Which way?";
        texts.buttons = {u"North", u"South", u"West", u"East"};
        return 2;
    }
    std::string name = "orders";
};
CThreeButtonMission* g_orders = nullptr;

struct QuestionPopupBoxes : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NMenuTest::CMenuTexts texts{{{"IDTM_OK", "OK"},
                                 {"IDTM_JA", "Yes"},
                                 {"IDTM_NEIN", "No"},
                                 {"ID_QST_TOWNBATTLE_PLAYER_LOST_HDR", "Defeat"},
                                 {"ID_QST_TOWNBATTLE_PLAYER_LOST", "Beaten back."},
                                 {"ID_QST_SEABATTLE_FORK_HDR", "Over"},
                                 {"ID_QST_SEABATTLE_FORK_TXT", "Tow them?"},
                                 {"ID_QST_TOWNBATTLE_RAID_HDR", "Plunder"},
                                 {"ID_QST_TOWNBATTLE_RAID", "Aboard: [%1]."},
                                 {"ID_FORMAT_INTEXT_GOLD", "%1 gold"},
                                 {"ID_QST_SEABATTLE_WONTREASURE_HDR", "Reward"},
                                 {"ID_QST_SEABATTLE_WONTREASURE_BOUNTY", "Bounty [%1]."},
                                 {"ID_QST_SEABATTLE_WON_CAPTURE_TRA_01", "Took [%1] traders."},
                                 {"ID_SEAMAP_POPUP_BONUSSHIP_HDR", "A ship"},
                                 {"ID_SEAMAP_POPUP_BONUSSHIP_TEXT", "She joins."},
                                 {"ID_SEAMAP_POPUP_BONUSSHIP_ADD_00", "Convoy full."},
                                 {"ID_QST_WELCOME_HDR", "Welcome"},
                                 {"ID_QST_WELCOME_MAIN_TEXT", "[%1] [%2] [%3] [%4]"},
                                 {"ID_QST_WELCOME_INTRO_02", "intro [%1] [%2]"},
                                 {"ID_QST_WELCOME_SHIP_01", "ship [%1]"},
                                 {"IDTM_SBD_AUSWEICHEN", "Evade"},
                                 {"IDTM_SBD_KAEMPFEN", "Fight"}}};
    CGameMenu menu;
    CQuestionPopups popups;
    CWaitingBattle* battle = nullptr;
    std::uint32_t handle = 0;

    void SetUp() override
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        g_GameFlow.SetTimeSource([] { return 1000u; });
        g_GameFlow.Reset();
        battle = new CWaitingBattle;
        handle = g_Battles.Add(battle).GetValue();
        popups.Install(GetQuestionStore());
        GetQuestionDisplay().SetGameMenu(&menu);
    }
    void TearDown() override
    {
        CQuestionStore& store = GetQuestionStore();
        GetQuestionDisplay().SetGameMenu(nullptr);
        store.SetPopupFunction({});
        store.SetAnswerFunction({});
        g_GameFlow.Reset();
        g_GameFlow.SetTimeSource({});
    }
    static CGenericDialog* Box() { return GetQuestionDisplay().ShownBox(); }
    static std::u16string Caption(CGenericDialog* box)
    {
        auto* caption = dynamic_cast<NVelLib::CTextBox*>(box->FindNamedChild("AGD_Caption"));
        return caption && caption->IsVisible() ? caption->Text() : u"(hidden)";
    }
    static std::u16string Body(CGenericDialog* box)
    {
        auto* body = dynamic_cast<NVelLib::CTextBoxEx*>(box->Body());
        return body ? body->Text() : u"(none)";
    }
    static std::vector<std::u16string> Buttons(CGenericDialog* box)
    {
        std::vector<std::u16string> labels;
        const int normal = 0;
        for (std::size_t i = 0; i < box->ButtonCount(); ++i)
            labels.push_back(box->GetButton(static_cast<std::uint8_t>(i))->Text(normal));
        return labels;
    }
    // What a click on the button runs.
    static void Click(NVelLib::CButton* button) { button->sig_clicked.emit(); }
};

TEST_F(QuestionPopupBoxes, AnAnswerClosesItsBoxFromItsOwnButtonAndTheNextQuestionShowsAtOnce)
{
    CQuestionStore& store = GetQuestionStore();
    g_GameFlow.Start();
    store.Add(3, handle, 0, 0);
    store.Add(38, handle, 0, 0);
    EXPECT_FALSE(g_GameFlow.IsRunning()) << "posting stops the clock";
    EXPECT_EQ(Box(), nullptr) << "a question posted is shown by the next update";
    store.Open();
    CGenericDialog* first = Box();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(menu.MessageBoxCount(), 1u);
    EXPECT_EQ(Caption(first), u"Defeat");
    EXPECT_EQ(Body(first), u"Beaten back.");
    EXPECT_EQ(Buttons(first), (std::vector<std::u16string>{u"OK"}));
    ASSERT_NE(first->GetRoot(), nullptr);
    EXPECT_TRUE(first->GetRoot()->IsVisible());
    NVelLib::CButton* ok = first->GetButton(0);
    // The first box is known by its alive token: a new box may take its freed address.
    const std::weak_ptr<void> firstAlive = first->AliveToken();

    // OK: the battle hears choice 0, the box goes, the fork question stands in a new box.
    Click(ok);
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(firstAlive.expired()) << "the answered box is gone";
    EXPECT_FALSE(Box()->AliveToken().expired());
    EXPECT_EQ(menu.MessageBoxCount(), 1u);
    EXPECT_EQ(Caption(Box()), u"Over");
    EXPECT_EQ(Buttons(Box()), (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_FALSE(g_GameFlow.IsRunning());

    // The first box's button clicked again before its drawables are gone answers nothing.
    Click(ok);
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(store.Count(), 1u);

    // No: choice 1, the queue is empty and the clock runs again.
    Click(Box()->GetButton(1));
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(g_GameFlow.IsRunning());
    // The window manager's next frames take the dead boxes' drawables away without harm.
    h.Frame(20);
    h.Frame(20);
}

TEST_F(QuestionPopupBoxes, TextsCarryTheirValuesAndTheTextsThatFollowThem)
{
    struct Case {
        const char* label;
        SQuestion question;
        std::u16string caption;
        std::u16string body;
    };
    const Case cases[] = {
        {"gold in the text", {6, 0, handle, 500, 0}, u"Plunder", u"Aboard: [500 gold]."},
        {"a bounty, two breaks, the capture text with its number",
         {30, 0, handle, 3, 250},
         u"Reward",
         u"Bounty [250 gold].<n><n>Took [3] traders."},
        {"a second text after a blank", {32, 0, 0, 0, 0}, u"A ship", u"She joins. Convoy full."},
    };
    for (const Case& c : cases) {
        const SPopupTexts shown = CQuestionPopups::Compose(popups.Build(c.question));
        EXPECT_EQ(shown.header, c.caption) << c.label;
        EXPECT_EQ(shown.text, c.body) << c.label;
    }
}

TEST_F(QuestionPopupBoxes, TheWelcomeNestsItsIntroAndShipTexts)
{
    g_Welt.Init();
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 12500, true);
    const CStadtHandle home = g_Towns.Alloc();
    home.Resolve()->AddToNation(2);
    player.SetHomeTown(home);
    g_GameInfo.startSettingA = 1;
    g_Welt.SetTime(1600u * 93440u + 5);
    const SPopupTexts shown = CQuestionPopups::Compose(popups.Build({33, 0, 0, 0, 0}));
    EXPECT_EQ(shown.header, u"Welcome");
    // The intro (town name, year), the ship (gold), the gold and the first rank's threshold.
    const std::u16string town = NLetterText::TownName(home);
    EXPECT_EQ(shown.text, u"[intro [" + town + u"] [1600]] [ship [12500 gold]] [12500 gold] [100000 gold]");
    EXPECT_EQ(shown.buttons, (std::vector<std::u16string>{u"OK"}));
    g_GameFlow.Reset();
}

// The demo data's welcome says the start gold once: its ship text carries it, the main text only
// the intro, the ship and the first rank's threshold.
TEST_F(QuestionPopupBoxes, TheDemoWelcomeSaysTheStartGoldOnce)
{
    const NTestSupport::CDemoTexts demo;
    ASSERT_TRUE(demo.Loaded());
    g_Welt.Init();
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 12345, true);
    const CStadtHandle home = g_Towns.Alloc();
    home.Resolve()->AddToNation(0);
    player.SetHomeTown(home);
    g_GameInfo.startSettingA = 0;
    g_Welt.SetTime(1600u * 93440u + 5);
    const SPopupTexts shown = CQuestionPopups::Compose(popups.Build({33, 0, 0, 0, 0}));
    // The figures without their group separators.
    std::u16string figures;
    for (const char16_t c : shown.text)
        if (c != u',' && c != u'.' && c != u'\u00a0' && c != u'\'')
            figures += c;
    std::size_t times = 0;
    for (std::size_t at = figures.find(u"12345"); at != std::u16string::npos; at = figures.find(u"12345", at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << NVelLib::WStringToString(shown.text, 65001);
    g_GameFlow.Reset();
}

TEST_F(QuestionPopupBoxes, ButtonsFollowTheLayoutAndASpecialDialogGivesEachButtonItsAnswer)
{
    CThreeButtonMission mission;
    g_orders = &mission;
    const HandleResolveFn missions = GetHandleResolver(CMissionHandle::TYPE_ID);
    RegisterHandleResolver(CMissionHandle::TYPE_ID, [](std::uint32_t v) -> void* {
        return g_orders && v == g_orders->GetHandle().GetValue() ? g_orders : nullptr;
    });
    CQuestionStore& store = GetQuestionStore();
    // Four button texts: three buttons on the middle template, the script's texts as they stand.
    store.Add(21, mission.GetHandle().GetValue(), 0, 0);
    store.Open();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Caption(Box()), u"Orders");
    EXPECT_EQ(Body(Box()), u"Which way?");
    EXPECT_EQ(Buttons(Box()), (std::vector<std::u16string>{u"North", u"South", u"West"}));
    int w0 = 0, h0 = 0, wLong = 0, hLong = 0;
    Box()->GetButton(2)->Size(w0, h0);
    CGenericDialog* mid = Box();
    Click(mid->GetButton(2));
    EXPECT_EQ(store.Count(), 0u);

    // The encounter (until the town menu has its dialog): evade first answer, fight second.
    store.Add(0, handle, 1, 0);
    store.Open();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Buttons(Box()), (std::vector<std::u16string>{u"Evade", u"Fight"}));
    Box()->GetButton(0)->Size(wLong, hLong);
    EXPECT_LT(w0, wLong) << "three buttons use the middle template, others the long one";
    Click(Box()->GetButton(1));
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    RegisterHandleResolver(CMissionHandle::TYPE_ID, missions);
    g_orders = nullptr;
}

TEST_F(QuestionPopupBoxes, AMissionsPopupWithGoodsShowsThemInItsPanelUntilItIsAnswered)
{
    CThreeButtonMission mission;
    g_orders = &mission;
    RegisterHandleResolver(CMissionHandle::TYPE_ID, [](std::uint32_t v) -> void* {
        return g_orders && v == g_orders->GetHandle().GetValue() ? g_orders : nullptr;
    });
    CQuestionStore& store = GetQuestionStore();
    // Cloth 40, good 7 five times; the third row (good 19) has no amount and stays out.
    const std::uint32_t p1 = 3u | (7u << 5) | (19u << 10) | (40u << 15);
    store.Add(23, mission.GetHandle().GetValue(), p1, 5u);
    store.Open();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Body(Box()), u"Which way?") << "the goods are no lines of the text";
    const CGoodsAmountsPanel* panel = GetQuestionDisplay().GoodsPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetRoot(), nullptr);
    EXPECT_EQ(panel->GetRoot()->GetParent(), Box()->GetRoot());
    std::vector<int> goods;
    for (const auto& entry : panel->Entries())
        goods.push_back(entry->good);
    EXPECT_EQ(goods, (std::vector<int>{3, 7}));
    // The panel stands inside the box, above its buttons.
    NVelLib::CPoint at, button;
    panel->GetRoot()->AbsPos(at);
    Box()->GetButton(0)->AbsPos(button);
    EXPECT_LT(at.y, button.y);
    // The answer closes the box and the panel with it; the mission hears the button.
    const std::weak_ptr<void> boxAlive = Box()->AliveToken();
    Click(Box()->GetButton(1));
    EXPECT_TRUE(boxAlive.expired());
    EXPECT_EQ(GetQuestionDisplay().GoodsPanel(), nullptr);
    EXPECT_EQ(store.Count(), 0u);
    h.Frame(20);
    // A popup of type 21 carries no goods panel.
    store.Add(21, mission.GetHandle().GetValue(), p1, 5u);
    store.Open();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(GetQuestionDisplay().GoodsPanel(), nullptr);
    Click(Box()->GetButton(0));
    RegisterHandleResolver(CMissionHandle::TYPE_ID, nullptr);
    g_orders = nullptr;
}

TEST_F(QuestionPopupBoxes, AResetClosesTheBoxAndAQuestionWithoutBoxIsShownAgain)
{
    CQuestionStore& store = GetQuestionStore();
    store.Add(3, handle, 0, 0);
    store.Open();
    ASSERT_EQ(menu.MessageBoxCount(), 1u);
    // A load that may be refused keeps the queue aside, clears it and puts it back.
    const CQuestionStore::SState kept = store.GetState();
    store.Clear();
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    store.SetState(kept);
    EXPECT_FALSE(store.IsPopupOpen()) << "its box is gone, so the next update shows it again";
    store.Open();
    EXPECT_EQ(menu.MessageBoxCount(), 1u);
    // Without the town menu (the game left) the box goes as well.
    GetQuestionDisplay().SetGameMenu(nullptr);
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    GetQuestionDisplay().SetGameMenu(&menu);
    store.Open();
    EXPECT_EQ(menu.MessageBoxCount(), 1u);
    // A type that shows nothing opens no box.
    store.Clear();
    store.Add(25, 0, 0, 0);
    store.Open();
    EXPECT_TRUE(store.IsPopupOpen());
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    store.Clear();
}

TEST(QuestionDisplay, NoBoxIsOpenedWithoutAGameMenu)
{
    CQuestionDisplay& display = GetQuestionDisplay();
    display.SetGameMenu(nullptr);
    EXPECT_FALSE(display.ShowPopup(u"Header", u"Text", true, 5, u"one", u"two", u""));
    EXPECT_FALSE(display.ShowPopupButtons(u"Header", u"Text", true, {{u"one", 0}, {u"two", 1}}));
    EXPECT_EQ(display.ShownBox(), nullptr);
}

}  // namespace
