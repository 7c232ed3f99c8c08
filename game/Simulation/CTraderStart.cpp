/*
 * Supplies the starting conditions of traders: the start table, the ship types a nation may use,
 * first reputations and the towns known at the beginning. CreateLocalTrader builds a complete
 * computer-run trader from a town, with a warehouse, an armed convoy, a name and a reputation. It
 * sets nation, home town and kind before calling InitReputation, which depends on them and may go
 * on to DiscoverStartTowns. Ships, guns and crew draw on the world's random generator, while the
 * name and the reputation seed come from the seed passed in.
 */
#include "Simulation/CTraderStart.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <vector>

namespace {

// Three rows per difficulty, one for each capital setting. GetStartTableRow picks row difficulty *
// 3 + capital, so difficulty 1 with capital 2 gives row 5, {40000, 0}.
constexpr SStartTableRow kStartTable[9] = {
    {30000, 2}, {40000, 1}, {50000, 0},  // difficulty 0
    {20000, 2}, {30000, 1}, {40000, 0},  // difficulty 1
    {5000, 2},  {15000, 1}, {25000, 0},  // difficulty 2
};

constexpr uint8_t kLocalShipTypes[4][8] = {
    {0, 1, 2, 3, 5, 7, 8, 10},
    {0, 1, 2, 3, 5, 7, 8, 9},
    {0, 1, 2, 3, 5, 7, 6, 8},
    {0, 1, 2, 3, 5, 7, 8, 11},
};

// One bit mask per ship type, where bit n admits nation n: 255 admits all eight values, 5 admits
// nations 0 and 2, and 0 admits none.
constexpr uint8_t kShipTypeNations[20] = {255, 255, 255, 255, 4, 255, 2, 255, 255, 1, 0, 3, 2, 1, 3, 0, 5, 5, 0, 0};

// Start reputation by difficulty: own nation, a nation at peace, a nation at war.
constexpr int32_t kStartReputation[3][3] = {{100, 100, 100}, {100, 74, 50}, {100, 50, 50}};

constexpr int32_t kLocalBalance = 1000000;
constexpr int32_t kLocalReputation = 75;
constexpr unsigned kMaxLocalShips = 4;
constexpr uint8_t kCutlass = 0, kCannon = 5;

uint8_t PickLocalShip(uint8_t nation)
{
    uint8_t type = GetLocalShipType(nation, g_Welt.GetRandom().Next() & 7);
    // Steps down to the next lower type the nation may use. Nation 0 drawing type 10, whose mask
    // is 0, ends at type 9. Types 0 to 3 admit nations 0 to 7, so the walk finds a match for
    // those.
    while (type > 0 && !ShipTypeAllowsNation(type, nation))
        --type;
    return type;
}

void ArmShip(CKonvoi& convoy, CSchiffHandle ship)
{
    // One cutlass per sailor aboard at this moment; crew added to the convoy later is not counted.
    if (const CSchiff* s = g_Ships.Get(ship))
        CConvoyGoods(convoy).AddEquipment(kCutlass, int16_t(s->GetSailors()));
}

}  // namespace

const SStartTableRow& GetStartTableRow(uint8_t difficulty, uint8_t capital)
{
    return kStartTable[std::min<unsigned>(difficulty, 2) * 3 + std::min<unsigned>(capital, 2)];
}

uint8_t GetLocalShipType(uint8_t nation, unsigned i)
{
    // The masks wrap large arguments into the table instead of clamping them: nation 5 reads row
    // 1.
    return kLocalShipTypes[nation & 3][i & 7];
}

bool ShipTypeAllowsNation(uint8_t type, uint8_t nation)
{
    // The range checks come first because they protect the table access and keep the shift within
    // the eight mask bits.
    return type < 20 && nation < 8 && (kShipTypeNations[type] >> nation & 1) != 0;
}

void CTraderStart::InitReputation(uint8_t nation, uint32_t seed)
{
    const unsigned level = std::min<unsigned>(GetGameLevel(), 2);
    const CNation* own = g_Welt.GetNation(nation);
    for (unsigned i = 0; i < 4; ++i) {
        // Without a record for the own nation, the other nations count as being at peace.
        const unsigned column = i == nation ? 0 : (own != nullptr && own->IsAtWar(i) ? 2 : 1);
        const int32_t reputation = kStartReputation[level][column];
        m_trader.SetReputationRaw(i, reputation << 16);
        // Each full 25 points lowers the surcharge by a step, up to three. Reputation 100 gives 0;
        // both 74 and 50 give step 2 and 65536 / 15 = 4369, about one fifteenth in 16.16 fixed
        // point.
        const int32_t l = std::min(reputation / 25, 3);
        m_trader.SetPriceSurcharge(i, int32_t((int64_t(3 - l) * 65536) / 15));
    }
    if ((m_trader.GetKind() & CHaendler::KIND_OWN_NATION_REPUTATION) != 0) {
        // Must follow the loop, which has just written the table's value for this nation. The
        // surcharge of 0 still fits, since 75 / 25 is 3 as well.
        m_trader.SetReputationRaw(nation, kLocalReputation << 16);
        return;
    }
    DiscoverStartTowns(m_trader.GetHomeTown(), seed);
}

