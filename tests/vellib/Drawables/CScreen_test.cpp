/*
 * Compiles small text manifests into .screen bytes, loads those through the drawable factory and
 * checks the tree that results. The fixture's path runs from manifest text to a parsed manifest,
 * to file bytes, to a mounted test archive and on to the factory, which returns the root drawable.
 * Most of the loading tests then save the tree and compare it byte for byte with what was loaded.
 * The factory is also published through a global pointer, which has to be set before the work
 * starts and cleared before the factory is destroyed. The manifest tests at the end use no archive
 * and look for the line number in the error text.
 */
#include "Drawables/CButton.h"
#include "Drawables/CScreen.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CTextBox.h"

#include "Src/CDrawableFactory.h"
#include "Src/CStringManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using NVelLib::CDrawable;
using NVelLib::CDrawableFactory;

namespace {

// A line gives class, name, x, y, width and height, then optional words such as disabled or
// hidden. Two more spaces of indent make a line the child of the screen above it, so
// Test_Panel_Knob belongs to Test_Panel, while Test_Flag is back under the root. The comment and
// the blank line must leave no trace in the tree.
const char* const kManifest = "# A test screen.\n"
                              "CScreen Test 0 0 800 600\n"
                              "  CDrawable Test_Sea 0 0 800 600\n"
                              "\n"
                              "  CScreen Test_Panel 100 50 300 200 disabled\n"
                              "    CDrawable Test_Panel_Knob 10 20 30 40 hidden\n"
                              "  CDrawable Test_Flag 700 10 20 30\n";

// Owns the factory and the archive for one test. GoogleTest builds a new fixture for each test, so
// no file or drawable type state in these members carries over.
class Screen : public ::testing::Test {
protected:
    void SetUp() override { NVelLib::g_pDrawableFab = &factory; }
    // The global points at a member of the fixture, so it is cleared here, before the fixture and
    // its factory are destroyed.
    void TearDown() override { NVelLib::g_pDrawableFab = nullptr; }

    std::string Compiled() const { return NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(kManifest, "test")); }

    // Writes the bytes under one fixed path, mounts the archive and loads the file by its bare
    // name, without the scripts folder. The caller owns a root loaded without a parent. The result
    // is null when the factory gives null, and the factory's exception passes through. Repeated
    // calls in a test replace the same file.
    CDrawable* Load(const std::string& bytes, NVelLib::CObject* parent = nullptr)
    {
        archive.Write("scripts/Test_800x600.screen", bytes);
        // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(archive.Mount());
        return factory.CreateType(parent, "Test_800x600.screen", nullptr, nullptr);
    }

    CDrawableFactory factory;
    NTestSupport::CTestArchive archive{"screen"};
};

// Collects the direct children that are drawables, in child order and without going deeper. The
// IsDrawableObject() test is what makes the static_cast valid. The pointers are borrowed and last
// as long as the parent keeps its children.
std::vector<CDrawable*> DrawableChildren(const NVelLib::CObject* o)
{
    std::vector<CDrawable*> out;
    for (NVelLib::CObject* c : o->Children())
        if (c->IsDrawableObject())
            out.push_back(static_cast<CDrawable*>(c));
    return out;
}

TEST_F(Screen, ACompiledManifestLoadsIntoATreeAndSavesBackToTheSameBytes)
{
    const std::string bytes = Compiled();
    std::unique_ptr<CDrawable> root(Load(bytes));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("CScreen", root->ClassName());
    EXPECT_EQ("Test", root->GetName());
    const auto children = DrawableChildren(root.get());
    // The manifest has four lines below the root, but the knob sits one level deeper, so the root
    // has three children.
    ASSERT_EQ(3u, children.size());
    EXPECT_EQ("Test_Sea", children[0]->GetName());
    EXPECT_EQ("Test_Panel", children[1]->GetName());
    EXPECT_FALSE(children[1]->IsEnabled());
    NVelLib::CPoint p;
    children[1]->Pos(p);
    EXPECT_EQ(100, p.x);
    EXPECT_EQ(50, p.y);
    const auto knob = DrawableChildren(children[1]);
    ASSERT_EQ(1u, knob.size());
    EXPECT_FALSE(knob[0]->IsVisible());
    int w = 0, h = 0;
    knob[0]->Size(w, h);
    EXPECT_EQ(30, w);
    EXPECT_EQ(40, h);
    EXPECT_TRUE(root->IsInitialized());

    // The first check saves the live tree. The second goes by path and reads the file that Load()
    // left in the mounted archive, so it has to come after Load().
    EXPECT_EQ(bytes, NVelData::SavedScreenBytes(root.get()));
    EXPECT_EQ(bytes, NVelData::ResavedScreenBytes("scripts\\Test_800x600.screen"));
}

