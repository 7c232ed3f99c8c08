// The town view's placement: the objects at their cells with the node list, the choice of a
// building's object by its type and variant, the streets and cleared areas, the work animations
// at the sites, the build progress of the buildings and the clearing of the shown town.
#include "townview/CLightningView.h"

#include "OrvaneLogging.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A private generator of the classic linear congruential form, so that the trees' variants
// never disturb anyone else's random numbers.
int TreeRandom(unsigned seed)
{
    // Unsigned arithmetic wraps by definition, so a seed gives the same result each time, from 0
    // to 32767. Seed 0 gives 2531011 >> 16 = 38.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

}  // namespace

// The grid is stored column by column. A cell holds the node whose footprint covers it, not just
// the anchor, and null stands for an empty cell or one outside the grid.
SPlacedNode* CLightningView::NodeAt(int column, int row) const
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    return m_grid[std::size_t(column) * ROWS + std::size_t(row)];
}

// There are two ways to an object. If CreateTownObject makes one, it gets a slot of its own; if it
// returns null, ChooseObject picks one that is already in the catalogue, and several nodes may
// then share that slot. False means that no slot was found.
bool CLightningView::PlaceObject(int column, int row, int code, int variant, int owner)
{
    // An anchor outside the grid places nothing.
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return false;
    // Gates standing open and some buildings wear the ground around them; objects of a
    // surface-objects file get theirs afterwards, all at once.
    if (!IsSequential()) {
        if (code == 45 && (variant == 2 || variant == 5))
            PaintGroundMark(column, row + 2, 127);
        else if (HasGroundMark(code))
            PaintGroundMark(column, row, 0);
    }
    CTownObject* made = CreateTownObject(code, variant, false, owner);
    if (made != nullptr) {
        const std::uint16_t slot = NextFreeSlot();
        // Slot 0 means that none is free. An object the catalogue did not take still belongs to
        // this method and is destroyed here.
        if (slot == 0 || !Set(made, slot)) {
            CTownObject* drop = made;
            DestroyTownObject(drop);
            return false;
        }
        m_mapDirty = true;
        AddNode(column, row, slot, static_cast<int>(made->TypeCode()), variant);
    } else {
        const std::uint16_t slot = ChooseObject(code, variant, owner);
        if (slot == 0)
            return false;
        PlaceBySlot(column, row, slot, variant);
    }
    // The hooks come after AddNode, which clears the footprint first. A tree removed there from
    // the same cell calls RemoveTree with that cell, and in the other order this would hit the new
    // tree.
    if (code == 39)
        m_hooks->PlaceCannonTower(column, row);
    else if (code == 5)
        m_hooks->PlaceTree(column, row, variant);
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

// m_grid, m_hover and m_towers keep plain pointers to nodes. That works because m_nodes is a
// linked list, where adding or removing other nodes does not move this one; a vector would break
// them.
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
    // Nodes of type 26 are listed but get no grid cells, so NodeAt does not find them and they
    // push nothing out of the way.
    if (typeCode != 26 && o != nullptr) {
        const int a = o->FootprintA(), b = o->FootprintB();
        // Clearing must come before the cells are written. Done afterwards, it would find the new
        // node in the grid and remove it again.
        ClearTileArea(column, row, a, b, true, 0);
        ForEachFootprintCell(column, row, a, b,
                             [&](int c, int r, int) { m_grid[std::size_t(c) * ROWS + std::size_t(r)] = added; });
    }
    if (typeCode == 32 && o != nullptr)
        m_hooks->RegisterEffectAnchors(column, row, o->Graphics());
    return added;
}

void CLightningView::RemoveNode(SPlacedNode* node)
{
    if (node == nullptr)
        return;
    if (node->typeCode == 39)
        m_hooks->RemoveCannonTower(node->column, node->row);
    else if (node->typeCode == 5)
        m_hooks->RemoveTree(node->column, node->row);
    if (node->column >= COLUMNS || node->row >= ROWS || node->slot > HighestSlot())
        return;
    // From here on the pointers to the node are dropped one by one, before the list frees it at
    // the end.
    if (m_hover == node)
        m_hover = nullptr;
    m_towers.erase(std::remove(m_towers.begin(), m_towers.end(), node), m_towers.end());
    CTownObject* o = At(node->slot);
    // The footprint is read from the object, so this comes before the slot is given up. A cell
    // that another node has taken over since is left alone.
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
    CTownObjectCatalog::Remove(node->slot, false);
    // Compares addresses, not contents, so another node with equal values stays. The caller's
    // pointer is dangling after this.
    m_nodes.remove_if([node](const SPlacedNode& n) { return &n == node; });
}

