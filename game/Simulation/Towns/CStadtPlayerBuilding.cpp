// The player's building through the town view and the building screens: the cells free for a
// building type, the state and the mask of a placing, the placing itself with its payment, the
// clicks on buildings in the view, and buying, selling and pulling down buildings with their
// prices.
#include "Simulation/Towns/CStadtGebaeude.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CBuildCost.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace NBuildings;

namespace {

// The log line of a building the player set down.
std::string FormatBuildingPlaced(std::uint8_t type, int x, int y)
{
    return "Town: the player's building of type " + std::to_string(type) + " placed at " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
}

// Cells along two steps from an anchor: rows along the first, cells along the second.
template <class F>
void ForEachBlockCell(int anchor, int rows, int cells, int (*rowStep)(int), int (*cellStep)(int), F&& visit)
{
    // A step that leaves the map returns a negative index. That ends the current row, and if it
    // happens to the row start it ends the whole block, so a block at the map's edge is cut short
    // and `visit` never gets a negative cell.
    int start = anchor;
    for (int r = 0; r < rows && start >= 0; ++r, start = rowStep(start)) {
        int c = start;
        for (int k = 0; k < cells && c >= 0; ++k, c = cellStep(c))
            visit(c);
    }
}

// A positive amount is taken from the player and a negative one is credited, which is how
// SellBuilding pays out. Without a player trader nothing is booked.
void ChargePlayer(std::int32_t amount, NBooking::EBooking category)
{
    if (CHaendler* player = g_Traders.Get(GetPlayerHandle()))
        player->GetAccount().AddMoney(-amount, category);
}

// `site` is written only when a free site matches, so a caller can preset a value that means none.
// A set bit in `mask` marks the site as taken: with mask 5, sites 0 and 2 are refused even if the
// coordinates match.
bool IsTowerSite(const CHouseMap& map, std::uint16_t mask, int x, int y, unsigned& site)
{
    for (unsigned i = 0; i < 10; ++i)
        if (map.towerSites[i].x == x && map.towerSites[i].y == y && (mask >> i & 1) == 0) {
            site = i;
            return true;
        }
    return false;
}

bool AtSite(const SMapSite& site, int x, int y)
{
    return site.x == x && site.y == y;
}

}  // namespace

// Answers for the map and the town's flags alone; money, goods and, for most types, the player's
// office are checked by the callers. A cell held by the zones is refused for every type before
// anything else is looked at.
bool CStadtGebaeude::CanPlaceAt(std::uint8_t type, int x, int y)
{
    if (m_zones && m_zones->IsHeld(x, y))
        return false;
    const std::uint8_t kind = m_houseMap.GetKindAt(x, y);
    const std::uint32_t flags = GetFlags();
    // A plot takes a plantation at once, without asking for an office. Off the plots it can only
    // extend a plantation of the player's own office, so there the office must exist and the map
    // must accept a field.
    if (IsPlantation(type)) {
        if (kind == CHouseMap::PLOT)
            return true;
        CKontor* office = FindKontor(GetPlayerHandle(), GetHandle());
        std::uint8_t px = std::uint8_t(x), py = std::uint8_t(y);
        return office != nullptr && m_houseMap.CanPlaceField(x, y) &&
               m_houseList.CanExtendPlantation(office->GetHandle(), type, px, py);
    }
    if (IsWorkshop(type) || IsHouse(type) || type == TYPE_WAREHOUSE)
        return kind == CHouseMap::PLOT;
    // One of each per town: the placed flag blocks a second. Unlike houses and workshops, these
    // two may also stand on a marked plot.
    if (type == TYPE_SCHOOL || type == TYPE_HOSPITAL) {
        const std::uint32_t placed = type == TYPE_SCHOOL ? TOWN_SCHOOL_PLACED : TOWN_HOSPITAL_PLACED;
        return (flags & placed) == 0 && (kind == CHouseMap::PLOT || kind == CHouseMap::PLOT_MARKED);
    }
    unsigned site = 0;
    switch (type) {
    case TYPE_TOWER:
        return IsTowerSite(m_houseMap, m_houseList.towerSiteMask, x, y, site);
    case TYPE_TAVERN:
        return (flags & TOWN_PLAYER_TOWN) != 0 && (flags & TOWN_TAVERN_PLACED) == 0 && m_houseMap.tavernSite.x == x &&
               m_houseMap.tavernSite.y == y;
    // The placed flags are not looked at for the shipyard and the church; AddPlayerBuilding
    // refuses a second one by searching the building list.
    case TYPE_SHIPYARD:
        return AtSite(m_houseMap.shipyardSite, x, y);
    case TYPE_CHURCH:
        return AtSite(m_houseMap.churchSite, x, y);
    case TYPE_SQUARE:
        return CHouseMap::Index(x, y) >= 0 && kind < 8 && !m_houseMap.HasSquareTile(x, y) &&
               !m_houseMap.IsNearWater(x, y) && !m_houseMap.CoversGate(x, y);
    case TYPE_TREE:
        return m_houseMap.CanPlantTree(CHouseMap::Index(x, y));
    default:
        return false;
    }
}

