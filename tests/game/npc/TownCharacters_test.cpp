// The town characters over a small world: the selection lists and amounts, the dialog page, the
// base record (names, towns, the save block, the talk's guards), the captain for hire and his
// hire, and the save blocks of the mission characters.
#include "Missions/CEventGameMenu.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "npc/CCaptainNPC.h"
#include "npc/CMarketNPC.h"
#include "npc/CNPCSelectList.h"
#include "npc/CTavernNPC.h"
#include "support/DemoTexts.h"
#include "support/SimulationFixtures.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests drive the characters through the calls a dialog makes: StartDialog picks the state,
// DialogData turns that state into a CNPCDialogData page, spin calls and ProcessAnswer change it,
// and EndDialog closes the talk. The ring, amount and page tests work on bare objects, while the
// captain tests share a fixture that empties the global registries before and after each test.
// Handles are copied out early throughout, because ending a talk can destroy the character behind
// a reference. Error gives the text of a thrown NOrvane::CException and an empty string when
// nothing was thrown; any other exception passes through and fails the test.
std::string Error(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NOrvane::CException& e) {
        return e.GetText();
    }
    return "";
}

TEST(NPCSelectList, CursorWalksTheRingAndFillsThePage)
{
    CNPCSelectList list;
    CNPCDialogData page;
    // A leftover value, so that the 0 below proves FillPage writes the page even for an empty
    // list.
    page.SetValue(77);
    list.FillPage(page);
    EXPECT_EQ(page.GetValue(), 0);
    EXPECT_FALSE(page.CanIncrement() || page.CanDecrement());
    // Stepping an empty ring has nothing to wrap round, so the current entry must still read as 0.
    list.Next();
    list.Previous();
    EXPECT_EQ(list.GetCurrent(), 0u);
    list.Append(0x20001);
    list.Next();
    list.Previous();
    list.FillPage(page);
    EXPECT_EQ(page.GetValue(), 0x20001);
    EXPECT_FALSE(page.CanIncrement() || page.CanDecrement()) << "one entry";
    list.Append(0x20002);
    list.Append(0x30003);
    // With more than one entry both arrows are on even at the first one, because the list is a
    // ring and has no end to stop at.
    list.FillPage(page);
    EXPECT_TRUE(page.CanIncrement() && page.CanDecrement());
    list.Previous();
    EXPECT_EQ(list.GetCurrent(), 0x30003u) << "back from the first lands on the last";
    // The cursor stands on 0x30003 here, so finding it on 0x20001 afterwards shows that Append
    // moved it.
    list.Append(0x20004);
    EXPECT_EQ(list.GetCurrent(), 0x20001u) << "an append puts the cursor on the first";
    for (int i = 0; i < 4; ++i)
        list.Next();
    EXPECT_EQ(list.GetCurrent(), 0x20001u) << "four steps round four entries";
}

TEST(NPCAmount, StaysBetweenItsBoundsAndSetsTheArrows)
{
    CNPCAmount a;
    a.SetMax(10);
    a.SetStep(3);
    // 9 + 3 would be 12; the step is cut to the maximum of 10 instead of being refused.
    a.SetValue(9);
    a.StepUp();
    EXPECT_EQ(a.GetValue(), 10);
    CNPCDialogData page;
    a.FillPage(page);
    EXPECT_FALSE(page.CanIncrement());
    EXPECT_TRUE(page.CanDecrement());
    // 1 - 3 would be -2, which stops at the minimum of 0 that holds without a SetMin call.
    a.SetValue(1);
    a.StepDown();
    EXPECT_EQ(a.GetValue(), 0);
    a.FillPage(page);
    EXPECT_TRUE(page.CanIncrement());
    EXPECT_FALSE(page.CanDecrement());
    // A step of 0 is stored as 1, since arrows with a zero step would do nothing.
    a.SetStep(0);
    EXPECT_EQ(a.GetStep(), 1);
    // The bounds win over the value: a maximum of -5 is raised to the minimum of 5, and that pulls
    // the value down from 7 to 5.
    a.SetValue(7);
    a.SetMin(5);
    a.SetMax(-5);
    EXPECT_EQ(a.GetMax(), 5) << "never below the minimum";
    EXPECT_EQ(a.GetValue(), 5);
    // A negative minimum becomes 0, so the next SetMax(-5) ends at 0 and takes the value from 5 to
    // 0 with it.
    a.SetMin(-1);
    EXPECT_EQ(a.GetMin(), 0);
    a.SetMax(-5);
    EXPECT_EQ(a.GetMax(), 0);
    EXPECT_EQ(a.GetValue(), 0);
}

