/*
 * Builds a page of list widgets in code, with text boxes serving as rows, cells and coloured
 * faces. The buttons take their look from a file that WriteListSceneData writes, so it has to run,
 * and its folder be among the archives, before BuildListScene. DressButton then loads that file
 * anew for each button. Positions inside a widget count from the widget's own corner, while the
 * faces behind the widgets are placed on the page.
 */
#include "veldemo/ListScene.h"

#include "Drawables/CButton.h"
#include "Drawables/CButtonPullDown.h"
#include "Drawables/CComboBox.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Src/CVelFile.h"
#include "demowindow/CDemoWindow.h"
#include "veldemo/DemoFonts.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace NVelLib;

bool WriteListSceneData(const std::string& folder)
{
    // The rectangle here is a placeholder, since DressButton gives each button its own place and
    // size.
    return CDemoWindow::WriteTextButtonFile(std::filesystem::path(folder) / "listbutton.btn", 0, 0, 100, 28,
                                            NVelDemo::kTextFont, 0xFFFFFFFFu, 2, 2);
}

namespace {

// Makes one cell or face with white, left-aligned text set in by 6 pixels. The parent is null for
// the template cells, the page for faces and the list's Filter() for list rows.
CTextBox* Box(CObject* parent, const char* name, const std::u16string& text, const CFontPtr& font, int x, int y, int w,
              int h, std::uint32_t back)
{
    auto* b = new CTextBox(name, parent, CDrawable::ID_NONE);
    b->SetPos(x, y);
    b->SetSize(w, h);
    b->Text(text);
    b->Font(font);
    b->Colour(0, 0xffffffffu);
    b->BackColour(back);
    b->HorAlign(CTextBox::HA_LEFT);
    b->TextOffset(6, 0);
    return b;
}

}  // namespace

// A button with the font and text of the page's button file at (x, y) of the size.
void DressButton(CButton* target, const std::u16string& text, int x, int y, int w, int h)
{
    // Without the file the target is left wholly as it was, place and size included.
    CVelFile file;
    if (!file.Open("listbutton.btn", CVersionedFile::FileModeRead))
        return;
    // The loaded button is only a pattern, freed on return. Its text is set before the copy so
    // that the target receives it too.
    std::unique_ptr<CDrawable> loaded(CButton::CreateDrawable("ListButton", nullptr, file));
    if (auto* b = dynamic_cast<CButton*>(loaded.get())) {
        b->Text(text);
        b->Copy(target);
    }
    // Placed after the copy, so the caller's rectangle wins over the one in the file.
    target->SetPos(x, y);
    target->SetSize(w, h);
}

CDrawable* BuildListScene()
{
    const CFontPtr font(NVelDemo::kTextFont, nullptr);
    auto* page = new CTextBox("ListPage", nullptr, CDrawable::ID_NONE);
    page->SetSize(800, 600);
    page->BackColour(0xff102030u);

    // Goods and prices: a header cloned from the template row 1, ten rows from row 0; the box
    // shows the header and the rows that fit under it.
    auto* goods = static_cast<CListBox*>(CListBox::CreateDrawableRaw("Goods", page));
    goods->SetPos(20, 20);
    goods->SetSize(300, 160);
    goods->VSlider()->SetPos(300, 0);
    goods->VSlider()->SetSize(16, 160);
    // The columns take 180 + 4 + 100 = 284 of the 300 pixels; the slider starts at the right edge,
    // at 300.
    goods->ColumnSpacing(4);
    goods->RowSpacing(2);
    goods->SetLayout(2, 10, true, false);
    goods->SetTLayout(2, 2);
    goods->SetTEntry(0, 0, Box(nullptr, "Good", u"", font, 0, 0, 180, 28, 0xff203050u));
    goods->SetTEntry(1, 0, Box(nullptr, "Price", u"", font, 0, 0, 100, 28, 0xff305030u));
    goods->SetTEntry(0, 1, Box(nullptr, "GoodHead", u"Good", font, 0, 0, 180, 28, 0xff604020u));
    goods->SetTEntry(1, 1, Box(nullptr, "PriceHead", u"Price", font, 0, 0, 100, 28, 0xff604020u));
    goods->CloneTRowToHeader(1, false);
    // Rows 0 to 9 must be cloned before the loop below fills them; its casts hold because both
    // template cells are text boxes.
    goods->CloneTRow(0, 0, 9, false);
    const char16_t* names[] = {u"Cloth", u"Salt",   u"Fish", u"Wine", u"Spices",
                               u"Wood",  u"Bricks", u"Beer", u"Hemp", u"Iron"};
    for (int r = 0; r < 10; ++r) {
        static_cast<CTextBox*>(goods->Entry(0, r))->Text(names[r]);
        // The remainder keeps the character a digit from 1 to 9: row 0 gives $10, row 8 $90 and
        // row 9 $10 again.
        static_cast<CTextBox*>(goods->Entry(1, r))->Text(std::u16string(u"$") + std::u16string(1, u'1' + r % 9) + u"0");
    }

    // The combo box, its list opened under its field.
    Box(page, "CargoField", u"", font, 360, 20, 180, 28, 0xff203050u);
    // The combo stands at 360 and its button at 184 inside it, so this face lies at 360 + 184 =
    // 544.
    Box(page, "CargoArrow", u"", font, 544, 20, 36, 28, 0xff604020u);
    auto* cargo = static_cast<CComboBox*>(CComboBox::CreateDrawableRaw("Cargo", page));
    cargo->SetPos(360, 20);
    cargo->SetSize(220, 160);
    CEditBox* field = cargo->EditBox();
    field->SetPos(0, 0);
    field->SetSize(180, 28);
    field->Font(font);
    field->Colour(0xffffffffu, 0);
    field->Text(u"Cloth");
    DressButton(cargo->Button(), u"v", 184, 0, 36, 28);
    // A raw combo box connects nothing: its owner lets the button open and close the list.
    cargo->Button()->sig_clicked.connect(sigc::mem_fun(*cargo, &CComboBox::Clicked));
    CListBox* items = cargo->ListBox();
    items->SetPos(0, 30);
    // Four rows of 28 with gaps of 4 need 124 pixels, so the whole list fits into 128.
    items->SetSize(220, 128);
    items->VSlider()->SetPos(220, 0);
    items->AddColumn(0);
    items->RowSpacing(4);
    for (const char16_t* name : {u"Cloth", u"Salt", u"Fish", u"Wine"})
        cargo->AddItem(Box(items->Filter(), "Item", name, font, 0, 0, 220, 28, 0xff304060u));

    // The pull-down button, closed: its main button on a face of its own; a press shows its list.
    Box(page, "OrdersFace", u"", font, 360, 300, 220, 28, 0xff605020u);
    auto* orders = static_cast<CButtonPullDown*>(CButtonPullDown::CreateDrawableRaw("Orders", page));
    orders->SetPos(360, 300);
    orders->SetSize(220, 200);
    DressButton(orders->MainButton(), u"Orders", 0, 0, 220, 28);
    CListBox* choices = orders->ListBox();
    choices->SetPos(0, 30);
    choices->SetSize(220, 120);
    choices->VSlider()->SetPos(220, 0);
    choices->AddColumn(0);
    choices->RowSpacing(4);
    const char16_t* orderNames[] = {u"Sail", u"Trade", u"Wait"};
    for (int r = 0; r < 3; ++r) {
        // The row is added before its entry is set, so r is the index of the new row.
        choices->AddRow(0);
        choices->SetEntry(0, r, Box(choices->Filter(), "Order", orderNames[r], font, 0, 0, 220, 28, 0xff506030u));
    }
    return page;
}