// Combines two answers in one value: the result of the cost check, with 0x100 added when the cell
// is not allowed. A cost result of 2 on a blocked cell gives 0x102, and 0 means that both checks
// passed.
std::uint32_t CStadtGebaeude::GetPlacementState(int x, int y, std::uint8_t code)
{
    const std::uint8_t type = GetTypeOfViewCode(code);
    CBuildCost cost;
    cost.Check(GetHandle(), type);
    std::uint32_t state = cost.result;
    unsigned site = 0;
    bool allowed;
    // The range test has to come first, so that the map and the sites are not asked about a cell
    // outside the map.
    if (x >= CHouseMap::W || y >= CHouseMap::H || x < 0 || y < 0)
        allowed = false;
    else if (type == TYPE_MARKET || type == TYPE_TOWER)
        allowed = IsTowerSite(m_houseMap, m_houseList.towerSiteMask, x, y, site);
    else if (type == TYPE_TAVERN)
        allowed = m_houseMap.tavernSite.x == x && m_houseMap.tavernSite.y == y;
    else if (type == TYPE_SHIPYARD)
        allowed = AtSite(m_houseMap.shipyardSite, x, y);
    else if (type == TYPE_CHURCH)
        allowed = AtSite(m_houseMap.churchSite, x, y);
    else
        allowed = CanPlaceAt(type, x, y);
    return allowed ? state : state | 0x100;
}

// The counter grows only when a street was really laid, not for each attempt.
void CStadtGebaeude::StreetToNewBuilding(int x, int y)
{
    if (m_streets.LayStreetToGate(m_houseMap, x, y))
        ++m_streetExtensions;
}

// Tests the place without the price, so a cell can be free here and still be refused by
// CanPlaceBuildingForPlayer.
bool CStadtGebaeude::IsPlacementFree(std::uint8_t code, int x, int y)
{
    const std::uint8_t type = GetTypeOfViewCode(code);
    return type != kNoType && CanPlaceAt(type, x, y);
}

bool CStadtGebaeude::CanPlaceBuildingForPlayer(std::uint8_t code, int x, int y)
{
    const std::uint8_t type = GetTypeOfViewCode(code);
    if (type == kNoType)
        return false;
    CBuildCost cost;
    cost.Check(GetHandle(), type);
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr || cost.result != 0 || !CanPlaceAt(type, x, y))
        return false;
    // The warehouse is the one type that needs no office beforehand, because
    // PlaceBuildingForPlayer opens the office along with it.
    return type == TYPE_WAREHOUSE || FindKontor(player->GetHandle(), GetHandle()) != nullptr;
}

// Runs in a fixed order: check, work out the cost, open an office if there is none, add the
// building, pay, then tell the others. A false result means that nothing was paid.
bool CStadtGebaeude::PlaceBuildingForPlayer(std::uint8_t code, int x, int y)
{
    if (!CanPlaceBuildingForPlayer(code, x, y))
        return false;
    const std::uint8_t type = GetTypeOfViewCode(code);
    CBuildCost cost;
    // The cost is worked out before the building is added, and the same figures are paid
    // afterwards, so the new building cannot change its own price.
    cost.Check(GetHandle(), type);
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    CKontor* office = FindKontor(player->GetHandle(), GetHandle());
    const bool newOffice = office == nullptr;
    if (newOffice) {
        office = g_Kontors.Get(CreateKontor(player->GetHandle(), GetHandle()));
        if (office == nullptr)
            throw NOrvane::CException(0, "CStadtGebaeude: cannot create office");
    }
    // The price is paid once the building stands: an add the town cannot take (a full building
    // list, no tower site left) costs nothing, and the office opened for it closes again.
    if (!AddPlayerBuilding(*office, type, x, y)) {
        if (newOffice)
            DestroyKontor(office->GetHandle());
        return false;
    }
    PayForPlayerBuilding(cost, *player, *office);
    // The church and the square tiles end here: they are paid for, but write no log line, send no
    // mission event and do not emit `buildingsChanged`.
    if (type == TYPE_CHURCH || type == TYPE_SQUARE)
        return true;
    NOrvane::Log().Write(4, FormatBuildingPlaced(type, x, y).c_str());
    // Like every game-menu event, the placement goes to the missions through the world's source.
    if (type != TYPE_TREE) {
        // While the player looks at the town, its building sites are refreshed as they grow.
        if (IsShown())
            CreateTownViewEvent();
        MissionRuntime().BuildingPlaced(g_Welt.GetEventSource(), GetHandle(), type);
    }
    buildingsChanged.emit();
    return true;
}

