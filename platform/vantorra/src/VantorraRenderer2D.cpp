// The 2D renderer of both backends: the recording backend logs every call with its arguments
// and the state it draws with; the framebuffer backend draws into a 32-bit picture.
#include "VantorraEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NVantorra::NEngine {

namespace {

std::string Hex(std::uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

std::string Num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* p = text ? text : ""; *p; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// x / 255 for x up to 66298 (every product of two channels), without a division.
[[gnu::always_inline]] inline std::uint32_t Div255(std::uint32_t x)
{
    return (x * 32897u) >> 23;
}

// Twice the product of two channels, stopping at 255.
[[gnu::always_inline]] inline std::uint32_t Twice(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t p = x * y * 2;
    return p >= 255 * 255 ? 255 : Div255(p);
}

[[gnu::always_inline]] inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    auto mix = [a](std::uint32_t d, std::uint32_t s) { return Div255(s * a + d * (255 - a)); };
    const std::uint32_t r = mix((dst >> 16) & 0xFF, (src >> 16) & 0xFF);
    const std::uint32_t g = mix((dst >> 8) & 0xFF, (src >> 8) & 0xFF);
    const std::uint32_t b = mix(dst & 0xFF, src & 0xFF);
    const std::uint32_t da = std::max(dst >> 24, a);
    return (da << 24) | (r << 16) | (g << 8) | b;
}

// The pixel added to the picture, weighted by its alpha; every channel stops at 255.
// The blend settings that add the drawn pixel to the picture: additive, setting 2 (the duel's
// light effects such as sparks) and setting 12. Setting 7 (the duel's fading pictures) and every
// other one put the pixel over the picture by its alpha.
constexpr bool IsAdditiveBlend(int mode)
{
    return mode == R2D_BLEND_ADDITIVE || mode == 2 || mode == R2D_BLEND_GLOW;
}

[[gnu::always_inline]] inline std::uint32_t Add(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    if (a == 0)
        return dst;
    auto add = [a](std::uint32_t d, std::uint32_t s) { return std::min<std::uint32_t>(255, d + Div255(s * a)); };
    const std::uint32_t r = add((dst >> 16) & 0xFF, (src >> 16) & 0xFF);
    const std::uint32_t g = add((dst >> 8) & 0xFF, (src >> 8) & 0xFF);
    const std::uint32_t b = add(dst & 0xFF, src & 0xFF);
    return (dst & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

[[gnu::always_inline]] inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t c)
{
    auto m = [](std::uint32_t x, std::uint32_t y) { return Div255(x * y); };
    return (m(p >> 24, c >> 24) << 24) | (m((p >> 16) & 0xFF, (c >> 16) & 0xFF) << 16) |
           (m((p >> 8) & 0xFF, (c >> 8) & 0xFF) << 8) | m(p & 0xFF, c & 0xFF);
}

// Four corners on the two x and the two y of their bounds, each texel coordinate following one
// axis alone (u with x, v with y): the upright, unturned quads the library draws.
bool UprightQuad(const Vertex2D* v, int count)
{
    if (count != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (v[i].x == v[j].x && v[i].u != v[j].u)
                return false;
            if (v[i].y == v[j].y && v[i].v != v[j].v)
                return false;
        }
    int xs = 0, ys = 0;
    for (int i = 0; i < 4; ++i) {
        xs += v[i].x == v[0].x ? 1 : 0;
        ys += v[i].y == v[0].y ? 1 : 0;
    }
    return xs == 2 && ys == 2;
}

// The edges of a triangle and the pixels it covers. A pixel belongs to the triangle when its
// centre lies inside all three edges, or on an edge that is a top or a left edge, so that
// triangles sharing an edge cover each of its pixels once. The vertices are taken in the order
// that makes twice the signed area positive.
struct STriangleEdges {
    double fx[3], fy[3], ex[3], ey[3];  // each edge's start and direction
    bool owns[3];
    double area;
    double x0, y0, x1, y1;  // the bounds of the corners

    // Twice the signed area the edge k makes with the point: positive inside.
    double At(int k, double px, double py) const { return ex[k] * (py - fy[k]) - ey[k] * (px - fx[k]); }
    bool Inside(int k, double w) const { return w > 0.0 || (w == 0.0 && owns[k]); }
    // Per pixel to the right, how an attribute with these corner values changes.
    double StepX(double a0, double a1, double a2) const { return -(ey[0] * a0 + ey[1] * a1 + ey[2] * a2) / area; }

    // Takes the corners (x, y); false for a triangle without area or with a corner that is not finite.
    template <class V>
    bool Set(const V*& p0, const V*& p1, const V*& p2)
    {
        const V* v[3] = {p0, p1, p2};
        for (const V* p : v)
            if (!std::isfinite(p->x) || !std::isfinite(p->y))
                return false;
        auto edge = [](const V& from, const V& to, double px, double py) {
            return (static_cast<double>(to.x) - from.x) * (py - from.y) -
                   (static_cast<double>(to.y) - from.y) * (px - from.x);
        };
        area = edge(*v[0], *v[1], v[2]->x, v[2]->y);
        if (area == 0.0)
            return false;
        if (area < 0.0) {
            std::swap(v[1], v[2]);
            area = -area;
        }
        for (int k = 0; k < 3; ++k) {
            const V& from = *v[(k + 1) % 3];
            const V& to = *v[(k + 2) % 3];
            fx[k] = from.x, fy[k] = from.y;
            ex[k] = static_cast<double>(to.x) - from.x, ey[k] = static_cast<double>(to.y) - from.y;
            owns[k] = ey[k] < 0.0 || (ey[k] == 0.0 && ex[k] > 0.0);
        }
        x0 = x1 = v[0]->x, y0 = y1 = v[0]->y;
        for (const V* p : v) {
            x0 = std::min(x0, static_cast<double>(p->x)), x1 = std::max(x1, static_cast<double>(p->x));
            y0 = std::min(y0, static_cast<double>(p->y)), y1 = std::max(y1, static_cast<double>(p->y));
        }
        p0 = v[0], p1 = v[1], p2 = v[2];
        return true;
    }

    // Calls span(y, from, to) for each row of the clip rectangle [cx0, cx1) x [cy0, cy1) with the
    // run of pixels [from, to) the triangle covers in it. Each edge bounds the run from one side:
    // where it crosses the row is computed, then checked against the edge's own test at the
    // pixels beside it, so the runs hold exactly the pixels a test of every pixel would take.
    template <class Span>
    void Rows(int cx0, int cy0, int cx1, int cy1, Span&& span) const
    {
        if (cx0 >= cx1 || cy0 >= cy1)
            return;
        // The corners' bounds are held to the clip before they become whole numbers.
        const int bx0 = static_cast<int>(std::clamp<double>(std::floor(x0), cx0, cx1));
        const int by0 = static_cast<int>(std::clamp<double>(std::floor(y0), cy0, cy1));
        const int bx1 = static_cast<int>(std::clamp<double>(std::ceil(x1), cx0, cx1));
        const int by1 = static_cast<int>(std::clamp<double>(std::ceil(y1), cy0, cy1));
        for (int y = by0; y < by1; ++y) {
            const double py = y + 0.5;
            int from = bx0, to = bx1;
            for (int k = 0; k < 3 && from < to; ++k) {
                const double rowPart = ex[k] * (py - fy[k]);
                auto in = [&](int x) { return Inside(k, rowPart - ey[k] * ((x + 0.5) - fx[k])); };
                if (ey[k] == 0.0) {
                    if (!in(from))
                        to = from;
                    continue;
                }
                // The crossing's pixel, kept within the run before it becomes a whole number.
                const double cross = fx[k] + rowPart / ey[k] - 0.5;
                const double lo = from, hi = to;
                if (ey[k] < 0.0) {
                    // Inside to the right of the crossing: the run starts at the first pixel in.
                    int x = static_cast<int>(std::ceil(std::clamp(cross, lo, hi)));
                    while (x > from && in(x - 1))
                        --x;
                    while (x < to && !in(x))
                        ++x;
                    from = x;
                } else {
                    int x = static_cast<int>(std::floor(std::clamp(cross, lo - 1.0, hi - 1.0))) + 1;
                    while (x < to && in(x))
                        ++x;
                    while (x > from && !in(x - 1))
                        --x;
                    to = x;
                }
            }
            if (from < to)
                span(y, from, to);
        }
    }

    // An attribute with these corner values at the centre of pixel (x, y).
    double Value(int x, int y, double a0, double a1, double a2) const
    {
        const double px = x + 0.5, py = y + 0.5;
        return (At(0, px, py) * a0 + At(1, px, py) * a1 + At(2, px, py) * a2) / area;
    }
};

// An attribute along a run of pixels: its value at the run's first pixel and its change per pixel.
struct SLinear {
    double value, step;
};

// The four channels of the corners' colours along a run, each rounded to the nearest.
struct SColourRun {
    SLinear c[4];
    void Start(const STriangleEdges& e, int x, int y, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2)
    {
        for (int k = 0; k < 4; ++k) {
            const double a0 = (c0 >> (8 * k)) & 0xFF, a1 = (c1 >> (8 * k)) & 0xFF, a2 = (c2 >> (8 * k)) & 0xFF;
            c[k] = SLinear{e.Value(x, y, a0, a1, a2) + 0.5, e.StepX(a0, a1, a2)};
        }
    }
    std::uint32_t Next()
    {
        std::uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
            const double v = c[k].value;
            out |= static_cast<std::uint32_t>(!(v > 0.0) ? 0 : v >= 255.0 ? 255 : static_cast<int>(v)) << (8 * k);
            c[k].value += c[k].step;
        }
        return out;
    }
};

// A texel index from a coordinate in texels, held at the texture's edges.
inline int Held(double t, int size)
{
    return !(t > 0.0) ? 0 : t >= size ? size - 1 : static_cast<int>(t);
}

// The ground texel times twice the detail texel in each channel (stopping at white), with the
// ground texel's alpha.
[[gnu::always_inline]] inline std::uint32_t GroundColour(std::uint32_t g, std::uint32_t d)
{
    return (g & 0xFF000000u) | Twice((g >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
           Twice((g >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | Twice(g & 0xFF, d & 0xFF);
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane for x up to 65025, and 255 or more for larger ones (the additions
// saturate).
[[gnu::always_inline]] inline __m128i Div255Lanes(__m128i x)
{
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// The alpha lanes of two pixels in 16-bit channels (blue, green, red, alpha).
[[gnu::always_inline]] inline __m128i AlphaLanes()
{
    return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
}

// Two pixels c over two pixels o of the picture, in 16-bit channels, as Blend puts each.
[[gnu::always_inline]] inline __m128i BlendLanes(__m128i c, __m128i o)
{
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alpha = AlphaLanes();
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
    const __m128i mixed = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(o, _mm_sub_epi16(full, a))));
    return _mm_or_si128(_mm_andnot_si128(alpha, mixed), _mm_and_si128(alpha, _mm_max_epi16(o, a)));
}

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

// Four pixels over the picture by their alpha, with the same results to the bit as Blend.
[[gnu::always_inline]] inline __m128i Blend4(__m128i colour, __m128i picture)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = BlendLanes(_mm_unpacklo_epi8(colour, zero), _mm_unpacklo_epi8(picture, zero));
    const __m128i hi = BlendLanes(_mm_unpackhi_epi8(colour, zero), _mm_unpackhi_epi8(picture, zero));
    return _mm_packus_epi16(lo, hi);
}

// Four pixels tinted by the constant colour, with the same results to the bit as Modulate.
[[gnu::always_inline]] inline __m128i Modulate4(__m128i pixels, __m128i tint)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(tint, zero)));
    const __m128i hi = Div255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(tint, zero)));
    return _mm_packus_epi16(lo, hi);
}

