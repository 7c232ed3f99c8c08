// The button driven by window messages through the client, on the recording engine.
#include "Drawables/CButton.h"

#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// One button at (100, 100), 80 x 30, created, its signals logged as the slots hear them.
struct ButtonOnScreen : ::testing::Test {
    // Outlives the button: TearDown deletes b before the fixture's members are destroyed.
    CVelHarness h;
    CButton* b = nullptr;
    std::vector<std::string> heard;

    void SetUp() override
    {
        b = static_cast<CButton*>(CButton::CreateDrawableRaw("B", nullptr));
        b->SetPos(100, 100);
        b->SetSize(80, 30);
        b->Create();
        b->sig_clicked.connect([this] { heard.push_back("clicked"); });
        b->sig_rclicked.connect([this] { heard.push_back("rclicked"); });
        b->sig_toggled.connect([this](bool on) { heard.push_back(on ? "toggled 1" : "toggled 0"); });
        b->sig_pressed.connect([this] { heard.push_back("pressed"); });
        b->sig_rpressed.connect([this] { heard.push_back("rpressed"); });
        b->sig_entered.connect([this] { heard.push_back("entered"); });
        h.Frame();
    }
    void TearDown() override { delete b; }
    // Hands over what was heard and leaves the log empty, so each check sees only the signals
    // since the one before. A call whose result is dropped simply clears the log.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
};

}  // namespace

TEST_F(ButtonOnScreen, PushButtonPressesAndClicksInOrder)
{
    // (120, 110) lies inside the button, which covers x from 100 to 180 and y from 100 to 130.
    h.Move(120, 110);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"entered"}));
    EXPECT_EQ(b->State(), CButton::ST_HOVER);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 110));
    EXPECT_EQ(b->State(), CButton::ST_PRESSED);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(120, 110));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"pressed", "clicked"}));
    // The mouse is still over the button, so it returns to hover and not to normal.
    EXPECT_EQ(b->State(), CButton::ST_HOVER);

    h.Message(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 110));
    h.Message(WM_RBUTTONUP, 0, MAKELPARAM(120, 110));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"rpressed", "rclicked"}));

    // A release outside emits nothing; leaving is the leave's matter.
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 110));
    h.Move(400, 400);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(400, 400));
    // Neither a click nor a second "entered": the pointer was already inside when the button was
    // pressed.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"pressed"}));
    EXPECT_EQ(b->State(), CButton::ST_NORMAL);
}

TEST_F(ButtonOnScreen, ToggleReportsTheNewStateBeforeTheClick)
{
    b->ButtonType(1);
    h.Move(120, 110);
    h.LeftClick();
    // The toggle comes before the click, so a slot of sig_clicked that asks Checked() already gets
    // the new value.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"entered", "pressed", "toggled 1", "clicked"}));
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(b->State(), CButton::ST_PRESSED);
    // Checked, it stays pressed while hovered and after the mouse leaves.
    h.Move(400, 400);
    EXPECT_EQ(b->State(), CButton::ST_PRESSED);
    h.Move(120, 110);
    h.LeftClick();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"entered", "pressed", "toggled 0", "clicked"}));
    EXPECT_FALSE(b->Checked());
    // Unchecking leaves the normal state even with the mouse inside, whereas a push button goes
    // back to hover after its click.
    EXPECT_EQ(b->State(), CButton::ST_NORMAL);
    // A push button cannot be checked.
    b->ButtonType(0);
    // The return value reports the refusal, and the next line shows that the state did not change.
    EXPECT_FALSE(b->Checked(true));
    EXPECT_FALSE(b->Checked());
}