// Expects a cost that was checked for this town just before. It does not test again whether the
// money or the goods suffice; it takes what is there.
void CStadtGebaeude::PayForPlayerBuilding(const CBuildCost& cost, CHaendler& player, CKontor& office)
{
    // The money, the goods bought from the market, the rest from the office or from the player's
    // docked convoys.
    player.GetAccount().AddMoney(-cost.GetTotal(), NBooking::ShipsAndBuildings);
    // Good 2 is the wood and good 3 the bricks. The amounts are negative because the bought part
    // leaves the town's own stock.
    AlterGoodsAmount(2, std::int16_t(-cost.woodToBuy));
    AlterGoodsAmount(3, std::int16_t(-cost.bricksToBuy));
    for (const std::uint8_t good : {std::uint8_t(2), std::uint8_t(3)}) {
        // The part not bought from the market: with 10 needed and 4 bought, 6 are still to be
        // found.
        std::int32_t rest = good == 2 ? cost.woodNeeded - cost.woodToBuy : cost.bricksNeeded - cost.bricksToBuy;
        if (rest <= 0)
            continue;
        // The rest comes from one kind of source, never from both: the office when `fromConvoys`
        // is 0, otherwise the convoys. The office gives no more than it holds, so its stock cannot
        // go below zero here.
        if (cost.fromConvoys == 0) {
            office.RemoveBarrels(good, std::min<std::int32_t>(rest, office.GetGoods().GetBarrels(good)));
            continue;
        }
        for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && rest > 0; k = g_Convoys.GetNext(k->GetHandle())) {
            // A convoy counts only if it belongs to the player, is in State 2 and lies in this
            // very town.
            if (k->GetOwnerTrader() != player.GetHandle() || k->State != 2 || k->Town != GetHandle())
                continue;
            // A negative stock is treated as zero. With a rest of 6 and two convoys holding 4 and
            // 5, the first gives 4 and the second 2, and then the loop ends.
            const std::int16_t take =
                std::int16_t(std::min<std::int32_t>(rest, std::max<std::int16_t>(k->Goods[good], 0)));
            if (take > 0) {
                CConvoyGoods(*k).RemoveGoods(good, take);
                rest -= take;
            }
        }
    }
}

