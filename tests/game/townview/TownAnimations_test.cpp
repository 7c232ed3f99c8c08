/*
 * Drives the town view's animation controllers on a hand-set clock, and also checks how town
 * objects read their graphics and show model parts. The animation tests build frame sets whose
 * parameter list sets type and timing, write a time into g_now, then call Step or Advance and look
 * at the sequence, frame and idle or hidden state. Time stands still unless a test writes g_now,
 * so it has to be set before the call that should see it. The last two tests use no clock but a
 * harness: one reads the same file bytes through two object types, the other looks at node
 * visibility after Draw.
 */
#include "townview/CAnimController.h"
#include "townview/CTownObject.h"
#include "townview/LetWriter.h"

#include "Src/VelLibEngine.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::uint32_t g_now = 0;
std::uint32_t Now()
{
    return g_now;
}

// Puts the shared time in place before installing Now, so the first reading is already the wanted
// one. The destructor takes Now out again at the end of the scope, also when an ASSERT leaves the
// test early.
struct Clock {
    Clock(std::uint32_t t = 1000)
    {
        g_now = t;
        SetAnimationClock(Now);
    }
    ~Clock() { SetAnimationClock(nullptr); }
};

// Makes frames 10 by 10, side by side: frame 2 starts at x = 20. With frames = 0 the set has
// parameters but no frames. The cast is needed because braces allow no narrowing from int.
std::unique_ptr<CFrameSet> Sequence(std::vector<std::uint32_t> parameters, int frames)
{
    auto s = std::make_unique<CFrameSet>();
    s->parameters = std::move(parameters);
    for (int i = 0; i < frames; ++i)
        s->frames.push_back(SFrameRect{static_cast<std::uint16_t>(i * 10), 0, 10, 10});
    return s;
}

TFrameSets Group(std::vector<std::unique_ptr<CFrameSet>> sets)
{
    TFrameSets g;
    for (auto& s : sets)
        g.push_back(std::move(s));
    return g;
}

// Steps a controller at each time and writes down "frame" or "-" while hidden.
std::vector<std::string> Shown(CAnimController& c, const TFrameSets& g, const std::vector<std::uint32_t>& times,
                               bool enabled = true)
{
    // The graphics object is new on each call, but the controller belongs to the caller and keeps
    // its state, so a second call carries on where the first one stopped.
    CTownObjectGfx gfx;
    std::vector<std::string> out;
    for (std::uint32_t t : times) {
        g_now = t;
        c.Step(g, 0, 0, gfx, enabled);
        // The entry is written after the step, as sequence:frame, so "0:1" means frame 1 of
        // sequence 0.
        out.push_back(c.IsHidden() ? "-" : std::to_string(c.Sequence()) + ":" + std::to_string(c.Frame()));
    }
    return out;
}

}  // namespace

TEST(TownAnimations, TheControllerFollowsTheFirstSequencesParameterCount)
{
    const struct {
        std::size_t count;
        const char* type;
    } cases[] = {{0, nullptr}, {1, nullptr}, {2, "loop"},  {3, nullptr},  {4, "chain"}, {5, "random"},
                 {6, nullptr}, {7, "group"}, {8, nullptr}, {9, "repeat"}, {10, nullptr}};
    for (const auto& c : cases) {
        // All values are 1 and there are always two frames, so only the number of parameters can
        // decide the type.
        auto s = Sequence(std::vector<std::uint32_t>(c.count, 1), 2);
        auto made = CreateAnimController(*s);
        // "loop" is what remains when a controller was made and none of the four casts fits; no
        // controller gives an empty name, which matches a null type in the table.
        std::string type = made == nullptr                                               ? ""
                           : dynamic_cast<CRepeatAnimController*>(made.get()) != nullptr ? "repeat"
                           : dynamic_cast<CGroupAnimController*>(made.get()) != nullptr  ? "group"
                           : dynamic_cast<CRandomAnimController*>(made.get()) != nullptr ? "random"
                           : dynamic_cast<CChainAnimController*>(made.get()) != nullptr  ? "chain"
                                                                                         : "loop";
        EXPECT_EQ(type, c.type ? c.type : "") << c.count;
        if (made) {
            EXPECT_TRUE(made->IsIdle());
            EXPECT_TRUE(made->IsHidden());
        }
    }
}

