/*
 * Keeps a town's building records together with counters by kind, and finds records by position,
 * owner and type. AddBuilding and RemoveBuilding move the counters one at a time, while
 * DailyUpdate and Recount derive the counts by kind afresh from the records. The searches walk the
 * list and stop at the first record that fits, so the order of the list is part of the result. The
 * plantation methods read the ground from CHouseMap and place nothing themselves: they hand back a
 * position or clear cells in a mask. Fields gives the save layout for both reading and writing.
 */
#include "Simulation/Towns/CHouseList.h"

#include "Simulation/CWelt.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CStreetSystem.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

#include <vector>

using namespace NBuildings;

namespace {
// Marks a quota that DailyUpdate does not count down, so the level that carries it takes all the
// houses left over.
constexpr std::uint16_t kUnlimited = 0xffff;

// Each row adds up to 256, so weight * h / 256 is a level's share of h houses. The row follows the
// wealth level, the column is the house level.
const std::uint8_t kLevelWeights[6][6] = {
    {128, 77, 51, 0, 0, 0},   {51, 128, 51, 26, 0, 0}, {13, 51, 128, 51, 13, 0},
    {0, 13, 51, 128, 51, 13}, {0, 0, 26, 51, 128, 51}, {0, 0, 0, 51, 77, 128},
};

// The twelve field directions: dx for an even row, dx for an odd row, dy.
const int kFieldDirs[12][3] = {{1, 2, -9},  {3, 3, -6},  {4, 5, -3},  {4, 5, 3},    {3, 3, 6},    {1, 2, 9},
                               {-2, -1, 9}, {-3, -3, 6}, {-5, -4, 3}, {-5, -4, -3}, {-3, -3, -6}, {-2, -1, -9}};

// Stops at zero: the counters are unsigned, and one step below zero would turn 0 into 65535 (or
// 255 for the byte counters).
void Lower(std::uint16_t& v)
{
    if (v > 0)
        --v;
}
void Lower(std::uint8_t& v)
{
    if (v > 0)
        --v;
}
}  // namespace

CHouseList::CHouseList()
{
    SetGrowStep(32);
}

void CHouseList::Reset()
{
    Clear();
    SetGrowStep(32);
    houses = warehouses = production = 0;
    towers = markets = marketCountdown = marketSiteMask = 0;
    towerSiteMask = 0;
    tavernX = tavernY = 255;
    treeCheck = finishedTowers = 0;
}

CHouse* CHouseList::AddBuilding(CKontorHandle owner, std::uint8_t type, std::uint8_t x, std::uint8_t y,
                                std::uint8_t variant, bool show)
{
    if (owner.GetTypeId() != CKontorHandle::TYPE_ID)
        owner = CKontorHandle();
    // A failed creation returns before any counter, site bit or tavern position has changed.
    CHouse* h = CHouse::Create(*this, owner, type, x, y, variant);
    if (h == nullptr)
        return nullptr;
    // The test for production (type < 16) comes last, so a kind that is named here is not also
    // counted as production.
    if (IsHouse(type))
        ++houses;
    else if (type == TYPE_WAREHOUSE)
        ++warehouses;
    else if (type == TYPE_MARKET) {
        ++markets;
        marketCountdown = 14;
    } else if (type == TYPE_TOWER) {
        ++towers;
        // The variant is used as the number of the tower's site: variant 3 sets 0x0008. The mask
        // has 16 bits, so higher variants leave no mark in it.
        if (variant < 16)
            towerSiteMask = std::uint16_t(towerSiteMask | (1u << variant));
    } else if (type == TYPE_TAVERN) {
        tavernX = x;
        tavernY = y;
    } else if (type == TYPE_TREE)
        treeCheck = 1;
    else if (type < 16)
        ++production;
    if (show)
        if (ITownLayout* view = GetShownLayout())
            h->Show(*view);
    return h;
}

void CHouseList::RemoveBuilding(CGebaeudeHandle handle)
{
    CHouse* h = Get(handle);
    if (h == nullptr)
        return;
    // The counters are lowered while the record can still be read; its type, stage and completion
    // are needed before Remove runs at the end.
    const std::uint8_t type = h->GetType();
    if (type < 16)
        Lower(production);
    else if (IsHouse(type))
        Lower(houses);
    else if (type == TYPE_WAREHOUSE)
        Lower(warehouses);
    else if (type == TYPE_TOWER) {
        Lower(towers);
        if (h->IsComplete())
            Lower(finishedTowers);
        if (h->GetStage() < 16)
            towerSiteMask = std::uint16_t(towerSiteMask & ~(1u << h->GetStage()));
    } else if (type == TYPE_MARKET) {
        Lower(markets);
        marketCountdown = 0;
    }
    h->Remove(*this);
}

