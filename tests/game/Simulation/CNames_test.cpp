// The name pools: custom and convoy names, counters, founded towns, the least-used draw and the
// save block, kept as read, written back unchanged, each refusal at its check.
#include "Simulation/CNames.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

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

namespace {

std::u16string Formatted(const CNames& names, std::uint8_t kind, std::uint16_t index)
{
    std::u16string text;
    names.FormatName(kind, index, text);
    return text;
}

}  // namespace

TEST(Names, CustomNamesMapToTheirSlotsAndASeventeenthIsRefused)
{
    CNames names;
    EXPECT_EQ(names.AddName(CNames::KIND_FIRST_NAME, u"Anne"), 130);
    EXPECT_EQ(names.AddName(CNames::KIND_LAST_NAME, u"Marlowe"), 101);
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 130), u"Anne");
    EXPECT_EQ(Formatted(names, CNames::KIND_LAST_NAME, 101), u"Marlowe");
    // Slot 1 is a last name, but a first-name index names it just as well; slot 2 is not used.
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 131), u"Marlowe");
    EXPECT_EQ(Formatted(names, CNames::KIND_LAST_NAME, 102), u"");
    for (int i = 2; i < 6; ++i)
        names.AddName(CNames::KIND_FIRST_NAME, u"N" + std::u16string(1, char16_t(u'0' + i)));
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 135), u"N5");
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 136), u"");  // 6 used: slot 6 is empty
    // A name is cut to 31 characters.
    const std::u16string longName(40, u'x');
    EXPECT_EQ(names.AddName(CNames::KIND_LAST_NAME, longName), 106);
    EXPECT_EQ(Formatted(names, CNames::KIND_LAST_NAME, 106), longName.substr(0, 31));
    while (names.GetNameCount(CNames::KIND_FIRST_NAME) < 146)
        names.AddName(CNames::KIND_FIRST_NAME, u"Last");
    // All 16 slots show, the last as 145 and 115.
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 145), u"Last");
    EXPECT_EQ(Formatted(names, CNames::KIND_LAST_NAME, 115), u"Last");
    // A 17th would rename whoever holds the 16th: refused, nothing changes.
    EXPECT_EQ(names.AddName(CNames::KIND_FIRST_NAME, u"Extra"), CNames::NO_NAME);
    EXPECT_EQ(names.GetNameCount(CNames::KIND_FIRST_NAME), 146);
    EXPECT_EQ(Formatted(names, CNames::KIND_FIRST_NAME, 145), u"Last");
    EXPECT_EQ(names.AddName(CNames::KIND_BUILDING, u"X"), CNames::NO_NAME);
}

TEST(Names, ConvoyNamesGrowByTenAndSurviveTheBlock)
{
    CNames names;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(names.AddName(CNames::KIND_CONVOY, u"Fleet " + std::u16string(1, char16_t(u'A' + i))), i);
    EXPECT_EQ(names.GetNameCount(CNames::KIND_CONVOY), 11);
    EXPECT_EQ(Formatted(names, CNames::KIND_CONVOY, 10), u"Fleet K");
    EXPECT_EQ(Formatted(names, CNames::KIND_CONVOY, 11), u"");
    EXPECT_EQ(names.AddName(CNames::KIND_CONVOY, std::u16string(30, u'y')), 11);
    EXPECT_EQ(Formatted(names, CNames::KIND_CONVOY, 11), std::u16string(20, u'y'));

    const Bytes saved = WriteTwoPass([&](CMemStream& s) { names.MemoryWrite(s); });
    CNames loaded;
    ASSERT_EQ(Load(loaded, saved, 1089), 0);
    EXPECT_EQ(Formatted(loaded, CNames::KIND_CONVOY, 10), u"Fleet K");
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { loaded.MemoryWrite(s); }), saved);
}

TEST(Names, CountersRotate)
{
    CNames names;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(names.NextCounter(1), 10 + i);
    EXPECT_EQ(names.NextCounter(0), 0);
    EXPECT_EQ(names.NextCounter(2), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(names.NextCounter(3), 30 + i);
    EXPECT_EQ(names.NextCounter(3), 30);
    EXPECT_EQ(names.NextCounter(7), 70);
    EXPECT_EQ(names.NextCounter(7), 70);
}

TEST(Names, FoundedTownsKeepTheirNames)
{
    g_GameFlow.Reset();
    CStadtHandle towns[62];
    for (CStadtHandle& t : towns)
        t = g_Towns.Alloc();
    CNames names;
    names.SetNewTownName(towns[61], u"Fort Saint Christopher Bay");
    names.SetNewTownName(towns[5], u"Not founded");
    std::u16string text;
    EXPECT_TRUE(names.GetTownNameByIndex(61, text));
    EXPECT_EQ(text, u"Fort Saint Christoph");  // 20 characters
    names.GetTownName(towns[61], text);
    EXPECT_EQ(text, u"Fort Saint Christoph");
    // Without a string table the other towns have no text.
    EXPECT_FALSE(names.GetTownNameByIndex(5, text));
    EXPECT_FALSE(names.GetTownNameByIndex(60, text));
    names.GetTownName(CStadtHandle(), text);
    EXPECT_EQ(text, u"");
    g_GameFlow.Reset();
}

TEST(Names, LeastUsedNamesOfTheRegionAreDrawn)
{
    g_GameFlow.Reset();
    CNames& names = g_Names;
    // Region 2 draws only from 50-73; after 24 draws every last name of it is used once.
    for (int i = 0; i < 24; ++i) {
        std::uint8_t first = 0;
        std::uint8_t last = 0;
        names.CreateRandomName(first, last, std::uint8_t(i * 37), 2);
        EXPECT_GE(last, 50);
        EXPECT_LT(last, 74);
        EXPECT_GE(first, 50);
        EXPECT_LT(first, 74);
    }
    for (std::uint16_t i = 0; i < 100; ++i)
        EXPECT_EQ(names.GetLastNameUses(i), i >= 50 && i < 74 ? 1 : 0) << i;
    EXPECT_EQ(names.GetLastNameUses(74), 0);

    // With all uses equal, the tie-break byte picks among the tied names: r = 0 takes the first.
    g_GameFlow.Reset();
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    names.CreateRandomName(first, last, 0, 0);
    EXPECT_EQ(last, 0);
    // The first name avoids the last name's index and its neighbours (0 scores 3, 1 scores 1).
    EXPECT_EQ(first, 2);
    // 24 names tie at 0 and the walk counts the first twice: r = 3 of 25 ties lands on index 3,
    // and r is then 0x30 = 48 for the first name.
    g_GameFlow.Reset();
    names.CreateRandomName(first, last, 3, 1);
    EXPECT_EQ(last, 27);
    EXPECT_EQ(names.GetLastNameUses(27), 1);
    EXPECT_EQ(names.GetFirstNameUses(first), 1);
    EXPECT_GE(first, 25);
    EXPECT_LT(first, 49);

    // A captain bearing first name 30 with last name 27 keeps 30 from being paired with 27.
    g_GameFlow.Reset();
    CCaptain* captain = g_Captains.Get(g_Captains.Alloc());
    captain->FirstName = 30;
    captain->LastName = 27;
    names.RecountUses();
    EXPECT_EQ(names.GetFirstNameUses(30), 1);
    EXPECT_EQ(names.GetLastNameUses(27), 1);
    g_GameFlow.Reset();
}