TEST(TownAnimations, AFourFrameLoopFollowsItsTimelineForwardsAndBack)
{
    Clock clock;
    for (const bool pingPong : {false, true}) {
        const TFrameSets g = Group({});
        TFrameSets seqs;
        seqs.push_back(Sequence({100, pingPong ? 1u : 0u}, 4));
        CAnimPlayer p;
        const std::uint32_t t = 5000;
        g_now = t;
        p.Start(*seqs[0]);
        EXPECT_EQ(p.PlayState(), CAnimPlayer::STARTED);
        struct Step {
            std::uint32_t at;
            int frame;
            int state;
        };
        // State 1 reports a new frame, 0 no change and 2 the end. The step at +250 skips frame 1,
        // as 250 / 100 = 2, and the next change is due 100 ms after that step, at +350, not at
        // +300.
        std::vector<Step> steps = {{t, 0, 1}, {t + 99, 0, 0}, {t + 250, 2, 1}, {t + 349, 2, 0}, {t + 350, 3, 1}};
        if (!pingPong) {
            steps.push_back({t + 450, 3, 2});
        } else {
            // Bit 0x80 marks the way back. The last frame is held for a second 100 ms, from +450
            // to +550, before frame 2 returns; the end is again a plain 2, without the bit.
            steps.insert(steps.end(), {{t + 450, 3, 0x81},
                                       {t + 549, 3, 0x80},
                                       {t + 550, 2, 0x81},
                                       {t + 650, 1, 0x81},
                                       {t + 750, 0, 0x81},
                                       {t + 850, 0, 2}});
        }
        for (const Step& s : steps) {
            g_now = s.at;
            EXPECT_EQ(p.Advance(*seqs[0]), s.state) << pingPong << " at +" << s.at - t;
            EXPECT_EQ(p.Frame(), s.frame) << pingPong << " at +" << s.at - t;
        }
    }
}

TEST(TownAnimations, ALoopStartsAgainAndStopsWhenDisabled)
{
    Clock clock(0);
    TFrameSets g;
    g.push_back(Sequence({100, 0}, 2));
    CAnimController c;
    // Idle and hidden after Reset: the first step starts it, then frames follow by time.
    EXPECT_EQ(Shown(c, g, {0, 0, 100, 200, 200, 300}),
              (std::vector<std::string>{"0:0", "0:0", "0:1", "0:1", "0:0", "0:0"}));
    // The second run started at 200, so at 350 it is 150 ms old and shows frame 1. The step at 300
    // still gave frame 0, because the first advance after a start reports the first frame.
    EXPECT_EQ(Shown(c, g, {350}), (std::vector<std::string>{"0:1"}));
    // Disabled: a step whose advance is 0 changes nothing; the next one hides it; an idle one
    // never starts.
    EXPECT_EQ(Shown(c, g, {449, 450, 500, 600}, false), (std::vector<std::string>{"0:1", "-", "-", "-"}));
    EXPECT_TRUE(c.IsIdle());
}

TEST(TownAnimations, ARepeatPlaysItsSequenceThreeTimesThenPausesAndSwitchesGroup)
{
    Clock clock(0);
    std::srand(1);
    // Sequence 0 of group 0 (p7 = 3 repeats, then group 1 after a 1000 ms pause); sequence 1 of
    // group 1. The chance divisor 1 always chooses.
    TFrameSets g;
    // p5 is the sequence's own group and p6 the one to follow, so the two sequences point at each
    // other: 0 then 1, and 1 then 0.
    g.push_back(Sequence({100, 0, 500, 1, 1000, 0, 1, 3, 0}, 2));
    g.push_back(Sequence({100, 0, 500, 1, 1000, 1, 0, 1, 0}, 2));
    CRepeatAnimController c;
    g_now = 0;
    CTownObjectGfx gfx;
    c.Step(g, 0, 0, gfx, true);
    EXPECT_EQ(c.Sequence(), 0);
    EXPECT_EQ(c.RepeatsLeft(), 3);
    int finished = 0;
    std::uint32_t t = 0;
    // Each run: started, advanced to frame 1, finished; repeats restart it at once.
    while (!c.IsIdle() && t < 5000) {
        t += 100;
        g_now = t;
        const int before = c.RepeatsLeft();
        c.Step(g, 0, 0, gfx, true);
        // A run's end shows as a changed repeat count or, for the last run, as idleness; joined by
        // "or", a step with both counts once.
        if (c.RepeatsLeft() != before || c.IsIdle())
            ++finished;
    }
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(c.Group(), 1);
    // The pause is counted from the step that ended the last run, and t still holds that time.
    EXPECT_EQ(c.NextTime(), t + 1000);
    // Nothing starts before the pause is over; then group 1's only sequence.
    g_now = t + 999;
    c.Step(g, 0, 0, gfx, true);
    EXPECT_TRUE(c.IsIdle());
    g_now = t + 1000;
    c.Step(g, 0, 0, gfx, true);
    EXPECT_FALSE(c.IsIdle());
    EXPECT_EQ(c.Sequence(), 1);
}

