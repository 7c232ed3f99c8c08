/*
 * Checks how the letter handler ages, stores and reloads its objects. OnTrader expires the letters
 * of one trader, UpdateDaily those of the chronicle, and both compare a letter's date with the
 * game time that the tests set by hand. The second half saves the handler as a block of bytes,
 * loads it back, and then loads older, damaged and shortened blocks. A refused load must throw and
 * leave the handler and the chronicle list empty. The traders' own letter lists are not part of
 * the block.
 */
#include "Simulation/Events/Letters/CLetterHandler.h"

#include "LetterTestTypes.h"

#include "OrvaneException.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace NLetterTest;

namespace {

// The version ReadBlock assumes unless told otherwise; blocks written by WriteBlock load under it
// unchanged.
constexpr std::uint32_t VERSION = 1089;

class LetterHandler : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(1000); }
    void TearDown() override { ResetWorld(0); }
    // Refers to the global handler, so the fixture, Make and the block helpers all work on the
    // same object.
    CLetterHandler& handler = GetLetterHandler();
};

std::vector<std::uint8_t> WriteBlock()
{
    return WriteTwoPass([](CMemStream& s) { GetLetterHandler().MemoryWrite(s); });
}

// Exceptions from the load pass through to the caller, which the refusal tests depend on. The
// bytes have to outlive the call only.
void ReadBlock(const std::vector<std::uint8_t>& bytes, std::uint32_t version = VERSION)
{
    CMemStream stream(bytes.data(), std::uint32_t(bytes.size()));
    GetLetterHandler().MemoryRead(stream, version);
}

}  // namespace

TEST_F(LetterHandler, OrdinaryLettersExpireAfterNinetyDaysOrdersAndMapsNever)
{
    const CHaendlerHandle trader = MakeTrader();
    const CLetterHandle letter = Make(TYPE_LETTER)->GetHandle();
    const CLetterHandle order = Make(TYPE_ORDER)->GetHandle();
    const CLetterHandle map = Make(TYPE_MAP)->GetHandle();
    for (CLetterHandle h : {letter, order, map})
        ASSERT_TRUE(h.Resolve()->Post(trader));

    // The limit is inclusive: a letter aged exactly LETTER_LIFETIME stays, and one time unit more
    // deletes it.
    g_Welt.SetTime(1000 + CLetterBase::LETTER_LIFETIME);
    handler.OnTrader(trader);
    EXPECT_NE(letter.Resolve(), nullptr);

    g_Welt.SetTime(1000 + CLetterBase::LETTER_LIFETIME + 1);
    handler.OnTrader(trader);
    EXPECT_EQ(letter.Resolve(), nullptr);
    EXPECT_EQ(LetterValues(trader), (std::vector<std::uint32_t>{order.GetValue(), map.GetValue()}));

    g_Welt.SetTime(1000 + 100 * CLetterBase::LETTER_LIFETIME);
    handler.OnTrader(trader);
    // The daily pass is run as well, to show that neither way of expiring touches orders and map
    // letters.
    handler.UpdateDaily();
    EXPECT_NE(order.Resolve(), nullptr);
    EXPECT_NE(map.Resolve(), nullptr);
}

TEST_F(LetterHandler, ExpiryWalksEveryLetterOfTheTrader)
{
    const CHaendlerHandle trader = MakeTrader();
    const CHaendlerHandle other = MakeTrader();
    std::vector<CLetterHandle> old;
    // Four expired neighbours in a row: a walk that stepped past an element after deleting the one
    // before it would leave some of them behind.
    for (int i = 0; i < 4; ++i) {
        old.push_back(Make(TYPE_LETTER)->GetHandle());
        old.back().Resolve()->Post(trader);
    }
    const CLetterHandle elsewhere = Make(TYPE_LETTER)->GetHandle();
    // Just as old as the four, but filed with another trader, so an OnTrader call for the first
    // must not reach it.
    elsewhere.Resolve()->Post(other);
    // The fresh letter is dated 2000, so at the check below its age is 999 short of the limit.
    g_Welt.SetTime(2000);
    const CLetterHandle fresh = Make(TYPE_LETTER)->GetHandle();
    fresh.Resolve()->Post(trader);

    g_Welt.SetTime(1000 + CLetterBase::LETTER_LIFETIME + 1);
    handler.OnTrader(trader);
    for (CLetterHandle h : old)
        EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_EQ(LetterValues(trader), (std::vector<std::uint32_t>{fresh.GetValue()}));
    EXPECT_NE(elsewhere.Resolve(), nullptr);
}

