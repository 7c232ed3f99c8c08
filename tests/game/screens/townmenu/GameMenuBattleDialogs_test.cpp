// The battle questions in the town menu's own dialogs on the demo data's screens: the encounter
// dialog compares both fleets and its buttons answer the battle, the battle end dialog shows the
// battle's figures and goods and its close button answers, the loot after a boarding opens both
// transfer pages with the boarded convoy on the left and its closing (by the close button or
// Escape, after the end check) answers, and the hideout window shows its island.
#include "app/CMainGame.h"
#include "app/CQuestionDisplay.h"
#include "app/CQuestionPopups.h"
#include "screens/logbook/CArtifactDisplay.h"
#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/logbook/CBattleEndDialog.h"
#include "screens/logbook/CPirateHideoutInfo.h"
#include "screens/logbook/CTownBattleTroopsDialog.h"
#include "screens/townmenu/GameMenuTradeWindows.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CShipTransferScreen.h"
#include "screens/trade/TradeScreenParts.h"
#include "services/CQuestionStore.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CLandArmy.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include "Win32Compat.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"

#include "TransferSeaMapWorld.h"

#include "Src/CEvent.h"
#include "Src/CTTipManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A battle between two convoys (at a town or island) that keeps the answers it is given.
class CAskingBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return CBattle::AUTO; }
    bool IsFinished() const override { return finished; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override { return false; }
    void OnAnswer(std::int32_t answer) override { answers.push_back(answer); }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return island; }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return convoys[side & 1]; }
    CStadtHandle GetTown() const override { return town; }
    const CBattleFleet* GetFleet(std::uint32_t index) const override { return index == 0 ? &fleet : nullptr; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }
    CConvoyHandle convoys[2];
    CStadtHandle town;
    CIslandHandle island;
    CBattleFleet fleet;
    std::vector<std::int32_t> answers;
    bool finished = false;
};

struct BattleDialogs : NTransferTest::CTransferSeaMapWorld {
    CQuestionPopups popups;
    CAskingBattle* battle = nullptr;
    CBattleHandle handle;

    void SetUp() override
    {
        CTransferSeaMapWorld::SetUp();
        battle = new CAskingBattle;
        handle = g_Battles.Add(battle);
        popups.Install(GetQuestionStore());
        GetQuestionDisplay().SetGameMenu(&menu);
    }
    void TearDown() override
    {
        CQuestionStore& store = GetQuestionStore();
        store.Clear();
        GetQuestionDisplay().SetGameMenu(nullptr);
        store.SetPopupFunction({});
        store.SetAnswerFunction({});
        battle->finished = true;
        g_Battles.RemoveIfFinished(handle);
        g_GameFlow.Reset();
        CTransferSeaMapWorld::TearDown();
    }
    static std::u16string Shown(const char* name) { return Text(CBaseControl::FindDrawable(name)); }
    static std::u16string Num(std::int32_t n) { return FormatNumber(n, true); }
    void Ask(std::uint8_t type, std::uint32_t p1, std::uint32_t p2)
    {
        GetQuestionStore().Add(type, handle.GetValue(), p1, p2);
        GetQuestionStore().Open();
    }
    // The labels of the encounter dialog's answer buttons.
    static std::vector<std::u16string> Buttons(const CGenericDialog& d)
    {
        std::vector<std::u16string> labels;
        for (std::uint8_t i = 0; i < d.ButtonCount(); ++i)
            labels.push_back(static_cast<const NVelLib::CButton*>(d.GetButton(i))->Text(0));
        return labels;
    }
    CKonvoi& Foreign(int ships, int armed)
    {
        CKonvoi& k = *AddComputerTrader(town);
        for (int i = 1; i < ships; ++i)
            EXPECT_TRUE(k.TakeShip(CreateSchiff(town, k.Owner == 0 ? CHaendlerHandle() : traders.back(), 3)));
        for (int i = 0; i < armed && i < k.ShipCount; ++i)
            k.Ships[i].Resolve()->SetBattleShipFlag(true);
        return k;
    }
};

