// The 3D renderer's triangle filler: a triangle of picture points (x, y, depth) with a colour at
// each corner, depth-tested against a depth buffer and written there, the colour put or laid
// over the picture by its alpha.
//
// A pixel is covered when its centre lies inside the triangle or on one of its edges. The
// corners are taken in 1/256 of a pixel, and the three edge functions are worked out exactly in
// whole numbers for every row; a row's covered pixels follow from them as one run (a span), so
// that nothing is tested pixel by pixel. Depth and colours start a span at their exact values
// and step along it in fixed point.
//
// Header only: the renderer draws through it, and the tests call it on pictures of their own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TM2_RASTER_AVX2 1
#endif

namespace NVantorra::NEngine::NRaster {

// The columns x0..x1 and rows y0..y1 (ends excluded) a triangle may write.
struct SClip {
    int x0, y0, x1, y1;
};

// What a triangle is filled with.
struct SFill {
    std::uint32_t colour[3];  // AARRGGBB at the corners a, b, c
    bool blend;  // laid over the picture by its alpha; else put
    float minZ;  // nearer depths are not drawn
};

// A triangle ready to be walked row by row.
class CTriangle {
public:
    // False when the triangle covers no pixel centre of the clip (no area, off the clip, a
    // corner or depth not finite, a corner beyond any picture).
    bool Setup(const float* a, const float* b, const float* c, const SClip& clip);
    // Calls span(y, from, to) for each row y of rows..rowsEnd (kept to the triangle's own) with
    // covered pixels from..to-1.
    template <class Span>
    void Rows(int rows, int rowsEnd, Span&& span) const;
    // A value given at the corners across the triangle: at the centre of the pixel (x, y) it is
    // at + dx * (x - FirstColumn()) + dy * (y - FirstRow()).
    struct SPlane {
        double at, dx, dy;
    };
    SPlane Plane(double va, double vb, double vc) const;
    int FirstRow() const { return m_y0; }
    int EndRow() const { return m_y1; }
    int FirstColumn() const { return m_x0; }
    int EndColumn() const { return m_x1; }
    // The pixels of the clip the triangle's bounds take.
    double BoundsArea() const { return static_cast<double>(m_x1 - m_x0) * static_cast<double>(m_y1 - m_y0); }
    // The corners' depths.
    const float* Depths() const { return m_z; }

private:
    template <class T, class Span>
    void Walk(int rows, int rowsEnd, Span&& span) const;