// Four picture pixels by the texels they take: the four next ones of the row, or those the
// column table names.
[[gnu::always_inline]] inline __m128i FourTexels(const std::uint32_t* row, const int* columns, bool contiguous)
{
    if (contiguous)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + columns[0]));
    return _mm_set_epi32(static_cast<int>(row[columns[3]]), static_cast<int>(row[columns[2]]),
                         static_cast<int>(row[columns[1]]), static_cast<int>(row[columns[0]]));
}
#endif

// Puts one colour over a run of n pixels of the picture by its alpha, as Blend puts it; four
// pixels at a time where the processor has SSE2.
void BlendRun(std::uint32_t* out, std::uint32_t colour, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(c, o));
    }
#endif
    for (; i < n; ++i)
        out[i] = Blend(out[i], colour);
}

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

// Over the normal blend or added (the blend settings' two ways), chosen once per call.
template <bool Additive>
inline std::uint32_t MixBy(std::uint32_t dst, std::uint32_t src)
{
    return Additive ? Add(dst, src) : Blend(dst, src);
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

// Below about this many pixels a call of ground quads is drawn on the caller alone.
constexpr double kBandedPixels = 16384.0;

// A text's pixels as PutPixel puts them, with the picture, the clip, the tint and the blend taken
// once for the whole text rather than once a pixel.
struct STextPlot {
    std::uint32_t* picture;
    int stride;
    int x0, y0, x1, y1;  // the picture held to the clip
    std::uint32_t colour, constant;
    bool modulate, additive;

    static void Plot(void* p, int x, int y, std::uint8_t coverage)
    {
        const auto& t = *static_cast<const STextPlot*>(p);
        if (x < t.x0 || y < t.y0 || x >= t.x1 || y >= t.y1)
            return;
        const std::uint32_t a = ((t.colour >> 24) * coverage) / 255;
        std::uint32_t argb = (a << 24) | (t.colour & 0xFFFFFFu);
        if (t.modulate)
            argb = Modulate(argb, t.constant);
        std::uint32_t& d = t.picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.stride) + x];
        d = t.additive ? Add(d, argb) : Blend(d, argb);
    }
};

}  // namespace

