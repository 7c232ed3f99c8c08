#include "veldemo/GameWidgetScene.h"

#include "Frontend2D/CShipSymbols.h"
#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CDrawClient.h"
#include "Frontend2D/Drawables/CDrawText.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CInterfaceCreature.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CShipLoadProgress.h"
#include "Frontend2D/Drawables/CStadtSchlachtAnim.h"
#include "Frontend2D/Drawables/CStarlingDiagramm.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CStretchBg.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/Drawables/CXPBar.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using NVelLib::CDrawable;
using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

template <class T>
T* Place(CDrawable* parent, const char* name, int x, int y, int w, int h)
{
    auto* d = static_cast<T*>(T::CreateDrawableRaw(name, parent));
    d->SetPos(x, y);
    d->SetSize(w, h);
    return d;
}

// The interface creature's stand-in: a small figure drawn where the panel puts it.
class CDemoCreature : public IInterfaceDrawn {
public:
    void DrawInInterface(NVelLib::CRenderData* data, const CPoint& at) override
    {
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        r->SetColor(0xFFE8C0A0u);
        r->FillRect(at.x + 6, at.y, 8, 8);
        r->SetColor(0xFF2060B0u);
        r->FillRect(at.x + 4, at.y + 8, 12, 12);
        r->SetColor(0xFF2A2A2Au);
        r->FillRect(at.x + 4, at.y + 20, 4, 10);
        r->FillRect(at.x + 12, at.y + 20, 4, 10);
    }
};

CDemoCreature g_creature;

// A row of the sea map's ship symbols: four ship types on four headings, and the white highlight
// the ship markers draw for a ship under the mouse.
class CDemoShips : public CDrawable {
public:
    CDemoShips(const std::string& name, CObject* parent) : CDrawable(name, parent, 0) {}
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent)
    {
        return new CDemoShips(name, parent);
    }
    void OnCreate(NVelLib::CCreateEvent* e) override
    {
        CDrawable::OnCreate(e);
        m_symbols = std::make_unique<CShipSymbols>();
        for (int type : {1, 7, 11, 13, 15})
            if (!m_symbols->Loaded(type))
                std::cerr << "veldemo: no ship symbol " << CShipSymbols::SHEETS[static_cast<std::size_t>(type)] << "\n";
    }
    void OnDestroy(NVelLib::CDestroyEvent* e) override
    {
        m_symbols.reset();
        CDrawable::OnDestroy(e);
    }
    void OnDraw(NVelLib::CDrawEvent* e) override
    {
        CDrawable::OnDraw(e);
        NVelLib::CRenderData* data = e->RenderData();
        if (!m_symbols || !data || !data->m_pRenderer2D)
            return;
        data->SetConstantColor(0xFFFFFFFFu);
        data->m_pRenderer2D->SetColorOp(7);
        // East, north, south-east and west (the centres where the points are), and the
        // highlight of a caravel sailing east.
        const int ships[4][3] = {{1, 9, 40}, {7, 5, 105}, {11, 11, 175}, {15, 1, 265}};
        for (const auto& ship : ships)
            m_symbols->Draw(ship[0], ship[1], data, CPoint(ship[2], 55));
        m_symbols->DrawHighlight(13, 9, data, CPoint(335, 55));
    }

private:
    std::unique_ptr<CShipSymbols> m_symbols;
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

