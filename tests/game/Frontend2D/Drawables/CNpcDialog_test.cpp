// The character dialog on the demo data's screens with a scripted character: the page's caption,
// text, foot line and answers; an answer reaches the character and the dialog shows its next
// page; the amount panel hands typed and stepped amounts over; a character or a dialog deleted
// inside an answer; Reset and Destroy in their order.
#include "Frontend2D/Drawables/CNpcDialog.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CConvoySelection.h"
#include "Frontend2D/Drawables/CExTooltip.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CNpcCaptainInfo.h"
#include "Frontend2D/Drawables/CNpcGoodsStatusPanel.h"
#include "Frontend2D/Drawables/CNpcMapPanel.h"
#include "Frontend2D/Drawables/CShipSelection.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "game/Frontend2D/Drawables/ScriptedCharacter.h"
#include "game/npc/OfficeScreensWorld.h"
#include "npc/CMarketNPC.h"
#include "npc/CTreasurerNPC.h"
#include "screens/ingame/CGameScreen.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CTTipDrawable.h"
#include "Src/CW32StringManager.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using NScriptedCharacter::CScriptedNPC;

// Adds a registered game screen and a scripted character to the office world. The tests open a
// dialog on the character, emit the signals of its buttons and read the character's call list to
// see what the dialog handed over.
class NpcDialog : public NOfficeTest::COfficeScreensWorld {
protected:
    CGameScreen screen;
    // A plain pointer that the fixture does not free. One test destroys the character inside its
    // answer, so TearDown must not go through it.
    CScriptedNPC* npc = nullptr;

    void SetUp() override
    {
        // The base world comes first; the screen is registered and the character made inside it.
        // TearDown goes the other way round.
        COfficeScreensWorld::SetUp();
        SetGameScreen(&screen);
        npc = NScriptedCharacter::Make();
    }
    void TearDown() override
    {
        // One more frame runs while the screen is still registered. The pointer is then cleared
        // before the base goes, because the screen is a member and dies with the fixture.
        h.Frame();
        SetGameScreen(nullptr);
        COfficeScreensWorld::TearDown();
    }
    // A missing button reads as "-", so a wrong button count shows up as a text mismatch instead
    // of a null access.
    static std::u16string Label(CNpcDialog& dialog, std::uint8_t i)
    {
        NVelLib::CButton* b = dialog.GetButton(i);
        return b != nullptr ? std::u16string(b->Text(int(0))) : std::u16string(u"-");
    }
    // Emits the signal directly, so neither the mouse position nor the enabled state plays a part.
    // The assertion leaves this helper only; the calling test goes on after it.
    static void Click(CNpcDialog& dialog, std::uint8_t i)
    {
        NVelLib::CButton* b = dialog.GetButton(i);
        ASSERT_NE(b, nullptr) << int(i);
        // Nothing may follow this call: an answer can delete the dialog and its buttons, as one
        // test below does.
        b->sig_clicked.emit();
    }
};

TEST_F(NpcDialog, OpeningStartsTheTalkAndShowsThePageWithItsAnswers)
{
    CNpcDialog dialog;
    int refreshed = 0;
    // Connected before Open, so that the first showing of the page is counted too.
    dialog.pageRefreshed.connect([&] { ++refreshed; });
    dialog.Open(npc, nullptr);
    ASSERT_NE(dialog.GetRoot(), nullptr);
    EXPECT_EQ(dialog.Style(), 1);
    EXPECT_EQ(npc->GetTrader(), player) << "the player talks to the character";
    // The list holds nothing but the start, so filling the page with its answers hands no answer
    // or value to the character.
    EXPECT_EQ(npc->calls, std::vector<std::string>{"start"});
    EXPECT_EQ(NDialogTextParts::Text(dialog.Caption()), u"Greetings");
    EXPECT_EQ(dialog.BodyText(), u"Will you hear me out?");
    EXPECT_EQ(NDialogTextParts::Text(dialog.FootLine()), u"The innkeeper listens.");
    EXPECT_TRUE(dialog.FootLine()->IsVisible());
    ASSERT_EQ(dialog.ButtonCount(), 2u);
    EXPECT_EQ(Label(dialog, 0), u"Yes");
    EXPECT_EQ(Label(dialog, 1), u"No");
    EXPECT_TRUE(dialog.GetButton(1)->IsEnabled());
    EXPECT_EQ(refreshed, 1);
    dialog.Destroy();
}

TEST_F(NpcDialog, AnAnswerReachesTheCharacterAndTheDialogShowsItsNextPage)
{
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    Click(dialog, 0);
    // The first number is the index of the button that was clicked.
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"start", "answer 0 -1"}));
    EXPECT_EQ(dialog.BodyText(), u"Then listen.");
    ASSERT_EQ(dialog.ButtonCount(), 1u);
    EXPECT_EQ(Label(dialog, 0), u"Farewell");
    EXPECT_FALSE(dialog.FootLine()->IsVisible()) << "an empty foot line is hidden";
    // The new button is bound to its own index.
    npc->page = 1;
    // The page was changed on the character behind the dialog's back; the dialog learns of it only
    // when it is told to read the page again.
    dialog.RefreshPage();
    ASSERT_EQ(dialog.ButtonCount(), 2u);
    // The page went from one button to two, so these were made anew. Clicking the second shows
    // that it sends 1 and not the index of an earlier button.
    Click(dialog, 1);
    EXPECT_EQ(npc->calls.back(), "answer 1 -1");
    EXPECT_EQ(dialog.Page().GetKind(), CNPCDialogData::KIND_GOLD);
    dialog.Destroy();
}

TEST_F(NpcDialog, APageWithTheShownButtonCountRenamesThemAndAnotherCountMakesThemAnew)
{
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    // The addresses are kept to tell a renamed button from a new one that has the same text.
    NVelLib::CButton* first = dialog.GetButton(0);
    NVelLib::CButton* second = dialog.GetButton(1);
    // Clears the enabled flag of the second answer while the page keeps its two buttons.
    npc->refuseNo = true;
    dialog.RefreshPage();
    EXPECT_EQ(dialog.GetButton(0), first) << "the same count keeps the buttons";
    EXPECT_EQ(dialog.GetButton(1), second);
    EXPECT_FALSE(second->IsEnabled()) << "enabled by the page's flag";
    npc->page = 2;
    // From here on first and second must not be used, because a page with another button count
    // replaces the buttons.
    dialog.RefreshPage();
    ASSERT_EQ(dialog.ButtonCount(), 1u);
    EXPECT_EQ(Label(dialog, 0), u"Farewell");
    dialog.Destroy();
}

