// Regions of the software picture that the 3D renderer's scene, shadows and water share: where a
// viewport lies on the picture, filling, laying and comparing its rows, band by band on the
// renderer's workers when a region is large.
#pragma once

#include "VantorraBands.h"
#include "VantorraEngine.h"
#include "VantorraRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NVantorra::NEngine {

// Fills columns x0..x1 of rows y0..y1 (ends excluded) with a value: the first row value by
// value, the others copied from it.
template <class T>
void FillRegion(T* picture, int width, int x0, int y0, int x1, int y1, T value)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::size_t length = static_cast<std::size_t>(x1 - x0);
    T* first = picture + static_cast<std::size_t>(y0) * width + x0;
    NRaster::Fill(first, length, value);
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(picture + static_cast<std::size_t>(y) * width + x0, first, length * sizeof(T));
}

// Parts of the picture this large are copied, compared and filled band by band.
inline constexpr std::size_t kBandedPixels2D = 65536;

// Calls rows(y0, y1) over the rows of a region, in bands on the pool when the region is large.
template <class F>
void OverRows(CBandPool& pool, int x0, int y0, int x1, int y1, F&& rows)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::size_t pixels = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    if (pixels < kBandedPixels2D || pool.Bands(y1 - y0) <= 1)
        rows(y0, y1);
    else
        pool.Run(y0, y1, [&](int, int from, int to) { rows(from, to); });
}

inline NRaster::SRegion RegionOf(const Viewport& vp, int width, int height)
{
    NRaster::SRegion r;
    r.x0 = std::clamp(vp.x, 0, width);
    r.y0 = std::clamp(vp.y, 0, height);
    r.x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{vp.x} + vp.width, r.x0, width));
    r.y1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{vp.y} + vp.height, r.y0, height));
    return r;
}

inline NRaster::SRegion Bounds(const int* bounds)
{
    return bounds[0] < bounds[2] ? NRaster::SRegion{bounds[0], bounds[1], bounds[2], bounds[3]}
                                 : NRaster::SRegion{0, 0, 0, 0};
}

// Lays a row of written pixels (0 where nothing was written) over a row of the picture.
inline void LayOver(const std::uint32_t* from, std::uint32_t* to, std::size_t length)
{
    std::size_t x = 0;
#if defined(__SSE2__)
    // Four at a time without a branch: the written pixel, or the picture's where it is 0.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= length; x += 4) {
        const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_or_si128(over, _mm_and_si128(under, _mm_cmpeq_epi32(over, zero))));
    }
#endif
    for (; x < length; ++x)
        to[x] = from[x] != 0 ? from[x] : to[x];
}

inline bool SameBits(const void* a, const void* b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

inline bool SameBox(const SPlacedBox& a, const SPlacedBox& b)
{
    return SameBits(a.corner, b.corner, sizeof a.corner) && a.colour == b.colour;
}

}  // namespace NVantorra::NEngine
