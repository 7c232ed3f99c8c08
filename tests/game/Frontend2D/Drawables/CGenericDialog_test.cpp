/*
 * Tests the dialog that is copied from a loaded template screen: its button bar, height steps,
 * scrolling body, error messages and removal from within its own click handler. The fixture builds
 * a template and a shared button bar by hand under the names the dialog looks up. It also replaces
 * the text functions of two text box classes, so that a text is as many pixels high as it has
 * characters. Each dialog copies the template under its own instance name, and the shared bar
 * lives as long as a dialog holds it.
 */
#include "Frontend2D/Drawables/CGenericDialog.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

// The library's text boxes hold the parts' texts; the test lays a text out one pixel a
// character, so heights follow from the texts alone.
std::u16string PartText(const CDrawable* d)
{
    // The two text box classes are tried in turn; a drawable of another class counts as having no
    // text.
    if (const auto* b = dynamic_cast<const CTextBox*>(d))
        return b->Text();
    if (const auto* x = dynamic_cast<const CTextBoxEx*>(d))
        return x->Text();
    return std::u16string();
}

void SetPartText(CDrawable* d, const std::u16string& t)
{
    if (auto* b = dynamic_cast<CTextBox*>(d))
        b->Text(t);
    else if (auto* x = dynamic_cast<CTextBoxEx*>(d))
        x->Text(t);
}

// The index of a class here is also its index in savedOps and hadOps.
constexpr const char* kTextClasses[2] = {"CTextBox", "CTextBoxEx"};

// The text functions are registered per class for the whole program, so the fixture keeps the
// earlier ones and puts them back at the end.
struct GenericDialog : ::testing::Test {
    CVelHarness h;
    NDialogTextParts::STextOps savedOps[2];
    bool hadOps[2] = {false, false};
    CDrawable* dialogTemplate = nullptr;
    CDrawable* barScreen = nullptr;

    CDrawable* Add(const char* type, const std::string& name, CDrawable* parent, int x, int y, int w, int ht)
    {
        CDrawable* d = g_pDrawableFab->CreateTypeRaw(type, name.c_str(), parent);
        EXPECT_NE(d, nullptr) << type;
        d->SetPos(x, y);
        d->SetSize(w, ht);
        return d;
    }

    void SetUp() override
    {
        // Must come before the first Add(), which asks the same factory for game classes such as
        // CIconButton and CScrollObject by name.
        NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
        for (int i = 0; i < 2; ++i)
            hadOps[i] = NDialogTextParts::Find(kTextClasses[i], savedOps[i]);
        NDialogTextParts::STextOps ops;
        ops.setText = &SetPartText;
        ops.text = &PartText;
        // The body height follows from the text: 200 letters are 200 pixels high.
        ops.laidOutHeight = [](const CDrawable* d) { return static_cast<int>(PartText(d).size()); };
        for (const char* c : kTextClasses)
            NDialogTextParts::Register(c, ops);

        // The loaded template of style 0 and the shared button bar, as the screens hold them.
        dialogTemplate = Add("CScreen", "ALLGEMEINER_DIALOG", nullptr, 0, 0, 420, 300);
        Add("CTextBox", "AGD_Caption", dialogTemplate, 20, 10, 380, 20);
        Add("CDrawable", "AGD_CaptionBg", dialogTemplate, 0, 0, 420, 35);
        Add("CTextBoxEx", "AGD_TextBox", dialogTemplate, 20, 0, 380, 5);
        Add("CTextBoxEx", "AGD_FootLine", dialogTemplate, 20, 0, 380, 16);
        Add("CStatic", "AGD_Bg", dialogTemplate, 0, 0, 420, 300);
        Add("CSlider", "AGD_Scrollbar", dialogTemplate, 395, 0, 16, 100);
        Add("CScrollObject", "AGD_ScrollDrawable", dialogTemplate, 20, 0, 370, 100);
        dialogTemplate->Create();
        // The template itself stays hidden; the tests work with copies of it.
        dialogTemplate->Show(false);
        barScreen = Add("CScreen", "GENERIC_BUTTON_BAR", nullptr, 0, 0, 400, 40);
        // The first argument of AddButton picks among these three: 0 is the 90-wide icon button, 1
        // the 120-wide and 2 the 180-wide one.
        Add("CIconButton", "AGD_TmplBtn_Short", barScreen, 0, 0, 90, 30);
        Add("CButton", "AGD_TmplBtn_Mid", barScreen, 0, 0, 120, 30);
        Add("CButton", "AGD_TmplBtn_Long", barScreen, 0, 0, 180, 30);
        barScreen->Create();
    }
    void TearDown() override
    {
        // The bar screen is not destroyed here, because the last dialog that holds it takes it
        // down.
        dialogTemplate->Destroy();
        h.Frame();
        for (int i = 0; i < 2; ++i) {
            // A class that had no functions before is unregistered again, instead of getting an
            // empty set.
            if (hadOps[i])
                NDialogTextParts::Register(kTextClasses[i], savedOps[i]);
            else
                NDialogTextParts::Unregister(kTextClasses[i]);
        }
    }
    static std::unique_ptr<CGenericDialog> MessageBox()
    {
        auto box = std::make_unique<CGenericDialog>();
        // Each call asks for a new instance name, so several boxes can exist side by side.
        box->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
        return box;
    }
    static CPoint PosOf(const CDrawable* d)
    {
        CPoint p;
        d->Pos(p);
        return p;
    }
};

}  // namespace

