// The navigation data of the sea map: a passability grid (one bit per 4 x 4 map units), way-point
// nodes with a precomputed all-pairs next-node table, a coarse junction table that rules out
// long line tests quickly, and a cache of the sea routes between towns. One process-wide object,
// loaded from the four "NavData/" files once at every new game and load.
//
// A route is the straight line when it crosses only water; otherwise it leaves the start towards
// the way-point node of least total cost, follows the next-node table and reaches the goal from
// the last node, each corner of the node chain rounded off by two points.
#pragma once

#include "Simulation/Map/CPosList.h"
#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CNavData {
public:
    static constexpr const char* MATRIX_FILE = "NavData/nav_matrix.dat";
    static constexpr const char* NODES_FILE = "NavData/nav_vec.dat";
    static constexpr const char* TABLE_FILE = "NavData/matrix_int.dat";
    static constexpr const char* JUNCTIONS_FILE = "NavData/nav_junctions.dat";

    static constexpr int COARSE = 64;  // grid cells per coarse cell and side
    static constexpr std::uint32_t BLOCK = 8;  // grid cells per side of a water block
    static constexpr std::uint32_t AREA = 32;  // grid cells per side of a water area (4 x 4 blocks)
    static constexpr std::uint16_t NO_NODE = 0xffff;
    static constexpr std::uint16_t MAX_NODES = 0xfffe;
    static constexpr std::uint16_t ROUTE_CAPACITY = 512;
    static constexpr std::uint32_t OPEN_SEA_ROOM = 10800;

    // One entry of the next-node table: the distance from s to g over the nodes (grid cells)
    // and the node that follows s on the way to g.
    struct SEntry {
        std::uint32_t distance = 0;
        std::uint16_t next = 0;
    };

    // The contents of the four files; no junction file when hasJunctions is false.
    struct SFiles {
        std::span<const std::uint8_t> matrix, nodes, table, junctions;
        bool hasJunctions = false;
    };

    CNavData() = default;
    ~CNavData() = default;
    CNavData(const CNavData&) = delete;
    CNavData& operator=(const CNavData&) = delete;

    // The loaded navigation data, or null.
    static CNavData* Get();
    // Creates the object when none exists and loads it; on failure frees it again (Get() is then
    // null) and keeps the reason for LastError().
    static bool Init();
    static void Destroy();
    // Reads the four files into an object of its own, leaving the loaded one as it is; null on
    // failure (the reason in LastError()).
    static std::unique_ptr<CNavData> Read();
    // Makes the object the loaded navigation data in place of the one before.
    static void Install(std::unique_ptr<CNavData> data);
    // Why the last Init or Load failed (empty after a success).
    static const std::string& LastError();

    // Reads the four files through the archive manager. Files the same, byte for byte, as those
    // of the last load that succeeded in the process take the data that load made, unchecked and
    // unconverted again.
    bool Load();
    // Loads from the files' bytes, checking every count against the bytes that back it, node cells
    // against the grid and next-node indexes against the node count. On failure nothing of the
    // previous data is kept and LastError() names the fault.
    bool LoadFromBytes(const SFiles& files);

    // The town routes searched on the data of one set of files, by their two ends. Every load
    // of the same files shares them: a route between two places is searched once in the process
    // and copied for each later load, as the search would find it again.
    struct SKnownRoutes;
    // The nodes in sight of the last SIGHT_CACHE cells asked, worked out on the data of one set
    // of files: every load of the same files shares them, as it shares the town routes.
    struct SSights;
    static constexpr std::size_t SIGHT_CACHE = 512;

    // Grows the town-route cache to cover town slots 0 to n.
    void SetRouteCacheSize(std::uint8_t n);
    std::uint16_t GetRouteCacheSize() const { return m_cacheDimension; }

    // Route finding. FindPath answers whether the caller owns the route (true) or the town-route
    // cache does (false); out may be null.
    bool FindPath(const CPosList& points, CPosList*& out, CStadtHandle& startTown, CStadtHandle& goalTown);
    std::uint16_t FindPathBetween(MapPos from, MapPos to, CPosList& out);
    std::uint16_t FindPathVia(const CPosList& points, CPosList& out);
    void CalcRoutePoint(MapPos from, MapPos to, std::uint8_t percent, MapPos& out);

    // Queries.
    bool IsWater(MapPos p) const;
    // A cell outside the grid counts as blocked.
    bool IsCellBlocked(MapPos cell) const;
    bool IsLineFree(MapPos a, MapPos b) const;
    bool FindNearestFree(MapPos& cell) const;
    void SnapToWater(MapPos& p) const;
    std::uint32_t GetSeaRoom(MapPos p) const;
    MapPos GetNodeByIndex(std::uint32_t i) const;
    void FindNearestNodes(MapPos from, MapPos to, std::uint16_t& startNode, std::uint16_t& goalNode) const;
    // Appends the two points that round off the corner B between A and C (or B itself).
    static void RoundCorner(MapPos a, MapPos b, MapPos c, CPosList& out);

    // Towns and their routes.
    bool FindTownAt(MapPos p, CStadtHandle& town) const;
    CPosList* GetTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot) const;
    CPosList* CreateTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot, MapPos fromPos, MapPos toPos);
    CPosList* GetOrCreateTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot);

    // The loaded data.
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    std::uint16_t GetNodeCount() const { return m_nodeCapacity; }
    MapPos GetNode(std::uint16_t i) const { return m_nodePos[i]; }
    const SEntry& GetEntry(std::uint16_t s, std::uint16_t g) const
    {
        return m_table[std::size_t(s) * m_nodeCapacity + g];
    }
    std::uint32_t GetJunctionColumns() const { return m_junctionCols; }
    std::uint32_t GetJunctionRows() const { return m_junctionRows; }
    std::uint32_t GetJunctionRowSize() const { return m_junctionRowSize; }
    bool HasJunctionFile() const { return m_junctionsFromFile; }

    // A table in which every line is tested, with partial coarse cells rounded up.
    void BuildDefaultJunctions();

