/*
 * Holds a town's ground as one byte per cell, with the sites and gates beside it, and changes or
 * searches it for buildings, streets, trees and paths. The low four bits of a byte are the kind,
 * bit 4 is a separate flag and the top three bits count street use. Footprints lie along the
 * diagonals of a staggered grid, so most walks go by the step functions. Changes raise dirty bits;
 * the mask makers and ExportWalkGrid clear the bit of what they have just produced. A layout is
 * read into a copy, and after that the gates are marked again.
 */
#include "Simulation/Towns/CHouseMap.h"

#include "Simulation/CArchiveFile.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/CWalkGrid.h"
#include "Simulation/Towns/ITownLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Cells are stored column by column, 226 rows to a column, so the neighbour above or below in the
// same column is one index away.
int XOf(int i)
{
    return i / CHouseMap::H;
}
int YOf(int i)
{
    return i % CHouseMap::H;
}
// The column height is even, so the parity of the index is also the parity of the row.
bool Odd(int i)
{
    return (i & 1) != 0;
}

// An unset position of 255 fails here, since it lies beyond both the columns and the rows.
bool ValidPos(const SMapPos& p)
{
    return p.x < CHouseMap::W && p.y < CHouseMap::H;
}

// Raw index steps of the staggered grid (no edge test), as the formulas of the grid use them.
int RawNE(int i)
{
    // Odd rows lie half a cell to the right, so their northeast neighbour is in the next column:
    // (10, 21) is index 2281, and + 225 gives 2506, which is (11, 20). From an even row the
    // neighbour is in the same column.
    return Odd(i) ? i + 225 : i - 1;
}
int RawNW(int i)
{
    return Odd(i) ? i - 1 : i - 227;
}
int RawSE(int i)
{
    return Odd(i) ? i + 227 : i + 1;
}
int RawSW(int i)
{
    return Odd(i) ? i + 1 : i - 225;
}
// The four sides of a ring walked around a cell, in this order.
int (*const kRingSteps[4])(int) = {RawNW, RawNE, RawSE, RawSW};

}  // namespace

// The checked steps return -1 outside the grid and also accept -1, so a walk may go on stepping
// after it has left the grid and needs to test only the result.
int CHouseMap::StepNE(int i)
{
    if (!In(i))
        return -1;
    const int x = XOf(i), y = YOf(i);
    return Index(x + (y & 1), y - 1);
}
int CHouseMap::StepNW(int i)
{
    if (!In(i))
        return -1;
    const int x = XOf(i), y = YOf(i);
    return Index(x - ((y & 1) == 0 ? 1 : 0), y - 1);
}
int CHouseMap::StepSE(int i)
{
    if (!In(i))
        return -1;
    const int x = XOf(i), y = YOf(i);
    return Index(x + (y & 1), y + 1);
}
int CHouseMap::StepSW(int i)
{
    if (!In(i))
        return -1;
    const int x = XOf(i), y = YOf(i);
    return Index(x - ((y & 1) == 0 ? 1 : 0), y + 1);
}

CHouseMap::CHouseMap()
{
    std::memset(m_grid, 0, sizeof m_grid);
    ClearBitSets();
    for (auto& p : plagueSites)
        p = SMapPos{};
    for (auto& p : towerSites)
        p = SMapPos{};
}

void CHouseMap::ClearBitSets()
{
    std::memset(m_treeBits, 0, sizeof m_treeBits);
    std::memset(m_squareBits, 0, sizeof m_squareBits);
}

// An empty result means that the town has no name; LoadLayout then goes straight to the built-in
// layout.
std::string CHouseMap::LayoutFileName(unsigned townIndex)
{
    const char* name = NTownData::GetTownName(townIndex);
    if (name == nullptr)
        return std::string();
    return std::string("towns\\") + name + "_Stadtplatz.tow";
}

void CHouseMap::LoadLayout(unsigned townIndex, const CTownDataList* towns)
{
    bool loaded = false;
    const std::string name = LayoutFileName(townIndex);
    CArchiveFile file;
    if (!name.empty() && file.Open(name.c_str())) {
        try {
            std::vector<std::uint8_t> bytes(file.Length());
            const std::uint32_t n = file.Read(bytes.data(), std::uint32_t(bytes.size()));
            CMemStream stream(static_cast<const std::uint8_t*>(bytes.data()), n);
            Read(stream);
            // Set only after the whole layout has been read, so a file that is refused or too
            // large for memory ends in the built-in layout below.
            loaded = true;
        } catch (const CLoadExeption&) {
        } catch (const std::bad_alloc&) {
        }
        file.Close();
    }
    if (!loaded) {
        MakeDefaultGrid();
        MakeDefaultSites(true, townIndex, towns);
        // Every read of a map block marks the gates; the built-in layout gets them too, so that a
        // saved and loaded town keeps its grid.
        MarkGates();
    }
    // A new layout makes everything derived from the map out of date. The failed-search flag that
    // the file carries is dropped as well, so that FindPlot looks again.
    m_dirty = 0xff;
    siteSearchFailed = 0;
}

void CHouseMap::MakeDefaultGrid()
{
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            std::uint8_t k = OUTSIDE;
            // The tests run from the edge inwards, and each relies on the earlier ones having
            // taken the outer cells.
            if (x == 0 || x == 127 || y < 2 || y > 223)
                k = OUTSIDE;
            else if (x <= 4 || x >= 123)
                k = OPEN;
            else if (y < 16 || y > 219)
                k = OPEN;
            else if (x == 5)
                k = (y & 1) ? PLOT : OPEN;
            else if (x == 122)
                k = (y & 1) ? OPEN : PLOT;
            else
                k = y >= 17 ? PLOT : OPEN;
            m_grid[x * H + y] = k;
        }
    }
    m_dirty = 0xff;
}