TEST_F(GenericDialog, AStyleZeroMessageBoxSpreadsThreeThenFourButtonsOverItsBar)
{
    auto box = MessageBox();
    ASSERT_NE(box->GetRoot(), nullptr);
    const std::string instance = box->InstanceName();
    EXPECT_EQ(instance.rfind("MsgBox_", 0), 0u);
    EXPECT_EQ(box->PartName("Caption"), instance + "AGD_Caption");
    // The bar was missing: made under the root, 391 x 35, hidden until the first button.
    ASSERT_NE(box->ButtonBar(), nullptr);
    EXPECT_EQ(box->ButtonBar()->GetName(), instance + "AGD_ButtonBar");
    EXPECT_FALSE(box->ButtonBar()->IsVisible());

    int clicked = -1;
    // AddButton returns the new button's index, counted from 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box->AddButton(1, u"OK", true, [&clicked, i] { clicked = i; }), i);
    EXPECT_EQ(box->GetButton(0)->GetName(), instance + "AGD_AGD_Btn_00");
    EXPECT_EQ(static_cast<const CButton*>(box->GetButton(2))->Text(0), u"OK");
    EXPECT_TRUE(box->ButtonBar()->IsVisible());
    // 391 / 3 = 130 a cell, a 120-wide button 5 into each; (35 - 30) / 2 = 2 down.
    EXPECT_EQ(PosOf(box->GetButton(0)), CPoint(5, 2));
    EXPECT_EQ(PosOf(box->GetButton(1)), CPoint(135, 2));
    EXPECT_EQ(PosOf(box->GetButton(2)), CPoint(265, 2));
    EXPECT_EQ(box->AddButton(1, u"Cancel", false, [] {}), 3);
    // 391 / 4 = 97 a cell: the earlier three move into quarter cells.
    EXPECT_EQ(PosOf(box->GetButton(0)), CPoint((97 - 120) / 2, 2));
    EXPECT_EQ(PosOf(box->GetButton(1)), CPoint(97 + (97 - 120) / 2, 2));
    EXPECT_EQ(PosOf(box->GetButton(3)), CPoint(3 * 97 + (97 - 120) / 2, 2));
    EXPECT_FALSE(box->GetButton(3)->IsEnabled());
    // There is no fourth template, so nothing is added and the count stays at 4.
    EXPECT_EQ(box->AddButton(3, u"?", true, [] {}), CGenericDialog::kNoButton);
    EXPECT_EQ(box->ButtonCount(), 4u);
    EXPECT_EQ(box->GetButton(4), nullptr);

    // A second box copies the same template under a name of its own.
    auto other = MessageBox();
    EXPECT_NE(other->InstanceName(), instance);
    EXPECT_EQ(other->AddButton(0, u"Yes", true, [] {}), 0);
    // The copy keeps the class of its template, here the icon button.
    EXPECT_EQ(other->GetButton(0)->ClassName(), "CIconButton");
    box.reset();
    // The button bar screen stays while the other box holds it.
    EXPECT_FALSE(barScreen->IsDestroyed());
    // This releases the last hold on the bar screen, which is destroyed along with it.
    other->Destroy();
    EXPECT_TRUE(barScreen->IsDestroyed());
    h.Frame();
}