    // Corners in 1/256 pixel.
    std::int64_t m_x[3] = {}, m_y[3] = {};
    float m_z[3] = {};
    // The corners as given, for the values across the triangle.
    double m_fx[3] = {}, m_fy[3] = {}, m_fInverse = 0.0;  // one over their twice area
    bool m_flip = false;  // turned the other way: the edge functions change sign
    bool m_wide = false;  // corners too far out for 64-bit edge functions
    int m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
};

// A triangle set up with what it is filled with.
struct SFilled {
    CTriangle triangle;
    SFill fill;
};

// True when the points (x, y first in each) all lie beyond one edge of the clip by the same tests
// of their bounds that make CTriangle::Setup refuse a triangle: a triangle with its corners among
// them draws nothing. Not finite values are never beyond.
inline bool BeyondClip(const float* const* points, int count, const SClip& clip)
{
    const auto x0 = static_cast<float>(clip.x0), x1 = static_cast<float>(clip.x1);
    const auto y0 = static_cast<float>(clip.y0), y1 = static_cast<float>(clip.y1);
    bool right = true, left = true, below = true, above = true;
    for (int i = 0; i < count; ++i) {
        const float x = points[i][0], y = points[i][1];
        // Compared quietly: a value not a number raises no fault here.
        right = right && std::isgreaterequal(x, x1);
        left = left && std::islessequal(x, x0);
        below = below && std::isgreaterequal(y, y1);
        above = above && std::islessequal(y, y0);
    }
    return right || left || below || above;
}

// Fills the rows rows..rowsEnd of a set-up triangle into a picture and its depth buffer of the
// width given.
void FillRows(const CTriangle& triangle, const SFill& fill, int rows, int rowsEnd, std::uint32_t* pixels, float* depth,
              int width);

// ---- inline parts ----------------------------------------------------------------------------

namespace NDetail {

constexpr double kSub = 256.0;  // 1/256 pixel
constexpr double kNarrowLimit = 2097152.0;  // 2^21 pixels: edge functions in 64 bits
constexpr double kWideLimit = 1125899906842624.0;  // 2^50 pixels: in 128 bits
using Wide = __int128;

// The first pixel k of 0..columns (columns: none) at which e + step * k >= 0, for step > 0, and
// the last of -1..columns-1 (-1: none), for step < 0: estimated in floating point with `inverse`
// (one over step, or over -step for the last) and put right with exact whole numbers (no
// division, which is slow).
template <class T>
T FirstInside(T e, T step, T columns, double inverse)
{
    if (e >= 0)
        return 0;
    const double guess = -static_cast<double>(e) * inverse;  // positive
    T k = guess >= static_cast<double>(columns) ? columns : static_cast<T>(guess);
    while (k > 0 && e + step * (k - 1) >= 0)
        --k;
    while (k < columns && e + step * k < 0)
        ++k;
    return k;
}

template <class T>
T LastInside(T e, T step, T columns, double inverse)
{
    if (e < 0)
        return -1;
    if (e + step * (columns - 1) >= 0)
        return columns - 1;  // the edge does not end the row
    const double guess = static_cast<double>(e) * inverse;  // not negative
    T k = guess >= static_cast<double>(columns - 1) ? columns - 1 : static_cast<T>(guess);
    while (k < columns - 1 && e + step * (k + 1) >= 0)
        ++k;
    while (k >= 0 && e + step * k < 0)
        --k;
    return k;
}

template <class T>
T FirstInside(T e, T step, T columns)
{
    return FirstInside<T>(e, step, columns, 1.0 / static_cast<double>(step));
}

template <class T>
T LastInside(T e, T step, T columns)
{
    return LastInside<T>(e, step, columns, 1.0 / -static_cast<double>(step));
}

}  // namespace NDetail

inline bool CTriangle::Setup(const float* a, const float* b, const float* c, const SClip& clip)
{
    using namespace NDetail;
    const float* p[3] = {a, b, c};
    // Not finite values are refused before any sum of them (which could trap).
    double limit = 0.0;
    for (const float* q : p) {
        if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2]))
            return false;
        limit = std::max({limit, std::fabs(static_cast<double>(q[0])), std::fabs(static_cast<double>(q[1]))});
    }
    if (limit > kWideLimit)
        return false;
    // The same test of area as ever: a triangle thinner than this draws nothing.
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (!(std::fabs(area) >= 1e-6f))
        return false;
    m_wide = limit > kNarrowLimit;
    const float minX = std::min({a[0], b[0], c[0]}), maxX = std::max({a[0], b[0], c[0]});
    const float minY = std::min({a[1], b[1], c[1]}), maxY = std::max({a[1], b[1], c[1]});
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1 ||
        !(minX < static_cast<float>(clip.x1) && maxX > static_cast<float>(clip.x0) &&
          minY < static_cast<float>(clip.y1) && maxY > static_cast<float>(clip.y0)))
        return false;
    const auto fx0 = static_cast<float>(clip.x0), fx1 = static_cast<float>(clip.x1);
    const auto fy0 = static_cast<float>(clip.y0), fy1 = static_cast<float>(clip.y1);
    m_x0 = static_cast<int>(std::floor(std::clamp(minX, fx0, fx1)));
    m_x1 = static_cast<int>(std::ceil(std::clamp(maxX, fx0, fx1)));
    m_y0 = static_cast<int>(std::floor(std::clamp(minY, fy0, fy1)));
    m_y1 = static_cast<int>(std::ceil(std::clamp(maxY, fy0, fy1)));
    for (int i = 0; i < 3; ++i) {
        m_x[i] = std::llround(static_cast<double>(p[i][0]) * kSub);
        m_y[i] = std::llround(static_cast<double>(p[i][1]) * kSub);
        m_z[i] = p[i][2];
        m_fx[i] = p[i][0];
        m_fy[i] = p[i][1];
    }
    const double twiceArea = (m_fx[1] - m_fx[0]) * (m_fy[2] - m_fy[0]) - (m_fy[1] - m_fy[0]) * (m_fx[2] - m_fx[0]);
    if (twiceArea == 0.0)
        return false;
    m_fInverse = 1.0 / twiceArea;
    const Wide twice = Wide{m_x[1] - m_x[0]} * (m_y[2] - m_y[0]) - Wide{m_y[1] - m_y[0]} * (m_x[2] - m_x[0]);
    if (twice == 0)
        return false;  // nothing left once the corners are in 1/256 pixel
    m_flip = twice < 0;
    return m_x0 < m_x1 && m_y0 < m_y1;
}

