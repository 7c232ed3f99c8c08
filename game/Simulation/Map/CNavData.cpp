#include "Simulation/Map/CNavData.h"

#include "Simulation/CArchiveFile.h"
#include "Simulation/Towns/TownLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <unordered_map>

namespace {

CNavData* g_pNavData = nullptr;
std::string g_lastError;

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// Distance between two grid cells, rounded by adding 0.5 and truncating.
std::int32_t CellDistance(MapPos a, MapPos b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::int32_t(std::sqrt(dx * dx + dy * dy) + 0.5);
}

bool ReadWholeFile(const char* name, std::vector<std::uint8_t>& bytes)
{
    CArchiveFile file;
    if (!file.Open(name))
        return false;
    bytes.resize(file.Length());
    const std::uint32_t got = bytes.empty() ? 0 : file.Read(bytes.data(), std::uint32_t(bytes.size()));
    bytes.resize(got);
    return true;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

CNavData* CNavData::Get()
{
    return g_pNavData;
}

const std::string& CNavData::LastError()
{
    return g_lastError;
}

bool CNavData::Init()
{
    if (g_pNavData == nullptr)
        g_pNavData = new CNavData();
    if (g_pNavData->Load())
        return true;
    delete g_pNavData;
    g_pNavData = nullptr;
    return false;
}

void CNavData::Destroy()
{
    delete g_pNavData;
    g_pNavData = nullptr;
}

std::unique_ptr<CNavData> CNavData::Read()
{
    auto data = std::make_unique<CNavData>();
    if (!data->Load())
        return nullptr;
    return data;
}

void CNavData::Install(std::unique_ptr<CNavData> data)
{
    delete g_pNavData;
    g_pNavData = data.release();
}

bool CNavData::Fail(std::string text)
{
    Clear();
    g_lastError = std::move(text);
    return false;
}

void CNavData::Clear()
{
    m_nodePos.clear();
    m_nodeLinks.clear();
    m_nodeCapacity = 0;
    m_firstFreeNode = 0;
    m_firstUsedNode = NO_NODE;
    m_nodeGrowStep = 32;
    m_routeCache.clear();
    m_cacheDimension = 0;
    m_table.clear();
    m_grid.clear();
    m_waterBlocks.clear();
    m_blockColumns = 0;
    m_waterAreas.clear();
    m_areaColumns = 0;
    m_junctions.clear();
    m_width = m_height = 0;
    m_junctionRowSize = m_junctionRows = m_junctionCols = 0;
    m_junctionsFromFile = false;
    m_sights.reset();
    m_knownRoutes.reset();
}

struct CNavData::SKnownRoutes {
    // Enough for every pair of 256 town sites; past it routes are searched and not kept.
    static constexpr std::size_t MOST = std::size_t(1) << 16;
    std::unordered_map<std::uint64_t, std::vector<MapPos>> routes;
};

struct CNavData::SSights {
    std::vector<SSight> entries;
    // The cells of the entries, place by place: the search for a cell reads them alone.
    std::vector<MapPos> cells;
    std::size_t next = 0;
};

namespace {

// The files of the last load that succeeded, and the data made of them. Every new game and load
// reads the same files again: only their bytes are compared then.
struct SKeptLoad {
    std::vector<std::uint8_t> matrix, nodes, table, junctions;
    bool hasJunctions = false;
    std::unique_ptr<CNavData> data;
    std::shared_ptr<CNavData::SKnownRoutes> routes;
    std::shared_ptr<CNavData::SSights> sights;

    bool Holds(const std::vector<std::uint8_t>& m, const std::vector<std::uint8_t>& n,
               const std::vector<std::uint8_t>& t, const std::vector<std::uint8_t>& j, bool withJunctions) const
    {
        return data != nullptr && withJunctions == hasJunctions && m == matrix && n == nodes && t == table &&
               j == junctions;
    }
};

SKeptLoad& KeptLoad()
{
    static SKeptLoad kept;
    return kept;
}

}  // namespace

bool CNavData::Load()
{
    Clear();
    std::vector<std::uint8_t> matrix, nodes, table, junctions;
    if (!ReadWholeFile(MATRIX_FILE, matrix))
        return Fail(std::string(MATRIX_FILE) + ": file missing");
    if (!ReadWholeFile(NODES_FILE, nodes))
        return Fail(std::string(NODES_FILE) + ": file missing");
    if (!ReadWholeFile(TABLE_FILE, table))
        return Fail(std::string(TABLE_FILE) + ": file missing");
    SFiles files{matrix, nodes, table, {}, false};
    if (ReadWholeFile(JUNCTIONS_FILE, junctions)) {
        files.junctions = junctions;
        files.hasJunctions = true;
    } else {
        junctions.clear();
    }
    SKeptLoad& kept = KeptLoad();
    try {
        if (kept.Holds(matrix, nodes, table, junctions, files.hasJunctions)) {
            CopyLoaded(*kept.data);
            m_knownRoutes = kept.routes;
            m_sights = kept.sights;
            g_lastError.clear();
            return true;
        }
        if (!LoadFromBytes(files))
            return false;
        // Kept only whole: a copy that fails leaves nothing kept.
        kept.data.reset();
        kept.routes.reset();
        kept.sights.reset();
        auto data = std::make_unique<CNavData>();
        data->CopyLoaded(*this);
        auto routes = std::make_shared<SKnownRoutes>();
        auto sights = std::make_shared<SSights>();
        kept.matrix = std::move(matrix);
        kept.nodes = std::move(nodes);
        kept.table = std::move(table);
        kept.junctions = std::move(junctions);
        kept.hasJunctions = files.hasJunctions;
        kept.data = std::move(data);
        kept.routes = std::move(routes);
        kept.sights = std::move(sights);
        m_knownRoutes = kept.routes;
        m_sights = kept.sights;
    } catch (const std::bad_alloc&) {
        kept.data.reset();
        kept.routes.reset();
        kept.sights.reset();
        if (m_width == 0)
            return Fail("NavData: out of memory");
    }
    return true;
}

void CNavData::CopyLoaded(const CNavData& from)
{
    Clear();
    m_nodePos = from.m_nodePos;
    m_nodeLinks = from.m_nodeLinks;
    m_nodeCapacity = from.m_nodeCapacity;
    m_firstFreeNode = from.m_firstFreeNode;
    m_firstUsedNode = from.m_firstUsedNode;
    m_nodeGrowStep = from.m_nodeGrowStep;
    m_table = from.m_table;
    m_grid = from.m_grid;
    m_waterBlocks = from.m_waterBlocks;
    m_blockColumns = from.m_blockColumns;
    m_waterAreas = from.m_waterAreas;
    m_areaColumns = from.m_areaColumns;
    m_junctions = from.m_junctions;
    m_width = from.m_width;
    m_height = from.m_height;
    m_junctionRowSize = from.m_junctionRowSize;
    m_junctionRows = from.m_junctionRows;
    m_junctionCols = from.m_junctionCols;
    m_junctionsFromFile = from.m_junctionsFromFile;
}

std::uint16_t CNavData::TakeNode()
{
    if (m_firstFreeNode >= m_nodeCapacity) {
        const std::uint16_t grown =
            std::uint16_t(std::min<std::uint32_t>(std::uint32_t(m_nodeCapacity) + m_nodeGrowStep, MAX_NODES));
        if (grown <= m_nodeCapacity)
            return NO_NODE;
        m_nodePos.resize(grown, MapPos::Invalid());
        m_nodeLinks.resize(grown);
        for (std::uint32_t i = m_nodeCapacity; i < grown; ++i)
            m_nodeLinks[i] = std::uint16_t(i + 1);
        m_nodeCapacity = grown;
    }
    const std::uint16_t index = m_firstFreeNode;
    m_firstFreeNode = m_nodeLinks[index];
    m_nodeLinks[index] = m_firstUsedNode;
    m_firstUsedNode = index;
    return index;
}

bool CNavData::LoadFromBytes(const SFiles& files)
{
    Clear();
    g_lastError.clear();
    try {
        // The passability grid.
        if (files.matrix.size() < 4)
            return Fail(std::string(MATRIX_FILE) + ": shorter than its header");
        const std::uint16_t w = U16(files.matrix, 0), h = U16(files.matrix, 2);
        if (w == 0 || h == 0)
            return Fail(std::string(MATRIX_FILE) + ": the grid is empty");
        const std::size_t gridBytes = (std::size_t(w) * h + 7) / 8;
        if (files.matrix.size() - 4 < gridBytes)
            return Fail(std::string(MATRIX_FILE) + ": shorter than its grid of " + std::to_string(w) + " x " +
                        std::to_string(h) + " cells");
        m_width = w;
        m_height = h;
        m_grid.assign(files.matrix.begin() + 4, files.matrix.begin() + 4 + std::ptrdiff_t(gridBytes));
        BuildWaterBlocks();

        // The nodes, taken from the pool in file order.
        if (files.nodes.size() < 4)
            return Fail(std::string(NODES_FILE) + ": shorter than its header");
        const std::uint16_t n = U16(files.nodes, 0);
        if (n > MAX_NODES)
            return Fail(std::string(NODES_FILE) + ": more nodes than the pool holds");
        if (files.nodes.size() - 4 < std::size_t(n) * 4)
            return Fail(std::string(NODES_FILE) + ": shorter than its " + std::to_string(n) + " nodes");
        if (n > 0)
            m_nodeGrowStep = n;
        // A fresh pool grown by n hands out the slots 0 .. n - 1 in order and holds exactly them.
        for (std::uint32_t i = 0; i < n; ++i) {
            TakeNode();
            const std::uint16_t x = U16(files.nodes, 4 + 4 * i), y = U16(files.nodes, 6 + 4 * i);
            if (x >= m_width || y >= m_height)
                return Fail(std::string(NODES_FILE) + ": node " + std::to_string(i) + " lies outside the grid");
            m_nodePos[i] = MapPos(x, y);
        }

        // The next-node table.
        const std::size_t entries = std::size_t(n) * n;
        if (files.table.size() < entries * 6)
            return Fail(std::string(TABLE_FILE) + ": shorter than " + std::to_string(n) + " rows of " +
                        std::to_string(n) + " entries");
        m_table.resize(entries);
        for (std::size_t e = 0; e < entries; ++e) {
            m_table[e].distance = U32(files.table, 6 * e);
            m_table[e].next = U16(files.table, 6 * e + 4);
            if (m_table[e].next >= n)
                return Fail(std::string(TABLE_FILE) + ": entry " + std::to_string(e / n) + "," + std::to_string(e % n) +
                            " names node " + std::to_string(m_table[e].next) + " of " + std::to_string(n));
        }

        // The junction table, or one that tests every line.
        if (!files.hasJunctions) {
            BuildDefaultJunctions();
        } else {
            if (files.junctions.size() < 6)
                return Fail(std::string(JUNCTIONS_FILE) + ": shorter than its header");
            const std::uint32_t cols = files.junctions[0], rows = files.junctions[1], rowSize = U32(files.junctions, 2);
            if (cols * COARSE < m_width || rows * COARSE < m_height)
                return Fail(std::string(JUNCTIONS_FILE) + ": the coarse cells do not cover the grid");
            if (std::uint64_t(rowSize) * 8 < std::uint64_t(cols) * rows)
                return Fail(std::string(JUNCTIONS_FILE) + ": rows too short for the coarse cells");
            const std::uint64_t tableBytes = std::uint64_t(cols) * rows * rowSize;
            if (files.junctions.size() - 6 < tableBytes)
                return Fail(std::string(JUNCTIONS_FILE) + ": shorter than its table");
            m_junctionCols = cols;
            m_junctionRows = rows;
            m_junctionRowSize = rowSize;
            m_junctions.assign(files.junctions.begin() + 6, files.junctions.begin() + 6 + std::ptrdiff_t(tableBytes));
            m_junctionsFromFile = true;
        }
    } catch (const std::bad_alloc&) {
        return Fail("NavData: out of memory");
    }
    return true;
}

void CNavData::BuildDefaultJunctions()
{
    m_junctionCols = (std::uint32_t(m_width) + COARSE - 1) / COARSE;
    m_junctionRows = (std::uint32_t(m_height) + COARSE - 1) / COARSE;
    m_junctionRowSize = (m_junctionCols * m_junctionRows + 7) / 8;
    m_junctions.assign(std::size_t(m_junctionCols) * m_junctionRows * m_junctionRowSize, 0xff);
    m_junctionsFromFile = false;
    // The line tests may answer otherwise now: no answers of the files' junctions are kept.
    m_sights.reset();
}

void CNavData::SetRouteCacheSize(std::uint8_t n)
{
    if (n < m_cacheDimension)
        return;
    const std::uint32_t old = m_cacheDimension, dim = std::uint32_t(n) + 1;
    std::vector<std::unique_ptr<CPosList>> grown(dim * dim);
    for (std::uint32_t i = 0; i < old * old && i < m_routeCache.size(); ++i)
        grown[(i % old) + dim * (i / old)] = std::move(m_routeCache[i]);
    m_routeCache = std::move(grown);
    m_cacheDimension = std::uint16_t(dim);
}

// ---- grid queries --------------------------------------------------------------------------

bool CNavData::IsCellBlocked(MapPos cell) const
{
    if (cell.x < 0 || cell.y < 0 || cell.x >= m_width || cell.y >= m_height)
        return true;
    const std::size_t bit = std::size_t(cell.x) + std::size_t(m_width) * std::size_t(cell.y);
    return (m_grid[bit >> 3] & (0x80 >> (bit & 7))) != 0;
}

bool CNavData::IsWater(MapPos p) const
{
    return !IsCellBlocked(p.ToGrid());
}

bool CNavData::JunctionAllows(MapPos a, MapPos b) const
{
    if (a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0)
        return false;
    const std::uint32_t ca = m_junctionCols * std::uint32_t(a.y / COARSE) + std::uint32_t(a.x / COARSE);
    const std::uint32_t cb = m_junctionCols * std::uint32_t(b.y / COARSE) + std::uint32_t(b.x / COARSE);
    const std::uint32_t cells = m_junctionCols * m_junctionRows;
    if (ca >= cells || cb >= cells)
        return false;
    return (m_junctions[std::size_t(ca) * m_junctionRowSize + cb / 8] >> (cb % 8)) & 1;
}

void CNavData::BuildWaterBlocks()
{
    static_assert(BLOCK == 8, "a block's row is read as one byte of the grid");
    m_blockColumns = (std::uint32_t(m_width) + BLOCK - 1) / BLOCK;
    const std::uint32_t rows = (std::uint32_t(m_height) + BLOCK - 1) / BLOCK;
    m_waterBlocks.assign(std::size_t(m_blockColumns) * rows, 0);
    // A block cut by the grid's edge holds cells outside the grid, which count as land.
    const std::uint32_t fullColumns = m_width / BLOCK, fullRows = m_height / BLOCK;
    for (std::uint32_t by = 0; by < fullRows; ++by)
        for (std::uint32_t bx = 0; bx < fullColumns; ++bx)
            m_waterBlocks[std::size_t(by) * m_blockColumns + bx] = 1;
    for (std::uint32_t y = 0; y < fullRows * BLOCK; ++y)
        for (std::uint32_t bx = 0; bx < fullColumns; ++bx) {
            // The block's eight cells of row y, the first one in the high bit.
            const std::size_t bit = std::size_t(bx) * BLOCK + std::size_t(m_width) * y;
            const std::size_t byte = bit >> 3;
            const std::uint32_t shift = std::uint32_t(bit & 7);
            std::uint32_t cells = std::uint32_t(m_grid[byte]) << shift;
            if (shift != 0)
                cells |= std::uint32_t(m_grid[byte + 1]) >> (8 - shift);
            if ((cells & 0xff) != 0)
                m_waterBlocks[std::size_t(y / BLOCK) * m_blockColumns + bx] = 0;
        }
    // An area cut by the grid's edge holds a block cut by it, or none at all: it is never water.
    constexpr std::uint32_t per = AREA / BLOCK;
    static_assert(per * BLOCK == AREA, "an area is made of whole blocks");
    m_areaColumns = (std::uint32_t(m_width) + AREA - 1) / AREA;
    const std::uint32_t areaRows = (std::uint32_t(m_height) + AREA - 1) / AREA;
    m_waterAreas.assign(std::size_t(m_areaColumns) * areaRows, 0);
    for (std::uint32_t ay = 0; ay < m_height / AREA; ++ay)
        for (std::uint32_t ax = 0; ax < m_width / AREA; ++ax) {
            std::uint8_t water = 1;
            for (std::uint32_t by = ay * per; by < (ay + 1) * per; ++by)
                for (std::uint32_t bx = ax * per; bx < (ax + 1) * per; ++bx)
                    water &= m_waterBlocks[std::size_t(by) * m_blockColumns + bx];
            m_waterAreas[std::size_t(ay) * m_areaColumns + ax] = water;
        }
}

bool CNavData::IsLineFree(MapPos a, MapPos b) const
{
    if (a == b)
        return true;
    if (!JunctionAllows(a, b))
        return false;
    const std::int32_t dx = std::int32_t(b.x) - a.x, dy = std::int32_t(b.y) - a.y;
    const bool majorX = std::abs(dx) >= std::abs(dy);
    const std::int32_t majorDiff = majorX ? dx : dy, minorDiff = majorX ? dy : dx;
    const std::int32_t steps = std::abs(majorDiff);
    const std::int32_t dir = majorDiff >= 0 ? 1 : -1;
    const std::int64_t step = (std::int64_t(minorDiff) * 65536) / steps;
    const std::int64_t minor0 = std::int64_t(majorX ? a.y : a.x) * 65536 + 0x8000;
    const std::int32_t major0 = majorX ? a.x : a.y;
    // Step i enters the cell (major0 + i * dir, (minor0 + i * step) >> 16) for i = 1 .. steps - 1;
    // the line is stopped where that cell and the cell beside it (at the previous minor position)
    // are both land. Every cell lies between a and b, so its coordinates fit 16 bits; a cell
    // outside the grid is land. A cell in an all-water area or block passes, and so does every
    // following step that stays in that square, so the walk jumps to the step that leaves it.
    const std::uint8_t* const grid = m_grid.data();
    const std::uint8_t* const blocks = m_waterBlocks.data();
    const std::uint8_t* const areas = m_waterAreas.data();
    const std::uint32_t width = m_width, height = m_height, blockColumns = m_blockColumns, areaColumns = m_areaColumns;
    const auto blocked = [grid, width, height](std::int32_t x, std::int32_t y) {
        if (std::uint32_t(x) >= width || std::uint32_t(y) >= height)
            return true;
        const std::uint32_t bit = std::uint32_t(x) + width * std::uint32_t(y);
        return (grid[bit >> 3] & (0x80u >> (bit & 7))) != 0;
    };
    const auto walk = [&](auto xMajor) {
        constexpr bool X = decltype(xMajor)::value;
        // The further steps after step i (at major, minor) that stay in the square of the given side
        // around its cell.
        const auto stepsIn = [&](std::int32_t major, std::int64_t minor, std::int32_t m, std::int32_t side) {
            const std::int32_t majorStart = major - major % side;
            const std::int64_t minorStart = std::int64_t(m - m % side) * 65536;
            // The room left in the square is below 2^21 and the step at most 2^16: a 32-bit division.
            std::uint32_t more = std::uint32_t(dir > 0 ? majorStart + side - 1 - major : major - majorStart);
            if (step > 0)
                more = std::min(more, std::uint32_t(minorStart + std::int64_t(side) * 65536 - 1 - minor) /
                                          std::uint32_t(step));
            else if (step < 0)
                more = std::min(more, std::uint32_t(minor - minorStart) / std::uint32_t(-step));
            return std::int32_t(more);
        };
        for (std::int32_t i = 1; i < steps;) {
            const std::int32_t major = major0 + i * dir;
            const std::int64_t minor = minor0 + std::int64_t(i) * step;
            const std::int32_t m = std::int32_t(minor >> 16);
            const std::int32_t x = X ? major : m, y = X ? m : major;
            if (std::uint32_t(x) < width && std::uint32_t(y) < height) {
                if (areas[std::size_t(std::uint32_t(y) / AREA) * areaColumns + std::uint32_t(x) / AREA] != 0) {
                    i += stepsIn(major, minor, m, std::int32_t(AREA)) + 1;
                    continue;
                }
                if (blocks[std::size_t(std::uint32_t(y) / BLOCK) * blockColumns + std::uint32_t(x) / BLOCK] != 0) {
                    i += stepsIn(major, minor, m, std::int32_t(BLOCK)) + 1;
                    continue;
                }
            }
            const std::int32_t besideM = std::int32_t((minor - step) >> 16);
            if (blocked(x, y) && blocked(X ? major : besideM, X ? besideM : major))
                return false;
            ++i;
        }
        return true;
    };
    return majorX ? walk(std::true_type{}) : walk(std::false_type{});
}

bool CNavData::FindNearestFree(MapPos& cell) const
{
    if (m_width == 0 || m_height == 0)
        return false;
    bool clamped = false;
    std::int32_t x = cell.x, y = cell.y;
    if (x < 0) {
        x = 0;
        clamped = true;
    } else if (x >= m_width) {
        x = m_width - 1;
        clamped = true;
    }
    if (y < 0) {
        y = 0;
        clamped = true;
    } else if (y >= m_height) {
        y = m_height - 1;
        clamped = true;
    }
    if (!IsCellBlocked(MapPos(x, y))) {
        cell = MapPos(x, y);
        return clamped;
    }
    // Rings around the cell, at most until one covers the whole grid.
    const std::int32_t maxRing = std::max<std::int32_t>(m_width, m_height);
    for (std::int32_t k = 1; k <= maxRing; ++k) {
        const std::int32_t left = std::max(x - k, 0), right = std::min(x + k, m_width - 1);
        const auto tryCell = [&](std::int32_t cx, std::int32_t cy) {
            if (IsCellBlocked(MapPos(cx, cy)))
                return false;
            cell = MapPos(cx, cy);
            return true;
        };
        if (y - k >= 0)
            for (std::int32_t cx = left; cx <= right; ++cx)
                if (tryCell(cx, y - k))
                    return true;
        if (y + k < m_height)
            for (std::int32_t cx = left; cx <= right; ++cx)
                if (tryCell(cx, y + k))
                    return true;
        const std::int32_t top = std::max(y - k + 1, 0), bottom = std::min(y + k - 1, m_height - 1);
        if (x - k >= 0)
            for (std::int32_t cy = top; cy <= bottom; ++cy)
                if (tryCell(x - k, cy))
                    return true;
        if (x + k < m_width)
            for (std::int32_t cy = top; cy <= bottom; ++cy)
                if (tryCell(x + k, cy))
                    return true;
    }
    // No water anywhere: the cell stays clamped into the grid.
    cell = MapPos(x, y);
    return clamped;
}

void CNavData::SnapToWater(MapPos& p) const
{
    MapPos c = p.ToGrid();
    if (FindNearestFree(c))
        p = c.FromGrid();
}

std::uint32_t CNavData::GetSeaRoom(MapPos p) const
{
    const MapPos c = p.ToGrid();
    if (IsCellBlocked(c))
        return 0;
    const std::int32_t x = c.x, y = c.y;
    std::int32_t left = x, right = x, top = y, bottom = y;
    for (std::uint32_t i = 1; i <= 29; ++i) {
        left = std::max(left - 1, 0);
        top = std::max(top - 1, 0);
        right = std::min(right + 1, m_width - 1);
        bottom = std::min(bottom + 1, m_height - 1);
        if (IsCellBlocked(MapPos(left, y)) || IsCellBlocked(MapPos(right, y)) || IsCellBlocked(MapPos(x, top)) ||
            IsCellBlocked(MapPos(x, bottom)))
            return 4 * i * i;
        if (IsCellBlocked(MapPos(left, top)) || IsCellBlocked(MapPos(right, bottom)) ||
            IsCellBlocked(MapPos(right, top)) || IsCellBlocked(MapPos(left, bottom)))
            return 8 * i * i;
    }
    return OPEN_SEA_ROOM;
}

MapPos CNavData::GetNodeByIndex(std::uint32_t i) const
{
    if (m_nodeCapacity == 0)
        return MapPos(4864, 3840);
    return m_nodePos[i % m_nodeCapacity];
}

// ---- routes --------------------------------------------------------------------------------

const CNavData::SSight& CNavData::NodesInSight(MapPos cell) const
{
    if (m_sights == nullptr)
        m_sights = std::make_shared<SSights>();
    SSights& sights = *m_sights;
    const auto known = std::find(sights.cells.begin(), sights.cells.end(), cell);
    if (known != sights.cells.end())
        return sights.entries[std::size_t(known - sights.cells.begin())];
    // The room for all entries is taken at once: an answer stays where it is until SIGHT_CACHE
    // further cells have been worked out; then its entry is the next to be used again.
    SSight* slot;
    if (sights.entries.size() < SIGHT_CACHE) {
        sights.entries.reserve(SIGHT_CACHE);
        sights.cells.reserve(SIGHT_CACHE);
        slot = &sights.entries.emplace_back();
        sights.cells.push_back(cell);
    } else {
        slot = &sights.entries[sights.next];
        sights.cells[sights.next] = cell;
        sights.next = (sights.next + 1) % SIGHT_CACHE;
        slot->nodes.clear();
    }
    SSight& sight = *slot;
    sight.cell = cell;
    const std::uint16_t n = m_nodeCapacity;
    for (std::uint16_t k = 0; k < n; ++k) {
        const MapPos node = m_nodePos[k];
        if (IsLineFree(node, cell))
            sight.nodes.push_back({k, CellDistance(cell, node)});
    }
    sight.reach.assign(n, SReach());
    std::uint64_t greatest = 0;
    for (std::uint16_t k = 0; k < n; ++k) {
        const SEntry* row = &m_table[std::size_t(k) * n];
        SReach& r = sight.reach[k];
        r.least = UINT64_MAX;
        for (const SSighted& g : sight.nodes) {
            const std::uint64_t length = std::uint64_t(row[g.node].distance) + std::uint32_t(g.distance);
            if (length < r.least) {
                r.least = length;
                r.goal = g.node;
            }
            r.greatest = std::max(r.greatest, length);
        }
        greatest = std::max(greatest, r.greatest);
    }
    // A line between two cells (16-bit coordinates) is shorter than 2^17.
    sight.narrow = greatest + 0x20000u < 0x7fffffffu;
    sight.byLeast.clear();
    if (sight.narrow && !sight.nodes.empty()) {
        // Every node has a goal, and its least length fits 32 bits.
        for (std::uint16_t k = 0; k < n; ++k) {
            const std::uint32_t least = std::uint32_t(sight.reach[k].least);
            const MapPos node = m_nodePos[k];
            sight.byLeast.push_back(
                {std::int32_t(least) - CellDistance(node, cell), least, node, k, sight.reach[k].goal});
        }
        std::stable_sort(sight.byLeast.begin(), sight.byLeast.end(),
                         [](const SRanked& a, const SRanked& b) { return a.least < b.least; });
    }
    return sight;
}

void CNavData::FindNearestNodes(MapPos from, MapPos to, std::uint16_t& startNode, std::uint16_t& goalNode) const
{
    startNode = goalNode = NO_NODE;
    const std::uint16_t n = m_nodeCapacity;
    const SSight& goals = NodesInSight(to);
    // The cost of a start node s and a goal node g is the 32-bit sum of the line from the start
    // cell to s, the table from s to g and the line from g to the goal cell; the least cost wins,
    // and of equal costs the lowest s, then the lowest g. Each node as the start has its best
    // goal; the start nodes are then tried cheapest first, and the first one in sight of the
    // start cell wins without a line test for the others. The start cells are mostly points at
    // sea, met once.
    //
    // A candidate is one 64-bit key: its cost (shifted by 2^31, so that the keys order as the
    // signed costs do) above its node above its goal. Nodes are distinct, so the keys order as
    // cost, then node, and the smallest key is the next to be tried.
    const auto key = [](std::int32_t cost, std::uint16_t node, std::uint16_t goal) {
        return (std::uint64_t(std::uint32_t(cost) ^ 0x80000000u) << 32) | (std::uint64_t(node) << 16) | goal;
    };
    // The key of start node k; false when k has no goal.
    const auto candidate = [&](std::uint16_t k, std::uint64_t& out) {
        const SReach& r = goals.reach[k];
        if (r.goal == NO_NODE)
            return false;
        const std::uint32_t distance = std::uint32_t(CellDistance(from, m_nodePos[k]));
        if (distance + r.greatest < 0x7fffffffu) {
            out = key(std::int32_t(distance + r.least), k, r.goal);
            return true;
        }
        // Sums that may pass 31 bits: each one as the 32-bit cost has it.
        const SEntry* row = &m_table[std::size_t(k) * n];
        std::int32_t best = 0x7fffffff;
        std::uint16_t goal = NO_NODE;
        for (const SSighted& g : goals.nodes) {
            const std::int32_t cost = std::int32_t(distance + row[g.node].distance + std::uint32_t(g.distance));
            if (cost < best) {
                best = cost;
                goal = g.node;
            }
        }
        if (goal == NO_NODE)
            return false;
        out = key(best, k, goal);
        return true;
    };
    const auto tryStart = [&](std::uint64_t c) {
        const std::uint16_t node = std::uint16_t(c >> 16);
        if (!IsLineFree(from, m_nodePos[node]))
            return false;
        startNode = node;
        goalNode = std::uint16_t(c);
        return true;
    };
    if (goals.nodes.empty())
        return;

    // Mostly one of the few cheapest is in sight: the FIRST cheapest keys from lowest on are kept
    // in order and tried; when none of them is in sight, the next FIRST from just past the last
    // one tried. Where every sum of the goal cell's table lengths and a line stays in 31 bits,
    // a node's cost is its line plus its least length.
    constexpr int FIRST = 8;
    std::uint64_t first[FIRST];
    int kept = 0;
    std::uint64_t lowest = 0;
    const auto keep = [&](std::uint64_t c) {
        if (c < lowest || (kept == FIRST && c > first[FIRST - 1]))
            return;
        int at = kept < FIRST ? kept++ : FIRST - 1;
        for (; at > 0 && first[at - 1] > c; --at)
            first[at] = first[at - 1];
        first[at] = c;
    };
    // The start cell's line to the goal cell, less the rounding of the three lines.
    const std::int64_t direct = std::int64_t(CellDistance(from, goals.cell)) - 1;
    for (;;) {
        kept = 0;
        if (goals.narrow) {
            // In the order of their least lengths: once a node's least length alone passes the cost
            // of the last key kept (while fewer are kept, no cost passes it), so does every further
            // node's cost. A node whose bound by its excess passes it is passed over, and so is one
            // whose line passes the room left by its least length, without the square root.
            std::int64_t last = INT32_MAX;
            for (const SRanked& r : goals.byLeast) {
                if (r.least > last)
                    break;
                if (direct + r.excess > last)
                    continue;
                // The rounded line passes the room exactly when its square passes (room + 1/2)^2,
                // that is room^2 + room in whole numbers.
                const std::int64_t dx = std::int32_t(from.x) - r.pos.x, dy = std::int32_t(from.y) - r.pos.y;
                const std::int64_t room = last - r.least;
                if (dx * dx + dy * dy > room * room + room)
                    continue;
                keep(key(std::int32_t(std::uint32_t(CellDistance(from, r.pos)) + r.least), r.node, r.goal));
                if (kept == FIRST)
                    last = std::int64_t(std::uint32_t(first[FIRST - 1] >> 32 ^ 0x80000000u));
            }
        } else {
            for (std::uint16_t k = 0; k < n; ++k)
                if (std::uint64_t c; candidate(k, c))
                    keep(c);
        }
        for (int i = 0; i < kept; ++i)
            if (tryStart(first[i]))
                return;
        if (kept < FIRST)
            return;
        lowest = first[FIRST - 1] + 1;
    }
}

void CNavData::RoundCorner(MapPos a, MapPos b, MapPos c, CPosList& out)
{
    const float m1x = (float(a.x) + float(b.x)) / 2.0f, m1y = (float(a.y) + float(b.y)) / 2.0f;
    const float m2x = (float(b.x) + float(c.x)) / 2.0f, m2y = (float(b.y) + float(c.y)) / 2.0f;
    const float d1x = float(b.x) - m1x, d1y = float(b.y) - m1y;
    const float d2x = m2x - float(b.x), d2y = m2y - float(b.y);
    const double len1 = std::sqrt(double(d1x) * d1x + double(d1y) * d1y);
    const double len2 = std::sqrt(double(d2x) * d2x + double(d2y) * d2y);
    if (len1 == 0.0 || len2 == 0.0)
        return;
    constexpr double DEGREES = 57.29577951308239;
    const double angle = 180.0 - std::acos(d1x / len1) * DEGREES - std::acos(d2x / len2) * DEGREES;
    if (std::fabs(angle) < 0.5) {
        out.Add(b);
        return;
    }
    const double r = std::min(std::fabs(angle) / 180.0 * (len1 < len2 ? len1 : len2), 10.0);
    const auto offsets = [r](float dx, float dy, double& ox, double& oy) {
        if (dx == 0.0f) {
            ox = 0.0;
            oy = r;
            return;
        }
        const double s = double(dy) / double(dx);
        ox = std::sqrt(r * r / (1.0 + s * s));
        const double rest = r * r - ox * ox;
        oy = rest < 0.0 ? 0.0 : std::sqrt(rest);
    };
    double ox1, oy1, ox2, oy2;
    offsets(d1x, d1y, ox1, oy1);
    offsets(d2x, d2y, ox2, oy2);
    const auto place = [&b](float mx, float my, double ox, double oy) {
        const double px = mx > float(b.x) ? b.x + ox : b.x - ox;
        const double py = my > float(b.y) ? b.y + oy : b.y - oy;
        return MapPos(std::int32_t(px + 0.5), std::int32_t(py + 0.5));
    };
    const MapPos p1 = place(m1x, m1y, ox1, oy1);
    const MapPos p2 = place(m2x, m2y, ox2, oy2);
    out.Add(p1);
    if (!(p2 == p1))
        out.Add(p2);
}

void CNavData::FollowNodes(std::uint16_t s, std::uint16_t g, CPosList& out) const
{
    // A consistent table reaches g in fewer than n steps; a damaged one must not loop.
    for (std::uint32_t steps = 0; s != g && steps < m_nodeCapacity; ++steps) {
        const std::uint16_t next = GetEntry(s, g).next;
        RoundCorner(out.Back(), m_nodePos[s].FromGrid(), m_nodePos[next].FromGrid(), out);
        s = next;
    }
}

std::uint16_t CNavData::FindPathBetween(MapPos from, MapPos to, CPosList& out)
{
    AddPathBetween(from, to, out);
    return out.ShrinkToFit();
}

CPosList* CNavData::NewPathBetween(MapPos from, MapPos to)
{
    if (m_routeScratch.Capacity() < ROUTE_CAPACITY)
        m_routeScratch = CPosList(ROUTE_CAPACITY);
    m_routeScratch.SetLength(0);
    AddPathBetween(from, to, m_routeScratch);
    return new CPosList(m_routeScratch.Data(), m_routeScratch.Length());
}

void CNavData::AddPathBetween(MapPos from, MapPos to, CPosList& out)
{
    MapPos f = from.ToGrid(), t = to.ToGrid();
    out.Add(from);
    if (FindNearestFree(f))
        out.Add(f.FromGrid());
    const bool goalMoved = FindNearestFree(t);
    if (IsLineFree(f, t)) {
        if (goalMoved)
            out.Add(t.FromGrid());
    } else {
        std::uint16_t s, g;
        FindNearestNodes(f, t, s, g);
        if (s < m_nodeCapacity && g < m_nodeCapacity) {
            if (s != g && f == m_nodePos[s])
                s = GetEntry(s, g).next;
            FollowNodes(s, g, out);
            if (goalMoved) {
                RoundCorner(out.Back(), m_nodePos[g].FromGrid(), t.FromGrid(), out);
                out.Add(t.FromGrid());
            } else {
                RoundCorner(out.Back(), m_nodePos[g].FromGrid(), to, out);
            }
        }
    }
    out.Add(to);
    out.RemoveDuplicates();
}

std::uint16_t CNavData::FindPathVia(const CPosList& points, CPosList& out)
{
    if (points.Length() < 2) {
        out.Free();
        return 0;
    }
    out.Add(points[0]);
    MapPos cur = points[0].ToGrid();
    if (FindNearestFree(cur))
        out.Add(cur.FromGrid());
    for (std::uint16_t b = 1; b < points.Length(); ++b) {
        const MapPos prev = cur;
        cur = points[b].ToGrid();
        FindNearestFree(cur);
        if (!IsLineFree(prev, cur)) {
            std::uint16_t s, g;
            FindNearestNodes(prev, cur, s, g);
            if (s < m_nodeCapacity && g < m_nodeCapacity) {
                FollowNodes(s, g, out);
                RoundCorner(out.Back(), m_nodePos[g].FromGrid(), cur.FromGrid(), out);
            }
        }
        out.Add(cur.FromGrid());
    }
    out.RemoveDuplicates();
    return out.ShrinkToFit();
}

bool CNavData::FindPath(const CPosList& points, CPosList*& out, CStadtHandle& startTown, CStadtHandle& goalTown)
{
    out = nullptr;
    if (points.Length() == 0)
        return false;
    if (points.Length() == 1) {
        out = new CPosList(1);
        out->Add(points[0]);
        return true;
    }
    if (points.Length() == 2) {
        const bool fromTown = FindTownAt(points[0], startTown);
        const bool toTown = FindTownAt(points[1], goalTown);
        if (fromTown && toTown) {
            out = GetTownRoute(startTown.GetSlotIndex(), goalTown.GetSlotIndex());
            if (out == nullptr)
                out = CreateTownRoute(startTown.GetSlotIndex(), goalTown.GetSlotIndex(), points[0], points[1]);
            return false;
        }
        out = NewPathBetween(points[0], points[1]);
        return true;
    }
    out = new CPosList(ROUTE_CAPACITY);
    FindPathVia(points, *out);
    return true;
}

void CNavData::CalcRoutePoint(MapPos from, MapPos to, std::uint8_t percent, MapPos& out)
{
    if (percent == 0) {
        out = from;
        return;
    }
    if (percent >= 100) {
        out = to;
        return;
    }
    CPosList own;
    const CPosList* route = nullptr;
    CStadtHandle a, b;
    if (FindTownAt(from, a) && FindTownAt(to, b)) {
        route = GetTownRoute(a.GetSlotIndex(), b.GetSlotIndex());
        if (route == nullptr)
            route = CreateTownRoute(a.GetSlotIndex(), b.GetSlotIndex(), from, to);
        if (route == nullptr) {
            own.Add(from);
            own.Add(to);
            route = &own;
        }
    } else {
        own = CPosList(ROUTE_CAPACITY);
        FindPathBetween(from, to, own);
        route = &own;
    }
    out = to;
    std::int64_t total = 0;
    for (std::uint16_t i = 1; i < route->Length(); ++i)
        total += std::int64_t(IntegerSqrt(std::uint64_t(std::int64_t((*route)[i - 1].SquaredDistance((*route)[i])))));
    std::int64_t c = std::int64_t(percent) * total / 100;
    for (std::uint16_t i = 1; i < route->Length(); ++i) {
        const MapPos p = (*route)[i - 1], q = (*route)[i];
        const std::int64_t d = std::int64_t(IntegerSqrt(std::uint64_t(std::int64_t(p.SquaredDistance(q)))));
        if (c >= d) {
            c -= d;
            continue;
        }
        out = MapPos(std::int32_t(p.x + c * (q.x - p.x) / d), std::int32_t(p.y + (q.y - p.y) * c / d));
        SnapToWater(out);
        return;
    }
}

// ---- towns ---------------------------------------------------------------------------------

bool CNavData::FindTownAt(MapPos p, CStadtHandle& town) const
{
    NTownLocator::STown t;
    const bool found = NTownLocator::FindAt(p, t);
    town = found ? t.handle : CStadtHandle();
    return found;
}

CPosList* CNavData::GetTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot) const
{
    if (fromSlot >= m_cacheDimension || toSlot >= m_cacheDimension)
        return nullptr;
    return m_routeCache[std::size_t(fromSlot) * m_cacheDimension + toSlot].get();
}

CPosList* CNavData::CreateTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot, MapPos fromPos, MapPos toPos)
{
    if (fromSlot >= m_cacheDimension || toSlot >= m_cacheDimension)
        return nullptr;
    auto& entry = m_routeCache[std::size_t(fromSlot) * m_cacheDimension + toSlot];
    if (entry)
        return nullptr;
    entry.reset(NewTownRoute(fromPos, toPos));
    return entry.get();
}

