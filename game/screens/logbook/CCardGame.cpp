/*
 * Runs a two-handed trick game with trumps, including the choices of bid and card for a hand.
 * NewGame seeds the generator and deals both hands from one shared mask; hands hold pointers into
 * a constant deck, so cards are compared by address. Bids, the trump suit and both played cards
 * must be in place before PlayTrick, which settles one trick, passes the lead to its winner and
 * ends the game once the declarer's bid is decided.
 */
#include "screens/logbook/CCardGame.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr std::array<CCard, DECK_SIZE> MakeDeck()
{
    std::array<CCard, DECK_SIZE> deck{};
    // Eight cards per suit in rising value: index 13 is suit 1, value 5.
    for (int i = 0; i < DECK_SIZE; ++i)
        deck[std::size_t(i)] = CCard{i / 8, i % 8};
    return deck;
}

constexpr std::array<CCard, DECK_SIZE> kDeck = MakeDeck();

// A card's worth in a suit's sum: its value, the highest counting 8.
int Worth(const CCard& c)
{
    return c.value == 7 ? 8 : c.value;
}

// The slot of the lowest (or highest) value among the cards that pass; the lowest slot on equal
// values; -1 when none passes.
template <class Pass>
int Pick(const CCardHand::Slots& slots, bool highest, Pass pass)
{
    int best = -1;
    for (int i = 0; i < CCardHand::SLOTS; ++i) {
        const CCard* c = slots[std::size_t(i)];
        if (c == nullptr || !pass(*c))
            continue;
        const CCard* b = best < 0 ? nullptr : slots[std::size_t(best)];
        if (b == nullptr || (highest ? c->value > b->value : c->value < b->value))
            best = i;
    }
    return best;
}

}  // namespace

const CCard* DeckCard(int index)
{
    return index >= 0 && index < DECK_SIZE ? &kDeck[std::size_t(index)] : nullptr;
}

// Compares addresses, not suit and value, so a copy of a card is not found and yields -1, as null
// does.
int DeckIndex(const CCard* card)
{
    for (int i = 0; i < DECK_SIZE; ++i)
        if (card == &kDeck[std::size_t(i)])
            return i;
    return -1;
}

// ---- hand -----------------------------------------------------------------------------------

std::int32_t CCardHand::BestSuit() const
{
    // The suit with the most cards wins, and the Worth sum breaks ties: 4 and 5 (9) beat 7 and 0
    // (8). Going down from suit 3 with strict comparisons, a full tie keeps the higher suit
    // number; an empty hand gives 3.
    int bestSuit = 3, bestCount = 0, bestSum = 0;
    for (int suit = 3; suit >= 0; --suit) {
        int count = 0, sum = 0;
        for (const CCard* c : slots) {
            if (c == nullptr || c->suit != suit)
                continue;
            ++count;
            sum += Worth(*c);
            // In a hand of five cards no other suit can reach three, so the search can stop.
            if (count >= 3)
                return suit;
        }
        if (count > bestCount || (count == bestCount && sum > bestSum)) {
            bestSuit = suit;
            bestCount = count;
            bestSum = sum;
        }
    }
    return bestSuit;
}

