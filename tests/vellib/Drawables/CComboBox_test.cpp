// The combo box: its children from a file or made raw, opening and closing the list by mouse
// events, and items in the list.
#include "Drawables/CButton.h"
#include "Drawables/CComboBox.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/LogCapture.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A frame follows the move, the press and the release, so the widgets meet one step before the
// next arrives. The press names MK_LBUTTON as the held button and the release passes 0; x and y
// travel packed in the LPARAM.
void Click(CVelHarness& h, int x, int y)
{
    h.Move(x, y);
    h.Frame();
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    h.Frame();
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    h.Frame();
}

// A combo box's drawable header and record without background; its parts follow.
void WriteComboHead(CVelFile& f)
{
    // In 120 x 80 the edit box the tests append takes x 0 to 99 and the button x 100 to 119, both
    // in the top 20 pixels.
    NVelData::WriteDrawableHeader(f, 0, 0, 120, 80);
    CWidgetRecord r(CComboBox::RecordSize);
    r.Text(4, "-none-", 264);
    f.Write(r.Data(), r.Size());
}

}  // namespace

TEST(ComboBox, TheButtonOpensAndClosesTheListOfALoadedComboBox)
{
    CVelHarness h;
    CWidgetFile file(14, [](CVelFile& f) { WriteComboBody(f, "Cb", "-none-", OneColumnList(0, 20)); });
    std::unique_ptr<CDrawable> d(CComboBox::CreateDrawable("Cb", nullptr, file.in));
    // dynamic_cast gives null for a null pointer as well as for another class, so the assert below
    // covers a failed load too.
    auto* cb = dynamic_cast<CComboBox*>(d.get());
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->AnimationLoaded());
    EXPECT_EQ(cb->ListBox()->GetName(), "Cb_listbox");
    EXPECT_EQ(cb->EditBox()->GetParent(), cb);
    cb->Create();
    h.Frame();
    // The list is visible right after creation, so the first click closes it and the second opens
    // it again.
    ASSERT_TRUE(cb->ListBox()->IsVisible());
    Click(h, 110, 10);
    EXPECT_FALSE(cb->ListBox()->IsVisible());
    Click(h, 110, 10);
    EXPECT_TRUE(cb->ListBox()->IsVisible());
}

// Emitting the button's signal leaves the list visible, while a direct call of Clicked() hides it
// and a second call shows it: the toggle works, but a raw combo box has nothing that calls it. A
// loaded one is connected, as the save and load test shows.
TEST(ComboBox, ARawComboBoxsButtonDoesNothingUntilItsOwnerConnectsIt)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CComboBox::CreateDrawableRaw("Cb", nullptr));
    auto* cb = static_cast<CComboBox*>(d.get());
    EXPECT_EQ(cb->EditBox()->GetName(), "Cb_edit");
    EXPECT_EQ(cb->Button()->GetName(), "Cb_button");
    cb->Button()->sig_clicked.emit();
    EXPECT_TRUE(cb->ListBox()->IsVisible());
    cb->Clicked();
    EXPECT_FALSE(cb->ListBox()->IsVisible());
    cb->Clicked();
    EXPECT_TRUE(cb->ListBox()->IsVisible());
}

// AddItem returns true for both items, so its result tells that a row was added, not that the cell
// was filled. The rows run: item, empty; after the insert at 0: first, item, empty; after the
// delete of row 0: item, empty.
TEST(ComboBox, ItemsUnderTheListsCellFilterGoIntoColumnZeroAndOthersLeaveTheRowEmpty)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CComboBox::CreateDrawableRaw("Cb", nullptr));
    auto* cb = static_cast<CComboBox*>(d.get());
    CListBox* list = cb->ListBox();
    list->AddColumn(0);
    auto* item = new CTextBox("a", list->Filter(), -1);
    item->SetSize(80, 16);
    EXPECT_TRUE(cb->AddItem(item));
    EXPECT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->Entry(0, 0), item);
    auto* stranger = new CTextBox("b", cb, -1);
    EXPECT_TRUE(cb->AddItem(stranger));
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->Entry(0, 1), nullptr);
    auto* first = new CTextBox("c", list->Filter(), -1);
    first->SetSize(80, 12);
    EXPECT_TRUE(cb->InsertItem(0, first));
    EXPECT_EQ(list->Entry(0, 0), first);
    EXPECT_EQ(list->RowHeight(0), 12);
    EXPECT_TRUE(cb->DeleteItem(0));
    EXPECT_EQ(list->Entry(0, 0), item);
}

// The edit box and the button have been read by the time the file ends, so the refusal has to take
// them and the unfinished box away from the parent again.
TEST(ComboBox, AFileCutBeforeItsListFailsToLoadAndLeavesNoChildren)
{
    CVelHarness h;
    CWidgetFile file(14, [](CVelFile& f) {
        WriteComboHead(f);
        WriteEditBoxChunk(f, "Cb_edit", 0, 0, 100, 20);
        WriteButtonChunk(f, "Cb_button", 100, 0, 20, 20);
    });
    CDrawable parent("P", nullptr, CDrawable::ID_NONE);
    EXPECT_EQ(CComboBox::CreateDrawable("Cb", &parent, file.in), nullptr);
    EXPECT_TRUE(parent.Children().empty());
}