template <class Span>
void CTriangle::Rows(int rows, int rowsEnd, Span&& span) const
{
    if (m_wide)
        Walk<NDetail::Wide>(rows, rowsEnd, span);
    else
        Walk<std::int64_t>(rows, rowsEnd, span);
}

template <class T, class Span>
void CTriangle::Walk(int rows, int rowsEnd, Span&& span) const
{
    using namespace NDetail;
    const int yFrom = std::max(rows, m_y0), yTo = std::min(rowsEnd, m_y1);
    if (yFrom >= yTo)
        return;
    // Edge function k (opposite corner k) at the centre of pixel (x, y), in 1/65536 pixel:
    //   e_k = (X_i - px) * (Y_j - py) - (Y_i - py) * (X_j - px), (i, j) the other two corners,
    // non-negative on the triangle's side for all three once the orientation is taken out.
    // It changes by dx_k per pixel to the right and dy_k per row down.
    const T px = T{m_x0} * 256 + 128, py0 = T{yFrom} * 256 + 128;
    T e[3], dx[3], dy[3];
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        const T xi = m_x[i], yi = m_y[i], xj = m_x[j], yj = m_y[j];
        e[k] = (xi - px) * (yj - py0) - (yi - py0) * (xj - px);
        dx[k] = (yi - yj) * 256;
        dy[k] = (xj - xi) * 256;
        if (m_flip) {
            e[k] = -e[k];
            dx[k] = -dx[k];
            dy[k] = -dy[k];
        }
    }
    const T columns = m_x1 - m_x0;
    double inverse[3];
    for (int k = 0; k < 3; ++k)
        inverse[k] = dx[k] != 0 ? 1.0 / std::fabs(static_cast<double>(dx[k])) : 0.0;
    for (int y = yFrom; y < yTo; ++y) {
        T from = 0, to = columns - 1;
        for (int k = 0; k < 3 && from <= to; ++k) {
            if (dx[k] > 0)
                from = std::max(from, FirstInside<T>(e[k], dx[k], columns, inverse[k]));
            else if (dx[k] < 0)
                to = std::min(to, LastInside<T>(e[k], dx[k], columns, inverse[k]));
            else if (e[k] < 0)
                to = -1;
        }
        if (from <= to)
            span(y, m_x0 + static_cast<int>(from), m_x0 + static_cast<int>(to) + 1);
        for (int k = 0; k < 3; ++k)
            e[k] += dy[k];
    }
}

inline CTriangle::SPlane CTriangle::Plane(double va, double vb, double vc) const
{
    // The values come from the corners as given (only which pixels are covered comes from the
    // corners in 1/256 pixel): corner k's share at (px, py) is its edge function over the area.
    const double v[3] = {va, vb, vc};
    const double cx = m_x0 + 0.5, cy = m_y0 + 0.5;
    SPlane plane{0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        const double share = ((m_fx[i] - cx) * (m_fy[j] - cy) - (m_fy[i] - cy) * (m_fx[j] - cx)) * m_fInverse;
        plane.at += share * v[k];
        plane.dx += (m_fy[i] - m_fy[j]) * m_fInverse * v[k];
        plane.dy += (m_fx[j] - m_fx[i]) * m_fInverse * v[k];
    }
    return plane;
}

namespace NDetail {

// A value stepped along a span in 32.32 fixed point, started exactly at its first pixel.
constexpr double kOne = 4294967296.0;
constexpr double kFixedLimit = 1073741824.0;  // values beyond +-2^30 are held there

inline std::int64_t Fixed(double v)
{
    const double f = std::clamp(v, -kFixedLimit, kFixedLimit) * kOne;
    return static_cast<std::int64_t>(f < 0.0 ? f - 0.5 : f + 0.5);  // to the nearest
}

// A plane's value at the pixel (x, y), in fixed point: worked out for the pixel itself, so that
// it does not depend on the row a walk starts at (a picture drawn in bands is the picture drawn
// at once).
inline std::int64_t FixedAt(const CTriangle::SPlane& plane, const CTriangle& t, int x, int y, double add = 0.0)
{
    return Fixed(plane.at + plane.dx * static_cast<double>(x - t.FirstColumn()) +
                 plane.dy * static_cast<double>(y - t.FirstRow()) + add);
}

// A channel's whole part, held to 0..255.
inline std::uint32_t Channel(std::int64_t v)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v >> 32, 0, 255));
}