TEST_F(BattleDialogs, AnEncounterComparesBothFleetsAndItsButtonsGiveTheBattleItsChoice)
{
    CKonvoi& own = PlayerConvoy(town, 3);
    own.Ships[0].Resolve()->SetBattleShipFlag(true);
    CKonvoi& other = Foreign(2, 2);
    const CBattleEncounterDialog::SFigures mine = CBattleEncounterDialog::Figures(own);
    const CBattleEncounterDialog::SFigures theirs = CBattleEncounterDialog::Figures(other);
    EXPECT_EQ(mine.battleShips, 1);
    EXPECT_EQ(mine.otherShips, 2);
    EXPECT_EQ(theirs.battleShips, 2);
    EXPECT_EQ(theirs.otherShips, 0);
    struct SCase {
        const char* label;
        std::uint8_t type;
        bool playerAttacks;
        std::uint32_t p1;
        std::vector<const char*> buttons;
        int click;
        std::int32_t choice;
    };
    const SCase cases[] = {
        {"attacked at sea, evade", 0, false, 1, {"IDTM_SBD_AUSWEICHEN", "IDTM_SBD_KAEMPFEN"}, 0, 1},
        {"attacking, fight", 0, true, 1, {"IDTM_SBD_ABBRECHEN", "IDTM_SBD_KAEMPFEN"}, 1, 0},
        {"attacking, no fight offered", 0, true, 0, {"IDTM_SBD_ABBRECHEN"}, 0, 1},
        {"caught, fight", 10, false, 1, {"IDTM_SBD_AUSWEICHEN", "IDTM_SBD_KAEMPFEN"}, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        battle->answers.clear();
        battle->convoys[0] = c.playerAttacks ? own.GetHandle() : other.GetHandle();
        battle->convoys[1] = c.playerAttacks ? other.GetHandle() : own.GetHandle();
        Ask(c.type, c.p1, 0);
        CBattleEncounterDialog* dialog = menu.BattleEncounterDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetQuestionDisplay().ShownBox(), dialog);
        EXPECT_EQ(dialog->Kind(), c.type == 10 ? CBattleEncounterDialog::CAUGHT : CBattleEncounterDialog::SEA);
        EXPECT_TRUE(dialog->IsModal());
        // The other side on the left, the player's convoy on the right.
        EXPECT_EQ(Shown("SBD_InfoTxt_00_l"), Num(theirs.battleShips));
        EXPECT_EQ(Shown("SBD_InfoTxt_01_l"), Num(theirs.otherShips));
        EXPECT_EQ(Shown("SBD_InfoTxt_02_l"), Num(theirs.cannons));
        EXPECT_EQ(Shown("SBD_InfoTxt_03_l"), Num(theirs.battleCrew));
        EXPECT_EQ(Shown("SBD_InfoTxt_00_r"), Num(mine.battleShips));
        EXPECT_EQ(Shown("SBD_InfoTxt_01_r"), Num(mine.otherShips));
        EXPECT_EQ(Shown("SBD_RightSideCap"), FormatConvoyName(own.GetHandle()));
        EXPECT_EQ(Shown("SBD_LeftSideCap"), FormatConvoyName(other.GetHandle()));
        const std::u16string sentence = c.type == 10 ? LoadText("IDTM_SBD_SIT_DEF_SMUGGLE")
                                        : c.playerAttacks
                                            ? LoadText("IDTM_SBD_SIT_ATTACK_HAENDLER_" + std::to_string(other.Nation))
                                            : std::u16string();
        EXPECT_EQ(Shown("SBD_SubCaption"), sentence);
        std::vector<std::u16string> expected;
        for (const char* key : c.buttons)
            expected.push_back(LoadText(key));
        EXPECT_EQ(Buttons(*dialog), expected);
        EXPECT_EQ(menu.ModalWindowCount(), 1);
        dialog->GetButton(std::uint8_t(c.click))->sig_clicked.emit();
        EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{c.choice}));
        EXPECT_EQ(menu.BattleEncounterDialog(), nullptr);
        EXPECT_EQ(GetQuestionStore().Count(), 0u);
        EXPECT_EQ(menu.OpenWindowCount(), 0);
        EXPECT_EQ(menu.ModalWindowCount(), 0);
        h.Frame();
    }
}

TEST_F(BattleDialogs, ATownAttackOffersThreeSidesAndAHideoutAttackNamesItsPirate)
{
    CKonvoi& own = PlayerConvoy(town, 2);
    own.Ships[0].Resolve()->SetBattleShipFlag(true);
    battle->convoys[0] = own.GetHandle();
    battle->town = town;
    Ask(2, 1, 0);
    CBattleEncounterDialog* dialog = menu.BattleEncounterDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Kind(), CBattleEncounterDialog::TOWN);
    EXPECT_EQ(Buttons(*dialog),
              (std::vector<std::u16string>{LoadText("IDTM_SBD_ABBRECHEN"), LoadText("IDTM_SBD_ANGRIFF_SEESEITE"),
                                           LoadText("IDTM_SBD_ANGRIFF_LANDSEITE")}));
    EXPECT_EQ(Shown("SAD_InfoTxt_01_l"), Num(town.Resolve()->GetUnemployed()));
    EXPECT_EQ(Shown("SAD_InfoTxt_00_r"), Num(1));
    EXPECT_NE(Shown("SAD_SubCaption").find(TownNameText(town)), std::u16string::npos);
    EXPECT_EQ(Shown("SAD_Frage"), u"") << "no line under the town's caption";
    // From the sea side: the queue's third answer.
    dialog->GetButton(1)->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{2}));
    h.Frame();

    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    ASSERT_NE(island, nullptr);
    island->NameIndex = 3;
    battle->island = island->GetHandle();
    battle->answers.clear();
    Ask(13, 0, 0);
    dialog = menu.BattleEncounterDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Kind(), CBattleEncounterDialog::HIDEOUT);
    std::u16string pirate;
    g_Names.FormatName(CNames::KIND_PIRATE, 3, pirate);
    EXPECT_EQ(Shown("SAD_SubCaption"), FillText("IDTM_SAD_PIRATENVERSTECK_CAP", {pirate}));
    EXPECT_EQ(Buttons(*dialog),
              (std::vector<std::u16string>{LoadText("IDTM_SBD_ABBRECHEN"), LoadText("ID_STADTANGRIFF_ANGREIFEN")}));
    dialog->GetButton(1)->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    g_Islands.Free(island->GetHandle());
}

