/*
 * Keeps the crew total of a convoy and hands sailors, cutlasses and cannons out to its ships
 * through CConvoyDeal. It also decides which ships are marked as battle ships. The marks steer the
 * deals, so the methods that choose ships change marks first and then call Recompute, which deals
 * everything again and refreshes the derived values. Sailors have to be dealt before cutlasses,
 * because a ship's room for cutlasses is the number of sailors aboard.
 */
#include "Simulation/Convoys/CConvoyCrew.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyDeal.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"

#include <algorithm>

namespace {

enum class EDeal { SAILORS, CUTLASSES, CANNONS };

// The convoy's ships in slot order, up to the first slot that does not resolve.
int CollectShips(CKonvoi& convoy, CSchiff* (&ships)[CConvoyDeal::MAX_SHIPS])
{
    int count = 0;
    for (const CSchiffHandle& handle : convoy.Ships) {
        CSchiff* ship = handle.Resolve();
        // Stopping instead of skipping means that a ship behind a gap in the slots gets no share,
        // is not counted and cannot be marked.
        if (ship == nullptr || count >= CConvoyDeal::MAX_SHIPS)
            break;
        ships[count++] = ship;
    }
    return count;
}

// Builds one entry per ship with its places and battle mark, lets CConvoyDeal compute the shares,
// then writes them back to the ships.
void Deal(CKonvoi& convoy, EDeal kind, std::int32_t amount)
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(convoy, ships);
    CConvoyDeal::SShip places[CConvoyDeal::MAX_SHIPS] = {};
    for (int i = 0; i < count; ++i) {
        const CBattleConst::SShipType& type = CBattleConst::Type(ships[i]->GetShipType());
        // Sailors and cannons are limited by the ship type, cutlasses by the sailors the ship has
        // right now.
        const std::int32_t p = kind == EDeal::SAILORS   ? type.crew
                               : kind == EDeal::CANNONS ? type.guns
                                                        : ships[i]->GetSailors();
        places[i] = {p, ships[i]->IsBattleShip()};
    }
    std::int32_t shares[CConvoyDeal::MAX_SHIPS] = {};
    if (kind == EDeal::SAILORS)
        CConvoyDeal::DealSailors(places, count, amount, shares);
    else if (kind == EDeal::CANNONS)
        CConvoyDeal::DealCannons(places, count, amount, shares);
    else
        CConvoyDeal::DealCutlasses(places, count, amount, shares);
    for (int i = 0; i < count; ++i) {
        CSchiff& ship = *ships[i];
        // Holds the share of the ship being written, up to 32767, while the ship itself gets a
        // byte. A share of 300 thus shows as 300 here and as 255 in the ship.
        convoy.CrewShare = std::int16_t(std::min(shares[i], 32767));
        const std::uint8_t share = std::uint8_t(std::clamp(shares[i], 0, 255));
        // SetCrewDeal takes guns, sailors and cutlasses together, so the two not being dealt are
        // passed back with their current values.
        switch (kind) {
        case EDeal::SAILORS:
            ship.SetCrewDeal(ship.GetGuns(), share, ship.GetCutlasses());
            break;
        case EDeal::CUTLASSES:
            ship.SetCrewDeal(ship.GetGuns(), ship.GetSailors(), share);
            break;
        case EDeal::CANNONS:
            ship.SetCrewDeal(share, ship.GetSailors(), ship.GetCutlasses());
            break;
        }
    }
    // Marks that no deal is in progress.
    convoy.CrewShare = -1;
}

}  // namespace

void CConvoyCrew::AddCrew(std::int32_t n)
{
    // Summed in 64 bits so that a huge n cannot overflow, and a negative n counts as 0. With 90
    // aboard, a maximum of 100 and n of 20 the crew becomes 100. A crew already above MaxCrew is
    // cut down to it even when n is 0.
    const std::int64_t crew = std::int64_t(m_convoy.Crew) + std::max(n, 0);
    m_convoy.Crew = std::uint16_t(std::min<std::int64_t>(crew, m_convoy.MaxCrew));
    DealOutSailors();
}

void CConvoyCrew::RemoveCrew(std::int32_t n)
{
    // A negative n removes nobody. With a crew of 30, n of 50 gives 0 and n of -5 leaves 30.
    m_convoy.Crew = n < std::int32_t(m_convoy.Crew) ? std::uint16_t(m_convoy.Crew - std::max(n, 0)) : 0;
    DealOutSailors();
}

