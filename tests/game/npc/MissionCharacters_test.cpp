// The characters of missions in a small world with a mission data folder: a mission creates a
// tavern character and a market trader through its script functions, the dialog runs as the
// dialog screen drives it and every step reaches the mission; the deadline, the leave time, the
// transfer and the save blocks; the refusals of the town-character script functions.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "npc/CCaptainNPC.h"
#include "npc/CMarketNPC.h"
#include "npc/CTavernNPC.h"
#include "support/DemoTexts.h"
#include "support/TestArchive.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Starts small Lua missions that each create a tavern or market character, then walks that
// character through its talks and its leave time and compares what the mission was told. The
// script handlers append lines to the global table Log, which the fixture reads and empties, so a
// comparison covers the calls since the last read. A talk runs StartDialog, DialogData,
// ProcessAnswer, EndDialog; time passes only when a test sets the world clock and then runs the
// due events. Handlers, event queue and captains are globals shared between tests. Other tests
// exercise the transfer request, the save blocks and the script functions without the full talk.
const char* const MISSIONS = R"(
Log = {}
function getn(t) local n = 0 for k, v in t do n = n + 1 end return n end
function Note(text) Log[getn(Log) + 1] = text end

T = Script_Register("T", "main", MTYPE_GLOBAL)
function T.OnInit(self) return 1 end
function T.OnCreate(self) self.NPC = Global_CreateTavernNPC(GLOBALS.TOWN, GLOBALS.LEAVE) end
function T.OnNPCDlgStart(self, npc) Note("start") end
function T.OnNPCFeedback(self, npc) Note("feedback") end
function T.OnText(self, npc, trader)
    Note("text")
    return GLOBALS.KIND, {"ID_TAVERN_GUESTS"}, {"IDTM_JA", "IDTM_NEIN"}
end
function T.OnVoice(self, npc) return "tavern.ogg" end
function T.OnNPCDlgButton(self, npc, button, selection) Note("button " .. button .. " " .. selection) end
function T.OnNPCDlgEnd(self, npc) Note("end") end
function T.OnNPCDestroy(self, npc) Note("destroy") end
function T.OnNPCTransferComplete(self, npc, barrels) Note("complete " .. barrels) end
function T.OnNPCTransferEnd(self, npc) Note("transfer end") end

M = Script_Register("M", "main", MTYPE_GLOBAL)
function M.OnInit(self) return 1 end
function M.OnCreate(self)
    self.NPC = Global_CreateMarketNPC(GLOBALS.TOWN, GLOBALS.LEAVE)
    NPC_SetTransferDir(self.NPC, TRANSFER_TO_MARKET)
    NPC_AddGoods(self.NPC, 3, 10)
end
M.OnNPCDlgStart = T.OnNPCDlgStart
M.OnNPCDlgEnd = T.OnNPCDlgEnd
M.OnNPCDestroy = T.OnNPCDestroy
M.OnNPCTransferComplete = T.OnNPCTransferComplete
M.OnNPCTransferEnd = T.OnNPCTransferEnd
)";

