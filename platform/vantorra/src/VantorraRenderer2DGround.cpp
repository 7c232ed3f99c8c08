// The 2D renderer's ground quads: the sea map's ground texture times its detail texture, depth-
// tested, drawn at once or kept from frame to frame and laid as one run of layers.
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraPixels.h"
#include "VantorraTriangleEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace NVantorra::NEngine {

namespace {

// The ground texel times twice the detail texel in each channel (stopping at white), with the
// ground texel's alpha.
[[gnu::always_inline]] inline std::uint32_t GroundColour(std::uint32_t g, std::uint32_t d)
{
    return (g & 0xFF000000u) | Twice((g >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
           Twice((g >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | Twice(g & 0xFF, d & 0xFF);
}

#if defined(__SSE2__)
// Four pixels of ground over the picture (see MixGroundRun), with the same results to the bit.
[[gnu::always_inline]] inline __m128i MixGround4(__m128i ground, __m128i detail, __m128i picture)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = AlphaLanes();
    // Two pixels in 16-bit channels (blue, green, red, alpha).
    auto two = [&](__m128i g, __m128i d, __m128i o) {
        const __m128i p = _mm_mullo_epi16(g, d);
        const __m128i c =
            _mm_or_si128(_mm_andnot_si128(alpha, Div255Lanes(_mm_adds_epu16(p, p))), _mm_and_si128(alpha, g));
        return BlendLanes(c, o);
    };
    const __m128i lo =
        two(_mm_unpacklo_epi8(ground, zero), _mm_unpacklo_epi8(detail, zero), _mm_unpacklo_epi8(picture, zero));
    const __m128i hi =
        two(_mm_unpackhi_epi8(ground, zero), _mm_unpackhi_epi8(detail, zero), _mm_unpackhi_epi8(picture, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// Puts a run of ground pixels over the picture: each the ground texel times twice the detail
// texel (stopping at white), over the picture by the ground texel's alpha; a clear ground texel
// leaves its pixel as it is. Four pixels at a time where the processor has SSE2, with the same
// results to the bit.
void MixGroundRun(std::uint32_t* out, const std::uint32_t* ground, const std::uint32_t* detail, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ground + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(detail + i));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), MixGround4(g, d, o));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t g = ground[i];
        if ((g >> 24) != 0)
            out[i] = Blend(out[i], GroundColour(g, detail[i]));
    }
}

// The k pixels under one ground texel g (not clear) at one depth fz, the detail texels along one
// row of the detail stage (s1 in 32.32 fixed point, its texel by the mask): each pixel that
// passes the depth test is mixed as MixGroundRun mixes and takes the depth; the others keep
// colour and depth. A depth already there is not written again.
void FlatGroundTexelRun(std::uint32_t* out, float* zrow, std::uint32_t g, float fz, const std::uint32_t* row1,
                        std::int64_t s1, std::int64_t ds1, std::int64_t mask, int k)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i ground = _mm_set1_epi32(static_cast<int>(g));
    const __m128 depth = _mm_set1_ps(fz);
    if ((g >> 24) == 255) {
        // An opaque ground texel covers the picture: each pixel in front is the ground times
        // twice the detail (as MixGround4 gives it with the full alpha), the others stay.
        const __m128i zero = _mm_setzero_si128();
        const __m128i g16 = _mm_unpacklo_epi8(ground, zero);
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto twice = [&](__m128i d16) {
            const __m128i p = _mm_mullo_epi16(g16, d16);
            return Div255Lanes(_mm_adds_epu16(p, p));
        };
        for (; i + 4 <= k; i += 4, s1 += 4 * ds1) {
            const __m128 z = _mm_loadu_ps(zrow + i);
            const __m128i pass = _mm_castps_si128(_mm_cmple_ps(depth, z));
            const __m128 nearer = _mm_cmplt_ps(depth, z);
            _mm_storeu_ps(zrow + i, _mm_or_ps(_mm_and_ps(nearer, depth), _mm_andnot_ps(nearer, z)));
            const __m128i detail = _mm_set_epi32(static_cast<int>(row1[((s1 + 3 * ds1) >> 32) & mask]),
                                                 static_cast<int>(row1[((s1 + 2 * ds1) >> 32) & mask]),
                                                 static_cast<int>(row1[((s1 + ds1) >> 32) & mask]),
                                                 static_cast<int>(row1[(s1 >> 32) & mask]));
            const __m128i colour = _mm_or_si128(
                _mm_packus_epi16(twice(_mm_unpacklo_epi8(detail, zero)), twice(_mm_unpackhi_epi8(detail, zero))),
                opaque);
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(pass, colour), _mm_andnot_si128(pass, o)));
        }
    }
    for (; i + 4 <= k; i += 4, s1 += 4 * ds1) {
        const __m128 z = _mm_loadu_ps(zrow + i);
        const __m128 pass = _mm_cmple_ps(depth, z);
        const __m128 nearer = _mm_cmplt_ps(depth, z);
        _mm_storeu_ps(zrow + i, _mm_or_ps(_mm_and_ps(nearer, depth), _mm_andnot_ps(nearer, z)));
        const __m128i detail =
            _mm_set_epi32(static_cast<int>(row1[((s1 + 3 * ds1) >> 32) & mask]),
                          static_cast<int>(row1[((s1 + 2 * ds1) >> 32) & mask]),
                          static_cast<int>(row1[((s1 + ds1) >> 32) & mask]), static_cast<int>(row1[(s1 >> 32) & mask]));
        // A pixel behind takes a clear ground texel: it stays as it is.
        const __m128i shown = _mm_and_si128(ground, _mm_castps_si128(pass));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), MixGround4(shown, detail, o));
    }