// Without positions, every site is set to 255, which the position tests treat as absent. Without
// town data both sides become 255 too.
void CHouseMap::MakeDefaultSites(bool positions, unsigned townIndex, const CTownDataList* towns)
{
    const SMapPos none{};
    const SMapSite noSite{255, 255, 255, 255};
    if (positions) {
        centre = {64, 113};
        extraPos = {1, 1};
        battlefield = {1, 1};
        landmark = {10, 50};
        gates[0] = {20, 40};
        gates[1] = {30, 40};
        tavernSite = {10, 10};
        for (unsigned i = 0; i < 10; ++i)
            towerSites[i] = {12, std::uint8_t(20 + 8 * i)};
        for (unsigned i = 0; i < 4; ++i)
            plagueSites[i] = {2, std::uint8_t(2 * i)};
        palaceSite = {40, 40, 0, 0};
        churchSite = {50, 40, 0, 0};
        shipyardSite = {60, 40, 0, 0};
        harbourSite = {70, 40, 0, 0};
        for (unsigned i = 0; i < 8; ++i)
            marketSites[i] = {std::uint8_t(10 * i + 10), 70, 0, 0};
    } else {
        centre = extraPos = battlefield = landmark = tavernSite = none;
        gates[0] = gates[1] = none;
        for (auto& p : towerSites)
            p = none;
        for (auto& p : plagueSites)
            p = none;
        palaceSite = churchSite = shipyardSite = harbourSite = noSite;
        for (auto& m : marketSites)
            m = noSite;
    }
    for (auto& p : extraPoints)
        p = none;
    extraPointCount = 0;
    siteSearchFailed = 0;
    seaSide = towns != nullptr ? towns->GetSeaSide(townIndex) : 255;
    shipSide = towns != nullptr ? towns->GetShipSide(townIndex) : 255;
}

// The map block.

// The sites and positions that every layout from version 4 on holds in this order.
template <class V>
void CHouseMap::SiteFields(V& v)
{
    v.Object(palaceSite);
    v.Object(churchSite);
    v.Object(shipyardSite);
    v.Object(harbourSite);
    for (auto& m : marketSites)
        v.Object(m);
    v.Object(centre);
    v.Object(extraPos);
    v.Object(battlefield);
    v.Object(landmark);
    v.Object(gates[0]);
    v.Object(gates[1]);
    for (auto& p : extraPoints)
        v.Object(p);
    for (auto& p : towerSites)
        v.Object(p);
}

// The layout of versions 6 to 9: the plague sites from 7 on, the ship side from 8 on.
template <class V>
void CHouseMap::LayoutFields(V& v, std::uint8_t version)
{
    v.Bytes(m_grid);
    v.Bytes(m_treeBits);
    v.Bytes(m_squareBits);
    SiteFields(v);
    for (auto& p : plagueSites) {
        if (version >= 7)
            v.Object(p);
        else
            p = SMapPos{};
    }
    v.Object(tavernSite);
    v.U8(extraPointCount);
    v.U8(seaSide);
    // Layouts before version 8 know one side only, so it serves for ships as well.
    if (version >= 8)
        v.U8(shipSide);
    else
        shipSide = seaSide;
    v.U8(siteSearchFailed);
}

void CHouseMap::Write(CMemStream& s) const
{
    WriteFields(s, *this);
}

// Reads versions 4 and 5. Neither holds tree bits, square bits or plague sites, so these are
// emptied, and version 4 takes the centre as its tavern site.
void CHouseMap::ReadV5(CFieldReader& v, std::uint8_t version)
{
    v.Bytes(m_grid);
    SiteFields(v);
    if (version >= 5)
        v.Object(tavernSite);
    else
        tavernSite = centre;
    v.U8(extraPointCount);
    v.U8(seaSide);
    v.U8(siteSearchFailed);
    shipSide = seaSide;
    ClearBitSets();
    for (auto& p : plagueSites)
        p = SMapPos{};
}

// The sites stand in a different order from the later versions and only five tower sites are
// stored, so SiteFields cannot be used here.
void CHouseMap::ReadV3(CFieldReader& v)
{
    v.Bytes(m_grid);
    v.Object(palaceSite);
    v.Object(churchSite);
    v.Object(landmark);
    v.Skip(2);
    v.Object(shipyardSite);
    v.Object(harbourSite);
    for (auto& m : marketSites)
        v.Object(m);
    v.Object(centre);
    v.Object(extraPos);
    v.Object(battlefield);
    v.Object(gates[0]);
    v.Object(gates[1]);
    for (auto& p : extraPoints)
        v.Object(p);
    for (unsigned i = 0; i < 5; ++i)
        v.Object(towerSites[i]);
    v.U8(extraPointCount);
    v.U8(seaSide);
    v.U8(siteSearchFailed);
    tavernSite = centre;
    shipSide = seaSide;
    ClearBitSets();
    for (auto& p : plagueSites)
        p = SMapPos{};
}

void CHouseMap::ReadV2(CFieldReader& v)
{
    v.Object(centre);
    v.Skip(2);
    v.Object(palaceSite);
    v.Object(churchSite);
    v.Object(landmark);
    v.Skip(2);
    for (auto& g : gates) {
        v.Object(g);
        v.Skip(2);
    }
    v.Object(shipyardSite);
    v.Object(harbourSite);
    for (auto& m : marketSites)
        v.Object(m);
    for (unsigned i = 0; i < 5; ++i) {
        v.Object(towerSites[i]);
        v.Skip(2);
        const SMapPos& t = towerSites[i];
        // This version stores five of the ten tower sites. The others are derived two columns to
        // the right and four rows up: (12, 40) gives (14, 36), and an absent site gives an absent
        // one.
        towerSites[i + 5] = t.x == 255 ? SMapPos{} : SMapPos{std::uint8_t(t.x + 2), std::uint8_t(t.y - 4)};
    }
    v.Object(battlefield);
    v.Skip(2);
    v.Object(extraPos);
    v.U8(extraPointCount);
    v.U8(seaSide);
    // The count names the positions that follow; more than the 32 places is a damaged file.
    v.AtMost(extraPointCount, 32, MODULE, 205);
    for (unsigned i = 0; i < 32; ++i) {
        if (i < extraPointCount)
            v.Object(extraPoints[i]);
        else
            extraPoints[i] = SMapPos{};
    }
    v.Marker(127, MODULE, 208);
    v.Bytes(m_grid);
    static const std::uint8_t kTranslate[16] = {0, 1, 2, 3, 4, 5, 10, 15, 12, 13, 15, 11, 15, 15, 14, 14};
    // Changes the old kind numbers into the present ones. Bit 4 is kept, while the street use in
    // the top three bits is dropped.
    for (auto& c : m_grid)
        c = std::uint8_t((c & 0x10) | kTranslate[c & 0x0f]);
    for (const auto& g : gates) {
        if (!ValidPos(g))
            continue;
        // Starts four columns to the right of the gate and covers a diamond of eight by eight
        // cells. Only kinds up to 4 are changed; 0x20 enters one street use in the counter that
        // AddStreetUse raises.
        int row = Index(g.x, g.y) + 4 * H;
        for (int r = 0; r < 8 && In(row); ++r, row = RawNE(row)) {
            int c = row;
            for (int k = 0; k < 8 && In(c); ++k, c = RawNW(c)) {
                if ((m_grid[c] & 0x0f) <= 4)
                    m_grid[c] = std::uint8_t((m_grid[c] & 0x10) | GATE_APPROACH | 0x20);
            }
        }
    }
    // These three cells must be water or a higher kind, otherwise the layout is refused. The
    // exception leaves the map in use as it was, since Fields reads into a copy.
    for (const int c : {Index(0, 0), Index(127, 98), Index(127, 225)})
        if ((m_grid[c] & 0x0f) < WATER)
            throw CLoadExeption(MODULE, 302);
    tavernSite = centre;
    shipSide = seaSide;
    ClearBitSets();
    for (auto& p : plagueSites)
        p = SMapPos{};
}

