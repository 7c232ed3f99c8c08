#include "townview/CLightningView.h"

#include "Frontend2D/CArchiveFile.h"
#include "OrvaneException.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/VelLibEngine.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CLightningView* g_townView = nullptr;

// The ground type of each town index (0-2): selects the tree variants of the town's ground.
std::uint8_t GroundTypeOf(std::uint8_t townIndex)
{
    return townIndex < 92 ? static_cast<std::uint8_t>(townIndex % 3) : 0;
}

// A private generator of the classic linear congruential form, so that the trees' variants
// never disturb anyone else's random numbers.
int TreeRandom(unsigned seed)
{
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

}  // namespace

// ---- the shown place -------------------------------------------------------------------------

void CLightningBase::Clear()
{
    m_town = CStadtHandle();
    m_townRecord = nullptr;
    m_houseMap = nullptr;
    m_battleScene = nullptr;
    m_buildMap.clear();
    m_lastBuildType = -1;
    m_townIndex = m_townStyle = m_seatLevel = m_nation = 255;
    m_specialFlag = 0;
    m_buildMapValid = 0;
}

void CLightningBase::SetActCity(CStadtHandle handle)
{
    m_buildMap.clear();
    m_buildMapValid = 0;
    m_lastBuildType = -1;
    CStadt* town = handle.Resolve();
    if (town == nullptr)
        throw NOrvane::CException(0, "CLightningBase: SetActCity cannot find HouseMap");
    m_town = handle;
    m_townRecord = town;
    m_houseMap = &town->GetHouseMap();
    m_townIndex = town->GetLayoutIndex();
    m_townStyle = 0;
    m_nation = town->GetNation() < 4 ? town->GetNation() : town->GetOriginNation();
    const std::uint32_t flags = town->GetFlags(), warnings = town->GetWarnings();
    m_specialFlag = ((((flags >> 18) & 1) | warnings) & 0x2001) != 0 ? 1 : 0;
    m_seatLevel = (warnings & 0x2000) != 0 ? 2 : static_cast<std::uint8_t>(warnings & 1);
}

void CLightningBase::ComputeBuildMap(int typeCode)
{
    if (typeCode == -1) {
        m_buildMapValid = 0;
        return;
    }
    if (m_townRecord == nullptr)
        return;
    if (m_buildMap.empty())
        m_buildMap.assign(std::size_t(CHouseMap::CELLS), 0);
    m_townRecord->MakePlacementMask(m_buildMap.data(), static_cast<std::uint8_t>(typeCode),
                                    typeCode != m_lastBuildType);
    m_buildMapValid = 1;
    m_lastBuildType = typeCode;
}

bool CLightningBase::HasStorm() const
{
    return m_townRecord != nullptr && m_townRecord->GetStormDays() != 0;
}

void CLightningBase::LayOutTown(ITownLayout& view)
{
    if (m_townRecord != nullptr)
        m_townRecord->LayOut(view);
}

// ---- the view --------------------------------------------------------------------------------

CLightningView::CLightningView() : m_grid(std::size_t(COLUMNS) * ROWS, nullptr)
{
    g_townView = this;
    Reset();
}

CLightningView::~CLightningView()
{
    ClearTown();
    if (g_townView == this)
        g_townView = nullptr;
}

CLightningView* CLightningView::Get()
{
    return g_townView;
}

void CLightningView::Reset()
{
    m_landBattle = false;
    m_highlightTimer = 10;
    m_centreX = 2176;
    m_centreY = 1186;
    m_areaColumns = m_areaRows = -1;
    m_animationSwitch = 1;
    m_currentColour = 0xffffffffu;
    m_progressBars.clear();
    ResetMarkers();
    ClearTown();
    m_base.Clear();
    Clear();
    // The group table holds a one in its last entry, summed into prefix sums.
    m_groupTable.fill(0);
    m_groupTable[16] = 1;
    std::uint8_t sum = 0;
    for (std::uint8_t& g : m_groupTable) {
        const std::uint8_t v = g;
        g = sum;
        sum = static_cast<std::uint8_t>(sum + v);
    }
}

