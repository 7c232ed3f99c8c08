/*
 * Decides the sword fight: whose blow lands, what it costs and which animation follows. Each
 * fencer is a small state machine whose current animation is its timer; Update runs the timers
 * down and EndState picks the next state when one reaches 0. OnMouse turns the player's clicks
 * into Act, while the opponent attacks from Update and parries from OpponentReact. Begin and
 * PlayAnim start each animation and pass sound and picture to the host. Start must run first, as
 * it fills the lengths, windows and costs used everywhere else; the duel may be null, and then
 * nothing is written back.
 */
#include "Fencing/CFencingRules.h"

#include "Fencing/CDuel.h"

#include <algorithm>
#include <vector>

namespace {

// Direction n (1-9) is stored in file number f(n).
constexpr int FILE_NUMBER[9] = {5, 2, 8, 4, 1, 7, 3, 0, 6};

// The table order is the order of the animation indices: group g covers 9 * g to 9 * g + 8, so
// PARRY_ starts at 18. Moving a row changes both names and files.
struct SGroup {
    const char* name;  // the nine-direction groups end in _1 ... _9
    const char* file;
};
constexpr SGroup GROUPS[10] = {
    {"ATTACK_", "attack_a_"},
    {"SPECIAL_ATTACK_", "combo_a_"},
    {"PARRY_", "defence_a_"},
    {"SPECIAL_PARRY_", "defence_a_"},
    {"ATTACK_END_", "attack_b_"},
    {"ATTACK_PARRY_END_", "attack_c_"},
    {"SPECIAL_ATTACK_END_", "combo_b_"},
    {"SPECIAL_ATTACK_PARRY_END_", "combo_c_"},
    {"PARRY_END_", "defence_b_"},
    {"SPECIAL_PARRY_END_", "defence_b_"},
};
constexpr SGroup TRIPLES[5] = {
    {"HIT_", "hit_"}, {"START", "start_"}, {"IDLE", "idle_"}, {"LOOSING", "lost_"}, {"WINNING", "win_"}};

// For 0 to 99 only: 7 gives "07".
std::string TwoDigits(int n)
{
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Built once, on first use: 90 names from the groups, nine hits from index 90 and four triples
// from index 99, 111 in all.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const SGroup& g : GROUPS)
            for (int n = 1; n <= 9; ++n)
                v.push_back(g.name + std::to_string(n));
        for (int n = 1; n <= 9; ++n)
            v.push_back("HIT_" + std::to_string(n));
        // Starts at 1 because the hits have nine directions and were added above.
        for (int t = 1; t < 5; ++t)
            for (int n = 1; n <= 3; ++n)
                v.push_back(TRIPLES[t].name + std::to_string(n));
        return v;
    }();
    return names;
}

constexpr int COLUMNS[4] = {0, 681, 724, 1024};
constexpr int ROWS[4] = {0, 346, 406, 768};

// Per move: the player's attack hits, is parried; the opponent's attack hits, is parried.
constexpr int EFFECTS[9][4][2] = {
    {{695, 347}, {659, 295}, {445, 342}, {528, 297}}, {{750, 340}, {695, 326}, {405, 341}, {506, 278}},
    {{753, 354}, {749, 302}, {409, 332}, {424, 276}}, {{698, 384}, {635, 372}, {461, 407}, {552, 376}},
    {{736, 403}, {712, 413}, {402, 402}, {451, 417}}, {{752, 386}, {770, 382}, {409, 390}, {424, 395}},
    {{722, 442}, {643, 428}, {421, 476}, {562, 445}}, {{727, 431}, {713, 439}, {419, 441}, {451, 446}},
    {{759, 444}, {800, 508}, {397, 448}, {400, 487}},
};

// The opponent's parry penalty: same direction (or first attack), new direction, special attack
// in the same direction, special attack in a new one.
constexpr int PARRY_PENALTY[4] = {0, 20, 3, 40};

// Each cell includes its lower edge and excludes its upper one; -1 means outside the grid.
int Cell(const int (&edges)[4], int v)
{
    for (int i = 0; i < 3; ++i)
        if (v >= edges[i] && v < edges[i + 1])
            return i;
    return -1;
}

}  // namespace

const std::string& CFencingRules::AnimationName(int index)
{
    static const std::string none;
    return index >= 0 && index < ANIMATIONS ? Names()[std::size_t(index)] : none;
}

