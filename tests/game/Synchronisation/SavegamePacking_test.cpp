#include "Synchronisation/SavegamePacking.h"

#include "Simulation/Templates/CLoadExeption.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pack(const Bytes& in)
{
    Bytes out(in.size() + 4);
    out.resize(CompressSavegame(in.data(), out.data(), static_cast<std::uint32_t>(in.size())));
    return out;
}

Bytes Unpack(const Bytes& packed)
{
    Bytes out(SavegameUnpackedSize(packed.data(), packed.size()));
    const std::uint32_t n = DecompressSavegame(packed.data(), packed.size(), out.data(), out.size());
    EXPECT_EQ(n, out.size());
    return out;
}

std::int32_t SizeWord(const Bytes& packed)
{
    return static_cast<std::int32_t>(packed[0] | packed[1] << 8 | packed[2] << 16 |
                                     static_cast<std::uint32_t>(packed[3]) << 24);
}

Bytes Random(std::size_t n, std::uint32_t seed, unsigned alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng() % alphabet);
    return b;
}

}  // namespace

TEST(SavegamePacking, InputsBelowSixteenBytesAreStored)
{
    for (std::size_t n : {0u, 1u, 15u}) {
        const Bytes in = Random(n, 7, 2);
        const Bytes packed = Pack(in);
        EXPECT_EQ(packed.size(), n + 4) << n;
        EXPECT_EQ(SizeWord(packed), -static_cast<std::int32_t>(n)) << n;
        EXPECT_EQ(Unpack(packed), in) << n;
    }
}

TEST(SavegamePacking, SixteenEqualBytesPackToTwelveBytes)
{
    const Bytes in(16, 0x41);
    const Bytes packed = Pack(in);
    // Size word, then literal 0x41, literal 0x41, a match of 14 at distance 1 (32 bits), then
    // the final, empty word.
    const Bytes expected = {16, 0, 0, 0, 0x82, 0x04, 0x85, 0x2f, 0, 0, 0, 0};
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(Unpack(packed), in);
}

TEST(SavegamePacking, SixteenBytesWithoutRepeatsGiveUpToTheStoredForm)
{
    Bytes in(16);
    for (int i = 0; i < 16; ++i)
        in[i] = static_cast<std::uint8_t>(i * 17);
    const Bytes packed = Pack(in);
    EXPECT_EQ(packed.size(), 20u);
    EXPECT_EQ(SizeWord(packed), -16);
    EXPECT_EQ(Unpack(packed), in);
}

TEST(SavegamePacking, RoundTripsRandomAndStructuredInputs)
{
    struct Case {
        const char* label;
        Bytes data;
    };
    std::vector<Case> cases = {
        {"random bytes", Random(5000, 1)},
        {"two-letter alphabet", Random(20000, 2, 2)},
        {"small alphabet", Random(3000, 3, 5)},
        {"one long run", Bytes(100000, 0)},
        {"period two", {}},
        {"repeats beyond the window", {}},
        {"repeats inside the window", {}},
        {"runs and noise", {}},
    };
    for (int i = 0; i < 4000; ++i)
        cases[4].data.push_back(static_cast<std::uint8_t>(i & 1 ? 'a' : 'b'));
    const Bytes block = Random(600, 4);
    for (int i = 0; i < 5; ++i)
        cases[5].data.insert(cases[5].data.end(), block.begin(), block.end());
    const Bytes near = Random(400, 6);
    for (int i = 0; i < 5; ++i)
        cases[6].data.insert(cases[6].data.end(), near.begin(), near.end());
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i)
        cases[7].data.insert(cases[7].data.end(), rng() % 20, static_cast<std::uint8_t>(rng()));
    for (std::size_t n = 16; n < 40; ++n)
        cases.push_back({"short", Random(n, static_cast<std::uint32_t>(n), 3)});

    for (const Case& c : cases) {
        const Bytes packed = Pack(c.data);
        EXPECT_LE(packed.size(), c.data.size() + 4) << c.label;
        EXPECT_EQ(Unpack(packed), c.data) << c.label << " " << c.data.size();
    }
    EXPECT_LT(Pack(cases[3].data).size(), 100u);
    // A match never reaches further back than 510 bytes.
    EXPECT_EQ(Pack(cases[5].data).size(), cases[5].data.size() + 4);
    EXPECT_LT(Pack(cases[6].data).size(), 700u);
}