// Goes the other way from the deals: the ships are the source and the total follows. Nothing is
// dealt out, and the sum stops at 65535 to fit the field.
void CConvoyCrew::RecountCrew()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    std::int32_t crew = 0;
    for (int i = 0; i < count; ++i)
        crew += ships[i]->GetSailors();
    m_convoy.Crew = std::uint16_t(std::min(crew, 0xffff));
}

void CConvoyCrew::DealOutSailors()
{
    Deal(m_convoy, EDeal::SAILORS, m_convoy.Crew);
}

void CConvoyCrew::DealOutCutlasses(std::int32_t cutlasses)
{
    Deal(m_convoy, EDeal::CUTLASSES, cutlasses);
}

void CConvoyCrew::DealOutCannons(std::int32_t cannons)
{
    Deal(m_convoy, EDeal::CANNONS, cannons);
}

// Battle ships.

namespace {
const CBattleConst::SShipType& TypeOf(const CSchiff& ship)
{
    return CBattleConst::Type(ship.GetShipType());
}

// Guns x Hull / MaxHull, in integer arithmetic.
std::int64_t GunStrength(const CSchiff& ship)
{
    // A ship with 20 gun places and 50 of 80 hull counts 1000 / 80 = 12, rounded down. A maximum
    // hull of 0 gives 0, which avoids dividing by it.
    return ship.GetMaxHull() > 0 ? std::int64_t(TypeOf(ship).guns) * ship.GetHull() / ship.GetMaxHull() : 0;
}
}  // namespace

// Changes the marks only; the shares on the ships are out of step until the caller runs Recompute.
void CConvoyCrew::UnmarkAll()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    for (int i = 0; i < count; ++i)
        ships[i]->SetBattleShipFlag(false);
}

// The order matters: cutlasses are dealt by sailors aboard, so the sailors must be in place first,
// and the derived values are updated after all three deals. Arms[5] holds the cannons and Arms[0]
// the cutlasses.
void CConvoyCrew::Recompute()
{
    DealOutSailors();
    DealOutCannons(m_convoy.Arms[5]);
    DealOutCutlasses(m_convoy.Arms[0]);
    m_convoy.UpdateDerived();
}

bool CConvoyCrew::HasBattleShip() const
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    return std::any_of(ships, ships + count, [](const CSchiff* s) { return s->IsBattleShip(); });
}

bool CConvoyCrew::IsStrongMilitary() const
{
    const CKonvoi& k = m_convoy;
    // Needs at least three ships and guns for more than half of the gun places: 40 places need 21
    // guns, since 40 < 42. The crew must exceed a quarter of BattleCrew, so 100 there needs 26.
    return k.Type == CONVOY_MILITARY && k.ShipCount > 2 && k.BattleGunPlaces > 0 &&
           k.BattleGunPlaces < 2 * k.BattleGuns && k.BattleCrew < 4 * k.Crew && k.Condition > 45;
}

void CConvoyCrew::LimitBattleShips()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    int marked = 0;
    for (int i = 0; i < count; ++i) {
        if (!ships[i]->IsBattleShip())
            continue;
        // Counted in slot order, so the sixth marked ship and those after it lose their mark. No
        // ship gains one here.
        if (++marked > 5)
            ships[i]->SetBattleShipFlag(false);
    }
    Recompute();
}

void CConvoyCrew::ChooseTraderBattleShips()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    UnmarkAll();
    // Sorts local pointers, not the convoy's slots. Ships with equal gun places keep their slot
    // order, so the earlier one is marked first.
    std::stable_sort(ships, ships + count,
                     [](const CSchiff* a, const CSchiff* b) { return TypeOf(*a).guns > TypeOf(*b).guns; });
    // The third is rounded up: one ship gives 1, four give 2, and an empty convoy gives 0.
    for (int i = 0; i < (count + 2) / 3; ++i)
        ships[i]->SetBattleShipFlag(true);
    Recompute();
}

