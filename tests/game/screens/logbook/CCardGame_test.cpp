// The tavern card game's rules: dealing, the best suit, the opponent's bid, who takes a trick,
// which answers are allowed, the opponent's card and the end of a game, each in a table of cases,
// the same for the same seed.
#include "screens/logbook/CCardGame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the card game's rules without any page, by putting chosen cards into the hands and
// calling one rule at a time. Cards are written as pairs of suit and value and turned into
// pointers to the deck's own entries, because hands and rules compare cards by address. Tests that
// need both hands call NewGame first, then overwrite slots, trump and bids with the case's values.
// Wherever a rule draws at random, a second game with the same seed supplies the expected result.
const CCard* Card(int suit, int value)
{
    // Eight cards a suit, so suit 1 with value 5 is card 1 * 8 + 5 = 13.
    return DeckCard(suit * 8 + value);
}

// Fills the slots from the front and leaves the rest null, which the rules read as empty. The
// index is not checked, so a list may hold no more pairs than a hand has slots.
CCardHand::Slots Slots(std::initializer_list<std::pair<int, int>> cards)
{
    CCardHand::Slots slots{};
    std::size_t i = 0;
    for (const auto& [suit, value] : cards)
        slots[i++] = Card(suit, value);
    return slots;
}

TEST(CardGameDeal, TenDistinctSortedCardsAndAFreshMaskEachGame)
{
    CCardGame game;
    // One game object is dealt again and again, so a mask or counter that NewGame failed to clear
    // would show from the second seed on.
    for (std::uint32_t seed : {1u, 7u, 12345u, 0xdeadbeefu}) {
        game.NewGame(seed);
        std::uint32_t seen = 0;
        for (const CCardHand* hand : {game.Player(), game.Opponent()}) {
            for (int i = 0; i < CCardHand::SLOTS; ++i) {
                const CCard* c = hand->slots[std::size_t(i)];
                ASSERT_NE(c, nullptr);
                const int index = DeckIndex(c);
                // One bit for each deck index: a card dealt twice, even to different hands, finds
                // its bit already set.
                EXPECT_EQ(seen & (1u << index), 0u) << "seed " << seed;
                seen |= 1u << index;
                if (i > 0) {
                    // Strictly falling keys mean the highest suit comes first and, within a suit,
                    // the highest value.
                    EXPECT_GT(hand->slots[std::size_t(i - 1)]->RankKey(), c->RankKey());
                }
            }
            EXPECT_EQ(hand->bid, 0);
            EXPECT_EQ(hand->tricks, 0);
            EXPECT_EQ(hand->played, nullptr);
        }
        EXPECT_EQ(game.dealtMask, seen) << "only this game's ten cards are marked";
        EXPECT_EQ(game.tricksPlayed, 0);
        EXPECT_FALSE(game.gameOver);
    }
    // The same seed deals the same game.
    CCardGame again;
    // A fresh game is compared with one that has already dealt several times, so the deal may
    // depend on the seed alone.
    again.NewGame(12345u);
    game.NewGame(12345u);
    EXPECT_EQ(again.Player()->slots, game.Player()->slots);
    EXPECT_EQ(again.Opponent()->slots, game.Opponent()->slots);
}

TEST(CardGameDeck, PicturesSuitsAndValuesFollowTheTable)
{
    EXPECT_EQ(Card(0, 0)->RankKey(), 0);
    EXPECT_EQ(Card(3, 7)->RankKey(), 31);
    EXPECT_EQ(DeckCard(13)->suit, 1);
    EXPECT_EQ(DeckCard(13)->value, 5);
    EXPECT_EQ(DeckCard(32), nullptr);
    EXPECT_EQ(DeckIndex(nullptr), -1);
    const CCard copy = *Card(1, 1);
    // DeckIndex goes by address and not by suit and value, so code that copies a card loses its
    // place in the deck.
    EXPECT_EQ(DeckIndex(&copy), -1) << "a copy is not a card of the deck";
}

