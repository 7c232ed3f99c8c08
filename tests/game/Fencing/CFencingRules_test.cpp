// The rules of the sword duel with the animations' lengths given: clicks and their target cells,
// attacks, parries and their windows, stamina and exhaustion, the opponent's parry chances, the
// hits to the end and the winner's report.
#include "Fencing/CFencingRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Records what the rules ask of their host. It lives as long as the fixture and StartFight does
// not empty it, so a test that counts sounds or results has to reset them itself.
struct CHost : IFencingHost {
    std::vector<std::string> played[2];
    std::vector<int> sounds;
    std::vector<int> effects;
    int results = 0;
    bool playerWon = false;
    bool trail = false;
    void PlayAnimation(int fencer, const std::string& name, float) override { played[fencer].push_back(name); }
    void PlaySound(int row) override { sounds.push_back(row); }
    void StartEffect(int kind, int, int, float) override { effects.push_back(kind); }
    void SetTrail(bool on) override { trail = on; }
    void SendResult(bool won) override
    {
        ++results;
        playerWon = won;
    }
};

// Lengths: attacks 1.0 s, their ends 1.0 s, parries and hits 0.5 s, the rest 2 s.
std::array<float, CFencingRules::ANIMATIONS> Lengths()
{
    std::array<float, CFencingRules::ANIMATIONS> l{};
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        l[std::size_t(i)] = i < 18 ? 1.0f : i < 36 ? 0.5f : i < 72 ? 1.0f : i < 99 ? 0.5f : 2.0f;
    return l;
}

struct FencingRules : ::testing::Test {
    CHost host;
    CFencingRules rules{host};
    std::deque<int> draws;  // the random numbers to come; 99 once they run out (no parry, idle 3)
    // The tests set this to steer draws they do not list: 99 makes the opponent neither attack
    // nor, at the lower parry chances, parry, while 0 makes it attack.
    int fallback = 99;

    void SetUp() override
    {
        // Draws are handed out strictly in order, whatever the rules want them for. A test must
        // therefore fill the queue just before the step it is aimed at, or an idle choice would
        // use up the number.
        rules.random = [this] {
            if (draws.empty())
                return fallback;
            const int r = draws.front();
            draws.pop_front();
            return r;
        };
    }
    // Brings both fencers into idle without a CDuel. START lasts 2 s, so 2.05 s ends just past it.
    // Assigning the queue also drops draws left over from an earlier fight in the same test.
    void StartFight(int won = 0, bool bonus = false)
    {
        draws = {0, 0};  // START1 for both
        rules.Start(nullptr, won, bonus, Lengths());
        rules.Release();
        Run(2.05f);  // both out of START into an idle
        ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
        ASSERT_EQ(rules.Fencer(1).state, CFencingRules::S_IDLE);
    }
    // Steps of 1/128 s add up without rounding.
    void Run(float seconds, float dt = 0.0078125f)
    {
        // The small slack keeps a rounding error in t from adding one more step. Passing the same
        // value for both arguments gives a single Update, which the parry test uses.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            rules.Update(dt);
    }
    void Click(int x, int y) { rules.OnMouse(x, y, 0); }
};

}  // namespace

