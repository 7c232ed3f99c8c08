#include "townview/CTownHarbourShips.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/VelLibEngine.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <cmath>
#include <cstdio>

namespace {

// The picture's bottom rows lie under the waterline.
constexpr float DRAFT = 8;

bool IsWater(const CHouseMap& map, float x, float y)
{
    if (x < 0 || y < 0 || x >= CLightningView::MAP_WIDTH || y >= CLightningView::MAP_HEIGHT)
        return false;
    int column = 0, row = 0;
    CLightningView::ScreenToTile(static_cast<int>(x), static_cast<int>(y), column, row);
    return map.GetKindAt(column, row) == CHouseMap::WATER;
}

}  // namespace

void CTownHarbourShips::LoadPictures()
{
    for (int type = 0; type < SHIP_TYPES; ++type) {
        char name[64];
        std::snprintf(name, sizeof name, "Images/Hafenschiffe/%02d.aim", type);
        LoadObjectTexture(name, m_pictures[std::size_t(type)]);
    }
}

void CTownHarbourShips::ReleasePictures()
{
    for (TTownTexture& t : m_pictures)
        t.Reset();
}

NVantorra::IResrcTexture* CTownHarbourShips::Picture(int shipType) const
{
    return shipType >= 0 && shipType < SHIP_TYPES ? m_pictures[std::size_t(shipType)].Get() : nullptr;
}

void CTownHarbourShips::FindBerths(const CHouseMap& map)
{
    m_berths.clear();
    const SMapSite& docks = map.harbourSite;
    const std::uint8_t side = map.seaSide < 8 ? map.seaSide : map.shipSide;
    if (docks.x >= CHouseMap::W || docks.y >= CHouseMap::H || side >= 8)
        return;
    float px = 0, py = 0;
    CLightningView::TileToWorld(docks.x, docks.y, px, py);
    // Direction 0 is north, counted clockwise in eighths.
    const double angle = side * 3.14159265358979323846 / 4;
    const float dx = static_cast<float>(std::sin(angle)), dy = static_cast<float>(-std::cos(angle));
    const float ax = -dy, ay = dx;
    // Across the way to the sea: the docks' own line first, then alternately to either side.
    for (int k = 0; k < 2 * MAX_BERTHS && static_cast<int>(m_berths.size()) < MAX_BERTHS; ++k) {
        const float s = static_cast<float>((k + 1) / 2 * (k % 2 == 1 ? 1 : -1)) * BERTH_SPACING;
        for (float t = 0; t <= 700; t += 8) {
            const float x = px + s * ax + t * dx, y = py + s * ay + t * dy;
            if (!IsWater(map, x, y))
                continue;
            // Open water a ship's length wide and deep enough before it.
            const float bx = x + 50 * dx, by = y + 50 * dy;
            bool open = true;
            for (float u = -80; u <= 80 && open; u += 20)
                for (float v = 0; v <= 90 && open; v += 15)
                    open = IsWater(map, x + u * ax + v * dx, y + u * ay + v * dy);
            if (open) {
                m_berths.push_back({bx, by});
                break;
            }
        }
    }
}

void CTownHarbourShips::Fill(const CStadt& town)
{
    m_ships.clear();
    auto add = [&](std::uint32_t handle, bool isConvoy, std::uint8_t type) {
        if (m_ships.size() >= m_berths.size())
            return;
        SHarbourShip s;
        s.handle = handle;
        s.isConvoy = isConvoy;
        s.shipType = type;
        s.berth = static_cast<int>(m_ships.size());
        s.x = m_berths[std::size_t(s.berth)][0];
        s.y = m_berths[std::size_t(s.berth)][1];
        m_ships.push_back(s);
    };
    const CPlaceLists& places = town.GetPlaceLists();
    for (CObjectHandle h : places.Convoys)
        if (const CKonvoi* convoy = CConvoyHandle(h).Resolve())
            add(h.GetValue(), true, convoy->LeadShipType);
    const CHaendlerHandle player = GetPlayerHandle();
    for (CObjectHandle h : places.HarbourShips)
        if (const CSchiff* ship = CSchiffHandle(h).Resolve(); ship != nullptr && ship->GetOwner() == player)
            add(h.GetValue(), false, ship->GetShipType());
}

void CTownHarbourShips::Clear()
{
    m_ships.clear();
    m_berths.clear();
}

bool CTownHarbourShips::ScreenRect(const SHarbourShip& ship, float visLeft, float visTop, float inverseZoom, int& left,
                                   int& top, int& width, int& height) const
{
    const NVantorra::IResrcTexture* picture = Picture(ship.shipType);
    if (picture == nullptr)
        return false;
    const float w = static_cast<float>(picture->Width()), h = static_cast<float>(picture->Height());
    left = static_cast<int>((ship.x - w / 2 - visLeft) * inverseZoom);
    top = static_cast<int>((ship.y + DRAFT - h - visTop) * inverseZoom);
    width = static_cast<int>(w * inverseZoom);
    height = static_cast<int>(h * inverseZoom);
    return true;
}

void CTownHarbourShips::Draw(NVantorra::IRenderer2D* r, float visLeft, float visTop, float visRight, float visBottom,
                             float inverseZoom) const
{
    if (r == nullptr || m_ships.empty())
        return;
    // The pictures are opaque: not faded by the constant colour the shadows before them left
    // (a faded ship let what lay under it show through, and what moved there left traces).
    const std::uint32_t colour = r->SetConstantColor(0xFFFFFFFFu);
    for (const SHarbourShip& ship : m_ships) {
        NVantorra::IResrcTexture* picture = Picture(ship.shipType);
        if (picture == nullptr)
            continue;
        const float w = static_cast<float>(picture->Width()), h = static_cast<float>(picture->Height());
        const float x = ship.x - w / 2, y = ship.y + DRAFT - h;
        if (!(x + w > visLeft && y + h > visTop && x <= visRight && y <= visBottom))
            continue;
        int left = 0, top = 0, width = 0, height = 0;
        ScreenRect(ship, visLeft, visTop, inverseZoom, left, top, width, height);
        const float foot = static_cast<float>(top + height);
        const float z1 = g_ViewCamera.DepthAt(foot, 0.0f);
        const float z2 = g_ViewCamera.DepthAt(foot, static_cast<float>(height));
        r->SelectTexture(picture);
        r->DrawSpriteDepth(left, top, z2, width, height, z1 - z2, 0, 0, picture->Width(), picture->Height());
    }
    r->SetConstantColor(colour);
}
