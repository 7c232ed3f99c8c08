// The picture widgets drawn in the recording renderer: progress bars, the experience bar, the
// hourglass, the flag, the stretched background, the ship loading bar and the town-battle soldiers.
#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CShipLoadProgress.h"
#include "Frontend2D/Drawables/CStadtSchlachtAnim.h"
#include "Frontend2D/Drawables/CStretchBg.h"
#include "Frontend2D/Drawables/CXPBar.h"

#include "datagen/VelDataWriters.h"
#include "support/LogCapture.h"
#include "support/TestArchive.h"

#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include "Src/CTimerManager.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// Keeps the calls that begin with prefix, in the order they were recorded, and cuts each at its
// first " |". A call without that mark is kept whole, since find then returns npos. The prefix is
// matched as text, so "Blit" also takes in "BlitScaled".
std::vector<std::string> Starting(const std::vector<std::string>& calls, const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c.substr(0, c.find(" |")));
    return out;
}

// Position and size are set before Create(), so the widget is created with its final rectangle.
// The cast is unchecked and relies on T's factory returning a T; the caller ends the widget with
// Destroy().
template <class T>
T* Make(const char* name, int x, int y, int w, int h)
{
    auto* d = static_cast<T*>(T::CreateDrawableRaw(name, nullptr));
    d->SetPos(x, y);
    d->SetSize(w, h);
    d->Create();
    return d;
}

// Each test gets its own harness and mounted archive. The harness is declared first, so it is
// built before the archive and destroyed after it.
struct Pictures : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"picturewidgets"};
    void SetUp() override
    {
        archive.Write("pics/bar.png", NVelData::PngBytes(20, 8, 0xFF40A040u));
        // Each pixel records where it came from: red is the column, green the row, blue is 7
        // throughout. A sample of 0xFF0A1F07 is therefore column 10, row 31.
        std::vector<std::uint32_t> flag(64 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                flag[std::size_t(y) * 64 + std::size_t(x)] =
                    0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 7u;
        archive.Write("pics/flag64.png", NVelData::PngBytes(64, 32, flag));
        // One column too narrow for a flag; the next picture is one row too low.
        archive.Write("pics/small.png", NVelData::PngBytes(62, 32, 0xFFFF0000u));
        archive.Write("pics/low.png", NVelData::PngBytes(64, 31, 0xFFFF0000u));
        archive.Write("pages/nine.png", NVelData::PngBytes(30, 30, 0xFF806040u));
        // Each entry is x, y, width, height and name. The corner sizes differ on purpose, such as
        // 10 x 7 at the top right and 9 x 5 at the bottom left, so a layout that mixed up two
        // corners would give other rectangles.
        archive.Write("pages/nine.tex", NVelData::TexturePageBytes("pages/nine.png", 0,
                                                                   {{0, 0, 8, 6, "tl"},
                                                                    {8, 0, 4, 6, "t"},
                                                                    {12, 0, 10, 7, "tr"},
                                                                    {0, 6, 8, 4, "l"},
                                                                    {8, 6, 4, 4, "m"},
                                                                    {12, 6, 10, 4, "r"},
                                                                    {0, 10, 9, 5, "bl"},
                                                                    {8, 10, 4, 5, "b"},
                                                                    {12, 10, 11, 6, "br"}}));
        ASSERT_TRUE(archive.Mount());
        h.Frame();
        // Throws away what the first frame recorded, so tests start from an empty list.
        h.TakeCalls();
    }
    // Runs one frame and returns only the calls of that frame. Taking the calls first discards
    // whatever was recorded since the last look.
    std::vector<std::string> Frame(std::uint32_t ms = 10)
    {
        h.TakeCalls();
        h.Frame(ms);
        return h.TakeCalls();
    }
};

}  // namespace

