/*
 * Moves ships, cargo, crew and captains between the convoy in m_convoy and another convoy or a
 * town. Cargo lies in the convoy's common store, so a ship's part of it is worked out and taken
 * while the ship still belongs to the convoy, and added to the next store once the ship has joined
 * there. MoveShipWithCargo and SplitIntact put ship and share back when the receiving side
 * refuses. FindVictim stands apart: it moves nothing and only sets Target.
 */
#include "Simulation/Convoys/CConvoyFleetOps.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Kontor/CKontor.h"

#include <algorithm>
#include <vector>

using namespace NConvoyRules;

// ---------------------------------------------------------------------------------------------
// What the battles ask of a convoy

void CConvoyFleetOps::SelectBattleShips()
{
    CConvoyCrew(m_convoy).ChooseBattleShipsForFight();
}

namespace {

// Takes a ship's share of the goods and of the first `arms` kinds of equipment out of a convoy's
// store into `moved` (what the store held, at most the share).
void TakeShipShare(CConvoyGoods& goods, const CSchiff& ship, std::uint8_t arms, std::int16_t* moved)
{
    std::int32_t share[CConvoyGoods::SHARE_COUNTS] = {};
    // For a ship the convoy does not hold, the shares stay 0 and nothing is taken.
    goods.GetShipShare(ship, share, true);
    // The amount RemoveGoods really took is recorded, not the computed share, so AddShare cannot
    // create goods the store never had.
    for (std::uint8_t g = 0; g < CConvoyGoods::GOODS; ++g)
        moved[g] = goods.RemoveGoods(g, std::int16_t(std::clamp(share[g], 0, 0x7fff)));
    // A caller that passes ARMS_CANNONS leaves the cannons in the store and has to move them
    // itself.
    for (std::uint8_t k = 0; k < arms; ++k)
        moved[CConvoyGoods::GOODS + k] = goods.RemoveEquipment(k, std::int16_t(std::clamp(share[CConvoyGoods::GOODS + k], 0, 0x7fff)));
}

// Puts a share taken by TakeShipShare into a convoy's store.
void AddShare(CConvoyGoods& goods, const std::int16_t* moved, std::uint8_t arms)
{
    for (std::uint8_t g = 0; g < CConvoyGoods::GOODS; ++g)
        goods.AddGoods(g, moved[g]);
    for (std::uint8_t k = 0; k < arms; ++k)
        goods.AddEquipment(k, moved[CConvoyGoods::GOODS + k]);
}

}  // namespace

bool CConvoyFleetOps::MoveShipWithCargo(CSchiffHandle ship, CKonvoi& other)
{
    CSchiff* s = ship.Resolve();
    // These refusals come before anything is changed, so both convoys are as they were.
    if (s == nullptr || !m_convoy.HoldsShip(ship) || &other == &m_convoy || other.ShipCount >= CKonvoi::MAX_SHIPS)
        return false;
    CConvoyGoods goods(m_convoy);
    std::int16_t moved[CConvoyGoods::SHARE_COUNTS] = {};
    // This has to precede RemoveShip: GetShipShare yields nothing for a ship that has left.
    TakeShipShare(goods, *s, CKonvoi::ARMS, moved);
    const bool battleShip = s->IsBattleShip();
    m_convoy.RemoveShip(ship);
    s->DetachFromConvoy();
    if (!other.AddShip(ship)) {
        m_convoy.AddShip(ship);  // the other convoy refused: the ship and its cargo come back
        AddShare(goods, moved, CKonvoi::ARMS);
        return false;
    }
    s->SetBattleShipFlag(battleShip);
    CConvoyGoods to(other);
    AddShare(to, moved, CKonvoi::ARMS);
    m_convoy.UpdateDerived();
    other.UpdateDerived();
    return true;
}