TEST(SavegamePacking, CorruptStreamsAreRefusedWithinTheirBounds)
{
    const Bytes in = Random(3000, 9, 4);
    const Bytes packed = Pack(in);
    ASSERT_GT(SizeWord(packed), 0);

    Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    Bytes out(in.size());
    EXPECT_THROW(DecompressSavegame(truncated.data(), truncated.size(), out.data(), out.size()), CLoadExeption);

    // A size word larger than the room given.
    EXPECT_THROW(DecompressSavegame(packed.data(), packed.size(), out.data(), out.size() - 1), CLoadExeption);

    // A match as the very first token reaches before the start of the output.
    Bytes backRef = {20, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_THROW(DecompressSavegame(backRef.data(), backRef.size(), out.data(), out.size()), CLoadExeption);

    // A literal, then a match longer than what is left of the size: 0 'A' then 1 c0 o0 len 5.
    Bytes longMatch = {3, 0, 0, 0, 0x82, 0xc2, 0, 0, 0, 0, 0, 0};
    EXPECT_THROW(DecompressSavegame(longMatch.data(), longMatch.size(), out.data(), out.size()), CLoadExeption);

    // The stored form claiming more bytes than follow.
    Bytes stored = {0xf0, 0xff, 0xff, 0xff, 1, 2, 3};
    EXPECT_THROW(SavegameUnpackedSize(stored.data(), stored.size()), CLoadExeption);
    Bytes noWord = {1, 2};
    EXPECT_THROW(SavegameUnpackedSize(noWord.data(), noWord.size()), CLoadExeption);
}

TEST(SavegamePacking, EmptyAndStoredStreamsUnpack)
{
    const Bytes empty = {0, 0, 0, 0};
    EXPECT_TRUE(Unpack(empty).empty());
    const Bytes stored = {0xfd, 0xff, 0xff, 0xff, 7, 8, 9};
    EXPECT_EQ(Unpack(stored), (Bytes{7, 8, 9}));
}

// A packed stream cannot claim more than its bits can hold: the claim is refused before anyone
// allocates it. The bound holds for what the packer makes of the most repetitive inputs.
TEST(SavegamePacking, ClaimedSizeIsBoundedByThePackedBytes)
{
    const Bytes claim100MiB = {0x00, 0x00, 0x40, 0x06};
    EXPECT_EQ(SavegameMostUnpacked(4), 0u);
    EXPECT_THROW(SavegameUnpackedSize(claim100MiB.data(), claim100MiB.size()), CLoadExeption);
    const Bytes claim2GiB = {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0};
    EXPECT_THROW(SavegameUnpackedSize(claim2GiB.data(), claim2GiB.size()), CLoadExeption);

    // At the bound the size is accepted, one above it is not.
    Bytes eight(12, 0);
    const std::uint64_t most = SavegameMostUnpacked(eight.size());
    ASSERT_LT(most, 0x7fffffffu);
    for (const std::uint64_t claim : {most - 1, most, most + 1}) {
        for (int i = 0; i < 4; ++i)
            eight[i] = static_cast<std::uint8_t>(claim >> (8 * i));
        if (claim <= most)
            EXPECT_EQ(SavegameUnpackedSize(eight.data(), eight.size()), claim);
        else
            EXPECT_THROW(SavegameUnpackedSize(eight.data(), eight.size()), CLoadExeption);
    }

    for (const Bytes& in : {Bytes(4 << 20, 0), Random(1 << 20, 1, 5)}) {
        const Bytes packed = Pack(in);
        EXPECT_LE(in.size(), SavegameMostUnpacked(packed.size()));
        EXPECT_EQ(Unpack(packed), in);
    }
}
