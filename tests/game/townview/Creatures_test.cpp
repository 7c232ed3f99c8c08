/*
 * Drives the town view's creatures from file bytes to draw calls: loading models, choosing
 * classes, heading, walking, soldiers, shadows, the creature list, walker counts and sound
 * sources. A test typically writes a model into a test archive, loads it through the view into the
 * pool of its type code, adds creatures, moves a fake clock forward and updates. It then checks
 * positions, counts or the renderer calls recorded by the harness. Pools, class values, game
 * options, the towns and the sound manager outlive a single test, so the fixture or the test
 * itself puts back what it changes. Within a test the order matters: write, mount, load, then add.
 */
#include "OrvaneLogging.h"
#include "townview/CBuergerVerwaltung.h"
#include "townview/CCreatureClasses.h"
#include "townview/CCreatureList.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CreatureWriter.h"
#include "townview/LetWriter.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CWalkGrid.h"
#include "Simulation/Towns/CWalkerTargets.h"
#include "Src/VelLibEngine.h"
#include "services/CGameOptions.h"
#include "services/CSfxManager.h"
#include "support/PngWriter.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The one time source of the fixture's tests, in milliseconds. Nothing moves unless a test raises
// it, so elapsed times are exact; SetUp puts it back to 5000 because the tests leave it at
// different values.
std::uint32_t g_now = 5000;
// Handed to SetCreatureClock as a plain function, which is why the time itself has to be a global
// and not a fixture member.
std::uint32_t Now()
{
    return g_now;
}

// Builds a picture of one colour and returns the encoded bytes as a string, the form in which
// archive entries are written. The colour is ARGB, so 0x80000000 is half-transparent black.
std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

// A model of n directions with `frames` frames each (frame i at x = 16 i), 32 x 48 pixels
// standing on their foot point, and the actions given.
SCreatureFile Model(std::uint32_t code, std::uint32_t directions, std::uint32_t frames,
                    std::vector<SCreatureFile::SAction> actions, std::uint32_t speed = 300)
{
    // With the default frame rate of 10 a frame lasts 1000 / 10 = 100 ms. The tests of animation
    // and movement count on this value.
    SCreatureFile f;
    f.typeCode = code;
    f.speed = speed;
    f.frameRate = 10;
    f.actions = std::move(actions);
    f.shadowTexture = "lcr/tex/shadow.png";
    f.texture = "lcr/tex/body.png";
    for (std::uint32_t d = 0; d < directions; ++d) {
        std::vector<SCreatureFileFrame> row;
        for (std::uint32_t i = 0; i < frames; ++i) {
            SCreatureFileFrame fr;
            // The corners are inclusive: x1 = x0 + 31 makes a frame 32 pixels wide. The anchor is
            // in texture coordinates too, so the drawing offset comes out as x0 - anchorX = -16
            // and y0 - anchorY = -46 for each frame, wherever it lies in the texture.
            fr.x0 = 32 * i;
            fr.y0 = 48 * d;
            fr.x1 = fr.x0 + 31;
            fr.y1 = fr.y0 + 47;
            fr.anchorX = fr.x0 + 16;
            fr.anchorY = fr.y0 + 46;
            // The first four numbers are the shadow's place and size in its own texture, while the
            // last two are measured in the body's texture like the anchor. Relative to the anchor
            // the shadow therefore lies at (-8, -3).
            fr.shadow = {0, 0, 16, 6, fr.anchorX - 8, fr.anchorY - 3};
            row.push_back(fr);
        }
        f.directions.push_back(row);
    }
    return f;
}

// Runs a new reader over the bytes and returns its verdict. The template is the caller's, so one
// that is passed in twice also shows whether the second reading replaces what the first one left.
bool Read(const std::string& bytes, CCreatureTemplate& t)
{
    CCreatureReader reader;
    return ReadCreatureBytes(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), t);
}

// Gives each test a fresh simulation, the fake clock and an archive with the two textures that the
// models name. The creature pools and the roaming values are not cleared here; a test that depends
// on their size clears them itself or goes through a view's Reset.
struct Creatures : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"creatures"};
    // Taken when the fixture is constructed, before a test body can change the option, and written
    // back in TearDown.
    std::uint8_t detailWas = g_GameOptions.block.townDetail;

    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        g_now = 5000;
        SetCreatureClock(Now);
        // Large enough for the usual models: 8 frames of 32 pixels fill the width of 256, and 8
        // directions of 48 rows end at row 384 of 512.
        archive.Write("lcr/tex/body.png", Png(256, 512, 0xFF804020));
        archive.Write("lcr/tex/shadow.png", Png(16, 6, 0x80000000));
        ASSERT_TRUE(archive.Mount());
    }
    void TearDown() override
    {
        // The sound effects hear no town of a view that has gone.
        GetSfxManager().SetSourceProvider(nullptr);
        // The clock function belongs to this test program, so the creatures must not keep it after
        // the fixture is gone.
        SetCreatureClock(nullptr);
        g_GameOptions.block.townDetail = detailWas;
        NSimFixtures::Reset();
    }
    // Writes the file and loads it into its class through the view.
    void Load(CLightningView& view, const std::string& name, const SCreatureFile& f)
    {
        // The archive is mounted again after the write, before the view looks for the new entry. A
        // failing ASSERT leaves only this helper, not the calling test, so the name in the message
        // is what identifies the file.
        archive.Write(name, WriteCreatureFile(f));
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(view.LoadCreatureFile(name.c_str())) << name;
    }
};

// A route set whose routes walk through the scripted points (route coordinates) one by one.
struct ScriptedRoutes : CWalkerTargets {
    // The route set is built on the walker grid with a handle that names no town, since the places
    // come from the script and not from a town's targets.
    ScriptedRoutes() : CWalkerTargets(GetWalkerGrid(), CStadtHandle()) {}
    std::vector<SGridPos> points;
    // Index of the next point to hand out. All routes of one set share it, so the script suits one
    // walker at a time; a second NewRoute starts it over.
    std::size_t next = 0;
    int steps = 0;
    // Owns the routes. RemoveRoute does nothing, so a route pointer held by a walker stays valid
    // as long as this set exists.
    std::vector<std::unique_ptr<CWalkerRoute>> routes;
    CWalkerRoute* NewRoute(std::uint8_t kind, std::uint32_t, bool) override
    {
        // The route starts on the first point, or at (120, 120) without a script. The single
        // default step is a filler: StepWalker takes the movement from the points, not from the
        // route's steps. As point 0 is already used, the first step goes to point 1.
        routes.push_back(std::make_unique<CWalkerRoute>(kind));
        routes.back()->SetPosition(points.empty() ? SGridPos{120, 120} : points[0]);
        routes.back()->SetSteps({SGridPos{}});
        next = 1;
        return routes.back().get();
    }
    bool StepWalker(CWalkerRoute& route) override
    {
        // Running out of points is how a route ends. Because NewTarget returns false as well, a
        // walker at that moment has nowhere else to go and leaves the view. Without points this
        // happens at the first step.
        if (next >= points.size())
            return false;
        ++steps;
        route.SetPosition(points[next++]);
        return true;
    }
    void SkipSteps(CWalkerRoute&, std::uint32_t) override {}
    bool NewTarget(CWalkerRoute&, std::uint32_t) override { return false; }
    void RemoveRoute(CWalkerRoute*) override {}
};

}  // namespace

// ---- the file ----------------------------------------------------------------------------------

TEST_F(Creatures, AFileReadsIntoItsTemplate)
{
    // Two actions that differ only in their number, 2 and 5, so that the check of the second one
    // shows that the number is read from the third word of an action.
    SCreatureFile f = Model(7, 8, 1, {{0, 0, 2}, {0, 0, 5}});
    f.directions[0][0].x0 = 10;
    f.directions[0][0].y0 = 20;
    f.directions[0][0].x1 = 41;
    f.directions[0][0].y1 = 67;
    f.directions[0][0].anchorX = 26;
    f.directions[0][0].anchorY = 65;
    // Frame 0 gets values of its own, so that no expected number can come from the defaults. The
    // anchor is (26, 65): the body's offset is 10 - 26 = -16 and 20 - 65 = -45, the shadow's 20 -
    // 26 = -6 and 62 - 65 = -3.
    f.directions[0][0].shadow = {1, 2, 16, 6, 20, 62};
    f.subRectFlag = 1;
    // The template keeps nothing of these that the test asks for, but they stand in the file
    // before the main texture's name. The reader has to step over them by the right length, or the
    // main texture below would not be found.
    f.directions[1][0].subRects = {1, 2, 3, 4, 5, 6, 7, 8};
    f.trailingGroups = 2;
    CCreatureTemplate t;
    ASSERT_TRUE(Read(WriteCreatureFile(f), t));
    EXPECT_EQ(t.typeCode, 7u);
    EXPECT_EQ(t.speed, 300u);
    EXPECT_EQ(t.frameTime, 100u);
    ASSERT_EQ(t.directions, 8u);
    const SCreatureFrame* fr = t.Frame(0, 0);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->x, 10);
    EXPECT_EQ(fr->y, 20);
    // 41 - 10 + 1 = 32 and 67 - 20 + 1 = 48, as the file's corners are inclusive.
    EXPECT_EQ(fr->width, 32);
    EXPECT_EQ(fr->height, 48);
    EXPECT_EQ(fr->offsetX, -16);
    EXPECT_EQ(fr->offsetY, -45);
    const SCreatureFrame* shadow = t.ShadowFrame(0, 0);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->x, 1);
    EXPECT_EQ(shadow->offsetX, -6);
    EXPECT_EQ(shadow->offsetY, -3);
    EXPECT_TRUE(t.tintFrames.empty());
    EXPECT_TRUE(t.mainTexture);
    EXPECT_TRUE(t.shadowTexture);
    ASSERT_EQ(t.actions.size(), 2u);
    EXPECT_EQ(t.actions[1].number, 5u);
    // Version 7 carries the tint word; with a tint texture every frame has a tint part.
    f.version = 7;
    f.tintTexture = "lcr/tex/body.png";
    f.directions[0][0].tint = {5, 6, 7, 8, 30, 60};
    ASSERT_TRUE(Read(WriteCreatureFile(f), t));
    // The tint part is 7 wide and placed from the same anchor: 30 - 26 = 4 and 60 - 65 = -5.
    ASSERT_NE(t.TintFrame(0, 0), nullptr);
    EXPECT_EQ(t.TintFrame(0, 0)->width, 7);
    EXPECT_EQ(t.TintFrame(0, 0)->offsetX, 4);
    EXPECT_EQ(t.TintFrame(0, 0)->offsetY, -5);
    // The version stays 7 and the frame keeps its tint values, but without a texture name there
    // are no tint parts. As the same template is read into again, this also shows that the parts
    // of the previous reading do not linger.
    f.tintTexture.clear();
    ASSERT_TRUE(Read(WriteCreatureFile(f), t));
    EXPECT_TRUE(t.tintFrames.empty());
    // A missing main texture: false, the rest read.
    f.texture = "lcr/tex/missing.png";
    // The result alone does not tell a refused file from a missing picture: here it is false too,
    // yet the 8 directions are there. A refused file leaves the template empty, as the refusal
    // test below checks.
    EXPECT_FALSE(Read(WriteCreatureFile(f), t));
    EXPECT_EQ(t.directions, 8u);
    EXPECT_FALSE(t.mainTexture);
}