CRenderer2D::CRenderer2D(std::uint32_t backend, CDevice& device)
    : m_backend(backend), m_device(device),
      m_bands(std::make_unique<CBandPool>(backend == VANTORRA_BACKEND_FRAMEBUFFER ? CBandPool::ThreadsWanted() : 1))
{
    m_clip = ClipRect{0, 0, device.Width(), device.Height()};
}

std::uint32_t CRenderer2D::Mix(std::uint32_t dst, std::uint32_t src) const
{
    return IsAdditiveBlend(m_blend) ? Add(dst, src) : Blend(dst, src);
}

void CRenderer2D::RecordLine(std::string line, bool withState)
{
    if (withState) {
        line += " | z=" + Num(m_z) + " op=" + std::to_string(m_colorOp) + " cc=" + Hex(m_constant) +
                " clip=" + std::to_string(m_clipMode) + ":" + std::to_string(m_clip.left) + "," +
                std::to_string(m_clip.top) + "," + std::to_string(m_clip.right) + "," + std::to_string(m_clip.bottom);
        if (m_blend != R2D_BLEND_NORMAL)
            line += " blend=" + std::to_string(m_blend);
    }
    m_log.push_back(std::move(line));
}

std::vector<std::string> CRenderer2D::CallLog() const
{
    return m_log;
}

void CRenderer2D::ClearCallLog()
{
    m_log.clear();
}

void CRenderer2D::EnsureFramebuffer()
{
    LayWaitingGround();
    SizeFramebuffer();
}

void CRenderer2D::SizeFramebuffer()
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    if (m_target == nullptr && (m_fbW != m_device.Width() || m_fbH != m_device.Height())) {
        m_fbW = m_device.Width();
        m_fbH = m_device.Height();
        m_fb.assign(static_cast<std::size_t>(m_fbW) * m_fbH, 0xFF000000u);
    }
}

void CRenderer2D::DrawInto(CTexture* target)
{
    if (target == m_target)
        return;
    Record([&] { return std::string("DrawInto ") + (target ? target->Name() : "picture"); }, false);
    LayWaitingGround();
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER) {
        m_target = target;
        return;
    }
    if (m_target != nullptr) {
        std::swap(m_fb, m_target->DrawnTexels());
        m_fb = std::move(m_screen);
        m_fbW = m_screenW;
        m_fbH = m_screenH;
        m_target = nullptr;
    }
    if (target != nullptr) {
        EnsureFramebuffer();
        m_screen = std::move(m_fb);
        m_screenW = m_fbW;
        m_screenH = m_fbH;
        m_fb.clear();
        std::swap(m_fb, target->DrawnTexels());
        m_fbW = target->Width();
        m_fbH = target->Height();
        m_target = target;
    }
}

std::uint32_t* CRenderer2D::Pixels(int& width, int& height)
{
    LayWaitingGround();
    return RawPixels(width, height);
}

const std::uint32_t* CRenderer2D::Framebuffer(int* width, int* height)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    EnsureFramebuffer();
    if (width)
        *width = m_fbW;
    if (height)
        *height = m_fbH;
    return m_fb.data();
}

void CRenderer2D::PutPixel(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_fbW || y >= m_fbH)
        return;
    if (m_clipMode == R2D_CLIP_ON && (x < m_clip.left || x >= m_clip.right || y < m_clip.top || y >= m_clip.bottom))
        return;
    if (m_colorOp == R2D_COLOROP_MODULATE)
        argb = Modulate(argb, m_constant);
    std::uint32_t& d = m_fb[static_cast<std::size_t>(y) * m_fbW + x];
    d = Mix(d, argb);
}

void CRenderer2D::ClipBounds(int& x0, int& y0, int& x1, int& y1) const
{
    if (m_clipMode != R2D_CLIP_ON)
        return;
    x0 = std::max(x0, m_clip.left);
    y0 = std::max(y0, m_clip.top);
    x1 = std::min(x1, m_clip.right);
    y1 = std::min(y1, m_clip.bottom);
}

void CRenderer2D::BeginBatch()
{
    m_inBatch = true;
    EnsureFramebuffer();
    Record([&] { return std::string("BeginBatch"); }, false);
}

void CRenderer2D::EndBatch()
{
    m_inBatch = false;
    Record([&] { return std::string("EndBatch"); }, false);
}

void CRenderer2D::SetClipMode(int mode)
{
    m_clipMode = mode;
    Record([&] { return std::string("SetClipMode " + std::to_string(mode)); }, false);
}

void CRenderer2D::SetClipRect(const ClipRect& rect)
{
    m_clip = rect;
    Record(
        [&] {
            return std::string("SetClipRect " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                               std::to_string(rect.right) + " " + std::to_string(rect.bottom));
        },
        false);
}

std::uint32_t CRenderer2D::SetConstantColor(std::uint32_t colour)
{
    const std::uint32_t old = m_constant;
    m_constant = colour;
    Record([&] { return std::string("SetConstantColor " + Hex(colour)); }, false);
    return old;
}

void CRenderer2D::SetColorOp(int op)
{
    m_colorOp = op;
    Record([&] { return std::string("SetColorOp " + std::to_string(op)); }, false);
}

void CRenderer2D::SetColor(std::uint32_t colour)
{
    m_colour = colour;
    Record([&] { return std::string("SetColor " + Hex(colour)); }, false);
}

void CRenderer2D::SetZ(float z)
{
    m_z = z;
    Record([&] { return std::string("SetZ " + Num(z)); }, false);
}

void CRenderer2D::SelectTexture(IResrcTexture* texture)
{
    m_texture = texture;
    Record(
        [&] {
            std::string call = "SelectTexture ";
            if (texture) {
                call += texture->Name();
                call += ' ';
                call += std::to_string(texture->Width());
                call += 'x';
                call += std::to_string(texture->Height());
            } else {
                call += '-';
            }
            return call;
        },
        false);
}

void CRenderer2D::SelectTriangleTexture(IResrcTexture* texture)
{
    m_triTexture = texture;
    Record([&] { return std::string(std::string("SelectTriangleTexture ") + (texture ? texture->Name() : "-")); },
           false);
}

