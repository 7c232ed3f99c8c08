// The rules of the sword duel: two fencers (0 the player, 1 the opponent), each always playing one
// of 111 moves, whose states last exactly as long as their animations. The player attacks one of
// nine target cells with the left button, parries with the right one, and chains an attack that
// ends in its follow-through into a special attack; the opponent parries with a chance that
// grows with the duels the player has won and attacks on a timer. Hits cost 10 health (14 for the
// opponent with the hit bonus); the first at 0 loses once the winner's last animation has played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CDuel;

// What the rules ask of the fencing view.
class IFencingHost {
public:
    virtual ~IFencingHost() = default;
    // The fencer's animator plays the animation's name scaled by timeScale.
    virtual void PlayAnimation(int fencer, const std::string& name, float timeScale) = 0;
    virtual void PlaySound(int row) = 0;
    // A sprite effect (0 sparks, 1 hit) centred on (x, y), starting after delay seconds.
    virtual void StartEffect(int kind, int x, int y, float delay) = 0;
    // The player's special attack leaves a trail.
    virtual void SetTrail(bool on) = 0;
    virtual void SendResult(bool playerWon) = 0;
};

class CFencingRules {
public:
    static constexpr int ANIMATIONS = 111;
    enum : int {
        ATTACK = 0,
        SPECIAL_ATTACK = 9,
        PARRY = 18,
        SPECIAL_PARRY = 27,
        ATTACK_END = 36,
        ATTACK_PARRY_END = 45,
        SPECIAL_ATTACK_END = 54,
        SPECIAL_ATTACK_PARRY_END = 63,
        PARRY_END = 72,
        SPECIAL_PARRY_END = 81,
        HIT = 90,
        START = 99,
        IDLE = 102,
        LOOSING = 105,
        WINNING = 108
    };
    enum : int {
        S_START = 0,
        S_IDLE = 1,
        S_ATTACK = 2,
        S_SPECIAL_ATTACK = 3,
        S_PARRY = 4,
        S_SPECIAL_PARRY = 5,
        S_ATTACK_END = 6,
        S_SPECIAL_ATTACK_END = 7,
        S_PARRY_END = 8,
        S_SPECIAL_PARRY_END = 9,
        S_HIT = 10,
        S_LOSING = 11,
        S_WINNING = 12
    };
    // Sound rows of the duel.
    enum : int { SFX_ATTACK = 55, SFX_COMBO = 56, SFX_HIT = 57, SFX_PARRY = 58, SFX_NO_ACTION = 59 };

    struct SFencer {
        std::int32_t health = 100;
        std::int32_t stamina = 1000;
        float shownStamina = 1000.0f;
        bool exhausted = false;
        float timeLeft = 0.0f;
        float timeTotal = 0.0f;
        std::int32_t move = 0;
        std::int32_t state = S_START;
        std::int32_t animation = START;
        bool locked = false;
        bool willHit = false;
        // An animation runs whose end has not been handled yet.
        bool running = false;
    };

    // The animation's name by index ("ATTACK_1" ... "WINNING3") and its file below
    // "Fechtkampf/Animations/".
    static const std::string& AnimationName(int index);
    static std::string AnimationFile(int index);
    // The move of a click, or -1 outside the target grid.
    static int TargetMove(int x, int y);
    // Effect positions by the attacking fencer and the move: hit or parried.
    static void EffectPosition(int attacker, int move, bool parried, int& x, int& y);

    explicit CFencingRules(IFencingHost& host);

    // The random source: non-negative integers.
    std::function<int()> random;

    // Sets the rule values and both fencers' starting values; with a duel its record gives the
    // health and stamina. lengths are the animations' lengths in seconds.
    void Start(CDuel* duel, std::int32_t duelsWon, bool hitBonus, const std::array<float, ANIMATIONS>& lengths);
    // The duel record the rules write into (re-set each frame by the view; null for none).
    void SetDuel(CDuel* duel) { m_duel = duel; }
    // The fight begins: the opponent's delay becomes 4.9 s.
    void Release() { m_opponentDelay = 4.9f; }
    void OnMouse(int x, int y, int kind);
    void Update(float dt);
    void Act(int fencer, int move, bool attack);
    void OpponentReact();
    void TakeHit(int fencer);
    void PlayAnim(int fencer, int animation, float duration);

    const SFencer& Fencer(int i) const { return m_fencers[i & 1]; }
    SFencer& Fencer(int i) { return m_fencers[i & 1]; }
    bool IsOver() const { return m_over; }
    bool ResultSent() const { return m_resultSent; }
    float Cooldown() const { return m_cooldown; }
    float OpponentDelay() const { return m_opponentDelay; }
    int OpponentMode() const { return m_mode; }
    int ChainCount() const { return m_chain; }
    float AttackTimer() const { return m_attackTimer; }
    int AttackCost() const { return m_cost; }
    float ParryWindow() const { return m_parryWindow; }
    float ComboWindow() const { return m_comboWindow; }
    float TotalTime() const { return m_totalTime; }
    float Length(int animation) const { return m_lengths[animation]; }

private:
    int Rand() { return random ? random() : 0; }
    float Duration(int animation) const { return m_lengths[animation] / SPEED; }
    void Begin(int fencer, int state, int animation, bool locked);
    void Idle(int fencer);
    void EndState(int fencer);
    void Refuse();
    void WriteBack(int fencer);

    static constexpr float SPEED = 1.0f;
    IFencingHost& m_host;
    CDuel* m_duel = nullptr;
    std::array<SFencer, 2> m_fencers;
    std::array<float, ANIMATIONS> m_lengths{};
    std::int32_t m_won = 6;
    bool m_hitBonus = false;
    std::int32_t m_damage = 10;
    std::int32_t m_cost = 170;
    float m_parryWindow = 0.8f;
    float m_comboWindow = 0.6f;
    float m_opponentDelay = 6.0f;
    float m_attackTimer = 0.25f;
    float m_cooldown = 0.0f;
    float m_regeneration = 0.0f;
    float m_memory = 0.0f;
    float m_totalTime = 0.0f;
    int m_mode = 1;
    int m_chain = 0;
    int m_lastDirection = -1;
    bool m_over = false;
    bool m_resultSent = false;
};
