/*
 * Decides and carries out ship deals between a trader and a town's yard. Each deal first runs its
 * check, which resolves the handles, fetches the town's price and answers. CarryOut then runs the
 * trader's own step only on Allowed and judges the result by who owns the ship afterwards. The
 * price passes by reference from check to step, so both work with the same figure.
 */
#include "Simulation/Convoys/CShipTrade.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"

namespace {

// The town's side of a deal: in the player's own town the yard deals with him whatever he has
// done; elsewhere it turns away a trader barred from the town or below reputation level 1 with
// its nation.
bool OwnTown(const CStadt& town, CHaendlerHandle trader)
{
    // Both halves are needed: another trader dealing in the player's town still has to pass
    // TownDeals.
    return (town.GetFlags() & TOWN_PLAYER_TOWN) != 0 && trader == GetPlayerHandle();
}

bool TownDeals(const CStadt& town, const CHaendler& trader)
{
    return !trader.HasConvoyReadyInTown(town.GetHandle()) && trader.GetRepLevel(town.GetNation()) >= 1;
}

// The doing of an order once its check has answered: the trader's own step, then whether the
// ship changed hands as it should have (to the trader when buying, away when selling).
template <class Step>
CShipTrade::EAnswer CarryOut(CShipTrade::EAnswer answer, CHaendlerHandle trader, CSchiffHandle ship, bool toTrader,
                             Step step)
{
    // Allowed is the precondition for the step: it means the check has already resolved the trader
    // and the ship as in use.
    if (answer != CShipTrade::EAnswer::Allowed)
        return answer;
    step(*trader.Resolve());
    // The ship is resolved anew because the step may have changed it. Buying passes toTrader true
    // and needs the trader as owner; selling passes false and needs any other owner.
    return (ship.Resolve()->GetOwner() == trader) == toTrader ? CShipTrade::EAnswer::Allowed
                                                              : CShipTrade::EAnswer::Refused;
}

}  // namespace

CShipTrade::EAnswer CShipTrade::CanBuyShip(CStadtHandle townHandle, CSchiffHandle shipHandle,
                                           CHaendlerHandle buyerHandle, std::int32_t& price)
{
    // Set before any test, so a refusal that comes before the town is asked leaves -1. A later
    // refusal, such as one for lack of money, leaves the town's real price with the caller.
    price = -1;
    CStadt* town = townHandle.Resolve();
    const CHaendler* buyer = buyerHandle.Resolve();
    const CSchiff* ship = shipHandle.Resolve();
    if (town == nullptr || buyer == nullptr || !buyer->IsInUse() || ship == nullptr || !ship->IsInUse() ||
        !NConvoyRules::InList(town->GetPlaceLists().ShipsForSale, shipHandle))
        return EAnswer::Refused;
    price = town->GetShipBuyPrice(shipHandle, buyerHandle);
    if (price < 0)
        return EAnswer::Refused;
    // Strictly greater: with a price of 5000, a balance of 5000 fails and 5001 passes.
    const bool affordable = std::int64_t(buyer->GetAccount().GetBalance()) > std::int64_t(price);
    // Only this branch tells lack of money apart; elsewhere it merges with the town's other
    // reasons into Refused.
    if (OwnTown(*town, buyerHandle))
        return affordable ? EAnswer::Allowed : EAnswer::ShortOfMoney;
    return affordable && TownDeals(*town, *buyer) ? EAnswer::Allowed : EAnswer::Refused;
}

CShipTrade::EAnswer CShipTrade::BuyShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle buyer,
                                        std::int32_t& price)
{
    // The check is finished before CarryOut's body starts, and the lambda holds price by
    // reference, so the step reads the value the check has just stored.
    return CarryOut(CanBuyShip(town, ship, buyer, price), buyer, ship, true,
                    [&](CHaendler& trader) { trader.BuyShip(town, ship, price); });
}

CShipTrade::EAnswer CShipTrade::CanSellShip(CStadtHandle townHandle, CSchiffHandle shipHandle,
                                            CHaendlerHandle sellerHandle, std::int32_t& price)
{
    price = -1;
    const CStadt* town = townHandle.Resolve();
    const CHaendler* seller = sellerHandle.Resolve();
    const CSchiff* ship = shipHandle.Resolve();
    // A ship in SHIPSTATE_TOWNREP fails the state test even when it lies in this very town.
    if (town == nullptr || seller == nullptr || !seller->IsInUse() || ship == nullptr || !ship->IsInUse() ||
        !(ship->GetOwner() == sellerHandle) || ship->GetState() != SHIPSTATE_TOWN ||
        !(ship->GetTownOrConvoyPos() == townHandle))
        return EAnswer::Refused;
    price = town->GetShipSellPrice(shipHandle, sellerHandle);
    if (price < 0)
        return EAnswer::Refused;
    return OwnTown(*town, sellerHandle) || TownDeals(*town, *seller) ? EAnswer::Allowed : EAnswer::Refused;
}

CShipTrade::EAnswer CShipTrade::SellShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle seller,
                                         std::int32_t& price)
{
    return CarryOut(CanSellShip(town, ship, seller, price), seller, ship, false,
                    [&](CHaendler& trader) { trader.SellShip(town, ship, price); });
}
