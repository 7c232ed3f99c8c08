/*
 * Runs a CLogger against a real log file and the recorded debug output. Each test starts with its
 * own message provider behind the global pointer and an empty debug record, so message ids resolve
 * and earlier tests leave no lines behind. Channels are enabled through EnableChannels and sent to
 * the file through LogChannels. The file is read once the logger has gone out of scope.
 */
#include "Src/CLogger.h"
#include "Src/CMessageProvider.h"

#include "OrvaneLogging.h"
#include "Win32System.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace NVelLib;

namespace {

// Binary mode keeps line ends as they were written, and a file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = NOrvane::Log().ChannelPath("vellib.log");
        // The fixture's provider dies with the test, so TearDown must put the old pointer back or
        // the global would dangle.
        m_saved = g_pMsgProvider;
        g_pMsgProvider = &m_messages;
        m_messages.Init();
        NWin32::ClearDebugOutput();
    }
    void TearDown() override { g_pMsgProvider = m_saved; }

    std::string m_path;
    CMessageProvider m_messages;
    CMessageProvider* m_saved = nullptr;
};

}  // namespace

TEST_F(LoggerTest, EnabledChannelsWriteOneLineEach)
{
    {
        CLogger logger;
        ASSERT_TRUE(logger.Init());
        logger.Add(CLogger::ERROR, "src", 1, "dropped");
        EXPECT_TRUE(NWin32::DebugOutput().empty());

        logger.EnableChannels(CLogger::ERROR | CLogger::WARNING, true);
        logger.LogChannels(CLogger::ERROR | CLogger::WARNING, true);
        logger.ClearAll();
        logger.Add(CLogger::ERROR | CLogger::WARNING, "VelObject", 128, "count %d of %s", 3, "ships");
        logger.Add(CLogger::WARNING, "Drawable", 7, 0u, "btn");
        logger.Add(CLogger::WARNING, "Drawable", 8, 40u, "unknown id");
        logger.Flush();
    }
    EXPECT_EQ(ReadFile(m_path), "ERROR: VelObject(128): count 3 of ships\n"
                                "WARNING: VelObject(128): count 3 of ships\n"
                                "WARNING: Drawable(7): Failed to create drawable (btn)\n");
    const auto debug = NWin32::DebugOutput();
    // Three lines arrive in two pieces each, the prefix and the line, which makes 6. Id 40 adds
    // nothing because the table ends at 39.
    ASSERT_EQ(debug.size(), 6u);
    EXPECT_EQ(debug[0], "VELLIB: ");
    EXPECT_EQ(debug[1], "ERROR: VelObject(128): count 3 of ships\n");
}

TEST_F(LoggerTest, NothingEnabledWritesNothing)
{
    {
        CLogger logger;
        logger.Init();
        logger.LogChannels(CLogger::ERROR, true);  // to file, but not enabled
        logger.EnableChannels(0x100, true);  // undefined
        logger.Add(CLogger::ERROR | 0x100, "src", 1, "nothing");
    }
    EXPECT_TRUE(NWin32::DebugOutput().empty());
}

TEST_F(LoggerTest, ChannelsAreCreatedFromTheTopAndLongMessagesCut)
{
    CLogger logger;
    logger.Init();
    EXPECT_EQ(logger.CreateChannel("A", false), 0x80000000u);
    EXPECT_EQ(logger.CreateChannel("B", false), 0x40000000u);
    EXPECT_EQ(logger.CreateChannel(nullptr, false), 0u);
    logger.DestroyChannels(0x80000000u);
    // Bit 31 is gone, while B's 0x40000000 and the four low bits 0x0000000F stay.
    EXPECT_EQ(logger.DefinedChannels(), 0x4000000Fu);

    logger.EnableChannels(CLogger::NOTIFY, true);
    logger.Add(CLogger::NOTIFY, "f", 1, "%s", std::string(5000, 'x'));
    const auto debug = NWin32::DebugOutput();
    ASSERT_EQ(debug.size(), 2u);
    // The 14 characters of the prefix count towards the limit, so at most 4081 of the 5000 fit.
    EXPECT_EQ(debug[1].size(), 4095u);  // the line buffer holds 4095 characters
    EXPECT_EQ(debug[1].substr(0, 14), "NOTIFY: f(1): ");
}
