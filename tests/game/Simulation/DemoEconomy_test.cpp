#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CNewGameSettings.h"
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint8_t WORKSHOP_GOODS = 16;
constexpr std::uint32_t TICKS_PER_DAY = 256;

class DemoEconomy : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GameFlow.Reset();
        GetNewGameSettings() = CNewGameSettings{};
        g_GameFlow.preRunLength = 0;
        g_GameFlow.StartNewGame();
    }
    void TearDown() override
    {
        g_GameFlow.preRunLength = CGameFlow::DEFAULT_PRE_RUN;
        g_GameFlow.Reset();
    }

    NTestSupport::CDataFolder data;
};

}  // namespace

// A new demo game: the start workshops of every workshop good make at most a tenth more than the
// towns use of it (their people and the workshops that need it as raw material). Workshops that
// make more than is used stand idle in their full towns and shed their workers, and the nations
// build no more workshops, nor jobs, while the output is not short. The home countries' supply
// convoys bring half as much again of spices, wine and tools as the towns use, for what the
// pirates take.
TEST_F(DemoEconomy, TheStartWorkshopsMakeLittleMoreThanTheTownsUseAndTheHomeCountriesBringMore)
{
    std::int64_t made[WORKSHOP_GOODS] = {};
    std::int64_t used[GOOD_SETTLERS] = {};
    std::int64_t brought[GOOD_SETTLERS] = {};
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            used[g] += t->GetDailyConsumptionOf(g);
        if ((t->GetTypeFlags() & 0x1) != 0 && t->GetSupplyInterval() != 0)
            for (std::uint8_t g = 16; g < GOOD_SETTLERS; ++g)
                brought[g] += std::int64_t(t->GetHomeTradeValue(g)) * TICKS_PER_DAY / t->GetSupplyInterval();
    }
    for (const CKontor* o = g_Kontors.GetFirst(); o != nullptr; o = g_Kontors.GetNext(o->GetHandle()))
        for (const CGewerbe* w = o->GetEnterprises().GetFirst(); w != nullptr; w = w->GetNext()) {
            std::uint8_t raw = 20;
            std::int32_t rawUnits = 0;
            const std::int32_t amount = w->GetDailyAmount(raw, rawUnits, true, true, false);
            if (w->GetKind() < WORKSHOP_GOODS)
                made[w->GetKind()] += amount;
            if (raw < GOOD_SETTLERS)
                used[raw] += rawUnits;
        }
    for (std::uint8_t g = 0; g < WORKSHOP_GOODS; ++g) {
        ASSERT_GT(made[g], 0) << "good " << int(g);
        EXPECT_LE(made[g] * 10, used[g] * 11) << "good " << int(g) << ": made " << made[g] << ", used " << used[g];
    }
    for (std::uint8_t g = 16; g < GOOD_SETTLERS; ++g)
        EXPECT_GE(brought[g] * 2, used[g] * 3)
            << "good " << int(g) << ": brought " << brought[g] << " a day, used " << used[g];
}
