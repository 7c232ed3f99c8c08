// The church's three characters through the dialog protocol: the prayer's sound and count, the
// blessing's fee by rank and the convoys it offers by their morale, the donation's room in the
// church fund and its thanks; the one character of each kind that the world moves from church to
// church, and their save blocks.
#include "Simulation/Towns/CTownFunds.h"
#include "game/npc/OfficeWorld.h"
#include "npc/CChurchBlessNPC.h"
#include "npc/CChurchDonateNPC.h"
#include "npc/CChurchPrayNPC.h"
#include "services/CSfxManager.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Church = NOfficeTest::COfficeWorld;

// One body serves the three kinds: each row holds the town's getter and the kind's factory as
// pointers. Every row first asks the fixture's town, then the second one, and the second getter
// call must return the same object with its town and nation changed. The checks for nation 1
// therefore have to come before that call.
TEST_F(Church, TheWorldKeepsOneOfEachAndMovesItToTheTownsNation)
{
    const CStadtHandle dutch = g_Towns.Alloc();
    g_Towns.Get(dutch)->AddToNation(2);
    struct {
        std::uint32_t type;
        CNPC* (CStadt::*get)() const;
        CNPC* (*create)(CNPCHandle, const void*);
        std::uint8_t portrait;
    } rows[] = {{CChurchPrayNPC::TYPE, &CStadt::GetChurchPrayNPC, &CChurchPrayNPC::Create, 2},
                {CChurchBlessNPC::TYPE, &CStadt::GetChurchBlessNPC, &CChurchBlessNPC::Create, 8},
                {CChurchDonateNPC::TYPE, &CStadt::GetChurchDonateNPC, &CChurchDonateNPC::Create, 8}};
    for (const auto& r : rows) {
        CNPC* npc = (g_Towns.Get(town)->*r.get)();
        ASSERT_NE(npc, nullptr) << r.type;
        EXPECT_EQ(npc->GetType(), r.type);
        EXPECT_EQ(npc->GetPlaceKind(), CNPC::PLACE_CHURCH);
        EXPECT_EQ(npc->GetPortrait(), r.portrait);
        EXPECT_EQ(npc->GetNation(), 1);
        EXPECT_EQ((g_Towns.Get(dutch)->*r.get)(), npc) << "the same character, moved";
        EXPECT_TRUE(npc->GetTown() == dutch);
        EXPECT_EQ(npc->GetNation(), 2) << "the nation follows the town";
        EXPECT_FALSE(npc->DestroyAfterDialog());
        // The wrong type must differ from the row's own: type 8 takes 6, the others take the next
        // number up. The second record has the right type but a handle value with no town behind
        // it. Both must make the factory return null instead of a character.
        const CNPC::SCreateData wrong{r.type == 8 ? 6 : r.type + 1, town.GetValue()};
        const CNPC::SCreateData nowhere{r.type, 0x0001fff0u};
        EXPECT_EQ(r.create(CNPCHandle(0x00040009u), &wrong), nullptr) << r.type;
        EXPECT_EQ(r.create(CNPCHandle(0x00040009u), &nowhere), nullptr) << r.type;
    }
    // The rows run in one world, so all three characters have ended in the second town. A count of
    // 0 in the first shows that a move also takes the character off the old town's list.
    EXPECT_EQ(g_Towns.Get(dutch)->GetNPCs().GetCount(), 3);
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 0);
}

