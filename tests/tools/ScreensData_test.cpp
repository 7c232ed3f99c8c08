/*
 * Runs the generator entries "screens", "pictures" and "fonts" over small sources written to
 * temporary folders. Good sources are followed to the output folder: either the expected file
 * exists there, or the output is mounted and the library's factory loads the screen back so that
 * its drawables can be compared with the manifest. Bad sources must end in a std::runtime_error.
 * The tests that load screens share the global g_pDrawableFab, which is set to a local factory for
 * the load and set back to null after it.
 */
#include "support/DemoDataEntry.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "Support/CAnimation.h"
#include "datagen/ScreenManifest.h"
#include "datagen/VelDataWriters.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ScreensData, EveryManifestBecomesAScreenFileTheFactoryLoads)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTestArchive output{"screens_out"};
    // The manifest's name and size make up the file name asked for below: "CScreen Harbour 0 0 800
    // 600" is loaded as Harbour_800x600.screen. The comment line and the CRLF ends must not
    // disturb the parse, and the indented line becomes the screen's one child.
    source.Write("screens/Harbour.txt",
                 "# The harbour.\r\nCScreen Harbour 0 0 800 600\r\n  CDrawable Harbour_Sea 0 0 800 600\r\n");
    // Lies beside the manifest under another extension; the last expectation of this test checks
    // that no screen came of it.
    source.Write("screens/notes.md", "not a manifest");
    // A missing entry ends the test here, before the next line would call it.
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("screens"));
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Folder().Path()});

    NVelLib::CDrawableFactory factory;
    NVelLib::g_pDrawableFab = &factory;
    ASSERT_TRUE(output.Mount());
    std::unique_ptr<NVelLib::CDrawable> screen(factory.CreateType(nullptr, "Harbour_800x600.screen", nullptr, nullptr));
    // The global points at a local of this test, so it is cleared before the assertions below,
    // which may leave the function early.
    NVelLib::g_pDrawableFab = nullptr;
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("CScreen", screen->ClassName());
    EXPECT_EQ(1u, screen->Children().size());
    EXPECT_EQ(nullptr, factory.CreateType(nullptr, "notes_800x600.screen", nullptr, nullptr));
}