void CRenderer2D::StretchFrom(const IResrcTexture* tex, int dx, int dy, int dw, int dh, double sx, double sy, double sw,
                              double sh, float* depthBuffer, float depth, float depthStep)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !tex || dw <= 0 || dh <= 0)
        return;
    EnsureFramebuffer();
    const int tw = tex->Width();
    const int th = tex->Height();
    const std::uint32_t* px = tex->Pixels();
    // A texture without texels draws nothing.
    if (!px || tw <= 0 || th <= 0)
        return;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const int x0 = std::max(dx, cx0);
    const int y0 = std::max(dy, cy0);
    const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{dx} + dw, cx1));
    const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{dy} + dh, cy1));
    if (x0 >= x1 || y0 >= y1)
        return;
    // The texel column of every target column, computed once per call. The columns follow the
    // target's in one direction, so those inside the texture are one run [xa, xb): only that run
    // is drawn, and its pixels ask no more whether their column lies inside.
    m_columns.resize(static_cast<std::size_t>(x1 - x0));
    int xa = x1, xb = x0;
    for (int x = x0; x < x1; ++x) {
        const int tx = static_cast<int>(std::floor(sx + (x - dx + 0.5) * sw / dw));
        const bool inside = tx >= 0 && tx < tw;
        m_columns[static_cast<std::size_t>(x - x0)] = inside ? tx : -1;
        if (inside) {
            xa = std::min(xa, x);
            xb = x + 1;
        }
    }
    if (xa >= xb)
        return;
    // Drawn at its own width the run's texels lie side by side in the row: they are read four
    // at a time without the table.
    bool contiguous = true;
    for (int x = xa + 1; x < xb && contiguous; ++x)
        contiguous = m_columns[static_cast<std::size_t>(x - x0)] == m_columns[static_cast<std::size_t>(x - 1 - x0)] + 1;
    // Pictures take the constant colour as a tint (and its alpha as a fade) under the modulating
    // operations (4 and the town smoke's 16) and under the library's default operation 7.
    const bool modulate =
        (m_colorOp == R2D_COLOROP_MODULATE || m_colorOp == 7 || m_colorOp == 16) && m_constant != 0xFFFFFFFFu;
    const bool additive = IsAdditiveBlend(m_blend);
    const std::uint32_t tint = m_constant;
    const int* columns = m_columns.data() + (xa - x0);
    std::uint32_t* fb = m_fb.data();
    const int stride = m_fbW;
    // With a depth buffer each row lies at its depth: a pixel behind the buffer is not drawn (the
    // test comes first: what lies behind fetches no texel), a drawn one writes its depth. The
    // depth test, the tint and the blend are chosen once per call, not per pixel.
    auto rows = [&](auto depthTest, auto tinted, auto added) {
        for (int y = y0; y < y1; ++y) {
            const int ty = static_cast<int>(std::floor(sy + (y - dy + 0.5) * sh / dh));
            if (ty < 0 || ty >= th)
                continue;
            const std::uint32_t* row = px + static_cast<std::size_t>(ty) * tw;
            std::uint32_t* out = fb + static_cast<std::size_t>(y) * stride + xa;
            [[maybe_unused]] float z = 0.0f;
            [[maybe_unused]] float* zrow = nullptr;
            if constexpr (decltype(depthTest)::value) {
                z = depth + depthStep * static_cast<float>(y - dy) / static_cast<float>(dh);
                zrow = depthBuffer + static_cast<std::size_t>(y) * stride + xa;
            }
            const int n = xb - xa;
            int i = 0;
#if defined(__SSE2__)
            // Four pixels at a time, put over by their alpha (the added blend goes one by one):
            // the same tests and the same arithmetic as one at a time, to the bit.
            if constexpr (!decltype(added)::value)
                for (; i + 4 <= n; i += 4) {
                    // The pixels drawn: not behind the buffer, and of a texel that is not clear.
                    int drawn = 0xF;
                    [[maybe_unused]] __m128 zs{}, zv{};
                    if constexpr (decltype(depthTest)::value) {
                        zs = _mm_loadu_ps(zrow + i);
                        zv = _mm_set1_ps(z);
                        drawn &= ~_mm_movemask_ps(_mm_cmpgt_ps(zv, zs));
                        if (drawn == 0)
                            continue;
                    }
                    const __m128i texels = FourTexels(row, columns + i, contiguous);
                    const __m128i alpha = _mm_srli_epi32(texels, 24);
                    drawn &= ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())));
                    if (drawn == 0)
                        continue;
                    auto* at = reinterpret_cast<__m128i*>(out + i);
                    const bool opaque =
                        _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF && drawn == 0xF;
                    if (!decltype(tinted)::value && opaque) {
                        _mm_storeu_si128(at, texels);
                    } else {
                        __m128i colour = texels;
                        if constexpr (decltype(tinted)::value)
                            colour = Modulate4(colour, _mm_set1_epi32(static_cast<int>(tint)));
                        const __m128i picture = _mm_loadu_si128(at);
                        const __m128i mixed = Blend4(colour, picture);
                        // The lanes a depth or a clear texel leaves out keep the picture's pixel.
                        const __m128i keep =
                            _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(drawn), _mm_setr_epi32(1, 2, 4, 8)),
                                            _mm_setr_epi32(1, 2, 4, 8));
                        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, mixed), _mm_andnot_si128(keep, picture)));
                        if constexpr (decltype(depthTest)::value) {
                            const __m128 keepZ = _mm_castsi128_ps(keep);
                            _mm_storeu_ps(zrow + i, _mm_or_ps(_mm_and_ps(keepZ, zv), _mm_andnot_ps(keepZ, zs)));
                        }
                        continue;
                    }
                    if constexpr (decltype(depthTest)::value)
                        _mm_storeu_ps(zrow + i, zv);
                }
#endif
            for (; i < n; ++i) {
                if constexpr (decltype(depthTest)::value)
                    if (z > zrow[i])
                        continue;
                std::uint32_t argb = row[columns[i]];
                if ((argb >> 24) == 0)
                    continue;
                if constexpr (decltype(tinted)::value)
                    argb = Modulate(argb, tint);
                out[i] = MixBy<decltype(added)::value>(out[i], argb);
                if constexpr (decltype(depthTest)::value)
                    zrow[i] = z;
            }
        }
    };
    auto blended = [&](auto depthTest, auto tinted) {
        if (additive)
            rows(depthTest, tinted, std::true_type{});
        else
            rows(depthTest, tinted, std::false_type{});
    };
    auto withTint = [&](auto depthTest) {
        if (modulate)
            blended(depthTest, std::true_type{});
        else
            blended(depthTest, std::false_type{});
    };
    if (depthBuffer)
        withTint(std::true_type{});
    else
        withTint(std::false_type{});
}