TEST_F(ButtonOnScreen, HeldButtonRepeatsAfterTheDelayThenAtTheRate)
{
    b->Repeat(true);
    h.Move(120, 110);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 110));
    // Clears "entered" and "pressed", so that only the repeat's own clicks are counted below.
    Heard();
    // The first repeat is due 1000 ms after the press: 999 ms must give nothing, and one more
    // millisecond gives the click.
    h.Frame(999);
    EXPECT_TRUE(Heard().empty());
    h.Frame(1);  // 1000 ms after the press
    EXPECT_EQ(Heard(), (std::vector<std::string>{"clicked"}));
    // From then on a click is due every 200 ms, so 199 is tested as too early and the next one as
    // in time, at 1200 ms after the press. The following frame takes it to 1400.
    h.Frame(199);
    EXPECT_TRUE(Heard().empty());
    h.Frame(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"clicked"}));
    h.Frame(200);
    EXPECT_EQ(Heard().size(), 1u);
    // Outside the repeat pauses; back inside it goes on.
    h.Move(400, 400);
    // A pause of five repeat periods outside gives no click, and none of them is made up after the
    // return: the 200 ms below bring just one.
    h.Frame(1000);
    EXPECT_TRUE(Heard().empty());
    h.Move(120, 110);
    // Drops the signals of coming back inside.
    Heard();
    h.Frame(200);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"clicked"}));
    // The release inside adds one click and ends the repeat.
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(120, 110));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"clicked"}));
    // If the timer outlived the release, the button would go on clicking with no mouse button
    // down.
    EXPECT_FALSE(b->HasRepeatTimer());
    h.Frame(1000);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ButtonOnScreen, DisabledShowsStateZeroAndEnablingRestoresHoverAsNormal)
{
    h.Move(120, 110);
    EXPECT_EQ(b->State(), CButton::ST_HOVER);
    b->Enable(false);
    EXPECT_EQ(b->State(), CButton::ST_DISABLED);
    b->Enable(true);
    // Normal although the mouse has not moved away; hover is not worked out again when the button
    // is enabled.
    EXPECT_EQ(b->State(), CButton::ST_NORMAL);
    b->Repeat(true);
    // One pixel is enough to let the enabled button see the mouse again before the press.
    h.Move(121, 110);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(121, 110));
    EXPECT_TRUE(b->HasRepeatTimer());
    b->Enable(false);
    // Disabling a button while it is held must stop the repeat, or a disabled button would go on
    // clicking.
    EXPECT_FALSE(b->HasRepeatTimer());
}