std::string CFencingRules::AnimationFile(int index)
{
    const std::string folder = "Fechtkampf/Animations/";
    if (index < 0 || index >= ANIMATIONS)
        return std::string();
    // Index 13 is in group 1 with remainder 4, so its file is combo_a_01.cla. The hits start at
    // 90, a multiple of 9, so the same remainder serves them.
    if (index < 99)
        return folder + (index < 90 ? GROUPS[index / 9].file : "hit_") + TwoDigits(FILE_NUMBER[index % 9]) + ".cla";
    // Index 103 gives t = 2 and remainder 1: the name is IDLE2 but the file idle_01.cla, as these
    // files count from 0.
    const int t = (index - 99) / 3 + 1;
    return folder + TRIPLES[t].file + TwoDigits((index - 99) % 3) + ".cla";
}

// Moves run 0 to 8, row by row from the top left: the point (700, 400) lies in column 1 and row 1
// and gives 4.
int CFencingRules::TargetMove(int x, int y)
{
    const int c = Cell(COLUMNS, x), r = Cell(ROWS, y);
    return c < 0 || r < 0 ? -1 : c + 3 * r;
}

void CFencingRules::EffectPosition(int attacker, int move, bool parried, int& x, int& y)
{
    // Two columns per attacker, the second for a parried blow: attacker 1, parried, with move 0
    // reads column 3, the point (528, 297).
    const int* p = EFFECTS[std::clamp(move, 0, 8)][(attacker & 1) * 2 + (parried ? 1 : 0)];
    x = p[0];
    y = p[1];
}

CFencingRules::CFencingRules(IFencingHost& host) : m_host(host)
{
}

void CFencingRules::Start(CDuel* duel, std::int32_t duelsWon, bool hitBonus,
                          const std::array<float, ANIMATIONS>& lengths)
{
    m_duel = duel;
    // The lengths have to be in place before the Begin calls below, because PlayAnim reads them.
    m_lengths = lengths;
    m_won = duelsWon;
    m_hitBonus = hitBonus;
    m_damage = 10;
    // More won duels make attacks cheaper and the windows shorter: 25 wins give a cost of 150, a
    // parry window of about 0.51 s and a combo window of 0.375 s. The cost stops falling at 30
    // wins, the windows at 40.
    m_cost = std::max(17 - duelsWon / 10, 14) * 10;
    m_parryWindow = duelsWon <= 2 ? 0.8f : std::max(0.7f - float(duelsWon) / 133.0f, 0.4f);
    m_comboWindow = duelsWon <= 2 ? 0.6f : std::max(0.5f - float(duelsWon) / 200.0f, 0.3f);
    // Above 5 the fight is held: OnMouse drops clicks, and Update neither counts this value down
    // nor lets the opponent attack.
    m_opponentDelay = 6.0f;
    m_attackTimer = 0.25f;
    m_cooldown = 0.0f;
    m_regeneration = 0.0f;
    m_memory = 0.0f;
    m_totalTime = 0.0f;
    m_mode = 1;
    m_chain = 0;
    m_lastDirection = -1;
    m_over = false;
    m_resultSent = false;
    for (int i = 0; i < 2; ++i) {
        m_fencers[std::size_t(i)] = SFencer();
        Begin(i, S_START, START + Rand() % 3, false);
    }
    if (duel != nullptr) {
        for (int i = 0; i < 2; ++i) {
            m_fencers[std::size_t(i)].health = duel->GetHealth(i);
            m_fencers[std::size_t(i)].stamina = duel->GetStamina(i);
        }
    }
}

void CFencingRules::Begin(int fencer, int state, int animation, bool locked)
{
    SFencer& f = Fencer(fencer);
    // The state is set before PlayAnim, which may replace it with S_IDLE.
    f.state = state;
    f.locked = locked;
    PlayAnim(fencer, animation, Duration(animation));
}

void CFencingRules::Idle(int fencer)
{
    const int r = Rand() % 10;
    Fencer(fencer).move = 0;
    // The first idle animation comes up 7 times in 10, the second twice, the third once.
    Begin(fencer, S_IDLE, IDLE + (r <= 6 ? 0 : r <= 8 ? 1 : 2), false);
}

