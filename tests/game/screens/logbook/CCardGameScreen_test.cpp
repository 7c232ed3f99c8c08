// The tavern card game's page on the demo data's screens over a small world: the stake unit by
// rank, the stake edit's bounds, the money flow of a game won and of a game lost, the tavern's
// loss limit and its reset after three days, the refund of a game closed by a battle question and
// the table's slots and modes.
#include "screens/logbook/CCardGameScreen.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "game/npc/OfficeScreensWorld.h"
#include "screens/logbook/CCardTable.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Src/CDrawable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the card game's page as a player would, through its edit, buttons and card choices, and
// checks state, purse and tavern balance after each step. SetUp opens a page at rank 0 with 30000
// gold and a clean tavern balance, and a test that changes the town or purse for the opening state
// calls Open again. The seed member is read by the page through a callback, so one number decides
// the deal. OnContinue carries the game from stake to bidding, through the tricks and to the end.
class CardGameScreen : public NOfficeTest::COfficeScreensWorld {
protected:
    std::unique_ptr<CCardGameScreen> page;
    std::uint32_t seed = 1;

    void SetUp() override
    {
        COfficeScreensWorld::SetUp();
        // Rank 0 makes the stake unit 1000, on which the amounts in the tests below rest.
        Player().SetRank(0);
        SetBalance(30000);
        Town().SetGambling(0, 0);
        Open();
    }
    void TearDown() override
    {
        // A test may already have destroyed the page itself, so Destroy has to bear a second call.
        if (page)
            page->Destroy();
        page.reset();
        COfficeScreensWorld::TearDown();
    }
    CStadt& Town() { return *town.Resolve(); }
    void Open()
    {
        if (page)
            page->Destroy();
        // Town and seed source are set before Create, because the page picks its opening state
        // from the town's balance and the purse while it opens.
        page = std::make_unique<CCardGameScreen>();
        page->SetTown(town);
        // Captures the fixture and not the number, so a later change of seed counts for the next
        // deal without a new page.
        page->seedSource = [this] { return seed; };
        page->Create(nullptr);
    }
    NVelLib::CButton* Continue() { return dynamic_cast<NVelLib::CButton*>(page->FindDrawable("KGS_Btn_Right")); }
    NVelLib::CEditBox* Edit() { return dynamic_cast<NVelLib::CEditBox*>(page->FindDrawable("NGE_Edit")); }
    void Stake(const std::u16string& text)
    {
        Edit()->Text(text);
        // The test calls the handler itself after setting the text, so the button's state is
        // brought up to date before it is checked.
        page->OnStakeEdited();
    }
    // Plays to the end: no overbid, then the first card the player may play in every trick.
    void PlayToTheEnd()
    {
        // The states from ST_PLAYER_WON on count as finished, so this relies on their order in the
        // enum. The limit of 40 steps ends the loop when a game gets stuck; callers then see it by
        // checking the state.
        for (int step = 0; step < 40 && page->State() < CCardGameScreen::ST_PLAYER_WON; ++step) {
            const auto state = page->State();
            if (state == CCardGameScreen::ST_OPPONENT_LED || state == CCardGameScreen::ST_PLAYER_TO_PLAY) {
                // A card already lying in the player's slot means this trick has its answer, and
                // only OnContinue is due.
                if (page->Table()->GetSlotCard(CCardTable::PLAYER_SLOT) == nullptr) {
                    const CCardHand& hand = *page->Game().Player();
                    // Null when the player leads, and then IsLegalCard accepts any card; otherwise
                    // the answer has to follow this card's suit if the hand can.
                    const CCard* led = page->Game().Opponent()->played;
                    for (const CCard* c : hand.slots)
                        if (c != nullptr && CCardHand::IsLegalCard(c, hand.slots, led)) {
                            page->OnCardChosen(c);
                            break;
                        }
                }
            }
            page->OnContinue();
        }
    }
};