TEST_F(GenericDialog, TheHeightSnapsToTheStylesStepsWhileTheBackgroundIsShown)
{
    auto box = MessageBox();
    // The expected heights 181, 241 and 541 are multiples of 60 apart. 500 falls between two steps
    // and goes up to 541; 181 is a step itself and stays, while 182 already moves on to 241.
    EXPECT_EQ(box->FitHeight(500), 541);
    int w = 0, ht = 0;
    box->GetRoot()->Size(w, ht);
    EXPECT_EQ(ht, 541);
    box->Background()->Size(w, ht);
    EXPECT_EQ(ht, 541);
    EXPECT_EQ(box->FitHeight(181), 181);
    EXPECT_EQ(box->FitHeight(182), 241);
    // Now 240 falls back to the step below, although 241 is just one pixel away.
    box->SetRoundUp(false);
    EXPECT_EQ(box->FitHeight(240), 181);
    // With the background hidden there are no steps to keep, and the height asked for comes back
    // unchanged.
    box->Background()->Show(false);
    EXPECT_EQ(box->FitHeight(333), 333);
}

TEST_F(GenericDialog, ABodySixteenPixelsTooTallScrollsAndRemoveButtonsRestoresIt)
{
    // While the text scrolls the in-game screen's view keys are locked, so that the wheel
    // scrolls the text and not the town view.
    struct SLocks {
        // Records each lock and unlock in order. The object is declared before the box and so
        // destroyed after it, which means a call made while the box goes still finds the recorder.
        std::vector<bool> seen;
        SLocks()
        {
            CGenericDialog::ViewKeysLock() = [this](bool on) { seen.push_back(on); };
        }
        ~SLocks() { CGenericDialog::ViewKeysLock() = nullptr; }
    } locks;
    auto box = MessageBox();
    box->SetCaption(u"Notice");
    box->AddButton(1, u"OK", true, [] {});
    // total = caption 45 + body (n + 5) + 10 + bar 35 + margin 20 = n + 115 against 300.
    const std::u16string fits(200, u'a'), tooTall(201, u'a');
    box->SetText(fits);
    box->SetMargin(20);  // lays out: 15 over, not scrolled
    EXPECT_FALSE(box->TextScrolling());
    box->SetText(tooTall);
    box->SetMargin(20);  // 16 over
    ASSERT_TRUE(box->TextScrolling());
    EXPECT_EQ(locks.seen, std::vector<bool>{true});
    // The body of 201 + 5 = 206 loses what the total of 316 exceeds 300 + 10 by, which leaves 200
    // visible.
    EXPECT_EQ(box->VisibleTextHeight(), 206 + 300 + 10 - 316);
    // While scrolling, Body() is a copy inside the scroll area and the original text box is
    // hidden.
    CDrawable* copy = box->Body();
    EXPECT_EQ(copy->GetName(), "Entry_1_");
    EXPECT_EQ(copy->GetParent(), box->FindNamedChild("AGD_ScrollDrawable"));
    EXPECT_FALSE(box->FindNamedChild("AGD_TextBox")->IsVisible());
    EXPECT_TRUE(box->FindNamedChild("AGD_Scrollbar")->IsVisible());

    // Undoes the scrolling as well: the view keys are released, and Body() is the original text
    // box again with the whole text.
    box->RemoveButtons();
    EXPECT_FALSE(box->TextScrolling());
    EXPECT_EQ(locks.seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(box->ButtonCount(), 0u);
    EXPECT_EQ(box->Body(), box->FindNamedChild("AGD_TextBox"));
    EXPECT_TRUE(box->Body()->IsVisible());
    EXPECT_EQ(NDialogTextParts::Text(box->Body()), tooTall);
    EXPECT_FALSE(box->FindNamedChild("AGD_Scrollbar")->IsVisible());
    EXPECT_FALSE(box->ButtonBar()->IsVisible());
    EXPECT_TRUE(copy->IsDestroyed());
    h.Frame();
}

TEST_F(GenericDialog, AnEmptyCaptionHidesItsBackgroundAndMissingPartsThrow)
{
    auto box = MessageBox();
    CDrawable* captionBg = box->FindNamedChild("AGD_CaptionBg");
    box->SetCaption(u"");
    EXPECT_FALSE(captionBg->IsVisible());
    box->SetCaption(u"Trade");
    EXPECT_TRUE(captionBg->IsVisible());

    // A template without its foot line: the full name in the refusal (the first box keeps the
    // shared button bar loaded; without it the bar's own file is missing).
    NVelLib::CDrawable* foot = CBaseControl::FindDrawable("AGD_FootLine");
    // The existing box has its own copy of the foot line; the next dialog to be made will miss it.
    foot->Destroy();
    auto broken = std::make_unique<CGenericDialog>();
    try {
        broken->CreateFromTemplate("MsgBox_x_", nullptr);
        FAIL() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "?::CreateControl : Could not load drawable: 'MsgBox_x_AGD_FootLine'");
    }
    broken.reset();
    // With both boxes gone the shared bar goes too. The template still lacks its foot line, yet
    // the error names the bar, so the bar is looked for first.
    box.reset();
    auto noBar = std::make_unique<CGenericDialog>();
    try {
        noBar->CreateFromTemplate("MsgBox_y_", nullptr);
        FAIL() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "Could not screenfile: 'GENERIC_BUTTON_BAR_800x600.screen'");
    }
    h.Frame();
}

