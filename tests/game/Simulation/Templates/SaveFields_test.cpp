// The field lists of save blocks: one Fields walked by the writer, the measuring pass and the
// reader, with widths, version ranges and their defaults, presence bytes, markers and limits.
#include "Simulation/Templates/SaveFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The module name and the numbers passed to the checks below come back in the load exception. The
// numbers differ from each other, so a refusal can be traced to its check.
constexpr const char* SAMPLE = "Sample";
constexpr std::int32_t BAD_MARKER = 67;
constexpr std::int32_t BAD_COUNT = 13;
constexpr std::int32_t BAD_ROOM = 21;

// In memory the kind takes 32 bits but SSample stores it in 8, so an enumerator above 255 would
// not survive a save.
enum ESampleKind : std::uint32_t { KIND_NONE = 0, KIND_TOWN = 1, KIND_SEVEN = 7 };

// Every kind of field once.
struct SSample {
    std::uint8_t flag = 0;
    std::uint32_t narrow = 0;  // stored as 16 bits
    std::int32_t money = 0;
    ESampleKind kind = KIND_NONE;  // stored as 8 bits
    std::array<std::array<std::uint16_t, 2>, 2> grid{};
    std::uint8_t bytes[3] = {};
    CStadtHandle town;
    std::array<CConvoyHandle, 2> convoys;
    std::string name;
    std::u16string body;
    std::uint8_t count = 0;  // at most 3
    bool hasTail = false;
    // Part of the block only when hasTail is set.
    std::uint32_t tail = 0;

    // The order of the calls is the byte layout. Moving, adding or widening a call changes
    // writing, measuring and reading together, and blocks saved earlier no longer fit.
    template <class V>
    void Fields(V& v)
    {
        v.U8(flag);
        v.U16(narrow);
        v.S32(money);
        v.U8(kind);
        v.U16(grid);
        v.U8(bytes);
        v.Handle(town);
        v.Handle(convoys);
        v.Text8(name);
        v.Text16(body);
        v.U8(count);
        // Has to follow the line that reads count, since it tests the value just loaded. 3 passes
        // and 4 is refused with BAD_COUNT.
        v.AtMost(count, 3, SAMPLE, BAD_COUNT);
        // Written from the current fields, but on reading the two bytes are passed over without
        // being compared. With flag 0xa5 and count 3 the value is 0x03a5, stored as a5 03.
        v.Unread(std::uint16_t(flag | count << 8));
        // The writer stores the flag and gets it back; the reader gets the byte from the stream.
        // The assignment is what carries that byte into hasTail before the condition tests it.
        hasTail = v.Presence(hasTail);
        if (hasTail)
            v.U32(tail);
        // Closes the block, so a field read at the wrong width earlier tends to show up here as a
        // mismatch.
        v.Marker('Q', SAMPLE, BAD_MARKER);
    }
};

// Gives nearly every field a value other than its default, so a field that is skipped changes the
// bytes. convoys[0] stays empty on purpose of the layout test, which expects the empty handle in
// its place.
SSample Filled()
{
    SSample s;
    s.flag = 0xa5;
    s.narrow = 0x1234;
    s.money = -2;
    s.kind = KIND_SEVEN;
    s.grid = {{{1, 2}, {3, 0x0405}}};
    s.bytes[0] = 9;
    s.bytes[2] = 8;
    s.town = CStadtHandle(CObjectHandle::Make(5, 1, 3));
    s.convoys[1] = CConvoyHandle(CObjectHandle::Make(2, 2, 1));
    s.name = "ab";
    s.body = u"\u00e9x";
    s.count = 3;
    s.hasTail = true;
    s.tail = 0x01020304;
    return s;
}

std::vector<std::uint8_t> Write(const SSample& s)
{
    return WriteTwoPass([&](CMemStream& out) { WriteFields(out, s); });
}

std::uint32_t Size(const std::vector<std::uint8_t>& b)
{
    return std::uint32_t(b.size());
}

// The number of the check that refused, 0 when the read went through.
template <class T>
std::int32_t ReadRefusal(const std::vector<std::uint8_t>& bytes, T& into, std::uint32_t version = 1100,
                         const char* module = SAMPLE)
{
    CMemStream in(bytes.data(), Size(bytes));
    try {
        ReadFields(in, version, into);
    } catch (const CLoadExeption& e) {
        // The module is checked along with the number. Callers that expect the stream itself to
        // refuse pass CMemStream::MODULE in place of the default.
        EXPECT_STREQ(e.GetFile(), module);
        return e.GetLine();
    }
    return 0;
}

}  // namespace