template <class V>
void CHouseMap::Fields(V& v)
{
    // The writer stores this value, while the reader replaces it with the one from the stream, on
    // which the choice below depends.
    std::uint8_t version = VERSION;
    v.U8(version);
    v.Check(version >= 2 && version <= 9, MODULE, 512);
    if constexpr (V::IS_READER) {
        // Everything is read into a copy on the heap and taken over only at the end, so an
        // exception halfway leaves the present map whole.
        auto next = std::make_unique<CHouseMap>(*this);
        if (version >= 6)
            next->LayoutFields(v, version);
        else if (version >= 4)
            next->ReadV5(v, version);
        else if (version == 3)
            next->ReadV3(v);
        else
            next->ReadV2(v);
        *this = *next;
        m_dirty = 0xff;
        MarkGates();
        if (version < 9) {
            NormaliseBorder();
            // The gates once more after the border pass, so that a converted layout reads back
            // unchanged once it is saved as version 9 (a later read marks the gates again).
            MarkGates();
        }
    } else {
        LayoutFields(v, version);
    }
}

// The template's body is in this file alone, so the forms for writing and reading are instantiated
// here.
template void CHouseMap::Fields(CFieldWriter&);
template void CHouseMap::Fields(CFieldReader&);

void CHouseMap::Read(CMemStream& s)
{
    // The block carries its own version byte, so the version handed over here does not choose the
    // layout.
    ReadFields(s, NSaveFields::NEWEST, *this);
}

// Grid changes.

void CHouseMap::MarkGates()
{
    auto mark = [this](int c) {
        if (!In(c))
            return;
        // Takes the kind and bit 4 without the street use, so a cell that is marked also loses its
        // use count. The cells that return early keep theirs.
        std::uint8_t v = std::uint8_t(m_grid[c] & 0x1f);
        // A building or field that stands on a passage keeps its cells, and so does a passage
        // cell that play has covered since (whatever lies over a gate cell keeps the gate's
        // bit 0: 12 | 1 = 13 for a building, 8 | 1 = 9 for a field, 2 | 1 = 3 for a plot, 0 | 1
        // for open ground); marking them again at every read would change the town's map with
        // each save and load.
        const std::uint8_t kind = std::uint8_t(v & 0x0f);
        const bool covered = (kind & 1) != 0 && kind != GATE && kind != LAYOUT_BUILT && kind != OUTSIDE;
        if (kind == FIELD || kind == BUILDING || covered)
            return;
        if (kind != LAYOUT_BUILT)
            v = std::uint8_t((v & 0x10) | GATE);
        m_grid[c] = v;
    };
    for (const auto& gate : gates) {
        if (!ValidPos(gate))
            continue;
        const int g = Index(gate.x, gate.y);
        // With the two loops and the two single cells below, twelve cells are marked. For a gate
        // at (20, 40) they are rows 35 to 39 of columns 20 and 19, and rows 36 and 38 of column
        // 21; for a gate in an odd row the side columns change places.
        for (int k = 5; k >= 1; --k)
            mark(g - k);
        const int h = Odd(g) ? g + 226 : g - 226;
        for (int k = 5; k >= 1; --k)
            mark(h - k);
        const int f = Odd(g) ? h - 453 : h + 451;
        mark(f - 3);
        mark(f - 1);
    }
    m_dirty = 0xff;
}

// Brings the border of an older layout into the present form: the outermost cells are outside
// unless they are water, then comes a belt of street, then a strip without plots. The upper four
// bits of the cells stay as they are.
void CHouseMap::NormaliseBorder()
{
    auto edge = [this](int x, int y) {
        std::uint8_t& c = m_grid[x * H + y];
        if ((c & 0x0f) != WATER)
            c = std::uint8_t((c & 0xf0) | OUTSIDE);
    };
    auto street = [this](int x, int y) {
        std::uint8_t& c = m_grid[x * H + y];
        // Only kinds up to 3 become street, so buildings, water and passages in the belt remain.
        if ((c & 0x0f) <= 3)
            c = std::uint8_t((c & 0xf0) | STREET);
    };
    auto noPlot = [this](int x, int y) {
        std::uint8_t& c = m_grid[x * H + y];
        if ((c & 0x0f) == PLOT)
            c = std::uint8_t(c & 0xf0);
    };
    for (int x = 0; x < W; ++x) {
        if (x == 0 || x == 127) {
            for (int y = 0; y < H; ++y)
                edge(x, y);
            continue;
        }
        for (int y : {0, 1, 224, 225})
            edge(x, y);
        if (x <= 2 || x >= 125) {
            for (int y = 2; y <= 223; ++y)
                street(x, y);
            continue;
        }
        for (int y = 2; y <= 5; ++y)
            street(x, y);
        for (int y = 220; y <= 223; ++y)
            street(x, y);
        if (x <= 4 || x >= 123) {
            for (int y = 6; y <= 219; ++y)
                noPlot(x, y);
            continue;
        }
        for (int y = 6; y <= 15; ++y)
            noPlot(x, y);
        // Column 5 loses its plots in even rows and column 122 in odd rows, the same stagger that
        // MakeDefaultGrid uses.
        if (x == 5)
            for (int y = 20; y <= 218; y += 2)
                noPlot(x, y);
        if (x == 122)
            for (int y = 21; y <= 219; y += 2)
                noPlot(x, y);
    }
    m_dirty = 0xff;
}

