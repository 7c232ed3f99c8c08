// The duel as a battle: its strength from the crews, its save record, its hold on the world's
// clock, the sword fight of two fencers run by the rules to its end, and the result reaching the
// battle that asked for it.
#include "Fencing/CDuel.h"
#include "Fencing/CFencingRules.h"
#include "Frontend2D/CRuntimeRand.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipBase.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/Templates/SaveFields.h"
#include "app/CQuestionPopups.h"
#include "support/BattleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace NBattleWorld;

namespace {

// A battle that asks for a duel and records what it hears back.
class CAskingBattle : public CBattle {
public:
    // Codes in the order the duel sent them. The headless view sends 0 for a win of the player and
    // 1 for a loss, and the duel passes the same code on, so one fight must leave one entry.
    std::vector<std::int32_t> notices;
    std::uint8_t type = HARBOUR;
    CStadtHandle town;
    CHaendlerHandle attacker;
    CConvoyHandle convoys[2];

    std::uint8_t GetType() const override { return type; }
    bool finished = false;
    bool IsFinished() const override { return finished; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override { return false; }
    void OnNotify(std::int32_t code) override { notices.push_back(code); }
    CHaendlerHandle GetAttacker() const override { return attacker; }
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    // Side 0 gives the first convoy, and a side of any other value gives the second, so no side
    // can index past the array.
    CConvoyHandle GetConvoy(std::int32_t side) const override { return convoys[side == 0 ? 0 : 1]; }
    CStadtHandle GetTown() const override { return town; }
    CSeaBattle* GetSeaBattle() const override { return sea.get(); }
    // Without a sea fight the list is empty, and the duel then falls back on the convoys: the save
    // record test gets Ships[0] that way, the sea test Ships[1].
    std::vector<CSchiffHandle> GetBoardingShips() const override
    {
        return sea ? sea->GetBoardingShips() : std::vector<CSchiffHandle>();
    }
    std::unique_ptr<CSeaBattle> sea;
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }
};

// The fencing view's part, headless: the rules run with a fencer for the player.
struct CHeadlessView : IFencingHost {
    // Kept as a handle and looked up again at each use, because the battle array may drop the
    // duel. SendResult then finds null and tells nobody.
    CBattleHandle duel;
    CFencingRules rules{*this};
    CRuntimeRand random;
    std::vector<std::string> log;
    bool done = false;

    void PlayAnimation(int fencer, const std::string& name, float) override
    {
        log.push_back(std::to_string(fencer) + " " + name);
    }
    void PlaySound(int) override {}
    void StartEffect(int, int, int, float) override {}
    void SetTrail(bool) override {}
    // Fencer 0 is the player, so a win becomes notice 0 and a loss notice 1. The flag is set even
    // when the duel is gone, otherwise Fight would run on to its time limit.
    void SendResult(bool playerWon) override
    {
        if (CBattle* b = g_Battles.GetBattle(duel))
            b->OnNotify(playerWon ? 0 : 1);
        done = true;
    }

    // Runs the fight with a player fencer that parries after its reaction time and attacks when
    // idle; true when a winner was reported within the time.
    bool Fight(CDuel& d, std::uint32_t seed, float reaction)
    {
        // One generator feeds both the rules and the clicks made below, so an added or dropped
        // draw anywhere shifts the rest of the fight. Seeding it here is what makes two runs with
        // the same seed comparable.
        random.Seed(seed);
        rules.random = [this] { return random.Next(); };
        std::array<float, CFencingRules::ANIMATIONS> lengths{};
        for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
            lengths[std::size_t(i)] = i < 18 ? 0.9f : i < 36 ? 0.6f : i < 99 ? 0.7f : 1.5f;
        rules.Start(&d, d.GetDuelsWon(), d.HasHitBonus(), lengths);
        rules.Release();
        const float dt = 0.025f;
        // 40 frames of 0.025 s make a second, so the limit is 24000 frames or 600 s of fight time.
        // A fight without a winner by then returns false.
        for (int frame = 0; frame < 40 * 600 && !done; ++frame) {
            rules.SetDuel(static_cast<CDuel*>(g_Battles.GetBattle(duel)));
            rules.Update(dt);
            const CFencingRules::SFencer& me = rules.Fencer(0);
            const CFencingRules::SFencer& other = rules.Fencer(1);
            const bool attacking =
                other.state == CFencingRules::S_ATTACK || other.state == CFencingRules::S_SPECIAL_ATTACK;
            // The elapsed part of the attack is compared with the reaction: with 0.9 s attacks and
            // a reaction of 0.2 s the parry comes once 0.7 s or less is left. The other branch
            // draws its one-in-20 chance after the cheaper conditions have passed, so the number
            // of draws depends on the state of the fight.
            if (me.state == CFencingRules::S_IDLE && attacking && other.timeTotal - other.timeLeft >= reaction)
                rules.OnMouse(0, 0, 2);
            else if (me.state == CFencingRules::S_IDLE && !attacking && me.stamina >= 300 && random.Next() % 20 == 0)
                rules.OnMouse(random.Next() % 1024, random.Next() % 768, 0);
        }
        return done;
    }
};

// World with one parent battle in the array and the duel screen replaced by recorders. Each hook
// notes the handle it was given, so the tests can see when the duel opens its view, returns to the
// parent or shows a town, without any graphics.
struct Duel : ::testing::Test, CWorld {
    // Plain pointer to the battle added to g_Battles. It must not be used once the parent is
    // removed there, as the reload test does with RemoveIfFinished.
    CAskingBattle* parent = nullptr;
    CBattleHandle parentHandle;
    std::vector<CBattleHandle> started, ended;
    std::vector<CStadtHandle> shownTowns;

