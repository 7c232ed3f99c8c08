// The festival organiser through the dialog protocol: the amounts by the town's population and
// the festival's size, the walk from the offer over the accepted request to the delivery and the
// 30 days' wait, the offer's text by the licence, a festival that lapses with and without an open
// talk, a delivery whose goods are gone, and his save block.
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventTownCelebration.h"
#include "game/npc/OfficeWorld.h"
#include "npc/CCelebNPC.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts one organiser into a small town and follows his talk from state to state: an accepted offer
// creates a goods request and a pending event, a later talk asks for the goods, and either the
// delivery or the event ends the wait. HasOffer is true just during that wait. The clock, the
// event queue and the town are shared globals, and moving the clock with SetTime runs no events by
// itself; a test that wants the deadline to strike calls RunDue as well.
class Festival : public NOfficeTest::COfficeWorld {
protected:
    void SetUp() override
    {
        COfficeWorld::SetUp();
        // Below 1000 people the amounts per good are 5, 10 and 15 for the three sizes. The numbers
        // in the tests below rest on this population.
        g_Towns.Get(town)->SetPopulation(999);
        celeb = Make<CCelebNPC>(CCelebNPC::TYPE, town);
        ASSERT_NE(celeb, nullptr);
    }
    // A festival of the size accepted in a talk that started now; the talk has ended.
    void Accept(std::uint8_t size)
    {
        // Needs an organiser who is free to offer: no festival waiting and no rest running. The
        // size has to be set while the offer stands, before the answer that accepts it. A failed
        // ASSERT leaves just this helper, not the test that called it.
        celeb->StartDialog(player);
        ASSERT_EQ(celeb->GetState(), CCelebNPC::STATE_OFFER);
        celeb->SetDialogValue(size);
        celeb->ProcessAnswer(0, -1);
        ASSERT_EQ(celeb->GetState(), CCelebNPC::STATE_ACCEPTED);
        celeb->EndDialog(player);
    }
    static CKonvoi* Stocked(CKonvoi* convoy, std::int32_t barrels)
    {
        // Sets the five festival goods to the same amount, replacing what was aboard; other goods
        // stay as they are.
        for (const std::uint8_t good : CCelebNPC::GOODS)
            convoy->Goods[good] = barrels;
        return convoy;
    }
    static std::vector<std::uint8_t> Celebrations()
    {
        std::vector<std::uint8_t> kinds;
        CEventIterator it;
        // The reset to this class id limits the walk to town celebrations, which is what makes the
        // cast below valid. The organiser's own pending event is of another class and is not
        // counted.
        it.Reset(CEventTownCelebration::CLASS_ID);
        while (auto* e = static_cast<CEventTownCelebration*>(it.Next()))
            kinds.push_back(e->kind);
        return kinds;
    }
    CCelebNPC* celeb = nullptr;
};

TEST_F(Festival, EveryTownHasOneWhoTakesItsNationAndRefusesOtherData)
{
    EXPECT_EQ(g_Towns.Get(town)->GetCelebNPC(), celeb);
    EXPECT_EQ(celeb->GetNation(), 1);
    EXPECT_EQ(celeb->GetPlaceKind(), CNPC::PLACE_MARKET);
    // One of five portraits, 27 to 31, chosen by the remainder of the handle's serial: a remainder
    // of 3 gives 30.
    EXPECT_EQ(celeb->GetPortrait(), celeb->GetHandle().GetSerial() % 5 + 27);
    EXPECT_FALSE(celeb->HasOffer());
    // One record has a type other than the organiser's, the other a town handle that leads to no
    // town. Create answers both with null.
    const CNPC::SCreateData wrongType{15, town.GetValue()};
    const CNPC::SCreateData noTown{CCelebNPC::TYPE, 0x0001fff0u};
    EXPECT_EQ(CCelebNPC::Create(CNPCHandle(0x00040005u), &wrongType), nullptr);
    EXPECT_EQ(CCelebNPC::Create(CNPCHandle(0x00040005u), &noTown), nullptr);
    // The town still lists the organiser from SetUp and nobody else, so a refused creation leaves
    // no entry behind.
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 1);
}

