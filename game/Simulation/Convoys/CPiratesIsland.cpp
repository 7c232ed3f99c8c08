/*
 * Runs the pirate islands from founding to destruction and keeps them in the slot array g_Islands,
 * where they are reached by handle. Strength drives them: UnloadConvoys turns goods brought home
 * into strength, AddStrength turns strength into cannons and harbour ships, and LaunchConvoy sends
 * those ships out again. Positions are borrowed from two shared tables under one common index, so
 * taking and releasing an entry must stay paired. Player islands use the same class under a flag,
 * with different limits. Loading takes positions, ship counts and events anew instead of copying
 * them from the save.
 */
#include "Simulation/Convoys/CPiratesIsland.h"

#include "OrvaneException.h"
#include "Simulation/Bookings.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CGameGlobals.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventPirateIsland.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandGrowth.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandKnown.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandNew.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ITownLayout.h"

#include <algorithm>
#include <new>
#include <vector>

CPirateIslands g_Islands;
sigc::signal<void(CIslandHandle)> IslandKnownSignal;
// Emitted by Destroy just before the slot is freed, so a listener can still resolve the handle
// during the call but must not keep it.
sigc::signal<void(CIslandHandle)> IslandRemovedSignal;

namespace {

// Runs during static initialisation: the comma expression registers the resolver and then yields
// true, so the constant exists only for this side effect. The lambda looks into g_Islands when it
// is called, not when it is registered.
const bool g_registered =
    (RegisterHandleResolver(CIslandHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Islands.Get(CIslandHandle(v)); }),
     true);

// One bit per pirate name, all set. The shift is done on a 32-bit unsigned value, so NAMES has to
// stay below 32.
constexpr std::uint32_t ALL_NAMES = (1u << CPiratesIsland::NAMES) - 1;
// In game time units, of which AutoDiscover counts 256 to a day: 7680 / 256 = 30 days between two
// growth reports of one island.
constexpr std::uint32_t GROWTH_REPORT_GAP = 7680;
constexpr std::uint8_t MESSAGE_GROWTH = 20, MESSAGE_ACTIVE = 21, MESSAGE_CONTACT = 15, MESSAGE_KNOWN = 19;

CSchatzPosTable& Approach()
{
    return CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH);
}

CSchatzPosTable& Hideouts()
{
    return CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT);
}

// Free in both pirate tables; an index beyond the hideout table counts as free there.
bool FreeInBoth(std::uint16_t i)
{
    return Approach().IsFree(i) && (i >= Hideouts().Count() || Hideouts().IsFree(i));
}

// Searches from the highest index down. The test i-- > 0 checks before it decrements, so index 0
// is still visited and an empty table goes straight to NO_POSITION, without the unsigned counter
// wrapping inside the loop.
std::uint16_t NextFreeInBoth()
{
    for (std::uint16_t i = Approach().Count(); i-- > 0;)
        if (FreeInBoth(i))
            return i;
    return CPiratesIsland::NO_POSITION;
}

// Tells the computer's living islands from the rest. Player islands do not use up the island
// limit, and an island in the middle of Destroy is neither counted nor offered as a new home for
// convoys.
bool IsCountedIsland(const CPiratesIsland& island)
{
    return (island.GetFlags() & (CPiratesIsland::FLAG_PLAYER | CPiratesIsland::FLAG_DESTROYING)) == 0;
}

bool PiratesOn()
{
    return (GetGameGlobals().flags & CGameGlobals::PIRATES) != 0;
}

// The free approach entry farthest from the islands there are (each axis counts up to 480),
// with the islands of its kind counted in; ties drawn at random.
std::uint16_t ChoosePirateIslandPosition(const std::uint8_t (&perKind)[8])
{
    CSchatzPosTable& table = Approach();
    std::vector<std::uint16_t> best;
    // Real scores are never negative, so starting at -1 makes the first free entry win and leaves
    // best empty only when no entry is free.
    std::int64_t bestScore = -1;
    for (std::uint16_t i = table.Count(); i-- > 0;) {
        if (!table.IsFree(i))
            continue;
        const CSchatzPosTable::SEntry& e = table.Entry(i);
        std::int64_t score = perKind[e.kind & 7];
        for (CPiratesIsland* o = g_Islands.GetFirst(); o != nullptr; o = g_Islands.GetNext(o->GetHandle())) {
            const MapPos p = o->GetPosition();
            // The distances to all islands are added up, and the cap keeps one remote island from
            // outweighing the others. An island 600 away in x and 50 in y adds 480 + 50 = 530.
            score += std::min<std::int64_t>(std::abs(std::int64_t(e.x) - p.x), 480) +
                     std::min<std::int64_t>(std::abs(std::int64_t(e.y) - p.y), 480);
        }
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore)
            best.push_back(i);
    }
    // With no free entry the table itself is asked. The caller still checks the returned index
    // before using it.
    if (best.empty())
        return table.PickFreeRandom(std::uint16_t(g_Welt.GetRandom().Next()));
    return best[g_Welt.GetRandom().Next(std::uint32_t(best.size()))];
}

void Post(std::uint8_t type, CIslandHandle island)
{
    GetMessageSystem().PostMessage(type, island.GetValue(), 0, 0);
}

}  // namespace

// Gives back only the table entries. Ships, convoys and the removal signal are the work of
// Destroy, which has to run before the slot is freed.
CPiratesIsland::~CPiratesIsland()
{
    ReleasePosition();
}

// The threshold rises with the slot, so islands of equal strength do not all wake at once: slot 0
// needs more than 170, slot 3 more than 176. A player island is active at any strength, but
// nothing is active while the pirates option is off.
bool CPiratesIsland::IsActive() const
{
    if (!PiratesOn())
        return false;
    return IsPlayerIsland() || m_strength > 170u + 2u * m_handle.GetSlotIndex();
}

// Moves the island to a table entry, or to another free one if the wanted entry is taken in either
// table. If nothing can be reserved, m_positionIndex becomes NO_POSITION and the old map
// coordinates stay as they were.
void CPiratesIsland::TakePosition(std::uint16_t index)
{
    // Must come first: the island's own old entry then counts as free again and can be taken once
    // more.
    ReleasePosition();
    if (index != NO_POSITION && !FreeInBoth(index))
        index = NextFreeInBoth();
    std::int16_t x = -1, y = -1;
    if (index != NO_POSITION && Approach().ReservePos(index, x, y)) {
        SetPos(x, y);
        // 32767 in both axes marks an island without a hideout, which happens when the index lies
        // beyond the hideout table or the entry cannot be reserved.
        std::int16_t hx = 32767, hy = 32767;
        if (!Hideouts().ReservePos(index, hx, hy))
            hx = hy = 32767;
        m_hideout = MapPos(hx, hy);
        m_positionTaken = 1;
    } else {
        index = NO_POSITION;
    }
    m_positionIndex = index;
}

