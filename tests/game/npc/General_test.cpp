// The general through the dialog protocol: his reading of a town's soldiers and cannon towers,
// the offer it leads to (soldiers, towers or nothing) with its bounds, the payments, the talk he
// refuses to strangers and his portraits by the town's kind, and his save block.
#include "Simulation/CNames.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "game/npc/OfficeWorld.h"
#include "npc/CGeneralNPC.h"

#include <gtest/gtest.h>

namespace {

// Builds a town's defence with Defence and then opens the general's talk. StartDialog takes the
// readings and picks the state, so the town has to be arranged before it, and the readings are
// checked while the talk is open. Soldiers and towers each yield a ratio and a room for more, and
// these decide what is offered. There is one general for the whole world; asking a town for him
// brings him there.
class General : public NOfficeTest::COfficeWorld {
protected:
    void SetUp() override
    {
        COfficeWorld::SetUp();
        general = static_cast<CGeneralNPC*>(g_Towns.Get(town)->GetGeneralNPC());
        ASSERT_NE(general, nullptr);
    }
    // The town's people, soldiers, soldier fund and towers (finished and in construction).
    void Defence(std::uint16_t population, std::uint16_t soldiers, std::uint32_t fund, int built, int building)
    {
        CStadt& t = *g_Towns.Get(town);
        t.SetPopulation(population);
        // The soldiers are stored as the town's unemployed and are part of the population, so the
        // workers are the population less the soldiers.
        t.SetUnemployed(soldiers);
        t.GetFunds().fund = fund;
        // The handles are collected first and removed afterwards, so the house list does not
        // change while ForEach walks over it.
        std::vector<CGebaeudeHandle> old;
        t.GetHouseList().ForEach([&](const CHouse& h) { old.push_back(h.GetHandle()); });
        for (const CGebaeudeHandle h : old)
            t.GetHouseList().RemoveBuilding(h);
        // The first towers are finished and the rest are set back to state 0, which counts as in
        // construction. The index is passed on as well, so that no two towers are added with the
        // same arguments.
        for (int i = 0; i < built + building; ++i) {
            CHouse* tower =
                t.GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TOWER, std::uint8_t(i), 0, 0, false);
            ASSERT_NE(tower, nullptr);
            if (i < built)
                tower->SetComplete();
            else
                tower->SetState(0);
        }
    }
    std::u16string Summary(const char* soldiers, const char* towers) const
    {
        return FillText("ID_NPC_GENERAL_SUMMARY", {TraderName(), LoadText(soldiers), LoadText(towers)});
    }
    CGeneralNPC* general = nullptr;
};