TEST_F(Festival, TheAmountGrowsWithThePopulationAndTheSize)
{
    // Small amounts step up every 1000 people: 4999 / 1000 + 1 = 5, times 5 gives 25. The medium
    // and large rows fit steps of 1250: 4999 / 1250 + 1 = 4, times 10 gives 40 and times 15 gives
    // 60. Hence 1249 and 1250 stand side by side for the medium size, with 10 and 20. The size 7
    // is out of range and counts as large.
    struct {
        std::uint16_t population;
        std::int32_t size;
        std::int16_t amount;
        const char* foot;
    } rows[] = {{4999, 0, 25, "ID_NPC_CELEB_SIZE_00"}, {4999, 1, 40, "ID_NPC_CELEB_SIZE_01"},
                {4999, 2, 60, "ID_NPC_CELEB_SIZE_02"}, {999, 0, 5, "ID_NPC_CELEB_SIZE_00"},
                {999, 1, 10, "ID_NPC_CELEB_SIZE_01"},  {999, 2, 15, "ID_NPC_CELEB_SIZE_02"},
                {1000, 0, 10, "ID_NPC_CELEB_SIZE_00"}, {1249, 1, 10, "ID_NPC_CELEB_SIZE_01"},
                {1250, 1, 20, "ID_NPC_CELEB_SIZE_01"}, {1250, 7, 30, "ID_NPC_CELEB_SIZE_02"}};
    for (const auto& r : rows) {
        g_Towns.Get(town)->SetPopulation(r.population);
        celeb->StartDialog(player);
        // Checked before the size is set: a new talk starts at the small size again, even when the
        // row before ended on the large one.
        EXPECT_EQ(celeb->GetAmount(), (r.population / 1000 + 1) * 5) << "the talk starts small";
        celeb->SetDialogValue(r.size);
        EXPECT_EQ(celeb->GetAmount(), r.amount) << r.population << " " << r.size;
        const CNPCDialogData page = Page(*celeb);
        EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_FESTIVAL);
        // The page gives back the value as it was set, so the 7 stays a 7 here although amount and
        // foot line treat it as large.
        EXPECT_EQ(page.GetValue(), std::uint8_t(r.size));
        std::u16string barrels;
        FormatBarrelsInline(barrels, r.amount);
        EXPECT_EQ(page.GetFootLine(), FillText(r.foot, {barrels})) << r.population << " " << r.size;
        celeb->EndDialog(player);
    }
}

