// The sword duel (battle kind 6): the player's fencer against one opponent, started by another
// battle (its parent) when a fight comes down to single combat. The duel records who fights whom,
// with which strength and looks, hands itself to the in-game screen, which shows it in the fencing
// view, holds the world's clock while the view runs, and passes the winner to its parent when the
// view reports it. While the view runs it keeps the fencers' health, stamina and exhaustion here.
#pragma once

#include "Simulation/Battles/CBattle.h"

#include <cstdint>
#include <functional>

// What the duel asks of the in-game screen; the screen fills it in while it runs. Without it a
// duel that wants to be shown waits.
struct SDuelScreen {
    // Switches to the duel view for the duel.
    std::function<void(CBattleHandle duel)> startDuel;
    // Makes the parent the screen's current battle and goes back to the view before the duel.
    std::function<void(CBattleHandle parent)> endDuel;
    // After a won harbour duel: the town becomes the screen's town, shown in the town view.
    std::function<void(CStadtHandle town)> showTown;
};
SDuelScreen& DuelScreen();

class CDuel : public CBattle {
public:
    enum : std::int32_t { NOT_SET_UP = 0, SET_UP = 1, VIEW_RUNNING = 2, RESULT_KNOWN = 3, FINISHED = 4 };
    // What the parent is, for the background: a boarding at sea, the land battle (surrendered or
    // defeated town), the harbour battle, the island battle.
    enum : std::int32_t {
        SCENE_SEA = 0,
        SCENE_LAND_SURRENDER = 1,
        SCENE_LAND = 2,
        SCENE_HARBOUR = 3,
        SCENE_ISLAND = 4
    };
    // Opponent classes for the fencing view.
    enum : std::int32_t { CLASS_PIRATE = 0, CLASS_BUCCANEER = 1, CLASS_SOLDIER = 2, CLASS_TRADER = 3, CLASS_TOWN = 4 };
    static constexpr std::uint32_t RECORD_SIZE = 53;

    struct SLooks {
        std::uint8_t kind = 0, first = 0, second = 0;
    };

    static CBattle* CreateEmpty();

    std::uint8_t GetType() const override { return DUEL; }
    bool IsFinished() const override { return m_state >= FINISHED; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    bool Step() override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override;
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CIslandHandle GetIsland() const override { return m_island; }
    CConvoyHandle GetConvoy(std::int32_t) const override { return CConvoyHandle(); }
    CStadtHandle GetTown() const override { return m_town; }
    bool IsStarting() const override { return m_state < RESULT_KNOWN; }
    bool AllowsSave() const override { return false; }

    void Init(CBattleHandle parent, float ratio, std::int32_t sceneKind);

    bool HasHitBonus() const;
    std::int32_t GetDuelsWon() const;
    std::int32_t GetOpponentClass() const;
    std::uint8_t GetOpponentNation() const;

    // The save record: one list that writer and reader walk.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_parent);
        v.Handle(m_island);
        v.Handle(m_town);
        v.Handle(m_playerShip);
        v.Handle(m_opponentShip);
        v.U32(m_state);
        v.U32(m_healthCeiling);
        v.U32(m_health[0]);
        v.U32(m_health[1]);
        v.U32(m_stamina[0]);
        v.U32(m_stamina[1]);
        v.U8(m_exhausted);
        v.U8(m_looks[0].kind);
        v.U8(m_looks[0].first);
        v.U8(m_looks[0].second);
        v.U8(m_looks[1].kind);
        v.U8(m_looks[1].first);
        v.U8(m_looks[1].second);
        v.U8(m_playerWon);
    }

    std::int32_t GetState() const { return m_state; }
    std::int32_t GetSceneKind() const { return m_sceneKind; }
    CBattleHandle GetParent() const { return m_parent; }
    CSchiffHandle GetPlayerShip() const { return m_playerShip; }
    CSchiffHandle GetOpponentShip() const { return m_opponentShip; }
    const SLooks& GetLooks(int side) const { return m_looks[side & 1]; }
    bool PlayerWon() const { return m_playerWon != 0; }

    // The fencing view's values, side 0 the player, 1 the opponent.
    std::int32_t GetHealthCeiling() const { return m_healthCeiling; }
    std::int32_t GetHealth(int side) const { return m_health[side & 1]; }
    std::int32_t GetStamina(int side) const { return m_stamina[side & 1]; }
    bool IsExhausted(int side) const { return m_exhausted[side & 1] != 0; }
    void SetHealth(int side, std::int32_t v) { m_health[side & 1] = v; }
    void SetStamina(int side, std::int32_t v) { m_stamina[side & 1] = v; }
    void SetExhausted(int side, bool v) { m_exhausted[side & 1] = v ? 1 : 0; }

private:
    void Finish();

    CBattleHandle m_parent;
    CIslandHandle m_island;
    CStadtHandle m_town;
    CSchiffHandle m_playerShip;
    CSchiffHandle m_opponentShip;
    std::int32_t m_state = NOT_SET_UP;
    // Not part of the save record: a duel read back fights before a ship's background.
    std::int32_t m_sceneKind = SCENE_SEA;
    std::int32_t m_healthCeiling = 100;
    std::int32_t m_health[2] = {100, 100};
    std::int32_t m_stamina[2] = {1000, 1000};
    std::uint8_t m_exhausted[2] = {0, 0};
    SLooks m_looks[2];
    std::uint8_t m_playerWon = 0;
    bool m_reopenView = false;
};

// A duel for the parent battle, with the player's strength from the crews' ratio (health
// sqrt(ratio) x 100, held to 70-130) and the scene kind; the empty battle handle (and no duel)
// when the parent is not a live battle or memory runs out. Any battle may call it; the duel tells
// the parent its result through the parent's OnNotify (0 the player won, 1 the player lost).
CBattleHandle NewDuel(CBattleHandle parent, float ratio, std::int32_t sceneKind);
// The strength ratio a boarding packs into a question's value: (high 16 bits) / (low 16 bits),
// the crews of the player's side and the other's each plus one. A low half of 0 (a value no
// boarding makes) counts as 1.
float DuelStrengthRatio(std::uint32_t packed);
