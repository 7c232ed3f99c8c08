#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CSeaBattleSound.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"
#include "SeaBattle/Coast/CCoastLine.h"
#include "Simulation/Templates/SaveFields.h"
#include "services/CSfxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A straight shore across the field at height z, points of stride 3 (x, unused, z), running from
// the field's left to its right edge.
std::vector<float> Shore(float z, std::uint32_t count)
{
    std::vector<float> points;
    for (std::uint32_t i = 0; i < count; ++i) {
        points.push_back(4352.0f * float(i) / float(std::max(count - 1, 1u)));
        points.push_back(0);
        points.push_back(z);
    }
    return points;
}

std::vector<std::uint8_t> Saved(CCoastHolder& holder)
{
    return WriteTwoPass([&](CMemStream& s) {
        CFieldWriter w(s);
        holder.Fields(w);
    });
}

void Read(CCoastHolder& holder, std::vector<std::uint8_t> bytes)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CFieldReader r(in, 1089);
    holder.Fields(r);
}

TEST(CoastLine, EveryOrientationAndSmallCountsBuildAChainOfShortSegments)
{
    for (std::uint32_t count : {1u, 2u, 5u, 6u, 7u, 60u}) {
        for (std::uint8_t o = 0; o < 8; ++o) {
            const std::vector<float> points = Shore(3000, count);
            CCoastLine line;
            line.Build(points.data(), 3, count, 0, 0, o);
            ASSERT_GE(line.GetSegmentCount(), 21u) << count << " " << int(o);  // lead-in, body, lead-out
            for (std::uint16_t i = line.First(false); i != CCoastLine::NONE; i = line.Segment(i)->nextX) {
                const SCoastSegment& s = *line.Segment(i);
                EXPECT_LE(std::fabs(2 * s.halfLength * s.dirX), 81.0f);
                EXPECT_LE(std::fabs(2 * s.halfLength * s.dirZ), 81.0f);
                if (s.nextX != CCoastLine::NONE) {
                    EXPECT_LE(s.cx, line.Segment(s.nextX)->cx);
                }
            }
        }
    }
}

TEST(CoastLine, LandLiesBeyondTheShoreOnTheSideOfTheOrientation)
{
    // Orientation 0 counts the segments above the point: below the shore is land.
    const std::vector<float> points = Shore(3000, 61);
    CCoastLine line;
    line.Build(points.data(), 3, 61, 0, 0, 0);
    EXPECT_TRUE(line.IsOnLand(2000, 2900));
    EXPECT_FALSE(line.IsOnLand(2000, 3100));
    // Orientation 4 counts those below.
    CCoastLine other;
    other.Build(points.data(), 3, 61, 0, 0, 4);
    EXPECT_FALSE(other.IsOnLand(2000, 2900));
    EXPECT_TRUE(other.IsOnLand(2000, 3100));
    CCoastHolder sea;
    EXPECT_FALSE(sea.IsOnLand(2000, 2900));  // the open sea has no land
}