// Each channel of `from` (red, green, blue) laid over `to` by alpha:
//   (from * alpha + to * (255 - alpha)) / 255,
// red and blue side by side in one word. Each sum is below 2^16, where x / 255 is
// (x + 1 + (x >> 8)) >> 8.
inline std::uint32_t Blend(std::uint32_t to, std::uint32_t from, std::uint32_t alpha)
{
    constexpr std::uint32_t kRedBlue = 0x00FF00FFu;
    const std::uint32_t rb = (from & kRedBlue) * alpha + (to & kRedBlue) * (255 - alpha);
    const std::uint32_t g = ((from >> 8) & 0xFFu) * alpha + ((to >> 8) & 0xFFu) * (255 - alpha);
    const std::uint32_t rbOver = ((rb + 0x00010001u + ((rb >> 8) & kRedBlue)) >> 8) & kRedBlue;
    const std::uint32_t gOver = (g + 1 + (g >> 8)) >> 8;
    return 0xFF000000u | rbOver | gOver << 8;
}

inline std::uint32_t Over(std::uint32_t under, std::uint32_t colour)
{
    return Blend(under, colour, colour >> 24);
}

}  // namespace NDetail

namespace NDetail {

// Pixels from..to-1 of a row of a shaded triangle laid over the picture by one alpha, four at a
// time, as the pixel by pixel loop does them: the depths are stepped in doubles (exact while
// they stay below 2^53 in 1/2^32), each channel's whole part is the high half of its fixed-point
// value held to 0..255, and the blend is worked in 16-bit lanes. Moves zAt and c on and answers
// where the pixel by pixel loop goes on.
inline int BlendFour(int from, int to, std::int64_t& zAt, std::int64_t zStep, std::int64_t* c,
                     const std::int64_t* cStep, std::uint32_t alpha, float minZ, std::uint32_t* p, float* d)
{
#if defined(__SSE2__)
    const int quads = (to - from) / 4;
    constexpr double kExact = 4503599627370496.0;  // 2^52
    const double zFirst = static_cast<double>(zAt), zStepD = static_cast<double>(zStep);
    const double reach = static_cast<double>(4 * quads + 4) * std::fabs(zStepD);
    if (quads == 0 || !(std::fabs(zFirst) + reach < kExact))
        return from;
    const __m128d zStep4 = _mm_set1_pd(4.0 * zStepD);
    __m128d zLow = _mm_set_pd(zFirst + zStepD, zFirst),
            zHigh = _mm_set_pd(zFirst + 3.0 * zStepD, zFirst + 2.0 * zStepD);
    // Blue, green and red of pixels 0 and 1 and of pixels 2 and 3, each in its own register.
    __m128i b01 = _mm_set_epi64x(c[0] + cStep[0], c[0]), b23 = _mm_set_epi64x(c[0] + 3 * cStep[0], c[0] + 2 * cStep[0]);
    __m128i g01 = _mm_set_epi64x(c[1] + cStep[1], c[1]), g23 = _mm_set_epi64x(c[1] + 3 * cStep[1], c[1] + 2 * cStep[1]);
    __m128i r01 = _mm_set_epi64x(c[2] + cStep[2], c[2]), r23 = _mm_set_epi64x(c[2] + 3 * cStep[2], c[2] + 2 * cStep[2]);
    const __m128i bStep4 = _mm_set1_epi64x(4 * cStep[0]), gStep4 = _mm_set1_epi64x(4 * cStep[1]),
                  rStep4 = _mm_set1_epi64x(4 * cStep[2]);
    const __m128 scale = _mm_set1_ps(0x1p-32f), nearest = _mm_set1_ps(minZ);
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(-16777216);
    const __m128i over = _mm_set1_epi16(static_cast<short>(alpha)),
                  under = _mm_set1_epi16(static_cast<short>(255 - alpha));
    const __m128i one = _mm_set1_epi16(1);
    // The whole parts of four fixed-point values (their high halves), as 32-bit lanes.
    const auto whole = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    // Each 16-bit lane of `from` laid over `to` by alpha: (from * a + to * (255 - a)) / 255, where
    // x / 255 for x below 2^16 is (x + 1 + (x >> 8)) >> 8.
    const auto laidOver = [&](__m128i from16, __m128i to16) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(from16, over), _mm_mullo_epi16(to16, under));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    int x = from;
    for (int q = 0; q < quads; ++q, x += 4) {
        const __m128 zv = _mm_mul_ps(_mm_movelh_ps(_mm_cvtpd_ps(zLow), _mm_cvtpd_ps(zHigh)), scale);
        const __m128 old = _mm_loadu_ps(d + x);
        // Written where neither zv < minZ nor zv >= the depth there.
        const __m128 pass = _mm_and_ps(_mm_cmpnlt_ps(zv, nearest), _mm_cmpnge_ps(zv, old));
        if (_mm_movemask_ps(pass) != 0) {
            // The channels held to 0..255 as bytes (B0..B3 G0..G3 R0..R3), then put in the order
            // of the pixels: B G R 0 for each.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole(b01, b23), whole(g01, g23)),
                                                   _mm_packs_epi32(whole(r01, r23), zero));
            const __m128i blueRed = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
            const __m128i colour = _mm_unpacklo_epi8(blueRed, _mm_srli_si128(blueRed, 8));
            const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            const __m128i low = laidOver(_mm_unpacklo_epi8(colour, zero), _mm_unpacklo_epi8(pixel, zero));
            const __m128i high = laidOver(_mm_unpackhi_epi8(colour, zero), _mm_unpackhi_epi8(pixel, zero));
            const __m128i laid = _mm_or_si128(_mm_packus_epi16(low, high), opaque);
            const __m128i keep = _mm_castps_si128(pass);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x),
                             _mm_or_si128(_mm_and_si128(keep, laid), _mm_andnot_si128(keep, pixel)));
            _mm_storeu_ps(d + x, _mm_or_ps(_mm_and_ps(pass, zv), _mm_andnot_ps(pass, old)));
        }
        zLow = _mm_add_pd(zLow, zStep4);
        zHigh = _mm_add_pd(zHigh, zStep4);
        b01 = _mm_add_epi64(b01, bStep4);
        b23 = _mm_add_epi64(b23, bStep4);
        g01 = _mm_add_epi64(g01, gStep4);
        g23 = _mm_add_epi64(g23, gStep4);
        r01 = _mm_add_epi64(r01, rStep4);
        r23 = _mm_add_epi64(r23, rStep4);
    }
    const std::int64_t done = x - from;
    zAt += done * zStep;
    for (int k = 0; k < 3; ++k)
        c[k] += done * cStep[k];
    return x;
