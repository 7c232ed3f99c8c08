// The house map: the built-in layout, the map block in its versions, layout files, footprints
// and plots, searches and the street counter; the expansion zones.
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CExpansionZones.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CTownData.h"

#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Starting point for most tests here. It depends on no archive being mounted, since a layout file
// for town 0 would be used instead.
std::unique_ptr<CHouseMap> BuiltInMap()
{
    // No archive holds a layout file: the built-in layout.
    auto map = std::make_unique<CHouseMap>();
    map->LoadLayout(0);
    return map;
}

// Also serves to compare two maps: equal bytes mean that everything the block saves is equal.
std::vector<std::uint8_t> WriteMap(const CHouseMap& map)
{
    return WriteTwoPass([&map](CMemStream& s) { map.Write(s); });
}

// Throws CLoadExeption on a bad block; the refusal test relies on the map then being as it was
// before.
void ReadMap(CHouseMap& map, const std::vector<std::uint8_t>& bytes)
{
    CMemStream s(bytes.data(), std::uint32_t(bytes.size()));
    map.Read(s);
}

// The bytes of an older layout, field by field as that version lays them out.
struct COldLayout {
    std::vector<std::uint8_t> bytes;
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void Pos(std::uint8_t x, std::uint8_t y)
    {
        U8(x);
        U8(y);
    }
    // A site takes four bytes: its position and two more. Where an older version has only padding
    // after a position, the zero defaults stand in for it.
    void Site(std::uint8_t x, std::uint8_t y, std::uint8_t a = 0, std::uint8_t b = 0)
    {
        Pos(x, y);
        U8(a);
        U8(b);
    }
    // Fills the whole grid with one kind, one byte per cell.
    void Grid(std::uint8_t kind) { bytes.insert(bytes.end(), CHouseMap::CELLS, kind); }
};

// Version 3: grid; palace; church; landmark; 2 skipped; shipyard; harbour; markets; centre,
// extraPos, battlefield; gates; extraPoints; towerSites 0-4; count, seaSide, siteSearchFailed.
COldLayout Version3()
{
    // Positions are all different enough to tell fields apart, so a reader that is off by a field
    // gives a wrong value. The grid is plots throughout, which makes the later border pass
    // visible.
    COldLayout l;
    l.U8(3);
    l.Grid(CHouseMap::PLOT);
    l.Site(40, 40);
    l.Site(50, 40);
    l.Pos(10, 50);
    l.Pos(0, 0);
    l.Site(60, 40, 2);
    l.Site(70, 40);
    for (int i = 0; i < 8; ++i)
        l.Site(std::uint8_t(10 * i + 10), 70);
    l.Pos(64, 113);
    l.Pos(1, 1);
    l.Pos(3, 3);
    l.Pos(20, 40);
    l.Pos(30, 40);
    // 255 in both coordinates marks an extra point that is not used.
    for (int i = 0; i < 32; ++i)
        l.Pos(255, 255);
    for (int i = 0; i < 5; ++i)
        l.Pos(12, std::uint8_t(20 + 8 * i));
    l.U8(0);
    l.U8(4);
    l.U8(0);
    return l;
}

// Version 2: centre; 2; palace; church; landmark; 2; gates (x, y, 2); shipyard; harbour;
// markets; towers 0-4 (x, y, 2); battlefield; 2; extraPos; count; seaSide; points; 127; grid.
COldLayout Version2(std::uint8_t marker = 127, std::uint8_t count = 1)
{
    // Unlike version 3, the grid comes last, behind a marker byte. The marker and the point count
    // are parameters so that tests can build blocks that must be refused.
    COldLayout l;
    l.U8(2);
    l.Pos(64, 113);
    l.Pos(0, 0);
    l.Site(40, 40);
    l.Site(50, 40);
    l.Pos(10, 50);
    l.Pos(0, 0);
    l.Site(20, 40);
    l.Site(30, 40);
    l.Site(60, 40);
    l.Site(70, 40);
    for (int i = 0; i < 8; ++i)
        l.Site(std::uint8_t(10 * i + 10), 70);
    for (int i = 0; i < 5; ++i)
        l.Site(12, std::uint8_t(20 + 8 * i));
    l.Pos(5, 5);
    l.Pos(0, 0);
    l.Pos(1, 1);
    l.U8(count);
    l.U8(6);
    // Writes as many points as the count announces, so a count that is too high is the only thing
    // wrong with such a block.
    for (int i = 0; i < count; ++i)
        l.Pos(33, 44);
    l.U8(marker);
    // Old kinds: 15 (water in this version) on the border, 2 inside, 7 (outside) on column 100.
    for (int x = 0; x < CHouseMap::W; ++x)
        for (int y = 0; y < CHouseMap::H; ++y)
            l.U8(x == 0 || x == 127 || y < 2 || y > 223 ? 15 : (x == 100 ? 7 : 2));
    return l;
}