// Estimates the tricks this hand can win if its best suit were trump. Trumps 7 and 2 with a 6 and
// 1 of one suit and a 3 of another: two trumps worth 10 count 2, the 6 adds 1 and the covered 1
// adds 1, so the bid is 4.
void CCardHand::EvaluateBid()
{
    const std::int32_t trumpSuit = BestSuit();
    int n = 0, s = 0, c5 = 0, c67 = 0;
    std::array<bool, 4> covered{};
    std::array<int, 4> low{};
    for (const CCard* c : slots) {
        if (c == nullptr)
            continue;
        if (c->suit == trumpSuit) {
            ++n;
            s += Worth(*c);
            continue;
        }
        if (c->value == 5)
            ++c5;
        if (c->value == 6 || c->value == 7)
            ++c67;
        if (c->value >= 5)
            covered[std::size_t(c->suit)] = true;
        else
            ++low[std::size_t(c->suit)];
    }
    int extra = 0;
    // Low cards count only in a side suit that also holds a 5 or higher to cover them.
    for (std::size_t suit = 0; suit < 4; ++suit)
        if (covered[suit])
            extra += low[suit];
    int result = n;
    // Weak trumps cost one trick: two of them need a worth of 5, so 4 and 1 still count 2, while 3
    // and 1 count 1.
    const bool stays = (n == 2 && s >= 5) || (n == 3 && s >= 12) || (n == 4 && s >= 7);
    if (!stays)
        --result;
    if (result < 3 && c5 == 2)
        result += 2;
    if (result < 4 && c5 == 1)
        result += 1;
    if (result < 4)
        result += c67;
    if (result < 4 && extra > 0)
        result += 1;
    // A hand at exactly 2 is raised to 3 on an odd random draw, so equal hands can bid
    // differently. The draw is made only in this case.
    if (result == 2 && owner != nullptr && (owner->Draw() & 1) != 0)
        result = 3;
    bid = std::uint8_t(std::clamp(result, 2, 5));
}

// Picks a card for this hand and leaves it in its slot; PlayTrick removes it later. If the
// player's hand has a card out, this one answers it, otherwise it leads. With no cards left,
// played stays unchanged.
void CCardHand::ChooseCard()
{
    const CCardHand* player = owner != nullptr ? owner->Player() : nullptr;
    const CCard* led = player != nullptr && player != this ? player->played : nullptr;
    const std::int32_t trumpSuit = owner != nullptr ? owner->trump : 0;
    auto any = [](const CCard&) { return true; };
    auto isTrump = [trumpSuit](const CCard& c) { return c.suit == trumpSuit; };
    int slot = -1;
    if (led != nullptr) {
        auto follows = [led](const CCard& c) { return c.suit == led->suit; };
        int following = 0;
        for (const CCard* c : slots)
            following += c != nullptr && follows(*c) ? 1 : 0;
        if (following > 0) {
            // Wins as cheaply as possible with the lowest card above the led one; if none is
            // higher, the lowest card of the suit is given up.
            slot = Pick(slots, false, [&](const CCard& c) { return follows(c) && c.value > led->value; });
            if (slot < 0)
                slot = Pick(slots, false, follows);
        } else {
            // Unable to follow suit, it takes the trick with the lowest trump, or throws its
            // lowest card.
            slot = Pick(slots, false, isTrump);
            if (slot < 0)
                slot = Pick(slots, false, any);
        }
    } else {
        // Leads the highest trump, or without trumps the highest card of any suit.
        slot = Pick(slots, true, isTrump);
        if (slot < 0)
            slot = Pick(slots, true, any);
    }
    if (slot >= 0)
        played = slots[std::size_t(slot)];
}

int CCardHand::IndexOf(const CCard* card) const
{
    if (card == nullptr)
        return -1;
    for (int i = 0; i < SLOTS; ++i)
        if (slots[std::size_t(i)] == card)
            return i;
    return -1;
}

// Following suit is compulsory: another suit is legal only when no card in the slots matches the
// led one. Anything may be led. Whether the card itself is in the slots is not tested.
bool CCardHand::IsLegalCard(const CCard* card, const Slots& slots, const CCard* led)
{
    if (card == nullptr)
        return false;
    if (led == nullptr || card->suit == led->suit)
        return true;
    for (const CCard* c : slots)
        if (c != nullptr && c != card && c->suit == led->suit)
            return false;
    return true;
}

// ---- game -----------------------------------------------------------------------------------

CCardGame::CCardGame()
{
    Reset();
}

CCardGame::~CCardGame()
{
    Reset();
}

