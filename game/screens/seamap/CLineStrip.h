// Line geometry for ways on the sea map: a list of map positions turned into three parallel
// one-pixel lines (CParallelLineStrip, what a route is drawn along) or into a band of constant
// width as triangles with mitred joints (CMitredLineStrip). Both report their geometry relative
// to its own top-left corner and that corner's position in the input's coordinates.
#pragma once

#include "Simulation/Map/CPosList.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include "Vantorra.h"

#include <cstdint>
#include <vector>

// Thrown by IntersectLines for parallel lines that share no end point.
struct CExceptionNoIntersection {};

// The intersection of the infinite line through a1, a2 with the one through b1, b2.
NVelLib::CPoint IntersectLines(NVelLib::CPoint a1, NVelLib::CPoint a2, NVelLib::CPoint b1, NVelLib::CPoint b2);

// The corners of the band of half-width h around the segment p0-p1: q0 = p0 + o, q1 = p1 + o,
// q2 = p1 - o, q3 = p0 - o with o the normal scaled by h. p0 and p1 must differ.
void OffsetSegment(NVelLib::CPoint p0, NVelLib::CPoint p1, std::int32_t h, NVelLib::CPoint q[4]);

class CLineStrip {
public:
    virtual ~CLineStrip() = default;
    // Copies the list and builds the geometry from it.
    virtual void SetPoints(const CPosList& points);
    virtual NVelLib::CPoint GetPos() const { return m_pos; }
    virtual NVelLib::CPoint& PosRef() { return m_pos; }
    // The extent with its origin at (0, 0).
    virtual NVelLib::CRect GetBounds() const { return m_bounds; }
    virtual NVelLib::CRect& BoundsRef() { return m_bounds; }
    // Rebuilds the geometry from the stored way with its inner corners rounded off.
    virtual void RoundCorners();
    virtual void Rebuild() = 0;

    const CPosList& Points() const { return m_points; }

protected:
    CPosList m_points;
    NVelLib::CPoint m_pos;
    NVelLib::CRect m_bounds;
};

class CParallelLineStrip : public CLineStrip {
public:
    void Rebuild() override;
    // Points in each line: 2 x (n - 1) for n positions (two per segment), 0 before a build.
    std::int32_t Count() const { return m_count; }
    // Line 0 is offset by +1, line 1 is the centre, line 2 is offset by -1.
    const std::vector<NVelLib::CPoint>& Line(int i) const { return m_lines[i]; }
    // Copies min(n, count) points of each line into the three destinations; nothing for a
    // negative n or before a build.
    void CopyLines(NVelLib::CPoint* line0, NVelLib::CPoint* line1, NVelLib::CPoint* line2, std::int32_t n) const;

private:
    std::vector<NVelLib::CPoint> m_lines[3];
    std::int32_t m_count = 0;
};

class CMitredLineStrip : public CLineStrip {
public:
    void Rebuild() override;
    const std::vector<NVantorra::Vertex2D>& Vertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& Indices() const { return m_indices; }
    std::int32_t VertexCount() const { return static_cast<std::int32_t>(m_vertices.size()); }
    std::int32_t IndexCount() const { return static_cast<std::int32_t>(m_indices.size()); }
    std::int32_t HalfWidth() const { return m_halfWidth; }

private:
    std::vector<NVantorra::Vertex2D> m_vertices;
    std::vector<std::uint16_t> m_indices;
    std::int32_t m_halfWidth = 1;
};
