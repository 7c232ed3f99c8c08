// The building-site grid of one town: 128 x 226 cells (index x * 226 + y, odd rows half a cell
// over), each cell byte holding its kind (bits 0-3), the layout's blocking mark (bit 4) and the
// street counter (bits 5-7); the tree and town-square bits; and the town's fixed sites (centre,
// gates, palace, church, shipyard, harbour, tavern, markets, harbour towers, plague sites).
// Loaded from "towns\<name>_Stadtplatz.tow" or built in; saved whole in the savegame.
#pragma once

#include "Simulation/Map/CPathSearch.h"
#include "Simulation/Templates/CMemStream.h"

#include <cstdint>
#include <functional>
#include <string>

class CTownDataList;
class CWalkGrid;

class CFieldReader;

struct SMapPos {
    std::uint8_t x = 255;
    std::uint8_t y = 255;

    template <class V>
    void Fields(V& v)
    {
        v.U8(x);
        v.U8(y);
    }
};
struct SMapSite {
    std::uint8_t x = 255;
    std::uint8_t y = 255;
    std::uint8_t a = 0;  // stage, or the low byte of the view parameter
    std::uint8_t b = 0;

    template <class V>
    void Fields(V& v)
    {
        v.U8(x);
        v.U8(y);
        v.U8(a);
        v.U8(b);
    }
};

class ITownLayout;

class CHouseMap {
public:
    static constexpr const char* MODULE = "HouseMap";
    static constexpr int W = 128;
    static constexpr int H = 226;
    static constexpr int CELLS = W * H;  // 28928
    static constexpr int BITS_BYTES = CELLS / 8;  // 3616
    static constexpr std::uint8_t VERSION = 9;
    static constexpr std::uint32_t BLOCK_SIZE = 36319;

    enum EKind : std::uint8_t {
        OPEN = 0,
        PLOT = 2,
        PLOT_MARKED = 3,
        STREET = 4,
        GATE_APPROACH = 6,
        GATE = 7,
        FIELD = 8,
        MARKET_PLACE = 9,
        NO_BUILD = 10,
        LAYOUT_BUILT = 11,
        BUILDING = 12,
        LAYOUT_BUILT2 = 13,
        WATER = 14,
        OUTSIDE = 15,
    };
    enum EDirty : std::uint8_t {
        DIRTY_WALK_CODES = 0x02,
        DIRTY_STREETS = 0x04,
        DIRTY_PLOT_MASK = 0x08,
        DIRTY_TREE_MASK = 0x10,
        DIRTY_SQUARE_MASK = 0x20,
        DIRTY_WALK_GRID = 0x40,
    };

    CHouseMap();

    // Grid geometry. Index steps answer -1 when the step leaves the grid.
    static int Index(int x, int y) { return (x < 0 || x >= W || y < 0 || y >= H) ? -1 : x * H + y; }
    static bool In(int i) { return i >= 0 && i < CELLS; }
    static int StepNE(int i);
    static int StepNW(int i);
    static int StepSE(int i);
    static int StepSW(int i);

    std::uint8_t GetCell(int i) const { return In(i) ? m_grid[i] : std::uint8_t(OUTSIDE); }
    std::uint8_t GetKind(int i) const { return In(i) ? m_grid[i] & 0x0f : std::uint8_t(OUTSIDE); }
    std::uint8_t GetKindAt(int x, int y) const { return GetKind(Index(x, y)); }
    std::uint8_t GetStreetCount(int i) const { return In(i) ? m_grid[i] >> 5 : 0; }
    void SetCell(int i, std::uint8_t v)
    {
        if (In(i)) {
            m_grid[i] = v;
            m_dirty = 0xff;
        }
    }

    // Loading and saving.
    void LoadLayout(unsigned townIndex, const CTownDataList* towns = nullptr);
    void MakeDefaultGrid();
    void MakeDefaultSites(bool positions, unsigned townIndex, const CTownDataList* towns = nullptr);
    // The map block: written as version 9 (36319 bytes), read for versions 2-9.
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
    // The block's own version byte (2 to 9) and the layout of that version; the writer writes
    // the newest. The reader reads into a copy, so a damaged block leaves the map as it was.
    template <class V>
    void Fields(V& v);
    static std::string LayoutFileName(unsigned townIndex);

    // Grid changes.
    void MarkFootprint(int x, int y, int rows, int cells, bool full);
    void ClearFootprint(int x, int y, bool withStreets);
    void ClearPlotBand(int cell, int width);
    void MarkStreetRing(int x, int y);
    void ReopenPlots(int x, int y);
    void MarkMarketPlace(int x, int y);
    void MarkGates();
    void NormaliseBorder();
    // The street counter: raised up to 7 (the old kind bits and bit 4 answered), lowered to 0.
    std::uint8_t AddStreetUse(int cell);
    void RemoveStreetUse(int cell);
    void SetTreePair(int x, int y);
    void ClearTreePair(int x, int y);
    void SetSquareTile(int x, int y);

