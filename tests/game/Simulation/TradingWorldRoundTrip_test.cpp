// Saving and loading a world with offices, enterprises, captains and a laden convoy changes
// nothing: save, load and save again give the same bytes.
#include "support/TradingWorld.h"

#include <gtest/gtest.h>

TEST(TradingWorld, SaveLoadSaveIsByteIdentical)
{
    NSimFixtures::BuildTradingWorld();
    const std::vector<std::uint8_t> first = NSimFixtures::SaveWorldAndEvents();
    NSimFixtures::Reset();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    EXPECT_EQ(in.GetPosition(), first.size());

    const CKonvoi* convoy = g_Convoys.GetFirst();
    ASSERT_NE(convoy, nullptr);
    EXPECT_EQ(convoy->Goods[2], 30);
    ASSERT_NE(convoy->GetCaptain(), nullptr);
    EXPECT_EQ(convoy->GetCaptain()->LastName, 17);
    const CKontor* office = g_Kontors.Get(g_Towns.GetFirst()->GetFirstKontorHandle());
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->GetRoundedGoodsValue(3), 23);
    EXPECT_TRUE(office->IsTradeFlagSet(1, 5));

    EXPECT_EQ(NSimFixtures::SaveWorldAndEvents(), first);
    NSimFixtures::Reset();
}