TEST_F(Creatures, TheFrameTimeFollowsTheRate)
{
    // The time is 1000 / rate in whole milliseconds, never below 1: 8 gives 125, 999 gives 1, and
    // 1001 would give 0 but is raised to 1. A rate of 0 also gives 1 and must not be divided by.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 1},   {1, 1000}, {8, 125},
                                                             {999, 1}, {1000, 1}, {1001, 1}};
    for (const auto& [rate, time] : cases) {
        SCreatureFile f = Model(4, 1, 1, {});
        f.frameRate = rate;
        CCreatureTemplate t;
        Read(WriteCreatureFile(f), t);
        EXPECT_EQ(t.frameTime, time) << rate;
    }
}

TEST_F(Creatures, EveryRefusalLeavesTheTemplateEmpty)
{
    // The undamaged file from which most cases are made by changing one value. Its layout must
    // stay as it is: another action, class value or shadow name would move the offsets below.
    const std::string good = WriteCreatureFile(Model(7, 2, 2, {{0, 1, 2}}));
    // Offsets in the good file: header 29, class block 8, actions 4 + 12, shadow word 4 + its
    // name (19 bytes), direction 0's frame count at 76.
    const std::size_t actionsAt = 37, shadowAt = 53, framesAt = 76;
    // Overwrites four bytes with a little-endian word in a copy of the good file. 0x1000000
    // becomes 00 00 00 01, a count far beyond the file's few hundred bytes.
    auto with = [&](std::size_t at, std::uint32_t v) {
        std::string s = good;
        for (int i = 0; i < 4; ++i)
            s[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    SCreatureFile v7 = Model(7, 2, 2, {{0, 1, 2}});
    v7.version = 7;
    std::string badTint = WriteCreatureFile(v7);
    // In a version 7 file the tint word follows the shadow name, at 53 + 4 + 19 = 76, which is
    // where the good file has its first frame count. All four bytes become 0xff, the largest count
    // a word can hold.
    for (int i = 0; i < 4; ++i)
        badTint[shadowAt + 4 + 19 + std::size_t(i)] = static_cast<char>(0xff);
    SCreatureFile sub = Model(7, 2, 2, {{0, 1, 2}});
    sub.subRectFlag = 1;
    std::string badSub = WriteCreatureFile(sub);
    // The first frame's sub-rectangle count follows its anchor and shadow part (32 bytes).
    for (int i = 0; i < 4; ++i)
        badSub[framesAt + 4 + 32 + std::size_t(i)] = static_cast<char>(0x40);
    // One trailing group, undamaged here; the same file is read once more at the end as proof that
    // such a group is accepted.
    SCreatureFile groups = Model(7, 2, 2, {{0, 1, 2}});
    groups.trailingGroups = 1;
    std::string badGroup = WriteCreatureFile(groups);
    // The file's last word belongs to that group. With 0x7f in its low byte the group announces
    // blocks that the file does not contain.
    badGroup[badGroup.size() - 4] = static_cast<char>(0x7f);
    struct SCase {
        const char* what;
        std::string bytes;
    };
    // Each case names the damaged field, and the text is printed when its check fails. The refused
    // versions 5 and 8 lie on either side of the accepted ones. Two frame counts are tried, since
    // 256 is refused as a number while 200 is refused because the data for so many frames is not
    // there.
    const SCase cases[] = {
        {"first byte",
         [&] {
             std::string s = good;
             s[0] = 1;
             return s;
         }()},
        {"version 5",
         [&] {
             std::string s = good;
             s[1] = 5;
             return s;
         }()},
        {"version 8",
         [&] {
             std::string s = good;
             s[1] = 8;
             return s;
         }()},
        {"header cut", good.substr(0, 28)},
        {"no directions", with(20, 0)},
        {"three directions", with(20, 3)},
        {"128 directions", with(20, 128)},
        {"class block past the end", with(29, 0x10000000)},
        {"actions past the end", with(actionsAt, 0x1000000)},
        {"shadow name past the end", with(shadowAt, 0x1000000)},
        {"tint name past the end", badTint},
        {"256 frames", with(framesAt, 256)},
        {"frames past the end", with(framesAt, 200)},
        {"sub-rectangles past the end", badSub},
        {"main name past the end", with(good.size() - 8 - 20, 0x1000000)},
        {"groups past the end", with(good.size() - 4, 0x1000000)},
        {"group blocks past the end", badGroup},
        {"last byte cut", good.substr(0, good.size() - 1)},
    };
    // A new template for each case, so what is found in it can only come from this reading. The
    // late cases, such as the missing last byte, matter most: nearly the whole file is in order
    // and still nothing of it may stay behind.
    for (const SCase& c : cases) {
        CCreatureTemplate t;
        EXPECT_FALSE(Read(c.bytes, t)) << c.what;
        EXPECT_TRUE(t.IsEmpty()) << c.what;
        EXPECT_TRUE(t.frames.empty() && t.actions.empty() && !t.mainTexture) << c.what;
    }
    // The counterproof: the undamaged files are accepted, so the refusals above come from the
    // damage and not from the way the files are built.
    CCreatureTemplate t;
    EXPECT_TRUE(Read(good, t));
    EXPECT_TRUE(Read(WriteCreatureFile(groups), t));
}

TEST_F(Creatures, APoolTakesTemplatesUpToItsCapAndAFullPoolRefusesTheNextFile)
{
    // Output of NewPoolTemplate, the place of the new template in its pool. It is a byte, so the
    // pool's cap has to keep the places within that range. Without a pool there is no template at
    // all.
    std::uint8_t index = 0;
    EXPECT_EQ(NewPoolTemplate(nullptr, index), nullptr);
    CreatureTemplatePool pool;
    // Stops one short of the cap, so that the next call takes the last place, MAX_TEMPLATES - 1,
    // and the one after it has to be refused without changing the count.
    while (pool.Count() < CreatureTemplatePool::MAX_TEMPLATES - 1)
        pool.Add();
    ASSERT_NE(NewPoolTemplate(&pool, index), nullptr);  // the last one below the cap
    EXPECT_EQ(index, CreatureTemplatePool::MAX_TEMPLATES - 1);
    EXPECT_EQ(NewPoolTemplate(&pool, index), nullptr);  // at the cap
    EXPECT_EQ(pool.Count(), CreatureTemplatePool::MAX_TEMPLATES);

    // A roaming creature's file, which loads into an empty pool, is refused by the full one
    // before it is read: its class values stay as they were.
    CreaturePool(14)->Clear();
    // The class values are a list shared by all roaming creatures, filled alongside pool 14. Both
    // are emptied together, before and after, so that places in the one keep matching places in
    // the other.
    RoamingValues().clear();
    SCreatureFile roamer = Model(14, 8, 1, {{0, 0, 0}});
    roamer.classValues = {0xffff0010u, 20, 3, 40, 8};
    archive.Write("lcr/r.lcr", WriteCreatureFile(roamer));
    ASSERT_TRUE(archive.Mount());
    // LoadTemplate fills the shared pool of the class, not the object, which is why a second
    // object meets the same pool and the state the first one left.
    CRoamingCreature first;
    ASSERT_TRUE(first.LoadTemplate("lcr/r.lcr"));
    ASSERT_EQ(RoamingValues().size(), 1u);
    while (CreaturePool(14)->Count() < CreatureTemplatePool::MAX_TEMPLATES)
        CreaturePool(14)->Add();
    CRoamingCreature late;
    // If the file were read before the cap is checked, its class values would be appended with no
    // template to go with them, and the list would be one longer than expected here.
    EXPECT_FALSE(late.LoadTemplate("lcr/r.lcr"));
    EXPECT_EQ(RoamingValues().size(), 1u);
    EXPECT_EQ(CreaturePool(14)->Count(), CreatureTemplatePool::MAX_TEMPLATES);
    CreaturePool(14)->Clear();
    RoamingValues().clear();
}

TEST_F(Creatures, FilesOfOneCodeFillItsPoolInLoadingOrder)
{
    CLightningView view;
    // The speeds 100, 200 and 300 serve as marks: they show which file landed at which place in
    // the pool.
    for (int i = 0; i < 3; ++i)
        Load(view, "lcr/w" + std::to_string(i) + ".lcr", Model(7, 8, 1, {{0, 0, 2}}, 100u + 100u * std::uint32_t(i)));
    SCreatureFile roamer = Model(14, 8, 1, {{0, 0, 0}});
    roamer.classValues = {0xffff0010u, 20, 3, 40, 8};
    Load(view, "lcr/r.lcr", roamer);
    ASSERT_EQ(CreaturePool(7)->Count(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CreaturePool(7)->Get(i)->speed, 100 + 100 * i);
    ASSERT_EQ(RoamingValues().size(), 1u);
    // The first class value is 0xffff0010, and the altitude comes from its low 16 bits: 0x0010 =
    // 16. The upper half does not reach it. The fourth value, 40, is the start of the countdown.
    EXPECT_EQ(RoamingValues()[0].altitudeBase, 16);
    EXPECT_EQ(RoamingValues()[0].countdownStart, 40);
    // A code without a class gives no prototype.
    archive.Write("lcr/none.lcr", WriteCreatureFile(Model(10, 8, 1, {})));
    ASSERT_TRUE(archive.Mount());
    EXPECT_FALSE(view.LoadCreatureFile("lcr/none.lcr"));
    EXPECT_FALSE(view.LoadCreatureFile("lcr/absent.lcr"));
    // Three files of code 7 and the roaming one. Neither the code without a class nor the absent
    // file may leave a prototype behind.
    EXPECT_EQ(view.Prototypes().size(), 4u);
    // Reset empties the shared pools and class values as well as the view's own lists, so files
    // loaded afterwards count from 0 again.
    view.Reset();
    EXPECT_EQ(CreaturePool(7)->Count(), 0u);
    EXPECT_TRUE(RoamingValues().empty());
}

// ---- classes and the factory -------------------------------------------------------------------

TEST_F(Creatures, TheFactoryKnowsThirtySevenClasses)
{
    int classes = 0;
    // Runs past 255 on purpose: a code cut down to a byte would turn 258 into 2 and create a
    // creature where none belongs. The classes are 2 to 39 without 10, that is 38 - 1 = 37.
    for (std::uint32_t code = 0; code < 300; ++code) {
        std::unique_ptr<CCreature> c(CreateCreature(code));
        const bool expected = code >= 2 && code <= 39 && code != 10;
        ASSERT_EQ(c != nullptr, expected) << code;
        if (!c)
            continue;
        ++classes;
        // Codes 14 and 15 and the range 16 to 36 cannot be clicked. Of the codes from 16 upwards,
        // which are all stationary, just 37, 38 and 39 can.
        const bool pickable = code != 14 && code != 15 && !(code >= 16 && code <= 36);
        EXPECT_EQ(c->IsPickable(), pickable) << code;
        EXPECT_EQ(c->IsStationary(), code >= 16) << code;
        EXPECT_EQ(c->m_facing, 96);
        // A target of -1 stands for no target; the heading test uses the same value to see whether
        // a target was accepted.
        EXPECT_EQ(c->m_targetX, -1);
    }
    EXPECT_EQ(classes, 37);
}

TEST(CreatureDirections, TheFacingShowsTheNearestDirection)
{
    // A full turn is 256, so with 8 directions one step is 32 and the border lies at half of it:
    // 15 still shows direction 0, 16 already shows 1. Near the end it wraps: 250 + 16 = 266, which
    // is past 256 and gives 0 again. With 16 directions a step is 16. A count of 0 must give 0
    // without a division.
    const struct {
        std::uint32_t n;
        std::uint8_t facing;
        std::uint32_t index;
    } cases[] = {{8, 0, 0},   {8, 15, 0},  {8, 16, 1},  {8, 112, 4}, {8, 192, 6},
                 {8, 250, 0}, {16, 16, 1}, {1, 200, 0}, {0, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectionIndex(c.n, c.facing), c.index) << c.n << " " << int(c.facing);
}

TEST_F(Creatures, HeadingForATarget)
{
    CLightningView view;
    Load(view, "lcr/m8.lcr", Model(4, 8, 1, {{0, 0, 2}}));
    Load(view, "lcr/m16.lcr", Model(5, 16, 1, {{0, 0, 2}}));
    // Positions are fixed-point numbers with 16 fraction bits, so 100 << 16 is pixel 100.
    auto* walker = static_cast<CRouteWalker*>(view.AddCreature(100 << 16, 100 << 16, 0, 5, 0, 32, 0, nullptr));
    ASSERT_NE(walker, nullptr);
    // To (100, 50) after the 17 pixels to the right: facing 16 with 16 directions, 0 with 8.
    walker->HeadFor(walker->GetTemplate(), 100 << 16, 50 << 16);
    // From (100, 100) the way leads 17 right and 50 up, between 8 and 14 units from straight up
    // whether or not the rows are stretched to ground distance. In steps of 16 that is nearer to
    // 16 than to 0, in steps of 32 it is nearer to 0. The steps come from the template passed in,
    // not from the creature's own.
    EXPECT_EQ(walker->m_facing, 16);
    EXPECT_EQ(walker->m_targetX, 117 << 16);
    EXPECT_EQ(walker->m_targetY, 50 << 16);
    walker->HeadFor(CreaturePool(4)->Get(0), 100 << 16, 50 << 16);
    EXPECT_EQ(walker->m_facing, 0);
    // Speed 300 on the ground: 60 pixels of ground distance straight down take two seconds and
    // cover 60 k rows.
    walker->HeadFor(walker->GetTemplate(), (100 - 17) << 16, static_cast<std::int32_t>((100 + 60 * 21.0 / 34) * 65536));
    // The target's x is given as 83, so that adding 17 leads back to 100 and the way is straight
    // down. The screen shows 21 rows for 34 pixels of ground: 60 of ground are about 37 rows.
    // Speed counts tenths of a pixel a second, so 300 needs 2000 ms, and the vertical speed is in
    // fixed-point units per millisecond.
    EXPECT_EQ(walker->m_facing, 128);
    EXPECT_NEAR(walker->m_travelLeft, 2000, 1);
    EXPECT_NEAR(walker->m_vy * 2000 / 65536, 60 * 21.0 / 34, 0.01);
    // Targets off the map change nothing; the edges are tried at their bounds.
    const std::int32_t w = CLightningView::MAP_WIDTH << 16, hgt = CLightningView::MAP_HEIGHT << 16;
    const std::int32_t seventeen = 17 << 16;
    // The bounds hold for the target after the 17 pixels are added: x + 17 must be at least 0 and
    // less than the width, y at least 0 and less than the height. The steps of 1 are the smallest
    // fixed-point amount, 1/65536 of a pixel, so each pair of cases sits right on either side of a
    // bound.
    const struct {
        std::int32_t x, y;
        bool taken;
    } targets[] = {{-seventeen - 1, 0, false},
                   {-seventeen, 0, true},
                   {w - seventeen, 0, false},
                   {w - seventeen - 1, 0, true},
                   {0, -1, false},
                   {0, hgt, false},
                   {0, hgt - 1, true}};
    for (const auto& t : targets) {
        // Cleared before each case, because a refused target leaves the old one in place and would
        // look like an accepted one.
        walker->m_targetX = walker->m_targetY = -1;
        walker->HeadFor(walker->GetTemplate(), t.x, t.y);
        EXPECT_EQ(walker->m_targetX != -1, t.taken) << t.x << " " << t.y;
    }
    // A model without speed stands.
    SCreatureFile still = Model(11, 8, 1, {{0, 0, 2}}, 0);
    Load(view, "lcr/still.lcr", still);
    CCreature* dog = view.AddCreature(100 << 16, 100 << 16, 0, 11, 0, 32, 0, nullptr);
    dog->HeadFor(dog->GetTemplate(), 300 << 16, 100 << 16);
    EXPECT_EQ(dog->m_vx, 0.0f);
    // The time for the way must not come out as 0 when the speed is 0, or the standing animal
    // would count as having arrived at once. It is set very long instead.
    EXPECT_GT(dog->m_travelLeft, 1000000);
}

TEST_F(Creatures, AClickedCitizenSpeaksWithHisSoundAndAClickedAnimalCallsOut)
{
    CLightningView view;
    Load(view, "lcr/m8.lcr", Model(4, 8, 1, {{0, 0, 2}}));
    Load(view, "lcr/cat.lcr", Model(12, 8, 1, {{0, 0, 2}}));
    Load(view, "lcr/maid.lcr", Model(9, 8, 1, {{0, 0, 2}}));
    // Counts the calls that ask for a citizen's remark to be shown. The object is declared after
    // the view and so is destroyed before it, which makes the SetHooks(nullptr) at the end
    // necessary.
    struct CHooks : ITownViewHooks {
        int remarks = 0;
        void ShowCitizenRemark(int, int) override { ++remarks; }
    } hooks;
    view.SetHooks(&hooks);
    CCreature* citizen = view.AddCreature(100 << 16, 100 << 16, 0, 4, 0, 32, 0, nullptr);
    CCreature* far = view.AddCreature(400 << 16, 300 << 16, 0, 4, 0, 32, 0, nullptr);
    CCreature* cat = view.AddCreature(600 << 16, 300 << 16, 0, 12, 0, 32, 0, nullptr);
    CCreature* maid = view.AddCreature(800 << 16, 300 << 16, 0, 9, 0, 32, 0, nullptr);
    for (CCreature* c : {citizen, far, cat, maid}) {
        ASSERT_NE(c, nullptr);
        // The view picks a creature only while this is set, as the check with the same point
        // further down shows.
        c->SetPickable(true);
    }
    const SCreatureFrame* frame = citizen->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    // The frame's box, its edges included; one pixel outside is no hit.
    const float left = float(citizen->PixelX() + frame->offsetX), top = float(citizen->PixelY() + frame->offsetY);
    EXPECT_EQ(view.PickCreature(left, top), citizen);
    // Left plus width is still a hit, so the box is one pixel wider and higher than the picture
    // itself.
    EXPECT_EQ(view.PickCreature(left + frame->width, top + frame->height), citizen);
    EXPECT_EQ(view.PickCreature(left - 1, top), nullptr);
    citizen->SetPickable(false);
    EXPECT_EQ(view.PickCreature(left, top), nullptr) << "not pickable";
    citizen->SetPickable(true);
    // Empties the list of requested sounds, which outlives the tests, so that the three rows
    // expected below come from these clicks.
    GetSfxManager().ClearRequestedRows();
    view.CreatureClicked(*citizen, 10, 20);
    EXPECT_EQ(citizen->m_selected, 1u);
    EXPECT_EQ(view.RemarkCreature(), citizen);
    EXPECT_EQ(view.RemarkText(), CLightningView::DEFAULT_REMARK);
    EXPECT_EQ(hooks.remarks, 1);
    view.CreatureClicked(*maid, 10, 20);
    view.CreatureClicked(*cat, 10, 20);
    // In the order of the clicks: 92 for the citizen of code 4, 93 for code 9 and 95 for the cat.
    // The cat brings no remark, so the remark stays with the creature clicked before it.
    EXPECT_EQ(GetSfxManager().GetRequestedRows(), (std::vector<int>{92, 93, 95}));
    EXPECT_EQ(hooks.remarks, 2) << "an animal only calls out";
    EXPECT_EQ(view.RemarkCreature(), maid);
    view.SetHooks(nullptr);
}

// A click that finds no citizen says where the citizen nearest to it shows at that moment (an
// animal nearer to it does not count), so that whoever wants to click him can try again there.
TEST_F(Creatures, AClickOffEveryCitizenSaysWhereTheNearestOneShows)
{
    CLightningView view;
    Load(view, "lcr/m8.lcr", Model(4, 8, 1, {{0, 0, 2}}));
    Load(view, "lcr/cat.lcr", Model(12, 8, 1, {{0, 0, 2}}));
    view.SetSize(1024, 768);
    // Returns the last matching line, because the log also holds the misses of earlier clicks. The
    // file is opened anew on each call to see what was written since.
    const auto logged = [] {
        std::ifstream in(NOrvane::Log().GetPath());
        std::string line, last;
        while (std::getline(in, line))
            if (line.find("TownView: no citizen at") != std::string::npos)
                last = line;
        return last;
    };
    view.PickAt(500, 300, 0);
    EXPECT_NE(logged().find("TownView: no citizen at 500 300, none in the view"), std::string::npos) << logged();
    // Each stands at a point of the display (the cat just beside the click, off its picture).
    const auto at = [&](float x, float y, int kind) {
        // Converts a point of the display into a map place, the zoom being map pixels per display
        // pixel. The fraction is dropped before the shift, so a creature can stand up to one map
        // pixel beside the point asked for.
        const auto fixed = [](float v) { return static_cast<std::int32_t>(v) << 16; };
        return view.AddCreature(fixed(view.m_visLeft + x * view.m_zoom), fixed(view.m_visTop + y * view.m_zoom), 0,
                                kind, 0, 32, 0, nullptr);
    };
    // From the click at (500, 300) the first citizen is about 316 pixels away, the other about 566
    // and the cat 60. The cat would win if animals counted.
    CCreature* citizen = at(200, 200, 4);
    CCreature* far = at(900, 700, 4);
    CCreature* cat = at(440, 300, 12);
    for (CCreature* c : {citizen, far, cat}) {
        ASSERT_NE(c, nullptr);
        c->SetPickable(true);
    }
    view.PickAt(500, 300, 0);
    float x = 0, y = 0;
    ASSERT_TRUE(view.CitizenOnScreen(*citizen, x, y));
    EXPECT_FALSE(view.CitizenOnScreen(*cat, x, y)) << "an animal answers no citizen's click";
    // Asked again because the refused call for the cat was given the same x and y, and the text
    // below must be built from the citizen's place.
    ASSERT_TRUE(view.CitizenOnScreen(*citizen, x, y));
    const std::string expected =
        "TownView: no citizen at 500 300, the nearest at " + std::to_string(int(x)) + " " + std::to_string(int(y));
    EXPECT_NE(logged().find(expected), std::string::npos) << logged();
    // A click on him finds him and logs no miss.
    const std::string before = logged();
    // The line before the click is kept for comparison: a miss at the new point would have other
    // coordinates and so would change the last line.
    GetSfxManager().ClearRequestedRows();
    view.PickAt(x, y, 0);
    EXPECT_EQ(citizen->m_selected, 1u);
    EXPECT_EQ(logged(), before);
}

TEST_F(Creatures, ActionsPlayByTheirMode)
{
    CLightningView view;
    // Frames 0-7 in every direction; action 3 runs over 2-5, action 4 over 0-3.
    Load(view, "lcr/a.lcr", Model(15, 8, 8, {{2, 5, 3}, {0, 3, 4}, {0, 7, 6}}));
    auto* c = static_cast<CPooledCreature*>(view.AddCreature(100 << 16, 100 << 16, 5, 15, 0, 0, 0, nullptr));
    ASSERT_NE(c, nullptr);
    const CCreatureTemplate* t = c->GetTemplate();
    // Starts an action and returns the frames shown, the first one included, moving the clock by
    // exactly one frame time for each. The upper three bits of the action are its mode and the
    // lower five its number.
    auto play = [&](std::uint8_t action, int n) {
        std::vector<int> shown;
        c->m_frame = c->m_animation.SetAction(t, action);
        shown.push_back(c->m_frame);
        for (int i = 1; i < n; ++i) {
            g_now += t->frameTime;
            c->m_frame = c->m_animation.Advance(t, *c, nullptr);
            shown.push_back(c->m_frame);
        }
        return shown;
    };
    // 0x80 plays once and holds the end, 0x40 goes back and forth and shows each end twice, 0x20
    // runs backwards and starts over. With all three set, 0x80 outranks 0x40: action 4 runs
    // backwards from 3 to 0 and stays there. Without a mode the action repeats from its first
    // frame.
    EXPECT_EQ(play(0x80 | 3, 7), (std::vector<int>{2, 3, 4, 5, 5, 5, 5}));
    EXPECT_EQ(play(0x40 | 3, 10), (std::vector<int>{2, 3, 4, 5, 5, 4, 3, 2, 2, 3}));
    EXPECT_EQ(play(0x20 | 4, 6), (std::vector<int>{3, 2, 1, 0, 3, 2}));
    EXPECT_EQ(play(0xE0 | 4, 6), (std::vector<int>{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(play(3, 6), (std::vector<int>{2, 3, 4, 5, 2, 3}));
    // A missing action changes nothing.
    EXPECT_EQ(c->m_animation.SetAction(t, 9), 255);
    // The return value 255 means that there is no such action; the one that played before, 3, goes
    // on.
    EXPECT_EQ(c->m_animation.m_currentAction, 3);
    // Nothing happens before the frame time is up; action 6 runs at double speed.
    c->m_frame = c->m_animation.SetAction(t, 6);
    // One millisecond short of the first frame time of 100, so neither the frame nor the countdown
    // may change.
    g_now += t->frameTime - 1;
    std::uint8_t countdown = 0;
    EXPECT_EQ(c->m_animation.Advance(t, *c, &countdown), 0);
    EXPECT_EQ(countdown, 0);
    g_now += 1;
    c->m_frame = c->m_animation.Advance(t, *c, &countdown);
    EXPECT_EQ(c->m_frame, 1);
    // The countdown goes down by one with the new frame, and as a byte 0 - 1 becomes 255. The
    // caller has to look for 0 before it steps, not after.
    EXPECT_EQ(countdown, 255);
    // The double speed applies from here on, 100 / 2 = 50 ms. The first frame still stood for the
    // full time, as the check 99 ms after the start shows.
    EXPECT_EQ(c->m_animation.m_nextFrameTime, g_now + t->frameTime / 2);
}

TEST_F(Creatures, AWalkerSpendsALongStepOverSeveralLegs)
{
    // The walker needs a town with a laid-out grid. Clearing the view afterwards removes what
    // SetTown put there, so that the scripted walker is the only creature.
    CStadt* town = g_Towns.Get(g_Towns.Alloc());
    town->InitLayout(0, false);
    CLightningView view;
    Load(view, "lcr/man.lcr", Model(8, 8, 4, {{0, 3, 2}}, 3000));
    view.SetTown(town->GetHandle());
    view.Clear(true);
    view.Citizens().SetTown(town->GetHandle());
    auto* routes = new ScriptedRoutes;
    // Points along a route: each leg 34 map pixels to the right, 113 ms at 300 pixels a second
    // (the first, from the spawn place to the route point's 17 pixels, 57 ms).
    routes->points = {{120, 120}, {121, 119}, {122, 118}, {123, 117}, {124, 116}};
    view.Citizens().AdoptRoutes(routes);
    // The counts start from zero, and the update that follows uses up the time gone by so far.
    // Otherwise the walker's first step would be given up to 1000 ms and would pass over several
    // legs at once.
    view.Citizens().ResetCounts();
    view.UpdateAll();
    view.Citizens().SpawnWalker(8, false, true);
    ASSERT_EQ(view.CreatureCount(), 1u);
    CCreature* walker = view.CreatureAt(1);
    EXPECT_EQ(view.Citizens().m_counts[CBuergerVerwaltung::GROUP_8_9], 1);
    const std::int32_t x0 = walker->m_x, y0 = walker->m_y;
    // The first leg leads 17 pixels to the right of the route point.
    g_now += 20;
    view.UpdateAll();
    // 20 ms at 300 pixels a second are 6 of the 17 pixels, so the walker is still on its first leg
    // and its row has not changed.
    EXPECT_GT(walker->m_x, x0);
    EXPECT_EQ(walker->m_y, y0);
    // 300 ms: the rest of the first leg and two more, then part of the fourth.
    g_now += 300;
    view.UpdateAll();
    // 320 ms have passed since the start. The first three legs take 57 + 113 + 113 = 283 ms, the
    // fourth would last until 396. The spawn uses point 0, so being on the fourth leg means three
    // steps, and the remaining 37 ms are about 11 pixels.
    EXPECT_EQ(routes->steps, 3);
    int column = 0, row = 0, px = 0, py = 0;
    // The third leg ends 17 pixels right of point 2, which is (122, 118). With about 11 more the
    // walker is near 28, between that point and the next one 34 pixels on. If the time left over
    // at the end of a leg were lost, it would lag behind this range.
    MapToTownGrid(122, 118, column, row);
    CLightningView::TileToScreen(column, row, px, py);
    EXPECT_GT(walker->PixelX(), px);
    EXPECT_LT(walker->PixelX(), px + 34);
    // The route ends: the walker goes and its group counts one less.
    g_now += 1000;
    view.UpdateAll();
    g_now += 1000;
    view.UpdateAll();
    EXPECT_EQ(view.CreatureCount(), 0u);
    EXPECT_EQ(view.Citizens().m_counts[CBuergerVerwaltung::GROUP_8_9], 0);
}

TEST_F(Creatures, AWalkerOffTheMapEnds)
{
    CLightningView view;
    Load(view, "lcr/still.lcr", Model(8, 8, 4, {{0, 3, 2}}, 0));
    // Uses up the time before the first walker exists, so that the step below gets the 200 ms and
    // no more.
    view.UpdateAll();
    // With speed 0 the walker stays where it is put, so the place alone decides: 10 pixels left of
    // the map are still allowed, 11 are not. The place is multiplied and not shifted because it is
    // negative.
    for (const auto& [x, stays] : {std::pair{-10, true}, std::pair{-11, false}}) {
        view.Citizens().ResetCounts();
        CCreature* c = view.AddCreature(x * 65536, 500 << 16, 0, 8, 0, 64, 0, nullptr);
        ASSERT_NE(c, nullptr);
        // Gives the walker a leg that does not run out. Without it the end of the way, and not the
        // edge of the map, could take the walker off.
        c->HeadFor(c->GetTemplate(), 1000 << 16, 500 << 16);
        g_now += 200;
        view.UpdateAll();
        EXPECT_EQ(view.Contains(c), stays) << x;
        EXPECT_EQ(view.Citizens().m_counts[CBuergerVerwaltung::GROUP_8_9], stays ? 1 : 0) << x;
        view.Clear(true);
    }
}

TEST_F(Creatures, ARoamingCreatureLeavingTheMapComesBackOffScreen)
{
    // Set before SetTown, since the town is filled with roaming creatures there according to this
    // option. The models must be loaded by then too.
    g_GameOptions.block.townDetail = 2;
    CStadt* town = g_Towns.Get(g_Towns.Alloc());
    town->InitLayout(0, false);
    CLightningView view;
    SCreatureFile roamer = Model(14, 8, 2, {{0, 1, 0}, {0, 1, 1}}, 1000);
    // Altitude 40 with nothing added, so each roaming creature can be recognised by exactly this
    // height. Speed 1000 is 100 pixels a second.
    roamer.classValues = {40, 0, 0, 200, 0};
    Load(view, "lcr/r0.lcr", roamer);
    // The second model makes the check of the template index meaningful: with a single one, any
    // successor would have index 0.
    Load(view, "lcr/r1.lcr", roamer);
    view.SetDisplay(800, 600);
    view.SetTown(town->GetHandle());
    int ambient = 0;
    for (CCreature* c : view.AmbientCreatures())
        ambient += c != nullptr && c->m_altitude == 40 ? 1 : 0;
    EXPECT_EQ(ambient, 20);
    CCreature* c = view.AmbientCreatures()[5];
    // Read now, because the creature is gone after the update that takes it off the map and its
    // pointer must not be followed any more.
    const std::uint16_t index = c->GetListIndex();
    const std::uint8_t templateIndex = c->GetTemplateIndex();
    view.UpdateAll();
    // Altitude 40: at map width + 30 it stays, a step to the right beyond takes it off.
    c->m_facing = 64;
    // 1 ms moves it 0.1 pixel, so it still counts as standing at 30 beyond the width. The next 100
    // ms add 10 pixels and carry it past the limit.
    c->m_x = (CLightningView::MAP_WIDTH + 30) << 16;
    g_now += 1;
    view.UpdateAll();
    ASSERT_EQ(view.AmbientCreatures()[5], c);
    EXPECT_EQ(c->PixelX(), CLightningView::MAP_WIDTH + 30);
    g_now += 100;
    view.UpdateAll();
    CCreature* replaced = view.AmbientCreatures()[5];
    ASSERT_NE(replaced, nullptr);
    // The one that left is gone: its successor (which may live at its freed address) stands on the map.
    EXPECT_LT(replaced->PixelX(), CLightningView::MAP_WIDTH + 30);
    // The successor takes over the place in the list and the model, so the slot in the ambient
    // array and the list index still belong together.
    EXPECT_EQ(replaced->GetListIndex(), index);
    EXPECT_EQ(replaced->GetTemplateIndex(), templateIndex);
    EXPECT_EQ(replaced->m_altitude, 40);
    // The visible part of the map, widened by 20 pixels on each side. The successor must stand
    // outside it, or it would appear out of nothing before the player's eyes.
    const bool inside = replaced->PixelX() >= view.m_visLeft - 20 && replaced->PixelX() <= view.m_visRight + 20 &&
                        replaced->PixelY() >= view.m_visTop - 20 && replaced->PixelY() <= view.m_visBottom + 20;
    EXPECT_FALSE(inside);
    // A facing that is none of the eight stands but still turns.
    replaced->m_facing = 40;
    // Facing 40 is not a multiple of 32 and has no movement of its own, so 100 ms that would
    // otherwise be 10 pixels leave the place unchanged.
    replaced->m_x = 1000 << 16;
    replaced->m_y = 1000 << 16;
    g_now += 100;
    view.UpdateAll();
    EXPECT_EQ(replaced->m_x, 1000 << 16);
    EXPECT_EQ(replaced->m_y, 1000 << 16);
}

// ---- soldiers ----------------------------------------------------------------------------------

TEST_F(Creatures, ASoldierTakesItsModelByItsAction)
{
    CLightningView view;
    // The models 16 to 35 each hold the one action that belongs to their code. A soldier has no
    // model of its own code; it borrows one of these according to its class and its action.
    for (std::uint32_t code = 16; code <= 35; ++code)
        Load(view, "lcr/model" + std::to_string(code) + ".lcr",
             Model(code, 8, 4, {{0, 3, CSoldierModel::ActionOf(std::uint8_t(code)) & 31u}}));
    auto* soldier = dynamic_cast<CSoldierCreature*>(view.AddCreature(100 << 16, 100 << 16, 0, 38, 0, 32, 0, nullptr));
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetTypeCode(), 38);
    EXPECT_EQ(soldier->SoldierAction(), 3);
    EXPECT_EQ(soldier->GetTemplate(), CreaturePool(35)->Get(0));
    soldier->SetSoldierAction(0x91);
    // 0x91 is mode 0x80 with number 17, and it is the number that chooses the model.
    EXPECT_EQ(soldier->GetTemplate(), CreaturePool(34)->Get(0));
    const struct {
        std::uint8_t action;
        std::uint8_t number;
        std::uint8_t model;
    } cases[] = {{0x43, 3, 35}, {0x23, 3, 35}, {1, 2, 31}, {2, 2, 31}, {6, 6, 32}, {0x0F, 15, 33}, {9, 9, 0}};
    // The mode bits do not affect the model: 0x43 and 0x23 both mean action 3. Action 1 is turned
    // into 2. For 9 the number is stored but there is no model, so GetTemplate returns null and
    // its callers have to expect that.
    for (const auto& c : cases) {
        soldier->SetSoldierAction(c.action);
        EXPECT_EQ(soldier->SoldierAction(), c.number) << int(c.action);
        EXPECT_EQ(soldier->GetTemplate(), c.model != 0 ? CreaturePool(c.model)->Get(0) : nullptr) << int(c.action);
    }
    // The same action number again changes nothing, whatever its mode.
    soldier->SetSoldierAction(0x43);
    // Holds the mode together with the number, so a second request for action 3 that restarted it
    // with 0x20 would show up here.
    const std::uint8_t mode = soldier->m_animation.m_currentAction;
    EXPECT_EQ(soldier->SetSoldierAction(0x23), 3);
    EXPECT_EQ(soldier->m_animation.m_currentAction, mode);
    // The table of every soldier class.
    EXPECT_EQ(CSoldierCreature::ModelClass(36, 17), 29);
    EXPECT_EQ(CSoldierCreature::ModelClass(37, 2), 16);
    EXPECT_EQ(CSoldierCreature::ModelClass(39, 3), 25);
    EXPECT_EQ(CSoldierCreature::ModelClass(35, 3), 0);
    // The land battle drives it through its callback; a soldier never ends by itself.
    soldier->SetUpdateCallback([](CSoldierCreature& s) {
        s.SetHealth(s.GetHealth() - 1);
        s.FlashHit();
    });
    // The callback is called by hand here; it takes one point of health and starts the flash at
    // 2.0.
    soldier->SetHealth(10);
    soldier->CallUpdateCallback();
    EXPECT_EQ(soldier->GetHealth(), 9);
    EXPECT_FLOAT_EQ(soldier->m_hitFlash, 2.0f);
    g_now += 500;
    view.UpdateAll();
    EXPECT_TRUE(view.Contains(soldier));
}

// The outline colour of a soldier by its army, its selection and the mouse over it.
TEST(SoldierOutlines, ColourByArmySelectionAndHover)
{
    // The colours are ARGB. Codes 36 and 37 share the blue set, 38 and 39 the red one. The mouse
    // outranks the selection: selected and hovered gives the same colour as hovered alone.
    const struct {
        std::uint8_t code;
        bool selected, hovered;
        std::uint32_t colour;
    } cases[] = {
        {36, false, false, 0xff0a53a5u}, {36, true, false, 0xff5098e8u},  {36, false, true, 0xffa9c5e5u},
        {36, true, true, 0xffa9c5e5u},   {37, false, false, 0xff0a53a5u}, {37, true, false, 0xff5098e8u},
        {38, false, false, 0xffb00000u}, {38, true, false, 0xfff03838u},  {38, false, true, 0xffec9191u},
        {39, true, true, 0xffec9191u},   {39, false, false, 0xffb00000u},
    };
    for (const auto& c : cases) {
        CSoldierCreature soldier(c.code);
        soldier.m_selected = c.selected ? 1 : 0;
        soldier.m_hovered = c.hovered ? 1 : 0;
        EXPECT_EQ(CLightningView::SoldierOutlineColour(soldier), c.colour)
            << int(c.code) << " " << c.selected << c.hovered;
    }
}

namespace {

// The soldiers' callbacks capture nothing, so the count and the view reach them through these two
// globals.
int g_callbacks = 0;
CLightningView* g_battleView = nullptr;

}  // namespace

// In the land battle the view calls every soldier's callback once a frame before the creatures
// step (a callback may remove another soldier), and each soldier first draws its outline in
// its army's colour; outside the battle neither happens.
TEST_F(Creatures, TheLandBattleMovesItsSoldiersAndDrawsTheirOutlines)
{
    CLightningView view;
    g_battleView = &view;
    g_callbacks = 0;
    for (std::uint32_t code = 16; code <= 35; ++code) {
        SCreatureFile f = Model(code, 8, 4, {{0, 3, CSoldierModel::ActionOf(std::uint8_t(code)) & 31u}});
        // Gives each frame a tint part, the picture used for the outline. Its source at (200, 400)
        // lies below row 384, where the body frames end, so a recorded draw with these numbers can
        // only be an outline.
        f.version = 7;
        f.tintTexture = "lcr/tex/body.png";
        for (auto& row : f.directions)
            for (SCreatureFileFrame& fr : row)
                fr.tint = {200, 400, 16, 6, fr.anchorX - 8, fr.anchorY - 40};
        Load(view, "lcr/model" + std::to_string(code) + ".lcr", f);
    }
    view.SetDisplay(800, 600);
    // Centred on (400, 300), a display of 800 x 600 begins at map point (0, 0), which lets the
    // places below be read as screen pixels.
    view.CentreOn(400, 300);
    view.Show(true);
    // No mouse over the view: nothing is hovered.
    view.MouseLeft();
    auto* own = dynamic_cast<CSoldierCreature*>(view.AddCreature(300 << 16, 300 << 16, 0, 37, 0, 32, 0, nullptr));
    auto* enemy = dynamic_cast<CSoldierCreature*>(view.AddCreature(400 << 16, 300 << 16, 0, 38, 0, 32, 0, nullptr));
    auto* doomed = dynamic_cast<CSoldierCreature*>(view.AddCreature(500 << 16, 300 << 16, 0, 39, 0, 32, 0, nullptr));
    ASSERT_TRUE(own != nullptr && enemy != nullptr && doomed != nullptr);
    // Lives in the test because the enemy's callback gets a pointer to it. It is also what
    // identifies the soldier later, when its own pointer is no longer valid.
    std::uint16_t doomedIndex = doomed->m_listIndex;
    own->SetUpdateCallback([](CSoldierCreature& s) {
        ++g_callbacks;
        s.SetPosition(s.m_x + (10 << 16), s.m_y);
    });
    // The enemy's callback takes the third soldier off the field.
    enemy->SetUserData(&doomedIndex);
    enemy->SetUpdateCallback([](CSoldierCreature& s) {
        ++g_callbacks;
        g_battleView->Remove(*static_cast<std::uint16_t*>(s.GetUserData()));
    });
    doomed->SetUpdateCallback([](CSoldierCreature&) { ++g_callbacks; });
    view.Update();
    EXPECT_EQ(g_callbacks, 0) << "no battle";
    view.m_landBattle = true;
    view.Update();
    // Two and not three: the enemy's callback removes the third soldier before its turn. The walk
    // over the soldiers therefore has to look up each one anew instead of holding pointers
    // collected beforehand.
    EXPECT_EQ(g_callbacks, 2);
    EXPECT_EQ(own->PixelX(), 310);
    EXPECT_EQ(view.CreatureAt(doomedIndex), nullptr);
    // The outlines come before the bodies, one colour each.
    enemy->m_selected = 1;
    h.TakeCalls();
    view.Draw(nullptr);
    // Keeps the two expected colours and the outline draws, in the order they were made. Searching
    // for the blank from position 17 skips the one behind "SetConstantColor", so the eight colour
    // digits stay and the rest is cut.
    std::vector<std::string> outlines;
    for (const std::string& call : h.TakeCalls())
        if (call.rfind("SetConstantColor FF0A53A5", 0) == 0 || call.rfind("SetConstantColor FFF03838", 0) == 0 ||
            (call.rfind("DrawSpriteDepth", 0) == 0 &&
             call.find(" 200 400 16 6 tex=lcr/tex/body.png") != std::string::npos))
            outlines.push_back(call.substr(0, call.find(' ', 17)));
    ASSERT_GE(outlines.size(), 4u);
    // Each colour comes directly before its own draw: the first soldier unselected in blue, the
    // second selected in light red. A colour set once for both would break the alternation.
    EXPECT_EQ(outlines[0], "SetConstantColor FF0A53A5");
    EXPECT_EQ(outlines[1].rfind("DrawSpriteDepth", 0), 0u);
    EXPECT_EQ(outlines[2], "SetConstantColor FFF03838");
    EXPECT_EQ(outlines[3].rfind("DrawSpriteDepth", 0), 0u);
    // The selection ring lies under the selected soldier (35 x 22 at its place - (18, 11)), blue,
    // light blue when the mouse is over it too, white when only hovered; none under the others.
    archive.Write("Images/Module_Stadtkarte/CreatureSelection.aim", Png(35, 22, 0xFFFFFFFF));
    ASSERT_TRUE(archive.Mount());
    // The picture of the ring is loaded here, so the entry has to be in the mounted archive before
    // the call.
    view.LoadMapSymbols();
    const struct {
        std::uint32_t selected, hovered;
        const char* colour;
    } rings[] = {{1, 0, "FF0000FF"}, {1, 1, "FF5078FF"}, {0, 1, "FFFFFFFF"}, {0, 0, nullptr}};
    for (const auto& ring : rings) {
        enemy->m_selected = ring.selected;
        enemy->m_hovered = ring.hovered;
        h.TakeCalls();
        view.DrawSelectionMarks();
        const std::vector<std::string> calls = h.TakeCalls();
        // Joins each blit with the call right before it, so the colour must be set immediately
        // ahead of the ring. The loop starts at 1 because it looks back by one.
        std::vector<std::string> marks;
        for (std::size_t i = 1; i < calls.size(); ++i)
            if (calls[i].rfind("BlitScaled", 0) == 0)
                marks.push_back(calls[i - 1].substr(0, calls[i - 1].find(" |")) + " " +
                                calls[i].substr(0, calls[i].find(" |")));
        // The view shows the map from (0, 0) at its scale: map units are pixels.
        const std::string at = std::to_string(enemy->PixelX() - 18) + " " + std::to_string(enemy->PixelY() - 11) +
                               " 35 22 0 0 35 22 tex=Images/Module_Stadtkarte/CreatureSelection.aim";
        if (ring.colour == nullptr)
            EXPECT_TRUE(marks.empty()) << marks.front();
        else
            EXPECT_EQ(marks,
                      std::vector<std::string>{std::string("SetConstantColor ") + ring.colour + " BlitScaled " + at});
    }
    // Near the view's edges a ring is drawn while a pixel of it is inside: here the view shows
    // the map from (200, 100) to (600, 400).
    enemy->m_selected = 1;
    enemy->m_hovered = 0;
    view.m_visLeft = 200;
    view.m_visTop = 100;
    view.m_visRight = 600;
    view.m_visBottom = 400;
    // The ring spans 35 x 22 from the soldier's place minus (18, 11). At x 183 it covers 165 to
    // 199 and misses the view, at 184 it reaches column 200. At x 618 it begins at 600, which
    // still counts as inside, at 619 no longer. The rows work alike: 89 ends at 99, 90 reaches
    // 100, 411 begins at 400.
    const struct {
        const char* label;
        int x, y;
        bool drawn;
    } edges[] = {
        {"right edge on the left side", 183, 250, false}, {"one pixel in at the left", 184, 250, true},
        {"bottom edge on the top side", 300, 89, false},  {"one pixel in at the top", 300, 90, true},
        {"left edge on the right side", 618, 250, true},  {"one pixel out at the right", 619, 250, false},
        {"top edge on the bottom side", 300, 411, true},  {"one pixel out at the bottom", 300, 412, false},
    };
    for (const auto& edge : edges) {
        enemy->SetPosition(edge.x << 16, edge.y << 16);
        h.TakeCalls();
        view.DrawSelectionMarks();
        std::vector<std::string> marks;
        for (const std::string& call : h.TakeCalls())
            if (call.rfind("BlitScaled", 0) == 0)
                marks.push_back(call.substr(0, call.find(" tex=")));
        if (!edge.drawn) {
            EXPECT_TRUE(marks.empty()) << edge.label;
            continue;
        }
        // On the screen the ring's corner is counted from the view's corner: for x 184 this is 184
        // - 18 - 200 = -34, so a ring that is partly outside is drawn at a negative place and not
        // cut.
        EXPECT_EQ(marks, std::vector<std::string>{"BlitScaled " + std::to_string(edge.x - 18 - 200) + " " +
                                                  std::to_string(edge.y - 11 - 100) + " 35 22 0 0 35 22"})
            << edge.label;
    }
    view.m_landBattle = false;
    h.TakeCalls();
    view.Draw(nullptr);
    for (const std::string& call : h.TakeCalls())
        EXPECT_NE(call.rfind("SetConstantColor FF0A53A5", 0), 0u) << "an outline outside the battle";
    // The view is local to this test, so the global must not point to it afterwards.
    g_battleView = nullptr;
}

// ---- drawing -----------------------------------------------------------------------------------

TEST_F(Creatures, BodyShadowAndAltitudeOnTheScreen)
{
    CLightningView view;
    SCreatureFile roamer = Model(14, 8, 1, {{0, 0, 0}});
    roamer.classValues = {0, 0, 0, 0, 0};
    Load(view, "lcr/r.lcr", roamer);
    view.SetDisplay(800, 600);
    view.CentreOn(400, 300);
    CCreature* c = view.AddCreature(200 << 16, 300 << 16, 40, 14, 0, 0, 0, nullptr);
    ASSERT_NE(c, nullptr);
    // Runs one drawing step and returns its sprite and colour calls, without the part after the
    // bar. Calls made earlier are thrown away first, so an empty result means that this step drew
    // nothing.
    auto draws = [&](auto draw) {
        h.TakeCalls();
        draw();
        std::vector<std::string> out;
        for (const std::string& call : h.TakeCalls())
            if (call.rfind("DrawSpriteDepth", 0) == 0 || call.rfind("SetConstantColor", 0) == 0)
                out.push_back(call.substr(0, call.find(" |")));
        return out;
    };
    // The body: 40 rows up and 10 pixels left of its ground place (offset -16, -46).
    const std::vector<std::string> body = draws([&] { c->DrawBody(0, 0, false); });
    // The place comes from 200 - 16 - 10 = 174 and 300 - 46 - 40 = 214: the frame's offset, then
    // the altitude of 40 as 40 rows up and 10 pixels to the left.
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back().rfind("DrawSpriteDepth 174 214 ", 0), 0u) << body.back();
    EXPECT_NE(body.back().find(" 0 0 32 48 tex=lcr/tex/body.png"), std::string::npos) << body.back();
    // The shadow stays on the ground; full rain takes its alpha.
    std::vector<std::string> shadow = draws([&] { c->DrawShadow(); });
    // Colour, sprite, and a colour call after it. The shadow lies at 200 - 8 = 192 and 300 - 3 =
    // 297, with no share of the altitude. Its normal alpha is 0x64, which is 100 of 255.
    ASSERT_EQ(shadow.size(), 3u);
    EXPECT_EQ(shadow[0], "SetConstantColor 64FFFFFF");
    EXPECT_EQ(shadow[1].rfind("DrawSpriteDepth 192 297 1e-06 16 6 0 ", 0), 0u) << shadow[1];
    // The town's rain, faded in whole (five seconds), is what takes it.
    view.Rain().StartFadeIn();
    // A single draw with 6 seconds goes past the whole fade of five, so the intensity stands at
    // exactly 1 and the shadow's alpha falls to 0.
    view.Rain().Draw(NVelLib::g_pRenderer2D, 6.0f, 800, 600);
    ASSERT_EQ(view.Rain().Intensity(), 1.0f);
    shadow = draws([&] { c->DrawShadow(); });
    EXPECT_EQ(shadow[0], "SetConstantColor 00FFFFFF");
    // Off the screen nothing is drawn; the interface draw only in the land battle.
    c->m_x = 2000 << 16;
    EXPECT_TRUE(draws([&] { c->DrawBody(0, 0, false); }).empty());
    EXPECT_TRUE(draws([&] { c->DrawInInterface(10, 10); }).empty());
}

TEST_F(Creatures, TheViewDrawsEachShadowInTheShadowPassAndEachBodyOnce)
{
    CLightningView view;
    SCreatureFile roamer = Model(14, 8, 1, {{0, 0, 0}});
    roamer.classValues = {0, 0, 0, 0, 0};
    Load(view, "lcr/r.lcr", roamer);
    view.SetDisplay(800, 600);
    view.CentreOn(400, 300);
    for (const int x : {200, 260})
        ASSERT_NE(view.AddCreature(x << 16, 300 << 16, 40, 14, 0, 0, 0, nullptr), nullptr);
    view.Show(true);
    // The same two creatures with the lowest detail and the next one: the bodies must come out the
    // same, and the shadows belong to the higher setting alone.
    for (const int detail : {0, 1}) {
        view.m_townDetail = detail;
        h.TakeCalls();
        view.Draw(nullptr);
        // Where the depth buffer is cleared, and where the shadows and the bodies are drawn.
        std::vector<std::size_t> clears, shadows, bodies;
        const std::vector<std::string> calls = h.TakeCalls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("Clear 2", 0) == 0)
                clears.push_back(i);
            // Anything not drawn from the shadow texture counts as a body. A body drawn a second
            // time in the shadow pass would therefore raise the count above 2.
            if (calls[i].rfind("DrawSpriteDepth", 0) == 0)
                (calls[i].find("tex=lcr/tex/shadow.png") != std::string::npos ? shadows : bodies).push_back(i);
        }
        EXPECT_EQ(bodies.size(), 2u) << "detail " << detail;
        if (detail == 0) {
            EXPECT_TRUE(shadows.empty());
            continue;
        }
        // The shadow pass lies between the two clears, the bodies after both.
        ASSERT_EQ(shadows.size(), 2u);
        ASSERT_GE(clears.size(), 2u);
        EXPECT_GT(shadows.front(), clears[0]);
        EXPECT_LT(shadows.back(), clears[1]);
        EXPECT_GT(bodies.front(), clears[1]);
    }
}

// ---- the creature list and the citizens manager -----------------------------------------------

namespace {

// A creature that ends at its first step.
struct Ending : CCreature {
    // Does nothing, as this creature needs neither a place nor a model to end.
    void Spawn(std::int32_t, std::int32_t, std::int16_t, std::uint8_t, std::uint16_t, std::uint8_t) override {}
    const CCreatureTemplate* GetTemplate() const override { return nullptr; }
    bool Step() override { return false; }
};

// Records what the list reports as ended, then removes it, since ending a step does not take the
// creature off the list by itself. The recorded pointers may no longer be valid afterwards; the
// tests look at their number alone.
struct PlainList : CCreatureList {
    std::vector<CCreature*> reported;
    bool clearOnReport = false;
    void CreatureRemoved(CCreature* c) override
    {
        reported.push_back(c);
        // Clears the list from within its own walk, the hardest case for the loop that made the
        // report.
        if (clearOnReport)
            Clear(true);
        else
            Remove(c);
    }
};

}  // namespace

TEST_F(Creatures, TheListGrowsByAHundredAndKeepsItsHighestIndex)
{
    PlainList list;
    // Index 0 is never given out, so asking from 0 gives 1 as well.
    EXPECT_EQ(list.FindFreeIndex(0), 1);
    EXPECT_EQ(list.FindFreeIndex(1), 1);
    ASSERT_TRUE(list.Insert(CreateCreature(15), 1));
    // One unused place for index 0 and a hundred for creatures.
    EXPECT_EQ(list.Capacity(), 101u);
    for (std::uint16_t i = 2; i < 101; ++i)
        ASSERT_TRUE(list.Insert(CreateCreature(15), i));
    // Full: the capacity, and an insert there grows by a hundred beyond it.
    EXPECT_EQ(list.FindFreeIndex(1), 101);
    ASSERT_TRUE(list.Insert(CreateCreature(15), 101));
    EXPECT_EQ(list.Capacity(), 201u);
    // A used index or 0 refuses the creature (the caller keeps it).
    std::unique_ptr<CCreature> spare(CreateCreature(15));
    // The refused creature stays with the unique_ptr, which deletes it. Had the list kept it as
    // well, it would be deleted twice.
    EXPECT_FALSE(list.Insert(spare.get(), 5));
    EXPECT_FALSE(list.Insert(spare.get(), 0));
    // The cast selects the Remove that takes an index; there is another one that takes a creature.
    list.Remove(std::uint16_t(50));
    EXPECT_EQ(list.FindFreeIndex(1), 50);
    list.Remove(std::uint16_t(100));
    list.Remove(std::uint16_t(99));
    // Holes below the highest creature do not change the mark. Only when 101 goes does it fall,
    // and then past the empty 100 and 99 down to 98, so the walk over the list need not visit
    // them.
    EXPECT_EQ(list.HighestIndex(), 101u);
    list.Remove(std::uint16_t(101));
    EXPECT_EQ(list.HighestIndex(), 98u);
    // Twice in the same millisecond steps nothing the second time; the elapsed time is at most 1000.
    list.UpdateAll();
    // The first update has no earlier one to count from, so its gap is cut to 1000.
    EXPECT_EQ(list.GetElapsed(), 1000u);
    g_now += 7;
    list.UpdateAll();
    EXPECT_EQ(list.GetElapsed(), 7u);
    list.UpdateAll();
    // Still 7 and not 0: an update without elapsed time returns before it stores a new value.
    EXPECT_EQ(list.GetElapsed(), 7u);
}

TEST_F(Creatures, AReportThatClearsTheWholeListEndsTheWalk)
{
    PlainList list;
    for (std::uint16_t i = 1; i <= 5; ++i)
        ASSERT_TRUE(list.Insert(new Ending, i));
    list.clearOnReport = true;
    // Lets time pass, as an update with no elapsed time would step nobody.
    g_now += 50;
    list.UpdateAll();
    // The first report empties the list, so the other four must not be stepped or reported. A walk
    // that went on to its old end would touch creatures that no longer exist.
    EXPECT_EQ(list.reported.size(), 1u);
    EXPECT_EQ(list.CreatureCount(), 0u);
    EXPECT_EQ(list.HighestIndex(), 0u);
}

TEST(CitizensManager, StartCountsAndTargetsFollowPopulationAndDetail)
{
    using M = CBuergerVerwaltung;
    // The populations sit on the edges of whole-number divisions: 399 gives the first group 0 at
    // the start and 400 gives 1, 3999 gives the last group a target of 1 and 4000 gives 2. The top
    // value shows the limits: 65535 / 4000 is 16 but a start is held at 10, while 65535 / 2000 =
    // 32 stays below the target limit of 50.
    const struct {
        std::uint32_t population;
        int detail;
        int start[4];  // 8/9, 6/7, 11, 4/5
        int target[4];
    } cases[] = {
        {4000, 2, {10, 6, 4, 1}, {50, 12, 8, 2}}, {4000, 0, {10, 2, 1, 1}, {20, 4, 2, 2}},
        {399, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},     {400, 0, {1, 0, 0, 0}, {2, 0, 0, 0}},
        {3999, 2, {10, 5, 3, 0}, {50, 11, 7, 1}}, {65535, 2, {10, 10, 10, 10}, {50, 50, 50, 32}},
    };
    const int groups[4] = {M::GROUP_8_9, M::GROUP_6_7, M::GROUP_11, M::GROUP_4_5};
    for (const auto& c : cases)
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(M::StartCount(groups[g], c.population, c.detail), c.start[g]) << c.population << " " << g;
            EXPECT_EQ(M::TickTarget(groups[g], c.population, 0, c.detail), c.target[g]) << c.population << " " << g;
        }
    // This group follows the third argument and not the population: one for each full 500 at
    // detail 0, three at detail 2. 60000 gives 120 x 3 = 360, so the limit of 50 does not apply to
    // it.
    EXPECT_EQ(M::TickTarget(M::GROUP_2_3, 4000, 1000, 2), 6);
    EXPECT_EQ(M::TickTarget(M::GROUP_2_3, 4000, 499, 0), 0);
    EXPECT_EQ(M::TickTarget(M::GROUP_2_3, 4000, 500, 0), 1);
    EXPECT_EQ(M::TickTarget(M::GROUP_2_3, 0, 60000, 2), 360);
}

TEST_F(Creatures, ATownFillsWithWalkersAndTopsThemUp)
{
    CStadt* town = g_Towns.Get(g_Towns.Alloc());
    town->InitLayout(0, false);
    town->SetPopulation(4000);
    town->SetUnemployed(1000);
    CLightningView view;
    // Speed 0 keeps the walkers from using up their empty routes, so the counts change through
    // spawning alone.
    Load(view, "lcr/w.lcr", Model(8, 8, 1, {{0, 0, 2}}, 0));
    view.SetTown(town->GetHandle());
    view.Clear(true);
    view.Citizens().SetTown(town->GetHandle());
    ASSERT_NE(view.Citizens().Routes(), nullptr);
    // Replaces the routes made for the town by a set without points, on which each walker starts
    // at (120, 120).
    view.Citizens().AdoptRoutes(new ScriptedRoutes);
    view.Citizens().Populate(2);
    auto counts = [&] {
        const auto& c = view.Citizens().m_counts;
        return std::vector<int>{c[CBuergerVerwaltung::GROUP_8_9], c[CBuergerVerwaltung::GROUP_6_7],
                                c[CBuergerVerwaltung::GROUP_11], c[CBuergerVerwaltung::GROUP_4_5],
                                c[CBuergerVerwaltung::GROUP_2_3]};
    };
    EXPECT_EQ(counts(), (std::vector<int>{10, 6, 4, 1, 0}));
    // 10 + 6 + 4 + 1 = 21, so each counted walker is also in the view's list.
    EXPECT_EQ(view.CreatureCount(), 21u);
    // A tick comes only after the next spawn time, three walkers a group at most.
    view.Citizens().SpawnTick(2);
    EXPECT_EQ(counts(), (std::vector<int>{10, 6, 4, 1, 0}));
    g_now += 1;
    view.Citizens().SpawnTick(2);
    // Three more for each group, unless its target is nearer: the fourth group goes from 1 to 2
    // and stops. The last group begins here, as Populate does not fill it.
    EXPECT_EQ(counts(), (std::vector<int>{13, 9, 7, 2, 3}));
    // Exactly one period is not enough; the time has to be past it, which is why the loop below
    // adds one millisecond.
    g_now += CBuergerVerwaltung::SPAWN_PERIOD;
    view.Citizens().SpawnTick(2);
    EXPECT_EQ(counts(), (std::vector<int>{13, 9, 7, 2, 3}));
    // Starts at 1 for the tick already made. From 10 to 50 in threes takes 14 ticks: 13 lead to 49
    // and the last one adds the single walker still wanted. The limit of 30 ends the loop if the
    // count should stop growing.
    int ticks = 1;
    while (counts()[0] < 50 && ticks < 30) {
        g_now += CBuergerVerwaltung::SPAWN_PERIOD + 1;
        view.Citizens().SpawnTick(2);
        ++ticks;
    }
    EXPECT_EQ(ticks, 14);
    EXPECT_EQ(counts(), (std::vector<int>{50, 12, 8, 2, 6}));
    // The land battle takes every walker and sets the counts back; no walkers come meanwhile.
    view.EnterLandBattle();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    g_now += 10000;
    view.Citizens().SpawnTick(2);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    // Birds: four of kind 12, eight of kind 13, not counted.
    view.Activate();
    // Removes what the view put in on becoming active again, so that the birds are counted from an
    // empty list.
    view.Clear(true);
    view.Citizens().ResetCounts();
    view.Citizens().SpawnBirds();
    int gulls = 0, sparrows = 0;
    // The cast leaves out creatures that are not route walkers, and the class code then tells the
    // two kinds apart.
    view.ForEachCreature([&](CCreature& c) {
        const auto* w = dynamic_cast<CRouteWalker*>(&c);
        gulls += w != nullptr && w->ClassCode() == 12 ? 1 : 0;
        sparrows += w != nullptr && w->ClassCode() == 13 ? 1 : 0;
    });
    EXPECT_EQ(gulls, 4);
    EXPECT_EQ(sparrows, 8);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    // A handle that names no town leaves the manager without routes.
    view.Citizens().SetTown(CStadtHandle());
    // Without routes both calls below must do nothing, neither adding a creature nor following the
    // missing pointer.
    EXPECT_EQ(view.Citizens().Routes(), nullptr);
    view.Clear(true);
    view.Citizens().Populate(2);
    view.Citizens().SpawnBirds();
    EXPECT_EQ(view.CreatureCount(), 0u);
}

namespace {

// Stands in for the sound device. Open returns a new handle above 0 each time, and each sound is
// reported as still playing, so none ends by itself during the test.
struct SilentPlayer final : CSfxManager::IPlayer {
    std::uintptr_t Open(const std::string&) override { return ++next; }
    void Play(std::uintptr_t) override {}
    void Stop(std::uintptr_t) override {}
    void Release(std::uintptr_t) override {}
    void SetVolume(std::uintptr_t, int) override {}
    void SetPan(std::uintptr_t, int) override {}
    bool IsPlaying(std::uintptr_t) override { return true; }
    std::uintptr_t next = 0;
};

}  // namespace

TEST_F(Creatures, TheSoundEffectsHearTheShownTownsObjects)
{
    CStadt* town = g_Towns.Get(g_Towns.Alloc());
    town->InitLayout(0, false);
    CSfxManager& sfx = GetSfxManager();
    SilentPlayer player;
    sfx.Reset();
    sfx.SetPlayer(&player);
    // Kept to be restored at the end, because the sound manager is shared by all tests.
    const bool enabled = sfx.IsEnabled();
    sfx.SetEnabled(true);
    sfx.SetMode(0);
    {
        SLetFile church;
        church.id = 1;
        church.typeCode = 30;
        church.image = {0, 0, 102, 100};
        church.footprintA = church.footprintB = 3;
        church.classValues = {0};
        for (std::uint32_t i = 0; i < 5; ++i)
            church.slices.push_back({17 * i, 0, 17, 100});
        church.texture = "lcr/tex/body.png";
        archive.Write("let/church.let", WriteLetFile(church));
        ASSERT_TRUE(archive.Mount());
        CLightningView view;
        ASSERT_TRUE(view.LoadObjectFile("let/church.let"));
        view.FreezeStatic();
        view.SetDisplay(800, 600);
        view.SetTown(town->GetHandle());
        view.Show(true);
        view.CentreOn(2176, 1186);
        int column = 0, row = 0;
        // (400, 300) is the middle of the display, so the building is placed at the centre of the
        // view, within hearing range.
        view.PixelToTile(400, 300, column, row);
        view.PlaceBySlot(column, row, 1, 0);
        ASSERT_NE(view.NodeAt(column, row), nullptr);
        ASSERT_EQ(view.NodeAt(column, row)->typeCode, 30);
        sfx.Update(20);
        const std::size_t heard = sfx.Sources().size();
        EXPECT_GE(heard, 1u);
        // What the sound effects hear is what the view collects within 800 units.
        view.CollectSoundSources(800);
        // Collecting adds to the list without clearing it, so exactly twice the number means that
        // the manager's own update had asked for the same set.
        EXPECT_EQ(sfx.Sources().size(), 2 * heard);
        // A hidden view gives nothing.
        view.Show(false);
        sfx.Update(20);
        EXPECT_TRUE(sfx.Sources().empty());
        view.Show(true);
    }
    // Without the view nothing is asked.
    sfx.Update(20);
    EXPECT_TRUE(sfx.Sources().empty());
    // The player is local to this test and has to be detached before it goes out of scope.
    sfx.SetPlayer(nullptr);
    sfx.SetEnabled(enabled);
    sfx.Reset();
}
