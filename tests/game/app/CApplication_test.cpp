// The application object's floating-point traps: faults of the game's arithmetic end in the
// exception library's exception (and so in the program's crash path), the other exceptions stay
// masked, and the guard around outside libraries masks them all for its lifetime. The program
// file's version information, the start-up's run-time check handler, and the background picture
// painted when the window's background is erased.
#include "app/CApplication.h"
#include "app/CCursorPictures.h"
#include "app/Entry.h"
#include "services/CVersionInfo.h"

#include "OrvaneArchive.h"
#include "OrvaneException.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "Win32Float.h"
#include "Win32Version.h"
#include "Win32Window.h"
#include "datagen/VelDataWriters.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// In the control word a set bit masks its exception and a cleared bit lets it trap, so the tests
// below expect `_MCW_EM & ~kTrapped`. Underflow, inexact and denormal operands are left out of
// this set.
constexpr unsigned kTrapped = _EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW;

// Keeps the test program's control word around each test.
class FloatTraps : public ::testing::Test {
protected:
    // A change mask of 0 alters nothing, so this call just reads the current word.
    void SetUp() override { m_saved = _controlfp(0, 0); }
    void TearDown() override
    {
        // Flags raised by the test body are cleared before the saved mask returns, so the next
        // test does not start with them.
        _clearfp();
        // The mask argument limits the write to the exception bits; rounding and precision stay as
        // they are.
        _controlfp(m_saved, _MCW_EM);
    }

    // Runs the operation with the traps as the application sets them; answers the exception's
    // text, empty when nothing was thrown.
    static std::string Fault(const std::function<double()>& op)
    {
        CApplication application;  // the traps are unmasked again: a fault's handler masks them
        try {
            // Storing into a volatile makes the result count as used, so the operation is really
            // carried out inside the try block.
            volatile double result = op();
            (void)result;
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetCode(), 0);
            return e.GetText();
        }
        // The empty string stands for "no fault", which the case tables rely on when they give ""
        // as the expected text.
        return {};
    }

private:
    unsigned m_saved = 0;
};

// These operands are volatile so that the compiler cannot work the results out while building; the
// division or product has to run on the processor with the traps set.
volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile double g_large = DBL_MAX;
// The smallest normal double is 2^-1022. Divided by 2^60 it gives 2^-1082, below the smallest
// subnormal 2^-1074, so the result underflows to 0 and is inexact, and both of those exceptions
// must stay masked.
volatile double g_small = DBL_MIN;

}  // namespace

TEST_F(FloatTraps, TheApplicationUnmasksInvalidZeroDivideAndOverflowAndKeepsTheRest)
{
    // Everything is masked first, so the three cleared bits seen afterwards can come only from the
    // constructor.
    _controlfp(_MCW_EM, _MCW_EM);
    {
        CApplication application;
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped);
    }
    // An exception unmasked before stays unmasked.
    _controlfp(_MCW_EM & ~_EM_UNDERFLOW, _MCW_EM);
    {
        CApplication application;
        // Four bits are expected to be clear here: the three trapped ones and the underflow bit
        // cleared above. A constructor that wrote a fixed mask instead of clearing its own bits
        // would fail this.
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped & ~_EM_UNDERFLOW);
    }
}

TEST_F(FloatTraps, FaultsOfTheArithmeticThrowTheExceptionLibrarysException)
{
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    struct Case {
        const char* label;
        // The arithmetic is kept as a function so that it runs inside Fault, after the traps are
        // set, and not while the table is being built.
        std::function<double()> op;
        const char* text;  // empty: runs on without a fault
    };
    const Case cases[] = {
        {"0 / 0", [] { return g_zero / g_zero; }, "Floating-point exception: invalid operation"},
        {"root of -1", [] { return std::sqrt(-g_one); }, "Floating-point exception: invalid operation"},
        {"1 / 0", [] { return g_one / g_zero; }, "Floating-point exception: division by zero"},
        {"largest x 2", [] { return g_large * 2.0; }, "Floating-point exception: overflow"},
        {"largest x 1", [] { return g_large * 1.0; }, ""},
        {"smallest / 2^60 (underflow)", [] { return g_small / 1152921504606846976.0; }, ""},
        {"1 / 3 (inexact)", [] { return g_one / 3.0; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Fault(c.op), c.text);
    }
}

TEST_F(FloatTraps, TheGuardMasksEverythingAndRestoresTheTrapsWithoutLeftoverFlags)
{
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    CApplication application;
    {
        // The inner block sets the guard's lifetime: its destructor must have run before the
        // checks that follow the closing brace.
        NWin32::CMaskedFloatTraps masked;
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM);
        // With invalid operation masked, 0 / 0 gives a quiet NaN and execution goes on; without
        // the guard the same line would throw.
        volatile double nan = g_zero / g_zero;
        EXPECT_TRUE(std::isnan(nan));
    }
    EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped);
    // _clearfp returns the status as it was before clearing, so 0 means no flag was pending.
    EXPECT_EQ(_clearfp(), 0u);  // the guard's NaN left no raised flag behind
    EXPECT_EQ(Fault([] { return g_zero / g_zero; }), "Floating-point exception: invalid operation");
}

