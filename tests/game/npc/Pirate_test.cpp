// The pirate through the dialog protocol: the convoys he takes, the nations he hunts, the
// hideout he founds (or cannot found) and his share of the booty, the same at every meeting; the
// booty paid out at later meetings, his farewell when the hideout is gone, and his save block.
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Synchronisation/CGameInfo.h"
#include "game/npc/OfficeWorld.h"
#include "npc/CPirateNPC.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Leads a tavern pirate from his offer through the choice of nations to a founded hideout or a
// failure, and on to the booty talks and his farewell. Each test opens a talk with StartDialog,
// reads the state and page, answers, and closes it with EndDialog; Hire does the first two answers
// and leaves the talk open. Founding depends on the global position tables, which start empty, so
// a test that wants a hideout calls HideoutPlace before Hire. Saved blocks are changed byte by
// byte to check how versions and bad data load.
class Pirate : public NOfficeTest::COfficeWorld {
protected:
    // The base comes first because it makes the town the pirate is placed in. Islands and position
    // tables are emptied before the pirate exists, so no hideout can be founded unless a test adds
    // the places.
    void SetUp() override
    {
        COfficeWorld::SetUp();
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        GetGameGlobals().Reset();
        pirate = Make<CPirateNPC>(CPirateNPC::TYPE, town);
        ASSERT_NE(pirate, nullptr);
    }
    void TearDown() override
    {
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        COfficeWorld::TearDown();
    }
    // A free place for a hideout beside the town.
    static void HideoutPlace()
    {
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Add(MapPos(150, 100), 1);
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT).Add(MapPos(160, 100), 1);
    }
    // The convoy handed over and the nations chosen; the talk stays open.
    void Hire(CKonvoi* convoy, std::int32_t nations)
    {
        pirate->StartDialog(player);
        ASSERT_EQ(pirate->GetState(), CPirateNPC::STATE_OFFER);
        // Spins at most once per offered convoy, which is enough to pass over the whole list. If
        // the wanted convoy isn't offered, the assertion after the loop reports it.
        for (int i = 0; i < pirate->GetSelection().GetCount(); ++i)
            if (pirate->GetSelection().GetCurrent() != convoy->GetHandle().GetValue())
                pirate->OnSpinInc();
        ASSERT_EQ(pirate->GetSelection().GetCurrent(), convoy->GetHandle().GetValue());
        // The convoy is taken from the pirate's own selection, so the -1 passed here doesn't
        // matter.
        pirate->ProcessAnswer(0, -1);
        ASSERT_EQ(pirate->GetState(), CPirateNPC::STATE_NATIONS);
        pirate->SetDialogValue(nations);
        pirate->ProcessAnswer(0, -1);
    }
    std::u16string Name() const
    {
        std::u16string name;
        pirate->GetName(name);
        return name;
    }
    // Owned by the global character handler. It dangles after an EndDialog that removes the
    // pirate.
    CPirateNPC* pirate = nullptr;
};

TEST_F(Pirate, SitsInTheTavernWithHisNationPortraitAndPirateName)
{
    EXPECT_EQ(pirate->GetPlaceKind(), CNPC::PLACE_TAVERN);
    EXPECT_EQ(pirate->GetNation(), 1);
    EXPECT_EQ(pirate->GetPortrait(), pirate->GetHandle().GetSerial() % 5 + 35);
    std::u16string plain;
    // The qualified call skips the pirate's override and gives the bare name, which his own
    // GetName sets into a text of its own.
    pirate->CNPC::GetName(plain);
    EXPECT_EQ(Name(), FillText("ID_NPC_PIRATE_NAME", {plain}));
    EXPECT_FALSE(pirate->IsHired());
    EXPECT_FALSE(pirate->DestroyAfterDialog());
    // His factory asks for a town only.
    const CNPC::SCreateData otherType{99, town.GetValue()};
    const CNPC::SCreateData noTown{CPirateNPC::TYPE, 0x0001fff0u};
    // Calling Create directly goes round the handler, so the test owns this pirate and chose his
    // handle itself.
    std::unique_ptr<CNPC> made(CPirateNPC::Create(CNPCHandle(0x00040007u), &otherType));
    EXPECT_NE(made, nullptr);
    // Creation entered the handle in the town's list. The handler doesn't know this pirate, so the
    // entry is taken out by hand before he is deleted.
    g_Towns.Get(town)->GetNPCs().Remove(CNPCHandle(0x00040007u));
    EXPECT_EQ(CPirateNPC::Create(CNPCHandle(0x00040008u), &noTown), nullptr);
}