TEST_F(CardGameScreen, ANewGameStartsWithNothingOfTheLastOnTheTable)
{
    page->OnContinue();
    PlayToTheEnd();
    ASSERT_GE(page->State(), CCardGameScreen::ST_PLAYER_WON);
    page->OnContinue();  // new game
    ASSERT_EQ(page->State(), CCardGameScreen::ST_STAKE);
    // The first call takes the stake and deals, the second passes the bidding without an overbid,
    // so the new game is now in play.
    page->OnContinue();
    page->OnContinue();
    for (int slot = CCardTable::OPPONENT_SLOT; slot < CCardTable::SLOTS; ++slot) {
        // GetSlotCard gives null for a slot the mode hides, so the end mode is set to bring
        // leftover cards to light. A card from the opponent's present hand is allowed, since the
        // opponent may already have led.
        page->Table()->SetMode(CCardTable::MODE_END);
        EXPECT_TRUE(slot == CCardTable::TRUMP_SLOT || page->Table()->GetSlotCard(slot) == nullptr ||
                    page->Game().Opponent()->IndexOf(page->Table()->GetSlotCard(slot)) >= 0)
            << "slot " << slot << " holds a card of the last game";
    }
    // A card of the last game that is not in the hand is never played.
    const CCard* foreign = nullptr;
    for (int i = 0; i < DECK_SIZE && foreign == nullptr; ++i)
        if (page->Game().Player()->IndexOf(DeckCard(i)) < 0)
            foreign = DeckCard(i);
    // The choice must be checked against the hand; otherwise a stale card pointer would be played
    // as if it had been dealt.
    page->OnCardChosen(foreign);
    EXPECT_EQ(page->Game().Player()->played, nullptr);
}

TEST_F(CardGameScreen, StakeUnitGrowsWithTheRank)
{
    // Both edges of each rank band are listed: 2 still gives 1000 and 3 already 2000, 11 gives
    // 10000 and 12 gives 20000.
    const std::pair<int, int> cases[] = {{0, 1000}, {2, 1000},  {3, 2000},   {5, 2000},   {6, 5000},
                                         {8, 5000}, {9, 10000}, {11, 10000}, {12, 20000}, {16, 20000}};
    for (const auto& [rank, unit] : cases) {
        // The page stays open while the rank changes, so the unit has to be worked out anew on
        // each call.
        Player().SetRank(std::uint8_t(rank));
        EXPECT_EQ(page->GetStakeUnit(), unit) << "rank " << rank;
    }
}

TEST_F(CardGameScreen, StakeEditAcceptsOneToFiveUnits)
{
    ASSERT_EQ(page->State(), CCardGameScreen::ST_STAKE);
    EXPECT_EQ(Edit()->Text(), u"1000") << "the first step is one unit";
    // With a unit of 1000 the stake may be 1 to 5000 and need not be a multiple of the unit.
    // Leading digits count, so 12ab is read as 12, while x12 has none and is refused; the last
    // entry is too large for 32 bits and must not wrap into the allowed range.
    const std::pair<std::u16string, bool> cases[] = {{u"0", false},   {u"", false},    {u"1", true},
                                                     {u"5000", true}, {u"4999", true}, {u"5001", false},
                                                     {u"12ab", true}, {u"x12", false}, {u"99999999999999", false}};
    for (const auto& [text, enabled] : cases) {
        Stake(text);
        EXPECT_EQ(Continue()->IsEnabled(), enabled) << std::string(text.begin(), text.end());
    }
    // A stake the button refuses is not taken.
    Stake(u"5001");
    // Calls the handler directly, past the disabled button, so the page itself must refuse the
    // stake before any money moves.
    page->OnContinue();
    EXPECT_EQ(page->State(), CCardGameScreen::ST_STAKE);
    EXPECT_EQ(Balance(), 30000);
}