void CLightningView::SetDisplay(int width, int height)
{
    m_displayWidth = width;
    m_displayHeight = height;
    m_rect = SViewRect{0, 0, width, height};
    g_ViewCamera.SetViewport(static_cast<float>(width), static_cast<float>(height));
    g_ViewCamera.SetRange(MAP_WIDTH, MAP_HEIGHT);
    g_ViewCamera.SetTilt(34, 21);
    CentreOn(m_centreX, m_centreY);
}

void CLightningView::CentreOn(float x, float y)
{
    const float w = static_cast<float>(m_displayWidth) * m_zoom, h = static_cast<float>(m_displayHeight) * m_zoom;
    // The visible area stays on the map.
    x = std::clamp(x, w / 2, std::max(w / 2, MAP_WIDTH - w / 2));
    y = std::clamp(y, h / 2, std::max(h / 2, MAP_HEIGHT - h / 2));
    m_centreX = x;
    m_centreY = y;
    m_visLeft = x - w / 2;
    m_visTop = y - h / 2;
    m_visRight = m_visLeft + w;
    m_visBottom = m_visTop + h;
    g_ViewCamera.SetPosition(x, y);
    g_ViewCamera.SetZoom(m_zoom);
    g_ViewCamera.UpdateView();
}

void CLightningView::SetTown(CStadtHandle town)
{
    m_landBattle = false;
    ResetMarkers();
    ReleaseTown();
    ClearTown();
    m_base.SetActCity(town);
    m_pixelOffsetX = m_pixelOffsetY = 0;
    m_areaColumns = COLUMNS;
    m_areaRows = ROWS;
    SetDisplay(m_displayWidth, m_displayHeight);
    m_base.LayOutTown(*this);
    m_mapDirty = false;
    // Centre 70 map units above the town's well.
    for (const SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        if (n.typeCode == 62 && o != nullptr && o->Owner() == 0) {
            float x = 0, y = 0;
            TileToWorld(n.column, n.row, x, y);
            CentreOn(x, y - 70);
            break;
        }
    }
}

void CLightningView::ReleaseTown()
{
    m_base.Clear();
}

bool CLightningView::LoadObjectFile(const char* fileName)
{
    CArchiveFile file;
    std::uint8_t header[8];
    if (!file.Open(fileName) || file.Read(header, 8) != 8)
        return false;
    const std::uint16_t id = static_cast<std::uint16_t>(header[2] | header[3] << 8);
    const std::uint32_t code = std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 |
                               std::uint32_t(header[6]) << 16 | std::uint32_t(header[7]) << 24;
    // Codes of 100 and more break the type lists; identifier 0 is "no object"; an identifier
    // taken already would lose its object.
    if (code >= TYPE_CODES || id == 0 || At(id) != nullptr)
        return false;
    CTownObject* proto = CreateTownObject(static_cast<int>(code), 0, true, 0);
    if (proto == nullptr)
        return false;
    if (!proto->Load(fileName) || proto->Id() != id || !Set(proto, id)) {
        if (At(id) == proto)
            Remove(id, true);
        else
            DestroyTownObject(proto);
        return false;
    }
    return true;
}

bool CLightningView::ClickAt(float x, float y)
{
    int column = 0, row = 0;
    PixelToTile(x, y, column, row);
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr || m_base.Town() == nullptr)
        return false;
    return m_base.Town()->OnViewClick(n->originColumn, n->originRow, static_cast<std::uint8_t>(n->typeCode));
}

// ---- grid geometry ---------------------------------------------------------------------------

void CLightningView::TileToScreen(int column, int row, int& x, int& y)
{
    if (row & 1) {
        x = column * 34 + 34;
        y = (row / 2) * 21 + 22;
    } else {
        x = column * 34 + 17;
        y = (row / 2) * 21 + 11;
    }
}

void CLightningView::TileToWorld(int column, int row, float& x, float& y)
{
    int ix = 0, iy = 0;
    TileToScreen(column, row, ix, iy);
    x = static_cast<float>(ix);
    y = static_cast<float>(iy);
}