void CRenderer2D::Blit(int dx, int dy, int sx, int sy, int sw, int sh)
{
    Record(
        [&] {
            return std::string("Blit " + std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(sx) +
                               " " + std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) +
                               " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    StretchFrom(m_texture, dx, dy, sw, sh, sx, sy, sw, sh);
}

void CRenderer2D::BlitScaled(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    Record(
        [&] {
            return std::string("BlitScaled " + std::to_string(dx) + " " + std::to_string(dy) + " " +
                               std::to_string(dw) + " " + std::to_string(dh) + " " + std::to_string(sx) + " " +
                               std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) +
                               " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    StretchFrom(m_texture, dx, dy, dw, dh, sx, sy, sw, sh);
}

int CRenderer2D::SetBlendMode(int mode)
{
    const int old = m_blend;
    m_blend = mode;
    Record([&] { return "SetBlendMode " + std::to_string(mode); }, false);
    return old;
}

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

std::uint64_t NextTexelsSerial()
{
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

bool CKeptGround::SInputs::operator==(const SInputs& o) const
{
    return stage0 == o.stage0 && stage1 == o.stage1 && serial0 == o.serial0 && serial1 == o.serial1 &&
           width == o.width && height == o.height && cx0 == o.cx0 && cy0 == o.cy0 && cx1 == o.cx1 && cy1 == o.cy1 &&
           additive == o.additive && vertices.size() == o.vertices.size() && indices == o.indices &&
           // The corners to the bit: a corner that differs in any way may fill other pixels.
           std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(GroundVertex)) == 0;
}

void CKeptGround::Begin()
{
    const std::size_t n = static_cast<std::size_t>(inputs.width) * static_cast<std::size_t>(inputs.height);
    m_colour.resize(n);
    m_depth.resize(n);
    m_kind.assign(n, 0);
    m_runs.clear();
    m_rowRuns.clear();
    m_covered = 0;
    ready = false;
}

bool CKeptGround::Finish(bool twice)
{
    const int w = inputs.width, h = inputs.height;
    auto release = [&] {
        std::vector<std::uint8_t>().swap(m_kind);
        if (!ready) {
            std::vector<std::uint32_t>().swap(m_colour);
            std::vector<float>().swap(m_depth);
        }
    };
    if (twice) {
        release();
        return false;
    }
    // The pixels the fill changes: covered and not clear.
    auto laid = [&](std::size_t i) { return m_kind[i] != 0 && (m_colour[i] >> 24) != 0; };
    // One depth for all of them (to the bit) needs no depth per pixel.
    bool flat = true, any = false;
    std::uint32_t flatBits = 0;
    for (std::size_t i = 0; i < m_kind.size() && flat; ++i)
        if (laid(i)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &m_depth[i], sizeof bits);
            flat = !any || bits == flatBits;
            flatBits = bits, any = true;
        }
    m_rowRuns.assign(static_cast<std::size_t>(h) + 1, 0);
    m_firstRow = h, m_endRow = 0;
    for (int y = 0; y < h; ++y) {
        m_rowRuns[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(m_runs.size());
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w;) {
            if (!laid(row + x)) {
                ++x;
                continue;
            }
            auto kindOf = [&](int at) {
                const std::size_t i = row + at;
                return std::pair{!inputs.additive && (m_colour[i] >> 24) == 255, m_kind[i] == 3};
            };
            const auto kind = kindOf(x);
            int end = x + 1;
            while (end < w && laid(row + end) && kindOf(end) == kind)
                ++end;
            m_runs.push_back(SRun{x, end, kind.first, kind.second});
            m_covered += static_cast<std::size_t>(end - x);
            m_firstRow = std::min(m_firstRow, y), m_endRow = y + 1;
            x = end;
        }
    }
    m_rowRuns[static_cast<std::size_t>(h)] = static_cast<std::uint32_t>(m_runs.size());
    if (flat) {
        std::memcpy(&m_flatDepth, &flatBits, sizeof flatBits);
        std::vector<float>().swap(m_depth);
    }
    m_stackable = flat && !inputs.additive &&
                  std::none_of(m_runs.begin(), m_runs.end(), [](const SRun& run) { return run.overNaN; });
    m_serial = NextTexelsSerial();
    ready = true;
    release();
    return true;
}

namespace {

// Lays n kept pixels over a run of the picture: each passing the depth test (in front or equal;
// with `OverNaN` not behind) is put over the picture (opaque) or mixed as the blend setting mixes
// it, and takes its depth; an equal depth already there stays as it is unless `OverNaN`.
template <bool Additive, bool Opaque, bool OverNaN, bool Flat>
void LayRun(std::uint32_t* out, float* zrow, const std::uint32_t* colour, const float* depths, float flat, int n)
{
    int i = 0;
#if defined(__SSE2__)
    if constexpr (!Additive) {
        const __m128 same = _mm_set1_ps(flat);
        for (; i + 4 <= n; i += 4) {
            const __m128 z = _mm_loadu_ps(zrow + i);
            const __m128 kz = Flat ? same : _mm_loadu_ps(depths + i);
            const __m128 pass = OverNaN ? _mm_cmpngt_ps(kz, z) : _mm_cmple_ps(kz, z);
            const __m128 write = OverNaN ? pass : _mm_cmplt_ps(kz, z);
            _mm_storeu_ps(zrow + i, _mm_or_ps(_mm_and_ps(write, kz), _mm_andnot_ps(write, z)));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i));
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            const __m128i mixed = Opaque ? c : Blend4(c, o);
            const __m128i p = _mm_castps_si128(pass);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(p, mixed), _mm_andnot_si128(p, o)));
        }
    }
#endif
    for (; i < n; ++i) {
        const float kz = Flat ? flat : depths[i];
        if (OverNaN ? kz > zrow[i] : !(kz <= zrow[i]))
            continue;
        out[i] = Opaque ? colour[i] : MixBy<Additive>(out[i], colour[i]);
        if (OverNaN || zrow[i] != kz)
            zrow[i] = kz;
    }
}

}  // namespace