TEST_F(NpcDialog, TheAmountPanelHandsTypedAndSteppedAmountsToTheCharacter)
{
    // The amount page is reached through the second answer of page 0, as a player would reach it.
    npc->page = 0;
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    Click(dialog, 1);
    NVelLib::CEditBox* edit = dialog.AmountEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->AllowedChars(), u"0123456789");
    EXPECT_EQ(edit->Text(), u"1500") << "without thousands grouping";
    ASSERT_NE(dialog.NextButton(), nullptr);
    ASSERT_NE(dialog.PreviousButton(), nullptr);
    for (CIconButton* arrow : {dialog.NextButton(), dialog.PreviousButton()}) {
        EXPECT_NE(arrow->Options() & NVelLib::CButton::OPT_REPEAT, 0u) << "a held arrow repeats";
        EXPECT_EQ(arrow->RepeatRate(), 200);
        EXPECT_EQ(arrow->RepeatDelay(), 250);
    }
    // Typed: the leading digits go over, the character's accepted amount comes back.
    const struct {
        const char16_t* typed;
        const char* handed;
        const char16_t* shown;
    } typed[] = {
        {u"4999", "value 4999", u"4999"}, {u"5000", "value 5000", u"5000"}, {u"5001", "value 5001", u"5000"},
        {u"12ab", "value 12", u"12"},     {u"", "value 0", u"0"},
    };
    for (const auto& t : typed) {
        edit->Text(t.typed);
        // Setting the text does not hand anything over; the signal does. For 5001 the character
        // gets 5001, keeps its top of 5000, and the box is rewritten with that.
        edit->sig_text_changed.emit();
        EXPECT_EQ(npc->calls.back(), t.handed) << t.handed;
        EXPECT_EQ(edit->Text(), t.shown);
    }
    // At 0 the left arrow and the answer are off; a step to the right turns them on.
    EXPECT_FALSE(dialog.PreviousButton()->IsEnabled());
    EXPECT_FALSE(dialog.GetButton(0)->IsEnabled());
    // One step is 100. The box still holds the 0 left by the empty text, so the character goes
    // from 0 to 100.
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_EQ(edit->Text(), u"100");
    EXPECT_TRUE(dialog.PreviousButton()->IsEnabled());
    EXPECT_TRUE(dialog.GetButton(0)->IsEnabled());
    // Set at the character while the box still shows 100. The step then gives 5000 and not 200, so
    // it counts from the character's amount, not from the text in the box.
    npc->amount = 4900;
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_EQ(edit->Text(), u"5000");
    EXPECT_FALSE(dialog.NextButton()->IsEnabled()) << "at the top";
    dialog.PreviousButton()->sig_clicked.emit();
    EXPECT_EQ(edit->Text(), u"4900");
    EXPECT_TRUE(dialog.NextButton()->IsEnabled());
    // The answer takes the panel away with the page.
    Click(dialog, 0);
    EXPECT_EQ(dialog.AmountEdit(), nullptr);
    EXPECT_EQ(dialog.NextButton(), nullptr);
    EXPECT_EQ(dialog.BodyText(), u"Gone.");
    dialog.Destroy();
}

TEST_F(NpcDialog, TheAmountBoxHoldsTheHotKeysAndTheViewWhileItHasTheFocus)
{
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    Click(dialog, 1);
    NVelLib::CEditBox* edit = dialog.AmountEdit();
    ASSERT_NE(edit, nullptr);
    // The two events are built by hand and passed straight to the filter, so the test needs no
    // real focus change.
    NVelLib::CEvent gained(NVelLib::CEvent::EV_SETFOCUS);
    NVelLib::CEvent lost(NVelLib::CEvent::EV_KILLFOCUS);
    // A hidden dialog takes no notice (its screen comes hidden; the tab window shows it).
    dialog.EventFilter(edit, &gained);
    EXPECT_TRUE(keys.IsEnabled());
    EXPECT_FALSE(screen.IsViewInputBlocked());
    // Open leaves the dialog hidden. Without this call the next event would be ignored like the
    // first.
    dialog.Show(true);
    dialog.EventFilter(edit, &gained);
    // The two locks go together: hot keys off and view input blocked, so that neither reacts while
    // digits are typed.
    EXPECT_FALSE(keys.IsEnabled());
    EXPECT_TRUE(screen.IsViewInputBlocked());
    dialog.EventFilter(edit, &lost);
    EXPECT_TRUE(keys.IsEnabled());
    EXPECT_FALSE(screen.IsViewInputBlocked());
    // The dialog going while the box holds the focus gives both back.
    dialog.EventFilter(edit, &gained);
    // No focus loss is sent before this, so Destroy itself has to release the keys and the view.
    // Otherwise both would stay locked with no dialog left to free them.
    dialog.Destroy();
    EXPECT_TRUE(keys.IsEnabled());
    EXPECT_FALSE(screen.IsViewInputBlocked());
}

TEST_F(NpcDialog, ResetKeepsTheTalkAndDestroyEndsItBeforeForgettingTheCharacter)
{
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    // Switched off by hand, without a focus event, to show that Reset turns the hot keys on
    // whatever had turned them off.
    keys.Enable(false);
    dialog.Reset();
    EXPECT_TRUE(keys.IsEnabled());
    // The dialog has let go of the character, while the character still names the player as its
    // partner.
    EXPECT_EQ(dialog.Npc(), nullptr);
    EXPECT_EQ(dialog.ButtonCount(), 0u);
    EXPECT_EQ(npc->GetTrader(), player) << "a reset does not end the talk";
    EXPECT_EQ(npc->calls, std::vector<std::string>{"start"});
    // Destroy finds no character to end a talk with, so no "end" joins the list.
    dialog.Destroy();
    EXPECT_EQ(npc->GetTrader(), player) << "a reset dialog has no talk to end";
    // Destroy on a bound dialog: the talk ends (which needs the character), then it is forgotten.
    dialog.Open(npc, nullptr);
    dialog.Destroy();
    // Two starts and one end: the first talk was dropped by Reset, and only the second was ended
    // by Destroy.
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"start", "start", "end"}));
    EXPECT_EQ(npc->GetTrader(), CHaendlerHandle());
    EXPECT_EQ(dialog.Npc(), nullptr);
    EXPECT_EQ(dialog.GetRoot(), nullptr);
}