// Keeps bit 0, the gate's mark, together with the upper four bits. A building of kind 12 laid over
// a marked cell therefore reads 13. The index must lie in the grid, as nothing is tested here.
void CHouseMap::SetKindKeep0(int i, std::uint8_t kind)
{
    m_grid[i] = std::uint8_t((m_grid[i] & 0xf1) | kind);
}

// Marks a footprint of rows by cells with a belt of street two cells wide around it. Without a
// cell four rows below the anchor nothing is marked at all.
void CHouseMap::MarkFootprint(int x, int y, int rows, int cells, bool full)
{
    const int anchor = Index(x, y);
    if (anchor < 0 || !In(anchor + 4))
        return;
    // Four rows down is two steps southwest and two southeast. The walk northwest and northeast
    // therefore meets the anchor at r = 2, k = 2, and the belt takes the two cells before and
    // after the footprint on both axes.
    const int s = anchor + 4;
    ClearPlotBand(s, 10);
    auto street = [this](int c) {
        if ((m_grid[c] & 0x0f) <= 3)
            SetKindKeep0(c, STREET);
    };
    int start = s;
    for (int r = 0; r < rows + 4 && start >= 0; ++r, start = StepNW(start)) {
        int c = start;
        for (int k = 0; k < cells + 4 && c >= 0; ++k, c = StepNE(c)) {
            // The belt changes only kinds up to 3, but the footprint is written over whatever was
            // there, as a building or a field, with bit 0 preserved.
            if (r < 2 || r >= rows + 2 || k < 2 || k >= cells + 2)
                street(c);
            else
                m_grid[c] = std::uint8_t((m_grid[c] & 0xf1) | (full ? BUILDING : FIELD));
        }
    }
    m_dirty = 0xff;
}

// Takes the plots from a diamond of w + 5 by w + 5 cells, 15 by 15 for w = 10. Clearing bit 1
// turns a plot of kind 2 into open ground and leaves bit 0 in place.
void CHouseMap::ClearPlotBand(int s, int w)
{
    if (w <= 0 || !In(s))
        return;
    // This is the cell one step southwest of the one 2 * w rows above s. Lines run southwest from
    // there, and each next line begins one step to the southeast.
    int start = s + (Odd(s) ? 226 : 0) - 2 * w - 225;
    int length = w + 5;
    for (int line = 0; line < w + 5 && length > 0; ++line) {
        if (In(start)) {
            int c = start;
            for (int k = 0; k < length && c >= 0; ++k, c = StepSW(c))
                if ((m_grid[c] & 0x0f) == PLOT || (m_grid[c] & 0x0f) == PLOT_MARKED)
                    m_grid[c] = std::uint8_t(m_grid[c] & ~0x02);
        }
        const int next = In(start) ? StepSE(start) : -1;
        if (next >= 0) {
            start = next;
        } else {
            // When the start leaves the grid it slides two rows down instead, and the lines grow
            // one cell shorter each time.
            start += 2;
            --length;
        }
    }
    m_dirty = 0xff;
}

namespace {
// The cells of the 10 by 10 street ring around a 6 by 6 footprint, from anchor + 4.
template <class F>
void ForEachRingCell(int s, F&& visit)
{
    // Of the 100 cells the inner 36, with r and k from 2 to 7, are passed over, so 64 are visited
    // when the whole ring lies in the grid.
    int start = s;
    for (int r = 0; r < 10 && start >= 0; ++r, start = CHouseMap::StepNW(start)) {
        int c = start;
        for (int k = 0; k < 10 && c >= 0; ++k, c = CHouseMap::StepNE(c))
            if (r < 2 || r >= 8 || k < 2 || k >= 8)
                visit(c);
    }
}
template <class F>
void ForEachFootprintCell(int anchor, int rows, int cells, F&& visit)
{
    // The anchor is the lowest cell: rows go northwest from it and cells northeast. Cells beyond
    // the edge are left out without ending the other rows.
    int start = anchor;
    for (int r = 0; r < rows && start >= 0; ++r, start = CHouseMap::StepNW(start)) {
        int c = start;
        for (int k = 0; k < cells && c >= 0; ++k, c = CHouseMap::StepNE(c))
            visit(c);
    }
}
}  // namespace

void CHouseMap::ClearFootprint(int x, int y, bool withStreets)
{
    const int anchor = Index(x, y);
    if (anchor < 0)
        return;
    // Must be read before the kinds are cleared, because the anchor of a field does not become a
    // plot again.
    const bool wasField = (m_grid[anchor] & 0x0f) == FIELD;
    // Clears bits 1 to 3 of the kind, so 12 becomes 0 and 13 becomes 1: the mark of a gate below
    // the building comes back into view.
    ForEachFootprintCell(anchor, 6, 6, [this](int c) { m_grid[c] = std::uint8_t(m_grid[c] & ~0x0e); });
    // Adding the row's parity allows for the stagger: columns 5 to 121 pass in odd rows and 6 to
    // 122 in even ones, which is the plot area of MakeDefaultGrid.
    const int px = x + (y & 1);
    if (!wasField && px >= 6 && px <= 122 && y >= 16 && y <= 219)
        m_grid[anchor] |= 0x02;
    if (withStreets) {
        // Streets of the ring become open ground even where a neighbour's ring shares them.
        // CHouseList::RelayStreets lays the neighbours' rings again.
        if (In(anchor + 4))
            ForEachRingCell(anchor + 4, [this](int c) {
                if ((m_grid[c] & 0x0f) == STREET)
                    m_grid[c] = std::uint8_t(m_grid[c] & 0xf0);
            });
        auto street = [this](int c) {
            if (In(c) && (m_grid[c] & 0x0f) <= 3)
                SetKindKeep0(c, STREET);
        };
        // The ring of a building near the edge may have overlapped the street belt of the border,
        // so the belt on that side is laid again.
        if (x >= 120)
            for (int c = Index(125, 2); c <= Index(126, 223); ++c)
                street(c);
        else if (x <= 8)
            for (int c = Index(1, 2); c <= Index(2, 223); ++c)
                street(c);
        if (y <= 20) {
            for (int cx = 2; cx <= 125; ++cx)
                for (int cy = 2; cy <= 5; ++cy)
                    street(Index(cx, cy));
        } else if (y > 205) {
            for (int cx = 2; cx <= 125; ++cx)
                for (int cy = 220; cy <= 223; ++cy)
                    street(Index(cx, cy));
        }
    }
    m_dirty = 0xff;
}

