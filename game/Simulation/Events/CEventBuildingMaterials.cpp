/*
 * Supplies a construction with wood and bricks from its town's store. The create function checks
 * the house and queues the event for the next tick; Work checks everything again, because town and
 * house may have changed or gone by then. It ends once the goods are taken, or asks again after
 * RETRY ticks.
 */
#include "Simulation/Events/CEventBuildingMaterials.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

namespace {

constexpr std::uint8_t GOOD_WOOD = 2;
constexpr std::uint8_t GOOD_BRICKS = 3;
}  // namespace

bool CEventBuildingMaterials::NeedsMaterials(const CHouse& house)
{
    // The mask drops the low three bits: 0xd5 becomes 0xd0 and passes, 0xd8 stays 0xd8 and fails.
    return (house.GetKind() & 0xf8) == 0xd0 && !house.IsFinished();
}

std::uint32_t CEventBuildingMaterials::Work()
{
    CStadt* t = town.Resolve();
    if (t == nullptr)
        return 0;
    CHouse* house = t->GetHouseByHandle(building);
    if (house == nullptr || !NeedsMaterials(*house) || (t->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return 0;
    const SBuildingMaterials need = GetBuildingMaterials(house->GetKind());
    CGoods& goods = t->GetGoods();
    // Both stocks are checked before either is reduced, so a shortage of one never uses up the
    // other.
    if (goods.GetBarrels(GOOD_WOOD) >= need.wood && goods.GetBarrels(GOOD_BRICKS) >= need.bricks) {
        t->AlterGoodsAmount(GOOD_WOOD, std::int16_t(-need.wood));
        t->AlterGoodsAmount(GOOD_BRICKS, std::int16_t(-need.bricks));
        return 0;
    }
    house->MarkWaiting();
    t->SetFlags(TOWN_EXTRA_BUILDING_STOCK);
    return RETRY;
}

void CreateBuildingMaterialsEvent(CStadtHandle town, CGebaeudeHandle building)
{
    CStadt* t = town.Resolve();
    if (t == nullptr)
        return;
    const CHouse* house = t->GetHouseByHandle(building);
    if (house == nullptr || !CEventBuildingMaterials::NeedsMaterials(*house))
        return;
    auto event = std::make_unique<CEventBuildingMaterials>();
    event->town = town;
    event->building = building;
    StartEvent(event, g_Welt.GetTime() + 1);
}