// Buildings under construction are left out. Several finished buildings of one type share a single
// bit, so the result tells which types exist and not how many.
std::uint32_t CHouseList::GetSpecialBuildings() const
{
    std::uint32_t bits = 0;
    ForEach([&bits](const CHouse& h) {
        const std::uint8_t t = h.GetType();
        if (h.IsComplete() &&
            (t == TYPE_SCHOOL || t == TYPE_HOSPITAL || t == TYPE_TAVERN || t == TYPE_SHIPYARD || t == TYPE_CHURCH))
            bits |= 1u << t;
    });
    return bits;
}

std::uint32_t CHouseList::CompleteDueBuildings(bool visible)
{
    // On most days no building is due: the slots are looked through in storage order first,
    // where one record does not wait for the link to the next, and the list walks only when one
    // is due.
    const std::uint32_t now = g_Welt.GetTime();
    bool due = false;
    // The handle is put together from the slot number and the slot's current serial. A slot for
    // which Get gives null is passed over, and the search ends at the first due record.
    for (std::uint16_t slot = 0; slot < GetCount() && !due; ++slot)
        if (const CHouse* h =
                Get(CGebaeudeHandle(CObjectHandle::Make(slot, CGebaeudeHandle::TYPE_ID, GetSerial(slot)).GetValue())))
            due = !h->IsComplete() && now >= h->GetCompletionTime();
    if (!due)
        return 0;
    std::uint32_t bits = 0;
    ForEach([&](CHouse& h) {
        // CheckCompletion has the final word for each record; those already complete are skipped,
        // so a building is reported only by the call that completes it.
        if (h.IsComplete() || !h.CheckCompletion(visible))
            return;
        const std::uint8_t t = h.GetType();
        if (t == TYPE_SCHOOL || t == TYPE_HOSPITAL || (t >= TYPE_TOWER && t <= TYPE_CHURCH))
            bits |= 1u << t;
        // The comparison keeps finishedTowers from rising above towers.
        if (t == TYPE_TOWER && finishedTowers < towers)
            ++finishedTowers;
    });
    return bits;
}

void CHouseList::ShowAll(ITownLayout& view)
{
    ForEach([&](CHouse& h) { h.Show(view); });
}

void CHouseList::ShowMarketBusy(ITownLayout& view) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->GetType() == TYPE_MARKET) {
            h->ShowBusy(view);
            return;
        }
}

// Finishes every record without touching the counters. finishedTowers takes in the towers finished
// here at the next Recount or DailyUpdate.
void CHouseList::FinishAll()
{
    ForEach([](CHouse& h) {
        if (!h.IsComplete()) {
            h.SetComplete();
            h.SetCompletionTime(0);
        }
    });
}

// Compares the record's own position, not the area it covers; FindCovering is the search for a
// cell inside the footprint.
CHouse* CHouseList::FindAt(std::uint8_t x, std::uint8_t y, std::uint8_t type) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->GetX() == x && h->GetY() == y && h->GetType() == type)
            return h;
    return nullptr;
}

CHouse* CHouseList::FindHouseAt(std::uint8_t x, std::uint8_t y) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->GetX() == x && h->GetY() == y && IsHouse(h->GetType()))
            return h;
    return nullptr;
}

// A variant of 255 accepts every variant, so the first record of the type is returned.
CHouse* CHouseList::FindBuilding(std::uint8_t type, std::uint8_t variant) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->GetType() == type && (variant == 255 || h->GetVariantBits() == variant))
            return h;
    return nullptr;
}

CGebaeudeHandle CHouseList::FindOfficeWarehouse(CKontorHandle office) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->GetType() == TYPE_WAREHOUSE && h->GetOwner() == office)
            return h->GetHandle();
    return CGebaeudeHandle();
}

// Finds the record whose footprint holds the cell. The footprint is a diamond that reaches up to
// ten rows above the record's position, and since odd rows lie half a cell to the right, the side
// columns depend on the row's parity. For a record at (20, 31), column 21 is covered from row 22
// to 30 but column 19 only from 23 to 29.
CHouse* CHouseList::FindCovering(std::uint8_t x, std::uint8_t y, std::uint8_t type) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle())) {
        if (h->GetType() != type)
            continue;
        const int rx = h->GetX(), ry = h->GetY(), cx = x, cy = y;
        // Both limits count rows upwards from the record, so lo is the farther one: in(10, 0)
        // means from ry - 10 to ry.
        auto in = [cy, ry](int lo, int hi) { return cy >= ry - lo && cy <= ry - hi; };
        bool covered = false;
        if (cx == rx)
            covered = in(10, 0);
        else if ((ry & 1) != 0)
            covered = (cx == rx - 1 && in(8, 2)) || (cx == rx - 2 && in(6, 4)) || (cx == rx + 1 && in(9, 1)) ||
                      (cx == rx + 2 && in(7, 3));
        else
            covered = (cx == rx - 1 && in(9, 1)) || (cx == rx - 2 && in(7, 3)) || (cx == rx - 3 && cy == ry - 5) ||
                      (cx == rx + 1 && in(8, 2)) || (cx == rx + 2 && in(6, 4));
        if (covered)
            return h;
    }
    return nullptr;
}