#else
    (void)to, (void)zAt, (void)zStep, (void)c, (void)cStep, (void)alpha, (void)minZ, (void)p, (void)d;
    return from;
#endif
}

}  // namespace NDetail

namespace NDetail {

#if defined(TM2_RASTER_AVX2)
// BlendFour eight pixels at a time with AVX2, for processors that have it: the same sums in
// wider registers. Each channel is held for pixels 0, 1, 4, 5 and for 2, 3, 6, 7, so that the
// high halves taken lane by lane come out in the pixels' order.
__attribute__((target("avx2"))) inline __m256i WholeEight(__m256i a, __m256i b)
{
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

__attribute__((target("avx2"))) inline __m256i LaidOverEight(__m256i from16, __m256i to16, __m256i over, __m256i under)
{
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(from16, over), _mm256_mullo_epi16(to16, under));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_srli_epi16(v, 8)), 8);
}

// A channel at pixels k0 to k3 of the eight.
__attribute__((target("avx2"))) inline __m256i PairEight(std::int64_t v, std::int64_t step, int k0, int k1, int k2,
                                                         int k3)
{
    return _mm256_set_epi64x(v + k3 * step, v + k2 * step, v + k1 * step, v + k0 * step);
}

// The lanes of eight pixels from x on that lie before `to`, all of them when eight do.
__attribute__((target("avx2"))) inline __m256i LanesBefore(int x, int to)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(to - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The depths of a span eight pixels at a time, stepped in doubles as BlendFour steps them.
struct SDepthsEight {
    __m256d low, high, step;
    __m256 nearest;
};

// False when the span's depths would not stay exact in doubles (they are left to the pixel by
// pixel loop).
__attribute__((target("avx2"))) inline bool StartDepths(SDepthsEight& z, int groups, std::int64_t zAt,
                                                        std::int64_t zStep, float minZ)
{
    constexpr double kExact = 4503599627370496.0;  // 2^52
    const double zFirst = static_cast<double>(zAt), zStepD = static_cast<double>(zStep);
    const double reach = static_cast<double>(8 * groups + 8) * std::fabs(zStepD);
    if (groups <= 0 || !(std::fabs(zFirst) + reach < kExact))
        return false;
    z.step = _mm256_set1_pd(8.0 * zStepD);
    z.low = _mm256_set_pd(zFirst + 3.0 * zStepD, zFirst + 2.0 * zStepD, zFirst + zStepD, zFirst);
    z.high = _mm256_set_pd(zFirst + 7.0 * zStepD, zFirst + 6.0 * zStepD, zFirst + 5.0 * zStepD, zFirst + 4.0 * zStepD);
    z.nearest = _mm256_set1_ps(minZ);
    return true;
}

// The eight depths from x on (zv) and the lanes before `to` that pass the depth test: neither
// zv < minZ nor zv >= the depth there (the same tests as BlendFour's). The depths step on.
__attribute__((target("avx2"))) inline __m256 PassEight(SDepthsEight& z, const float* d, int x, int to, __m256& zv)
{
    const bool full = to - x >= 8;
    const __m256i lanes = full ? _mm256_set1_epi32(-1) : LanesBefore(x, to);
    zv = _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(z.low)), _mm256_cvtpd_ps(z.high), 1),
                       _mm256_set1_ps(0x1p-32f));
    const __m256 old = full ? _mm256_loadu_ps(d + x) : _mm256_maskload_ps(d + x, lanes);
    z.low = _mm256_add_pd(z.low, z.step);
    z.high = _mm256_add_pd(z.high, z.step);
    return _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(zv, z.nearest, _CMP_NLT_US), _mm256_cmp_ps(zv, old, _CMP_NGE_US)),
                         _mm256_castsi256_ps(lanes));
}

