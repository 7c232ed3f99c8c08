/*
 * Keeps each ship record in step with the lists that name it: its owner's fleet, its convoy's
 * slots, and the harbour and sale lists of towns and islands. One location value holds the handle
 * of the current place, and the type bits in that handle decide which lists a departure must clean
 * up. Moves therefore leave the old place first and write the new location and state afterwards.
 * Hull wear and repair may be owed by the convoy rather than stored, so code that changes a ship's
 * place, state or hull settles that debt while the old location still leads to the convoy.
 */
#include "Simulation/Convoys/CSchiff.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <vector>

SimuArrayDyn<CSchiff, CSchiffHandle> g_Ships;

namespace {

// Runs during static initialisation, so that ship handles resolve through g_Ships. The comma
// expression only supplies a value for the constant.
const bool g_registered =
    (RegisterHandleResolver(CSchiffHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Ships.Get(CSchiffHandle(v)); }),
     true);

std::uint8_t TypeOf(std::uint32_t handle)
{
    // Bits 16 to 20 of a handle carry its type. NO_LOCATION yields 31 here, which is why callers
    // also compare against it explicitly.
    return std::uint8_t((handle >> 16) & 0x1f);
}

CHaendler* TraderInUse(CHaendlerHandle h)
{
    CHaendler* t = h.Resolve();
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

}  // namespace

void CSchiff::SetInUse(CSchiffHandle handle)
{
    *this = CSchiff();
    // The assignment above wipes location, owner and owed hull without touching any list, so the
    // slot must not be listed anywhere when this runs.
    m_flags = FLAG_IN_USE;
    m_handle = handle;
}

void CSchiff::Init(CHaendlerHandle owner, std::uint8_t type)
{
    // Owner and location are overwritten below without removal from the old lists, so this expects
    // a ship that stands in none, such as one fresh from Alloc.
    SettleOwedHull();
    m_owner = CHaendlerHandle();
    if (CHaendler* trader = TraderInUse(owner)) {
        m_owner = owner;
        trader->GetShips().Add(m_handle);
    }
    m_type = type;
    m_flags = FLAG_IN_USE;
    // Hull values are 16.16 numbers: a heal of 50 gives 100.0, raw 6553600. The ship starts whole,
    // with hull and sails both at the maximum.
    m_hull = m_sails = m_maxHull = std::int32_t(2u * CBattleConst::Type(type).heal) << 16;
    m_guns = m_cutlasses = m_sailors = 0;
    m_second = CSchiffHandle();
    m_location = NO_LOCATION;
}

CSchiffHandle CreateSchiff(CStadtHandle town, CHaendlerHandle owner, std::uint8_t type)
{
    const CSchiffHandle h = g_Ships.Alloc();
    CSchiff* ship = g_Ships.Get(h);
    // Without a slot the caller gets an empty handle. A town that does not resolve is no failure:
    // the ship is still created, but lies nowhere.
    if (ship == nullptr)
        return CSchiffHandle();
    ship->Init(owner, type);
    if (town.Resolve() != nullptr)
        ship->AddToTown(town);
    return h;
}

int PirateShipCandidates(std::uint32_t strength, std::uint8_t out[18])
{
    // Strength counts in whole thousands, cut to a byte. For 4500, d is 4 and types 4, 7, 8, 9,
    // 10, 12, 13 and 14 match; the two extra entries make n 10.
    const std::uint8_t d = std::uint8_t(strength / 1000);
    struct SRange {
        std::uint8_t lo, hi;
        bool never;
    };
    static constexpr SRange ranges[18] = {
        {0, 0, false},   {0, 0, false},   {0, 0, false},   {0, 0, false},   {0, 255, false}, {255, 255, false},
        {0, 0, true},    {1, 255, false}, {1, 255, false}, {4, 255, false}, {4, 255, false}, {255, 255, false},
        {2, 255, false}, {2, 255, false}, {4, 255, false}, {0, 0, true},    {0, 0, true},    {0, 0, true}};
    int n = 0;
    for (std::uint8_t t = 0; t < 18; ++t)
        if (!ranges[t].never && ranges[t].lo <= d && d <= ranges[t].hi)
            out[n++] = t;
    // Type 4 matches every d, and these two more entries triple its chance. For d = 0 the list is
    // 0, 1, 2, 3, 4, 4, 4, so it is drawn three times in seven.
    for (int extra = 0; extra < 2 && n < 18; ++extra)
        out[n++] = 4;
    return n;
}

