#include "Synchronisation/SavegamePacking.h"

#include "Simulation/Templates/CLoadExeption.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The unpacker's refusals: 10 no size word, 11 a stored form longer than the stream, 12 a size
// larger than the stream or the room allows, 13 the bits ending early, 14 a distance before the
// start, 15 a length past the size.
SLoadRefusal Unpacking(std::int32_t line)
{
    return {".\\Synchronisation\\savepack", line};
}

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
    // A size word larger than the room given.
    Bytes room(in.size() - 1);
    // A match as the very first token reaches before the start of the output.
    Bytes backRef = {20, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0};
    // A literal, then a match longer than what is left of the size: 0 'A' then 1 c0 o0 len 5.
    Bytes longMatch = {3, 0, 0, 0, 0x82, 0xc2, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* label;
        const Bytes& packed;
        Bytes& out;
        SLoadRefusal refusal;
    } streams[] = {
        {"truncated", truncated, out, Unpacking(13)},
        {"more than the room", packed, room, Unpacking(12)},
        {"a match before the start", backRef, out, Unpacking(14)},
        {"a match past the size", longMatch, out, Unpacking(15)},
    };
    for (const auto& c : streams)
        EXPECT_EQ(
            LoadRefusal([&] { DecompressSavegame(c.packed.data(), c.packed.size(), c.out.data(), c.out.size()); }),
            c.refusal)
            << c.label;

    // The stored form claiming more bytes than follow, and a stream without its size word.
    Bytes stored = {0xf0, 0xff, 0xff, 0xff, 1, 2, 3};
    EXPECT_EQ(LoadRefusal([&] { SavegameUnpackedSize(stored.data(), stored.size()); }), Unpacking(11));
    Bytes noWord = {1, 2};
    EXPECT_EQ(LoadRefusal([&] { SavegameUnpackedSize(noWord.data(), noWord.size()); }), Unpacking(10));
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
    EXPECT_EQ(LoadRefusal([&] { SavegameUnpackedSize(claim100MiB.data(), claim100MiB.size()); }), Unpacking(12));
    const Bytes claim2GiB = {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0};
    EXPECT_EQ(LoadRefusal([&] { SavegameUnpackedSize(claim2GiB.data(), claim2GiB.size()); }), Unpacking(12));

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
            EXPECT_EQ(LoadRefusal([&] { SavegameUnpackedSize(eight.data(), eight.size()); }), Unpacking(12));
    }

    for (const Bytes& in : {Bytes(4 << 20, 0), Random(1 << 20, 1, 5)}) {
        const Bytes packed = Pack(in);
        EXPECT_LE(in.size(), SavegameMostUnpacked(packed.size()));
        EXPECT_EQ(Unpack(packed), in);
    }
}

// Runs of one byte unpack by words where room is left behind them and by single bytes where the
// output ends soon after: run matches about as long as a word copy takes (64), ending from a few
// bytes to a word and more before the end, into an output of exactly the unpacked size.
TEST(SavegamePacking, RunsUnpackWholeUpToTheEndOfTheOutput)
{
    for (const std::size_t match : {7u, 8u, 9u, 63u, 64u, 65u, 200u}) {
        for (const std::size_t tail : {0u, 1u, 7u, 8u, 9u, 17u}) {
            // A start that packs, so that the stream is packed and not stored.
            Bytes in;
            for (std::size_t i = 0; i < 60; ++i)
                in.push_back(static_cast<std::uint8_t>(1 + i % 3));
            // The literal before the run's match, then the match of that length.
            in.insert(in.end(), match + 1, 0xaa);
            for (std::size_t i = 0; i < tail; ++i)
                in.push_back(static_cast<std::uint8_t>(0x10 + 3 * i));
            const Bytes packed = Pack(in);
            ASSERT_GT(SizeWord(packed), 0) << match << " " << tail;
            EXPECT_EQ(Unpack(packed), in) << match << " " << tail;
        }
    }
}