TEST_F(Church, ThePlayerPraysAgainAndAgainAndTheCountIsSaved)
{
    auto* pray = Make<CChurchPrayNPC>(CChurchPrayNPC::TYPE, town);
    // The sound manager is reached through a global accessor, so rows requested earlier would
    // spoil the exact comparison below.
    GetSfxManager().ClearRequestedRows();
    pray->StartDialog(player);
    CNPCDialogData page = Page(*pray);
    EXPECT_EQ(page.GetCaption(), LoadText("ID_NPC_CPRAY_HDR"));
    EXPECT_EQ(page.GetText(), LoadText("ID_NPC_CPRAY_WELCOME"));
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_CPRAY_PRAY"), true));
    // Only answer 0 is a prayer. Of these three answers the first counts nothing, which leaves two
    // prayers and two requests for sound row 87, with the talk still open.
    pray->ProcessAnswer(1, -1);
    pray->ProcessAnswer(0, -1);
    pray->ProcessAnswer(0, -1);
    EXPECT_EQ(pray->GetState(), CChurchPrayNPC::STATE_OPEN);
    EXPECT_EQ(pray->GetPrayers(), 2u);
    EXPECT_EQ(GetSfxManager().GetRequestedRows(), (std::vector<int>{87, 87}));
    pray->EndDialog(player);
    // Ending the talk puts the state back to 0, and in that state the page has no text. The prayer
    // count is kept, as the save block below shows.
    EXPECT_EQ(pray->GetState(), 0u);
    EXPECT_TRUE(Page(*pray).GetText().empty());

    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { pray->MemoryWrite(s); });
    // The count is the last four bytes of the block. Cutting them off gives the block as it stood
    // before version 1078, and it loads with 0 prayers.
    const std::vector<std::uint8_t> before(bytes.begin(), bytes.end() - 4);
    struct {
        std::uint32_t version;
        const std::vector<std::uint8_t>& block;
        std::uint32_t prayers;
    } rows[] = {{1078, bytes, 2}, {1077, before, 0}};
    for (const auto& r : rows) {
        CMemStream in(r.block.data(), std::uint32_t(r.block.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CChurchPrayNPC>(in, r.version));
        EXPECT_EQ(static_cast<CChurchPrayNPC&>(*loaded).GetPrayers(), r.prayers) << r.version;
        // Nothing may be left in the stream: a reader taking too few bytes for its version would
        // leave the next record starting at the wrong place.
        EXPECT_EQ(in.GetRemaining(), 0u) << r.version;
        if (r.version == 1078) {
            EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { loaded->MemoryWrite(s); }), bytes);
        }
    }
    // The portraits of saves before 1047 are the kind's; a prayer block does not load as a
    // blessing.
    for (const std::uint32_t version : {1046u, 1047u}) {
        // Byte 23 holds the portrait. With 99 written there, version 1046 still gives the kind's
        // own portrait, 2, while 1047 takes the 99 from the block.
        std::vector<std::uint8_t> other = before;
        other[23] = 99;
        CMemStream in(other.data(), std::uint32_t(other.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CChurchPrayNPC>(in, version));
        EXPECT_EQ(loaded->GetPortrait(), version < 1047 ? 2 : 99) << version;
    }
    CMemStream wrong(before.data(), std::uint32_t(before.size()));
    // The refusal is compared by module and code, so another error in the load would not pass. The
    // delete matters only if the load succeeds, when it frees the character.
    EXPECT_EQ(LoadRefusal([&] { delete CNPC::ReadNew<CChurchBlessNPC>(wrong, 1047); }),
              (SLoadRefusal{CNPC::MODULE, CNPC::BAD_TYPE}));
}

// The fee does not grow by a fixed sum per rank: the first five ranks add 3000 and the next eleven
// add 12000. The rank is set before each talk starts, and the fee is read while the talk is open.
TEST_F(Church, TheBlessingsFeeGrowsWithTheRank)
{
    auto* bless = Make<CChurchBlessNPC>(CChurchBlessNPC::TYPE, town);
    for (const auto& [rank, fee] : {std::pair{0u, 300}, std::pair{5u, 3300}, std::pair{16u, 15300}}) {
        Player().SetRank(rank);
        bless->StartDialog(player);
        EXPECT_EQ(bless->GetFee(), fee) << rank;
        bless->EndDialog(player);
    }
}