// Near the default maximum a step stops at the maximum instead of running past the 32-bit range
// (and round to the minimum); one below and one at the maximum too.
TEST(NPCAmount, AStepNearTheDefaultMaximumStopsThere)
{
    // The last two rows bracket the exact fit: 2147483637 + 10 lands on the maximum by itself,
    // while 2147483636 + 10 stays one below and must not be cut.
    const struct {
        std::int32_t value, step, up;
    } cases[] = {{2147483640, 10, 2147483647},
                 {2147483646, 1, 2147483647},
                 {2147483647, 1, 2147483647},
                 {2147483637, 10, 2147483647},
                 {2147483636, 10, 2147483646}};
    for (const auto& c : cases) {
        CNPCAmount a;
        a.SetStep(c.step);
        a.SetValue(c.value);
        a.StepUp();
        EXPECT_EQ(a.GetValue(), c.up) << c.value << " + " << c.step;
    }
    CNPCAmount a;
    // The step is as wide as the whole range: down from 5 stops at 0, the first step up lands
    // exactly on the maximum and the second has to stay there.
    a.SetStep(2147483647);
    a.SetValue(5);
    a.StepDown();
    EXPECT_EQ(a.GetValue(), 0);
    a.StepUp();
    a.StepUp();
    EXPECT_EQ(a.GetValue(), 2147483647);
}

TEST(NPCDialogData, SelectionTextsAndButtonsBeyondTheLast)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    // A null id marks a kind that has no "nothing selected" text, so the page must return an empty
    // string for it.
    struct {
        std::int32_t kind;
        const char* id;
    } rows[] = {{2, "ID_CONVOY_SELECT_NONE"},
                {6, "ID_CONVOY_SELECT_NONE"},
                {3, "ID_CONVOY_SHIP_SELECT_NONE"},
                {4, "ID_CONVOY_OFFICE_SELECT_NONE"},
                {5, nullptr},
                {12, nullptr}};
    for (const auto& r : rows) {
        CNPCDialogData page;
        page.SetSelection(r.kind);
        EXPECT_EQ(page.GetKind(), r.kind);
        EXPECT_EQ(page.GetSelectNoneText(), r.id ? LoadText(r.id) : std::u16string()) << r.kind;
        // If a text were missing, both sides of the comparison above could be empty and still
        // match; this check rules that out.
        if (r.id) {
            EXPECT_FALSE(page.GetSelectNoneText().empty()) << r.id;
        }
    }
    CNPCDialogData page;
    page.AddButton(u"Yes", true);
    page.AddButton(u"No", false);
    std::u16string text;
    EXPECT_EQ(page.GetButton(1, text), 0);
    EXPECT_EQ(text, u"No");
    // Index 2 is one past the last button: the result is 0 and the text is overwritten with ERROR,
    // so the "No" from the call before does not linger.
    EXPECT_EQ(page.GetButton(2, text), 0);
    EXPECT_EQ(text, u"ERROR");
    // Reset drops the buttons and leaves both arrows on, so a page that must not spin has to
    // switch them off after it.
    page.Reset();
    EXPECT_EQ(page.GetButtonCount(), 0u);
    EXPECT_TRUE(page.CanIncrement() && page.CanDecrement());
}

