/*
 * Checks that an exception formats its text and details printf-style, and that Report writes them
 * to a file and to stderr alike. AddInfo calls can be chained, and their details appear in the
 * order they were added.
 */
#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(CException, FormatsItsTextAndDetails)
{
    NOrvane::CException e(7, "CKonvoi::StarteFahrtZu - Bad city handle %d", 42);
    e.AddInfo("savegame", "%s.tm2", "_crash_").AddInfo("tick", "%u", 256u);
    EXPECT_EQ(e.GetCode(), 7);
    EXPECT_STREQ(e.what(), "CKonvoi::StarteFahrtZu - Bad city handle 42");
    EXPECT_EQ(e.ReportText(), "CKonvoi::StarteFahrtZu - Bad city handle 42\nsavegame: _crash_.tm2\ntick: 256\n");
}

TEST(CException, ReportWritesTheTextAndDetailsToAReportFile)
{
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    NOrvane::ConfigureExceptionDialog("server", "reports.example.invalid");
    EXPECT_EQ(NOrvane::ExceptionDialogSetting("server"), "reports.example.invalid");

    NOrvane::CException e(3, "could not initialize 3D engine");
    e.AddInfo("savegame", "%s", "available");
    // Captured around Report alone, so that err holds nothing but its output.
    testing::internal::CaptureStderr();
    const std::string path = e.Report();
    const std::string err = testing::internal::GetCapturedStderr();

    // An empty path would mean no report file, so the test stops before opening it.
    ASSERT_FALSE(path.empty());
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), "Exception 3: could not initialize 3D engine\nsavegame: available\n");
    EXPECT_EQ(err, file.str());
}

TEST(CException, LongTextsAreNotCut)
{
    // Long enough to overrun a fixed formatting buffer of a few kilobytes.
    const std::string long_text(5000, 'x');
    NOrvane::CException e(1, "%s", long_text.c_str());
    EXPECT_EQ(e.GetText(), long_text);
}
