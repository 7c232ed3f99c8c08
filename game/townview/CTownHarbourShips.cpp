#include "townview/CTownHarbourShips.h"

#include "SeaBattle/CShipGeometry.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Towns/CStadt.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool IsWater(const CHouseMap& map, float x, float y)
{
    if (x < 0 || y < 0 || x >= CLightningView::MAP_WIDTH || y >= CLightningView::MAP_HEIGHT)
        return false;
    int column = 0, row = 0;
    CLightningView::ScreenToTile(static_cast<int>(x), static_cast<int>(y), column, row);
    return map.GetKindAt(column, row) == CHouseMap::WATER;
}

}  // namespace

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
    m_seaX = dx;
    m_seaY = dy;
    m_side = side;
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

void CTownHarbourShips::Create(CStadt& town)
{
    // The picture's berths are the tiles of the view's berths in their order, the last one its
    // special berth.
    std::vector<std::uint8_t> tiles;
    for (const std::array<float, 2>& b : m_berths) {
        int column = 0, row = 0;
        CLightningView::ScreenToTile(static_cast<int>(b[0]), static_cast<int>(b[1]), column, row);
        tiles.push_back(std::uint8_t(std::clamp(column, 0, 255)));
        tiles.push_back(std::uint8_t(std::clamp(row, 0, 255)));
    }
    if (tiles.empty())
        return;
    const std::size_t last = tiles.size() - 2;
    CHarbourPicture& picture =
        town.CreateHarbourShips(tiles.data(), static_cast<int>(last / 2), m_side, tiles[last], tiles[last + 1]);
    Update(&picture, 0);
}

void CTownHarbourShips::Update(CHarbourPicture* picture, float frameSeconds)
{
    m_ships.clear();
    if (picture == nullptr)
        return;
    std::vector<std::uint32_t> sailedOut, arrived;
    std::vector<STrip> sailing;
    const float step = frameSeconds / SAIL_OUT_SECONDS;
    for (const SHarbourModel& m : picture->Models()) {
        if (m.berth < 0 || m.berth >= static_cast<int>(m_berths.size()) || m.sailedOut)
            continue;
        SHarbourShip s;
        s.handle = m.handle;
        s.isConvoy = m.isConvoy;
        s.shipType = m.shipType;
        s.berth = m.berth;
        s.flagKind = std::min<std::uint8_t>(m.flag, 5);
        s.flagMark = m.flagBit;
        s.inBattle = m.inBattle;
        s.type5 = m.type5;
        s.condition = m.ConditionPercent();
        auto it =
            std::find_if(m_sailing.begin(), m_sailing.end(), [&](const STrip& t) { return t.handle == m.handle; });
        STrip trip = it != m_sailing.end() ? *it : STrip{m.handle, 0, false};
        const bool onTrip = it != m_sailing.end();
        if (m.sailIn) {
            // The trip in starts far out.
            trip = STrip{m.handle, 1, true};
            arrived.push_back(m.handle);
        } else if (trip.arriving) {
            trip.out = std::max(0.0f, trip.out - step);
            if (trip.out <= 0)
                trip.arriving = false;
        } else if (m.sailingOut) {
            trip.out = std::min(1.0f, (onTrip ? trip.out : 0) + step);
            if (trip.out >= 1) {
                sailedOut.push_back(m.handle);
                continue;
            }
        } else {
            trip.out = 0;
        }
        s.out = trip.out;
        s.arriving = trip.arriving;
        if (trip.arriving || (m.sailingOut && trip.out > 0))
            sailing.push_back(trip);
        // Along the way to the sea, slowly near the berth.
        const float way = (1 - std::cos(s.out * 1.5707963f)) * 2000;
        s.x = m_berths[std::size_t(s.berth)][0] + m_seaX * way;
        s.y = m_berths[std::size_t(s.berth)][1] + m_seaY * way;
        m_ships.push_back(s);
    }
    m_sailing = std::move(sailing);
    for (std::uint32_t h : arrived)
        picture->TakeSailIn(h);
    for (std::uint32_t h : sailedOut)
        picture->SetSailedOut(h);
    // Ships that waited for a berth lie at the freed ones at once.
    if (!sailedOut.empty())
        Update(picture, 0);
}