// Up to a width of 3 the bar shows only the picture's last columns, from source x = 20 - width.
// Above that it draws width - 3 columns from the left and then the last three from x = 17. At
// width 10 that is 7 columns at 100 and the cap at 107.
TEST_F(Pictures, APictureBarDrawsItsFirstColumnsAndAThreeColumnCap)
{
    auto* bar = Make<CProgressBarEx>("Bar", 100, 100, 20, 8);
    EXPECT_TRUE(Starting(Frame(), "BlitScaled").empty());  // nothing set: nothing drawn
    ASSERT_TRUE(bar->SetPicture("pics/bar.png"));
    // A picture that cannot be loaded leaves the earlier one and its name in place.
    EXPECT_FALSE(bar->SetPicture("pics/none.png"));
    EXPECT_EQ(bar->PictureName(), "pics/bar.png");
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>> cases = {
        {0, {}},
        {1, {"BlitScaled 100 100 1 8 19 0 1 8 tex=pics/bar.png"}},
        {2, {"BlitScaled 100 100 2 8 18 0 2 8 tex=pics/bar.png"}},
        {3, {"BlitScaled 100 100 3 8 17 0 3 8 tex=pics/bar.png"}},
        {4, {"BlitScaled 100 100 1 8 0 0 1 8 tex=pics/bar.png", "BlitScaled 101 100 3 8 17 0 3 8 tex=pics/bar.png"}},
        {10, {"BlitScaled 100 100 7 8 0 0 7 8 tex=pics/bar.png", "BlitScaled 107 100 3 8 17 0 3 8 tex=pics/bar.png"}},
    };
    for (const auto& [width, draws] : cases) {
        bar->width = width;
        // Comparing whole lists also fixes the order, body before cap, and rules out extra draws.
        EXPECT_EQ(Starting(Frame(), "BlitScaled"), draws) << width;
    }
    bar->Destroy();
    h.Frame();
}

// The 13 fills are the body plus three rings of four lines each, in the order bottom, right, top,
// left. The count holds at width 0 as well.
TEST_F(Pictures, AColourBarHasThreeBevelLinesOnEachSideAtAnyWidth)
{
    auto* bar = Make<CProgressBarEx>("Bar", 10, 20, 50, 12);
    bar->colourBar = true;
    for (std::uint32_t width : {0u, 1u, 30u}) {
        bar->width = width;
        const std::vector<std::string> fills = Starting(Frame(), "FillRect");
        // Fatal, because the checks below index up to entry 12.
        ASSERT_EQ(fills.size(), 13u) << width;
        const int w = static_cast<int>(width);
        EXPECT_EQ(fills[0], "FillRect 10 20 " + std::to_string(w) + " 12 colour=FF00C800");
        EXPECT_EQ(fills[1], "FillRect 10 31 " + std::to_string(w) + " 1 colour=96000000");
        // The right line is placed from the width: at width 30 it stands at x = 39, the last
        // column of the bar.
        EXPECT_EQ(fills[2], "FillRect " + std::to_string(10 + w - 1) + " 20 1 12 colour=96000000");
        EXPECT_EQ(fills[3], "FillRect 10 20 " + std::to_string(w) + " 1 colour=7DFFFFFF");
        // The left line starts one row down and ends one row early, 10 high instead of 12, so it
        // does not blend a second time over the ends of the top and bottom lines.
        EXPECT_EQ(fills[4], "FillRect 10 21 1 10 colour=7DFFFFFF");
        // Entry 12 is the left line of the third ring. Two pixels further in on every side it
        // starts at 12, 23 and is 12 - 4 - 2 = 6 high, and its alpha is down from 7D to 4B.
        EXPECT_EQ(fills[12], "FillRect 12 23 1 6 colour=4BFFFFFF");
    }
    bar->Destroy();
    h.Frame();
}

TEST_F(Pictures, ABarWhosePartTheMapLacksIsAPlainBarOfItsColour)
{
    auto* bar = Make<CProgressBarEx>("Bar", 0, 0, 40, 10);
    // When the named part is not found, the call switches the bar to colour mode and takes the
    // given colour, without any further setting by the caller.
    bar->SetPartOrColour("no_such_part", 0xFF123456u);
    EXPECT_FALSE(bar->IsPartMode());
    EXPECT_TRUE(bar->colourBar);
    EXPECT_EQ(bar->colour, 0xFF123456u);
    bar->width = 20;
    const std::vector<std::string> fills = Starting(Frame(), "FillRect");
    ASSERT_FALSE(fills.empty());
    // The body is the first fill, ahead of the bevel lines, so entry 0 is the one that carries the
    // colour.
    EXPECT_EQ(fills[0], "FillRect 0 0 20 10 colour=FF123456");
    bar->Destroy();
    h.Frame();
}