    void SetUp() override
    {
        CWorld::SetUp();
        g_Battles.Clear();
        parent = new CAskingBattle();
        parent->attacker = player;
        parentHandle = g_Battles.Add(parent);
        // The hooks capture this fixture and sit in the object DuelScreen() returns, which
        // outlives a single test. TearDown has to replace them, or a later call would reach a
        // destroyed fixture.
        DuelScreen().startDuel = [this](CBattleHandle d) { started.push_back(d); };
        DuelScreen().endDuel = [this](CBattleHandle p) { ended.push_back(p); };
        DuelScreen().showTown = [this](CStadtHandle t) { shownTowns.push_back(t); };
        g_GameFlow.Start();
    }
    void TearDown() override
    {
        DuelScreen() = SDuelScreen();
        g_Battles.Clear();
        CWorld::TearDown();
    }
    // The cast is unchecked, so the handle must name a duel. A handle that finds nothing gives
    // null.
    CDuel* Get(CBattleHandle h) { return static_cast<CDuel*>(g_Battles.GetBattle(h)); }
    // Writes twice: the first stream has no buffer and yields the size through its position, the
    // second fills a buffer of exactly that size. Both passes must write the same amount, so Write
    // may not change the duel.
    static std::vector<std::uint8_t> Save(CDuel& d)
    {
        CMemStream measure;
        d.Write(measure);
        std::vector<std::uint8_t> bytes(measure.GetPosition());
        CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
        d.Write(out);
        return bytes;
    }
};

}  // namespace

TEST_F(Duel, StrengthFromTheCrewsRatio)
{
    // The expected health is 100 times the square root of the ratio, held between 70 and 130:
    // 1.5625 gives 1.25 and so 125, while 0.4225 gives 65 and is raised to 70. The ceiling is the
    // larger of 100 and that health, so a weak player can still be at 75 of 100. A negative ratio
    // counts as 1.
    struct {
        float ratio;
        int health, ceiling;
    } cases[] = {{1.0f, 100, 100},    {4.0f, 130, 130},   {0.25f, 70, 100},   {-1.0f, 100, 100},
                 {1.5625f, 125, 125}, {0.5625f, 75, 100}, {0.4225f, 70, 100}, {1.69f, 130, 130}};
    for (const auto& c : cases) {
        const CBattleHandle h = NewDuel(parentHandle, c.ratio, CDuel::SCENE_HARBOUR);
        ASSERT_FALSE(h.IsEmpty());
        const CDuel* d = Get(h);
        EXPECT_EQ(d->GetHealth(0), c.health) << c.ratio;
        EXPECT_EQ(d->GetHealthCeiling(), c.ceiling) << c.ratio;
        EXPECT_EQ(d->GetHealth(1), 100);
        EXPECT_EQ(d->GetState(), CDuel::SET_UP);
        EXPECT_EQ(d->GetSceneKind(), CDuel::SCENE_HARBOUR);
        EXPECT_FALSE(d->AllowsSave());
        EXPECT_TRUE(d->IsStarting());
        EXPECT_EQ(d->GetType(), CBattle::DUEL);
    }
    // A ratio that is no number fights at even strength.
    EXPECT_EQ(Get(NewDuel(parentHandle, std::nanf(""), 0))->GetHealth(0), 100);
    // The boarding's packed crews: (30 + 1) / (20 + 1); a low half of 0 is taken as 1.
    EXPECT_FLOAT_EQ(DuelStrengthRatio((31u << 16) | 21u), 31.0f / 21.0f);
    EXPECT_FLOAT_EQ(DuelStrengthRatio(5u << 16), 5.0f);
}