TEST(VersionInfo, TheProgramFilesBlockGivesItsTranslationAndTexts)
{
    // The version block has to be registered before Load; the next test shows Load failing once
    // the block is empty.
    RegisterProgramVersion();
    char file[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(nullptr, file, MAX_PATH), 0u);
    char tiny[4] = {};
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 0u);  // does not fit

    CVersionInfo info;
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.QueryString("FileVersion"), "");
    ASSERT_TRUE(info.Load(file));
    // The high word 0x0409 is the language and the low word 0x04E4 the code page, 1252. The same
    // eight hex digits name the string table in a key such as
    // \StringFileInfo\040904e4\FileVersion.
    EXPECT_EQ(info.Translation(), 0x040904E4u);
    EXPECT_EQ(info.QueryString("FileVersion"), "1.0");
    // The standard spelling is ProductName; asking in lower case must still find it, so names are
    // matched without regard to case.
    EXPECT_EQ(info.QueryString("productname"), "Tidemark 2");
    EXPECT_EQ(info.QueryString("FileVersion", 0x040904E4u), "1.0");
    // An explicit translation is taken literally: there is no falling back to the one the block
    // declares.
    EXPECT_EQ(info.QueryString("FileVersion", 0x04070000u), "");  // another translation
    EXPECT_EQ(info.QueryString("Comments"), "");
    // After Free the record must answer as a freshly made one does: empty, translation 0, and an
    // empty text for a query.
    info.Free();
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.Translation(), 0u);
    EXPECT_EQ(info.QueryString("FileVersion"), "");
}

TEST(VersionInfo, AFileWithoutABlockOrABlockWithoutATranslationLeavesTheRecordEmpty)
{
    RegisterProgramVersion();
    char file[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(nullptr, file, MAX_PATH), 0u);
    CVersionInfo info;
    // The record is filled first, so that being empty after the next call shows a failed Load
    // dropping the earlier contents.
    ASSERT_TRUE(info.Load(file));
    EXPECT_FALSE(info.Load("/bin/sh"));  // not the program: no block
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_FALSE(info.Load(nullptr));

    // This block has a version text but no Translation entry. Load must refuse it and leave
    // nothing to query, although the text itself is present.
    NWin32::SetProgramVersionBlock(NWin32::MakeVersionBlock({{"\\StringFileInfo\\040904e4\\FileVersion", "2.0"}}));
    EXPECT_FALSE(info.Load(file));
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.QueryString("FileVersion"), "");
    // A translation too short for its two words.
    NWin32::SetProgramVersionBlock(NWin32::MakeVersionBlock({{"\\VarFileInfo\\Translation", "abc"}}));
    EXPECT_FALSE(info.Load(file));
    NWin32::SetProgramVersionBlock({});
    EXPECT_FALSE(info.Load(file));
    // The version block is shared by the whole program, so it is registered again for later tests.
    // The Load after it also shows that a record can be filled again after failures.
    RegisterProgramVersion();
    EXPECT_TRUE(info.Load(file));
}