namespace {

// The packed form written the slow, obvious way: the bit stream as a list of bits and, at every
// position, every earlier position up to 510 back tried from the nearest one. The packer must
// give exactly these bytes, whatever it does to find its matches sooner.
Bytes PlainPack(const Bytes& in)
{
    const std::uint32_t n = static_cast<std::uint32_t>(in.size());
    auto stored = [&] {
        Bytes out = {static_cast<std::uint8_t>(-n), static_cast<std::uint8_t>(-n >> 8),
                     static_cast<std::uint8_t>(-n >> 16), static_cast<std::uint8_t>(-n >> 24)};
        out.insert(out.end(), in.begin(), in.end());
        return out;
    };
    if (n < 16)
        return stored();
    std::vector<bool> bits;
    auto put = [&](std::uint32_t v, unsigned k) {
        for (unsigned i = 0; i < k; ++i)
            bits.push_back((v >> i) & 1);
    };
    auto literal = [&](std::uint8_t b) {
        put(0, 1);
        put(b, 8);
    };
    auto match = [&](std::uint32_t distance, std::uint32_t length) {
        put(1, 1);
        unsigned c = 0;
        while ((2u << (c + 1)) - 2 <= distance - 1)
            ++c;
        put(c, 3);
        put(distance - 1 - ((2u << c) - 2), c + 1);
        std::uint32_t l = length - 2;
        for (unsigned k = 2;; ++k) {
            const std::uint32_t ones = (1u << k) - 1;
            if (l < ones) {
                put(l, k);
                break;
            }
            put(ones, k);
            l -= ones;
        }
    };
    auto same = [&](std::uint32_t q, std::uint32_t p) {
        std::uint32_t k = 0;
        while (p + k < n && in[q + k] == in[p + k])
            ++k;
        return k;
    };
    put(n, 32);
    literal(in[0]);
    std::uint32_t p = 1;
    while (p < n - 1) {
        const std::uint32_t run = in[p + 1] == in[p] ? same(p, p + 1) : 0;
        if (run >= 2) {
            literal(in[p]);
            match(1, run);
            p += 1 + run;
            continue;
        }
        std::uint32_t best = 0, from = 0;
        for (std::uint32_t q = p; q-- > 0 && p - q <= 510;) {
            if (in[q] != in[p] || in[q + 1] != in[p + 1])
                continue;
            const std::uint32_t k = same(q, p);
            if (k > best || p + k == n) {
                best = k;
                from = q;
            }
            if (p + k == n)
                break;
        }
        if (best == 0) {
            literal(in[p]);
            ++p;
        } else {
            match(p - from, best);
            p += best;
        }
    }
    if (p == n - 1)
        literal(in[p]);
    const std::size_t words = bits.size() / 32 + 1;
    if ((words - 1) * 4 >= n)
        return stored();
    Bytes out(words * 4, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | bits[i] << (i % 8));
    return out;
}

// Savegame-like data: little-endian counters, handles, zero padding and repeated records.
Bytes Records(std::size_t count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t fields[] = {std::uint32_t(i), std::uint32_t(0x00050000u | rng() % 64),
                                        std::uint32_t(rng() % 1000), 0, std::uint32_t(rng() % 3)};
        for (const std::uint32_t f : fields)
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<std::uint8_t>(f >> (8 * k)));
        b.insert(b.end(), rng() % 12, static_cast<std::uint8_t>(rng() % 2 ? 0 : 0xff));
    }
    return b;
}

}  // namespace