TEST_F(Duel, NoDuelWithoutALiveParent)
{
    EXPECT_TRUE(NewDuel(CBattleHandle(), 1.0f, 0).IsEmpty());
    // One flipped bit gives a handle that is not empty yet finds no battle, which is a different
    // path from the empty handle above.
    const CBattleHandle stale(parentHandle.GetValue() ^ 0x1000);
    EXPECT_TRUE(NewDuel(stale, 1.0f, 0).IsEmpty());
    EXPECT_EQ(NewDuel(CBattleHandle(), 1.0f, 0).GetValue(), 0xdffffu);
    // The savegame's factory makes an empty duel, which ends at its first step.
    CBattle* empty = CBaseElement::Factories()[CBattle::DUEL]();
    ASSERT_NE(empty, nullptr);
    const CBattleHandle h = g_Battles.Add(empty);
    // The double negation expects Step to return true. The duel is still in the array afterwards,
    // since the next line finds it by the same handle.
    EXPECT_FALSE(g_Battles.GetBattle(h)->Step() == false);
    EXPECT_TRUE(g_Battles.GetBattle(h)->IsFinished());
}

TEST_F(Duel, SaveRecordRoundTripsAndRefusesForeignHandles)
{
    CKonvoi* mine = AtSea(player, CONVOY_PLAYER, 2, 1);
    // The convoy and the town must be in the parent before NewDuel, as the duel takes its ship and
    // town from there. With no sea fight in the parent, the player's ship is the first of the
    // convoy.
    parent->convoys[0] = mine->GetHandle();
    parent->town = town;
    const CBattleHandle h = NewDuel(parentHandle, 1.44f, CDuel::SCENE_LAND);
    CDuel* d = Get(h);
    // Stamina is changed on side 1 and exhaustion on side 0, so a record that mixed up the sides
    // would show. The health of 120 comes from the ratio: the root of 1.44 is 1.2.
    d->SetStamina(1, 345);
    d->SetExhausted(0, true);
    const std::vector<std::uint8_t> first = Save(*d);
    ASSERT_EQ(first.size(), CDuel::RECORD_SIZE);
    CDuel copy;
    CMemStream in(first.data(), std::uint32_t(first.size()));
    copy.Read(in, 0);
    // Writing the copy again compares the whole record at once, including fields that have no
    // getter check below.
    EXPECT_EQ(Save(copy), first);
    EXPECT_EQ(copy.GetHealth(0), 120);
    EXPECT_EQ(copy.GetStamina(1), 345);
    EXPECT_TRUE(copy.IsExhausted(0));
    EXPECT_EQ(copy.GetTown(), town);
    EXPECT_EQ(copy.GetPlayerShip(), mine->Ships[0]);
    // A town handle where the parent belongs: the parent reads back empty.
    std::vector<std::uint8_t> bytes = first;
    const std::uint32_t foreign = town.GetValue();
    // The parent's handle is the first four bytes of the record. The rest stays as it was, so the
    // town must still be read correctly after the refused handle.
    std::memcpy(bytes.data(), &foreign, 4);
    CMemStream bad(bytes.data(), std::uint32_t(bytes.size()));
    CDuel refused;
    refused.Read(bad, 0);
    EXPECT_TRUE(refused.GetParent().IsEmpty());
    EXPECT_EQ(refused.GetTown(), town);
    // A record cut short is refused by the stream.
    CMemStream cut(first.data(), CDuel::RECORD_SIZE - 1);
    CDuel shortRecord;
    EXPECT_THROW(shortRecord.Read(cut, 0), CLoadExeption);
}

// Follows one duel through the ticks: the first opens the view, the following ones wait, the
// result goes to the parent at once, the next tick returns to the parent's battle and the one
// after that removes the duel.
TEST_F(Duel, HoldsTheWorldUntilItsResultAndTellsTheParent)
{
    const CBattleHandle h = NewDuel(parentHandle, 1.0f, CDuel::SCENE_HARBOUR);
    const std::uint32_t time = g_Welt.GetTime();
    // Five ticks rather than one, to show that the clock stands still while the view runs and that
    // startDuel is called a single time.
    for (int i = 0; i < 5; ++i)
        g_GameFlow.Tick(true);
    EXPECT_EQ(g_Welt.GetTime(), time);
    ASSERT_EQ(started, std::vector<CBattleHandle>{h});
    EXPECT_EQ(Get(h)->GetState(), CDuel::VIEW_RUNNING);
    Get(h)->OnNotify(1);
    EXPECT_EQ(parent->notices, std::vector<std::int32_t>{1});
    g_GameFlow.Tick(true);
    EXPECT_EQ(ended, std::vector<CBattleHandle>{parentHandle});
    EXPECT_TRUE(shownTowns.empty());  // lost: no town view
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetDuelsWon(), 0);
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Battles.GetBattle(h), nullptr);
}

