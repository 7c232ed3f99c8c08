// Every screen file the screen framework loads by name is in the demo data set and loads through
// the controller that uses it: the dialogs of the three styles with their parts, the shared
// button bar, the layout screens of both resolution sets with their templates, the tool tip's
// layout and the entry templates that the lists copy for their rows.
#include "Frontend2D/DialogStyles.h"
#include "Frontend2D/Drawables/CExTooltip.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "screens/menu/CSavegameOverview.h"
#include "screens/menu/CScenarioList.h"

#include "Drawables/CSlider.h"
#include "Src/CDrawableFactory.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"
#include "Support/CPartMapper.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

std::string BaseName(const std::string& file)
{
    const std::size_t cut = file.rfind('_');
    return file.find("_800x600.screen") != std::string::npos ? file.substr(0, cut) : file.substr(0, file.rfind('.'));
}

// A style's dialog built from its own file: every part of the dialog's table is there under its
// class, the arrows carry their icons, a long body scrolls and each button kind is made.
void LoadDialog(CVelHarness& h, int style)
{
    CGenericDialog box;
    box.SetStyle(style);
    box.Create(nullptr);
    ASSERT_NE(box.GetRoot(), nullptr);
    EXPECT_EQ(box.GetRoot()->GetName(), BaseName(NDialogStyles::DialogStyle(style).screenFile));
    const struct {
        const char* part;
        const char* className;
    } parts[] = {{"Caption", "CTextBox"},    {"CaptionBg", nullptr},   {"TextBox", "CTextBoxEx"},
                 {"FootLine", "CTextBoxEx"}, {"Bg", "CStatic"},        {"Right", "CIconButton"},
                 {"Left", "CIconButton"},    {"BgImg", "CStatic"},     {"ButtonBar", nullptr},
                 {"DarkBg", nullptr},        {"Scrollbar", "CSlider"}, {"ScrollDrawable", "CScrollObject"}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        CDrawable* d = box.FindNamedChild(box.PartName(p.part));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetParent(), box.GetRoot());
        if (p.className) {
            EXPECT_EQ(d->ClassName(), p.className);
        }
    }
    for (const char* arrow : {"Right", "Left"}) {
        auto* button = dynamic_cast<CIconButton*>(box.FindNamedChild(box.PartName(arrow)));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IconPresent(0)) << arrow;
    }
    std::u16string body;
    for (int i = 0; i < 60; ++i)
        body += u"The harbour master asks for a word with you. ";
    box.SetText(body);
    box.SetMargin(20);
    EXPECT_TRUE(box.TextScrolling());
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(box.AddButton(kind, u"OK", true, [] {}), kind);
    box.Destroy();
    h.Frame();
}

