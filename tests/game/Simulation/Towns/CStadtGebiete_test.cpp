#include "Simulation/Towns/CStadtGebiete.h"

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A district block of count entries {x, y, type, fill} with the given number of entry bytes.
std::vector<std::uint8_t> Block(unsigned count, std::size_t entryBytes)
{
    std::vector<std::uint8_t> b = {std::uint8_t(count), 1};
    for (std::size_t i = 0; i < entryBytes; ++i)
        b.push_back(std::uint8_t(i % 4 == 2 ? CStadtGebiete::FREE : i / 4));
    return b;
}

}  // namespace

// The block holds at most as many districts as the grid has points, and every named district's
// four bytes; each check refuses the block that breaks only it, with its own module and number.
TEST(TownDistricts, BlocksAreReadUpToTheGridsPointsAndRefusedBeyond)
{
    const unsigned most = CStadtGebiete::MAX_ENTRIES;
    const struct {
        const char* label;
        unsigned count;
        std::size_t entryBytes;
        const char* module;  // nullptr: read
        int line;
    } cases[] = {
        {"no districts", 0, 0, nullptr, 0},
        {"one below the most", most - 1, (most - 1) * 4, nullptr, 0},
        {"the most", most, most * 4, nullptr, 0},
        {"one more than the grid has points", most + 1, (most + 1) * 4, CStadtGebiete::MODULE, 190},
        {"the largest count byte", 255, 255 * 4, CStadtGebiete::MODULE, 190},
        {"the last entry one byte short", most, most * 4 - 1, CMemStream::MODULE, CMemStream::SHORT_STREAM},
        {"no bytes for the one entry", 1, 0, CMemStream::MODULE, CMemStream::SHORT_STREAM},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = Block(c.count, c.entryBytes);
        CStadtGebiete districts;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        if (c.module == nullptr) {
            districts.Read(in);
            EXPECT_EQ(districts.GetCount(), c.count) << c.label;
            EXPECT_TRUE(districts.IsFull()) << c.label;
            EXPECT_EQ(in.GetRemaining(), 0u) << c.label;
            if (c.count > 0) {
                EXPECT_EQ(districts.GetEntry(c.count - 1).type, CStadtGebiete::FREE) << c.label;
                EXPECT_EQ(districts.GetEntry(c.count - 1).x, std::uint8_t(c.count - 1)) << c.label;
            }
            continue;
        }
        try {
            districts.Read(in);
            ADD_FAILURE() << c.label << ": read";
        } catch (const CLoadExeption& e) {
            EXPECT_STREQ(e.GetFile(), c.module) << c.label;
            EXPECT_EQ(e.GetLine(), c.line) << c.label;
        }
        EXPECT_EQ(districts.GetCount(), 0u) << c.label;
    }
}

// Districts whose memory cannot be had are refused and none are kept.
TEST(TownDistricts, DistrictsThatCannotBeHadAreRefused)
{
    const std::vector<std::uint8_t> block = Block(3, 12);
    CStadtGebiete written;
    CMemStream blockIn(block.data(), std::uint32_t(block.size()));
    written.Read(blockIn);
    const auto bytes = WriteTwoPass([&written](CMemStream& s) { written.Write(s); });
    CStadtGebiete districts;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    {
        const auto fail = CFailAllocations::Nth(1);
        EXPECT_EQ(LoadRefusal([&] { districts.Read(in); }), (SLoadRefusal{CStadtGebiete::MODULE, 193}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(districts.GetCount(), 0u);
    EXPECT_FALSE(districts.IsFull());
    CMemStream again(bytes.data(), std::uint32_t(bytes.size()));
    districts.Read(again);
    EXPECT_EQ(districts.GetCount(), 3u);
}

// A district of fill 3 is taken once for a street (its fill becomes 4); without one none is.
TEST(TownDistricts, OnlyADistrictOfThreeBuildingsIsTakenForAStreet)
{
    // Entry k of the block has fill k: three entries end below fill 3, five hold one of fill 3.
    for (const unsigned count : {3u, 5u}) {
        const std::vector<std::uint8_t> bytes = Block(count, count * 4);
        CStadtGebiete districts;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        districts.Read(in);
        std::uint8_t x = 99, y = 99;
        EXPECT_EQ(districts.TakeFullDistrict(x, y), count == 5) << count;
        EXPECT_EQ(x, count == 5 ? 3 : 99) << count;
        EXPECT_FALSE(districts.TakeFullDistrict(x, y)) << count;
        EXPECT_EQ(districts.GetEntry(3 % count).fill, count == 5 ? 4 : 0) << count;
    }
}
