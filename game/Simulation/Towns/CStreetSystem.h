// A town's laid streets: a flat list of straight segments on the house-map grid, each shown in
// the map by raising the street counter of the cells its tiles cover (a tile is a cell, the two
// cells below it and the cell two rows down). Streets are traced from the built-up quarters to
// the nearer gate, and re-checked after the map has changed: pieces built over are dropped and
// reconnected, collinear overlapping segments merged, so every counter stays exact. The same
// module holds the house-map tests for where a plantation field fits.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>
#include <memory>

class CHouseMap;

class CStreetSegment {
public:
    // From two cells, normalised along one of the four axes; cells on no common axis give a point.
    void Set(int a, int b);
    bool IsValid() const;
    void SetStart(int cell);
    void SetEnd(int cell);
    bool Merge(CStreetSegment& other);
    void Mark(CHouseMap& map) const;
    void Unmark(CHouseMap& map) const;

    int Start() const { return x0 * 226 + y0; }
    int End() const { return x1 * 226 + y1; }
    std::uint8_t Axis() const { return flags & 3; }

    std::uint8_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, flags = 0;
};

class CStreetSystem {
public:
    static constexpr const char* MODULE = "StreetSystem";
    enum EDir { E = 0, SE, S, SW, W, NW, N, NE };

    CStreetSystem() = default;
    CStreetSystem(const CStreetSystem&) = delete;
    CStreetSystem& operator=(const CStreetSystem&) = delete;

    // Lays a street from the street ring near (x, y) toward the nearer gate. True when the
    // street laid at least one segment.
    bool LayStreetToGate(CHouseMap& map, int x, int y);
    // Re-checks every segment when the map's street bit is set.
    void Update(CHouseMap& map);

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
    template <class V>
    void Fields(V& v);
    void Clear();

    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetCapacity() const { return m_capacity; }
    const CStreetSegment& GetSegment(unsigned i) const { return m_segments[i]; }

    // Inner operations, open for the tests.
    bool AddStreet(CHouseMap& map, int a, int b);
    void AddSegment(int a, int b);
    bool Grow();
    void TraceStreet(CHouseMap& map, int from, int to);
    void TraceDetour(CHouseMap& map, int cell, int axis);
    void BranchFrom(CHouseMap& map, int cell, bool vertical);
    bool AbsorbOverlaps(CHouseMap& map, CStreetSegment& segment);
    void FindGateTarget(const CHouseMap& map, int& cell) const;
    int Recheck(CHouseMap& map, unsigned index);

    // Cell steps in the eight directions (-1 off the grid), the tile's kinds and the tests.
    static int Step(int cell, int dir);
    static std::uint16_t TileKinds(const CHouseMap& map, int cell);
    static std::uint16_t TileKindsAfterStep(const CHouseMap& map, int cell, int dir);
    static constexpr std::uint16_t TRACE_TEST = 1 << 0 | 1 << 2 | 1 << 4 | 1 << 6 | 1 << 8 | 1 << 12;
    static constexpr std::uint16_t KEEP_TEST = 1 << 0 | 1 << 2 | 1 << 4 | 1 << 6 | 1 << 10;
    static constexpr std::uint16_t BRANCH_TEST = 1 << 0 | 1 << 2 | 1 << 4 | 1 << 6;
    static bool Passes(const CHouseMap& map, int cell, std::uint16_t test);

    // Field helpers for the house list's search.
    static bool FitFieldBlock(const CHouseMap& map, int& x, int& y);
    static std::uint16_t OpenFieldDirections(const CHouseMap& map, int x, int y);
    static std::uint16_t FieldWeight(const CHouseMap& map, int x, int y, unsigned parts);

private:
    CStreetSegment* Append();
    void RemoveAt(unsigned index);

    std::unique_ptr<CStreetSegment[]> m_segments;
    std::uint16_t m_capacity = 0;
    std::uint16_t m_count = 0;
};