// Each test gets two towns and an emptied set of captains, characters and events; the player's
// handle comes from the base world. Captains are seated through Seat rather than in SetUp, because
// their skills differ from test to test.
class CaptainForHire : public NVoyageTest::CVoyageWorld {
protected:
    void SetUp() override
    {
        // The base world has to stand before anything else, and the registries are cleared before
        // AddTown so that nothing registered while the towns are made is thrown away.
        CVoyageWorld::SetUp();
        g_Captains.Clear();
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        home = AddTown(MapPos(100, 100));
        other = AddTown(MapPos(300, 100));
        // Kind 0 holds first names and kind 1 last names. The returned indexes are kept because a
        // captain's name is stored as a pair of them.
        first = g_Names.AddName(0, u"Jan");
        last = g_Names.AddName(1, u"Brouwer");
    }
    void TearDown() override
    {
        // The characters and captains go while the world they refer to still exists; the base is
        // torn down last.
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_EventSystem.Clear();
        CVoyageWorld::TearDown();
    }
    // A captain seated in the home town with his skills.
    CCaptainNPC& Seat(std::uint8_t navigation, std::uint8_t barter, std::uint8_t combat)
    {
        // The name is packed into 16 bits, first name in the high byte and last name in the low
        // one: indexes 3 and 7 would give 3 * 256 + 7 = 775. Both indexes must therefore fit in a
        // byte.
        CCaptain* c = CreateCaptain(home, 0, 1, std::uint16_t(first * 256 + last));
        c->Navigation = navigation;
        c->Barter = barter;
        c->Combat = combat;
        // The portrait follows the skills the character was made with: made again.
        GetNPCHandler().Get(c->GetNPCHandle())->ForceToLeave();
        // The handle is copied first, so that Destroy still finds the old character whatever
        // OnDialogEnd does to the handle the captain holds.
        const CNPCHandle old = c->GetNPCHandle();
        static_cast<CCaptainNPC*>(GetNPCHandler().Get(old))->OnDialogEnd();
        GetNPCHandler().Get(old)->Destroy();
        // This makes the new character, now with the skills set above. The returned reference is
        // good only until that character is destroyed, which after a hire happens in EndDialog.
        c->GoToTavern(home);
        return *static_cast<CCaptainNPC*>(GetNPCHandler().Get(c->GetNPCHandle()));
    }
    CNPCDialogData Page(CNPC& npc)
    {
        CNPCDialogData page;
        npc.DialogData(page);
        return page;
    }
    NTestSupport::CDemoTexts texts;
    CStadtHandle home, other;
    std::uint16_t first = 0, last = 0;
};

