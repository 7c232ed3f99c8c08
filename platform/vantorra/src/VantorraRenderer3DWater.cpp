// The 3D renderer's water: the mirror image of the scene that the water reflects, and the water
// surfaces drawn over the picture (kept from frame to frame while nothing they show changes).
#include "VantorraBands.h"
#include "VantorraEngine.h"
#include "VantorraRaster.h"
#include "VantorraRegions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace NVantorra::NEngine {

namespace {

using NRaster::CopyIn;
using NRaster::CopyOut;
using NRaster::SameAs;
using NRaster::SRegion;

bool SameViewport(const Viewport& a, const Viewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           SameBits(&a.minZ, &b.minZ, sizeof a.minZ) && SameBits(&a.maxZ, &b.maxZ, sizeof a.maxZ);
}

}  // namespace

bool CRenderer3D::MirrorReady(int width, int height)
{
    if (m_mirrorBlank || m_mirrorW != width || m_mirrorH != height)
        return false;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto same = [](const SMirrorDraw& a, const SMirrorDraw& b) {
        if (a.boxes.size() != b.boxes.size() || !SameBits(a.view, b.view, sizeof a.view) ||
            !SameBits(a.projection, b.projection, sizeof a.projection) ||
            !SameBits(&a.nearPlane, &b.nearPlane, sizeof a.nearPlane) || !SameViewport(a.viewport, b.viewport))
            return false;
        for (std::size_t i = 0; i < a.boxes.size(); ++i)
            if (!SameBox(a.boxes[i], b.boxes[i]))
                return false;
        return true;
    };
    if (m_mirrorDrawnValid && m_mirror.size() == size &&
        std::equal(m_mirrorWanted.begin(), m_mirrorWanted.end(), m_mirrorDrawn.begin(), m_mirrorDrawn.end(), same))
        return true;
    // Drawn with the depths of its own, through the cameras of the calls; the picture's depths
    // stay as they are. Blank again only where the image drawn before reached.
    if (m_mirror.size() != size || m_mirrorDepth.size() != size) {
        m_mirror.assign(size, 0u);
        m_mirrorDepth.assign(size, 1.0f);
    } else {
        const SRegion& r = m_mirrorReach;
        FillRegion(m_mirror.data(), width, r.x0, r.y0, r.x1, r.y1, 0u);
        FillRegion(m_mirrorDepth.data(), width, r.x0, r.y0, r.x1, r.y1, 1.0f);
    }
    int touched[4];
    std::copy(m_touched, m_touched + 4, touched);
    ResetTouched();
    const SClearedDepth cleared = m_cleared;
    Depth();
    std::swap(m_depth, m_mirrorDepth);
    float view[16], projection[16];
    std::copy(m_view, m_view + 16, view);
    std::copy(m_projection, m_projection + 16, projection);
    const float nearPlane = m_near;
    for (const SMirrorDraw& draw : m_mirrorWanted) {
        std::copy(draw.view, draw.view + 16, m_view);
        std::copy(draw.projection, draw.projection + 16, m_projection);
        m_near = draw.nearPlane;
        for (const SPlacedBox& box : draw.boxes)
            DrawBox(box, m_mirror.data(), width, height, draw.viewport);
    }
    m_mirrorReach = Bounds(m_touched);
    std::copy(touched, touched + 4, m_touched);
    std::copy(view, view + 16, m_view);
    std::copy(projection, projection + 16, m_projection);
    m_near = nearPlane;
    std::swap(m_depth, m_mirrorDepth);
    m_cleared = cleared;
    m_mirrorDrawn = m_mirrorWanted;
    m_mirrorDrawnValid = true;
    ++m_mirrorVersion;
    return true;
}

void CRenderer3D::BeginMirror()
{
    m_renderer2D.RecordCall("BeginMirror");
    int w = 0, h = 0;
    m_mirroring = true;
    m_renderer2D.LayWaitingOverBackdrop();
    if (!m_renderer2D.RawPixels(w, h))
        return;
    m_mirrorW = w;
    m_mirrorH = h;
    m_mirrorBlank = true;
    m_mirrorWanted.clear();
}

