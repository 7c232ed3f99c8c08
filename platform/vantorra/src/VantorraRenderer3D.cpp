// The 3D side of the engine: the device's viewport and clear, and the 3D renderer. Both backends
// record the calls in the 2D renderer's log (so one log shows the order of 2D and 3D work); the
// framebuffer backend also draws the boxes of visible geometry into the picture, flat-shaded and
// depth-tested against a depth buffer of the picture's size. The water and its mirror image are
// drawn in VantorraRenderer3DWater.cpp.
#include "VantorraBands.h"
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraRaster.h"
#include "VantorraRegions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace NVantorra::NEngine {

namespace {

constexpr float kFar = 1000.0f;
// Triangles covering fewer pixels than this are filled on the calling thread alone.
constexpr double kBandedPixels = 16384.0;
constexpr double kPi = 3.14159265358979323846;

struct Vec {
    float x, y, z;
};

Vec Sub(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec Normalize(const Vec& v)
{
    const float l = std::sqrt(Dot(v, v));
    return l > 0.0f ? Vec{v.x / l, v.y / l, v.z / l} : Vec{0.0f, 0.0f, 0.0f};
}

// Row vector times matrix, w = 1 in; answers x, y, z, w.
void Transform(const float* m, const Vec& p, float* out)
{
    for (int c = 0; c < 4; ++c)
        out[c] = p.x * m[c] + p.y * m[4 + c] + p.z * m[8 + c] + m[12 + c];
}

CNode* AsCamera(IEngineObject* object)
{
    auto* node = dynamic_cast<CNode*>(object);
    return node && node->IsOfType(OBJ_CAMERA) ? node : nullptr;
}

std::string NameOf(IEngineObject* object)
{
    return object ? object->Name() : "-";
}

}  // namespace

// ---- Device ------------------------------------------------------------------------------

Viewport CDevice::GetViewport() const
{
    if (m_viewportSet)
        return m_viewport;
    Viewport whole;
    whole.width = m_target ? m_target->Width() : Width();
    whole.height = m_target ? m_target->Height() : Height();
    return whole;
}

CDevice::~CDevice()
{
    if (m_target)
        m_target->Release();
}

bool CDevice::SetRenderTarget(IResrcTexture* target)
{
    auto* texture = static_cast<CTexture*>(target);
    if (target != nullptr && target->Kind() != RESRC_RENDERTARGET)
        return false;
    if (texture == m_target)
        return true;
    if (texture)
        texture->AddRef();
    if (m_renderer3D) {
        m_renderer3D->Renderer2D().DrawInto(texture);
        m_renderer3D->PictureChanged();
    }
    if (m_target)
        m_target->Release();
    m_target = texture;
    return true;
}

void CDevice::SetViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    m_viewport.width = std::max(0, viewport.width);
    m_viewport.height = std::max(0, viewport.height);
    m_viewportSet = true;
    if (m_renderer3D)
        m_renderer3D->Record("SetViewport " + std::to_string(m_viewport.x) + " " + std::to_string(m_viewport.y) + " " +
                             std::to_string(m_viewport.width) + " " + std::to_string(m_viewport.height) + " " +
                             Num(m_viewport.minZ) + " " + Num(m_viewport.maxZ));
}

void CDevice::Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil)
{
    if (!m_renderer3D)
        return;
    m_renderer3D->Record("Clear " + std::to_string(flags) + " " + Hex(colour) + " " + Num(depth) + " " +
                         std::to_string(stencil));
    m_renderer3D->ClearViewport(GetViewport(), flags, colour, depth);
}

// ---- 3D renderer -------------------------------------------------------------------------

CRenderer3D::CRenderer3D(CDevice& device, CRenderer2D& renderer2D, CObjectFactory& objects)
    : m_device(device), m_renderer2D(renderer2D), m_objects(objects)
{
    m_device.m_renderer3D = this;
}

void CRenderer3D::EnsureDepth(int width, int height)
{
    if (m_depthW != width || m_depthH != height) {
        m_depthW = width;
        m_depthH = height;
        m_depth.assign(static_cast<std::size_t>(width) * height, 1.0f);
        m_owed = SDepthOwed{};
        DepthWritten();
    }
}