void CPiratesIsland::ReleasePosition()
{
    // The flag makes a second call harmless, for example from the destructor after an earlier
    // release.
    if (m_positionTaken == 0)
        return;
    m_positionTaken = 0;
    const MapPos p = GetPosition();
    // The tables get back the coordinates along with the index, so the island's position must not
    // be changed between TakePosition and this call.
    Approach().Release(m_positionIndex, std::int16_t(p.x), std::int16_t(p.y));
    if (m_positionIndex < Hideouts().Count())
        Hideouts().Release(m_positionIndex, std::int16_t(m_hideout.x), std::int16_t(m_hideout.y));
}

// Resets a freshly allocated slot for a new island. Callers set the names, the player flag and the
// booty share afterwards.
void CPiratesIsland::Init(CStadtHandle town, std::uint16_t index, std::uint8_t founder)
{
    // The low six bits of m_flags hold the founder; larger founder values lose their upper bits
    // here.
    m_flags = (m_flags & ~0x3fu) | (founder & 0x3fu);
    m_town = town;
    TakePosition(index);
    // An island without a position is not put on the map list, but it still gets its event and its
    // slot stays in use.
    if (m_positionIndex != NO_POSITION)
        InsertSorted(&CMapObjectList::Get());
    m_buildings.Clear();
    m_strength = m_forceValue = 0;
    m_activeSince = g_Welt.GetTime();
    const std::uint8_t kind =
        m_positionIndex != NO_POSITION ? std::uint8_t(Approach().Entry(m_positionIndex).kind & 7) : 0;
    // Bits 8 to 10 keep the kind of the table entry, so that the kind can be read later without
    // the table. The known flag is cleared in the same step.
    m_flags = (m_flags & ~(0x700u | FLAG_KNOWN)) | (std::uint32_t(kind) << 8);
    // Island layouts follow the town layouts in blocks of four. Kinds 2k and 2k + 1 share a block:
    // kind 5 gives 4 * 2 = 8, plus a random 0 to 3, so layouts 8 to 11 after the towns.
    m_layoutIndex = std::uint8_t(CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).Count() + 4 * ((kind >> 1) & 3) +
                                 (g_Welt.GetRandom().Next() & 3));
    m_pendingBootyShare = m_bootyPaid = 0;
    m_bootySharePercent = 0;
    CreatePirateIslandEvent(m_handle);
    m_ships = m_cannons = 0;
    m_flags &= ~FLAG_TOUCHED;
    m_lastGrowthReport = g_Welt.GetTime();
}

std::uint8_t CPiratesIsland::CountCannons() const
{
    std::uint8_t n = 0;
    for (const CHouse* h = m_buildings.GetFirst(); h != nullptr; h = m_buildings.GetNext(h->GetHandle()))
        if (h->GetType() == CANNON_TYPE)
            ++n;
    return n;
}

// Places up to n new cannons, each on a random free tower site. A cannon's stage holds its site
// number. The call first recounts m_cannons from the buildings and separates cannons that share a
// site, so even n = 0 puts these figures in order.
void CPiratesIsland::AddCannons(std::uint8_t n)
{
    bool taken[MAX_CANNONS] = {};
    std::uint8_t count = 0;
    for (CHouse* h = m_buildings.GetFirst(); h != nullptr; h = m_buildings.GetNext(h->GetHandle())) {
        if (h->GetType() != CANNON_TYPE)
            continue;
        ++count;
        std::uint8_t site = std::uint8_t(h->GetStage() % MAX_CANNONS);
        // A second cannon on the same site moves to the lowest free one. If all sites are taken it
        // keeps its stage, and the loop bound prevents a write past the array.
        if (taken[site]) {
            site = 0;
            while (site < MAX_CANNONS && taken[site])
                ++site;
            if (site < MAX_CANNONS)
                h->SetStage(site);
        }
        if (site < MAX_CANNONS)
            taken[site] = true;
    }
    m_cannons = count;
    CRandom& random = GameClock().GetRandom();
    for (std::uint8_t k = 0; k < n && m_cannons < MAX_CANNONS; ++k) {
        std::vector<std::uint8_t> free;
        for (std::uint8_t s = 0; s < MAX_CANNONS; ++s)
            if (!taken[s])
                free.push_back(s);
        if (free.empty())
            break;
        const std::uint8_t site = free[random.Next(std::uint32_t(free.size()))];
        // The coordinates 255, 255 mean that no place is set yet: the site's real coordinates come
        // from the house map, which may not exist at this point.
        CHouse* cannon = CHouse::Create(m_buildings, CKontorHandle(), CANNON_TYPE, 255, 255, site);
        if (cannon == nullptr)
            break;
        cannon->SetComplete();
        cannon->SetCompletionTime(0);
        taken[site] = true;
        ++m_cannons;
    }
}

void CPiratesIsland::SetCannons(std::uint8_t n)
{
    n = std::min(n, MAX_CANNONS);
    m_cannons = CountCannons();
    if (n >= m_cannons) {
        AddCannons(std::uint8_t(n - m_cannons));
        return;
    }
    for (CHouse* h = m_buildings.GetFirst(); h != nullptr && m_cannons > n;) {
        // The successor has to be fetched before Remove, because h can no longer be used to walk
        // the list afterwards.
        CHouse* next = m_buildings.GetNext(h->GetHandle());
        if (h->GetType() == CANNON_TYPE) {
            h->Remove(m_buildings);
            --m_cannons;
        }
        h = next;
    }
}

// Counts the ships of all own convoys plus those waiting in the harbour into the 8-bit m_ships.
// The bounds in the loops and the final clamp stop a large fleet from wrapping round to a small
// number, which would make AddStrength build more.
void CPiratesIsland::CountShips()
{
    std::uint32_t ships = 0;
    for (const CObjectHandle h : Convoys) {
        const CKonvoi* c = CConvoyHandle(h).Resolve();
        if (c != nullptr && ships < 240)
            ships += c->ShipCount;
    }
    for (const CObjectHandle h : m_places.HarbourShips) {
        (void)h;
        if (ships < 250)
            ++ships;
    }
    m_ships = std::uint8_t(std::min<std::uint32_t>(ships, 255));
}