TEST_F(LetterHandler, ChronicleEntriesExpireAfterAYear)
{
    const CLetterHandle first = Make(TYPE_CHRONICLE)->GetHandle();
    const CLetterHandle second = Make(TYPE_CHRONICLE)->GetHandle();
    first.Resolve()->PostChronicle();
    g_Welt.SetTime(1256);
    second.Resolve()->PostChronicle();

    // The first entry is dated 1000 and the second 1256. Here the first has exactly reached its
    // lifetime and stays, as the limit is inclusive.
    g_Welt.SetTime(1000 + CLetterBase::CHRONICLE_LIFETIME);
    handler.UpdateDaily();
    EXPECT_EQ(ChronicleValues(), (std::vector<std::uint32_t>{first.GetValue(), second.GetValue()}));

    // Now the first is 256 over its limit, while the second is exactly at it and survives one more
    // pass.
    g_Welt.SetTime(1000 + CLetterBase::CHRONICLE_LIFETIME + 256);
    handler.UpdateDaily();
    EXPECT_EQ(first.Resolve(), nullptr);
    EXPECT_EQ(ChronicleValues(), (std::vector<std::uint32_t>{second.GetValue()}));

    g_Welt.SetTime(1256 + CLetterBase::CHRONICLE_LIFETIME + 1);
    handler.UpdateDaily();
    EXPECT_TRUE(ChronicleValues().empty());
}

TEST_F(LetterHandler, StaleHandlesDeleteNothingAndSerialsRepeatOnlyAfter2048Creations)
{
    const CLetterHandle first = Make(TYPE_LETTER)->GetHandle();
    EXPECT_EQ(first.GetSerial(), 0u);
    // One object stays, so that the table is not freed while slot 0 is reused.
    Make(TYPE_LETTER);
    CLetterHandle reused = first;
    // The serial counter is shared by all slots. The first letter got 0 and the one that stays got
    // 1, so the 2046 rounds hand out 2 to 2047, always in slot 0.
    for (int i = 0; i < 2046; ++i) {
        handler.Delete(reused);
        reused = Make(TYPE_LETTER)->GetHandle();
        ASSERT_EQ(reused.GetSlotIndex(), first.GetSlotIndex());
        ASSERT_NE(reused, first);
        // The stale handle neither resolves nor deletes the new object.
        ASSERT_EQ(first.Resolve(), nullptr);
        handler.Delete(first);
        ASSERT_NE(reused.Resolve(), nullptr);
    }
    EXPECT_EQ(reused.GetSerial(), 2047u);
    handler.Delete(reused);
    // The 2049th creation wraps the counter to 0: the first handle's value comes back.
    EXPECT_EQ(Make(TYPE_LETTER)->GetHandle(), first);
    EXPECT_EQ(handler.GetLiveCount(), 2u);
}

TEST_F(LetterHandler, ClearEmptiesTheChronicleList)
{
    Make(TYPE_CHRONICLE)->PostChronicle();
    // A handle that names no object survives its own deletion pass only by clearing.
    handler.AppendToChronicle(CLetterHandle(0x00af0003u));
    handler.Clear();
    EXPECT_TRUE(ChronicleValues().empty());
    EXPECT_EQ(handler.GetLiveCount(), 0u);
}

namespace {

// Letters of every test type, a freed slot, letters with two traders and chronicle entries.
void FillHandler(CHaendlerHandle a, CHaendlerHandle b)
{
    Make(TYPE_LETTER, 11)->PostFromNation(1, a);
    CLetterBase* doomed = Make(TYPE_LETTER, 12);
    Make(TYPE_ORDER, 13)->PostFromTrader(b, a);
    Make(TYPE_MAP, 14)->Post(b);
    Make(TYPE_CHRONICLE, 15)->PostChronicle();
    CLetterBase* closed = Make(TYPE_ORDER, 16);
    closed->Post(a);
    closed->SetClosed(true);
    Make(TYPE_CHRONICLE, 17)->PostChronicle();
    // Has to come last: a freed slot is taken first by the next creation, so an earlier deletion
    // would leave no gap to save.
    GetLetterHandler().Delete(doomed->GetHandle());
}

}  // namespace