TEST_F(NpcDialog, ACharacterThatEndsItsTalkAndGoesInsideItsAnswerLeavesTheDialogStanding)
{
    CNpcDialog dialog;
    dialog.Open(npc, nullptr);
    // Copied into the callback by value, so the callback does not depend on the fixture's member.
    CScriptedNPC* self = npc;
    npc->onAnswer = [self] {
        self->EndDialog(CHaendlerHandle());
        self->Destroy();
    };
    // Taken before the click because npc points to a destroyed object afterwards; the handle can
    // still be looked up and then gives null.
    const CNPCHandle handle = npc->GetHandle();
    Click(dialog, 0);
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr) << "the character is gone";
    EXPECT_EQ(dialog.Npc(), nullptr);
    ASSERT_NE(dialog.GetRoot(), nullptr) << "the dialog stands";
    EXPECT_EQ(dialog.ButtonCount(), 0u) << "no answers to a character that went";
    // With no character bound, a refresh and the Destroy after it must both get by without one.
    dialog.RefreshPage();
    dialog.Destroy();
    h.Frame();
}

TEST_F(NpcDialog, ADialogDeletedInsideAnAnswerIsNotTouchedAgain)
{
    // Held by a unique_ptr so that the answer can delete the dialog while its button's signal is
    // still being emitted.
    auto dialog = std::make_unique<CNpcDialog>();
    dialog->Open(npc, nullptr);
    npc->onAnswer = [&dialog] { dialog.reset(); };
    // The reference passed here is dead once the signal returns; Click does not touch it after the
    // emit.
    Click(*dialog, 0);
    EXPECT_EQ(dialog, nullptr);
    // Runs a frame with the dialog gone, so that work still waiting for it would show up here.
    h.Frame();
    // The answer is the last entry: the character hears nothing more after the dialog has gone.
    EXPECT_EQ(npc->calls.back(), "answer 0 -1");
}