TEST_F(BattleDialogs, TheBattleEndDialogShowsTheSnapshotAndItsCloseButtonAnswers)
{
    CBattleFleet& f = battle->fleet;
    f.convoy = PlayerConvoy(town, 1).GetHandle();
    f.battleShips = 3;
    f.otherShips = 2;
    f.cannons = 1234;
    f.crew = 56;
    // Six goods: the five largest are shown, largest first; settlers as a plain number.
    const std::pair<int, std::uint16_t> goods[] = {{1, 5}, {4, 40}, {7, 40}, {19, 300}, {2, 9}, {3, 1}};
    for (const auto& [g, n] : goods)
        f.goods[g] = n;
    Ask(34, 0, 0);
    CBattleEndDialog* dialog = menu.BattleEndDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Shown("SED_Value_00"), Num(3));
    EXPECT_EQ(Shown("SED_Value_01"), Num(2));
    EXPECT_EQ(Shown("SED_Value_02"), Num(1234));
    EXPECT_EQ(Shown("SED_Value_03"), Num(56));
    EXPECT_EQ(Shown("SED_Cap"), LoadText("IDTM_SBD_AUSWEICHEN"));
    std::vector<int> shown;
    for (const CBattleEndDialog::SRow& row : dialog->Rows())
        shown.push_back(row.good);
    EXPECT_EQ(shown, (std::vector<int>{19, 7, 4, 2, 1}));
    EXPECT_EQ(Text(dialog->Rows()[0].amount), Num(300));
    EXPECT_EQ(Text(dialog->Rows()[1].amount), FormatBarrels(40, false));
    // Each good's picture names it in its tool tip.
    for (const CBattleEndDialog::SRow& row : dialog->Rows()) {
        std::u16string tip;
        ASSERT_NE(row.picture, nullptr);
        NVelLib::CTTipManager* tips = h.client.ToolTipManager();
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(tips->GetToolTip(row.picture, tip)) << row.good;
        EXPECT_EQ(tip, FormatGoodName(static_cast<std::uint8_t>(row.good))) << row.good;
    }
    int w = 0, hgt = 0;
    dialog->GetRoot()->Size(w, hgt);
    EXPECT_EQ(hgt, CBattleEndDialog::SnapHeight(80 + 160 + 50));
    // A second dialog is refused while one is open.
    EXPECT_EQ(menu.OpenBattleEndDialog(), nullptr);
    // Escape does not close what the player must read (the dialog is modal: it is closed).
    dialog->CloseButton()->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(menu.BattleEndDialog(), nullptr);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
}

// A won sea battle in which no ship was taken tells how many of the enemy's ships went down
// (the third byte of the first value): none, one, or more with their number.
TEST_F(BattleDialogs, AWonBattleWithoutAPrizeTellsTheEnemyShipsThatWentDown)
{
    const std::pair<std::uint32_t, std::u16string> cases[] = {
        {0, u"The enemy is beaten, but no ship could be taken."},
        {1u << 16, u"The enemy is beaten; one of her ships went down and none could be taken."},
        {2u << 16, u"The enemy is beaten; 2 of her ships went down and none could be taken."},
    };
    for (const auto& [p1, text] : cases) {
        Ask(30, p1, 0xFFFFFFFFu);
        const CGenericDialog* box = menu.NewestMessageBox();
        ASSERT_NE(box, nullptr) << p1;
        EXPECT_EQ(box->BodyText(), text) << p1;
        GetQuestionStore().OnJa();
        menu.CloseMessageBoxes(true);
    }
}

// The right button steers the player's ship in a sea battle: a press still held when the battle
// end dialog opens is no click on it. Neither that press coming again before the button was let
// go nor its release closes the dialog; the next press does, and is taken.
TEST_F(BattleDialogs, ThePressStillHeldWhenTheBattleEndDialogOpensDoesNotCloseIt)
{
    menu.RegisterHotkeys(screen.get());
    auto& game = GetMainGame().Client();
    const auto right = [&](NVelLib::CEvent::EventType type) {
        NVelLib::CMouseEvent event(type, 4u, NVelLib::CPoint(400, 300), {}, {}, {}, 0, false);
        return game.PostEvent(nullptr, &event);
    };
    battle->fleet.convoy = PlayerConvoy(town, 1).GetHandle();
    EXPECT_FALSE(right(NVelLib::CEvent::EV_MOUSEDOWN)) << "no window open: the press steers";
    Ask(31, 0, 0);
    ASSERT_NE(menu.BattleEndDialog(), nullptr);
    EXPECT_FALSE(right(NVelLib::CEvent::EV_MOUSEDOWN)) << "the held press again";
    EXPECT_NE(menu.BattleEndDialog(), nullptr);
    EXPECT_FALSE(right(NVelLib::CEvent::EV_MOUSEUP));
    EXPECT_NE(menu.BattleEndDialog(), nullptr);
    EXPECT_TRUE(battle->answers.empty());
    EXPECT_TRUE(right(NVelLib::CEvent::EV_MOUSEDOWN)) << "a new press";
    EXPECT_EQ(menu.BattleEndDialog(), nullptr);
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(right(NVelLib::CEvent::EV_MOUSEUP));
    // A dialog opened while the button is up closes at the first press.
    Ask(31, 0, 0);
    ASSERT_NE(menu.BattleEndDialog(), nullptr);
    EXPECT_TRUE(right(NVelLib::CEvent::EV_MOUSEDOWN));
    EXPECT_EQ(menu.BattleEndDialog(), nullptr);
    EXPECT_FALSE(right(NVelLib::CEvent::EV_MOUSEUP));
}