void CKeptGround::Lay(int y0, int y1, std::uint32_t* picture, float* depth, int stride) const
{
    const bool flat = m_depth.empty();
    for (int y = std::max(y0, m_firstRow); y < std::min(y1, m_endRow); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * stride;
        const std::size_t kept = static_cast<std::size_t>(y) * inputs.width;
        for (std::uint32_t r = m_rowRuns[static_cast<std::size_t>(y)]; r < m_rowRuns[static_cast<std::size_t>(y) + 1];
             ++r) {
            const SRun& run = m_runs[r];
            std::uint32_t* out = picture + row + run.x0;
            float* zrow = depth + row + run.x0;
            const std::uint32_t* colour = m_colour.data() + kept + run.x0;
            const float* depths = flat ? nullptr : m_depth.data() + kept + run.x0;
            const int n = run.x1 - run.x0;
            // Every kind of run by its own loop.
            using Fn = void (*)(std::uint32_t*, float*, const std::uint32_t*, const float*, float, int);
            static constexpr Fn kLay[2][2][2][2] = {
                {{{LayRun<false, false, false, false>, LayRun<false, false, false, true>},
                  {LayRun<false, false, true, false>, LayRun<false, false, true, true>}},
                 {{LayRun<false, true, false, false>, LayRun<false, true, false, true>},
                  {LayRun<false, true, true, false>, LayRun<false, true, true, true>}}},
                {{{LayRun<true, false, false, false>, LayRun<true, false, false, true>},
                  {LayRun<true, false, true, false>, LayRun<true, false, true, true>}},
                 {{LayRun<true, true, false, false>, LayRun<true, true, false, true>},
                  {LayRun<true, true, true, false>, LayRun<true, true, true, true>}}}};
            kLay[inputs.additive][run.opaque][run.overNaN][flat](out, zrow, colour, depths, m_flatDepth, n);
        }
    }
}

namespace {

// Puts n colours over a run of the picture by their alpha.
void MixOver(std::uint32_t* out, const std::uint32_t* colour, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(c, o));
    }
#endif
    for (; i < n; ++i)
        out[i] = MixBy<false>(out[i], colour[i]);
}

}  // namespace

void CGroundRun::Build(const std::vector<const CKeptGround*>& layers)
{
    const CKeptGround& first = *layers.front();
    m_width = first.inputs.width, m_height = first.inputs.height;
    m_depth = first.m_flatDepth;
    const std::size_t n = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    m_colour.assign(n, 0);
    // For each pixel: 0 no layer lays it, 1 only mixing layers do, 2 an opaque one does (its
    // colour, mixed by the ones after it, is in m_colour).
    std::vector<std::uint8_t> state(n, 0);
    for (const CKeptGround* layer : layers)
        for (int y = layer->m_firstRow; y < layer->m_endRow; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
            for (std::uint32_t r = layer->m_rowRuns[static_cast<std::size_t>(y)];
                 r < layer->m_rowRuns[static_cast<std::size_t>(y) + 1]; ++r) {
                const CKeptGround::SRun& run = layer->m_runs[r];
                for (int x = run.x0; x < run.x1; ++x) {
                    const std::size_t i = row + static_cast<std::size_t>(x);
                    const std::uint32_t c = layer->m_colour[i];
                    if (run.opaque) {
                        m_colour[i] = c, state[i] = 2;
                    } else if (state[i] == 2) {
                        m_colour[i] = MixBy<false>(m_colour[i], c);
                    } else {
                        state[i] = 1;
                    }
                }
            }
        }
    m_laid.assign(n, false);
    m_runs.clear();
    m_rowRuns.assign(static_cast<std::size_t>(m_height) + 1, 0);
    m_covered = 0;
    m_firstRow = m_height, m_endRow = 0;
    for (int y = 0; y < m_height; ++y) {
        m_rowRuns[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(m_runs.size());
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        const std::size_t runsBefore = m_runs.size();
        // The run's own colours where a layer is opaque...
        for (int x = 0; x < m_width;) {
            if (state[row + static_cast<std::size_t>(x)] != 2) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < m_width && state[row + static_cast<std::size_t>(end)] == 2)
                ++end;
            m_runs.push_back(SRun{x, end, m_colour.data() + row, true});
            x = end;
        }
        // ... and elsewhere each layer's in their order.
        for (const CKeptGround* layer : layers) {
            if (y < layer->m_firstRow || y >= layer->m_endRow)
                continue;
            for (std::uint32_t r = layer->m_rowRuns[static_cast<std::size_t>(y)];
                 r < layer->m_rowRuns[static_cast<std::size_t>(y) + 1]; ++r) {
                const CKeptGround::SRun& run = layer->m_runs[r];
                for (int x = run.x0; x < run.x1;) {
                    if (state[row + static_cast<std::size_t>(x)] != 1) {
                        ++x;
                        continue;
                    }
                    int end = x + 1;
                    while (end < run.x1 && state[row + static_cast<std::size_t>(end)] == 1)
                        ++end;
                    m_runs.push_back(SRun{x, end, layer->m_colour.data() + row, false});
                    x = end;
                }
            }
        }
        for (int x = 0; x < m_width; ++x)
            if (state[row + static_cast<std::size_t>(x)] != 0) {
                m_laid[row + static_cast<std::size_t>(x)] = true;
                ++m_covered;
            }
        if (m_runs.size() > runsBefore)
            m_firstRow = std::min(m_firstRow, y), m_endRow = y + 1;
    }
    m_rowRuns[static_cast<std::size_t>(m_height)] = static_cast<std::uint32_t>(m_runs.size());
    m_depthsOver.reset();
    m_coveredRows.assign(static_cast<std::size_t>(m_height), 0);
    m_coversRows = false;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t first = m_rowRuns[static_cast<std::size_t>(y)];
        const SRun* run = first + 1 == m_rowRuns[static_cast<std::size_t>(y) + 1] ? &m_runs[first] : nullptr;
        if (run != nullptr && run->opaque && run->x0 == 0 && run->x1 == m_width) {
            m_coveredRows[static_cast<std::size_t>(y)] = 1;
            m_coversRows = true;
        }
    }
}

void CGroundRun::Lay(int y0, int y1, std::uint32_t* picture, float* depth, int stride) const
{
    for (int y = std::max(y0, m_firstRow); y < std::min(y1, m_endRow); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (std::uint32_t r = m_rowRuns[static_cast<std::size_t>(y)]; r < m_rowRuns[static_cast<std::size_t>(y) + 1];
             ++r) {
            const SRun& run = m_runs[r];
            (run.opaque ? LayRun<false, true, false, true>
                        : LayRun<false, false, false, true>)(picture + row + run.x0, depth + row + run.x0,
                                                             run.colour + run.x0, nullptr, m_depth, run.x1 - run.x0);
        }
    }
}

void CGroundRun::Put(int y0, int y1, std::uint32_t* picture, int stride) const
{
    for (int y = std::max(y0, m_firstRow); y < std::min(y1, m_endRow); ++y) {
        std::uint32_t* out = picture + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (std::uint32_t r = m_rowRuns[static_cast<std::size_t>(y)]; r < m_rowRuns[static_cast<std::size_t>(y) + 1];
             ++r) {
            const SRun& run = m_runs[r];
            if (run.opaque)
                std::memcpy(out + run.x0, run.colour + run.x0,
                            static_cast<std::size_t>(run.x1 - run.x0) * sizeof(std::uint32_t));
            else
                MixOver(out + run.x0, run.colour + run.x0, run.x1 - run.x0);
        }
    }
}