void CRenderer3D::ClearViewport(const Viewport& vp, std::uint32_t flags, std::uint32_t colour, float depth)
{
    // A clear of the depths alone leaves the water that waits waiting.
    if (flags & CLEAR_TARGET)
        m_renderer2D.LayWaitingGround();
    else
        m_renderer2D.LayWaitingGroundOnly();
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.RawPixels(w, h);
    if (!pixels)
        return;
    EnsureDepth(w, h);
    const int x0 = std::clamp(vp.x, 0, w),
              x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{vp.x} + vp.width, 0, w));
    const int y0 = std::clamp(vp.y, 0, h),
              y1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{vp.y} + vp.height, 0, h));
    if (x0 >= x1)
        return;
    if ((flags & CLEAR_TARGET) && !m_renderer2D.WaitClear(x0, y0, x1, y1, colour))
        FillRegion(pixels, w, x0, y0, x1, y1, colour);
    if (flags & CLEAR_ZBUFFER) {
        if (x0 == 0 && y0 == 0 && x1 == w && y1 == h) {
            // All of it: written out when next used (another clear of all of it comes first in
            // most frames).
            m_owed = SDepthOwed{true, depth, nullptr, 0, {0, 0, 0, 0}, nullptr};
            m_rowOwed.assign(static_cast<std::size_t>(h), 1);
            m_owedRows = h;
            if (m_waitingWater.valid)
                m_waitingWater.depthCleared = true;
        } else {
            FillRegion(Depth(), w, x0, y0, x1, y1, depth);
        }
        if (y0 < y1)
            m_cleared = SClearedDepth{true, x0, y0, x1, y1, depth};
    }
}

void CRenderer3D::PayDepth(int from, int to)
{
    // The rows still owed among them.
    while (from < to && !m_rowOwed[static_cast<std::size_t>(from)])
        ++from;
    while (to > from && !m_rowOwed[static_cast<std::size_t>(to) - 1])
        --to;
    if (from >= to)
        return;
    const SDepthOwed& owed = m_owed;
    const int w = m_depthW;
    float* depth = m_depth.data();
    // Each depth written once: the part's where it has one, the value elsewhere.
    OverRows(m_renderer2D.Bands(), 0, from, w, to, [&](int y0, int y1) {
        const NRaster::SRegion r = owed.over ? owed.region : NRaster::SRegion{0, 0, 0, 0};
        const std::size_t length = static_cast<std::size_t>(std::max(r.x1 - r.x0, 0));
        for (int y = y0; y < y1; ++y) {
            if (!m_rowOwed[static_cast<std::size_t>(y)])
                continue;
            float* row = depth + static_cast<std::size_t>(y) * w;
            if (y < r.y0 || y >= r.y1 || length == 0) {
                NRaster::Fill(row, static_cast<std::size_t>(w), owed.value);
                continue;
            }
            NRaster::Fill(row, static_cast<std::size_t>(r.x0), owed.value);
            std::memcpy(row + r.x0, owed.over + static_cast<std::size_t>(y - r.y0) * owed.stride,
                        length * sizeof(float));
            NRaster::Fill(row + r.x1, static_cast<std::size_t>(w - r.x1), owed.value);
        }
    });
    for (int y = from; y < to; ++y)
        if (m_rowOwed[static_cast<std::size_t>(y)]) {
            m_rowOwed[static_cast<std::size_t>(y)] = 0;
            --m_owedRows;
        }
    if (m_owedRows == 0)
        m_owed = SDepthOwed{};
}