// Adds the building and updates the map, the flags and the office's counts, but takes no money. It
// returns false when nothing was added, and PlaceBuildingForPlayer relies on that to skip the
// payment and close a new office.
bool CStadtGebaeude::AddPlayerBuilding(CKontor& office, std::uint8_t type, int x, int y)
{
    const std::uint8_t px = std::uint8_t(x), py = std::uint8_t(y);
    const bool own = (GetFlags() & TOWN_PLAYER_TOWN) != 0;
    // Types below 16 are the producing buildings, and their number also serves as the number of a
    // good in the price functions further down.
    if (type < 16) {
        CGebaeudeHandle main;
        // The neighbour is looked up before the new record joins the list, so the search cannot
        // return the new record itself. For a workshop `main` stays an empty handle.
        if (IsPlantation(type))
            main = m_houseList.FindAdjacentPlantation(office.GetHandle(), type, px, py);
        CHouse* h = m_houseList.AddBuilding(office.GetHandle(), type, px, py, 0, IsShown());
        if (h == nullptr)
            return false;
        // True only if a neighbouring plantation was found and the new record could join its
        // group. The footprint is marked differently for such a field than for a building standing
        // alone.
        const bool field = m_houseList.Get(main) != nullptr && h->AttachToGroup(m_houseList, main);
        m_houseMap.MarkFootprint(px, py, 6, 6, !field);
        office.Recount();
        return true;
    }
    if (type == TYPE_WAREHOUSE || IsHouse(type)) {
        const bool house = IsHouse(type);
        // A house gets a random byte as its stage, while a warehouse starts at 0. Whatever house
        // type was asked for, the record is stored as TYPE_HOUSE.
        const std::uint8_t stage = house ? std::uint8_t(g_Welt.GetRandom().Next()) : 0;
        if (AddWithFootprint(office.GetHandle(), house ? std::uint8_t(TYPE_HOUSE) : type, px, py, stage, true) ==
            nullptr)
            return false;
        office.Recount();
        // In the player's own town one house in sixteen brings a street. The left side lies
        // between 8 and 15 and depends on the town, so towns do not all extend at the same count:
        // a sum of 11 gives 3 + 8 = 11, which matches at 11, 27 and 43 houses.
        if (house && own &&
            unsigned(m_layoutIndex + GetHandle().GetSlotIndex()) % 8 + 8 == unsigned(m_houseList.houses % 16))
            StreetToNewBuilding(px, py);
        return true;
    }
    if (type == TYPE_SCHOOL || type == TYPE_HOSPITAL) {
        // The empty office handle means that the building belongs to no trader, as with the
        // towers, the tavern, the shipyard, the church and the trees below.
        if (AddWithFootprint(CKontorHandle(), type, px, py, 0, true) == nullptr)
            return false;
        if (type == TYPE_SCHOOL)
            MarkSchool(false);
        else
            MarkHospital(false);
        if (own)
            StreetToNewBuilding(px, py);
        return true;
    }
    if (type == TYPE_TOWER) {
        // The value 10 stands for no site, since the valid ones are 0 to 9. IsTowerSite leaves it
        // untouched when it fails; then the first free site with an x on the map is taken, and if
        // there is none the add fails.
        unsigned site = 10;
        if (!IsTowerSite(m_houseMap, m_houseList.towerSiteMask, px, py, site))
            for (unsigned i = 0; i < 10 && site == 10; ++i)
                if ((m_houseList.towerSiteMask >> i & 1) == 0 && m_houseMap.towerSites[i].x < CHouseMap::W)
                    site = i;
        if (site >= 10)
            return false;
        // The stage is the site number, as the tower's bit in the site mask needs it.
        const SMapPos& p = m_houseMap.towerSites[site];
        return m_houseList.AddBuilding(CKontorHandle(), type, p.x, p.y, std::uint8_t(site), IsShown()) != nullptr;
    }
    if (type == TYPE_TAVERN) {
        // The search comes first, so a town that already has a tavern never reaches the add. The
        // flag is set only after the record exists.
        if (m_houseList.FindBuilding(TYPE_TAVERN, 255) != nullptr ||
            AddWithFootprint(CKontorHandle(), type, px, py, 0, true) == nullptr)
            return false;
        SetFlags(TOWN_TAVERN_PLACED);
        return true;
    }
    if (type == TYPE_SHIPYARD || type == TYPE_CHURCH) {
        // Position and stage come from the map's site, not from the given cell: each of these two
        // buildings has one fixed place per town.
        const SMapSite& site = type == TYPE_SHIPYARD ? m_houseMap.shipyardSite : m_houseMap.churchSite;
        if (m_houseList.FindBuilding(type, 255) != nullptr ||
            m_houseList.AddBuilding(CKontorHandle(), type, site.x, site.y, site.a, IsShown()) == nullptr)
            return false;
        SetFlags(type == TYPE_SHIPYARD ? TOWN_SHIPYARD_PLACED : TOWN_CHURCH_PLACED);
        return true;
    }
    // A square tile is kept in the map and gets no building record. The view is told directly, and
    // only when this town is the one shown.
    if (type == TYPE_SQUARE) {
        m_houseMap.SetSquareTile(px, py);
        if (ITownLayout* view = GetShownLayout(GetHandle()))
            view->PlaceObject(px, py, 26, CHouseMap::SquareTileVariant(px, py), 0);
        return true;
    }
    if (type == TYPE_TREE) {
        if (m_houseList.AddBuilding(CKontorHandle(), type, px, py, 0, IsShown()) == nullptr)
            return false;
        m_houseMap.SetTreePair(px, py);
        return true;
    }
    return false;
}