void CRenderer3D::EndMirror()
{
    m_renderer2D.RecordCall("EndMirror");
    m_mirroring = false;
}

const std::vector<NRaster::SFilled>& CRenderer3D::WaterTriangles()
{
    int w = 0, h = 0;
    m_renderer2D.LayWaitingOverBackdrop();
    m_renderer2D.RawPixels(w, h);
    const Viewport vp = m_device.GetViewport();
    std::vector<std::uint32_t> key;
    const auto put = [&key](const void* from, std::size_t words) {
        const std::size_t at = key.size();
        key.resize(at + words);
        std::memcpy(key.data() + at, from, words * sizeof(std::uint32_t));
    };
    const std::vector<float> state = m_water.StateKey();
    const std::int32_t sizes[7] = {m_water.IsReady() ? 1 : 0, w, h, vp.x, vp.y, vp.width, vp.height};
    put(sizes, 7);
    put(&vp.minZ, 1);
    put(&vp.maxZ, 1);
    put(m_view, 16);
    put(m_projection, 16);
    put(&m_near, 1);
    put(state.data(), state.size());
    if (!m_waterTrianglesValid || key != m_waterTrianglesKey) {
        m_water.Triangles(m_waterTriangles);
        m_waterTrianglesKey = std::move(key);
        m_waterTrianglesValid = true;
    }
    return m_waterTriangles;
}

