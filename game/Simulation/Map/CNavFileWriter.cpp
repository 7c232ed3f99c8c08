/*
 * Builds navigation data in memory, as a bit grid of blocked cells plus a list of nodes, and turns
 * it into little-endian file contents. ComputeTable loads the current contents into a CNavData, so
 * that its cell and line tests decide which nodes are joined, and then finds the shortest chains
 * between them. Adding a node or setting junctions empties the table, so ComputeTable has to run
 * after those calls and before WriteFiles.
 */
#include "Simulation/Map/CNavFileWriter.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

void PutU16(std::string& out, std::uint16_t v)
{
    // The low byte goes first whatever the host's byte order, so 0x1234 becomes 34 12.
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    // The span only views the string, which must outlive it unchanged; ComputeTable therefore
    // keeps its strings in named locals.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// Cells are packed eight to a byte with no padding between rows, and the + 7 rounds the total up:
// 10 x 3 cells are 30 bits in 4 bytes. Widening the width first keeps the product from overflowing
// int.
CNavFileWriter::CNavFileWriter(std::uint16_t width, std::uint16_t height)
    : m_width(width), m_height(height), m_bits((std::size_t(width) * height + 7) / 8, 0)
{
}

void CNavFileWriter::SetBlocked(std::int32_t x, std::int32_t y, bool blocked)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const std::size_t bit = std::size_t(x) + std::size_t(m_width) * std::size_t(y);
    // The highest bit of a byte is its first cell. With a width of 10, cell (3, 1) is bit 13,
    // which gives byte 1 and mask 0x80 >> 5 = 0x04.
    const std::uint8_t mask = std::uint8_t(0x80 >> (bit & 7));
    if (blocked)
        m_bits[bit >> 3] |= mask;
    else
        m_bits[bit >> 3] &= std::uint8_t(~mask);
}

void CNavFileWriter::BlockRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x)
            SetBlocked(x, y);
}

bool CNavFileWriter::IsBlocked(std::int32_t x, std::int32_t y) const
{
    // Cells outside the grid read as blocked, although SetBlocked ignores them.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return true;
    const std::size_t bit = std::size_t(x) + std::size_t(m_width) * std::size_t(y);
    return (m_bits[bit >> 3] & (0x80 >> (bit & 7))) != 0;
}

std::uint16_t CNavFileWriter::AddNode(MapPos cell)
{
    m_nodes.push_back(cell);
    // The table has n x n entries, so it no longer fits the node list; WriteFiles refuses until it
    // is computed again.
    m_table.clear();
    return std::uint16_t(m_nodes.size() - 1);
}

void CNavFileWriter::SetJunctions(std::string bytes)
{
    m_junctions = std::move(bytes);
    m_table.clear();
}