// Turns strength into cannons (one per 200) and ships (one per 50). The remainders need no field
// of their own, as they live in m_strength: at 350, adding 120 gives (120 + 150) / 200 = 1 cannon
// and (120 + 0) / 50 = 2 ships, and the new total of 470 carries 20 towards the next ship.
void CPiratesIsland::AddStrength(std::uint32_t amount)
{
    if (!PiratesOn())
        return;
    amount &= 0xffff;
    const std::uint16_t delay = GetDelayStrength();
    // A pending delay is worked off first. With a delay of 100, an amount of 30 only lowers it to
    // 70 and adds nothing, while 130 clears it and leaves 30 to add.
    if (delay > 0) {
        if (amount < delay) {
            SetDelayStrength(std::uint16_t(delay - amount));
            amount = 0;
        } else {
            amount -= delay;
            SetDelayStrength(0);
        }
    }
    // Uses m_strength from before the addition. If m_strength were raised earlier, the amount
    // would be counted twice here and in the ship figure below.
    const std::uint32_t c = (amount + m_strength % 200) / 200;
    if (c > 0)
        AddCannons(std::uint8_t(std::min<std::uint32_t>(c, 255)));
    m_forceValue = std::uint32_t(m_cannons) * 200;
    std::uint32_t s = amount + m_strength % 50;
    if (s >= 50 || m_ships > MAX_SHIPS) {
        // The stored count may be out of date, so it is refreshed before it decides how many ships
        // fit, and again after trimming.
        CountShips();
        if (m_ships > MAX_SHIPS) {
            TrimShips();
            CountShips();
        }
    }
    while (m_ships < MAX_SHIPS && s >= 50) {
        s -= 50;
        const CSchiffHandle ship = CreatePirateShip(m_handle, m_forceValue + amount);
        if (ship.IsEmpty())
            break;
        m_places.HarbourShips.Add(ship);
        ++m_ships;
        // At most one growth report per gap, only for an active island and not for its first ship.
        // The time is noted at once, so several ships from one call produce a single report.
        if (IsActive() && g_Welt.GetTime() - m_lastGrowthReport > GROWTH_REPORT_GAP && m_ships > 1) {
            Post(MESSAGE_GROWTH, m_handle);
            CChroniclePirateIslandGrowth::CreateData data;
            data.island = m_handle;
            FileLetter(&data);
            m_lastGrowthReport = g_Welt.GetTime();
        }
    }
    // The force value is the larger of cannons times 200 and ships times 50, with the new amount
    // added on top further down. UpdateHouses derives the number of houses from it.
    m_forceValue = std::max<std::uint32_t>(m_forceValue, std::uint32_t(m_ships) * 50);
    const bool wasActive = IsActive();
    m_strength += amount;
    m_forceValue += amount;
    // Activity is compared before and after the addition, so the message and letter go out only on
    // crossing the threshold. m_activeSince restarts here, and AutoDiscover counts its days from
    // it.
    if (IsActive() && !wasActive) {
        Post(MESSAGE_ACTIVE, m_handle);
        CChroniclePirateIslandNew::CreateData data;
        data.island = m_handle;
        FileLetter(&data);
        m_activeSince = g_Welt.GetTime();
    }
}

// Empties the convoys lying at the island: goods become strength, ships join the harbour and the
// convoy itself is dissolved. The handles and ships are copied into vectors first, because the
// loops change the very lists they come from.
void CPiratesIsland::UnloadConvoys()
{
    std::vector<CConvoyHandle> lying;
    for (const CObjectHandle h : m_places.Convoys)
        lying.emplace_back(h);
    for (const CConvoyHandle handle : lying) {
        CKonvoi* convoy = handle.Resolve();
        if (convoy == nullptr) {
            m_places.Convoys.Remove(handle);
            continue;
        }
        std::uint32_t b = 0;
        // Negative stocks count as zero, so one of them cannot cancel out goods of another kind.
        for (std::uint8_t g = 0; g < 19; ++g)
            b += std::uint32_t(std::max<std::int16_t>(convoy->Goods[g], 0));
        if (b > 0) {
            m_goodsReceived += b;
            // Ten units make one point of strength and the rest is kept for the next delivery: 47
            // units with a remainder of 6 give 53, so 5 points and a new remainder of 3. A player
            // island gains no strength from goods but keeps the same accounts.
            b += m_goodsRemainder;
            AddStrength(IsPlayerIsland() ? 0 : b / 10);
            m_goodsRemainder = std::uint8_t(b % 10);
        }
        std::vector<CSchiffHandle> ships;
        for (const CSchiffHandle s : convoy->Ships)
            if (!s.IsEmpty())
                ships.push_back(s);
        for (const CSchiffHandle s : ships) {
            convoy->RemoveShip(s);
            if (CSchiff* ship = s.Resolve()) {
                ship->SetLocationRaw(m_handle.GetValue(), SHIPSTATE_ISLAND);
                m_places.HarbourShips.Add(s);
            }
        }
        m_places.Convoys.Remove(handle);
        Convoys.Remove(handle);
        // Resolved again because the convoy may already be gone after losing its last ship.
        if (handle.Resolve() != nullptr)
            DestroyKonvoi(handle);
    }
    CountShips();
}

// Fits out a convoy for fighting. The amounts of equipment 2 to 4 follow the number of cannons: 12
// cannons give 120, 96 and 96. With fromPlaces they are based on the gun places, otherwise on what
// Arms[5] really holds after the first AddEquipment. All amounts are capped at the 16-bit limit
// before the cast.
void CPiratesIsland::ArmConvoy(CKonvoi& convoy, bool fromPlaces)
{
    CConvoyGoods goods(convoy);
    goods.AddEquipment(5, std::int16_t(std::min<std::uint32_t>(convoy.GunPlaces, 0x7fff)));
    const std::int32_t crew = convoy.MaxCrew;
    goods.AddEquipment(0, std::int16_t(std::min(crew, 0x7fff)));
    CConvoyCrew(convoy).AddCrew(crew);
    // A random amount from 0 to crew - 1. The test for an empty crew keeps the random generator
    // from being asked for a range of zero.
    goods.AddEquipment(1, std::int16_t(crew > 0 ? g_Welt.GetRandom().Next(std::uint32_t(crew)) : 0));
    const std::int32_t cannons = fromPlaces ? convoy.GunPlaces : convoy.Arms[5];
    goods.AddEquipment(2, std::int16_t(std::min(10 * cannons, 0x7fff)));
    goods.AddEquipment(3, std::int16_t(std::min(8 * cannons, 0x7fff)));
    goods.AddEquipment(4, std::int16_t(std::min(8 * cannons, 0x7fff)));
    convoy.Morale.FillUp();
    convoy.UpdateDerived();
}

void CPiratesIsland::OnTouch(std::uint32_t, std::int32_t)
{
    m_flags |= FLAG_TOUCHED;
}