    // Queries.
    bool FindPlot(int& x, int& y, bool marked);
    bool FindNearestCellOfKind(int& x, int& y, std::uint8_t kind) const;
    bool IsBuiltOver(int cell) const;
    bool HasHigherKindAround(int cell, std::uint8_t kind) const;
    bool HasStreetUse(int cell) const;
    bool FindStreetCell(int& cell) const;
    bool CanPlaceField(int x, int y) const;
    bool IsNearWater(int x, int y) const;
    bool CoversGate(int x, int y) const;
    bool HasTreePair(int x, int y) const;
    bool CanPlantTree(int cell) const;
    bool HasSquareTile(int x, int y) const;
    bool HasTreeBit(int cell) const { return In(cell) && (m_treeBits[cell >> 3] >> (cell & 7) & 1) != 0; }
    bool HasEnoughPlots(int x, int y) const;

    // The town view's placement, for the town that is shown: the town-square tiles (object 26,
    // the variant by the cell) with the cells of the streets cleared; the well at the centre, the
    // trade docks, the palace (object 46 at its land stage in a town with expansion zones), the
    // landmark and the plague sites of the mask.
    static int SquareTileVariant(int x, int y) { return 4 * (y & 1) + (x + y) % 4; }
    void PlaceSquareTiles(ITownLayout& view) const;
    void PlaceFixedObjects(ITownLayout& view, std::uint8_t wealth, std::uint8_t plagueMask, bool withZones) const;

    // Masks for the build menu: one byte per cell, 0 where a building may be anchored.
    void MakePlotMask(std::uint8_t* buffer, bool loose);
    void MakeTreeMask(std::uint8_t* buffer);
    void MakeSquareMask(std::uint8_t* buffer);

    // The walk grid of the citizens: house-map cell (x, y) is walk cell (x + (y + 1) / 2,
    // y / 2 - x + 127).
    static SGridPos WalkPos(int x, int y);
    void ExportWalkGrid(CWalkGrid& grid, bool gatesClosed);
    void ExportWalkCodes(CWalkGrid& grid, const std::uint8_t (&codes)[16]) const;
    void CloseGates(CWalkGrid& grid) const;
    // The walk codes through a setter of walk cells: the land battle's table with the walls
    // beside the gates closed, or the walkers' table with the gates open.
    using CodeSetter = std::function<void(SGridPos, std::uint8_t)>;
    void ExportBattleCodes(const CodeSetter& set, bool landBattle) const;
    void ExportWalkPoints(CWalkGrid& grid) const;

    std::uint8_t GetTowerSiteX(unsigned i) const { return towerSites[i < 10 ? i : 0].x; }
    std::uint8_t GetTowerSiteY(unsigned i) const { return towerSites[i < 10 ? i : 0].y; }

    // Fields of the trailer.
    SMapPos centre{255, 226};
    SMapPos extraPos;
    SMapPos battlefield;
    SMapPos landmark;
    SMapPos gates[2];
    SMapPos extraPoints[32];
    SMapPos towerSites[10];
    SMapPos plagueSites[4];
    SMapPos tavernSite;
    std::uint8_t extraPointCount = 0;
    std::uint8_t seaSide = 255;
    std::uint8_t shipSide = 255;
    std::uint8_t siteSearchFailed = 0;
    SMapSite palaceSite;
    SMapSite churchSite;
    SMapSite shipyardSite;
    SMapSite harbourSite;
    SMapSite marketSites[8];

    std::uint8_t GetDirty() const { return m_dirty; }
    void SetDirty(std::uint8_t bits) { m_dirty |= bits; }
    void ClearDirty(std::uint8_t bits) { m_dirty &= std::uint8_t(~bits); }
    const std::uint8_t* GetGrid() const { return m_grid; }

private:
    // The four sites, the markets, centre, extra position, battlefield, landmark, gates, extra
    // points and the ten tower sites, in the order of the newer versions.
    void ForEachWalkCode(const std::uint8_t (&codes)[16], const CodeSetter& set) const;
    void ForEachGateWall(const CodeSetter& set) const;
    template <class V>
    void SiteFields(V& v);
    template <class V>
    void LayoutFields(V& v, std::uint8_t version);
    void ReadV5(CFieldReader& v, std::uint8_t version);
    void ReadV3(CFieldReader& v);
    void ReadV2(CFieldReader& v);
    void ClearBitSets();
    void SetKindKeep0(int i, std::uint8_t kind);

    std::uint8_t m_grid[CELLS];
    std::uint8_t m_treeBits[BITS_BYTES];
    std::uint8_t m_squareBits[BITS_BYTES];
    std::uint8_t m_dirty = 0xff;
};