CSchiffHandle CreatePirateShip(CIslandHandle island, std::uint32_t strength)
{
    std::uint8_t candidates[18];
    const int n = PirateShipCandidates(strength, candidates);
    // The count is never 0, because type 4 is a candidate at every strength, so the remainder is
    // always defined.
    const std::uint8_t type = candidates[g_Welt.GetRandom().Next() % std::uint32_t(n)];
    const CSchiffHandle h = g_Ships.Alloc();
    CSchiff* ship = g_Ships.Get(h);
    if (ship == nullptr)
        return CSchiffHandle();
    ship->Init(CHaendlerHandle(), type);
    // The island's own lists join when the pirate islands are built; the ship lies there.
    if (!island.IsEmpty()) {
        ship->DetachFromConvoy();
        ship->SetLocationRaw(island.GetValue(), SHIPSTATE_ISLAND);
    }
    return h;
}

void CSchiff::Destroy()
{
    // Both lists must drop the ship before its slot is freed, or they would keep a handle to a
    // freed record.
    DetachFromOwner();
    DetachFromConvoy();
    g_Ships.Free(m_handle);
}

void CSchiff::SetOwner(CHaendlerHandle trader)
{
    if (trader == m_owner)
        return;
    // The old owner loses the ship even if the new trader is not in use; the ship then has no
    // owner.
    DetachFromOwner();
    if (CHaendler* t = TraderInUse(trader)) {
        t->GetShips().Add(m_handle);
        m_owner = trader;
    }
}

void CSchiff::DetachFromOwner()
{
    // Resolves the trader without asking whether it is in use, so a ship also leaves the list of a
    // trader whose in-use mark is already gone.
    if (CHaendler* t = m_owner.Resolve())
        t->GetShips().Remove(m_handle);
    m_owner = CHaendlerHandle();
}

void CSchiff::LeavePlace()
{
    // Has to come first: settling finds the convoy through m_location, which is reset at the end.
    SettleOwedHull();
    if (TypeOf(m_location) == CConvoyHandle::TYPE_ID && m_location != NO_LOCATION) {
        if (CKonvoi* convoy = CConvoyHandle(m_location).Resolve(); convoy != nullptr && convoy->HoldsShip(m_handle))
            convoy->RemoveShip(m_handle);
    } else if (TypeOf(m_location) == CStadtHandle::TYPE_ID && m_location != NO_LOCATION) {
        if (CPlaceLists* places = TownListsOf(CStadtHandle(m_location)).places) {
            // A ship lies in one of the two lists, and the sale list is searched only when the
            // harbour list did not hold it.
            if (!places->HarbourShips.Remove(m_handle))
                places->ShipsForSale.Remove(m_handle);
            places->RemoveShipModel(m_handle);
        }
    } else if (TypeOf(m_location) == CIslandHandle::TYPE_ID && m_location != NO_LOCATION) {
        if (CPiratesIsland* island = CIslandHandle(m_location).Resolve()) {
            // The island's ships are recounted only when one leaves its harbour list; a ship for
            // sale does not trigger the count.
            if (island->GetPlaces().HarbourShips.Remove(m_handle))
                island->CountShips();
            else
                island->GetPlaces().ShipsForSale.Remove(m_handle);
        }
    }
    m_location = NO_LOCATION;
}

void CSchiff::DetachFromConvoy()
{
    LeavePlace();
    // Guns and crew stay behind whenever a ship is detached, even from a town. MoveToConvoy uses
    // LeavePlace alone and so keeps them.
    m_guns = m_cutlasses = m_sailors = 0;
    m_flags &= std::uint8_t(~(FLAG_BIT1 | FLAG_BATTLE_SHIP));
}

void CSchiff::EnterTown(CStadtHandle town, std::uint32_t state, bool forSale)
{
    // Callers have already detached the ship, so with a town that does not resolve it stays at
    // NO_LOCATION.
    if (town.Resolve() == nullptr)
        return;
    m_location = town.GetValue();
    m_state = state;
    if (CPlaceLists* places = TownListsOf(town).places) {
        (forSale ? places->ShipsForSale : places->HarbourShips).Add(m_handle);
        // The player's ship laid up in the harbour lies in its picture.
        if (!forSale && !m_owner.IsEmpty() && m_owner == GetPlayerHandle())
            places->AddShipModel(*this);
    }
}

void CSchiff::AddToTown(CStadtHandle town)
{
    // The old place must be left before EnterTown overwrites the location, the only record of
    // which lists hold the ship.
    DetachFromConvoy();
    EnterTown(town, SHIPSTATE_TOWN, false);
}

void CSchiff::SetTown(CStadtHandle town)
{
    DetachFromConvoy();
    DetachFromOwner();
    EnterTown(town, SHIPSTATE_SALE, true);
}