TEST(SavegamePacking, PacksAsTheNearestLongestMatchSearchDoes)
{
    std::vector<Bytes> cases = {Records(3000, 1),   Records(200, 2), Random(20000, 3, 2),
                                Random(6000, 4, 4), Random(3000, 5), Bytes(5000, 7)};
    // Matches that run to the very end, at every distance from the end of an eight-byte word.
    for (std::size_t tail = 0; tail < 10; ++tail) {
        Bytes b = Random(64, 6, 3);
        const Bytes copy(b.begin() + 20, b.begin() + 40);
        b.insert(b.end(), copy.begin(), copy.begin() + static_cast<long>(10 + tail));
        cases.push_back(b);
    }
    // A period just inside and just outside the window's reach.
    for (const std::size_t period : {509u, 510u, 511u}) {
        const Bytes block = Random(period, static_cast<std::uint32_t>(period), 200);
        Bytes b;
        for (int i = 0; i < 4; ++i)
            b.insert(b.end(), block.begin(), block.end());
        cases.push_back(b);
    }
    // Runs of every length of a few byte values, one after the other.
    std::mt19937 rng(8);
    Bytes runs;
    for (int i = 0; i < 3000; ++i)
        runs.insert(runs.end(), rng() % 9, static_cast<std::uint8_t>(rng() % 3));
    cases.push_back(runs);
    for (int seed = 0; seed < 40; ++seed) {
        Bytes mixed;
        while (mixed.size() < 1500) {
            if (rng() % 2)
                mixed.insert(mixed.end(), rng() % 12, static_cast<std::uint8_t>(rng() % 4));
            else if (mixed.size() > 8) {
                // A repeat of something up to 500 bytes back.
                const Bytes back(mixed.end() - 1 - rng() % std::min<std::size_t>(mixed.size() - 1, 500),
                                 mixed.end() - 1);
                mixed.insert(mixed.end(), back.begin(), back.end());
            } else
                mixed.push_back(static_cast<std::uint8_t>(rng()));
        }
        cases.push_back(mixed);
    }
    // Runs about as long as the window, then what they end in again.
    for (const std::size_t run : {509u, 510u, 511u, 512u, 513u}) {
        Bytes b = Random(30, 7, 4);
        b.insert(b.end(), run, 0);
        for (const std::uint8_t x : {1, 2, 3, 0, 0, 1, 2, 0, 0, 0, 1})
            b.push_back(x);
        cases.push_back(b);
    }
    for (std::size_t n = 14; n < 48; ++n)
        cases.push_back(Random(n, static_cast<std::uint32_t>(n) + 100, 2));
    for (const Bytes& in : cases) {
        const Bytes packed = Pack(in);
        EXPECT_EQ(packed, PlainPack(in)) << in.size();
        EXPECT_EQ(Unpack(packed), in) << in.size();
    }
}

namespace {

// A packed stream written field by field: the size word, then bit fields least significant bit
// first in 32-bit words.
Bytes Stream(std::uint32_t size, const std::vector<std::pair<std::uint32_t, unsigned>>& fields)
{
    Bytes out = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    std::uint64_t acc = 0;
    unsigned bits = 0;
    const auto flush = [&] {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(acc >> (8 * i)));
        acc >>= 32;
        bits -= 32;
    };
    for (const auto& [value, width] : fields) {
        acc |= static_cast<std::uint64_t>(value) << bits;
        bits += width;
        if (bits >= 32)
            flush();
    }
    if (bits > 0) {
        bits = 32;
        flush();
    }
    return out;
}

// A literal 'A', then a match: length code 0 (distance 1 + d), length 2 + n.
Bytes LiteralThenMatch(std::uint32_t size, std::uint32_t d, std::uint32_t n)
{
    return Stream(size, {{0, 1}, {'A', 8}, {1, 1}, {0, 3}, {d, 1}, {n, 2}});
}

}  // namespace