// Works in three stages: the guns and sailors of the intact ships are counted and the cannons
// taken out in one lot, the ships move one by one with their share of the rest, and the new convoy
// then gets crew and cannons. The handle returned is empty if no convoy was founded.
CConvoyHandle CConvoyFleetOps::SplitIntact()
{
    // The intact ships: afloat and not fled.
    std::vector<CSchiffHandle> intact;
    std::int32_t guns = 0, sailors = 0;
    for (const CSchiffHandle& h : m_convoy.Ships) {
        const CSchiff* s = h.Resolve();
        // Ships is filled from the front, so the first dead handle ends the walk.
        if (s == nullptr)
            break;
        if (s->GetHull() <= 0 || s->GetState() == SHIPSTATE_FLIEHEN)
            continue;
        intact.push_back(h);
        guns += s->GetGuns();
        sailors += s->GetSailors();
    }
    CConvoyGoods goods(m_convoy);
    // One lot for the whole group, because the per-ship shares below stop short of the cannons.
    // The store may hold fewer than the ships' guns add up to, so the number really taken is kept.
    const std::int16_t gunsTaken = goods.RemoveEquipment(ARMS_CANNONS, std::int16_t(std::min(guns, 0x7fff)));
    // Read before ships leave, so that the treasure parts are measured against the same fleet.
    const std::uint32_t capacityBefore = m_convoy.Capacity;
    CKonvoi* split = nullptr;
    for (const CSchiffHandle h : intact) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        std::int16_t moved[CConvoyGoods::SHARE_COUNTS] = {};
        TakeShipShare(goods, *s, ARMS_CANNONS, moved);
        const bool battleShip = s->IsBattleShip();
        s->DetachFromConvoy();
        if (split == nullptr) {
            // The first intact ship founds the new convoy beside this one, in this battle.
            const MapPos p = m_convoy.GetPosition();
            split = CConvoyCreate::NewKonvoiSplit(p.x, p.y, h, m_convoy.Battle.GetValue(), m_convoy.Nation);
            if (split == nullptr) {
                m_convoy.AddShip(h);
                AddShare(goods, moved, ARMS_CANNONS);
                break;
            }
            // The ships' treasure parts are summed up in this field, so it starts at 0.
            split->TypeData = 0;
        } else if (!split->AddShip(h)) {
            m_convoy.AddShip(h);
            AddShare(goods, moved, ARMS_CANNONS);
            continue;
        }
        if (m_convoy.Type == CONVOY_TREASURE) {
            // The ship takes its part of the treasure: its capacity against the whole fleet's.
            const std::uint64_t c = 2u * std::uint32_t(std::max<std::int32_t>(CBattleConst::Type(s->GetShipType()).fass, 0));
            // With c = 200, a former capacity of 799 and a treasure of 5000, the part is 200 *
            // 5000 / 1000 = 1000. The next such ship gets 800 of the remaining 4000. The 1 keeps
            // the divisor above 0.
            const std::uint64_t part = c * m_convoy.TypeData / (c + capacityBefore + 1);
            split->TypeData += std::uint32_t(part);
            m_convoy.TypeData = m_convoy.TypeData > part ? m_convoy.TypeData - std::uint32_t(part) : 0;
        }
        CConvoyGoods to(*split);
        AddShare(to, moved, ARMS_CANNONS);
        if (CSchiff* joined = h.Resolve())
            joined->SetBattleShipFlag(battleShip);
    }
    // Either no ship was intact or the founding failed. The crew has not been touched yet, so only
    // the cannons have to go back.
    if (split == nullptr) {
        goods.AddEquipment(ARMS_CANNONS, gunsTaken);
        m_convoy.UpdateDerived();
        return CConvoyHandle();
    }
    split->UpdateDerived();
    CConvoyCrew(m_convoy).RemoveCrew(sailors);
    CConvoyCrew(*split).AddCrew(sailors);
    CConvoyGoods(*split).AddEquipment(ARMS_CANNONS, gunsTaken);
    const CHaendler* owner = TraderInUse(m_convoy.GetOwnerTrader());
    const std::int32_t goodsLoad = std::int32_t(split->Load) - 3 * split->Arms[ARMS_CANNONS];
    // True while goods fill less than a fifth of the capacity. With capacity 1000, load 130 and 10
    // cannons, the goods come to 100, so (1000 - 130) / 4 = 217 barrels are added.
    if (owner != nullptr && !owner->IsPlayer() && std::int32_t(split->Capacity) > 5 * goodsLoad) {
        // A computer trader's ships keep some cargo for whoever takes them.
        const std::int32_t barrels = (std::int32_t(split->Capacity) - std::int32_t(split->Load)) / 4;
        // The slot index picks one of the goods 0 to 15, so no random number is drawn.
        if (barrels > 0)
            CConvoyGoods(*split).AddGoods(std::uint8_t(split->GetHandle().GetSlotIndex() % 16), std::int16_t(std::min(barrels, 0x7fff)));
    }
    m_convoy.UpdateDerived();
    return split->GetHandle();
}