TEST(RunTimeChecks, AFailedCheckThrowsItsDescriptionLineFileAndModule)
{
    const _RTC_error_fn previous = _RTC_SetErrorFunc(RunTimeCheckFailed);
    // Setting a handler returns the one it replaces, so putting the previous handler back also
    // yields the one just installed. The runtime is thus as it was before any assertion can end
    // the test.
    const _RTC_error_fn installed = _RTC_SetErrorFunc(previous);
    ASSERT_EQ(installed, &RunTimeCheckFailed);
    struct Case {
        int check;
        const char* file;
        int line;
        const char* module;
        const char* text;
    };
    // The text has four lines: description, line, file and module, where a null file or module
    // becomes "Unknown". _RTC_NumErrors() is one past the last valid check number, so the third
    // case must get the fallback description.
    const Case cases[] = {
        {2, "ship.cpp", 42, "Tidemark2", "Stack memory corruption\nLine #42\nFile:ship.cpp\nModule:Tidemark2"},
        {3, nullptr, 7, nullptr, "Local variable used before initialization\nLine #7\nFile:Unknown\nModule:Unknown"},
        {_RTC_NumErrors(), "a.cpp", 1, "m", "Unknown run-time check\nLine #1\nFile:a.cpp\nModule:m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            installed(c.check, c.file, c.line, c.module, "%s", "");
            // Reached only if the handler returns, which would let the program run on after a
            // failed check.
            ADD_FAILURE() << "no exception";
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_EQ(e.GetText(), c.text);
        }
    }
}

namespace {

using Pixels = std::vector<std::uint32_t>;

// Pixels are given row by row from the top and must number width x height; nothing here checks
// that.
NWin32::Picture PictureOf(int width, int height, Pixels pixels)
{
    NWin32::Picture p;
    p.width = width;
    p.height = height;
    p.pixels = std::move(pixels);
    return p;
}

// A picture of w x h whose pixels are their own index, opaque.
Pixels Counting(int w, int h)
{
    Pixels p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Pixel 1 becomes 0xFF010203 and pixel 2 0xFF020406. The three colour bytes differ, so swapped
    // channels or misplaced rows show up in a comparison; the mask keeps large indices out of the
    // opaque top byte.
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u & 0xFFFFFFu);
    return p;
}

}  // namespace

TEST(BackgroundPicture, StretchingTakesThePixelUnderEachCentre)
{
    const std::uint32_t a = 0xFF000001u, b = 0xFF000002u, c = 0xFF000003u, d = 0xFF000004u;
    struct Case {
        const char* label;
        NWin32::Picture from;
        int width, height;
        Pixels expected;
    };
    // The source column is (x + 0.5) * from / to, rounded down. From 4 to 2, x = 0 gives 1.0 and x
    // = 1 gives 3.0, hence b and d: a centre on the border of two pixels takes the right one. From
    // 3 to 1 the centre is 1.5, hence b.
    const Case cases[] = {
        {"2 x 1 doubled", PictureOf(2, 1, {a, b}), 4, 1, {a, a, b, b}},
        {"4 x 1 halved", PictureOf(4, 1, {a, b, c, d}), 2, 1, {b, d}},
        {"3 x 1 to one pixel", PictureOf(3, 1, {a, b, c}), 1, 1, {b}},
        {"1 x 2 to 2 x 4", PictureOf(1, 2, {a, c}), 2, 4, {a, a, a, a, c, c, c, c}},
        {"same size", PictureOf(2, 2, {a, b, c, d}), 2, 2, {a, b, c, d}},
        {"width 0", PictureOf(2, 2, {a, b, c, d}), 0, 2, {}},
        {"height 0", PictureOf(2, 2, {a, b, c, d}), 2, 0, {}},
        {"no picture", NWin32::Picture(), 2, 2, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        const NWin32::Picture out = NWin32::StretchPicture(k.from, k.width, k.height);
        EXPECT_EQ(out.pixels, k.expected);
        // An empty result must have both sides 0, even where one of the requested sides was not.
        EXPECT_EQ(out.width, k.expected.empty() ? 0 : k.width);
        EXPECT_EQ(out.height, k.expected.empty() ? 0 : k.height);
    }
}

// The fixture matters here although no fault is tested: constructing CApplication changes the
// control word, and TearDown puts it back.
TEST_F(FloatTraps, TheBackgroundIsTheNamedBitmapElseTheProgramsOwnAndNoneWithoutAName)
{
    NTestSupport::CTempFolder folder("background");
    const Pixels small = Counting(3, 2);
    // The side limit is inclusive: a bitmap exactly kMaxBitmapSide wide is read, and one pixel
    // more falls back to the built-in picture.
    const std::string widest = NVelData::BitmapBytes(NWin32::kMaxBitmapSide, 1, Counting(NWin32::kMaxBitmapSide, 1));
    const std::string tooWide =
        NVelData::BitmapBytes(NWin32::kMaxBitmapSide + 1, 1, Counting(NWin32::kMaxBitmapSide + 1, 1));
    std::string cut = NVelData::BitmapBytes(3, 2, small);
    // Bitmap rows are padded by at most three bytes, so dropping four removes at least one byte of
    // real pixel data.
    cut.resize(cut.size() - 4);
    const NWin32::Picture own = CApplication::BuiltInBackground();
    struct Case {
        const char* label;
        std::string file;  // empty: no name
        const char* bytes;  // null: no file
        std::size_t size;
        NWin32::Picture expected;
    };
    // The table below holds bare pointers into these strings, so they must stay alive and
    // unchanged until the loop ends.
    const std::string bottomUp = NVelData::BitmapBytes(3, 2, small);
    const std::string topDown = NVelData::BitmapBytes(3, 2, small, 24, true);
    const std::string png = NVelData::PngBytes(3, 2, small);
    const Case cases[] = {
        {"bottom-up bitmap", "sea.bmp", bottomUp.data(), bottomUp.size(), PictureOf(3, 2, small)},
        {"top-down bitmap", "top.bmp", topDown.data(), topDown.size(), PictureOf(3, 2, small)},
        {"widest bitmap read", "wide.bmp", widest.data(), widest.size(),
         PictureOf(NWin32::kMaxBitmapSide, 1, Counting(NWin32::kMaxBitmapSide, 1))},
        {"one pixel too wide", "wider.bmp", tooWide.data(), tooWide.size(), own},
        {"cut short", "cut.bmp", cut.data(), cut.size(), own},
        {"a PNG is no bitmap", "png.bmp", png.data(), png.size(), own},
        {"an empty file", "empty.bmp", "", 0, own},
        {"missing file", "gone.bmp", nullptr, 0, own},
    };
    CApplication application;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The size is passed along because the file bytes contain zeros. A null pointer writes no
        // file but still gives a path, which keeps "missing file" apart from "an empty file".
        const std::string path = c.bytes ? folder.Write(c.file, std::string(c.bytes, c.size)) : folder / c.file;
        application.SetBackgroundBitmap(path.c_str());
        EXPECT_EQ(application.BackgroundBitmap().width, c.expected.width);
        EXPECT_EQ(application.BackgroundBitmap().height, c.expected.height);
        EXPECT_TRUE(application.BackgroundBitmap().pixels == c.expected.pixels);
        // No name releases the picture.
        application.SetBackgroundBitmap(nullptr);
        // Releasing in each round also means the next case cannot pass on a picture left over from
        // this one.
        EXPECT_TRUE(application.BackgroundBitmap().Empty());
    }
    // A picture is loaded again first, so that the empty name has something to release and is
    // shown to act as null does.
    application.SetBackgroundBitmap(folder.Write("again.bmp", bottomUp).c_str());
    application.SetBackgroundBitmap("");
    EXPECT_TRUE(application.BackgroundBitmap().Empty());
}

