#include "veldemo/ControlScene.h"
#include "veldemo/ListScene.h"

#include "Drawables/CButton.h"
#include "Drawables/CDiagram.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CSlider.h"
#include "Drawables/CSpinner.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "Support/CFont.h"
#include "datagen/VelDataWriters.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

using namespace NVelLib;

namespace {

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

CTextBox* Face(CObject* parent, const char* name, int x, int y, int w, int h, std::uint32_t back)
{
    auto* b = new CTextBox(name, parent, CDrawable::ID_NONE);
    b->SetPos(x, y);
    b->SetSize(w, h);
    b->BackColour(back);
    return b;
}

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
    progress.I32(8, 0);
    progress.I32(12, 100);
    progress.Text(16, "anims\\progress_back.ani");
    progress.Text(272, "anims\\progress_bar.ani");
    CWidgetRecord diagram(tagDiagramData::Size);
    diagram.I32(4, 6);
    diagram.Text(8, "mono.fnt");
    diagram.Text(264, "anims\\diagram_back.ani");
    return WriteRecordFile(at / "cargo.prg", 40, 260, 300, 24, progress) &&
           WriteRecordFile(at / "prices.dia", 440, 60, 320, 200, diagram);
}

CDrawable* BuildControlScene()
{
    auto* page = new CTextBox("ControlPage", nullptr, CDrawable::ID_NONE);
    page->SetSize(800, 600);
    page->BackColour(0xff102030u);

    // The slider: a track under it, its buttons at both ends and the knob at 60 of 0..100.
    Face(page, "SliderTrack", 40, 60, 300, 28, 0xff304060u);
    auto* slider = static_cast<CSlider*>(CSlider::CreateDrawableRaw("Speed", page));
    slider->SetPos(40, 60);
    slider->SetSize(300, 28);
    slider->Vertical(false);
    slider->ShowButtons(true);
    DressButton(slider->DecButton(), u"<", 0, 0, 28, 28);
    DressButton(slider->IncButton(), u">", 272, 0, 28, 28);
    DressButton(slider->DragButton(), u"##", 0, 0, 32, 28);
    slider->Range(0, 100);
    slider->RecalcPositions();
    slider->CurVal(60, true);

    // The spinner: its buttons on faces of their own, the value 42 in its edit box.
    Face(page, "SpinnerDown", 40, 160, 28, 28, 0xff604020u);
    Face(page, "SpinnerField", 72, 160, 96, 28, 0xff203050u);
    Face(page, "SpinnerUp", 172, 160, 28, 28, 0xff604020u);
    auto* spinner = static_cast<CSpinner*>(CSpinner::CreateDrawableRaw("Crew", page));
    spinner->SetPos(40, 160);
    spinner->SetSize(160, 28);
    DressButton(spinner->DecButton(), u"-", 0, 0, 28, 28);
    DressButton(spinner->IncButton(), u"+", 132, 0, 28, 28);
    CEditBox* field = spinner->EditBox();
    field->SetPos(32, 0);
    field->SetSize(96, 28);
    field->Font(CFontPtr("mono.fnt", nullptr));
    field->Colour(0xffffffffu, 0);
    spinner->Range(0, 99);
    spinner->CurVal(42);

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