// Keeps a Lua archive and one town ready for each test. The characters belong to the global
// handler, so tests hold them as plain pointers and must switch to a handle before any step that
// can remove the character.
class MissionCharacters : public NVoyageTest::CVoyageWorld {
protected:
    // Order matters here: the archive is mounted before LoadScriptPath needs the scripts in it,
    // and the clock and town are set before a test calls Create, which puts both into the script's
    // globals. The globals are emptied first so nothing left by an earlier test can fire or be
    // counted.
    void SetUp() override
    {
        CVoyageWorld::SetUp();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_EventSystem.Clear();
        archive.Write("lua/data/missions.bin", MISSIONS);
        archive.Write("lua/config/default/include.ini", "USE_GROUPS = {\"main\"}\n");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
        // scripts.
        ASSERT_TRUE(archive.Mount());
        GetMissionHandler().Reset();
        CMission::LoadScriptPath("");
        g_Welt.SetTime(NOW);
        town = AddTown(MapPos(100, 100));
    }
    // The characters are cleared while their missions still exist, and the base world goes last
    // because the things cleared before it refer to its towns and traders.
    void TearDown() override
    {
        GetNPCHandler().Clear();
        GetMissionHandler().Reset();
        g_EventSystem.Clear();
        g_Captains.Clear();
        CVoyageWorld::TearDown();
    }
    void Run(const std::string& text) { MissionScriptContext().RunText(text, "test"); }
    // OnCreate reads GLOBALS.TOWN and GLOBALS.LEAVE while the mission is being created, so the
    // chunk that sets them has to run first. The leave time is 150000000 + 2560 = 150002560, later
    // than the clock, as the creating functions require.
    CMissionHandle Create(const char* script)
    {
        Run("GLOBALS.TOWN = " + std::to_string(town.GetValue()) + " GLOBALS.LEAVE = " + std::to_string(NOW + 2560));
        SMissionCreate record;
        record.script = script;
        return GetMissionHandler().Create(record);
    }
    // Goes from the mission to its character through Lua: OnCreate stored the handle as a number
    // in self.NPC, which is read from the instance table and looked up in the handler. The result
    // is null when the handle no longer names a character. The mission itself must still exist,
    // since the result of Resolve is used unchecked. The table and the number are left on the
    // stack for the guard.
    CNPC* NPCOf(CMissionHandle mission)
    {
        lua_State* L = MissionScriptContext().State();
        CLuaStackGuard guard(L);
        const int t = mission.Resolve()->PushInstanceTable();
        lua_getfield(L, t, "NPC");
        return GetNPCHandler().Get(CObjectHandle(std::uint32_t(lua_tointeger(L, -1))));
    }
    // Reading also empties: the script's table is replaced at the end, so a second call in a row
    // gives an empty list. A test can therefore call it just to drop entries it doesn't care
    // about.
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        lua_State* L = MissionScriptContext().State();
        lua_getglobal(L, "Log");
        for (lua_Integer i = 1;; ++i) {
            // Index -1 is the Log table only because every pass pops the entry it pushed. The
            // first index without a string ends the loop, so Log has to be filled from 1 without
            // gaps, as Note does.
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Run("Log = {}");
        return out;
    }
    // Gives the text of the engine's exception, or an empty string when nothing was thrown, so
    // comparing with a refusal text also fails if the call went through. Exceptions of other types
    // pass on to gtest.
    std::string Error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NOrvane::CException& e) {
            return e.GetText();
        }
        return "";
    }
    // The clock at the start of each test. Leave times are given relative to it, and a time equal
    // to it is already refused by the script functions.
    static constexpr std::uint32_t NOW = 150000000;
    NTestSupport::CDemoTexts texts;
    NTestSupport::CTestArchive archive{"npcmissions"};
    CStadtHandle town;
};

