// The demo data set's missions in a headless game: the new game runs its start script, the
// missions offer themselves through popups, the player takes them, and within a few game months
// the harbour watch is carried out, the delivery runs out and the news is read. A game saved with
// the missions running loads and saves again to the same bytes.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "app/CQuestionPopups.h"
#include "app/CQuestionStore.h"
#include "support/DemoTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class DemoMissions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(texts.Loaded());
        g_GameFlow.Reset();
        GetNewGameSettings() = CNewGameSettings{};
        g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });
        popups.Install(GetQuestionStore());
    }
    void TearDown() override
    {
        GetQuestionStore().SetPopupFunction({});
        GetQuestionStore().SetAnswerFunction({});
        g_GameFlow.SetTimeSource({});
        g_GameFlow.Reset();
    }
    static std::vector<std::uint8_t> Bytes()
    {
        return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); });
    }
    // The missions running, without the tavern captains' ones (they keep their towns for good).
    std::set<std::string> Running() const
    {
        std::set<std::string> names;
        const CMissionHandler& h = GetMissionHandler();
        for (const CMission* m = h.GetFirst(); m != nullptr; m = h.GetNext(m))
            if (m->GetScriptName() != "DemoTavernCaptain")
                names.insert(m->GetScriptName());
        return names;
    }
    // The towns whose tavern captain the demo placed, one each; every one holds its captain (or
    // he was hired meanwhile).
    static std::set<std::uint32_t> CaptainTowns()
    {
        std::set<std::uint32_t> towns;
        const CMissionHandler& h = GetMissionHandler();
        for (const CMission* m = h.GetFirst(); m != nullptr; m = h.GetNext(m)) {
            if (m->GetScriptName() != "DemoTavernCaptain")
                continue;
            lua_State* L = MissionScriptContext().State();
            CLuaStackGuard guard(L);
            const int t = m->PushInstanceTable();
            lua_getfield(L, t, "TOWN");
            const std::uint32_t town = std::uint32_t(lua_tointeger(L, -1));
            EXPECT_TRUE(towns.insert(town).second) << "two captains' missions in town " << town;
        }
        return towns;
    }
    // Answers every mission popup waiting with its first button, keeping what it showed.
    void AnswerPopups()
    {
        CQuestionStore& store = GetQuestionStore();
        for (int guard = 0; guard < 10 && store.Head() != nullptr; ++guard) {
            const SQuestion q = *store.Head();
            const SPopup shown = popups.Build(q);
            headers.push_back(shown.header);
            bodies.push_back(shown.text);
            store.Open();
            store.OnJa();
        }
    }
    void RunDays(std::uint32_t days)
    {
        for (std::uint32_t d = 0; d < days; ++d) {
            for (std::uint32_t t = 0; t < 256; ++t)
                ASSERT_NO_THROW(g_GameFlow.Tick(t % 8 == 7));
            AnswerPopups();
        }
    }
    NTestSupport::CDemoTexts texts;
    CQuestionPopups popups;
    std::vector<std::string> headers, bodies;
};

TEST_F(DemoMissions, ANewGameStartsItsMissionsAndTheyEndWithinAFewMonths)
{
    g_GameFlow.StartNewGame();
    EXPECT_EQ(CMission::GetScriptPath(), "lua/config/default/");
    EXPECT_EQ(Running(), (std::set<std::string>{"DemoDelivery", "DemoHarbourWatch", "DemoNews"}));
    // The traders' first visits during the run-up seated captains for hire in the taverns.
    const std::set<std::uint32_t> seated = CaptainTowns();
    EXPECT_GE(seated.size(), 10u);
    for (const std::uint32_t town : seated) {
        const CStadt* t = g_Towns.Get(CStadtHandle(town));
        ASSERT_NE(t, nullptr) << town;
        EXPECT_NE(t->FindNPCOfType(12), nullptr) << town;
    }
    // The delivery offers itself at once, with its texts filled in.
    ASSERT_NE(GetQuestionStore().Head(), nullptr);
    AnswerPopups();
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers[0], "An order for cloth");
    EXPECT_NE(bodies[0].find("Sell 20 barrels"), std::string::npos) << bodies[0];
    for (const CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m)) {
        if (m->GetScriptName() == "DemoDelivery") {
            EXPECT_EQ(m->GetState(), CMission::MSTATE_RUNNING);
        }
    }

    // A few days in, all three run: the game saves, loads and saves again to the same bytes.
    RunDays(3);
    ASSERT_EQ(Running().size(), 3u);
    const std::vector<std::uint8_t> first = Bytes();
    {
        CMemStream in(first.data(), std::uint32_t(first.size()));
        g_GameFlow.ReadGame(in, {});
    }
    EXPECT_EQ(Running().size(), 3u);
    const std::vector<std::uint8_t> second = Bytes();
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    EXPECT_EQ(second, first) << "first difference at " << at << " of " << first.size() << ": "
                             << std::string(first.begin() + long(std::min(at, first.size())),
                                            first.begin() + long(std::min(at + 60, first.size())));

    RunDays(120);
    // The watch counted its arrivals, the delivery's deadline passed, the news was read.
    EXPECT_TRUE(Running().empty()) << *Running().begin();
    bool watched = false, news = false;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        watched = watched || (headers[i] == "A harbour watch" && bodies[i].find("@") == std::string::npos);
        news = news || headers[i] == "News from the harbour";
    }
    EXPECT_TRUE(watched);
    EXPECT_TRUE(news);
}

}  // namespace
