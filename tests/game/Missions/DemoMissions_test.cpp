// The demo data set's missions in a headless game: the new game runs its start script, the
// missions offer themselves through popups, the player takes them, and within a few game months
// the harbour watch is carried out, the delivery runs out and the news is read. A game saved with
// the missions running loads and saves again to the same bytes.
#include "Missions/CEventSeaMarkerTrigger.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "app/CQuestionPopups.h"
#include "npc/CGovernor.h"
#include "npc/CMarketNPC.h"
#include "screens/ingame/GameMenuEvents.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"
#include "testscenes/TownScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        NTestSupport::PrepareDemoGameFlow();
        popups.Install(GetQuestionStore());
    }
    void TearDown() override
    {
        GetQuestionStore().SetPopupFunction({});
        GetQuestionStore().SetAnswerFunction({});
        NTestSupport::EndDemoGameFlow();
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
    EXPECT_EQ(Running(), (std::set<std::string>{"DemoDelivery", "DemoHarbourWatch", "DemoMarketRequest", "DemoNews"}));
    // The traders' first visits during the run-up seated captains for hire in the taverns.
    const std::set<std::uint32_t> seated = CaptainTowns();
    EXPECT_GE(seated.size(), 10u);
    for (const std::uint32_t town : seated) {
        const CStadt* t = g_Towns.Get(CStadtHandle(town));
        ASSERT_NE(t, nullptr) << town;
        EXPECT_NE(t->FindNPCOfType(12), nullptr) << town;
    }
    // A merchant waits in the market of the town where the player's first convoy lies for 10
    // barrels of wood, brought to him.
    const CKonvoi* own = nullptr;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && own == nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == CONVOY_PLAYER)
            own = k;
    ASSERT_NE(own, nullptr);
    const CStadt* home = CStadtHandle(own->Town).Resolve();
    ASSERT_NE(home, nullptr);
    const auto* merchant = dynamic_cast<const CMarketNPC*>(home->FindNPCOfType(CMarketNPC::TYPE));
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->GetPlaceKind(), CNPC::PLACE_MARKET);
    const CNPCTransfer& request = merchant->GetTransferRequest();
    EXPECT_EQ(request.GetDirection(), CNPCTransfer::TO_MARKET);
    ASSERT_EQ(request.GetCount(), 1);
    EXPECT_EQ(request.GetEntry(0).good, 2);
    EXPECT_EQ(request.GetEntry(0).amount, 10);
    const CStadtHandle homeTown = home->GetHandle();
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

    // A few days in, all four run: the game saves, loads and saves again to the same bytes.
    RunDays(3);
    ASSERT_EQ(Running().size(), 4u);
    const std::vector<std::uint8_t> first = Bytes();
    {
        CMemStream in(first.data(), std::uint32_t(first.size()));
        g_GameFlow.ReadGame(in, {});
    }
    EXPECT_EQ(Running().size(), 4u);
    const std::vector<std::uint8_t> second = Bytes();
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    EXPECT_EQ(second, first) << "first difference at " << at << " of " << first.size() << ": "
                             << std::string(first.begin() + long(std::min(at, first.size())),
                                            first.begin() + long(std::min(at + 60, first.size())));

    RunDays(120);
    // The watch counted its arrivals, the delivery's deadline passed, the news was read, the
    // merchant left the market unpaid.
    EXPECT_TRUE(Running().empty()) << *Running().begin();
    ASSERT_NE(homeTown.Resolve(), nullptr);
    EXPECT_EQ(homeTown.Resolve()->FindNPCOfType(CMarketNPC::TYPE), nullptr);
    bool watched = false, news = false;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        watched = watched || (headers[i] == "A harbour watch" && bodies[i].find("@") == std::string::npos);
        news = news || headers[i] == "News from the harbour";
    }
    EXPECT_TRUE(watched);
    EXPECT_TRUE(news);
    // The news started the chest at sea; its offer names the place, the date and the reward.
    bool chest = false;
    for (std::size_t i = 0; i < headers.size(); ++i)
        chest = chest || (headers[i] == "A chest at sea" && bodies[i].find("@") == std::string::npos &&
                          bodies[i].find("until") != std::string::npos);
    EXPECT_TRUE(chest);
}