TEST_F(LetterHandler, BlockRoundTripsByteIdentically)
{
    const CHaendlerHandle a = MakeTrader();
    const CHaendlerHandle b = MakeTrader(3, 4);
    FillHandler(a, b);
    const auto bytes = WriteBlock();
    const auto chronicle = ChronicleValues();
    const auto lettersA = LetterValues(a);
    const auto lettersB = LetterValues(b);

    // A load follows the game's reset; the traders' lists come back with the traders.
    handler.Clear();
    EXPECT_TRUE(LetterValues(a).empty());
    // Adds the bare handle values without Post, since no object exists yet and Post would change
    // the dates. The values become valid again because the load restores each object under its old
    // handle.
    for (std::uint32_t v : lettersA)
        g_Traders.Get(a)->GetLetters().Add(CObjectHandle(v));
    for (std::uint32_t v : lettersB)
        g_Traders.Get(b)->GetLetters().Add(CObjectHandle(v));
    ReadBlock(bytes);
    EXPECT_EQ(WriteBlock(), bytes);
    EXPECT_EQ(handler.GetLiveCount(), 6u);
    EXPECT_EQ(ChronicleValues(), chronicle);
    for (CObjectHandle h : g_Traders.Get(a)->GetLetters())
        EXPECT_EQ(CLetterHandle(h).Resolve()->GetRecipient(), a);
    const CLetterBase* order = nullptr;
    // Trader a holds two orders, and the closed flag separates them: the open one carries value 13
    // and trader b as its sender, whose names 3 and 4 give 0x0304.
    for (CObjectHandle h : g_Traders.Get(a)->GetLetters())
        if (CLetterHandle(h).Resolve()->GetTypeId() == TYPE_ORDER && !CLetterHandle(h).Resolve()->IsClosed())
            order = CLetterHandle(h).Resolve();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetSenderKind(), 6u);
    EXPECT_EQ(order->GetSenderValue(), 0x0304u);
    EXPECT_EQ(static_cast<const COrder*>(order)->GetValue(), 13u);

    // The freed slot is taken first again, as before the save.
    const CLetterHandle next = Make(TYPE_LETTER)->GetHandle();
    EXPECT_EQ(next.GetSlotIndex(), 1u);
}

