#include "Simulation/Events/CEventTownDaily.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"

#include <array>

namespace {

constexpr std::uint8_t TRADE_TYPES[4][4] = {{5, 7, 8, 0}, {5, 7, 8, 13}, {5, 6, 7, 8}, {5, 7, 8, 11}};
constexpr std::uint8_t ESCORT_TYPES[4][3] = {{8, 10, 15}, {7, 9, 13}, {7, 8, 12}, {8, 11, 14}};
// 1 / 0.9 - 1 in 16.16: the 32.32 constant 0.9 inverted to 16.16 (72817) less 1.0.
constexpr std::int64_t TOOLS_RISE = 72817 - 65536;

std::uint8_t Reverse8(std::uint8_t b)
{
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((b & (1u << i)) != 0)
            r = std::uint8_t(r | (0x80u >> i));
    return r;
}

// The output of the offices' enterprises for goods 12-15, of the player's offices or the others'.
std::int64_t OfficeOutput(bool player)
{
    const CHaendlerHandle playerHandle = GetPlayerHandle();
    std::int64_t sum = 0;
    for (const CKontor* office = g_Kontors.GetFirst(); office != nullptr;
         office = g_Kontors.GetNext(office->GetHandle())) {
        if ((office->GetOwner() == playerHandle) != player)
            continue;
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext())
            if (node->GetKind() >= 12 && node->GetKind() <= 15)
                sum += node->GetOutput(false, false, false);
    }
    return sum;
}
}  // namespace

std::uint32_t CEventTownDaily::StartTick(std::uint32_t now, std::uint16_t slotIndex)
{
    return ((now | 0xFFu) + 1) | Reverse8(std::uint8_t(slotIndex & 0xFF));
}

std::uint32_t CEventTownDaily::Work()
{
    CStadt* t = town.Resolve();
    if (t == nullptr)
        return 0;
    const std::uint32_t now = g_Welt.GetTime();
    t->UpdateDaily();
    if ((t->GetTypeFlags() & TYPE_CONVOY_WARNING) != 0)
        CWelt::UpdateTownConvoyFlag(town);
    if (g_Welt.GetDay() == 1) {
        CHaendler* trader = t->GetLocalTrader().Resolve();
        if (trader != nullptr && trader->GetConvoys().GetCount() == 0)
            trader->AcquireConvoy();
    }
    if (now >= stepTime) {
        t->RotateHarbourShips();
        if (stepDays == 0) {
            for (int i = 0; i < 4; ++i)
                t->RotateHarbourShips();
            stepDays = std::uint8_t(CWelt::CountTypeOneTowns());
        }
        stepTime = now + std::uint32_t(stepDays) * 256;
    }
    const std::uint8_t nation = t->GetNation();
    if (now < supplyTime || nation > 3)
        return PERIOD;
    SendSupplyConvoy(*t, nation);
    supplyTime = now + t->GetSupplyInterval();
    return PERIOD;
}