// The first dialog loads the shared button bar: hidden, with its three templates.
void LoadButtonBar(CVelHarness& h)
{
    CGenericDialog box;
    box.Create(nullptr);
    CDrawable* bar = h.Wm().FindDrawable(BaseName(CGenericDialog::kButtonBarFile).c_str(), 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    const struct {
        const char* name;
        const char* className;
    } templates[] = {
        {"AGD_TmplBtn_Short", "CIconButton"}, {"AGD_TmplBtn_Mid", "CButton"}, {"AGD_TmplBtn_Long", "CButton"}};
    for (const auto& t : templates) {
        CDrawable* d = h.Wm().FindDrawable(t.name, 0);
        ASSERT_NE(d, nullptr) << t.name;
        EXPECT_EQ(d->GetParent(), bar);
        EXPECT_EQ(d->ClassName(), t.className);
    }
    box.Destroy();
    h.Frame();
}

// The templates every set holds: the dialogs' place and the twelve edge-scroll areas.
void ExpectSetTemplates(CVelHarness& h, int set)
{
    const std::string suffix = NResolutionLayout::ResolutionSet(set).suffix;
    std::vector<std::string> names{"TMPL_Dialoge"};
    for (int i = 0; i < NResolutionLayout::kEdgeScrollCount; ++i)
        names.push_back(NResolutionLayout::EdgeScrollName(i));
    for (const std::string& name : names)
        EXPECT_NE(h.Wm().FindDrawable((name + suffix).c_str(), 0), nullptr) << name + suffix;
}

void LoadLayoutSet0(CVelHarness& h)
{
    NResolutionLayout::LoadResolutionLayout(0);
    const auto& set = NResolutionLayout::ResolutionSet(0);
    ASSERT_NE(NResolutionLayout::LayoutScreen(0, 0), nullptr);
    ASSERT_NE(NResolutionLayout::LayoutScreen(0, 1), nullptr);
    EXPECT_EQ(NResolutionLayout::LayoutScreen(0, 0)->GetName(), BaseName(set.firstScreen));
    EXPECT_EQ(NResolutionLayout::LayoutScreen(0, 1)->GetName(), BaseName(set.secondScreen));
    EXPECT_FALSE(NResolutionLayout::LayoutScreen(0, 0)->IsVisible());
    ExpectSetTemplates(h, 0);
    NResolutionLayout::UnloadResolutionLayouts();
    h.Frame();
}

// Set 1 names only its first screen (loading the set throws for the missing second one), so the
// screen is loaded on its own here.
void LoadLayoutSet1(CVelHarness& h)
{
    const auto& set = NResolutionLayout::ResolutionSet(1);
    std::unique_ptr<CDrawable> screen(NResolutionLayout::LoadLayoutScreen(set.firstScreen));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), BaseName(set.firstScreen));
    ExpectSetTemplates(h, 1);
}

void LoadTooltipLayout(CVelHarness& h)
{
    std::unique_ptr<CExTooltip> tip(static_cast<CExTooltip*>(CExTooltip::CreateDrawableRaw("Tip", nullptr)));
    tip->Create();
    NResolutionLayout::LoadTooltipTemplate(*tip);
    EXPECT_GT(tip->MaxWidth(), 0u);
    EXPECT_NE(tip->TextBox(), nullptr);
    tip.reset();
    h.Frame();
}

// A list screen of the demo data with its entry template, set up as every list screen is: the
// screen's scroll area and bar, the template copied once per row.
void LoadList(CVelHarness& h, const char* screenFile, const char* areaName, const char* barName, const char* entryFile)
{
    CScrollListControl list;
    CDrawable* root = list.Setup(screenFile, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), BaseName(screenFile));
    auto* area = dynamic_cast<CScrollObject*>(list.FindNamedChild(areaName));
    auto* bar = dynamic_cast<CSlider*>(list.FindNamedChild(barName));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(bar, nullptr);

    std::unique_ptr<CDrawable> entry(g_pDrawableFab->CreateType(nullptr, entryFile, nullptr, nullptr));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ClassName(), "CScreen");
    EXPECT_EQ(entry->GetName(), BaseName(entryFile));
    entry->Create();
    entry->Show(false);
    ASSERT_FALSE(entry->Children().empty());
    list.SetEntryTemplate(entry.get());
    list.SetListLayout(0, CPoint(0, 0), false, 0, false);
    list.AttachScrollbar(area, bar);
    list.EnableInput(true);
    int w = 0, rowHeight = 0, areaHeight = 0;
    entry->Size(w, rowHeight);
    area->Size(w, areaHeight);
    ASSERT_GT(rowHeight, 0);
    const int rows = areaHeight / rowHeight + 3;
    for (int id = 0; id < rows; ++id)
        ASSERT_TRUE(list.AddEntry(id, new CScrollListEntry, true, false));
    list.Refresh();
    EXPECT_TRUE(list.ScrollState());
    EXPECT_TRUE(bar->IsVisible());
    for (const CObject* part : entry->Children())
        EXPECT_NE(list.FindEntryControl(rows - 1, part->GetName()), nullptr) << part->GetName();
    list.Destroy();
    h.Frame();
}

struct SDemoScreen {
    std::string file;
    std::function<void(CVelHarness&)> load;
};