TEST_F(General, ATownWithFewSoldiersAndFourTowersIsOfferedTowers)
{
    // 4400 people with 400 soldiers leave 4000 workers. Full strength is a quarter of the workers,
    // 1000, so the ratio is 0.4 and 600 are missing. Of ten tower places four are taken, which
    // leaves room for 6.
    Defence(4400, 400, 0, 4, 0);
    general->StartDialog(player);
    EXPECT_FLOAT_EQ(general->GetSoldierRatio(), 0.4f);
    EXPECT_EQ(general->GetSoldierRoom(), 600);
    EXPECT_FLOAT_EQ(general->GetTowerRatio(), 0.0f);
    EXPECT_EQ(general->GetTowerRoom(), 6);
    ASSERT_EQ(general->GetState(), CGeneralNPC::STATE_TOWERS) << "the towers stand below the soldiers";
    EXPECT_EQ(general->GetAmount().GetMin(), 50000);
    // One step of 50000 for each free tower place: 6 * 50000 = 300000.
    EXPECT_EQ(general->GetAmount().GetMax(), 300000);
    EXPECT_EQ(general->GetAmount().GetStep(), 50000);
    CNPCDialogData page = Page(*general);
    EXPECT_EQ(page.GetCaption(), LoadText("ID_NPC_GENERAL_HDR"));
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_GOLD);
    EXPECT_EQ(page.GetText(), Summary("ID_NPC_GENERAL_SUM_SOLDIERS_LOW", "ID_NPC_GENERAL_SUM_CANNONS_LOW") +
                                  FillText("ID_NPC_GENERAL_ADD_CANNONS", {Gold(50000)}));
    EXPECT_EQ(page.GetValue(), 50000);
    EXPECT_TRUE(page.CanIncrement());
    // The amount starts at its minimum, so it can go up but not down.
    EXPECT_FALSE(page.CanDecrement());
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_GENERAL_DONATE"), true));
    // Values out of range are not refused but moved to the nearer bound: 1 becomes 50000 and
    // 999999 becomes 300000.
    general->SetDialogValue(1);
    EXPECT_EQ(general->GetAmount().GetValue(), 50000);
    general->SetDialogValue(999999);
    EXPECT_EQ(general->GetAmount().GetValue(), 300000);
    general->OnSpinDec();
    EXPECT_EQ(general->GetAmount().GetValue(), 250000);
    // Paid: the tower fund has the money, the purse is lighter, the general thanks.
    SetBalance(250000);
    // The purse holds exactly the chosen 250000, which is enough and leaves nothing.
    general->ProcessAnswer(0, -1);
    EXPECT_EQ(general->GetState(), CGeneralNPC::STATE_TOWERS_PAID);
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Page(*general).GetText(), LoadText("ID_NPC_GENERAL_THX_CANNONS"));
    general->EndDialog(player);
    EXPECT_EQ(general->GetState(), 0u);
}

TEST_F(General, SoldiersAreOfferedForARoomOfTwentyAndNotOfNineteen)
{
    // With 4000 workers full strength is 1000, and the room is what neither soldiers nor orders
    // cover. A soldier costs 1000 from the fund, and a remainder does not count: 15500 makes 15
    // ordered, and 1000 - 965 - 15 = 20. The offer starts at a room of 20.
    struct {
        const char* label;
        std::uint16_t soldiers;
        std::uint32_t fund;
        std::uint16_t room, ordered;
        std::uint32_t state;
    } rows[] = {{"room 19", 981, 0, 19, 0, CGeneralNPC::STATE_NOTHING},
                {"room 20", 980, 0, 20, 0, CGeneralNPC::STATE_SOLDIERS},
                {"room 20 with 15 ordered", 965, 15500, 20, 15, CGeneralNPC::STATE_SOLDIERS},
                {"room 21", 979, 0, 21, 0, CGeneralNPC::STATE_SOLDIERS}};
    for (const auto& r : rows) {
        // 4000 workers and nine finished towers: the towers stand above the soldiers.
        Defence(std::uint16_t(4000 + r.soldiers), r.soldiers, r.fund, 9, 0);
        general->StartDialog(player);
        EXPECT_EQ(general->GetSoldierRoom(), r.room) << r.label;
        EXPECT_EQ(general->GetSoldiersOrdered(), r.ordered) << r.label;
        EXPECT_EQ(general->GetState(), r.state) << r.label;
        std::u16string text = Summary("ID_NPC_GENERAL_SUM_SOLDIERS_HIGH", "ID_NPC_GENERAL_SUM_CANNONS_VERY_HIGH");
        if (r.ordered != 0)
            text += FillText("ID_NPC_GENERAL_SOLDIERS_ORDERED", {NumberGroupedText(r.ordered)});
        if (r.state == CGeneralNPC::STATE_SOLDIERS) {
            // The amount moves in tens of soldiers, 10000 each. A room of 21 therefore has the
            // same maximum as 20, since the odd soldier does not fill a step.
            EXPECT_EQ(general->GetAmount().GetMin(), 10000) << r.label;
            EXPECT_EQ(general->GetAmount().GetMax(), 20000) << r.label;
            EXPECT_EQ(general->GetAmount().GetStep(), 10000) << r.label;
            text += FillText("ID_NPC_GENERAL_ADD_SOLDIERS", {Gold(10000), NumberGroupedText(10)});
        }
        EXPECT_EQ(Page(*general).GetText(), text) << r.label;
        general->EndDialog(player);
    }
}