// Writes one byte per map cell, 0 where the building may go and 1 where it may not. `buffer` must
// have room for CHouseMap::CELLS bytes.
void CStadtGebaeude::MakePlacementMask(std::uint8_t* buffer, std::uint8_t code, bool force)
{
    const std::uint8_t type = GetTypeOfViewCode(code);
    std::uint8_t bit = CHouseMap::DIRTY_PLOT_MASK;
    if (type == TYPE_SQUARE)
        bit = CHouseMap::DIRTY_SQUARE_MASK;
    else if (type == TYPE_TREE)
        bit = CHouseMap::DIRTY_TREE_MASK;
    // Each group of types has its own dirty bit. If it is clear the buffer is not touched, so the
    // caller must still hold the earlier mask for the same type or pass `force`.
    if (!force && (m_houseMap.GetDirty() & bit) == 0)
        return;
    const int cells = CHouseMap::CELLS;
    auto fill = [buffer, cells](std::uint8_t v) { std::memset(buffer, v, std::size_t(cells)); };
    const std::uint32_t flags = GetFlags();
    // A school or hospital that is already placed drops out of the plot branch and ends in the
    // default case, where every cell is blocked.
    const bool schoolFree = type == TYPE_SCHOOL && (flags & TOWN_SCHOOL_PLACED) == 0;
    const bool hospitalFree = type == TYPE_HOSPITAL && (flags & TOWN_HOSPITAL_PLACED) == 0;
    if (type < 16 || IsHouse(type) || type == TYPE_WAREHOUSE || schoolFree || hospitalFree) {
        // Works in two steps: `plots` collects the cells on which a building can be anchored, then
        // each anchor clears its footprint in the buffer. Held cells must be marked in between,
        // while a mark still removes a whole anchor and not just one cell of a footprint.
        std::vector<std::uint8_t> plots(std::size_t(cells), 1);
        m_houseMap.MakePlotMask(plots.data(), false);
        if (IsPlantation(type))
            m_houseList.GrowPlantations(m_houseMap, type, plots.data());
        if (m_zones)
            m_zones->MarkHeld(plots.data());
        fill(1);
        for (int i = 1130; i < cells; ++i) {
            if (plots[std::size_t(i)] != 0)
                continue;
            auto clear = [buffer](int c) { buffer[c] = 0; };
            // With another anchor one or two cells earlier, only the cell and five steps along
            // each of its two edges are cleared, at most 11 cells. Without one, the whole block of
            // up to 36 is cleared. The loop starts high enough for `i - 2` to stay inside the
            // array.
            if (plots[std::size_t(i - 2)] == 0 || plots[std::size_t(i - 1)] == 0) {
                buffer[i] = 0;
                int c = i;
                for (int k = 0; k < 5 && (c = CHouseMap::StepNE(c)) >= 0; ++k)
                    buffer[c] = 0;
                c = i;
                for (int k = 0; k < 5 && (c = CHouseMap::StepNW(c)) >= 0; ++k)
                    buffer[c] = 0;
            } else {
                ForEachBlockCell(i, 6, 6, CHouseMap::StepNE, CHouseMap::StepNW, clear);
            }
        }
        return;
    }
    switch (type) {
    case TYPE_TOWER: {
        fill(1);
        // The cell in the neighbouring row depends on whether the index is odd or even. Near the
        // edge the offsets can leave the map: index 0 gives -1, -2 and -227, so each one goes
        // through In before it is written.
        auto mark = [buffer](int e, std::uint8_t v) {
            for (const int c : {e, e - 1, e - 2, (e & 1) ? e + 225 : e - 227})
                if (CHouseMap::In(c))
                    buffer[c] = v;
        };
        for (const SMapPos& p : m_houseMap.towerSites)
            if (CHouseMap::Index(p.x, p.y) >= 0)
                mark(CHouseMap::Index(p.x, p.y), 0);
        // The standing towers come after the sites, because their marks must overwrite cells that
        // the loop above has just opened.
        m_houseList.ForEach([buffer](const CHouse& h) {
            const int r = CHouseMap::Index(h.GetX(), h.GetY());
            if (h.GetType() != TYPE_TOWER || r < 0)
                return;
            for (const int c : {r, r - 1, (r & 1) ? r + 225 : r - 227})
                if (CHouseMap::In(c))
                    buffer[c] = 1;
        });
        return;
    }
    case TYPE_TAVERN:
    case TYPE_SHIPYARD:
    case TYPE_CHURCH: {
        fill(1);
        const std::uint32_t placed = type == TYPE_TAVERN
                                         ? TOWN_TAVERN_PLACED
                                         : (type == TYPE_SHIPYARD ? TOWN_SHIPYARD_PLACED : TOWN_CHURCH_PLACED);
        // Once the building stands, the mask stays fully blocked. The same happens below when the
        // town has no valid site for it.
        if ((flags & placed) != 0)
            return;
        const SMapPos p = type == TYPE_TAVERN     ? m_houseMap.tavernSite
                          : type == TYPE_SHIPYARD ? SMapPos{m_houseMap.shipyardSite.x, m_houseMap.shipyardSite.y}
                                                  : SMapPos{m_houseMap.churchSite.x, m_houseMap.churchSite.y};
        const int anchor = CHouseMap::Index(p.x, p.y);
        if (anchor < 0)
            return;
        auto clear = [buffer](int c) { buffer[c] = 0; };
        // The shipyard and the church step in the opposite order to the tavern. For the church
        // this matters, as its block is not square: 9 rows to the north-west with 10 cells each to
        // the north-east.
        if (type == TYPE_TAVERN)
            ForEachBlockCell(anchor, 6, 6, CHouseMap::StepNE, CHouseMap::StepNW, clear);
        else if (type == TYPE_SHIPYARD)
            ForEachBlockCell(anchor, 8, 8, CHouseMap::StepNW, CHouseMap::StepNE, clear);
        else
            ForEachBlockCell(anchor, 9, 10, CHouseMap::StepNW, CHouseMap::StepNE, clear);
        return;
    }
    case TYPE_SQUARE:
        // The square starts with every cell open, while the other types start blocked.
        fill(0);
        if (m_zones)
            m_zones->MarkHeld(buffer);
        m_houseMap.MakeSquareMask(buffer);
        return;
    case TYPE_TREE:
        fill(1);
        m_houseMap.MakeTreeMask(buffer);
        // Held cells are marked last, so that the tree mask cannot open them again.
        if (m_zones)
            m_zones->MarkHeld(buffer);
        return;
    default:
        fill(1);
        return;
    }
}