TEST_F(LetterHandler, AnEmptyHandlerWritesTheShortBlock)
{
    // Five 16-bit words: count 0, used 0, head 0xffff for an empty chain, serial 0 and no free
    // slots. With no slots there are no link words, so the 4-byte chronicle count follows at once.
    const std::vector<std::uint8_t> empty = {0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(WriteBlock(), empty);
    ReadBlock(empty);
    EXPECT_EQ(WriteBlock(), empty);
}

TEST_F(LetterHandler, OlderVersionsReadNoSenderAndNoChronicleList)
{
    const CHaendlerHandle a = MakeTrader();
    Make(TYPE_LETTER, 7)->PostFromNation(2, a);
    const CLetterHandle entry = Make(TYPE_CHRONICLE, 8)->GetHandle();
    entry.Resolve()->PostChronicle();
    const auto lettersA = LetterValues(a);
    // Version 1026 has no sender fields (9 bytes at offset 13 of each record).
    auto bytes = WriteBlock();
    // Skips five header words, ten link words, the byte in front of the slot and its 4-byte type
    // id, which gives 35. The second record starts at 35 + 26 + 4 + 1 + 4 = 70.
    const std::size_t first = 2 * 5 + 2 * 10 + 1 + 4;
    const std::size_t second = first + CLetterBase::COMMON_RECORD_SIZE + 4 + 1 + 4;
    // These two checks prove the offsets before anything is cut: 5 is the nation sender kind and 1
    // the chronicle flag.
    ASSERT_EQ(bytes[first + 13], 5);
    ASSERT_EQ(bytes[second + 21], 1);
    // The second record goes first, because erasing from the first would shift the offset of the
    // second. Bytes 13 to 21 hold sender kind, sender value and chronicle flag; the recipient at
    // 22 moves up.
    for (std::size_t record : {second, first})
        bytes.erase(bytes.begin() + std::ptrdiff_t(record + 13), bytes.begin() + std::ptrdiff_t(record + 22));

    handler.Clear();
    for (std::uint32_t v : lettersA)
        g_Traders.Get(a)->GetLetters().Add(CObjectHandle(v));
    ReadBlock(bytes, 1026);
    const CLetterBase* letter = CLetterHandle(CObjectHandle(lettersA[0])).Resolve();
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetSenderKind(), 0u);
    EXPECT_EQ(letter->GetRecipient(), a);
    std::u16string name = u"x";
    letter->GetSenderName(name);
    EXPECT_EQ(name, u"");
    // The entry is in the chronicle list without its byte; it is refiled and deleted there.
    ASSERT_EQ(ChronicleValues(), (std::vector<std::uint32_t>{entry.GetValue()}));
    EXPECT_FALSE(entry.Resolve()->IsInChronicleList());
    // Refile has to find the entry in the list itself, as its flag says it is not there. Trusting
    // the flag would leave it out or file it twice.
    entry.Resolve()->Refile();
    EXPECT_EQ(ChronicleValues(), (std::vector<std::uint32_t>{entry.GetValue()}));
    g_Welt.SetTime(1000 + CLetterBase::CHRONICLE_LIFETIME + 1);
    handler.UpdateDaily();
    EXPECT_EQ(entry.Resolve(), nullptr);
    EXPECT_TRUE(ChronicleValues().empty());

    // Version 1007 has no chronicle list at all.
    bytes.resize(bytes.size() - 8);
    Make(TYPE_CHRONICLE)->PostChronicle();
    ReadBlock(bytes, 1007);
    // Both objects come from the block, so the load replaced what the handler held before and did
    // not add to it.
    EXPECT_EQ(handler.GetLiveCount(), 2u);
    EXPECT_TRUE(ChronicleValues().empty());
}

TEST_F(LetterHandler, UnknownTypeIdFailsTheLoadAndLeavesTheHandlerEmpty)
{
    // Filed in the chronicle, so the failed load has a list entry to clear as well as an object.
    Make(TYPE_LETTER, 5)->PostChronicle();
    auto bytes = WriteBlock();
    // The type id in front of slot 0's record.
    const std::size_t at = 2 * 5 + 2 * 10 + 1;
    ASSERT_EQ(bytes[at], TYPE_LETTER & 0xff);
    // 21 is an id for which no letter type is registered here, so the load has nothing to build
    // the object with.
    bytes[at] = 21;
    bytes[at + 1] = 0;
    try {
        ReadBlock(bytes);
        FAIL() << "load succeeded";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "THandler::MemoryRead : Unknown type!");
    }
    EXPECT_EQ(handler.GetLiveCount(), 0u);
    EXPECT_EQ(handler.GetCount(), 0u);
    EXPECT_TRUE(ChronicleValues().empty());
}