std::vector<SDemoScreen> DemoScreens()
{
    std::vector<SDemoScreen> rows;
    for (int style = 0; style < NDialogStyles::kStyleCount; ++style)
        rows.push_back(
            {NDialogStyles::DialogStyle(style).screenFile, [style](CVelHarness& h) { LoadDialog(h, style); }});
    rows.push_back({CGenericDialog::kButtonBarFile, LoadButtonBar});
    rows.push_back({NResolutionLayout::ResolutionSet(0).firstScreen, LoadLayoutSet0});
    rows.push_back({NResolutionLayout::ResolutionSet(0).secondScreen, LoadLayoutSet0});
    rows.push_back({NResolutionLayout::ResolutionSet(1).firstScreen, LoadLayoutSet1});
    rows.push_back({"LAYOUT_800x600.screen", LoadTooltipLayout});
    rows.push_back({CScenarioList::ENTRY_SCREEN, [](CVelHarness& h) {
                        LoadList(h, CScenarioList::SCREEN, CScenarioList::AREA, CScenarioList::BAR,
                                 CScenarioList::ENTRY_SCREEN);
                    }});
    rows.push_back({CSavegameOverview::ENTRY_SCREEN, [](CVelHarness& h) {
                        LoadList(h, CSavegameOverview::SCREEN, CSavegameOverview::AREA, CSavegameOverview::BAR,
                                 CSavegameOverview::ENTRY_SCREEN);
                    }});
    return rows;
}

}  // namespace

TEST(DemoScreens, EveryScreenTheFrameworkLoadsIsInTheDataAndLoadsThroughItsController)
{
    CVelHarness h;
    // The data folder brings its part map too: the pages' parts the icons and the screens'
    // pictures are drawn from, as the game's script folder brings them.
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    ASSERT_NE(nullptr, g_pPartMapper);
    int index = -1;
    EXPECT_TRUE(g_pPartMapper->MapPartToTex("icon_arrow_left", &index));
    for (const SDemoScreen& row : DemoScreens()) {
        SCOPED_TRACE(row.file);
        row.load(h);
        h.Frame();
        // Nothing a row loaded stays behind for the next one.
        EXPECT_EQ(h.Wm().FindDrawable(BaseName(row.file).c_str(), 0), nullptr);
    }
    NResolutionLayout::ResetResolutionLayout();
}

// The pages a building's window shows in the control interface's slot stand on a sheet of their
// own: the convoy's panel below them is covered from the tabs' column to the slot's right end, so
// none of the page's texts stands over the panel's.
TEST(DemoScreens, TheBuildingPagesInTheInterfacesSlotStandOnTheirOwnSheet)
{
    CVelHarness h;
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    for (const char* file : {"BETRIEB_INFO_SPIELER_800x600.screen", "BETRIEB_INFO_GEGNER_800x600.screen",
                             "BETRIEB_KAUFEN_VERKAUFEN_800x600.screen", "BETRIEB_ABREISSEN_800x600.screen",
                             "WOHNGEBIET_INFO_800x600.screen", "WOHNGEBIET_GEGNER_800x600.screen",
                             "WOHNGEBIET_KAUFEN_VERKAUFEN_800x600.screen", "WOHNGEBIET_ABREISSEN_800x600.screen",
                             "SPEZIALGEBAEUDE_INFO_800x600.screen", "LAGERHAUS_GEGNER_800x600.screen"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<CDrawable> page(g_pDrawableFab->CreateType(nullptr, file, nullptr, nullptr));
        ASSERT_NE(page, nullptr);
        page->Create();
        int width = 0, height = 0;
        page->Size(width, height);
        bool sheet = false;
        for (CObject* child : page->Children()) {
            auto* d = dynamic_cast<CDrawable*>(child);
            if (d == nullptr || d->ClassName() != "CStatic")
                continue;
            CPoint at;
            d->Pos(at);
            int w = 0, hh = 0;
            d->Size(w, hh);
            sheet = sheet || (at.x <= 44 && at.x + w >= width && at.y <= 0 && at.y + hh >= height);
        }
        EXPECT_TRUE(sheet) << "no sheet under the page's " << width << " x " << height;
        page.reset();
        h.Frame();
    }
}