// The nodes are gathered first because RemoveNode changes the grid during the walk. Each is
// gathered once: a 2 by 3 object shows up in six cells, and removing it twice would use a freed
// pointer. Without removeObjects the nodes stay listed and just lose these cells.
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

void CLightningView::PaintStreet(int column0, int row0, int column1, int row1)
{
    auto inGrid = [](int c, int r) { return c >= 0 && c < COLUMNS && r >= 0 && r < ROWS; };
    if (m_harbourBattle || m_streetLayer == nullptr || !inGrid(column0, row0) || !inGrid(column1, row1) ||
        m_streetLayer->Width() != 256 || m_streetLayer->Height() != 256)
        return;
    std::uint32_t* px = m_streetLayer->Lock();
    if (px == nullptr)
        return;
    // Both cells as texels of the 256 x 256 layer over the 4352 x 2373 map.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TileToScreen(column0, row0, x0, y0);
    TileToScreen(column1, row1, x1, y1);
    const float u0 = static_cast<float>(x0) * 256 / 4352, v0 = static_cast<float>(y0) * 256 / 2373;
    const float u1 = static_cast<float>(x1) * 256 / 4352, v1 = static_cast<float>(y1) * 256 / 2373;
    const float du = u1 - u0, dv = v1 - v0;
    // One dab for about every two texels: a distance of 11 gives n = 5 and six dabs, 2.2 apart.
    // Below 2 texels n is 0, and a single dab is set at the start, without dividing by n.
    const int n = static_cast<int>(std::sqrt(du * du + dv * dv) / 2);
    for (int i = 0; i <= n; ++i) {
        const float u = n > 0 ? u0 + du * static_cast<float>(i) / static_cast<float>(n) : u0;
        const float v = n > 0 ? v0 + dv * static_cast<float>(i) / static_cast<float>(n) : v0;
        // A soft brush of 6 by 6 texels around the point, kept inside the layer.
        const int su = static_cast<int>(u - 3), sv = static_cast<int>(v - 3);
        const int startU = std::max(0, su), startV = std::max(0, sv);
        const int endU = su + 6 > 255 ? 255 : su + 6, endV = sv + 6 > 255 ? 255 : sv + 6;
        for (int tv = startV; tv < endV; ++tv)
            for (int tu = startU; tu < endU; ++tu) {
                const float fu = static_cast<float>(tu) + 0.5f - u, fv = static_cast<float>(tv) + 0.5f - v;
                const float d = std::sqrt(fu * fu + fv * fv);
                // Full strength within half a texel, then a linear fall to nothing at 2: a
                // distance of 1 gives two thirds, about 170 of alpha. Overlapping dabs add up to
                // at most 255.
                const float w = d < 0.5f ? 1.0f : d < 2 ? (2 - d) * 0.6666667f : 0.0f;
                std::uint32_t& texel = px[std::size_t(tv) * 256 + std::size_t(tu)];
                const int a = std::min(255, static_cast<int>(texel >> 24) + static_cast<int>(w * 255));
                texel = (texel & 0x00ffffffu) | static_cast<std::uint32_t>(a) << 24;
            }
    }
    m_streetLayer->Unlock();
    m_mapDirty = true;
}

// Draws nothing itself: it records the level for DrawOfficeWarnings, or updates the cell's small
// entry. The range test also keeps the narrowing to bytes below from changing the cell.
void CLightningView::DrawSmallTileAnim(int column, int row, int frame)
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return;
    for (STileAnim& a : m_tileAnims)
        if (a.column == column && a.row == row && !a.large) {
            a.frame = frame;
            return;
        }
    m_tileAnims.push_back({std::uint8_t(column), std::uint8_t(row), false, frame});
}