TEST_F(MissionCharacters, TheTavernCharactersTalkIsTheMissionsPageByPage)
{
    const CMissionHandle mission = Create("T");
    CNPC* npc = NPCOf(mission);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetType(), CTavernNPC::TYPE);
    EXPECT_EQ(npc->GetPlaceKind(), CNPC::PLACE_TAVERN);
    EXPECT_EQ(npc->GetNation(), 1) << "the town's nation";
    // The handle's serial picks one of five faces, 22 to 26: serial 7 gives 7 % 5 + 22 = 24.
    // Market traders use the next five, from 27.
    EXPECT_EQ(npc->GetPortrait(), npc->GetHandle().GetSerial() % 5 + 22);
    EXPECT_TRUE(npc->GetTown() == town);
    const CKonvoi* convoy = DockedConvoy(town, player);
    ASSERT_NE(convoy, nullptr);

    // The dialog screen's protocol: start, page (text and voice), button, end.
    Run("GLOBALS.KIND = DIALOG_CONVOY");
    // One StartDialog reaches the mission twice, with OnNPCDlgStart and then OnNPCFeedback. The
    // page text is not asked for until DialogData.
    npc->StartDialog(player);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start", "feedback"}));
    CNPCDialogData page;
    npc->DialogData(page);
    // DialogData calls OnVoice too, but that handler writes no line, so the voice is checked on
    // the page instead.
    EXPECT_EQ(Log(), (std::vector<std::string>{"text"}));
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_CONVOY);
    EXPECT_EQ(page.GetText(), LoadText("ID_TAVERN_GUESTS"));
    EXPECT_EQ(page.GetButtonCount(), 2u);
    EXPECT_EQ(page.GetVoice(), "tavern.ogg");
    EXPECT_EQ(std::uint32_t(page.GetValue()), convoy->GetHandle().GetValue());
    std::u16string name;
    npc->GetName(name);
    EXPECT_EQ(page.GetCaption(), name);
    // The caller passes -1 as the selection, yet the script receives the convoy's handle: on a
    // convoy page the character supplies the selected convoy itself.
    npc->ProcessAnswer(1, -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"button 1 " + std::to_string(convoy->GetHandle().GetValue())}));
    npc->EndDialog(player);
    EXPECT_EQ(Log(), (std::vector<std::string>{"end"}));
    EXPECT_EQ(npc->GetState(), 0u);

    // A standard page passes -1; a convoy page without a convoy in town loses its buttons.
    Run("GLOBALS.KIND = DIALOG_STANDARD");
    npc->StartDialog(player);
    npc->DialogData(page);
    npc->ProcessAnswer(0, -1);
    npc->EndDialog(player);
    const std::vector<std::string> standard = Log();
    // The whole talk was left to collect in Log: start, feedback, text, button, end. The button
    // line is therefore at index 3.
    ASSERT_EQ(standard.size(), 5u);
    EXPECT_EQ(standard[3], "button 0 -1");
    CTavernNPC* tavern = static_cast<CTavernNPC*>(npc);
    Run("GLOBALS.KIND = DIALOG_CONVOY");
    // The convoy was docked for the player, so this other trader has none here. The script still
    // returns two button texts, and the character drops them and sets the page's value to 0.
    npc->StartDialog(CHaendlerHandle(trader));
    npc->DialogData(page);
    EXPECT_EQ(page.GetButtonCount(), 0u);
    EXPECT_EQ(page.GetValue(), 0);
    npc->EndDialog(trader);
    // A page kind the tavern does not show is refused.
    Run("GLOBALS.KIND = 5");
    npc->StartDialog(player);
    // The exception leaves the talk open, so EndDialog is still needed before the next part. The
    // entries of these talks are then thrown away by the bare Log call.
    EXPECT_EQ(Error([&] { npc->DialogData(page); }), "CTavernNPC::DialogData - unsupported dialog type");
    npc->EndDialog(player);
    Log();

    // The leave time moves later only; the event fires during a talk: the character stays until
    // the talk ends.
    const std::uint32_t leave = g_EventSystem.GetStartTime(tavern->GetLeaveEvent());
    EXPECT_EQ(leave, NOW + 2560);
    // An earlier time isn't refused but turned into the smallest step later: with the leave time
    // at 150002560, asking for 150000100 gives 150002561. Asking for 150003060 afterwards is later
    // than that and is taken as it stands.
    tavern->SetTimer(NOW + 100);
    EXPECT_EQ(g_EventSystem.GetStartTime(tavern->GetLeaveEvent()), leave + 1);
    tavern->SetTimer(leave + 500);
    EXPECT_EQ(g_EventSystem.GetStartTime(tavern->GetLeaveEvent()), leave + 500);
    // The last EndDialog removes the character, after which npc and tavern point to nothing; only
    // the handle can still be asked about.
    const CNPCHandle handle = npc->GetHandle();
    Run("GLOBALS.KIND = DIALOG_STANDARD");
    npc->StartDialog(player);
    g_Welt.SetTime(leave + 500);
    g_EventSystem.RunDue(leave + 500);
    ASSERT_EQ(GetNPCHandler().Get(handle), npc) << "not while the player talks";
    // The event has been used up without removing the character, so from here it is the end of the
    // talk that must do it. The log shows the order: the mission hears "end" before "destroy".
    EXPECT_TRUE(tavern->GetLeaveEvent().IsEmpty());
    npc->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start", "feedback", "end", "destroy"}));
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 0);
}