CGebaeudeHandle CHouseList::FindAdjacent(std::uint8_t x, std::uint8_t y) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle()))
        if (h->IsAdjacentToCell(x, y))
            return h->GetHandle();
    return CGebaeudeHandle();
}

CGebaeudeHandle CHouseList::FindAdjacentPlantation(CKontorHandle office, std::uint8_t type, std::uint8_t x,
                                                   std::uint8_t y) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle())) {
        if (h->GetOwner() != office || h->GetType() != type || !h->IsAdjacentToCell(x, y))
            continue;
        // The neighbour may be just a field of a larger group, so the question and the result
        // concern the group's main record. If that one cannot take more, the search goes on with
        // the next neighbour.
        CHouse* main = Get(h->GetGroupMain(*this));
        if (main != nullptr && main->CanExtend(type))
            return main->GetHandle();
    }
    return CGebaeudeHandle();
}

// Splits h houses over the six levels by the weights of the wealth row. For 10 houses at wealth 0
// the shares are 5, 3 and 2; the highest level in use then becomes unlimited, which leaves 5, 3,
// unlimited, 0, 0, 0.
void CHouseList::ComputeHouseLevelTargets(std::uint8_t c, std::uint16_t h, std::uint16_t (&quota)[6])
{
    for (auto& q : quota)
        q = 0;
    // With no houses or no population level 0 is unlimited, so DailyUpdate gives level 0 to every
    // house.
    if (h == 0 || c == 255) {
        quota[0] = kUnlimited;
        return;
    }
    // Wealth 0 to 2 takes rows 0 to 2, 3 shares row 2, 4 and 5 take rows 3 and 4, and everything
    // from 6 on takes row 5.
    const unsigned row = c <= 2 ? c : (c <= 5 ? c - 1u : 5u);
    const std::uint8_t* w = kLevelWeights[row];
    std::uint32_t carry = 0;
    std::uint32_t sum = 0;
    for (unsigned l = 0; l < 6; ++l) {
        // The remainder below 256 passes to the next level, so rounding loses no house. With h =
        // 10 the weight 77 gives 770, which is 3 and a remainder of 2; the next level has 2 + 510
        // = 512, exactly 2.
        const std::uint32_t v = carry + std::uint32_t(w[l]) * h;
        quota[l] = std::uint16_t((v & 0xffff) >> 8);
        carry = v & 0xff;
        sum += quota[l];
    }
    // From 512 houses on, 128 * h no longer fits the 16 bits kept above and the sum falls short of
    // h. The missing houses are dealt out one by one in turn to the levels that have a weight.
    for (unsigned l = 0; sum < h; l = (l + 1) % 6)
        if (w[l] > 0) {
            ++quota[l];
            ++sum;
        }
    // The highest level with a weight takes the rest, so the search for a level in DailyUpdate
    // does not run dry even if there are more houses than were counted.
    for (int l = 5; l >= 0; --l)
        if (w[l] > 0) {
            quota[l] = kUnlimited;
            break;
        }
}

void CHouseList::DailyUpdate(std::uint8_t wealth, std::uint32_t visible)
{
    if (marketCountdown > 0)
        --marketCountdown;
    std::uint16_t quota[6];
    // Must run before Count, which sets houses to zero and counts up again from there.
    ComputeHouseLevelTargets(wealth, houses, quota);
    Count([&](CHouse& h) {
        unsigned level = 0;
        // Houses fill the levels from the lowest up in list order: with quotas 5, 3 and unlimited
        // the first five get level 0, the next three level 1 and the others level 2.
        while (level < 5 && quota[level] == 0)
            ++level;
        h.StepHouseLevel(std::uint8_t(level), visible != 0);
        if (quota[level] != kUnlimited && quota[level] > 0)
            --quota[level];
    });
}

void CHouseList::Recount()
{
    Count([](CHouse&) {});
}