TEST(SaveFields, WriterStoresEachFieldAtItsWidthAndTheMeasureAgrees)
{
    const SSample s = Filled();
    const auto bytes = Write(s);
    // Written out by hand, low byte first. Make(5, 1, 3) is 3 << 21 | 1 << 16 | 5 = 0x00610005,
    // stored as 05 00 61 00. The whole block is 49 bytes.
    const std::vector<std::uint8_t> expected = {
        0xa5,  // flag
        0x34, 0x12,  // narrow as 16 bits
        0xfe, 0xff, 0xff, 0xff,  // money
        7,  // kind as 8 bits
        1,    0,    2,    0,    3, 0, 5, 4,  // grid, row by row
        9,    0,    8,  // bytes
        5,    0,    0x61, 0,  // town: slot 5, type 1, serial 3
        0xff, 0xff, 2,    0,  // first convoy: empty
        2,    0,    0x22, 0,  // second convoy
        'a',  'b',  0,  // name
        0xe9, 0,    'x',  0,    0, 0,  // body
        3,  // count
        0xa5, 3,  // the unread value
        1,  // presence
        4,    3,    2,    1,  // tail
        'Q',
    };
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(MeasureFields(s), Size(expected));
}

TEST(SaveFields, ReadBackWritesTheSameBytes)
{
    const auto bytes = Write(Filled());
    SSample back;
    ASSERT_EQ(ReadRefusal(bytes, back), 0);
    EXPECT_EQ(back.narrow, 0x1234u);
    EXPECT_EQ(back.money, -2);
    EXPECT_EQ(back.kind, KIND_SEVEN);
    EXPECT_EQ(back.grid[1][1], 0x0405);
    EXPECT_EQ(back.town, Filled().town);
    EXPECT_EQ(back.convoys[0], CConvoyHandle());
    EXPECT_EQ(back.name, "ab");
    EXPECT_EQ(back.body, u"\u00e9x");
    EXPECT_TRUE(back.hasTail);
    EXPECT_EQ(back.tail, 0x01020304u);
    // Writing the read object again also covers fields not compared above, such as flag, bytes and
    // convoys[1].
    EXPECT_EQ(Write(back), bytes);
}

TEST(SaveFields, AbsentPartFollowsNoPresenceByte)
{
    SSample s = Filled();
    s.hasTail = false;
    const auto bytes = Write(s);
    // Just the four bytes of tail drop out, 49 to 45. The presence byte remains, as 0 right before
    // the marker.
    ASSERT_EQ(bytes.size(), Write(Filled()).size() - 4);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    SSample back;
    back.tail = 77;
    ASSERT_EQ(ReadRefusal(bytes, back), 0);
    EXPECT_FALSE(back.hasTail);
    // A part that is absent by its presence byte leaves the old value alone. Fields outside their
    // version range behave differently: they are set to a default.
    EXPECT_EQ(back.tail, 77u);
    EXPECT_EQ(Write(back), bytes);
}

TEST(SaveFields, HandleOfAnotherTypeReadsAsTheEmptyHandle)
{
    SSample s = Filled();
    // Construction from the number keeps type 1, so the foreign value 0x00210001 really reaches
    // the block. The conversion to the empty convoy handle happens in the reader.
    s.convoys[0] = CConvoyHandle(CObjectHandle::Make(1, 1, 1).GetValue());  // a town's value
    const auto bytes = Write(s);
    SSample back;
    ASSERT_EQ(ReadRefusal(bytes, back), 0);
    EXPECT_EQ(back.convoys[0], CConvoyHandle());
    // The replaced handle still took up its four bytes, so its neighbour is read from the right
    // place.
    EXPECT_EQ(back.convoys[1], s.convoys[1]);
}

TEST(SaveFields, ReadLimitIsTriedAtItsEdge)
{
    // The count stands 9 bytes from the end: count, unread pair, presence, tail, marker.
    const auto good = Write(Filled());
    const std::size_t at = good.size() - 9;
    // Guards the offset: after a change to the layout the test stops here instead of altering some
    // other byte.
    ASSERT_EQ(good[at], 3);
    // The unread pair in the block still says 3 while the count changes to 2 or 4, and the result
    // depends on the count alone.
    for (const auto& [count, refusal] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{4, BAD_COUNT}}) {
        auto bytes = good;
        bytes[at] = std::uint8_t(count);
        SSample back;
        EXPECT_EQ(ReadRefusal(bytes, back), refusal) << "count " << count;
    }
}