bool CRenderer3D::SetProjection(IEngineObject* camera, float nearPlane)
{
    m_renderer2D.RecordCall("SetProjection " + NameOf(camera) + " " + Num(nearPlane));
    CNode* cam = AsCamera(camera);
    if (!cam || !(nearPlane > 0.0f) || !(nearPlane < kFar))
        return false;
    const SCamera& c = cam->m_camera;
    const Vec eye{c.eye[0], c.eye[1], c.eye[2]};
    const Vec zAxis = Normalize(Sub(Vec{c.target[0], c.target[1], c.target[2]}, eye));
    Vec up{0.0f, 1.0f, 0.0f};
    if (std::fabs(Dot(up, zAxis)) > 0.999f)
        up = Vec{0.0f, 0.0f, 1.0f};
    const Vec xAxis = Normalize(Cross(up, zAxis));
    const Vec yAxis = Cross(zAxis, xAxis);
    const float view[16] = {
        xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y,          yAxis.y,          zAxis.y,          0.0f,
        xAxis.z, yAxis.z, zAxis.z, 0.0f, -Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f};
    std::copy(view, view + 16, m_view);

    const Viewport vp = m_device.GetViewport();
    const float aspect = vp.height > 0 ? static_cast<float>(vp.width) / static_cast<float>(vp.height) : 1.0f;
    const float yScale = static_cast<float>(1.0 / std::tan(c.fov * kPi / 360.0));
    const float q = kFar / (kFar - nearPlane);
    const float projection[16] = {
        yScale / (aspect > 0.0f ? aspect : 1.0f), 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1.0f, 0, 0, -q * nearPlane, 0};
    std::copy(projection, projection + 16, m_projection);
    m_near = nearPlane;
    return true;
}

namespace {

using NRaster::CopyIn;
using NRaster::CopyOut;
using NRaster::SameAs;
using NRaster::SRegion;

SPlacedBox Place(const CNode& node)
{
    SPlacedBox placed;
    const SBox& box = node.m_box;
    const float* m = node.WorldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vec p{(i & 1) ? box.hi[0] : box.lo[0], (i & 2) ? box.hi[1] : box.lo[1], (i & 4) ? box.hi[2] : box.lo[2]};
        float out[4];
        Transform(m, p, out);
        for (int k = 0; k < 3; ++k)
            placed.corner[i][k] = out[k];
    }
    placed.colour = box.colour;
    return placed;
}

}  // namespace

bool CRenderer3D::SameSceneFrame(const std::vector<SPlacedBox>& boxes, const Viewport& vp, int width, int height) const
{
    const SSceneFrame& last = m_lastScene;
    if (!last.valid || last.width != width || last.height != height || last.boxes.size() != boxes.size())
        return false;
    if (!SameBits(last.view, m_view, sizeof m_view) || !SameBits(last.projection, m_projection, sizeof m_projection) ||
        !SameBits(&last.nearPlane, &m_near, sizeof m_near) || !SameBits(&last.lod, &m_lod, sizeof m_lod))
        return false;
    const Viewport& v = last.viewport;
    if (v.x != vp.x || v.y != vp.y || v.width != vp.width || v.height != vp.height ||
        !SameBits(&v.minZ, &vp.minZ, sizeof vp.minZ) || !SameBits(&v.maxZ, &vp.maxZ, sizeof vp.maxZ))
        return false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (!SameBox(boxes[i], last.boxes[i]))
            return false;
    return true;
}