void CConvoyFleetOps::TakeOverConvoy(CConvoyHandle& other)
{
    CKonvoi* k = other.Resolve();
    // Emptied before the checks, so the caller's handle is empty whatever the outcome.
    other = CConvoyHandle();
    if (k == nullptr || k == &m_convoy)
        return;
    const std::int32_t crew = k->Crew;
    CConvoyCrew(*k).RemoveCrew(crew);
    CConvoyCrew(m_convoy).AddCrew(crew);
    // A copy, because moving ships changes the list the loop would run over.
    const std::vector<CSchiffHandle> ships(std::begin(k->Ships), std::end(k->Ships));
    for (const CSchiffHandle h : ships) {
        if (h.Resolve() == nullptr)
            continue;
        // A refused ship, for instance once this convoy has MAX_SHIPS, is destroyed before its
        // convoy goes.
        if (!k->MoveShipWithCargo(h, m_convoy))
            if (CSchiff* s = h.Resolve())
                s->Destroy();
    }
    // Collects what is still in the old store, at most 30000 of a kind. Equipment starts at kind
    // 2, so kinds 0 and 1 come over only within the ships' shares.
    CConvoyGoods from(*k), to(m_convoy);
    for (std::uint8_t g = 0; g < CKonvoi::GOODS; ++g)
        to.AddGoods(g, from.RemoveGoods(g, 30000));
    for (std::uint8_t a = 2; a < CKonvoi::ARMS; ++a)
        to.AddEquipment(a, from.RemoveEquipment(a, 30000));
    k->LeaveBattle();
    DestroyKonvoi(k->GetHandle());
    m_convoy.UpdateDerived();
}

void CConvoyFleetOps::Dissolve(CConvoyHandle other)
{
    const CConvoyHandle self = m_convoy.m_handle;
    const CStadtHandle town = m_convoy.Town;
    // The merge empties this convoy's goods, equipment and crew into the other one, so the office
    // loop below then finds nothing to store.
    if (CKonvoi* o = other.Resolve(); o != nullptr && o != &m_convoy)
        CConvoyGoods(*o).MergeFrom(m_convoy);
    if (town.Resolve() != nullptr) {
        // StoreGoods throws when a docked convoy has no office there, or for goods from
        // GOOD_SETTLERS upwards; hence this test and the loop's bound. Barrels the office has no
        // room for stay aboard and are lost with the convoy.
        if (FindKontor(m_convoy.GetOwnerTrader(), town) != nullptr) {
            CConvoyGoods goods(m_convoy);
            for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
                if (m_convoy.Goods[g] > 0)
                    goods.StoreGoods(g, std::int16_t(std::min<std::int32_t>(m_convoy.Goods[g], 32000)));
        }
        const std::vector<CSchiffHandle> ships(std::begin(m_convoy.Ships), std::end(m_convoy.Ships));
        for (const CSchiffHandle h : ships)
            if (CSchiff* s = h.Resolve()) {
                m_convoy.RemoveShip(h);
                s->AddToTown(town);
            }
    }
    m_convoy.LeavePlace();
    DestroyKonvoi(self);
}

// ---- fleet operations ----------------------------------------------------------------------

