#include "Simulation/Events/CEventTownGoods.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>

std::uint32_t CEventTownGoods::Work()
{
    // A town that is gone, a good of 19 or more or an index above 3 can never move goods: the
    // event ends instead of throwing or running for ever.
    CStadt* t = town.Resolve();
    if (t == nullptr) {
        NOrvane::Log().Write(1, "CEventTownGoods: the town is gone, the adjustment ends\n");
        return 0;
    }
    if (good >= 19 || thresholdIndex > 3)
        return 0;
    // The step is the whole gap in barrels, cut to what remains of the amount.
    const std::int32_t stock = t->GetGoods().GetBarrels(good);
    const std::int32_t threshold = t->GetLimitBarrels(good, thresholdIndex);
    std::int32_t step = 0;
    if (amount > 0 && stock < threshold)
        step = std::min({threshold - stock, amount, std::int32_t(INT16_MAX)});
    else if (amount < 0 && stock > threshold)
        step = -std::min({stock - threshold, -amount, std::int32_t(INT16_MAX)});
    if (step != 0) {
        t->AlterGoodsAmount(good, std::int16_t(step));
        amount -= step;
    }
    return amount != 0 ? PERIOD : 0;
}

void CreateTownGoodsEvent(CEventHandle& out, CStadtHandle town, std::uint8_t good, std::int32_t amount,
                          std::uint8_t thresholdIndex)
{
    std::unique_ptr<CEventTownGoods> event(new (std::nothrow) CEventTownGoods());
    if (event == nullptr)
        throw NOrvane::CException(0, "Could not create EventTownGoods");
    event->town = town;
    event->good = good;
    event->amount = amount;
    event->thresholdIndex = thresholdIndex;
    out = StartEvent(event, g_Welt.GetTime() + 10);
}