TEST(ScreensData, ATextBoxTakesItsColourAndABadColourIsRefused)
{
    NTestSupport::CTempFolder source{"screens_colour_src"};
    NTestSupport::CTestArchive output{"screens_colour_out"};
    // The eight digits are AARRGGBB: FFB01818 is alpha FF, red B0, green 18, blue 18, and must
    // come back from the loaded box as 0xFFB01818.
    source.Write("screens/Ledger.txt", "CScreen Ledger 0 0 800 600\n  CTextBox Ledger_Sum 0 0 80 20 colour=FFB01818\n");
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Folder().Path()});
    NVelLib::CDrawableFactory factory;
    NVelLib::g_pDrawableFab = &factory;
    ASSERT_TRUE(output.Mount());
    std::unique_ptr<NVelLib::CDrawable> screen(factory.CreateType(nullptr, "Ledger_800x600.screen", nullptr, nullptr));
    NVelLib::g_pDrawableFab = nullptr;
    ASSERT_NE(nullptr, screen);
    // The size is asserted before front() is used, since front() of an empty container is
    // undefined.
    ASSERT_EQ(1u, screen->Children().size());
    auto* sum = dynamic_cast<NVelLib::CTextBox*>(screen->Children().front());
    ASSERT_NE(nullptr, sum);
    EXPECT_EQ(0xFFB01818u, sum->Colour(0));

    // A ground behind the text of either kind of text box; other classes have none.
    NTestSupport::CTempFolder tipSource{"screens_ground_src"};
    NTestSupport::CTestArchive tipOutput{"screens_ground_out"};
    tipSource.Write("screens/Tip.txt", "CScreen Tip 0 0 800 600\n  CTextBoxEx Tip_Box 0 0 80 20 back=F0F4E6C0\n"
                                       "  CTextBox Tip_Line 0 0 80 20 back=80102030\n");
    NTestSupport::DemoDataEntry("screens")({tipSource.Path(), tipOutput.Folder().Path()});
    ASSERT_TRUE(tipOutput.Mount());
    // The global was cleared after the first screen, so the same factory has to be set again for
    // the second load.
    NVelLib::g_pDrawableFab = &factory;
    std::unique_ptr<NVelLib::CDrawable> tip(factory.CreateType(nullptr, "Tip_800x600.screen", nullptr, nullptr));
    NVelLib::g_pDrawableFab = nullptr;
    ASSERT_NE(nullptr, tip);
    ASSERT_EQ(2u, tip->Children().size());
    // Children keep the order of the manifest: Tip_Box is the front and Tip_Line the back. The two
    // casts cover both classes that accept back=.
    auto* box = dynamic_cast<NVelLib::CTextBoxEx*>(tip->Children().front());
    auto* line = dynamic_cast<NVelLib::CTextBox*>(tip->Children().back());
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(0xF0F4E6C0u, box->BackColour());
    EXPECT_EQ(0x80102030u, line->BackColour());

    // One child line to put under a valid screen line, and a part of the message it must cause.
    struct SCase {
        const char* line;
        const char* error;
    };
    // Seven digits, nine digits and a G show that the length and the digits of a colour are both
    // checked. The next two have good digits on a class that takes no such key. The last shows
    // that back= follows the same digit rule as colour=.
    const SCase cases[] = {
        {"  CTextBox Bad_Sum 0 0 80 20 colour=FFB0181", "a colour is written as eight hex digits AARRGGBB"},
        {"  CTextBox Bad_Sum 0 0 80 20 colour=FFB018180", "a colour is written as eight hex digits AARRGGBB"},
        {"  CTextBox Bad_Sum 0 0 80 20 colour=FFB0181G", "a colour is written as eight hex digits AARRGGBB"},
        {"  CButton Bad_Sum 0 0 80 20 colour=FFB01818", "'Bad_Sum' of class CButton is no text box to colour"},
        {"  CStatic Bad_Sum 0 0 80 20 back=FFB01818", "'Bad_Sum' of class CStatic is no text box to give a ground"},
        {"  CTextBoxEx Bad_Sum 0 0 80 20 back=FFB0181", "a colour is written as eight hex digits AARRGGBB"},
    };
    for (const SCase& c : cases) {
        // Parsing and writing share one try block, so a case passes whichever of the two refuses
        // the line.
        try {
            NVelData::ScreenFileBytes(
                NVelData::ParseScreenManifest(std::string("CScreen Bad 0 0 800 600\n") + c.line, "bad"));
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.line;
        } catch (const std::runtime_error& e) {
            // Only a part of the message is compared, which leaves room for a position in front of
            // it.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// A list's scroll bar moves by its step under the buttons, the keys and the wheel; without one it
// would not move at all.
TEST(ScreensData, ASliderTakesItsStepAndABadStepIsRefused)
{
    NTestSupport::CTempFolder source{"screens_step_src"};
    NTestSupport::CTestArchive output{"screens_step_out"};
    source.Write("screens/Rows.txt", "CScreen Rows 0 0 800 600\n  CSlider Rows_Bar 0 0 24 400 step=30\n"
                                     "  CSlider Rows_Plain 30 0 24 400\n");
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Folder().Path()});
    NVelLib::CDrawableFactory factory;
    NVelLib::g_pDrawableFab = &factory;
    ASSERT_TRUE(output.Mount());
    std::unique_ptr<NVelLib::CDrawable> screen(factory.CreateType(nullptr, "Rows_800x600.screen", nullptr, nullptr));
    NVelLib::g_pDrawableFab = nullptr;
    ASSERT_NE(nullptr, screen);
    ASSERT_EQ(2u, screen->Children().size());
    auto* bar = dynamic_cast<NVelLib::CSlider*>(screen->Children().front());
    auto* plain = dynamic_cast<NVelLib::CSlider*>(screen->Children().back());
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, plain);
    // The one value step=30 must reach both directions of the slider.
    EXPECT_EQ(30, bar->ButtonIncStep());
    EXPECT_EQ(30, bar->ButtonDecStep());
    // A slider without step= is still accepted and keeps a step of 0, although writing step=0 is
    // refused below.
    EXPECT_EQ(0, plain->ButtonIncStep());

    // 0, -3 and 10000 lie outside the range and 9999 below is its accepted upper end. An empty
    // value is refused as well, and so is a step on a class that is no slider.
    for (const char* line : {"  CSlider Bad_Bar 0 0 24 400 step=0", "  CSlider Bad_Bar 0 0 24 400 step=-3",
                             "  CSlider Bad_Bar 0 0 24 400 step=10000",
                             "  CSlider Bad_Bar 0 0 24 400 step=", "  CStatic Bad_Bar 0 0 24 400 step=30"}) {
        // The parser alone must throw here; unlike in the colour test, the writer is never called.
        EXPECT_THROW(NVelData::ParseScreenManifest(std::string("CScreen Bad 0 0 800 600\n") + line, "bad"),
                     std::runtime_error)
            << line;
    }
    EXPECT_NO_THROW(
        NVelData::ParseScreenManifest("CScreen Ok 0 0 800 600\n  CSlider Ok_Bar 0 0 24 400 step=9999\n", "ok"));
}

