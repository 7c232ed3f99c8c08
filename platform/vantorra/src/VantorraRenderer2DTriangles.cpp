// The 2D renderer's triangles: indexed triangles with colours at their corners, textured or not
// (upright quads of a texture drawn as stretched sprites).
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraPixels.h"
#include "VantorraTriangleEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace NVantorra::NEngine {

namespace {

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

}  // namespace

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

}  // namespace NVantorra::NEngine