// Turns only open cells into street. Plots and all other kinds stay, so laying a ring a second
// time changes nothing.
void CHouseMap::MarkStreetRing(int x, int y)
{
    const int anchor = Index(x, y);
    if (anchor < 0 || !In(anchor + 4))
        return;
    ForEachRingCell(anchor + 4, [this](int c) {
        if ((m_grid[c] & 0x0f) == OPEN)
            m_grid[c] = std::uint8_t((m_grid[c] & 0xf0) | STREET);
    });
    m_dirty = 0xff;
}

// Marks as plots the anchors near (x, y) from which a 6 by 6 footprint has room again, that is,
// where its 36 cells have kinds up to 3.
void CHouseMap::ReopenPlots(int x, int y)
{
    const int anchor = Index(x, y);
    if (anchor < 0)
        return;
    auto low = [this](int c) { return In(c) && (m_grid[c] & 0x0f) <= 3; };
    const int s0 = anchor + 14;
    int s = s0;
    for (int n = 0; n < 15 && s >= s0 - 1596; ++n, s = RawNW(s)) {
        int run = 0;
        // 2240 is ten columns right and twenty rows up, or twenty steps northeast. The line then
        // comes back southwest and ends at s.
        int c = RawSW(s + 2240);
        for (int k = 0; k < 20; ++k, c = RawSW(c)) {
            // Leaves out the first three columns, so that the offsets down to - 456 stay in the
            // grid.
            if (In(c) && c > 678) {
                const int b = RawNW(c);
                // - 228 is two steps northwest, so c and b with their offsets are six cells in a
                // row to the northwest. Six such rows side by side make a full footprint, which is
                // why a run above 5 makes c an anchor.
                if (low(c) && low(c - 228) && low(c - 456) && low(b) && low(b - 228) && low(b - 456))
                    ++run;
                else
                    run = 0;
                if (run > 5)
                    m_grid[c] |= 0x02;
            }
        }
    }
    m_dirty = 0xff;
}

// Marks nine cells, a diamond of three by three with (x, y) as its lowest cell. For (10, 70) they
// are rows 66 to 70 of column 10, row 68 of column 11 and rows 67 to 69 of column 9.
void CHouseMap::MarkMarketPlace(int x, int y)
{
    const int e = Index(x, y);
    if (e < 0)
        return;
    auto mark = [this](int c) {
        // The kind becomes 9 whatever it was before; bit 4 and the street use are kept.
        if (In(c))
            m_grid[c] = std::uint8_t((m_grid[c] & ~0x06) | 0x09);
    };
    for (int c = e - 4; c <= e; ++c)
        mark(c);
    const bool odd = (y & 1) != 0;
    mark(odd ? e - 228 : e + 224);
    const int r = odd ? e + 224 : e - 228;
    mark(r);
    mark(r - 1);
    mark(r + 1);
    m_dirty = 0xff;
}

// Returns the kind and bit 4 as they were, without the use count, and OUTSIDE for a cell beyond
// the grid. The count has three bits and stays at 7, as one more would run out of the byte.
std::uint8_t CHouseMap::AddStreetUse(int cell)
{
    if (!In(cell))
        return OUTSIDE;
    const std::uint8_t old = std::uint8_t(m_grid[cell] & 0x1f);
    if ((m_grid[cell] >> 5) < 7)
        m_grid[cell] = std::uint8_t(m_grid[cell] + 32);
    m_dirty = 0xff;
    return old;
}

void CHouseMap::RemoveStreetUse(int cell)
{
    if (!In(cell))
        return;
    // Stops at zero; a further subtraction would borrow and turn the count into 7.
    if ((m_grid[cell] >> 5) > 0)
        m_grid[cell] = std::uint8_t(m_grid[cell] - 32);
    m_dirty = 0xff;
}

void CHouseMap::SetTreePair(int x, int y)
{
    const int p = Index(x, y);
    // A tree takes two cells, the given one and its northeast neighbour. If either lies outside
    // the grid, no bit is set.
    const int q = StepNE(p);
    if (p < 0 || q < 0)
        return;
    // One bit per cell: index 2281 is bit 1 of byte 285.
    m_treeBits[p >> 3] |= std::uint8_t(1u << (p & 7));
    m_treeBits[q >> 3] |= std::uint8_t(1u << (q & 7));
    m_dirty |= DIRTY_TREE_MASK;
}

void CHouseMap::ClearTreePair(int x, int y)
{
    const int p = Index(x, y);
    const int q = StepNE(p);
    if (p < 0 || q < 0)
        return;
    m_treeBits[p >> 3] &= std::uint8_t(~(1u << (p & 7)));
    m_treeBits[q >> 3] &= std::uint8_t(~(1u << (q & 7)));
    m_dirty |= DIRTY_TREE_MASK;
}

void CHouseMap::SetSquareTile(int x, int y)
{
    const int p = Index(x, y);
    if (p < 0)
        return;
    m_squareBits[p >> 3] |= std::uint8_t(1u << (p & 7));
    m_dirty = 0xff;
}

// Queries.

bool CHouseMap::FindNearestCellOfKind(int& x, int& y, std::uint8_t kind) const
{
    // A coordinate beyond the grid, such as the 255 of an unset position, is replaced by the town
    // centre's.
    int sx = x >= W ? centre.x : x;
    int sy = y >= H ? centre.y : y;
    const int start = Index(sx, sy);
    if (start < 0)
        return false;
    if (GetKind(start) == kind) {
        x = sx;
        y = sy;
        return true;
    }
    for (int d = 1;; ++d) {
        // x0 is the left column of ring d, corrected for the stagger when d is odd. Ring 1 around
        // (10, 20) is (9, 19), (10, 19), (10, 21) and (9, 21); ring d has 4 * d cells.
        const int x0 = sx - d / 2 - (((sy & 1) == 0 && (d & 1) != 0) ? 1 : 0);
        bool anyInside = false;
        auto test = [&](int cx, int cy) {
            const int c = Index(cx, cy);
            if (c < 0)
                return false;
            anyInside = true;
            if ((m_grid[c] & 0x0f) != kind)
                return false;
            x = cx;
            y = cy;
            return true;
        };
        for (int k = 0; k < d; ++k)
            if (test(x0 + k, sy - d))
                return true;
        for (int k = 0; k < d; ++k)
            if (test(x0 + d, sy - d + 2 * k))
                return true;
        for (int k = 0; k < d; ++k)
            if (test(x0 + d - k, sy + d))
                return true;
        for (int k = 0; k < d; ++k)
            if (test(x0, sy + d - 2 * k))
                return true;
        // A ring around a cell of the grid that holds no cell of it encloses the whole grid.
        if (!anyInside)
            return false;
    }
}