TEST_F(NpcDialog, ATreasureMapPageShowsItsPictureAndEveryOtherKindHidesIt)
{
    struct SCase {
        std::int32_t kind;
        bool picture;
    } const cases[] = {{CNPCDialogData::KIND_TREASURE_MAP, true},
                       {CNPCDialogData::KIND_STANDARD, false},
                       {CNPCDialogData::KIND_NONE, false},
                       {14, false}};
    for (const SCase& c : cases) {
        // A character on the stack with an empty handle. It is declared before the dialog, so it
        // is destroyed after it and stays valid for as long as the dialog points to it.
        class CKindNPC : public CScriptedNPC {
        public:
            using CScriptedNPC::CScriptedNPC;
            void DialogData(CNPCDialogData& out) override
            {
                // Starts from an empty page each time, so nothing of an earlier showing remains
                // before the kind and the single answer are set.
                out.Reset();
                out.SetKind(kind);
                out.AddButton(u"Ok", true);
            }
            std::int32_t kind = 0;
        } character(CNPCHandle{});
        character.kind = c.kind;
        CNpcDialog dialog;
        dialog.Open(&character, nullptr);
        // PartName turns the short name into the name this dialog gave its own part; the lookup
        // goes by that full name.
        NVelLib::CDrawable* picture = CBaseControl::FindDrawable(dialog.PartName("BgImg"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->IsVisible(), c.picture) << c.kind;
        EXPECT_EQ(dialog.ButtonCount(), 1u) << "every kind is answerable";
        dialog.Destroy();
        // Parts are found by name, so the old dialog is destroyed and a frame run before the next
        // round builds parts for the same names.
        h.Frame();
    }
}

// A character with one page of a chosen kind: its value steps through a list with the arrows,
// and a nation mask keeps bit 1 (Spain) out.
class CPanelNPC : public CScriptedNPC {
public:
    using CScriptedNPC::CScriptedNPC;
    // When the list is filled, the entry at the index is the page's value and the plain value is
    // ignored. With an empty list the plain value counts. With two entries and the index at 0 the
    // right arrow is on and the left one off.
    void DialogData(CNPCDialogData& out) override
    {
        out.Reset();
        out.SetSelection(kind);
        out.SetValue(values.empty() ? value : values[at]);
        out.SetArrows(at + 1 < values.size(), at > 0);
        out.AddButton(u"Ok", true);
    }
    // Stops at the last entry: with two values the index goes 0, 1, 1.
    void OnSpinInc() override { at = std::min(at + 1, values.size() - 1); }
    // The test against 0 comes first because the index is unsigned and would wrap to a huge number
    // below 0.
    void OnSpinDec() override { at = at > 0 ? at - 1 : 0; }
    void SetDialogValue(std::int32_t v) override
    {
        // Records the value as it came in, before the mask, so a test can tell what was asked for
        // from what was kept.
        calls.push_back("value " + std::to_string(v));
        // ~2 clears bit 1 and leaves the others: 15 becomes 13, while 13 stays 13. The other kinds
        // keep the value unchanged.
        value = kind == CNPCDialogData::KIND_NATIONS ? (v & ~2) : v;
    }
    std::int32_t kind = CNPCDialogData::KIND_STANDARD;
    std::int32_t value = 0;
    std::vector<std::int32_t> values;
    std::size_t at = 0;
};

TEST_F(NpcDialog, TheConvoyChoiceHoldsTheCharactersConvoyAndItsArrowsStepThroughItsList)
{
    // Both convoys lie in the same town and belong to the player, so the choice between them rests
    // on the character's list alone.
    const CConvoyHandle first = DockedConvoy(town, player)->GetHandle();
    const CConvoyHandle second = DockedConvoy(town, player)->GetHandle();
    CPanelNPC character(CNPCHandle{});
    character.kind = CNPCDialogData::KIND_CONVOY;
    // The page carries a handle as a plain 32-bit number; the dialog has to turn it back into a
    // convoy.
    character.values = {std::int32_t(first.GetValue()), std::int32_t(second.GetValue())};
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    CConvoySelection* panel = dialog.ConvoySelection();
    ASSERT_NE(panel, nullptr);
    // The second convoy is docked as well but is not listed, because the panel holds just the one
    // the page names.
    EXPECT_EQ(panel->Convoys(), std::vector<CConvoyHandle>{first});
    EXPECT_EQ(panel->Current(), first);
    EXPECT_TRUE(panel->GetRoot()->IsVisible());
    EXPECT_TRUE(dialog.NextButton()->IsVisible());
    EXPECT_TRUE(dialog.NextButton()->IsEnabled());
    EXPECT_FALSE(dialog.PreviousButton()->IsEnabled()) << "at the first convoy";
    EXPECT_FALSE(dialog.NoSelectionText()->IsVisible());
    // Filled while the dialog still stands hidden, before its tab window shows it.
    ASSERT_FALSE(dialog.GetRoot()->IsVisible());
    for (const char* part : {"KAW_Name", "KAW_Crew"}) {
        const std::u16string text = NDialogTextParts::Text(CBaseControl::FindDrawable(part));
        EXPECT_FALSE(text.empty() || text == u"-") << part;
    }
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_EQ(panel->Convoys(), std::vector<CConvoyHandle>{second}) << "the one convoy chosen, no more";
    EXPECT_FALSE(dialog.NextButton()->IsEnabled());
    EXPECT_TRUE(dialog.PreviousButton()->IsEnabled());
    dialog.Destroy();
    h.Frame();
    // Nothing to choose: a convoy handle without a slot, another type, none at all.
    struct SCase {
        const char* label;
        std::int32_t value;
    } const empty[] = {{"no slot", std::int32_t(CConvoyHandle().GetValue())},
                       {"a ship", std::int32_t(CObjectHandle::Make(1, CSchiffHandle::TYPE_ID, 1).GetValue())},
                       {"nothing", 0}};
    for (const SCase& c : empty) {
        // Emptying the list makes the plain value count. The index still stands at 1 from the step
        // above, so the page goes on offering the left arrow; the dialog hides it all the same,
        // because there is nothing to choose.
        character.values.clear();
        character.value = c.value;
        // The same dialog object is opened again after each Destroy, so every round also checks
        // that it can be reused.
        dialog.Open(&character, nullptr);
        ASSERT_NE(dialog.ConvoySelection(), nullptr) << c.label;
        EXPECT_FALSE(dialog.ConvoySelection()->GetRoot()->IsVisible()) << c.label;
        ASSERT_NE(dialog.NoSelectionText(), nullptr);
        EXPECT_TRUE(dialog.NoSelectionText()->IsVisible()) << c.label;
        EXPECT_EQ(NDialogTextParts::Text(dialog.NoSelectionText()), LoadText("ID_CONVOY_SELECT_NONE")) << c.label;
        EXPECT_FALSE(dialog.NextButton()->IsVisible()) << c.label;
        EXPECT_FALSE(dialog.PreviousButton()->IsVisible()) << c.label;
        EXPECT_EQ(dialog.ButtonCount(), 1u) << "answerable all the same";
        dialog.Destroy();
        h.Frame();
    }
}

// The convoy choice opens at its panel's marker, the ship choice in the same place and the
// captain's panel at its own marker.
TEST_F(NpcDialog, TheConvoyChoiceOpensAtItsPanelsMarker)
{
    const CConvoyHandle convoy = DockedConvoy(town, player)->GetHandle();
    // Pos writes into its argument; the lambda turns that into a value that can be compared in one
    // line.
    const auto pos = [](const NVelLib::CDrawable* d) {
        NVelLib::CPoint p;
        d->Pos(p);
        return p;
    };
    const struct {
        std::int32_t kind;
        const char* marker;
        bool ship;
        const char* captainMarker;
    } cases[] = {
        {CNPCDialogData::KIND_CONVOY, "NKS_KonvoiSel_Posider", false, nullptr},
        {CNPCDialogData::KIND_CONVOY_SHIP, "NKS_KonvoiSel_Posider", true, nullptr},
        {CNPCDialogData::KIND_CONVOY_OFFICE, "NKS_KonvoiSel_Posider", false, nullptr},
        {CNPCDialogData::KIND_TRANSFER, "NGT_KonvoiSel_Posider", false, nullptr},
        {CNPCDialogData::KIND_CAPTAIN, "NGC_KonvoiSel_Posider", true, "NGC_CaptainInfo_Posider"},
    };
    // One row per page kind. The two kinds with a ship panel expect it at the convoy panel's
    // marker, and the captain kind also names a marker for its own panel.
    for (const auto& c : cases) {
        CPanelNPC character(CNPCHandle{});
        character.kind = c.kind;
        character.values = {std::int32_t(convoy.GetValue())};
        CNpcDialog dialog;
        dialog.Open(&character, nullptr);
        const NVelLib::CDrawable* marker = CBaseControl::FindDrawable(c.marker);
        ASSERT_NE(marker, nullptr) << c.marker;
        const NVelLib::CPoint at = pos(marker);
        // A marker at the origin would let a panel that was never moved pass the comparison below.
        EXPECT_NE(at, NVelLib::CPoint(0, 0)) << c.marker;
        ASSERT_NE(dialog.ConvoySelection(), nullptr) << c.kind;
        // The two positions can be compared only when the panel hangs under the same parent as its
        // marker.
        EXPECT_EQ(dialog.ConvoySelection()->GetRoot()->GetParent(), marker->GetParent()) << c.kind;
        EXPECT_EQ(pos(dialog.ConvoySelection()->GetRoot()), at) << c.kind;
        // Compares presence in both directions: a missing ship panel fails, and so does one on a
        // kind that should have none.
        EXPECT_EQ(dialog.ShipSelection() != nullptr, c.ship) << c.kind;
        if (dialog.ShipSelection() != nullptr) {
            EXPECT_EQ(pos(dialog.ShipSelection()->GetRoot()), at) << c.kind;
        }
        EXPECT_EQ(dialog.CaptainInfo() != nullptr, c.captainMarker != nullptr) << c.kind;
        // The presence check above does not stop the test, so the panel is tested again before it
        // is used.
        if (c.captainMarker != nullptr && dialog.CaptainInfo() != nullptr) {
            const NVelLib::CDrawable* captain = CBaseControl::FindDrawable(c.captainMarker);
            ASSERT_NE(captain, nullptr);
            EXPECT_EQ(pos(dialog.CaptainInfo()->GetRoot()), pos(captain));
        }
        dialog.Destroy();
        h.Frame();
    }
}

TEST_F(NpcDialog, TheCaptainsChoiceShowsAConvoyInItsPanelAndAShipInTheShipPanel)
{
    const CConvoyHandle convoy = DockedConvoy(town, player)->GetHandle();
    const CSchiffHandle ship = CreateSchiff(town, player, 2);
    CPanelNPC character(CNPCHandle{});
    character.kind = CNPCDialogData::KIND_CAPTAIN;
    // Both handles arrive through the same number; the type held inside the handle decides which
    // panel shows it.
    character.values = {std::int32_t(convoy.GetValue()), std::int32_t(ship.GetValue())};
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    ASSERT_NE(dialog.ConvoySelection(), nullptr);
    EXPECT_TRUE(dialog.ConvoySelection()->GetRoot()->IsVisible());
    EXPECT_EQ(dialog.ConvoySelection()->Current(), convoy);
    ASSERT_NE(dialog.ShipSelection(), nullptr);
    // The ship panel is already there but hidden, so a step only switches which of the two panels
    // is visible.
    EXPECT_FALSE(dialog.ShipSelection()->GetRoot()->IsVisible());
    ASSERT_NE(dialog.CaptainInfo(), nullptr);
    EXPECT_TRUE(dialog.CaptainInfo()->GetRoot()->IsVisible());
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_FALSE(dialog.ConvoySelection()->GetRoot()->IsVisible()) << "a ship is no convoy";
    EXPECT_TRUE(dialog.ShipSelection()->GetRoot()->IsVisible());
    EXPECT_EQ(dialog.ShipSelection()->Ships(), std::vector<CSchiffHandle>{ship});
    EXPECT_EQ(NDialogTextParts::Text(CBaseControl::FindDrawable("SAW_SchiffTyp")), FormatShipType(2));
    // A ship is a valid choice here, so the arrows stay. On a plain convoy page the same sort of
    // handle counted as nothing.
    EXPECT_TRUE(dialog.NextButton()->IsVisible());
    EXPECT_TRUE(dialog.PreviousButton()->IsVisible());
    EXPECT_FALSE(dialog.NoSelectionText()->IsVisible());
    dialog.PreviousButton()->sig_clicked.emit();
    EXPECT_TRUE(dialog.ConvoySelection()->GetRoot()->IsVisible());
    EXPECT_FALSE(dialog.ShipSelection()->GetRoot()->IsVisible());
    dialog.Destroy();
}

TEST_F(NpcDialog, TheShipPanelListsAHandleOnceAndStepsOnWithoutASignalWhenItsCurrentGoes)
{
    const CSchiffHandle first = CreateSchiff(town, player, 2), second = CreateSchiff(town, player, 5);
    // Sets the hull to half its maximum, so that the condition below gets a value strictly inside
    // its range.
    g_Ships.Get(first)->SetHull(g_Ships.Get(first)->GetMaxHull() / 2);
    CShipSelection panel;
    // The panel is used without a dialog, so its list and signal are checked apart from the pages.
    panel.Create(nullptr);
    std::vector<CSchiffHandle> signalled;
    // Keeps each signalled ship in order, so both a missing and an extra signal are visible.
    panel.selectionChanged.connect([&](CSchiffHandle s) { signalled.push_back(s); });
    panel.AddShip(first);
    panel.AddShip(first);
    panel.AddShip(second);
    EXPECT_EQ(panel.Ships(), (std::vector<CSchiffHandle>{first, second})) << "the same handle once";
    // A handle of the right type that was never added. It is ignored: no signal, and the current
    // ship stays empty.
    panel.SelectShip(CSchiffHandle(CObjectHandle::Make(9, CSchiffHandle::TYPE_ID, 1).GetValue()));
    EXPECT_TRUE(signalled.empty()) << "an unlisted ship";
    EXPECT_EQ(panel.Current(), CSchiffHandle());
    panel.SelectShip(first);
    // Adding ships signalled nothing and chose nothing; this first selection gives exactly one
    // signal.
    EXPECT_EQ(signalled, std::vector<CSchiffHandle>{first});
    EXPECT_EQ(NDialogTextParts::Text(CBaseControl::FindDrawable("SAW_SchiffTyp")), FormatShipType(2));
    EXPECT_EQ(panel.Condition(), 49) << "half the hull: x 99 / maximum, truncated";
    // The current one removed: the next becomes current without a signal; the last one removed
    // while current leaves none.
    panel.RemoveShip(first);
    // The list was first, second. Taking out the current first moves the choice to second, and the
    // panel's text follows although no signal is sent.
    EXPECT_EQ(panel.Current(), second);
    EXPECT_EQ(signalled.size(), 1u);
    EXPECT_EQ(NDialogTextParts::Text(CBaseControl::FindDrawable("SAW_SchiffTyp")), FormatShipType(5));
    panel.RemoveShip(second);
    EXPECT_TRUE(panel.Ships().empty());
    EXPECT_EQ(panel.Current(), CSchiffHandle());
    // A hidden panel neither refreshes nor drops a ship that went.
    panel.AddShip(first);
    panel.Show(false);
    panel.SelectShip(first);
    // The ship goes while the panel is hidden. The Update after it leaves the dead handle in the
    // list, and the one after Show(true) drops it.
    g_Ships.Free(first);
    panel.Update();
    EXPECT_EQ(panel.Ships().size(), 1u);
    panel.Show(true);
    panel.Update();
    EXPECT_TRUE(panel.Ships().empty()) << "a ship that went leaves the list";
    EXPECT_EQ(NDialogTextParts::Text(CBaseControl::FindDrawable("SAW_Crew")), u"-");
    panel.Destroy();
}

// A captain for hire (character type 12) with the captain he offers.
class CHireNPC : public CPanelNPC {
public:
    // The 12 becomes the character's type, which the test checks before it opens the dialog.
    explicit CHireNPC(CCaptainHandle offered) : CPanelNPC(CNPCHandle{}, 12), m_offered(offered)
    {
        // Set in the body because the field belongs to the base class and cannot appear in this
        // class's initialiser list.
        kind = CNPCDialogData::KIND_CAPTAIN;
    }
    CCaptainHandle GetCaptain() const override { return m_offered; }

private:
    CCaptainHandle m_offered;
};

TEST_F(NpcDialog, ACaptainForHireShowsHisNameWageAndSkillsAndAStaleCaptainLeavesThePanel)
{
    CCaptain* captain = CreateCaptain(town, 0, 1, 0);
    ASSERT_NE(captain, nullptr);
    // The three skills get different values, so a number shown in the wrong field would be
    // noticed.
    captain->Navigation = 3;
    captain->Barter = 2;
    captain->Combat = 1;
    CHireNPC character(captain->GetHandle());
    ASSERT_EQ(character.GetType(), 12u);
    character.value = std::int32_t(DockedConvoy(town, player)->GetHandle().GetValue());
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    ASSERT_NE(dialog.CaptainInfo(), nullptr);
    // The panel takes over the handle that the character's GetCaptain returns, not the convoy
    // carried in the page's value.
    EXPECT_EQ(dialog.CaptainInfo()->captain, captain->GetHandle());
    const auto text = [](const char* part) { return NDialogTextParts::Text(CBaseControl::FindDrawable(part)); };
    EXPECT_EQ(text("NGC_CpatainName"), FormatCaptainName(captain->GetHandle(), false));
    EXPECT_EQ(text("NGC_Gold"), FormatNumber(35, true)) << "(3 + 2 + 1) x 5 + 5";
    EXPECT_EQ(text("NGC_Battle"), u"1");
    EXPECT_EQ(text("NGC_Nav"), u"3");
    EXPECT_EQ(text("NGC_Handel"), u"2");
    // The captain left: the panel keeps what it showed; a hidden panel is not refreshed.
    captain->Barter = 4;
    // Barter is now 4 at the captain while the panel shows 2, so a refresh that should not happen
    // would change the text.
    dialog.CaptainInfo()->Show(false);
    dialog.CaptainInfo()->Update();
    EXPECT_EQ(text("NGC_Handel"), u"2") << "hidden";
    dialog.CaptainInfo()->Show(true);
    // With an empty handle, Update has no captain to read and keeps the old text even though the
    // panel is visible again.
    dialog.CaptainInfo()->captain = CCaptainHandle();
    dialog.CaptainInfo()->Update();
    EXPECT_EQ(text("NGC_Handel"), u"2") << "no captain";
    dialog.Destroy();
}

// A character asking for goods: its request, and the holder it would come from stepped through
// with the arrows (a convoy, the office, none).
class CRequestNPC : public CPanelNPC {
public:
    CRequestNPC() : CPanelNPC(CNPCHandle{})
    {
        // The goods go to the market, so the chosen holder has to deliver them: 10 of good 3, 20
        // of good 5 and 5 of good 7.
        request.SetDirection(CNPCTransfer::TO_MARKET);
        request.AddGoods(3, 10);
        request.AddGoods(5, 20);
        request.AddGoods(7, 5);
    }
    // Hands out the address of a member, which is valid for as long as the character lives.
    const CNPCTransfer* GetTransfer() const override { return &request; }
    CNPCTransfer request;
};

TEST_F(NpcDialog, AGoodsRequestShowsEachGoodAndStopsWhatTheChosenHolderCannotDeliver)
{
    CKonvoi* convoy = DockedConvoy(town, player);
    convoy->Goods[3] = 10;  // equal: deliverable
    convoy->Goods[5] = 19;  // one below: not
    convoy->Goods[7] = 6;
    const CKontorHandle office = CreateKontor(player, town);
    ASSERT_FALSE(office.IsEmpty());
    CRequestNPC character;
    character.kind = CNPCDialogData::KIND_TRANSFER;
    // The arrows step from the convoy to the office and then to 0, which stands for no holder.
    character.values = {std::int32_t(convoy->GetHandle().GetValue()), std::int32_t(office.GetValue()), 0};
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    CNpcGoodsStatusPanel* goods = dialog.GoodsStatus();
    ASSERT_NE(goods, nullptr);
    // Builds one short text from the lines, with an x after each good that carries a stop mark, so
    // order and marks are compared at once.
    const auto stops = [&] {
        std::string marks;
        for (const CNpcGoodsStatusPanel::Line& line : goods->Lines())
            marks += std::to_string(line.good) + (line.stop != nullptr ? "x " : " ");
        return marks;
    };
    // Good 3 needs 10 and has 10, good 5 needs 20 and has 19, good 7 needs 5 and has 6; only good
    // 5 is stopped.
    EXPECT_EQ(stops(), "3 5x 7 ");
    ASSERT_NE(dialog.ConvoySelection(), nullptr);
    EXPECT_TRUE(dialog.ConvoySelection()->GetRoot()->IsVisible());
    ASSERT_NE(dialog.OfficePicture(), nullptr);
    EXPECT_FALSE(dialog.OfficePicture()->IsVisible());
    // The office, which holds none of the goods.
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_EQ(stops(), "3x 5x 7x ");
    EXPECT_TRUE(dialog.OfficePicture()->IsVisible());
    EXPECT_FALSE(dialog.ConvoySelection()->GetRoot()->IsVisible());
    EXPECT_TRUE(dialog.NextButton()->IsVisible());
    // No holder: the page's text, no arrows; the goods still listed.
    dialog.NextButton()->sig_clicked.emit();
    // The panel pointer from the first page is still good, because steps within one page kind keep
    // the panel and refill it.
    EXPECT_EQ(goods->Lines().size(), 3u);
    EXPECT_FALSE(dialog.OfficePicture()->IsVisible());
    EXPECT_TRUE(dialog.NoSelectionText()->IsVisible());
    EXPECT_FALSE(dialog.NextButton()->IsVisible());
    dialog.Destroy();
    h.Frame();

    // The request alone (kind 7): the goods, no holder and no arrows.
    character.kind = CNPCDialogData::KIND_TRANSFER_STATUS;
    character.values = {std::int32_t(convoy->GetHandle().GetValue())};
    dialog.Open(&character, nullptr);
    ASSERT_NE(dialog.GoodsStatus(), nullptr);
    EXPECT_EQ(dialog.GoodsStatus()->Lines().size(), 3u);
    // For this kind the holder panel and the arrows are not built at all, so the getters give null
    // instead of a hidden part.
    EXPECT_EQ(dialog.ConvoySelection(), nullptr);
    EXPECT_EQ(dialog.NextButton(), nullptr);
    dialog.Destroy();
    h.Frame();

    // A convoy or an office (kind 4): no goods; the text of none has no sheet of its own.
    character.kind = CNPCDialogData::KIND_CONVOY_OFFICE;
    character.values = {std::int32_t(office.GetValue()), 0};
    character.at = 0;
    dialog.Open(&character, nullptr);
    // This kind chooses a holder without a request on show, so the goods panel is absent although
    // the character still has a request.
    EXPECT_EQ(dialog.GoodsStatus(), nullptr);
    ASSERT_NE(dialog.OfficePicture(), nullptr);
    EXPECT_TRUE(dialog.OfficePicture()->IsVisible());
    dialog.NextButton()->sig_clicked.emit();
    EXPECT_FALSE(dialog.OfficePicture()->IsVisible());
    EXPECT_TRUE(dialog.NoSelectionText()->IsVisible());
    EXPECT_FALSE(CBaseControl::FindDrawable("NKS_No_Sel_Bg")->IsVisible());
    dialog.Destroy();
}

// A character offering four towns on the sea chart; the chosen slot is kept.
class CMapNPC : public CPanelNPC {
public:
    CMapNPC() : CPanelNPC(CNPCHandle{}) { kind = CNPCDialogData::KIND_TOWN_MAP; }
    void SetChoice(std::uint8_t index) override
    {
        // Records the slot and then changes the page kind, so the test can see that the dialog
        // read the page again after the choice.
        calls.push_back("choice " + std::to_string(index));
        kind = CNPCDialogData::KIND_STANDARD;
    }
};

TEST_F(NpcDialog, TheMapButtonOpensTheChartOnceWithTheOffersAndAChoiceOrTheQuitButtonClosesIt)
{
    // Of gives a reference to a table that outlives this test, so it is cleared before it is
    // filled and again at the end.
    CSchatzPosTable& approach = CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH);
    approach.Clear();
    approach.Add(MapPos(1000, 800), 0);
    approach.Add(MapPos(4860, 1000), 0);
    approach.Add(MapPos(2000, 2000), 0);
    // Registered before the chart is opened, so that the factory knows the game's own drawable
    // types when the chart's parts are made.
    NGameDrawableTypes::RegisterMainGameTypes(*NVelLib::g_pDrawableFab);
    CMapNPC character;
    // Towns 0, 2 and 1 on offer, the fourth byte names no position.
    character.value = std::int32_t(0xff010200u);
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    auto* button = static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("NPB_Button"));
    ASSERT_NE(button, nullptr);
    NVelLib::CWindowManager* wm = CBaseControl::CurrentWindowManager();
    NVelLib::CTTipDrawable* gameTip = wm->ToolTipDrawable();
    // A delay different from the chart's own, so that its return after closing can be told from a
    // value left behind.
    wm->SetToolTipDelay(700);
    button->sig_clicked.emit();
    CNpcMapPanel* map = dialog.MapPanel();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsModal());
    EXPECT_TRUE(map->GetRoot()->IsVisible());
    // The same pointer afterwards shows that the second click neither closed the chart nor made
    // another.
    button->sig_clicked.emit();
    EXPECT_EQ(dialog.MapPanel(), map) << "a second click while it is open does nothing";
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(map->ChoiceButton(i), nullptr) << i;
    EXPECT_EQ(map->ChoiceButton(3), nullptr) << "255 has no position";
    // The third choice (town 1) lies at the right edge: kept 10 pixels inside; the second
    // (town 2) is centred on its place.
    int rootW = 0, rootH = 0, w = 0, hh = 0;
    map->GetRoot()->Size(rootW, rootH);
    map->ChoiceButton(2)->Size(w, hh);
    NVelLib::CPoint at;
    map->ChoiceButton(2)->Pos(at);
    // Town 1 lies at 4860 of 4864 world units, so a centred button would stick out on the right;
    // its left edge is moved back to leave the border free.
    EXPECT_EQ(at.x, rootW - w - CNpcMapPanel::BORDER);
    map->ChoiceButton(1)->Pos(at);
    // The place is scaled and cut to a whole pixel before half the button's width is taken off. A
    // chart 1216 wide would give 1216 / 4864 x 2000 = 500, less half the width.
    EXPECT_EQ(at.x, int(float(rootW) / 4864.0f * 2000.0f) - w / 2);
    EXPECT_EQ(wm->ToolTipDrawable(), static_cast<NVelLib::CTTipDrawable*>(map->OwnTooltip()))
        << "the chart's tool tip while it is open";
    EXPECT_EQ(wm->GetToolTipDelay(), CNpcMapPanel::OWN_DELAY);
    // The quit button: closed, the game's tool tip and delay back.
    map->QuitButton()->sig_clicked.emit();
    EXPECT_EQ(dialog.MapPanel(), nullptr);
    EXPECT_EQ(wm->ToolTipDrawable(), gameTip);
    EXPECT_EQ(wm->GetToolTipDelay(), 700u);
    // Opened again, a choice: the slot to the character and the dialog rebuilt from its page.
    button->sig_clicked.emit();
    ASSERT_NE(dialog.MapPanel(), nullptr);
    dialog.MapPanel()->ChoiceButton(2)->sig_clicked.emit();
    // The character gets the slot number 2, not the town number 1 that the slot holds.
    EXPECT_EQ(character.calls.back(), "choice 2");
    EXPECT_EQ(dialog.MapPanel(), nullptr);
    EXPECT_EQ(dialog.Page().GetKind(), CNPCDialogData::KIND_STANDARD);
    dialog.Destroy();
    approach.Clear();
}