void CNavFileWriter::ComputeTable()
{
    const std::size_t n = m_nodes.size();
    // The line test of the game itself, over this grid and junction table.
    m_table.assign(n * n, {});
    // The zeroed entries already give the table its full size, so the loader gets a table matching
    // the node count before any distance is known.
    const std::string matrix = MatrixBytes(), nodes = NodeBytes(), table = TableBytes();
    CNavData nav;
    if (!nav.LoadFromBytes({Bytes(matrix), Bytes(nodes), Bytes(table), Bytes(m_junctions), !m_junctions.empty()}))
        throw std::runtime_error("navigation grid: " + CNavData::LastError());
    for (std::size_t i = 0; i < n; ++i)
        if (nav.IsCellBlocked(m_nodes[i]))
            throw std::runtime_error("node " + std::to_string(i) + " lies on land");

    constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::uint64_t> dist(n * n, NONE);
    std::vector<std::uint16_t> next(n * n, 0);
    for (std::size_t s = 0; s < n; ++s) {
        for (std::size_t g = 0; g < n; ++g) {
            if (s == g) {
                dist[s * n + g] = 0;
                next[s * n + g] = std::uint16_t(g);
            } else if (nav.IsLineFree(m_nodes[s], m_nodes[g])) {
                const double dx = double(m_nodes[s].x) - m_nodes[g].x, dy = double(m_nodes[s].y) - m_nodes[g].y;
                // Distances are rounded to the nearest whole cell: a step of (2, 2) is 2.83 and is
                // stored as 3.
                dist[s * n + g] = std::uint64_t(std::sqrt(dx * dx + dy * dy) + 0.5);
                next[s * n + g] = std::uint16_t(g);
            }
        }
    }
    // Floyd-Warshall: k must be the outermost loop, so that each pass builds on the best ways
    // through all earlier nodes.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t s = 0; s < n; ++s) {
            // NONE is the largest 64-bit value; adding to it would wrap to a small sum and look
            // like a short way.
            if (dist[s * n + k] == NONE)
                continue;
            for (std::size_t g = 0; g < n; ++g) {
                if (dist[k * n + g] == NONE)
                    continue;
                const std::uint64_t via = dist[s * n + k] + dist[k * n + g];
                // The strict comparison keeps the way found first when two cost the same, so a
                // direct line wins a tie.
                if (via < dist[s * n + g]) {
                    dist[s * n + g] = via;
                    // The first hop towards g is the first hop towards k. If 0-1 and 1-2 are free
                    // but 0-2 is not, next for 0 to 2 becomes 1.
                    next[s * n + g] = next[s * n + k];
                }
            }
        }
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t g = 0; g < n; ++g) {
            if (dist[s * n + g] == NONE)
                throw std::runtime_error("no free way from node " + std::to_string(s) + " to node " +
                                         std::to_string(g));
            m_table[s * n + g] = {std::uint32_t(dist[s * n + g]), next[s * n + g]};
        }
}

std::string CNavFileWriter::MatrixBytes() const
{
    std::string out;
    PutU16(out, m_width);
    PutU16(out, m_height);
    out.append(reinterpret_cast<const char*>(m_bits.data()), m_bits.size());
    return out;
}

std::string CNavFileWriter::NodeBytes() const
{
    std::string out;
    PutU16(out, std::uint16_t(m_nodes.size()));
    PutU16(out, 0);
    for (const MapPos& p : m_nodes) {
        PutU16(out, std::uint16_t(p.x));
        PutU16(out, std::uint16_t(p.y));
    }
    return out;
}

std::string CNavFileWriter::TableBytes() const
{
    std::string out;
    // An entry takes 6 bytes, written field by field so that no struct padding reaches the file.
    // Rows are start nodes, columns are goals.
    out.reserve(m_table.size() * 6);
    for (const CNavData::SEntry& e : m_table) {
        PutU32(out, e.distance);
        PutU16(out, e.next);
    }
    return out;
}

std::string CNavFileWriter::JunctionBytes(std::uint8_t cols, std::uint8_t rows, std::uint32_t rowSize,
                                          const std::vector<std::uint8_t>& table)
{
    std::string out;
    out.push_back(char(cols));
    out.push_back(char(rows));
    PutU32(out, rowSize);
    out.append(reinterpret_cast<const char*>(table.data()), table.size());
    return out;
}

void CNavFileWriter::WriteFiles(const std::filesystem::path& folder) const
{
    // Comparing sizes catches a table emptied by AddNode or SetJunctions.
    if (m_table.size() != m_nodes.size() * m_nodes.size())
        throw std::runtime_error("the next-node table has not been computed");
    WriteFile(folder / "NavData" / "nav_matrix.dat", MatrixBytes());
    WriteFile(folder / "NavData" / "nav_vec.dat", NodeBytes());
    WriteFile(folder / "NavData" / "matrix_int.dat", TableBytes());
    // A junction file left from an earlier run would not belong to this data; remove does not fail
    // when there is none.
    if (!m_junctions.empty())
        WriteFile(folder / "NavData" / "nav_junctions.dat", m_junctions);
    else
        std::filesystem::remove(folder / "NavData" / "nav_junctions.dat");
}