// A repeated report just updates the frame and returns early, so the log line is written when the
// entry first appears.
void CLightningView::DrawLargeTileAnim(int column, int row, int frame)
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return;
    for (STileAnim& a : m_tileAnims)
        if (a.column == column && a.row == row && a.large) {
            a.frame = frame;
            return;
        }
    m_tileAnims.push_back({std::uint8_t(column), std::uint8_t(row), true, frame});
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    static const char* const kinds[3] = {"palace", "pub", "market"};
    NOrvane::Log().Write(4, ("TownView: work at the " + std::string(kinds[std::clamp(frame, 0, 2)]) + " at map " +
                             std::to_string(x) + " " + std::to_string(y) + "\n")
                                .c_str());
}

void CLightningView::DrawTileAnims(NVantorra::IRenderer2D* r)
{
    if (r == nullptr || m_tileAnims.empty())
        return;
    const float t = m_cycleTimer;
    const std::uint32_t old = r->SetConstantColor(0xffffffffu);
    // Takes map pixels and scales them. The minimum of 1 keeps thin parts visible when zoomed out:
    // a pole 3 wide at 0.25 would otherwise be cut to 0.
    auto box = [&](float mapX, float mapY, float w, float h, std::uint32_t colour) {
        r->SetColor(colour);
        r->FillRect(static_cast<int>((mapX - m_visLeft) * m_inverseZoom),
                    static_cast<int>((mapY - m_visTop) * m_inverseZoom),
                    std::max(1, static_cast<int>(w * m_inverseZoom)), std::max(1, static_cast<int>(h * m_inverseZoom)));
    };
    for (const STileAnim& a : m_tileAnims) {
        int ix = 0, iy = 0;
        TileToScreen(a.column, a.row, ix, iy);
        const float x = static_cast<float>(ix + m_pixelOffsetX), y = static_cast<float>(iy + m_pixelOffsetY);
        if (Culled(x - 60, y - 200, 120, 220))
            continue;
        // A building's working level is the office's warning symbol (DrawOfficeWarnings).
        if (!a.large)
            continue;
        switch (a.frame) {
        case 0: {
            // The palace's banner waves on its pole.
            box(x - 1, y - 190, 3, 70, 0xff3a2a1au);
            // The width swings between 14 and 26, once per unit of m_cycleTimer; 0.25 gives the
            // full 26.
            const float wave = 20 + 6 * std::sin(t * 6.2831853f);
            box(x + 2, y - 188, wave, 14, 0xffe0b020u);
            box(x + 2, y - 174, wave * 0.8f, 6, 0xff2050c0u);
            break;
        }
        case 1: {
            // Two mugs raised at the pub's door.
            const float lift = 6 * std::fabs(std::sin(t * 4.0f));
            // The second mug uses 6 - lift, so one is at its top while the other is down.
            box(x - 14, y - 40 - lift, 8, 10, 0xfff0c040u);
            box(x + 6, y - 40 - (6 - lift), 8, 10, 0xfff0c040u);
            box(x - 14, y - 43 - lift, 8, 3, 0xfffff8e0u);
            box(x + 6, y - 43 - (6 - lift), 8, 3, 0xfffff8e0u);
            break;
        }
        default: {
            // People coming and going between the stalls.
            static const std::uint32_t coats[4] = {0xffc03030u, 0xff3070c0u, 0xff30a040u, 0xffe0a020u};
            // The people stand a quarter turn apart on a flat ellipse of 34 by 14 map pixels.
            for (int i = 0; i < 4; ++i) {
                const float angle = t * 1.3f + static_cast<float>(i) * 1.5707963f;
                const float px = x + 34 * std::cos(angle), py = y - 6 + 14 * std::sin(angle);
                box(px - 3, py - 16, 6, 12, coats[i]);
                box(px - 2, py - 21, 4, 5, 0xfff0c8a0u);
            }
            break;
        }
        }
    }
    r->SetConstantColor(old);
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
    auto* progress = dynamic_cast<CBuildProgress*>(o);
    // The tenth of the way a site under construction has come, as it shows.
    auto stage = [progress] {
        // Objects without progress and finished sites count as 10. Otherwise 3 of 8 gives 30 / 8 =
        // 3. The max avoids a division by zero, and the unary plus yields an int if m_total is
        // narrower, since std::max needs equal types.
        return progress == nullptr || !progress->IsActive() ? 10
                                                            : progress->m_built * 10 / std::max(1, +progress->m_total);
    };
    const bool wasActive = progress != nullptr && progress->IsActive();
    const int before = stage();
    o->SetBuildProgress(built, total, x, y, extra);
    // Logs when the tenth changes, not on each call. The activity from before the update is tested
    // too, or the step that finishes the house would go unlogged.
    if (progress != nullptr && (wasActive || progress->IsActive()) && stage() != before)
        NOrvane::Log().Write(4, ("TownView: house at " + std::to_string(column) + " " + std::to_string(row) +
                                 " grows, built " + std::to_string(progress->m_built) + " of " +
                                 std::to_string(progress->m_total) + "\n")
                                    .c_str());
}

