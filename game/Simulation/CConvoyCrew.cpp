/*
 * Keeps a convoy's sailor count and spreads sailors, cutlasses and cannons over its ships. Adding
 * or removing crew changes the count and then deals all sailors out afresh, while RecountCrew goes
 * the other way and sums what the ships carry. The three deals share one path: collect the ships,
 * give each a capacity figure, let CConvoyDeal fill the shares, and write each share back with the
 * ship's other two values unchanged.
 */
#include "Simulation/CConvoyCrew.h"

#include "SeaBattle/CBattleConst.h"
#include "Simulation/CConvoyDeal.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/CSchiff.h"

#include <algorithm>

namespace {

enum class EDeal { SAILORS, CUTLASSES, CANNONS };

// The convoy's ships in slot order, up to the first slot that does not resolve.
int CollectShips(CKonvoi& convoy, CSchiff* (&ships)[CConvoyDeal::MAX_SHIPS])
{
    int count = 0;
    for (const CSchiffHandle& handle : convoy.Ships) {
        CSchiff* ship = handle.Resolve();
        if (ship == nullptr || count >= CConvoyDeal::MAX_SHIPS)
            break;
        ships[count++] = ship;
    }
    return count;
}

void Deal(CKonvoi& convoy, EDeal kind, std::int32_t amount)
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(convoy, ships);
    CConvoyDeal::SShip places[CConvoyDeal::MAX_SHIPS] = {};
    for (int i = 0; i < count; ++i) {
        const CBattleConst::SShipType& type = CBattleConst::Type(ships[i]->GetShipType());
        // Sailors and cannons go by the ship type's figures, cutlasses by the sailors aboard at
        // this moment, so a cutlass deal reflects the last sailor deal.
        const std::int32_t p = kind == EDeal::SAILORS ? type.crew : kind == EDeal::CANNONS ? type.guns : ships[i]->GetSailors();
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
        // Holds the current ship's share while SetCrewDeal runs and returns to -1 after the loop.
        // It is capped at 32767, the ship's own byte at 255: a share of 300 is 300 here and 255
        // there.
        convoy.CrewShare = std::int16_t(std::min(shares[i], 32767));
        const std::uint8_t share = std::uint8_t(std::clamp(shares[i], 0, 255));
        switch (kind) {
        case EDeal::SAILORS: ship.SetCrewDeal(ship.GetGuns(), share, ship.GetCutlasses()); break;
        case EDeal::CUTLASSES: ship.SetCrewDeal(ship.GetGuns(), ship.GetSailors(), share); break;
        case EDeal::CANNONS: ship.SetCrewDeal(share, ship.GetSailors(), ship.GetCutlasses()); break;
        }
    }
    convoy.CrewShare = -1;
}

}  // namespace

void CConvoyCrew::AddCrew(std::int32_t n)
{
    // Summed in 64 bits so that a huge n cannot overflow before the cap; a negative n counts as 0.
    // Crew 90 with MaxCrew 100 and n 20 gives 100.
    const std::int64_t crew = std::int64_t(m_convoy.Crew) + std::max(n, 0);
    m_convoy.Crew = std::uint16_t(std::min<std::int64_t>(crew, m_convoy.MaxCrew));
    DealOutSailors();
}

void CConvoyCrew::RemoveCrew(std::int32_t n)
{
    // A negative n removes nobody, yet the sailors are still dealt out again.
    m_convoy.Crew = n < std::int32_t(m_convoy.Crew) ? std::uint16_t(m_convoy.Crew - std::max(n, 0)) : 0;
    DealOutSailors();
}

void CConvoyCrew::RecountCrew()
{
    CSchiff* ships[CConvoyDeal::MAX_SHIPS] = {};
    const int count = CollectShips(m_convoy, ships);
    std::int32_t crew = 0;
    for (int i = 0; i < count; ++i)
        crew += ships[i]->GetSailors();
    // Stops at 65535, the most the field holds, and deals nothing, since the ships are the source
    // here.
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
