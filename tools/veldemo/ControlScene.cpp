/*
 * Writes the files of a page of controls and builds that page from them: a slider, a spinner, a
 * progress bar and a diagram. WriteControlSceneData must run first, and its folder must be where
 * the bare file names that BuildControlScene opens are found. The slider and the spinner are
 * created in code and only take their buttons' looks from files, while the bar and the diagram are
 * loaded whole. A file that does not open leaves its control plain or absent, and the page is
 * still returned.
 */
#include "veldemo/ControlScene.h"

#include "Drawables/CButton.h"
#include "Drawables/CDiagram.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CSlider.h"
#include "Drawables/CSpinner.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "Support/CFont.h"
#include "datagen/VelDataWriters.h"
#include "veldemo/DemoFonts.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

using namespace NVelLib;

namespace {

// The header must come before the record, since the drawable's position and size are not part of
// r. False means that the file could not be opened.
bool WriteRecordFile(const std::filesystem::path& path, int x, int y, int w, int h, CWidgetRecord& r)
{
    CVelFile f;
    if (!f.Open(path.string().c_str(), CVersionedFile::FileModeWrite))
        return false;
    NVelData::WriteDrawableHeader(f, x, y, w, h);
    f.Write(r.Data(), r.Size());
    f.Close();
    return true;
}

// A button's file as the library saves it, of the size given, showing the data's square button
// with the sign in its states (normal also when disabled).
bool WriteSignButtonFile(const std::filesystem::path& path, const std::string& sign, int w, int h)
{
    // This button is never shown; it exists so that SaveProperties can write its size and pictures
    // in the library's own format.
    CButton button("Sign", nullptr, CDrawable::ID_NONE);
    button.SetSize(w, h);
    // For the sign "left" the normal state becomes "anims\icon_left_normal.ani".
    const std::string anim = "anims\\icon_" + sign + "_";
    button.AnimationRecord(CButton::ST_DISABLED, anim + "normal.ani");
    button.AnimationRecord(CButton::ST_NORMAL, anim + "normal.ani");
    button.AnimationRecord(CButton::ST_HOVER, anim + "hover.ani");
    button.AnimationRecord(CButton::ST_PRESSED, anim + "pressed.ani");
    CVelFile f;
    if (!f.Open(path.string().c_str(), CVersionedFile::FileModeWrite))
        return false;
    const bool saved = button.SaveProperties(f);
    f.Close();
    return saved;
}

// The button of the file in the target's place, at (x, y).
void PictureButton(CButton* target, const char* file, int x, int y)
{
    // Without the file the target keeps its look, place and size.
    CVelFile f;
    if (!f.Open(file, CVersionedFile::FileModeRead))
        return;
    std::unique_ptr<CDrawable> loaded(CButton::CreateDrawable("SignButton", nullptr, f));
    int w = 0, h = 0;
    if (auto* b = dynamic_cast<CButton*>(loaded.get())) {
        // The loaded button is only a pattern and is freed on return; the target remains the
        // slider's or spinner's own part. Its size is taken from the file, its place from x and y,
        // and both are set after Copy so that they have the last word.
        b->Copy(target);
        b->Size(w, h);
    }
    target->SetPos(x, y);
    target->SetSize(w, h);
}

// A line of text in the data's TrueType font.
CTextBox* Label(CObject* parent, const char* name, const std::u16string& text, int x, int y)
{
    auto* label = new CTextBox(name, parent, CDrawable::ID_NONE);
    label->SetPos(x, y);
    label->SetSize(300, 22);
    label->Font(CFontPtr(NVelDemo::kTextFont, nullptr));
    label->Colour(0, 0xffe6d2aau);
    label->HorAlign(CTextBox::HA_LEFT);
    label->Text(text);
    return label;
}

// A text box without text serves as a plain coloured rectangle.
CTextBox* Face(CObject* parent, const char* name, int x, int y, int w, int h, std::uint32_t back)
{
    auto* b = new CTextBox(name, parent, CDrawable::ID_NONE);
    b->SetPos(x, y);
    b->SetSize(w, h);
    b->BackColour(back);
    return b;
}

// The cast is unchecked, so T::CreateDrawable has to make a T. Null means that the file did not
// open, and the caller reports it.
template <class T>
T* Load(const char* file, const char* name, CObject* parent)
{
    CVelFile f;
    if (!f.Open(file, CVersionedFile::FileModeRead))
        return nullptr;
    return static_cast<T*>(T::CreateDrawable(name, parent, f));
}

}  // namespace