void CRenderer3D::RenderScene(IEngineObject* camera)
{
    m_renderer2D.LayWaitingGround();
    m_renderer2D.RecordCall("RenderScene " + NameOf(camera));
    if (m_water.IsReady() && AsCamera(camera))
        m_renderer2D.RecordCall("Water::Draw");
    if (AsCamera(camera))
        for (const std::unique_ptr<CShadow>& shadow : m_objects.Shadows()) {
            float toward[3], plane[4];
            if (shadow->Casting(toward, plane))
                m_renderer2D.RecordCall("Shadow " + shadow->m_name + " " + shadow->m_light->Name());
        }
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.Pixels(w, h);
    if (!pixels || !AsCamera(camera))
        return;
    EnsureDepth(w, h);
    const Viewport vp = m_device.GetViewport();
    // Boxes below a node whose track moves are drawn anew every time; the others are kept. The
    // boxes that cast a shadow are drawn anew too, over their shadow.
    std::vector<SPlacedBox> boxes, moving;
    std::vector<SCaster> casters;
    std::vector<std::pair<CNode*, bool>> stack{{static_cast<CNode*>(m_objects.WorldRoot()), false}};
    while (!stack.empty()) {
        const auto [n, movingAbove] = stack.back();
        stack.pop_back();
        const bool moves = movingAbove || n->Moves();
        if (n->IsOfType(OBJ_GEOMETRY) && n->IsVisible() && n->m_box.present) {
            if (const CShadow* shadow = m_objects.ShadowOf(*n))
                casters.push_back({Place(*n), shadow});
            else
                (moves ? moving : boxes).push_back(Place(*n));
        }
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back({*it, moves});
    }
    // The boxes write only inside the viewport, and which pixels they write and in which colour
    // follows from the boxes, the camera, the viewport and the depths there before, never from
    // the colours there before. The writes are kept as an overlay (0 where nothing was written:
    // every box colour is opaque) and laid over the picture again while nothing of that changes.
    const SRegion region = RegionOf(vp, w, h);
    // Only the part the boxes' triangles reach is kept and compared: the same boxes through the
    // same camera reach the same part.
    SSceneFrame& last = m_lastScene;
    // Depths cleared to one value over all the boxes reach are the same when they were so the
    // last time, without comparing them.
    const auto sameDepths = [&] {
        const SRegion kept = Bounds(last.bounds);
        const SClearedDepth& c = m_cleared;
        if (last.depthBeforeCleared && c.valid && kept.x0 >= c.x0 && kept.y0 >= c.y0 && kept.x1 <= c.x1 &&
            kept.y1 <= c.y1 && SameBits(&c.value, &last.depthBeforeValue, sizeof c.value))
            return true;
        return SameAs(Depth(), w, kept, last.depthBefore);
    };
    if (!SameSceneFrame(boxes, vp, w, h) || !sameDepths()) {
        const SClearedDepth cleared = m_cleared;
        std::vector<float> before;
        CopyOut(Depth(), w, region, before);
        m_scratch.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
        ResetTouched();
        for (const SPlacedBox& box : boxes)
            DrawBox(box, m_scratch.data(), w, h, vp);
        std::copy(m_touched, m_touched + 4, last.bounds);
        const SRegion reach = Bounds(last.bounds);
        last.depthBeforeCleared = cleared.valid && reach.x0 >= cleared.x0 && reach.y0 >= cleared.y0 &&
                                  reach.x1 <= cleared.x1 && reach.y1 <= cleared.y1;
        last.depthBeforeValue = cleared.value;
        // The depths before over the part reached, from the copy of the whole region.
        last.depthBefore.clear();
        for (int y = reach.y0; y < reach.y1; ++y) {
            const float* row = before.data() + static_cast<std::size_t>(y - region.y0) * (region.x1 - region.x0);
            last.depthBefore.insert(last.depthBefore.end(), row + (reach.x0 - region.x0), row + (reach.x1 - region.x0));
        }
        last.runs.clear();
        last.overlay.clear();
        for (int y = reach.y0; y < reach.y1; ++y) {
            const std::uint32_t* row = m_scratch.data() + static_cast<std::size_t>(y) * w;
            for (int x = reach.x0; x < reach.x1;) {
                if (row[x] == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < reach.x1 && row[x] != 0)
                    ++x;
                last.runs.push_back({y, start, x, last.overlay.size()});
                last.overlay.insert(last.overlay.end(), row + start, row + x);
            }
        }
        CopyOut(Depth(), w, reach, last.depthAfter);
    }
    const SRegion reach = Bounds(last.bounds);
    for (const SSceneFrame::SRun& run : last.runs)
        std::memcpy(pixels + static_cast<std::size_t>(run.y) * w + run.x0, last.overlay.data() + run.at,
                    static_cast<std::size_t>(run.x1 - run.x0) * sizeof(std::uint32_t));
    CopyIn(last.depthAfter, w, reach, Depth());
    DepthWritten();
    // What moves: the water, then the moving boxes, into the picture itself. The water changes
    // with its steps only: drawn again over the same picture from the same state and camera it
    // leaves what it left the last time.
    if (m_water.IsReady()) {
        // The mirror image drawn last lies under the water that was given it.
        const bool withMirror = m_water.Mirrored() && MirrorReady(w, h);
        std::vector<float> key = m_water.StateKey();
        key.push_back(withMirror ? static_cast<float>(m_mirrorVersion) : -1.0f);
        key.insert(key.end(), m_view, m_view + 16);
        key.insert(key.end(), m_projection, m_projection + 16);
        key.insert(key.end(),
                   {static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width),
                    static_cast<float>(vp.height), vp.minZ, vp.maxZ, static_cast<float>(w), static_cast<float>(h)});
        SWaterFrame& water = m_lastWater;
        const SRegion kept = Bounds(water.bounds);
        if (water.valid && key == water.key && SameAs(pixels, w, kept, water.pixelsBefore) &&
            SameAs(Depth(), w, kept, water.depthBefore)) {
            CopyIn(water.pixelsAfter, w, kept, pixels);
            CopyIn(water.depthAfter, w, kept, Depth());
            DepthWritten();
        } else {
            // What the water's triangles reach is known once they are set up: the picture and
            // depths there are kept from before they are filled.
            const std::vector<NRaster::SFilled>& triangles = WaterTriangles();
            ResetTouched();
            for (const NRaster::SFilled& t : triangles)
                Touch(t.triangle);
            std::copy(m_touched, m_touched + 4, water.bounds);
            const SRegion reach = Bounds(water.bounds);
            CopyOut(pixels, w, reach, water.pixelsBefore);
            CopyOut(Depth(), w, reach, water.depthBefore);
            const std::size_t length = static_cast<std::size_t>(std::max(0, reach.x1 - reach.x0));
            if (withMirror)
                for (int y = reach.y0; y < reach.y1; ++y) {
                    const std::size_t at = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(reach.x0);
                    LayOver(m_mirror.data() + at, pixels + at, length);
                }
            FillTriangles(triangles.data(), triangles.size());
            if (withMirror) {
                // Only where the water lies (its depths written): elsewhere the picture before
                // stays.
                const float* depth = Depth();
                for (int y = reach.y0; y < reach.y1; ++y) {
                    const std::size_t row = static_cast<std::size_t>(y - reach.y0) * length;
                    const std::size_t at = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(reach.x0);
                    for (std::size_t x = 0; x < length; ++x)
                        if (depth[at + x] == water.depthBefore[row + x])
                            pixels[at + x] = water.pixelsBefore[row + x];
                }
            }
            CopyOut(pixels, w, reach, water.pixelsAfter);
            CopyOut(Depth(), w, reach, water.depthAfter);
            water.key = std::move(key);
            water.valid = true;
        }
    }
    DrawShadows(casters, pixels, w, h, vp);
    for (const SCaster& caster : casters)
        DrawBox(caster.box, pixels, w, h, vp);
    for (const SPlacedBox& box : moving)
        DrawBox(box, pixels, w, h, vp);
    last.boxes = std::move(boxes);
    std::copy(m_view, m_view + 16, last.view);
    std::copy(m_projection, m_projection + 16, last.projection);
    last.nearPlane = m_near;
    last.lod = m_lod;
    last.viewport = vp;
    last.width = w;
    last.height = h;
    last.valid = true;
}