void CSchiff::MoveToConvoy(CConvoyHandle convoy)
{
    if (m_location == convoy.GetValue() && m_location != NO_LOCATION)
        return;
    SettleOwedHull();
    CKonvoi* k = convoy.Resolve();
    if (k == nullptr)
        return;
    // The move takes two passes. The first asks the convoy for a slot; AddShip then calls this
    // method again, and that call finds the ship held and completes the owner, location and state
    // below.
    if (!k->HoldsShip(m_handle)) {
        k->AddShip(m_handle);  // takes the ship into its first free slot and calls back
        return;
    }
    // Comes before the new location is set, since LeavePlace works from the old one and ends by
    // clearing it.
    if (m_location != NO_LOCATION)
        LeavePlace();  // another convoy's slot or a town's list
    SetOwner(k->GetOwnerTrader());
    m_location = convoy.GetValue();
    m_state = k->State;
}

void CSchiff::SetLocationRaw(std::uint32_t location, std::uint32_t state)
{
    // The debt belongs to the convoy at the old location, so it is settled before that location is
    // lost.
    SettleOwedHull();
    m_location = location;
    m_state = state;
}

void CSchiff::SyncState()
{
    SettleOwedHull();
    if (const CKonvoi* k = GetConvoy().Resolve())
        m_state = k->State;
}

void CSchiff::SetBattleShip(bool on)
{
    if (IsBattleShip() == on)
        return;
    CKonvoi* convoy = GetConvoy().Resolve();
    // Outside a convoy the mark cannot be set: even a call with on = true ends with the flag
    // cleared.
    if (convoy == nullptr) {
        SetBattleShipFlag(false);
        return;
    }
    // A convoy of type CONVOY_SPLIT skips both the state check and the limit on marked ships.
    if (convoy->Type != CONVOY_SPLIT) {
        if (convoy->State > SHIPSTATE_ISLANDREP)
            return;
        if (on) {
            int marked = 0;
            for (const CSchiffHandle& h : convoy->Ships) {
                const CSchiff* s = h.Resolve();
                // Counting stops at the first slot that does not resolve, so it relies on the
                // ships filling the slots from the front without gaps.
                if (s == nullptr)
                    break;
                marked += s->IsBattleShip() ? 1 : 0;
            }
            // With four ships marked a fifth is accepted; with five the request is dropped and
            // nothing is dealt out again.
            if (marked > 4)
                return;
        }
    }
    SetBattleShipFlag(on);
    // The changed flag comes first, then sailors, cannons and cutlasses are dealt out afresh from
    // the convoy's stock, and the derived values are updated last so that they see the new
    // distribution.
    CConvoyCrew crew(*convoy);
    crew.DealOutSailors();
    crew.DealOutCannons(convoy->Arms[5]);
    crew.DealOutCutlasses(convoy->Arms[0]);
    convoy->UpdateDerived();
    // A guard without battle ships, or whose owner is no longer trusted, stands down.
    if (convoy->State == SHIPSTATE_GUARD)
        convoy->CheckGuard();
}

float CSchiff::GetBattleStrength() const
{
    const CBattleConst::SShipType& t = CBattleConst::Type(m_type);
    // Built from type constants alone, so damage, guns and crew aboard do not alter it.
    return float((t.agil + 100) * t.vmax * t.vmin * 0.00018604651);
}

std::uint32_t CSchiff::GetRank() const
{
    if (m_type == 16)
        return 0x3fffffff;
    const CBattleConst::SShipType& t = CBattleConst::Type(m_type);
    return std::uint32_t(t.fass) + t.heal + t.guns;
}

std::int32_t CSchiff::GetCapacity() const
{
    // Computed signed, since many cannons on a small ship could take it below zero. A fass of 100
    // with 10 guns gives 200 - 30 = 170.
    return 2 * std::int32_t(CBattleConst::Type(m_type).fass) - 3 * std::int32_t(m_guns);
}

std::uint8_t CSchiff::GetNation() const
{
    // The owner decides first, then the convoy, then the town where the ship lies. The value 4 is
    // the answer when none of them resolves, as for an ownerless ship at an island.
    if (const CHaendler* t = m_owner.Resolve())
        return t->GetNation();
    if (const CKonvoi* k = GetConvoy().Resolve())
        return k->Nation;
    if (TypeOf(m_location) == CStadtHandle::TYPE_ID) {
        if (const CStadt* town = CStadtHandle(m_location).Resolve())
            return town->GetNation();
    }
    return 4;
}

