// Handles: conversion between types, the failure texts, and the handle lists' stream form.
#include "Simulation/Templates/CHandleArray.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "OrvaneException.h"
#include "Simulation/Templates/SaveFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls the operator by name, because the arrow syntax would also need a member to access. The
// fallback text differs from the expected messages, so a lookup that does not throw fails the
// comparison.
std::string ArrowText(const CStadtHandle& h)
{
    try {
        (void)h.operator->();
    } catch (const NOrvane::CException& e) {
        return e.GetText();
    }
    return "no exception";
}

}  // namespace

TEST(ObjectHandle, ConversionKeepsOwnTypeAndEmptiesOthers)
{
    // A value holds the slot in bits 0 to 15, the type in bits 16 to 20 and the serial above.
    // 0x00210003 is slot 3, type 1 (town), serial 1; 0x0020ffff has serial 1 but type 0, so it
    // does not count as a town.
    const struct {
        const char* label;
        std::uint32_t value;
        std::uint32_t expected;
    } cases[] = {
        {"empty town handle stays", 0x1ffff, 0x1ffff},
        {"convoy handle becomes empty town", 0x2ffff, 0x1ffff},
        {"live town handle stays", 0x00210003, 0x00210003},
        {"type 0 becomes empty town", 0x0020ffff, 0x1ffff},
    };
    for (const auto& c : cases) {
        // The converting constructor and SetValue must apply the same rule, so each case goes
        // through both.
        EXPECT_EQ(CStadtHandle(CObjectHandle(c.value)).GetValue(), c.expected) << c.label;
        CStadtHandle set;
        set.SetValue(c.value);
        EXPECT_EQ(set.GetValue(), c.expected) << c.label;
    }
    // An empty handle is not 0: it has slot 65535, serial 0 and the type of its class, here 1, 2
    // and 16.
    EXPECT_EQ(CStadtHandle().GetValue(), 0x1ffffu);
    EXPECT_EQ(CConvoyHandle().GetValue(), 0x2ffffu);
    EXPECT_EQ(CEventHandle().GetValue(), 0x10ffffu);
}

TEST(ObjectHandle, FailedLookupReportsIndexAndSerialOfTheGivenValue)
{
    // slotIndex 65535, typeId 0, serial 1.
    const CStadtHandle h((1u << 21) | 0xffff);
    // Resolve reports a failed lookup with null, while the arrow and Fetch throw.
    EXPECT_EQ(h.Resolve(), nullptr);
    // Construction from a plain number keeps the value as given, even with type 0. Had it been
    // converted to the empty town handle, the serial in the text would be 0 instead of 1.
    EXPECT_EQ(ArrowText(h), "CStadtHandle::operator->() - object pointer is 0 at (65535 || 1)");
    // 0x0041 in the upper half is type 1 with serial 2, hence (5 || 2).
    EXPECT_EQ(ArrowText(CStadtHandle(0x00410005u)), "CStadtHandle::operator->() - object pointer is 0 at (5 || 2)");
    try {
        (void)CConvoyHandle().Fetch();
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CConvoyHandle::Fetch->() - object pointer is 0 at (65535 || 0)");
    }
}

TEST(ObjectHandle, AssignValueOfAnotherTypeThrowsAndLeavesEmpty)
{
    CStadtHandle h(0x00210003u);
    try {
        // SetValue empties the handle silently on a foreign type; AssignValue empties it and
        // throws as well. The former town value is lost, but the handle can be assigned again
        // afterwards.
        h.AssignValue(0x00220003u);
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandle::AssignValue - Bad value");
    }
    EXPECT_EQ(h.GetValue(), 0x1ffffu);
    h.AssignValue(0x00410007u);
    EXPECT_EQ(h.GetValue(), 0x00410007u);
}

TEST(HandleList, KeepsOrderRemovesFirstMatchAndRoundTrips)
{
    // The argument is the type number of the handles in the list, 1 for towns. Reading converts
    // the stored values to that type.
    CHandleList list(1);
    list.Add(CStadtHandle(0x00210001u));
    list.Add(CStadtHandle(0x00210002u));
    list.Add(CStadtHandle(0x00210001u));
    EXPECT_TRUE(list.Remove(CStadtHandle(0x00210001u)));
    EXPECT_FALSE(list.Remove(CStadtHandle(0x00210009u)));
    std::vector<std::uint32_t> seen;
    for (CObjectHandle h : list)
        seen.push_back(h.GetValue());
    // The first of the two equal handles is gone. Removing the last one instead would have left
    // 0x00210001 in front.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x00210002u, 0x00210001u}));

    // A convoy handle in a town list is kept as the empty town handle.
    list.Add(CObjectHandle(0x00220004u));
    const auto bytes = WriteTwoPass([&](CMemStream& s) { list.MemoryWrite(s); });
    // A count of four bytes, then four bytes for each of the three handles: 16 in all.
    ASSERT_EQ(bytes.size(), 4u + 3 * 4);
    CHandleList back(1);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.MemoryRead(in, 1089);
    seen.clear();
    for (CObjectHandle h : back)
        seen.push_back(h.GetValue());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x00210002u, 0x00210001u, 0x1ffffu}));
}