bool CRenderer3D::ToScreen(const float* world, float* out) const
{
    float v[4];
    Transform(m_view, Vec{world[0], world[1], world[2]}, v);
    if (v[2] < m_near)
        return false;
    const Viewport vp = m_device.GetViewport();
    float clip[4];
    Transform(m_projection, Vec{v[0], v[1], v[2]}, clip);
    const float wv = clip[3] != 0.0f ? clip[3] : 1e-6f;
    out[0] = static_cast<float>(vp.x) + (clip[0] / wv + 1.0f) * 0.5f * static_cast<float>(vp.width);
    out[1] = static_cast<float>(vp.y) + (1.0f - clip[1] / wv) * 0.5f * static_cast<float>(vp.height);
    out[2] = vp.minZ + (clip[2] / wv) * (vp.maxZ - vp.minZ);
    out[3] = v[2];
    return true;
}

void CRenderer3D::FillTriangle(const float* a, const float* b, const float* c, std::uint32_t ca, std::uint32_t cb,
                               std::uint32_t cc, bool blend, std::uint32_t* pixels, int width, int height,
                               const Viewport& vp)
{
    NRaster::CTriangle triangle;
    if (!triangle.Setup(a, b, c, ClipOf(vp, width, height)))
        return;
    Touch(triangle);
    const NRaster::SFill fill{{ca, cb, cc}, blend, vp.minZ};
    DepthWritten();
    NRaster::FillRows(triangle, fill, triangle.FirstRow(), triangle.EndRow(), pixels, Depth(), width);
}

NRaster::SClip CRenderer3D::ClipOf(const Viewport& vp, int width, int height)
{
    return NRaster::SClip{std::max(0, vp.x), std::max(0, vp.y),
                          static_cast<int>(std::min<std::int64_t>(width, std::int64_t{vp.x} + vp.width)),
                          static_cast<int>(std::min<std::int64_t>(height, std::int64_t{vp.y} + vp.height))};
}