private:
    void Clear();
    // Takes what the files gave another object (its grid, nodes, tables and junctions), with
    // none of its routes or answers kept since: as a load of the same files leaves it.
    void CopyLoaded(const CNavData& from);
    std::uint16_t TakeNode();
    bool JunctionAllows(MapPos a, MapPos b) const;
    // Marks each BLOCK x BLOCK block of the grid whose cells are all water, and each AREA x AREA
    // area whose blocks are all water; the line test passes such a block or area without looking
    // at its cells.
    void BuildWaterBlocks();
    bool Fail(std::string text);
    // FindPathBetween without its last step: the list keeps its room.
    void AddPathBetween(MapPos from, MapPos to, CPosList& out);
    // The route of FindPathBetween in a new list that holds just its points, as FindPathBetween
    // leaves it; it is worked out in m_routeScratch, whose room stays from route to route.
    CPosList* NewPathBetween(MapPos from, MapPos to);
    CPosList m_routeScratch;
    // NewPathBetween through the known routes of the files loaded, where there are some.
    CPosList* NewTownRoute(MapPos from, MapPos to);
    std::shared_ptr<SKnownRoutes> m_knownRoutes;
    // Appends the rounded node chain from s to g; at most n steps are taken.
    void FollowNodes(std::uint16_t s, std::uint16_t g, CPosList& out) const;

    // A node in sight of a grid cell, and its distance from the cell in cells.
    struct SSighted {
        std::uint16_t node;
        std::int32_t distance;
    };
    // The nodes from which a line reaches a cell (the line test from the node to the cell), in
    // ascending node order. The answers for the last SIGHT_CACHE cells asked are kept, since the
    // towns' approach points come up with every route to a town; the grid and the nodes never
    // change while they are loaded, nor between loads of the same files.
    // With them, for every node as a start, the shortest length through the table from it over
    // a node in sight to the cell: its least and its greatest (all but the node-to-cell line
    // summed as the route's 32-bit cost sums it) and the node in sight that gives the least,
    // the lowest winning a tie (NO_NODE when no node is in sight).
    struct SReach {
        std::uint64_t least = 0, greatest = 0;
        std::uint16_t goal = 0xffff;
    };
    // A start node's least length with what its cost needs besides, in one record: the nodes
    // are read in this order one after another. Its excess is the least length less the line
    // from the node to the cell: a start cell's line to the node is at least its line to the
    // cell less the node's line to it, so the node's cost is at least the start cell's line to
    // the cell plus the excess, less one for the rounding of the three lines.
    struct SRanked {
        std::int32_t excess;
        std::uint32_t least;
        MapPos pos;
        std::uint16_t node, goal;
    };
    // Narrow when every greatest length plus any line stays below 2^31; only a narrow answer
    // ranks its nodes.
    struct SSight {
        MapPos cell;
        std::vector<SSighted> nodes;
        std::vector<SReach> reach;
        std::vector<SRanked> byLeast;  // the nodes in ascending order of their least lengths
        bool narrow = false;
    };
    const SSight& NodesInSight(MapPos cell) const;
    mutable std::shared_ptr<SSights> m_sights;

    // Node pool.
    std::vector<MapPos> m_nodePos;
    std::vector<std::uint16_t> m_nodeLinks;
    std::uint16_t m_nodeCapacity = 0;
    std::uint16_t m_firstFreeNode = 0;
    std::uint16_t m_firstUsedNode = NO_NODE;
    std::uint16_t m_nodeGrowStep = 32;

    std::vector<std::unique_ptr<CPosList>> m_routeCache;
    std::vector<SEntry> m_table;  // n rows of n entries
    std::vector<std::uint8_t> m_grid;
    std::vector<std::uint8_t> m_waterBlocks;  // one byte per block, 1 when all water
    std::uint32_t m_blockColumns = 0;
    std::vector<std::uint8_t> m_waterAreas;  // one byte per area, 1 when all water
    std::uint32_t m_areaColumns = 0;
    std::vector<std::uint8_t> m_junctions;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint32_t m_junctionRowSize = 0;
    std::uint16_t m_cacheDimension = 0;
    std::uint32_t m_junctionRows = 0;
    std::uint32_t m_junctionCols = 0;
    bool m_junctionsFromFile = false;
};