// A slot of each signal deletes the button inside the emission.
TEST(Button, ASlotMayDeleteItsButtonInsideEverySignal)
{
    enum Which { CLICKED, RCLICKED, TOGGLED, PRESSED, RPRESSED, ENTERED, REPEAT };
    // Runs through the enumerators as integers, so REPEAT must stay the last one; the trace prints
    // the number.
    for (int which = CLICKED; which <= REPEAT; ++which) {
        SCOPED_TRACE(which);
        // A new harness for each signal, so nothing left by one deletion can reach the next round.
        CVelHarness h;
        auto* b = static_cast<CButton*>(CButton::CreateDrawableRaw("B", nullptr));
        b->SetPos(0, 0);
        b->SetSize(50, 50);
        b->Create();
        h.Frame();
        bool deleted = false;
        // The flag is set before the delete, so a slot that is called again does not delete the
        // button twice.
        auto kill = [&] {
            if (!deleted) {
                deleted = true;
                delete b;
            }
        };
        switch (which) {
        case CLICKED:
        // The repeat uses the same signal as a click, but there the emission starts from the timer
        // and not from a mouse message.
        case REPEAT:
            b->sig_clicked.connect(kill);
            break;
        case RCLICKED:
            b->sig_rclicked.connect(kill);
            break;
        case TOGGLED:
            // Only a button of type 1 emits the toggle signal.
            b->ButtonType(1);
            b->sig_toggled.connect([&](bool) { kill(); });
            break;
        case PRESSED:
            b->sig_pressed.connect(kill);
            break;
        case RPRESSED:
            b->sig_rpressed.connect(kill);
            break;
        case ENTERED:
            b->sig_entered.connect(kill);
            break;
        }
        // A second slot after the deleting one must not run on a dead button.
        if (which == REPEAT)
            b->Repeat(true);
        // For ENTERED the button is already gone after this move, and the click below falls on an
        // empty screen.
        h.Move(10, 10);
        if (which == RCLICKED || which == RPRESSED) {
            h.Message(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
            h.Message(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
        } else if (which == REPEAT) {
            h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            // Reaches the 1000 ms delay of the first repeat while the button is held.
            h.Frame(1000);
        } else {
            h.LeftClick();
        }
        // Drawing, hovering, clicking and waiting past the repeat delay would each touch the
        // button if the client still kept a pointer or a timer for it.
        h.Frame();
        h.Move(300, 300);
        h.LeftClick();
        h.Frame(2000);
        EXPECT_TRUE(deleted);
        // Only for a failed round: it frees the button that no slot deleted.
        if (!deleted)
            delete b;
    }
}

namespace {

// A button record in the form of the file version, filled by field offsets of that form.
void WriteButtonRecord(CVelFile& f)
{
    const std::uint32_t v = f.Version().value;
    const bool form1 = v <= 2;
    // Versions 1 and 2 have 2132 bytes, version 3 has 3156 and later ones 3168. The first step is
    // 1024 bytes for four text keys of 256 bytes each, the second is 12 bytes at the end.
    CWidgetRecord r(form1 ? 2132 : v == 3 ? 3156 : 3168);
    // The keys lie before all these fields, so each offset is 1024 higher in the later forms, such
    // as 32 and 1056 for the colours.
    const std::size_t colours = form1 ? 32 : 1056, shadow = form1 ? 52 : 1076, font = form1 ? 56 : 1080,
                      anims = form1 ? 312 : 1336, type = form1 ? 2104 : 3128;
    r.I32(8, 3);
    r.I32(12, -2);
    // No text in state 0 (form 1: any negative id), texts 1001 to 1003 in states 1 to 3.
    r.I32(16, form1 ? -5 : -1);
    // The four text numbers take the bytes from 16 to 32, where form 1 continues with the colours
    // and the later forms with the keys.
    for (int i = 1; i < 4; ++i)
        r.I32(16 + 4 * i, 1000 + i);
    if (!form1)
        for (int i = 0; i < 4; ++i)
            r.Text(32 + 256 * i, "KEY_" + std::to_string(i));
    // Five colours of 4 bytes end exactly at the shadow colour: 32 + 20 = 52, or 1056 + 20 = 1076.
    // Each has its own last digit, so a shifted read shows up.
    for (int i = 0; i < 5; ++i)
        r.U32(colours + 4 * i, 0xff101010u + static_cast<std::uint32_t>(i));
    r.U32(shadow, 0xff202020u);
    r.Text(font, "fonts/missing.fnt");
    // Seven names of 256 bytes fill the space up to the type field: 312 + 1792 = 2104, or 1336 +
    // 1792 = 3128.
    for (int i = 0; i < 7; ++i)
        r.Text(anims + 256 * i, "-none-");
    // Six integers in a row, read back by the test below as button type, horizontal and vertical
    // alignment, shadow type, shadow size and flags.
    r.I32(type, 1);
    r.I32(type + 4, 0);
    r.I32(type + 8, 2);
    r.I32(type + 12, 2);
    r.I32(type + 16, 4);
    r.I32(type + 20, 1);
    // The pressed text offset exists from version 4 on. A version 3 record ends at 3156, so these
    // writes would fall behind its end.
    if (!form1 && v != 3) {
        r.I32(3156, 1);
        r.I32(3160, 1);
    }
    f.Write(r.Data(), r.Size());
}

}  // namespace

TEST(Button, RecordsOfEveryFormLoadAndSaveBackInTheNewestForm)
{
    struct Case {
        const char* label;
        std::uint32_t version;
        // The pressed text offset expected after loading; the forms without that field give the
        // default point.
        CPoint pressed;
    };
    for (const Case& c : {Case{"form 1 (v1)", 1, {}}, Case{"form 1 (v2)", 2, {}}, Case{"form 2 (v3)", 3, {}},
                          Case{"form 3 (v4)", 4, {1, 1}}, Case{"form 3 (v14)", 14, {1, 1}}}) {
        SCOPED_TRACE(c.label);
        CVelHarness h;
        // Declared outside the block so that the button outlives the file it was read from.
        std::unique_ptr<CDrawable> loaded;
        {
            CWidgetFile file(c.version, [](CVelFile& f) {
                WriteDrawableHeader(f, 5, 6, 70, 20);
                WriteButtonRecord(f);
            });
            loaded.reset(CButton::CreateDrawable("B", nullptr, file.in));
            ASSERT_NE(loaded, nullptr);
            // Each form has its own length, and the reader must take exactly that many bytes.
            EXPECT_EQ(file.in.BytesLeft(), 0u);
        }
        auto* b = static_cast<CButton*>(loaded.get());
        EXPECT_TRUE(b->IsInitialized());
        EXPECT_EQ(b->TextOffset(), CPoint(3, -2));
        EXPECT_EQ(b->TextColour(0), 0xff101010u);
        EXPECT_EQ(b->TextColour(4), 0xff101014u);
        EXPECT_EQ(b->ShadowColour(), 0xff202020u);
        EXPECT_EQ(b->ButtonType(), 1);
        EXPECT_EQ(b->HAlign(), 0);
        EXPECT_EQ(b->VAlign(), 2);
        EXPECT_EQ(b->ShadowType(), 2);
        EXPECT_EQ(b->ShadowSize(), 4);
        EXPECT_TRUE(b->Flags() & CButton::BF_OVERLAY);
        EXPECT_EQ(b->PressedTextOffset(), c.pressed);

        // Saved, it is the 3168-byte form; read back it gives the same button.
        std::unique_ptr<CDrawable> again;
        {
            CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(b->SaveProperties(f)); });
            // 3472 bytes whatever the version loaded, as saving uses only the newest form; a
            // version 1 record grows from 2132 to 3168 bytes.
            EXPECT_EQ(file.in.BytesLeft(), 304u + 3168u);
            again.reset(CButton::CreateDrawable("B2", nullptr, file.in));
            ASSERT_NE(again, nullptr);
        }
        auto* b2 = static_cast<CButton*>(again.get());
        EXPECT_EQ(b2->TextOffset(), b->TextOffset());
        EXPECT_EQ(b2->TextColour(3), b->TextColour(3));
        EXPECT_EQ(b2->ShadowColour(), b->ShadowColour());
        EXPECT_EQ(b2->ButtonType(), 1);
        EXPECT_EQ(b2->VAlign(), 2);
        EXPECT_EQ(b2->ShadowSize(), 4);
        EXPECT_EQ(b2->PressedTextOffset(), c.pressed);
        EXPECT_EQ(b2->Rect(), CRect(0, 0, 20, 70));
        // The record's texts and font name are written back (a form-1 record has no keys).
        const bool form1 = c.version <= 2;
        for (int i = 0; i < 4; ++i) {
            // A form 1 record has no keys, so the button puts ID_NONE in their place. Its -5 in
            // state 0 comes back as -1, so a negative number is not kept as it was read.
            const NVelLib::SRecordText want{form1 ? "ID_NONE" : "KEY_" + std::to_string(i), i == 0 ? -1 : 1000 + i};
            EXPECT_EQ(b2->TextRecord(i), want) << i;
        }
        // No such font is supplied with the file. The name must survive the failed font, or saving
        // would lose it from the record.
        EXPECT_EQ(b2->FontRecord(), "fonts/missing.fnt");
    }
}