// The shown width runs after the set width at 500 pixels a second, in both directions. 100 ms are
// worth 50 pixels, 500 ms are worth 250, and 50 + 250 reaches the 300 that was set.
TEST_F(Pictures, ASmoothBarMovesFiveHundredPixelsASecond)
{
    auto* bar = Make<CProgressBarEx>("Bar", 0, 0, 400, 10);
    bar->colourBar = true;
    bar->SetSmooth(true);
    bar->width = 300;
    Frame(10);  // the first draw starts the clock
    // The first draw has no earlier time to measure from, so its 10 ms move nothing.
    EXPECT_EQ(bar->DisplayedWidth(), 0u);
    Frame(100);
    EXPECT_EQ(bar->DisplayedWidth(), 50u);
    Frame(500);
    EXPECT_EQ(bar->DisplayedWidth(), 300u);  // never past the width
    bar->width = 299;
    Frame(1);
    EXPECT_EQ(bar->DisplayedWidth(), 300u);  // half a pixel: no step yet
    Frame(2);
    // Two more milliseconds are worth a full pixel, enough for the one step down.
    EXPECT_EQ(bar->DisplayedWidth(), 299u);
    bar->Destroy();
    h.Frame();
}

// The level moves by half the frame's milliseconds and is held at 255. From 50, five more frames
// of 100 ms pass 100, 150, 200 and 250 and then stop at 255 instead of 300, where the direction
// turns.
TEST_F(Pictures, APulseFadesBetweenInvisibleAndOpaqueOrange)
{
    auto* bar = Make<CProgressBarEx>("Bar", 0, 0, 40, 10);
    ASSERT_TRUE(bar->SetPicture("pics/bar.png"));
    bar->SetPulse(true);
    Frame(100);  // the frame clock's last frame: 100 ms, a step of 50
    EXPECT_EQ(bar->PulseLevel(), 50);
    // The level becomes the alpha of the colour: 50 is 0x32.
    EXPECT_EQ(bar->PulseColour(), 0x32FFE6CDu);
    for (int i = 0; i < 5; ++i)
        Frame(100);
    EXPECT_EQ(bar->PulseLevel(), 255);
    // Bit 0 of the state is the direction, set while the level falls; the six bits above it hold a
    // count, which stands at 1 after this turn.
    EXPECT_EQ(bar->PulseState() & 1, 1);  // falling
    EXPECT_EQ((bar->PulseState() >> 1) & 0x3F, 1);
    bar->SetPulse(false);
    EXPECT_EQ(bar->PulseColour(), 0xFFFFFFFFu);
    // The mask 0x7F covers the direction and the count together, so switching the pulse off must
    // clear both.
    EXPECT_EQ(bar->PulseState() & 0x7F, 0);
    bar->Destroy();
    h.Frame();
}

TEST_F(Pictures, ACopiedBarTakesThePictureAndValues)
{
    auto* bar = Make<CProgressBarEx>("Bar", 0, 0, 40, 10);
    ASSERT_TRUE(bar->SetPicture("pics/bar.png"));
    bar->width = 7;
    bar->offset = CPoint(2, 3);
    auto* copy = Make<CProgressBarEx>("Copy", 0, 20, 40, 10);
    // The argument is the target: bar's values go into copy.
    bar->Copy(copy);
    EXPECT_TRUE(copy->IsShown());
    EXPECT_EQ(copy->width, 7u);
    EXPECT_EQ(copy->offset, CPoint(2, 3));
    // In the order top, left, bottom, right this is the whole 20 x 8 picture, so the copy has the
    // picture and not only the numbers.
    EXPECT_EQ(copy->PictureRect(), CRect(0, 0, 8, 20));
    bar->Destroy();
    copy->Destroy();
    h.Frame();
}

