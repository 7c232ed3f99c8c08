// The name pools' save block: kept as read, written back unchanged, each refusal at its check.
#include "Simulation/CNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// custom names, capacity, convoy names, then the founded towns as the caller gives them.
Bytes Head(std::uint16_t custom, std::uint16_t capacity, std::uint16_t convoys)
{
    Bytes b;
    Put16(b, custom);
    Put16(b, capacity);
    Put16(b, convoys);
    for (unsigned i = 0; i < custom; ++i)
        for (unsigned c = 0; c < CNames::CUSTOM_NAME_CHARS; ++c)
            Put16(b, c == 0 ? u'K' : 0);
    for (unsigned i = 0; i < convoys; ++i)
        for (unsigned c = 0; c < CNames::CONVOY_NAME_CHARS; ++c)
            Put16(b, c == 0 ? u'S' : 0);
    for (std::uint8_t c : {1, 2, 3, 4})
        b.push_back(c);
    return b;
}

Bytes Name(unsigned length)
{
    Bytes b;
    for (unsigned i = 0; i < length; ++i)
        Put16(b, u'a');
    Put16(b, 0);
    return b;
}

Bytes Towns1088(unsigned firstLength, std::uint8_t end = 255)
{
    Bytes b = Name(firstLength);
    for (unsigned i = 1; i < CNames::TOWN_NAMES; ++i)
        Put16(b, 0);
    b.push_back(end);
    return b;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int Load(CNames& names, const Bytes& bytes, std::uint32_t version)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    try {
        names.MemoryRead(in, version);
    } catch (const CLoadExeption& e) {
        return e.GetLine();
    }
    return in.GetRemaining() == 0 ? 0 : -1;
}

}  // namespace

TEST(Names, BlockRoundTripsAndDamageIsRefused)
{
    CNames names;
    const Bytes good = Cat(Head(2, 10, 3), Towns1088(20));
    ASSERT_EQ(Load(names, good, 1089), 0);
    EXPECT_EQ(names.GetNameCount(CNames::KIND_CONVOY), 3);
    EXPECT_EQ(names.GetNameCount(CNames::KIND_FIRST_NAME), 132);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { names.MemoryWrite(s); }), good);

    // 1087: pairs of a town index 60-74 and its name, ended by 255; written back in the new form.
    Bytes old = Head(0, 0, 0);
    for (std::uint8_t index : {62, 70}) {
        old.push_back(index);
        old = Cat(old, Name(5));
    }
    old.push_back(255);
    ASSERT_EQ(Load(names, old, 1087), 0);
    Bytes expected = Head(0, 0, 0);
    for (unsigned i = 0; i < CNames::TOWN_NAMES; ++i)
        expected = Cat(expected, i == 2 || i == 10 ? Name(5) : Name(0));
    expected.push_back(255);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { names.MemoryWrite(s); }), expected);

    const struct {
        const char* label;
        Bytes bytes;
        std::uint32_t version;
        int line;
    } cases[] = {
        {"16 custom names", Cat(Head(16, 0, 0), Towns1088(0)), 1089, 0},
        {"17 custom names", Cat(Head(17, 0, 0), Towns1088(0)), 1089, 119},
        {"convoy names fill the table", Cat(Head(0, 3, 3), Towns1088(0)), 1089, 0},
        {"more convoy names than room", Cat(Head(0, 3, 4), Towns1088(0)), 1089, 145},
        {"town name of 20 characters", Cat(Head(0, 0, 0), Towns1088(20)), 1089, 0},
        {"town name of 21 characters", Cat(Head(0, 0, 0), Towns1088(21)), 1089, 178},
        {"no closing 255", Cat(Head(0, 0, 0), Towns1088(0, 254)), 1089, 186},
        {"old town index 74", Cat(Cat(Head(0, 0, 0), Bytes{74}), Cat(Name(1), Bytes{255})), 1087, 0},
        {"old town index 75", Cat(Cat(Head(0, 0, 0), Bytes{75}), Cat(Name(1), Bytes{255})), 1087, 201},
        {"old town index 59", Cat(Cat(Head(0, 0, 0), Bytes{59}), Cat(Name(1), Bytes{255})), 1087, 201},
        {"old town name too long", Cat(Cat(Head(0, 0, 0), Bytes{60}), Cat(Name(21), Bytes{255})), 1087, 223},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(names, c.bytes, c.version), c.line) << c.label;
        if (c.line > 0) {
            EXPECT_EQ(names.GetNameCount(CNames::KIND_CONVOY), 0) << c.label;
        }
    }
}
