// The 3D renderer's span filler against the per-pixel filler it replaced (kept here as it was):
// the same pixels covered, the same colours and depths written.
#include "../../platform/vantorra/src/VantorraRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace NVantorra::NEngine;

// The filler as it was: float weights tested at every pixel's centre.
void PerPixelFill(const float* a, const float* b, const float* c, std::uint32_t ca, std::uint32_t cb, std::uint32_t cc,
                  bool blend, std::uint32_t* pixels, float* depthBuffer, int width, const NRaster::SClip& clip,
                  float minZ)
{
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (!(std::fabs(area) >= 1e-6f))
        return;
    const int cx0 = clip.x0, cy0 = clip.y0, cx1 = clip.x1, cy1 = clip.y1;
    const float minX = std::min({a[0], b[0], c[0]}), maxX = std::max({a[0], b[0], c[0]});
    const float minY = std::min({a[1], b[1], c[1]}), maxY = std::max({a[1], b[1], c[1]});
    if (!(minX < static_cast<float>(cx1) && maxX > static_cast<float>(cx0) && minY < static_cast<float>(cy1) &&
          maxY > static_cast<float>(cy0)))
        return;
    const auto fx0 = static_cast<float>(cx0), fx1 = static_cast<float>(cx1);
    const auto fy0 = static_cast<float>(cy0), fy1 = static_cast<float>(cy1);
    const int x0 = static_cast<int>(std::floor(std::clamp(minX, fx0, fx1)));
    const int x1 = static_cast<int>(std::ceil(std::clamp(maxX, fx0, fx1)));
    const int y0 = static_cast<int>(std::floor(std::clamp(minY, fy0, fy1)));
    const int y1 = static_cast<int>(std::ceil(std::clamp(maxY, fy0, fy1)));
    const bool flat = ca == cb && cb == cc;
    const float d0 = -(c[1] - b[1]) / area, d1 = -(a[1] - c[1]) / area;
    float channel[3][4];
    for (int k = 0; k < 4; ++k) {
        channel[0][k] = static_cast<float>((ca >> (8 * k)) & 0xFF);
        channel[1][k] = static_cast<float>((cb >> (8 * k)) & 0xFF);
        channel[2][k] = static_cast<float>((cc >> (8 * k)) & 0xFF);
    }
    const float d2 = -d0 - d1;
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float px0 = static_cast<float>(x0) + 0.5f;
        float w0 = ((b[0] - px0) * (c[1] - py) - (b[1] - py) * (c[0] - px0)) / area;
        float w1 = ((c[0] - px0) * (a[1] - py) - (c[1] - py) * (a[0] - px0)) / area;
        float from = 0.0f, to = static_cast<float>(x1 - x0);
        const float w2row = 1.0f - w0 - w1;
        for (const auto& [wk, dk] : {std::pair{w0, d0}, std::pair{w1, d1}, std::pair{w2row, d2}}) {
            if (dk > 0.0f)
                from = std::max(from, -wk / dk - 1.0f);
            else if (dk < 0.0f)
                to = std::min(to, -wk / dk + 1.0f);
            else if (wk < 0.0f)
                to = -1.0f;
        }
        if (!(from < to))
            continue;
        const int skip = std::max(0, static_cast<int>(from));
        const int last = std::min(x1, x0 + static_cast<int>(to) + 1);
        w0 += d0 * static_cast<float>(skip);
        w1 += d1 * static_cast<float>(skip);
        for (int x = x0 + skip; x < last; ++x, w0 += d0, w1 += d1) {
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                continue;
            const float z = w0 * a[2] + w1 * b[2] + w2 * c[2];
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (z < minZ || z >= depthBuffer[i])
                continue;
            std::uint32_t colour = ca;
            if (!flat) {
                colour = 0;
                for (int k = 0; k < 4; ++k) {
                    const float v = w0 * channel[0][k] + w1 * channel[1][k] + w2 * channel[2][k] + 0.5f;
                    colour |= static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)) << (8 * k);
                }
            }
            depthBuffer[i] = z;
            if (!blend) {
                pixels[i] = colour;
                continue;
            }
            const std::uint32_t al = colour >> 24, d = pixels[i];
            auto mix = [al](std::uint32_t to, std::uint32_t from) { return (from * al + to * (255 - al)) / 255; };
            pixels[i] = 0xFF000000u | mix((d >> 16) & 0xFF, (colour >> 16) & 0xFF) << 16 |
                        mix((d >> 8) & 0xFF, (colour >> 8) & 0xFF) << 8 | mix(d & 0xFF, colour & 0xFF);
        }
    }
}