void CRenderer3D::DrawWater(bool mirror)
{
    m_renderer2D.RecordCall(std::string("DrawWater") + (mirror ? " mirror" : ""));
    // The backdrop that waits alone may wait on under water that waits.
    m_renderer2D.LayWaitingOverBackdrop();
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.RawPixels(w, h);
    if (!pixels || !m_water.IsReady())
        return;
    EnsureDepth(w, h);
    const bool withMirror = mirror && MirrorReady(w, h);
    const SRegion area = RegionOf(m_device.GetViewport(), w, h);
    const std::vector<NRaster::SFilled>& triangles = WaterTriangles();
    // What the water reads and writes: the viewport under a mirror image, else what its
    // triangles reach (kept to the viewport).
    SRegion reach{0, 0, 0, 0};
    if (withMirror) {
        reach = area;
    } else {
        for (const NRaster::SFilled& t : triangles) {
            const NRaster::CTriangle& c = t.triangle;
            reach = reach.x0 >= reach.x1
                        ? SRegion{c.FirstColumn(), c.FirstRow(), c.EndColumn(), c.EndRow()}
                        : SRegion{std::min(reach.x0, c.FirstColumn()), std::min(reach.y0, c.FirstRow()),
                                  std::max(reach.x1, c.EndColumn()), std::max(reach.y1, c.EndRow())};
        }
    }
    if (reach.x0 >= reach.x1 || reach.y0 >= reach.y1)
        reach = SRegion{0, 0, 0, 0};
    std::vector<std::uint32_t> key = m_waterTrianglesKey;
    key.insert(key.end(), {withMirror ? 1u : 0u, withMirror ? m_mirrorVersion : 0u});
    CBandPool& pool = m_renderer2D.Bands();
    const std::size_t rowLength = static_cast<std::size_t>(reach.x1 - reach.x0);
    // The region of the picture or of the depths, back from a kept copy, or compared with one.
    const auto copyIn = [&](const auto& from, auto* to) {
        OverRows(pool, reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::memcpy(to + static_cast<std::size_t>(y) * w + reach.x0,
                            from.data() + static_cast<std::size_t>(y - reach.y0) * rowLength, rowLength * sizeof(*to));
        });
    };
    const auto same = [&](const auto* picture, const auto& kept) {
        if (kept.size() != rowLength * static_cast<std::size_t>(reach.y1 - reach.y0))
            return false;
        std::atomic<bool> differs{false};
        OverRows(pool, reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
            for (int y = y0; y < y1 && !differs.load(std::memory_order_relaxed); ++y)
                if (std::memcmp(picture + static_cast<std::size_t>(y) * w + reach.x0,
                                kept.data() + static_cast<std::size_t>(y - reach.y0) * rowLength,
                                rowLength * sizeof(*picture)) != 0)
                    differs.store(true, std::memory_order_relaxed);
        });
        return !differs.load();
    };
    const auto clearedOver = [&](const SRegion& r) {
        const SClearedDepth& c = m_cleared;
        return c.valid && r.x0 >= c.x0 && r.y0 >= c.y0 && r.x1 <= c.x1 && r.y1 <= c.y1;
    };
    SKeptWater& kept = m_keptWater;
    const std::size_t width = static_cast<std::size_t>(w);
    const std::size_t afterAt = static_cast<std::size_t>(reach.y0) * width + static_cast<std::size_t>(reach.x0);
    if (kept.valid && kept.key == key) {
        m_renderer2D.LayBackdrop(nullptr);
        // The same key reaches the same part.
        const bool sameDepths = (kept.depthBeforeCleared && clearedOver(reach) &&
                                 SameBits(&m_cleared.value, &kept.depthBeforeValue, sizeof kept.depthBeforeValue)) ||
                                same(Depth(), kept.depthBefore);
        if (sameDepths && same(pixels, kept.pixelsBefore)) {
            copyIn(kept.pixelsAfter, pixels);
            if (OwedWhole() && !m_owed.over) {
                m_owed.over = kept.depthAfter.data() + afterAt;
                m_owed.stride = width;
                m_owed.region = reach;
            } else {
                float* depth = Depth();
                OverRows(pool, reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y) {
                        const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(reach.x0);
                        std::memcpy(depth + at, kept.depthAfter.data() + at, rowLength * sizeof(float));
                    }
                });
            }
            DepthWritten();
            return;
        }
    }
    kept.valid = false;
    // Over depths all owed at one value, while the ground laid last covered rows opaquely, the
    // water waits: the ground that comes next may cover most of it.
    if (OwedWhole() && !m_owed.over && m_renderer2D.GroundCoveredRows() && m_renderer2D.DrawsIntoPicture()) {
        m_lastWaterKey = std::move(key);
        m_waitingWater.valid = true;
        m_waitingWater.triangles = triangles;
        m_waitingWater.withMirror = withMirror;
        m_waitingWater.reach = reach;
        m_waitingWater.width = w, m_waitingWater.height = h;
        m_waitingWater.under = m_owed.value;
        m_waitingWater.depthCleared = false;
        m_renderer2D.SetWaterWaits(true);
        DepthWritten();
        return;
    }
    m_renderer2D.LayBackdrop(nullptr);
    // Water drawn from other than the last time is most often drawn from other again the next
    // time (it runs on): kept only once it is drawn from the same twice in a row.
    if (key != m_lastWaterKey) {
        m_lastWaterKey = std::move(key);
        float* depth = Depth();
        DepthWritten();
        OverRows(pool, reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
            if (withMirror)
                for (int y = y0; y < y1; ++y) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(reach.x0);
                    LayOver(m_mirror.data() + at, pixels + at, rowLength);
                }
            for (const NRaster::SFilled& t : triangles)
                NRaster::FillRows(t.triangle, t.fill, y0, y1, pixels, depth, w);
        });
        return;
    }
    kept.depthBeforeCleared = clearedOver(reach);
    kept.depthBeforeValue = m_cleared.value;
    // Over depths owed at one value (a clear of all of them) the water's depths go straight into
    // the kept ones, which stay owed over that value: the buffer is not written out for them.
    const bool overOwed = OwedWhole() && !m_owed.over && kept.depthBeforeCleared;
    const float owedValue = m_owed.value;
    float* depth = overOwed ? nullptr : Depth();
    kept.depthAfter.resize(width * static_cast<std::size_t>(h));
    float* target = overOwed ? kept.depthAfter.data() : depth;
    const std::size_t keptSize = rowLength * static_cast<std::size_t>(reach.y1 - reach.y0);
    kept.pixelsBefore.resize(keptSize);
    kept.pixelsAfter.resize(keptSize);
    kept.depthBefore.resize(kept.depthBeforeCleared ? 0 : keptSize);
    DepthWritten();
    // Band by band: the picture and depths there kept, the mirror image laid under the water,
    // every triangle kept to the band's rows in its order, and what they left kept.
    OverRows(pool, reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(reach.x0);
            const std::size_t keptAt = static_cast<std::size_t>(y - reach.y0) * rowLength;
            std::memcpy(kept.pixelsBefore.data() + keptAt, pixels + at, rowLength * sizeof(std::uint32_t));
            if (!kept.depthBeforeCleared)
                std::memcpy(kept.depthBefore.data() + keptAt, depth + at, rowLength * sizeof(float));
            if (overOwed)
                NRaster::Fill(target + at, rowLength, owedValue);
            if (withMirror)
                LayOver(m_mirror.data() + at, pixels + at, rowLength);
        }
        for (const NRaster::SFilled& t : triangles)
            NRaster::FillRows(t.triangle, t.fill, y0, y1, pixels, target, w);
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(reach.x0);
            std::memcpy(kept.pixelsAfter.data() + static_cast<std::size_t>(y - reach.y0) * rowLength, pixels + at,
                        rowLength * sizeof(std::uint32_t));
            if (!overOwed)
                std::memcpy(kept.depthAfter.data() + at, depth + at, rowLength * sizeof(float));
        }
    });
    if (overOwed) {
        m_owed.over = kept.depthAfter.data() + afterAt;
        m_owed.stride = width;
        m_owed.region = reach;
    }
    kept.key = std::move(key);
    kept.valid = true;
}