// The bar's width is value / maximum of the widget's width: 100 of 400 on 200 pixels gives 50. The
// flash that follows is stepped by hand against an overridden clock.
TEST_F(Pictures, TheExperienceBarScalesAndItsFlashDipsShallowerEachTime)
{
    auto* xp = Make<CXPBar>("Xp", 0, 0, 200, 10);
    // The reported name differs from the C++ class in the case of one letter, so text that looks
    // it up must use this spelling.
    EXPECT_EQ(xp->ClassName(), "CXpBar");
    xp->SetMaximum(0);
    xp->SetValue(50);
    EXPECT_EQ(xp->BarWidth(), 0u);  // no maximum: empty
    xp->SetMaximum(400);
    xp->SetValue(100);
    EXPECT_EQ(xp->BarWidth(), 50u);
    xp->SetValue(401);
    // The stored value itself is limited to the maximum, not just the drawn width.
    EXPECT_EQ(xp->Value(), 400u);
    EXPECT_EQ(xp->BarWidth(), 200u);
    xp->SetMaximum(800);
    // A new maximum rescales the value already set: 400 of 800 is half of 200 pixels.
    EXPECT_EQ(xp->BarWidth(), 100u);

    // Flash 4: falls 255 -> 0, rises 50 -> 255, falls to 50 and ends there.
    DWORD now = 5000;
    // FlashStep() takes no time argument and reads the clock, so the override has to be in place
    // before Flash() starts and has to be moved on before each step.
    NWin32::SetTimeOverride(now);
    xp->Flash(4);
    std::vector<int> levels;
    std::vector<int> floors;
    // The limit of 100 steps turns a flash that never ends into a failure of the assertion below
    // instead of a hanging test.
    while (xp->IsFlashing() && levels.size() < 100) {
        now += 100;
        NWin32::SetTimeOverride(now);
        xp->FlashStep();
        levels.push_back(xp->Level());
        floors.push_back(xp->Floor());
    }
    ASSERT_FALSE(xp->IsFlashing());
    EXPECT_EQ(xp->FlashColour(), 0xFFFFFFFFu);
    // The first dip has to reach exactly 0, while the floor of a later dip is 50.
    EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), 0);
    EXPECT_NE(std::find(floors.begin(), floors.end(), 50), floors.end());
    // It rose again from 50 after the first dip.
    const auto firstFifty = std::find(levels.begin(), levels.end(), 50);
    ASSERT_NE(firstFifty, levels.end());
    // A rise straight after the first 50 shows that the level turned there and was not just
    // passing through on its way down.
    EXPECT_GT(*(firstFifty + 1), 50);
    xp->Destroy();
    h.Frame();
}

TEST_F(Pictures, TheHourglassFillsSquaredAndSmoothlyAtFiveUnitsASecond)
{
    auto* glass = Make<CHourglas>("Glass", 0, 0, 120, 160);
    glass->SetMaximum(100);
    const std::vector<std::pair<std::uint32_t, double>> squared = {
        {0, 0.0}, {25, 0.125}, {50, 0.25}, {51, 0.2601}, {100, 1.0}};
    for (const auto& [v, f] : squared) {
        glass->SetValue(v);
        EXPECT_NEAR(glass->Fill(), f, 1e-9) << v;
    }
    glass->SetSquaredFill(false);
    // With squaring off the same value of 50 gives the plain share.
    glass->SetValue(50);
    EXPECT_DOUBLE_EQ(glass->Fill(), 0.5);
    glass->SetMaximum(0);
    EXPECT_DOUBLE_EQ(glass->Fill(), 0.0);  // no division by a maximum of 0

    glass->SetMaximum(100);
    glass->SetValue(0);
    glass->SetSmooth(true);
    // In smooth mode setting a value only sets the target; the displayed number follows in later
    // steps.
    glass->SetValue(10);
    EXPECT_TRUE(glass->IsCatchingUp());
    EXPECT_EQ(glass->Displayed(), 0u);
    // A new value's step is timed from 0: at the clock's second since the start the next draw
    // has five units to go, and ten units at two seconds.
    Frame(1000);
    EXPECT_EQ(glass->Displayed(), 10u);
    EXPECT_FALSE(glass->IsCatchingUp());
    // Then five units a second: 0.5 units round to one.
    glass->SetValue(40);
    NWin32::SetTimeOverride(100);
    glass->Advance();
    // From 10, 100 ms at five units a second are 0.5 units, rounded up to a whole one.
    EXPECT_EQ(glass->Displayed(), 11u);
    NWin32::SetTimeOverride(1100);
    glass->Advance();
    // A further 1000 ms add five.
    EXPECT_EQ(glass->Displayed(), 16u);
    NWin32::SetTimeOverride(10000);
    glass->Advance();
    // 8900 ms would be worth more than 44 units, but the display stops at the target of 40.
    EXPECT_EQ(glass->Displayed(), 40u);
    Frame();
    glass->StartSand();
    EXPECT_TRUE(glass->IsRunning());
    glass->StopSand();
    EXPECT_FALSE(glass->IsRunning());
    glass->Destroy();
    h.Frame();
}