TEST(CardGameRules, BestSuit)
{
    // Suits are weighed from 3 down to 0 and a later one must be strictly better. In the fourth
    // case suits 3 and 2 have two cards each, and 6 + 3 = 9 beats 1 + 2 = 3. In the sixth both
    // sums are 5, so suit 3 stays; it is also the answer for an empty hand.
    struct Case {
        const char* label;
        CCardHand::Slots slots;
        int suit;
    } cases[] = {
        {"three of a suit win at once over a higher sum", Slots({{3, 7}, {3, 6}, {1, 0}, {1, 1}, {1, 2}}), 1},
        {"the higher suit reaching three first wins", Slots({{3, 0}, {3, 1}, {3, 2}, {0, 7}, {0, 6}}), 3},
        {"most cards", Slots({{3, 7}, {2, 0}, {2, 1}, {1, 7}, {0, 7}}), 2},
        {"equal counts: the higher sum", Slots({{3, 1}, {3, 2}, {2, 6}, {2, 3}, {0, 0}}), 2},
        {"the ace counts 8: 8 + 0 beats 6 + 1", Slots({{2, 7}, {2, 0}, {1, 6}, {1, 1}, {0, 0}}), 2},
        {"equal count and sum: the higher suit stays", Slots({{3, 4}, {3, 1}, {1, 3}, {1, 2}, {0, 0}}), 3},
        {"no cards", CCardHand::Slots{}, 3},
    };
    for (const Case& c : cases) {
        // BestSuit looks at the slots alone, so the hand needs no game behind it.
        CCardHand hand(nullptr);
        hand.slots = c.slots;
        EXPECT_EQ(hand.BestSuit(), c.suit) << c.label;
    }
}

TEST(CardGameRules, OpponentBid)
{
    // The bid starts from the number of cards in the best suit and loses one if their sum is too
    // low: under 5 for two, 12 for three, 7 for four. High cards in other suits then add to it.
    // For two fives, the trumps 3 + 1 = 4 drop the bid from 2 to 1, and the fives lift it to 3. A
    // result of 1 ends as 2, while a result of 2 is settled by a draw.
    struct Case {
        const char* label;
        CCardHand::Slots slots;
        int bid;  // -1: 2 or 3 by the draw
    } cases[] = {
        {"five of one suit bid 4", Slots({{2, 7}, {2, 6}, {2, 5}, {2, 4}, {2, 3}}), 4},
        {"two trumps of sum 4 and low others drop to 1 and end at 2", Slots({{3, 3}, {3, 1}, {2, 2}, {1, 4}, {0, 0}}),
         2},
        {"two trumps of sum 5 and low others stay at 2 and draw", Slots({{3, 4}, {3, 1}, {2, 2}, {1, 3}, {0, 0}}), -1},
        {"three trumps of sum 11 drop to 2 and draw", Slots({{3, 6}, {3, 4}, {3, 1}, {1, 2}, {0, 0}}), -1},
        {"three trumps of sum 12 stay at 3", Slots({{3, 6}, {3, 5}, {3, 1}, {1, 2}, {0, 0}}), 3},
        {"four trumps of sum 6 drop to 3", Slots({{3, 3}, {3, 2}, {3, 1}, {3, 0}, {0, 0}}), 3},
        {"four trumps of sum 7 stay at 4", Slots({{3, 4}, {3, 2}, {3, 1}, {3, 0}, {0, 0}}), 4},
        {"two fives add two", Slots({{3, 3}, {3, 1}, {2, 5}, {1, 5}, {0, 0}}), 3},
        {"one five adds one, its suit's low card one more", Slots({{3, 6}, {3, 1}, {2, 5}, {2, 0}, {0, 0}}), 4},
        {"sixes and aces add one each up to 4", Slots({{3, 3}, {3, 1}, {2, 7}, {1, 6}, {0, 6}}), 4},
        {"a six and its suit's low card add one each", Slots({{3, 6}, {3, 1}, {2, 6}, {2, 0}, {1, 0}}), 4},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
            CCardGame game;
            // NewGame comes first because it seeds the draw as well as dealing; the dealt cards
            // are then replaced by the case's.
            game.NewGame(seed);
            game.Opponent()->slots = c.slots;
            game.Opponent()->EvaluateBid();
            int expected = c.bid;
            if (expected < 0) {
                // The twin has dealt from the same seed, so its next draw is the one EvaluateBid
                // used: odd gives 3, even gives 2. This holds only while EvaluateBid takes no
                // other draw before that one.
                CCardGame twin;
                twin.NewGame(seed);
                expected = (twin.Draw() & 1) != 0 ? 3 : 2;
            }
            EXPECT_EQ(game.Opponent()->bid, expected) << c.label << ", seed " << seed;
        }
    }
}

