#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameInfo.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bytes of a game-info block with the given logo size, picture marker and second size.
std::vector<std::uint8_t> Block(std::uint32_t logo, std::uint32_t marker, std::uint32_t second, std::uint32_t present)
{
    return WriteTwoPass([&](CMemStream& s) {
        s.WriteU8(3);
        s.WriteU8(4);
        s.WriteU16(1601);
        s.WriteU32(99);
        for (int i = 0; i < 4; ++i)
            s.WriteU8(1);
        s.WriteU16('A');
        s.WriteU16(0);
        s.WriteU16(0);
        s.WriteU8(0);
        s.WriteU32(12);
        s.WriteU32(marker);
        s.WriteU16(10);
        s.WriteU16(20);
        s.WriteU32(0x20005);
        s.WriteU32(0x1ffff);
        s.WriteU8(1);
        s.WriteU16(2);
        s.WriteU8(0);
        s.WriteU32(logo);
        for (std::uint32_t i = 0; i < present; ++i)
            s.WriteU8(0x42);
        if (marker != 0)
            s.WriteU32(second);
    });
}

int ReadLine(const std::vector<std::uint8_t>& bytes, CGameInfo& info)
{
    CMemStream s(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        info.Read(s, 1089);
    } catch (const CLoadExeption& e) {
        return e.GetLine();
    }
    return s.GetRemaining() == 0 ? 0 : -1;
}

}  // namespace

TEST(CGameInfo, ResetValues)
{
    CGameInfo info;
    info.gold = 5;
    info.logo = {1};
    info.Reset();
    EXPECT_EQ(info.startSettingB, 0xffffffffu);
    EXPECT_EQ(info.startTime, 149504000u);
    EXPECT_EQ(info.scriptPath, "lua/config/default/");
    EXPECT_EQ(info.townView, 0xffffffffu);
    EXPECT_TRUE(info.logo.empty());
    EXPECT_EQ(info.gold, 0u);
    CGameGlobals globals;
    globals.flags = 0;
    globals.Reset();
    EXPECT_EQ(globals.flags, 127u);
}

TEST(CGameInfo, PictureSizesAreBounded)
{
    const struct {
        const char* label;
        std::uint32_t logo, marker, second, present;
        int line;
    } rows[] = {
        {"logo and no second picture", 3, 2001, 0, 3, 0},
        {"a foreign writer's marker 0 has no second size", 2, 0, 0, 2, 0},
        {"logo above 1 MiB", 0x100001, 2001, 0, 0, 214},
        {"second picture above 1 MiB", 0, 2001, 0x100001, 0, 239},
        {"logo longer than the stream", 50, 2001, 0, 10, 111},
    };
    for (const auto& row : rows) {
        CGameInfo info;
        EXPECT_EQ(ReadLine(Block(row.logo, row.marker, row.second, row.present), info), row.line) << row.label;
    }
    CGameInfo info;
    ASSERT_EQ(ReadLine(Block(3, 2001, 0, 3), info), 0);
    EXPECT_EQ(info.logo, (std::vector<std::uint8_t>{0x42, 0x42, 0x42}));
    EXPECT_EQ(info.firstName, u"A");
    EXPECT_EQ(info.settingLocks[CGameInfo::DIFFICULTY_LOCK], 0);  // stored inverted
    EXPECT_EQ(info.convoy.GetValue(), 0x20005u);
}

// A picture whose memory cannot be had is refused with the line of that picture; the logo read
// before stays as it was.
TEST(CGameInfo, PicturesThatCannotBeHadAreRefused)
{
    CGameInfo written;
    written.logo = std::vector<std::uint8_t>(7, 0x42);
    const auto logoBlock = WriteTwoPass([&written](CMemStream& s) { written.Write(s); });
    // The game writes no second picture; another writer's block has one of nine bytes.
    auto secondBlock = Block(0, 2001, 9, 0);
    secondBlock.insert(secondBlock.end(), 9, 0x24);
    const struct {
        const char* label;
        const std::vector<std::uint8_t>& bytes;
        std::int32_t line;
    } rows[] = {
        {"the logo", logoBlock, 226},
        {"the second picture", secondBlock, 250},
    };
    for (const auto& row : rows) {
        CGameInfo info;
        info.logo = {1, 2};
        CMemStream in(row.bytes.data(), std::uint32_t(row.bytes.size()));
        {
            const auto fail = CFailAllocations::OfSize(row.line == 226 ? 7 : 9);
            EXPECT_EQ(LoadRefusal([&] { info.Read(in, 1089); }), (SLoadRefusal{CGameInfo::SOURCE, row.line}))
                << row.label;
            EXPECT_EQ(fail.Fired(), 1u) << row.label;
        }
        EXPECT_EQ(info.logo, (std::vector<std::uint8_t>{1, 2})) << row.label;
        CGameInfo again;
        EXPECT_EQ(ReadLine(row.bytes, again), 0) << row.label;
    }
}

TEST(CGameInfo, ConvoyOfAnotherTypeBecomesTheEmptyConvoy)
{
    auto bytes = Block(0, 2001, 0, 0);
    // The convoy handle follows 12 bytes of scalars, the names and text (4 + 2 + 1), the play
    // seconds, the marker and the map view.
    const std::size_t at = 12 + 4 + 2 + 1 + 4 + 4 + 4;
    bytes[at + 2] = 0x01;  // type 1: a town handle
    CGameInfo info;
    ASSERT_EQ(ReadLine(bytes, info), 0);
    EXPECT_EQ(info.convoy.GetValue(), 0x2ffffu);
}

// Before a save the summary comes from the running game: the player's gold and rank, and what
// the screen shows (an open town view keeps the map view; the sea map gives its position; no
// sea map gives 0, 0).
TEST(CGameInfo, CaptureTakesThePlayerAndTheScreen)
{
    g_Welt.Clear();
    CGameInfo info;
    info.gold = 1;
    info.mapViewX = 7;
    info.mapViewY = 8;
    info.Capture();
    EXPECT_EQ(info.gold, 1u);  // no player: the figures stay
    EXPECT_EQ(info.townView, 0xffffffffu);
    EXPECT_EQ(info.mapViewX, 0u);
    EXPECT_EQ(info.mapViewY, 0u);

    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 4711, true);
    player.SetRankPoints(150000);
    const CStadtHandle town(0x00010003u);
    const CConvoyHandle convoy(0x00020004u);
    CGameInfo::SetScreenView([&] {
        CGameInfo::SScreenView v;
        v.townViewOpen = true;
        v.town = town;
        v.convoy = convoy;
        return v;
    });
    info.mapViewX = 7;
    info.Capture();
    EXPECT_EQ(info.gold, 4711u);
    EXPECT_EQ(info.rank, player.GetRank());
    EXPECT_EQ(info.townView, town.GetValue());
    EXPECT_EQ(info.mapViewX, 7u);
    EXPECT_EQ(info.GetCurrentConvoy(), convoy);

    CGameInfo::SetScreenView([] {
        CGameInfo::SScreenView v;
        v.seaMapExists = true;
        v.scrollX = 2432;
        v.scrollY = 1200;
        return v;
    });
    info.Capture();
    EXPECT_EQ(info.townView, 0xffffffffu);
    EXPECT_EQ(info.mapViewX, 2432u);
    EXPECT_EQ(info.mapViewY, 1200u);
    EXPECT_EQ(info.GetCurrentConvoy(), CConvoyHandle());
    CGameInfo::SetScreenView({});
    g_Welt.Clear();
    SetPlayerHandle(CHaendlerHandle());
}