TEST(FencingTables, TargetGridNamesAndFiles)
{
    // The move is row times 3 plus column. The middle column covers x 681 to 723 and the middle
    // row y 346 to 405, so (681, 346) gives 1 * 3 + 1 = 4 and (700, 10) gives 1. Points outside
    // 1024 by 768 give -1.
    struct {
        int x, y, move;
    } cases[] = {{0, 0, 0},      {680, 345, 0},   {681, 346, 4},  {723, 405, 4}, {724, 406, 8},
                 {1023, 767, 8}, {1024, 400, -1}, {500, 768, -1}, {-1, 10, -1},  {700, 10, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CFencingRules::TargetMove(c.x, c.y), c.move) << c.x << "," << c.y;
    // The number in a name and the one in its file are independent: ATTACK_1 plays attack_a_05.cla
    // and WINNING3 plays win_02.cla.
    EXPECT_EQ(CFencingRules::AnimationName(0), "ATTACK_1");
    EXPECT_EQ(CFencingRules::AnimationFile(0), "Fechtkampf/Animations/attack_a_05.cla");
    EXPECT_EQ(CFencingRules::AnimationFile(35), "Fechtkampf/Animations/defence_a_06.cla");
    EXPECT_EQ(CFencingRules::AnimationName(63), "SPECIAL_ATTACK_PARRY_END_1");
    EXPECT_EQ(CFencingRules::AnimationFile(94), "Fechtkampf/Animations/hit_01.cla");
    EXPECT_EQ(CFencingRules::AnimationName(99), "START1");
    EXPECT_EQ(CFencingRules::AnimationFile(104), "Fechtkampf/Animations/idle_02.cla");
    EXPECT_EQ(CFencingRules::AnimationName(105), "LOOSING1");
    EXPECT_EQ(CFencingRules::AnimationName(110), "WINNING3");
    EXPECT_EQ(CFencingRules::AnimationFile(110), "Fechtkampf/Animations/win_02.cla");
}

TEST_F(FencingRules, InputWaitsForTheReleaseAndTheFirstFrameAdvancesNothing)
{
    rules.Start(nullptr, 0, false, Lengths());
    rules.Update(0.0f);
    EXPECT_FLOAT_EQ(rules.Cooldown(), 0.0f);  // the pause picture shows in the first frame
    Click(700, 400);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_START);
    rules.Update(3.0f);
    EXPECT_FLOAT_EQ(rules.OpponentDelay(), 6.0f);  // frozen until released
    rules.Release();
    // Release itself takes the delay from 6.0 to 4.9, with no Update in between.
    EXPECT_FLOAT_EQ(rules.OpponentDelay(), 4.9f);
}

TEST_F(FencingRules, OpponentParryChancesByDirectionAndDuelsWon)
{
    // (duels won, special attack, new direction) -> the largest draw that still parries.
    struct {
        int won;
        bool special, newDirection;
        int last;
    } cases[] = {{0, false, false, 70}, {0, false, true, 50},   {0, true, false, 67},
                 {0, true, true, 30},   {41, false, false, 99}, {10, false, false, 77}};
    for (const auto& c : cases) {
        // Tries the limit from both sides: for 70 a draw of 70 parries and 71 does not. A limit of
        // 99 has no other side, because 100 is skipped. The first attack of a fight does not count
        // as a new direction.
        for (const int r : {c.last, c.last + 1}) {
            if (r > 99)
                continue;
            SCOPED_TRACE(testing::Message()
                         << "won " << c.won << " special " << c.special << " new " << c.newDirection << " draw " << r);
            StartFight(c.won);
            if (c.special || c.newDirection) {
                // A first attack that the opponent does not parry, in direction 2.
                draws = {99};
                Click(700, 10);
                ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK);
                Run(1.0f);  // it hits; ATTACK_END follows
                ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK_END);
                // The follow-through lasts 1 s and a special attack can start in its last 0.6 s.
                // After 0.5 s a click is inside that window, while after 2.5 s the fencer is idle
                // and the click makes a normal attack. The opponent's 0.5 s hit is over in both
                // cases.
                Run(c.special ? 0.5f : 2.5f);  // inside the combo window, or idle again
                ASSERT_EQ(rules.Fencer(1).state, CFencingRules::S_IDLE);
            }
            draws = {r};
            Click(c.newDirection ? 10 : 700, c.newDirection ? 700 : 10);
            ASSERT_EQ(rules.Fencer(0).state, c.special ? CFencingRules::S_SPECIAL_ATTACK : CFencingRules::S_ATTACK);
            // The parry is decided at the click, not when the blow lands, so state and willHit can
            // be checked without running time.
            const bool parried = rules.Fencer(1).state == CFencingRules::S_PARRY ||
                                 rules.Fencer(1).state == CFencingRules::S_SPECIAL_PARRY;
            EXPECT_EQ(parried, r <= c.last);
            EXPECT_EQ(rules.Fencer(0).willHit, !parried);
        }
    }
}