// Each check of the unpacker on a stream that fails only it, at its edge, with the check's own
// line; the stream one step inside the edge unpacks.
TEST(SavegamePacking, EachRefusalAtItsEdgeNamesItsCheck)
{
    EXPECT_EQ(Unpack(LiteralThenMatch(3, 0, 0)), (Bytes{'A', 'A', 'A'})) << "a match as far back as the output";
    const Bytes stored = {0xfd, 0xff, 0xff, 0xff, 7, 8, 9};
    EXPECT_EQ(Unpack(stored), (Bytes{7, 8, 9})) << "a stored form as long as its bytes";
    // A literal 'A', two matches of two bytes and a literal 'B' fill the one word exactly: the
    // last token is read with no bits behind it.
    const Bytes exact = Stream(6, {{0, 1}, {'A', 8}, {1, 5}, {0, 2}, {1, 5}, {0, 2}, {0, 1}, {'B', 8}});
    ASSERT_EQ(exact.size(), 8u);
    EXPECT_EQ(Unpack(exact), (Bytes{'A', 'A', 'A', 'A', 'A', 'B'})) << "a last literal that ends the words";
    // Three literals and a match's flag, distance code and distance fill the word: its length is
    // cut off by the end; so is the longer length of a match whose first field (all ones) ends it.
    const Bytes cutLength = Stream(6, {{0, 1}, {'A', 8}, {0, 1}, {'B', 8}, {0, 1}, {'C', 8}, {1, 5}});
    const Bytes cutLonger = Stream(9, {{0, 1}, {'A', 8}, {1, 5}, {0, 2}, {0, 1}, {'B', 8}, {1, 5}, {3, 2}});
    ASSERT_EQ(cutLength.size(), 8u);
    ASSERT_EQ(cutLonger.size(), 8u);
    const struct {
        const char* what;
        Bytes bytes;
        std::size_t room;
        int line;
    } cases[] = {
        {"no size word", {0, 0, 0}, 16, 10},
        {"a stored form one byte longer than its bytes", {0xfc, 0xff, 0xff, 0xff, 7, 8, 9}, 16, 11},
        {"a size one byte above the room", LiteralThenMatch(3, 0, 0), 2, 12},
        {"bits that end before the size is reached", Stream(5, {{0, 1}, {'A', 8}}), 16, 13},
        {"a match whose length the end cuts off", cutLength, 16, 13},
        {"a match whose longer length the end cuts off", cutLonger, 16, 13},
        {"a match one byte farther back than the output", LiteralThenMatch(3, 1, 0), 16, 14},
        {"a match one byte longer than what is left", LiteralThenMatch(3, 0, 1), 16, 15},
    };
    for (const auto& c : cases) {
        Bytes out(c.room);
        try {
            DecompressSavegame(c.bytes.data(), c.bytes.size(), out.data(), out.size());
            ADD_FAILURE() << c.what << ": unpacked";
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), c.line) << c.what;
            EXPECT_STREQ(e.GetFile(), ".\\Synchronisation\\savepack") << c.what;
        }
    }
}

// The same checks on a token far from both ends of a long stream, where the unpacker reads its
// bits straight from the bytes: 200 literals 'A', then a match of distance class 6 (distances 127
// to 254) and a length field of 0, then 400 bytes of padding.
TEST(SavegamePacking, RefusalsInsideALongStreamNameTheirChecks)
{
    const auto deep = [](std::uint32_t size, std::uint32_t distance) {
        std::vector<std::pair<std::uint32_t, unsigned>> fields(200, {std::uint32_t('A') << 1, 9});
        fields.push_back({1u | 6u << 1 | (distance - 127) << 4, 11});
        fields.push_back({0, 2});
        fields.insert(fields.end(), 100, {0, 32});
        return Stream(size, fields);
    };
    const struct {
        const char* what;
        std::uint32_t size, distance;
        int line;  // 0: unpacks
    } cases[] = {
        {"a match as far back as the output", 202, 200, 0},
        {"a match one byte farther back than the output", 202, 201, 14},
        {"a match that ends the size", 202, 130, 0},
        {"a match one byte longer than what is left", 201, 130, 15},
    };
    for (const auto& c : cases) {
        const Bytes bytes = deep(c.size, c.distance);
        Bytes out(c.size);
        try {
            EXPECT_EQ(DecompressSavegame(bytes.data(), bytes.size(), out.data(), out.size()), c.size) << c.what;
            EXPECT_EQ(c.line, 0) << c.what << ": unpacked";
            EXPECT_EQ(out, Bytes(c.size, 'A')) << c.what;
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), c.line) << c.what;
        }
    }
}

