/*
 * Exercises a controller that builds a screen from a file, finds the screen's controls by name and
 * class, can put a modal background with it and tears it all down. The first use of a template
 * loads the file and keeps its names; while that screen lives, a further use copies it, names the
 * copy's root after the instance and puts the instance name before its controls' names. Destroy
 * only marks a drawable, and the next frame deletes it. That is why tests may still ask a
 * destroyed drawable for its state, but only until h.Frame().
 */
#include "Frontend2D/Drawables/CBaseControl.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

// Each line holds class, name, position and size, and the indented ones become children of the
// screen. Demo_Missing and Demo_Cancel, which the tests ask for, are not in it.
const char* const kDemoScreen = "CScreen Demo 0 0 400 300\n"
                                "  CDrawable Demo_Body 10 10 380 240\n"
                                "  CButton Demo_OK 150 260 100 30\n"
                                "  CStatic Demo_Title 10 0 380 10\n";

// A controller that binds the demo screen's controls as a screen's Create does.
class CDemoControl : public CBaseControl {
public:
    void Create(CObject* parent) override
    {
        SetupFromFile(parent, "Demo_800x600.screen");
        Bind();
    }
    // The instance name takes effect only if the call copies a loaded screen; a call that loads
    // the file leaves InstanceName empty.
    void CreateFromTemplate(const std::string& instance, CObject* parent) override
    {
        CreateFromScreen(instance, "Demo_800x600.screen", parent);
        Bind();
    }
    // Needs the root in place, since the controls are looked up under it, with the instance name
    // added for a copy.
    void Bind()
    {
        ok = CreateControl<CButton>("Demo_OK", "CButton");
        body = CreateControl("Demo_Body", "CDrawable");
        missing = OptionalControl("Demo_Missing");
    }
    CButton* ok = nullptr;
    CDrawable* body = nullptr;
    // Starts as a non-null value that is only ever compared, so a null afterwards proves that
    // OptionalControl returned it.
    CDrawable* missing = reinterpret_cast<CDrawable*>(1);
};

struct BaseControl : ::testing::Test {
    CVelHarness h;
    NTestSupport::CTestArchive archive{"basecontrol"};
    std::unique_ptr<CDrawable> parent;

    void SetUp() override
    {
        archive.Write("scripts/Demo_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(kDemoScreen, "test")));
        archive.Write("scripts/Plain.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest("CScreen Plain 0 0 10 10\n", "test")));
        ASSERT_TRUE(archive.Mount());
        parent.reset(g_pDrawableFab->CreateTypeRaw("CDrawable", "Parent", nullptr));
        parent->SetSize(800, 600);
        parent->Create();
    }
    void TearDown() override
    {
        // The frame frees the parent, so the unique_ptr has to give it up afterwards or it would
        // be deleted twice.
        parent->Destroy();
        h.Frame();
        parent.release();  // deleted by the window manager's frame
    }
    // Returns a text even when nothing was thrown, so a missing exception shows up as a failed
    // comparison. Exceptions of other types pass through to the test framework.
    static std::string ThrownText(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NOrvane::CException& e) {
            return e.what();
        }
        return "nothing thrown";
    }
};

}  // namespace

TEST_F(BaseControl, BuildsTheScreenUnderTheParentAndBindsItsControlsByNameAndClass)
{
    CDemoControl c;
    c.Create(parent.get());
    ASSERT_NE(c.GetRoot(), nullptr);
    EXPECT_EQ(c.GetRoot()->GetName(), "Demo");
    EXPECT_EQ(c.GetRoot()->GetParent(), parent.get());
    EXPECT_EQ(c.InstanceName(), "");
    ASSERT_NE(c.ok, nullptr);
    EXPECT_EQ(c.ok->GetName(), "Demo_OK");
    EXPECT_EQ(c.missing, nullptr);
    EXPECT_EQ(c.FindNamedChild("Demo_Body"), c.body);

    // Missing, and present under another class: the same refusal with the full name.
    EXPECT_EQ(ThrownText([&] { c.CreateControl("Demo_Cancel", "CButton"); }),
              "?::CreateControl : Could not load drawable: 'Demo_Cancel'");
    EXPECT_EQ(ThrownText([&] { c.CreateControl("Demo_Title", "CButton"); }),
              "?::CreateControl : Could not load drawable: 'Demo_Title'");
    // Create has already bound this control as a CDrawable; having been found once does not get it
    // past the class check.
    EXPECT_EQ(ThrownText([&] { c.CreateControl("Demo_Body", "CStatic"); }),
              "?::CreateControl : Could not load drawable: 'Demo_Body'");
}