constexpr int kW = 48, kH = 40;

struct SPicture {
    std::vector<std::uint32_t> pixels;
    std::vector<float> depth;
};

// A picture of a few colours and depths, so that blends and depth tests have something under them.
SPicture Ground()
{
    SPicture p{std::vector<std::uint32_t>(kW * kH), std::vector<float>(kW * kH)};
    for (int i = 0; i < kW * kH; ++i) {
        p.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 37) & 0xFF) << 16 |
                      static_cast<std::uint32_t>((i * 11) & 0xFF) << 8 | static_cast<std::uint32_t>(i & 0xFF);
        p.depth[i] = (i % 7 == 0) ? 0.3f : 1.0f;
    }
    return p;
}

struct STri {
    float a[3], b[3], c[3];
    const char* what;
};

// Corners on pixel centres, on pixel corners, between them; slivers; corners far outside.
const STri kTriangles[] = {
    {{4.5f, 4.5f, 0.5f}, {20.5f, 4.5f, 0.5f}, {4.5f, 20.5f, 0.5f}, "corners on centres, edges through centres"},
    {{20.5f, 4.5f, 0.5f}, {4.5f, 4.5f, 0.5f}, {4.5f, 20.5f, 0.5f}, "the same turned the other way"},
    {{2.0f, 2.0f, 0.5f}, {30.0f, 2.0f, 0.5f}, {2.0f, 30.0f, 0.5f}, "corners on pixel corners"},
    {{8.5f, 2.5f, 0.5f}, {40.5f, 10.5f, 0.5f}, {8.5f, 34.5f, 0.5f}, "a slope of a quarter through centres"},
    {{3.5f, 3.5f, 0.5f}, {35.5f, 19.5f, 0.5f}, {3.5f, 35.5f, 0.5f}, "a slope of a half through centres"},
    {{10.5f, 1.5f, 0.5f}, {26.5f, 33.5f, 0.5f}, {2.5f, 33.5f, 0.5f}, "steep edges through centres"},
    {{1.3f, 2.7f, 0.2f}, {44.1f, 9.9f, 0.9f}, {17.6f, 37.2f, 0.4f}, "anywhere"},
    {{0.0f, 0.0f, 0.5f}, {47.0f, 1.0f, 0.5f}, {0.0f, 1.2f, 0.5f}, "a sliver along the top"},
    {{5.5f, 0.5f, 0.5f}, {5.6f, 39.5f, 0.5f}, {5.4f, 39.5f, 0.5f}, "a thin upright sliver over one column"},
    {{3.2f, 3.2f, 0.5f}, {44.7f, 30.1f, 0.5f}, {44.8f, 30.3f, 0.5f}, "a long diagonal sliver"},
    {{-100000.0f, 20.0f, 0.5f}, {30.0f, 5.0f, 0.5f}, {30.0f, 35.0f, 0.5f}, "a corner far out to the left"},
    {{24.0f, -3000000.0f, 0.5f}, {44.0f, 30.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "a corner beyond the narrow limit"},
    {{-1e9f, -1e9f, 0.5f}, {1e9f, -1e9f, 0.5f}, {0.0f, 1e9f, 0.5f}, "a triangle over the whole picture"},
    {{-20.0f, -20.0f, 0.5f}, {-5.0f, -20.0f, 0.5f}, {-20.0f, -5.0f, 0.5f}, "off the picture"},
    {{5.0f, 5.0f, 0.5f}, {20.0f, 20.0f, 0.5f}, {35.0f, 35.0f, 0.5f}, "no area"},
    {{44.5f, 36.5f, 0.5f}, {47.5f, 36.5f, 0.5f}, {47.5f, 39.5f, 0.5f}, "in the last corner"},
    {{6.0f, 6.0f, -0.5f}, {40.0f, 6.0f, 1.5f}, {6.0f, 36.0f, 0.5f}, "depths before and beyond the range"},
};

struct SColours {
    std::uint32_t a, b, c;
    bool blend;
};

const SColours kColours[] = {
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false}, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, false},
    {0xC0285A8Cu, 0xC0285A8Cu, 0xC0285A8Cu, true},  {0xC0204A70u, 0xC03C87D2u, 0xC0285A8Cu, true},
    {0x00FFFFFFu, 0xFF000000u, 0x80808080u, true},
};

