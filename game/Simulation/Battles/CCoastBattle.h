// A convoy with an attack order has reached a town (battle type 5). The player chooses the side
// of the attack; the town's guard convoy is fought first when it has one; then the player's
// attack goes on as a harbour battle (from the sea) or a land battle, and a computer convoy's
// attack (pirate, military, buccaneer) is settled at once by formula. The battle lives only
// until the attack is handed on or settled.
#pragma once

#include "Simulation/Battles/CBattle.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstdint>

class CKonvoi;
class CStadt;

class CCoastBattle : public CBattle {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\CoastBattle";
    static constexpr std::int32_t BAD_STATE = 1;
    static constexpr std::uint8_t QUESTION_SIDE = 2, QUESTION_FORBIDDEN = 39;
    static constexpr std::int32_t FINISHED = 8;
    // The answers of the side question.
    static constexpr std::int32_t ANSWER_LAND = 1, ANSWER_SEA = 2;
    // A computer attack from the sea: the outcome for fixed numbers, as the battle applies it.
    struct SSeaOutcome {
        std::uint32_t defencesLost = 0;
        std::uint32_t shipsSunk = 0;
        // The part of its hull every remaining ship loses (at most 0.75).
        double damage = 0;
    };
    // A computer attack from the land: the losses of the town's men and the convoy's crew.
    struct SLandOutcome {
        std::uint32_t townLost = 0;
        std::uint32_t convoyLost = 0;
        std::uint32_t townLeft = 0;
        std::uint32_t convoyLeft = 0;
    };
    // r is the world generator's draw masked to 16 bits.
    static SLandOutcome LandAttack(std::uint32_t crew, std::uint32_t soldiers, std::uint32_t r);
    // r is the world generator's draw mod 101; condition is the convoy's hull in per cent.
    static SSeaOutcome SeaAttack(std::uint32_t cannons, std::uint32_t condition, std::uint32_t ships,
                                 std::uint32_t defences, std::uint32_t r);

    std::uint8_t GetType() const override { return COAST; }
    bool IsFinished() const override { return m_state == FINISHED; }
    void Write(CMemStream& stream) override { WriteFields(stream, *this); }
    void Read(CMemStream& stream, std::uint32_t version) override { ReadFields(stream, version, *this); }
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoy : CConvoyHandle(); }
    CStadtHandle GetTown() const override { return m_town; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return false; }

    void Init(CConvoyHandle convoy);
    std::int32_t GetState() const { return m_state; }
    bool IsSeaSide() const { return m_seaSide != 0; }

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_attacker);
        v.Handle(m_convoy);
        v.Handle(m_town);
        v.S32(m_question);
        v.S32(m_state);
        v.Check(m_state >= 0 && m_state <= FINISHED, MODULE, BAD_STATE);
        v.U8(m_seaSide);
    }

private:
    void AskSide();
    void FightGuard();
    void StartAttack();
    void ComputerSeaAttack();
    void ComputerLandAttack();
    void Cancel();
    CKonvoi* OwnConvoy() const;

    CHaendlerHandle m_attacker;
    CConvoyHandle m_convoy;
    CStadtHandle m_town;
    std::int32_t m_question = -1;
    std::int32_t m_state = 0;
    std::uint8_t m_seaSide = 0;
};

// A computer convoy that won its attack on a town takes the town's goods it has room for.
void PlunderTown(CStadt& town, CKonvoi& convoy);

// Called when a convoy with an attack order reaches a town. Throws NOrvane::CException when the
// battle cannot be made.
void NewCoastBattle(CConvoyHandle convoy);