// A failed search for marked plots is remembered in siteSearchFailed, so later calls return at
// once without walking the grid until the flag is reset. Searches for plain plots neither read nor
// set it.
bool CHouseMap::FindPlot(int& x, int& y, bool marked)
{
    if (!marked)
        return FindNearestCellOfKind(x, y, PLOT);
    if (siteSearchFailed != 0)
        return false;
    if (FindNearestCellOfKind(x, y, PLOT_MARKED))
        return true;
    siteSearchFailed = 1;
    return false;
}

bool CHouseMap::IsBuiltOver(int cell) const
{
    if (!In(cell))
        return false;
    const std::uint8_t k = m_grid[cell] & 0x0f;
    return k == FIELD || k == MARKET_PLACE || k == LAYOUT_BUILT || k == BUILDING || k == LAYOUT_BUILT2;
}

// Looks at the same nine cells that MarkMarketPlace marks, with e as the lowest one.
bool CHouseMap::HasHigherKindAround(int e, std::uint8_t kind) const
{
    for (int c = e - 4; c <= e; ++c)
        if (GetKind(c) > kind)
            return true;
    if (GetKind(Odd(e) ? e - 228 : e + 224) > kind)
        return true;
    const int f = Odd(e) ? e + 225 : e - 227;
    for (int c = f - 2; c <= f; ++c)
        if (GetKind(c) > kind)
            return true;
    return false;
}

// p is the top of a diamond of two by two cells; p + 2 is its lowest cell and the other two lie
// between them. All four must be in use.
bool CHouseMap::HasStreetUse(int p) const
{
    for (const int c : {Odd(p) ? p + 227 : p - 225, p, p + 1, p + 2})
        if (!In(c) || (m_grid[c] >> 5) == 0)
            return false;
    return true;
}

// Finds the nearest diamond of two by two street cells, named by its top cell. The given cell is
// tried first, then five rings around it; cell changes only on success.
bool CHouseMap::FindStreetCell(int& cell) const
{
    auto isStreet = [this](int q) {
        for (const int c : {q, q + 1, q + 2, Odd(q) ? q + 227 : q - 225})
            if (!In(c) || (m_grid[c] & 0x0f) != STREET)
                return false;
        return true;
    };
    int q = cell;
    if (!In(q))
        return false;
    if (isStreet(q))
        return true;
    int start = cell;
    for (int n = 2; n <= 10; n += 2) {
        // Two rows further down is the lowest corner of the next ring, from which the walk goes n
        // steps along each of the four sides.
        start += 2;
        q = start;
        for (int side = 0; side < 4; ++side) {
            for (int k = 0; k < n; ++k) {
                q = kRingSteps[side](q);
                // A ring that leaves the grid ends the whole search, even if street lies in the
                // part not yet walked.
                if (!In(q))
                    return false;
                if (isStreet(q)) {
                    cell = q;
                    return true;
                }
            }
        }
    }
    return false;
}

bool CHouseMap::CanPlaceField(int x, int y) const
{
    const int s = Index(x, y);
    if (s < 0)
        return false;
    for (int start = s - 684; start < s; start = RawSE(start)) {
        int c = start;
        for (int k = 0; k < 6; ++k, c = RawNE(c))
            if (!In(c) || (m_grid[c] & 0x0f) > 5)
                return false;
    }
    static const int kEven[4][3] = {{2, -225, 1}, {-12, -237, -11}, {673, 672, 674}, {-909, -684, -682}};
    static const int kOdd[4][3] = {{2, 1, 227}, {-12, -11, 215}, {899, 672, 674}, {-683, -684, -682}};
    const auto& t = Odd(s) ? kOdd : kEven;
    // Each entry names a corner of the ring around the field and the two ring cells beside it. A
    // corner of kind 8 or higher with lower kinds on both sides would touch the field only point
    // to point, and that is refused.
    for (const auto& o : t)
        if (GetKind(s + o[0]) >= 8 && GetKind(s + o[1]) <= 7 && GetKind(s + o[2]) <= 7)
            return false;
    // All these kinds are even, so a cell with the gate's mark in bit 0 does not count as open and
    // keeps fields off the passage.
    auto open = [](std::uint8_t k) { return k == 0 || k == 2 || k == 4 || k == 6 || k == 10; };
    int c = s + 2;
    for (int side = 0; side < 4; ++side) {
        int (*step)(int) = kRingSteps[side];
        // The step of the previous side points away from the field. Along a side a ring cell must
        // be a field or building, or else be open together with the cell beyond it, which leaves a
        // strip two cells wide.
        int (*outer)(int) = kRingSteps[(side + 3) % 4];
        c = step(c);
        for (int k = 0; k < 6; ++k, c = step(c)) {
            const std::uint8_t kind = GetKind(c);
            if (kind == FIELD || kind == BUILDING)
                continue;
            if (open(kind) && In(c) && open(GetKind(outer(c))))
                continue;
            return false;
        }
    }
    return true;
}

// Tests 21 cells around the position, with the side columns chosen by the row's parity.
// MakeSquareMask closes cells with the same offsets around the water of the shore.
bool CHouseMap::IsNearWater(int x, int y) const
{
    const int i = Index(x, y);
    if (i < 0)
        return false;
    const bool odd = (y & 1) != 0;
    auto water = [this](int c) { return In(c) && (m_grid[c] & 0x0f) == WATER; };
    for (int k = 0; k < 7; ++k)
        if (water(i - 3 + k) || water((odd ? i + 223 : i - 229) + k))
            return true;
    for (int k = 0; k < 5; ++k)
        if (water((odd ? i - 228 : i + 224) + k))
            return true;
    return odd ? (water(i + 451) || water(i + 453)) : (water(i - 453) || water(i - 451));
}