CConvoyHandle CSchiff::GetConvoy() const
{
    return TypeOf(m_location) == CConvoyHandle::TYPE_ID && m_location != NO_LOCATION ? CConvoyHandle(m_location)
                                                                                     : CConvoyHandle();
}

void CSchiff::SettleOwedHull()
{
    if (m_owes == OWES_NOTHING)
        return;
    // The convoy settles all its ships together, and must do so before the mark is cleared,
    // because PutOnOwedWear and PutOnOwedRepair ignore a ship that owes nothing. Without a convoy
    // the debt simply lapses and the stored hull stands.
    if (CKonvoi* k = GetConvoy().Resolve())
        CConvoyRepair(*k).SettleOwedHulls();
    m_owes = OWES_NOTHING;
}

std::int32_t CSchiff::HullWithOwed() const
{
    const CKonvoi* k = GetConvoy().Resolve();
    // RepairFrom is the divisor in RepairGain, so a repair debt with a counter of 0 reads as the
    // plain hull.
    if (k == nullptr || (m_owes == OWES_REPAIR && k->RepairFrom == 0))
        return m_hull;
    // Must match PutOnOwedWear and PutOnOwedRepair, or a hull would jump when settled. Wear: a
    // maximum of 100.0 loses 25 raw per tick, so 10 ticks take 250. Repair: 1000 missing with
    // counter 300 gains 4 per tick, so 5 ticks add 20.
    if (m_owes == OWES_WEAR)
        return std::int32_t(m_hull - std::int64_t(k->WearDue) * SeaWearPerTick(m_maxHull));
    return std::int32_t(m_hull +
                        std::int64_t(k->RepairDone) * RepairGain(MissingHull(m_hull, m_maxHull), k->RepairFrom));
}

CStadtHandle CSchiff::GetTownOrConvoyPos() const
{
    // Answers for a town location only; a ship in a convoy gets an empty handle, wherever that
    // convoy is.
    return TypeOf(m_location) == CStadtHandle::TYPE_ID && m_location != NO_LOCATION ? CStadtHandle(m_location)
                                                                                    : CStadtHandle();
}

void CSchiff::RemoveGuns(std::uint32_t n)
{
    CKonvoi* k = GetConvoy().Resolve();
    if (k == nullptr) {
        m_guns = 0;
        return;
    }
    // The ship's own number changes first, because the convoy's recount is taken from its ships.
    m_guns = std::uint8_t(n >= m_guns ? 0 : m_guns - n);
    k->RecountGunsFromShips();
}

std::uint8_t CSchiff::GetCaptainSkill() const
{
    const CKonvoi* k = GetConvoy().Resolve();
    const CCaptain* c = k != nullptr ? k->GetCaptain() : nullptr;
    return c != nullptr ? std::uint8_t(c->Combat & 127) : 0;
}

std::uint32_t CSchiff::GetRepairTicksLeft() const
{
    // A ship in a convoy has no search of its own to do: the convoy's figure is returned, even
    // when it is 0.
    if (const CKonvoi* k = GetConvoy().Resolve())
        return k->GetRepairTicksLeft();
    if (m_state != SHIPSTATE_TOWNREP)
        return 0;
    CEventIterator events;
    events.Reset(CEventShipRepair::CLASS_ID);
    while (const CEventBase* e = events.Next()) {
        if (static_cast<const CEventShipRepair*>(e)->ship != m_handle)
            continue;
        const std::uint32_t now = g_Welt.GetTime();
        // An event that is due but has not run yet reports 1, so 0 keeps its meaning of no repair.
        return e->GetStartTime() > now ? e->GetStartTime() - now : 1;
    }
    return 0;
}

void CSchiff::Damage(std::uint32_t sailorsLost, std::uint32_t cutlassesLost)
{
    CKonvoi* k = GetConvoy().Resolve();
    if (k == nullptr) {
        m_sailors = m_cutlasses = 0;
        return;
    }
    // Sailors and cutlasses go opposite ways: the sailor loss is booked on the ship and the convoy
    // recounts, while the cutlass loss is subtracted from the convoy's stock directly.
    m_sailors = std::uint8_t(sailorsLost >= m_sailors ? 0 : m_sailors - sailorsLost);
    k->RecountCrewFromShips();
    if (cutlassesLost < m_cutlasses) {
        k->RemoveArms(0, std::int32_t(cutlassesLost));
        m_cutlasses = std::uint8_t(m_cutlasses - cutlassesLost);
    } else {
        // The convoy loses no more than the ship carried: with 5 aboard and 8 lost, 5 are removed.
        // The stock is reduced before the ship's number is zeroed, as that number is the amount.
        k->RemoveArms(0, m_cutlasses);
        m_cutlasses = 0;
    }
}