bool CLightningView::ScreenToTile(int x, int y, int& column, int& row)
{
    column = x / 34;
    const int dx = x % 34;
    row = (y / 21) * 2;
    const int dy = y % 21;
    if (dy <= 11) {
        const int d = (17 * dy) / 11;
        if (dx <= 17) {
            if (d + dx < 17) {
                --column;
                --row;
            }
        } else if (d - dx + 34 < 17) {
            --row;
        }
    } else {
        const int d = (17 * (21 - dy)) / 11;
        if (dx <= 17) {
            if (d + dx < 17) {
                --column;
                ++row;
            }
        } else if (d - dx + 34 < 17) {
            ++row;
        }
    }
    column = std::clamp(column, 0, COLUMNS - 1);
    row = std::clamp(row, 0, ROWS - 1);
    return true;
}

void CLightningView::PixelToTile(float x, float y, int& column, int& row) const
{
    ScreenToTile(static_cast<int>(x * m_zoom + m_visLeft), static_cast<int>(y * m_zoom + m_visTop), column, row);
}

// ---- placement -------------------------------------------------------------------------------

SPlacedNode* CLightningView::NodeAt(int column, int row) const
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    return m_grid[std::size_t(column) * ROWS + std::size_t(row)];
}

bool CLightningView::PlaceObject(int column, int row, int code, int variant, int owner)
{
    // An anchor outside the grid places nothing.
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return false;
    CTownObject* made = CreateTownObject(code, variant, false, owner);
    if (made != nullptr) {
        const std::uint16_t slot = NextFreeSlot();
        if (slot == 0 || !Set(made, slot)) {
            CTownObject* drop = made;
            DestroyTownObject(drop);
            return false;
        }
        m_mapDirty = true;
        AddNode(column, row, slot, static_cast<int>(made->TypeCode()), variant);
        return true;
    }
    const std::uint16_t slot = ChooseObject(code, variant, owner);
    if (slot == 0)
        return false;
    PlaceBySlot(column, row, slot, variant);
    return true;
}

void CLightningView::PlaceBySlot(int column, int row, std::uint16_t slot, int variant)
{
    CTownObject* o = At(slot);
    if (o == nullptr)
        return;
    m_mapDirty = true;
    AddNode(column, row, slot, static_cast<int>(o->TypeCode()), variant);
}

SPlacedNode* CLightningView::AddNode(int column, int row, std::uint16_t slot, int typeCode, int variant)
{
    SPlacedNode node;
    node.column = node.originColumn = static_cast<std::uint8_t>(column);
    node.row = node.originRow = static_cast<std::uint8_t>(row);
    node.slot = slot;
    node.variant = static_cast<std::uint16_t>(variant);
    node.typeCode = static_cast<std::uint16_t>(typeCode);
    m_nodes.push_back(node);
    SPlacedNode* added = &m_nodes.back();
    CTownObject* o = At(slot);
    if (typeCode != 26 && o != nullptr) {
        const int a = o->FootprintA(), b = o->FootprintB();
        ClearTileArea(column, row, a, b, true, 0);
        ForEachFootprintCell(column, row, a, b,
                             [&](int c, int r, int) { m_grid[std::size_t(c) * ROWS + std::size_t(r)] = added; });
    }
    return added;
}

void CLightningView::RemoveNode(SPlacedNode* node)
{
    if (node == nullptr || node->column >= COLUMNS || node->row >= ROWS || node->slot > HighestSlot())
        return;
    CTownObject* o = At(node->slot);
    if (o != nullptr) {
        const int a = o->FootprintA(), b = o->FootprintB();
        ForEachFootprintCell(node->column, node->row, a, b, [&](int c, int r, int) {
            SPlacedNode*& cell = m_grid[std::size_t(c) * ROWS + std::size_t(r)];
            if (cell == node)
                cell = nullptr;
        });
    }
    // A flat square may lie under another object: cells still pointing at it are emptied too.
    for (SPlacedNode*& cell : m_grid)
        if (cell == node)
            cell = nullptr;
    Remove(node->slot, false);
    m_nodes.remove_if([node](const SPlacedNode& n) { return &n == node; });
}

void CLightningView::ClearTileArea(int column, int row, int length, int width, bool removeObjects, int /*flag*/)
{
    m_mapDirty = true;
    if (removeObjects) {
        std::vector<SPlacedNode*> found;
        ForEachFootprintCell(column, row, length, width, [&](int c, int r, int) {
            SPlacedNode* n = m_grid[std::size_t(c) * ROWS + std::size_t(r)];
            if (n != nullptr && n->typeCode != 26 && std::find(found.begin(), found.end(), n) == found.end())
                found.push_back(n);
        });
        for (SPlacedNode* n : found)
            RemoveNode(n);
    }
    ForEachFootprintCell(column, row, length, width,
                         [&](int c, int r, int) { m_grid[std::size_t(c) * ROWS + std::size_t(r)] = nullptr; });
}