TEST_F(MissionCharacters, AMarketRequestIsDeliveredFromAConvoyAndTheDeadlineEndsAnOpenOffer)
{
    const CMissionHandle mission = Create("M");
    auto* market = static_cast<CMarketNPC*>(NPCOf(mission));
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->GetType(), CMarketNPC::TYPE);
    EXPECT_EQ(market->GetPortrait(), market->GetHandle().GetSerial() % 5 + 27);
    CKonvoi* convoy = DockedConvoy(town, player);
    // Mission M asks for 10 barrels of good 3, so 9 and then 10 test both sides of the limit. The
    // page stays a transfer page with one button either way; only the button's enabled value
    // changes from 0 to 1.
    convoy->Goods[3] = 9;
    market->StartDialog(player);
    CNPCDialogData page;
    market->DialogData(page);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER);
    ASSERT_EQ(page.GetButtonCount(), 1u);
    std::u16string label;
    EXPECT_EQ(page.GetButton(0, label), 0) << "9 barrels, 10 asked: one below";
    market->EndDialog(player);
    // The hold is changed between two talks, and a new page is built, so the button's value comes
    // from the current stock.
    convoy->Goods[3] = 10;
    market->StartDialog(player);
    market->DialogData(page);
    EXPECT_EQ(page.GetButton(0, label), 1) << "10 barrels: equal";
    EXPECT_EQ(page.GetFootLine(), FillText("ID_NPC_MARKET_DATE", {DateText(PackedDate(NOW + 2560))}));
    // Drops the lines of both talks so that the next read holds what the answer alone caused.
    Log();
    // The answer moves the goods at once: the hold goes from 10 to 0, the mission is told the 10
    // barrels moved, and the leave event is taken out of the queue. The character itself remains
    // until EndDialog.
    market->ProcessAnswer(0, -1);
    EXPECT_EQ(convoy->Goods[3], 0);
    EXPECT_EQ(market->GetState(), CMarketNPC::STATE_DONE);
    EXPECT_EQ(Log(), (std::vector<std::string>{"complete 10"}));
    EXPECT_TRUE(market->GetLeaveEvent().IsEmpty()) << "a limited request ends with the delivery";
    const CNPCHandle handle = market->GetHandle();
    market->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);

    // A second trader: the deadline passes while the player talks: the ended page, no button.
    const CMissionHandle second = Create("M");
    auto* late = static_cast<CMarketNPC*>(NPCOf(second));
    late->StartDialog(player);
    Log();
    g_Welt.SetTime(NOW + 2560);
    // The deadline tells the mission "transfer end" but not "destroy", because the talk is still
    // open. The state changes under the open dialog, and the next DialogData shows the status
    // page.
    g_EventSystem.RunDue(NOW + 2560);
    EXPECT_EQ(Log(), (std::vector<std::string>{"transfer end"}));
    EXPECT_EQ(late->GetState(), CMarketNPC::STATE_ENDED);
    late->DialogData(page);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER_STATUS);
    EXPECT_EQ(page.GetFootLine(), LoadText("ID_NPC_MARKET_ENDED"));
    EXPECT_EQ(page.GetButtonCount(), 0u);
    // Taken before EndDialog, which removes the trader and leaves the pointer late unusable.
    const CNPCHandle lateHandle = late->GetHandle();
    late->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(lateHandle), nullptr);
}

