// The mission handler's save block as far as it is built: the script path and GLOBALS text kept
// as read, an object manager that cannot rebuild a saved mission yet.
#include "Missions/CMissionHandler.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Block(const std::string& path, const std::string* globals, const Bytes& handler)
{
    Bytes b(path.begin(), path.end());
    b.push_back(0);
    if (globals) {
        b.insert(b.end(), globals->begin(), globals->end());
        b.push_back(0);
    }
    b.insert(b.end(), handler.begin(), handler.end());
    return b;
}

const Bytes NO_MISSIONS = {0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0};

}  // namespace

TEST(MissionHandler, BlockKeepsPathAndGlobalsAndRefusesRunningMissions)
{
    CMissionHandler& h = GetMissionHandler();
    const std::string globals = "GLOBALS = {\n[\"a\"] = 1,\n}";
    const Bytes block = Block("lua/config/scenario/x/", &globals, NO_MISSIONS);
    CMemStream in(block.data(), std::uint32_t(block.size()));
    h.MemoryRead(in, 1089);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(h.GetScriptPath(), "lua/config/scenario/x/");
    EXPECT_EQ(h.GetGlobalsText(), globals);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { h.MemoryWrite(s); }), block);

    // Up to 1019 there is no GLOBALS text: the fresh table stays.
    const Bytes old = Block("lua/config/default/", nullptr, NO_MISSIONS);
    CMemStream oldIn(old.data(), std::uint32_t(old.size()));
    h.MemoryRead(oldIn, 1019);
    EXPECT_EQ(oldIn.GetRemaining(), 0u);
    EXPECT_EQ(h.GetGlobalsText(), CMissionHandler::EMPTY_GLOBALS);

    // One slot holding a mission (type 0): no mission type can rebuild it yet; the handler is
    // left reset.
    const Bytes running = Block("p/", &globals, {1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 1, 0, 1, 2, 3, 4});
    CMemStream runIn(running.data(), std::uint32_t(running.size()));
    try {
        h.MemoryRead(runIn, 1089);
        ADD_FAILURE() << "a running mission was read";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::MemoryRead : Unknown type!");
    }
    EXPECT_EQ(h.GetScriptPath(), CMissionHandler::DEFAULT_SCRIPT_PATH);
    h.Reset();
}