TEST(ScreensData, AManifestFaultStopsTheGenerator)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTempFolder output{"screens_out"};
    // The screen line is valid, so the unknown class CWindmill is what must stop the run.
    source.Write("screens/Bad.txt", "CScreen Bad 0 0 800 600\r\n  CWindmill Bad_Ok 0 0 10 10\r\n");
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
}

// A name holding a NUL byte would be written whole and read back cut at it.
TEST(ScreensData, ANameHoldingANulByteIsRefused)
{
    using namespace std::string_literals;
    try {
        // The s suffix makes a std::string of the literal's full length. As a plain C string the
        // manifest would end after "Cut" and the parser would never meet the NUL.
        NVelData::ParseScreenManifest("CScreen Ok 0 0 800 600\n  CButton Cut\0Off 0 0 10 10\n"s, "nul");
        ADD_FAILURE() << "the NUL byte was taken";
    } catch (const std::runtime_error& e) {
        // The whole message is compared: "nul" is the name passed as second argument, and the 2
        // counts lines from 1.
        EXPECT_EQ(std::string(e.what()), "nul:2: a NUL byte is no part of a name, a text or a number");
    }
}

}  // namespace

namespace {

TEST(ScreensData, APictureAManifestNamesMustBeInTheData)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTempFolder output{"screens_out"};
    source.Write("screens/Sky.txt",
                 "CScreen Sky 0 0 800 600\n  CStaticImg Sky_Blue 0 0 800 200 picture=pics/sky.png\n");
    // The picture is looked for in the output folder, not in the source. The entry therefore
    // depends on pictures having been put there before it runs.
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
    // Any bytes will do: the entry accepts this text as a picture, so it checks that the file is
    // present and not that it decodes.
    output.Write("pics/sky.png", "a picture");
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()});
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "scripts" / "Sky_800x600.screen"));
}

TEST(PicturesData, EveryLineBecomesAPlainPictureAndBadLinesStopTheGenerator)
{
    NTestSupport::CTempFolder source{"pictures_src"};
    NTestSupport::CTempFolder output{"pictures_out"};
    // The comment and the empty line between the two pictures must be skipped. 2048 and 1 are
    // accepted as the first size, while 2049 and 0 are refused below.
    source.Write("pictures.txt", "# plain\r\npics/a.png 2048 1 E6D2AA\r\n\r\npics/b.png 1 1 000000\r\n");
    NTestSupport::DemoDataEntry("pictures")({source.Path(), output.Path()});
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "pics" / "a.png"));
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "pics" / "b.png"));
    // In order: a size too large, a size of zero, five colour digits, a G among the digits, no
    // colour, a word too many, and two paths that would lead out of the output folder.
    for (const char* line :
         {"pics/c.png 2049 1 E6D2AA", "pics/c.png 0 1 E6D2AA", "pics/c.png 1 1 E6D2A", "pics/c.png 1 1 E6D2AG",
          "pics/c.png 1 1", "pics/c.png 1 1 E6D2AA x", "../c.png 1 1 E6D2AA", "/c.png 1 1 E6D2AA"}) {
        // Adds the current line to failure messages, which would otherwise not tell which case of
        // the loop went wrong.
        SCOPED_TRACE(line);
        source.Write("pictures.txt", line);
        EXPECT_THROW(NTestSupport::DemoDataEntry("pictures")({source.Path(), output.Path()}), std::runtime_error);
    }
    // The refused lines that name pics/c.png must not leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(output.Path() / "pics" / "c.png"));
}

}  // namespace