TEST_F(Festival, AFestivalRunsFromTheOfferOverTheGoodsToThirtyDaysOfRest)
{
    // Twenty barrels of each good against a request of 10, so that the 10 left over at the end
    // prove a single deduction of the right size.
    CKonvoi* convoy = Stocked(DockedConvoy(town, player), 20);
    celeb->StartDialog(player);
    CNPCDialogData page = Page(*celeb);
    EXPECT_EQ(page.GetCaption(), LoadText("ID_NPC_CELEB_HDR"));
    // This one date is expected in the offer, on the accepted page and again in the talk ten days
    // later: the deadline is fixed when the festival is accepted and does not move with the clock.
    const std::u16string festivalDay = DateText(PackedDate(NOW + CCelebNPC::DELIVERY_TICKS));
    EXPECT_EQ(page.GetText(), FillText("ID_NPC_CELEB_OFFER_01", {TraderName(), festivalDay}));
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_ACCEPT"), true));
    celeb->SetDialogValue(1);
    celeb->ProcessAnswer(1, -1);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_OFFER) << "only the first button acts";
    celeb->ProcessAnswer(0, -1);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_ACCEPTED);
    page = Page(*celeb);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER_STATUS);
    EXPECT_EQ(page.GetText(), FillText("ID_NPC_CELEB_ACCEPTED", {festivalDay}));
    EXPECT_EQ(page.GetButtonCount(), 0u);
    // The goods panel lists the five goods in their order, each with the medium amount.
    const CNPCTransfer* request = celeb->GetTransfer();
    // The request must be the same object when asked for through the base class, since code that
    // holds a plain CNPC reaches it that way.
    ASSERT_EQ(request, static_cast<CNPC*>(celeb)->GetTransfer());
    ASSERT_EQ(request->GetCount(), 5);
    EXPECT_EQ(request->GetDirection(), CNPCTransfer::TO_MARKET);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(request->GetEntry(i).good, CCelebNPC::GOODS[i]);
        EXPECT_EQ(request->GetEntry(i).amount, 10);
    }
    // The pending event is the deadline itself: its start time is the date shown on the pages.
    EXPECT_EQ(g_EventSystem.GetStartTime(celeb->GetPendingEvent()), NOW + CCelebNPC::DELIVERY_TICKS);
    EXPECT_TRUE(celeb->HasOffer()) << "the market's marker shows the waiting festival";
    celeb->EndDialog(player);
    EXPECT_EQ(celeb->GetState(), 0u);

    // Ten days later: the goods are asked for.
    g_Welt.SetTime(NOW + 2560);
    // 2560 ticks are ten days of 256, still before the deadline, so the waiting festival leads
    // straight to the delivery page.
    celeb->StartDialog(player);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_DELIVER);
    page = Page(*celeb);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER);
    // The page already has the player's docked convoy selected as the source.
    EXPECT_EQ(std::uint32_t(page.GetValue()), convoy->GetHandle().GetValue());
    EXPECT_EQ(page.GetText(), FillText("ID_NPC_CELEB_GOODS", {TraderName()}));
    EXPECT_EQ(page.GetFootLine(), FillText("ID_NPC_CELEB_DATE", {festivalDay}));
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_ACCEPT"), true));
    // Kept before the answer, because the delivery empties the organiser's own handle and the test
    // still has to show that the event has left the queue.
    const CEventHandle pending = celeb->GetPendingEvent();
    celeb->ProcessAnswer(0, -1);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_DELIVERED);
    EXPECT_EQ(Page(*celeb).GetText(), LoadText("ID_NPC_CELEB_COMPLETE"));
    for (const std::uint8_t good : CCelebNPC::GOODS)
        EXPECT_EQ(convoy->Goods[good], 10) << int(good);
    EXPECT_EQ(Celebrations(), std::vector<std::uint8_t>{1}) << "the town's festival of the size chosen";
    EXPECT_TRUE(celeb->GetPendingEvent().IsEmpty());
    EXPECT_EQ(g_EventSystem.GetEvent(pending), nullptr) << "the organiser's own event is gone";
    EXPECT_FALSE(celeb->HasOffer());
    EXPECT_EQ(celeb->GetTransfer()->GetCount(), 0);
    // The rest is counted from the delivery, not from the day the festival was accepted.
    EXPECT_EQ(celeb->GetLastFestival(), NOW + 2560);
    celeb->EndDialog(player);

    // Thirty days of rest: one tick short the organiser still waits, at 7680 he offers again.
    for (const auto& [later, state] :
         {std::pair{7679u, CCelebNPC::STATE_TOO_SOON}, std::pair{7680u, CCelebNPC::STATE_OFFER}}) {
        // Thirty days of 256 ticks are 7680, added to the delivery time NOW + 2560. The talk at
        // 7679 must not restart the rest, or the second row would fail.
        g_Welt.SetTime(NOW + 2560 + later);
        celeb->StartDialog(player);
        EXPECT_EQ(celeb->GetState(), state) << later;
        if (state == CCelebNPC::STATE_TOO_SOON) {
            EXPECT_EQ(Page(*celeb).GetText(), LoadText("ID_NPC_CELEB_TIMEOUT"));
            EXPECT_EQ(Page(*celeb).GetButtonCount(), 0u);
        }
        celeb->EndDialog(player);
    }
}