TEST_F(CardGameScreen, AGameWonPaysThePotAndAGameLostKeepsTheStake)
{
    bool won = false, lost = false;
    // Tries deals until one win and one loss have been seen. The loop counts the fixture's own
    // seed, which the page reads when it deals.
    for (seed = 1; seed < 60 && !(won && lost); ++seed) {
        // Purse and tavern balance are put back for each seed, so the checks can use fixed
        // amounts.
        SetBalance(30000);
        Town().SetGambling(0, 0);
        Open();
        ASSERT_EQ(page->State(), CCardGameScreen::ST_STAKE);
        page->OnContinue();
        ASSERT_EQ(page->State(), CCardGameScreen::ST_BIDDING);
        EXPECT_EQ(Balance(), 29000) << "the stake is booked at once";
        // Both sides put in 1000. A win pays the pot: 29000 + 2000 = 31000 for the player and 1000
        // - 2000 = -1000 for the tavern. After a loss, the amounts booked at the start simply
        // stand.
        EXPECT_EQ(page->Game().pot, 2000);
        EXPECT_EQ(GetTavernBalance(town), 1000);
        EXPECT_TRUE(page->TabsLocked());
        PlayToTheEnd();
        ASSERT_GE(page->State(), CCardGameScreen::ST_PLAYER_WON) << "seed " << seed;
        EXPECT_FALSE(page->TabsLocked());
        if (page->State() == CCardGameScreen::ST_PLAYER_WON) {
            won = true;
            EXPECT_EQ(Balance(), 31000) << "seed " << seed;
            EXPECT_EQ(GetTavernBalance(town), -1000);
        } else {
            lost = true;
            EXPECT_EQ(Balance(), 29000) << "seed " << seed;
            EXPECT_EQ(GetTavernBalance(town), 1000);
        }
        EXPECT_GE(page->Game().Opponent()->bid, 2);
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(lost);
}

TEST_F(CardGameScreen, TheTavernsLossLimitEndsThePlayUntilThreeDaysPass)
{
    // The limit is five units, so -5000 at rank 0 closes the table and -4999 does not. Three days
    // are 768 ticks, 256 a day; at 767 the old balance still counts.
    struct Case {
        const char* label;
        std::int32_t balance;
        std::uint32_t ticksAgo;
        CCardGameScreen::EState state;
    } cases[] = {
        {"lost five units: no game", -5000, 0, CCardGameScreen::ST_NO_GAME},
        {"one gold short of the limit: a game", -4999, 0, CCardGameScreen::ST_STAKE},
        {"767 ticks later still no game", -5000, 767, CCardGameScreen::ST_NO_GAME},
        {"768 ticks later the balance is forgotten", -5000, 768, CCardGameScreen::ST_STAKE},
    };
    for (const Case& c : cases) {
        Town().SetGambling(g_Welt.GetTime() - c.ticksAgo, c.balance);
        Open();
        EXPECT_EQ(page->State(), c.state) << c.label;
    }
    // The tavern balance is cleared as well, so the empty purse is the only thing left that can
    // stop the game.
    SetBalance(0);
    Town().SetGambling(g_Welt.GetTime(), 0);
    Open();
    EXPECT_EQ(page->State(), CCardGameScreen::ST_NO_MONEY) << "an empty purse plays no game";
    EXPECT_EQ(GetTavernBalance(CStadtHandle()), 0) << "no town, no balance";
}

TEST_F(CardGameScreen, OnlyAGameClosedByABattleQuestionGivesTheStakeBack)
{
    page->OnContinue();
    ASSERT_EQ(Balance(), 29000);
    page->Destroy();
    EXPECT_EQ(Balance(), 29000) << "closing the tab keeps the stake lost";
    Open();
    page->OnContinue();
    ASSERT_EQ(Balance(), 28000);
    // Must come before Destroy, which decides about the refund. Two stakes were paid, 30000 to
    // 28000, and only the second comes back, giving 29000.
    page->MarkClosedByBattle();
    page->Destroy();
    EXPECT_EQ(Balance(), 29000) << "a battle question gives exactly the stake back";
}

TEST_F(CardGameScreen, OverbiddingLetsThePlayerNameTheTrumpByACardThatStaysInTheHand)
{
    // Looks for a deal whose opponent bids under 5, because a hand has five tricks and a bid of 5
    // leaves no room above it. The check after the loop catches the case that no seed fits.
    for (seed = 1; seed < 60; ++seed) {
        SetBalance(30000);
        Open();
        page->OnContinue();
        if (page->Game().Opponent()->bid < 5)
            break;
    }
    ASSERT_LT(page->Game().Opponent()->bid, 5);
    // The box is only ticked here; the overbid takes effect when OnContinue leaves the bidding.
    dynamic_cast<NVelLib::CButton*>(page->FindDrawable("GSR_BtnUeberbieten"))->Checked(true);
    page->OnContinue();
    ASSERT_EQ(page->State(), CCardGameScreen::ST_CHOOSE_TRUMP);
    EXPECT_EQ(page->Game().Player()->bid, page->Game().Opponent()->bid + 1);
    EXPECT_FALSE(Continue()->IsEnabled()) << "no trump card yet";
    const CCard* first = page->Game().Player()->slots[0];
    const CCard* last = page->Game().Player()->slots[4];
    // Two choices in a row: in this state a card names the trump and is not played, so it can
    // still be changed.
    page->OnCardChosen(first);
    page->OnCardChosen(last);
    EXPECT_TRUE(Continue()->IsEnabled());
    EXPECT_EQ(page->Table()->GetSlotCard(CCardTable::TRUMP_SLOT), last) << "the later choice replaces the first";
    EXPECT_EQ(page->Table()->GetSlotCard(4), last) << "the trump card stays in the hand";
    page->OnContinue();
    EXPECT_EQ(page->State(), CCardGameScreen::ST_PLAYER_TO_PLAY);
    EXPECT_EQ(page->Game().trump, last->suit);
}

TEST_F(CardGameScreen, TheRulesCoverThePageAndGoBackToTheSameStep)
{
    bool locked = false;
    page->lockViewKeys = [&locked](bool on) { locked = on; };
    page->OpenRules();
    ASSERT_TRUE(page->RulesOpen());
    EXPECT_TRUE(locked) << "the town view takes no keys under the rules";
    EXPECT_FALSE(Continue()->IsVisible());
    EXPECT_TRUE(page->FindDrawable("GSR_RegelnText") != nullptr);
    // Emits the button's own signal, so the test also covers the connection from the button to the
    // page.
    dynamic_cast<NVelLib::CButton*>(page->FindDrawable("GSR_Btn_BackToGame"))->sig_clicked.emit();
    EXPECT_FALSE(page->RulesOpen());
    EXPECT_FALSE(locked);
    EXPECT_TRUE(Continue()->IsVisible());
    EXPECT_EQ(page->State(), CCardGameScreen::ST_STAKE);
}

TEST_F(CardGameScreen, TableSlotsFollowTheModes)
{
    CCardTable& table = *page->Table();
    const CCard* a = DeckCard(0);
    // Slot 6 lies outside the hand's slots 0 to 4. The card is stored whatever the mode, and the
    // mode only decides whether GetSlotCard reports it.
    table.SetSlotCard(a, 6);
    table.SetSlotCard(a, 8);  // no such slot
    EXPECT_EQ(table.GetSlotCard(8), nullptr);
    table.SetMode(CCardTable::MODE_PLAY);
    EXPECT_EQ(table.GetSlotCard(6), nullptr) << "hidden by the mode, though the card is kept";
    table.SetMode(CCardTable::MODE_END);
    EXPECT_EQ(table.GetSlotCard(6), a) << "the end shows the last trick";
    EXPECT_FALSE(table.CardDrawable(0)->IsVisible()) << "and hides the hand";
    table.SetMode(CCardTable::MODE_PLAY);
    table.SetSlotCard(a, 2);
    table.RemoveFromHand(a);
    // Setting the mode shows slots again, so it has to skip those whose card is gone; otherwise a
    // played card's place would reappear in the hand.
    table.SetMode(CCardTable::MODE_PLAY);
    EXPECT_EQ(table.GetSlotCard(2), nullptr) << "the same mode again shows no emptied slot";
    // The picture number is not the deck index: card 0 has picture 01, card 16 has 00 and card 31
    // has 30.
    EXPECT_EQ(CCardTable::PictureName(*DeckCard(0)), "Tm2_Karte01");
    EXPECT_EQ(CCardTable::PictureName(*DeckCard(16)), "Tm2_Karte00");
    EXPECT_EQ(CCardTable::PictureName(*DeckCard(31)), "Tm2_Karte30");
}

}  // namespace