TEST_F(FencingRules, ExhaustedFencerMayNotAttackUntilStaminaIsBackAt300)
{
    StartFight();
    // Less than an attack costs, yet the attack is allowed: stamina stops at 0 instead of going
    // negative, and exhaustion bars the next attack.
    rules.Fencer(0).stamina = 150;
    fallback = 99;
    Click(700, 10);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK);
    EXPECT_EQ(rules.Fencer(0).stamina, 0);
    EXPECT_TRUE(rules.Fencer(0).exhausted);
    Run(4.0f);
    ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
    host.sounds.clear();
    Click(700, 10);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
    EXPECT_EQ(host.sounds, std::vector<int>{CFencingRules::SFX_NO_ACTION});
    EXPECT_FLOAT_EQ(rules.Cooldown(), 0.5f);
    // Regeneration adds 25 per whole second: 12 seconds bring 0 to 300.
    CFencingRules::SFencer& p = rules.Fencer(0);
    const int before = p.stamina;
    // Adding 24 rounds the division up to whole seconds: from 100 it takes 224 / 25 = 8 s, and
    // from 90 it takes 234 / 25 = 9 s. The run stops half a second early to see the fencer still
    // exhausted, then passes the mark.
    const int seconds = (300 - before + 24) / 25;
    Run(float(seconds) - 0.5f);
    EXPECT_TRUE(p.exhausted);
    Run(0.6f);
    EXPECT_GE(p.stamina, 300);
    EXPECT_FALSE(p.exhausted);
}

TEST_F(FencingRules, ParryWindowAndStretchedParry)
{
    for (const float after : {0.8f, 0.81f}) {
        StartFight();
        rules.Act(1, 3, true);
        ASSERT_EQ(rules.Fencer(1).state, CFencingRules::S_ATTACK);
        // A single step puts the attack at exactly 0.8 or 0.81 of its 1 s, so no summed rounding
        // can blur the edge of the window.
        Run(after, after);
        rules.OnMouse(0, 0, 2);
        if (after <= 0.8f) {
            EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_PARRY);
            // The parry takes its direction from the attack, move 3, and not from the click, which
            // lies in cell 0.
            EXPECT_EQ(rules.Fencer(0).animation, CFencingRules::PARRY + 3);
            EXPECT_NEAR(rules.Fencer(0).timeTotal, 0.2f, 1e-4);  // stretched to the attack's rest
            EXPECT_FALSE(rules.Fencer(1).willHit);
        } else {
            EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
        }
    }
}

TEST_F(FencingRules, AttackDuringTheOthersNormalAttackIsRefusedAndDuringItsSpecialAllowed)
{
    StartFight();
    rules.Act(1, 0, true);
    Click(700, 10);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
    EXPECT_GT(rules.Cooldown(), 0.0f);
    StartFight();
    // The state is set by hand, with time left so that it does not count as ended. No Update
    // follows, so the click alone is tested.
    rules.Fencer(1).state = CFencingRules::S_SPECIAL_ATTACK;
    rules.Fencer(1).timeLeft = 1.0f;
    Click(700, 10);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK);
}

TEST_F(FencingRules, LateClickInTheFollowThroughLocksUntilIdle)
{
    StartFight();
    Click(700, 10);
    Run(1.0f);
    ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK_END);
    Click(700, 10);  // 1.0 s left, the window is 0.6 s
    EXPECT_TRUE(rules.Fencer(0).locked);
    Run(0.5f);
    // With 0.5 s left this click is inside the window and would start a special attack, but the
    // early click has locked the fencer. Reaching idle clears the lock.
    Click(700, 10);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK_END);
    Run(0.6f);
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
    EXPECT_FALSE(rules.Fencer(0).locked);
}