TEST_F(MissionCharacters, CharactersWhoseMissionEndedFirstLeaveAtTheirTime)
{
    const CNPCHandle tavern = NPCOf(Create("T"))->GetHandle();
    const CNPCHandle market = NPCOf(Create("M"))->GetHandle();
    // Ends both missions while their characters remain in the handler and the town, each with a
    // leave event still queued.
    GetMissionHandler().Reset();
    // A direct Destroy needs the mission and refuses with an exception once it's gone. The leave
    // event below has to cope with the same situation without throwing.
    EXPECT_EQ(Error([&] { GetNPCHandler().Get(tavern)->Destroy(); }),
              "CTavernNPC::Destroy - Mission finished before npc destruction");
    EXPECT_EQ(Error([&] { GetNPCHandler().Get(market)->Destroy(); }),
              "CMarketNPC::Destroy - Mission finished before npc destruction");
    g_Welt.SetTime(NOW + 2560);
    // Both characters were created with the same leave time, so a single run covers the two
    // events. The empty town list shows that removal also took their handles out of the town.
    EXPECT_NO_THROW(g_EventSystem.RunDue(NOW + 2560));
    EXPECT_EQ(GetNPCHandler().Get(tavern), nullptr);
    EXPECT_EQ(GetNPCHandler().Get(market), nullptr);
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 0);
}

// Missions that end while the player talks, with or without the leave time passing in the talk:
// each character goes at the end of its talk, untold, and its town lists nobody.
TEST_F(MissionCharacters, CharactersWhoseMissionEndedInTheTalkLeaveAtItsEnd)
{
    // Handles are kept rather than pointers, since each character disappears when its talk ends.
    std::vector<CNPCHandle> talking;
    // Each kind appears twice: entries 0 and 1 end their talks before the leave time, entries 2
    // and 3 after it, so both kinds go through both orders.
    for (const char* script : {"T", "M", "T", "M"}) {
        CNPC* npc = NPCOf(Create(script));
        ASSERT_NE(npc, nullptr) << script;
        npc->StartDialog(player);
        talking.push_back(npc->GetHandle());
    }
    GetMissionHandler().Reset();
    // The fatal assertion only returns from this lambda, which protects the EndDialog call from a
    // null character; the test itself goes on to the next one.
    const auto end = [&](CNPCHandle h) {
        ASSERT_NE(GetNPCHandler().Get(h), nullptr);
        EXPECT_NO_THROW(GetNPCHandler().Get(h)->EndDialog(player));
        EXPECT_EQ(GetNPCHandler().Get(h), nullptr);
    };
    // Talks that end before the leave time.
    end(talking[0]);
    end(talking[1]);
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 2);
    // The leave time passes in the other two talks: they keep the characters until they end.
    g_Welt.SetTime(NOW + 2560);
    EXPECT_NO_THROW(g_EventSystem.RunDue(NOW + 2560));
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 2) << "the talks keep the characters";
    end(talking[2]);
    end(talking[3]);
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 0);
}