// Sends out one convoy made of the strongest ready harbour ships plus a cargo ship. It does
// nothing for an island that is inactive or being destroyed, and the touched flag is cleared even
// then.
void CPiratesIsland::LaunchConvoy()
{
    m_flags &= ~FLAG_TOUCHED;
    if (!IsActive() || (m_flags & FLAG_DESTROYING) != 0)
        return;
    std::uint32_t out = 0;
    for (const CObjectHandle h : Convoys)
        if (const CKonvoi* c = CConvoyHandle(h).Resolve(); c != nullptr && c->ShipCount > 0)
            ++out;
    // A player island has one convoy out at a time, a computer island up to five. Convoys without
    // ships do not count.
    if (IsPlayerIsland() ? out > 0 : out >= 5)
        return;
    // The five best ready ships by their type's guns (the earlier first among equals).
    std::vector<CSchiffHandle> ready;
    std::uint32_t readyCount = 0, repairing = 0;
    std::vector<CSchiffHandle> waiting;
    for (const CObjectHandle h : m_places.HarbourShips)
        waiting.emplace_back(h);
    for (const CSchiffHandle h : waiting) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        if (s->GetState() == SHIPSTATE_ISLANDREP) {
            ++repairing;
            continue;
        }
        if (s->GetState() != SHIPSTATE_ISLAND)
            continue;
        // Ready ships leave with a full hull. This happens even if the call later ends without a
        // convoy.
        s->SetHull(s->GetMaxHull());
        ++readyCount;
        const std::uint8_t guns = CBattleConst::Type(s->GetShipType()).guns;
        auto at = std::find_if(ready.begin(), ready.end(), [&](CSchiffHandle o) {
            const CSchiff* other = o.Resolve();
            // Inserting before the first ship with fewer guns keeps the list in descending order,
            // with equals in harbour order. A handle that no longer resolves ranks below
            // everything.
            return other == nullptr || CBattleConst::Type(other->GetShipType()).guns < guns;
        });
        ready.insert(at, h);
        if (ready.size() > 5)
            ready.pop_back();
    }
    // With ships still under repair it waits until four are ready, rather than leaving with fewer.
    if (readyCount < 4 && repairing > 0)
        return;
    if (readyCount < (IsPlayerIsland() ? 1u : 3u))
        return;
    const CSchiffHandle best = ready.front();
    CKonvoi* convoy = CConvoyCreate::NewKonvoiPirate(m_handle, best);
    if (convoy == nullptr)
        return;
    if (CSchiff* s = best.Resolve())
        s->SetBattleShip(true);
    // The number of warships beside the leader. Six ready ships give 1 + 4 warships and one cargo
    // ship, four give 1 + 2 and one cargo ship. With two, possible only on a player island, both
    // sail as warships and no cargo ship is sought.
    const std::uint32_t more = readyCount >= 6 ? 4 : readyCount >= 3 ? readyCount - 2 : 1;
    for (std::uint32_t k = 1; k <= more && k < ready.size(); ++k)
        if (convoy->AddShip(ready[k]))
            if (CSchiff* s = ready[k].Resolve())
                s->SetBattleShip(true);
    if (readyCount >= 3) {
        CSchiffHandle cargo;
        std::uint8_t fass = 0;
        // Walks the harbour list again after the warships have joined the convoy, and takes the
        // ship with the largest fass among those still in the ready state; the earlier one wins a
        // tie.
        for (const CObjectHandle h : m_places.HarbourShips) {
            const CSchiff* s = CSchiffHandle(h).Resolve();
            if (s == nullptr || s->GetState() != SHIPSTATE_ISLAND)
                continue;
            const std::uint8_t f = CBattleConst::Type(s->GetShipType()).fass;
            if (cargo.IsEmpty() || f > fass) {
                cargo = CSchiffHandle(h);
                fass = f;
            }
        }
        if (!cargo.IsEmpty())
            convoy->AddShip(cargo);
    }
    ArmConvoy(*convoy, false);
    // The ships have moved between harbour and convoy, so the total is counted afresh.
    CountShips();
}

// Builds a convoy of up to five harbour ships to defend the island. Unlike LaunchConvoy it asks
// for no minimum number and ignores the ships' state, so those under repair are used too. The
// result is an empty handle if the harbour has no ships or the convoy cannot be created.
CConvoyHandle CPiratesIsland::CreateDefenceConvoy()
{
    std::vector<std::pair<std::uint32_t, CSchiffHandle>> rated;
    for (const CObjectHandle h : m_places.HarbourShips)
        if (const CSchiff* s = CSchiffHandle(h).Resolve()) {
            const CBattleConst::SShipType& t = CBattleConst::Type(s->GetShipType());
            const std::uint32_t condition =
                s->GetMaxHull() > 0 ? std::uint32_t(std::int64_t(s->GetHull()) * 255 / s->GetMaxHull()) : 0;
            rated.emplace_back((condition / 256) * t.guns * t.agil, CSchiffHandle(h));
        }
    if (rated.empty())
        return CConvoyHandle();
    std::stable_sort(rated.begin(), rated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (rated.size() > 5)
        rated.resize(5);
    CKonvoi* convoy = CConvoyCreate::NewKonvoiPirate(m_handle, rated.front().second);
    if (convoy == nullptr)
        return CConvoyHandle();
    for (std::size_t k = 1; k < rated.size(); ++k)
        convoy->AddShip(rated[k].second);
    for (const CSchiffHandle& h : convoy->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShip(true);
    ArmConvoy(*convoy, true);
    CountShips();
    return convoy->GetHandle();
}

bool CPiratesIsland::HasMovingConvoy() const
{
    for (const CObjectHandle h : Convoys)
        if (const CKonvoi* c = CConvoyHandle(h).Resolve();
            c != nullptr && c->State != SHIPSTATE_ISLAND && c->ShipCount > 0)
            return true;
    return false;
}

// Sets the flag and tells the listeners, but posts no message and files no letter. Callers that
// want the player informed call ReportKnown as well.
void CPiratesIsland::Discover()
{
    m_flags |= FLAG_KNOWN;
    IslandKnownSignal.emit(m_handle);
}

void CPiratesIsland::ReportKnown()
{
    Post(MESSAGE_KNOWN, m_handle);
    CChroniclePirateIslandKnown::CreateData data;
    data.island = m_handle;
    FileLetter(&data);
}

// One random chance to find the island. The low seven bits of m_settings are the chance in
// percent: 25 succeeds for draws 0 to 24, 0 never succeeds, and 100 or more always does.
void CPiratesIsland::TryDiscover()
{
    if (!PiratesOn() || !IsActive() || IsKnown() || IsPlayerIsland())
        return;
    if (g_Welt.GetRandom().Next(100) >= (m_settings & 0x7f))
        return;
    Discover();
    Post(MESSAGE_CONTACT, m_handle);
    ReportKnown();
}

void CPiratesIsland::AutoDiscover()
{
    if (IsKnown() || IsPlayerIsland() || !IsActive() || (m_settings & 0x80) == 0)
        return;
    // Above 1000 strength the island becomes known at once. Below that it has to be active for
    // some days, fewer the stronger it is: at 500 the limit is 200 - 10 = 190 days, so it is found
    // from day 191.
    if (m_strength <= 1000) {
        const std::uint32_t days = (g_Welt.GetTime() - m_activeSince) / 256;
        if (std::int64_t(days) <= 200 - std::int64_t(m_strength / 50))
            return;
    }
    m_flags |= FLAG_KNOWN;
    // Made visible before the signal, so that listeners already find the island in its final
    // state.
    MarkVisible();
    IslandKnownSignal.emit(m_handle);
    ReportKnown();
}

// Refreshes the force value and destroys the island once it has no ships left. After a return of
// false the object may no longer exist, so callers must not touch it again.
bool CPiratesIsland::CheckAlive()
{
    std::uint32_t ships = 0;
    for (const CObjectHandle h : Convoys)
        if (const CKonvoi* c = CConvoyHandle(h).Resolve())
            ships += c->ShipCount;
    // The whole harbour counts as a single ship, however many lie there. Convoys with 3 and 4
    // ships plus 12 waiting give 8, so a force value of 400.
    if (!m_places.HarbourShips.IsEmpty())
        ++ships;
    m_forceValue = ships * 50;
    if (ships > 0)
        return true;
    Destroy();
    return false;
}

// Takes the island apart and frees its slot. The handle is copied first, since the end of the
// function must not depend on members of an object that may be gone by then.
void CPiratesIsland::Destroy()
{
    const CIslandHandle self = m_handle;
    // Has to be set before anything else: it keeps FindIslandForConvoy from choosing this island
    // as the new home and LaunchConvoy from sending ships out.
    m_flags |= FLAG_DESTROYING;
    // Must precede the loop below, as it moves the ships of lying convoys into the harbour, where
    // they are then destroyed with the others.
    UnloadConvoys();
    for (CHandleList* list : {&m_places.HarbourShips, &m_places.ShipsForSale}) {
        std::vector<CSchiffHandle> ships;
        for (const CObjectHandle h : *list)
            ships.emplace_back(h);
        // The list is emptied before the ships are destroyed, so they are not taken from it while
        // it is being walked.
        list->RemoveAll();
        for (const CSchiffHandle h : ships)
            if (CSchiff* s = h.Resolve())
                s->Destroy();
    }
    std::vector<CConvoyHandle> own;
    for (const CObjectHandle h : Convoys)
        own.emplace_back(h);
    CIslandHandle target;
    for (const CConvoyHandle h : own) {
        CKonvoi* c = h.Resolve();
        if (c == nullptr)
            continue;
        // One island is chosen for all remaining convoys, by the position of the first one that
        // resolves. It receives 50 strength per ship, so a convoy of three passes on 150. The
        // search may found a new island for this.
        if (target.IsEmpty())
            target = FindIslandForConvoy(c->GetPosition());
        if (CPiratesIsland* t = target.Resolve(); t != nullptr && t != this)
            t->AddStrength(50u * c->ShipCount);
    }
    for (const CConvoyHandle h : own)
        if (CKonvoi* c = h.Resolve())
            c->Dissolve(CConvoyHandle());
    // Dissolving the convoys can have an effect on the island, so the slot is checked again to
    // avoid a second signal and a second release.
    if (g_Islands.Get(self) == nullptr)
        return;
    IslandRemovedSignal.emit(self);
    g_Islands.Free(self);
}

// Founding comes before distance: while there are fewer counted islands than both the limit and
// the player's rank, a new island is returned even if an old one lies closer. At rank 3 with two
// islands a third is founded. The result is empty only if there is no counted island and none can
// be founded.
CIslandHandle FindIslandForConvoy(MapPos position)
{
    CIslandHandle nearest;
    std::int64_t best = -1;
    std::uint32_t n = 0;
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        if (!IsCountedIsland(*island))
            continue;
        ++n;
        const std::int64_t d = position.SquaredDistance(island->GetPosition());
        if (best < 0 || d < best) {
            best = d;
            nearest = island->GetHandle();
        }
    }
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player != nullptr && player->IsInUse() && n < CPiratesIsland::MAX_ISLANDS && n < player->GetRank()) {
        const CIslandHandle founded = CreatePirateIsland();
        if (!founded.IsEmpty())
            return founded;
    }
    return nearest;
}