TEST(CardGameRules, BidsOfDealtHandsStayBetweenTwoAndFive)
{
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        CCardGame game;
        game.NewGame(seed);
        game.Opponent()->EvaluateBid();
        EXPECT_GE(game.Opponent()->bid, 2);
        EXPECT_LE(game.Opponent()->bid, 5);
    }
}

TEST(CardGameRules, Beats)
{
    // Values count only within a suit: trump 0 takes a plain 7, while a plain 7 of another suit
    // does not even take a 0. The led card is the first argument, so swapping the two can change
    // the result.
    struct Case {
        const char* label;
        std::pair<int, int> led, answer;
        bool beats;
    } cases[] = {
        {"trump led: a higher trump wins", {3, 2}, {3, 3}, true},
        {"trump led: a lower trump loses", {3, 2}, {3, 1}, false},
        {"trump led: another suit loses", {3, 0}, {1, 7}, false},
        {"plain led: any trump wins", {1, 7}, {3, 0}, true},
        {"plain led: higher of the suit wins", {1, 4}, {1, 5}, true},
        {"plain led: lower of the suit loses", {1, 4}, {1, 3}, false},
        {"plain led: an off-suit plain card never wins", {1, 0}, {2, 7}, false},
    };
    CCardGame game;
    // Beats needs nothing from the game but the trump, so no cards are dealt.
    game.trump = 3;
    for (const Case& c : cases)
        EXPECT_EQ(game.Beats(Card(c.led.first, c.led.second), Card(c.answer.first, c.answer.second)), c.beats)
            << c.label;
}

TEST(CardGameRules, LegalAnswers)
{
    // The led card is of suit 1. Only holding that suit binds the player: with 1/2 in the hand 2/0
    // is refused, without it any card will do, even when a trump is held.
    struct Case {
        const char* label;
        std::pair<int, int> card;
        CCardHand::Slots slots;
        bool legal;
    } cases[] = {
        {"following suit", {1, 2}, Slots({{2, 0}, {1, 2}, {1, 5}}), true},
        {"off suit while holding the suit", {2, 0}, Slots({{2, 0}, {1, 2}}), false},
        {"any card when the suit is missing", {2, 0}, Slots({{2, 0}, {0, 3}}), true},
        {"no duty to trump", {0, 3}, Slots({{3, 0}, {0, 3}}), true},
        {"empty slots are skipped", {0, 3}, CCardHand::Slots{nullptr, Card(0, 3), nullptr}, true},
    };
    const CCard* led = Card(1, 4);
    for (const Case& c : cases)
        EXPECT_EQ(CCardHand::IsLegalCard(Card(c.card.first, c.card.second), c.slots, led), c.legal) << c.label;
    EXPECT_TRUE(CCardHand::IsLegalCard(Card(2, 0), Slots({{2, 0}, {1, 2}}), nullptr)) << "anything leads";
}

