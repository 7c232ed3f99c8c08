// The 2D renderer's sprites: pictures copied, stretched and tinted from a texture onto the
// picture, with or without a depth.
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace NVantorra::NEngine {

namespace {

#if defined(__SSE2__)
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

}  // namespace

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