namespace {

// The town a ship lies in: its own place, or the town of the convoy that holds it.
CStadtHandle ShipTown(const CSchiff& ship)
{
    if (const CKonvoi* k = ship.GetConvoy().Resolve())
        return k->Town;
    return ship.GetTownOrConvoyPos();
}

// Both convoys lie in the same existing town and neither has only landed there.
bool InSameTownServed(const CKonvoi& a, const CKonvoi& b)
{
    // Two empty town handles would also compare equal, so the town has to resolve as well.
    return &a != &b && a.Town == b.Town && a.Town.Resolve() != nullptr && a.State != SHIPSTATE_LANDUNG &&
           b.State != SHIPSTATE_LANDUNG;
}

void EnsureOwnerInfo(const CKonvoi& convoy)
{
    if (CHaendler* owner = TraderInUse(convoy.GetOwnerTrader()))
        owner->CreateInfo();
}

}  // namespace

bool CConvoyFleetOps::TakeShip(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr || !s->IsInUse() || m_convoy.ShipCount >= CKonvoi::MAX_SHIPS || m_convoy.HoldsShip(ship))
        return false;
    // A CONVOY_SPLIT convoy skips these tests; other types take a ship only from their own town
    // and owner.
    if (m_convoy.Type != CONVOY_SPLIT) {
        const CStadtHandle town = ShipTown(*s);
        if (town.IsEmpty() || !(town == m_convoy.Town) || s->GetState() == SHIPSTATE_TOWNREP || !(s->GetOwner() == m_convoy.GetOwnerTrader()))
            return false;
    }
    // The ship may still sail in another convoy and has to leave it before it joins this one.
    s->DetachFromConvoy();
    if (!m_convoy.AddShip(ship))
        return false;
    m_convoy.UpdateDerived();
    EnsureOwnerInfo(m_convoy);
    return true;
}

// Unlike MoveShipWithCargo, this takes no share of the store along, and the ship passes to the
// other convoy's owner.
bool CConvoyFleetOps::MoveShip(CKonvoi& other, CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr || !m_convoy.HoldsShip(ship) || &other == &m_convoy || other.ShipCount >= CKonvoi::MAX_SHIPS)
        return false;
    const bool battleShip = s->IsBattleShip();
    s->DetachFromConvoy();
    m_convoy.UpdateDerived();
    if (!other.AddShip(ship)) {
        m_convoy.AddShip(ship);  // the other convoy refused: the ship comes back
        s->SetBattleShipFlag(battleShip);
        m_convoy.UpdateDerived();
        CConvoyCrew(m_convoy).DealOutSailors();
        return false;
    }
    s->SetOwner(other.GetOwnerTrader());
    s->SetBattleShipFlag(battleShip);
    // The sailors stay: each convoy deals its crew out over the ships it has now.
    m_convoy.AdjustCrewToShips();
    CConvoyCrew(m_convoy).DealOutSailors();
    other.UpdateDerived();
    CConvoyCrew(other).DealOutSailors();
    return true;
}

void CConvoyFleetOps::ReleaseShipToTown(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    // At sea there is no town to lay the ship up in: it would be lost.
    if (s == nullptr || !m_convoy.HoldsShip(ship) || m_convoy.Town.Resolve() == nullptr)
        return;
    // Kept now, because the convoy may be destroyed before its owner is needed at the end.
    const CHaendlerHandle owner = m_convoy.GetOwnerTrader();
    s->AddToTown(m_convoy.Town);
    if (m_convoy.ShipCount == 0) {
        // The convoy's captain goes with the convoy.
        DestroyKonvoi(m_convoy.m_handle);
    } else {
        m_convoy.RecalcAll();
    }
    if (CHaendler* t = TraderInUse(owner))
        t->CreateInfo();
}