void CLightningView::PaintStreet(int /*column0*/, int /*row0*/, int /*column1*/, int /*row1*/)
{
    // The street layer of the ground comes with the ground textures; without it nothing is painted.
}

void CLightningView::SetBuildProgressAt(int column, int row, int built, int total, int extra)
{
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr || n->slot == 0)
        return;
    CTownObject* o = At(n->slot);
    if (o == nullptr)
        return;
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    o->SetBuildProgress(built, total, x, y, extra);
}

void CLightningView::MarkDirtyAt(int column, int row)
{
    if (static_cast<unsigned>(column) < static_cast<unsigned>(m_areaColumns) &&
        static_cast<unsigned>(row) < static_cast<unsigned>(m_areaRows))
        m_mapDirty = true;
}

void CLightningView::SetObjectState(int column, int row, std::uint32_t value)
{
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr)
        return;
    if (auto* tower = dynamic_cast<CCodedTownObject*>(At(n->slot)); tower != nullptr && tower->Code() == 39)
        tower->m_health = static_cast<float>(value);
}

std::uint16_t CLightningView::ChooseObject(int typeCode, int variant, int owner)
{
    if (typeCode < 0 || typeCode >= static_cast<int>(TYPE_CODES))
        return 0;
    const std::vector<std::uint16_t>& list = TypeList(static_cast<std::uint32_t>(typeCode));
    if (list.empty())
        return 0;
    const int count = static_cast<int>(list.size());
    auto idOf = [&](int index) -> std::uint16_t {
        CTownObject* o = At(list[static_cast<std::size_t>(index)]);
        return o != nullptr ? o->Id() : 0;
    };
    switch (typeCode) {
    case 0:
        return idOf(std::rand() % count);
    case 5:
        return idOf(variant >= 0 && variant < count ? variant : 0);
    case 6: {
        const int groups = m_groupTable[1] - m_groupTable[0];
        return idOf(groups > 0 && variant >= 0 ? (variant % groups) % count : 0);
    }
    default:
        break;
    }
    const std::uint32_t n = m_base.m_nation & 3, l = m_base.m_seatLevel <= 2 ? m_base.m_seatLevel : 0,
                        f = m_base.m_specialFlag != 0 ? 1 : 0;
    const std::uint32_t a = static_cast<std::uint32_t>(variant);
    for (int i = 0; i < count; ++i) {
        CTownObject* o = At(list[static_cast<std::size_t>(i)]);
        if (o == nullptr)
            continue;
        auto* coded = dynamic_cast<CCodedTownObject*>(o);
        const std::uint32_t p = coded != nullptr ? coded->Variant() : 0;
        const std::uint32_t s = o->PlacementVariant();
        bool match = true;
        switch (typeCode) {
        case 1:
        case 3:
        case 71:
        case 72:
        case 75:
        case 76:
        case 77:
        case 78:
        case 83:
        case 84:
        case 85:
        case 86:
            match = s == a;
            break;
        case 25:
            match = (p & 31) == a;
            break;
        case 26:
        case 63:
            match = (p & 7) == a;
            break;
        case 30:
        case 47:
            match = (p & 3) == n;
            break;
        case 31:
            match = (p & 3) == n && ((p >> 2) & 3) == l;
            break;
        case 34:
            match = (p & 3) == a && ((p >> 2) & 1) == l;
            break;
        case 36:
            match = ((p >> 2) & 3) == a && (p & 3) == n;
            break;
        case 37:
            match = (p & 3) == n && ((p >> 2) & 1) == a && ((p >> 3) & 1) == l;
            break;
        case 38:
            match = ((p >> 1) & 31) == a && (p & 1) == l;
            break;
        case 41:
            match = (p & 15) == a;
            break;
        case 45:
            match = s == a && (p & 1) == l;
            break;
        case 46:
            match = s == f;
            break;
        case 60:
            match = s == (owner == 2 ? 1u : 0u);
            break;
        case 62:
            match = s == a && (p & 1) == 0;
            break;
        case 64:
        case 65:
        case 66:
        case 68:
            match = (p & 3) == n && ((p >> 2) & 1) == a;
            break;
        case 67:
            match = (p & 3) == n && ((p >> 2) & 3) == a;
            break;
        default:
            match = true;
            break;
        }
        if (match)
            return o->Id();
    }
    return 0;
}