TEST(BattleEndDialog, HeightsSnapToStepsOfSeventyFive)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 225},   {225, 225}, {226, 300},   {300, 300}, {301, 375},
                                                           {499, 525}, {500, 525}, {10000, 525}, {-1, 525}};
    for (const auto& [wanted, height] : cases)
        EXPECT_EQ(CBattleEndDialog::SnapHeight(wanted), height) << wanted;
}

TEST_F(BattleDialogs, TheLootAfterABoardingMovesGoodsAndEscapeAsksLikeTheCloseButton)
{
    CKonvoi& own = PlayerConvoy(town, 1);
    CKonvoi& boarded = Foreign(1, 0);
    CConvoyGoods(boarded).AddGoods(2, 10);
    CConvoyGoods(boarded).AddGoods(5, 7);
    // Both lie in the battle, which lets goods pass without money.
    own.Battle = handle;
    boarded.Battle = handle;
    // The battle asks with the player's convoy first and the prize second.
    Ask(1, own.GetHandle().GetValue(), boarded.GetHandle().GetValue());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    STradeWindowState& w = menu.TradeWindows();
    ASSERT_NE(w.goodsTransfer, nullptr);
    ASSERT_NE(w.shipTransfer, nullptr);
    EXPECT_EQ(w.goodsTransfer->mode, CGoodsTransferScreen::MODE_LOOT);
    EXPECT_EQ(w.shipTransfer->Mode(), CShipTransferScreen::MODE_LOOT);
    EXPECT_EQ(w.goodsTransfer->LeftConvoy(), boarded.GetHandle());
    EXPECT_EQ(w.goodsTransfer->RightConvoy(), own.GetHandle());
    EXPECT_TRUE(battle->answers.empty());

    // One good moved: the other is left, and Escape asks as the close button does.
    w.goodsTransfer->MoveRight(2, 10);
    EXPECT_EQ(own.Goods[2], 10);
    menu.OnEscapeKey();
    EXPECT_EQ(BoxText(), LoadText("IDTM_POP_TRANSFER_BEENDEN_TXT"));
    ASSERT_TRUE(Answer("IDTM_NEIN"));
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    // A second Escape while the question stands is used by the box, which stays.
    menu.OnEscapeKey();
    menu.OnEscapeKey();
    EXPECT_EQ(menu.MessageBoxCount(), 1u);
    ASSERT_TRUE(Answer("IDTM_NEIN"));
    EXPECT_TRUE(battle->answers.empty());

    // Everything taken: Escape closes the window, which answers the battle.
    w.goodsTransfer->OnAllButton();
    EXPECT_EQ(own.Goods[5], 7);
    menu.OnEscapeKey();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
}

TEST_F(BattleDialogs, ALootWhoseConvoyIsGoneAnswersAtOnce)
{
    CKonvoi& own = PlayerConvoy(town, 1);
    Ask(1, own.GetHandle().GetValue(), CConvoyHandle().GetValue());
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
}

TEST_F(BattleDialogs, TheHideoutWindowShowsItsIslandAndKeepsItsTextsWhenTheIslandGoes)
{
    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    ASSERT_NE(island, nullptr);
    island->NameIndex = 255;
    const CIslandHandle handle = island->GetHandle();
    menu.OpenPirateHideoutInfo(handle.GetValue());
    CPirateHideoutInfo* info = menu.PirateHideoutInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsModal());
    // Without a pirate the description has an empty name.
    EXPECT_EQ(Shown("PIV_sippe"), FillText("IDTM_PIV_DESC", {u""}));
    EXPECT_EQ(Shown("PVI_TowerCnt"), Num(island->CountCannons()));
    EXPECT_EQ(CPirateHideoutInfo::PortraitOf(false, 7), "images\\interface\\piraten\\pirat07.aim");
    EXPECT_EQ(CPirateHideoutInfo::PortraitOf(true, 7), "images\\interface\\piraten\\spielerpirat.aim");
    // A second open changes nothing.
    menu.OpenPirateHideoutInfo(handle.GetValue());
    EXPECT_EQ(menu.PirateHideoutInfo(), info);
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    const std::u16string before = Shown("PIV_aktiv_seit");
    g_Islands.Free(handle);
    info->Update();
    EXPECT_EQ(Shown("PIV_aktiv_seit"), before);
    // Escape closes it.
    menu.OnEscapeKey();
    EXPECT_EQ(menu.PirateHideoutInfo(), nullptr);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