void CConvoyCrew::ChooseBattleShipsByGuns(std::int32_t cannons, std::uint32_t keep)
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    int count = CollectShips(m_convoy, ships);
    UnmarkAll();
    std::int64_t a = cannons;
    for (int round = 0; round < 5 && count > 0; ++round) {
        // One bubble pass: the strongest ends last.
        for (int i = 0; i + 1 < count; ++i)
            if (GunStrength(*ships[i]) > GunStrength(*ships[i + 1]))
                std::swap(ships[i], ships[i + 1]);
        // Shrinking count takes the chosen ship out of the next pass. Of equally strong ships the
        // later one in the array is chosen, as equals are not swapped.
        CSchiff* strongest = ships[--count];
        strongest->SetBattleShipFlag(true);
        a -= TypeOf(*strongest).guns;
        // Tested after marking, so a convoy with ships gets at least one battle ship even with no
        // cannons. With 30 cannons and ships of 20 places, 10 remain after the first and -10 after
        // the second, so two are marked. Full gun places are subtracted, whatever the hull.
        if (a <= 0 || std::uint32_t(count) <= keep)
            break;
    }
    Recompute();
}

void CConvoyCrew::ChooseBattleShipsByValue(std::uint32_t n, std::int32_t cannons)
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    UnmarkAll();
    std::int64_t values[CConvoyDeal::MAX_SHIPS] = {};
    for (int i = 0; i < count; ++i) {
        const CBattleConst::SShipType& t = TypeOf(*ships[i]);
        values[i] = GunStrength(*ships[i]) * t.crew * t.agil;
    }
    int order[CConvoyDeal::MAX_SHIPS] = {};
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Sorts indices rather than ships, so that each value still belongs to its ship. Equal values
    // keep slot order.
    std::stable_sort(order, order + count, [&values](int a, int b) { return values[a] > values[b]; });
    const int best = std::min(count, 6);
    std::uint32_t marked = 0;
    std::int64_t guns = 0;
    // Tested before marking, so with no cannons nothing is marked, unlike in
    // ChooseBattleShipsByGuns. The last ship may overshoot: with 30 cannons and ships of 20
    // places, two are marked.
    for (int i = 0; i < best && marked < n && guns < cannons; ++i) {
        CSchiff* ship = ships[order[i]];
        ship->SetBattleShipFlag(true);
        ++marked;
        guns += TypeOf(*ship).guns;
    }
    Recompute();
}

void CConvoyCrew::EnsureBattleShip()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    // When a mark exists already, nothing is dealt again either.
    if (count == 0 || HasBattleShip())
        return;
    // On equal gun places the ship in the earliest slot wins.
    CSchiff* best = ships[0];
    for (int i = 1; i < count; ++i)
        if (TypeOf(*ships[i]).guns > TypeOf(*best).guns)
            best = ships[i];
    best->SetBattleShipFlag(true);
    Recompute();
}

void CConvoyCrew::ChooseBattleShipsForFight()
{
    const std::int32_t cannons = m_convoy.Arms[5];
    switch (m_convoy.Type) {
    case CONVOY_PLAYER:
        LimitBattleShips();
        break;
    case CONVOY_AI_TRADER:
        ChooseTraderBattleShips();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        // With more than two ships one stays unmarked: out of three, at most two become battle
        // ships.
        ChooseBattleShipsByGuns(cannons, m_convoy.ShipCount > 2 ? 1 : 0);
        break;
    case CONVOY_MILITARY:
    case CONVOY_TREASURE:
    case CONVOY_BUCCANEER:
        ChooseBattleShipsByGuns(cannons, 0);
        break;
    case CONVOY_TRANSPORT:
        EnsureBattleShip();
        break;
    default:
        break;
    }
}

// Player convoys fall to the default case, so their marks and shares stay as they are.
void CConvoyCrew::ChooseBattleShips()
{
    const std::int32_t cannons = m_convoy.Arms[5];
    const std::uint32_t ships = m_convoy.ShipCount;
    switch (m_convoy.Type) {
    case CONVOY_AI_TRADER:
        ChooseTraderBattleShips();
        break;
    case CONVOY_PIRATE:
        // From three ships up one is left out, so four ships allow 3 marks. One or two ships
        // cannot reach the limit of 5, which leaves the cannons to decide.
        ChooseBattleShipsByValue(ships >= 3 ? ships - 1 : 5, cannons);
        break;
    case CONVOY_TRANSPORT:
        // Half of the ships, rounded up: five ships allow 3 marks.
        ChooseBattleShipsByValue((ships + 1) / 2, cannons);
        break;
    case CONVOY_MILITARY:
    case CONVOY_TREASURE:
    case CONVOY_PIRATE_SPARING:
    case CONVOY_MISSION:
    case CONVOY_BUCCANEER:
        ChooseBattleShipsByValue(5, cannons);
        break;
    default:
        break;
    }
}