TEST_F(FencingRules, HitsToTheEndAndTheWinnersReport)
{
    // (player's health, hit bonus, which side hits) -> hits until the fight is over.
    struct {
        // At 10 points a hit, 100 health lasts 10 hits and 130 lasts 13. With the bonus eight hits
        // are enough, an average of at least 12.5.
        int health;
        bool bonus;
        int attacker;
        int hits;
    } cases[] = {{100, false, 0, 10}, {100, true, 0, 8}, {130, false, 1, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "attacker " << c.attacker << " bonus " << c.bonus);
        StartFight(0, c.bonus);
        rules.Fencer(0).health = c.health;
        int hits = 0;
        while (!rules.IsOver() && hits < 20) {
            while (rules.Fencer(0).state != CFencingRules::S_IDLE || rules.Fencer(1).state != CFencingRules::S_IDLE)
                rules.Update(0.01f);
            // Stamina is refilled before each blow, since the cost of up to 13 attacks would
            // otherwise exhaust the attacker and the count would no longer depend on health alone.
            rules.Fencer(c.attacker).stamina = 1000;
            rules.Act(c.attacker, hits % 9, true);
            rules.Fencer(1 - c.attacker).locked = true;  // no parry
            Run(1.0f);
            ++hits;
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(rules.Fencer(1 - c.attacker).health, 0);
        EXPECT_EQ(rules.Fencer(1 - c.attacker).state, CFencingRules::S_HIT);
        // 1.1 s covers the loser's 0.5 s hit and the winner's 1 s follow-through. The report waits
        // for the 2 s closing animations, hence the further 2.1 s below.
        Run(1.1f);
        EXPECT_EQ(rules.Fencer(1 - c.attacker).state, CFencingRules::S_LOSING);
        EXPECT_EQ(rules.Fencer(c.attacker).state, CFencingRules::S_WINNING);
        EXPECT_EQ(host.results, 0);
        Run(2.1f);
        EXPECT_EQ(host.results, 1);
        EXPECT_EQ(host.playerWon, c.attacker == 0);
        EXPECT_TRUE(rules.ResultSent());
        const float t = rules.TotalTime();
        Run(1.0f);
        EXPECT_FLOAT_EQ(rules.TotalTime(), t);  // the rules stop
        host.results = 0;
    }
}

TEST_F(FencingRules, FencersNeverPlayTheSameRareIdleTogether)
{
    StartFight();
    rules.Fencer(1).animation = CFencingRules::IDLE + 1;
    rules.Fencer(0).running = true;
    // The player's idle ends within the next update and a new one is drawn. The 7 would choose
    // IDLE2, but the opponent is playing that one, so the player gets IDLE1.
    rules.Fencer(0).timeLeft = 0.001f;
    draws = {7};  // IDLE2
    rules.Update(0.01f);
    EXPECT_EQ(rules.Fencer(0).animation, CFencingRules::IDLE);
    EXPECT_EQ(host.played[0].back(), "IDLE1");
}

TEST_F(FencingRules, OpponentAttacksOnlyWithStaminaAboveCostPlusOne)
{
    for (const int stamina : {171, 172}) {
        StartFight();
        // The delay is 4.9 s after Release and StartFight uses about 2.05 s of it, so 3 s more is
        // enough.
        Run(3.0f);  // the opponent's delay runs out
        fallback = 0;  // every draw attacks
        rules.Fencer(1).stamina = stamina;
        // Kept well under a second: one step of regeneration adds 25 and would lift 171 over the
        // limit.
        Run(0.3f);
        const bool attacked = rules.Fencer(1).state == CFencingRules::S_ATTACK;
        EXPECT_EQ(attacked, stamina > 171) << stamina;
        fallback = 99;
    }
}