// Works on one request object throughout, so each expectation depends on the calls before it and
// the steps can't be reordered.
TEST_F(MissionCharacters, TheTransferRequestsRules)
{
    CNPCTransfer t;
    t.AddGoods(3, 10);
    EXPECT_EQ(t.GetCount(), 0) << "no direction yet";
    t.SetDirection(CNPCTransfer::TO_MARKET);
    t.AddGoods(3, 10);
    t.AddGoods(3, 5);
    // Goods 20, 23 and 24 are all above the last accepted number, 19, and the second call for good
    // 3 doesn't add to the first. Only the first entry for good 3 counts.
    t.AddGoods(24, 5);
    t.AddGoods(20, 5);
    t.AddGoods(23, 5);
    EXPECT_EQ(t.GetCount(), 1) << "a good twice and a good above 19 are ignored";
    t.AddGoods(19, 5);
    EXPECT_EQ(t.GetCount(), 2) << "good 19 is the last one taken";
    // The sign overrides the direction set earlier and starts the list again: the two goods held
    // so far are dropped, and good 4 is the single entry.
    t.AddGoods(4, -2);
    EXPECT_EQ(t.GetDirection(), CNPCTransfer::FROM_MARKET) << "a negative amount makes a receive request";
    EXPECT_EQ(t.GetCount(), 1);
    // The direction shows the refusal: it is still the receive direction from the step before, so
    // the earlier request was left in place.
    t.SetUnlimited(19, 5);
    EXPECT_EQ(t.GetDirection(), CNPCTransfer::FROM_MARKET) << "settlers refused";
    t.SetUnlimited(18, 5);
    EXPECT_TRUE(t.IsUnlimited());
    t.AddGoods(2, 1);
    EXPECT_EQ(t.GetCount(), 1) << "nothing joins an unlimited request";
    CKonvoi* convoy = DockedConvoy(town, player);
    convoy->Goods[18] = 7;
    // The 5 given to SetUnlimited doesn't cap the amount; all 7 barrels are taken and reported.
    EXPECT_EQ(t.Deliver(convoy->GetHandle().GetValue()), 7) << "all the convoy holds";
    EXPECT_EQ(convoy->Goods[18], 0);
    EXPECT_EQ(t.Deliver(town.GetValue()), 0) << "neither convoy nor office";
    // The request holds one entry, at index 0. Asking about index 1 gives good 20, one above the
    // highest good a request takes, and says that it isn't possible.
    const CNPCTransfer::SCanDeliver beyond = t.CanDeliver(1, convoy->GetHandle().GetValue());
    EXPECT_EQ(beyond.good, 20);
    EXPECT_FALSE(beyond.possible);
}

// A delivery reports what moved: a hold with less room than the request takes what fits, a
// stock short of it gives what it holds, and the report says so.
TEST_F(MissionCharacters, ADeliveryReportsTheBarrelsThatMoved)
{
    CKonvoi* convoy = DockedConvoy(town, player);
    CConvoyGoods goods(*convoy);
    const std::int16_t room = goods.GetFreeSpace();
    // Makes sure the filling below is a positive amount and that the full request of 12 would have
    // fitted in the hold before it was filled.
    ASSERT_GT(room, 12);
    // Leaves exactly ten barrels free, whatever the size of the ship, so the 6 + 6 requested can't
    // all be loaded.
    convoy->Goods[0] = std::int16_t(room - 10);
    CNPCTransfer receive;
    receive.SetDirection(CNPCTransfer::FROM_MARKET);
    receive.AddGoods(3, 6);
    receive.AddGoods(4, 6);
    EXPECT_EQ(receive.Deliver(convoy->GetHandle().GetValue()), 10) << "ten barrels of room for twelve";
    EXPECT_EQ(convoy->Goods[3] + convoy->Goods[4], 10);

    // Uses what the first half loaded. Six barrels of good 3 in the hold mean the first entry was
    // filled completely and good 4 got the remaining four.
    CNPCTransfer deliver;
    deliver.SetDirection(CNPCTransfer::TO_MARKET);
    deliver.AddGoods(3, 9);
    EXPECT_EQ(deliver.Deliver(convoy->GetHandle().GetValue()), 6) << "six held of nine asked";
    EXPECT_EQ(convoy->Goods[3], 0);
}