TEST_F(Duel, QuestionOfTheBoardingStartsTheDuelForItsBattle)
{
    SQuestion q;
    q.type = 36;
    q.handle = CCaptainHandle().GetValue();
    q.p1 = parentHandle.GetValue();
    // 401 in the high half and 100 in the low half give 4.01. Its root would mean about 200
    // health, which is cut to 130.
    q.p2 = (401u << 16) | 100u;  // four times the crew
    GetQuestionPopups().OnAnswer(q, 0);
    CBattle* made = g_Battles.First();
    ASSERT_NE(made, nullptr);
    // First() returns the duel although the parent was added earlier. This check must stay ahead
    // of the cast below.
    ASSERT_EQ(made->GetType(), CBattle::DUEL);
    const auto* d = static_cast<CDuel*>(made);
    EXPECT_EQ(d->GetParent(), parentHandle);
    EXPECT_EQ(d->GetHealth(0), 130);
    // The parent is of type HARBOUR, yet a duel started by this question has the sea scene.
    EXPECT_EQ(d->GetSceneKind(), CDuel::SCENE_SEA);
}

TEST_F(Duel, TwoFencersFightToTheEndTheSameForTheSameSeed)
{
    // (player's duels won, ratio, reaction of the player's parry) for three seeds each.
    struct {
        int won;
        float ratio, reaction;
    } cases[] = {{0, 1.0f, 0.2f}, {30, 0.25f, 0.5f}, {5, 4.0f, 0.1f}};
    for (const auto& c : cases) {
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "won " << c.won << " seed " << seed);
            std::vector<std::string> first;
            bool firstWon = false;
            for (int run = 0; run < 2; ++run) {
                // The records are emptied for each run because the checks below count exactly one
                // start and one notice.
                parent->notices.clear();
                started.clear();
                ended.clear();
                // Both runs begin with the same default account, so nothing counted in an earlier
                // fight can reach the rules and make the logs differ.
                g_Traders.Get(player)->GetAccount() = CTraderAccount();
                const CBattleHandle h = NewDuel(parentHandle, c.ratio, CDuel::SCENE_HARBOUR);
                g_GameFlow.Tick(true);
                ASSERT_EQ(started.size(), 1u);
                CHeadlessView view;
                view.duel = h;
                ASSERT_TRUE(view.Fight(*Get(h), seed, c.reaction));
                ASSERT_EQ(parent->notices.size(), 1u);
                const bool won = parent->notices[0] == 0;
                EXPECT_EQ(Get(h)->PlayerWon(), won);
                EXPECT_EQ(Get(h)->GetHealth(won ? 1 : 0), 0);
                EXPECT_GT(Get(h)->GetHealth(won ? 0 : 1), 0);
                // Two ticks are needed after the result: one calls endDuel, the next takes the
                // duel out of the array, so the following run starts with the parent alone.
                g_GameFlow.Tick(true);
                EXPECT_EQ(ended, std::vector<CBattleHandle>{parentHandle});
                g_GameFlow.Tick(true);
                EXPECT_EQ(g_Battles.GetBattle(h), nullptr);
                if (run == 0) {
                    first = view.log;
                    firstWon = won;
                } else {
                    EXPECT_EQ(view.log, first);
                    EXPECT_EQ(won, firstWon);
                }
            }
        }
    }
}