void CFencingRules::PlayAnim(int fencer, int animation, float duration)
{
    SFencer& f = Fencer(fencer);
    // The two fencers never start the same rare idle while the other shows it; the later one takes
    // the common idle instead.
    if ((animation == IDLE + 1 || animation == IDLE + 2) && Fencer(1 - fencer).animation == animation) {
        animation = IDLE;
        f.state = S_IDLE;
        f.move = 0;
        duration = Duration(IDLE);
    }
    f.animation = animation;
    f.timeLeft = f.timeTotal = duration;
    f.running = true;
    // Only the player has a trail, and any animation of his other than a special attack switches
    // it off.
    if (fencer == 0)
        m_host.SetTrail(animation >= SPECIAL_ATTACK && animation < PARRY);
    if (animation < SPECIAL_ATTACK)
        m_host.PlaySound(SFX_ATTACK);
    else if (animation < PARRY)
        m_host.PlaySound(SFX_COMBO);
    else if (animation >= PARRY_END && animation < HIT)
        m_host.PlaySound(SFX_PARRY);
    else if (animation >= HIT && animation < START)
        m_host.PlaySound(SFX_HIT);
    const float length = m_lengths[std::size_t(animation)];
    // The factor stretches the clip to the wanted time: 0.5 s for a clip of 1 s gives 0.5. A
    // length of 0 means no stretching.
    m_host.PlayAnimation(fencer, AnimationName(animation), length > 0.0f ? duration / length : 1.0f);
}

void CFencingRules::WriteBack(int fencer)
{
    if (m_duel == nullptr)
        return;
    const SFencer& f = Fencer(fencer);
    m_duel->SetStamina(fencer, f.stamina);
    m_duel->SetExhausted(fencer, f.exhausted);
}

// A pause already running is not extended, so repeated clicks cannot lock the player out for
// longer than 0.5 s at a time.
void CFencingRules::Refuse()
{
    if (m_cooldown <= 0.0f)
        m_cooldown = 0.5f;
    m_host.PlaySound(SFX_NO_ACTION);
}

void CFencingRules::OnMouse(int x, int y, int kind)
{
    if ((kind != 0 && kind != 2) || m_over || m_opponentDelay > 5.0f)
        return;
    if (m_cooldown > 0.0f) {
        m_host.PlaySound(SFX_NO_ACTION);
        return;
    }
    if (kind == 2) {
        // The move of 0 is a placeholder: a parry takes its direction from the attack it meets.
        Act(0, 0, false);
        return;
    }
    const int move = TargetMove(x, y);
    if (move >= 0)
        Act(0, move, true);
}

void CFencingRules::Act(int fencer, int move, bool attack)
{
    SFencer& f = Fencer(fencer);
    SFencer& other = Fencer(1 - fencer);
    // Exhaustion bars attacks only; an exhausted fencer may still parry.
    if ((attack && f.exhausted) || f.locked) {
        Refuse();
        return;
    }
    if (attack) {
        int animation = 0;
        if (f.state == S_IDLE) {
            if (other.state == S_ATTACK) {
                Refuse();
                return;
            }
            animation = ATTACK + move;
            // While the closing animation of an attack has no more than m_comboWindow seconds
            // left, another attack becomes a special one. With no duels won that is the last 0.6
            // s.
            f.state = S_ATTACK;
        } else if ((f.state == S_ATTACK_END || f.state == S_SPECIAL_ATTACK_END) && f.timeLeft <= m_comboWindow) {
            animation = SPECIAL_ATTACK + move;
            f.state = S_SPECIAL_ATTACK;
        } else {
            // A click at the wrong moment locks the fencer until the next Begin unlocks him.
            // Clicking too early in the closing animation therefore forfeits the combo.
            f.locked = true;
            return;
        }
        f.move = move;
        f.willHit = true;
        PlayAnim(fencer, animation, Duration(animation));
        // An attack is allowed even when stamina does not cover it: 100 less 170 ends at 0 and
        // leaves the fencer exhausted until Update has restored 300.
        f.stamina -= m_cost;
        if (f.stamina < 0) {
            f.stamina = 0;
            f.exhausted = true;
        }
        WriteBack(fencer);
        if (fencer == 0)
            OpponentReact();
        return;
    }
    // A parry needs an idle fencer and an attack that began no more than m_parryWindow seconds
    // ago.
    const bool attacking = other.state == S_ATTACK || other.state == S_SPECIAL_ATTACK;
    if (f.state != S_IDLE || !attacking || other.timeTotal - other.timeLeft > m_parryWindow) {
        Refuse();
        return;
    }
    const bool special = other.state == S_SPECIAL_ATTACK;
    f.state = special ? S_SPECIAL_PARRY : S_PARRY;
    f.move = other.move;
    // The attack runs on, but EndState reads this flag when it finishes and lands no hit.
    other.willHit = false;
    f.locked = true;
    // The parry lasts as long as the attack still has to run, so both end together: 0.3 s into an
    // attack of 1 s it takes 0.7 s.
    PlayAnim(fencer, (special ? SPECIAL_PARRY : PARRY) + other.move, other.timeLeft);
}

