// The player's choice when his convoy meets another at sea (or fights at a town or a pirate
// island): it holds the simulation and asks question 0, fight or evade (fight or cancel when the
// player attacks), and on the answer starts an ocean battle, an automatic battle, or lets the
// convoys part.
#pragma once

#include "Simulation/Battles/CBattle.h"

#include <cstdint>

class CChooseBattle : public CBattle {
public:
    static constexpr std::uint8_t QUESTION_CHOICE = 0;

    std::uint8_t GetType() const override { return CHOOSE; }
    bool IsFinished() const override { return m_finished != 0; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return m_defender; }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoyA : m_convoyB; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return false; }

    void Setup(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent);
    std::int32_t GetQuestion() const { return m_question; }

private:
    CHaendlerHandle m_attacker;
    CHaendlerHandle m_defender;
    CConvoyHandle m_convoyA;
    CConvoyHandle m_convoyB;
    CBattleHandle m_parent;
    std::int32_t m_question = -1;
    std::uint8_t m_finished = 0;
};

// Begins a fight of convoy a (attacker) against b: a choice battle when the player is asked,
// else an automatic battle. Throws NOrvane::CException when the choice battle cannot be made.
CBattleHandle NewChooseBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent);