TEST_F(Church, ABlessingLiftsAConvoyBelowFiveToFiveAndAHalf)
{
    auto* bless = Make<CChurchBlessNPC>(CChurchBlessNPC::TYPE, town);
    Player().SetRank(0);
    // No convoy here: the panel says so.
    bless->StartDialog(player);
    CNPCDialogData page = Page(*bless);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_CONVOY);
    EXPECT_EQ(page.GetSelectNoneText(), LoadText("ID_CONVOY_SELECT_NONE"));
    EXPECT_EQ(page.GetText(), FillText("ID_NPC_CBLESS_BLESS", {TraderName()}));
    EXPECT_EQ(page.GetButtonCount(), 0u);
    // The page has no button, but an answer can still reach the character. It must leave the state
    // at the offer, because there is no convoy to bless.
    bless->ProcessAnswer(0, -1);
    EXPECT_EQ(bless->GetState(), CChurchBlessNPC::STATE_OFFER) << "nothing to bless";
    bless->EndDialog(player);

    // At 5.0 a convoy is not offered: every crew here is in good spirits.
    Player().SetRank(16);
    CKonvoi* full = DockedConvoy(town, player);
    // Morale is a fixed-point number with 16 fraction bits, so 5 << 16 is exactly 5.0. The limit
    // is strict: a convoy at this value already counts as blessed, and one unit less makes it
    // eligible.
    full->Morale.Set(5 << 16);
    bless->StartDialog(player);
    EXPECT_TRUE(bless->AllBlessed());
    EXPECT_EQ(Page(*bless).GetSelectNoneText(), LoadText("ID_NPC_CBLESS_MAX_MORALE"));
    bless->EndDialog(player);

    // At 4.99 it is, the fee shows, and the button needs the fee in the purse.
    CKonvoi* tired = DockedConvoy(town, player);
    tired->Morale.Set((5 << 16) - 1);
    CKonvoi* atSea = DockedConvoy(town, player);
    atSea->Morale.Set(0);
    // With morale 0 this convoy would qualify, but its state keeps it out of the selection. Of the
    // three convoys only the tired one is left, hence the count of 1 below.
    atSea->State = 3;
    Player().SetRank(0);
    // The order of the rows matters. With 299 nothing is paid and the morale stays below 5.0, so
    // the second row still finds a convoy to bless; after the row with 300 none would be left.
    for (const auto& [balance, enabled] : {std::pair{299, false}, std::pair{300, true}}) {
        SetBalance(balance);
        bless->StartDialog(player);
        EXPECT_FALSE(bless->AllBlessed());
        ASSERT_EQ(bless->GetSelection().GetCount(), 1);
        page = Page(*bless);
        EXPECT_EQ(std::uint32_t(page.GetValue()), tired->GetHandle().GetValue());
        EXPECT_EQ(page.GetFootLine(), FillText("ID_NPC_CBLESS_BLESS_GOLD", {Gold(300)}));
        EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_CBLESS_BTN"), enabled)) << balance;
        bless->ProcessAnswer(0, -1);
        EXPECT_EQ(bless->GetState(), enabled ? CChurchBlessNPC::STATE_BLESSED : CChurchBlessNPC::STATE_OFFER);
        EXPECT_EQ(Balance(), enabled ? 0 : 299);
        // 0x58000 is 5.5 with 16 fraction bits. The blessing sets this value as the fee of 300
        // leaves the purse; the refused press changes neither.
        EXPECT_EQ(tired->Morale.Get(), enabled ? 0x58000 : (5 << 16) - 1);
        if (enabled) {
            EXPECT_EQ(Page(*bless).GetText(), LoadText("ID_NPC_CBLESS_DONE"));
        }
        bless->EndDialog(player);
    }
}

class Donation : public NOfficeTest::COfficeWorld {
protected:
    // The base set-up has to run first, since the character is made for its town. The limit of
    // 50000 at rank 3 is asserted here because the sums in the tests below are worked out from it.
    void SetUp() override
    {
        COfficeWorld::SetUp();
        donate = Make<CChurchDonateNPC>(CChurchDonateNPC::TYPE, town);
        Player().SetRank(3);
        ASSERT_EQ(GetDonationLimit(), 50000u);
    }
    CChurchDonateNPC* donate = nullptr;
};

// The fund closes at 90 percent of 50000, which is 45000, but an open fund takes gifts up to the
// full 50000. At 44000 the room is 6000. At 44999 it is 5001, cut down to whole thousands: 5000.
// At 45000 the fund is full although 5000 are still missing. At rank 0 even an empty fund is full.
TEST_F(Donation, TheFundTakesGiftsUpToNinetyPercentOfItsTarget)
{
    struct {
        std::uint32_t rank, donated, state;
        std::int32_t maximum;
    } rows[] = {{3, 44000, CChurchDonateNPC::STATE_OFFER, 6000},
                {3, 44999, CChurchDonateNPC::STATE_OFFER, 5000},
                {3, 45000, CChurchDonateNPC::STATE_FULL, 0},
                {3, 0, CChurchDonateNPC::STATE_OFFER, 50000},
                {0, 0, CChurchDonateNPC::STATE_FULL, 0}};
    for (const auto& r : rows) {
        Player().SetRank(r.rank);
        g_Towns.Get(town)->GetFunds().donations = r.donated;
        donate->StartDialog(player);
        EXPECT_EQ(donate->GetState(), r.state) << r.rank << " " << r.donated;
        EXPECT_EQ(donate->GetMaximum(), r.maximum) << r.rank << " " << r.donated;
        const CNPCDialogData page = Page(*donate);
        if (r.state == CChurchDonateNPC::STATE_FULL) {
            EXPECT_EQ(page.GetText(), LoadText("ID_NPC_CDONATE_FULL"));
            EXPECT_EQ(page.GetButtonCount(), 0u);
        } else {
            EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_GOLD);
            EXPECT_EQ(page.GetText(), FillText("ID_NPC_CDONATE_DONATE", {TraderName()}));
            EXPECT_EQ(page.GetValue(), 0);
            // The talk opens with an amount of 0, and that alone keeps the button off.
            EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_CDONATE_DONATE_BTN"), false)) << "nothing yet";
        }
        donate->EndDialog(player);
    }
}