// Where the exact edge functions at the pixel's centre put it: 1 inside, 0 on an edge, -1 outside.
int Side(const STri& t, int x, int y)
{
    const long double px = x + 0.5L, py = y + 0.5L;
    auto edge = [&](const float* p, const float* q) {
        return (static_cast<long double>(p[0]) - px) * (static_cast<long double>(q[1]) - py) -
               (static_cast<long double>(p[1]) - py) * (static_cast<long double>(q[0]) - px);
    };
    const long double area = edge(t.b, t.c) + edge(t.c, t.a) + edge(t.a, t.b);
    const long double e[3] = {edge(t.b, t.c) * area, edge(t.c, t.a) * area, edge(t.a, t.b) * area};
    if (e[0] < 0 || e[1] < 0 || e[2] < 0)
        return -1;
    return e[0] == 0 || e[1] == 0 || e[2] == 0 ? 0 : 1;
}

void SpanFill(const STri& t, const SColours& col, const NRaster::SClip& clip, SPicture& picture, float minZ = 0.0f)
{
    NRaster::CTriangle triangle;
    if (triangle.Setup(t.a, t.b, t.c, clip))
        NRaster::FillRows(triangle, NRaster::SFill{{col.a, col.b, col.c}, col.blend, minZ}, triangle.FirstRow(),
                          triangle.EndRow(), picture.pixels.data(), picture.depth.data(), kW);
}

const NRaster::SClip kClips[] = {{0, 0, kW, kH}, {7, 5, 31, 29}};

bool InClip(const NRaster::SClip& clip, int x, int y)
{
    return x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
}

TEST(VantorraRaster, APixelIsCoveredWhenItsCentreIsInsideOrOnAnEdgeAsBefore)
{
    // Flat, over a picture at depth 1: what is written is what is covered. The filler before
    // took the same pixels, except that its float steps along a row lost some of those whose
    // centre lies exactly on an edge (seams between triangles sharing it): those are taken now.
    int onEdgeTakenNow = 0;
    for (const NRaster::SClip& clip : kClips)
        for (STri t : kTriangles) {
            t.a[2] = t.b[2] = t.c[2] = 0.5f;
            SPicture before = Ground(), after = Ground();
            std::fill(before.depth.begin(), before.depth.end(), 1.0f);
            std::fill(after.depth.begin(), after.depth.end(), 1.0f);
            PerPixelFill(t.a, t.b, t.c, 1u, 1u, 1u, false, before.pixels.data(), before.depth.data(), kW, clip, 0.0f);
            SpanFill(t, SColours{1u, 1u, 1u, false}, clip, after);
            int wrong = 0, unlikeBefore = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int side = Side(t, x, y);
                    const bool covered = after.pixels[y * kW + x] == 1u, was = before.pixels[y * kW + x] == 1u;
                    const bool has = side >= 0 && InClip(clip, x, y) && std::string(t.what) != "no area";
                    wrong += covered != has ? 1 : 0;
                    if (covered != was) {
                        ++(side == 0 ? onEdgeTakenNow : unlikeBefore);
                        EXPECT_TRUE(covered && side == 0) << t.what << " at " << x << "," << y;
                    }
                }
            EXPECT_EQ(wrong, 0) << t.what << " clip " << clip.x0;
            EXPECT_EQ(unlikeBefore, 0) << t.what << " clip " << clip.x0;
        }
    EXPECT_GT(onEdgeTakenNow, 0);  // the table reaches the centres the old steps lost
}

TEST(VantorraRaster, ColoursBlendsAndDepthsAreThoseOfThePerPixelFiller)
{
    // Over a picture of many colours and two depths, away from the centres on an edge: the same
    // pixels drawn, depths within a float's step at 1, each channel within one of the rounding
    // before (the float weights stepped along the row, the fixed-point values now).
    const SPicture ground = Ground();
    for (const NRaster::SClip& clip : kClips)
        for (const STri& t : kTriangles)
            for (const SColours& col : kColours) {
                SPicture before = Ground(), after = Ground();
                PerPixelFill(t.a, t.b, t.c, col.a, col.b, col.c, col.blend, before.pixels.data(), before.depth.data(),
                             kW, clip, 0.0f);
                SpanFill(t, col, clip, after);
                int drawnElsewhere = 0, depthsApart = 0, channelsApart = 0, drawn = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        if (Side(t, x, y) == 0)
                            continue;
                        const std::size_t i = static_cast<std::size_t>(y * kW + x);
                        const bool was = before.depth[i] != ground.depth[i], is = after.depth[i] != ground.depth[i];
                        drawn += is ? 1 : 0;
                        drawnElsewhere += was != is ? 1 : 0;
                        depthsApart += std::fabs(before.depth[i] - after.depth[i]) > 1e-6f ? 1 : 0;
                        for (int k = 0; k < 32; k += 8)
                            channelsApart += std::abs(static_cast<int>((before.pixels[i] >> k) & 0xFF) -
                                                      static_cast<int>((after.pixels[i] >> k) & 0xFF)) > 1
                                                 ? 1
                                                 : 0;
                    }
                const std::string what = std::string(t.what) + " clip " + std::to_string(clip.x0);
                EXPECT_EQ(drawnElsewhere, 0) << what;
                EXPECT_EQ(depthsApart, 0) << what;
                EXPECT_EQ(channelsApart, 0) << what;
                if (std::string(t.what) == "anywhere") {
                    EXPECT_GT(drawn, 100) << what;
                }
            }
}