// (x, y) is the top cell of a diamond that reaches six rows down. A gate at (20, 40) is covered
// from column 20 by positions in rows 34 to 40; for the side columns the ranges are shorter and
// depend on the gate row's parity.
bool CHouseMap::CoversGate(int x, int y) const
{
    for (const auto& g : gates) {
        if (!ValidPos(g))
            continue;
        const int gx = g.x, gy = g.y;
        if (x == gx && y <= gy && gy <= y + 6)
            return true;
        if ((gy & 1) != 0) {
            if ((x == gx + 1 && y < gy && gy < y + 6) || (x == gx + 2 && gy == y + 3) ||
                (x == gx - 1 && y + 1 < gy && gy < y + 5))
                return true;
        } else {
            if ((x + 1 == gx && y < gy && gy < y + 6) || (gx == x + 2 && gy == y + 3) ||
                (x == gx + 1 && y + 1 < gy && gy < y + 5))
                return true;
        }
    }
    return false;
}

bool CHouseMap::HasTreePair(int x, int y) const
{
    const int p = Index(x, y);
    const int q = StepNE(p);
    if (p < 0 || q < 0)
        return false;
    // Both cells must still be fit for a tree: a kind below 6, no street use and the tree bit set.
    // CHouseList::CheckTrees removes the tree when one of them fails.
    for (const int c : {p, q})
        if ((m_grid[c] & 0x0f) >= 6 || (m_grid[c] >> 5) != 0 || !HasTreeBit(c))
            return false;
    return true;
}

bool CHouseMap::CanPlantTree(int p) const
{
    const int q = StepNE(p);
    if (!In(p) || q < 0)
        return false;
    for (const int c : {p, q}) {
        if ((m_grid[c] & 0x0f) >= 6 || (m_grid[c] >> 5) != 0)
            return false;
        // The ground must meet the same conditions as a standing tree, but neither cell may
        // already hold a tree or a square tile.
        if ((m_squareBits[c >> 3] >> (c & 7) & 1) != 0 || HasTreeBit(c))
            return false;
    }
    return true;
}

bool CHouseMap::HasSquareTile(int x, int y) const
{
    const int p = Index(x, y);
    return p >= 0 && (m_squareBits[p >> 3] >> (p & 7) & 1) != 0;
}

// Counts plots in a window of 14 columns by 26 rows and asks for at least 91 of the 364 cells.
// Marked plots are not counted.
bool CHouseMap::HasEnoughPlots(int x, int y) const
{
    int n = 0;
    for (int cx = x - 6; cx <= x + 7; ++cx)
        for (int cy = y - 13; cy <= y + 12; ++cy)
            if (GetKindAt(cx, cy) == PLOT)
                ++n;
    return n > 90;
}

// Masks.

void CHouseMap::MakePlotMask(std::uint8_t* buffer, bool loose)
{
    for (int i = 0; i < CELLS; ++i) {
        const std::uint8_t k = m_grid[i] & 0x0f;
        buffer[i] = (k != PLOT && (!loose || k != PLOT_MARKED)) ? 1 : 0;
    }
    ClearDirty(DIRTY_PLOT_MASK);
}

void CHouseMap::MakeTreeMask(std::uint8_t* buffer)
{
    // Runs from the first cell of column 1 to the last of column 126. Only zeros are written, for
    // both cells of a possible tree, so the buffer has to be filled with the closed value
    // beforehand.
    for (int i = 226; i <= 28701; ++i) {
        if (!CanPlantTree(i))
            continue;
        buffer[i] = 0;
        buffer[StepNE(i)] = 0;
    }
    ClearDirty(DIRTY_TREE_MASK);
}

void CHouseMap::MakeSquareMask(std::uint8_t* buffer)
{
    auto set = [buffer](int c) {
        if (In(c))
            buffer[c] = 1;
    };
    // Closes a margin of 229 cells at both ends, one column and three rows, and all kinds from 8
    // up. The loops below only add closed cells.
    for (int i = 0; i < CELLS; ++i)
        buffer[i] = (i < 229 || i >= CELLS - 229 || (m_grid[i] & 0x0f) >= 8) ? 1 : 0;
    for (int i = 229; i < CELLS - 229; ++i) {
        if ((m_grid[i] & 0x0f) == WATER) {
            bool shore = false;
            for (const int c : {i - 1, i + 1, i + 225, i + 227})
                if (GetKind(c) < WATER)
                    shore = true;
            if (shore) {
                const bool odd = Odd(i);
                for (int k = 0; k < 7; ++k) {
                    set(i - 3 + k);
                    set((odd ? i + 223 : i - 229) + k);
                }
                for (int k = 0; k < 5; ++k)
                    set((odd ? i - 228 : i + 224) + k);
                set(odd ? i + 451 : i - 453);
                set(odd ? i + 453 : i - 451);
            }
        }
        if ((m_squareBits[i >> 3] >> (i & 7) & 1) != 0)
            buffer[i] = 1;
    }
    for (const auto& g : gates) {
        if (!ValidPos(g))
            continue;
        const int e = Index(g.x, g.y);
        // With the offsets that follow, these are the same twelve passage cells that MarkGates
        // marks.
        for (int k = 1; k <= 5; ++k)
            set(e - k);
        for (const int o : {-228, -230, 224, 222})
            set(e + o);
        if (Odd(e))
            for (const int o : {225, 223, 221})
                set(e + o);
        else
            for (const int o : {-227, -229, -231})
                set(e + o);
    }
    ClearDirty(DIRTY_SQUARE_MASK);
}

// The walk grid.

namespace {
// Indexed by the cell's kind. ForEachWalkCode may first replace the kind because of bit 4 or
// street use.
const std::uint8_t kWalkOpen[16] = {3, 2, 3, 2, 3, 2, 0, 0, 7, 7, 3, 8, 8, 8, 9, 9};
const std::uint8_t kWalkClosed[16] = {3, 7, 3, 7, 3, 7, 0, 7, 7, 7, 4, 7, 7, 7, 9, 9};
}  // namespace

// Turns the staggered grid by an eighth of a circle, so that its diagonals become straight steps:
// (10, 20) is (20, 127), its southeast neighbour (10, 21) is (21, 127) and its northeast one (10,
// 19) is (20, 126). The 127 keeps y from going negative for the cells of the grid.
SGridPos CHouseMap::WalkPos(int x, int y)
{
    return {std::int16_t(x + (y + 1) / 2), std::int16_t(y / 2 - x + 127)};
}

void CHouseMap::ExportWalkCodes(CWalkGrid& grid, const std::uint8_t (&codes)[16]) const
{
    // The whole grid starts closed (the last row too, so no code of an earlier town stays).
    for (int wy = 0; wy < CWalkGrid::HEIGHT; ++wy)
        for (int wx = 0; wx < CWalkGrid::WIDTH; ++wx)
            grid.SetCode(wx, wy, 9);
    ForEachWalkCode(codes, [&grid](SGridPos w, std::uint8_t code) { grid.SetCode(w.x, w.y, code); });
}