TEST_F(Pictures, TheFlagSamplesAOneToOnePictureIntoItsColumnTextures)
{
    std::vector<std::uint32_t> picture(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture[std::size_t(y) * 64 + std::size_t(x)] =
                0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 7u;
    // The grid has 64 cells a row and 32 rows, stored row by row, and is computed without a flag
    // object, so the textures built later can be compared with it.
    const std::vector<std::uint32_t> grid = CFlag::SampleGrid(picture.data(), 64, 32);
    auto cell = [&](int row, int col) { return grid[std::size_t(row) * 64 + std::size_t(col)]; };
    // Rows 31-22 take 64 samples: one picture pixel each up to column 62; column 63 is the
    // picture's last column.
    EXPECT_EQ(cell(31, 0), 0xFF001F07u);
    EXPECT_EQ(cell(31, 10), 0xFF0A1F07u);
    EXPECT_EQ(cell(22, 62), 0xFF3E1607u);
    // Red 3F is 63 and green 16 is 22, so this cell holds the picture pixel at column 63, row 22.
    EXPECT_EQ(cell(22, 63), 0xFF3F1607u);
    // Rows 21-11 hold 63 samples, rows 10-0 hold 62: the rightmost cells stay transparent.
    EXPECT_NE(cell(21, 62), 0u);
    // A value of 0 has alpha 0 as well and so means empty; every pixel of the picture has alpha FF
    // and cannot be confused with it.
    EXPECT_EQ(cell(21, 63), 0u);
    EXPECT_NE(cell(10, 61), 0u);
    EXPECT_EQ(cell(10, 62), 0u);
    EXPECT_EQ(cell(0, 63), 0u);

    auto* flag = Make<CFlag>("Flag", 50, 60, 64, 40);
    ASSERT_TRUE(flag->Setup("pics/flag64.png"));
    ASSERT_TRUE(flag->IsBuilt());
    ASSERT_NE(flag->Column(10), nullptr);
    EXPECT_STREQ(flag->Column(10)->Name(), "flag_pics/flag64.png__10");
    EXPECT_EQ(flag->Column(10)->Width(), 1);
    EXPECT_EQ(flag->Column(10)->Height(), 32);
    // A column texture is one pixel wide, so its entry r is the grid cell of row r in that column.
    EXPECT_EQ(flag->Column(10)->Pixels()[31], cell(31, 10));
    EXPECT_EQ(flag->Column(10)->Pixels()[0], cell(0, 10));
    EXPECT_STREQ(flag->Shadow(10)->Name(), "shadow_flag_pics/flag64.png__10");
    // The shadow is opaque black where the flag has a pixel and empty where the grid cell is, as
    // at the top of column 63.
    EXPECT_EQ(flag->Shadow(10)->Pixels()[31], 0xFF000000u);
    EXPECT_EQ(flag->Shadow(63)->Pixels()[0], 0u);

    // Column 0 never moves; columns are 32, 30 and 28 high from 0, 30 and 60 on.
    for (std::uint32_t t : {0u, 123u, 4567u})
        EXPECT_EQ(CFlag::ColumnOffset(0, t), 0);
    EXPECT_EQ(CFlag::ColumnShade(0, 0), 100);
    int most = 0;
    // Samples the wave every 7 ms over two seconds at the column farthest from the fixed one.
    // Taking the absolute value counts swings both up and down, and the peak must be exactly 5.
    for (std::uint32_t t = 0; t < 2000; t += 7)
        most = std::max(most, std::abs(CFlag::ColumnOffset(63, t)));
    EXPECT_EQ(most, 5);
    const std::vector<std::string> blits = Starting(Frame(0), "BlitScaled");
    // 64 columns, each drawn as the flag texture and then its shadow at the same place, so entry 2
    // * c belongs to column c: 60 is column 30 and 120 is column 60.
    ASSERT_EQ(blits.size(), 128u);
    EXPECT_EQ(blits[0], "BlitScaled 50 64 1 32 0 0 1 32 tex=flag_pics/flag64.png__0");
    EXPECT_EQ(blits[1], "BlitScaled 50 64 1 32 0 0 1 32 tex=shadow_flag_pics/flag64.png__0");
    // The source stays 32 rows high while the target is 30, so the column is squeezed, not
    // cropped.
    EXPECT_NE(blits[60].find(" 1 30 0 0 1 32 "), std::string::npos);
    EXPECT_NE(blits[120].find(" 1 28 0 0 1 32 "), std::string::npos);

    // Pictures below 63 x 32 are refused and leave the flag cleared.
    EXPECT_FALSE(flag->Setup("pics/small.png"));
    // The flag built above is gone after the failed call, not kept as a fallback.
    EXPECT_FALSE(flag->IsBuilt());
    EXPECT_FALSE(flag->Setup("pics/low.png"));
    EXPECT_FALSE(flag->Setup("pics/missing.png"));
    // The cleared flag stays visible as a widget but draws no column at all.
    EXPECT_TRUE(Starting(Frame(), "BlitScaled").empty());
    flag->Destroy();
    h.Frame();
}

TEST_F(Pictures, AStretchedBackgroundsFileIsRefusedAtItsHeaderOrItsCutRecord)
{
    const struct {
        const char* label;
        bool misSizedHeader;
        std::uint32_t recordBytes;
        const char* logged;  // the refusal's source and number, or null when it loads
    } cases[] = {
        {"whole", false, CStretchBg::RecordSize, nullptr},
        {"a header of the wrong size", true, CStretchBg::RecordSize, "VelDrawable(485)"},
        {"the record one byte short", false, CStretchBg::RecordSize - 1, "CStretchBg(60)"},
    };
    // Each case builds its own file, so a refused load leaves no half-read stream for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The callback writes the file's content in the order the loader reads it: the drawable
        // header, then the record.
        NTestSupport::CWidgetFile file(13, [&](NVelLib::CVelFile& f) {
            if (c.misSizedHeader)
                NTestSupport::WriteMisSizedDrawableHeader(f);
            else
                NTestSupport::WriteDrawableHeader(f, 0, 0, 40, 30);
            NVelLib::CWidgetRecord r(CStretchBg::RecordSize);
            // The record begins with its own size, and this always states the full size. In the
            // cut case only the bytes written are fewer, so the refusal comes from the data
            // running out and not from a wrong size field.
            r.U32(0, CStretchBg::RecordSize);
            f.Write(r.Data(), c.recordBytes);
        });
        // Has to exist before the load, so that a refusal's message is caught.
        const NTestSupport::CLogCapture log;
        // Null on a refusal; otherwise the pointer owns the widget and deletes it at the end of
        // the pass.
        std::unique_ptr<NVelLib::CDrawable> bg(CStretchBg::CreateDrawable("Bg", nullptr, file.in));
        EXPECT_EQ(bg != nullptr, c.logged == nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.Has(c.logged)) << log.All();
        } else {
            // A complete load must use up the file to the byte, or whatever followed it in a
            // larger file would be read from the wrong place.
            EXPECT_EQ(file.in.BytesLeft(), 0u);
        }
    }
}

