#include "Frontend2D/Drawables/CScrollListControl.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CSlider.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

// The list screen: an area of four 25-pixel rows at (10, 10) with its bar to the right.
constexpr int kAreaX = 10;
constexpr int kAreaY = 10;

class CLogList : public CScrollListControl {
public:
    std::vector<std::string> heard;
    void OnEntrySelected(CScrollListEntry* e) override { heard.push_back("select " + std::to_string(e->id)); }
    void OnEntryDeselected(CScrollListEntry* e) override
    {
        heard.push_back("deselect " + std::to_string(e->id) + (e->drawable->IsDestroyed() ? " gone" : ""));
    }
    void OnEntryHoverOn(CScrollListEntry* e) override { heard.push_back("hover " + std::to_string(e->id)); }
    void OnEntryHoverOff(CScrollListEntry* e) override { heard.push_back("unhover " + std::to_string(e->id)); }
    void OnKey(int key) override { heard.push_back("key " + std::to_string(key)); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
};

struct ScrollList : ::testing::Test {
    CVelHarness h;
    NTestSupport::CTestArchive archive{"scrolllist"};
    CDrawable* row = nullptr;
    CScrollObject* area = nullptr;
    CSlider* bar = nullptr;
    std::unique_ptr<CLogList> list = std::make_unique<CLogList>();
    std::vector<int> activated;

    void SetUp() override
    {
        archive.Write("scripts/Row_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(
                          "CScreen Row 0 0 200 25\n  CStatic Row_Name 5 5 100 15\n", "test")));
        ASSERT_TRUE(archive.Mount());
        NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
        row = g_pDrawableFab->CreateType(nullptr, "Row_800x600.screen", nullptr, nullptr);
        ASSERT_NE(row, nullptr);
        row->Create();
        row->Show(false);

        CDrawable* root = g_pDrawableFab->CreateTypeRaw("CScreen", "List", nullptr);
        root->SetSize(400, 300);
        area = static_cast<CScrollObject*>(g_pDrawableFab->CreateTypeRaw("CScrollObject", "List_Area", root));
        area->SetPos(kAreaX, kAreaY);
        area->SetSize(200, 100);
        bar = static_cast<CSlider*>(g_pDrawableFab->CreateTypeRaw("CSlider", "List_Bar", root));
        bar->SetPos(215, 10);
        bar->SetSize(16, 100);
        bar->ButtonIncStep(10);
        bar->ButtonDecStep(10);
        root->Create();
        list->SetRoot(root);
        list->SetEntryTemplate(row);
        list->SetListLayout(0, CPoint(0, 0), false, 0, false);
        list->AttachScrollbar(area, bar);
        list->EnableInput(true);
        list->EnableKeys(true);
        list->signalActivated.connect([this](CScrollListEntry* e) { activated.push_back(e->id); });
    }
    void TearDown() override
    {
        list.reset();
        row->Destroy();
        h.Frame();
    }
    void Fill(int count)
    {
        for (int id = 0; id < count; ++id)
            ASSERT_TRUE(list->AddEntry(id, new CScrollListEntry, true, false));
        list->Refresh();
    }
    int TopOf(int id) const
    {
        CPoint p;
        list->EntryById(id)->drawable->Pos(p);
        return p.y;
    }
    // The absolute middle of a row as the list shows it now.
    CPoint RowPoint(int id) const { return CPoint(kAreaX + 50, kAreaY + TopOf(id) + 12); }
    void Click(const CPoint& p)
    {
        h.Move(p.x, p.y);
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
};

}  // namespace

TEST_F(ScrollList, TenEntriesInAFourEntryAreaFollowTheKeysTheWheelAndDoubleClicks)
{
    Fill(10);
    EXPECT_EQ(list->EntriesPerPage(), 4u);
    EXPECT_TRUE(list->ScrollState());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->Max(), 150);
    EXPECT_EQ(list->EntryById(3)->drawable->GetName(), "Entry_3_");
    EXPECT_EQ(list->FindEntryControl(3, "Row_Name")->GetName(), "Entry_3_Row_Name");

    Click(RowPoint(0));
    EXPECT_EQ(list->SelectedEntry(), list->EntryById(0));
    list->Take();
    // Down within the page moves the selection only; onto the fifth row the list scrolls so
    // that it stands at the bottom.
    for (int i = 0; i < 3; ++i)
        h.Key(CScrollListControl::KEY_DOWN);
    EXPECT_EQ(bar->CurVal(), 0);
    h.Key(CScrollListControl::KEY_DOWN);
    EXPECT_EQ(list->SelectedEntry()->id, 4);
    EXPECT_EQ(bar->CurVal(), 25);
    EXPECT_EQ(TopOf(4), 75);
    // Page down brings the last visible row (4) to the top; the selection stays.
    h.Key(CScrollListControl::KEY_PAGEDOWN);
    EXPECT_EQ(bar->CurVal(), 100);
    EXPECT_EQ(TopOf(4), 0);
    EXPECT_EQ(list->SelectedEntry()->id, 4);
    // Up onto the row above the area's top scrolls it to the top.
    h.Key(CScrollListControl::KEY_UP);
    EXPECT_EQ(list->SelectedEntry()->id, 3);
    EXPECT_EQ(TopOf(3), 0);
    EXPECT_EQ(bar->CurVal(), 75);
    EXPECT_EQ(list->Take(), (std::vector<std::string>{"deselect 0", "select 1", "deselect 1", "select 2", "deselect 2",
                                                      "select 3", "deselect 3", "select 4", "deselect 4", "select 3"}));

    // The wheel: toward the user adds the step, away subtracts it, within the range.
    h.Wheel(-120);
    EXPECT_EQ(bar->CurVal(), 85);
    h.Wheel(120);
    EXPECT_EQ(bar->CurVal(), 75);
    for (int i = 0; i < 10; ++i)
        h.Wheel(-120);
    EXPECT_EQ(bar->CurVal(), 150);
    EXPECT_EQ(TopOf(9), 76);  // the area stops one pixel short of its limit

    // A double click on a row activates it; outside every row nothing happens.
    const CPoint p = RowPoint(8);
    h.Move(p.x, p.y);
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    h.Move(300, 250);
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 250));
    // Enter activates the selection, which the double click left alone.
    h.Key(CScrollListControl::KEY_ENTER);
    EXPECT_EQ(activated, (std::vector<int>{8, 3}));
}