TEST_F(Festival, TheOfferTextFollowsTheLicenceNotTheReputation)
{
    const std::u16string day = DateText(PackedDate(NOW + CCelebNPC::DELIVERY_TICKS));
    // The rows set licence and reputation against each other: high reputation without a licence,
    // then a licence with no reputation. A text chosen by reputation would swap the two ids.
    for (const auto& [licence, reputation, id] :
         {std::tuple{false, 90, "ID_NPC_CELEB_OFFER_01"}, std::tuple{true, 0, "ID_NPC_CELEB_OFFER_00"}}) {
        g_Towns.Get(town)->SetHasLicence(licence);
        // The raw value carries whole points in its upper 16 bits, hence the shift.
        Player().SetReputationRaw(1, reputation << 16);
        celeb->StartDialog(player);
        EXPECT_EQ(Page(*celeb).GetText(), FillText(id, {TraderName(), day})) << id;
        celeb->EndDialog(player);
    }
}

TEST_F(Festival, OnlyAWholeDeliveryMakesTheFestival)
{
    // The small size asks for five barrels of each good, the amount the convoy is stocked with
    // next.
    Accept(0);
    CKonvoi* convoy = Stocked(DockedConvoy(town, player), 5);
    // One good short by a single barrel is enough to disable the button, though the other four are
    // complete.
    convoy->Goods[17] = 4;
    celeb->StartDialog(player);
    EXPECT_EQ(Button(Page(*celeb)), std::make_pair(LoadText("ID_NPC_ACCEPT"), false)) << "4 of 5: one below";
    celeb->EndDialog(player);
    convoy->Goods[17] = 5;
    celeb->StartDialog(player);
    EXPECT_EQ(Button(Page(*celeb)), std::make_pair(LoadText("ID_NPC_ACCEPT"), true)) << "5 of 5: equal";
    // The goods leave the convoy while the page stands: the accept changes nothing.
    convoy->Goods[8] = 0;
    // The page was built while the goods were aboard, so the answer has to count them again
    // instead of relying on the button's state.
    celeb->ProcessAnswer(0, -1);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_DELIVER);
    // The goods still present are untouched: nothing is taken until the whole request is known to
    // be covered.
    EXPECT_EQ(convoy->Goods[0], 5);
    EXPECT_TRUE(Celebrations().empty());
    EXPECT_TRUE(celeb->HasOffer());
    celeb->EndDialog(player);
}

TEST_F(Festival, AFestivalLapsesAtItsDateWithAndWithoutAnOpenTalk)
{
    // In the talk: the page of the lapsed festival at once, through the changed signal.
    Accept(2);
    const CEventHandle pending = celeb->GetPendingEvent();
    std::vector<CNPCHandle> changed;
    // The handler writes into the local vector, so it is disconnected at the end of the test,
    // before the vector goes away.
    sigc::connection c = CNPC::ChangedSignal().connect([&](CNPCHandle h) { changed.push_back(h); });
    g_Welt.SetTime(NOW + 100);
    // The talk is opened before the deadline and left open, so that the event strikes in the
    // middle of it.
    celeb->StartDialog(player);
    ASSERT_EQ(celeb->GetState(), CCelebNPC::STATE_DELIVER);
    g_Welt.SetTime(NOW + CCelebNPC::DELIVERY_TICKS);
    // An event is due at its exact start time, not one tick later.
    g_EventSystem.RunDue(NOW + CCelebNPC::DELIVERY_TICKS);
    // Exactly one signal: an open page is told once to draw itself again.
    EXPECT_EQ(changed, std::vector<CNPCHandle>{celeb->GetHandle()});
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_LAPSED);
    CNPCDialogData page = Page(*celeb);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER_STATUS);
    EXPECT_EQ(page.GetText(), FillText("ID_NPC_CELEB_GOODS", {TraderName()}));
    EXPECT_EQ(page.GetFootLine(), LoadText("ID_NPC_CELEB_ENDED"));
    EXPECT_EQ(page.GetButtonCount(), 0u);
    EXPECT_FALSE(celeb->HasOffer());
    EXPECT_EQ(celeb->GetTransfer()->GetCount(), 5) << "the request stays as it was";
    celeb->EndDialog(player);
    EXPECT_EQ(g_EventSystem.GetEvent(pending), nullptr);
    // No festival was held: he offers again at once.
    celeb->StartDialog(player);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_OFFER);
    celeb->EndDialog(player);

    // Nobody talks: nothing is shown, the next talk starts with the offer.
    changed.clear();
    Accept(0);
    // The second festival was accepted at NOW + DELIVERY_TICKS, so it falls due at twice that
    // span; three times is well past it.
    g_Welt.SetTime(NOW + 3 * CCelebNPC::DELIVERY_TICKS);
    g_EventSystem.RunDue(NOW + 3 * CCelebNPC::DELIVERY_TICKS);
    EXPECT_TRUE(changed.empty());
    // Without a talk the state stays 0 and does not become STATE_LAPSED.
    EXPECT_EQ(celeb->GetState(), 0u);
    celeb->StartDialog(player);
    EXPECT_EQ(celeb->GetState(), CCelebNPC::STATE_OFFER);
    celeb->EndDialog(player);
    c.disconnect();
}