// Deep in a long stream a match from eight or more back is copied eight bytes at a time when the
// output has room behind it: each distance at the edges of that way (7, 8 and 9, besides the run
// of one byte and a far one) and each length in one, two or three fields gives the bytes a byte-by-byte
// copy gives, and the output's size cuts the tokens wherever it falls after the match (the last
// word one byte short of the size, at it, past it); a size one byte short of the match is refused.
TEST(SavegamePacking, MatchesFarFromTheEndsCopyAsBytesDo)
{
    using Fields = std::vector<std::pair<std::uint32_t, unsigned>>;
    const auto literal = [](std::uint32_t b) { return std::pair<std::uint32_t, unsigned>{b << 1, 9}; };
    for (const std::uint32_t distance : {1u, 7u, 8u, 9u, 126u}) {
        for (const std::uint32_t length : {2u, 3u, 4u, 5u, 6u, 9u, 16u}) {
            // 200 literals, the match, 40 literals and padding.
            Fields fields;
            Bytes expected;
            for (std::uint32_t i = 0; i < 200; ++i) {
                fields.push_back(literal((i * 7 + 3) & 0xff));
                expected.push_back(std::uint8_t((i * 7 + 3) & 0xff));
            }
            unsigned c = 0;
            while ((2u << (c + 1)) - 2 <= distance - 1)
                ++c;
            fields.push_back({1u | c << 1 | (distance - 1 - ((2u << c) - 2)) << 4, 4 + c + 1});
            std::uint32_t rest = length - 2;
            unsigned k = 2;
            for (; rest >= (1u << k) - 1; ++k) {
                fields.push_back({(1u << k) - 1, k});
                rest -= (1u << k) - 1;
            }
            fields.push_back({rest, k});
            for (std::uint32_t i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - distance]);
            for (std::uint32_t i = 0; i < 40; ++i) {
                fields.push_back(literal(0x80 + i));
                expected.push_back(std::uint8_t(0x80 + i));
            }
            fields.insert(fields.end(), 100, {0, 32});
            for (const std::uint32_t size : {200 + length, 207u, 208u, 209u, std::uint32_t(expected.size())}) {
                if (size < 200 + length)
                    continue;
                const Bytes bytes = Stream(size, fields);
                Bytes out(size);
                EXPECT_EQ(DecompressSavegame(bytes.data(), bytes.size(), out.data(), out.size()), size)
                    << distance << " " << length << " " << size;
                EXPECT_EQ(out, Bytes(expected.begin(), expected.begin() + size))
                    << "distance " << distance << ", length " << length << ", size " << size;
            }
            // A size one byte short of the match is refused by its length.
            const Bytes cut = Stream(200 + length - 1, fields);
            Bytes out(200 + length - 1);
            EXPECT_EQ(LoadRefusal([&] { DecompressSavegame(cut.data(), cut.size(), out.data(), out.size()); }),
                      Unpacking(15))
                << distance << " " << length;
        }
    }
}

namespace {

Bytes PackInPieces(const Bytes& in, unsigned pieces)
{
    Bytes out(in.size() + 4);
    out.resize(CompressSavegameInPieces(in.data(), out.data(), static_cast<std::uint32_t>(in.size()), pieces));
    return out;
}

// Random bytes of a small alphabet with a block of `from` bytes copied `to` bytes further on, so
// that a match of about `length` bytes starts there.
Bytes WithRepeat(std::size_t n, std::uint32_t seed, std::size_t from, std::size_t to, std::size_t length)
{
    Bytes b = Random(n, seed, 16);
    std::copy(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + length),
              b.begin() + static_cast<long>(to));
    return b;
}

}  // namespace

