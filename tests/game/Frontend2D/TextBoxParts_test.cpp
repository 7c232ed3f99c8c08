#include "Frontend2D/DialogTextParts.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include "Frontend2D/DialogStyles.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include <memory>

#include <gtest/gtest.h>

using namespace NVelLib;

// The library's text boxes give the dialogs their texts; the rich box lays its text out.
TEST(TextBoxParts, TheLibrarysTextBoxesKeepTheTextsTheDialogsGiveThem)
{
    NTestSupport::CVelHarness h;
    CTextBox caption("Caption", nullptr);
    NDialogTextParts::SetText(&caption, u"Trade");
    EXPECT_EQ(NDialogTextParts::Text(&caption), u"Trade");
    EXPECT_EQ(caption.Text(), u"Trade");
    auto* body = new CTextBoxEx("Body", nullptr);
    int laidOut = 0;
    body->sig_laid_out.connect([&laidOut] { ++laidOut; });
    body->Create();
    NDialogTextParts::SetText(body, u"The harbour master greets you.");
    EXPECT_EQ(body->Text(), u"The harbour master greets you.");
    EXPECT_EQ(NDialogTextParts::LaidOutHeight(body), body->LaidOutHeight());
    EXPECT_GE(laidOut, 1);
    body->Destroy();
    h.Frame();
}

// The demo data's dialog screens: the first box of a style takes the file's own screen, the next
// one a copy under its instance name; both bind every part and make buttons from the bar.
TEST(TextBoxParts, TheDemoDialogsOfEveryStyleBindTheirParts)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    for (int style = 0; style < 3; ++style) {
        auto first = std::make_unique<CGenericDialog>();
        first->SetStyle(style);
        first->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
        ASSERT_NE(first->GetRoot(), nullptr) << style;
        EXPECT_EQ(first->InstanceName(), "");
        auto box = std::make_unique<CGenericDialog>();
        box->SetStyle(style);
        box->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
        ASSERT_NE(box->GetRoot(), nullptr);
        EXPECT_NE(box->InstanceName(), "");
        box->SetCaption(u"A letter");
        box->SetText(u"The governor asks for a word with you.");
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(box->AddButton(kind, u"OK", true, [] {}), kind);
        EXPECT_TRUE(box->ButtonBar()->IsVisible());
        EXPECT_EQ(box->GetButton(0)->ClassName(), "CIconButton");
        box->SetAutoHeight(true);
        int w = 0, ht = 0;
        box->GetRoot()->Size(w, ht);
        EXPECT_GE(ht, NDialogStyles::DialogStyle(style).baseHeight);
        box->Destroy();
        first->Destroy();
        h.Frame();
    }
}