TEST_F(FloatTraps, ErasingTheBackgroundPaintsThePictureStretchedOverTheClientArea)
{
    setenv("TM2_WINDOW", "headless", 1);
    // The client area is 6 x 4, exactly twice the 3 x 2 picture each way, which makes the expected
    // pixels easy to derive.
    HWND window = NWin32::CreateGameWindow("background", 6, 4);
    ASSERT_NE(window, nullptr);
    NTestSupport::CTempFolder folder("erase");
    const Pixels small = Counting(3, 2);
    CApplication application;
    // Without a picture the erase is left to the window: nothing painted, answer 0.
    EXPECT_EQ(application.WndProc(window, WM_ERASEBKGND, 0, 0), 0);
    EXPECT_TRUE(application.PaintedBackground().Empty());

    application.SetBackgroundBitmap(folder.Write("sea.bmp", NVelData::BitmapBytes(3, 2, small)).c_str());
    // A nonzero answer to WM_ERASEBKGND tells the system that the background has been erased.
    EXPECT_EQ(application.WndProc(window, WM_ERASEBKGND, 0, 0), 1);
    // This is bound by reference, so it is compared before the later erase, which leaves the
    // painted picture empty.
    const NWin32::Picture& painted = application.PaintedBackground();
    EXPECT_EQ(painted.width, 6);
    EXPECT_EQ(painted.height, 4);
    Pixels expected;
    // Each source pixel covers a 2 x 2 block. For x = 5, y = 3 the index is 3 / 2 * 3 + 5 / 2 = 5,
    // the last of the six pixels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            expected.push_back(small[static_cast<std::size_t>(y / 2 * 3 + x / 2)]);
    EXPECT_TRUE(painted.pixels == expected);

    // Released again: the next erase paints nothing.
    application.SetBackgroundBitmap(nullptr);
    EXPECT_EQ(application.WndProc(window, WM_ERASEBKGND, 0, 0), 0);
    EXPECT_TRUE(application.PaintedBackground().Empty());
    NWin32::DestroyGameWindow(window);
}