TEST_F(Pirate, HisShareIsTheSameAtEveryMeetingAndAfterALoad)
{
    std::set<std::uint8_t> shares;
    for (int i = 0; i < 12; ++i) {
        // Each pirate gets a town of his own, at x from 200 to 310, and a new handle. The shares
        // collected from the twelve must contain at least two of the values 30, 40 and 50.
        CPirateNPC* p = Make<CPirateNPC>(CPirateNPC::TYPE, AddTown(MapPos(200 + i * 10, 100)));
        p->StartDialog(player);
        const std::uint8_t share = p->GetShare();
        p->EndDialog(player);
        EXPECT_TRUE(share == 30 || share == 40 || share == 50) << int(share);
        p->StartDialog(player);
        EXPECT_EQ(p->GetShare(), share);
        p->EndDialog(player);
        const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { p->MemoryWrite(s); });
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CPirateNPC>(in, 1089));
        auto& again = static_cast<CPirateNPC&>(*loaded);
        // The loaded copy isn't in the handler, so the test sets the trader and calls
        // PrepareDialog and OnDialogEnd itself in place of StartDialog and EndDialog, then clears
        // the trader again.
        again.SetTrader(player);
        again.PrepareDialog();
        EXPECT_EQ(again.GetShare(), share);
        again.OnDialogEnd();
        again.SetTrader(CHaendlerHandle());
        shares.insert(share);
    }
    EXPECT_GT(shares.size(), 1u) << "the share depends on the pirate";
    // The offer names it.
    pirate->StartDialog(player);
    EXPECT_EQ(Page(*pirate).GetText(), FillText("ID_NPC_PIRATE_OFFER", {Name(), FormatPercent(pirate->GetShare())}));
    pirate->EndDialog(player);
}

TEST_F(Pirate, HeTakesThePlayersConvoysInTownWithFewerThanSixShips)
{
    CKonvoi* five = DockedConvoy(town, player);
    // A docked convoy starts with one ship, so four more make 5, the largest he takes, and five
    // more make 6, the smallest he refuses.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(five->AddShip(CreateSchiff(town, player, 2)));
    five->UpdateDerived();
    CKonvoi* six = DockedConvoy(town, player);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(six->AddShip(CreateSchiff(town, player, 2)));
    six->UpdateDerived();
    CKonvoi* atSea = DockedConvoy(town, player);
    // With a single ship this convoy would be small enough; its state alone keeps it out of the
    // selection.
    atSea->State = 3;
    ASSERT_EQ(five->ShipCount, 5);
    ASSERT_EQ(six->ShipCount, 6);
    pirate->StartDialog(player);
    ASSERT_EQ(pirate->GetSelection().GetCount(), 1);
    EXPECT_EQ(pirate->GetSelection().GetCurrent(), five->GetHandle().GetValue());
    const CNPCDialogData page = Page(*pirate);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_CONVOY);
    EXPECT_EQ(std::uint32_t(page.GetValue()), five->GetHandle().GetValue());
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_PIRATE_GIVE_CONVOY"), true));
    pirate->EndDialog(player);
}

TEST_F(Pirate, WithoutAConvoyTheOfferIsRefusedAndTheNationsKeepTheirLastChoice)
{
    pirate->StartDialog(player);
    EXPECT_EQ(Page(*pirate).GetButtonCount(), 0u);
    EXPECT_EQ(Page(*pirate).GetSelectNoneText(), LoadText("ID_CONVOY_SELECT_NONE"));
    // The page has no button, but an answer can still be sent. It is refused with an exception and
    // the pirate stays at his offer, so the talk can be ended normally.
    EXPECT_EQ(Error([&] { pirate->ProcessAnswer(0, -1); }), "Invalid dialog return data!");
    EXPECT_EQ(pirate->GetState(), CPirateNPC::STATE_OFFER);
    pirate->EndDialog(player);

    DockedConvoy(town, player);
    pirate->StartDialog(player);
    pirate->ProcessAnswer(0, -1);
    ASSERT_EQ(pirate->GetState(), CPirateNPC::STATE_NATIONS);
    CNPCDialogData page = Page(*pirate);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_NATIONS);
    // One bit for each nation: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(page.GetValue(), 15) << "all four at the start";
    EXPECT_EQ(page.GetText(), LoadText("ID_NPC_PIRATE_SELECT_NATION"));
    EXPECT_EQ(Button(page), std::make_pair(LoadText("ID_NPC_NEXT"), true));
    pirate->SetDialogValue(0);
    EXPECT_EQ(pirate->GetNations(), 15) << "no nation ticked is ignored";
    // Choosing 6 and then 0 shows that the last valid choice is kept, not the starting 15. Ending
    // the talk sets the nations back to 0.
    pirate->SetDialogValue(6);
    pirate->SetDialogValue(0);
    EXPECT_EQ(pirate->GetNations(), 6);
    pirate->EndDialog(player);
    EXPECT_EQ(pirate->GetNations(), 0);
}