TEST_F(BaseControl, ASecondControllerOfTheTemplateGetsACopyNamedByItsInstanceName)
{
    CDemoControl first;
    first.CreateFromTemplate("Box_1_", parent.get());
    EXPECT_EQ(first.InstanceName(), "");  // not loaded yet: the file's own screen
    EXPECT_EQ(first.ok->GetName(), "Demo_OK");

    CDemoControl second;
    // The first controller's screen is alive under the name Demo, so this call copies it and
    // Box_2_ is used, unlike Box_1_ above.
    second.CreateFromTemplate("Box_2_", parent.get());
    ASSERT_NE(second.GetRoot(), nullptr);
    EXPECT_NE(second.GetRoot(), first.GetRoot());
    EXPECT_EQ(second.InstanceName(), "Box_2_");
    EXPECT_EQ(second.GetRoot()->GetName(), "Box_2_");
    ASSERT_NE(second.ok, nullptr);
    EXPECT_EQ(second.ok->GetName(), "Box_2_Demo_OK");
    EXPECT_NE(second.ok, first.ok);
    EXPECT_EQ(second.ComposeChildName("Demo_OK"), "Box_2_Demo_OK");
    EXPECT_EQ(ThrownText([&] { second.CreateControl("Demo_Cancel", "CButton"); }),
              "?::CreateControl : Could not load drawable: 'Box_2_Demo_Cancel'");
}

TEST_F(BaseControl, RebuildingAndDestroyingEmitTheDestroyedSignalOncePerRoot)
{
    CDemoControl c;
    int destroyed = 0;
    c.ConnectDestroyed([&] { ++destroyed; });
    c.Destroy();  // empty: nothing
    EXPECT_EQ(destroyed, 0);
    c.Create(parent.get());
    CDrawable* before = c.GetRoot();
    // Rebuilding destroys the current root first, which accounts for the one signal. X_ is then
    // left unused, as in any first load.
    c.CreateFromScreen("X_", "Demo_800x600.screen", parent.get());
    EXPECT_EQ(destroyed, 1);
    // The old root is destroyed, so the file is loaded again rather than copied.
    ASSERT_NE(c.GetRoot(), nullptr);
    EXPECT_TRUE(before->IsDestroyed());
    EXPECT_EQ(c.InstanceName(), "");
    c.Destroy();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(c.GetRoot(), nullptr);
    c.Destroy();
    EXPECT_EQ(destroyed, 2);
    h.Frame();
}

TEST_F(BaseControl, TheDestructorDestroysTheScreenWithoutTheSignal)
{
    int destroyed = 0;
    // Kept outside the block so that the root can be checked after the controller has gone. It
    // stays readable until the frame at the end.
    CDrawable* root = nullptr;
    {
        CDemoControl c;
        c.ConnectDestroyed([&] { ++destroyed; });
        c.Create(parent.get());
        c.SetModal(true);
        root = c.GetRoot();
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(root->IsDestroyed());
    // The background's name is the root's name with MODAL_BG after it, so this lookup shows that
    // the destructor took the background down too.
    EXPECT_EQ(CBaseControl::FindDrawable("DemoMODAL_BG"), nullptr);
    h.Frame();
}

TEST_F(BaseControl, TheModalBackgroundIsMadeOnceAndCoversTheDisplay)
{
    CDemoControl c;
    c.SetModal(true);  // empty: nothing
    EXPECT_EQ(c.ModalBackground(), nullptr);
    std::unique_ptr<CDrawable> top(g_pDrawableFab->CreateTypeRaw("CScreen", "Top", nullptr));
    // A root made elsewhere is treated like a loaded one: Destroy below marks it and the frame
    // deletes it, so top must release it.
    c.SetRoot(top.get());
    top->Create();
    c.SetModal(false);  // no background: nothing
    c.SetModal(true);
    CDrawable* bg = c.ModalBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetName(), "TopMODAL_BG");
    EXPECT_EQ(bg->ClassName(), "CDrawable");
    // Top was never given a size, so 800 x 600 comes from the display and not from the root.
    int w = 0, ht = 0;
    bg->Size(w, ht);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(ht, 600);
    c.SetModal(true);
    EXPECT_EQ(c.ModalBackground(), bg);
    c.SetModal(false);
    EXPECT_EQ(c.ModalBackground(), nullptr);
    EXPECT_TRUE(bg->IsDestroyed());
    c.Destroy();
    h.Frame();
    top.release();  // deleted by the frame
}