TEST_F(Donation, AGiftRaisesTheNameAndIsGenerousAboveAQuarterOfTheRoom)
{
    g_Towns.Get(town)->GetFunds().donations = 44000;
    struct {
        std::int32_t value;
        bool generous;
    } rows[] = {{1500, false}, {1501, true}, {2000, true}, {1000, false}};
    for (const auto& r : rows) {
        // Each gift stays in the fund, so it is put back for every row. Without this the first
        // gift would bring it to 45500, past the 45000 at which it closes, and the next talk would
        // offer nothing.
        g_Towns.Get(town)->GetFunds().donations = 44000;
        SetBalance(100000);
        const std::int32_t reputation = Player().GetReputation(1);
        donate->StartDialog(player);
        donate->SetDialogValue(r.value);
        EXPECT_EQ(Button(Page(*donate)).second, true);
        donate->ProcessAnswer(0, -1);
        EXPECT_EQ(donate->GetState(), CChurchDonateNPC::STATE_THANKED);
        // The room is 6000 and a quarter of it is 1500. Exactly 1500 is not yet generous, 1501 is.
        EXPECT_EQ(donate->IsGenerous(), r.generous) << r.value;
        EXPECT_EQ(Page(*donate).GetText(), LoadText(r.generous ? "ID_NPC_CDONATE_THX_01" : "ID_NPC_CDONATE_THX_00"));
        EXPECT_EQ(Balance(), 100000 - r.value);
        EXPECT_EQ(g_Towns.Get(town)->GetFunds().donations, 44000u + std::uint32_t(r.value));
        // 10000 gold are worth one point of reputation with 16 fraction bits: 1500 gives 98304000
        // / 10000 = 9830, rounded down. The shift is done in 64 bits because a gift of 32768 or
        // more would overflow 32.
        EXPECT_EQ(Player().GetReputation(1), reputation + std::int32_t((std::int64_t(r.value) << 16) / 10000));
        donate->EndDialog(player);
    }
}

TEST_F(Donation, TheArrowsStepByAThousandWithinTheRoomAndAGiftNeedsTheGold)
{
    g_Towns.Get(town)->GetFunds().donations = 44000;
    SetBalance(2000);
    donate->StartDialog(player);
    donate->OnSpinDec();
    EXPECT_EQ(donate->GetAmount().GetValue(), 0);
    // Eight steps of a thousand would make 8000; the amount stops at the room of 6000. The purse
    // of 2000 does not limit the arrows, only the button.
    for (int i = 0; i < 8; ++i)
        donate->OnSpinInc();
    EXPECT_EQ(donate->GetAmount().GetValue(), 6000) << "not above the room";
    CNPCDialogData page = Page(*donate);
    EXPECT_FALSE(page.CanIncrement());
    EXPECT_TRUE(page.CanDecrement());
    EXPECT_EQ(Button(page).second, false) << "6000 with 2000 in the purse";
    // A press on the disabled button must be refused by the character itself, with the state and
    // the balance unchanged.
    donate->ProcessAnswer(0, -1);
    EXPECT_EQ(donate->GetState(), CChurchDonateNPC::STATE_OFFER);
    EXPECT_EQ(Balance(), 2000);
    donate->SetDialogValue(2000);
    EXPECT_EQ(Button(Page(*donate)).second, true) << "2000 with 2000: equal";
    donate->EndDialog(player);
    // The arrows and the typed value do nothing outside the offer.
    donate->SetDialogValue(3000);
    donate->OnSpinInc();
    // The amount from the ended talk stays at 2000: neither the typed 3000 nor the arrow has
    // touched it.
    EXPECT_EQ(donate->GetAmount().GetValue(), 2000);
}

}  // namespace
