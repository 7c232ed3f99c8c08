// The town lookups of the sea map belong to the game's towns for the whole run of the program.
// A test that puts towns of its own on the map (the navigation tests' towns) hands the lookups
// back in its tear-down; one that forgets leaves a later test of the same process without a town
// found by its position: traders never enter a town, and a new game seats no tavern captains.
// After every test of this program a check compares the lookups with those the program started
// with, fails the test that left others behind and gives the next test the game's again.
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class CTownLookupsKept final : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override { m_game = NTownLocator::GetWalker(); }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (NTownLocator::GetWalker() == m_game)
            return;
        ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                      << " left town lookups of its own behind: its tear-down calls InstallTownLookups()";
        InstallTownLookups();
    }

private:
    NTownLocator::Walker m_game = nullptr;
};

const bool g_checkedAfterEveryTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CTownLookupsKept);
    return true;
}();

void NoTowns(NTownLocator::Visitor, void*)
{
}

TEST(TownLookupsKept, ATestThatLeavesOtherLookupsFailsAndTheNextGetsTheGamesAgain)
{
    ASSERT_TRUE(g_checkedAfterEveryTest);
    InstallTownLookups();
    CTownLookupsKept check;
    check.OnTestProgramStart(*::testing::UnitTest::GetInstance());
    const NTownLocator::Walker game = NTownLocator::GetWalker();
    ASSERT_NE(game, nullptr);
    const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
    // The game's lookups again, whatever the test did in between: nothing to say.
    NTownLocator::SetWalker(NoTowns);
    InstallTownLookups();
    check.OnTestEnd(self);
    EXPECT_EQ(NTownLocator::GetWalker(), game);
    // Another walker, or none at all, is the test's fault; the game's come back either way.
    for (const NTownLocator::Walker left : {NTownLocator::Walker(&NoTowns), NTownLocator::Walker(nullptr)}) {
        NTownLocator::SetWalker(left);
        EXPECT_NONFATAL_FAILURE(check.OnTestEnd(self), "left town lookups of its own behind");
        EXPECT_EQ(NTownLocator::GetWalker(), game);
    }
}

}  // namespace