TEST_F(Screen, AnEmptyScreenIsAnEmptyContainerAndIsNeverHit)
{
    std::unique_ptr<CDrawable> root(
        Load(NVelData::ScreenFileBytes(NVelData::ParseScreenManifest("CScreen E 0 0 10 10", "e"))));
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(DrawableChildren(root.get()).empty());
    // The point (5, 5) lies inside the 10 x 10 screen, so an unaccepted hit comes from the screen
    // itself having nothing to hit and not from a miss.
    NVelLib::CHitEvent hit(NVelLib::CEvent::EV_HIT, NVelLib::CPoint(5, 5));
    root->OnHit(&hit);
    EXPECT_FALSE(hit.Accepted());
}

TEST_F(Screen, CopyingNamesTheChildrenAfterTheTarget)
{
    std::unique_ptr<CDrawable> root(Load(Compiled()));
    ASSERT_NE(nullptr, root);
    std::unique_ptr<CDrawable> target(factory.CreateTypeRaw("CScreen", "Copy", nullptr));
    // Each child copied directly under the target gets the target's name in front of its own,
    // "Copy" + "Test_Sea". The copy goes down the tree as well, which the knob under the copied
    // panel shows.
    root->Copy(target.get());
    const auto children = DrawableChildren(target.get());
    ASSERT_EQ(3u, children.size());
    EXPECT_EQ("CopyTest_Sea", children[0]->GetName());
    EXPECT_EQ("CopyTest_Panel", children[1]->GetName());
    EXPECT_EQ(1u, DrawableChildren(children[1]).size());
}