TEST(TownAnimations, BrokenParametersNeitherDivideByZeroNorLeaveTheGroup)
{
    Clock clock(0);
    std::srand(7);
    CTownObjectGfx gfx;
    // p0 = 0 and p3 = 0 in every type; a chain whose next sequence is past the group; a group
    // whose sequences name a group none belongs to; sequences without frames.
    const std::vector<std::vector<std::uint32_t>> params = {
        {0, 0}, {0, 0, 9, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 7}, {0, 1, 0, 0, 0, 0, 7, 0, 0}};
    for (const auto& p : params)
        for (const int frames : {0, 1, 3}) {
            TFrameSets g;
            g.push_back(Sequence(p, frames));
            g.push_back(Sequence(p, frames));
            auto c = CreateAnimController(*g[0]);
            ASSERT_NE(c, nullptr);
            // Steps of 37 ms fall between round frame times, and one controller lives through all
            // of them, so it meets starts, ends and restarts.
            for (std::uint32_t t = 0; t < 2000; t += 37) {
                g_now = t;
                c->Step(g, 0, 0, gfx, true);
                // The cast turns a negative index into a huge number, so this one comparison
                // catches both ends of the range.
                ASSERT_LT(static_cast<std::size_t>(c->Sequence()), g.size()) << p.size();
                // Without frames no index could be below the count, so the frame is checked only
                // where one exists and is shown.
                if (frames > 0 && !c->IsHidden()) {
                    ASSERT_LT(c->Frame(), frames) << p.size();
                }
            }
        }
}

TEST(TownAnimations, ARandomControllerWaitsOnItsFirstFrameUntilTheRollSucceeds)
{
    Clock clock(0);
    CTownObjectGfx gfx;
    TFrameSets g;
    // Divisor 32768: rand() below it never divides evenly except at 0.
    g.push_back(Sequence({100, 0, 250, 32768, 0}, 3));
    CRandomAnimController c;
    std::srand(3);
    g_now = 0;
    c.Step(g, 0, 0, gfx, true);
    // The result of the first roll depends on the library's rand(), so the waiting state is
    // checked only if that roll failed.
    if (c.IsIdle()) {
        EXPECT_FALSE(c.IsHidden()) << "the current sequence's frame shows while it waits";
        EXPECT_EQ(c.NextTime(), 250u);
        // One millisecond early: a failed roll here would move the next time to 249 + 250 = 499,
        // so an unchanged 250 shows that none took place.
        g_now = 249;
        c.Step(g, 0, 0, gfx, true);
        EXPECT_EQ(c.NextTime(), 250u) << "no roll before the wait is over";
    }
}