TEST_F(CaptainForHire, OfferByTheSkillsWageAndPortrait)
{
    // The sum of the three skills decides everything here. The wage is 5 * sum + 5, so 1 + 1 + 0
    // gives 15 and 5 + 4 + 0 gives 50. A sum of 2 is a low offer, 3 to 5 average and 6 or more
    // high, while the portrait changes from 32 to 33 between 4 and 5.
    struct {
        std::uint8_t n, b, c;
        const char* offer;
        std::int32_t wage;
        std::uint8_t portrait;
    } rows[] = {{1, 1, 0, "ID_NPC_CAPTAIN_OFFER_LOW", 15, 32},     {1, 1, 1, "ID_NPC_CAPTAIN_OFFER_AVERAGE", 20, 32},
                {2, 2, 1, "ID_NPC_CAPTAIN_OFFER_AVERAGE", 30, 33}, {2, 2, 2, "ID_NPC_CAPTAIN_OFFER_HIGH", 35, 33},
                {4, 0, 0, "ID_NPC_CAPTAIN_OFFER_AVERAGE", 25, 32}, {5, 4, 0, "ID_NPC_CAPTAIN_OFFER_HIGH", 50, 33}};
    for (const auto& r : rows) {
        CCaptainNPC& npc = Seat(r.n, r.b, r.c);
        EXPECT_EQ(npc.GetPortrait(), r.portrait) << int(r.n + r.b + r.c);
        ASSERT_EQ(npc.StartDialog(player), 0);
        const CNPCDialogData page = Page(npc);
        std::u16string trader, name, gold;
        g_Traders.Get(player)->FormatName(trader);
        npc.GetName(name);
        FormatGoldInline(gold, r.wage);
        // The page text is two texts joined without a separator: the offer with both names, then
        // the wage sentence.
        EXPECT_EQ(page.GetText(), FillText(r.offer, {trader, name}) + FillText("ID_NPC_CAPTAIN_WAGES", {gold}))
            << int(r.n + r.b + r.c);
        EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_CAPTAIN);
        EXPECT_EQ(page.GetCaption(), LoadText("ID_NPC_CAPTAIN_HDR"));
        // No convoy and no ship of the player lie here: no foot line, no button.
        EXPECT_EQ(page.GetButtonCount(), 0u);
        EXPECT_TRUE(page.GetFootLine().empty());
        EXPECT_EQ(page.GetValue(), 0);
        npc.EndDialog(player);
        EXPECT_EQ(npc.GetState(), 0u);
    }
    // The name is the captain's own: first and last.
    std::u16string name;
    Seat(1, 1, 1).GetName(name);
    EXPECT_EQ(name, u"Jan Brouwer");
}

TEST_F(CaptainForHire, TheRanksConvoyLimitKeepsASingleShipFromANewConvoy)
{
    CKonvoi* convoy = DockedConvoy(home, player);
    ASSERT_NE(convoy, nullptr);
    ASSERT_EQ(convoy->State, 2u);
    const CSchiffHandle ship = CreateSchiff(home, player, 2);
    CCaptainNPC& npc = Seat(1, 1, 1);
    // Rank 0 with one convoy: the convoy can be taken, the single ship cannot.
    npc.StartDialog(player);
    EXPECT_EQ(npc.GetHireStatus(), CCaptainNPC::HIRE_LIMIT);
    // The convoy comes first in the selection and the single ship second, so the talk opens on the
    // choice that is still allowed.
    ASSERT_EQ(npc.GetSelection().GetCount(), 2);
    CNPCDialogData page = Page(npc);
    EXPECT_EQ(std::uint32_t(page.GetValue()), convoy->GetHandle().GetValue());
    EXPECT_EQ(page.GetFootLine(), LoadText("ID_NPC_CAPTAIN_NOTE_CONVOY"));
    ASSERT_EQ(page.GetButtonCount(), 1u);
    std::u16string label;
    EXPECT_EQ(page.GetButton(0, label), 1);
    EXPECT_EQ(label, LoadText("ID_NPC_ACCEPT"));
    EXPECT_TRUE(page.CanIncrement() && page.CanDecrement());
    // The spin moves from the convoy to the ship. Hiring onto a ship would found a second convoy,
    // so the button goes and the foot line gives the reason.
    npc.OnSpinInc();
    page = Page(npc);
    EXPECT_EQ(std::uint32_t(page.GetValue()), ship.GetValue());
    EXPECT_EQ(page.GetFootLine(), LoadText("ID_NPC_CAPTAIN_NOT_ALLOWED_00"));
    EXPECT_EQ(page.GetButtonCount(), 0u);
    npc.EndDialog(player);
    // The convoy limits by rank: one below, at and above a limit; exactly 100 convoys say so.
    struct {
        // Status 2 lets the player found a convoy, 0 is the limit of his rank and 1 the limit of
        // 100. Rank 4 still gets 2 with 5 convoys and 0 with 6. The last row has 101 convoys and
        // gives 0 again, so status 1 belongs to the count of 100 alone.
        std::uint32_t rank, convoys;
        std::uint8_t status;
    } rows[] = {{0, 0, 2},  {0, 1, 0},  {4, 5, 2},   {4, 6, 0},   {8, 9, 2},
                {8, 10, 0}, {9, 99, 2}, {9, 100, 1}, {16, 101, 0}};
    CHaendler& trader = *g_Traders.Get(player);
    for (const auto& r : rows) {
        trader.SetRank(r.rank);
        // This also takes the docked convoy from the trader's list, so each row counts only the
        // entries added below.
        trader.GetConvoys().RemoveAll();
        // Made-up handles are enough, because the status follows from the length of the list.
        // Counting from 200 to at most 300 keeps the number within the low 16 bits.
        for (std::uint32_t i = 0; i < r.convoys; ++i)
            trader.GetConvoys().Add(CObjectHandle(0x00020000u | (i + 200)));
        npc.StartDialog(player);
        EXPECT_EQ(npc.GetHireStatus(), r.status) << r.rank << " " << r.convoys;
        npc.EndDialog(player);
    }
    trader.GetConvoys().RemoveAll();
}