TEST_F(ScrollList, TheEndsDoNotWrapAndPageKeysGoToTheHookWhenAllFit)
{
    Fill(4);  // exactly a page: no range, the bar hidden
    EXPECT_FALSE(list->ScrollState());
    EXPECT_FALSE(bar->IsVisible());
    list->SelectEntry(list->EntryById(0));
    list->Take();
    h.Key(CScrollListControl::KEY_UP);
    EXPECT_EQ(list->SelectedEntry()->id, 0);
    h.Key(CScrollListControl::KEY_PAGEDOWN);
    list->SelectEntry(list->EntryById(3));
    h.Key(CScrollListControl::KEY_DOWN);
    EXPECT_EQ(list->SelectedEntry()->id, 3);
    EXPECT_EQ(list->Take(), (std::vector<std::string>{"key 34", "deselect 0", "select 3"}));
    // One more entry overflows by 25.
    ASSERT_TRUE(list->AddEntry(4, new CScrollListEntry, true, true));
    EXPECT_TRUE(list->ScrollState());
    EXPECT_EQ(bar->Max(), 25);
    // Refused: a taken id and id -1 (the record stays the caller's).
    CScrollListEntry spare;
    EXPECT_FALSE(list->AddEntry(4, &spare, true, true));
    EXPECT_FALSE(list->AddEntry(-1, &spare, true, true));
    // Removing the selected entry tells the hook before the drawable goes.
    list->RemoveEntry(3, true);
    EXPECT_EQ(list->Take(), (std::vector<std::string>{"deselect 3"}));
    EXPECT_EQ(list->SelectedEntry(), nullptr);
    EXPECT_FALSE(list->ScrollState());
    // The wheel scrolls only while the area's parent is shown.
    list->RemoveAllEntries();
    Fill(10);
    list->GetRoot()->Show(false);
    h.Wheel(-120);
    EXPECT_EQ(bar->CurVal(), 0);
    list->GetRoot()->Show(true);
    h.Wheel(-120);
    EXPECT_EQ(bar->CurVal(), 10);
}

TEST_F(ScrollList, AnActivatedHandlerMayDeleteTheList)
{
    Fill(10);
    list->SelectEntry(list->EntryById(2));
    const std::weak_ptr<void> rootAlive = list->GetRoot()->AliveToken();
    int activations = 0;
    list->signalActivated.connect([this, &activations](CScrollListEntry*) {
        ++activations;
        list.reset();
    });
    h.Key(CScrollListControl::KEY_ENTER);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(activations, 1);
    h.Frame();
    EXPECT_TRUE(rootAlive.expired());  // the screen went with its list
    h.Key(CScrollListControl::KEY_DOWN);  // the filter is gone with the list
    h.Frame();
}

// The owner may destroy the screen before the list: the entries die with it, and the list
// neither hands out their controls nor destroys them again when it goes.
TEST_F(ScrollList, EntriesThatDiedWithTheScreenAreNotReachedAgain)
{
    Fill(10);
    ASSERT_NE(list->FindEntryControl(3, "Row_Name"), nullptr);
    list->Destroy();
    h.Frame();
    EXPECT_EQ(list->FindEntryControl(3, "Row_Name"), nullptr);
    EXPECT_EQ(list->EntryAt(CPoint(kAreaX + 5, kAreaY + 5)), nullptr);
    EXPECT_EQ(list->FirstVisibleEntryIndex(), -1);
    list.reset();
}

// Removing the hovered entry tells the hook while the entry still lives and lets go of it, so
// the next hover does not reach the deleted record.
TEST_F(ScrollList, RemovingTheHoveredEntryUnhoversItFirst)
{
    Fill(4);
    list->SetHoverEntry(list->EntryById(2));
    list->Take();
    list->RemoveEntry(2, true);
    EXPECT_EQ(list->HoverEntry(), nullptr);
    EXPECT_EQ(list->Take(), (std::vector<std::string>{"unhover 2"}));
    list->SetHoverEntry(list->EntryById(1));
    EXPECT_EQ(list->Take(), (std::vector<std::string>{"hover 1"}));
}