void CLightningView::MarkDirtyAt(int column, int row)
{
    // The casts turn a negative cell into a huge number, so one comparison per axis covers both
    // ends of the range.
    if (static_cast<unsigned>(column) < static_cast<unsigned>(m_areaColumns) &&
        static_cast<unsigned>(row) < static_cast<unsigned>(m_areaRows))
        m_mapDirty = true;
}

void CLightningView::SetObjectState(int column, int row, float value)
{
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr)
        return;
    // A dynamic_cast of null gives null, so an empty slot and objects other than code 39 are
    // passed over.
    if (auto* tower = dynamic_cast<CCodedTownObject*>(At(n->slot)); tower != nullptr && tower->Code() == 39)
        tower->m_health = value;
}

// Returns the id of the first object in the type's list that fits, or 0. Codes 0, 5 and 6 are
// settled by index. The others compare the wish with fields packed into the bits of Variant() or
// with PlacementVariant(), and each code has its own layout.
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
        // The variant wraps twice, by groups and by list length: with 5 groups and 3 objects,
        // variant 9 becomes 4 and then 1.
        return idOf(groups > 0 && variant >= 0 ? (variant % groups) % count : 0);
    }
    default:
        break;
    }
    const std::uint32_t n = m_base.m_nation & 3, l = m_base.m_seatLevel <= 2 ? m_base.m_seatLevel : 0,
                        f = m_base.m_specialFlag != 0 ? 1 : 0;
    // A negative variant turns into a huge number here, which none of the masked fields below can
    // equal.
    const std::uint32_t a = static_cast<std::uint32_t>(variant);
    for (int i = 0; i < count; ++i) {
        CTownObject* o = At(list[static_cast<std::size_t>(i)]);
        if (o == nullptr)
            continue;
        auto* coded = dynamic_cast<CCodedTownObject*>(o);
        // An object that is not a CCodedTownObject is compared as if its bits were 0.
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
            // Nation in bits 0 and 1, seat level in bits 2 and 3: nation 2 at level 1 needs p = 6.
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
            // Here the level is bit 0 and the variant sits in the five bits above: variant 5 at
            // level 1 needs p = 11.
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
        // Codes without a rule, such as 33, take the first object in their list, whatever the
        // variant.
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
    return GroundTypeOfTown(m_base.m_townIndex);
}

// The choice hangs on the cell, so a town shows the same trees each time. Values 0 to 3 are common
// to all grounds, while 4 to 6 move on by 3 per ground type: on type 2, 4 becomes 10.
int CLightningView::ChooseTreeVariant(int column, int row) const
{
    const int c = TreeRandom(static_cast<unsigned>(column + row * 57)) % 7;
    return c < 4 ? c : c + 3 * GroundType();
}

// Does in bulk what RemoveNode does singly. The hooks are told first, while the nodes can still be
// read, and the grid is emptied before the nodes it points to are freed.
void CLightningView::ClearTown()
{
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode == 39)
            m_hooks->RemoveCannonTower(n.column, n.row);
        else if (n.typeCode == 5)
            m_hooks->RemoveTree(n.column, n.row);
    }
    std::fill(m_grid.begin(), m_grid.end(), nullptr);
    m_nodes.clear();
    m_tileAnims.clear();
    m_hover = nullptr;
    m_towers.clear();
    RemoveAmbientCreatures();
    RemoveDynamic();
    Clear(true);
    // With no creature, PlaceRemarkBox hides the bubble outside a harbour battle.
    m_remarkCreature = nullptr;
    // With a size of 0, MarkDirtyAt ignores every cell until a new area is set.
    m_areaColumns = m_areaRows = 0;
    m_mapWidth = m_mapHeight = 0;
}
