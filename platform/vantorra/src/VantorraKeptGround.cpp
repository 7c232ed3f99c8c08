// Ground kept from frame to frame: the pixels and depths one call of ground quads gave, laid
// again while its inputs stay the same, and the run of kept layers laid as one.
#include "VantorraKeptGround.h"

#include "VantorraEngine.h"
#include "VantorraPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace NVantorra::NEngine {

// Turns filled pixel buffers into horizontal runs that can be laid over a picture again without
// another fill. Begin sizes the buffers from the inputs, the pixels are filled in, and Finish
// sorts them into runs and sets `ready`; Lay then replays those runs under a depth test. Build
// merges several finished layers of one size and one depth into a single set of runs, which go
// down either with the depth test (Lay) or without it (Put, with DepthsOver giving the matching
// depths). Merged runs point into the layers' own colours, so the layers must outlive them
// unchanged.
bool CKeptGround::SInputs::operator==(const SInputs& o) const
{
    // The vertex counts are compared before the memcmp, so its length fits both arrays. By bits,
    // 0.0 and -0.0 count as different, while equal NaN patterns count as the same.
    return stage0 == o.stage0 && stage1 == o.stage1 && serial0 == o.serial0 && serial1 == o.serial1 &&
           width == o.width && height == o.height && cx0 == o.cx0 && cy0 == o.cy0 && cx1 == o.cx1 && cy1 == o.cy1 &&
           additive == o.additive && vertices.size() == o.vertices.size() && indices == o.indices &&
           // The corners to the bit: a corner that differs in any way may fill other pixels.
           std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(GroundVertex)) == 0;
}

// The inputs must be set first, since the sizes come from them. Only the kinds are cleared:
// colours and depths may hold old values, which Finish ignores wherever the kind is still 0.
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

