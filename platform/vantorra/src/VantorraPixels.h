// How the 2D renderer puts a pixel over the picture: by its alpha, added, or tinted by the
// constant colour, one pixel at a time and four at a time where the processor has SSE2 (with the
// same results to the bit), and the runs of one colour that fills and backdrops lay.
#pragma once

#include "Vantorra.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NVantorra::NEngine {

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
#endif

// Puts one colour over a run of n pixels of the picture by its alpha, as Blend puts it; four
// pixels at a time where the processor has SSE2.
inline void BlendRun(std::uint32_t* out, std::uint32_t colour, int n)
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

// Over the normal blend or added (the blend settings' two ways), chosen once per call.
template <bool Additive>
inline std::uint32_t MixBy(std::uint32_t dst, std::uint32_t src)
{
    return Additive ? Add(dst, src) : Blend(dst, src);
}

// Puts one colour over the pixels [x0, x1) of a row: an opaque one copied, any other mixed.
inline void FillRow(std::uint32_t* out, int x0, int x1, std::uint32_t argb, bool additive)
{
    if (!additive && (argb >> 24) == 255)
        std::fill(out + x0, out + x1, argb);
    else if (additive)
        for (int px = x0; px < x1; ++px)
            out[px] = MixBy<true>(out[px], argb);
    else
        BlendRun(out + x0, argb, x1 - x0);
}

// Below about this many pixels a call of ground quads or a backdrop is drawn on the caller alone.
inline constexpr double kBandedPixels = 16384.0;

}  // namespace NVantorra::NEngine