TEST(CoastLine, TheHolderRoundTripsAndRefusesDamagedPools)
{
    CCoastHolder holder;
    const std::vector<float> points = Shore(3000, 61);
    holder.MakeLine().Build(points.data(), 3, 61, 0, 0, 0);
    const std::vector<std::uint8_t> saved = Saved(holder);
    CCoastHolder loaded;
    Read(loaded, saved);
    EXPECT_EQ(Saved(loaded), saved);
    EXPECT_TRUE(loaded.IsOnLand(2000, 2900));

    const std::size_t pool = 60 + 1;
    const std::uint16_t capacity = std::uint16_t(saved[pool] | saved[pool + 1] << 8);
    const std::size_t records = pool + 8 + 2 * std::size_t(capacity);
    struct Case {
        const char* label;
        std::size_t at;
        std::uint8_t value;
    };
    for (const Case& c : std::vector<Case>{{"presence", 60, 2},
                                           {"free head", pool + 2, 0xfe},
                                           {"next x out of the pool", records + 22 + 1, 0x7f},
                                           {"end mark", records + 28 * std::size_t(capacity), 'b'}}) {
        std::vector<std::uint8_t> bad = saved;
        bad[c.at] = c.value;
        CCoastHolder other;
        EXPECT_THROW(Read(other, bad), CLoadExeption) << c.label;
    }
    // A ship's cursor names a record of the pool: its last one, not one past it.
    for (const std::uint16_t cursor : {std::uint16_t(capacity - 1), capacity, std::uint16_t(capacity + 1)}) {
        std::vector<std::uint8_t> bytes = saved;
        bytes[7 * 4 + 2] = std::uint8_t(cursor & 0xff);  // ship 7's z cursor
        bytes[7 * 4 + 3] = std::uint8_t(cursor >> 8);
        CCoastHolder other;
        if (cursor < capacity) {
            Read(other, bytes);
            EXPECT_EQ(other.Cursor(7, true), cursor);
        } else {
            EXPECT_THROW(Read(other, bytes), CLoadExeption) << cursor;
        }
    }
    // A record linked to itself loops.
    std::vector<std::uint8_t> loop = saved;
    loop[records + 22] = 0;
    loop[records + 23] = 0;
    CCoastHolder other;
    EXPECT_THROW(Read(other, loop), CLoadExeption);
}

// A ship of the given state (type 4) sailing at speed 10 a distance d above the straight shore at z 0
// (the land lies below it), one coast step later.
struct SCoastStep {
    CShipLocal ship;
    bool sandbank = false;
};

CCoastHolder& StraightCoast()
{
    static const std::vector<float> points = Shore(0, 61);
    static CCoastHolder holder;
    if (!holder.HasCoast())
        holder.MakeLine().Build(points.data(), 3, 61, 0, 0, 0);
    return holder;
}

void StepAbove(SCoastStep& r, float x, float d, std::uint8_t state, std::uint8_t contactCount = 0)
{
    CCoastHolder& holder = StraightCoast();
    r.ship.type = 4;
    r.ship.state = state;
    r.ship.memory.Clear();
    r.ship.motion.SetPose(x, d, 0);
    r.ship.motion.speed = 10;
    r.ship.motion.ResetStepFactor();
    r.ship.motion.contactCount = contactCount;
    CShipLocal* slots[CCoastHolder::SLOTS] = {&r.ship};
    CSeaBattleSound sound;
    CSfxManager& sfx = GetSfxManager();
    sfx.ClearRequestedRows();
    holder.StepShips(slots, &sound);
    const std::vector<int> rows = sfx.GetRequestedRows();
    r.sandbank = std::count(rows.begin(), rows.end(), int(CSeaBattleSound::ROW_SANDBANK)) == 1;
    sfx.ClearRequestedRows();
}

