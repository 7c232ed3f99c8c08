#include "services/CQuestionStore.h"

#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class QuestionStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GameFlow.SetTimeSource([] { return 1000u; });
        g_GameFlow.Reset();
        GetQuestionStore().SetPopupFunction([this](const SQuestion& q) {
            shown.push_back(q.id);
            return true;
        });
    }
    void TearDown() override
    {
        GetQuestionStore().SetPopupFunction({});
        g_GameFlow.Reset();
        g_GameFlow.SetTimeSource({});
    }
    std::vector<std::uint32_t> shown;
};

}  // namespace

TEST_F(QuestionStore, HeadIsShownAtTheNextOpenAndTheNextAfterEachAnswer)
{
    CQuestionStore& store = GetQuestionStore();
    g_GameFlow.Start();
    EXPECT_EQ(store.Add(20, 0, 0, 0), 1u);  // ids start at 0
    EXPECT_EQ(store.Add(22, 0, 0, 0), 2u);
    // Posting only stops the game (it may happen inside a tick); the popup waits for the next open.
    EXPECT_FALSE(g_GameFlow.IsRunning());
    EXPECT_TRUE(shown.empty());
    store.Open();
    store.Open();
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(store.IsPopupOpen());
    store.OnJa();
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 1}));
    store.OnNein();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(g_GameFlow.IsRunning());
    // A button pressed after the queue was emptied does nothing.
    store.OnJa();
    EXPECT_TRUE(g_GameFlow.IsRunning());
}

TEST_F(QuestionStore, BlockKeepsEntriesAndTheNextId)
{
    CQuestionStore& store = GetQuestionStore();
    store.Add(20, 0x20001, 5, 6);
    store.Add(31, 0xd0002, 1, 0);  // battle end: p1 is the index of the battle's snapshot
    store.Add(35, 0x20003, 0x10004, 7);
    const auto bytes = WriteTwoPass([&](CMemStream& s) { store.Write(s); });
    EXPECT_EQ(bytes.size(), 8u + 3 * 17);
    store.Clear();
    CMemStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    store.Read(in, 1089);
    ASSERT_EQ(store.Count(), 3u);
    EXPECT_EQ(store.Entries()[1].type, 31);
    EXPECT_EQ(store.Entries()[1].p1, 1u);
    EXPECT_EQ(store.Entries()[2].id, 2u);
    EXPECT_FALSE(store.IsPopupOpen());
    EXPECT_EQ(store.Add(1, 0, 0, 0), 4u);
}