// The record: the flags; for a ship in use its handle and type; for a ship of a type its owner,
// its second, its place, hull, sails, state and crew. A reader drops what a shorter record does
// not hold.
template <class V>
void CSchiff::Fields(V& v)
{
    // The order of these calls is the record layout for writing and reading alike. A free slot is
    // stored as its flags byte alone, and a reader resets what the short forms leave out.
    v.U8(m_flags);
    if (!IsInUse()) {
        if constexpr (V::IS_READER) {
            m_handle = CSchiffHandle();
            m_type = NO_TYPE;
        }
        return;
    }
    v.Handle(m_handle);
    v.U8(m_type);
    if (m_type == NO_TYPE) {
        if constexpr (V::IS_READER) {
            m_owner = CHaendlerHandle();
            m_second = CSchiffHandle();
            m_location = NO_LOCATION;
            m_maxHull = m_hull = m_sails = 0;
            m_state = SHIPSTATE_NONE;
            m_guns = m_sailors = m_cutlasses = 0;
        }
        return;
    }
    v.Handle(m_owner);
    v.Handle(m_second);
    v.U32(m_location);
    v.S32(m_maxHull);
    if constexpr (V::IS_READER) {
        v.S32(m_hull);
        m_owes = OWES_NOTHING;
    } else {
        // The saved hull includes the debt, while the ship in memory goes on owing it. The reader
        // therefore starts with nothing owed, or the same ticks would count twice.
        std::int32_t hull = GetHull();
        v.S32(hull);
    }
    v.S32(m_sails);
    v.U32(m_state);
    v.U8(m_guns);
    v.U8(m_sailors);
    v.U8(m_cutlasses);
}

void CSchiff::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CSchiff::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

std::uint8_t PickRandomShipType(std::uint8_t level, bool smallOnly)
{
    static constexpr std::uint8_t large[4][4] = {{5, 7, 8, 10}, {5, 7, 8, 9}, {5, 7, 6, 8}, {5, 7, 8, 11}};
    // Returns before drawing, so these levels do not advance the world's random sequence.
    if (level >= 4)
        return 1;
    const std::uint32_t column = g_Welt.GetRandom().Next() % 4;
    // The column itself is the small type, 0 to 3. For level 2 and column 2 the larger choice is
    // type 6.
    return smallOnly ? std::uint8_t(column) : large[level][column];
}

bool CSchiff::StartRepair(std::uint32_t ticks)
{
    SettleOwedHull();
    if (m_state != SHIPSTATE_TOWN && m_state != SHIPSTATE_ISLAND)
        return false;
    CEventShipRepair::CreateEvent(m_handle, ticks);
    // The new state remembers where the ship lay, which lets EndRepair return it to the matching
    // one.
    m_state = m_state == SHIPSTATE_TOWN ? SHIPSTATE_TOWNREP : SHIPSTATE_ISLANDREP;
    return true;
}

void CSchiff::EndRepair()
{
    // Only the state goes back here; the hull is not raised to its maximum. A ship in any other
    // state keeps it.
    SettleOwedHull();
    if (m_state == SHIPSTATE_TOWNREP)
        m_state = SHIPSTATE_TOWN;
    else if (m_state == SHIPSTATE_ISLANDREP)
        m_state = SHIPSTATE_ISLAND;
}

void RestoreRepairEvents()
{
    constexpr std::uint32_t REPAIR_TICKS = 2560;
    std::vector<CSchiffHandle> repaired;
    CEventIterator events;
    // The queued events are gathered first, so that a ship which already has one does not get a
    // second.
    events.Reset(CEventShipRepair::CLASS_ID);
    while (const CEventBase* e = events.Next())
        repaired.push_back(static_cast<const CEventShipRepair*>(e)->ship);
    for (CSchiff* ship = g_Ships.GetFirst(); ship != nullptr; ship = g_Ships.GetNext(ship->GetHandle())) {
        // A town repair inside an existing convoy is left out, as its remaining ticks come from
        // the convoy and not from a ship event. The 2560 ticks are 10 days of 256.
        const bool underRepair = ship->GetState() == SHIPSTATE_ISLANDREP ||
                                 (ship->GetState() == SHIPSTATE_TOWNREP && g_Convoys.Get(ship->GetConvoy()) == nullptr);
        if (underRepair && std::find(repaired.begin(), repaired.end(), ship->GetHandle()) == repaired.end())
            CEventShipRepair::CreateEvent(ship->GetHandle(), REPAIR_TICKS);
    }
}