TEST(TownAnimations, ATreeFileStopsReadingAtItsFirstKindFourBlock)
{
    NTestSupport::CVelHarness h;
    SLetFile f;
    f.id = 3;
    f.typeCode = 5;
    f.image = {0, 0, 34, 40};
    f.footprintA = f.footprintB = 1;
    f.classValues = {2};
    f.slices = {{0, 0, 34, 40}};
    f.texture = "let/tex/none.png";
    // The order matters: one kind-3 block stands before the kind-4 block, and another with two
    // rectangles after it, so the size of listA[1] tells which was read last.
    f.blocks = {{3, {100, 0}, 0, 0, {{0, 0, 5, 5}}, ""},
                {4, {100, 0}, 0, 0, {{0, 0, 5, 5}}, ""},
                {3, {100, 0}, 0, 0, {{0, 0, 5, 5}, {5, 0, 5, 5}}, ""},
                {0, {}, 0, 0, {{0, 0, 9, 9}}, ""}};
    const std::string bytes = WriteLetFile(f);
    CTreeObject tree;
    CTownObjectGfx gfx;
    // The texture is not in the archive: the file reads all the same.
    tree.ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), gfx);
    ASSERT_EQ(gfx.id, 3);
    ASSERT_EQ(gfx.listA.size(), 2u);
    EXPECT_EQ(gfx.listA[1].size(), 1u) << "only the first kind-3 block";
    EXPECT_EQ(gfx.shadow, nullptr) << "blocks after kind 4 are passed over";
    // Any other object reads them all.
    CGenericTownObject other;
    CTownObjectGfx all;
    other.ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), all);
    ASSERT_EQ(all.listA.size(), 3u);
    // Two, not 1 + 2 = 3: the later kind-3 block replaces the earlier one's rectangles.
    EXPECT_EQ(all.listA[1].size(), 2u);
    EXPECT_EQ(all.listA[2].size(), 1u);
    EXPECT_NE(all.shadow, nullptr);
}

TEST(TownAnimations, ACannonTowerShowsTheModelPartsOfItsProgress)
{
    NTestSupport::CVelHarness h;
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    ASSERT_NE(f, nullptr);
    auto node = [&](const std::string& name, int type, NVantorra::ITransformationNode* parent) {
        auto* n = static_cast<NVantorra::ITransformationNode*>(f->Create(type));
        n->SetName(name.c_str());
        f->Attach(n, parent);
        return n;
    };
    NVantorra::ITransformationNode* root = f->WorldRoot();
    // Draw gets only coordinates, so the names tie these nodes to the tower: 40 and 80 match the
    // Draw call below, and the suffix tells the parts apart.
    auto* top = node("Object_40_80", NVantorra::OBJ_TRANSFORMATION, root);
    auto* one = node("Object_40_80_1", NVantorra::OBJ_TRANSFORMATION, root);
    auto* two = node("Object_40_80_2", NVantorra::OBJ_TRANSFORMATION, root);
    auto* spray = node("Object_40_80_3", NVantorra::OBJ_TRANSFORMATION, root);
    auto* s3 = node("polySurfaceShape3", NVantorra::OBJ_GEOMETRY, top);
    auto* s2 = node("polySurfaceShape2", NVantorra::OBJ_GEOMETRY, one);
    auto* s1 = node("polySurfaceShape1", NVantorra::OBJ_GEOMETRY, two);
    auto* gischt = node("GischtShape", NVantorra::OBJ_GEOMETRY, spray);
    // Hidden beforehand, so that the first Draw has to switch it on.
    gischt->SetVisible(false);
    CTownObject* tower = CreateTownObject(39, 0, false, 0);
    ASSERT_NE(tower, nullptr);
    // Exactly one of the three shapes shows at a time: shape 2 below half, shape 1 from half on,
    // shape 3 when complete. 49 and 50 of 100 sit on either side of the change.
    const struct {
        int built, total;
        bool v3, v2, v1;
    } cases[] = {{30, 100, false, true, false},
                 {49, 100, false, true, false},
                 {50, 100, false, false, true},
                 {51, 100, false, false, true},
                 {100, 100, true, false, false}};
    for (const auto& c : cases) {
        tower->SetBuildProgress(c.built, c.total, 0, 0, 0);
        tower->Draw(40, 80, true);
        EXPECT_EQ(s3->IsVisible(), c.v3) << c.built;
        EXPECT_EQ(s2->IsVisible(), c.v2) << c.built;
        EXPECT_EQ(s1->IsVisible(), c.v1) << c.built;
        EXPECT_TRUE(gischt->IsVisible());
    }
    // A tower whose nodes are missing is passed over.
    tower->Draw(41, 80, true);
    DestroyTownObject(tower);
}