void CRenderer3D::Touch(const NRaster::CTriangle& triangle)
{
    int* t = m_touched;
    if (t[0] >= t[2]) {
        t[0] = triangle.FirstColumn(), t[1] = triangle.FirstRow();
        t[2] = triangle.EndColumn(), t[3] = triangle.EndRow();
        return;
    }
    t[0] = std::min(t[0], triangle.FirstColumn());
    t[1] = std::min(t[1], triangle.FirstRow());
    t[2] = std::max(t[2], triangle.EndColumn());
    t[3] = std::max(t[3], triangle.EndRow());
}

void CRenderer3D::FillTriangles(const NRaster::SFilled* triangles, std::size_t count)
{
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.Pixels(w, h);
    if (!pixels || count == 0)
        return;
    EnsureDepth(w, h);
    int top = h, bottom = 0;
    double covered = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        top = std::min(top, triangles[i].triangle.FirstRow());
        bottom = std::max(bottom, triangles[i].triangle.EndRow());
        covered += triangles[i].triangle.BoundsArea();
    }
    // Each band fills every triangle kept to its rows, in their order. A small call is not worth
    // waking the workers for.
    float* depth = Depth();
    DepthWritten();
    auto fill = [&](int, int y0, int y1) {
        for (std::size_t i = 0; i < count; ++i)
            NRaster::FillRows(triangles[i].triangle, triangles[i].fill, y0, y1, pixels, depth, w);
    };
    CBandPool& pool = m_renderer2D.Bands();
    if (top >= bottom)
        return;
    if (covered < kBandedPixels || pool.Bands(bottom - top) <= 1)
        fill(0, top, bottom);
    else
        pool.Run(top, bottom, fill);
}

namespace {

// Sets the mask over the pixels whose centres the triangle of picture points holds, within the
// region.
void MaskTriangle(const float* a, const float* b, const float* c, const SRegion& r, int width, std::uint8_t* mask)
{
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (!(std::fabs(area) > 1e-6f))
        return;
    const float lo[2] = {std::min({a[0], b[0], c[0]}), std::min({a[1], b[1], c[1]})};
    const float hi[2] = {std::max({a[0], b[0], c[0]}), std::max({a[1], b[1], c[1]})};
    const int x0 = std::max(r.x0, static_cast<int>(std::floor(std::max(lo[0], -1.0f))));
    const int y0 = std::max(r.y0, static_cast<int>(std::floor(std::max(lo[1], -1.0f))));
    const int x1 = std::min(r.x1, static_cast<int>(std::ceil(std::min(hi[0], static_cast<float>(r.x1)))));
    const int y1 = std::min(r.y1, static_cast<int>(std::ceil(std::min(hi[1], static_cast<float>(r.y1)))));
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    const auto edge = [](const float* p, const float* q, float x, float y) {
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (sign * edge(a, b, px, py) >= 0.0f && sign * edge(b, c, px, py) >= 0.0f &&
                sign * edge(c, a, px, py) >= 0.0f)
                mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = 1;
        }
}

}  // namespace

void CRenderer3D::DrawShadows(const std::vector<SCaster>& casters, std::uint32_t* pixels, int width, int height,
                              const Viewport& vp)
{
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const SRegion region = RegionOf(vp, width, height);
    if (casters.empty() || region.x0 >= region.x1 || region.y0 >= region.y1)
        return;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const SCaster& caster : casters) {
        float toward[3], plane[4];
        if (!caster.shadow->Casting(toward, plane))
            continue;
        const float facing = plane[0] * toward[0] + plane[1] * toward[1] + plane[2] * toward[2];
        if (!(std::fabs(facing) > 1e-4f))
            continue;  // a light along the plane throws the shadow nowhere
        // Each corner slides away from the light onto the plane, then onto the picture; a box
        // whose shadow reaches behind the camera is left out.
        float screen[8][4];
        bool seen = true;
        for (int i = 0; i < 8 && seen; ++i) {
            const float* p = caster.box.corner[i];
            const float t = (plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]) / facing;
            const float onPlane[3] = {p[0] - t * toward[0], p[1] - t * toward[1], p[2] - t * toward[2]};
            seen = ToScreen(onPlane, screen[i]);
        }
        if (!seen)
            continue;
        for (const auto& face : kFaces) {
            MaskTriangle(screen[face[0]], screen[face[1]], screen[face[2]], region, width, mask.data());
            MaskTriangle(screen[face[0]], screen[face[2]], screen[face[3]], region, width, mask.data());
        }
    }
    // Each pixel in the shadow is darkened once, however many boxes throw it.
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (mask[i] == 0)
                continue;
            const std::uint32_t c = pixels[i];
            const auto keep = [c](int shift) { return (((c >> shift) & 0xFFu) * SHADOW_KEEP / 256u) << shift; };
            pixels[i] = (c & 0xFF000000u) | keep(16) | keep(8) | keep(0);
        }
}