CKonvoi* CEventTownDaily::SendSupplyConvoy(CStadt& t, std::uint8_t nation)
{
    CRandom& random = g_Welt.GetRandom();
    const std::int64_t fass = FASS;
    std::int64_t a = 0;
    for (std::uint8_t g = 12; g <= 15; ++g)
        a += t.GetHomeTradeValue(g) + 1;
    a /= fass;
    std::int64_t q[19] = {};
    for (std::uint8_t g = 16; g <= 18; ++g) {
        q[g] = t.GetHomeTradeValue(g) / fass;
        if (q[g] < 1)
            q[g] = 1;
    }
    std::int64_t workers = 0;
    std::int64_t available = 0;
    for (const CStadt* other = g_Towns.GetFirst(); other != nullptr; other = g_Towns.GetNext(other->GetHandle())) {
        if (other->GetNation() == nation)
            workers += other->GetWorkersNeeded();
        else if ((other->GetFlags() & TOWN_PLAYER_TOWN) != 0)
            workers += other->GetWorkersNeeded() / 4;
        available += other->GetSettlersAvailable();
    }
    for (const CKonvoi* convoy = g_Convoys.GetFirst(); convoy != nullptr;
         convoy = g_Convoys.GetNext(convoy->GetHandle()))
        available += convoy->Goods[19];
    const CNation* n = g_Welt.GetNation(nation);
    const std::int64_t settlerBase = n != nullptr ? n->GetSettlerBase() : 0;
    std::int64_t settlers = (settlerBase / 1000) * (workers + 10) / (available + 10);
    std::int64_t count = (a + settlers) / 150;
    if (count < 1)
        count = 1;
    if (count > MAX_SHIPS)
        count = MAX_SHIPS;

    CKonvoi* convoy = nullptr;
    const MapPos home = t.GetPosition();
    const MapPos edge = PickMapEdgePos(home.x, home.y);
    auto attach = [&](std::uint8_t type) -> CSchiff* {
        const CSchiffHandle ship = CreateSchiff(CStadtHandle(), CHaendlerHandle(), type);
        if (ship.Resolve() == nullptr)
            return nullptr;
        if (convoy == nullptr) {
            convoy = CConvoyCreate::NewKonvoiAtSea(edge.x, edge.y, ship, CONVOY_TRANSPORT, nation);
            return convoy != nullptr ? ship.Resolve() : nullptr;
        }
        return convoy->AddShip(ship) ? ship.Resolve() : nullptr;
    };
    const std::uint32_t tradeChoices = nation == 0 ? 3 : 4;
    for (std::int64_t i = 0; i < count; ++i)
        attach(TRADE_TYPES[nation][random.Next(tradeChoices)]);
    std::int32_t crewSum = 0;
    std::int32_t cannonSum = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t type = ESCORT_TYPES[nation][random.Next(3)];
        CSchiff* ship = attach(type);
        if (ship == nullptr)
            continue;
        ship->SetBattleShip(true);
        crewSum += CBattleConst::Type(type).crew;
        cannonSum += CBattleConst::Type(type).guns;
    }
    if (convoy == nullptr)
        return nullptr;
    CConvoyCrew(*convoy).AddCrew(crewSum);
    CConvoyGoods goods(*convoy);
    goods.AddEquipment(5, std::int16_t(cannonSum));
    goods.AddEquipment(0, std::int16_t(crewSum));
    for (std::uint8_t kind : {4, 2, 3})
        goods.AddEquipment(kind, std::int16_t(20 * cannonSum));
    convoy->UpdateDerived();

    if ((t.GetFlags() & TOWN_LUXURY_SHORTAGE) == 0 && (n == nullptr || n->GetSupplySwitch() != 1)) {
        const std::int64_t player = OfficeOutput(true);
        const std::int64_t others = OfficeOutput(false);
        // Without output of other traders the ratio is taken as 0.
        const std::int64_t r = others != 0 ? (player << 16) / others : 0;
        const std::int64_t factor = 65536 + ((TOOLS_RISE * r) >> 16);
        std::int64_t amounts[4] = {q[16], q[17], (q[18] * factor + 32768) >> 16, settlers};
        const std::int64_t total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
        const std::int64_t space = goods.GetFreeSpace();
        if (space < total && total > 0)
            for (std::int64_t& v : amounts)
                v = v * (space > 0 ? space : 0) / total;
        for (int i = 0; i < 4; ++i)
            goods.AddGoods(std::uint8_t(16 + i), std::int16_t(amounts[i] > INT16_MAX ? INT16_MAX : amounts[i]));
    }
    RunReported([&] { convoy->StarteFahrtZu(t.GetHandle()); });
    return convoy;
}

void CreateTownDailyEvent(CStadtHandle town)
{
    CStadt* t = town.Resolve();
    if (t == nullptr)
        return;
    if (FindQueuedEvent<CEventTownDaily>([&](const CEventTownDaily& e) { return e.town == town; }) != nullptr)
        return;
    auto event = std::make_unique<CEventTownDaily>();
    event->town = town;
    const std::uint32_t now = g_Welt.GetTime();
    if ((t->GetTypeFlags() & CEventTownDaily::TYPE_SUPPLY) != 0) {
        event->stepTime = now + (std::uint32_t(town.GetSlotIndex()) * 256) / 21;
        event->supplyTime = now + t->GetSupplyInterval();
    }
    StartEvent(event, CEventTownDaily::StartTick(now, town.GetSlotIndex()));
}