TEST_F(BattleDialogs, AnArtefactFoundShowsItsPictureAndNameAndItsCloseButtonAnswers)
{
    GetQuestionStore().Add(26, 11, 0, 0);
    GetQuestionStore().Open();
    CArtifactDisplay* display = menu.ArtefactDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetQuestionDisplay().ShownBox(), display);
    EXPECT_EQ(display->Current(), 11);
    EXPECT_FALSE(display->Browsing());
    EXPECT_EQ(Shown("ADY_Head"), LoadText("ID_ARTIFACT_NAME_11"));
    EXPECT_EQ(display->BodyText(), LoadText("ID_ARTIFACT_DESC_11"));
    for (int i = 0; i < CArtifactDisplay::COUNT; ++i)
        EXPECT_EQ(CBaseControl::FindDrawable(NTradeScreens::Numbered("ADY_Img_%02d", i))->IsVisible(), i == 11) << i;
    ASSERT_EQ(display->ButtonCount(), 1u);
    EXPECT_EQ(static_cast<const NVelLib::CButton*>(display->GetButton(0))->Text(0), LoadText("IDTM_CLOSE"));
    EXPECT_TRUE(display->IsModal());
    display->GetButton(0)->sig_clicked.emit();
    EXPECT_EQ(menu.ArtefactDisplay(), nullptr);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
}