std::uint8_t CLightningView::GroundType() const
{
    return GroundTypeOf(m_base.m_townIndex);
}

int CLightningView::ChooseTreeVariant(int column, int row) const
{
    const int c = TreeRandom(static_cast<unsigned>(column + row * 57)) % 7;
    return c < 4 ? c : c + 3 * GroundType();
}

void CLightningView::ClearTown()
{
    std::fill(m_grid.begin(), m_grid.end(), nullptr);
    m_nodes.clear();
    RemoveDynamic();
    m_areaColumns = m_areaRows = 0;
}

void CLightningView::AddProgressBar(int typeCode, int column, int row, int value, int maximum)
{
    if (typeCode < 30 || typeCode > 86)
        return;
    // A maximum of 0 shows an empty bar.
    const int percent = maximum == 0 ? 0 : static_cast<int>(std::int64_t{value} * 100 / maximum);
    m_progressBars.push_back(SProgressBar{typeCode, column, row, percent});
}

namespace {

// The height above its cell at which a building's bar stands.
int BarHeight(int typeCode)
{
    static const std::pair<int, int> heights[] = {{60, 190}, {71, 135}, {72, 180}, {73, 180}, {74, 126}, {75, 188},
                                                  {76, 200}, {77, 184}, {78, 178}, {79, 180}, {80, 122}, {81, 139},
                                                  {82, 130}, {83, 130}, {85, 136}, {86, 136}};
    for (const auto& [code, height] : heights)
        if (code == typeCode)
            return height;
    return 150;
}

// Harbour-battle shifts by town index: 76 towns, then four places on each side for the islands.
const std::int8_t kHarbourShift[76][2] = {
    {42, 90},   {62, 0},    {0, 100},   {0, 94},    {-60, 0},  {-60, 0},  {52, -74}, {62, 0},   {50, -92},  {0, -102},
    {-50, -92}, {0, -112},  {62, 0},    {62, 0},    {0, 100},  {44, 82},  {62, 0},   {62, 0},   {0, 110},   {-62, 0},
    {0, -112},  {-48, -84}, {-56, -94}, {-50, -84}, {52, -74}, {0, -100}, {0, 106},  {50, -84}, {0, -110},  {0, 90},
    {8, -106},  {-62, 0},   {0, 92},    {0, -100},  {0, 96},   {0, -112}, {0, -100}, {0, -100}, {-48, 100}, {52, 88},
    {-52, 90},  {-56, -90}, {-48, -84}, {-48, -84}, {-60, 0},  {-62, 0},  {54, 0},   {52, 84},  {-62, 0},   {-62, 0},
    {62, 0},    {-46, -94}, {0, -112},  {0, 100},   {0, -112}, {0, -94},  {62, 0},   {0, -110}, {0, -108},  {0, -100},
    {62, 0},    {0, 100},   {-60, 0},   {62, 0},    {0, 100},  {0, -108}, {62, 0},   {62, 0},   {0, -108},  {-60, 0},
    {0, 100},   {0, 100},   {62, 0},    {0, -108},  {-60, 0},  {0, -108}};

}  // namespace

void CLightningView::HarbourBattleShift(int townIndex, int& column, int& row)
{
    column = row = 0;
    if (townIndex < 0 || townIndex >= 92)
        return;  // no such place: no shift
    if (townIndex < 76) {
        column = kHarbourShift[townIndex][0];
        row = kHarbourShift[townIndex][1];
        return;
    }
    static const std::int8_t sides[4][2] = {{0, -102}, {62, 0}, {0, 100}, {-62, 0}};
    column = sides[(townIndex - 76) / 4][0];
    row = sides[(townIndex - 76) / 4][1];
}