TEST_F(Duel, BattleArrayWithADuelLoadsAndAViewThatRanOpensAgain)
{
    const CBattleHandle h = NewDuel(parentHandle, 1.0f, CDuel::SCENE_ISLAND);
    g_GameFlow.Tick(true);
    ASSERT_EQ(Get(h)->GetState(), CDuel::VIEW_RUNNING);
    Get(h)->SetHealth(1, 40);
    // The parent leaves the array before saving, since its Write stores nothing that could be read
    // back. The duel's handle to it then leads nowhere, which the end of this test relies on.
    parent->finished = true;
    g_Battles.RemoveIfFinished(parentHandle);
    auto save = [] {
        CMemStream measure;
        g_Battles.Write(measure);
        std::vector<std::uint8_t> bytes(measure.GetPosition());
        CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
        g_Battles.Write(out);
        return bytes;
    };
    const std::vector<std::uint8_t> first = save();
    g_Battles.Clear();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_Battles.Read(in, CGameFlow::SAVE_VERSION);
    // The read must end exactly at the last byte. A record read too short or too long would put
    // whatever follows the battles out of step.
    EXPECT_EQ(in.GetPosition(), first.size());
    EXPECT_EQ(save(), first);
    CDuel* loaded = Get(h);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetHealth(1), 40);
    // Made with SCENE_ISLAND, the duel comes back with SCENE_SEA, so the scene kind cannot be
    // counted on after loading.
    EXPECT_EQ(loaded->GetSceneKind(), CDuel::SCENE_SEA);
    // The view it waited for is gone: its next step opens the duel view again, once.
    started.clear();
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);
    EXPECT_EQ(started, std::vector<CBattleHandle>{h});
    // The parent is gone: the result is still taken, and the duel ends.
    loaded->OnNotify(0);
    EXPECT_TRUE(loaded->PlayerWon());
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Battles.GetBattle(h), nullptr);
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetDuelsWon(), 0);  // an inactive account counts nothing
}

TEST_F(Duel, WonHarbourDuelShowsTheTownAndCountsTheWin)
{
    // Without Init the account counts no wins, as the reload test shows, and the total of 2 at the
    // end would stay 0.
    g_Traders.Get(player)->GetAccount().Init(0, 1);
    // Both parents have a town and both wins count, but the town view opens for HARBOUR alone. The
    // opponent's class is the town in either case.
    for (const std::uint8_t type : {CBattle::HARBOUR, CBattle::LAND}) {
        shownTowns.clear();
        parent->type = type;
        parent->town = town;
        const CBattleHandle h = NewDuel(parentHandle, 1.0f, CDuel::SCENE_HARBOUR);
        g_GameFlow.Tick(true);
        Get(h)->OnNotify(0);
        EXPECT_EQ(parent->notices.back(), 0);
        g_GameFlow.Tick(true);
        EXPECT_EQ(shownTowns, type == CBattle::HARBOUR ? std::vector<CStadtHandle>{town} : std::vector<CStadtHandle>{});
        EXPECT_EQ(Get(h)->GetOpponentClass(), CDuel::CLASS_TOWN);
        g_GameFlow.Tick(true);
    }
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetDuelsWon(), 2);
}

TEST_F(Duel, AtSeaTheFencersShipsAreTheBoardingShipsOfTheBattle)
{
    CKonvoi* mine = AtSea(player, CONVOY_PLAYER, 2, 1);
    CKonvoi* theirs = AtSea(trader, CONVOY_AI_TRADER, 2, 1);
    parent->type = CBattle::OCEAN;
    parent->attacker = player;
    parent->convoys[0] = mine->GetHandle();
    parent->convoys[1] = theirs->GetHandle();
    mine->Battle = theirs->Battle = parentHandle;
    // The second ship of each side grapples; the first ones fight on.
    const auto grapple = [&](CSeaBattle& sea) {
        sea.Init(false, 0, 0);
        // State 11 marks a ship as boarding, and 10 leaves it out of the list. ASSERT_NE leaves
        // just this lambda when it fails, and it compiles here because the lambda returns nothing.
        for (const CSchiffHandle ship : {mine->Ships[0], mine->Ships[1], theirs->Ships[0], theirs->Ships[1]}) {
            const std::uint8_t slot = sea.AddShip(ship, 0);
            ASSERT_NE(sea.GetShip(slot), nullptr);
            sea.GetShip(slot)->state = ship == mine->Ships[1] || ship == theirs->Ships[1] ? 11 : 10;
        }
    };
    parent->sea = CSeaBattle::Create();
    grapple(*parent->sea);
    // The ships must be grappled before the duel is made. A duel that took the first ship of each
    // convoy would fail here, because the boarding ships are the second ones.
    CDuel* d = Get(NewDuel(parentHandle, 1.0f, CDuel::SCENE_SEA));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetPlayerShip(), mine->Ships[1]);
    EXPECT_EQ(d->GetOpponentShip(), theirs->Ships[1]);
    // A battle at sea names the boarding ships of its own sea fight.
    COceanBattle ocean;
    ASSERT_NE(ocean.GetSeaBattle(), nullptr);
    grapple(*ocean.GetSeaBattle());
    // The order matters: the first entry belongs to the player's convoy, the second to the other
    // side.
    EXPECT_EQ(ocean.GetBoardingShips(), (std::vector<CSchiffHandle>{mine->Ships[1], theirs->Ships[1]}));
}
