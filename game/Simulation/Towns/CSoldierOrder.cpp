/*
 * Weighs an order of soldiers against the town's shortfall and the trader's balance, then pays it
 * as a donation. CanOffer judges the whole lot for the button, while CanOrder first lowers the lot
 * to the town's room, so an order can pass with fewer soldiers. Nothing is stored here: the calls
 * resolve their handles and read town and trader anew.
 */
#include "Simulation/Towns/CSoldierOrder.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

// The kind of gift that goes into the town's soldier fund.
constexpr std::uint8_t FUND_GIFT = 1;

// Below the balance, in 64 bits so that a large lot cannot wrap round.
bool BelowBalance(const CHaendler& trader, std::int32_t soldiers)
{
    return std::int64_t(CStadt::FUND_PLACE_GOLD) * soldiers < std::int64_t(trader.GetAccount().GetBalance());
}

}  // namespace

std::int32_t CSoldierOrder::CountSoldiers(CStadtHandle town, std::int32_t lot)
{
    const CStadt* t = town.Resolve();
    return t != nullptr ? std::max(0, std::min(lot, t->GetFundShortfall())) : 0;
}

bool CSoldierOrder::CanOffer(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot)
{
    const CStadt* t = town.Resolve();
    const CHaendler* h = trader.Resolve();
    if (t == nullptr || h == nullptr || lot < 1)
        return false;
    const std::int32_t room = t->GetFundShortfall();
    // With room for 7, the lot of 10 is offered and the lot of 100 is not; the balance must still
    // exceed the price of all 10.
    return room > 0 && (lot <= SMALL_LOT || room >= lot) && BelowBalance(*h, lot);
}

CSoldierOrder::EAnswer CSoldierOrder::CanOrder(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot)
{
    const CHaendler* h = trader.Resolve();
    if (town.Resolve() == nullptr || h == nullptr)
        return EAnswer::NoRoom;
    const std::int32_t soldiers = CountSoldiers(town, lot);
    // Without room the cost is 0, so a balance of 0 or less answers ShortOfMoney before NoRoom is
    // reached.
    if (!BelowBalance(*h, soldiers))
        return EAnswer::ShortOfMoney;
    if (soldiers < 1)
        return EAnswer::NoRoom;
    return h->CanDonateToTown(town, CStadt::FUND_PLACE_GOLD * soldiers, FUND_GIFT) ? EAnswer::Allowed
                                                                                   : EAnswer::Refused;
}

CSoldierOrder::EAnswer CSoldierOrder::Order(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot)
{
    const EAnswer answer = CanOrder(town, trader, lot);
    // The soldiers are counted before the gift changes the fund, so the price is the one CanOrder
    // allowed.
    if (answer == EAnswer::Allowed)
        trader.Resolve()->DonateToTown(town, CStadt::FUND_PLACE_GOLD * CountSoldiers(town, lot), FUND_GIFT);
    return answer;
}