template <class F>
void CHouseList::Count(F&& house)
{
    // Only these six are counted anew. The site masks, the tavern position, the market countdown
    // and treeCheck cannot be told here and stay as they are.
    houses = warehouses = production = 0;
    towers = finishedTowers = markets = 0;
    ForEach([&](CHouse& h) {
        const std::uint8_t t = h.GetType();
        if (IsHouse(t)) {
            house(h);
            ++houses;
        } else if (t == TYPE_WAREHOUSE) {
            ++warehouses;
        } else if (t == TYPE_MARKET) {
            ++markets;
        } else if (t == TYPE_TOWER) {
            ++towers;
            if (h.IsComplete())
                ++finishedTowers;
        } else if (t < 16) {
            ++production;
        }
    });
}

void CHouseList::CheckTrees(CHouseMap& map)
{
    if (treeCheck == 0)
        return;
    // Cleared first and set again by each tree that still stands, so a town without trees does not
    // walk its list every time.
    treeCheck = 0;
    ForEach([&](CHouse& h) {
        if (h.GetType() != TYPE_TREE)
            return;
        // A pair counts as gone as soon as one of its two cells is built on, used by a street or
        // without its bit. The other cell may still have its bit, so both are cleared before the
        // record goes.
        if (!map.HasTreePair(h.GetX(), h.GetY())) {
            map.ClearTreePair(h.GetX(), h.GetY());
            RemoveBuilding(h.GetHandle());
        } else {
            treeCheck = 1;
        }
    });
}

// Lays the street rings of the records near (x, y) again and then looks for plots. The rings come
// first because ReopenPlots judges the cells by the kinds it finds there.
void CHouseList::RelayStreets(CHouseMap& map, std::uint8_t x, std::uint8_t y)
{
    ForEach([&](const CHouse& h) {
        const int dx = int(h.GetX()) - x, dy = int(h.GetY()) - y;
        if (dx >= -9 && dx <= 9 && dy >= -18 && dy <= 18)
            map.MarkStreetRing(h.GetX(), h.GetY());
    });
    map.ReopenPlots(x, y);
}

// Looks for room for a new field at the office's plantations, in list order. x and y are written
// only when a site is found; otherwise the empty handle comes back.
CGebaeudeHandle CHouseList::FindFieldSite(CKontorHandle office, std::uint8_t type, const CHouseMap& map,
                                          std::uint8_t& x, std::uint8_t& y) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle())) {
        if (h->GetOwner() != office || h->IsField() || !h->CanExtend(type))
            continue;
        const int rx = h->GetX(), ry = h->GetY();
        if (h->GetStage() == 3) {
            int fx = rx, fy = ry;
            if (CStreetSystem::FitFieldBlock(map, fx, fy)) {
                x = std::uint8_t(fx);
                y = std::uint8_t(fy);
                return h->GetHandle();
            }
        }
        const std::uint16_t open = CStreetSystem::OpenFieldDirections(map, rx, ry);
        std::vector<std::uint8_t> weighted;
        for (unsigned i = 0; i < 12; ++i) {
            if ((open >> i & 1) == 0)
                continue;
            const int dx = kFieldDirs[i][(ry & 1) ? 1 : 0], dy = kFieldDirs[i][2];
            const std::uint16_t n = CStreetSystem::FieldWeight(map, rx + dx, ry + dy, h->GetStage());
            // Each direction is entered as often as its weight says, which makes the draw below a
            // weighted one: direction 0 with weight 1 and direction 4 with weight 3 give four
            // entries, and direction 4 wins three times in four.
            weighted.insert(weighted.end(), n, std::uint8_t(i));
        }
        // Leaves before the draw, since the remainder by a size of zero is undefined.
        if (weighted.empty())
            continue;
        const unsigned i = weighted[g_Welt.GetRandom().Next() % weighted.size()];
        // Direction 0 leads from (40, 100) to (41, 91), but from the odd row of (40, 101) to (42,
        // 92).
        x = std::uint8_t(rx + kFieldDirs[i][(ry & 1) ? 1 : 0]);
        y = std::uint8_t(ry + kFieldDirs[i][2]);
        return h->GetHandle();
    }
    return CGebaeudeHandle();
}

// On entry x and y name the cell to be tried, on success they are the position of the group's main
// record. Each record that touches the cell must belong to the office, have the type and share one
// group; a single other neighbour, or none at all, gives false and leaves x and y alone.
bool CHouseList::CanExtendPlantation(CKontorHandle office, std::uint8_t type, std::uint8_t& x, std::uint8_t& y) const
{
    CGebaeudeHandle main;
    bool any = false;
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle())) {
        if (!h->IsAdjacentToCell(x, y))
            continue;
        if (h->GetOwner() != office || h->GetType() != type)
            return false;
        const CGebaeudeHandle m = h->GetGroupMain(*this);
        if (any && m != main)
            return false;
        main = m;
        any = true;
    }
    const CHouse* m = any ? Get(main) : nullptr;
    if (m == nullptr || !m->CanExtend(type))
        return false;
    x = m->GetX();
    y = m->GetY();
    return true;
}