TEST_F(MissionCharacters, TheSaveBlocksLoadAsTheyWereAndOlderSavesGetTheirPortraits)
{
    CNPC* tavern = NPCOf(Create("T"));
    CNPC* market = NPCOf(Create("M"));
    for (CNPC* npc : {tavern, market}) {
        const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { npc->MemoryWrite(s); });
        // The same bytes are read as both versions, and both must use them up to the end: the two
        // versions differ in what is done with the portrait, not in the length of the block.
        for (const std::uint32_t version : {1047u, 1046u}) {
            CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
            CNPC* loaded = npc->GetType() == CTavernNPC::TYPE ? CNPC::ReadNew<CTavernNPC>(in, version)
                                                              : CNPC::ReadNew<CMarketNPC>(in, version);
            EXPECT_EQ(in.GetRemaining(), 0u) << npc->GetType();
            // For a 1046 save the portrait is worked out from the handle, with base 22 for both
            // kinds. A market trader, created with a face from 27 to 31, so comes back with one
            // from 22 to 26.
            const std::uint8_t portrait = std::uint8_t(npc->GetHandle().GetSerial() % 5 + 22);
            if (version == 1046) {
                EXPECT_EQ(loaded->GetPortrait(), portrait) << npc->GetType();
            }
            // The script name of both kinds is read through CTavernNPC. The cast holds only while
            // the market character's class derives from it.
            const auto* t = static_cast<const CTavernNPC*>(loaded);
            EXPECT_EQ(t->GetScriptName(), npc->GetType() == CTavernNPC::TYPE ? "T" : "M");
            // The written bytes can match only where the stored portrait was kept; for 1046 a
            // trader's portrait has been replaced on loading.
            if (version == 1047) {
                EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { loaded->MemoryWrite(s); }), bytes);
            }
            delete loaded;
        }
    }
    // Before 1020 the tavern's block holds one byte for the name: "???".
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { tavern->MemoryWrite(s); });
    // Turns the current block into the old layout: two bytes off the end, one put on, and 25
    // inserted, so it is 24 bytes longer than before.
    std::vector<std::uint8_t> old(bytes.begin(), bytes.end() - 2);
    old.push_back(0x55);
    // The old block also had 25 bytes after the created byte.
    old.insert(old.begin() + 37, 25, 0);
    CMemStream in(old.data(), std::uint32_t(old.size()));
    CNPC* loaded = CNPC::ReadNew<CTavernNPC>(in, 1019);
    EXPECT_EQ(static_cast<CTavernNPC*>(loaded)->GetScriptName(), "???");
    EXPECT_EQ(in.GetRemaining(), 0u);
    delete loaded;
}