TEST(VantorraRaster, DepthTestAndNearLimitAtTheirBoundaries)
{
    // A flat triangle at depth 0.5 over the whole picture, against the depth there and the
    // nearest depth drawn: a depth equal to the one there is not drawn, one nearer is.
    const STri whole{{-10.0f, -10.0f, 0.5f}, {200.0f, -10.0f, 0.5f}, {-10.0f, 200.0f, 0.5f}, "whole"};
    const float half = 0.5f, below = std::nextafter(0.5f, 0.0f), above = std::nextafter(0.5f, 1.0f);
    struct SCase {
        float there, minZ;
        bool drawn;
    } cases[] = {
        {half, 0.0f, false}, {below, 0.0f, false}, {above, 0.0f, true},
        {1.0f, half, true},  {1.0f, below, true},  {1.0f, above, false},
    };
    for (const SCase& c : cases) {
        SPicture p = Ground();
        std::fill(p.depth.begin(), p.depth.end(), c.there);
        SpanFill(whole, SColours{0xFF112233u, 0xFF112233u, 0xFF112233u, false}, kClips[0], p, c.minZ);
        EXPECT_EQ(p.pixels[5 * kW + 5] == 0xFF112233u, c.drawn) << c.there << " " << c.minZ;
        EXPECT_EQ(p.depth[5 * kW + 5], c.drawn ? 0.5f : c.there) << c.there << " " << c.minZ;
    }
}

TEST(VantorraRaster, ABlendRoundsDownAsBefore)
{
    // alpha 0x80 of white over black: 255 * 128 / 255 = 128; of black over white: 255 * 127 / 255 = 127;
    // alpha 0 leaves the picture, 0xFF puts the colour.
    const STri whole{{-10.0f, -10.0f, 0.5f}, {200.0f, -10.0f, 0.5f}, {-10.0f, 200.0f, 0.5f}, "whole"};
    struct SCase {
        std::uint32_t under, colour, out;
    } cases[] = {
        {0xFF000000u, 0x80FFFFFFu, 0xFF808080u}, {0xFFFFFFFFu, 0x80000000u, 0xFF7F7F7Fu},
        {0xFF123456u, 0x00FFFFFFu, 0xFF123456u}, {0xFF123456u, 0xFFABCDEFu, 0xFFABCDEFu},
        {0xFF0A0B0Cu, 0x4064C8FFu, 0xFF203A48u},
    };
    for (const auto& c : cases) {
        SPicture p = Ground();
        std::fill(p.pixels.begin(), p.pixels.end(), c.under);
        std::fill(p.depth.begin(), p.depth.end(), 1.0f);
        SpanFill(whole, SColours{c.colour, c.colour, c.colour, true}, kClips[0], p);
        EXPECT_EQ(p.pixels[3 * kW + 40], c.out) << std::hex << c.under << " " << c.colour;
    }
}