TEST_F(General, SoldiersArePaidWithTheGoldAtHandAndTheNextTalkOffersTowersAfresh)
{
    Defence(4980, 980, 0, 9, 0);
    // The row that is one short comes first and must change nothing, so the paying row meets the
    // same town and gets the same offer.
    for (const auto& [balance, paid] : {std::pair{9999, false}, std::pair{10000, true}}) {
        SetBalance(balance);
        general->StartDialog(player);
        ASSERT_EQ(general->GetState(), CGeneralNPC::STATE_SOLDIERS);
        EXPECT_EQ(Button(Page(*general)).second, paid) << balance;
        // Pressed even when the button is disabled: the answer checks the purse itself and leaves
        // state, balance and fund alone.
        general->ProcessAnswer(0, -1);
        EXPECT_EQ(general->GetState(), paid ? CGeneralNPC::STATE_SOLDIERS_PAID : CGeneralNPC::STATE_SOLDIERS);
        EXPECT_EQ(Balance(), paid ? 0 : balance);
        EXPECT_EQ(g_Towns.Get(town)->GetFunds().fund, paid ? 10000u : 0u) << "the soldier fund";
        general->EndDialog(player);
    }
    EXPECT_TRUE(Page(*general).GetText().empty()) << "no talk, no page";
    // The soldiers' bounds of the last talk (at most 20000) play no part in the towers' offer.
    Defence(4400, 400, 0, 4, 0);
    general->StartDialog(player);
    ASSERT_EQ(general->GetState(), CGeneralNPC::STATE_TOWERS);
    EXPECT_EQ(general->GetAmount().GetValue(), 50000);
    EXPECT_EQ(general->GetAmount().GetMax(), 300000);
    general->EndDialog(player);
}

TEST_F(General, FullTowerPlacesOrNoWorkersLeaveNothingToPayFor)
{
    // The tower places end at ten, and finished towers are counted first. Eight finished with
    // three building count as two in construction, because just two places are left; eleven
    // finished leave none, so the one being built is not counted.
    struct {
        const char* label;
        std::uint16_t population, soldiers;
        int built, building;
        std::uint16_t inConstruction, room;
        float ratio;
        const char* towers;
    } rows[] = {{"ten finished", 6000, 2000, 10, 0, 0, 0, 1.0f, "ID_NPC_GENERAL_SUM_CANNONS_VERY_HIGH"},
                {"eight and two building", 10000, 2000, 8, 2, 2, 0, 0.75f, "ID_NPC_GENERAL_SUM_CANNONS_HIGH"},
                {"eight and three building", 10000, 2000, 8, 3, 2, 0, 0.75f, "ID_NPC_GENERAL_SUM_CANNONS_HIGH"},
                {"eleven finished", 6000, 2000, 11, 1, 0, 0, 1.0f, "ID_NPC_GENERAL_SUM_CANNONS_VERY_HIGH"}};
    for (const auto& r : rows) {
        // Soldiers at full strength: they are not offered.
        Defence(r.population, r.soldiers, 0, r.built, r.building);
        general->StartDialog(player);
        EXPECT_EQ(general->GetTowersInConstruction(), r.inConstruction) << r.label;
        EXPECT_EQ(general->GetTowerRoom(), r.room) << r.label;
        EXPECT_FLOAT_EQ(general->GetTowerRatio(), r.ratio) << r.label;
        EXPECT_EQ(general->GetState(), CGeneralNPC::STATE_NOTHING) << r.label;
        std::u16string text = Summary("ID_NPC_GENERAL_SUM_SOLDIERS_VERY_HIGH", r.towers);
        // The sentence on ordered towers is added for a count above zero; otherwise the summary
        // stands alone.
        if (r.inConstruction != 0)
            text += FillText("ID_NPC_GENERAL_CANNONS_ORDERED", {NumberGroupedText(r.inConstruction)});
        const CNPCDialogData page = Page(*general);
        EXPECT_EQ(page.GetText(), text) << r.label;
        EXPECT_EQ(page.GetButtonCount(), 0u) << r.label;
        // The page has no button, and an answer sent all the same leaves the state as it is.
        general->ProcessAnswer(0, -1);
        EXPECT_EQ(general->GetState(), CGeneralNPC::STATE_NOTHING) << r.label;
        general->EndDialog(player);
    }
    // A town of soldiers only: nothing to measure, nothing offered.
    Defence(500, 500, 0, 0, 0);
    // All 500 people are soldiers, so there are no workers to measure against. Nothing is offered,
    // although not one tower stands.
    general->StartDialog(player);
    EXPECT_EQ(general->GetState(), CGeneralNPC::STATE_NOTHING);
    general->EndDialog(player);
}