TEST_F(CaptainForHire, HiredOntoTheConvoyHeTakesCommandAndLeavesTheTavern)
{
    CKonvoi* convoy = DockedConvoy(home, player);
    // Read before the hire, because afterwards the convoy names only the new captain.
    const CCaptainHandle former = convoy->Captain;
    ASSERT_NE(g_Captains.Get(former), nullptr);
    CCaptainNPC& npc = Seat(2, 1, 1);
    // Both handles are copied while the character exists; after EndDialog the reference npc must
    // not be used any more.
    const CCaptainHandle hired = npc.GetCaptain();
    const CNPCHandle handle = npc.GetHandle();
    npc.StartDialog(player);
    EXPECT_EQ(npc.ProcessAnswer(1, -1), 0);
    EXPECT_EQ(npc.GetState(), CCaptainNPC::STATE_OFFER) << "another button does nothing";
    npc.ProcessAnswer(0, -1);
    // The convoy already had a captain, so the talk moves to the replacement page and not to the
    // one for a new convoy.
    EXPECT_EQ(npc.GetState(), CCaptainNPC::STATE_REPLACED);
    EXPECT_TRUE(convoy->Captain == hired);
    std::u16string name;
    npc.GetName(name);
    EXPECT_EQ(Page(npc).GetText(), FillText("ID_NPC_CAPTAIN_ONBOARD_REPLACE", {name}));
    EXPECT_TRUE(npc.DestroyAfterDialog());
    npc.EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr) << "gone when the talk ends";
    ASSERT_NE(g_Captains.Get(hired), nullptr);
    EXPECT_TRUE(g_Captains.Get(hired)->IsInUse()) << "the captain lives on with his convoy";
    // The convoy's former captain waits in this tavern in his place.
    const CCaptain* waiting = g_Captains.Get(former);
    ASSERT_NE(waiting, nullptr);
    const CNPC* seat = GetNPCHandler().Get(waiting->GetNPCHandle());
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->GetTown() == home);
    EXPECT_EQ(seat->GetType(), CCaptainNPC::TYPE);
}

// Kept outside the test because the delivery lambda captures nothing; the test empties it before
// use.
std::vector<std::uint32_t> g_menuEvents;