namespace {

// How many waiting ships of each type an island keeps before others when it trims its fleet.
constexpr std::uint8_t TRIM_KEEP[CBattleConst::SHIP_TYPES] = {2,  2,  3,  4,  30, 3,  10,  5,   10,
                                                              15, 15, 20, 20, 20, 50, 100, 200, 0};
// The style nation of a computer island by its pirate name index.
constexpr std::uint8_t STYLE_NATION[CPiratesIsland::NAMES] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 3, 0, 1, 0, 1,
                                                              0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 1, 0, 1, 0};

}  // namespace

// Destroys waiting ships until the fleet fits under MAX_SHIPS. Ships in convoys are never touched
// but use up room. The allowance per type first covers convoys and harbour together; the convoy
// part is subtracted at the end, and what remains says how many waiting ships of that type
// survive.
void CPiratesIsland::TrimShips()
{
    constexpr int TYPES = CBattleConst::SHIP_TYPES;
    std::int32_t inConvoys[TYPES] = {}, allowance[TYPES] = {};
    std::int32_t i = 0, j = 0;
    for (const CObjectHandle h : Convoys)
        if (const CKonvoi* c = CConvoyHandle(h).Resolve())
            for (const CSchiffHandle& sh : c->Ships)
                if (const CSchiff* s = sh.Resolve(); s != nullptr && s->GetShipType() < TYPES) {
                    ++inConvoys[s->GetShipType()];
                    ++allowance[s->GetShipType()];
                    ++i;
                }
    std::vector<CObjectHandle> waiting;
    for (const CObjectHandle h : m_places.HarbourShips)
        waiting.push_back(h);
    for (const CObjectHandle h : waiting)
        if (const CSchiff* s = CSchiffHandle(h).Resolve(); s != nullptr && s->GetShipType() < TYPES) {
            ++allowance[s->GetShipType()];
            ++j;
        }
    if (i + j < MAX_SHIPS)
        return;
    // The convoys alone fill the limit, so no waiting ship is kept.
    if (i >= MAX_SHIPS) {
        std::fill(std::begin(allowance), std::end(allowance), 0);
    } else {
        const std::int32_t room = MAX_SHIPS - i;
        for (int t = TYPES - 1; t >= 0 && j > room; --t) {
            // Goes from the highest type down and cuts each only to its keep number, and no
            // further than needed. With j = 14, room = 10 and a keep of 3, a type with 8 ships
            // loses min(5, 4) = 4.
            if (allowance[t] > TRIM_KEEP[t]) {
                const std::int32_t off = std::min(allowance[t] - std::int32_t(TRIM_KEEP[t]), j - room);
                allowance[t] -= off;
                j -= off;
            }
        }
        if (j > MAX_SHIPS) {
            std::int32_t sum = 0;
            for (int t = TYPES - 1; t >= 0; --t) {
                // Scales the allowance by room / j, rounded to the nearest whole number: 7 ships
                // with room 10 of 40 give (140 + 40) / 80 = 2. The next line keeps the rounded
                // shares from adding up to more than the room.
                allowance[t] = std::int32_t((std::int64_t(allowance[t]) * room * 2 + j) / (2 * std::int64_t(j)));
                allowance[t] = std::min(allowance[t], room - sum);
                sum += allowance[t];
            }
        }
    }
    for (int t = 0; t < TYPES; ++t)
        allowance[t] = std::max(allowance[t] - inConvoys[t], 0);
    for (const CObjectHandle h : waiting) {
        CSchiff* s = CSchiffHandle(h).Resolve();
        if (s == nullptr)
            continue;
        const std::uint8_t t = s->GetShipType();
        // The first ships in harbour order use up the allowance. A ship of a type outside the
        // table has none and is destroyed.
        if (t < TYPES && allowance[t] > 0)
            --allowance[t];
        else
            s->Destroy();
    }
}

