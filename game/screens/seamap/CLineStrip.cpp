/*
 * Turns a list of map positions into line geometry for drawing. SetPoints stores the way and calls
 * the subclass's Rebuild, which empties its results and fills them again; RoundCorners sends a
 * smoothed way through the same path. Both builders work in map coordinates, track the smallest
 * corner and subtract it at the end, so that m_pos carries the position. The mitred band gets its
 * corners from OffsetSegment and joins neighbouring segments with IntersectLines, whose exception
 * means that a joint stays unmitred.
 */
#include "screens/seamap/CLineStrip.h"

#include "Simulation/Map/CNavData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using NVelLib::CPoint;

CPoint IntersectLines(CPoint a1, CPoint a2, CPoint b1, CPoint b2)
{
    // Products in 64 bits: map coordinates are 16-bit, so none of them overflows.
    const std::int64_t d = std::int64_t(b2.y - b1.y) * (a2.x - a1.x) - std::int64_t(b2.x - b1.x) * (a2.y - a1.y);
    // A nonzero d means the lines are not parallel, and t is the position along a1-a2. For a from
    // (0,0) to (10,0) and b from (4,-5) to (4,5), d is 100 and num is 40, so t = 0.4 and the
    // result is (4,0). t may lie outside 0 to 1, because the lines are infinite; the casts cut
    // fractions off toward zero.
    if (d != 0) {
        const std::int64_t num = std::int64_t(b2.x - b1.x) * (a1.y - b1.y) - std::int64_t(b2.y - b1.y) * (a1.x - b1.x);
        const double t = static_cast<double>(num) / static_cast<double>(d);
        return CPoint(static_cast<std::int32_t>(a1.x + t * (a2.x - a1.x)),
                      static_cast<std::int32_t>(a1.y + t * (a2.y - a1.y)));
    }
    // Parallel lines have no single crossing, but a shared end point still serves as the joint, as
    // when a way runs straight on.
    if (a1 == b1 || a1 == b2)
        return a1;
    if (a2 == b1)
        return a2;
    if (a2 == b2)
        return b2;
    throw CExceptionNoIntersection{};
}

// The normal is the segment's direction turned by a quarter and scaled to h. For p0 (0,0), p1
// (10,0) and h = 2 the offset is (0,-2), giving (0,-2), (10,-2), (10,2), (0,2). Equal points would
// make len zero and the division meaningless, so the caller has to drop them.
void OffsetSegment(CPoint p0, CPoint p1, std::int32_t h, CPoint q[4])
{
    const double dx = double(p0.x) - p1.x, dy = double(p0.y) - p1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    double nx = (double(p1.y) - p0.y) / len, ny = (double(p0.x) - p1.x) / len;
    const double nlen = std::sqrt(nx * nx + ny * ny);
    nx /= nlen;
    ny /= nlen;
    const double ox = h * nx, oy = h * ny;
    q[0] = CPoint(static_cast<std::int32_t>(p0.x + ox), static_cast<std::int32_t>(p0.y + oy));
    q[1] = CPoint(static_cast<std::int32_t>(p1.x + ox), static_cast<std::int32_t>(p1.y + oy));
    q[2] = CPoint(static_cast<std::int32_t>(p1.x - ox), static_cast<std::int32_t>(p1.y - oy));
    q[3] = CPoint(static_cast<std::int32_t>(p0.x - ox), static_cast<std::int32_t>(p0.y - oy));
}

void CLineStrip::SetPoints(const CPosList& points)
{
    // A copy first: the list given may be this strip's own.
    const CPosList copy(points);
    m_points = copy;
    Rebuild();
}

// The first and last positions are kept and each inner one is replaced by what RoundCorner adds
// for it and its two neighbours. The rounded way becomes the stored way, so a second call starts
// from the rounded points.
void CLineStrip::RoundCorners()
{
    const std::uint16_t n = m_points.Length();
    if (n < 2)
        return;
    CPosList result;
    result.Add(m_points[0]);
    for (std::uint16_t i = 1; i + 1 < n; ++i)
        CNavData::RoundCorner(m_points[std::uint16_t(i - 1)], m_points[i], m_points[std::uint16_t(i + 1)], result);
    result.Add(m_points[std::uint16_t(n - 1)]);
    SetPoints(result);
}

void CParallelLineStrip::Rebuild()
{
    // Emptied before the length check, so a way that became too short leaves no old lines behind.
    for (auto& line : m_lines)
        line.clear();
    m_count = 0;
    m_pos = CPoint();
    m_bounds = NVelLib::CRect();
    const int n = m_points.Length();
    // Fewer than two positions make no segment: the strip stays empty.
    if (n < 2)
        return;
    for (auto& line : m_lines)
        line.reserve(std::size_t(2 * (n - 1)));
    CPoint lo(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    CPoint hi(0, 0);
    auto take = [&](CPoint p) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    };
    for (int i = 0; i + 1 < n; ++i) {
        const CPoint p0(m_points[std::uint16_t(i)].x, m_points[std::uint16_t(i)].y);
        const CPoint p1(m_points[std::uint16_t(i + 1)].x, m_points[std::uint16_t(i + 1)].y);
        const int dx = p1.x - p0.x, dy = p1.y - p0.y;
        // Flat segments are offset up and down, steep ones (and 45 degrees) left and right.
        const CPoint o = std::abs(dx) > std::abs(dy) ? CPoint(0, 1) : CPoint(1, 0);
        // Each segment stores both its ends in each line, so an inner position appears twice:
        // three positions give four points per line.
        const CPoint seg[3][2] = {{CPoint(p0.x + o.x, p0.y + o.y), CPoint(p1.x + o.x, p1.y + o.y)},
                                  {p0, p1},
                                  {CPoint(p0.x - o.x, p0.y - o.y), CPoint(p1.x - o.x, p1.y - o.y)}};
        for (int l = 0; l < 3; ++l)
            for (const CPoint& p : seg[l]) {
                m_lines[l].push_back(p);
                take(p);
            }
    }
    m_count = 2 * n - 2;
    // The shift has to wait until here, because lo is final only after the last segment.
    for (auto& line : m_lines)
        for (CPoint& p : line) {
            p.x -= lo.x;
            p.y -= lo.y;
        }
    m_pos = lo;
    m_bounds = NVelLib::CRect(0, 0, hi.y - lo.y, hi.x - lo.x);
}

