#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/Coast/CCoastLine.h"
#include "Simulation/Templates/SaveFields.h"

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
    // A record linked to itself loops.
    std::vector<std::uint8_t> loop = saved;
    loop[records + 22] = 0;
    loop[records + 23] = 0;
    CCoastHolder other;
    EXPECT_THROW(Read(other, loop), CLoadExeption);
}

}  // namespace