TEST_F(CaptainForHire, HiredOntoASingleShipHeFoundsAConvoyAndTheMissionsHearOfIt)
{
    const CSchiffHandle ship = CreateSchiff(home, player, 2);
    CCaptainNPC& npc = Seat(1, 1, 1);
    const CCaptainHandle hired = npc.GetCaptain();
    g_menuEvents.clear();
    // Each menu event is flattened into five numbers, and events of other classes are dropped by
    // the cast. One comparison can then check the content and the number of events together.
    CEventSource::SetDelivery([](const CEventSource::SFilter&, const CMissionEvent& e) {
        if (const auto* menu = dynamic_cast<const CEventGameMenu*>(&e))
            g_menuEvents.insert(g_menuEvents.end(),
                                {menu->GetCode(), menu->GetA(), menu->GetB(), std::uint32_t(menu->GetValue1()),
                                 std::uint32_t(menu->GetValue())});
    });
    g_Welt.GetEventSource().Add(CEventGameMenu::BIT, CMissionHandle(0x00050001u), "M");
    npc.StartDialog(player);
    // No convoy lies in the town, so the ship is the first and current entry of the selection.
    ASSERT_EQ(npc.GetSelection().GetCurrent(), ship.GetValue());
    CNPCDialogData page = Page(npc);
    EXPECT_EQ(page.GetFootLine(), LoadText("ID_NPC_CAPTAIN_NOTE_SHIP"));
    ASSERT_EQ(page.GetButtonCount(), 1u);
    npc.ProcessAnswer(0, -1);
    EXPECT_EQ(npc.GetState(), CCaptainNPC::STATE_NEW_CONVOY);
    const CKonvoi* convoy = g_Convoys.Get(npc.GetHiredConvoy());
    ASSERT_NE(convoy, nullptr);
    EXPECT_TRUE(convoy->Captain == hired);
    // The gold named on the page is the gspt of ship type 2, the type created above, plus the
    // hired captain's wage.
    const std::uint32_t cost = CBattleConst::Type(2).gspt + g_Captains.Get(hired)->GetWage();
    std::u16string name, gold;
    npc.GetName(name);
    FormatGoldInline(gold, std::int32_t(cost));
    EXPECT_EQ(Page(npc).GetText(), FillText("ID_NPC_CAPTAIN_ONBOARD_NEW", {name, gold}));
    // Exactly one event is expected, since a second would make the list ten numbers long. The last
    // number is -1 read as unsigned.
    EXPECT_EQ(g_menuEvents, (std::vector<std::uint32_t>{21, 0, 1, convoy->GetHandle().GetValue(), 0xffffffffu}));
    const CNPCHandle handle = npc.GetHandle();
    npc.EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);
    EXPECT_TRUE(g_Captains.Get(hired)->IsInUse());
}

TEST_F(CaptainForHire, TheTalksGuardsRefuseWithTheirTexts)
{
    CCaptainNPC& npc = Seat(1, 1, 1);
    const CNPCHandle handle = npc.GetHandle();
    // The handle is checked before it is stored, so the failed start leaves the character without
    // a trader.
    EXPECT_EQ(Error([&] { npc.StartDialog(CHaendlerHandle(0x0009ffffu)); }), "CNPC::StartDialog - bad trader handle");
    EXPECT_TRUE(npc.GetTrader().IsEmpty());
    // No talk: the end does nothing.
    npc.ForceToLeave();
    npc.EndDialog(player);
    ASSERT_EQ(GetNPCHandler().Get(handle), &npc);
    npc.StartDialog(player);
    // Destroy refuses before it unlinks anything, which is why both the handler and the town's
    // list still hold him afterwards.
    EXPECT_EQ(Error([&] { npc.Destroy(); }), "CNPC::Destroy - NPC is talking to someone!");
    ASSERT_EQ(GetNPCHandler().Get(handle), &npc);
    EXPECT_EQ(g_Towns.Get(home)->GetNPCs().GetCount(), 1) << "still in its town";
    // Neither a ship nor a convoy selected: the answer is refused and nothing changes.
    EXPECT_EQ(Error([&] { npc.ProcessAnswer(0, -1); }), "Invalid dialog return data!");
    EXPECT_EQ(npc.GetState(), CCaptainNPC::STATE_OFFER);
    EXPECT_FALSE(npc.GetCaptain().IsEmpty());
    // Told to leave: he goes when the talk ends, and his captain record stays without him.
    const CCaptainHandle captain = npc.GetCaptain();
    npc.EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);
    EXPECT_TRUE(g_Captains.Get(captain) != nullptr && g_Captains.Get(captain)->IsInUse());
}