TEST(VantorraRaster, ARowsRunStartsAndEndsWhereItsEdgeFunctionCrossesZero)
{
    // e + step * k >= 0 from the first pixel on (step > 0) or up to the last (step < 0), of 10
    // columns: e on a multiple of the step, one below and one above it, and far outside.
    using NRaster::NDetail::FirstInside;
    using NRaster::NDetail::LastInside;
    struct SCase {
        std::int64_t e, step, first, last;
    } cases[] = {
        {-768, 256, 3, -1},
        {-769, 256, 4, -1},
        {-767, 256, 3, -1},  // first: ceil(-e / step)
        {0, 256, 0, -1},
        {1, 256, 0, -1},
        {-1, 256, 1, -1},
        {-2560, 256, 10, -1},
        {-2305, 256, 10, -1},
        {-2304, 256, 9, -1},  // 10: none in the row
        {-(std::int64_t{1} << 61), 3, 10, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FirstInside<std::int64_t>(c.e, c.step, 10), c.first) << c.e << " " << c.step;
    struct SLast {
        std::int64_t e, step, last;
    } lasts[] = {
        {768, -256, 3},  {767, -256, 2},  {769, -256, 3},  // last: floor(e / -step)
        {0, -256, 0},    {-1, -256, -1},  {1, -256, 0},
        {2304, -256, 9}, {2560, -256, 9}, {std::int64_t{1} << 61, -3, 9},  // held to the row
    };
    for (const SLast& c : lasts)
        EXPECT_EQ(LastInside<std::int64_t>(c.e, c.step, 10), c.last) << c.e << " " << c.step;
    // The same in 128 bits.
    EXPECT_EQ(FirstInside<NRaster::NDetail::Wide>(-769, 256, 10), 4);
    EXPECT_EQ(LastInside<NRaster::NDetail::Wide>(767, -256, 10), 2);
}

TEST(VantorraRaster, ARowsRunDoesNotHangOnTheEstimateOfItsEnds)
{
    // The estimate from one over the step is only where the search starts: none, half, twice
    // or a little off the true one gives the same ends.
    using NRaster::NDetail::FirstInside;
    using NRaster::NDetail::LastInside;
    for (const double scale : {0.0, 0.5, 1.0, 1.0 + 1e-9, 1.0 - 1e-9, 2.0}) {
        for (const std::int64_t e : {-2561, -2560, -2304, -2305, -769, -768, -767, -1, 0, 1}) {
            const std::int64_t first = std::clamp<std::int64_t>((-e + 255) / 256, 0, 10);
            EXPECT_EQ(FirstInside<std::int64_t>(e, 256, 10, scale / 256.0), first) << e << " x" << scale;
            const std::int64_t last = e < 0 ? -1 : std::min<std::int64_t>(e / 256, 9);
            EXPECT_EQ(LastInside<std::int64_t>(e, -256, 10, scale / 256.0), last) << e << " x" << scale;
        }
    }
}

TEST(VantorraRaster, ABlendOfEachChannelIsItsSumOverAlphaRoundedDown)
{
    // Every value of a channel over every other at every alpha, red, green and blue each in
    // its own order: (from * alpha + to * (255 - alpha)) / 255.
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
        for (std::uint32_t f = 0; f < 256; ++f)
            for (std::uint32_t t = 0; t < 256; ++t) {
                const std::uint32_t from[3] = {f, t, 255 - f}, to[3] = {t, f, f ^ 0x5Au};
                const std::uint32_t over =
                    NRaster::NDetail::Blend(to[0] << 16 | to[1] << 8 | to[2] | 0x12000000u,
                                            from[0] << 16 | from[1] << 8 | from[2] | 0x34000000u, alpha);
                std::uint32_t expected = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                    expected |= (from[k] * alpha + to[k] * (255 - alpha)) / 255 << (16 - 8 * k);
                if (over != expected)
                    FAIL() << std::hex << over << " " << expected << " alpha " << alpha;
            }
}

TEST(VantorraRaster, CornersOrDepthsThatAreNotFiniteDrawNothing)
{
    const float nan = std::nanf(""), inf = INFINITY;
    const STri bad[] = {
        {{4.0f, 4.0f, nan}, {30.0f, 4.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "a depth not a number"},
        {{4.0f, 4.0f, 0.5f}, {30.0f, 4.0f, inf}, {4.0f, 30.0f, 0.5f}, "an infinite depth"},
        {{4.0f, 4.0f, 0.5f}, {inf, 4.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "an infinite corner"},
        {{4.0f, nan, 0.5f}, {30.0f, 4.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "a corner not a number"},
        {{4.0f, 4.0f, 0.5f}, {3e15f, 4.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "a corner beyond any picture"},
    };
    for (const STri& t : bad) {
        SPicture p = Ground();
        const SPicture before = p;
        NRaster::CTriangle triangle;
        EXPECT_FALSE(triangle.Setup(t.a, t.b, t.c, kClips[0])) << t.what;
        SpanFill(t, SColours{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, false}, kClips[0], p);
        EXPECT_EQ(p.pixels, before.pixels) << t.what;
    }
    // Just inside the widest corners taken.
    const STri wide{{4.0f, 4.0f, 0.5f}, {1e15f, 4.0f, 0.5f}, {4.0f, 30.0f, 0.5f}, "wide"};
    NRaster::CTriangle triangle;
    EXPECT_TRUE(triangle.Setup(wide.a, wide.b, wide.c, kClips[0]));
}

}  // namespace

TEST(VantorraRaster, FourAndEightPixelsAtATimeAreThePixelByPixelLoopToTheBit)
{
    // Runs of 0 to 29 pixels of shaded colour laid over by one alpha, against the loop that does
    // one pixel at a time: depths around those there (so that some pixels pass and some do not),
    // at the nearest depth drawn, channels stepping up and down and out of 0..255, and depths too
    // large to step exactly in doubles (left to the loop). Eight at a time is tried where the
    // processor has AVX2, then four at a time takes what is left, as the filler does.
    using NRaster::NDetail::Channel;
    using Filler = int (*)(int, int, std::int64_t&, std::int64_t, std::int64_t*, const std::int64_t*, std::uint32_t,
                           float, std::uint32_t*, float*);
    std::vector<std::pair<const char*, Filler>> fillers{{"four", NRaster::NDetail::BlendFour}};
#if defined(TM2_RASTER_AVX2)
    if (NRaster::NDetail::HasAvx2())
        fillers.emplace_back("eight", NRaster::NDetail::BlendEight);
#endif
    for (const auto& [name, wide] : fillers) {
        std::uint32_t seed = 0x9E3779B9u;
        const auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        const auto loop = [](int x, int to, std::int64_t zAt, std::int64_t zStep, std::int64_t* c,
                             const std::int64_t* cStep, std::uint32_t alpha, float minZ, std::uint32_t* p, float* d) {
            for (; x < to; ++x, zAt += zStep, c[0] += cStep[0], c[1] += cStep[1], c[2] += cStep[2]) {
                const float zv = static_cast<float>(zAt) * 0x1p-32f;
                if (zv < minZ || zv >= d[x])
                    continue;
                d[x] = zv;
                const std::uint32_t colour = Channel(c[2]) << 16 | Channel(c[1]) << 8 | Channel(c[0]);
                p[x] = NRaster::NDetail::Blend(p[x], colour, alpha);
            }
        };
        int fourAtATime = 0, byWide = 0;
        for (int round = 0; round < 4000; ++round) {
            const int length = static_cast<int>(next() % 30);
            std::uint32_t pixels[32], kept[32];
            float depths[32], keptDepths[32];
            for (int i = 0; i < 32; ++i) {
                pixels[i] = kept[i] = next() | 0xFF000000u;
                depths[i] = keptDepths[i] = 0.25f + static_cast<float>(next() % 1000) / 2000.0f;
            }
            const bool huge = round % 50 == 0;
            const std::int64_t z0 = huge ? (std::int64_t{1} << 53) : static_cast<std::int64_t>(next() % 4294967296u);
            const std::int64_t zStep = static_cast<std::int64_t>(next() % 200000000u) - 100000000;
            std::int64_t c[3], cStep[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = (static_cast<std::int64_t>(next() % 400) - 70) << 32 | next();
                cStep[k] = static_cast<std::int64_t>(next()) * 16 - (std::int64_t{1} << 35);
            }
            const std::uint32_t alpha = round % 3 == 0 ? 255u : round % 3 == 1 ? 0u : next() % 256;
            const float minZ = round % 7 == 0 ? static_cast<float>(z0) * 0x1p-32f : 0.0f;
            std::int64_t cLoop[3] = {c[0], c[1], c[2]};
            loop(1, 1 + length, z0, zStep, cLoop, cStep, alpha, minZ, kept, keptDepths);
            std::int64_t zAt = z0;
            int stopped = wide(1, 1 + length, zAt, zStep, c, cStep, alpha, minZ, pixels, depths);
            EXPECT_EQ(zAt, z0 + (stopped - 1) * zStep) << name;
            byWide += stopped - 1;
            stopped =
                NRaster::NDetail::BlendFour(stopped, 1 + length, zAt, zStep, c, cStep, alpha, minZ, pixels, depths);
            ASSERT_GE(stopped, 1);
            ASSERT_LE(stopped, 1 + length);
            fourAtATime += stopped - 1;
            EXPECT_EQ(zAt, z0 + (stopped - 1) * zStep);
            loop(stopped, 1 + length, zAt, zStep, c, cStep, alpha, minZ, pixels, depths);
            for (int i = 0; i < 32; ++i) {
                ASSERT_EQ(pixels[i], kept[i]) << name << " round " << round << " pixel " << i;
                ASSERT_EQ(std::memcmp(&depths[i], &keptDepths[i], sizeof(float)), 0)
                    << name << " round " << round << " pixel " << i;
            }
            if (huge) {
                EXPECT_EQ(stopped, 1) << "depths beyond 2^52 go pixel by pixel";
            }
        }
#if defined(__SSE2__)
        EXPECT_GT(fourAtATime, 20000) << name;
        EXPECT_GT(byWide, 20000) << name;
#endif
    }
}

#if defined(TM2_RASTER_AVX2)
TEST(VantorraRaster, EightPixelsOfOneColourAtATimeAreThePixelByPixelLoopToTheBit)
{
    // Runs of 0 to 29 pixels of one colour, put or laid over by its alpha, against the loop that
    // does one pixel at a time, with the pixels around the run left as they were (the last
    // pixels short of eight go through a mask). Some depths there are the run's own depth at
    // that pixel, one float step nearer or farther, so that the test "nearer than what is there"
    // is tried at its boundary; the nearest depth drawn is at times the run's first.
    if (!NRaster::NDetail::HasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    using NRaster::NDetail::Over;
    std::uint32_t seed = 0x2545F491u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    const auto loop = [](int x, int to, std::int64_t zAt, std::int64_t zStep, std::uint32_t colour, bool blend,
                         float minZ, std::uint32_t* p, float* d) {
        for (; x < to; ++x, zAt += zStep) {
            const float zv = static_cast<float>(zAt) * 0x1p-32f;
            if (zv < minZ || zv >= d[x])
                continue;
            d[x] = zv;
            p[x] = blend ? Over(p[x], colour) : colour;
        }
    };
    int written = 0, equalDepths = 0;
    for (int round = 0; round < 4000; ++round) {
        const int length = static_cast<int>(next() % 30);
        const std::int64_t z0 =
            round % 50 == 0 ? (std::int64_t{1} << 53) : static_cast<std::int64_t>(next() % 4294967296u);
        const std::int64_t zStep = static_cast<std::int64_t>(next() % 200000000u) - 100000000;
        std::uint32_t pixels[32], kept[32];
        float depths[32], keptDepths[32];
        for (int i = 0; i < 32; ++i) {
            pixels[i] = kept[i] = next();
            const float own = static_cast<float>(z0 + (i - 1) * zStep) * 0x1p-32f;
            const std::uint32_t pick = next() % 5;
            depths[i] = pick == 0   ? own
                        : pick == 1 ? std::nextafter(own, 2.0f)
                        : pick == 2 ? std::nextafter(own, -2.0f)
                                    : 0.25f + static_cast<float>(next() % 1000) / 2000.0f;
            keptDepths[i] = depths[i];
            equalDepths += pick == 0 && i >= 1 && i < 1 + length ? 1 : 0;
        }
        const std::uint32_t alpha = round % 3 == 0 ? 255u : round % 3 == 1 ? 0u : next() % 256;
        const std::uint32_t colour = alpha << 24 | (next() & 0xFFFFFFu);
        const bool blend = round % 2 == 0;
        const float minZ = round % 7 == 0 ? static_cast<float>(z0) * 0x1p-32f : 0.0f;
        loop(1, 1 + length, z0, zStep, colour, blend, minZ, kept, keptDepths);
        std::int64_t zAt = z0;
        const int stopped = NRaster::NDetail::FlatEight(1, 1 + length, zAt, zStep, colour, blend, minZ, pixels, depths);
        ASSERT_GE(stopped, 1);
        ASSERT_LE(stopped, 1 + length);
        EXPECT_EQ(zAt, z0 + (stopped - 1) * zStep);
        written += stopped - 1;
        loop(stopped, 1 + length, zAt, zStep, colour, blend, minZ, pixels, depths);
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(pixels[i], kept[i]) << "round " << round << " pixel " << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(depths[i]), std::bit_cast<std::uint32_t>(keptDepths[i]))
                << "round " << round << " pixel " << i;
        }
        if (round % 50 == 0) {
            EXPECT_EQ(stopped, 1) << "depths beyond 2^52 go pixel by pixel";
        }
    }
    EXPECT_GT(written, 40000);
    EXPECT_GT(equalDepths, 1000);
}
#endif

TEST(VantorraRaster, PointsBeyondAClipEdgeAreThoseWhoseTrianglesAreNotSetUp)
{
    // A triangle pushed against each edge of the clip {7, 5, 31, 29}: its nearest corner on the
    // edge, one step before it or one step over it. Beyond the edge no triangle of the points is
    // set up; short of it (and with a corner not finite) the points are not said to be beyond.
    const NRaster::SClip clip = kClips[1];
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        const char* what;
        float a[3], b[3], c[3];
        bool beyond;
    } cases[] = {
        {"right, on the edge", {31.0f, 10.0f, 0.5f}, {40.0f, 10.0f, 0.5f}, {35.0f, 20.0f, 0.5f}, true},
        {"right, short of it",
         {std::nextafter(31.0f, 0.0f), 10.0f, 0.5f},
         {40.0f, 10.0f, 0.5f},
         {35.0f, 20.0f, 0.5f},
         false},
        {"right, over it",
         {std::nextafter(31.0f, 99.0f), 10.0f, 0.5f},
         {40.0f, 10.0f, 0.5f},
         {35.0f, 20.0f, 0.5f},
         true},
        {"left, on the edge", {7.0f, 10.0f, 0.5f}, {0.0f, 10.0f, 0.5f}, {3.0f, 20.0f, 0.5f}, true},
        {"left, short of it",
         {std::nextafter(7.0f, 99.0f), 10.0f, 0.5f},
         {0.0f, 10.0f, 0.5f},
         {3.0f, 20.0f, 0.5f},
         false},
        {"below, on the edge", {10.0f, 29.0f, 0.5f}, {20.0f, 35.0f, 0.5f}, {12.0f, 40.0f, 0.5f}, true},
        {"below, short of it",
         {10.0f, std::nextafter(29.0f, 0.0f), 0.5f},
         {20.0f, 35.0f, 0.5f},
         {12.0f, 40.0f, 0.5f},
         false},
        {"above, on the edge", {10.0f, 5.0f, 0.5f}, {20.0f, -3.0f, 0.5f}, {12.0f, 0.0f, 0.5f}, true},
        {"above, short of it",
         {10.0f, std::nextafter(5.0f, 99.0f), 0.5f},
         {20.0f, -3.0f, 0.5f},
         {12.0f, 0.0f, 0.5f},
         false},
        {"beyond two edges at once", {40.0f, 40.0f, 0.5f}, {50.0f, 40.0f, 0.5f}, {45.0f, 50.0f, 0.5f}, true},
        {"across the clip", {0.0f, 0.0f, 0.5f}, {40.0f, 0.0f, 0.5f}, {0.0f, 40.0f, 0.5f}, false},
        {"a corner far out, one near", {-1e9f, 10.0f, 0.5f}, {8.0f, 10.0f, 0.5f}, {0.0f, 20.0f, 0.5f}, false},
        {"a corner not a number", {nan, 10.0f, 0.5f}, {40.0f, 10.0f, 0.5f}, {35.0f, 20.0f, 0.5f}, false},
        {"a corner at infinity", {inf, 10.0f, 0.5f}, {40.0f, 10.0f, 0.5f}, {35.0f, 20.0f, 0.5f}, true},
    };
    for (const SCase& c : cases) {
        const float* points[3] = {c.a, c.b, c.c};
        EXPECT_EQ(NRaster::BeyondClip(points, 3, clip), c.beyond) << c.what;
        NRaster::CTriangle triangle;
        if (c.beyond) {
            EXPECT_FALSE(triangle.Setup(c.a, c.b, c.c, clip)) << c.what;
        }
    }
    // Short of each edge the triangle is set up.
    for (const SCase& c : cases) {
        if (c.beyond || !std::isfinite(c.a[0]) || std::string(c.what).find("short") == std::string::npos)
            continue;
        NRaster::CTriangle triangle;
        EXPECT_TRUE(triangle.Setup(c.a, c.b, c.c, clip)) << c.what;
    }
}

TEST(VantorraRaster, AFillSetsExactlyTheValuesAskedForToTheBit)
{
    // Counts around the four at a time, from a start that is not on 16 bytes; the values before
    // and after stay. A depth of -0 keeps its sign.
    for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 8u, 11u}) {
        std::vector<float> depths(16, 0.25f);
        NRaster::Fill(depths.data() + 1, count, -0.0f);
        for (std::size_t i = 0; i < depths.size(); ++i) {
            const bool set = i >= 1 && i < 1 + count;
            EXPECT_EQ(std::signbit(depths[i]), set) << count << " " << i;
            EXPECT_EQ(depths[i], set ? 0.0f : 0.25f) << count << " " << i;
        }
        std::vector<std::uint32_t> pixels(16, 0xFF000000u);
        NRaster::Fill(pixels.data() + 3, count, 0x80123456u);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], i >= 3 && i < 3 + count ? 0x80123456u : 0xFF000000u) << count << " " << i;
    }
}