// Counts what lies at the island. Waiting ships belong to no convoy, so they are reckoned as
// convoys of five, rounded up: 11 ships count as (11 + 4) / 5 = 3.
void CPiratesIsland::CountAtIsland(std::uint16_t& convoys, std::uint16_t& ships) const
{
    std::uint32_t c = 0, n = 0;
    for (const CObjectHandle h : m_places.Convoys)
        if (const CKonvoi* k = CConvoyHandle(h).Resolve()) {
            ++c;
            n += k->ShipCount;
        }
    const std::uint32_t waiting = std::uint32_t(std::max(m_places.HarbourShips.GetCount(), 0));
    n += waiting;
    c += (waiting + 4) / 5;
    convoys = std::uint16_t(std::min<std::uint32_t>(c, 0xffff));
    ships = std::uint16_t(std::min<std::uint32_t>(n, 0xffff));
}

void CPiratesIsland::CountConvoys(std::uint16_t& convoys, std::uint16_t& ships) const
{
    CountAtIsland(convoys, ships);
    std::uint32_t c = convoys, n = ships;
    // Convoys in the island state are left out, since CountAtIsland covers those lying at the
    // island and they would otherwise be counted twice.
    for (const CObjectHandle h : Convoys)
        if (const CKonvoi* k = CConvoyHandle(h).Resolve(); k != nullptr && k->State != SHIPSTATE_ISLAND) {
            ++c;
            n += k->ShipCount;
        }
    convoys = std::uint16_t(std::min<std::uint32_t>(c, 0xffff));
    ships = std::uint16_t(std::min<std::uint32_t>(n, 0xffff));
}

// A player island takes the nation of its town, or the town's origin nation if the current one is
// 4 or higher; without a town it is 1. A computer island looks it up by name, with 0 for an index
// outside the table.
std::uint8_t CPiratesIsland::GetStyleNation() const
{
    if (IsPlayerIsland()) {
        const CStadt* town = m_town.Resolve();
        if (town == nullptr)
            return 1;
        return town->GetNation() >= 4 ? town->GetOriginNation() : town->GetNation();
    }
    return NameIndex < NAMES ? STYLE_NATION[NameIndex] : 0;
}

namespace {

constexpr std::uint8_t HOUSE_TYPE = 16, TAVERN_TYPE = 27, SHIPYARD_TYPE = 28, MAX_HOUSES = 16;

// A finished island building of the type and variant (kind byte = type x 8 + variant bits).
CHouse* PlaceFinished(CHouseArray& buildings, std::uint8_t type, std::uint8_t variant, int x, int y)
{
    CHouse* h = CHouse::Create(buildings, CKontorHandle(), type, std::uint8_t(x), std::uint8_t(y), 0);
    if (h == nullptr)
        return nullptr;
    // The low bit is set and the variant takes the two bits above it: type 17 with variant 2 gives
    // 136 + 4 + 1 = 141.
    h->SetKind(std::uint8_t(type * 8 + ((variant & 3) << 1) + 1));
    h->SetComplete();
    h->SetCompletionTime(0);
    return h;
}

// Covers the kind bytes of types 16 to 21, which includes both house types placed by UpdateHouses.
// Tavern and shipyard start at 216 and 224 and so stay outside.
bool IsHouseKind(const CHouse& h)
{
    return h.GetKind() >= 0x80 && h.GetKind() <= 0xaf;
}

}  // namespace

// Returns the island's house map and builds it on first use, together with the shipyard and
// tavern. Later calls only adjust the houses. A map restored from a save takes the short path too,
// so the two special buildings are not placed twice.
CHouseMap* CPiratesIsland::AccessBauplatz()
{
    if (m_houseMap) {
        UpdateHouses();
        return m_houseMap.get();
    }
    try {
        m_houseMap = std::make_unique<CHouseMap>();
    } catch (const std::bad_alloc&) {
        throw NOrvane::CException(0, "CPiratesIsland::AccessBauplatz - Failed to create CHouseMap!");
    }
    m_houseMap->LoadLayout(m_layoutIndex);
    // Cannons can be older than the map and then have no coordinates; they get those of their
    // tower site now.
    for (CHouse* h = m_buildings.GetFirst(); h != nullptr; h = m_buildings.GetNext(h->GetHandle()))
        if (h->GetType() == CANNON_TYPE) {
            h->SetComplete();
            h->SetTowerSiteIfUnset(m_houseMap->GetTowerSiteX(h->GetStage()), m_houseMap->GetTowerSiteY(h->GetStage()));
        }
    const SMapSite yard = m_houseMap->shipyardSite;
    PlaceFinished(m_buildings, SHIPYARD_TYPE, yard.a, yard.x, yard.y);
    CRandom& random = GameClock().GetRandom();
    // The two random parts add 0 to 30, so the tavern is sought within 15 fields either side of
    // the shipyard, more often near the middle than at the edges.
    int x = int(yard.x) - 15;
    x += int(random.Next() % 11);
    x += int(random.Next() % 21);
    int y = yard.y;
    if (m_houseMap->FindPlot(x, y, false))
        PlaceFinished(m_buildings, TAVERN_TYPE, 0, x, y);
    UpdateHouses();
    return m_houseMap.get();
}

// Brings the number of houses in line with the force value, one per 111: a force of 500 gives 4
// houses, and 1776 or more gives 16. Shrinking removes one house per call, while growth happens in
// one go but needs the house map.
void CPiratesIsland::UpdateHouses()
{
    const std::uint32_t wanted = std::min<std::uint32_t>(m_forceValue / 111, MAX_HOUSES);
    if (wanted < m_houses) {
        for (CHouse* h = m_buildings.GetFirst(); h != nullptr; h = m_buildings.GetNext(h->GetHandle()))
            if (IsHouseKind(*h)) {
                RemoveBuilding(h->GetHandle());
                break;
            }
        return;
    }
    if (!m_houseMap)
        return;
    CRandom& random = GameClock().GetRandom();
    int x = m_houseMap->shipyardSite.x, y = m_houseMap->shipyardSite.y;
    while (m_houses < wanted) {
        // The search point is not reset between houses, so it wanders from the shipyard in steps
        // of up to 4 and 8 fields and the settlement spreads out. If no plot is found the loop
        // ends, and a later call tries again.
        x += int(random.Next() % 9) - 4;
        y += int(random.Next() % 17) - 8;
        if (!m_houseMap->FindPlot(x, y, false))
            break;
        if (PlaceFinished(m_buildings, std::uint8_t(HOUSE_TYPE + (m_houses & 1)), std::uint8_t(y & 3), x, y) == nullptr)
            break;
        // The footprint has to be marked before the next round, or the following house could be
        // given the same plot.
        m_houseMap->MarkFootprint(x, y, 6, 6, true);
        ++m_houses;
    }
}

CHouse* CPiratesIsland::GetBuilding(CGebaeudeHandle building) const
{
    return m_buildings.Get(building);
}