TEST_F(Pirate, HiredHeFoundsAHideoutAndPaysTheBootyAtLaterMeetings)
{
    HideoutPlace();
    CKonvoi* convoy = DockedConvoy(town, player);
    // 5 is 1 + 4, the first and third nation bits. The same value must turn up in the low six bits
    // of the island's flags.
    Hire(convoy, 5);
    ASSERT_EQ(pirate->GetState(), CPirateNPC::STATE_ACCEPTED);
    EXPECT_EQ(Page(*pirate).GetText(), LoadText("ID_NPC_PIRATE_ACCEPTED"));
    ASSERT_TRUE(pirate->IsHired());
    CPiratesIsland* island = g_Islands.Get(pirate->GetIsland());
    ASSERT_NE(island, nullptr);
    EXPECT_TRUE(island->IsPlayerIsland());
    EXPECT_EQ(island->GetBootySharePercent(), pirate->GetShare());
    EXPECT_EQ(island->GetFlags() & 0x3fu, 5u) << "the nations he hunts";
    EXPECT_EQ(island->FirstNameId, pirate->GetFirstNameId());
    EXPECT_EQ(island->NameIndex, pirate->GetLastNameId());
    // Founding hands the convoy to the island, so the player no longer owns it.
    EXPECT_EQ(convoy->GetOwnerIsland(), pirate->GetIsland());
    pirate->EndDialog(player);
    ASSERT_EQ(GetNPCHandler().Get(pirate->GetHandle()), pirate) << "a hired pirate stays";

    // Nothing collected yet; then booty; then nothing new since.
    struct {
        std::uint32_t booty;
        const char* id;
        std::int32_t paid;
    } rows[] = {
        {0, "ID_NPC_PIRATE_LOOT_00", 0}, {7000, "ID_NPC_PIRATE_LOOT_02", 7000}, {0, "ID_NPC_PIRATE_LOOT_01", 0}};
    // The rows depend on their order: with nothing pending, the text differs before and after a
    // first payment. The middle row raises the balance by 7000 and sets the pending share back to
    // 0, so the third pays nothing.
    for (const auto& r : rows) {
        island->SetPendingBootyShare(r.booty);
        const std::int32_t before = Balance();
        pirate->StartDialog(player);
        EXPECT_EQ(pirate->GetState(), CPirateNPC::STATE_BOOTY) << r.id;
        const std::u16string text = r.paid != 0 ? FillText(r.id, {TraderName(), Gold(r.paid)}) : LoadText(r.id);
        EXPECT_EQ(Page(*pirate).GetText(), text) << r.id;
        EXPECT_EQ(Balance(), before + r.paid) << r.id;
        EXPECT_EQ(island->GetPendingBootyShare(), 0u);
        pirate->EndDialog(player);
    }
    EXPECT_EQ(island->GetBootyPaid(), 7000u);

    // The hideout is destroyed: he says so, shows his other face and is gone after the talk.
    island->Destroy();
    pirate->StartDialog(player);
    EXPECT_EQ(pirate->GetState(), CPirateNPC::STATE_GONE);
    EXPECT_EQ(Page(*pirate).GetText(), LoadText("ID_NPC_PIRATE_AWAY"));
    EXPECT_EQ(pirate->GetPortrait(), CPirateNPC::PORTRAIT_GONE);
    EXPECT_TRUE(pirate->DestroyAfterDialog());
    const CNPCHandle handle = pirate->GetHandle();
    pirate->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 0);
}

