// The application object's floating-point traps: faults of the game's arithmetic end in the
// exception library's exception (and so in the program's crash path), the other exceptions stay
// masked, and the guard around outside libraries masks them all for its lifetime. The program
// file's version information, and the start-up's run-time check handler.
#include "app/CApplication.h"
#include "app/CVersionInfo.h"
#include "app/Entry.h"

#include "OrvaneException.h"
#include "Win32Float.h"
#include "Win32Version.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr unsigned kTrapped = _EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW;

// Keeps the test program's control word around each test.
class FloatTraps : public ::testing::Test {
protected:
    void SetUp() override { m_saved = _controlfp(0, 0); }
    void TearDown() override
    {
        _clearfp();
        _controlfp(m_saved, _MCW_EM);
    }

    // Runs the operation with the traps as the application sets them; answers the exception's
    // text, empty when nothing was thrown.
    static std::string Fault(const std::function<double()>& op)
    {
        CApplication application;  // the traps are unmasked again: a fault's handler masks them
        try {
            volatile double result = op();
            (void)result;
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetCode(), 0);
            return e.GetText();
        }
        return {};
    }

private:
    unsigned m_saved = 0;
};

volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile double g_large = DBL_MAX;
volatile double g_small = DBL_MIN;

}  // namespace

TEST_F(FloatTraps, TheApplicationUnmasksInvalidZeroDivideAndOverflowAndKeepsTheRest)
{
    _controlfp(_MCW_EM, _MCW_EM);
    {
        CApplication application;
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped);
    }
    // An exception unmasked before stays unmasked.
    _controlfp(_MCW_EM & ~_EM_UNDERFLOW, _MCW_EM);
    {
        CApplication application;
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped & ~_EM_UNDERFLOW);
    }
}

TEST_F(FloatTraps, FaultsOfTheArithmeticThrowTheExceptionLibrarysException)
{
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    struct Case {
        const char* label;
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
        NWin32::CMaskedFloatTraps masked;
        EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM);
        volatile double nan = g_zero / g_zero;
        EXPECT_TRUE(std::isnan(nan));
    }
    EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, _MCW_EM & ~kTrapped);
    EXPECT_EQ(_clearfp(), 0u);  // the guard's NaN left no raised flag behind
    EXPECT_EQ(Fault([] { return g_zero / g_zero; }), "Floating-point exception: invalid operation");
}

TEST(VersionInfo, TheProgramFilesBlockGivesItsTranslationAndTexts)
{
    RegisterProgramVersion();
    char file[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(nullptr, file, MAX_PATH), 0u);
    char tiny[4] = {};
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 0u);  // does not fit

    CVersionInfo info;
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.QueryString("FileVersion"), "");
    ASSERT_TRUE(info.Load(file));
    EXPECT_EQ(info.Translation(), 0x040904E4u);
    EXPECT_EQ(info.QueryString("FileVersion"), "1.0");
    EXPECT_EQ(info.QueryString("productname"), "Tidemark 2");
    EXPECT_EQ(info.QueryString("FileVersion", 0x040904E4u), "1.0");
    EXPECT_EQ(info.QueryString("FileVersion", 0x04070000u), "");  // another translation
    EXPECT_EQ(info.QueryString("Comments"), "");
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
    ASSERT_TRUE(info.Load(file));
    EXPECT_FALSE(info.Load("/bin/sh"));  // not the program: no block
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_FALSE(info.Load(nullptr));

    NWin32::SetProgramVersionBlock(NWin32::MakeVersionBlock({{"\\StringFileInfo\\040904e4\\FileVersion", "2.0"}}));
    EXPECT_FALSE(info.Load(file));
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.QueryString("FileVersion"), "");
    // A translation too short for its two words.
    NWin32::SetProgramVersionBlock(NWin32::MakeVersionBlock({{"\\VarFileInfo\\Translation", "abc"}}));
    EXPECT_FALSE(info.Load(file));
    NWin32::SetProgramVersionBlock({});
    EXPECT_FALSE(info.Load(file));
    RegisterProgramVersion();
    EXPECT_TRUE(info.Load(file));
}

TEST(RunTimeChecks, AFailedCheckThrowsItsDescriptionLineFileAndModule)
{
    const _RTC_error_fn previous = _RTC_SetErrorFunc(RunTimeCheckFailed);
    const _RTC_error_fn installed = _RTC_SetErrorFunc(previous);
    ASSERT_EQ(installed, &RunTimeCheckFailed);
    struct Case {
        int check;
        const char* file;
        int line;
        const char* module;
        const char* text;
    };
    const Case cases[] = {
        {2, "ship.cpp", 42, "Tidemark2", "Stack memory corruption\nLine #42\nFile:ship.cpp\nModule:Tidemark2"},
        {3, nullptr, 7, nullptr, "Local variable used before initialization\nLine #7\nFile:Unknown\nModule:Unknown"},
        {_RTC_NumErrors(), "a.cpp", 1, "m", "Unknown run-time check\nLine #1\nFile:a.cpp\nModule:m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            installed(c.check, c.file, c.line, c.module, "%s", "");
            ADD_FAILURE() << "no exception";
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_EQ(e.GetText(), c.text);
        }
    }
}