void CRenderer3D::DrawBox(const SPlacedBox& box, std::uint32_t* pixels, int width, int height, const Viewport& vp)
{
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    static const Vec kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    const Vec light = Normalize(Vec{-0.35f, 0.85f, -0.4f});
    // The box's own axes in the world (a face's normal follows its node's turn).
    const Vec* c = reinterpret_cast<const Vec*>(box.corner);
    const Vec axis[3] = {Normalize(Sub(c[1], c[0])), Normalize(Sub(c[2], c[0])), Normalize(Sub(c[4], c[0]))};

    Vec view[8];
    bool before = true;  // all corners before the near plane: no face is cut
    for (int i = 0; i < 8; ++i) {
        float v[4];
        Transform(m_view, Vec{box.corner[i][0], box.corner[i][1], box.corner[i][2]}, v);
        view[i] = Vec{v[0], v[1], v[2]};
        before = before && view[i].z >= m_near;
    }
    // A point of view space on the screen: x, y in pixels, z the depth.
    auto project = [&](const Vec& p, float* out) {
        float clip[4];
        Transform(m_projection, p, clip);
        const float wv = clip[3] != 0.0f ? clip[3] : 1e-6f;
        out[0] = static_cast<float>(vp.x) + (clip[0] / wv + 1.0f) * 0.5f * static_cast<float>(vp.width);
        out[1] = static_cast<float>(vp.y) + (1.0f - clip[1] / wv) * 0.5f * static_cast<float>(vp.height);
        out[2] = vp.minZ + (clip[2] / wv) * (vp.maxZ - vp.minZ);
    };
    // Uncut, the faces' corners are the box's corners on the screen: a box beyond an edge of
    // the viewport has no triangle to fill.
    float corners[8][3];
    if (before) {
        const float* points[8];
        for (int i = 0; i < 8; ++i) {
            project(view[i], corners[i]);
            points[i] = corners[i];
        }
        if (NRaster::BeyondClip(points, 8, ClipOf(vp, width, height)))
            return;
    }

    for (int f = 0; f < 6; ++f) {
        const Vec& n = kNormals[f];
        Vec normal{0.0f, 0.0f, 0.0f};
        const float* nn = &n.x;
        for (int k = 0; k < 3; ++k)
            if (nn[k] != 0.0f)
                normal = Vec{axis[k].x * nn[k], axis[k].y * nn[k], axis[k].z * nn[k]};
        if (Dot(normal, normal) == 0.0f)
            normal = n;  // a flat box: the face keeps its unturned normal
        // Less detail, less contrast: at level 1 every face has the light of a face turned aside.
        const float lit = 0.5f + 0.5f * (1.0f - m_lod) * std::max(0.0f, Dot(normal, light));
        auto shade = [lit](std::uint32_t col, int shift) {
            return static_cast<std::uint32_t>(std::lround(static_cast<float>((col >> shift) & 0xFF) * lit)) << shift;
        };
        const std::uint32_t colour = 0xFF000000u | shade(box.colour, 16) | shade(box.colour, 8) | shade(box.colour, 0);
        // The face cut at the near plane (at most five corners remain of a quad's four).
        Vec in[4] = {view[kFaces[f][0]], view[kFaces[f][1]], view[kFaces[f][2]], view[kFaces[f][3]]};
        Vec kept[8];
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const Vec& a = in[i];
            const Vec& b = in[(i + 1) % 4];
            const bool aIn = a.z >= m_near;
            const bool bIn = b.z >= m_near;
            if (aIn)
                kept[count++] = a;
            if (aIn != bIn) {
                const float t = (m_near - a.z) / (b.z - a.z);
                kept[count++] = Vec{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, m_near};
            }
        }
        if (count < 3)
            continue;
        float screen[8][3];
        for (int i = 0; i < count; ++i) {
            if (before)
                std::copy(corners[kFaces[f][i]], corners[kFaces[f][i]] + 3, screen[i]);
            else
                project(kept[i], screen[i]);
        }
        for (int k = 1; k + 1 < count; ++k)
            FillTriangle(screen[0], screen[k], screen[k + 1], colour, colour, colour, false, pixels, width, height, vp);
    }
}