TEST_F(Pirate, AHideoutThatCannotBeFoundedIsSaidSoAndTheConvoyStays)
{
    CKonvoi* convoy = DockedConvoy(town, player);
    const std::uint32_t type = convoy->Type;
    // No place was added to the tables, so the founding fails after the nations are chosen. The
    // convoy's type and owner must be as they were, which means nothing is handed over before the
    // hideout exists.
    Hire(convoy, 15);
    EXPECT_EQ(pirate->GetState(), CPirateNPC::STATE_NOT_FOUNDED);
    EXPECT_EQ(Page(*pirate).GetText(), LoadText("ID_NPC_PIRATE_NOT_FOUNDED"));
    EXPECT_FALSE(pirate->IsHired());
    EXPECT_EQ(convoy->Type, type);
    EXPECT_EQ(convoy->GetOwnerTrader(), player);
    pirate->EndDialog(player);
    // He offers again next time.
    pirate->StartDialog(player);
    EXPECT_EQ(pirate->GetState(), CPirateNPC::STATE_OFFER);
    pirate->EndDialog(player);
}

TEST_F(Pirate, HisSaveBlockKeepsTheHideoutAndFollowsTheVersions)
{
    // A well-formed island handle that names no island, since SetUp emptied them. The talk opened
    // next finds no island and marks the pirate as gone.
    const CIslandHandle island(CObjectHandle::Make(3, CIslandHandle::TYPE_ID, 2));
    pirate->SetIsland(island);
    pirate->StartDialog(player);  // the hideout is gone: he is marked so
    ASSERT_TRUE(pirate->IsGone());
    // Written while the talk is open, because ending it removes a pirate marked as gone. The
    // serial is saved for the same reason.
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { pirate->MemoryWrite(s); });
    const std::uint32_t serial = pirate->GetHandle().GetSerial();
    pirate->EndDialog(player);
    pirate = nullptr;
    struct {
        std::uint32_t version;
        std::uint8_t portrait;
    } rows[] = {{1046, 72}, {1072, 72}, {1073, CPirateNPC::PORTRAIT_GONE}};
    for (const auto& r : rows) {
        std::vector<std::uint8_t> block = bytes;
        // Plants 99 in the portrait byte to tell a stored portrait from a computed one. Up to 1072
        // a gone pirate gets 72 whatever is stored; from 1073 the 99 is kept.
        block[23] = 99;
        CMemStream in(block.data(), std::uint32_t(block.size()));
        std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CPirateNPC>(in, r.version));
        auto& p = static_cast<CPirateNPC&>(*loaded);
        EXPECT_EQ(p.GetPortrait(), r.version <= 1072 ? r.portrait : 99) << r.version;
        EXPECT_TRUE(p.IsGone());
        EXPECT_TRUE(p.GetIsland() == island);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    // Not gone, before 1047: the portrait from the handle.
    std::vector<std::uint8_t> hired = bytes;
    // The block ends with the gone mark and then the paid mark. Clearing the first and setting the
    // second makes a pirate who is still in business and has paid before; at 1046 his portrait is
    // serial % 5 + 35, not the planted 99.
    hired[hired.size() - 2] = 0;
    hired[hired.size() - 1] = 1;
    hired[23] = 99;
    CMemStream in(hired.data(), std::uint32_t(hired.size()));
    std::unique_ptr<CNPC> loaded(CNPC::ReadNew<CPirateNPC>(in, 1046));
    EXPECT_EQ(loaded->GetPortrait(), serial % 5 + 35);
    EXPECT_TRUE(static_cast<CPirateNPC&>(*loaded).WasPaid());
    const std::vector<std::uint8_t> again = WriteTwoPass([&](CMemStream& s) { loaded->MemoryWrite(s); });
    EXPECT_EQ(again.size(), bytes.size());
    // An island handle of another type reads as none; a short block is refused.
    std::vector<std::uint8_t> foreign = bytes;
    // The island handle is the four bytes before the two marks, so it starts 6 from the end. Its
    // third byte belongs to the handle's type, and changing it makes the pirate load as not hired.
    foreign[foreign.size() - 6 + 2] = 0x01;
    CMemStream f(foreign.data(), std::uint32_t(foreign.size()));
    std::unique_ptr<CNPC> strange(CNPC::ReadNew<CPirateNPC>(f, 1089));
    EXPECT_FALSE(static_cast<CPirateNPC&>(*strange).IsHired());
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    CMemStream shortIn(cut.data(), std::uint32_t(cut.size()));
    // The block lacks just its last byte, the paid mark. The delete matters only if the load
    // wrongly succeeds: the pirate is then freed and the comparison fails.
    EXPECT_EQ(LoadRefusal([&] { delete CNPC::ReadNew<CPirateNPC>(shortIn, 1089); }), ShortStreamRefusal());
}

}  // namespace