void CRenderer3D::DrawWaitingWater(const std::vector<std::uint8_t>* covered)
{
    if (!m_waitingWater.valid)
        return;
    SWaitingWater water = std::move(m_waitingWater);
    m_waitingWater = SWaitingWater{};
    m_renderer2D.SetWaterWaits(false);
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.RawPixels(w, h);
    if (!pixels || w != water.width || h != water.height)
        return;
    // Depths that still stand are those the water was drawn over; cleared since, the water is
    // drawn over depths of the value it met, which go with it.
    float* depth = nullptr;
    if (water.depthCleared) {
        m_waterDepths.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        depth = m_waterDepths.data();
    } else {
        depth = Depth();
        DepthWritten();
        covered = nullptr;
    }
    const SRegion& reach = water.reach;
    if (reach.x0 >= reach.x1 || reach.y0 >= reach.y1)
        return;
    const std::size_t width = static_cast<std::size_t>(w);
    const std::size_t rowLength = static_cast<std::size_t>(reach.x1 - reach.x0);
    const auto isCovered = [&](int y) { return covered != nullptr && (*covered)[static_cast<std::size_t>(y)] != 0; };
    OverRows(m_renderer2D.Bands(), reach.x0, reach.y0, reach.x1, reach.y1, [&](int y0, int y1) {
        for (int a = y0; a < y1;) {
            if (isCovered(a)) {
                ++a;
                continue;
            }
            int b = a + 1;
            while (b < y1 && !isCovered(b))
                ++b;
            for (int y = a; y < b; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(reach.x0);
                if (water.depthCleared)
                    NRaster::Fill(depth + at, rowLength, water.under);
                if (water.withMirror)
                    LayOver(m_mirror.data() + at, pixels + at, rowLength);
            }
            for (const NRaster::SFilled& t : water.triangles)
                NRaster::FillRows(t.triangle, t.fill, a, b, pixels, depth, w);
            a = b;
        }
    });
}

}  // namespace NVantorra::NEngine