// The Trade Winds scenario's word on pausing waits for the clock to stand still once the game is
// handed over, then says what the pause does and ends: a second stop tells it nothing.
TEST_F(DemoMissions, TheWordOnPausingComesWhenTheClockFirstStandsStill)
{
    g_GameInfo.scriptPath = "lua/config/scenario/tradewinds/";
    g_GameFlow.StartNewGame();
    g_GameInfo.scriptPath = CGameInfo::DEFAULT_SCRIPT_PATH;
    const auto advice = [] {
        const CMission* found = nullptr;
        for (const CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m))
            if (m->GetScriptName() == "DemoPauseAdvice")
                found = m;
        return found;
    };
    const auto said = [] {
        int count = 0;
        for (const CMessage& m : GetMessageSystem().GetMessages()) {
            std::u16string text;
            GetMessageSystem().FormatMessage(m, text);
            count += text.find(u"The clock stands still") != std::u16string::npos;
        }
        return count;
    };
    ASSERT_NE(advice(), nullptr);
    EXPECT_EQ(advice()->GetState(), CMission::MSTATE_RUNNING);
    EXPECT_EQ(said(), 0);
    g_GameFlow.Stop();
    EXPECT_EQ(said(), 1);
    EXPECT_TRUE(advice() == nullptr || advice()->GetState() == CMission::MSTATE_ENDED);
    AnswerPopups();
    g_GameFlow.Start();
    g_GameFlow.Stop();
    EXPECT_EQ(said(), 1);
}

// The governor's errand: never picked by a town entry, it is the offer of the governor it is
// created for (his palace's marker) until the player, one the governor offers his missions to,
// takes it in his talk; ten days later the player is paid and the mission ends.
// The cloth order, once taken, stands in the logbook's open missions as sent from the town
// where the player's convoy lies; carried out, it leaves them for the finished ones, marked done.
TEST_F(DemoMissions, TheClothOrderIsLoggedFromTheConvoysTownAndMarkedDoneWhenCarriedOut)
{
    g_GameFlow.StartNewGame();
    const CKonvoi* own = nullptr;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && own == nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Type == CONVOY_PLAYER)
            own = k;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(CStadtHandle(own->Town).Resolve(), nullptr);
    const std::uint32_t convoyTown = own->Town.GetValue();
    AnswerPopups();
    const auto missionLogs = [] {
        std::vector<CLetterBase*> logs;
        for (CObjectHandle h : GetPlayerHandle().Fetch()->GetLetters())
            if (CLetterBase* letter = GetLetterHandler().Get(h); letter != nullptr && letter->GetCategory() == 3)
                logs.push_back(letter);
        return logs;
    };
    ASSERT_EQ(missionLogs().size(), 1u);
    const CLetterBase* log = missionLogs()[0];
    EXPECT_EQ(log->GetSenderKind(), LETTER_SENDER_TOWN);
    EXPECT_EQ(log->GetSenderValue(), convoyTown) << "not the first town of the world";
    EXPECT_FALSE(log->IsClosed());

    // 19 barrels are not enough; the 20th carries the order out.
    NGameMenuEvents::Raise(24, 0, 1, 9, 19);
    EXPECT_FALSE(log->IsClosed());
    NGameMenuEvents::Raise(24, 0, 1, 9, 1);
    ASSERT_EQ(missionLogs().size(), 1u);
    log = missionLogs()[0];
    EXPECT_TRUE(log->IsClosed()) << "the finished missions list it";
    std::u16string text;
    log->GetText(text);
    const std::u16string done = LoadText("ID_MISSION_ACHIEVED");
    ASSERT_FALSE(done.empty());
    ASSERT_GE(text.size(), done.size());
    EXPECT_EQ(text.substr(text.size() - done.size()), done);
}