// Samples cells on both sides of the plot area's edges. Along column 5 the plots depend on the
// row: 17 has one and 18 does not, while on the opposite side column 122 has one in row 18.
TEST(HouseMap, BuiltInLayout)
{
    const auto map = BuiltInMap();
    EXPECT_EQ(map->GetKindAt(0, 0), CHouseMap::OUTSIDE);
    EXPECT_EQ(map->GetKindAt(6, 17), CHouseMap::PLOT);
    EXPECT_EQ(map->GetKindAt(5, 17), CHouseMap::PLOT);
    EXPECT_EQ(map->GetKindAt(5, 18), CHouseMap::OPEN);
    EXPECT_EQ(map->GetKindAt(122, 18), CHouseMap::PLOT);
    EXPECT_EQ(map->GetKindAt(6, 16), CHouseMap::OPEN);
    EXPECT_EQ(map->GetKindAt(1, 2), CHouseMap::OPEN);
    EXPECT_EQ(map->centre.x, 64);
    EXPECT_EQ(map->towerSites[9].y, 92);
    EXPECT_EQ(map->marketSites[7].x, 80);
    EXPECT_EQ(map->seaSide, 255) << "no town data: no sea side";
}

TEST(HouseMap, Version9BlockRoundTripsAndIs36319Bytes)
{
    // Changes something in each saved part, namely the grid, both bit sets, a street counter and
    // single fields, so that a part left out of the block would show in the comparison.
    auto map = BuiltInMap();
    map->MarkFootprint(40, 80, 6, 6, true);
    map->SetTreePair(20, 30);
    map->SetSquareTile(21, 31);
    map->AddStreetUse(CHouseMap::Index(30, 30));
    map->siteSearchFailed = 1;
    map->shipSide = 3;
    const auto bytes = WriteMap(*map);
    ASSERT_EQ(bytes.size(), CHouseMap::BLOCK_SIZE);
    // The first byte is the version; older layouts are also told apart by it.
    EXPECT_EQ(bytes[0], 9);

    // Read into a fresh map, so that equal bytes cannot come from values that were there already.
    auto back = std::make_unique<CHouseMap>();
    ReadMap(*back, bytes);
    EXPECT_EQ(WriteMap(*back), bytes);
    EXPECT_EQ(back->GetDirty(), 0xff) << "a read map is dirty; the flags are not in the block";
    EXPECT_TRUE(back->HasSquareTile(21, 31));
    EXPECT_EQ(back->siteSearchFailed, 1);
    int x = 64, y = 113;
    EXPECT_FALSE(back->FindPlot(x, y, true)) << "a saved failed search stays failed";
}

// Each damaged block must be refused at its own check, which the line number in the exception
// identifies. A map that has been refused a block must stay usable, so nothing may be changed
// until the last check has passed.
TEST(HouseMap, BlockRefusals)
{
    auto map = BuiltInMap();
    const auto good = WriteMap(*map);
    struct SCase {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::int32_t line;
    };
    std::vector<SCase> cases;
    // The nearest values on either side of the accepted range.
    for (const std::uint8_t version : {1, 10}) {
        auto b = good;
        b[0] = version;
        cases.push_back({"version outside 2-9", b, 512});
    }
    cases.push_back({"truncated by one byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1), 111});
    cases.push_back({"version 2 marker not 127", Version2(126).bytes, 208});
    // One more than the 32 extra points that the version 3 layout has room for.
    cases.push_back({"version 2 with 33 extra points", Version2(127, 33).bytes, 205});
    auto noBorder = Version2();
    // The grid is the last part of a version 2 block, so its first cell lies exactly CELLS bytes
    // before the end.
    noBorder.bytes[noBorder.bytes.size() - CHouseMap::CELLS] = 2;  // (0, 0) open ground
    cases.push_back({"version 2 without its border", noBorder.bytes, 302});
    const auto before = WriteMap(*map);
    for (const SCase& c : cases) {
        try {
            // The same map is used for all cases. A change made by one refused block would also
            // spoil the comparison in the cases after it.
            ReadMap(*map, c.bytes);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), c.line) << c.label;
        }
        EXPECT_EQ(WriteMap(*map), before) << c.label << ": the map is unchanged";
    }
}