CDrawable* BuildGameWidgetScene(const std::string& dataFolder)
{
    auto* root = Place<CStretchBg>(nullptr, "GameWidgets", 0, 0, 800, 600);
    for (int p = 0; p < CStretchBg::PIECES; ++p)
        root->SetPartByName(p, "pages\\widgets.tex", p);

    // Flags, waving.
    const char* flags[] = {"flags\\england.png", "flags\\france.png", "flags\\holland.png", "flags\\spain.png"};
    for (int i = 0; i < 4; ++i) {
        auto* flag = Place<CFlag>(root, ("Flag" + std::to_string(i)).c_str(), 40 + i * 90, 30, 64, 40);
        if (!flag->Setup(flags[i]))
            std::cerr << "veldemo: no flag " << flags[i] << "\n";
    }

    // Progress bars: the picture cut to 60 pixels, a colour bar, a part sliding in.
    auto* picture = Place<CProgressBarEx>(root, "BarPicture", 40, 100, 100, 14);
    picture->SetPicture("pages\\bar.png");
    picture->width = 60;
    auto* colour = Place<CProgressBarEx>(root, "BarColour", 40, 124, 100, 14);
    colour->colourBar = true;
    colour->width = 70;
    auto* part = Place<CProgressBarEx>(root, "BarPart", 40, 148, 100, 8);
    part->SetPart("bar_slide");
    part->width = 50;
    auto* xp = Place<CXPBar>(root, "Experience", 40, 166, 100, 14);
    xp->Animation("anims\\progress_bar.ani");
    xp->SetMaximum(100);
    xp->SetValue(40);

    // Ship loading: a third from the left, and reversed from the right.
    auto* load = Place<CShipLoadProgress>(root, "Load", 40, 192, 100, 10);
    load->total = 3;
    load->current = 1;
    auto* loadBack = Place<CShipLoadProgress>(root, "LoadReversed", 40, 208, 100, 10);
    loadBack->total = 3;
    loadBack->current = 1;
    loadBack->reversed = true;

    // The hourglass half run.
    auto* glass = Place<CHourglas>(root, "Hourglass", 180, 100, 80, 120);
    glass->Animation("anims\\hourglass.ani");
    glass->SetMaximum(100);
    glass->SetValue(50);
    glass->StartSand();

    // A soldier of the town battle, at its sixth frame.
    auto* soldier = Place<CStadtSchlachtAnim>(root, "Soldier", 290, 100, 41, 41);
    soldier->nation = 0;
    soldier->kind = 1;
    soldier->frame = 5;

    // The interface creature in its panel.
    auto* creature = Place<CInterfaceCreature>(root, "Creature", 290, 160, 40, 40);
    creature->creature = &g_creature;
    creature->offset = CPoint(5, 2);

    // Lines: solid black, dashed white, a wide yellow one with its halo.
    auto* lines = Place<CDrawClient>(root, "Lines", 380, 100, 380, 120);
    lines->AddLine(CPoint(0, 10), CPoint(360, 10), CDrawClient::STYLE_SOLID, 1, 0xFF000000u);
    lines->AddLine(CPoint(0, 40), CPoint(360, 40), CDrawClient::STYLE_DASHED, 1, 0xFFFFFFFFu);
    lines->AddLine(CPoint(0, 80), CPoint(360, 110), CDrawClient::STYLE_SOLID, 3, 0xFFE6E600u);

    // The line chart: twelve months, prices in thousands.
    auto* chart = Place<CStarlingDiagramm>(root, "Chart", 40, 250, 360, 200);
    chart->SetDefaultColors();
    chart->SetRangeY(0, 4000, 1000, 0, true);
    chart->SetRangeX(0, 11, 1, 0, false);
    chart->SetPlotRect(CRect(25, 40, 175, 340));
    chart->yLabelMargin = -3;
    chart->xLabelMargin = 3;
    chart->AddCurve(0xFFC02020u, {CPoint(0, 1000), CPoint(3, 2500), CPoint(6, 1800), CPoint(9, 3500), CPoint(11, 3000)},
                    2, u"", 0);
    chart->AddCurve(0xFF2040C0u, {CPoint(0, 500), CPoint(4, 1200), CPoint(8, 900), CPoint(11, 2000)}, 2, u"", 0);
    const char16_t* months[12] = {u"J", u"F", u"M", u"A", u"M", u"J", u"J", u"A", u"S", u"O", u"N", u"D"};
    for (int i = 0; i < 12; ++i)
        chart->SetXLabel(i, months[i]);
    // The labels are measured once the chart has its fonts.
    chart->signalCreated.connect([chart] { chart->Relayout(); });
    const char16_t* thousands[5] = {u"0", u"1k", u"2k", u"3k", u"4k"};
    for (int i = 0; i < 5; ++i)
        chart->SetYLabel(i, thousands[i]);

    // Texture-page text in the fixed-metric font, centred and with a break at '_'.
    auto* text = Place<CDrawText>(root, "Text", 430, 250, 240, 100);
    text->colour = 0xFF1A1008u;
    text->SetText(u"\\cThe game's own widgets\n\\lMarkup lays out the words of a text and breaks a long one at its "
                  u"last_hyphen_point: seafaring_merchant_adventurers_of_the_caribbean.");

    // A tinted static, an extended static and a dynamic image.
    auto* tinted = Place<CColorStatic>(root, "Tinted", 430, 370, 100, 40);
    tinted->Animation("anims\\progress_back.ani");
    tinted->tint = 0xFF80C0FFu;
    auto* extended = Place<CStaticEx>(root, "Extended", 550, 370, 100, 40);
    extended->Animation("anims\\progress_bar.ani");
    auto* image = Place<CDynamicImg>(root, "Image", 670, 370, 64, 32);
    if (!image->LoadImage("flags\\spain.png"))
        std::cerr << "veldemo: no picture for the dynamic image\n";

    // The sea map's ship symbols.
    Place<CDemoShips>(root, "Ships", 40, 470, 360, 110);

    // Two logos, bitmaps: one read from its file on disc, one decoded from bytes in memory.
    auto* disc = Place<CDynamicImg>(root, "LogoFromDisc", 430, 490, 96, 64);
    if (!disc->LoadImageFromDisk(dataFolder + "/DefaultLogos/Logo_01.bmp"))
        std::cerr << "veldemo: no logo on disc\n";
    auto* memory = Place<CDynamicImg>(root, "LogoFromMemory", 560, 490, 96, 64);
    const std::string logo = FileBytes(dataFolder + "/DefaultLogos/Logo_02.bmp");
    if (!memory->LoadImageFromMemory(logo.data(), logo.size(), "?.bmp"))
        std::cerr << "veldemo: no logo in memory\n";

    // The transfer slider at three quarters of its right half.
    auto* slider = Place<CTransferSlider>(root, "Transfer", 430, 440, 300, 24);
    slider->Range(0, CTransferSlider::RANGE);
    if (slider->Background() != nullptr)
        slider->Background()->Animation("anims\\track.ani");
    if (NVelLib::CButton* knob = slider->DragButton())
        for (int state : {NVelLib::CButton::ST_NORMAL, NVelLib::CButton::ST_HOVER, NVelLib::CButton::ST_PRESSED,
                          NVelLib::CButton::ST_DISABLED})
            knob->Animation(state).Load("anims\\icon_grip_normal.ani");
    slider->ShowButtons(false);
    slider->RecalcPositions();
    slider->SetRange(40, 60);
    slider->SetValueQuietly(150);
    slider->knobAmount = slider->GetValue();
    slider->UpdateLabels();
    return root;
}