TEST_F(BaseControl, ScreenFileFaultsThrowTheirTexts)
{
    CDemoControl c;
    EXPECT_EQ(ThrownText([&] { c.SetupFromFile(parent.get(), "Nothing_800x600.screen"); }),
              "CBaseControl::SetupFromFile : Could not load screenfile: 'Nothing_800x600.screen'");
    EXPECT_EQ(c.GetRoot(), nullptr);
    // A loaded drawable of the base name that is no screen cannot be the template.
    std::unique_ptr<CDrawable> odd(g_pDrawableFab->CreateTypeRaw("CDrawable", "Demo", nullptr));
    odd->Create();
    EXPECT_EQ(ThrownText([&] { c.CreateFromScreen("I_", "Demo_800x600.screen", parent.get()); }),
              "CBaseControl::CreateFromScreen : 'Demo' is no screen");
    // A refused template leaves the controller empty, just as a missing file does.
    EXPECT_EQ(c.GetRoot(), nullptr);
    odd->Destroy();
    h.Frame();
    odd.release();
    // A name without '_' is looked up and loaded under its whole name.
    EXPECT_EQ(CBaseControl::ScreenBaseName("Plain.screen"), "Plain.screen");
    // The cut is made at the last underscore, so the one inside the name stays.
    EXPECT_EQ(CBaseControl::ScreenBaseName("ALLGEMEINER_DIALOG_800x600.screen"), "ALLGEMEINER_DIALOG");
    c.CreateFromScreen("P_", "Plain.screen", parent.get());
    ASSERT_NE(c.GetRoot(), nullptr);
    EXPECT_EQ(c.GetRoot()->GetName(), "Plain");
}

TEST_F(BaseControl, ACloseHandlerMayDestroyAndDeleteTheControllerFromItsOwnButton)
{
    auto* c = new CDemoControl;
    c->Create(parent.get());
    // With the root at the origin the button covers x 150 to 250 and y 260 to 290, and the click
    // at (200, 275) hits its middle.
    c->GetRoot()->SetPos(0, 0);
    int closed = 0;
    // Runs inside the controller's own close signal, itself raised from the button's click. The
    // controller is deleted while RequestClose is still on the stack, so nothing after the signal
    // may touch it. The button lasts until the frame because Destroy only marks it.
    c->ConnectCloseRequest([&] {
        ++closed;
        c->SetModal(false);
        c->Destroy();
        delete c;
        c = nullptr;
    });
    c->ok->sig_clicked.connect([&] { c->RequestClose(); });
    h.Frame();
    h.Move(200, 275);
    h.LeftClick();
    h.Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(CBaseControl::FindDrawable("Demo_OK"), nullptr);
}

TEST_F(BaseControl, AControlThatDiedIsNotHandedOutFromTheCache)
{
    CDemoControl c;
    c.Create(parent.get());
    CDrawable* body = c.FindNamedChild("Demo_Body");
    ASSERT_NE(body, nullptr);
    // Two states are checked: marked but not yet deleted, and deleted by the frame, when a cached
    // pointer would dangle. Both must give null.
    body->Destroy();
    EXPECT_EQ(c.FindNamedChild("Demo_Body"), nullptr);
    h.Frame();
    EXPECT_EQ(c.FindNamedChild("Demo_Body"), nullptr);
    // A root deleted under the controller (with its parent) is forgotten.
    c.GetRoot()->Destroy();
    h.Frame();
    EXPECT_EQ(c.GetRoot(), nullptr);
    // With the root forgotten, both calls must do nothing; using the old pointer would reach freed
    // memory.
    c.Show(true);
    c.Destroy();
}

TEST(CopyTextBoxContent, TheTargetTakesTheLookButKeepsItsPlaceSizeVisibilityAndText)
{
    CVelHarness h;
    CTextBox look("Look", nullptr);
    look.SetPos(5, 6);
    look.SetSize(50, 10);
    look.Colour(0, 0xFF112233u);
    look.HorAlign(CTextBox::HA_RIGHT);
    look.Text(u"Selected");
    // Hidden and differently placed and sized, so that any of these copied by mistake would show
    // on the row.
    look.Show(false);
    CTextBox row("Row", nullptr);
    row.SetPos(100, 200);
    row.SetSize(300, 20);
    row.Text(u"Nassau");
    // Cleared here so that the check after the copy proves the copy itself asks for a new layout.
    row.LayoutDirty(false);
    CopyTextBoxContent(&row, &look);
    EXPECT_EQ(row.Colour(0), 0xFF112233u);
    EXPECT_EQ(row.HorAlign(), CTextBox::HA_RIGHT);
    CPoint p;
    row.Pos(p);
    EXPECT_EQ(p, CPoint(100, 200));
    // The last two numbers are height and width: the row's own 300 x 20, not the look's 50 x 10.
    EXPECT_EQ(row.Rect(), CRect(0, 0, 20, 300));
    EXPECT_TRUE(row.IsVisible());
    EXPECT_EQ(row.Text(), u"Nassau");
    EXPECT_TRUE(row.LayoutDirty());

    // Only two plain text boxes keep the target's own text.
    CTextBoxEx richLook("RichLook", nullptr), rich("Rich", nullptr);
    richLook.Text(u"from the look");
    rich.Text(u"own");
    CopyTextBoxContent(&rich, &richLook);
    EXPECT_EQ(rich.Text(), u"from the look");
    // A null source leaves the target as it was.
    CopyTextBoxContent(&row, nullptr);
    EXPECT_EQ(row.Text(), u"Nassau");
}