TEST(HouseMap, Version3LayoutConverts)
{
    auto map = BuiltInMap();
    // These two values are set beforehand to show what conversion does with data version 3 does
    // not carry: the tree bits are cleared, while tower site 7 is kept.
    map->SetTreePair(20, 30);
    map->towerSites[7] = {99, 98};
    ReadMap(*map, Version3().bytes);
    EXPECT_EQ(map->tavernSite.x, 64);
    EXPECT_EQ(map->tavernSite.y, 113) << "the tavern stands at the centre";
    EXPECT_FALSE(map->HasTreeBit(CHouseMap::Index(20, 30))) << "bit sets cleared";
    EXPECT_EQ(map->towerSites[7].x, 99) << "tower sites 5-9 keep what they had";
    // Tower site 4 was written with y = 20 + 8 * 4 = 52.
    EXPECT_EQ(map->towerSites[4].y, 52);
    // Version 3 has no ship side of its own; it takes the sea side, which is 4 in this block.
    EXPECT_EQ(map->shipSide, 4);
    EXPECT_EQ(map->plagueSites[0].x, 255);
    EXPECT_EQ(map->shipyardSite.a, 2);
    EXPECT_EQ(map->GetKindAt(3, 100), CHouseMap::OPEN) << "the border pass takes plots near the edge";
    EXPECT_EQ(map->GetKindAt(1, 100), CHouseMap::STREET);
    EXPECT_EQ(map->GetKindAt(0, 100), CHouseMap::OUTSIDE);
}

// The converted map is saved in the current form. Reading that back must not apply the conversion
// steps again, or a map would change each time it was saved and loaded.
TEST(HouseMap, AConvertedLayoutReadsBackUnchanged)
{
    // A gate next to the top edge: the border pass takes cells the gate marking set.
    auto old = Version3();
    // Offset of the first gate: version byte, grid, palace and church of 4 each, landmark and
    // padding of 2 each, shipyard and harbour of 4 each, eight markets of 4, then three positions
    // of 2.
    const std::size_t gate0 = 1 + CHouseMap::CELLS + 4 + 4 + 2 + 2 + 4 + 4 + 32 + 6;
    old.bytes[gate0] = 40;
    // Row 4 is close enough to the edge for gate cells and border cells to overlap, so the order
    // of the two passes affects the result.
    old.bytes[gate0 + 1] = 4;
    auto map = BuiltInMap();
    ReadMap(*map, old.bytes);
    EXPECT_EQ(map->gates[0].y, 4);
    const auto once = WriteMap(*map);
    auto back = std::make_unique<CHouseMap>();
    ReadMap(*back, once);
    EXPECT_EQ(WriteMap(*back), once);
}

TEST(HouseMap, Version2LayoutConverts)
{
    auto map = BuiltInMap();
    ReadMap(*map, Version2().bytes);
    EXPECT_EQ(map->GetKindAt(0, 0), CHouseMap::WATER) << "old 15 is water";
    EXPECT_EQ(map->GetKindAt(100, 100), CHouseMap::OUTSIDE) << "old 7 is outside";
    // The block holds only five tower sites; the others are derived. Site 0 at (12, 20) gives site
    // 5 at (14, 16).
    EXPECT_EQ(map->towerSites[5].x, 14);
    EXPECT_EQ(map->towerSites[5].y, 16) << "site i + 5 = (x + 2, y - 4) of site i";
    EXPECT_EQ(map->extraPointCount, 1);
    EXPECT_EQ(map->extraPoints[0].x, 33);
    // The block announces one extra point, so the entries after it are marked unused with 255.
    EXPECT_EQ(map->extraPoints[1].x, 255);
    EXPECT_EQ(map->tavernSite.x, 64);
    EXPECT_EQ(map->shipSide, 6);
    // Gate approaches: an 8 by 8 block four cells to the right of each gate.
    EXPECT_EQ(map->GetKindAt(24, 40), CHouseMap::GATE_APPROACH);
    // An approach cell also starts with one street use, besides its new kind.
    EXPECT_EQ(map->GetStreetCount(CHouseMap::Index(24, 40)), 1);
    // Gate passages in front of the gate.
    EXPECT_EQ(map->GetKindAt(20, 35), CHouseMap::GATE);
}