TEST_F(LetterHandler, CorruptBlocksAreRefusedAndLeaveTheHandlerEmpty)
{
    const CHaendlerHandle a = MakeTrader();
    // Gives a table of ten slots with used = 6 and one free slot. Slots 0 to 6 are therefore the
    // only ones that may be named as taken or free.
    FillHandler(a, MakeTrader());
    const auto good = WriteBlock();
    // Layout: count, used, head, serial, n = 1, free[0], 10 link words, then the slots.
    auto setU16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
        b[at] = std::uint8_t(v);
        b[at + 1] = std::uint8_t(v >> 8);
    };
    // Byte offset of the first link word: five header words and one free-stack word, two bytes
    // each.
    const std::size_t links = 12;
    using CSlots = THandler<CLetterBase, CLetterHandle>;
    const SLoadRefusal chains{CSlots::MODULE, CSlots::BAD_CHAINS};
    const SLoadRefusal freeSlots{CLetterHandler::MODULE, CLetterHandler::BAD_FREE_SLOTS};
    // Each case names the check that must catch it. With 6 used and 1 free slot, a free-stack
    // entry of 7 is the first one too high, while 0 is in range but occupied, so only the chain
    // check finds it. The chronicle count is hit in its upper half, which turns 2 into 0x7fff0002.
    const struct {
        const char* label;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        SLoadRefusal refusal;
    } cases[] = {
        {"used count too high", [&](auto& b) { setU16(b, 2, 7); }, chains},
        {"used count too low", [&](auto& b) { setU16(b, 2, 5); }, chains},
        {"head names an empty slot", [&](auto& b) { setU16(b, 4, 9); }, chains},
        {"head out of range", [&](auto& b) { setU16(b, 4, 10); }, chains},
        {"free slot out of range", [&](auto& b) { setU16(b, 10, 10); }, freeSlots},
        {"free slot holds an object", [&](auto& b) { setU16(b, 10, 0); }, chains},
        {"free slot beyond the used slots", [&](auto& b) { setU16(b, 10, 8); }, freeSlots},
        {"free slot at the used and free slots' number", [&](auto& b) { setU16(b, 10, 7); }, freeSlots},
        {"free stack longer than the stream", [&](auto& b) { setU16(b, 8, 0x7fff); }, ShortStreamRefusal()},
        // Slot 6 holds the newest letter; without the free slot only six slots are taken.
        {"object beyond the used and free slots",
         [&](auto& b) {
             // Setting the free count to 0 alone would shift the reading of the link words, so the
             // stack word is removed too. The block stays well formed, but the object in slot 6 is
             // now outside the six slots accounted for.
             setU16(b, 8, 0);
             b.erase(b.begin() + 10, b.begin() + 12);
         },
         freeSlots},
        {"link out of range", [&](auto& b) { setU16(b, links, 12); }, chains},
        {"link loops", [&](auto& b) { setU16(b, links, 0); }, chains},
        {"link to an empty slot", [&](auto& b) { setU16(b, links + 2 * 6, 9); }, chains},
        {"chronicle count beyond the stream",
         [&](auto& b) { setU16(b, b.size() - 4 * 2 - 4 + 2, 0x7fff); },
         {CLetterHandler::MODULE, CLetterHandler::BAD_CHRONICLE_COUNT}},
        {"truncated record", [&](auto& b) { b.resize(40); }, ShortStreamRefusal()},
        {"truncated chronicle",
         [&](auto& b) { b.resize(b.size() - 1); },
         {CLetterHandler::MODULE, CLetterHandler::BAD_CHRONICLE_COUNT}},
    };
    for (const auto& c : cases) {
        // Damages a new copy for each case, so the faults do not add up.
        auto bytes = good;
        c.damage(bytes);
        // Puts a live entry in place before the load, so that the empty handler afterwards is the
        // work of the refusal.
        Make(TYPE_CHRONICLE)->PostChronicle();
        EXPECT_EQ(LoadRefusal([&] { ReadBlock(bytes); }), c.refusal) << c.label;
        EXPECT_EQ(handler.GetLiveCount(), 0u) << c.label;
        EXPECT_EQ(handler.GetCount(), 0u) << c.label;
        EXPECT_TRUE(ChronicleValues().empty()) << c.label;
    }
    // The refused loads must leave nothing behind that disturbs a good one.
    ReadBlock(good);
    EXPECT_EQ(WriteBlock(), good);
}

TEST_F(LetterHandler, EveryTruncationIsRefused)
{
    const CHaendlerHandle a = MakeTrader();
    FillHandler(a, MakeTrader());
    const auto good = WriteBlock();
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> bytes(good.begin(), good.begin() + n);
        // A cut among the two chronicle entries leaves fewer bytes than their count needs.
        const SLoadRefusal refusal = n >= good.size() - 2 * 4
                                         ? SLoadRefusal{CLetterHandler::MODULE, CLetterHandler::BAD_CHRONICLE_COUNT}
                                         : ShortStreamRefusal();
        EXPECT_EQ(LoadRefusal([&] { ReadBlock(bytes); }), refusal) << n;
        EXPECT_EQ(handler.GetLiveCount(), 0u) << n;
    }
}
