/*
 * Works out whether the player may build a type in a town and what it would cost him. Check first
 * settles the permission code from licence, office and town flags, then compares the needed goods
 * with the player's stock, prices the rest at the town's market and finally tests his balance
 * against GetTotal. The shortage bits are joined to the permission code, so a refused building
 * still gets its amounts and prices unless Check returns early.
 */
#include "Simulation/Towns/CBuildCost.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

using namespace NBuildings;

std::uint8_t GetPlayerRepLevel(unsigned nation)
{
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    if (player == nullptr)
        return 0;
    // The reputation holds its whole part above 16 fraction bits. A whole value of 60 gives 60 /
    // 25 = 2, 100 gives 4 and is clamped to 3, and negative values end at 0.
    const std::int32_t whole = player->GetReputation(nation) >> 16;
    return std::uint8_t(std::clamp(whole / 25, 0, 3));
}

void CBuildCost::Check(CStadtHandle townHandle, std::uint8_t t)
{
    type = t;
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    CStadt* town = g_Towns.Get(townHandle);
    if (player == nullptr || town == nullptr || t > 31) {
        // An early return sets only type and result; the amounts and prices keep what they held
        // before, so they must not be read as belonging to this type.
        result = 1;
        return;
    }
    const CKontor* office = FindKontor(player->GetHandle(), townHandle);
    const bool licence = town->HasLicence();
    const bool own = (town->GetFlags() & TOWN_PLAYER_TOWN) != 0;
    const std::uint32_t flags = town->GetFlags();
    std::uint8_t r = 0;
    if (t < 16) {
        // Later tests overwrite earlier ones, so the order sets the priority: a missing licence
        // (2) hides a missing office (4), which hides a good the town cannot produce (16).
        if ((town->GetProductionMask() >> t & 1) == 0)
            r = 16;
        if (office == nullptr)
            r = 4;
        if (!licence)
            r = 2;
    } else if (IsHouse(t) || t == TYPE_SQUARE || t == TYPE_TREE) {
        if (office == nullptr)
            r = 4;
        if (!licence)
            r = 2;
    } else if (t == TYPE_WAREHOUSE) {
        if (!licence)
            r = 2;
        else if (own)
            r = 8;
    } else if (t == TYPE_MARKET) {
        result = 1;
        return;
    } else {
        if (t == TYPE_SCHOOL && (flags & TOWN_SCHOOL_PLACED) != 0)
            r = 8;
        if (t == TYPE_HOSPITAL && (flags & TOWN_HOSPITAL_PLACED) != 0)
            r = 8;
        if (t == TYPE_TOWER) {
            if (!own) {
                result = 16;
                return;
            }
            if (town->GetHouseList().towers >= 10)
                r = 8;
        }
        if (t >= TYPE_TAVERN && t <= TYPE_CHURCH) {
            const std::uint32_t placed = t == TYPE_TAVERN
                                             ? TOWN_TAVERN_PLACED
                                             : (t == TYPE_SHIPYARD ? TOWN_SHIPYARD_PLACED : TOWN_CHURCH_PLACED);
            if ((flags & placed) != 0)
                r = 8;
            // Joined rather than assigned: a tavern already placed in a town that is not the
            // player's gives 8 + 16 = 24, unless the licence or office test below replaces it.
            if (!own)
                r |= 16;
        }
        if (!licence)
            r = 2;
        // Tested after the licence here, so without both the code is 4, while the production and
        // house branches give 2.
        if (office == nullptr)
            r = 4;
    }
    const SBuildingGoods& g = Table();
    woodNeeded = g.wood[t];
    bricksNeeded = g.bricks[t];
    baseCost = g.cost[t];
    days = g.days[t];
    // The office's stock counts only with a warehouse, finished or not, or in the player's own
    // town. Otherwise the goods of all his docked convoys in this town are added up.
    if (office != nullptr &&
        (office->GetLink().warehouses != 0 || office->GetLink().warehousesUnfinished != 0 || own)) {
        woodOwn = office->GetGoods().GetBarrels(2);
        bricksOwn = office->GetGoods().GetBarrels(3);
        fromConvoys = 0;
    } else {
        std::int32_t wood = 0, bricks = 0;
        for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
            if (k->GetOwnerTrader() == player->GetHandle() && k->State == 2 && k->Town == townHandle) {
                // A negative amount counts as 0, so it cannot reduce what another convoy brings.
                wood += std::max<std::int16_t>(k->Goods[2], 0);
                bricks += std::max<std::int16_t>(k->Goods[3], 0);
            }
        woodOwn = std::uint16_t(std::min(wood, 0xffff));
        bricksOwn = std::uint16_t(std::min(bricks, 0xffff));
        fromConvoys = 1;
    }
    woodToBuy = std::uint16_t(woodNeeded > woodOwn ? woodNeeded - woodOwn : 0);
    bricksToBuy = std::uint16_t(bricksNeeded > bricksOwn ? bricksNeeded - bricksOwn : 0);
    // Only what the market holds is bought and priced. With 30 needed, 12 owned and 10 on the
    // market, woodToBuy falls from 18 to 10 and bit 32 is set, so the total then covers less than
    // the whole building.
    if (town->GetGoods().GetBarrels(2) < woodToBuy) {
        woodToBuy = town->GetGoods().GetBarrels(2);
        r |= 32;
    }
    if (town->GetGoods().GetBarrels(3) < bricksToBuy) {
        bricksToBuy = town->GetGoods().GetBarrels(3);
        r |= 64;
    }
    woodPrice = woodToBuy > 0 ? CTradePrice::GetBuyPrice(2, townHandle, std::int16_t(woodToBuy), player->GetHandle(),
                                                         CConvoyHandle())
                              : 0;
    bricksPrice = bricksToBuy > 0 ? CTradePrice::GetBuyPrice(3, townHandle, std::int16_t(bricksToBuy),
                                                             player->GetHandle(), CConvoyHandle())
                                  : 0;
    // Must follow both prices, since GetTotal adds them up. A balance equal to the total is
    // enough.
    if (player->GetAccount().GetBalance() < GetTotal())
        r |= 128;
    result = r;
}