// Removes a building and keeps the cannon and house counters and the house map in step with the
// list. The footprint is cleared first, because it needs the coordinates of the building that is
// about to go.
void CPiratesIsland::RemoveBuilding(CGebaeudeHandle building)
{
    CHouse* h = m_buildings.Get(building);
    if (h == nullptr)
        return;
    if (h->GetType() == CANNON_TYPE && m_cannons > 0)
        --m_cannons;
    if (IsHouseKind(*h)) {
        if (m_houses > 0)
            --m_houses;
        if (m_houseMap)
            m_houseMap->ClearFootprint(h->GetX(), h->GetY(), false);
    }
    h->Remove(m_buildings);
}

// Without a house map both coordinates are 255, the same mark that AddCannons gives a cannon not
// yet placed.
void CPiratesIsland::GetTowerSite(std::uint8_t i, std::uint8_t& x, std::uint8_t& y) const
{
    x = y = 255;
    if (m_houseMap) {
        x = m_houseMap->GetTowerSiteX(i);
        y = m_houseMap->GetTowerSiteY(i);
    }
}

void CPiratesIsland::PayBootyToPlayer()
{
    // Without a player nothing is booked and the pending share stays for a later call.
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return;
    // Capped before the cast, since an unsigned value above the 32-bit signed range would turn
    // into a withdrawal.
    player->GetAccount().AddMoney(std::int32_t(std::min<std::uint32_t>(m_pendingBootyShare, 2000000000u)),
                                  NBooking::PirateIslands);
    m_bootyPaid += m_pendingBootyShare;
    m_pendingBootyShare = 0;
}

// Collects reward units and pays them out together when pay is set. At rank 4, three units bring
// (4 * 30 + 100) * 3 = 660. Without pay or without a player the units are kept.
void CPiratesIsland::AddRewardUnits(std::uint16_t units, bool pay)
{
    m_rewardUnits = std::uint16_t(m_rewardUnits + units);
    CHaendler* player = GetPlayerHandle().Resolve();
    if (!pay || player == nullptr)
        return;
    const std::int64_t amount = (std::int64_t(player->GetRank()) * 30 + 100) * m_rewardUnits;
    player->GetAccount().AddMoney(std::int32_t(std::min<std::int64_t>(amount, 2000000000)), NBooking::PirateIslands);
    m_rewardUnits = 0;
}

CFixed64 CPiratesIsland::GetBootyValue() const
{
    // Shifting by 32 bits before the root leaves 16 fraction bits in the raw result: a strength of
    // 400 gives 20 * 65536.
    const CFixed64 root = CFixed64::FromRaw(std::int64_t(Sqrt64(std::uint64_t(m_strength) << 32)));
    const CHaendler* player = GetPlayerHandle().Resolve();
    // The rank is halved as a whole number, so ranks 4 and 5 both give 500 * (2 + 5) = 3500.
    // Without a player the factor is that of rank 0.
    const std::int32_t factor = player != nullptr ? 500 * (player->GetRank() / 2 + 5) : 2500;
    return root * CFixed64::FromInt(factor);
}

// Turns a player's convoy into the first convoy of a new island near it. The checks on convoy and
// position come before the slot is allocated, so an early failure changes nothing. TakePosition
// may still shift the island if the hideout of the same index is occupied.
CIslandHandle FoundPlayerPirateIsland(CConvoyHandle convoyHandle, CStadtHandle town, std::uint8_t founder,
                                      std::uint8_t share, std::uint8_t firstNameId, std::uint8_t nameIndex)
{
    CKonvoi* convoy = convoyHandle.Resolve();
    if (convoy == nullptr)
        return CIslandHandle();
    CSchatzPosTable& approach = Approach();
    const std::uint16_t index = approach.FindFreeNear(convoy->GetPosition(), 200, g_Welt.GetRandom());
    if (index == CPiratesIsland::NO_POSITION || !approach.IsFree(index))
        return CIslandHandle();
    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    if (island == nullptr)
        return CIslandHandle();
    island->Init(town, index, std::uint8_t(founder & 0x7f));
    island->FirstNameId = firstNameId;
    island->NameIndex = nameIndex;
    island->SetFlags(island->GetFlags() | CPiratesIsland::FLAG_PLAYER);
    island->SetBootySharePercent(std::min<std::uint8_t>(share, 100));
    const CIslandHandle handle = island->GetHandle();

    // Owner and crew are read before the convoy is handed to the island; the old crew is then
    // credited to the town as sailors and added to the owner's counter for that town.
    CHaendler* owner = convoy->GetOwnerTrader().Resolve();
    const std::int32_t crew = convoy->Crew;
    convoy->AddToIslandList(handle);
    if (owner != nullptr && owner->GetInfo() != nullptr) {
        if (CStadt* t = town.Resolve())
            t->AlterSailors(crew);
        const std::uint32_t counter = owner->GetInfo()->GetTownCounter(town) + std::uint32_t(crew);
        owner->GetInfo()->SetTownCounter(town, std::uint16_t(std::min<std::uint32_t>(counter, 0xffff)));
    }
    // The link to the old captain's NPC is cut before CreateConvoyCaptain is called for the
    // convoy.
    if (CCaptain* captain = convoy->GetCaptain())
        captain->NPC = CNPCHandle();
    CreateConvoyCaptain(convoyHandle);
    CConvoyCrew(*convoy).AddCrew(5000);
    convoy->SailToIsland(handle);
    convoy->WaitTicks = 0;
    return handle;
}

// The record: the map object, the place lists, the island's own handle (the slot gives it again
// on reading), its town, convoys and buildings, its figures, and its house map behind a byte of
// 0 or 1. The saved position index is only a wish: the reader takes the position from the pirate
// tables again.
template <class V>
void CPiratesIsland::Fields(V& v)
{
    CMapObject::Fields(v);
    v.Object(m_places);
    // The handle and the position index go through local copies, so reading moves the stream
    // forward without overwriting the handle given by the slot or an index not yet reserved.
    CIslandHandle own = m_handle;
    v.Handle(own);
    v.Handle(m_town);
    v.Block(Convoys);
    v.Block(m_buildings);
    v.U32(m_strength);
    v.U32(m_forceValue);
    v.U32(m_activeSince);
    v.U32(m_goodsReceived);
    v.U32(m_pendingBootyShare);
    v.U32(m_bootyPaid);
    v.U16(m_rewardUnits);
    std::uint16_t positionIndex = m_positionIndex;
    v.U16(positionIndex);
    v.U8(m_layoutIndex);
    v.U8(m_ships);
    v.U8(m_cannons);
    v.U8(m_houses);
    v.U8(m_bootySharePercent);
    v.U8(m_goodsRemainder);
    v.U8(FirstNameId);
    v.U8(NameIndex);
    v.U32(m_settings);
    v.U32(m_flags);
    v.U32(m_protection);
    v.U32(m_lastGrowthReport);
    std::uint8_t hasMap = m_houseMap ? 1 : 0;
    v.U8(hasMap);
    if constexpr (V::IS_READER) {
        // The byte is checked before it is used. Any map from before the read is dropped first, so
        // a record without a map leaves the island without one.
        v.AtMost(hasMap, 1, MODULE, 346);
        m_houseMap.reset();
        if (hasMap == 1) {
            try {
                m_houseMap = std::make_unique<CHouseMap>();
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, 339);
            }
        }
    }
    if (hasMap == 1)
        v.Block(*m_houseMap);
    if constexpr (V::IS_READER)
        PlaceAfterRead(positionIndex);
}