TEST(CoastLine, AShipNearTheShoreIsSlowedPushedAndTurnedAwayByItsDistance)
{
    const float u = NShipGeometry::Outline(4).halfBeam * 0.5f;
    ASSERT_GT(u, 1.0f);
    const struct {
        const char* label;
        float d, slowDown;
        bool inside, blocked;
    } cases[] = {
        {"deep inside", 0.5f * u, 0.7f, true, true},
        {"just inside", u - 0.01f, 0.7f, true, true},
        {"at one quarter beam", u, 1.0f - 0.3f * (2.0f / 3.0f), false, true},
        {"just beyond", u + 0.01f, 1.0f - 0.3f * (1.0f - (u + 0.01f) / (3 * u)), false, true},
        {"two quarter beams off", 2 * u, 0.9f, false, true},
        {"just within reach", 4 * u - 0.01f, 1.0f, false, true},
        {"at the reach", 4 * u, 1.0f, false, false},
        {"beyond the reach", 4 * u + 1, 1.0f, false, false},
    };
    // Over the middle of a segment of the shore: its distance from the line is exactly d.
    const CCoastLine& shore = *StraightCoast().GetLine();
    std::uint16_t mid = shore.First(false);
    while (shore.Segment(mid)->cx < 2000)
        mid = shore.Segment(mid)->nextX;
    const float x = shore.Segment(mid)->cx;
    for (const auto& c : cases) {
        SCoastStep r;
        StepAbove(r, x, c.d, 14);
        // Slowed by a share of its speed: the coming step sails at that share of its target.
        EXPECT_NEAR(r.ship.motion.stepFactor, c.slowDown, 0.001f) << c.label;
        EXPECT_EQ(r.ship.motion.speed, 10.0f) << c.label;
        EXPECT_EQ(r.sandbank, c.inside) << c.label;
        // Pushed out to a quarter beam off the shore's line.
        EXPECT_NEAR(r.ship.motion.y, std::max(c.d, c.inside ? u : c.d), 0.001f) << c.label;
        // The heading straight towards the land (south, 128) is blocked.
        EXPECT_EQ(r.ship.memory.Cell(128) != 0, c.blocked) << c.label;
    }
    // The ship's cursors rest on the segments nearest it in x and in z.
    for (const float at : {2000.0f, 300.0f, 4000.0f}) {
        SCoastStep r;
        StepAbove(r, at, 2 * u, 14);
        float bestX = 1e9f, bestZ = 1e9f;
        for (std::uint16_t k = shore.First(false); k != CCoastLine::NONE; k = shore.Segment(k)->nextX) {
            bestX = std::min(bestX, std::fabs(shore.Segment(k)->cx - at));
            bestZ = std::min(bestZ, std::fabs(shore.Segment(k)->cz - (2 * u)));
        }
        EXPECT_EQ(std::fabs(shore.Segment(StraightCoast().Cursor(0, false))->cx - at), bestX) << at;
        EXPECT_EQ(std::fabs(shore.Segment(StraightCoast().Cursor(0, true))->cz - (2 * u)), bestZ) << at;
    }
    // A ship already scraping a hull or a rock is not heard again on the shore.
    SCoastStep scraping;
    StepAbove(scraping, x, 0.5f * u, 14, 3);
    EXPECT_FALSE(scraping.sandbank);
    EXPECT_NEAR(scraping.ship.motion.stepFactor, 0.7f, 0.001f);
}

TEST(CoastLine, ThePlayersShipIsHeldBackByItsSlowDownAndTheOthersByTheirStrength)
{
    const float u = NShipGeometry::Outline(4).halfBeam * 0.5f;
    const struct {
        float d, factor;
    } cases[] = {{1.2f * u, 0.0f}, {1.5f * u, 0.0f}, {2 * u, 0.5f}, {2.5f * u, 1.0f}, {3 * u, 1.0f}};
    for (const auto& c : cases) {
        SCoastStep r;
        StepAbove(r, 2000, c.d, CShipBase::STATE_STEERED);
        EXPECT_NEAR(r.ship.motion.stepFactor, c.factor, 0.001f) << c.d / u;
        // Its speed is left to the slow-down.
        EXPECT_EQ(r.ship.motion.speed, 10.0f) << c.d / u;
        EXPECT_NE(r.ship.memory.Cell(128), 0) << c.d / u;
    }
}

TEST(CoastLine, TwoSegmentsFacingTheShipBlockOneMergedArc)
{
    // Right over the joint of two body segments of the shore, both face the ship.
    const float u = NShipGeometry::Outline(4).halfBeam * 0.5f;
    const CCoastLine& line = *StraightCoast().GetLine();
    std::uint16_t k = line.First(false);
    while (line.Segment(k)->cx < 2000)
        k = line.Segment(k)->nextX;
    const SCoastSegment& s = *line.Segment(k);
    ASSERT_NE(s.nextX, CCoastLine::NONE);
    SCoastStep r;
    StepAbove(r, s.cx + s.halfLength * std::fabs(s.dirX), 2 * u, 14);
    int peaks = 0, blocked = 0;
    for (int d = 0; d < 256; ++d) {
        peaks += r.ship.memory.Cell(std::uint8_t(d)) == 255 ? 1 : 0;
        blocked += r.ship.memory.Cell(std::uint8_t(d)) != 0 ? 1 : 0;
    }
    EXPECT_EQ(peaks, 1);
    EXPECT_EQ(blocked % 2, 1);
    EXPECT_NE(r.ship.memory.Cell(128), 0);
}

}  // namespace