TEST_F(Pictures, TheStretchedBackgroundLaysItsNinePiecesOut)
{
    auto* bg = Make<CStretchBg>("Bg", 10, 10, 100, 60);
    // Only the middle: it fills the whole drawable from (0, 0).
    bg->SetPartByName(CStretchBg::MIDDLE, "pages/nine.tex", 4);
    // With no neighbours set, the missing edges take no room, so the middle gets all 60 rows and
    // 100 columns.
    EXPECT_EQ(bg->PieceRect(CStretchBg::MIDDLE), CRect(0, 0, 60, 100));
    // The page lists its pieces in the same order as the widget numbers them, so p serves as both
    // place and index.
    for (int p = 0; p < 9; ++p)
        bg->SetPartByName(p, "pages/nine.tex", p);
    // Corners keep their size, edges stretch between them, the middle takes the larger span.
    EXPECT_EQ(bg->PieceRect(CStretchBg::TOP_LEFT), CRect(0, 0, 6, 8));
    EXPECT_EQ(bg->PieceRect(CStretchBg::TOP), CRect(0, 8, 6, 90));
    EXPECT_EQ(bg->PieceRect(CStretchBg::TOP_RIGHT), CRect(0, 90, 7, 100));
    EXPECT_EQ(bg->PieceRect(CStretchBg::LEFT), CRect(6, 0, 55, 8));
    EXPECT_EQ(bg->PieceRect(CStretchBg::MIDDLE), CRect(6, 8, 55, 90));
    EXPECT_EQ(bg->PieceRect(CStretchBg::RIGHT), CRect(7, 90, 54, 100));
    EXPECT_EQ(bg->PieceRect(CStretchBg::BOTTOM_LEFT), CRect(55, 0, 60, 9));
    EXPECT_EQ(bg->PieceRect(CStretchBg::BOTTOM), CRect(55, 9, 60, 89));
    EXPECT_EQ(bg->PieceRect(CStretchBg::BOTTOM_RIGHT), CRect(54, 89, 60, 100));
    const std::vector<std::string> blits = Starting(Frame(), "BlitScaled");
    ASSERT_EQ(blits.size(), 9u);
    EXPECT_EQ(blits[0], "BlitScaled 10 10 8 6 0 0 8 6 tex=pages/nine.png");
    // The middle's rectangle moved by the widget's position of 10, 10 gives 18, 16, and the 4 x 4
    // source is stretched to 82 x 49.
    EXPECT_EQ(blits[4], "BlitScaled 18 16 82 49 8 6 4 4 tex=pages/nine.png");
    // A size change lays every piece out again.
    bg->SetSize(50, 40);
    h.Frame();
    // Right and bottom pieces hang on the far edges: 40 - 6 = 34 and 50 - 11 = 39.
    EXPECT_EQ(bg->PieceRect(CStretchBg::BOTTOM_RIGHT), CRect(34, 39, 40, 50));
    EXPECT_EQ(bg->PieceRect(CStretchBg::TOP), CRect(0, 8, 6, 40));
    // An index of -1 clears the piece; an index outside the page throws and leaves it unset.
    bg->SetPartByName(CStretchBg::TOP, "pages/nine.tex", -1);
    EXPECT_EQ(bg->PartIndex(CStretchBg::TOP), -1);
    // The page has nine pieces, 0 to 8, so 9 is the first index outside it.
    EXPECT_THROW(bg->SetPartByName(CStretchBg::TOP, "pages/nine.tex", 9), NVelLib::CTPExceptionTexIdxOOB);
    EXPECT_EQ(bg->PartIndex(CStretchBg::TOP), -1);
    EXPECT_EQ(Starting(Frame(), "BlitScaled").size(), 8u);
    bg->Destroy();
    h.Frame();
}