void CTraderStart::DiscoverStartTowns(CStadtHandle home, uint32_t seed)
{
    CRandom random(seed);
    CStadt* own = g_Towns.Get(home);
    if (own == nullptr)
        return;
    struct SNear {
        int64_t key;
        CStadtHandle town;
    };
    std::vector<SNear> nearest;
    const MapPos at = own->GetPosition();
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town == own || town->GetNation() != own->GetNation())
            continue;
        const int64_t dx = town->GetPosition().x - at.x, dy = town->GetPosition().y - at.y;
        // The squared distance gets a random 0 to 4095 on top, so towns at similar distances can
        // change places: 100 and 110 away differ by just 2100. The same seed repeats the choice if
        // the towns are walked in the same order.
        const SNear entry{dx * dx + dy * dy + (random.Next() & 4095), town->GetHandle()};
        auto place = nearest.end();
        while (place != nearest.begin() && (place - 1)->key > entry.key)
            --place;
        nearest.insert(place, entry);
        // The list stays sorted by key, so dropping the last entry leaves the four nearest.
        if (nearest.size() > 4)
            nearest.pop_back();
    }
    own->Discover();
    for (const SNear& n : nearest)
        if (CStadt* town = g_Towns.Get(n.town))
            town->Discover();
}

CHaendler* CreateLocalTrader(CStadtHandle townHandle, uint32_t seed)
{
    CRandom random(seed);
    CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return nullptr;
    CHaendler* trader = g_Traders.Get(g_Traders.Alloc());
    if (trader == nullptr)
        return nullptr;
    const uint8_t nation = town->GetNation();
    trader->SetNation(nation);
    trader->SetHomeTown(townHandle);
    // The account is inactive, so the shared ledger is not cleared and later bookings on it have
    // no effect.
    trader->GetAccount().Init(kLocalBalance, 0);
    trader->SetKind(CHaendler::KIND_LOCAL);
    town->CreateBuilding(trader->GetHandle(), NBuildings::TYPE_WAREHOUSE, false);

    uint8_t type = GetLocalShipType(nation, g_Welt.GetRandom().Next() & 7);
    const CSchiffHandle first = CreateSchiff(townHandle, trader->GetHandle(), type);
    int32_t budget = 200 - 2 * int32_t(CBattleConst::Type(type).fass);
    int32_t crewRoom = CBattleConst::Type(type).crew;
    CKonvoi* convoy = CConvoyCreate::NewKonvoiFromShip(first, CCaptainHandle());
    if (convoy != nullptr) {
        ArmShip(*convoy, first);
        // The budget is checked before a ship is added, so the last one may overdraw it. With 40
        // fass per ship it runs 120, 40, -40 and the convoy ends with three ships.
        while (budget >= 1 && convoy->ShipCount < kMaxLocalShips) {
            type = PickLocalShip(nation);
            const CSchiffHandle ship = CreateSchiff(townHandle, trader->GetHandle(), type);
            if (!convoy->AddShip(ship))
                break;
            ArmShip(*convoy, ship);
            budget -= 2 * int32_t(CBattleConst::Type(type).fass);
            crewRoom += CBattleConst::Type(type).crew;
        }
        const uint32_t g = convoy->GunPlaces / 2;
        CConvoyGoods goods(*convoy);
        // Draws between g and 2g cannons: 20 gun places give 10 to 20. The + 1 also avoids a
        // division by zero when there are no places.
        goods.AddEquipment(kCannon, int16_t(std::min<uint32_t>(g + g_Welt.GetRandom().Next() % (g + 1), 32767)));
        goods.SetAmmunition(true);
        // Fills 60 to 100 percent of the summed crew room; room for 80 gives 48 to 80 sailors.
        CConvoyCrew(*convoy).AddCrew(int32_t((g_Welt.GetRandom().Next() % 41 + 60) * uint32_t(crewRoom) / 100));
    }
    std::uint8_t firstName = 0;
    std::uint8_t lastName = 0;
    g_Names.CreateRandomName(firstName, lastName, std::uint8_t(random.Next()), nation);
    trader->SetNameIds(firstName, lastName);
    trader->InitReputation(nation, random.Next());
    return trader;
}