// Called from within the player's Act, after his state and move are set, because the choice
// depends on both.
void CFencingRules::OpponentReact()
{
    m_opponentDelay = 0.0f;
    const SFencer& opponent = Fencer(1);
    if (opponent.locked || opponent.state == S_ATTACK || opponent.state == S_SPECIAL_ATTACK)
        return;
    const int previous = m_lastDirection;
    const SFencer& player = Fencer(0);
    m_lastDirection = player.move;
    m_memory = 5.0f;
    // Adds 1 for a direction other than the remembered one and 2 for a special attack, matching
    // the order of PARRY_PENALTY. With -1 nothing is remembered, which counts as the same
    // direction.
    const int index = (previous != -1 && previous != player.move ? 1 : 0) + (player.state == S_SPECIAL_ATTACK ? 2 : 0);
    // With no duels won, a first plain attack gives 70 and a special attack in a new direction 30.
    // As the comparison includes the threshold, that is 71 and 31 chances in 100.
    const int threshold = m_won * 100 / 140 - PARRY_PENALTY[index] + 70;
    if (Rand() % 100 <= threshold)
        Act(1, player.move, false);
}

void CFencingRules::TakeHit(int fencer)
{
    SFencer& f = Fencer(fencer);
    const SFencer& attacker = Fencer(1 - fencer);
    // The bonus works only for the player's hits: the opponent loses 14 instead of 10.
    f.health -= fencer == 1 && m_hitBonus ? m_damage * 14 / 10 : m_damage;
    if (f.health <= 0) {
        f.health = 0;
        m_over = true;
    }
    if (m_duel != nullptr)
        m_duel->SetHealth(fencer, f.health);
    f.move = attacker.move;
    // This replaces whatever the victim was doing, so an attack of his own that is under way is
    // lost.
    Begin(fencer, S_HIT, HIT + attacker.move, true);
}

void CFencingRules::EndState(int fencer)
{
    SFencer& f = Fencer(fencer);
    const int other = 1 - fencer;
    int x = 0, y = 0;
    switch (f.state) {
    case S_START:
    case S_IDLE:
    case S_PARRY_END:
    case S_SPECIAL_PARRY_END:
        Idle(fencer);
        break;
    case S_ATTACK:
    case S_SPECIAL_ATTACK: {
        const bool special = f.state == S_SPECIAL_ATTACK;
        if (f.willHit) {
            TakeHit(other);
            EffectPosition(fencer, f.move, false, x, y);
            m_host.StartEffect(1, x - 3, y - 22, 0.2f / SPEED);
            Begin(fencer, special ? S_SPECIAL_ATTACK_END : S_ATTACK_END,
                  (special ? SPECIAL_ATTACK_END : ATTACK_END) + f.move, false);
        } else {
            Begin(fencer, special ? S_SPECIAL_ATTACK_END : S_ATTACK_END,
                  (special ? SPECIAL_ATTACK_PARRY_END : ATTACK_PARRY_END) + f.move, false);
        }
        break;
    }
    case S_PARRY:
    case S_SPECIAL_PARRY: {
        const bool special = f.state == S_SPECIAL_PARRY;
        Begin(fencer, special ? S_SPECIAL_PARRY_END : S_PARRY_END, (special ? SPECIAL_PARRY_END : PARRY_END) + f.move,
              true);
        // The parrying fencer ends here, so the attacker whose column is needed is the other one.
        EffectPosition(other, f.move, true, x, y);
        m_host.StartEffect(0, x - 3, y - 22, 0.2f / SPEED);
        break;
    }
    case S_ATTACK_END:
    case S_SPECIAL_ATTACK_END:
        // Only the winner gets here once the fight is decided; the loser goes from S_HIT to
        // S_LOSING.
        if (m_over) {
            Begin(fencer, S_WINNING, WINNING + Rand() % 3, true);
            break;
        }
        // Sets up the opponent's next attack: after a blow by the player or a special attack he
        // waits 0.1 s in mode 2, after his own plain attack he may follow up at once in mode 3.
        if (f.state == S_SPECIAL_ATTACK_END || fencer == 0) {
            m_attackTimer = 0.1f;
            m_mode = 2;
        } else {
            m_attackTimer = 0.0f;
            m_mode = 3;
            ++m_chain;
        }
        Idle(fencer);
        break;
    case S_HIT:
        if (m_over)
            Begin(fencer, S_LOSING, LOOSING + Rand() % 3, true);
        else
            Idle(fencer);
        break;
    case S_WINNING:
        // Sent only when the winner's animation has ended; from then on Update does nothing.
        m_resultSent = true;
        m_host.SendResult(fencer == 0);
        break;
    default:
        break;
    }
}