void CParallelLineStrip::CopyLines(CPoint* line0, CPoint* line1, CPoint* line2, std::int32_t n) const
{
    if (n < 0 || m_count == 0)
        return;
    // The destinations need room for k points only: with n = 10 and four points built, four are
    // copied. A null destination is skipped.
    const std::size_t k = std::size_t(std::min(n, m_count));
    CPoint* out[3] = {line0, line1, line2};
    for (int l = 0; l < 3; ++l)
        if (out[l])
            std::copy_n(m_lines[l].begin(), k, out[l]);
}

void CMitredLineStrip::Rebuild()
{
    m_vertices.clear();
    m_indices.clear();
    m_pos = CPoint();
    m_bounds = NVelLib::CRect();
    // Equal neighbours make no segment (no direction to offset by): they are passed over.
    std::vector<CPoint> way;
    for (std::uint16_t i = 0; i < m_points.Length(); ++i) {
        const CPoint p(m_points[i].x, m_points[i].y);
        if (way.empty() || !(way.back() == p))
            way.push_back(p);
    }
    // 16-bit indices: at most 16384 segments.
    if (way.size() < 2 || way.size() - 1 > 16384)
        return;
    const std::size_t segments = way.size() - 1;
    m_vertices.resize(4 * segments);
    m_indices.resize(6 * segments);
    CPoint lo, hi, prev[4];
    for (std::size_t t = 0; t < segments; ++t) {
        CPoint q[4];
        OffsetSegment(way[t], way[t + 1], m_halfWidth, q);
        // The first corner seeds both extremes, so the bounds do not depend on a starting
        // constant.
        if (t == 0)
            lo = hi = q[0];
        for (const CPoint& p : q) {
            lo.x = std::min(lo.x, p.x);
            lo.y = std::min(lo.y, p.y);
            hi.x = std::max(hi.x, p.x);
            hi.y = std::max(hi.y, p.y);
        }
        // Reordered so that each segment's vertices are start +o, start -o, end +o, end -o. Even
        // vertices thus lie on the +o side and get v = 1; the index pattern and the joint code
        // rely on this order.
        const CPoint order[4] = {q[0], q[3], q[1], q[2]};
        for (int k = 0; k < 4; ++k) {
            NVantorra::Vertex2D& v = m_vertices[4 * t + std::size_t(k)];
            v.x = static_cast<float>(order[k].x);
            v.y = static_cast<float>(order[k].y);
            v.u = 0.0f;
            v.v = (k % 2 == 0) ? 1.0f : 0.0f;
            v.colour = 0xFFFFFFFFu;
        }
        const std::uint16_t b = static_cast<std::uint16_t>(4 * t);
        // Two triangles share the edge between vertices 1 and 2; segment 1 has b = 4 and gives 4,
        // 5, 6 and 5, 6, 7.
        const std::uint16_t idx[6] = {b,
                                      std::uint16_t(b + 1),
                                      std::uint16_t(b + 2),
                                      std::uint16_t(b + 1),
                                      std::uint16_t(b + 2),
                                      std::uint16_t(b + 3)};
        std::copy(idx, idx + 6, m_indices.begin() + std::ptrdiff_t(6 * t));
        // At a joint, the start vertices of this segment and the end vertices of the one before
        // move to where their edges cross. For the way (0,0), (10,0), (10,10) with half-width 1,
        // vertices 4 and 2 meet at (11,-1), and 5 and 3 at (9,1).
        if (t > 0) {
            auto place = [&](std::size_t a, std::size_t c, CPoint x, float v) {
                for (std::size_t i : {a, c}) {
                    m_vertices[i].x = static_cast<float>(x.x);
                    m_vertices[i].y = static_cast<float>(x.y);
                    m_vertices[i].v = v;
                }
            };
            try {
                place(4 * t, 4 * (t - 1) + 2, IntersectLines(prev[0], prev[1], q[0], q[1]), 1.0f);
            } catch (const CExceptionNoIntersection&) {
            }
            try {
                place(4 * t + 1, 4 * (t - 1) + 3, IntersectLines(prev[3], prev[2], q[3], q[2]), 0.0f);
            } catch (const CExceptionNoIntersection&) {
            }
        }
        // The plain offset corners are kept, not the mitred ones, so the next joint is computed
        // from the segment's true edges.
        std::copy(q, q + 4, prev);
    }
    for (NVantorra::Vertex2D& v : m_vertices) {
        v.x -= static_cast<float>(lo.x);
        v.y -= static_cast<float>(lo.y);
    }
    m_pos = lo;
    m_bounds = NVelLib::CRect(0, 0, hi.y - lo.y, hi.x - lo.x);
}