// The view code decides how the click is resolved: to a building record, or to a fixed object that
// is reported by a kind number and an empty handle. A false result means that the click met
// neither.
bool CStadtGebaeude::OnViewClick(int x, int y, std::uint8_t code)
{
    const std::uint8_t cx = std::uint8_t(x), cy = std::uint8_t(y);
    CHouse* record = nullptr;
    if (code >= 90 && code <= 99) {
        // The ten field codes are turned into building types by position, so 92 gives type 4.
        // FindCovering is used because the click may fall on any tile of the field, not just on
        // its anchor.
        static const std::uint8_t kFieldTypes[10] = {0, 1, 4, 5, 6, 7, 12, 13, 14, 15};
        record = m_houseList.FindCovering(cx, cy, kFieldTypes[code - 90]);
    } else if (code >= 63 && code <= 70) {
        record = m_houseList.FindHouseAt(cx, cy);
    } else if (code == 40) {
        record = m_houseList.FindAt(cx, cy, TYPE_TOWER);
    } else if (code == 30 || code == 33 || code == 34 || code == 39 || code == 41 || (code >= 59 && code <= 61) ||
               (code >= 71 && code <= 86)) {
        record = m_houseList.FindAt(cx, cy, GetTypeOfViewCode(code));
    } else {
        std::uint32_t kind;
        switch (code) {
        case 31:
        case 46:
            // The same object reports 35 in the player's own town and 32 elsewhere.
            kind = (GetFlags() & TOWN_PLAYER_TOWN) != 0 ? 35 : 32;
            break;
        case 36:
            kind = 34;
            break;
        case 37:
        case 42:
        case 45:
            kind = 33;
            break;
        case 47:
            kind = 37;
            break;
        case 62:
            kind = 36;
            break;
        default:
            return false;
        }
        // The three codes that report kind 33 leave the present highlight as it is.
        const bool highlight = code != 37 && code != 42 && code != 45;
        if (highlight)
            if (ITownLayout* view = GetShownLayout(GetHandle())) {
                view->ClearHighlights();
                view->HighlightObject(x, y);
            }
        HouseClickedSignal.emit(kind, CGebaeudeHandle());
        return true;
    }
    if (record == nullptr)
        return false;
    const CGebaeudeHandle handle = record->GetHandle();
    HouseClickedSignal.emit(record->GetType(), handle);
    // The signal's window may have changed the town's records: the building is looked up again.
    if (const CHouse* clicked = m_houseList.Get(handle))
        if (ITownLayout* view = GetShownLayout(GetHandle()))
            clicked->Highlight(m_houseList, *view);
    // The click counts as handled even if the building was gone after the signal.
    return true;
}

// `x` and `y` go in as the cell asked about and come out as the main building's position. They are
// changed only when the result is true.
bool CStadtGebaeude::FindPlantationMainAt(int& x, int& y) const
{
    // Map rows are staggered, so the cell is turned into two diagonal axes on which a 6 by 6
    // footprint is a plain range. For a field at (10, 20), `rv` is 20 and `ru` is 0. Cell (10, 18)
    // gives v 19 and u 1 and is inside; cell (10, 22) gives v 21 and is outside.
    const int v = x + (y + 1) / 2, u = x - y / 2;
    for (CHouse* h = m_houseList.GetFirst(); h != nullptr; h = m_houseList.GetNext(h->GetHandle())) {
        if (!h->IsField())
            continue;
        const int rv = h->GetX() + (h->GetY() + 1) / 2, ru = h->GetX() - h->GetY() / 2;
        if (v <= rv && rv <= v + 5 && u - 5 <= ru && ru <= u) {
            const CHouse* main = m_houseList.Get(h->GetGroupMain(m_houseList));
            // The first field that covers the cell decides; if its main building cannot be found,
            // the search does not go on to other fields.
            if (main == nullptr)
                return false;
            x = main->GetX();
            y = main->GetY();
            return true;
        }
    }
    return false;
}

CGebaeudeHandle CStadtGebaeude::GetPlayerWarehouse() const
{
    const CKontor* office = FindKontor(GetPlayerHandle(), GetHandle());
    return office != nullptr ? m_houseList.FindOfficeWarehouse(office->GetHandle()) : CGebaeudeHandle();
}