TEST_F(General, StrangersAreSentAwayAndSeeTheStrangersPortraitOfTheTownsKind)
{
    std::u16string nation;
    g_Names.FormatName(5, 1, nation);
    struct {
        const char* label;
        std::uint32_t warning;
        std::uint8_t own, stranger;
    } rows[] = {{"town", 0, 53, 60},
                {"governor seat", WARN_GOVERNOR_SEAT, 15, 62},
                {"viceroy seat", WARN_VICEROY_SEAT, 45, 61}};
    for (const auto& r : rows) {
        // A new town for each row, so the warning flags of one seat do not carry over into the
        // next.
        const CStadtHandle seat = AddTown(MapPos(200, 100));
        if (r.warning != 0)
            g_Towns.Get(seat)->SetWarningFlags(r.warning);
        ASSERT_EQ(g_Towns.Get(seat)->GetGeneralNPC(), general) << "the one general, moved";
        // The limit lies between 49 and 50 points, which sit in the upper 16 bits of the raw
        // value. The portrait is worked out when asked for: it changes with the reputation,
        // without a talk in between.
        Player().SetReputationRaw(1, 50 << 16);
        EXPECT_EQ(general->GetPortrait(), r.own) << r.label;
        Player().SetReputationRaw(1, 49 << 16);
        EXPECT_EQ(general->GetPortrait(), r.stranger) << r.label;
        general->StartDialog(player);
        EXPECT_EQ(general->GetState(), CGeneralNPC::STATE_BAD_REPUTATION) << r.label;
        const CNPCDialogData page = Page(*general);
        EXPECT_EQ(page.GetText(), FillText("ID_NPC_GENERAL_BAD_REP", {nation})) << r.label;
        EXPECT_EQ(page.GetButtonCount(), 0u);
        general->EndDialog(player);
    }
    // The player handle is global, so it is put back after the check.
    SetPlayerHandle(CHaendlerHandle());
    EXPECT_EQ(general->GetPortrait(), 255) << "no player";
    SetPlayerHandle(player);
}

TEST_F(General, HisSaveBlockIsTheBaseBlock)
{
    Defence(4400, 400, 0, 4, 0);
    general->StartDialog(player);
    // Written during a talk, after the readings and the amount were set. That the size still
    // equals the base block's shows that none of them is saved.
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { general->MemoryWrite(s); });
    general->EndDialog(player);
    // The qualified call runs the base class's own writer even if the general overrides it. Here
    // the talk has ended, so the trader's bytes may differ and the sizes alone are compared.
    const std::vector<std::uint8_t> base = WriteTwoPass([&](CMemStream& s) { general->CNPC::MemoryWrite(s); });
    EXPECT_EQ(bytes.size(), base.size());
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CGeneralNPC>(in, 1089));
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_TRUE(loaded->GetTrader().IsEmpty());
    EXPECT_EQ(loaded->GetNation(), 1);
    // The trader's handle in bytes 8 to 11 is the one part that may change between saving and
    // saving again.
    std::vector<std::uint8_t> expect = bytes;
    // The talking trader is written empty.
    expect[8] = 0xff;
    expect[9] = 0xff;
    expect[10] = 0x09;
    expect[11] = 0x00;
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { loaded->MemoryWrite(s); }), expect);
}

}  // namespace
