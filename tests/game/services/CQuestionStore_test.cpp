#include "services/CQuestionStore.h"

#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "services/IQuestionBattles.h"
#include "services/IQuestionDisplay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

namespace {

// Stand-ins for the display and the battles, recording what the queue asks of them.
struct SSeams final : IQuestionDisplay, IQuestionBattles {
    void CloseShown() override { ++closed; }
    bool KeepsShownPopup() const override { return keeps; }
    std::optional<int> FirstChoice() const override { return first; }
    bool Exists(std::uint32_t battle) const override { return battle == live; }
    bool Answer(std::uint32_t battle, std::int32_t choice) override
    {
        answers.emplace_back(battle, choice);
        return battle == live;
    }
    int closed = 0;
    bool keeps = true;
    std::optional<int> first;
    std::uint32_t live = 0;
    std::vector<std::pair<std::uint32_t, std::int32_t>> answers;
};

// The stand-ins connected while it lives, the sides connected before given back after.
class CConnectedSeams {
public:
    explicit CConnectedSeams(SSeams& seams) : m_display(QuestionDisplay()), m_battles(QuestionBattles())
    {
        ConnectQuestionDisplay(&seams);
        ConnectQuestionBattles(&seams);
    }
    ~CConnectedSeams()
    {
        GetQuestionStore().Clear();
        ConnectQuestionDisplay(&m_display);
        ConnectQuestionBattles(&m_battles);
    }
    CConnectedSeams(const CConnectedSeams&) = delete;
    CConnectedSeams& operator=(const CConnectedSeams&) = delete;

private:
    IQuestionDisplay& m_display;
    IQuestionBattles& m_battles;
};

}  // namespace

// Each step of the queue reaches the display and the battles it should, with the figures it
// should: the battle of the head, the window's own choice for the first answer only, a close of
// what shows the head whenever the head goes, and a kept popup only while the display keeps it.
TEST_F(QuestionStore, EachStepReachesTheDisplayAndTheBattlesWithItsFigures)
{
    struct SCase {
        std::string step;
        std::optional<int> first;
        std::vector<std::pair<std::uint32_t, std::int32_t>> answers;
        int closed;
    };
    // Type 0 (an encounter): the first button fights (1), the second evades (0).
    const SCase cases[] = {
        {"first", std::nullopt, {{0xd0001, 1}}, 1},
        {"first", 9, {{0xd0001, 9}}, 1},
        {"second", 9, {{0xd0001, 0}}, 1},
        {"third", std::nullopt, {}, 1},
        {"clear", std::nullopt, {}, 1},
    };
    for (const SCase& c : cases) {
        SSeams seams;
        seams.live = 0xd0001;
        seams.first = c.first;
        const CConnectedSeams connected(seams);
        CQuestionStore& store = GetQuestionStore();
        store.Add(0, 0xd0001, 1, 0);
        store.Open();
        ASSERT_TRUE(store.IsPopupOpen()) << c.step;
        if (c.step == "first")
            store.OnJa();
        else if (c.step == "second")
            store.OnNein();
        else if (c.step == "third")
            store.OnThird();
        else
            store.Clear();
        EXPECT_EQ(seams.answers, c.answers) << c.step;
        EXPECT_EQ(seams.closed, c.closed) << c.step;
        EXPECT_EQ(store.Count(), 0u) << c.step;
    }
    // A head whose battle is gone is dropped unshown; a kept state's popup stays open only while
    // the display still shows it.
    SSeams seams;
    const CConnectedSeams connected(seams);
    CQuestionStore& store = GetQuestionStore();
    const std::size_t shownBefore = shown.size();
    store.Add(0, 0xd0002, 1, 0);
    store.Open();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(shown.size(), shownBefore);
    store.Add(20, 0, 0, 0);
    store.Open();
    const CQuestionStore::SState kept = store.GetState();
    ASSERT_TRUE(kept.popupOpen);
    for (const bool keeps : {true, false}) {
        seams.keeps = keeps;
        store.SetState(kept);
        EXPECT_EQ(store.IsPopupOpen(), keeps);
    }
}