TEST(ComboBox, APartThatCannotBeMadeIsLeftOutAndTheRestLoads)
{
    CVelHarness h;
    // A static where the button belongs: the box loads with its edit box and list, and without
    // a button there is nothing to click; a list of another class leaves the list out.
    CWidgetFile noButton(14, [](CVelFile& f) {
        WriteComboHead(f);
        WriteEditBoxChunk(f, "Cb_edit", 0, 0, 100, 20);
        WriteStaticChunk(f, "Cb_button", 100, 0, 20, 20);
        WriteListBoxChunk(f, "Cb_listbox", OneColumnList(0, 20));
    });
    std::unique_ptr<CDrawable> d(CComboBox::CreateDrawable("Cb", nullptr, noButton.in));
    auto* cb = dynamic_cast<CComboBox*>(d.get());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->Button(), nullptr);
    ASSERT_NE(cb->ListBox(), nullptr);
    ASSERT_NE(cb->EditBox(), nullptr);
    // The two are the edit box and the list; the static found in the button's place has not stayed
    // in the tree.
    EXPECT_EQ(cb->Children().size(), 2u);
    cb->Create();
    h.Frame();
    Click(h, 110, 10);
    EXPECT_TRUE(cb->ListBox()->IsVisible());

    CWidgetFile noList(14, [](CVelFile& f) {
        WriteComboHead(f);
        WriteEditBoxChunk(f, "Cb_edit", 0, 0, 100, 20);
        WriteButtonChunk(f, "Cb_button", 100, 0, 20, 20);
        // This chunk bears the list's name but holds a button. The class decides, so the box gets
        // no list.
        WriteButtonChunk(f, "Cb_listbox", 0, 20, 100, 60);
    });
    std::unique_ptr<CDrawable> d2(CComboBox::CreateDrawable("Cb2", nullptr, noList.in));
    auto* cb2 = dynamic_cast<CComboBox*>(d2.get());
    ASSERT_NE(cb2, nullptr);
    EXPECT_EQ(cb2->ListBox(), nullptr);
    ASSERT_NE(cb2->Button(), nullptr);
    // The button is connected, and clicking with no list touches nothing.
    cb2->Clicked();
    EXPECT_TRUE(cb2->AddItem(nullptr));
    EXPECT_TRUE(cb2->DeleteItem(0));
}

TEST(ComboBox, AFileIsRefusedAtItsDrawableHeader)
{
    CVelHarness h;
    CWidgetFile file(13, [](CVelFile& f) {
        WriteMisSizedDrawableHeader(f);
        CWidgetRecord r(CComboBox::RecordSize);
        r.Text(4, "-none-", 264);
        f.Write(r.Data(), r.Size());
    });
    const CLogCapture log;
    CDrawable parent("P", nullptr, CDrawable::ID_NONE);
    EXPECT_EQ(CComboBox::CreateDrawable("Cb", &parent, file.in), nullptr);
    // Two messages are expected: one from the drawable that refuses its header, one from the combo
    // box that gives up because of it.
    EXPECT_TRUE(log.Has("VelDrawable(485)"));
    EXPECT_TRUE(log.Has("VelComboBox(140)"));
    EXPECT_EQ(file.in.BytesLeft(), CComboBox::RecordSize);  // its own record was not read
    EXPECT_TRUE(parent.Children().empty());
}

TEST(ComboBox, NoRawComboBoxIsMadeWithoutTheFactoryForItsList)
{
    CVelHarness h;
    const CLogCapture log;
    CDrawableFactory* const factory = g_pDrawableFab;
    // The list's cell filter needs the global factory, so without it the list fails and the combo
    // box with it. The pointer is put back right after the call with no ASSERT between, because a
    // failing ASSERT returns at once and would leave it null for later tests.
    g_pDrawableFab = nullptr;
    EXPECT_EQ(CComboBox::CreateDrawableRaw("Cb", nullptr), nullptr);
    g_pDrawableFab = factory;
    EXPECT_TRUE(log.Has("VelListBox(720): (Cb_listbox): Couldn't create Listbox filter!"));
}

TEST(ComboBox, ASavedComboBoxLoadsBackWithItsChildrenAndItsButtonConnected)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> d(CComboBox::CreateDrawableRaw("Cb", nullptr));
    auto* cb = static_cast<CComboBox*>(d.get());
    cb->ListBox()->AddColumn(0);
    CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(cb->SaveProperties(f)); });
    std::unique_ptr<CDrawable> loaded(CComboBox::CreateDrawable("Cb", nullptr, file.in));
    auto* back = dynamic_cast<CComboBox*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->EditBox()->GetName(), "Cb_edit");
    EXPECT_EQ(back->ListBox()->ColumnCount(), 1);
    // The raw source never had its button connected, so the closing list shows that loading makes
    // the connection.
    back->Button()->sig_clicked.emit();
    EXPECT_FALSE(back->ListBox()->IsVisible());
}