void CObjectFactory::PrepareScene()
{
    if (m_recorder)
        m_recorder->RecordCall("PrepareScene");
}

void CObjectFactory::EnableLight(int index, int on)
{
    if (m_recorder)
        m_recorder->RecordCall("EnableLight " + std::to_string(index) + " " + std::to_string(on));
    if (index >= 0 && index < static_cast<int>(m_lights.size()))
        m_lights[static_cast<std::size_t>(index)] = on != 0;
}

void CObjectFactory::ResetLight(int index)
{
    if (m_recorder)
        m_recorder->RecordCall("ResetLight " + std::to_string(index));
}

bool CObjectFactory::IsLightOn(int index) const
{
    return index >= 0 && index < static_cast<int>(m_lights.size()) && m_lights[static_cast<std::size_t>(index)];
}

}  // namespace NVantorra::NEngine

namespace NVantorra::NEngine {

void CRenderer3D::SetMatrices(const float* projection, const float* view, float nearPlane)
{
    m_renderer2D.RecordCall("SetMatrices " + Num(nearPlane));
    if (!projection || !view || !std::isfinite(nearPlane))
        return;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(projection[i]) || !std::isfinite(view[i]))
            return;
    std::copy(projection, projection + 16, m_projection);
    std::copy(view, view + 16, m_view);
    m_near = nearPlane;
}

void CRenderer3D::SetLevelOfDetail(float level)
{
    const float l = std::clamp(level, 0.0f, 1.0f);
    if (l != m_lod)
        m_renderer2D.RecordCall("SetLevelOfDetail " + Num(l));
    m_lod = l;
}

void CRenderer3D::DrawNode(ITransformationNode* node)
{
    // Into the mirror image the picture is not drawn: the backdrop that waits may wait on.
    if (m_mirroring)
        m_renderer2D.LayWaitingOverBackdrop();
    else
        m_renderer2D.LayWaitingGround();
    auto* start = dynamic_cast<CNode*>(node);
    m_renderer2D.RecordCall(std::string("DrawNode ") + (start ? start->Name() : "-") + (m_mirroring ? " mirror" : ""));
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.RawPixels(w, h);
    if (!pixels || !start)
        return;
    EnsureDepth(w, h);
    std::vector<SPlacedBox> boxes;
    std::vector<CNode*> stack{start};
    while (!stack.empty()) {
        CNode* n = stack.back();
        stack.pop_back();
        if (!n->IsVisible())
            continue;
        if (n->IsOfType(OBJ_GEOMETRY) && n->m_box.present)
            boxes.push_back(Place(*n));
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back(*it);
    }
    const Viewport vp = m_device.GetViewport();
    if (!m_mirroring) {
        for (const SPlacedBox& box : boxes)
            DrawBox(box, pixels, w, h, vp);
        return;
    }
    if (m_mirrorW != w || m_mirrorH != h)
        return;  // the picture changed size since BeginMirror
    // Reflected in the water's plane and darker, into the mirror image with its own depths, when
    // the water needs it.
    m_mirrorBlank = false;
    SMirrorDraw draw;
    for (SPlacedBox box : boxes) {
        for (auto& corner : box.corner)
            corner[1] = -corner[1];
        std::uint32_t c = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            c |= (((box.colour >> shift) & 0xFFu) * 3 / 5) << shift;
        box.colour = c;
        draw.boxes.push_back(box);
    }
    std::copy(m_view, m_view + 16, draw.view);
    std::copy(m_projection, m_projection + 16, draw.projection);
    draw.nearPlane = m_near;
    draw.viewport = vp;
    m_mirrorWanted.push_back(std::move(draw));
}

}  // namespace NVantorra::NEngine