// A piece given a page but index -1 is unset: it is neither laid out nor drawn, and the pieces
// beside it are drawn as before.
TEST_F(Pictures, AStretchedPieceWithAPageButIndexMinusOneIsNotDrawn)
{
    auto* bg = Make<CStretchBg>("Bg", 10, 10, 100, 60);
    // A handle to the page itself, so SetPart can be tried with a valid page and no piece, which
    // differs from clearing by name.
    const NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> page("pages/nine.tex", nullptr);
    ASSERT_TRUE(page);
    ASSERT_NO_THROW(bg->SetPart(CStretchBg::MIDDLE, page, -1));
    EXPECT_EQ(bg->PartIndex(CStretchBg::MIDDLE), -1);
    EXPECT_TRUE(Starting(Frame(), "BlitScaled").empty());
    for (int p = 0; p < 9; ++p)
        bg->SetPartByName(p, "pages/nine.tex", p);
    const std::vector<std::string> all = Starting(Frame(), "BlitScaled");
    ASSERT_EQ(all.size(), 9u);
    for (const int piece : {int(CStretchBg::TOP_LEFT), int(CStretchBg::MIDDLE), int(CStretchBg::BOTTOM_RIGHT)}) {
        // Sets all nine again, because the previous pass left one of them unset.
        for (int p = 0; p < 9; ++p)
            bg->SetPartByName(p, "pages/nine.tex", p);
        ASSERT_NO_THROW(bg->SetPart(piece, page, -1)) << piece;
        EXPECT_EQ(bg->PartIndex(piece), -1) << piece;
        std::vector<std::string> rest = all;
        // Pieces are drawn in the order of their numbers, so the expected list is the full one
        // without entry number piece. The comparison covers positions too, so the remaining pieces
        // must not move.
        rest.erase(rest.begin() + piece);
        EXPECT_EQ(Starting(Frame(), "BlitScaled"), rest) << piece;
    }
    bg->Destroy();
    h.Frame();
}