TEST(HandleList, ZeroOrNegativeCountReadsEmpty)
{
    for (std::int32_t count : {0, -5}) {
        // The block holds the count and nothing else, so an attempt to read a handle would run
        // past the end and throw. A count of -5 must therefore not be taken as a large unsigned
        // number.
        const auto bytes = WriteTwoPass([&](CMemStream& s) { s.WriteS32(count); });
        CHandleList list(2);
        // Put in beforehand to show that the read drops the old content even when the count gives
        // nothing to add.
        list.Add(CConvoyHandle(0x00220001u));
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        list.MemoryRead(in, 1089);
        EXPECT_TRUE(list.IsEmpty()) << count;
    }
}

namespace {

template <class L>
std::vector<std::uint32_t> Values(const L& list)
{
    std::vector<std::uint32_t> seen;
    for (CObjectHandle h : list)
        seen.push_back(h.GetValue());
    return seen;
}

}  // namespace

// The array list stands in for the linked one: the same adds and removes leave the same order,
// and both save and read the same bytes.
TEST(HandleArray, KeepsTheOrderAndTheSavedFormOfTheLinkedList)
{
    CHandleList linked(1);
    CHandleArray array(1);
    // Includes a repeated value and a convoy handle, the two cases where the lists could most
    // easily drift apart.
    const std::uint32_t adds[] = {0x00210001u, 0x00210002u, 0x00210001u, 0x00210003u, 0x00220004u};
    for (const std::uint32_t v : adds) {
        linked.Add(CObjectHandle(v));
        array.Add(CObjectHandle(v));
    }
    EXPECT_TRUE(array.Contains(CObjectHandle(0x00210003u))) << "the last";
    EXPECT_FALSE(array.Contains(CObjectHandle(0x00210004u))) << "the same slot, another serial";
    // Removes a repeated value, one that is absent and the last town handle. Result and order are
    // compared after each step, so a difference shows at the removal that caused it.
    for (const std::uint32_t v : {0x00210001u, 0x00210009u, 0x00210003u}) {
        EXPECT_EQ(array.Remove(CObjectHandle(v)), linked.Remove(CObjectHandle(v))) << std::hex << v;
        EXPECT_EQ(Values(array), Values(linked)) << std::hex << v;
    }
    // In memory the convoy handle keeps its value 0x00220004; it becomes the empty town handle
    // when the saved block is read back.
    EXPECT_EQ(Values(array), (std::vector<std::uint32_t>{0x00210002u, 0x00210001u, 0x00220004u}));
    EXPECT_TRUE(array.Contains(CObjectHandle(0x00210001u))) << "the second of two is left";
    EXPECT_EQ(array.GetCount(), linked.GetCount());

    const auto bytes = WriteTwoPass([&](CMemStream& s) { WriteFields(s, array); });
    EXPECT_EQ(bytes, WriteTwoPass([&](CMemStream& s) { WriteFields(s, linked); }));
    CHandleArray back(1);
    back.Add(CObjectHandle(0x00210007u));  // emptied by the read
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    ReadFields(in, 1089, back);
    // The convoy handle in a town list is read as the empty town handle.
    EXPECT_EQ(Values(back), (std::vector<std::uint32_t>{0x00210002u, 0x00210001u, 0x1ffffu}));

    // The first pass finds the three handles of the previous read still in the list, so a count of
    // 0 has to clear them.
    for (std::int32_t count : {0, -5}) {
        const auto none = WriteTwoPass([&](CMemStream& s) { s.WriteS32(count); });
        CMemStream from(none.data(), std::uint32_t(none.size()));
        ReadFields(from, 1089, back);
        EXPECT_TRUE(back.IsEmpty()) << count;
    }
    array.Destroy();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_FALSE(array.Remove(CObjectHandle(0x00210002u)));
}