// Parsed in pieces and joined, every input packs to the bytes of the parse on one thread: at
// borders crossed by long matches and runs, at the last border the pieces can have (the input's
// last two bytes), with more pieces than bytes, for inputs that fall to the stored form, and for
// inputs of every kind the savegame holds.
TEST(SavegamePacking, PiecesJoinToTheBytesOfOneThread)
{
    struct Case {
        const char* label;
        Bytes data;
        std::vector<unsigned> pieces;
    };
    // With 4 pieces of an input of 4002 bytes the borders lie at 1001, 2001 and 3001.
    Bytes runAcross = Random(4002, 11, 8);
    std::fill(runAcross.begin() + 1900, runAcross.begin() + 2100, std::uint8_t(0));
    Bytes runsAtEveryBorder = Random(4002, 12, 8);
    for (const long border : {1001, 2001, 3001})
        std::fill(runsAtEveryBorder.begin() + border - 1, runsAtEveryBorder.begin() + border + 1, std::uint8_t(9));
    Bytes longPeriod;
    const Bytes block = Random(300, 13);
    while (longPeriod.size() < 6000)
        longPeriod.insert(longPeriod.end(), block.begin(), block.end());
    // The step across the border at 2001 ends at 2006, where the piece's own parse is inside its
    // first match (30 bytes from 505 back): the join goes on from 2006 with a match from 505 back.
    // Noise around them that matches nothing else, zeros before and after so that the input packs.
    Bytes farBehindTheBorder = Random(4002, 24);
    std::fill(farBehindTheBorder.begin(), farBehindTheBorder.begin() + 1400, std::uint8_t(0));
    std::fill(farBehindTheBorder.begin() + 2200, farBehindTheBorder.end(), std::uint8_t(0));
    std::copy(farBehindTheBorder.begin() + 2001, farBehindTheBorder.begin() + 2031, farBehindTheBorder.begin() + 1496);
    std::copy(farBehindTheBorder.begin() + 2001, farBehindTheBorder.begin() + 2006, farBehindTheBorder.begin() + 1901);
    std::copy(farBehindTheBorder.begin() + 1991, farBehindTheBorder.begin() + 2001, farBehindTheBorder.begin() + 1891);
    Bytes endsInRun = Random(2000, 14, 4);
    endsInRun.insert(endsInRun.end(), 3, 0);
    std::vector<Case> cases = {
        {"a match across one border", WithRepeat(4002, 15, 1500, 1950, 120), {4}},
        {"a match ending at a border", WithRepeat(4002, 16, 1500, 1941, 60), {4}},
        {"a match across three borders", WithRepeat(4002, 17, 500, 900, 2500), {4, 16}},
        {"a period crossing every border", longPeriod, {3, 16, 200}},
        {"the join's match from far behind the border", farBehindTheBorder, {4}},
        {"a run across a border", runAcross, {4, 64}},
        {"two-byte runs at every border", runsAtEveryBorder, {4}},
        {"records", Records(2000, 18), {2, 7, 64, 1000}},
        {"two-letter alphabet", Random(20000, 19, 2), {5, 300}},
        {"small alphabet", Random(5000, 20, 4), {3, 64}},
        {"one long run", Bytes(30000, 7), {8}},
        {"random bytes, stored", Random(5000, 21), {2, 9, 100}},
        {"ends in a run", endsInRun, {2, 1000}},
    };
    // Small inputs in one piece for every position: each position is a border, the last one
    // before the input's last two bytes.
    for (std::size_t n = 16; n < 40; ++n)
        cases.push_back({"short", Random(n, static_cast<std::uint32_t>(n) + 30, 3), {1000}});
    for (const Case& c : cases) {
        const Bytes one = PackInPieces(c.data, 1);
        ASSERT_EQ(one, Pack(c.data)) << c.label << ": a small input packs on one thread";
        for (const unsigned pieces : c.pieces)
            EXPECT_EQ(PackInPieces(c.data, pieces), one) << c.label << " in " << pieces << " pieces";
        EXPECT_EQ(Unpack(one), c.data) << c.label;
    }
}