TEST_F(Festival, AnotherEventThanItsFestivalIsRefused)
{
    Accept(0);
    auto* pending = static_cast<CEventNPC*>(g_EventSystem.GetEvent(celeb->GetPendingEvent()));
    ASSERT_NE(pending, nullptr);
    // A real organiser in a second town, so that the row naming him differs in the character
    // alone.
    const CCelebNPC* other = Make<CCelebNPC>(CCelebNPC::TYPE, AddTown(MapPos(300, 100)));
    // Each row breaks one of the three checks: the queue's first event is not the festival's, the
    // festival's event names another character, it is of another kind.
    struct {
        const char* label;
        bool earlier;
        CNPCHandle character;
        std::uint32_t kind;
    } rows[] = {{"an earlier event first", true, celeb->GetHandle(), CCelebNPC::EVENT_KIND},
                {"another character", false, other->GetHandle(), CCelebNPC::EVENT_KIND},
                {"another kind", false, celeb->GetHandle(), 0}};
    for (const auto& r : rows) {
        // Stays empty in the rows that put no event in front.
        CEventHandle early;
        // Character and kind are right and just the place in the queue is wrong: at NOW + 1 this
        // event comes before the festival's.
        if (r.earlier)
            CreateEventNPC(early, CCelebNPC::EVENT_KIND, celeb->GetHandle(), NOW + 1);
        pending->character = r.character;
        pending->value = r.kind;
        // The handler is called directly, without RunDue, so that it meets the queue exactly as
        // the row has arranged it.
        EXPECT_EQ(Error([&] { celeb->OnNPCEvent(); }), "CCelebNPC::OnNPCEvent - received invalid event") << r.label;
        EXPECT_TRUE(celeb->HasOffer()) << r.label;
        // The fields are put back so that the next row, and the accepted event at the end, start
        // from a valid festival.
        pending->character = celeb->GetHandle();
        pending->value = CCelebNPC::EVENT_KIND;
        // Removing an event hands it to the caller, who has to delete it. The pointer starts as
        // null, so the delete does nothing in rows where no event was removed.
        CEventBase* event = nullptr;
        g_EventSystem.RemoveElement(early, event);
        delete event;
    }
    // Its own festival's event is taken.
    EXPECT_NO_THROW(celeb->OnNPCEvent());
    // With the fields restored the same direct call is accepted, which shows that the refusals
    // came from the changed rows.
    EXPECT_FALSE(celeb->HasOffer());
}

