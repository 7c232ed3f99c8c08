/*
 * Exercises free helper functions, from integer powers and matrix products to the sound levels,
 * the red error frame and the input method screen. The plain calculations are called directly with
 * known values. Those that need drawables, sound or rendering run inside a CVelHarness made at the
 * start of the test, and check the state of the drawables or the call logs of the engine objects.
 * The focus test puts a small application with a headless window into the global g_pApplication
 * and restores the former pointer at the end.
 */
#include "app/CApplication.h"
#include "datagen/ScreenManifest.h"
#include "services/CLineCost.h"
#include "services/CMatrix4.h"
#include "services/CVersionInfo.h"
#include "services/Helpers.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "Src/VelLibEngine.h"

#include "KPX.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

TEST(Helpers, IntPowAndRounding)
{
    // A negative exponent gives the fraction cut to a whole number: 2 to the power -1 is 0.5 and
    // becomes 0, while 1 to the power -3 stays 1. For base 0 with a negative exponent the result
    // is 0.
    const struct {
        int a, n, expected;
    } rows[] = {{2, 10, 1024}, {3, 0, 1}, {-2, 3, -8}, {2, -1, 0}, {1, -3, 1}, {0, -2, 0}, {10, 2, 100}};
    for (const auto& r : rows)
        EXPECT_EQ(IntPow(r.a, r.n), r.expected) << r.a << "^" << r.n;
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.345, 2), 2.35);
    // Scaled by 10 this is the tie -12.5, which goes up to -12. Rounding halves away from zero
    // would give -1.3 and fail here.
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.25, 1), -1.2);
    EXPECT_DOUBLE_EQ(RoundToDecimals(7.5, 0), 8.0);
    // A negative number of decimals leaves the value as it is; it does not round to tens.
    EXPECT_DOUBLE_EQ(RoundToDecimals(7.5, -1), 7.5);
}

TEST(Helpers, NarrowWideStringKeepsLowBytes)
{
    std::string out = "old";
    // U+0143 is cut to its low byte 0x43, the letter C. The old content of the string is replaced,
    // not added to, and the result is the number of characters written.
    EXPECT_EQ(NarrowWideString(u"Ab\u0143", out), 3u);
    EXPECT_EQ(out, std::string("Ab\x43"));
}

TEST(Helpers, RectCornerInRect)
{
    // The corners of the second rectangle are looked for in the first, edges included. The second
    // case touches it at one point, row 10 and column 0. In the last case the second rectangle
    // encloses the first, so none of its corners lies inside and the result is false although the
    // two overlap.
    const NVelLib::CRect a(0, 0, 10, 10);  // top, left, bottom, right
    EXPECT_TRUE(RectCornerInRect(a, NVelLib::CRect(5, 5, 20, 20)));
    EXPECT_TRUE(RectCornerInRect(a, NVelLib::CRect(10, -5, 20, 0)));
    EXPECT_FALSE(RectCornerInRect(a, NVelLib::CRect(-5, -5, 20, 20)));
}

TEST(Helpers, MatrixProducts)
{
    CMatrix4 scale, move;
    for (int i = 0; i < 4; ++i)
        scale.m[i][i] = move.m[i][i] = 1;
    scale.m[0][0] = 2;
    move.m[3][0] = 5;
    move.m[3][1] = 7;
    move.m[1][3] = 9;  // not affine: ignored by the affine product
    CMatrix4 r;
    // The left matrix is applied first, so the offset in row 3 is added after the scaling and
    // stays 5 and 7.
    CMatrix4::Multiply(scale, move, r);
    EXPECT_FLOAT_EQ(r.m[0][0], 2);
    EXPECT_FLOAT_EQ(r.m[3][0], 5);
    EXPECT_FLOAT_EQ(r.m[3][1], 7);
    EXPECT_FLOAT_EQ(r.m[1][3], 0);
    EXPECT_FLOAT_EQ(r.m[3][3], 1);
    // The full product also carries column 3: row 1 of the scale is the identity's, so the 9 comes
    // through unchanged.
    CMatrix4::MultiplyFull(scale, move, r);
    EXPECT_FLOAT_EQ(r.m[1][3], 9);
    // With the scale on the right the offset is scaled too, 5 * 2 = 10. The result overwrites the
    // left operand, so the product must not read elements it has already replaced.
    CMatrix4::MultiplyFull(move, scale, move);  // in place
    EXPECT_FLOAT_EQ(move.m[3][0], 10);
}