void CFencingRules::Update(float dt)
{
    if (m_resultSent)
        return;
    m_totalTime += dt;
    if (m_opponentDelay < 5.0f)
        m_opponentDelay = std::max(m_opponentDelay - dt, 0.0f);
    m_cooldown -= dt;
    m_regeneration += dt;
    // Stamina comes back in whole steps of 25 per second, and a long frame makes several. From 0
    // an exhausted fencer needs 12 steps to reach 300.
    while (m_regeneration >= 1.0f) {
        m_regeneration -= 1.0f;
        for (SFencer& f : m_fencers) {
            f.stamina = std::min(f.stamina + 25, 1000);
            if (f.exhausted && f.stamina >= 300)
                f.exhausted = false;
        }
    }
    // The shown value follows the real one at 70 per second, so a cost of 170 takes about 2.4 s to
    // drain, regeneration aside.
    for (SFencer& f : m_fencers) {
        const float target = float(f.stamina);
        const float step = 70.0f * dt;
        if (f.shownStamina < target)
            f.shownStamina = std::min(f.shownStamina + step, target);
        else if (f.shownStamina > target)
            f.shownStamina = std::max(f.shownStamina - step, target);
    }
    if (m_duel != nullptr) {
        for (int i = 0; i < 2; ++i) {
            m_duel->SetStamina(i, std::int32_t(Fencer(i).shownStamina));
            m_duel->SetExhausted(i, Fencer(i).exhausted);
        }
    }
    m_memory -= dt;
    // Five seconds after the last attack he reacted to, the opponent forgets its direction.
    if (m_memory < 0.0f) {
        m_memory = 0.0f;
        m_lastDirection = -1;
    }
    for (int i = 0; i < 2 && !m_resultSent; ++i) {
        SFencer& f = Fencer(i);
        if (!f.running)
            continue;
        f.timeLeft -= dt;
        if (f.timeLeft <= 0.0f) {
            // Cleared before EndState, because the Begin in there sets it again for the next
            // animation.
            f.running = false;
            EndState(i);
        }
    }
    if (m_resultSent)
        return;
    const SFencer& opponent = Fencer(1);
    // Both must be idle, and the stamina margin means that this attack cannot exhaust the
    // opponent.
    if (m_opponentDelay <= 0.0f && !m_over && Fencer(0).state == S_IDLE && opponent.state == S_IDLE &&
        opponent.stamina > m_cost + 1) {
        m_attackTimer -= dt;
        if (m_attackTimer < 0.0f) {
            const int r = Rand() % 100;
            // The comparison includes the chance, so mode 1 attacks 11 times in 100 at each try.
            // In mode 3 the chance falls from 80 to 60 to 40 as the chain grows; a failed try
            // returns to mode 1 and waits 0.25 s.
            const int chance = m_mode == 1   ? 10
                               : m_mode == 2 ? 40
                               : m_mode == 3 ? (m_chain <= 1   ? 80
                                                : m_chain == 2 ? 60
                                                               : 40)
                                             : -1;
            if (r <= chance) {
                Act(1, Rand() % 9, true);
            } else {
                m_attackTimer = 0.25f;
                m_mode = 1;
                m_chain = 0;
            }
        }
    }
}