TEST_F(Festival, TheSaveBlockKeepsTheFestivalAndFollowsTheVersions)
{
    Accept(2);
    // The block is written during a talk so that it contains a trader; the load must then drop
    // him, because a talk does not continue after loading.
    celeb->StartDialog(player);
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { celeb->MemoryWrite(s); });
    celeb->EndDialog(player);
    {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CCelebNPC>(in, 1089));
        auto& c = static_cast<CCelebNPC&>(*loaded);
        EXPECT_TRUE(c.GetPendingEvent() == celeb->GetPendingEvent());
        EXPECT_EQ(c.GetSize(), 2);
        EXPECT_EQ(c.GetTransfer()->GetCount(), 5);
        // The last good of the large size: 15 barrels, as for any town below 1250 people.
        EXPECT_EQ(c.GetTransfer()->GetEntry(4).amount, 15);
        EXPECT_TRUE(c.GetTrader().IsEmpty());
        EXPECT_EQ(c.GetPortrait(), celeb->GetPortrait());
        const std::vector<std::uint8_t> again = WriteTwoPass([&](CMemStream& s) { c.MemoryWrite(s); });
        // Bytes 8 to 11 hold the trader's handle. They are the sole difference allowed between the
        // two blocks; the third of them, 0x09, is the handle's type and stays even when the handle
        // is empty.
        std::vector<std::uint8_t> expect = bytes;
        // The talking trader is written empty.
        expect[8] = 0xff;
        expect[9] = 0xff;
        expect[10] = 0x09;
        expect[11] = 0x00;
        EXPECT_EQ(again, expect) << "save -> load -> save";
    }
    // Before 1022 there is no request; the portraits of older saves come from the handle.
    const std::size_t request = 29;
    // With five goods the request fills the last 29 bytes of the block, so cutting the end gives a
    // block without one.
    const std::vector<std::uint8_t> old(bytes.begin(), bytes.end() - std::ptrdiff_t(request));
    const std::uint32_t serial = celeb->GetHandle().GetSerial();
    std::vector<std::uint8_t> gap = old;
    // Saves before 1022 carry 25 bytes after the created byte.
    gap.insert(gap.begin() + 37, 25, 0);
    // The rows stand on both sides of each change. Up to 1046 the portrait is worked out as the
    // serial's remainder plus 22, from 1047 to 1058 plus 27, and from 1059 it is the organiser's
    // own. With a remainder of 2 that is 24, then 29.
    struct {
        std::uint32_t version;
        const std::vector<std::uint8_t>& block;
        std::uint8_t portrait;
        std::uint8_t requested;
    } rows[] = {{1021, gap, std::uint8_t(serial % 5 + 22), 0},
                {1046, bytes, std::uint8_t(serial % 5 + 22), 5},
                {1047, bytes, std::uint8_t(serial % 5 + 27), 5},
                {1058, bytes, std::uint8_t(serial % 5 + 27), 5},
                {1059, bytes, celeb->GetPortrait(), 5}};
    for (const auto& r : rows) {
        CMemStream in(r.block.data(), std::uint32_t(r.block.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CCelebNPC>(in, r.version));
        EXPECT_EQ(loaded->GetPortrait(), r.portrait) << r.version;
        EXPECT_EQ(loaded->GetTransfer()->GetCount(), r.requested) << r.version;
        // Nothing may be left over: the reader has to consume exactly the layout of the version it
        // was given.
        EXPECT_EQ(in.GetRemaining(), 0u) << r.version;
    }
    // A pending event of another handle type reads as none; a short block is refused.
    std::vector<std::uint8_t> foreign = bytes;
    // Counted from the end: the request, one byte, then the four bytes of the event handle. The
    // third byte of the handle is its type, and 0x09 is the type seen in the trader's handle
    // above.
    const std::size_t event = bytes.size() - request - 1 - 4;
    foreign[event + 2] = 0x09;
    CMemStream in(foreign.data(), std::uint32_t(foreign.size()));
    std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CCelebNPC>(in, 1089));
    EXPECT_TRUE(static_cast<CCelebNPC&>(*loaded).GetPendingEvent().IsEmpty());
    // The pending event decides whether a festival waits, not the request, which is still present
    // in this block.
    EXPECT_FALSE(loaded->HasOffer());
    // One missing byte at the very end falls inside the request. Should the read succeed after
    // all, the delete in the lambda frees the object.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    CMemStream shortIn(cut.data(), std::uint32_t(cut.size()));
    EXPECT_EQ(LoadRefusal([&] { delete CNPC::ReadNew<CCelebNPC>(shortIn, 1089); }), ShortStreamRefusal());
}

}  // namespace
