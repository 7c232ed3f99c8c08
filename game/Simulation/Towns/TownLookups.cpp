// How the other parts of the world find the towns: the sea map's and the convoys' walk over the
// towns with their positions, the town at a position or of a handle, a town's place lists and
// trade-convoy list, and the markets, stocks and traders' balances the price rules read. All of
// it is installed when the program starts (InstallTownLookups, declared with the town, puts the
// lookups back for tests that installed their own).
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

namespace {
void WalkTowns(NTownLocator::Visitor visit, void* context)
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        if (!visit(context, {town->GetHandle(), town->GetPosition()}))
            return;
}

// The finders answer as WalkTowns would: the first town of the used-slot walk at a position, and
// the town a handle names when that town is in use.
bool TownAt(MapPos pos, NTownLocator::STown& out)
{
    const CStadtHandle handle = CWelt::FindTownAtPos(pos);
    if (handle.IsEmpty())
        return false;
    out = {handle, pos};
    return true;
}

bool TownOf(CStadtHandle handle, NTownLocator::STown& out)
{
    const CStadt* town = g_Towns.Get(handle);
    if (town == nullptr || town->GetHandle().GetValue() != handle.GetValue())
        return false;
    out = {handle, town->GetPosition()};
    return true;
}

STownLists ListsOfTown(CStadtHandle handle)
{
    CStadt* town = g_Towns.Get(handle);
    if (town == nullptr)
        return {};
    return {&town->GetPlaceLists(), &town->GetIncomingConvoys()};
}

const bool g_lookups = (InstallTownLookups(), true);
}  // namespace

void InstallTownLookups()
{
    NTownLocator::SetWalker(WalkTowns);
    NTownLocator::SetFinders(TownAt, TownOf);
    SetTownListsLookup(ListsOfTown);
}

namespace {
// The price model reads the towns through the town store.
void FillMarket(const CStadt& town, uint8_t good, CFixed16 traderFactor, CTradePrice::SMarket& out)
{
    const CGoods& goods = town.GetGoods();
    out.stock = goods.GetUnits(good);
    for (uint8_t i = 0; i < 4; ++i)
        out.t[i] = town.GetThreshold(good, i);
    out.population = town.GetPopulation();
    const uint32_t transit = town.GetInTransit(good) / static_cast<uint32_t>(FASS);
    out.transitBarrels = static_cast<int16_t>(transit > 32767 ? 32767 : transit);
    out.dailyConsumption = town.GetDailyConsumptionOf(good);
    out.dailyProduction = goods.GetDailyProduction(good);
    out.dailyRawMaterials = goods.GetDailyRawMaterials(good);
    for (uint8_t k = 0; k < WEAPAMMO_COUNT; ++k)
        out.weapAmmo[k] = goods.GetWeapAmmo(k);
    out.nation = town.GetNation();
    out.traderFactor = traderFactor;
}

bool ReadTownMarket(CStadtHandle handle, uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                    CTradePrice::SMarket& out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    FillMarket(*town, good, CFixed16::FromRaw(town->GetTraderPriceFactor(trader, convoy)), out);
    return true;
}

bool ReadTownGood(CStadtHandle handle, uint8_t good, CFixed16 traderFactor, CTradePrice::SMarket& out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    FillMarket(*town, good, traderFactor, out);
    return true;
}

bool ReadTownGoods(CStadtHandle handle, CHaendlerHandle trader, CConvoyHandle convoy, CTradePrice::SMarket* out)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    const CFixed16 factor = CFixed16::FromRaw(town->GetTraderPriceFactor(trader, convoy));
    for (uint8_t g = 0; g < GOOD_SETTLERS; ++g)
        FillMarket(*town, g, factor, out[g]);
    return true;
}

bool ReadTownStocks(CStadtHandle handle, int32_t* stock, int32_t* threshold1)
{
    const CStadt* town = handle.Resolve();
    if (town == nullptr)
        return false;
    const CGoods& goods = town->GetGoods();
    for (uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
        stock[g] = goods.GetUnits(g);
        threshold1[g] = town->GetThreshold(g, 1);
    }
    return true;
}

bool ReadTraderBalance(CHaendlerHandle handle, int32_t& balance)
{
    const CHaendler* trader = handle.Resolve();
    if (trader == nullptr || !trader->IsInUse())
        return false;
    balance = trader->GetAccount().GetBalance();
    return true;
}

void ForEachTown(void (*visit)(CStadtHandle town, void* context), void* context)
{
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr;) {
        CStadt* next = g_Towns.GetNext(town->GetHandle());
        visit(town->GetHandle(), context);
        town = next;
    }
}

const bool g_marketSource = (CTradePrice::SetSource({ReadTownMarket, ReadTraderBalance, ForEachTown, ReadTownGoods,
                                                     ReadTownGood, ReadTownStocks}),
                             true);
}  // namespace
