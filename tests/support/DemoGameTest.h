// A test on a new demo game: the demo texts loaded and the game flow made ready, put back and
// its questions left over cleared afterwards; the bytes the game saves, and save, load, save to
// the same bytes.
#pragma once

#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace NTestSupport {

class CDemoGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(texts.Loaded());
        PrepareDemoGameFlow();
    }
    void TearDown() override
    {
        GetQuestionStore().Clear();
        EndDemoGameFlow();
    }
    static std::vector<std::uint8_t> Bytes()
    {
        return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); });
    }
    // Both generators where reading a savegame leaves them (a savegame does not hold them): a
    // run of the live game from here and a run of its savegame draw the same numbers.
    static void PutGeneratorsWhereALoadDoes()
    {
        g_Welt.GetRandom() = CRandom();
        g_GameFlow.GetRandom() = CRandom();
    }
    // Save, load, save: the same bytes; the step is named with the first difference.
    static void RoundTrip(const char* step)
    {
        const std::vector<std::uint8_t> first = Bytes();
        {
            CMemStream in(first.data(), std::uint32_t(first.size()));
            g_GameFlow.ReadGame(in, {});
        }
        const std::vector<std::uint8_t> second = Bytes();
        std::size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        ASSERT_EQ(second.size(), first.size()) << step;
        EXPECT_EQ(at, first.size()) << step << ": first difference at " << at;
    }
    CDemoTexts texts;
};

}  // namespace NTestSupport