// Returns true only when runs were built and the layer may be laid. With `twice` set it gives up
// the buffers and returns false, leaving `ready` as Begin set it.
bool CKeptGround::Finish(bool twice)
{
    const int w = inputs.width, h = inputs.height;
    // Swapping with an empty vector gives the memory back, which clear() would not. The lambda
    // sees `ready` by reference, so the same call drops everything after a refusal but only the
    // kinds after a success.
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
    // Comparing bits keeps 0.0 and -0.0 apart and lets a repeated NaN pattern count as one depth.
    // If no pixel is laid, `flat` stays true and the depth becomes 0.0, which no run ever uses.
    std::uint32_t flatBits = 0;
    for (std::size_t i = 0; i < m_kind.size() && flat; ++i)
        if (laid(i)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &m_depth[i], sizeof bits);
            flat = !any || bits == flatBits;
            flatBits = bits, any = true;
        }
    // One entry more than there are rows: the runs of row y are those from entry y up to entry y +
    // 1. Rows with 2, 0 and 1 runs give 0, 2, 2, 3.
    m_rowRuns.assign(static_cast<std::size_t>(h) + 1, 0);
    // An empty range to begin with, so a layer without runs makes the loop in Lay end at once.
    m_firstRow = h, m_endRow = 0;
    for (int y = 0; y < h; ++y) {
        m_rowRuns[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(m_runs.size());
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w;) {
            if (!laid(row + x)) {
                ++x;
                continue;
            }
            // A run holds pixels of one kind, so the choice of loop is made once per run and not
            // per pixel. Without additive blending and with no kind 3, alphas 255, 255, 128, 0,
            // 255 give an opaque run [0, 2), a mixing run [2, 3) and an opaque run [4, 5).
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
    // An empty m_depth is the sign by which Lay knows that m_flatDepth holds for the whole layer.
    if (flat) {
        std::memcpy(&m_flatDepth, &flatBits, sizeof flatBits);
        std::vector<float>().swap(m_depth);
    }
    // These are the conditions under which Build can merge the layer: it reads one depth, mixes
    // without adding, and lays with the plain depth test.
    m_stackable = flat && !inputs.additive &&
                  std::none_of(m_runs.begin(), m_runs.end(), [](const SRun& run) { return run.overNaN; });
    m_serial = NextTexelsSerial();
    // Must come before release(), which would otherwise throw away the colours just kept.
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
    // Four pixels at a time, with the rest left to the loop below: a run of 10 takes two rounds
    // here and 2 pixels there. Additive runs go wholly through the scalar loop, as Blend4 stands
    // in for MixBy<false> only; the two must agree, or a pixel's colour would depend on its place
    // in the run.
    if constexpr (!Additive) {
        const __m128 same = _mm_set1_ps(flat);
        for (; i + 4 <= n; i += 4) {
            const __m128 z = _mm_loadu_ps(zrow + i);
            const __m128 kz = Flat ? same : _mm_loadu_ps(depths + i);
            // "Not greater" is true when either depth is NaN, "less or equal" is false. So a kept
            // 0.5 over a NaN is laid by an `OverNaN` run and skipped by a plain one.
            const __m128 pass = OverNaN ? _mm_cmpngt_ps(kz, z) : _mm_cmple_ps(kz, z);
            // A plain run writes the depth only where it is strictly nearer, so 0.5 over 0.5
            // changes the colour but leaves the stored depth bits, as the scalar loop does.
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
        // The negated form matters: `kz > zrow[i]` would let a NaN pass in a plain run.
        if (OverNaN ? kz > zrow[i] : !(kz <= zrow[i]))
            continue;
        out[i] = Opaque ? colour[i] : MixBy<Additive>(out[i], colour[i]);
        if (OverNaN || zrow[i] != kz)
            zrow[i] = kz;
    }
}

}  // namespace

// Touches only rows from y0 up to but not including y1, so a picture can be laid in bands.
// `stride` counts pixels and serves both picture and depth, while the kept buffers step by their
// own width; both share the same top left corner.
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
            // Indexed by additive, opaque, overNaN, flat, in the order of the template arguments.
            // A mixing run of a flat layer that is not additive takes kLay[0][0][0][1]. Finish
            // marks no additive run as opaque, so those entries only fill out the table.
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

// Needs at least one layer, given in laying order. Size and depth are read from the first alone,
// so the others must share them. With one depth, the layers pass or fail the test together at a
// pixel, which is what allows their colours to be mixed beforehand.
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
                        // An opaque colour hides whatever the earlier layers put here. For mixing
                        // A, opaque B, mixing C the pixel ends in state 2 holding C over B, and A
                        // drops out.
                        m_colour[i] = c, state[i] = 2;
                    } else if (state[i] == 2) {
                        m_colour[i] = MixBy<false>(m_colour[i], c);
                    } else {
                        // The colour underneath is not known yet, so nothing can be mixed here;
                        // the pixel is left to the layers' own runs.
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
            // Neighbouring pixels join even if their colours come from different layers. The
            // pointer is to the start of the row, and x0 is added when laying; m_colour must not
            // be resized while runs point into it.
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
                    // Pixels in state 2 already contain this layer, and laying them again would
                    // mix it twice. A layer run [0, 8) with state 2 at 3 and 4 becomes [0, 3) and
                    // [5, 8).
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
                // Counted from the states, as mixing runs of several layers can overlap and their
                // lengths would count a pixel more than once.
                ++m_covered;
            }
        if (m_runs.size() > runsBefore)
            m_firstRow = std::min(m_firstRow, y), m_endRow = y + 1;
    }
    m_rowRuns[static_cast<std::size_t>(m_height)] = static_cast<std::uint32_t>(m_runs.size());
    // The cached depths were made from the previous m_laid and m_depth.
    m_depthsOver.reset();
    m_coveredRows.assign(static_cast<std::size_t>(m_height), 0);
    m_coversRows = false;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t first = m_rowRuns[static_cast<std::size_t>(y)];
        // A row counts as covered only when a single opaque run spans its full width, so that
        // nothing beneath can show through.
        const SRun* run = first + 1 == m_rowRuns[static_cast<std::size_t>(y) + 1] ? &m_runs[first] : nullptr;
        if (run != nullptr && run->opaque && run->x0 == 0 && run->x1 == m_width) {
            m_coveredRows[static_cast<std::size_t>(y)] = 1;
            m_coversRows = true;
        }
    }
}

// Where mixing runs overlap, the first may write m_depth and the next then meets an equal depth,
// which still passes. That keeps the layers mixing in their order.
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

// Neither reads nor writes depths, so it matches Lay only where the run would pass the depth test
// at every pixel it lays.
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

// Gives a width by height buffer with the run's depth where it lays a pixel and `under` elsewhere.
// The two depths are not compared, so the run is taken to be in front.
std::shared_ptr<const std::vector<float>> CGroundRun::DepthsOver(float under)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &under, sizeof bits);
    // The last buffer is reused while `under` has the same bits, which also works for a NaN. A new
    // value gets a new vector, so holders of the earlier one keep their depths.
    if (!m_depthsOver || bits != m_depthsOverBits) {
        m_depthsOver = std::make_shared<std::vector<float>>(m_laid.size());
        std::vector<float>& depths = *m_depthsOver;
        for (std::size_t i = 0; i < depths.size(); ++i)
            depths[i] = m_laid[i] ? m_depth : under;
        m_depthsOverBits = bits;
    }
    return m_depthsOver;
}

}  // namespace NVantorra::NEngine