#endif
    for (; i < k; ++i, s1 += ds1) {
        if (!(fz <= zrow[i]))
            continue;
        if (zrow[i] != fz)
            zrow[i] = fz;
        out[i] = Blend(out[i], GroundColour(g, row1[(s1 >> 32) & mask]));
    }
}

// The same float to the bit.
bool SameFloatBits(float a, float b)
{
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// One triangle of a ground quad, ready to be filled row by row: its edges, its attributes in the
// units they are used in (depth, and texel coordinates of both stages), their change per pixel to
// the right and the corners' colours.
struct SGroundTriangle {
    STriangleEdges e;
    std::array<double, 3> attr[5];
    double step[5];
    std::uint32_t colour[3];
    bool white;
};

// What all the triangles of one call of ground quads share: the two stages, the blend and the
// picture with its depths.
struct SGroundCall {
    const std::uint32_t* p0;
    const std::uint32_t* p1;
    int w0, h0, w1, h1;
    bool maskU, maskV;  // stage 1 repeats; a power-of-two size wraps by a mask
    bool additive;
    std::uint32_t* fb;
    float* depth;
    int stride;
};

// Takes a triangle's corners; false for one that draws nothing (a value that is not finite, no area).
bool PrepareGroundTriangle(const SGroundCall& call, const GroundVertex& a, const GroundVertex& b, const GroundVertex& c,
                           SGroundTriangle& tri)
{
    const GroundVertex* v[3] = {&a, &b, &c};
    for (const GroundVertex* p : v)
        if (!std::isfinite(p->z) || !std::isfinite(p->u0) || !std::isfinite(p->v0) || !std::isfinite(p->u1) ||
            !std::isfinite(p->v1))
            return false;
    // The same fill rule as the untextured triangles: the two halves of a quad meet without a
    // seam and without a pixel drawn twice.
    if (!tri.e.Set(v[0], v[1], v[2]))
        return false;
    auto attribute = [&](auto member, double scale) {
        return std::array<double, 3>{(*v[0]).*member * scale, (*v[1]).*member * scale, (*v[2]).*member * scale};
    };
    tri.attr[0] = attribute(&GroundVertex::z, 1.0);
    tri.attr[1] = attribute(&GroundVertex::u0, call.w0);
    tri.attr[2] = attribute(&GroundVertex::v0, call.h0);
    tri.attr[3] = attribute(&GroundVertex::u1, call.w1);
    tri.attr[4] = attribute(&GroundVertex::v1, call.h1);
    for (int k = 0; k < 5; ++k)
        tri.step[k] = tri.e.StepX(tri.attr[k][0], tri.attr[k][1], tri.attr[k][2]);
    for (int k = 0; k < 3; ++k)
        tri.colour[k] = v[k]->colour;
    tri.white = tri.colour[0] == 0xFFFFFFFFu && tri.colour[1] == 0xFFFFFFFFu && tri.colour[2] == 0xFFFFFFFFu;
    return true;
}

// Fills the pixels of the triangle within [cx0, cx1) x [cy0, cy1), each stage sampled at the
// pixel's centre; ground and detail hold a row of texels (the picture's width). With `Keep` the
// picture and its depths stay as they are: each pixel's colour and depth go to the kept layer
// instead, as the fill would put them over any picture.
template <bool Keep>
void FillGroundRows(const SGroundCall& call, const SGroundTriangle& tri, int cx0, int cy0, int cx1, int cy1,
                    std::uint32_t* ground, std::uint32_t* detail, CKeptGround::SWriter* keep = nullptr)
{
    const std::uint32_t* p0 = call.p0;
    const std::uint32_t* p1 = call.p1;
    const int w0 = call.w0, h0 = call.h0, w1 = call.w1, h1 = call.h1;
    const bool maskU = call.maskU, maskV = call.maskV, additive = call.additive;
    std::uint32_t* fb = call.fb;
    float* depth = call.depth;
    const int stride = call.stride;
    auto wrap = [](double t, int size, bool mask) {
        const auto i = static_cast<std::int64_t>(t);
        return static_cast<int>(mask ? (i & (size - 1)) : (i % size));
    };
    tri.e.Rows(cx0, cy0, cx1, cy1, [&](int y, int from, int to) {
        double at[5], st[5];
        for (int k = 0; k < 5; ++k) {
            at[k] = tri.e.Value(from, y, tri.attr[k][0], tri.attr[k][1], tri.attr[k][2]);
            st[k] = tri.step[k];
        }
        // The repeating stage is moved by whole repeats so that the run's coordinates are not
        // negative; where they lie too far out to be whole numbers the run takes one texel.
        for (int k = 3; k < 5; ++k) {
            const double size = k == 3 ? w1 : h1;
            const double end = at[k] + st[k] * (to - 1 - from);
            at[k] -= std::floor(std::min(at[k], end) / size) * size;
            if (!(std::max(at[k], at[k] + st[k] * (to - 1 - from)) < 0x1p52))
                at[k] = st[k] = 0.0;
        }
        float* zrow = depth + static_cast<std::size_t>(y) * stride;
        std::uint32_t* out = fb + static_cast<std::size_t>(y) * stride;
        [[maybe_unused]] const std::size_t rowStart = static_cast<std::size_t>(y) * stride;
        // The common run (white corners, put over the picture, a detail texture of powers of two,
        // coordinates not too far out): texel coordinates as whole numbers with 32 fraction bits,
        // the texels found by shifts, limits and masks.
        const int n = to - from;
        auto near = [&](int k) {
            return std::fabs(at[k]) < 0x1p30 && std::fabs(at[k] + st[k] * n) < 0x1p30 && std::fabs(st[k]) < 0x1p20;
        };
        if (tri.white && !additive && maskU && maskV && near(1) && near(2) && near(3) && near(4)) {
            auto fixed = [](double t) { return static_cast<std::int64_t>(std::floor(t * 0x1p32)); };
            auto fixedStep = [](double t) { return static_cast<std::int64_t>(std::llround(t * 0x1p32)); };
            std::int64_t s0 = fixed(at[1]), t0 = fixed(at[2]), s1 = fixed(at[3]), t1 = fixed(at[4]);
            const std::int64_t ds0 = fixedStep(st[1]), dt0 = fixedStep(st[2]), ds1 = fixedStep(st[3]),
                               dt1 = fixedStep(st[4]);
            const bool flatDepth = st[0] == 0.0;
            const auto depth0 = static_cast<float>(at[0]);
            // How many pixels, at most `most`, a coordinate keeps its whole part (its texel): the
            // first pixel in another texel, estimated in floating point and then made exact.
            auto sameTexel = [](std::int64_t c, std::int64_t dc, double inverse, std::int64_t most) {
                if (dc == 0)
                    return most;
                const std::int64_t low = (c >> 32) << 32, high = low + (std::int64_t{1} << 32);
                auto beyond = [&](std::int64_t k) {
                    const std::int64_t v = c + k * dc;
                    return dc > 0 ? v >= high : v < low;
                };
                const double estimate =
                    dc > 0 ? static_cast<double>(high - c) * inverse : static_cast<double>(c - low) * inverse + 1.0;
                std::int64_t k = std::clamp<std::int64_t>(static_cast<std::int64_t>(estimate), 1, most);
                while (k > 1 && beyond(k - 1))
                    --k;
                while (k < most && !beyond(k))
                    ++k;
                return k;
            };
            const double inverseS0 = ds0 != 0 ? 1.0 / std::fabs(static_cast<double>(ds0)) : 0.0;
            const double inverseT0 = dt0 != 0 ? 1.0 / std::fabs(static_cast<double>(dt0)) : 0.0;
            // Texel run by texel run of the ground stage: a clear ground texel draws nothing and
            // its pixels are passed over at once; under any other the detail texels and the depth
            // test are taken first (a pixel left as it is gets a clear ground texel), then the
            // colours of the texel's pixels at once. Where the depth is one and the detail's row
            // stays the same along the run, both are done in one pass.
            const bool detailRow = dt1 == 0;
            const std::uint32_t* row1 = p1 + static_cast<std::size_t>((t1 >> 32) & (h1 - 1)) * w1;
            for (int x = from; x < to;) {
                const int i0 = std::clamp(static_cast<int>(s0 >> 32), 0, w0 - 1);
                const int j0 = std::clamp(static_cast<int>(t0 >> 32), 0, h0 - 1);
                const std::uint32_t g = p0[static_cast<std::size_t>(j0) * w0 + i0];
                // The pixels up to the next ground texel.
                const std::int64_t left = to - x;
                const auto k = static_cast<int>(
                    std::min(sameTexel(s0, ds0, inverseS0, left), sameTexel(t0, dt0, inverseT0, left)));
                if ((g >> 24) == 0) {
                    if constexpr (Keep)
                        for (int i = 0; i < k; ++i)
                            keep->Put(rowStart + x + i, 0, depth0, false);
                    x += k;
                    s0 += k * ds0, t0 += k * dt0, s1 += k * ds1, t1 += k * dt1;
                    continue;
                }
                if constexpr (Keep) {
                    for (const int end = x + k; x < end; ++x, s1 += ds1, t1 += dt1) {
                        const float fz = flatDepth ? depth0 : static_cast<float>(at[0] + st[0] * (x - from));
                        const auto i1 = static_cast<int>((s1 >> 32) & (w1 - 1));
                        const std::uint32_t d = p1[static_cast<std::size_t>((t1 >> 32) & (h1 - 1)) * w1 + i1];
                        keep->Put(rowStart + x, GroundColour(g, d), fz, false);
                    }
                    s0 += k * ds0, t0 += k * dt0;
                    continue;
                }
                if (flatDepth && detailRow) {
                    FlatGroundTexelRun(out + x, zrow + x, g, depth0, row1, s1, ds1, w1 - 1, k);
                    x += k;
                    s0 += k * ds0, t0 += k * dt0, s1 += k * ds1;
                    continue;
                }
                const int start = x;
                for (const int end = x + k; x < end; ++x, s1 += ds1, t1 += dt1) {
                    const float fz = flatDepth ? depth0 : static_cast<float>(at[0] + st[0] * (x - from));
                    if (fz <= zrow[x]) {
                        const auto i1 = static_cast<int>((s1 >> 32) & (w1 - 1));
                        ground[x - start] = g;
                        detail[x - start] = p1[static_cast<std::size_t>((t1 >> 32) & (h1 - 1)) * w1 + i1];
                        // A depth already there is not written again.
                        if (zrow[x] != fz)
                            zrow[x] = fz;
                    } else {
                        ground[x - start] = 0;
                    }
                }
                MixGroundRun(out + start, ground, detail, k);
                s0 += k * ds0, t0 += k * dt0;
            }
            return;
        }
        SColourRun colour;
        if (!tri.white)
            colour.Start(tri.e, from, y, tri.colour[0], tri.colour[1], tri.colour[2]);
        double z = at[0], s0 = at[1], t0 = at[2], s1 = at[3], t1 = at[4];
        for (int x = from; x < to; ++x, z += st[0], s0 += st[1], t0 += st[2], s1 += st[3], t1 += st[4]) {
            const std::uint32_t tint = tri.white ? 0xFFFFFFFFu : colour.Next();
            const auto fz = static_cast<float>(z);
            if (!Keep && fz > zrow[x])
                continue;
            const std::uint32_t g = p0[static_cast<std::size_t>(Held(t0, h0)) * w0 + Held(s0, w0)];
            if ((g >> 24) == 0 || (tint >> 24) == 0) {
                if constexpr (Keep)
                    keep->Put(rowStart + x, 0, fz, true);
                continue;
            }
            const std::uint32_t d =
                p1[static_cast<std::size_t>(std::max(0, wrap(t1, h1, maskV))) * w1 + std::max(0, wrap(s1, w1, maskU))];
            std::uint32_t argb = (g & 0xFF000000u) | Twice((g >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
                                 Twice((g >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | Twice(g & 0xFF, d & 0xFF);
            if (!tri.white) {
                argb = Modulate(argb, tint);
                if ((argb >> 24) == 0) {
                    if constexpr (Keep)
                        keep->Put(rowStart + x, 0, fz, true);
                    continue;
                }
            }
            if constexpr (Keep) {
                keep->Put(rowStart + x, argb, fz, true);
                continue;
            }
            out[x] = additive ? MixBy<true>(out[x], argb) : MixBy<false>(out[x], argb);
            zrow[x] = fz;
        }
    });
}

}  // namespace

void CRenderer2D::DrawGroundQuads(IResrcTexture* stage0, IResrcTexture* stage1, const GroundVertex* vertices,
                                  const std::uint16_t* indices, int vertexCount, int quadCount)
{
    if (!vertices || !indices || vertexCount <= 0 || quadCount <= 0)
        return;
    Record(
        [&] {
            std::string call = "DrawGroundQuads " + std::to_string(vertexCount) + " " + std::to_string(quadCount) +
                               " stage0=" + (stage0 ? stage0->Name() : "-") +
                               " stage1=" + (stage1 ? stage1->Name() : "-");
            for (int i = 0; i < vertexCount; ++i) {
                const GroundVertex& v = vertices[i];
                call += " (" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "," + Num(v.u0) + "," + Num(v.v0) + "," +
                        Num(v.u1) + "," + Num(v.v1) + "," + Hex(v.colour) + ")";
            }
            return call;
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !stage0 || !stage1 || !stage0->Pixels() || !stage1->Pixels() ||
        !m_device.m_renderer3D)
        return;
    SizeFramebuffer();
    SGroundCall call{};
    call.p0 = stage0->Pixels(), call.p1 = stage1->Pixels();
    call.w0 = stage0->Width(), call.h0 = stage0->Height(), call.w1 = stage1->Width(), call.h1 = stage1->Height();
    if (call.w0 <= 0 || call.h0 <= 0 || call.w1 <= 0 || call.h1 <= 0)
        return;
    call.maskU = (call.w1 & (call.w1 - 1)) == 0, call.maskV = (call.h1 & (call.h1 - 1)) == 0;
    call.additive = IsAdditiveBlend(m_blend);
    call.fb = m_fb.data();
    call.stride = m_fbW;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    // The triangles in the call's order, and about how many pixels they cover within the clip.
    std::vector<SGroundTriangle> triangles;
    triangles.reserve(2 * static_cast<std::size_t>(quadCount));
    double covered = 0.0;
    for (int q = 0; q < quadCount; ++q) {
        const std::uint16_t* i = indices + 4 * static_cast<std::size_t>(q);
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount || i[3] >= vertexCount)
            continue;
        for (const auto& [b, c] : {std::pair{i[1], i[2]}, std::pair{i[2], i[3]}}) {
            SGroundTriangle tri;
            if (!PrepareGroundTriangle(call, vertices[i[0]], vertices[b], vertices[c], tri))
                continue;
            const double w = std::min<double>(tri.e.x1, cx1) - std::max<double>(tri.e.x0, cx0);
            const double h = std::min<double>(tri.e.y1, cy1) - std::max<double>(tri.e.y0, cy0);
            // Wholly outside the clip it covers no pixel.
            if (w <= 0.0 || h <= 0.0)
                continue;
            covered += w * h;
            triangles.push_back(tri);
        }
    }
    if (triangles.empty())
        return;
    // A call with the same inputs as one of the last frames' fills the same pixels the same way:
    // the second time it is filled into a kept layer, from then on the layer is laid. Only the
    // engine's own textures tell when their texels change.
    const auto* texture0 = dynamic_cast<const CTexture*>(stage0);
    const auto* texture1 = dynamic_cast<const CTexture*>(stage1);
    CKeptGround* kept = nullptr;
    bool first = false;
    if (texture0 && texture1) {
        CKeptGround::SInputs inputs;
        inputs.stage0 = texture0, inputs.stage1 = texture1;
        inputs.serial0 = texture0->TexelsSerial(), inputs.serial1 = texture1->TexelsSerial();
        inputs.width = m_fbW, inputs.height = m_fbH;
        inputs.cx0 = cx0, inputs.cy0 = cy0, inputs.cx1 = cx1, inputs.cy1 = cy1;
        inputs.additive = call.additive;
        inputs.vertices.assign(vertices, vertices + vertexCount);
        inputs.indices.assign(indices, indices + 4 * static_cast<std::size_t>(quadCount));
        kept = &SeenGround(std::move(inputs), first);
        if (kept->ready) {
            // A layer that lays no pixel leaves everything as it is.
            if (kept->FirstRow() >= kept->EndRow()) {
                ++m_keptGroundLays;
                return;
            }
            // A layer at the depth of the ones waiting joins them (the picture is not drawn into
            // while it draws into a texture).
            if (kept->Stackable() && m_target == nullptr &&
                (m_waitingGround.empty() || SameFloatBits(m_waitingGround.front()->Flat(), kept->Flat()))) {
                ++m_keptGroundLays;
                m_waitingGround.push_back(kept);
                return;
            }
            LayWaitingGround();
            LayGround(*kept);
            return;
        }
    }
    LayWaitingGround();
    call.depth = m_device.m_renderer3D->DepthBuffer(m_fbW, m_fbH);
    // Each band draws every triangle clipped to its rows, in the call's order: the picture is
    // the one a single thread draws. A small call is not worth waking the workers for.
    const int bands = covered < kBandedPixels ? 1 : m_bands->Bands(cy1 - cy0);
    const auto run = [&](auto&& band) {
        if (bands <= 1)
            band(0, cy0, cy1);
        else
            m_bands->Run(cy0, cy1, band);
    };
    const std::size_t row = static_cast<std::size_t>(m_fbW);
    if (kept && !first && kept->keepable) {
        kept->Begin();
        std::vector<CKeptGround::SWriter> writers(static_cast<std::size_t>(std::max(bands, 1)),
                                                  CKeptGround::SWriter{kept});
        run([&](int band, int y0, int y1) {
            for (const SGroundTriangle& tri : triangles)
                FillGroundRows<true>(call, tri, cx0, y0, cx1, y1, nullptr, nullptr,
                                     &writers[static_cast<std::size_t>(band)]);
        });
        const bool twice =
            std::any_of(writers.begin(), writers.end(), [](const CKeptGround::SWriter& w) { return w.twice; });
        if (kept->Finish(twice)) {
            LayGround(*kept);
            return;
        }
        // Pixels covered more than once are filled each time.
        kept->keepable = false;
    }
    if (m_bandScratch.size() < 2 * row * static_cast<std::size_t>(std::max(bands, 1)))
        m_bandScratch.resize(2 * row * static_cast<std::size_t>(std::max(bands, 1)));
    run([&](int band, int y0, int y1) {
        std::uint32_t* ground = m_bandScratch.data() + 2 * row * static_cast<std::size_t>(band);
        for (const SGroundTriangle& tri : triangles)
            FillGroundRows<false>(call, tri, cx0, y0, cx1, y1, ground, ground + row);
    });
}

CKeptGround& CRenderer2D::SeenGround(CKeptGround::SInputs inputs, bool& first)
{
    // About the ground layers of a frame and a few more.
    constexpr std::size_t kMostKept = 8;
    ++m_groundCalls;
    for (auto& kept : m_keptGround)
        if (kept->inputs == inputs) {
            kept->lastUse = m_groundCalls;
            first = false;
            return *kept;
        }
    first = true;
    if (m_keptGround.size() >= kMostKept) {
        // The layers waiting may be among them.
        LayWaitingGround();
        auto oldest = std::min_element(m_keptGround.begin(), m_keptGround.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        m_keptGround.erase(oldest);
    }
    auto kept = std::make_unique<CKeptGround>();
    kept->inputs = std::move(inputs);
    kept->lastUse = m_groundCalls;
    m_keptGround.push_back(std::move(kept));
    return *m_keptGround.back();
}

void CRenderer2D::LayGround(const CKeptGround& kept)
{
    ++m_keptGroundLays;
    if (kept.FirstRow() >= kept.EndRow())
        return;
    float* depth = m_device.m_renderer3D->DepthBuffer(m_fbW, m_fbH);
    std::uint32_t* picture = m_fb.data();
    const int stride = m_fbW;
    auto lay = [&](int, int y0, int y1) { kept.Lay(y0, y1, picture, depth, stride); };
    if (static_cast<double>(kept.Covered()) < kBandedPixels)
        lay(0, kept.FirstRow(), kept.EndRow());
    else
        m_bands->Run(kept.FirstRow(), kept.EndRow(), lay);
}

void CRenderer2D::LayWaiting(bool keepWater)
{
    // The ground draws the backdrop and the water that wait under it first.
    if (!m_waitingGround.empty()) {
        LayGroundRun();
    } else if (!keepWater && m_waterWaits && m_device.m_renderer3D) {
        LayBackdrop(nullptr);
        m_device.m_renderer3D->DrawWaitingWater(nullptr);
    }
}

void CRenderer2D::LayGroundRun()
{
    std::vector<const CKeptGround*> layers;
    layers.swap(m_waitingGround);
    CRenderer3D& renderer3D = *m_device.m_renderer3D;
    const auto waterEverywhere = [&] {
        LayBackdrop(nullptr);
        if (renderer3D.WaterWaits())
            renderer3D.DrawWaitingWater(nullptr);
    };
    const CKeptGround& first = *layers.front();
    if (m_target != nullptr || first.inputs.width != m_fbW || first.inputs.height != m_fbH ||
        m_fb.size() != static_cast<std::size_t>(m_fbW) * static_cast<std::size_t>(m_fbH)) {
        waterEverywhere();
        return;
    }
    // Water whose depths still stand decides where the ground lies: it is drawn first.
    if (renderer3D.WaterWaits() && !renderer3D.WaitingWaterUnderClear())
        waterEverywhere();
    if (layers.size() == 1) {
        waterEverywhere();
        --m_keptGroundLays;  // counted when it waited
        LayGround(first);
        return;
    }
    std::vector<std::uint64_t> key;
    key.reserve(layers.size());
    for (const CKeptGround* layer : layers)
        key.push_back(layer->Serial());
    if (key != m_groundRun.key) {
        m_groundRun.Build(layers);
        m_groundRun.key = std::move(key);
    }
    const CGroundRun& run = m_groundRun;
    if (run.FirstRow() >= run.EndRow()) {
        waterEverywhere();
        return;
    }
    std::uint32_t* picture = m_fb.data();
    const int stride = m_fbW;
    const bool banded = static_cast<double>(run.Covered()) >= kBandedPixels;
    auto over = [&](auto&& lay) {
        if (banded)
            m_bands->Run(run.FirstRow(), run.EndRow(), lay);
        else
            lay(0, run.FirstRow(), run.EndRow());
    };
    // Over depths owed at one value the test comes out the same for every pixel: the picture
    // alone is drawn, and the depths the run leaves stay owed. The water under it is drawn only
    // in the rows it does not cover opaquely.
    if (const std::optional<float> under = renderer3D.OwedDepth(m_fbW, m_fbH)) {
        if (!(run.Depth() <= *under)) {
            waterEverywhere();
            return;
        }
        LayBackdrop(&run.CoveredRows());
        if (renderer3D.WaterWaits())
            renderer3D.DrawWaitingWater(&run.CoveredRows());
        over([&](int, int y0, int y1) { run.Put(y0, y1, picture, stride); });
        renderer3D.OweDepths(m_groundRun.DepthsOver(*under));
        return;
    }
    waterEverywhere();
    float* depth = renderer3D.DepthBuffer(m_fbW, m_fbH);
    over([&](int, int y0, int y1) { run.Lay(y0, y1, picture, depth, stride); });
}

}  // namespace NVantorra::NEngine