TEST(CardGameRules, OpponentsCard)
{
    // An answer takes the trick as cheaply as it can: against a 5, a hand with 7, 6 and 2 of the
    // suit gives the 6. Without trump, values are compared across suits, so among 2/3, 2/1 and 0/1
    // the two ones tie and the earlier slot wins.
    struct Case {
        const char* label;
        CCardHand::Slots slots;
        std::pair<int, int> playerCard;  // suit -1: the opponent leads
        std::pair<int, int> chosen;
    } cases[] = {
        {"the only card of the led suit", Slots({{3, 7}, {1, 0}, {0, 1}}), {1, 5}, {1, 0}},
        {"the lowest above the led card", Slots({{1, 7}, {1, 6}, {1, 2}, {0, 0}}), {1, 5}, {1, 6}},
        {"none above: the lowest of the suit", Slots({{1, 4}, {1, 2}, {0, 0}}), {1, 5}, {1, 2}},
        {"no led suit: the lowest trump", Slots({{3, 6}, {3, 2}, {0, 0}}), {1, 5}, {3, 2}},
        {"no led suit, no trump: the lowest card, first slot on a tie",
         Slots({{2, 3}, {2, 1}, {0, 1}}),
         {1, 5},
         {2, 1}},
        {"leading: the highest trump", Slots({{3, 1}, {3, 0}, {2, 7}}), {-1, 0}, {3, 1}},
        {"leading without trump: the highest card, first slot on a tie",
         Slots({{2, 6}, {1, 6}, {0, 7}}),
         {-1, 0},
         {0, 7}},
        {"leading without trump, tie on the top value", Slots({{2, 6}, {1, 6}, {0, 2}}), {-1, 0}, {2, 6}},
    };
    for (const Case& c : cases) {
        CCardGame game;
        game.NewGame(1);
        game.trump = 3;
        game.Opponent()->slots = c.slots;
        // Has to be set before ChooseCard, which takes a null here to mean that the opponent
        // leads.
        game.Player()->played = c.playerCard.first < 0 ? nullptr : Card(c.playerCard.first, c.playerCard.second);
        game.Opponent()->ChooseCard();
        EXPECT_EQ(game.Opponent()->played, Card(c.chosen.first, c.chosen.second)) << c.label;
        // ChooseCard only marks the card; it leaves the hand in PlayTrick.
        EXPECT_NE(game.Opponent()->IndexOf(game.Opponent()->played), -1) << c.label << ": the card stays in hand";
    }
}

TEST(CardGameRules, IndexOfACardNotHeldIsNoSlot)
{
    CCardHand hand(nullptr);
    hand.slots = Slots({{2, 6}, {1, 6}});
    EXPECT_EQ(hand.IndexOf(Card(1, 6)), 1);
    EXPECT_EQ(hand.IndexOf(Card(0, 0)), -1);
    // The unused slots hold null themselves, so a plain pointer search would find one; null must
    // be turned away first.
    EXPECT_EQ(hand.IndexOf(nullptr), -1);
    // The first and the last slot are slots; a card not held is never taken for the first one, nor
    // is an empty first slot taken for a held card.
    hand.slots = Slots({{2, 6}, {1, 6}, {0, 3}, {3, 1}, {1, 0}});
    EXPECT_EQ(hand.IndexOf(Card(2, 6)), 0);
    EXPECT_EQ(hand.IndexOf(Card(1, 0)), 4);
    EXPECT_EQ(hand.IndexOf(Card(2, 7)), -1);
    hand.slots[0] = nullptr;
    EXPECT_EQ(hand.IndexOf(Card(2, 6)), -1);
    EXPECT_EQ(hand.IndexOf(nullptr), -1);
}

// Plays the tricks (player card, opponent card) in turn and records who led each and the end.
struct Trick {
    std::pair<int, int> player, opponent;
};

