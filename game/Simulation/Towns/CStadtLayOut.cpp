// How a town shows itself in the town view: each building record by its view code, variant and
// owner class with its construction progress, the fields of the plantations, then the fixed
// sites (palace, trade docks, gates, the well) and the laid streets.
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadtGebaeude.h"
#include "Simulation/Towns/ITownLayout.h"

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
    for (CHouse* h = m_houseList.GetFirst(); h != nullptr; h = m_houseList.GetNext(h->GetHandle())) {
        const unsigned type = h->GetType();
        const int x = h->GetX(), y = h->GetY();
        const int owner = h->GetOwnerClass();
        const std::uint8_t stage = h->GetStage();
        if (h->IsField()) {
            // The field tiles of a plantation, 6 by 6 from the anchor, varied by position.
            const int code = NBuildings::GetFieldCode(type);
            const int variants = NBuildings::GetFieldVariants(type);
            if (code == 0 || variants == 0)
                continue;
            ForEachFootprintCell(x, y, 6, 6, [&](int c, int r, int i) {
                view.PlaceObject(c, r, code, (x + y + i * 7 + (i / 6) * 3) % variants, owner);
            });
            continue;
        }
        int code = NBuildings::GetViewCode(type);
        int variant = stage;
        bool showsProgress = true;
        if (type == 30)
            continue;  // squares are laid with the map
        if (NBuildings::IsHouse(type)) {
            code = type == 21 ? 68 : code;
            variant = type == 21 ? (stage & 3) : (stage & 1);
            showsProgress = false;
        } else if (code == 41) {
            variant = stage & 3;
            showsProgress = false;
        } else if (code == 5) {
            showsProgress = false;
        } else if (code == 60) {
            variant = stage & 1;
        } else if (code == 33 || code == 59 || code == 61 || code == 39) {
            variant = 0;
        }
        view.PlaceObject(x, y, code, variant, owner);
        if (showsProgress) {
            std::uint32_t done = 100, total = 100;
            h->GetProgress(done, total);
            view.SetBuildProgressAt(x, y, static_cast<int>(done), static_cast<int>(total), 0);
        }
    }
    const CHouseMap& map = m_houseMap;
    if (map.palaceSite.x < CHouseMap::W && map.palaceSite.y < CHouseMap::H)
        view.PlaceObject(map.palaceSite.x, map.palaceSite.y, 31, 0, 0);
    if (map.harbourSite.x < CHouseMap::W && map.harbourSite.y < CHouseMap::H)
        view.PlaceObject(map.harbourSite.x, map.harbourSite.y, 36, map.harbourSite.a & 3, 0);
    for (const SMapPos& gate : map.gates)
        if (gate.x < CHouseMap::W && gate.y < CHouseMap::H)
            view.PlaceObject(gate.x, gate.y, 45, 1, 0);
    if (map.centre.x < CHouseMap::W && map.centre.y < CHouseMap::H)
        view.PlaceObject(map.centre.x, map.centre.y, 62, 0, 0);
    for (unsigned i = 0; i < m_streets.GetCount(); ++i) {
        const CStreetSegment& s = m_streets.GetSegment(i);
        if (s.IsValid())
            view.PaintStreet(s.x0, s.y0, s.x1, s.y1);
    }
}