std::int32_t CConvoyFleetOps::TransferCrew(CKonvoi& other, std::int32_t n)
{
    if (!InSameTownServed(m_convoy, other))
        return 0;
    // Asked for 30 with 20 aboard and 45 of 60 places taken in the other convoy, 15 move. The
    // inner max covers a crew already above MaxCrew.
    n = std::min({n, std::int32_t(m_convoy.Crew), std::max(std::int32_t(other.MaxCrew) - std::int32_t(other.Crew), 0)});
    if (n <= 0)
        return 0;
    CConvoyCrew(m_convoy).RemoveCrew(n);
    // Mixed before AddCrew, while other.Crew still counts just the sailors who were there before.
    other.Morale.MixIn(other.Crew, m_convoy.Morale.Get(), n);
    CConvoyCrew(other).AddCrew(n);
    return n;
}

bool CConvoyFleetOps::TransferCaptain(CKonvoi& other)
{
    if (!InSameTownServed(m_convoy, other))
        return false;
    CCaptain* captain = m_convoy.GetCaptain();
    if (captain == nullptr)
        return false;
    captain->SetToConvoy(other.GetHandle());
    // Both convoys are checked, since either may now be without an experienced captain, and an
    // active trade route needs one.
    for (CKonvoi* k : {&m_convoy, &other}) {
        const CCaptain* c = k->GetCaptain();
        if (k->HasActiveAutoTrade() && (c == nullptr || !c->IsExperienced()))
            k->ResetAutoTradeRoute();
    }
    return true;
}

// Keeps the nearest convoy that passes the tests. Target is overwritten by each closer find and
// keeps its old value if nothing passes. The callback returns false on every path, so the result
// lies in best and Target alone.
void CConvoyFleetOps::FindVictim(std::uint8_t minRank)
{
    const std::uint32_t now = g_Welt.GetTime();
    // One above the limit of 10000, so the first candidate within range is always closer.
    std::int32_t best = 10001;
    ForEachNearConvoy(m_convoy, [&](CKonvoi& near) {
        CKonvoi* other = &near;
        if (other->NextEncounterTick >= now)
            return false;
        if (other->Type == CONVOY_MISSION && (other->Flags & CONVOY_FLAG_PIRATE) == 0)
            return false;
        // The limit also keeps the shift within the nation bits: a mask of 0b100100 makes nations
        // 2 and 5 prey.
        if (other->Nation > 5 || (m_convoy.HostileMask & (1u << other->Nation)) == 0)
            return false;
        const std::int32_t d = ConvoyDistSq(m_convoy, *other);
        if (d > 10000 || d >= best)
            return false;
        // Prey may have up to a quarter more cannons: against 20 of ours, 25 pass and 26 do not.
        if (std::int32_t(other->Arms[ARMS_CANNONS]) * 4 > std::int32_t(m_convoy.Arms[ARMS_CANNONS]) * 5 || other->SpareValue <= 3000)
            return false;
        if (other->Speed > m_convoy.Speed && !m_convoy.IsApproaching(*other))
            return false;
        // Half of the remaining candidates are passed over by chance, so the nearest is not sure
        // to be chosen. The number is drawn only after the tests above; reordering them shifts the
        // world's random sequence.
        if ((g_Welt.GetRandom().Next() & 1) == 0)
            return false;
        const CHaendler* owner = TraderInUse(other->GetOwnerTrader());
        if (owner != nullptr) {
            // Traders who are not players count as rank 9, and a convoy without a trader skips the
            // rank test.
            const std::uint32_t rank = owner->IsPlayer() ? owner->GetRank() : 9;
            if (rank < minRank)
                return false;
            if (other->Nation == 5 && m_convoy.Type == CONVOY_MILITARY) {
                // At level 0 the prey is taken at any distance in range, at level 1 only up to
                // 5000, and at other levels not at all.
                const std::int32_t level = owner->GetRepLevel(m_convoy.Nation);
                if (!(level == 0 || (level == 1 && d <= 5000)))
                    return false;
            }
        }
        best = d;
        m_convoy.Target = other->GetHandle();
        return false;
    });
}

void CConvoyFleetOps::EndBuccaneer()
{
    // The buccaneers' own state lives with their autonomous moves; a convoy here only stops
    // being a buccaneer's fencing target.
    if (m_convoy.Type == CONVOY_BUCCANEER)
        m_convoy.Flags &= ~std::uint32_t(0x10000);
}
