/*
 * Writes to the log, closes it and writes again, to check that the second text is appended and
 * that neither first argument appears.
 */
#include "OrvaneLogging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

TEST(Log, WritesTextsAsTheyStandAndAppendsAfterClose)
{
    const std::string path = std::string(std::getenv("XDG_STATE_HOME")) + "/log-test.log";
    NOrvane::Log().SetPath(path);
    NOrvane::Log().Write(4, "CMainGame init...\n");
    // Closing also gets buffered text into the file.
    NOrvane::Log().Close();
    NOrvane::Log().Write(-1, "Game started...\n");
    NOrvane::Log().Close();
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "CMainGame init...\nGame started...\n");
}