// The stored form is taken when the packed words reach the input's size; that rule holds for the
// whole parse joined from pieces, not for any piece alone. Noise after a long packable head:
// lengths where one thread packs just below the size, at it and just above it.
TEST(SavegamePacking, PiecesGiveUpWhereOneThreadDoes)
{
    const Bytes noise = Random(4000, 22);
    const auto input = [&](std::size_t tail) {
        Bytes b(300, 5);
        b.insert(b.end(), noise.begin(), noise.begin() + static_cast<long>(tail));
        return b;
    };
    // The packed size grows by about 9 bits a byte of noise, the stored form's by 8: the first
    // length that no longer packs after one that does (near 2400).
    std::size_t first = 0;
    for (std::size_t tail = 2000; tail < noise.size() && first == 0; ++tail)
        if (SizeWord(PackInPieces(input(tail), 1)) >= 0 && SizeWord(PackInPieces(input(tail + 1), 1)) < 0)
            first = tail + 1;
    ASSERT_NE(first, 0u);
    for (std::size_t tail = first - 1; tail <= first + 1; ++tail) {
        const Bytes in = input(tail);
        const Bytes one = PackInPieces(in, 1);
        if (tail != first + 1) {
            EXPECT_EQ(SizeWord(one) < 0, tail == first) << tail;
        }
        for (const unsigned pieces : {2u, 5u, 64u})
            EXPECT_EQ(PackInPieces(in, pieces), one) << tail << " in " << pieces << " pieces";
    }
}

// An input large enough to be shared among the packer's threads packs as on one thread, and the
// kept buffers of a larger packing do not leak into a smaller one after it.
TEST(SavegamePacking, LargeInputsPackAsOnOneThread)
{
    for (const std::size_t count : {40000u, 18000u}) {
        const Bytes in = Records(count, 23);
        ASSERT_GE(in.size(), 256u * 1024) << "shared among the threads";
        EXPECT_EQ(Pack(in), PackInPieces(in, 1)) << in.size();
    }
}

// The packer's tables and pieces given back and made anew pack the bytes that tables and pieces
// kept from other inputs packed: on one thread, in pieces on the packer's threads, in pieces of
// the caller's choosing, and after a second release in a row.
TEST(SavegamePacking, APackingAfterTheBuffersAreGivenBackGivesTheSameBytes)
{
    const Bytes large = Records(40000, 25), small = Records(3000, 26);
    ASSERT_GE(large.size(), 256u * 1024) << "shared among the threads";
    const Bytes largeKept = Pack(large), smallKept = Pack(small), piecesKept = PackInPieces(small, 5);
    EXPECT_EQ(largeKept, PackInPieces(large, 1));
    const struct {
        const char* label;
        const Bytes& in;
        const Bytes& kept;
        unsigned pieces;  // 0: as the packer chooses
    } cases[] = {
        {"large", large, largeKept, 0},
        {"small", small, smallKept, 0},
        {"small in pieces", small, piecesKept, 5},
    };
    for (const auto& c : cases) {
        ReleasePackerBuffers();
        EXPECT_EQ(c.pieces == 0 ? Pack(c.in) : PackInPieces(c.in, c.pieces), c.kept) << c.label;
    }
    ReleasePackerBuffers();
    EXPECT_EQ(Pack(large), largeKept);
    ReleasePackerBuffers();
    ReleasePackerBuffers();
    EXPECT_EQ(Pack(small), smallKept) << "given back twice";
}