// A total of 0 or a current above the total draws nothing, not even the background. Otherwise the
// dark background comes first and the share over it. One of three on 100 pixels is 33 from the
// left; reversed, the free part is 66, so the fill starts at 20 + 66 = 86 and is 34 wide, ending
// exactly at the edge.
TEST_F(Pictures, TheShipLoadBarFillsItsShareFromEitherSide)
{
    auto* load = Make<CShipLoadProgress>("Load", 20, 30, 100, 8);
    // This widget reports the base class's name, so it cannot be told from a plain drawable by
    // that name.
    EXPECT_EQ(load->ClassName(), "CDrawable");
    const struct {
        int total, current;
        bool reversed;
        std::vector<std::string> fills;
    } cases[] = {
        {0, 0, false, {}},
        {3, 4, false, {}},
        {3, 0, false, {"FillRect 20 30 100 8 colour=A0000000", "FillRect 20 30 0 8 colour=A0C80000"}},
        {3, 1, false, {"FillRect 20 30 100 8 colour=A0000000", "FillRect 20 30 33 8 colour=A0C80000"}},
        {3, 1, true, {"FillRect 20 30 100 8 colour=A0000000", "FillRect 86 30 34 8 colour=A0C80000"}},
        {3, 3, false, {"FillRect 20 30 100 8 colour=A0000000", "FillRect 20 30 100 8 colour=A0C80000"}},
        {3, 3, true, {"FillRect 20 30 100 8 colour=A0000000", "FillRect 20 30 100 8 colour=A0C80000"}},
    };
    for (const auto& c : cases) {
        load->total = c.total;
        load->current = c.current;
        load->reversed = c.reversed;
        EXPECT_EQ(Starting(Frame(), "FillRect"), c.fills) << c.total << "/" << c.current << " " << c.reversed;
    }
    auto* copy = Make<CShipLoadProgress>("Copy", 0, 0, 10, 10);
    copy->reversed = false;
    load->reversed = true;
    load->Copy(copy);
    EXPECT_EQ(copy->total, 3);
    // Copy() carries the numbers over but leaves the target's direction alone, although the source
    // is reversed here.
    EXPECT_FALSE(copy->reversed);
    load->Destroy();
    copy->Destroy();
    h.Frame();
}

TEST_F(Pictures, TheSoldiersStepToTheLastFrameAndFadeByTheFrameTime)
{
    auto* anim = Make<CStadtSchlachtAnim>("Battle", 0, 0, 80, 80);
    EXPECT_EQ(CStadtSchlachtAnim::Frames(0, 0, 1)->last, 9);
    EXPECT_EQ(CStadtSchlachtAnim::Frames(3, 1, 6)->first, 130);
    // A first argument of 4 has no frames and gives null, so callers must check the pointer before
    // using it.
    EXPECT_EQ(CStadtSchlachtAnim::Frames(4, 0, 0), nullptr);
    int ended = 0;
    anim->AnimationEnded.connect([&] { ++ended; });
    anim->nation = 0;
    anim->kind = 1;
    anim->frame = 0;
    // The timer's period equals the frame time used below, so each frame moves the animation by
    // one step.
    anim->timer = h.client.TimerManager()->SetTimer(anim, 50, true, false, 0);
    for (int i = 0; i < 8; ++i)
        h.Frame(50);
    // Eight steps from 0 stop one short of the last frame, so the end has not been signalled yet.
    EXPECT_EQ(anim->frame, 8);
    EXPECT_EQ(ended, 0);
    h.Frame(50);
    EXPECT_EQ(anim->frame, 9);
    EXPECT_EQ(ended, 1);
    // Reaching frame 9 signals the end once and drops the timer in the same step, which is why the
    // extra frame below changes nothing.
    EXPECT_EQ(anim->timer, nullptr);
    h.Frame(50);
    EXPECT_EQ(anim->frame, 9);

    int fades = 0;
    anim->FadeEnded.connect([&] { ++fades; });
    anim->alpha = 0;
    anim->fade = CStadtSchlachtAnim::FADE_OUT;
    // Fading out from an alpha that is already 0 ends at once and still sends the signal, so a
    // listener is not left waiting.
    anim->FadeStep(10);
    EXPECT_EQ(fades, 1);
    anim->fade = CStadtSchlachtAnim::FADE_IN;
    anim->FadeStep(999);
    // A full fade takes 1000 ms: 255 * 999 / 1000 is 254.7, cut to 254, so the fade is not
    // finished and no signal is sent.
    EXPECT_EQ(anim->alpha, 254);
    // Back to 0, so that the full second is measured from the start and not from 254.
    anim->alpha = 0;
    anim->FadeStep(1000);
    EXPECT_EQ(anim->alpha, 255);
    // One signal from the fade out and one from the completed fade in; the step of 999 ms added
    // none.
    EXPECT_EQ(fades, 2);
    // With alpha 0 nothing but the base is drawn.
    anim->alpha = 0;
    EXPECT_TRUE(Starting(Frame(), "Blit").empty());
    anim->Destroy();
    h.Frame();
}