TEST(HouseMap, Version5LayoutClearsBitSetsAndCopiesTheSeaSide)
{
    auto map = BuiltInMap();
    // Set on the map before reading, so that the test can see the bit being cleared.
    map->SetSquareTile(10, 10);
    auto bytes = WriteMap(*map);
    // Version 5: the version-9 form without the bit sets, plague sites and ship side.
    std::vector<std::uint8_t> v5;
    v5.push_back(5);
    v5.insert(v5.end(), bytes.begin() + 1, bytes.begin() + 1 + CHouseMap::CELLS);
    // Skips the version byte, the grid and both bit sets of the current form. What follows has the
    // same order in version 5, up to the last bytes.
    const auto trailer = bytes.begin() + 1 + CHouseMap::CELLS + 2 * CHouseMap::BITS_BYTES;
    // Copies 144 bytes of sites and positions unchanged. The five bytes after them are written by
    // hand because they carry the values under test.
    v5.insert(v5.end(), trailer, trailer + 16 + 32 + 8 + 4 + 64 + 20);
    v5.insert(v5.end(), {10, 10, 0, 5, 0});  // tavern, count, seaSide, siteSearchFailed
    ReadMap(*map, v5);
    EXPECT_FALSE(map->HasSquareTile(10, 10));
    EXPECT_EQ(map->shipSide, 5);
    EXPECT_EQ(map->seaSide, 5);
    EXPECT_EQ(map->plagueSites[3].y, 255);
}

// Covers the three outcomes of loading a layout: a good file is used, while a damaged and a
// missing one both end in the built-in layout without an exception reaching the caller.
TEST(HouseMap, LayoutFileOrBuiltIn)
{
    NTestSupport::CTestArchive archive{"towns"};
    auto file = BuiltInMap();
    // Differs from the built-in centre of (64, 113), so it shows which source was used.
    file->centre = {50, 60};
    const auto bytes = WriteMap(*file);
    const std::string name0 = NTownData::GetTownName(0), name1 = NTownData::GetTownName(1);
    // Built from a range and not from a C string, because the block contains zero bytes.
    archive.Write("towns/" + name0 + "_Stadtplatz.tow", std::string(bytes.begin(), bytes.end()));
    auto damaged = Version2(126).bytes;
    archive.Write("towns/" + name1 + "_Stadtplatz.tow", std::string(damaged.begin(), damaged.end()));
    ASSERT_TRUE(archive.Mount());

    // One map goes through all three loads. Falling back therefore has to overwrite what the
    // previous file left, here the centre of 50.
    auto map = std::make_unique<CHouseMap>();
    map->LoadLayout(0);
    EXPECT_EQ(map->centre.x, 50) << "read from the town's file";
    map->LoadLayout(1);
    EXPECT_EQ(map->centre.x, 64) << "a damaged file gives the built-in layout";
    map->LoadLayout(2);
    EXPECT_EQ(map->GetKindAt(6, 17), CHouseMap::PLOT) << "a missing file gives the built-in layout";
    EXPECT_EQ(map->GetDirty(), 0xff);
}

// Marks a footprint, clears it and reopens the plots. Clearing alone gives back only the anchor as
// a plot; the cells around it stay open until ReopenPlots checks where a building fits.
TEST(HouseMap, FootprintAndItsClearing)
{
    auto map = BuiltInMap();
    // Rows of a footprint are two grid lines apart in a column, so the sixth row up from 80 is at
    // 80 - 5 * 2 = 70.
    map->MarkFootprint(40, 80, 6, 6, true);
    EXPECT_EQ(map->GetKindAt(40, 80), CHouseMap::BUILDING);
    EXPECT_EQ(map->GetKindAt(40, 70), CHouseMap::BUILDING) << "six rows up along one column";
    EXPECT_EQ(map->GetKindAt(40, 82), CHouseMap::STREET) << "the street ring";
    EXPECT_EQ(map->GetKindAt(40, 69), CHouseMap::STREET);
    EXPECT_EQ(map->GetKindAt(36, 80), CHouseMap::OPEN) << "plots around the footprint are taken";
    // The last argument selects what is marked: true gives building cells, false gives field
    // cells.
    map->MarkFootprint(70, 80, 6, 6, false);
    EXPECT_EQ(map->GetKindAt(70, 80), CHouseMap::FIELD);

    map->ClearFootprint(40, 80, true);
    EXPECT_EQ(map->GetKindAt(40, 80), CHouseMap::PLOT) << "the anchor is a plot again";
    EXPECT_EQ(map->GetKindAt(40, 75), CHouseMap::OPEN);
    EXPECT_EQ(map->GetKindAt(40, 82), CHouseMap::OPEN) << "the ring's streets are gone";
    map->ReopenPlots(40, 80);
    EXPECT_EQ(map->GetKindAt(40, 75), CHouseMap::PLOT) << "plots reopened where a building fits";
}