// The cursor a state asks for is the program's picture of that number, set over the window; the
// plain-cursor choice turns the dragging cursor into 162 and every other into 161, and a number
// the program has no picture for leaves the cursor as it was.
TEST(MainWindow, TheCursorAskedForIsSetOverTheWindowAndThePlainChoiceTakesThePlainOnes)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("cursor", 8, 8);
    ASSERT_NE(window, nullptr);
    CApplication application;
    // The application has to know the window first, since SetCursor is expected to change the
    // cursor of that window.
    application.AdoptWindow(window);
    struct Case {
        bool plain;
        int asked;
        int shown;
    };
    // The last case asks for 156, which has no picture of its own, and still gets 161: the plain
    // choice replaces the number before a picture is looked up.
    for (const Case& c : {Case{false, 155, 155}, Case{false, 157, 157}, Case{true, 157, 162}, Case{true, 155, 161},
                          Case{true, 156, 161}}) {
        application.SetPlainCursor(c.plain);
        application.SetCursor(c.asked);
        EXPECT_EQ(application.CurrentCursor(), c.shown) << c.asked;
        EXPECT_EQ(NWin32::WindowCursor(window), c.shown) << c.asked;
    }
    application.SetPlainCursor(false);
    application.SetCursor(156);
    // 161 is what the last table case left on the window. With the plain choice off, 156 is no
    // longer replaced, finds no picture and changes nothing.
    EXPECT_EQ(NWin32::WindowCursor(window), 161);
    for (int id : {155, 157, 161, 162}) {
        CursorPicture cursor;
        ASSERT_TRUE(LoadCursorPicture(id, cursor)) << id;
        // The hot spot is on the picture's drawn part.
        const std::size_t hot = static_cast<std::size_t>(cursor.hotY * cursor.picture.width + cursor.hotX);
        // at() throws if the hot spot lies beyond the pixels; the top byte is the opacity, so 0xFF
        // means a fully drawn pixel.
        EXPECT_EQ(cursor.picture.pixels.at(hot) >> 24, 0xFFu) << id;
    }
    NWin32::DestroyGameWindow(window);
}

// Shown, hidden and shown again: the window follows each.
TEST(MainWindow, ShowAndHideActOnTheWindow)
{
    setenv("TM2_WINDOW", "headless", 1);
    HWND window = NWin32::CreateGameWindow("shown", 8, 8);
    ASSERT_NE(window, nullptr);
    CApplication application;
    application.AdoptWindow(window);
    application.HideMainWindow();
    // The window's own state and the application's record of it are checked separately, because
    // the two could drift apart.
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(application.IsShown());
    application.ShowMainWindow();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(application.IsShown());
    EXPECT_FALSE(IsIconic(window));
    NWin32::DestroyGameWindow(window);
}

TEST(Archives, TheGameSearchesItsFolderFirstAndFindsFilesThatCameAfterTheArchivesWereAdded)
{
    NTestSupport::CTestEngine engine;
    NTestSupport::CTempFolder folder("archives");
    folder.Write("scripts/game.ini", "[a]\n");
    const std::filesystem::path before = std::filesystem::current_path();
    // AddArchives takes no path or manager, so the current folder and the global manager are both
    // set before it is called.
    std::filesystem::current_path(folder.Path());
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::CArchiveManager archives;
    // The global now points at a local object, so it must be put back before this function returns
    // or it would dangle.
    NVelLib::g_pArchiveMgr = &archives;
    CApplication application;
    // The results are kept in variables and checked only after the global and the folder are
    // restored, so a failed check cannot leave either changed for other tests.
    const bool added = application.AddArchives();
    // A file put beside the data after the start is found on disc only.
    folder.Write("late.txt", "x");
    // The file was written after AddArchives ran, so a listing taken at that time could not
    // contain it; an answer of 1 requires a look at the disc.
    const bool lateFound = arc_Exists(reinterpret_cast<arc_container>(archives.ArchiveHandle()), "late.txt") == 1;
    NVelLib::g_pArchiveMgr = previous;
    std::filesystem::current_path(before);
    EXPECT_TRUE(added);
    EXPECT_EQ(archives.ContainerMode(), 1);
    EXPECT_TRUE(lateFound);
}