TEST(Helpers, LineCostSamplesAroundTheLine)
{
    // Value 2 everywhere, 0 on the column x = 6.
    CLineCost cost([](int x, int) { return x == 6 ? 0u : 2u; });
    cost.SetRadius(1);
    double length = -1;
    // A line of no length costs nothing, although the value at its point is 2, and the length is
    // still written, over the -1 set above.
    EXPECT_EQ(cost.Cost({0, 0}, {0, 0}, 1, &length), 0u);
    EXPECT_DOUBLE_EQ(length, 0);
    EXPECT_EQ(cost.Cost({0, 0}, {3, 0}, 1, &length), 6u);  // t = 0, 1, 2, each centre 2
    EXPECT_DOUBLE_EQ(length, 3);
    // The last centre is at x 4.5, and one radius further is 5.5, cut to 5, so column 6 is not
    // reached and five samples of 2 add up to 10. One step longer, a single sample of 0 makes the
    // whole line cost 0 instead of just adding nothing.
    EXPECT_EQ(cost.Cost({0, 0}, {5, 0}, 1), 10u);
    // At t = 5 the centre is at x 5.5 (cut to 5), but the sample at x + r reaches 6.
    EXPECT_EQ(cost.Cost({0, 0}, {6, 0}, 1), 0u);
    EXPECT_EQ(cost.Cost({0, 0}, {0, 4}, 0.5), 8u);
}

TEST(Helpers, PointInDrawableIncludesTheEdgesAtTheAbsolutePosition)
{
    NTestSupport::CVelHarness harness;
    auto* parent = new NVelLib::CDrawable("HelperParent", nullptr, NVelLib::CDrawable::ID_NONE);
    parent->SetPos(100, 50);
    parent->SetSize(300, 300);
    auto* child = new NVelLib::CDrawable("HelperChild", parent, NVelLib::CDrawable::ID_NONE);
    // The position is relative to the parent: 100 + 10 gives x 110 and 50 + 20 gives y 70. The
    // right edge at 110 + 40 = 150 still counts as inside, and 151 does not.
    child->SetPos(10, 20);
    child->SetSize(40, 30);
    parent->Create();
    harness.Frame(10);
    // The child covers 110..150 x 70..100 on the display.
    for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{{110, 70, true},
                                                                              {150, 100, true},
                                                                              {109, 70, false},
                                                                              {151, 80, false},
                                                                              {120, 69, false},
                                                                              {120, 101, false}})
        EXPECT_EQ(IsPointInDrawable(NVelLib::CPoint(x, y), *child), inside) << x << "," << y;
    parent->Destroy();
    harness.Frame(10);
}

namespace {

// An application that lends a headless window of 1024 x 768.
class CWindowApplication final : public IApplication {
public:
    CWindowApplication()
    {
        // This has to be set before the window is made, and it stays set for the rest of the
        // process.
        setenv("TM2_WINDOW", "headless", 1);
        m_window = NWin32::CreateGameWindow("test", 1024, 768);
    }
    ~CWindowApplication() { NWin32::DestroyGameWindow(m_window); }
    bool CreateMainWindow(HINSTANCE) override { return true; }
    void Shutdown() override {}
    const CVersionInfo& GetVersionInfo() override { return m_version; }
    HINSTANCE GetInstance() override { return nullptr; }
    bool AddArchives() override { return true; }
    HWND GetWindow() override { return m_window; }
    void SetCursor(int) override {}
    CVantorraManager* GetVantorraServer() override { return nullptr; }
    void SetBackgroundBitmap(const char*) override {}
    void ShowMainWindow() override {}
    void HideMainWindow() override {}

private:
    // Owned by this object: made in the constructor and destroyed with it, so the handle must not
    // be used after the application has gone.
    HWND m_window;
    CVersionInfo m_version;
};

}  // namespace

TEST(Helpers, KeysAndTheCursorCountOnlyWhileTheGameWindowHasTheFocus)
{
    CWindowApplication app;
    IApplication* previous = g_pApplication;
    g_pApplication = &app;
    const HWND w = app.GetWindow();
    // A posted message has no effect until it is dispatched, so both are done here and the new
    // cursor position is known when the check follows.
    auto move = [&](int x, int y) {
        NWin32::PostWindowMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        NWin32::DispatchWindowMessages(w, nullptr);
    };
    NWin32::SetKeyState('W', true);
    EXPECT_TRUE(IsKeyDownInGameWindow('W'));
    EXPECT_FALSE(IsKeyDownInGameWindow('S'));
    // The far edges 1024 and 768 still count as inside the window; one pixel more in either
    // direction does not.
    for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
             {0, 0, true}, {1024, 768, true}, {1025, 400, false}, {500, 769, false}, {-1, 10, false}}) {
        move(x, y);
        EXPECT_EQ(IsCursorInGameWindow(), inside) << x << "," << y;
    }
    // The loop left the cursor outside at x -1. It is moved inside again so that the refusal below
    // comes from the lost focus and not from the position.
    move(10, 10);
    NWin32::PostWindowMessage(w, WM_KILLFOCUS, 0, 0);
    NWin32::DispatchWindowMessages(w, nullptr);
    EXPECT_FALSE(IsKeyDownInGameWindow('W'));
    EXPECT_FALSE(IsCursorInGameWindow());
    // No new mouse move is sent: the last position is kept while the focus is away and counts
    // again once it is back.
    NWin32::PostWindowMessage(w, WM_SETFOCUS, 0, 0);
    NWin32::DispatchWindowMessages(w, nullptr);
    EXPECT_TRUE(IsCursorInGameWindow());
    // The key state is held outside the window object, so releasing the key also keeps it from
    // staying down for later tests.
    NWin32::SetKeyState('W', false);
    EXPECT_FALSE(IsKeyDownInGameWindow('W'));
    // The stub lives on this test's stack, so the global pointer must leave it before the test
    // returns.
    g_pApplication = previous;
}

