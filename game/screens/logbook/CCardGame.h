// The tavern card game's rules: a trick-taking game for two, the player against a computer
// opponent, with a deck of 32 cards (four suits of eight values). Each side gets five cards; the
// side with the higher bid (the tricks it promises out of five; the opponent on equal bids) is the
// declarer and plays with a trump suit. The game ends as soon as the declarer has made the bid,
// can no longer make it, or all five tricks are played. The engine deals, judges tricks, decides
// the end and the winner, and makes the opponent's choices (bid, trump, card). It draws nothing,
// books no money and knows no texts: the card game screen drives it step by step.
//
// Its random draws come from a generator of its own, seeded at each new game, so that nobody
// else's sequence moves.
#pragma once

#include "Frontend2D/CRuntimeRand.h"

#include <array>
#include <cstdint>
#include <memory>

struct CCard {
    std::int32_t suit;  // 0-3
    std::int32_t value;  // 0-7, higher is stronger
    std::int32_t RankKey() const { return suit * 8 + value; }
};

// The deck: card i has suit i / 8 and value i mod 8. Cards are never copied; two references are
// the same card only when they point to the same entry.
const CCard* DeckCard(int index);
constexpr int DECK_SIZE = 32;
// The card's index in the deck, -1 for none or a card not of the deck.
int DeckIndex(const CCard* card);

class CCardGame;

class CCardHand {
public:
    static constexpr int SLOTS = 5;
    using Slots = std::array<const CCard*, SLOTS>;

    explicit CCardHand(CCardGame* owner) : owner(owner) {}

    // The suit the hand would choose as trump; 3 for a hand without cards.
    std::int32_t BestSuit() const;
    // Sets the bid (2-5) from the five cards; may draw once from the game's generator.
    void EvaluateBid();
    // Chooses the card to play (answering the player's card, or leading) and stores it as the
    // played card; the card stays in its slot until the trick is played. Nothing without cards.
    void ChooseCard();
    // The slot (0-4) that holds the card, -1 when the hand does not hold it.
    int IndexOf(const CCard* card) const;
    // Whether the card may answer the led card: it follows suit, or the other cards of the slots
    // hold none of the led suit. Any card may lead (no led card).
    static bool IsLegalCard(const CCard* card, const Slots& slots, const CCard* led);

    Slots slots{};
    std::uint8_t tricks = 0;
    std::uint8_t bid = 0;
    const CCard* played = nullptr;
    CCardGame* owner;
};

class CCardGame {
public:
    static constexpr int PLAYER = 0;
    static constexpr int OPPONENT = 1;
    static constexpr int TRICKS = 5;

    CCardGame();
    virtual ~CCardGame();
    CCardGame(const CCardGame&) = delete;
    CCardGame& operator=(const CCardGame&) = delete;

    // Frees both hands, clears the dealt mask, the pot, the tricks played and the game-over flag;
    // trump, leader and winner keep their values.
    void Reset();
    // Reset, seeds the game's generator from the clock, deals the player's hand, then the
    // opponent's.
    void NewGame();
    // The same with a given seed (the same seed gives the same game).
    void NewGame(std::uint32_t seed);
    // Deals five cards not yet dealt in this game, sorted by descending rank key.
    void DealHand(CCardHand& hand);
    static void SortCards(CCardHand::Slots& cards);
    // Whether the answer takes the trick against the led card under the current trump.
    bool Beats(const CCard* led, const CCard* answer) const;
    // Judges the trick on the table, counts it, decides the end and the winner, clears the table.
    // Nothing once the game is over or without both played cards.
    void PlayTrick();

    CCardHand* Hand(int side) const { return side == PLAYER ? m_player.get() : m_opponent.get(); }
    CCardHand* Player() const { return m_player.get(); }
    CCardHand* Opponent() const { return m_opponent.get(); }
    // The declarer: the higher bid, the opponent on equal bids.
    int Declarer() const;
    int Draw() { return m_rand.Next(); }

    std::uint32_t dealtMask = 0;
    std::int32_t trump = 0;
    std::int32_t leader = 0;
    std::int32_t pot = 0;
    std::uint8_t tricksPlayed = 0;
    bool gameOver = false;
    std::int32_t winner = 0;

private:
    std::unique_ptr<CCardHand> m_player;
    std::unique_ptr<CCardHand> m_opponent;
    CRuntimeRand m_rand;
};