TEST(ArtifactDisplay, BrowsingStepsToTheNextAndPreviousOwnedArtefact)
{
    // Owned 2, 5 and 11, and bits above 19 that are never shown.
    const std::uint32_t set = (1u << 2) | (1u << 5) | (1u << 11) | (1u << 20) | (1u << 31);
    const struct {
        std::int32_t from, next, prev;
    } cases[] = {{-1, 2, -1}, {0, 2, -1}, {2, 5, -1}, {3, 5, 2}, {5, 11, 2}, {11, -1, 5}, {12, -1, 11}, {19, -1, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(CArtifactDisplay::NextOwned(set, c.from), c.next) << c.from;
        EXPECT_EQ(CArtifactDisplay::PrevOwned(set, c.from), c.prev) << c.from;
    }
    // From 19 nothing follows whatever the set holds; from 0 nothing comes before.
    EXPECT_EQ(CArtifactDisplay::NextOwned(0xffffffffu, 19), -1);
    EXPECT_EQ(CArtifactDisplay::NextOwned(0xffffffffu, 18), 19);
    EXPECT_EQ(CArtifactDisplay::PrevOwned(0xffffffffu, 0), -1);
    EXPECT_EQ(CArtifactDisplay::PrevOwned(0xffffffffu, 1), 0);
}

TEST(BattleEncounterDialog, TheSeaSentenceFollowsTheOtherConvoysDisplayKind)
{
    struct SCase {
        std::uint32_t type;
        std::uint32_t flags;
        std::uint8_t nation;
        bool attacks;
        const char* key;
        std::int32_t nationPut;
    };
    const SCase cases[] = {
        {CONVOY_MILITARY, 0, 2, true, "IDTM_SBD_SIT_ATTACK_MIL_%d", 2},
        {CONVOY_MILITARY, 0, 2, false, "IDTM_SBD_SIT_DEF_MIL_%d", 2},
        {CONVOY_MILITARY, 0, 4, true, "", -1},
        {CONVOY_PIRATE, 0, 4, false, "IDTM_SBD_SIT_DEF_PIRAT", -1},
        {CONVOY_PIRATE_SPARING, 0, 4, true, "IDTM_SBD_SIT_ATTACK_PIRATEN", -1},
        {CONVOY_AI_TRADER, CONVOY_FLAG_PIRATE, 1, true, "IDTM_SBD_SIT_ATTACK_PIRATEN", -1},
        {CONVOY_TREASURE, 0, 3, true, "IDTM_SBD_SIT_ATTACK_SCHATZFLOTTE", -1},
        {CONVOY_TREASURE, 0, 3, false, "", -1},
        {CONVOY_MISSION, 0, 0, false, "IDTM_SBD_SIT_DEF_MISSIONCONVOY", -1},
        {CONVOY_BUCCANEER, 0, 1, true, "IDTM_SBD_SIT_ATTACK_FREIBEUTER_%d", 1},
        {CONVOY_BUCCANEER, 0, 1, false, "", -1},
        {CONVOY_TRANSPORT, 0, 0, true, "IDTM_SBD_SIT_ATTACK_TRANSPORT_%d", 0},
        {CONVOY_AI_TRADER, 0, 3, true, "IDTM_SBD_SIT_ATTACK_HAENDLER_%d", 3},
        {CONVOY_AI_TRADER, 0, 5, true, "", -1},
    };
    for (const SCase& c : cases) {
        CKonvoi k{CConvoyHandle()};
        k.Type = c.type;
        k.Flags = c.flags;
        k.Nation = c.nation;
        const CBattleEncounterDialog::SSentence s = CBattleEncounterDialog::SeaSentence(k, c.attacks);
        EXPECT_EQ(s.key, c.key) << c.type << " " << c.attacks;
        EXPECT_EQ(s.nation, c.nationPut) << c.type;
        EXPECT_EQ(s.withName, c.type == CONVOY_MISSION);
    }
}

// Town battle troops ------------------------------------------------------------------------------

TEST(TownBattleTroopSplit, TheStartSplitArmsWhomTheArmsAboardAllow)
{
    struct SCase {
        std::uint32_t sailors, muskets, cutlasses, musketeers, swordsmen;
    };
    const SCase cases[] = {
        {100, 30, 40, 30, 40},  // fewer arms than men: everybody armed takes his arm
        {100, 80, 30, 70, 30},  // the half the cutlasses leave goes to the muskets
        {101, 100, 100, 50, 51},  // the odd man goes to the swordsmen
        {100, 50, 50, 50, 50},  // arms exactly for every man
        {100, 50, 49, 50, 49},  // one arm short
        {100, 51, 50, 50, 50},  // one arm over: halves
        {100, 100, 10, 90, 10},  // cutlasses at their limit: the rest takes muskets
        {0, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        const CTownBattleTroopsDialog::SSplit s =
            CTownBattleTroopsDialog::StartSplit(c.sailors, c.muskets, c.cutlasses);
        EXPECT_EQ(s.musketeers, c.musketeers) << c.sailors << "/" << c.muskets << "/" << c.cutlasses;
        EXPECT_EQ(s.swordsmen, c.swordsmen) << c.sailors << "/" << c.muskets << "/" << c.cutlasses;
    }
}

struct TownBattleTroops : BattleDialogs {
    void TearDown() override
    {
        NWin32::SetTimeOverride(std::nullopt);
        BattleDialogs::TearDown();
    }
    // The player's convoy in the town with its sailors, cutlasses and muskets, and the town's
    // soldiers; question 9 asked for it.
    CKonvoi& Storm(std::uint16_t sailors, std::int16_t cutlasses, std::int16_t muskets, std::uint16_t soldiers)
    {
        CKonvoi& own = PlayerConvoy(town, 1);
        own.MaxCrew = sailors;
        CConvoyCrew(own).AddCrew(sailors - own.Crew);
        CConvoyGoods goods(own);
        goods.AddEquipment(0, cutlasses);
        goods.AddEquipment(1, muskets);
        town.Resolve()->SetUnemployed(soldiers);
        battle->town = town;
        battle->convoys[0] = own.GetHandle();
        Ask(9, own.GetHandle().GetValue(), 0xffffffffu);
        return own;
    }
    static void BeginDraw(CTownBattleTroopsDialog& d, NVelLib::CObject* button, std::uint32_t now)
    {
        NWin32::SetTimeOverride(now);
        NVelLib::CDrawEvent event(NVelLib::CEvent::EV_BEGINDRAW, nullptr);
        EXPECT_FALSE(d.EventFilter(button, &event));
    }
    static std::uint32_t Musketeers(const CTownBattleTroopsDialog& d)
    {
        std::uint32_t m = 0, s = 0;
        d.GetTroops(m, s);
        return m;
    }
};

TEST_F(TownBattleTroops, TheQuestionShowsBothSidesAndOkGivesTheBattleTheMusketeersChosen)
{
    CKonvoi& own = Storm(100, 40, 80, 500);
    CTownBattleTroopsDialog* d = menu.BattleTroopsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetQuestionDisplay().ShownBox(), d);
    EXPECT_TRUE(d->IsModal());
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    // The town on the left, the convoy on the right.
    EXPECT_EQ(Shown("SST_LeftSideCap"), TownNameText(town));
    EXPECT_EQ(Shown("SST_RightSideCap"), FormatConvoyName(own.GetHandle()));
    EXPECT_EQ(Shown("SST_InfoTxt_00_l"), Num(500));
    EXPECT_EQ(Shown("SST_InfoTxt_00_r"), Num(100));
    EXPECT_EQ(d->MusketLimit(), 80u);
    EXPECT_EQ(d->CutlassLimit(), 40u);
    EXPECT_EQ(Shown("SST_TxtBallermann"), Num(60));
    EXPECT_EQ(Shown("SST_TxtSaebel"), Num(40));
    EXPECT_TRUE(d->LeftButton()->IsEnabled());
    EXPECT_TRUE(d->RightButton()->IsEnabled());
    EXPECT_EQ(d->TownMusketeers() + d->TownSwordsmen(), 500u);
    EXPECT_EQ(d->TownMusketeers(), town.Resolve()->GetShareOfPopulation());
    // The units of the land battle, as it will size them.
    const SLandUnitSizes sizes = SizeLandUnits({40, 60}, {d->TownSwordsmen(), d->TownMusketeers()});
    const auto units = [](std::uint32_t n) {
        return FillText(n == 1 ? "IDTM_SST_TRUPPE" : "IDTM_SST_TRUPPEN", {FormatNumber(std::int32_t(n), true)});
    };
    EXPECT_EQ(Shown("SST_InfoTxt_01_l"), units(sizes.side[1].units[0]));
    EXPECT_EQ(Shown("SST_InfoTxt_02_l"), units(sizes.side[1].units[1]));
    EXPECT_EQ(Shown("SST_InfoTxt_01_r"), units(sizes.side[0].units[0]));
    EXPECT_EQ(Shown("SST_InfoTxt_02_r"), units(sizes.side[0].units[1]));
    EXPECT_EQ(d->FlagFile(0), CBattleEncounterDialog::NationFlag(town.Resolve()->GetNation()));
    EXPECT_EQ(d->FlagFile(1), CBattleEncounterDialog::NationFlag(own.Nation));
    // The left arrow takes musketeers to the swordsmen, up to the cutlasses aboard.
    NWin32::SetTimeOverride(5000);
    d->MoveToSwordsmen();
    EXPECT_EQ(Shown("SST_TxtSaebel"), Num(40));
    // Each change tells the land-battle panel both sides' units and men.
    std::vector<std::vector<std::uint32_t>> sent;
    d->sideNumbers.connect([&sent](int side, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t e) {
        sent.push_back({std::uint32_t(side), a, b, c, e});
    });
    d->MoveToMusketeers();
    EXPECT_EQ(Shown("SST_TxtBallermann"), Num(61));
    const SLandUnitSizes moved = SizeLandUnits({39, 61}, {d->TownSwordsmen(), d->TownMusketeers()});
    EXPECT_EQ(sent, (std::vector<std::vector<std::uint32_t>>{
                        {0, moved.side[0].units[0], moved.side[0].units[1], 39, 61},
                        {1, moved.side[1].units[0], moved.side[1].units[1], d->TownSwordsmen(), d->TownMusketeers()}}));
    d->OkButton()->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{61}));
    EXPECT_EQ(menu.BattleTroopsDialog(), nullptr);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
}

