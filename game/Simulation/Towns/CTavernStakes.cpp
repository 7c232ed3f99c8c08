/*
 * Books the stakes and winnings of the tavern's card game twice, once on the trader's account and
 * once, with the opposite sign, on the town's gambling balance. Reads and changes of that balance
 * go through one helper that first drops an outdated value, so CanStartGame judges the tavern by
 * its recent losses only.
 */
#include "Simulation/Towns/CTavernStakes.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

namespace {

// The town with its balance set back to 0 when three days have passed since its last change.
CStadt* FreshTown(CStadtHandle town)
{
    CStadt* t = town.GetTypeId() == CStadtHandle::TYPE_ID ? town.Resolve() : nullptr;
    if (t != nullptr && g_Welt.GetTime() - t->GetGamblingDate() >= CTavernStakes::BALANCE_RESET_TICKS)
        t->SetGambling(t->GetGamblingDate(), 0);
    return t;
}

// The outdated balance is dropped before the amount is added, and the new date restarts the three
// days, so steady play keeps the balance alive.
void AddTavernBalance(CStadtHandle town, std::int32_t amount)
{
    if (CStadt* t = FreshTown(town))
        t->SetGambling(g_Welt.GetTime(), CTraderAccount::SaturatedAdd(t->GetGamblingBalance(), amount));
}

void Book(CHaendlerHandle trader, std::int32_t amount)
{
    if (CHaendler* t = trader.Resolve())
        t->GetAccount().AddMoney(amount, NBooking::CardGame);
}

}  // namespace

std::int32_t GetTavernBalance(CStadtHandle town)
{
    const CStadt* t = FreshTown(town);
    return t != nullptr ? t->GetGamblingBalance() : 0;
}

std::int32_t CTavernStakes::StakeUnit(CHaendlerHandle trader)
{
    const CHaendler* t = trader.Resolve();
    const int rank = t != nullptr ? t->GetRank() : 0;
    if (rank <= 2)
        return 1000;
    if (rank <= 5)
        return 2000;
    if (rank <= 8)
        return 5000;
    if (rank <= 11)
        return 10000;
    return 20000;
}

CTavernStakes::EStart CTavernStakes::CanStartGame(CStadtHandle town, CHaendlerHandle trader)
{
    // At rank 4 the unit is 2000, so the tavern closes at a balance of -10000 or lower. This is
    // tested first, so a trader without money also gets TavernClosed there.
    if (GetTavernBalance(town) <= -MAX_UNITS * StakeUnit(trader))
        return EStart::TavernClosed;
    const CHaendler* t = trader.Resolve();
    return t != nullptr && t->GetAccount().GetBalance() > 0 ? EStart::Allowed : EStart::NoMoney;
}

bool CTavernStakes::CanStake(CHaendlerHandle trader, std::int32_t stake)
{
    return stake > 0 && stake <= MAX_UNITS * StakeUnit(trader);
}

bool CTavernStakes::PlaceStake(CStadtHandle town, CHaendlerHandle trader, std::int32_t stake)
{
    if (!CanStake(trader, stake))
        return false;
    Book(trader, -stake);
    AddTavernBalance(town, stake);
    return true;
}

void CTavernStakes::PayWinnings(CStadtHandle town, CHaendlerHandle trader, std::int32_t pot)
{
    // With a stake of 2000 already paid in, a pot of 4000 leaves the tavern 2000 down.
    Book(trader, pot);
    AddTavernBalance(town, -pot);
}

void CTavernStakes::ReturnStake(CHaendlerHandle trader, std::int32_t stake)
{
    Book(trader, stake);
}