CPosList* CNavData::NewTownRoute(MapPos from, MapPos to)
{
    if (m_knownRoutes == nullptr)
        return NewPathBetween(from, to);
    auto& known = m_knownRoutes->routes;
    const std::uint64_t key = from.Packed() | std::uint64_t(to.Packed()) << 32;
    if (const auto it = known.find(key); it != known.end())
        return new CPosList(it->second.data(), std::uint16_t(it->second.size()));
    std::unique_ptr<CPosList> route(NewPathBetween(from, to));
    if (known.size() < SKnownRoutes::MOST) {
        try {
            known.emplace(key, std::vector<MapPos>(route->Data(), route->Data() + route->Length()));
        } catch (const std::bad_alloc&) {
            // Not kept: the next load searches it again.
        }
    }
    return route.release();
}

CPosList* CNavData::GetOrCreateTownRoute(std::uint16_t fromSlot, std::uint16_t toSlot)
{
    if (fromSlot >= m_cacheDimension || toSlot >= m_cacheDimension)
        return nullptr;
    if (CPosList* cached = GetTownRoute(fromSlot, toSlot))
        return cached;
    int fromCount = 0, toCount = 0;
    MapPos fromPos, toPos;
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        if (t.handle.GetSlotIndex() == fromSlot) {
            ++fromCount;
            fromPos = t.pos;
        }
        if (t.handle.GetSlotIndex() == toSlot) {
            ++toCount;
            toPos = t.pos;
        }
        return true;
    });
    if (fromCount != 1 || toCount != 1)
        return nullptr;
    return CreateTownRoute(fromSlot, toSlot, fromPos, toPos);
}