TEST(SaveFields, RefusalsNameTheirCheck)
{
    const auto good = Write(Filled());
    auto badMarker = good;
    badMarker.back() = 'e';
    SSample back;
    EXPECT_EQ(ReadRefusal(badMarker, back), BAD_MARKER);

    // One byte short: the stream's own refusal.
    auto shortBlock = good;
    // The missing byte is the marker, so reading it runs out of data before a comparison is
    // possible. That is why the refusal carries the stream's module and number, not BAD_MARKER.
    shortBlock.pop_back();
    EXPECT_EQ(ReadRefusal(shortBlock, back, 1100, CMemStream::MODULE), CMemStream::SHORT_STREAM);
}

namespace {

// A text that runs to the end of the block without its terminator.
struct SText {
    std::u16string text;
    template <class V>
    void Fields(V& v)
    {
        v.Text16(text);
    }
};

}  // namespace

TEST(SaveFields, TextWithoutTerminatorIsRefused)
{
    SText back;
    // One full 16-bit unit and half of another. The search for the terminator has to stop at the
    // end of the block, even in the middle of a unit.
    const std::vector<std::uint8_t> unterminated = {'a', 0, 'b'};
    EXPECT_EQ(ReadRefusal(unterminated, back, 1100, CMemStream::MODULE), CMemStream::SHORT_STREAM);
    const std::vector<std::uint8_t> terminated = {'a', 0, 'b', 0, 0, 0};
    EXPECT_EQ(ReadRefusal(terminated, back), 0);
    EXPECT_EQ(back.text, u"ab");
}

namespace {

// Fields that only some versions hold: `added` and `addedTown` from 1027 on (default 7 and the
// empty town), four spare bytes up to 1023, `later` from 1030 to 1040 (default 0), with a
// count of elements of five bytes each that the rest of the block must hold.
struct SVersioned {
    std::uint32_t first = 0;
    // Starts at 0, not at the default 7 given in Fields, so a 7 after reading an old block can
    // only come from the reader.
    std::uint32_t added = 0;
    CStadtHandle addedTown;
    std::uint16_t later = 0;
    std::uint8_t count = 0;

    template <class V>
    void Fields(V& v)
    {
        v.U32(first);
        // One restricted view serves both fields, so they are present or absent together. Below
        // 1027 the reader consumes nothing for them and assigns 7 and the empty town handle.
        auto since = v.Since(1027);
        since.U32(added, KIND_SEVEN);
        since.Handle(addedTown);
        // The upper bound is inclusive: a block of version 1023 has the four bytes, one of 1024
        // does not.
        v.Until(1023).Skip(4);
        v.Versions(1030, 1040).U16(later);
        v.U8(count);
        // Stands between reading the count and using it. A count of 2 needs 10 bytes; with 9 left
        // the block is refused as BAD_ROOM before the skip. Bytes beyond the need are allowed.
        v.Room(std::uint64_t(count) * 5, SAMPLE, BAD_ROOM);
        v.Skip(std::uint32_t(count) * 5);
    }
};

// The block as a save of the given version holds it.
std::vector<std::uint8_t> VersionedBytes(std::uint32_t version, std::uint8_t count = 0)
{
    // Spells out the layout without using Fields, so a wrong range there cannot cancel itself out.
    // With count 0 the block takes 9 bytes for version 1023, 5 for 1024, 13 for 1027 and 15 for
    // 1030.
    return WriteTwoPass([&](CMemStream& s) {
        s.WriteU32(11);
        if (version >= 1027) {
            s.WriteU32(22);
            s.WriteU32(CObjectHandle::Make(4, 1, 2).GetValue());
        }
        if (version <= 1023)
            s.WriteU32(0xdeadbeef);
        if (version >= 1030 && version <= 1040)
            s.WriteU16(33);
        s.WriteU8(count);
        for (int i = 0; i < count * 5; ++i)
            s.WriteU8(0);
    });
}

}  // namespace