// Where the bytes of the test screen break off or lie, and what loading then does: every bad
// file either gives null (its root record is incomplete) or throws the factory's exception, and
// in both cases builds nothing under the parent.
TEST_F(Screen, BadFilesThrowTheFactorysExceptionAndBuildNothing)
{
    const std::string good = Compiled();
    // The offsets follow the file's layout: file header, the root's factory record, its drawable
    // header of 304 bytes, the screen record, a child count of 4 bytes, then the first child's
    // factory record. A change to one of these sizes moves the later offsets with it, except for
    // the 304 that is written out here.
    const std::size_t header = NVelLib::CVelFile::HeaderSize;
    const std::size_t root = header + CDrawableFactory::RecordSize;  // root's SH_DWB
    const std::size_t count = root + 304 + NVelLib::CScreen::RecordSize;  // the child count
    const std::size_t firstChild = count + 4;

    struct Case {
        const char* what;
        std::string bytes;
        bool throws;
    };
    std::string hugeCount = good;
    // The count is little-endian, so setting its highest byte turns 3 into 0x01000003, or
    // 16777219.
    hugeCount[count + 3] = 0x01;  // 16 million children in a file of a few kilobytes
    std::string oneTooMany = good;
    // The lowest byte goes from 3 to 4, so the loader finds the three real children and then runs
    // into the end of the file while looking for a fourth.
    oneTooMany[count] = 4;
    std::string unknownChild = good;
    // Eight bytes are copied so that the terminating zero goes along with the seven letters. It
    // cuts off the rest of the longer name "CDrawable" that stood there.
    std::memcpy(&unknownChild[firstChild + 16], "CNoSuch", 8);
    std::string badHeader = good;
    // 304 is 0x130, so 0x31 in the lowest byte makes it 0x131, or 305.
    badHeader[root + 8] = 0x31;  // the drawable header says 305 bytes
    // The first cut ends one byte short of the root's factory record, and this is the case that
    // gives null. Once that record is complete, as in the other cases, a fault must throw.
    const Case cases[] = {
        {"inside the root record", good.substr(0, root - 1), false},
        {"inside the root's drawable header", good.substr(0, root + 10), true},
        {"inside the screen record", good.substr(0, count - 1), true},
        {"before the children", good.substr(0, firstChild), true},
        {"inside the last child", good.substr(0, good.size() - 1), true},
        {"a count no file could hold", hugeCount, true},
        {"one child more than written", oneTooMany, true},
        {"a child of an unknown class", unknownChild, true},
        {"a drawable header of the wrong size", badHeader, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new parent for each case keeps a child left by one case from being counted in the
        // next.
        CDrawable parent("Parent", nullptr, CDrawable::ID_NONE);
        if (c.throws) {
            try {
                Load(c.bytes, &parent);
                ADD_FAILURE() << "no exception";
            } catch (const NVelLib::CDFExceptionLoadFailed& e) {
                EXPECT_EQ(NTestSupport::VelErrorCode(92), e.GetCode());
                // ASSERT leaves the test before the next line would index into an empty list.
                ASSERT_FALSE(e.GetInfos().empty());
                EXPECT_EQ("drawable-name", e.GetInfos()[0].first);
            }
        } else {
            EXPECT_EQ(nullptr, Load(c.bytes, &parent));
        }
        EXPECT_TRUE(parent.Children().empty());
    }
}

TEST_F(Screen, APictureIsTheStaticImagesRecordAndSavesBack)
{
    // 255 characters is the longest value a manifest takes; FaultsNameTheirLine shows 256 being
    // refused. The longest name must also come back whole from its record.
    const std::string name(255, 'p');
    const auto manifest = NVelData::ParseScreenManifest(
        "CScreen Test 0 0 800 600\n  CStaticImg Test_Sky 0 0 800 200 picture=pics/sky.png\n"
        "  CStaticImg Test_Band 0 200 400 20 picture=" +
            name + "\n  CStaticImg Test_Sky2 0 300 800 200 picture=pics/sky.png\n",
        "test");
    // The list holds a picture once, at its first use: sky.png appears on two lines, but the
    // result has two entries and not three.
    EXPECT_EQ(NVelData::ScreenPictures(manifest), (std::vector<std::string>{"pics/sky.png", name}));
    const std::string bytes = NVelData::ScreenFileBytes(manifest);
    std::unique_ptr<CDrawable> root(Load(bytes));
    ASSERT_NE(nullptr, root);
    const auto children = DrawableChildren(root.get());
    ASSERT_EQ(3u, children.size());
    auto* sky = dynamic_cast<NVelLib::CStaticImg*>(children[0]);
    ASSERT_NE(nullptr, sky);
    EXPECT_EQ("pics/sky.png", sky->ImageName());
    // In the order top, left, bottom, right this is the whole 800 x 200 area of the drawable.
    EXPECT_EQ(NVelLib::CRect(0, 0, 200, 800), sky->SourceRect());
    EXPECT_EQ(name, static_cast<NVelLib::CStaticImg*>(children[1])->ImageName());
    EXPECT_EQ(bytes, NVelData::SavedScreenBytes(root.get()));
}

TEST_F(Screen, TextsAndFontsAreTheTextClassesRecordsAndSaveBack)
{
    const std::string key(255, 'K');
    const auto manifest =
        NVelData::ParseScreenManifest("CScreen Test 0 0 800 600\n"
                                      "  CTextBox Test_Title 10 10 300 30 text=ID_TITLE font=fonts/serif24.fnt\n"
                                      "  CTextBoxEx Test_Body 10 50 300 200 text=ID_BODY font=fonts/sans14.fnt\n"
                                      "  CButton Test_Go 10 260 120 30 font=fonts/sans16.fnt text=" +
                                          key +
                                          "\n"
                                          "  CEditBox Test_Name 10 300 200 30 text=ID_TITLE\n"
                                          "  CTextBox Test_Plain 0 0 10 10\n"
                                          "  CDrawable Test_Flag 0 0 10 10 tip=ID_FLAG_TIP\n",
                                      "test");
    // Texts are gathered across the classes in manifest order and without repeats: ID_TITLE is
    // used by the text box and again by the edit box. A tip counts as a text too.
    EXPECT_EQ(NVelData::ScreenTexts(manifest), (std::vector<std::string>{"ID_TITLE", "ID_BODY", key, "ID_FLAG_TIP"}));
    EXPECT_EQ(NVelData::ScreenFonts(manifest),
              (std::vector<std::string>{"fonts/serif24.fnt", "fonts/sans14.fnt", "fonts/sans16.fnt"}));
    const std::string bytes = NVelData::ScreenFileBytes(manifest);
    std::unique_ptr<CDrawable> root(Load(bytes));
    ASSERT_NE(nullptr, root);
    const auto children = DrawableChildren(root.get());
    ASSERT_EQ(6u, children.size());
    // The record keeps the tip as the hash of its id and not as the id, so the check has to hash
    // the same string.
    EXPECT_EQ(children[5]->TipRecord(), NVelLib::HashTextId("ID_FLAG_TIP"));
    EXPECT_EQ(children[4]->TipRecord(), 0xFFFFFFFFu);  // none
    auto* title = dynamic_cast<NVelLib::CTextBox*>(children[0]);
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(title->FontRecord(), "fonts/serif24.fnt");
    // A text record holds both the key and its hash, the hash as a signed 32-bit number, hence the
    // cast.
    EXPECT_EQ(title->TextRecord(),
              (NVelLib::SRecordText{"ID_TITLE", static_cast<std::int32_t>(NVelLib::HashTextId("ID_TITLE"))}));
    auto* go = dynamic_cast<NVelLib::CButton*>(children[2]);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ(go->FontRecord(), "fonts/sans16.fnt");
    // A manifest gives a button one text, and compiling writes it to the four states 0 to 3.
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(go->TextRecord(state).key, key) << state;
    auto* plain = dynamic_cast<NVelLib::CTextBox*>(children[4]);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(plain->FontRecord(), "-none-");
    EXPECT_EQ(plain->TextRecord(), NVelLib::SRecordText());
    // Loaded and saved again, every class keeps what it read (the extended text box and the
    // edit box included).
    EXPECT_EQ(bytes, NVelData::SavedScreenBytes(root.get()));
}

TEST_F(Screen, AnimationsAreTheRecordsOfStaticsButtonsAndSlidersAndSaveBack)
{
    const std::string name(255, 'a');
    const auto manifest = NVelData::ParseScreenManifest(
        "CScreen Test 0 0 800 600\n"
        "  CStatic Test_Bg 0 0 420 300 anim=anims/paper.ani\n"
        "  CButton Test_Ok 10 260 120 30 anim=anims/up.ani hover=anims/lit.ani pressed=anims/down.ani\n"
        "  CButton Test_No 140 260 120 30 anim=anims/up.ani disabled=" +
            name +
            "\n"
            "  CSlider Test_Bar 400 10 16 200 anim=anims/track.ani knob=anims/knob.ani\n"
            "  CStatic Test_Plain 0 0 10 10\n",
        "test");
    // The order goes by key first and by line second: the anim= values come first, then pressed,
    // hover, disabled and knob. So track.ani from the fourth child stands before down.ani from the
    // second, and up.ani, used twice, is listed once.
    EXPECT_EQ(NVelData::ScreenAnimations(manifest),
              (std::vector<std::string>{"anims/paper.ani", "anims/up.ani", "anims/track.ani", "anims/down.ani",
                                        "anims/lit.ani", name, "anims/knob.ani"}));
    const std::string bytes = NVelData::ScreenFileBytes(manifest);
    std::unique_ptr<CDrawable> root(Load(bytes));
    ASSERT_NE(nullptr, root);
    const auto children = DrawableChildren(root.get());
    ASSERT_EQ(5u, children.size());
    auto* bg = dynamic_cast<NVelLib::CStatic*>(children[0]);
    ASSERT_NE(nullptr, bg);
    EXPECT_EQ(bg->AnimationRecord(), "anims/paper.ani");
    EXPECT_EQ(dynamic_cast<NVelLib::CStatic*>(children[4])->AnimationRecord(), "-none-");
    using NVelLib::CButton;
    auto* ok = dynamic_cast<CButton*>(children[1]);
    auto* no = dynamic_cast<CButton*>(children[2]);
    ASSERT_NE(nullptr, ok);
    ASSERT_NE(nullptr, no);
    // The states a manifest names no animation for take anim=; the transitions and the overlay none.
    const std::vector<std::string> okStates{"anims/up.ani", "anims/up.ani", "anims/down.ani", "anims/lit.ani",
                                            "-none-",       "-none-",       "-none-"};
    const std::vector<std::string> noStates{name,     "anims/up.ani", "anims/up.ani", "anims/up.ani",
                                            "-none-", "-none-",       "-none-"};
    for (int state = 0; state < CButton::StateCount; ++state) {
        EXPECT_EQ(ok->AnimationRecord(state), okStates[static_cast<std::size_t>(state)]) << state;
        EXPECT_EQ(no->AnimationRecord(state), noStates[static_cast<std::size_t>(state)]) << state;
    }
    // StateCount is one past the last state, and such an index must read as no animation.
    EXPECT_EQ(ok->AnimationRecord(CButton::StateCount), "-none-");
    auto* bar = dynamic_cast<NVelLib::CSlider*>(children[3]);
    ASSERT_NE(nullptr, bar);
    // A slider has no animation record of its own here: anim= lands on its background child and
    // knob= on the normal state of its drag button.
    EXPECT_EQ(bar->Background()->AnimationRecord(), "anims/track.ani");
    EXPECT_EQ(bar->DragButton()->AnimationRecord(CButton::ST_NORMAL), "anims/knob.ani");
    EXPECT_EQ(bar->DragButton()->AnimationRecord(CButton::ST_HOVERIN), "-none-");
    EXPECT_EQ(bytes, NVelData::SavedScreenBytes(root.get()));
}

// Which keys are allowed depends on the class. A static takes anim= but not hover= or knob=, a
// button takes hover= but not knob=, and a slider takes knob= but not pressed=.
TEST(ScreenManifest, ATextFontOrAnimationOnAClassThatShowsNoneIsRefusedWithItsLine)
{
    CDrawableFactory factory;
    NVelLib::g_pDrawableFab = &factory;
    for (const char* line :
         {"  CStatic D 0 0 1 1 text=ID_A", "  CDrawable D 0 0 1 1 font=fonts/a.fnt", "  CStaticImg D 0 0 1 1 text=ID_A",
          "  CDrawable D 0 0 1 1 anim=a.ani", "  CTextBox D 0 0 1 1 anim=a.ani", "  CStatic D 0 0 1 1 hover=a.ani",
          "  CStatic D 0 0 1 1 knob=a.ani", "  CButton D 0 0 1 1 knob=a.ani", "  CSlider D 0 0 1 1 pressed=a.ani"}) {
        SCOPED_TRACE(line);
        try {
            // The drawable is the second line of the text, so the error must contain ":2: ". The
            // parser or the compiling step may be the one that throws, as both run inside the try.
            NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(std::string("CScreen S 0 0 1 1\n") + line, "m"));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(":2: "), std::string::npos) << e.what();
        }
    }
    // The factory is a local variable, so the global must let go of it before the test returns.
    NVelLib::g_pDrawableFab = nullptr;
}