// The eight pixels from x on, those from `to` on read as 0 (and not touched).
__attribute__((target("avx2"))) inline __m256i PixelsEight(const std::uint32_t* p, int x, int to)
{
    const int* at = reinterpret_cast<const int*>(p + x);
    return to - x >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))
                       : _mm256_maskload_epi32(at, LanesBefore(x, to));
}

// BlendFour eight pixels at a time, up to the span's end: the last pixels short of eight are
// read and written through a mask of the lanes before the end, which touches no memory beyond.
__attribute__((target("avx2"))) inline int BlendEight(int from, int to, std::int64_t& zAt, std::int64_t zStep,
                                                      std::int64_t* c, const std::int64_t* cStep, std::uint32_t alpha,
                                                      float minZ, std::uint32_t* p, float* d)
{
    const int groups = (to - from + 7) / 8;
    SDepthsEight z;
    if (!StartDepths(z, groups, zAt, zStep, minZ))
        return from;
    __m256i bA = PairEight(c[0], cStep[0], 0, 1, 4, 5), bB = PairEight(c[0], cStep[0], 2, 3, 6, 7);
    __m256i gA = PairEight(c[1], cStep[1], 0, 1, 4, 5), gB = PairEight(c[1], cStep[1], 2, 3, 6, 7);
    __m256i rA = PairEight(c[2], cStep[2], 0, 1, 4, 5), rB = PairEight(c[2], cStep[2], 2, 3, 6, 7);
    const __m256i bStep8 = _mm256_set1_epi64x(8 * cStep[0]), gStep8 = _mm256_set1_epi64x(8 * cStep[1]),
                  rStep8 = _mm256_set1_epi64x(8 * cStep[2]);
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(-16777216);
    const __m256i over = _mm256_set1_epi16(static_cast<short>(alpha)),
                  under = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    int x = from;
    for (int e = 0; e < groups; ++e, x += 8) {
        __m256 zv;
        const __m256 pass = PassEight(z, d, x, to, zv);
        if (_mm256_movemask_ps(pass) != 0) {
            const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(WholeEight(bA, bB), WholeEight(gA, gB)),
                                                      _mm256_packs_epi32(WholeEight(rA, rB), zero));
            const __m256i blueRed = _mm256_unpacklo_epi8(bytes, _mm256_srli_si256(bytes, 8));
            const __m256i colour = _mm256_unpacklo_epi8(blueRed, _mm256_srli_si256(blueRed, 8));
            int* const at = reinterpret_cast<int*>(p + x);
            const __m256i pixel = PixelsEight(p, x, to);
            const __m256i low =
                LaidOverEight(_mm256_unpacklo_epi8(colour, zero), _mm256_unpacklo_epi8(pixel, zero), over, under);
            const __m256i high =
                LaidOverEight(_mm256_unpackhi_epi8(colour, zero), _mm256_unpackhi_epi8(pixel, zero), over, under);
            const __m256i laid = _mm256_or_si256(_mm256_packus_epi16(low, high), opaque);
            const __m256i keep = _mm256_castps_si256(pass);
            _mm256_maskstore_epi32(at, keep, laid);
            _mm256_maskstore_ps(d + x, keep, zv);
        }
        bA = _mm256_add_epi64(bA, bStep8);
        bB = _mm256_add_epi64(bB, bStep8);
        gA = _mm256_add_epi64(gA, gStep8);
        gB = _mm256_add_epi64(gB, gStep8);
        rA = _mm256_add_epi64(rA, rStep8);
        rB = _mm256_add_epi64(rB, rStep8);
    }
    const std::int64_t done = to - from;
    zAt += done * zStep;
    for (int k = 0; k < 3; ++k)
        c[k] += done * cStep[k];
    return to;
}