// Writes 0 into cells at positions where a further field fits beside the plantation, and leaves
// the others as they are. The mask is indexed like the map's grid.
void CHouseList::FindFieldCells(const CHouseMap& map, const CHouse& plantation, std::uint8_t* cells) const
{
    const int i = CHouseMap::Index(plantation.GetX(), plantation.GetY());
    if (i < 0)
        return;
    const int s = CHouseMap::StepNE(i + 12);
    if (s < 0)
        return;
    struct SLine {
        int start;
        bool alongNE;
    };
    // The offsets are whole columns of 226 cells plus rows: - 1368 is six columns left and twelve
    // rows up, + 1118 five columns right and twelve rows up.
    const SLine lines[4] = {{s, true}, {s - 1368, true}, {s - 226, false}, {s + 1118, false}};
    for (const SLine& line : lines) {
        int pos[16];
        bool keep[16];
        int c = CHouseMap::In(line.start) ? line.start : -1;
        for (int k = 0; k < 16; ++k) {
            pos[k] = c;
            keep[k] = true;
            c = c < 0 ? -1 : (line.alongNE ? CHouseMap::StepNE(c) : CHouseMap::StepNW(c));
        }
        for (int k = 0; k < 16; ++k) {
            bool free = pos[k] >= 0;
            int a = pos[k];
            for (int n = 0; n < 6 && free; ++n) {
                if (a < 0 || map.GetKind(a) > 4)
                    free = false;
                else
                    a = line.alongNE ? CHouseMap::StepNW(a) : CHouseMap::StepNE(a);
            }
            // A field needs six cells along the line, so an obstacle at k rules out the starts k -
            // 5 to k; one at 7 rules out 2 to 7.
            if (!free)
                for (int d = k - 5; d <= k; ++d)
                    if (d >= 0 && d < 16)
                        keep[d] = false;
        }
        // Start 10 is the last whose six cells, 10 to 15, lie within the sixteen examined.
        for (int k = 0; k < 11; ++k) {
            if (!keep[k] || pos[k] < 0)
                continue;
            std::uint8_t cx = std::uint8_t(pos[k] / CHouseMap::H), cy = std::uint8_t(pos[k] % CHouseMap::H);
            if (!map.CanPlaceField(cx, cy))
                continue;
            // The call overwrites cx and cy with the main record's position, so the cell is marked
            // through pos[k].
            if (CanExtendPlantation(plantation.GetOwner(), plantation.GetType(), cx, cy))
                cells[pos[k]] = 0;
        }
    }
}

// Gathers the results of several records in the same mask; a cell cleared for one is not set again
// for another.
void CHouseList::GrowPlantations(const CHouseMap& map, std::uint8_t type, std::uint8_t* cells) const
{
    for (CHouse* h = GetFirst(); h != nullptr; h = GetNext(h->GetHandle())) {
        if (h->GetType() != type || h->GetVariantBits() != 2)
            continue;
        const CHouse* main = Get(h->GetGroupMain(*this));
        if (main != nullptr && main->CanExtend(type))
            FindFieldCells(map, *h, cells);
    }
}

// The slot array of houses, then the town's building counts, sites and countdowns. Saves
// before 1073 do not hold the finished towers: every tower counts as finished.
template <class V>
void CHouseList::Fields(V& v)
{
    // The order and the widths here are the save format: a reader that takes them differently
    // loses its place in the stream.
    v.Block(static_cast<CHouseArray&>(*this));
    v.U16(houses);
    v.U16(warehouses);
    v.U16(production);
    v.U8(towers);
    v.U8(markets);
    v.U8(marketCountdown);
    v.U8(marketSiteMask);
    v.U16(towerSiteMask);
    v.U8(tavernX);
    v.U8(tavernY);
    v.U8(treeCheck);
    v.Since(1073).U8(finishedTowers, towers);
}

// The template's body is in this file alone, so both forms are instantiated here for callers
// elsewhere.
template void CHouseList::Fields(CFieldWriter&);
template void CHouseList::Fields(CFieldReader&);

// The slot array's writer is not const (it resets a broken empty array); a list in use is
// written unchanged.
void CHouseList::Write(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CHouseList::Read(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}
