// The pixels a 2D triangle covers and its attributes along a run of them, shared by the 2D
// renderer's triangles and its ground quads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace NVantorra::NEngine {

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

}  // namespace NVantorra::NEngine