TEST(SaveFields, VersionRangesReadWhatEachVersionHoldsAndDefaultTheRest)
{
    struct Case {
        std::uint32_t version;
        std::uint32_t added;
        bool town;
        std::uint16_t later;
    };
    // Each boundary is tried on both sides: 1023 and 1024, 1026 and 1027, 1029 and 1030, 1040 and
    // 1041.
    const Case cases[] = {
        {1022, 7, false, 0}, {1023, 7, false, 0}, {1024, 7, false, 0},  {1026, 7, false, 0},  {1027, 22, true, 0},
        {1028, 22, true, 0}, {1029, 22, true, 0}, {1030, 22, true, 33}, {1040, 22, true, 33}, {1041, 22, true, 0},
    };
    for (const Case& c : cases) {
        SVersioned back;
        // Values that are neither stored nor defaults, so a field the reader forgets to set stays
        // visible.
        back.added = 99;
        back.addedTown = CStadtHandle(CObjectHandle::Make(9, 1, 9));
        back.later = 99;
        const auto bytes = VersionedBytes(c.version);
        CMemStream in(bytes.data(), Size(bytes));
        ReadFields(in, c.version, back);
        // Nothing may be left over: a range that consumes too little would leave bytes here even
        // if the compared fields came out right.
        EXPECT_EQ(in.GetRemaining(), 0u) << c.version;
        EXPECT_EQ(back.first, 11u) << c.version;
        EXPECT_EQ(back.added, c.added) << c.version;
        EXPECT_EQ(back.addedTown, c.town ? CStadtHandle(CObjectHandle::Make(4, 1, 2)) : CStadtHandle()) << c.version;
        EXPECT_EQ(back.later, c.later) << c.version;
    }
}

TEST(SaveFields, WriterWritesTheNewestLayout)
{
    SVersioned s;
    s.first = 11;
    s.added = 22;
    s.addedTown = CStadtHandle(CObjectHandle::Make(4, 1, 2));
    const auto bytes = WriteTwoPass([&](CMemStream& out) { WriteFields(out, s); });
    // VersionedBytes puts 33 into `later` for 1030 to 1040 while s.later is 0, so the blocks are
    // equal only if NEWEST lies outside that range.
    EXPECT_EQ(bytes, VersionedBytes(NSaveFields::NEWEST));
}

TEST(SaveFields, CountIsRefusedWhenTheRestCannotHoldIt)
{
    struct Case {
        std::uint8_t count;
        std::size_t elementBytes;
        std::int32_t refusal;
    };
    // Two elements need 10 bytes: exactly enough, one short, one to spare, and a count of zero
    // with nothing behind it.
    const Case cases[] = {{2, 10, 0}, {2, 9, BAD_ROOM}, {2, 11, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        auto bytes = VersionedBytes(1100, 0);
        // With count 0 the count is the last byte of the block, so it can be replaced here before
        // the element bytes are appended.
        bytes.back() = c.count;
        bytes.resize(bytes.size() + c.elementBytes);
        SVersioned back;
        EXPECT_EQ(ReadRefusal(bytes, back), c.refusal) << int(c.count) << " " << c.elementBytes;
    }
}

namespace {

class CSampleBase {
public:
    virtual ~CSampleBase() = default;
    virtual void MemoryWrite(CMemStream& stream) const = 0;
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version) = 0;
};

// A virtual method cannot be a template, so the class hands itself to TSavedFields, which supplies
// the two virtual methods of the base and has them walk Fields.
class CSampleDerived : public TSavedFields<CSampleDerived, CSampleBase> {
public:
    SVersioned inner;
    std::uint8_t own = 0;

    template <class V>
    void Fields(V& v)
    {
        // Walks the fields of the nested object in place, under the same version, before the class
        // adds its own byte.
        v.Object(inner);
        v.U8(own);
    }
};

}  // namespace

TEST(SaveFields, VirtualEntryPointsWalkTheFieldsOfTheClass)
{
    CSampleDerived s;
    s.inner.first = 11;
    s.inner.added = 22;
    s.inner.addedTown = CStadtHandle(CObjectHandle::Make(4, 1, 2));
    s.own = 5;
    const CSampleBase& base = s;
    const auto bytes = WriteTwoPass([&](CMemStream& out) { base.MemoryWrite(out); });
    auto expected = VersionedBytes(NSaveFields::NEWEST);
    expected.push_back(5);
    EXPECT_EQ(bytes, expected);

    // An old save through the same entry point.
    auto old = VersionedBytes(1020);
    old.push_back(6);
    CSampleDerived back;
    CMemStream in(old.data(), Size(old));
    // The block is 10 bytes: first, four spare bytes, the count and own. If the version did not
    // reach the nested object, the spare bytes would be read as `added` instead of giving the
    // default 7.
    static_cast<CSampleBase&>(back).MemoryRead(in, 1020);
    EXPECT_EQ(back.inner.added, 7u);
    EXPECT_EQ(back.own, 6);
    EXPECT_EQ(in.GetRemaining(), 0u);
}