TEST_F(NpcDialog, NationsTheCharacterRefusesSnapBackAndThePartySizeFollowsItsIcon)
{
    CPanelNPC character(CNPCHandle{});
    character.kind = CNPCDialogData::KIND_NATIONS;
    // Bits 0 and 2 are set. The check below writes button 0 first, so the same value reads as 1010
    // there.
    character.value = 0b0101;
    CNpcDialog dialog;
    dialog.Open(&character, nullptr);
    std::vector<NVelLib::CButton*> nations;
    for (const char* name : {"NPN_Btn_00", "NPN_Btn_01", "NPN_Btn_02", "NPN_Btn_03"})
        nations.push_back(static_cast<NVelLib::CButton*>(CBaseControl::FindDrawable(name)));
    const auto checked = [&] {
        std::string bits;
        for (NVelLib::CButton* b : nations)
            bits += b->Checked() ? '1' : '0';
        return bits;
    };
    EXPECT_EQ(checked(), "1010");
    EXPECT_TRUE(character.calls.empty() || character.calls.back() == "start") << "showing the page chooses nothing";
    // Ticking the box does not hand the value over here; the signal on the next line does.
    nations[3]->Checked(true);
    nations[3]->sig_toggled.emit(true);
    // 5 with bit 3 added is 13. The mask leaves 13 as it is, so the tick stays.
    EXPECT_EQ(character.calls.back(), "value 13");
    EXPECT_EQ(checked(), "1011");
    nations[1]->Checked(true);
    nations[1]->sig_toggled.emit(true);
    // 13 with bit 1 added is 15, and that is what the character receives. It keeps 13, and the
    // refreshed page takes the tick off again.
    EXPECT_EQ(character.calls.back(), "value 15");
    EXPECT_EQ(checked(), "1011") << "Spain refused";
    dialog.Destroy();
    h.Frame();

    character.kind = CNPCDialogData::KIND_FESTIVAL;
    // The value is the index of the size, counted from the small one: 1 marks the middle, 2 the
    // large and 0 the small.
    character.value = 1;
    dialog.Open(&character, nullptr);
    const char* highlights[] = {"NFG_HL_Fest_klein", "NFG_HL_Fest_mittel", "NFG_HL_Fest_gross"};
    const auto shown = [&] {
        std::string marks;
        for (const char* name : highlights)
            marks += CBaseControl::FindDrawable(name)->IsVisible() ? '1' : '0';
        return marks;
    };
    EXPECT_EQ(shown(), "010");
    static_cast<CStaticEx*>(CBaseControl::FindDrawable("NFG_Icn_Fest_gross"))->pressed.emit();
    EXPECT_EQ(character.calls.back(), "value 2");
    EXPECT_EQ(shown(), "001");
    static_cast<CStaticEx*>(CBaseControl::FindDrawable("NFG_Icn_Fest_klein"))->pressed.emit();
    EXPECT_EQ(shown(), "100");
    dialog.Destroy();
}

