// How a town shows itself in the town view: the town-square tiles, the laid streets, each
// building record by its view code, variant and owner class with its construction progress (the
// plantations' fields tile by tile), then the fixed sites (the well, the trade docks, the palace,
// the landmark, the plague sites, the gates); and the work at the palace, the pub and the market.
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadtGebaeude.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

void CStadtGebaeude::DrawSymbols(bool palace, bool tavern, bool market, const std::function<void(int, int, int)>& draw)
{
    // The house types of the pub and the market; the palace stands on its own site.
    constexpr unsigned PUB = 27, MARKET = 25;
    const CHouseMap& map = m_houseMap;
    if (palace && map.palaceSite.x < CHouseMap::W && map.palaceSite.y < CHouseMap::H)
        draw(map.palaceSite.x, map.palaceSite.y, 0);
    bool pubDrawn = !tavern, marketDrawn = !market;
    for (CHouse* h = m_houseList.GetFirst(); h != nullptr && !(pubDrawn && marketDrawn);
         h = m_houseList.GetNext(h->GetHandle())) {
        if (!pubDrawn && h->GetType() == PUB) {
            draw(h->GetX(), h->GetY(), 1);
            pubDrawn = true;
        } else if (!marketDrawn && h->GetType() == MARKET) {
            draw(h->GetX(), h->GetY(), 2);
            marketDrawn = true;
        }
    }
}

void CStadtGebaeude::LayOut(ITownLayout& view)
{
    // The streets are checked again against the map as it stands now (only after it changed).
    m_streets.Update(m_houseMap);
    m_houseMap.PlaceSquareTiles(view);
    for (unsigned i = 0; i < m_streets.GetCount(); ++i) {
        const CStreetSegment& s = m_streets.GetSegment(i);
        if (s.IsValid())
            view.PaintStreet(s.x0, s.y0, s.x1, s.y1);
    }
    for (CHouse* h = m_houseList.GetFirst(); h != nullptr; h = m_houseList.GetNext(h->GetHandle()))
        h->Show(view);
    m_houseMap.PlaceFixedObjects(view, GetWealth(), GetPlagueMask(), m_zones != nullptr);
    // The gates stand open in the town's walls.
    for (const SMapPos& gate : m_houseMap.gates)
        if (gate.x < CHouseMap::W && gate.y < CHouseMap::H)
            view.PlaceObject(gate.x, gate.y, 45, 1, 0);
}

void CStadtGebaeude::ShowWorkAnimations(bool palace, bool tavern, bool markets)
{
    ITownLayout* view = GetShownLayout(GetHandle());
    if (view == nullptr)
        return;
    const CHouseMap& map = m_houseMap;
    if (palace && map.palaceSite.x < CHouseMap::W && map.palaceSite.y < CHouseMap::H)
        view->DrawLargeTileAnim(map.palaceSite.x, map.palaceSite.y, 0);
    if (tavern && map.tavernSite.x < CHouseMap::W && map.tavernSite.y < CHouseMap::H)
        view->DrawLargeTileAnim(map.tavernSite.x, map.tavernSite.y, 1);
    if (markets)
        m_houseList.ShowMarketBusy(*view);
}
