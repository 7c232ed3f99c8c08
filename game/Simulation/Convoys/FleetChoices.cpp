/*
 * Chooses towns and fleet sizes for the nations' military convoys. The main choices give each town
 * a count or score, collect those sharing the lowest value and draw one of them with the world's
 * generator. Convoys count through the towns stored in them, so a destination already assigned
 * sways later choices. When a choice finds no candidate it falls back, from PickMilitaryTown to
 * ChooseAttackTown and from there to FirstTown.
 */
#include "Simulation/Convoys/FleetChoices.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <vector>

namespace {

// Only 0-3 are looked up; any other number gives null, which the callers here treat as a nation
// without towns, convoys or wars.
CNation* NationOf(std::uint8_t n)
{
    return n <= 3 ? g_Welt.GetNation(n) : nullptr;
}

// The slot of a town handle within the tables here, or FLEET_TOWN_SLOTS for none.
std::uint32_t SlotOf(CStadtHandle town)
{
    if (town.Resolve() == nullptr)
        return FLEET_TOWN_SLOTS;
    const std::uint32_t slot = town.GetSlotIndex();
    return slot < FLEET_TOWN_SLOTS ? slot : FLEET_TOWN_SLOTS;
}

// Handles that no longer resolve are passed over, so f always gets an existing convoy.
template <class F>
void ForEachMilitaryConvoy(std::uint8_t nation, F&& f)
{
    CNation* n = NationOf(nation);
    if (n == nullptr)
        return;
    for (const CObjectHandle h : n->GetMilitaryConvoys())
        if (const CKonvoi* c = CConvoyHandle(h).Resolve())
            f(*c);
}

// Walks the whole town array, as a slot number alone is no handle; empty when no town has that
// slot.
CStadtHandle TownAtSlot(std::uint32_t slot)
{
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        if (t->GetHandle().GetSlotIndex() == slot)
            return t->GetHandle();
    return CStadtHandle();
}

}  // namespace

CStadtHandle FirstTown()
{
    const CStadt* t = g_Towns.GetFirst();
    return t != nullptr ? t->GetHandle() : CStadtHandle();
}

bool NationsAtWar(std::uint8_t a, std::uint8_t b)
{
    const CNation* n = NationOf(a);
    // b needs its own range test because only a passes through NationOf; a town's nation number
    // above 3 thus answers false.
    return n != nullptr && b <= 3 && n->IsAtWar(b);
}

std::uint32_t CountHarbourTowers(CStadtHandle town)
{
    const CStadt* t = town.Resolve();
    return t != nullptr ? t->GetHouseList().towers : 0;
}

SMilitaryFleetSize GetMilitaryFleetSize(std::uint8_t nation)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Without a player in use the struct's defaults apply, 1 capital ship of 2, the same as for
    // rank 2.
    if (player == nullptr || !player->IsInUse())
        return {};
    const std::uint32_t r = std::clamp<std::uint32_t>(player->GetRank(), 2, 5);
    // Rank 2 gives 1 capital ship of 2, rank 3 gives 2 of 3, rank 4 gives 2 of 4 and rank 5 gives
    // 3 of 5, which the next test lowers to 2 of 5 for nations 0 and 3.
    SMilitaryFleetSize size{(r + 1) / 2, r};
    if (r == 5 && (nation == 0 || nation == 3))
        size.capital = 2;
    return size;
}

CStadtHandle PickMilitaryTown(std::uint8_t nation)
{
    std::uint32_t count[FLEET_TOWN_SLOTS];
    // High start values keep slots outside the nation behind its own towns, which drop to 0 below.
    // They also differ from each other: slot 0 starts at 10000 and slot 1 at 11000, so untouched
    // slots do not tie.
    for (std::uint32_t i = 0; i < FLEET_TOWN_SLOTS; ++i)
        count[i] = 10000 + 1000 * i;
    if (const CNation* n = NationOf(nation))
        for (const CObjectHandle h : n->GetTowns())
            if (const std::uint32_t slot = SlotOf(CStadtHandle(h)); slot < FLEET_TOWN_SLOTS)
                count[slot] = 0;
    ForEachMilitaryConvoy(nation, [&](const CKonvoi& c) {
        if (const std::uint32_t slot = SlotOf(c.TradeDestTown); slot < FLEET_TOWN_SLOTS)
            ++count[slot];
    });
    // Slot 0 sets the mark to beat but is never a candidate itself. If it counts 0 while the
    // nation's other towns count 1 and 2, the list stays empty and the attack town is chosen.
    std::uint32_t best = count[0];
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 1; i < FLEET_TOWN_SLOTS; ++i) {
        if (count[i] < best) {
            best = count[i];
            candidates.assign(1, i);
        } else if (count[i] == best) {
            candidates.push_back(i);
        }
    }
    // Only towns can be candidates: a slot without a town counts 10000 and more, and a count
    // equal to slot 0's joins only when slot 0 is as little served.
    std::vector<CStadtHandle> towns;
    for (const std::uint32_t i : candidates)
        if (const CStadtHandle t = TownAtSlot(i); !t.IsEmpty())
            towns.push_back(t);
    if (towns.empty())
        return ChooseAttackTown(nation);
    return towns[g_Welt.GetRandom().Next(std::uint32_t(towns.size()))];
}