void CLightningView::RandomOffscreenPoint(int& x, int& y) const
{
    const int w = static_cast<int>(m_visRight - m_visLeft), h = static_cast<int>(m_visBottom - m_visTop);
    const float left = m_visLeft, top = m_visTop, right = m_visRight;
    x = std::rand() % 4312 + 20;
    if (x < left - 20 || x > right + 20) {
        y = std::rand() % 2333 + 20;
        return;
    }
    if (MAP_HEIGHT - h - 80 > 0) {
        y = std::rand() % (MAP_HEIGHT - h - 80) + 20;
        if (y > top - 20)
            y += h + 40;
        return;
    }
    y = std::rand() % 2333 + 20;
    if (MAP_WIDTH - w - 80 > 0) {
        x = std::rand() % (MAP_WIDTH - w - 80) + 20;
        if (x > left - 20)
            x += w + 40;
        return;
    }
    // The visible area covers the map but for its margins: the side with more room.
    x = left - 20 > MAP_WIDTH - (right + 20) ? 0 : MAP_WIDTH - 1;
}

void CLightningView::DrawProgressBars()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SProgressBar& bar : m_progressBars) {
        float tx = 0, ty = 0;
        TileToWorld(bar.column, bar.row, tx, ty);
        const int x = static_cast<int>((tx - m_visLeft) * m_inverseZoom) - 50;
        const int y = static_cast<int>((ty - m_visTop) * m_inverseZoom - BarHeight(bar.typeCode) * m_inverseZoom);
        r->SetColor(0xff000000u);
        r->FillRect(x - 1, y - 1, 102, 6);
        r->SetColor(0xff283c78u);
        r->FillRect(x, y, 100, 4);
        r->SetColor(0xff648cffu);
        r->FillRect(x, y, std::clamp(bar.percent, 0, 100), 4);
    }
}

namespace {

// Gates of one state become gates of another, each at its cell.
void SwapGates(CLightningView& view, std::initializer_list<std::pair<int, int>> states)
{
    std::vector<std::pair<SPlacedNode*, int>> gates;
    for (const SPlacedNode& n : view.Nodes())
        for (const auto& [from, to] : states)
            if (n.typeCode == 45 && n.variant == from)
                gates.emplace_back(const_cast<SPlacedNode*>(&n), to);
    for (const auto& [node, state] : gates) {
        const int column = node->column, row = node->row;
        view.RemoveNode(node);
        view.PlaceObject(column, row, 45, state, 0);
    }
}

}  // namespace

void CLightningView::CloseGates()
{
    SwapGates(*this, {{1, 6}, {4, 7}});
}

void CLightningView::OpenGates()
{
    SwapGates(*this, {{6, 1}, {7, 4}});
}

// ---- markers and highlights ------------------------------------------------------------------

void CLightningView::ResetMarkers()
{
    m_markers.fill(SMarker{});
}

void CLightningView::AddMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == -1) {
            m = SMarker{id, -1, 0, 0};
            return;
        }
}

void CLightningView::SetMarker(int id, int x, int y, int kind)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m.kind = kind;
            m.x = x;
            m.y = y;
            return;
        }
}

void CLightningView::RemoveMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m = SMarker{};
            return;
        }
}

std::uint16_t CLightningView::HighlightObject(int column, int row)
{
    m_highlightTimer = 0;
    for (const SPlacedNode& n : m_nodes)
        if (n.column == column && n.row == row) {
            if (CTownObject* o = At(n.slot))
                o->m_highlighted = true;
            return n.slot;
        }
    return 0;
}

void CLightningView::ClearHighlights()
{
    for (const SPlacedNode& n : m_nodes)
        if (CTownObject* o = At(n.slot))
            o->m_highlighted = false;
}

void CLightningView::DrawTownObjects()
{
    // Rows from the top; the depth buffer sorts what overlaps.
    std::vector<const SPlacedNode*> order;
    order.reserve(m_nodes.size());
    for (const SPlacedNode& n : m_nodes)
        order.push_back(&n);
    std::stable_sort(order.begin(), order.end(), [](const SPlacedNode* a, const SPlacedNode* b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    });
    for (const SPlacedNode* n : order)
        if (CTownObject* o = At(n->slot))
            o->Draw(n->column, n->row, true);
}

void RefreshTownViewHouse(CHouse& /*house*/)
{
}

std::uint32_t GetGameScreenViewMode()
{
    return 0;
}
