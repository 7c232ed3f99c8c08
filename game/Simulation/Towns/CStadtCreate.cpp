#include "Simulation/Towns/CStadtCreate.h"

#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

#include <algorithm>
#include <cstdio>

CStadtCreate::SStartOrder CStadtCreate::ReadStartOrder(const NVelLib::CIniFile& ini)
{
    SStartOrder order;
    for (unsigned k = 0; k < 3; ++k) {
        char key[8];
        std::snprintf(key, sizeof key, "Liste%u", k + 1);
        // Kept as a byte, then within 1 and 60: longer lists would read past the order list and
        // a length of 0 would never end a pass.
        const auto length = static_cast<uint8_t>(ini.GetPrivateProfileIntA("Listen", key, 60));
        order.lengths[k] = std::clamp<uint8_t>(length, 1, kOrderLength);
    }
    for (unsigned p = 0; p < kOrderLength; ++p) {
        char key[12];
        std::snprintf(key, sizeof key, "Stadt%u", p);
        order.towns[p] = static_cast<uint8_t>(ini.GetPrivateProfileIntA("Staedte", key, 0));
    }
    return order;
}

unsigned CStadtCreate::StartSitesPerGood(uint32_t sizeValue)
{
    return (std::max<uint32_t>(sizeValue, 6000) + 1200) / 2400;
}

void CStadtCreate::DistributeStartSites(CTownDataList& towns, const SStartOrder& order, unsigned n)
{
    for (uint8_t g = 0; g < NProduction::kWorkshopGoods; ++g) {
        unsigned left = n, phase = 0, pos = 0, found = 0;
        while (left > 0) {
            const uint8_t t = order.towns[pos];
            for (unsigned i = 0; i < 5; ++i) {
                if (towns.GetWare(t, i) == g) {
                    towns.AddStartSite(t, i);
                    --left;
                    ++found;
                    break;
                }
            }
            ++pos;
            if (pos >= order.lengths[phase]) {
                if (found == 0)
                    break;  // a whole pass placed nothing: no listed town makes the good
                if (found > left && phase < 2)
                    ++phase;
                pos = 0;
                found = 0;
            }
        }
    }
}