namespace {

TEST(ScreensData, TheTextsAndFontsAManifestNamesMustBeInTheData)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTempFolder output{"screens_out"};
    source.Write("screens/Note.txt",
                 "CScreen Note 0 0 800 600\n  CTextBox Note_Text 0 0 300 30 text=ID_NOTE font=fonts/sans16.fnt\n");
    // The font is present and only ID_NOTE is missing from the table, so the first refusal can
    // come only from the text.
    source.Write("strings.ini", "[scripts\\Global]\nID_OTHER=Another text.\n");
    output.Write("fonts/sans16.fnt", "a font");
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
    source.Write("strings.ini", "[scripts\\Global]\nID_NOTE=A note.\n");
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()});
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "scripts" / "Note_800x600.screen"));
    // Now the text is present and the font is gone. The screen file of the good run is still in
    // the folder, so the exception alone tells that this run was refused.
    std::filesystem::remove(output.Path() / "fonts" / "sans16.fnt");
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
}

// An animation must be in the data as a file the library's animation reader takes.
TEST(ScreensData, TheAnimationsAManifestNamesMustBeInTheDataAsTheLibraryReadsThem)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTempFolder output{"screens_out"};
    source.Write("screens/Ok.txt",
                 "CScreen Ok 0 0 800 600\n  CButton Ok_Go 0 0 120 30 anim=anims/up.ani hover=anims/lit.ani\n");
    // A frame is handed over as nine parts. Only the one at index 4 is filled in here; the others
    // stay value-initialised.
    std::vector<NVelData::SAnimationPart> frame(9);
    frame[4] = {"face", 0, 0, 120, 30, NVelLib::CAnimation::FlagStretchH, NVelLib::CAnimation::FlagStretchV};
    const std::string good = NVelData::AnimationBytes(120, 30, {frame}, {{1000, 0}}, true);
    output.Write("anims/up.ani", good);
    // anims/up.ani is valid and anims/lit.ani does not exist yet, so the file named by hover= is
    // checked as well as the one named by anim=.
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
    // Half of a good file is present but cannot be read to its end. Unlike with pictures and
    // fonts, being there is not enough.
    output.Write("anims/lit.ani", good.substr(0, good.size() / 2));
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
    output.Write("anims/lit.ani", good);
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()});
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "scripts" / "Ok_800x600.screen"));
}

TEST(FontsData, EveryLineBecomesATrueTypeFontAndBadLinesStopTheGenerator)
{
    NTestSupport::CTempFolder source{"fonts_src"};
    NTestSupport::CTempFolder output{"fonts_out"};
    // The sizes 16 and 200 are accepted, while 0 and 201 are refused below.
    source.Write("fonts.txt", "# faces\nfonts/sans16.fnt DejaVuSans.ttf 16\nfonts/big.fnt DejaVuSerif-Bold.ttf 200\n");
    NTestSupport::DemoDataEntry("fonts")({source.Path(), output.Path()});
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "fonts" / "sans16.fnt"));
    // The line names the face without a folder, and the test puts no .ttf into the source. The
    // entry has to supply the face itself and place it in the output's fonts folder.
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "fonts" / "DejaVuSans.ttf"));
    EXPECT_TRUE(std::filesystem::exists(output.Path() / "fonts" / "DejaVuSerif-Bold.ttf"));
    // Besides bad sizes and word counts, the cases refuse targets outside the output folder, a
    // face given with a path, faces that are not to be had, and an extension other than .ttf.
    for (const char* line :
         {"fonts/c.fnt DejaVuSans.ttf 201", "fonts/c.fnt DejaVuSans.ttf 0", "fonts/c.fnt DejaVuSans.ttf",
          "fonts/c.fnt DejaVuSans.ttf 16 x", "../c.fnt DejaVuSans.ttf 16", "/c.fnt DejaVuSans.ttf 16",
          "fonts/c.fnt ../dejavu/DejaVuSans.ttf 16", "fonts/c.fnt Other.ttf 16", "fonts/c.fnt DejaVuNoSuchFace.ttf 16",
          "fonts/c.fnt DejaVuSans.otf 16"}) {
        SCOPED_TRACE(line);
        source.Write("fonts.txt", line);
        EXPECT_THROW(NTestSupport::DemoDataEntry("fonts")({source.Path(), output.Path()}), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(output.Path() / "fonts" / "c.fnt"));
}

}  // namespace