TEST_F(GenericDialog, AButtonsHandlerMayCloseAndDeleteItsDialog)
{
    // A plain pointer, because the close handler deletes the box itself. The handlers capture it
    // by reference, so the null set there is seen here.
    auto* box = MessageBox().release();
    box->GetRoot()->Show(true);
    box->GetRoot()->SetPos(0, 0);
    // Runs inside the button's click handler, so the dialog and its button go while the click is
    // still being handled.
    box->ConnectCloseRequest([&box] {
        box->Destroy();
        delete box;
        box = nullptr;
    });
    box->AddButton(1, u"OK", true, [&box] { box->RequestClose(); });
    h.Frame();
    // Taken before the click, since the box can no longer be asked afterwards.
    const std::weak_ptr<void> rootAlive = box->GetRoot()->AliveToken();
    CPoint at;
    box->GetButton(0)->AbsPos(at);
    // Ten pixels in from the corner is well inside the 120 x 30 button.
    h.Move(at.x + 10, at.y + 10);
    h.LeftClick();
    EXPECT_EQ(box, nullptr);
    h.Frame();
    EXPECT_TRUE(rootAlive.expired());
    // The window manager must not go on pointing at the removed button.
    EXPECT_EQ(h.Wm().GetCapture(), nullptr);
    EXPECT_EQ(h.Wm().GetHover(), nullptr);
}

// The demo data's dialog screens hold the scroll area and its bar: a long body scrolls there.
TEST_F(GenericDialog, TheDemoDialogScreensScrollALongBody)
{
    NTestSupport::CDataFolder data;
    auto box = std::make_unique<CGenericDialog>();
    // The style is set before the copy is made, as it decides which template is used; the parts of
    // style 1 begin with AD2_ instead of AGD_.
    box->SetStyle(1);
    box->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
    ASSERT_NE(box->GetRoot(), nullptr);
    auto* bar = dynamic_cast<CSlider*>(box->FindNamedChild("AD2_Scrollbar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(dynamic_cast<CScrollObject*>(box->FindNamedChild("AD2_ScrollDrawable")), nullptr);
    EXPECT_FALSE(bar->IsVisible());
    // The bar from the file runs down its length with a square knob.
    EXPECT_TRUE(bar->TestFlag(CSlider::SF_VERTICAL));
    ASSERT_NE(bar->DragButton(), nullptr);
    EXPECT_EQ(bar->DragButton()->Rect(), CRect(0, 0, 16, 16));

    // By the fixture's measure this body is 1000 pixels high; SetMargin() then lays the dialog
    // out.
    box->SetText(std::u16string(1000, u'a'));
    box->SetMargin(20);
    ASSERT_TRUE(box->TextScrolling());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(box->Body()->GetParent(), box->FindNamedChild("AD2_ScrollDrawable"));
    // The slider needs a range above zero, or its knob would have nowhere to go.
    EXPECT_GT(bar->Max(), bar->Min());
    box->Destroy();
    h.Frame();
}