TEST(ScreenManifest, FaultsNameTheirLine)
{
    const struct {
        std::string text;
        const char* where;
    } cases[] = {
        {"", "m:0"},
        {"  CScreen S 0 0 1 1", "m:1"},
        {"CScreen S 0 0 1 1\nCScreen T 0 0 1 1", "m:2"},
        {"CScreen S 0 0 1 1\n    CDrawable D 0 0 1 1", "m:2"},
        {"CScreen S 0 0 1 1\n CDrawable D 0 0 1 1", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1 1 shiny", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 -1 1", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1 1\n    CDrawable E 0 0 1 1", "m:3"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1 1 picture=pics/a.png", "m:2"},
        {"CScreen S 0 0 1 1\n  CStaticImg D 0 0 1 1 picture=", "m:2"},
        {"CScreen S 0 0 1 1\n  CStaticImg D 0 0 1 1 picture=" + std::string(256, 'a'), "m:2"},
        {"CScreen S 0 0 1 1\n  CTextBox D 0 0 1 1 text=", "m:2"},
        {"CScreen S 0 0 1 1\n  CTextBox D 0 0 1 1 text=" + std::string(256, 'a'), "m:2"},
        {"CScreen S 0 0 1 1\n  CTextBox D 0 0 1 1 font=", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1 1 tip=", "m:2"},
        {"CScreen S 0 0 1 1\n  CDrawable D 0 0 1 1 tip=" + std::string(256, 'a'), "m:2"},
        {"CScreen S 0 0 1 1\n  CTextBox D 0 0 1 1 font=" + std::string(256, 'a'), "m:2"},
        {"CScreen S 0 0 1 1\n  CStatic D 0 0 1 1 anim=", "m:2"},
        {"CScreen S 0 0 1 1\n  CButton D 0 0 1 1 pressed=" + std::string(256, 'a'), "m:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            NVelData::ParseScreenManifest(c.text, "m");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 matches at the start of the message or not at all. The added
            // colon keeps "m:2" from matching a line such as 21.
            EXPECT_EQ(0u, std::string(e.what()).rfind(std::string(c.where) + ":", 0)) << e.what();
        }
    }
    EXPECT_THROW(NVelData::ScreenFileBytes(NVelData::ParseScreenManifest("CNoSuch S 0 0 1 1", "m")),
                 std::runtime_error);
}

}  // namespace