// Pixels from..to-1 of a row of one colour, put or laid over the picture by the colour's alpha,
// eight at a time as the pixel by pixel loop does them (the depths as BlendEight steps them, the
// last pixels short of eight through a mask). Moves zAt on and answers where the pixel by pixel
// loop goes on.
__attribute__((target("avx2"))) inline int FlatEight(int from, int to, std::int64_t& zAt, std::int64_t zStep,
                                                     std::uint32_t colour, bool blend, float minZ, std::uint32_t* p,
                                                     float* d)
{
    const int groups = (to - from + 7) / 8;
    SDepthsEight z;
    if (!StartDepths(z, groups, zAt, zStep, minZ))
        return from;
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(-16777216);
    const std::uint32_t alpha = colour >> 24;
    const __m256i over = _mm256_set1_epi16(static_cast<short>(alpha)),
                  under = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    const __m256i put = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i colour16 = _mm256_unpacklo_epi8(put, zero);  // the same in both halves
    int x = from;
    for (int e = 0; e < groups; ++e, x += 8) {
        __m256 zv;
        const __m256 pass = PassEight(z, d, x, to, zv);
        if (_mm256_movemask_ps(pass) != 0) {
            int* const at = reinterpret_cast<int*>(p + x);
            const __m256i keep = _mm256_castps_si256(pass);
            if (blend) {
                const __m256i pixel = PixelsEight(p, x, to);
                const __m256i low = LaidOverEight(colour16, _mm256_unpacklo_epi8(pixel, zero), over, under);
                const __m256i high = LaidOverEight(colour16, _mm256_unpackhi_epi8(pixel, zero), over, under);
                _mm256_maskstore_epi32(at, keep, _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
            } else {
                _mm256_maskstore_epi32(at, keep, put);
            }
            _mm256_maskstore_ps(d + x, keep, zv);
        }
    }
    zAt += static_cast<std::int64_t>(to - from) * zStep;
    return to;
}

// True when the processor has AVX2.
inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace NDetail

inline void FillRows(const CTriangle& triangle, const SFill& fill, int rows, int rowsEnd, std::uint32_t* pixels,
                     float* depth, int width)
{
    using namespace NDetail;
    if (std::max(rows, triangle.FirstRow()) >= std::min(rowsEnd, triangle.EndRow()))
        return;  // none of the rows asked for
    const std::uint32_t* colours = fill.colour;
    const bool flat = colours[0] == colours[1] && colours[1] == colours[2];
    const bool blend = fill.blend;
    const float minZ = fill.minZ;
    const float* z = triangle.Depths();
    const std::uint32_t alpha = colours[0] >> 24;
    const bool oneAlpha = alpha == colours[1] >> 24 && alpha == colours[2] >> 24;
    const CTriangle::SPlane zPlane = triangle.Plane(z[0], z[1], z[2]);
    const std::int64_t zStep = Fixed(zPlane.dx);
    CTriangle::SPlane cPlane[4];
    std::int64_t cStep[4];
    for (int k = 0; k < 4; ++k) {
        const auto channel = [&](int corner) { return static_cast<double>((colours[corner] >> (8 * k)) & 0xFF); };
        cPlane[k] = triangle.Plane(channel(0), channel(1), channel(2));
        cStep[k] = Fixed(cPlane[k].dx);
    }
    triangle.Rows(rows, rowsEnd, [&](int y, int from, int to) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint32_t* p = pixels + row;
        float* d = depth + row;
        std::int64_t zAt = FixedAt(zPlane, triangle, from, y);
        if (flat) {
            const std::uint32_t colour = colours[0];
            int x = from;
#if defined(TM2_RASTER_AVX2)
            if (HasAvx2())
                x = FlatEight(x, to, zAt, zStep, colour, blend, minZ, p, d);
#endif
            for (; x < to; ++x, zAt += zStep) {
                const float zv = static_cast<float>(zAt) * 0x1p-32f;
                if (zv < minZ || zv >= d[x])
                    continue;
                d[x] = zv;
                p[x] = blend ? Over(p[x], colour) : colour;
            }
            return;
        }
        // Each channel with a half added, so that its whole part is the rounded value. One alpha
        // at all three corners stays that alpha.
        std::int64_t c[4] = {};
        for (int k = 0; k < (oneAlpha ? 3 : 4); ++k)
            c[k] = FixedAt(cPlane[k], triangle, from, y, 0.5);
        int x = from;
        if (blend && oneAlpha) {
#if defined(TM2_RASTER_AVX2)
            if (HasAvx2())
                x = BlendEight(x, to, zAt, zStep, c, cStep, alpha, minZ, p, d);
#endif
            x = BlendFour(x, to, zAt, zStep, c, cStep, alpha, minZ, p, d);
        }
        for (; x < to; ++x, zAt += zStep, c[0] += cStep[0], c[1] += cStep[1], c[2] += cStep[2], c[3] += cStep[3]) {
            const float zv = static_cast<float>(zAt) * 0x1p-32f;
            if (zv < minZ || zv >= d[x])
                continue;
            const std::uint32_t b = Channel(c[0]), g = Channel(c[1]), r = Channel(c[2]);
            const std::uint32_t a = oneAlpha ? alpha : Channel(c[3]);
            d[x] = zv;
            if (!blend) {
                p[x] = a << 24 | r << 16 | g << 8 | b;
                continue;
            }
            p[x] = Blend(p[x], r << 16 | g << 8 | b, a);
        }
    });
}