TEST(Helpers, SoundActiveSetsBothMasterLevelsOnlyWhenItChanges)
{
    NTestSupport::CVelHarness harness;
    ASSERT_NE(NVelLib::g_pKPXSound, nullptr);
    bool stored = true;
    // Volume calls made while the harness started would otherwise be in the log that is compared
    // below.
    NVelLib::g_pKPXSound->ClearCallLog();
    SetSoundActive(stored, true);
    EXPECT_TRUE(NVelLib::g_pKPXSound->CallLog().empty());
    // The flag is updated by the call itself, so the second identical call finds no change and
    // adds nothing. Three calls with two changes give four entries, two for each change.
    SetSoundActive(stored, false);
    SetSoundActive(stored, false);
    SetSoundActive(stored, true);
    EXPECT_EQ(NVelLib::g_pKPXSound->CallLog(),
              (std::vector<std::string>{"SetClassVolume TM2_SoundEffekte 0", "SetClassVolume TM2_Musik 0",
                                        "SetClassVolume TM2_SoundEffekte 255", "SetClassVolume TM2_Musik 255"}));
    EXPECT_TRUE(stored);
}

TEST(Helpers, AnEngineErrorWhileDrawingPaintsTheFrameRedAndIsReleased)
{
    NTestSupport::CVelHarness harness;
    ASSERT_NE(NVelLib::g_pEngineErrorFactory, nullptr);
    // The log is cleared once, here, and then grows through the calls below, so the count of 1
    // after the failing frame covers the good frame as well.
    NVelLib::g_pEngineSpare->ClearCallLog();
    EXPECT_TRUE(RenderOrRedFrame("Probe", [] {}));
    const auto clean = NVelLib::g_pEngineSpare->CallLog();
    EXPECT_EQ(std::count(clean.begin(), clean.end(), "Clear 3 FFFF0000 1 0"), 0);
    // Thrown from inside the drawing: red, and the exception released (ASan sees a leak else).
    EXPECT_FALSE(RenderOrRedFrame("Probe", [] { throw NVelLib::g_pEngineErrorFactory->Create(7, "probe", 1); }));
    const auto red = NVelLib::g_pEngineSpare->CallLog();
    EXPECT_EQ(std::count(red.begin(), red.end(), "Clear 3 FFFF0000 1 0"), 1);
    // A null exception pointer is only painted.
    EXPECT_FALSE(RenderOrRedFrame("Probe", [] { throw static_cast<NVantorra::IBaseException*>(nullptr); }));
}

TEST(Helpers, TheInputMethodScreenIsMadeHiddenWhenTheDataHasIt)
{
    NTestSupport::CVelHarness harness;
    {
        // The first two archives live in blocks of their own, so each is destroyed before the next
        // one is made.
        NTestSupport::CTestArchive archive("ime_missing");
        ASSERT_TRUE(archive.Mount());
        EXPECT_EQ(CreateInputMethodScreen("Probe"), nullptr);
    }
    {
        // A file that is no screen file gives none either.
        NTestSupport::CTestArchive archive("ime_garbage");
        archive.Write(InputMethodScreenFile, "not a screen");
        ASSERT_TRUE(archive.Mount());
        EXPECT_EQ(CreateInputMethodScreen("Probe"), nullptr);
    }
    NTestSupport::CTestArchive archive("ime");
    archive.Write(InputMethodScreenFile, NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(
                                             "CScreen System_IMEScreen 0 0 800 600\n", "test")));
    ASSERT_TRUE(archive.Mount());
    NVelLib::CDrawable* screen = CreateInputMethodScreen("Probe");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsVisible());
    // The pointer is taken by reference and set to null, which is what makes the second call
    // harmless.
    DestroyDrawable(screen);
    EXPECT_EQ(screen, nullptr);
    DestroyDrawable(screen);  // nothing left: nothing happens
}
