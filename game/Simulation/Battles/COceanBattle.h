// The 3D sea battle of two convoys at sea, one of them the player's: it puts the battle ships of
// both sides into its sea battle, lets the player fight it, evaluates the outcome, splits the
// beaten ships off into a prize, asks the player a row of questions and applies the result. It
// blocks every tick while it exists.
#pragma once

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CBattleShipEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CKonvoi;

// The in-game screen's part of the ocean battle: it shows the 3D battle once the ships are set
// and goes back to the sea map when the fight is decided. Empty while no screen shows battles
// (the battle then steers the player's ship itself).
struct SSeaBattleScreen {
    std::function<void(CBattleHandle battle)> startSeaBattle;
    std::function<void(CBattleHandle battle)> endSeaBattle;
};
SSeaBattleScreen& SeaBattleScreen();

class COceanBattle : public CBattle {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\OceanBattle";
    static constexpr std::int32_t BAD_STATE = 1;
    static constexpr std::int32_t BAD_ENTRY_COUNT = 2;
    static constexpr int ENTRIES = 20;
    static constexpr int SUNK = 20;
    enum ESnapshot : std::uint32_t { SNAPSHOT_A = 0, SNAPSHOT_B = 1, SNAPSHOT_PRIZE = 2 };
    static constexpr std::uint8_t QUESTION_TRANSFER = 1, QUESTION_EASY_WIN = 29, QUESTION_WON = 30, QUESTION_LOST = 31,
                                  QUESTION_DUEL = 37, QUESTION_SINK = 38;
    // The kinds of a trader's reward for a beaten ship.
    static constexpr std::uint8_t REWARD_SUNK = 0, REWARD_BOARDED = 1, REWARD_BEATEN_CONVOY = 2;
    // The battlefield kind 0-14 at a map point: the point's sea kind 0-4, raised by 5 where the
    // distance map's entry there is above 900 and by 10 where it is above 3600.
    static std::uint8_t BattlefieldKind(std::uint16_t x, std::uint16_t y);

    COceanBattle();
    ~COceanBattle() override;

    std::uint8_t GetType() const override { return OCEAN; }
    bool IsFinished() const override { return m_state > 15; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return m_defender; }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoyA : m_convoyB; }
    CSeaBattle* GetSeaBattle() const override { return m_seaBattle.get(); }
    std::vector<CSchiffHandle> GetBoardingShips() const override;
    bool IsStarting() const override { return m_state < 4; }
    bool AllowsSave() const override { return false; }

    void Setup(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent);
    // Sets the battle up with every battle ship of both sides already grappled, the crews fighting
    // on the decks before the boarding's duel: the fight goes on from there, and the duel's result
    // decides it.
    void SetupBoarding(CConvoyHandle a, CConvoyHandle b);

    std::int32_t GetState() const { return m_state; }
    std::uint8_t GetWinner() const { return m_winner; }
    CConvoyHandle GetPrize() const { return m_prize; }
    const CBattleFleet* GetFleet(std::uint32_t index) const override { return index < 3 ? &m_fleets[index] : nullptr; }
    const CBattleShipEntry& GetEntry(int i) const { return m_entries[i]; }
    // The ship entries, which the record does not hold: a put-back of the running game hands
    // them from the battle before its read to the battle read back.
    using SEntries = std::array<CBattleShipEntry, ENTRIES>;
    SEntries GetEntries() const;
    void SetEntries(const SEntries& entries);
    std::uint8_t GetEntryCount() const { return m_entryCount; }

private:
    // Lays the sea battle's water out and places the battle ships of both sides on it.
    void PlaceShips();
    void StartSeaBattle();
    bool FindSteeredShip() const;
    bool PlayerShipWaits() const;
    void Evaluate();
    void LoseGoodsWithDamage(CKonvoi& convoy, std::int32_t worth, std::int32_t maxHulls, std::int32_t damage);
    void ReleasePrize();
    void PlunderPlayersPrize();
    void ApplyResult();
    // Empties the convoy and sinks its ships, each of them rewarding the credited trader.
    void SinkConvoy(CConvoyHandle convoy, CHaendlerHandle credited, std::uint8_t reward);
    bool SinkQuestionApplies(CConvoyHandle convoy) const;
    // Posts the question once; nothing while an answer is pending.
    void Ask(std::uint8_t question, std::uint32_t p1, std::uint32_t p2);
    CConvoyHandle PlayerConvoy() const;
    CConvoyHandle WinnerConvoy() const { return m_winner == 0 ? m_convoyA : m_convoyB; }
    CConvoyHandle LoserConvoy() const { return m_winner == 0 ? m_convoyB : m_convoyA; }

    CHaendlerHandle m_attacker;
    CHaendlerHandle m_defender;
    CConvoyHandle m_convoyA;
    CConvoyHandle m_convoyB;
    CConvoyHandle m_prize;
    CBattleHandle m_parent;
    CSchiffHandle m_duelShip;
    CSchiffHandle m_sunk[SUNK];
    std::unique_ptr<CSeaBattle> m_seaBattle;
    CBattleShipEntry m_entries[ENTRIES];
    CBattleFleet m_fleets[3];
    std::int32_t m_question = -1;
    std::int32_t m_state = 0;
    std::uint16_t m_pirateGuns = 0;
    std::uint8_t m_entryCount = 0;
    std::uint8_t m_winner = 1;
    std::uint8_t m_duelAsked = 0;
};

// Starts the 3D ocean battle of convoy a (attacker) against b. Throws NOrvane::CException when
// the battle cannot be made.
CBattleHandle NewShipBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent);
// Starts the ocean battle of convoy a against b as a boarding whose duel is about to be fought.
// Throws NOrvane::CException when the battle cannot be made.
CBattleHandle NewBoardingBattle(CConvoyHandle a, CConvoyHandle b);