bool WriteControlSceneData(const std::string& folder)
{
    const std::filesystem::path at(folder);
    CWidgetRecord progress(tagProgressData::Size);
    // The numbers at 8 and 12 are the ends of the bar's range, 0 and 100, which the value 40 set
    // in BuildControlScene refers to.
    progress.I32(8, 0);
    progress.I32(12, 100);
    progress.Text(16, "anims\\progress_back.ani");
    progress.Text(272, "anims\\progress_bar.ani");
    CWidgetRecord diagram(tagDiagramData::Size);
    diagram.I32(4, 6);
    diagram.Text(8, NVelDemo::kFixedFont);
    diagram.Text(264, "anims\\diagram_back.ani");
    // The && stops at the first file that fails; the ones after it are not written and the result
    // stays false.
    bool written = WriteRecordFile(at / "cargo.prg", 40, 260, 300, 24, progress) &&
                   WriteRecordFile(at / "prices.dia", 440, 60, 320, 200, diagram);
    for (const char* sign : {"left", "right", "minus", "plus"})
        written = written && WriteSignButtonFile(at / (std::string(sign) + ".btn"), sign, 28, 28);
    return written && WriteSignButtonFile(at / "knob.btn", "grip", 32, 28);
}

CDrawable* BuildControlScene()
{
    // The page has no parent and is the root of the scene. The other controls are created with it
    // as parent, so their positions count from its corner.
    auto* page = new CTextBox("ControlPage", nullptr, CDrawable::ID_NONE);
    page->SetSize(800, 600);
    page->BackColour(0xff102030u);

    // The slider: its track, its buttons at both ends and the knob at 60 of 0..100.
    Label(page, "SpeedLabel", u"Speed", 40, 34);
    auto* slider = static_cast<CSlider*>(CSlider::CreateDrawableRaw("Speed", page));
    slider->SetPos(40, 60);
    slider->SetSize(300, 28);
    slider->Vertical(false);
    slider->ShowButtons(true);
    if (CStatic* track = slider->Background()) {
        // The track spans 24 to 276 of the slider's 300 pixels. The buttons cover 0 to 28 and 272
        // to 300, so it reaches 4 pixels under each of them.
        track->SetPos(24, 6);
        track->SetSize(252, 16);
        track->Animation("anims\\track.ani");
    }
    PictureButton(slider->DecButton(), "left.btn", 0, 0);
    PictureButton(slider->IncButton(), "right.btn", 272, 0);
    PictureButton(slider->DragButton(), "knob.btn", 0, 0);
    slider->Range(0, 100);
    // Comes after the button sizes and the range are set, as the layout depends on them; the
    // knob's 0, 0 above is only a start.
    slider->RecalcPositions();
    slider->CurVal(60, true);

    // The spinner: its buttons either side of a field showing the value 42.
    Label(page, "CrewLabel", u"Crew", 40, 134);
    // The field's background lies on the page and not in the spinner, so its x is the spinner's 40
    // plus the edit box's 32. Moving the spinner means moving this too.
    Face(page, "SpinnerField", 72, 160, 96, 28, 0xff203050u);
    auto* spinner = static_cast<CSpinner*>(CSpinner::CreateDrawableRaw("Crew", page));
    spinner->SetPos(40, 160);
    spinner->SetSize(160, 28);
    PictureButton(spinner->DecButton(), "minus.btn", 0, 0);
    PictureButton(spinner->IncButton(), "plus.btn", 132, 0);
    CEditBox* field = spinner->EditBox();
    // Across the 160 pixels, minus takes 0 to 28, the field 32 to 128 and plus 132 to 160, with
    // gaps of 4.
    field->SetPos(32, 0);
    field->SetSize(96, 28);
    field->Font(CFontPtr(NVelDemo::kTextFont, nullptr));
    // The colour is the first argument here, but the second in the text box call in Label.
    field->Colour(0xffffffffu, 0);
    spinner->Range(0, 99);
    spinner->CurVal(42);

    Label(page, "CargoLabel", u"Cargo in the hold", 40, 234);
    Label(page, "PricesLabel", u"Prices of cloth", 440, 34);
    // The progress bar at 40 of 0..100, and the diagram with a line of four prices.
    if (auto* bar = Load<CProgressBar>("cargo.prg", "Cargo", page))
        bar->Value(40);
    else
        std::cerr << "veldemo: the progress bar does not load\n";
    if (auto* chart = Load<CDiagram>("prices.dia", "Prices", page)) {
        chart->BeginPointInsert();
        const int prices[] = {150, 90, 120, 60};
        for (int i = 0; i < 4; ++i)
            chart->InsertPoint(CPoint(480 + 80 * i, 60 + prices[i]), 0xffc02020u, u"");
        chart->EndPointInsert();
    } else {
        std::cerr << "veldemo: the diagram does not load\n";
    }
    return page;
}