TEST_F(TownBattleTroops, ArmsForEveryManLeaveNoChoiceAndAGoneConvoyCountsNothing)
{
    Storm(100, 40, 30, 50);
    CTownBattleTroopsDialog* d = menu.BattleTroopsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Musketeers(*d), 30u);
    EXPECT_FALSE(d->LeftButton()->IsEnabled());
    EXPECT_FALSE(d->RightButton()->IsEnabled());
    // Both arrows are bound by the arms: nothing moves.
    d->MoveToMusketeers();
    d->MoveToSwordsmen();
    EXPECT_EQ(Musketeers(*d), 30u);
    // A convoy that went before the dialog was filled leaves every count at 0.
    const bool enabled = d->LeftButton()->IsEnabled();
    d->Fill(CConvoyHandle(), town);
    EXPECT_EQ(Musketeers(*d), 0u);
    EXPECT_EQ(d->MusketLimit(), 0u);
    d->MoveToMusketeers();
    EXPECT_EQ(Musketeers(*d), 0u);
    EXPECT_EQ(d->LeftButton()->IsEnabled(), enabled);
    d->OkButton()->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{0}));
}

TEST_F(TownBattleTroops, ClosingTheOtherWindowsLeavesTheDialogItsQuestionCloses)
{
    Storm(100, 80, 40, 50);
    CTownBattleTroopsDialog* d = menu.BattleTroopsDialog();
    ASSERT_NE(d, nullptr);
    // Asked again while open: the same dialog.
    EXPECT_EQ(menu.OpenBattleTroopsDialog(town.GetValue(), battle->convoys[0].GetValue()), d);
    // Escape's closing of every window would leave the question without an answer.
    menu.CloseAllWindows(false);
    ASSERT_EQ(menu.BattleTroopsDialog(), d);
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    d->OkButton()->sig_clicked.emit();
    EXPECT_EQ(battle->answers, (std::vector<std::int32_t>{40}));
    EXPECT_EQ(menu.BattleTroopsDialog(), nullptr);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

TEST_F(TownBattleTroops, UnitTextsSaySingularForExactlyOneUnit)
{
    // 10 sailors armed for all: 5 and 5, three men a unit; no soldiers in the town.
    Storm(10, 10, 10, 0);
    CTownBattleTroopsDialog* d = menu.BattleTroopsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown("SST_InfoTxt_01_l"), FillText("IDTM_SST_TRUPPEN", {Num(0)}));
    EXPECT_EQ(Shown("SST_InfoTxt_01_r"), FillText("IDTM_SST_TRUPPE", {Num(1)}));
    EXPECT_EQ(Shown("SST_InfoTxt_02_r"), FillText("IDTM_SST_TRUPPE", {Num(1)}));
    d->MoveToMusketeers();
    EXPECT_EQ(Shown("SST_InfoTxt_02_r"), FillText("IDTM_SST_TRUPPEN", {Num(2)}));
    EXPECT_EQ(Shown("SST_InfoTxt_01_r"), FillText("IDTM_SST_TRUPPE", {Num(1)}));
}