TEST(Button, NegativeShadowSizeKeepsTheSizeAndAShortFileFailsTheLoad)
{
    CVelHarness h;
    CWidgetFile file(14, [](CVelFile& f) {
        WriteDrawableHeader(f, 0, 0, 10, 10);
        CWidgetRecord r(3168);
        // Offset 3144 is the shadow size, 16 bytes after the type field at 3128.
        r.I32(3144, -1);
        f.Write(r.Data(), r.Size());
        WriteDrawableHeader(f, 0, 0, 10, 10);
        f.Write(r.Data(), 100);  // breaks off inside the record
    });
    // Made directly and not through CreateDrawable, so that it can be given a shadow size before
    // it loads.
    CButton b("B", nullptr, CDrawable::ID_NONE);
    b.ShadowSize(3);
    // Reads the first header and record and leaves the file at the second pair, which the
    // CreateDrawable call below then takes.
    EXPECT_TRUE(b.LoadProperties(file.in));
    EXPECT_EQ(b.ShadowSize(), 3);
    // The header is complete but only 100 of the 3168 record bytes follow, so no button may be
    // returned.
    EXPECT_EQ(CButton::CreateDrawable("C", nullptr, file.in), nullptr);
}

namespace {

// A 70 x 20 button at (5, 6) with the small font, the alignments, shadow type and size given,
// text offset (3, -2) and text colours 0xff101010 + state.
std::unique_ptr<CButton> TextButton(int hAlign, int vAlign, int shadowType, int shadowSize)
{
    // Needed only while the button loads; the button is used after this file is gone.
    CWidgetFile file(
        14,
        [=](CVelFile& f) {
            WriteDrawableHeader(f, 5, 6, 70, 20);
            CWidgetRecord r(3168);
            r.I32(8, 3);
            r.I32(12, -2);
            // All four states start without a text number, so the tests set the text themselves.
            for (int i = 0; i < 4; ++i)
                r.I32(16 + 4 * i, -1);
            for (int i = 0; i < 5; ++i)
                r.U32(1056 + 4 * i, 0xff101010u + static_cast<std::uint32_t>(i));
            r.U32(1076, 0xff202020u);
            r.Text(1080, "fonts/small.fnt");
            for (int i = 0; i < 7; ++i)
                r.Text(1336 + 256 * i, "-none-");
            r.I32(3128 + 4, hAlign);
            r.I32(3128 + 8, vAlign);
            r.I32(3128 + 12, shadowType);
            r.I32(3128 + 16, shadowSize);
            f.Write(r.Data(), r.Size());
        },
        SmallFontFiles());
    std::unique_ptr<CButton> b(static_cast<CButton*>(CButton::CreateDrawable("B", nullptr, file.in)));
    // This check only records the failure, and a null pointer can still be returned. A caller
    // should test the result before it uses it.
    EXPECT_NE(b, nullptr);
    return b;
}

}  // namespace

