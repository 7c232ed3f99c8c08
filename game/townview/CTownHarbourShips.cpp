#include "townview/CTownHarbourShips.h"

#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/VelLibEngine.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <algorithm>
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
    // The picture's berths are the tiles of the view's berths, the first one as its first point.
    std::vector<std::uint8_t> tiles;
    for (const std::array<float, 2>& b : m_berths) {
        int column = 0, row = 0;
        CLightningView::ScreenToTile(static_cast<int>(b[0]), static_cast<int>(b[1]), column, row);
        tiles.push_back(std::uint8_t(std::clamp(column, 0, 255)));
        tiles.push_back(std::uint8_t(std::clamp(row, 0, 255)));
    }
    if (tiles.empty())
        return;
    CHarbourPicture& picture =
        town.CreateHarbourShips(tiles.data() + 2, static_cast<int>(tiles.size() / 2) - 1, m_side, tiles[0], tiles[1]);
    Update(&picture, 0);
}

void CTownHarbourShips::Update(CHarbourPicture* picture, float frameSeconds)
{
    m_ships.clear();
    if (picture == nullptr)
        return;
    std::vector<std::uint32_t> sailedOut;
    std::vector<std::pair<std::uint32_t, float>> sailing;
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
        s.condition = m.ConditionPercent();
        if (m.sailingOut) {
            auto it =
                std::find_if(m_sailing.begin(), m_sailing.end(), [&](const auto& p) { return p.first == m.handle; });
            s.out = std::min(1.0f, (it != m_sailing.end() ? it->second : 0) + frameSeconds / SAIL_OUT_SECONDS);
            if (s.out >= 1) {
                sailedOut.push_back(m.handle);
                continue;
            }
            sailing.emplace_back(m.handle, s.out);
        }
        // Out of the harbour along the way to the sea, slowly first.
        const float way = (1 - std::cos(s.out * 1.5707963f)) * 2000;
        s.x = m_berths[std::size_t(s.berth)][0] + m_seaX * way;
        s.y = m_berths[std::size_t(s.berth)][1] + m_seaY * way;
        m_ships.push_back(s);
    }
    m_sailing = std::move(sailing);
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

void CTownHarbourShips::DrawFlag(NVantorra::IRenderer2D* r, const SHarbourShip& ship, int x, int top, float inverseZoom)
{
    // Over the mast: the pole, the flag of its kind (a ship in a battle with a red pennant, bit
    // 18 with a white stripe), and under it the condition as a bar.
    auto scaled = [inverseZoom](int v) { return std::max(1, static_cast<int>(static_cast<float>(v) * inverseZoom)); };
    const int pole = scaled(2), fw = scaled(22), fh = scaled(14), up = scaled(18);
    const int fy = top - up;
    r->SetColor(0xff3a2a1au);
    r->FillRect(x, fy, pole, up + scaled(4));
    r->SetColor(FlagColour(ship.flagKind));
    r->FillRect(x + pole, fy, fw, fh);
    if (ship.flagMark) {
        r->SetColor(0xfff8f8f8u);
        r->FillRect(x + pole, fy + fh / 3, fw, std::max(1, fh / 3));
    }
    if (ship.inBattle) {
        r->SetColor(0xffe01818u);
        r->FillRect(x + pole + fw, fy, scaled(8), scaled(5));
    }
    const int bw = scaled(30), bh = scaled(4), by = fy - scaled(7);
    r->SetColor(0xff000000u);
    r->FillRect(x - bw / 2 - 1, by - 1, bw + 2, bh + 2);
    r->SetColor(ship.condition >= 50 ? 0xff30c040u : ship.condition >= 25 ? 0xffe0c020u : 0xffe03020u);
    r->FillRect(x - bw / 2, by, std::max(1, bw * ship.condition / 100), bh);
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
        DrawFlag(r, ship, left + width / 2, top, inverseZoom);
    }
    r->SetConstantColor(colour);
}