// Destroys both hands, so pointers to them end here; card pointers stay good because the deck is
// constant.
void CCardGame::Reset()
{
    m_player.reset();
    m_opponent.reset();
    dealtMask = 0;
    pot = 0;
    tricksPlayed = 0;
    gameOver = false;
}

void CCardGame::NewGame()
{
    NewGame(std::uint32_t(std::time(nullptr)));
}

void CCardGame::NewGame(std::uint32_t seed)
{
    Reset();
    m_rand.Seed(seed);
    m_player = std::make_unique<CCardHand>(this);
    m_opponent = std::make_unique<CCardHand>(this);
    DealHand(*m_player);
    DealHand(*m_opponent);
}

void CCardGame::DealHand(CCardHand& hand)
{
    // Ten cards of 32 are always left to draw from: the loop ends.
    CCardHand::Slots taken{};
    for (std::size_t got = 0; got < taken.size();) {
        // The lowest five bits give 0 to 31, one for each card and each bit of the mask. The mask
        // is shared by both deals, so no card turns up twice.
        const int r = m_rand.Next() & 0x1f;
        if ((dealtMask & (1u << r)) != 0)
            continue;
        dealtMask |= 1u << r;
        taken[got++] = DeckCard(r);
    }
    SortCards(taken);
    hand.slots = taken;
}

// Sorts by falling rank key; empty slots take the key -1.
void CCardGame::SortCards(CCardHand::Slots& cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](const CCard* a, const CCard* b) {
        const int ka = a != nullptr ? a->RankKey() : -1, kb = b != nullptr ? b->RankKey() : -1;
        return ka > kb;
    });
}

// Tells whether the answer takes the trick from the led card. Against a led trump only a higher
// trump does; otherwise any trump wins, even value 0 against a 7, or a higher card of the led
// suit. An unrelated suit loses whatever its value.
bool CCardGame::Beats(const CCard* led, const CCard* answer) const
{
    if (led == nullptr || answer == nullptr)
        return false;
    if (led->suit == trump)
        return answer->suit == trump && answer->value > led->value;
    return answer->suit == trump || (answer->suit == led->suit && answer->value > led->value);
}

// The higher bidder is the declarer; equal bids go to the opponent, the same rule by which
// PlayTrick chooses the first leader.
int CCardGame::Declarer() const
{
    const int playerBid = m_player ? m_player->bid : 0, opponentBid = m_opponent ? m_opponent->bid : 0;
    return playerBid > opponentBid ? PLAYER : OPPONENT;
}

void CCardGame::PlayTrick()
{
    if (gameOver || !m_player || !m_opponent || m_player->played == nullptr || m_opponent->played == nullptr)
        return;
    ++tricksPlayed;
    if (tricksPlayed == 1)
        leader = m_opponent->bid >= m_player->bid ? OPPONENT : PLAYER;
    CCardHand* lead = Hand(leader);
    CCardHand* other = Hand(1 - leader);
    if (Beats(lead->played, other->played)) {
        ++other->tricks;
        leader = 1 - leader;
    } else {
        ++lead->tricks;
    }
    const CCardHand* declarer = Hand(Declarer());
    const int need = int(declarer->bid) - int(declarer->tricks);
    const int remaining = TRICKS - int(tricksPlayed);
    // Ends early once the bid is met or out of reach: with a bid of 4, one trick won and two to
    // play, the 3 still needed exceed 2.
    gameOver = tricksPlayed >= TRICKS || need <= 0 || need > remaining;
    if (gameOver)
        winner = declarer->tricks >= declarer->bid ? Declarer() : 1 - Declarer();
    // Only now are the cards taken from the slots and the played pointers cleared, since Beats
    // needed them. A second call without new cards then does nothing.
    for (CCardHand* hand : {m_player.get(), m_opponent.get()}) {
        const int slot = hand->IndexOf(hand->played);
        if (slot >= 0)
            hand->slots[std::size_t(slot)] = nullptr;
        hand->played = nullptr;
    }
}