std::shared_ptr<const std::vector<float>> CGroundRun::DepthsOver(float under)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &under, sizeof bits);
    if (!m_depthsOver || bits != m_depthsOverBits) {
        m_depthsOver = std::make_shared<std::vector<float>>(m_laid.size());
        std::vector<float>& depths = *m_depthsOver;
        for (std::size_t i = 0; i < depths.size(); ++i)
            depths[i] = m_laid[i] ? m_depth : under;
        m_depthsOverBits = bits;
    }
    return m_depthsOver;
}

std::uint32_t* CRenderer2D::RawPixels(int& width, int& height)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    SizeFramebuffer();
    width = m_fbW;
    height = m_fbH;
    return m_fb.data();
}

void CRenderer2D::LayWaiting(bool keepWater)
{
    // The ground draws the water that waits under it first.
    if (!m_waitingGround.empty())
        LayGroundRun();
    else if (!keepWater && m_waterWaits && m_device.m_renderer3D)
        m_device.m_renderer3D->DrawWaitingWater(nullptr);
}

void CRenderer2D::LayGroundRun()
{
    std::vector<const CKeptGround*> layers;
    layers.swap(m_waitingGround);
    CRenderer3D& renderer3D = *m_device.m_renderer3D;
    const auto waterEverywhere = [&] {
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
    if (!renderer3D.WaitingWaterUnderClear())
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

void CRenderer2D::SetTextMode(int mode)
{
    m_textMode = mode;
    Record([&] { return "SetTextMode " + std::to_string(mode); }, false);
}

void CRenderer2D::FillRect(int x, int y, int w, int h)
{
    Record(
        [&] {
            return std::string("FillRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                               " " + std::to_string(h) + " colour=" + Hex(m_colour));
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || w <= 0 || h <= 0)
        return;
    EnsureFramebuffer();
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, m_fbW));
    int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, m_fbH));
    ClipBounds(x0, y0, x1, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    // One colour for the whole rectangle: an opaque one is copied into each row, any other mixed.
    const std::uint32_t argb = m_colorOp == R2D_COLOROP_MODULATE ? Modulate(m_colour, m_constant) : m_colour;
    const bool additive = IsAdditiveBlend(m_blend);
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* out = m_fb.data() + static_cast<std::size_t>(py) * m_fbW;
        if (!additive && (argb >> 24) == 255)
            std::fill(out + x0, out + x1, argb);
        else if (additive)
            for (int px = x0; px < x1; ++px)
                out[px] = MixBy<true>(out[px], argb);
        else
            BlendRun(out + x0, argb, x1 - x0);
    }
}

void CRenderer2D::DrawIndexedTriangles(const Vertex2D* vertices, const std::uint16_t* indices, int vertexCount,
                                       int triangleCount)
{
    if (!vertices || !indices || vertexCount <= 0 || triangleCount <= 0)
        return;
    Record(
        [&] {
            std::string call =
                "DrawIndexedTriangles " + std::to_string(vertexCount) + " " + std::to_string(triangleCount);
            for (int i = 0; i < vertexCount; ++i)
                call += " (" + Num(vertices[i].x) + "," + Num(vertices[i].y) + "," + Num(vertices[i].u) + "," +
                        Num(vertices[i].v) + "," + Hex(vertices[i].colour) + ")";
            call += std::string(" tex=") + (m_triTexture ? m_triTexture->Name() : "-");
            return call;
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    if (!m_triTexture) {
        // Without a texture each triangle is filled with its vertices' colours.
        EnsureFramebuffer();
        for (int t = 0; t < triangleCount; ++t) {
            const std::uint16_t* i = indices + 3 * t;
            if (i[0] < vertexCount && i[1] < vertexCount && i[2] < vertexCount)
                FillTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]]);
        }
        return;
    }
    // The library's quads stand upright with their texels along the axes: they are drawn as the
    // stretched rectangle of texels they span. Any other triangle is filled texel by texel.
    if (!UprightQuad(vertices, vertexCount)) {
        EnsureFramebuffer();
        for (int t = 0; t < triangleCount; ++t) {
            const std::uint16_t* i = indices + 3 * t;
            if (i[0] < vertexCount && i[1] < vertexCount && i[2] < vertexCount)
                FillTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]], m_triTexture);
        }
        return;
    }
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    float minU = vertices[0].u, maxU = minU, minV = vertices[0].v, maxV = minV;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].x), maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y), maxY = std::max(maxY, vertices[i].y);
        minU = std::min(minU, vertices[i].u), maxU = std::max(maxU, vertices[i].u);
        minV = std::min(minV, vertices[i].v), maxV = std::max(maxV, vertices[i].v);
    }
    const double tw = m_triTexture->Width();
    const double th = m_triTexture->Height();
    StretchFrom(m_triTexture, static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX - minX),
                static_cast<int>(maxY - minY), minU * tw, minV * th, (maxU - minU) * tw, (maxV - minV) * th);
}

void CRenderer2D::FillTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const IResrcTexture* texture)
{
    const std::uint32_t* texels = texture ? texture->Pixels() : nullptr;
    const int tw = texture ? texture->Width() : 0, th = texture ? texture->Height() : 0;
    if (texture && (!texels || tw <= 0 || th <= 0))
        return;
    const Vertex2D* v[3] = {&a, &b, &c};
    STriangleEdges e;
    if (!e.Set(v[0], v[1], v[2]))
        return;
    if (texels)
        for (const Vertex2D* p : v)
            if (!std::isfinite(p->u) || !std::isfinite(p->v))
                return;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const std::uint32_t c0 = v[0]->colour, c1 = v[1]->colour, c2 = v[2]->colour;
    const bool flat = c0 == c1 && c1 == c2;
    // Texel coordinates in texels.
    const double u[3] = {static_cast<double>(v[0]->u) * tw, static_cast<double>(v[1]->u) * tw,
                         static_cast<double>(v[2]->u) * tw};
    const double t[3] = {static_cast<double>(v[0]->v) * th, static_cast<double>(v[1]->v) * th,
                         static_cast<double>(v[2]->v) * th};
    const double du = e.StepX(u[0], u[1], u[2]), dt = e.StepX(t[0], t[1], t[2]);
    const bool modulate = m_colorOp == R2D_COLOROP_MODULATE;
    const bool additive = IsAdditiveBlend(m_blend);
    std::uint32_t* fb = m_fb.data();
    const int stride = m_fbW;
    e.Rows(cx0, cy0, cx1, cy1, [&](int y, int from, int to) {
        // Each channel runs between the vertices' values (Gouraud shading).
        SColourRun colour;
        if (!flat)
            colour.Start(e, from, y, c0, c1, c2);
        double s = texels ? e.Value(from, y, u[0], u[1], u[2]) : 0.0;
        double r = texels ? e.Value(from, y, t[0], t[1], t[2]) : 0.0;
        std::uint32_t* out = fb + static_cast<std::size_t>(y) * stride;
        for (int x = from; x < to; ++x, s += du, r += dt) {
            std::uint32_t argb = flat ? c0 : colour.Next();
            if (texels) {
                const std::uint32_t texel = texels[static_cast<std::size_t>(Held(r, th)) * tw + Held(s, tw)];
                argb = flat && c0 == 0xFFFFFFFFu ? texel : Modulate(texel, argb);
                if ((argb >> 24) == 0)
                    continue;
            }
            if (modulate)
                argb = Modulate(argb, m_constant);
            out[x] = additive ? MixBy<true>(out[x], argb) : MixBy<false>(out[x], argb);
        }
    });
}