TEST_F(CaptainForHire, BaseNameTownAndSaveBlock)
{
    CCaptainNPC& npc = Seat(2, 2, 2);
    // Without a last name the first name stands alone.
    npc.SetName(std::uint8_t(first), 255);
    std::u16string name;
    npc.GetName(name);
    EXPECT_EQ(name, u"Jan");
    npc.SetName(std::uint8_t(first), std::uint8_t(last));
    // Another town's handle moves it; a value that names no town leaves it; its own town puts it
    // at the end of the town's list.
    EXPECT_TRUE(npc.SetTown(CStadtHandle(0x0001fff0u)));
    EXPECT_TRUE(npc.GetTown() == home);
    CCaptainNPC& second = Seat(1, 1, 1);
    // The list holds npc and then second. Setting the same town again moves npc to the back and
    // leaves second in front.
    EXPECT_TRUE(npc.SetTown(home));
    EXPECT_EQ(*g_Towns.Get(home)->GetNPCs().begin(), second.GetHandle());
    EXPECT_FALSE(npc.SetNation(4));
    EXPECT_EQ(npc.GetNation(), 1);
    // 0x6 sets the bits 0x4 and 0x2; clearing 0x2 leaves 0x4, the value the loaded copies are
    // checked for below.
    npc.SetFlag(0x6);
    npc.ClearFlag(0x2);
    EXPECT_TRUE(npc.HasFlags(0x4) && !npc.HasFlags(0x2));

    // A save made during a talk loads without the talk; save -> load -> save is the same.
    npc.StartDialog(player);
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { npc.MemoryWrite(s); });
    // 1 + 4 + 20 bytes after the created byte in saves before 1022.
    const std::size_t created = 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;
    std::vector<std::uint8_t> old = bytes;
    // The 25 extra bytes are filled with 0xee, so a reader of version 1021 that failed to skip
    // them would pick up wrong values in the fields behind.
    old.insert(old.begin() + std::ptrdiff_t(created), 25, 0xee);
    for (const auto& [version, stream] : {std::pair{1022u, bytes}, std::pair{1021u, old}, std::pair{1047u, bytes}}) {
        CMemStream in(stream.data(), std::uint32_t(stream.size()));
        CNPC* loaded = CNPC::ReadNew<CCaptainNPC>(in, version);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->GetTrader().IsEmpty()) << version;
        EXPECT_TRUE(loaded->GetHandle() == npc.GetHandle()) << version;
        EXPECT_TRUE(loaded->GetCaptain() == npc.GetCaptain()) << version;
        EXPECT_EQ(loaded->GetFlags(), 0x4u) << version;
        EXPECT_TRUE(loaded->IsCreated());
        const std::vector<std::uint8_t> again = WriteTwoPass([&](CMemStream& s) { loaded->MemoryWrite(s); });
        std::vector<std::uint8_t> expect = bytes;
        // The talking trader is written empty.
        expect[8] = 0xff;
        expect[9] = 0xff;
        expect[10] = 0x09;
        expect[11] = 0x00;
        EXPECT_EQ(again, expect) << version;
        // ReadNew hands over ownership, so the copy is deleted here for each version.
        delete loaded;
    }
    // A block of another kind is refused by the kind that reads it.
    std::vector<std::uint8_t> tavern = bytes;
    // Byte 4 starts the type field, and 11 is not the captain's type.
    tavern[4] = 11;
    CMemStream wrong(tavern.data(), std::uint32_t(tavern.size()));
    EXPECT_EQ(LoadRefusal([&] { delete CNPC::ReadNew<CCaptainNPC>(wrong, 1047); }),
              (SLoadRefusal{CNPC::MODULE, CNPC::BAD_TYPE}));
    // A short block is refused.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 2);
    CMemStream in(cut.data(), std::uint32_t(cut.size()));
    EXPECT_EQ(LoadRefusal([&] { delete CNPC::ReadNew<CCaptainNPC>(in, 1047); }), ShortStreamRefusal());
    npc.EndDialog(player);
}

}  // namespace