TEST_F(TownBattleTroops, AHeldArrowRepeatsEveryTenthSecondFasterTheLongerItIsHeld)
{
    Storm(1000, 1000, 1000, 0);
    CTownBattleTroopsDialog* d = menu.BattleTroopsDialog();
    ASSERT_NE(d, nullptr);
    CIconButton* right = d->RightButton();
    ASSERT_EQ(Musketeers(*d), 500u);
    right->State(NVelLib::CButton::ST_PRESSED);
    // The first frame starts the repeat clock; a move comes 100 ms later, not at 99.
    BeginDraw(*d, right, 10000);
    BeginDraw(*d, right, 10099);
    EXPECT_EQ(Musketeers(*d), 500u);
    BeginDraw(*d, right, 10100);
    EXPECT_EQ(Musketeers(*d), 501u);
    BeginDraw(*d, right, 10200);
    EXPECT_EQ(Musketeers(*d), 502u);
    // 200 ms after the step began it grows by one.
    BeginDraw(*d, right, 10300);
    EXPECT_EQ(d->Step(), 2);
    EXPECT_EQ(Musketeers(*d), 504u);
    // A button not pressed moves nothing but keeps the beat.
    right->State(NVelLib::CButton::ST_NORMAL);
    BeginDraw(*d, right, 10400);
    EXPECT_EQ(Musketeers(*d), 504u);
    // Letting go starts again at one man.
    NVelLib::CMouseEvent up(NVelLib::CEvent::EV_MOUSEUP);
    EXPECT_FALSE(d->EventFilter(right, &up));
    right->State(NVelLib::CButton::ST_PRESSED);
    BeginDraw(*d, right, 20000);
    BeginDraw(*d, right, 20100);
    EXPECT_EQ(d->Step(), 1);
    EXPECT_EQ(Musketeers(*d), 505u);
    // The left arrow takes them back.
    right->State(NVelLib::CButton::ST_NORMAL);
    d->LeftButton()->State(NVelLib::CButton::ST_PRESSED);
    BeginDraw(*d, d->LeftButton(), 20200);
    EXPECT_EQ(Musketeers(*d), 504u);
    NVelLib::CMouseEvent twice(NVelLib::CEvent::EV_MOUSEDBLCLICK);
    EXPECT_TRUE(d->EventFilter(right, &twice));
}

TEST_F(TownBattleTroops, TheStepGrowsByOneEveryTwoHundredMillisecondsToAHundred)
{
    CTownBattleTroopsDialog d;
    NWin32::SetTimeOverride(1000);
    d.UpdateStep();
    EXPECT_EQ(d.Step(), 1);
    // 499 ms on: still the same step, grown by two; 500 ms after the last change: from one again.
    NWin32::SetTimeOverride(1499);
    d.UpdateStep();
    EXPECT_EQ(d.Step(), 3);
    NWin32::SetTimeOverride(1999);
    d.UpdateStep();
    EXPECT_EQ(d.Step(), 1);
    // 199 ms gain nothing, 200 ms one.
    NWin32::SetTimeOverride(2198);
    d.UpdateStep();
    EXPECT_EQ(d.Step(), 1);
    NWin32::SetTimeOverride(2199);
    d.UpdateStep();
    EXPECT_EQ(d.Step(), 2);
    // Held on and on: two more every 400 ms, never beyond a hundred.
    std::uint32_t now = 2199;
    for (int i = 0; i < 48; ++i) {
        now += 400;
        NWin32::SetTimeOverride(now);
        d.UpdateStep();
    }
    EXPECT_EQ(d.Step(), 98);
    for (const int want : {100, 100}) {
        now += 400;
        NWin32::SetTimeOverride(now);
        d.UpdateStep();
        EXPECT_EQ(d.Step(), want);
    }
    NWin32::SetTimeOverride(std::nullopt);
}

TEST_F(TownBattleTroops, AConvoysFlagIsItsNationsOrItsPiratesOwn)
{
    CKonvoi& own = PlayerConvoy(town, 1);
    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    ASSERT_NE(island, nullptr);
    island->NameIndex = 2;
    const std::uint32_t owner = own.Owner;
    const std::uint32_t type = own.Type;
    struct SCase {
        std::uint8_t nation;
        bool islandOwner;
        std::uint32_t type;
        std::string want;  // empty: the flag stays as it was
    };
    const SCase cases[] = {
        {0, false, type, "images\\interface\\nation00.aim"},
        {3, false, type, "images\\interface\\nation03.aim"},
        {5, true, type, "-userflag-"},
        {4, true, type, "images\\interface\\piraten\\pirat02.aim"},
        {6, true, type, "images\\interface\\piraten\\pirat02.aim"},
        {4, false, 8, CBattleEncounterDialog::PLAYER_PIRATE_FLAG},
        {4, false, 3, ""},
    };
    for (const SCase& c : cases) {
        own.Nation = c.nation;
        own.Owner = c.islandOwner ? island->GetHandle().GetValue() : owner;
        own.Type = c.type;
        EXPECT_EQ(CTownBattleTroopsDialog::ConvoyFlagPicture(own), c.want) << int(c.nation) << " " << c.type;
    }
    own.Owner = owner;
    own.Type = type;
    g_Islands.Free(island->GetHandle());
}

}  // namespace