TEST(HouseMap, SearchesAndCounters)
{
    // Both coordinates lie outside the grid. They are also outputs, and receive the cell that was
    // found.
    auto map = BuiltInMap();
    int x = 200, y = 300;
    ASSERT_TRUE(map->FindNearestCellOfKind(x, y, CHouseMap::PLOT));
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 113) << "a start off the grid starts at the centre";
    x = 64, y = 113;
    EXPECT_FALSE(map->FindPlot(x, y, true)) << "no marked plot";
    EXPECT_EQ(map->siteSearchFailed, 1);
    // A matching plot now exists, but the remembered failure prevents another search for marked
    // plots.
    map->SetCell(CHouseMap::Index(60, 100), CHouseMap::PLOT_MARKED);
    EXPECT_FALSE(map->FindPlot(x, y, true)) << "once failed, marked searches fail at once";
    x = 1, y = 3;
    // The remembered failure applies only to marked plots; a search for ordinary ones still runs
    // and moves away from the edge to find one.
    ASSERT_TRUE(map->FindPlot(x, y, false));
    EXPECT_GE(x, 5);

    const int cell = CHouseMap::Index(30, 30);
    // Nine uses, two more than the counter holds. The surplus is lost and not remembered, so seven
    // removals already bring it to 0 and the last two have no effect.
    for (int i = 0; i < 9; ++i)
        map->AddStreetUse(cell);
    EXPECT_EQ(map->GetStreetCount(cell), 7) << "the counter stops at 7";
    EXPECT_EQ(map->GetKind(cell), CHouseMap::PLOT);
    for (int i = 0; i < 9; ++i)
        map->RemoveStreetUse(cell);
    EXPECT_EQ(map->GetStreetCount(cell), 0);
    // Counting up and down must leave the cell's kind alone, even at both limits.
    EXPECT_EQ(map->GetKind(cell), CHouseMap::PLOT);
}

// Tests both sides of the limit. The site setup is asked for without the built-in plots, so the
// only plots counted are those placed here.
TEST(HouseMap, EnoughPlotsAtTheBoundary)
{
    auto map = std::make_unique<CHouseMap>();
    map->MakeDefaultSites(false, 0);
    // 90 plot cells in the window of (7, 15) are not enough; 91 are.
    int placed = 0;
    // Fills column by column with 26 cells each, so 90 cells cover columns 1 to 3 and 12 cells of
    // column 4. The later columns stay free.
    for (int cx = 1; cx <= 14 && placed < 90; ++cx)
        for (int cy = 2; cy <= 27 && placed < 90; ++cy, ++placed)
            map->SetCell(CHouseMap::Index(cx, cy), CHouseMap::PLOT);
    EXPECT_FALSE(map->HasEnoughPlots(7, 15));
    // The far corner of the range, not yet filled. It brings the count to 91 and also shows that
    // the corner belongs to the window.
    map->SetCell(CHouseMap::Index(14, 27), CHouseMap::PLOT);
    EXPECT_TRUE(map->HasEnoughPlots(7, 15));
}

TEST(HouseMap, ExpansionZonesHoldBackHalfAndQuarter)
{
    auto map = std::make_unique<CHouseMap>();
    map->MakeDefaultSites(true, 0);
    // Everything is first put outside, so that the seven cells of column 50 are the only ones the
    // zones can share out.
    for (int i = 0; i < CHouseMap::CELLS; ++i)
        map->SetCell(i, CHouseMap::OUTSIDE);
    for (int y = 10; y < 17; ++y)
        map->SetCell(CHouseMap::Index(50, y), CHouseMap::OPEN);
    map->seaSide = 2;
    auto zones = std::make_unique<CExpansionZones>();
    zones->Build(*map);
    // a = 7: h = 3 cells to zone 1, q = 1 to zone 2, then q = 1 of zone 1 back to 0.
    int count[4] = {};
    for (int y = 10; y < 17; ++y)
        ++count[zones->GetZone(CHouseMap::Index(50, y))];
    // The halves and quarters are cut to whole cells: 7 / 2 = 3 and 7 / 4 = 1. Zone 1 keeps 3 - 1
    // = 2, and the 3 cells not handed out so far end up in zone 3.
    EXPECT_EQ(count[1], 2);
    EXPECT_EQ(count[2], 1);
    EXPECT_EQ(count[3], 3);
    EXPECT_EQ(count[0], 1);
    // Before the first release, a cell with a zone number above 0 is held back.
    EXPECT_TRUE(zones->IsHeld(50, 10));
    zones->ReleaseNextLevel();
    EXPECT_EQ(zones->GetLevel(), 1);
    int held = 0;
    for (int y = 10; y < 17; ++y)
        held += zones->IsHeld(50, y);
    // Level 1 frees the two cells of zone 1. Zones 2 and 3 stay held, 1 + 3 = 4.
    EXPECT_EQ(held, 4);
}

}  // namespace