TEST(CardGameRules, TricksLeadersAndTheEnd)
{
    // Side 0 is the player and 1 the opponent; the higher bid makes the declarer, and a tie goes
    // to the opponent. The game ends once the declarer has the tricks bid or can no longer get
    // them. With a bid of 5 and the first trick lost, only four remain, so it is over after one.
    // With equal bids of 3, the opponent could still take three after losing two, so the third
    // loss decides.
    struct Case {
        const char* label;
        int playerBid, opponentBid;
        std::vector<Trick> tricks;
        std::vector<int> leaders;  // the leader after each trick
        int overAfter;  // the trick after which the game is over
        int winner;
    } cases[] = {
        {"declarer bid 2 and took both: over after two", 1, 2, {{{1, 0}, {1, 5}}, {{2, 0}, {3, 0}}}, {1, 1}, 2, 1},
        {"declarer bid 5 lost the first: over at once, defender wins", 4, 5, {{{3, 7}, {3, 0}}}, {0}, 1, 0},
        {"the player declarer leads the first trick, the winner the next",
         3,
         2,
         {{{1, 0}, {1, 5}}, {{2, 1}, {2, 0}}, {{0, 7}, {0, 1}}, {{0, 6}, {0, 2}}},
         {1, 0, 0, 0},
         4,
         0},
        {"all five played: declarer short by one loses",
         3,
         2,
         {{{1, 7}, {1, 0}}, {{1, 6}, {1, 1}}, {{0, 0}, {0, 7}}, {{2, 0}, {2, 7}}, {{3, 0}, {3, 7}}},
         {0, 0, 1, 1, 1},
         5,
         1},
        {"equal bids: the opponent is declarer",
         3,
         3,
         {{{1, 7}, {1, 0}}, {{1, 6}, {1, 1}}, {{1, 5}, {1, 2}}},
         {0, 0, 0},
         3,
         0},
    };
    for (const Case& c : cases) {
        CCardGame game;
        // Clears the counters of tricks; the dealt cards do not matter, since each trick below
        // brings its own.
        game.NewGame(9);
        game.trump = 3;
        game.Player()->bid = std::uint8_t(c.playerBid);
        game.Opponent()->bid = std::uint8_t(c.opponentBid);
        int played = 0;
        for (const Trick& t : c.tricks) {
            const CCard* mine = Card(t.player.first, t.player.second);
            const CCard* theirs = Card(t.opponent.first, t.opponent.second);
            // Each hand holds just the card about to be played, so slot 0 must be empty
            // afterwards. The end therefore has to come from the count of tricks and not from
            // empty hands.
            game.Player()->slots = {mine};
            game.Opponent()->slots = {theirs};
            game.Player()->played = mine;
            game.Opponent()->played = theirs;
            game.PlayTrick();
            ++played;
            EXPECT_EQ(game.leader, c.leaders[std::size_t(played - 1)]) << c.label << ", trick " << played;
            EXPECT_EQ(game.Player()->slots[0], nullptr) << c.label << ": the played card left the hand";
            EXPECT_EQ(game.Player()->played, nullptr);
            EXPECT_EQ(game.Opponent()->played, nullptr);
            // Checks both directions: the game must not end before the expected trick, nor run on
            // after it.
            EXPECT_EQ(game.gameOver, played >= c.overAfter) << c.label << ", trick " << played;
            if (game.gameOver)
                break;
        }
        EXPECT_EQ(played, c.overAfter) << c.label;
        EXPECT_EQ(game.winner, c.winner) << c.label;
        // Over is over: another trick changes nothing.
        game.Player()->played = Card(0, 3);
        // Both cards are set again, so only the finished state can keep PlayTrick from counting
        // another trick.
        game.Opponent()->played = Card(0, 4);
        game.PlayTrick();
        EXPECT_EQ(game.tricksPlayed, c.overAfter) << c.label;
    }
}

TEST(CardGameRules, ResetKeepsTrumpLeaderAndWinner)
{
    CCardGame game;
    game.NewGame(5);
    // These fields get values other than 0, so a field that Reset clears can be told from one that
    // it keeps.
    game.trump = 2;
    game.leader = 1;
    game.winner = 1;
    game.pot = 2000;
    game.Reset();
    // The hands are gone after Reset, so NewGame has to run before Player or Opponent is used
    // again.
    EXPECT_EQ(game.Player(), nullptr);
    EXPECT_EQ(game.dealtMask, 0u);
    EXPECT_EQ(game.pot, 0);
    EXPECT_EQ(game.trump, 2);
    EXPECT_EQ(game.leader, 1);
    EXPECT_EQ(game.winner, 1);
}

}  // namespace
