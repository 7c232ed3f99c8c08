/*
 * Divides a town's buildable cells into a free part and three held parts that are opened level by
 * level. Build counts the buildable cells and hands out the zones in three scans whose directions
 * depend on the sea side and the battlefield. ReleaseNextLevel then frees one zone per call, and
 * IsHeld and MarkHeld report what is still closed. The level, sea side and zones are saved, so a
 * loaded town continues without a new Build.
 */
#include "Simulation/Towns/CExpansionZones.h"

#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CHouseMap.h"

#include <vector>

namespace {
constexpr int W = CHouseMap::W;
constexpr int H = CHouseMap::H;

// The cells of one scan order.
enum EScan { XP, XM, YP, YM, Q1, Q1R, Q2, Q2R };

// Lists every cell index once in the order given. Cells are stored by column (x * H + y), so XP is
// plain index order and XM its exact reverse, with y descending too.
std::vector<int> ScanOrder(EScan scan)
{
    std::vector<int> cells;
    cells.reserve(CHouseMap::CELLS);
    switch (scan) {
    case XP:
        for (int i = 0; i < CHouseMap::CELLS; ++i)
            cells.push_back(i);
        break;
    case XM:
        for (int i = CHouseMap::CELLS - 1; i >= 0; --i)
            cells.push_back(i);
        break;
    case YP:
    case YM:
        for (int n = 0; n < H; ++n) {
            const int y = scan == YP ? n : H - 1 - n;
            for (int x = 0; x < W; ++x)
                cells.push_back(x * H + y);
        }
        break;
    default: {
        // Lines of equal v = x + (y + 1) / 2 (0..240) or equal u = x - y / 2 (-112..127), each
        // taken by y ascending.
        const bool alongV = scan == Q1 || scan == Q1R;
        const bool reverse = scan == Q1R || scan == Q2R;
        const int lo = alongV ? 0 : -112, hi = alongV ? 240 : 127;
        for (int n = 0; n <= hi - lo; ++n) {
            const int line = reverse ? hi - n : lo + n;
            for (int y = 0; y < H; ++y) {
                // Solves the line's equation for x: on v = 10 at y = 3, x = 10 - 2 = 8. Lines also
                // run past the map's edges, hence the range test.
                const int x = alongV ? line - (y + 1) / 2 : line + y / 2;
                if (x >= 0 && x < W)
                    cells.push_back(x * H + y);
            }
        }
        break;
    }
    }
    return cells;
}

// Turns the first n cells of value from into to, in scan order. Cells of another value are passed
// over and do not count towards n.
void Scan(std::uint8_t* zones, EScan order, std::uint8_t from, std::uint8_t to, int n)
{
    int changed = 0;
    for (const int c : ScanOrder(order)) {
        if (zones[c] != from)
            continue;
        if (changed >= n)
            return;
        zones[c] = to;
        ++changed;
    }
}
}  // namespace

void CExpansionZones::Build(const CHouseMap& map)
{
    m_level = 0;
    m_seaSide = map.seaSide;
    int a = 0;
    for (int i = 0; i < CELLS; ++i) {
        const std::uint8_t cell = map.GetCell(i);
        // Buildable are the low-nibble values 0, 2 and 4. All such cells start in zone 3, and the
        // scans move them on from there.
        const bool buildable = (cell & 0x0f) <= 5 && (cell & 1) == 0;
        m_zones[i] = buildable ? 3 : 0;
        a += buildable;
    }
    // With 103 buildable cells h is 51 and q is 25, which ends as 25 free, 26 in zone 1, 25 in
    // zone 2 and 27 in zone 3.
    const int h = a / 2, q = a / 4;
    const SMapPos b = map.battlefield;
    const int bv = b.x + (b.y + 1) / 2;
    // Each of the four half scans starts on the side away from the battlefield, so zone 1 and the
    // free cells taken from it lie there.
    const EScan xHalf = b.x <= 64 ? XM : XP;
    const EScan q1Half = bv < 122 ? Q1R : Q1;
    const EScan yHalf = b.y < 114 ? YM : YP;
    const EScan q2Half = 2 * b.x < b.y ? Q2R : Q2;
    struct SRow {
        EScan toOne, toTwo, oneToZero;
    };
    const SRow rows[8] = {{xHalf, YM, YP}, {q1Half, Q2, Q2R}, {yHalf, XP, XM}, {q2Half, Q1, Q1R},
                          {xHalf, YP, YM}, {q1Half, Q2R, Q2}, {yHalf, XM, XP}, {q2Half, Q1R, Q1}};
    // Only sea sides 0-7 have a row; for other values every buildable cell becomes free at once.
    if (m_seaSide > 7) {
        Scan(m_zones, XP, 3, 0, a);
        return;
    }
    const SRow& r = rows[m_seaSide];
    // The order matters: the second scan finds only the cells the first left at 3, and the third
    // frees a quarter out of zone 1, starting from the end opposite to the second.
    Scan(m_zones, r.toOne, 3, 1, h);
    Scan(m_zones, r.toTwo, 3, 2, q);
    Scan(m_zones, r.oneToZero, 1, 0, q);
}

void CExpansionZones::ReleaseNextLevel()
{
    // Raised before the comparison, so the first call after Build frees zone 1. After the third
    // call no held cells remain.
    ++m_level;
    for (auto& z : m_zones)
        if (z == m_level)
            z = 0;
}

bool CExpansionZones::IsHeld(int x, int y) const
{
    const int i = CHouseMap::Index(x, y);
    return i >= 0 && m_zones[i] != 0;
}

void CExpansionZones::MarkHeld(std::uint8_t* mask) const
{
    // Only sets entries and clears none, so marks already in the mask stay. The mask must have
    // CELLS entries.
    for (int i = 0; i < CELLS; ++i)
        if (m_zones[i] != 0)
            mask[i] = 1;
}

// The level, the sea side and the zone of every cell; a block too short for all of it is refused
// before anything is read.
template <class V>
void CExpansionZones::Fields(V& v)
{
    // Two single bytes plus the zones, 28930 in all; m_spare is not saved.
    v.Room(2 + CELLS, CMemStream::MODULE, CMemStream::SHORT_STREAM);
    v.U8(m_level);
    v.U8(m_seaSide);
    v.Bytes(m_zones);
}

template void CExpansionZones::Fields(CFieldWriter&);
template void CExpansionZones::Fields(CFieldReader&);

void CExpansionZones::Write(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CExpansionZones::Read(CMemStream& s)
{
    ReadFields(s, NSaveFields::NEWEST, *this);
}