// Zero means that there is no sale value: no player trader, the player's own town, or a type that
// is neither a house nor below 16.
std::int32_t CStadtGebaeude::GetSellValue(std::uint8_t type) const
{
    if (g_Traders.Get(GetPlayerHandle()) == nullptr || (GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return 0;
    const std::int64_t r = GetPlayerRepLevel(GetNation());
    if (IsHouse(type)) {
        const std::int64_t capacity = m_houseList.GetHousingCapacity();
        // The fuller the housing, the higher the value: 3000 people, a capacity of 4000 and r = 2
        // give 3000 * 3 * 1000 / 4000 = 2250. Zero capacity is caught before the division.
        return capacity == 0 ? 0 : std::int32_t(std::int64_t(GetPopulation()) * (r + 1) * 1000 / capacity);
    }
    if (type < 16) {
        const std::int64_t price = CTradePrice::GetBuyPrice(type, GetHandle(), 1, GetPlayerHandle(), CConvoyHandle());
        // The base price is raised to at least 1 because it is a divisor. A price of 120 against a
        // base of 100 with r = 1 gives 120 * 2 * 2000 / 100 = 4800.
        const std::int64_t base = std::max<std::uint16_t>(CTradePrice::GetBasePrice(type), 1);
        return std::int32_t(price * (r + 1) * 2000 / base);
    }
    return 0;
}

// Needs an office of the player in this town, otherwise the value is 0. A higher r lowers this
// price, while it raises the one in GetSellValue.
std::int32_t CStadtGebaeude::GetBuyValue(std::uint8_t type) const
{
    const CKontor* office = FindKontor(GetPlayerHandle(), GetHandle());
    if (g_Traders.Get(GetPlayerHandle()) == nullptr || office == nullptr)
        return 0;
    const std::int64_t r = GetPlayerRepLevel(GetNation());
    if (IsHouse(type)) {
        const std::int64_t h = office->GetLink().houses;
        std::int64_t g = 0;
        ForEachOffice(GetFirstKontorHandle(), [&g](const CKontor& k) { g += k.GetLink().houses; });
        if (g == 0)
            return 0;
        // Grows with the houses the player has here, both as a share of all office houses and as a
        // plain count. With h = 3, g = 20 and r = 1 the share is 20 and the count adds 8, so the
        // price is 3 * 1500 * 28 = 126000.
        const std::int64_t ratio = ((100 * (h + 1)) << 16) / g;  // 16.16
        return std::int32_t(((4 - r) * 1500 * (ratio + ((h + 5) << 16))) >> 16);
    }
    if (type < 16) {
        const std::int64_t price = CTradePrice::GetBuyPrice(type, GetHandle(), 1, GetPlayerHandle(), CConvoyHandle());
        const std::int64_t base = std::max<std::uint16_t>(CTradePrice::GetBasePrice(type), 1);
        const std::int64_t f = (price * (4 - r) << 32) / base;  // 32.32
        std::int64_t a = 0, b = 0;
        const CHaendler* player = g_Traders.Get(GetPlayerHandle());
        CKontor* k = g_Kontors.Get(player->GetFirstKontor());
        // Visits all the player's offices, not just the one here. The limit on `n` ends the walk
        // even if the chain of offices should run in a circle.
        for (std::uint32_t n = 0; k != nullptr && n < 65536; ++n, k = g_Kontors.Get(k->GetNextKontorOfTrader())) {
            const CStadt* town = g_Towns.Get(k->GetTown());
            if (town == nullptr)
                continue;
            std::int64_t count = 0;
            // Buildings count whether finished or not, as long as owner and type match.
            town->GetHouseList().ForEach(
                [&](const CHouse& hs) { count += hs.GetOwner() == k->GetHandle() && hs.GetType() == type; });
            a += count;
            if (k->GetTown() == GetHandle())
                b += count;
        }
        // `a` also includes this town's buildings, so one here adds 1250 + 5000 = 6250 and one
        // elsewhere 1250. With price equal to base, r = 1, a = 4 and b = 2, the result is 3 *
        // 215000 = 645000.
        const std::int64_t factor = 200000 + 1250 * a + 5000 * b;
        // Adding half of 2^32 before the shift rounds to the nearest whole number instead of down.
        return std::int32_t((f * factor + (std::int64_t(1) << 31)) >> 32);
    }
    return 0;
}

// A plantation is priced as a group: the main building's stage serves as the number of parts, so a
// stage of 4 makes the price four times as high. Everything else, and a stage of 0 or 1, counts as
// one.
std::int32_t CStadtGebaeude::PartsOf(const CHouse& h) const
{
    const CHouse* main = m_houseList.Get(h.GetGroupMain(m_houseList));
    return main != nullptr && IsPlantation(h.GetType()) && main->GetStage() > 1 ? main->GetStage() : 1;
}

std::int32_t CStadtGebaeude::GetBuildingSellValue(CGebaeudeHandle handle) const
{
    const CHouse* h = m_houseList.Get(handle);
    return h != nullptr ? GetSellValue(h->GetType()) * PartsOf(*h) : 0;
}

std::int32_t CStadtGebaeude::GetBuildingBuyValue(CGebaeudeHandle handle) const
{
    const CHouse* h = m_houseList.Get(handle);
    return h != nullptr ? GetBuyValue(h->GetType()) * PartsOf(*h) : 0;
}

// The price is taken as given and is not worked out again, so the caller must pass the one it
// showed.
bool CStadtGebaeude::SellBuilding(CGebaeudeHandle handle, std::int32_t price)
{
    CHouse* h = m_houseList.Get(handle);
    CKontor* office = FindKontor(GetPlayerHandle(), GetHandle());
    if (h == nullptr || office == nullptr || h->GetOwner() != office->GetHandle())
        return false;
    // The buyer is the first office in the town that is not the player's; if the player's own
    // heads the chain, the next one is taken.
    CKontor* buyer = g_Kontors.Get(GetFirstKontorHandle());
    if (buyer == office)
        buyer = g_Kontors.Get(office->GetNextKontorInTown());
    // Without a buyer nothing is sold, and the sale reports it.
    if (buyer == nullptr || !h->ChangeOwner(m_houseList, buyer->GetHandle(), true))
        return false;
    // The money moves only after the change of owner has succeeded. The minus sign turns the
    // charge into a credit: a price of 4800 adds 4800 to the account.
    ChargePlayer(-price, NBooking::ShipsAndBuildings);
    return true;
}

bool CStadtGebaeude::BuyBuilding(CGebaeudeHandle handle, std::int32_t price)
{
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    CHouse* h = m_houseList.Get(handle);
    // Types from TYPE_WAREHOUSE upwards cannot be bought, and the balance must cover the full
    // price.
    if (player == nullptr || h == nullptr || player->GetAccount().GetBalance() < price ||
        h->GetType() >= TYPE_WAREHOUSE)
        return false;
    CKontor* office = FindKontor(player->GetHandle(), GetHandle());
    if (office == nullptr)
        return false;
    // The seller has to be read before ChangeOwner, since afterwards the owner is the player's
    // office. If the building has no owner office, the price is paid but credited to nobody.
    CKontor* seller = g_Kontors.Get(h->GetOwner());
    const CHaendlerHandle sellerTrader = seller != nullptr ? seller->GetOwner() : CHaendlerHandle();
    if (!h->ChangeOwner(m_houseList, office->GetHandle(), true))
        return false;
    // Where a plantation may be extended depends on which office owns it, so the plot mask has to
    // be built anew after the change.
    if (IsPlantation(h->GetType()))
        m_houseMap.SetDirty(CHouseMap::DIRTY_PLOT_MASK);
    player->GetAccount().AddMoney(-price, NBooking::ShipsAndBuildings);
    if (CHaendler* t = g_Traders.Get(sellerTrader))
        t->GetAccount().AddMoney(price, NBooking::BuildingUpkeep);
    return true;
}

// `kind` is a building type as in GetBuyValue, not a view code. The price is for one part;
// GetBuildingBuyValue multiplies it for a whole plantation.
std::int32_t CStadtGebaeude::GetHousePurchasePrice(std::uint8_t kind) const
{
    return GetBuyValue(kind);
}

std::int32_t CStadtGebaeude::GetHouseSalePrice(std::uint8_t kind) const
{
    return GetSellValue(kind);
}

bool CStadtGebaeude::BuyHouse(CGebaeudeHandle building, std::int32_t price)
{
    return BuyBuilding(building, price);
}

bool CStadtGebaeude::SellHouse(CGebaeudeHandle building, std::int32_t price)
{
    return SellBuilding(building, price);
}

// The building must belong to the player's office in this town and be finished, so a site still
// under construction cannot be pulled down this way.
bool CStadtGebaeude::CanDemolishBuilding(CGebaeudeHandle handle) const
{
    const CHouse* h = m_houseList.Get(handle);
    const CKontor* office = FindKontor(GetPlayerHandle(), GetHandle());
    return h != nullptr && office != nullptr && h->GetOwner() == office->GetHandle() && h->IsFinished();
}

bool CStadtGebaeude::DemolishBuilding(CGebaeudeHandle handle)
{
    if (!CanDemolishBuilding(handle))
        return false;
    RemoveBuilding(handle);
    return true;
}

// Includes the warehouses still being built, so one finished and one unfinished count as 2.
std::int32_t CStadtGebaeude::CountWarehouses(const CKontor& office)
{
    return std::int32_t(office.GetLink().warehouses) + office.GetLink().warehousesUnfinished;
}

// An office must keep one warehouse, therefore the count has to be above 1. The office must also
// belong to this town.
bool CStadtGebaeude::CanDemolishWarehouse(CKontorHandle office) const
{
    const CKontor* o = office.Resolve();
    return o != nullptr && o->GetTown() == GetHandle() && CountWarehouses(*o) > 1;
}

bool CStadtGebaeude::DemolishWarehouse(CKontorHandle office, CGebaeudeHandle clicked)
{
    if (!CanDemolishWarehouse(office))
        return false;
    const CHouse* h = m_houseList.Get(clicked);
    // The clicked building is used only if it is a warehouse of this office; otherwise the list
    // chooses one of the office's warehouses. The result is looked up once more, as that search
    // may find none.
    const bool own = h != nullptr && h->GetType() == TYPE_WAREHOUSE && h->GetOwner() == office;
    const CGebaeudeHandle target = own ? clicked : m_houseList.FindOfficeWarehouse(office);
    if (m_houseList.Get(target) == nullptr)
        return false;
    RemoveBuilding(target);
    return true;
}