TEST(Button, TheStatesTextIsLaidOutByTheAlignmentsAndDrawnAtTheOffset)
{
    struct Case {
        int h, v;
        int x, y;  // laid-out position inside the button
    };
    // "Go" is 4 x 2 in a 70 x 20 button; the font's top is its ascent 2, its bottom its descent 0.
    for (const Case& c : {Case{0, 0, 0, 11}, Case{1, 1, 66, 2}, Case{2, 2, 33, 20}, Case{3, 3, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.h) + "/" + std::to_string(c.v));
        CVelHarness h;
        std::unique_ptr<CButton> b = TextButton(c.h, c.v, 0, 0);
        ASSERT_NE(b, nullptr);
        // Without a loaded font no text would be drawn, and the position check would fail for the
        // wrong reason.
        ASSERT_TRUE(b->Flags() & CButton::BF_FONT);
        b->Text(u"Go");
        b->Create();
        // Button position plus text offset plus laid-out position: for 2/2 that is 5 + 3 + 33 = 41
        // and 6 - 2 + 20 = 24. The colour is entry 1, that of the normal state.
        const std::string want = std::to_string(5 + 3 + c.x) + " " + std::to_string(6 - 2 + c.y) + " FF101011";
        EXPECT_EQ(TextCalls(h), std::vector<std::string>{want});
    }
}

TEST(Button, OutlineAndDropShadowDrawTheShadowColourFirst)
{
    CVelHarness h;
    // Shadow type 1 is the outline. It lies one pixel around the text even though the shadow size
    // is 0.
    std::unique_ptr<CButton> outline = TextButton(0, 1, 1, 0);
    outline->Text(u"Go");
    outline->Create();
    // At (8, 6) inside the display: the eight outline places, then the text.
    EXPECT_EQ(TextCalls(h),
              (std::vector<std::string>{"8 5 FF202020", "9 5 FF202020", "9 6 FF202020", "9 7 FF202020", "8 7 FF202020",
                                        "7 7 FF202020", "7 6 FF202020", "7 5 FF202020", "8 6 FF101011"}));
    // Removes the first button, or its text would appear among the calls of the second.
    outline.reset();

    // Type 2 with size 3 draws three copies down to the right, the farthest first: (8, 6) plus 3,
    // 2 and 1. The text comes last and lies on top of them.
    std::unique_ptr<CButton> drop = TextButton(0, 1, 2, 3);
    drop->Text(u"Go");
    drop->Create();
    EXPECT_EQ(TextCalls(h),
              (std::vector<std::string>{"11 9 FF202020", "10 8 FF202020", "9 7 FF202020", "8 6 FF101011"}));
    // Pressed adds the pressed text offset; an empty text or text drawing off draws nothing.
    drop->PressedTextOffset(CPoint(1, 1));
    drop->State(CButton::ST_PRESSED);
    // (8, 6) moved by (1, 1), in colour entry 2 of the pressed state. The last call is taken
    // because the shadow copies come before the text.
    EXPECT_EQ(TextCalls(h).back(), "9 7 FF101012");
    drop->DrawText(false);
    // The shadow must vanish together with the text.
    EXPECT_TRUE(TextCalls(h).empty());
    // Switched on again, as otherwise the empty text would prove nothing.
    drop->DrawText(true);
    drop->Text(u"");
    EXPECT_TRUE(TextCalls(h).empty());
}