TEST_F(NpcDialog, TheTreasurersLoansAreRowsToTickAndTheAnswerTakesTheTickedOne)
{
    SetBalance(20000);
    g_Towns.Get(town)->SetHasLicence(true);
    // A real character from the town instead of a scripted one, so the offers, the choice and the
    // payment run through the simulation.
    auto* treasurer = static_cast<CTreasurerNPC*>(g_Towns.Get(town)->GetTreasurerNPC());
    ASSERT_NE(treasurer, nullptr);
    CNpcDialog dialog;
    dialog.Open(treasurer, nullptr);
    ASSERT_EQ(treasurer->GetCreditCount(), 3);
    ASSERT_EQ(dialog.LoanRows().Count(), 3);
    EXPECT_EQ(dialog.LoanRows().SelectedIndex(), 0) << "the first row ticked";
    for (int i = 0; i < 3; ++i) {
        const CEventLoan& loan = treasurer->GetCredits()[std::size_t(i)];
        std::u16string principal, due;
        FormatGoldInline(principal, loan.principal);
        FormatGoldInline(due, loan.amountDue);
        // A part of a row is named by the row and its own name, so row 0 has
        // NPK_Credit_00_NPK_Txt.
        const std::string row = "NPK_Credit_0" + std::to_string(i) + "_";
        // The expected text is built from the offer itself. The term is shown in months of 30 days
        // by whole division, so 100 days would read as 3.
        EXPECT_EQ(NDialogTextParts::Text(CBaseControl::FindDrawable(row + "NPK_Txt")),
                  FillText("ID_NPC_TREASURER_SINGLE_LOAN", {principal, due, NumberGroupedText(loan.termDays / 30)}))
            << i;
        EXPECT_EQ(dialog.LoanRows().GetMember(i), CBaseControl::FindDrawable(row + "NPK_CheckBtn"));
    }
    // The third row ticked, then the answer: that loan is paid out.
    auto* third = static_cast<NVelLib::CButton*>(dialog.LoanRows().GetMember(2));
    third->Checked(true);
    // The signal carries the tick to the treasurer, whose chosen offer then moves from the first
    // row to index 2.
    third->sig_toggled.emit(true);
    EXPECT_EQ(treasurer->GetChosenOffer(), 2);
    // The principal and the balance are read before the click, because the answer changes the
    // treasurer's state and pays the money out.
    const std::int32_t principal = treasurer->GetCredits()[2].principal;
    const std::int32_t before = Balance();
    Click(dialog, 0);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_TAKEN);
    EXPECT_EQ(Balance(), before + principal);
    EXPECT_EQ(dialog.LoanRows().Count(), 0) << "the rows went with the page";
    dialog.Destroy();
    h.Frame();
    // A loans page without offers: caption, text and answers, no rows in the layout.
    CPanelNPC character(CNPCHandle{});
    character.kind = CNPCDialogData::KIND_CREDITS;
    dialog.Open(&character, nullptr);
    EXPECT_EQ(dialog.LoanRows().Count(), 0);
    EXPECT_EQ(dialog.ButtonCount(), 1u);
    NVelLib::CDrawable* panel = CBaseControl::FindDrawable("NPC_KREDIT");
    ASSERT_NE(panel, nullptr);
    // The loans panel is part of the layout even without offers, so it has to be hidden and not
    // merely left empty.
    EXPECT_FALSE(panel->IsVisible());
    dialog.Destroy();
}

}  // namespace