void CHouseMap::ForEachWalkCode(const std::uint8_t (&codes)[16], const CodeSetter& set) const
{
    for (int x = 1; x <= 126; ++x)
        for (int y = 2; y <= 223; ++y) {
            const std::uint8_t cell = m_grid[x * H + y];
            std::uint8_t kind = cell & 0x0f;
            // Bit 4 closes a cell whatever its kind. Otherwise street use makes the lower kinds,
            // up to 7, count as gate approach.
            if ((cell & 0x10) != 0)
                kind = OUTSIDE;
            else if (kind <= 7 && (cell >> 5) != 0)
                kind = GATE_APPROACH;
            set(WalkPos(x, y), codes[kind]);
        }
}

void CHouseMap::CloseGates(CWalkGrid& grid) const
{
    ForEachGateWall([&grid](SGridPos w, std::uint8_t code) { grid.SetCode(w.x, w.y, code); });
}

void CHouseMap::ExportBattleCodes(const CodeSetter& set, bool landBattle) const
{
    // The walls have to follow the codes, since both set the same cells and the later call
    // decides. The codes go to the callback, so no dirty bit is cleared here.
    ForEachWalkCode(landBattle ? kWalkClosed : kWalkOpen, set);
    if (landBattle)
        ForEachGateWall(set);
}

void CHouseMap::ForEachGateWall(const CodeSetter& set) const
{
    auto close = [&set](int x, int y) {
        if (Index(x, y) >= 0)
            set(WalkPos(x, y), 7);
    };
    // A cell without the gate's mark in bit 0 is not part of the passage. The four tests below use
    // this to find the side on which the passage ends, and the first match decides.
    auto clear0 = [this](int x, int y) { return Index(x, y) >= 0 && (m_grid[Index(x, y)] & 1) == 0; };
    for (const auto& g : gates) {
        if (!ValidPos(g))
            continue;
        const int gx = g.x, gy = g.y, e = gy & 1;
        const int l = e ? gx + 1 : gx - 1;
        // These four cells are closed for every valid gate. For a gate at (20, 40) they are rows
        // 38, 37 and 36 of column 20 and (19, 37); if (21, 40) has bit 0 clear, (19, 35) and (19,
        // 36) are added.
        close(gx, gy - 2);
        close(gx, gy - 3);
        close(gx, gy - 4);
        close(l, gy - 3);
        if (clear0(gx + 1, gy)) {
            close(gx + e - 1, gy - 5);
            close(gx - 1, gy - 4);
        } else if (clear0(gx - 1, gy)) {
            close(gx + e, gy - 5);
            close(gx + 1, gy - 4);
        } else if (clear0(gx + 1, gy - 6)) {
            close(gx + e - 1, gy - 1);
            close(gx - 1, gy - 2);
        } else if (clear0(gx - 1, gy - 6)) {
            close(gx + e, gy - 1);
            close(gx + 1, gy - 2);
        } else {
            close(gx, gy);
        }
    }
}

void CHouseMap::ExportWalkPoints(CWalkGrid& grid) const
{
    // The order is the numbering of the path points: battlefield 0, centre 1, gates 2 and 3.
    const SMapPos points[4] = {battlefield, centre, gates[0], gates[1]};
    for (unsigned i = 0; i < 4; ++i)
        grid.SetPathPoint(i, WalkPos(points[i].x, points[i].y));
}

void CHouseMap::ExportWalkGrid(CWalkGrid& grid, bool gatesClosed)
{
    ExportWalkCodes(grid, gatesClosed ? kWalkClosed : kWalkOpen);
    // The walls overwrite codes that were just exported, so they come second. Only an export with
    // open gates clears DIRTY_WALK_GRID; after one with closed gates the open grid still counts as
    // out of date.
    if (gatesClosed)
        CloseGates(grid);
    else
        ClearDirty(DIRTY_WALK_GRID);
    ClearDirty(DIRTY_WALK_CODES);
    ExportWalkPoints(grid);
}

void CHouseMap::PlaceSquareTiles(ITownLayout& view) const
{
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            // A square tile clears its cell and is then placed with the variant for its position.
            // Cells with street use are only cleared.
            if (HasSquareTile(x, y)) {
                view.ClearTileArea(x, y, 1, 1, false, 0);
                view.PlaceObject(x, y, 26, SquareTileVariant(x, y), 0);
            } else if (GetStreetCount(Index(x, y)) > 0) {
                view.ClearTileArea(x, y, 1, 1, false, 0);
            }
        }
}

void CHouseMap::PlaceFixedObjects(ITownLayout& view, std::uint8_t wealth, std::uint8_t plagueMask, bool withZones) const
{
    // Leaves out sites that are not set, as 255 lies beyond both limits.
    auto on = [](int x, int y) { return x < W && y < H; };
    if (on(centre.x, centre.y))
        view.PlaceObject(centre.x, centre.y, 62, 0, 0);
    // The site's two extra bytes form one number with b as the high byte: a = 2 and b = 1 give
    // 258.
    if (on(harbourSite.x, harbourSite.y))
        view.PlaceObject(harbourSite.x, harbourSite.y, 36, harbourSite.a | harbourSite.b << 8, 0);
    if (on(palaceSite.x, palaceSite.y)) {
        // With zones the palace site shows an object chosen by wealth, held at 6 at most; without
        // them it shows the layout's own object.
        if (withZones)
            view.PlaceObject(palaceSite.x, palaceSite.y, 46, std::min<int>(wealth, 6), CHouse::OWNER_PLAYER);
        else
            view.PlaceObject(palaceSite.x, palaceSite.y, 31, palaceSite.a | palaceSite.b << 8, 0);
    }
    if (on(landmark.x, landmark.y))
        view.PlaceObject(landmark.x, landmark.y, 47, 0, 0);
    // Bit i of the mask shows plague site i, so a mask of 5 shows sites 0 and 2 if they are set.
    for (unsigned i = 0; i < 4; ++i)
        if ((plagueMask >> i & 1) != 0 && on(plagueSites[i].x, plagueSites[i].y))
            view.PlaceObject(plagueSites[i].x, plagueSites[i].y, 32, 0, 0);
}