std::uint32_t CTownHarbourShips::FlagColour(std::uint8_t flagKind)
{
    // England, France, Holland, Spain, no nation, the player.
    static const std::uint32_t colours[6] = {0xffd02828u, 0xff2850c8u, 0xffff8c1au,
                                             0xfff0d020u, 0xff202020u, 0xff28a848u};
    return colours[flagKind < 6 ? flagKind : 4];
}

void CTownHarbourShips::Clear()
{
    m_ships.clear();
    m_berths.clear();
    m_sailing.clear();
}

std::array<float, 2> CTownHarbourShips::Bow(const SHarbourShip& ship) const
{
    if (ship.out > 0 && !ship.arriving)
        return {m_seaX, m_seaY};
    // Moored turned from the docks' line, so that the hulls, sails and flags show their sides; a
    // ship sailing in comes bow first toward the docks and turns so as it nears its berth.
    const float turn = ship.arriving ? BERTH_TURN * (1 - ship.out) : BERTH_TURN;
    const float c = std::cos(turn), s = std::sin(turn);
    return {-m_seaX * c + m_seaY * s, -m_seaY * c - m_seaX * s};
}

std::vector<CShipRenderer::SHarbourPose> CTownHarbourShips::Poses(float originX, float originY) const
{
    std::vector<CShipRenderer::SHarbourPose> poses;
    const float sin = g_ViewCamera.m_sin;
    if (!(sin > 0))
        return poses;
    for (const SHarbourShip& ship : m_ships) {
        CShipRenderer::SHarbourPose p;
        p.type = ship.shipType;
        p.x = originX + ship.x;
        p.z = g_ViewCamera.ViewToWorldY(originY + ship.y);
        // A step down the map is a step toward the camera, stretched by the tilt.
        const std::array<float, 2> bow = Bow(ship);
        p.heading = std::atan2(bow[0], -bow[1] / sin);
        p.flag = CShipRenderer::HarbourFlag(ship.flagKind);
        // Half furled at the berth, set as it sails out.
        p.sails = std::min(1.0f, BERTH_SAILS + ship.out * 3);
        p.condition = static_cast<float>(ship.condition) / 100.0f;
        p.battleMark = ship.inBattle;
        p.flagMark = ship.flagMark;
        poses.push_back(p);
    }
    return poses;
}

bool CTownHarbourShips::ScreenRect(const SHarbourShip& ship, float visLeft, float visTop, float inverseZoom, int& left,
                                   int& top, int& width, int& height) const
{
    if (ship.shipType >= SHIP_TYPES)
        return false;
    const std::uint8_t type = ship.shipType;
    const NShipGeometry::SOutline& o = NShipGeometry::Outline(type);
    const float sin = g_ViewCamera.m_sin > 0 ? g_ViewCamera.m_sin : 1.0f;
    const float cos = std::sqrt(std::max(0.0f, 1.0f - sin * sin));
    // The hull's corners in the world, along the bow's heading and across it, seen on the map: a
    // step toward the camera shrinks by the tilt, a height rises up the view.
    const std::array<float, 2> bow = Bow(ship);
    const float wx = bow[0], wz = -bow[1] / sin, length = std::hypot(wx, wz);
    if (!(length > 0))
        return false;
    const float along[2] = {wx / length, -wz / length * sin}, across[2] = {wz / length, wx / length * sin};
    float x0 = ship.x, x1 = ship.x, y0 = ship.y, y1 = ship.y;
    for (const float a : {o.bow, o.stern})
        for (const float c : {o.halfBeam, -o.halfBeam}) {
            const float x = ship.x + a * along[0] + c * across[0], y = ship.y + a * along[1] + c * across[1];
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    y0 -= NShipGeometry::MastHeight(type) * cos;
    left = static_cast<int>((x0 - visLeft) * inverseZoom);
    top = static_cast<int>((y0 - visTop) * inverseZoom);
    width = std::max(1, static_cast<int>((x1 - x0) * inverseZoom));
    height = std::max(1, static_cast<int>((y1 - y0) * inverseZoom));
    return true;
}