void CRenderer2D::SelectFont(IResrcFont* font)
{
    m_font = font;
    Record([&] { return std::string(std::string("SelectFont ") + (font ? font->Name() : "-")); }, false);
}

void CRenderer2D::SetTextAlign(int align)
{
    m_align = align;
    Record([&] { return std::string("SetTextAlign " + std::to_string(align)); }, false);
}

void CRenderer2D::GetTextPos(int& x, int& y) const
{
    x = m_textX;
    y = m_textY;
}

void CRenderer2D::SetTextPos(int x, int y)
{
    m_textX = x;
    m_textY = y;
    Record([&] { return std::string("SetTextPos " + std::to_string(x) + " " + std::to_string(y)); }, false);
}

void CRenderer2D::DrawText(const std::u16string& text, int x, int y, bool draw, FontRect* measured, const char* call)
{
    FontRect r;
    if (m_font)
        r = m_font->Measure(text.c_str(), text.size());
    if (measured)
        *measured = r;
    Record(
        [&] {
            return std::string(std::string(call) + " \"" + Narrow(text) + "\" at " + std::to_string(x) + " " +
                               std::to_string(y) + (draw ? " draw" : " measure") + " -> " +
                               std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                               " font=" + (m_font ? m_font->Name() : "-") + " colour=" + Hex(m_colour));
        },
        draw);
    if (!draw || m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !m_font)
        return;
    EnsureFramebuffer();
    const auto* font = dynamic_cast<const CFontBase*>(m_font);
    if (!font)
        return;
    // A text wholly outside the picture (or the clip) puts no pixel: it is not rendered. The
    // margin of a line height on every side takes in glyphs that reach past their advance.
    const int margin = m_font->CharHeight();
    const int bx0 = x - margin, by0 = y - m_font->Ascent() - margin;
    const int bx1 = x + (r.right - r.left) + margin, by1 = y - m_font->Ascent() + m_font->CharHeight() + margin;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    if (bx1 <= cx0 || by1 <= cy0 || bx0 >= cx1 || by0 >= cy1)
        return;
    STextPlot plot{m_fb.data(),
                   m_fbW,
                   cx0,
                   cy0,
                   cx1,
                   cy1,
                   m_colour,
                   m_constant,
                   m_colorOp == R2D_COLOROP_MODULATE,
                   IsAdditiveBlend(m_blend)};
    // The text position is where the base line starts.
    font->Render(text.c_str(), text.size(), x, y - m_font->Ascent(), &STextPlot::Plot, &plot);
}

void CRenderer2D::TextOut(const char* text, bool draw, FontRect* measured)
{
    DrawText(Widen(text), m_textX, m_textY, draw, measured, "TextOut");
}

void CRenderer2D::TextOut(const char16_t* text, bool draw, FontRect* measured)
{
    DrawText(text ? std::u16string(text) : std::u16string(), m_textX, m_textY, draw, measured, "TextOutW");
}

void CRenderer2D::PolyText(const char* text, const TEXTPOLY3D* poly)
{
    DrawText(Widen(text), poly ? static_cast<int>(poly->x[0]) : 0, poly ? static_cast<int>(poly->y[0]) : 0, true,
             nullptr, "PolyText");
}

void CRenderer2D::PolyText(const char16_t* text, const TEXTPOLY3D* poly)
{
    DrawText(text ? std::u16string(text) : std::u16string(), poly ? static_cast<int>(poly->x[0]) : 0,
             poly ? static_cast<int>(poly->y[0]) : 0, true, nullptr, "PolyTextW");
}

void CRenderer2D::DrawPolyline(const LinePoint* points, int count)
{
    if (!points || count < 2)
        return;
    Record(
        [&] {
            std::string call = "DrawPolyline " + std::to_string(count);
            for (int i = 0; i < count; ++i)
                call += " (" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
            return call;
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    EnsureFramebuffer();
    // The constant colour is the line's own colour: it is blended, never modulated by itself.
    const int op = m_colorOp;
    m_colorOp = R2D_COLOROP_NONE;
    for (int i = 0; i + 1 < count; ++i) {
        // Bresenham over the whole segment; the far end pixel is drawn too.
        long long x0 = points[i].x, y0 = points[i].y;
        const long long x1 = points[i + 1].x, y1 = points[i + 1].y;
        const long long dx = x1 > x0 ? x1 - x0 : x0 - x1;
        const long long dy = y1 > y0 ? y0 - y1 : y1 - y0;
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        long long err = dx + dy;
        // Segments far outside the picture are not walked pixel by pixel beyond a bound.
        const long long limit = 4 * static_cast<long long>(m_fbW + m_fbH) + 16;
        for (long long steps = 0; steps <= dx - dy && steps < (1LL << 26); ++steps) {
            if (x0 >= -limit && x0 <= limit && y0 >= -limit && y0 <= limit)
                PutPixel(static_cast<int>(x0), static_cast<int>(y0), m_constant);
            if (x0 == x1 && y0 == y1)
                break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    m_colorOp = op;
}

}  // namespace NVantorra::NEngine

namespace NVantorra::NEngine {

void CRenderer2D::DrawSpriteDepth(int x, int y, float depth, int w, int h, float depthStep, int sx, int sy, int sw,
                                  int sh)
{
    Record(
        [&] {
            return std::string("DrawSpriteDepth " + std::to_string(x) + " " + std::to_string(y) + " " + Num(depth) +
                               " " + std::to_string(w) + " " + std::to_string(h) + " " + Num(depthStep) + " " +
                               std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(sw) + " " +
                               std::to_string(sh) + " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !m_texture || w <= 0 || h <= 0 || !m_device.m_renderer3D)
        return;
    EnsureFramebuffer();
    // Only the sprite's rows take their owed depths.
    const int y0 = static_cast<int>(std::clamp<std::int64_t>(y, 0, m_fbH));
    const int y1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{y} + h, 0, m_fbH));
    StretchFrom(m_texture, x, y, w, h, sx, sy, sw, sh, m_device.m_renderer3D->DepthRows(m_fbW, m_fbH, y0, y1), depth,
                depthStep);
}

}  // namespace NVantorra::NEngine