// ---- parts of a picture ----------------------------------------------------------------------

// Columns x0..x1 and rows y0..y1 (ends excluded) of a picture.
struct SRegion {
    int x0, y0, x1, y1;
};

// `count` values of 32 bits (pixels or depths) from `to` on set to `value`, four at a time.
template <class T>
inline void Fill(T* to, std::size_t count, T value)
{
    static_assert(sizeof(T) == 4);
    std::size_t i = 0;
#if defined(__SSE2__)
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const __m128i four = _mm_set1_epi32(bits);
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), four);
#endif
    for (; i < count; ++i)
        to[i] = value;
}

// The region of a picture of the width given, row after row, out of it, into it, or compared.
template <class T>
inline void CopyOut(const T* picture, int width, const SRegion& r, std::vector<T>& out)
{
    const std::size_t rowLength = static_cast<std::size_t>(r.x1 - r.x0);
    out.resize(rowLength * static_cast<std::size_t>(r.y1 - r.y0));
    for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y - r.y0) * rowLength,
                    picture + static_cast<std::size_t>(y) * width + r.x0, rowLength * sizeof(T));
}

template <class T>
inline void CopyIn(const std::vector<T>& in, int width, const SRegion& r, T* picture)
{
    const std::size_t rowLength = static_cast<std::size_t>(r.x1 - r.x0);
    for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(picture + static_cast<std::size_t>(y) * width + r.x0,
                    in.data() + static_cast<std::size_t>(y - r.y0) * rowLength, rowLength * sizeof(T));
}

template <class T>
inline bool SameAs(const T* picture, int width, const SRegion& r, const std::vector<T>& kept)
{
    const std::size_t rowLength = static_cast<std::size_t>(r.x1 - r.x0);
    if (kept.size() != rowLength * static_cast<std::size_t>(r.y1 - r.y0))
        return false;
    for (int y = r.y0; y < r.y1; ++y)
        if (std::memcmp(picture + static_cast<std::size_t>(y) * width + r.x0,
                        kept.data() + static_cast<std::size_t>(y - r.y0) * rowLength, rowLength * sizeof(T)) != 0)
            return false;
    return true;
}

}  // namespace NVantorra::NEngine::NRaster