CStadtHandle ChooseAttackTown(std::uint8_t nation)
{
    if (NationOf(nation) == nullptr)
        return FirstTown();
    std::uint32_t count[FLEET_TOWN_SLOTS] = {};
    // Counts the convoys of the nations at war with this one, by the town they head for.
    for (std::uint8_t j = 0; j < 4; ++j)
        if (NationsAtWar(nation, j))
            ForEachMilitaryConvoy(j, [&](const CKonvoi& c) {
                if (const std::uint32_t slot = SlotOf(c.TradeDestTown); slot < FLEET_TOWN_SLOTS)
                    ++count[slot];
            });
    CStadtHandle own;
    std::vector<CStadtHandle> candidates;
    std::uint32_t fewest = 0xffffffffu;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::uint8_t n = t->GetNation();
        if (n == nation) {
            // Overwritten at each own town, so the last one in walk order remains as the fallback.
            own = t->GetHandle();
            continue;
        }
        if (n > 6)
            continue;
        // Towns of nations 4-6 are judged by their origin: one with nation 5 and origin 2 is a
        // target when the nation is at war with 2.
        const std::uint8_t at = n > 3 ? t->GetOriginNation() : n;
        if (at > 3 || !NationsAtWar(nation, at))
            continue;
        const std::uint32_t slot = t->GetHandle().GetSlotIndex();
        const std::uint32_t c = slot < FLEET_TOWN_SLOTS ? count[slot] : 0;
        // A lower count restarts the list and an equal one joins it: counts 2, 1, 1 leave the last
        // two towns.
        if (c < fewest) {
            fewest = c;
            candidates.assign(1, t->GetHandle());
        } else if (c == fewest) {
            candidates.push_back(t->GetHandle());
        }
    }
    if (!candidates.empty())
        return candidates[g_Welt.GetRandom().Next(std::uint32_t(candidates.size()))];
    if (!own.IsEmpty())
        return own;
    return FirstTown();
}

CStadtHandle ChooseMilitaryNeighbourTown(CStadtHandle from)
{
    const CStadt* origin = from.Resolve();
    const std::uint8_t n = origin != nullptr ? origin->GetNation() : 255;
    const std::uint32_t fromSlot = SlotOf(from);
    std::uint32_t score[FLEET_TOWN_SLOTS];
    CStadtHandle town[FLEET_TOWN_SLOTS];
    for (std::uint32_t i = 0; i < FLEET_TOWN_SLOTS; ++i)
        score[i] = 0xFFFF0000u;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::uint32_t slot = t->GetHandle().GetSlotIndex();
        if (slot >= FLEET_TOWN_SLOTS)
            continue;
        town[slot] = t->GetHandle();
        // Cut to 16 bits, the distance is at most 65535, far less than the 0x4000000 between the
        // score bands below, so it orders towns only within a band.
        const std::uint32_t d = std::uint16_t(g_DistanceMap.GetDistance(std::uint16_t(fromSlot), std::uint16_t(slot)));
        // Bands, best first: towns of the same nation, other towns not at war, then the origin
        // itself, with towns at war on or behind it. An own town at distance 420 scores 42.
        if (slot == fromSlot)
            score[slot] = 0xC000000u;
        else if (t->GetNation() == n)
            score[slot] = d / 10;
        else
            score[slot] = d + (NationsAtWar(n, t->GetNation()) ? 0xC000000u : 0x8000000u);
    }
    // A handle names a town in use exactly when it is the handle of the town the walk found at
    // its slot: the convoys' towns are told apart without resolving them.
    const auto slotOf = [&town](CStadtHandle h) {
        const std::uint32_t slot = h.GetSlotIndex();
        return slot < FLEET_TOWN_SLOTS && town[slot] == h ? slot : FLEET_TOWN_SLOTS;
    };
    for (std::uint8_t j = 0; j < 4; ++j)
        ForEachMilitaryConvoy(j, [&](const CKonvoi& c) {
            // Convoys of all four nations weigh in. As own towns score a tenth of their distance,
            // a convoy heading there counts like 1500 more distance and one based there like 1250;
            // one doing both adds 275 points.
            if (const std::uint32_t slot = slotOf(c.TradeDestTown); slot < FLEET_TOWN_SLOTS)
                score[slot] += 150;
            if (const std::uint32_t slot = slotOf(c.BaseTown); slot < FLEET_TOWN_SLOTS)
                score[slot] += 125;
        });
    std::uint32_t best = 0xffffffffu;
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < FLEET_TOWN_SLOTS; ++i) {
        if (town[i].IsEmpty())
            continue;
        if (score[i] < best) {
            best = score[i];
            candidates.assign(1, i);
        } else if (score[i] == best) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty())
        return FirstTown();
    return town[candidates[g_Welt.GetRandom().Next(std::uint32_t(candidates.size()))]];
}

CStadtHandle PickTownOfNation(std::uint8_t nation)
{
    const CNation* n = NationOf(nation);
    if (n == nullptr)
        return CStadtHandle();
    const std::uint32_t k = std::uint32_t(n->CountTowns());
    if (k <= 7)
        return CStadtHandle();
    // 8 towns give a pool of 1, 20 give 2 and 63 give 7; from 64 on the cap holds it at 7.
    const std::uint32_t m = k >= 64 ? 7 : k / 8;
    std::vector<CStadtHandle> pool;
    // The pool takes the first m matches in table order, so the nation's later towns are never
    // drawn.
    for (std::uint32_t i = 0; i < std::uint32_t(CWelt::TOWN_TABLE_SIZE) && pool.size() < m; ++i) {
        const CStadtHandle h = g_Welt.GetTownHandle(i);
        if (const CStadt* t = h.Resolve(); t != nullptr && t->GetNation() == nation)
            pool.push_back(h);
    }
    if (pool.empty())
        return CStadtHandle();
    return pool[g_Welt.GetRandom().Next(std::uint32_t(pool.size()))];
}