void CPiratesIsland::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CPiratesIsland::MemoryRead(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}

// Reserves a position after reading. The saved index is folded into the present table size, so 45
// with 40 entries becomes 5, and an occupied entry is replaced by a free one. The coordinates then
// come from the table, not from the save.
void CPiratesIsland::PlaceAfterRead(std::uint16_t index)
{
    const std::uint16_t count = Approach().Count();
    std::uint16_t wanted = count != 0 && index != NO_POSITION ? std::uint16_t(index % count) : NO_POSITION;
    if (wanted != NO_POSITION && !FreeInBoth(wanted))
        wanted = NextFreeInBoth();
    if (wanted != NO_POSITION)
        TakePosition(wanted);
    else
        m_positionIndex = NO_POSITION;
    InsertSorted(&CMapObjectList::Get());
}

// The number of computer islands wanted at a level; levels above 7 are treated as 7, which gives
// five.
std::uint8_t PirateIslandTarget(std::uint32_t level)
{
    static constexpr std::uint8_t TARGETS[8] = {0, 0, 1, 2, 2, 3, 4, 5};
    return TARGETS[std::min<std::uint32_t>(level, 7)];
}

// Draws a random unused name and marks it. Once all names are used the mask starts again from
// zero, so there is always something to draw, but names can then repeat. Destroy itself does not
// clear the bit.
std::uint8_t PickPirateName()
{
    if ((g_Islands.nameMask & ALL_NAMES) == ALL_NAMES)
        g_Islands.nameMask = 0;
    std::uint8_t free[CPiratesIsland::NAMES];
    std::uint32_t n = 0;
    for (std::uint8_t i = 0; i < CPiratesIsland::NAMES; ++i)
        if ((g_Islands.nameMask & (1u << i)) == 0)
            free[n++] = i;
    const std::uint8_t pick = free[g_Welt.GetRandom().Next(n)];
    g_Islands.nameMask |= 1u << pick;
    return pick;
}

// Founds a computer island. Only counted islands are held against the limit, while the kinds are
// tallied over all islands. The first one gets a random place, later ones a distant place. The
// name is drawn last, so a failed attempt does not use one up.
CIslandHandle CreatePirateIsland()
{
    std::uint32_t n = 0, all = 0;
    std::uint8_t perKind[8] = {};
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        ++all;
        if (IsCountedIsland(*island))
            ++n;
        ++perKind[island->GetPositionKind()];
    }
    if (all == 0)
        g_Islands.lastRaidTime = 0;
    if (n >= CPiratesIsland::MAX_ISLANDS)
        return CIslandHandle();
    const std::uint16_t index = n == 0 ? Approach().PickFreeRandom(std::uint16_t(g_Welt.GetRandom().Next()))
                                       : ChoosePirateIslandPosition(perKind);
    if (index == CPiratesIsland::NO_POSITION || !Approach().IsFree(index))
        return CIslandHandle();
    const CIslandHandle handle = g_Islands.Alloc();
    CPiratesIsland* island = g_Islands.Get(handle);
    if (island == nullptr)
        return CIslandHandle();
    island->Init(CStadtHandle(), index, CPiratesIsland::COMPUTER_FOUNDER);
    island->FirstNameId = 0;
    island->NameIndex = PickPirateName();
    return handle;
}

// Founds islands until the target is reached and removes none if there are more. Stopping when a
// founding fails is what ends the loop if places or slots run out.
void EnsurePirateIslandCount(std::uint32_t level)
{
    const std::uint8_t target = PirateIslandTarget(level);
    for (;;) {
        std::uint32_t n = 0;
        for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
             island = g_Islands.GetNext(island->GetHandle()))
            if (IsCountedIsland(*island))
                ++n;
        if (n >= target || CreatePirateIsland().IsEmpty())
            return;
    }
}

namespace {

// The pirate islands' block: the islands' slot array, then the mask of the pirate names in use.
struct SPirateIslandsRecord {
    template <class V>
    void Fields(V& v)
    {
        v.Block(g_Islands);
        v.U32(g_Islands.nameMask);
    }
};

}  // namespace

void WritePirateIslands(CMemStream& stream)
{
    WriteFields(stream, SPirateIslandsRecord{});
}

// Replaces all islands with those in the stream. Convoys must be resolvable by then, because
// CountShips counts an unresolved one as having no ships.
void ReadPirateIslands(CMemStream& stream, std::uint32_t version)
{
    try {
        SPirateIslandsRecord record;
        ReadFields(stream, version, record);
    } catch (...) {
        // A failed read may leave some islands half filled, so everything is cleared before the
        // error is passed on.
        ResetPirateIslands();
        throw;
    }
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        // The saved count is replaced by a fresh one and a fleet over the limit is trimmed at
        // once. The island's event is created here as well, since it is not part of this record.
        island->CountShips();
        if (island->GetShips() > CPiratesIsland::MAX_SHIPS) {
            island->TrimShips();
            island->CountShips();
        }
        CreatePirateIslandEvent(island->GetHandle());
    }
}

void SetLastPirateRaidTime(std::uint32_t time)
{
    g_Islands.lastRaidTime = time;
}

// Back to the state without islands. The last raid time is not in the saved record, so after
// loading it has to be set separately through SetLastPirateRaidTime.
void ResetPirateIslands()
{
    g_Islands.Clear();
    g_Islands.SetGrowStep(CSimuArrayBase::DEFAULT_GROW_STEP);
    g_Islands.nameMask = 0;
    g_Islands.lastRaidTime = 0;
}

// Passes the buildings to the view. Being const, it does not build the house map: until
// AccessBauplatz has run, nothing is drawn. Buildings without a view code or with coordinates
// outside the map are skipped, and the rest are shown as finished, at 100 of 100.
void CPiratesIsland::LayOut(ITownLayout& view) const
{
    if (m_houseMap == nullptr)
        return;
    for (const CHouse* h = m_buildings.GetFirst(); h != nullptr; h = m_buildings.GetNext(h->GetHandle())) {
        const int code = NBuildings::GetViewCode(h->GetType());
        if (code == 0 || h->GetX() >= CHouseMap::W || h->GetY() >= CHouseMap::H)
            continue;
        view.PlaceObject(h->GetX(), h->GetY(), code, h->GetStage(), CHouse::OWNER_TOWN);
        view.SetBuildProgressAt(h->GetX(), h->GetY(), 100, 100, 0);
    }
}