TEST_F(MissionCharacters, TheScriptFunctionsRefuseWithTheirTexts)
{
    const CMissionHandle mission = Create("T");
    CNPC* tavern = NPCOf(mission);
    CCaptain* captain = CreateCaptain(town, 3, 1, 0x0102);
    // A live character's handle, but of a captain. NPC_ForceToLeave refuses it with the same text
    // as a handle that names nobody.
    const CNPCHandle seat = captain->GetNPCHandle();
    // The chunks below run outside any mission's own handler, so the mission is made the called
    // one by hand. The PopCalled at the end of the test balances it.
    CMission::PushCalled(mission.Resolve());
    const std::string t = std::to_string(town.GetValue()), n = std::to_string(tavern->GetHandle().GetValue()),
                      c = std::to_string(seat.GetValue());
    const std::string now = std::to_string(NOW), later = std::to_string(NOW + 1);
    // The stale handle's slot and serial as the texts show them.
    const CNPCHandle stale(CObjectHandle::Make(tavern->GetHandle().GetSlotIndex(), 4,
                                               std::uint16_t((tavern->GetHandle().GetSerial() + 1) & 0x7ff))
                               .GetValue());
    const std::string s = std::to_string(stale.GetValue());
    const std::string staleText =
        "( " + std::to_string(stale.GetSlotIndex()) + " || " + std::to_string(stale.GetSerial()) + " )";
    // The first two rows share the bad town handle 1 and differ only in time, which shows that the
    // time is checked before the town. NOW itself is refused, while NOW + 1 passes on to the town
    // check.
    struct {
        std::string chunk;
        std::string error;
    } rows[] = {
        {"Global_CreateMarketNPC(1, " + now + ")", "LUAGlobal_CreateMarketNPC - invalid timer value!"},
        {"Global_CreateMarketNPC(1, " + later + ")", "LUAGlobal_CreateMarketNPC - Bad town handle"},
        {"Global_CreateTavernNPC(" + t + ", " + now + ")", "LUAGlobal_CreateTavernNPC - invalid timer value!"},
        {"Global_CreateTavernNPC(" + std::to_string(0x00020000u | town.GetSlotIndex()) + ", " + later + ")",
         "LUAGlobal_CreateTavernNPC - Bad town handle"},
        {"Global_CreateCaptainNPC(1, {}, 0, 3)", "LUAGlobal_CreateCaptainNPC - Failed to create CaptainNPC!"},
        {"NPC_GetName(" + s + ")", "LUANPC_GetName - Bad npc handle " + staleText},
        {"NPC_SetName(" + s + ", {FN = 1, LN = 2})", "LUANPC_SetName - Bad npc handle " + staleText},
        {"NPC_SetName(" + n + ", {FN = 'x', LN = 2})", "Bad lua cast (int)\n"},
        {"NPC_GetNation(" + s + ")", "LUANPC_GetNation - Bad npc handle " + staleText},
        {"NPC_SetTown(" + s + ", " + t + ")", "LUANPC_SetTown - Bad npc handle " + staleText},
        {"NPC_ForceToLeave(" + c + ")", "LUANPC_ForceToLeave - Bad npc handle ( " +
                                            std::to_string(seat.GetSlotIndex()) + " || " +
                                            std::to_string(seat.GetSerial()) + " )"},
        {"NPC_SetTimer(" + n + ", " + now + ")", "LUANPC_SetTimer - invalid timer value!"},
        {"NPC_SetTimer(" + s + ", " + later + ")", "CNPCHandle::Fetch->() - object pointer is 0 at "},
        {"NPC_SetPortrait(" + s + ", 3)", "CNPCHandle::operator->() - object pointer is 0 at"},
        {"NPC_SetTransferDir(" + n + ", 1)", "LUANPC_SetTransferDir - NPC is not of type TYPE_MARKET"},
        {"NPC_AddGoods(" + n + ", 1, 1)", "LUANPC_AddGoods - NPC not of type TYPE_MARKET"},
        {"NPC_SetUnlimitedTransfer(" + n + ", 1, 1)", "LUANPC_SetUnlimitedTransfer - not of type TYPE_MARKET"},
    };
    // Searches for the text within the message instead of comparing the whole, because some of the
    // messages carry more after the part listed here.
    for (const auto& r : rows)
        EXPECT_NE(Error([&] { Run(r.chunk); }).find(r.error), std::string::npos) << r.chunk;

    // What the functions do.
    Run("name = NPC_GetName(" + n + ") given = {FN = 7, LN = 9} back = NPC_SetName(" + n +
        ", given) same = back == given nation = NPC_GetNation(" + n + ") NPC_SetNation(" + n +
        ", 4) after = NPC_GetNation(" + n + ") NPC_SetFlag(" + n + ", 12) NPC_ClearFlag(" + n + ", 4)");
    EXPECT_EQ(tavern->GetFirstNameId(), 7);
    EXPECT_EQ(tavern->GetLastNameId(), 9);
    EXPECT_EQ(tavern->GetNation(), 1) << "nation 4 is ignored";
    // Flags are bit masks: setting 12 gives 8 + 4, and clearing 4 leaves 8.
    EXPECT_EQ(tavern->GetFlags(), 8u);
    lua_State* L = MissionScriptContext().State();
    // Lua compares tables by identity, so true means the very table passed in came back, not a
    // copy with equal fields.
    lua_getglobal(L, "same");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "NPC_SetName gives back its table";
    lua_pop(L, 1);
    // A captain for hire from a script: an empty name table gives a name of the nation.
    Run("hired = Global_CreateCaptainNPC(" + t + ", {}, 3, 20)");
    lua_getglobal(L, "hired");
    const CNPC* made = GetNPCHandler().Get(CObjectHandle(std::uint32_t(lua_tointeger(L, -1))));
    lua_pop(L, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), CCaptainNPC::TYPE);
    // The nation comes from the script's third argument; the town belongs to nation 1.
    EXPECT_EQ(made->GetNation(), 3);
    // The points are capped before the portrait is chosen: 15 / 5 + 32 = 35, where an uncapped 20
    // would give 36.
    EXPECT_EQ(made->GetPortrait(), 15 / 5 + 32) << "20 points give 15";
    CMission::PopCalled();
}

}  // namespace