TEST_F(DemoMissions, TheGovernorsErrandIsHisOfferUntilTakenAndIsPaidTenDaysLater)
{
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Fetch();
    // The first town where a governor sits.
    CStadt* town = g_Towns.GetFirst();
    while (town != nullptr && town->GetGovernorNPC() == nullptr)
        town = g_Towns.GetNext(town->GetHandle());
    ASSERT_NE(town, nullptr);
    CNPC* governor = town->GetGovernorNPC();
    ASSERT_FALSE(governor->HasOffer());
    EXPECT_EQ(Running().count("DemoGovernorErrand"), 0u) << "no town entry offers it";

    const CMissionHandle handle = CGovernorOfferTestHook::StageOffer(*town);
    CMission* errand = GetMissionHandler().Get(handle);
    ASSERT_NE(errand, nullptr);
    EXPECT_EQ(errand->GetState(), CMission::MSTATE_OFFERING);
    EXPECT_EQ(errand->GetOwner(), governor->GetHandle());
    EXPECT_TRUE(governor->HasOffer());
    EXPECT_TRUE(town->QueryGovernorNPC());

    // His talk goes on to the offer, which is taken.
    governor->StartDialog(player->GetHandle());
    for (int i = 0; i < 16 && governor->GetState() != CGovernor::STATE_MISSION_OFFER; ++i)
        governor->ProcessAnswer(0, 0);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_MISSION_OFFER));
    EXPECT_TRUE(governor->HasOffer()) << "declined or not answered yet, the offer stands";
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_MISSION_ANSWER));
    EXPECT_EQ(errand->GetState(), CMission::MSTATE_RUNNING);
    EXPECT_FALSE(governor->HasOffer());
    governor->EndDialog(player->GetHandle());
    EXPECT_FALSE(town->QueryGovernorNPC());

    const auto achieved = [] {
        const auto& all = GetMessageSystem().GetMessages();
        return std::count_if(all.begin(), all.end(), [](const CMessage& m) { return m.GetType() == 2; });
    };
    const auto before = achieved();
    RunDays(9);
    ASSERT_NE(GetMissionHandler().Get(handle), nullptr) << "paid after ten days, not before";
    RunDays(2);
    EXPECT_EQ(GetMissionHandler().Get(handle), nullptr);
    EXPECT_GT(achieved(), before) << "the player hears that the errand is done";
}

TEST_F(DemoMissions, AConvoyReachingTheChestBringsInItsRewardAndEndsTheMission)
{
    g_GameFlow.StartNewGame();
    RunDays(16);
    CMission* chest = nullptr;
    for (CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m))
        if (m->GetScriptName() == "DemoSunkenChest")
            chest = m;
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->GetState(), CMission::MSTATE_RUNNING);
    const CMissionHandle handle = chest->GetHandle();
    lua_State* L = MissionScriptContext().State();
    chest->PushInstanceTable();
    lua_getfield(L, -1, "MARKER");
    const CSeaMarkerHandle marker{std::uint32_t(lua_tointeger(L, -1))};
    lua_getfield(L, -2, "REWARD");
    const std::int32_t reward = std::int32_t(lua_tointeger(L, -1));
    lua_pop(L, 3);
    CSeaMarker* m = g_SeaMarkers.Get(marker);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetRadius(), 80u);
    EXPECT_GT(reward, 0);

    // The mission deletes the marker from inside the marker's own delivery.
    CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t gold = player->GetAccount().GetBalance();
    const CConvoyHandle convoy(*player->GetConvoys().begin());
    CEventSource::TriggerEvent(m->GetEventSource(), CEventSeaMarkerTrigger(marker, convoy));
    EXPECT_EQ(player->GetAccount().GetBalance(), gold + reward);
    EXPECT_EQ(g_SeaMarkers.Get(marker), nullptr);
    EXPECT_EQ(GetMissionHandler().Get(handle), nullptr);
}

}  // namespace
