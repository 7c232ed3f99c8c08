/*
 * Drives letters through posting, refiling and deletion and checks where they end up: in one
 * trader's letter list, in the chronicle list, or in neither. A letter made by Make starts
 * unfiled; the Post variants give it a date and, where they take one, a sender, and move it
 * between lists. The tests read the lists back as handle values, so the order of filing counts as
 * well as the content. Traders, game time, the letter handler and the other pools are globals,
 * which is why the fixture resets the world around each test. The last test pins the byte layout
 * of the saved record.
 */
#include "Simulation/Events/Letters/CLetterBase.h"

#include "LetterTestTypes.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

using namespace NLetterTest;

namespace {

// The argument of ResetWorld is the game time, so a letter posted before a test moves the clock
// carries the date 5000.
class LetterBase : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(5000); }
    void TearDown() override { ResetWorld(0); }
};

// Keeps the order of the arguments, so comparing with LetterValues or ChronicleValues also checks
// the position of each letter, not just its presence.
std::vector<std::uint32_t> Values(std::initializer_list<const CLetterBase*> letters)
{
    std::vector<std::uint32_t> out;
    for (const CLetterBase* l : letters)
        out.push_back(l->GetHandle().GetValue());
    return out;
}

}  // namespace

TEST_F(LetterBase, ANewObjectIsInNoListAndHasNoSender)
{
    CLetterBase* letter = Make(TYPE_LETTER);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetTypeId(), TYPE_LETTER);
    EXPECT_EQ(letter->GetHandle().GetTypeId(), 15);
    // 0x9ffff is the value of a trader handle that names nobody; later tests compare the same
    // state with a default CHaendlerHandle.
    EXPECT_EQ(letter->GetRecipient().GetValue(), 0x9ffffu);
    EXPECT_EQ(letter->GetSenderKind(), 0u);
    EXPECT_FALSE(letter->IsClosed());
    EXPECT_FALSE(letter->IsInChronicleList());
    EXPECT_EQ(letter->GetHandle().Resolve(), letter);
}

TEST_F(LetterBase, LetterHandlesResolveOnlyTheirOwnObject)
{
    CLetterBase* letter = Make(TYPE_LETTER);
    const CLetterHandle live = letter->GetHandle();
    EXPECT_EQ(live.Fetch(), letter);
    // From here the object is gone and only the handle may be used. Resolve answers a dead handle
    // with null, while Fetch and the arrow operator throw.
    GetLetterHandler().Delete(live);
    EXPECT_EQ(live.Resolve(), nullptr);
    try {
        live.Fetch();
        // Reached only if Fetch did not throw. FAIL records the failure and returns, so the
        // handler below cannot swallow it.
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), NOrvane::Format("CLetterHandle::Fetch->() - object pointer is 0 at (%u || %u)",
                                               unsigned(live.GetSlotIndex()), unsigned(live.GetSerial())));
    }
    EXPECT_THROW(live.operator->(), NOrvane::CException);
}

// Post first takes the letter out of the list it is in, then appends it to the new one and stamps
// the current time. A letter is therefore never filed with two traders at once.
TEST_F(LetterBase, PostFilesWithTheRecipientAndMovesBetweenTraders)
{
    const CHaendlerHandle a = MakeTrader();
    const CHaendlerHandle b = MakeTrader();
    CLetterBase* first = Make(TYPE_LETTER);
    CLetterBase* second = Make(TYPE_ORDER);
    ASSERT_TRUE(first->Post(a));
    ASSERT_TRUE(second->Post(a));
    EXPECT_EQ(LetterValues(a), Values({first, second}));
    EXPECT_EQ(first->GetRecipient(), a);
    EXPECT_EQ(first->GetDate(), 5000u);

    g_Welt.SetTime(6000);
    ASSERT_TRUE(first->Post(b));
    EXPECT_EQ(LetterValues(a), Values({second}));
    EXPECT_EQ(LetterValues(b), Values({first}));
    EXPECT_EQ(first->GetDate(), 6000u);

    // Posting again to the same trader files it at the end once.
    ASSERT_TRUE(second->Post(b));
    // Before this call the list of b is first, second. Reposting removes first and appends it
    // again, which gives second, first and no duplicate.
    ASSERT_TRUE(first->Post(b));
    EXPECT_EQ(LetterValues(b), Values({second, first}));
    EXPECT_TRUE(LetterValues(a).empty());
}

TEST_F(LetterBase, PostToATraderThatDoesNotResolveChangesNothing)
{
    const CHaendlerHandle a = MakeTrader();
    const CHaendlerHandle gone = MakeTrader();
    g_Traders.Free(gone);
    CLetterBase* letter = Make(TYPE_LETTER);
    ASSERT_TRUE(letter->Post(a));
    // The clock moves on so that a failed Post that still stamped the date would show up as 7000
    // instead of 5000.
    g_Welt.SetTime(7000);
    // Three ways not to resolve: a freed trader, a default handle, and a trader handle built from
    // the value of an empty town handle.
    const CHaendlerHandle bad[] = {gone, CHaendlerHandle(), CHaendlerHandle(CStadtHandle().GetValue())};
    for (const CHaendlerHandle& h : bad) {
        EXPECT_FALSE(letter->Post(h));
        EXPECT_EQ(letter->GetRecipient(), a);
        EXPECT_EQ(letter->GetDate(), 5000u);
        EXPECT_EQ(LetterValues(a), Values({letter}));
    }
}

TEST_F(LetterBase, ChronicleAndLetterListsExcludeEachOther)
{
    const CHaendlerHandle a = MakeTrader();
    CLetterBase* entry = Make(TYPE_CHRONICLE);
    CLetterBase* letter = Make(TYPE_LETTER);
    ASSERT_TRUE(entry->PostChronicle());
    EXPECT_TRUE(entry->IsInChronicleList());
    EXPECT_EQ(entry->GetDate(), 5000u);
    EXPECT_EQ(ChronicleValues(), Values({entry}));

    // A letter moved into the chronicle leaves its trader and loses its recipient and sender.
    ASSERT_TRUE(letter->PostFromNation(2, a));
    ASSERT_TRUE(letter->PostChronicle());
    EXPECT_TRUE(LetterValues(a).empty());
    EXPECT_EQ(letter->GetRecipient(), CHaendlerHandle());
    EXPECT_EQ(letter->GetSenderKind(), 0u);
    EXPECT_EQ(ChronicleValues(), Values({entry, letter}));

    // Posting it to a trader takes it out of the chronicle list again.
    ASSERT_TRUE(letter->Post(a));
    EXPECT_FALSE(letter->IsInChronicleList());
    EXPECT_EQ(ChronicleValues(), Values({entry}));
    EXPECT_EQ(LetterValues(a), Values({letter}));
}

TEST_F(LetterBase, RefileMovesToTheEndOfItsOwnList)
{
    const CHaendlerHandle a = MakeTrader();
    CLetterBase* l1 = Make(TYPE_LETTER);
    CLetterBase* l2 = Make(TYPE_LETTER);
    CLetterBase* c1 = Make(TYPE_CHRONICLE);
    CLetterBase* c2 = Make(TYPE_CHRONICLE);
    CLetterBase* loose = Make(TYPE_LETTER);
    l1->Post(a);
    l2->Post(a);
    c1->PostChronicle();
    c2->PostChronicle();
    l1->Refile();
    c1->Refile();
    // A letter that is in no list has no end to move to; Refile must leave it unfiled and not put
    // it into the chronicle.
    loose->Refile();
    EXPECT_EQ(LetterValues(a), Values({l2, l1}));
    EXPECT_EQ(ChronicleValues(), Values({c2, c1}));
    EXPECT_FALSE(loose->IsInChronicleList());
}

TEST_F(LetterBase, DeletingAnObjectTakesItOutOfItsList)
{
    const CHaendlerHandle a = MakeTrader();
    CLetterBase* letter = Make(TYPE_LETTER);
    CLetterBase* entry = Make(TYPE_CHRONICLE);
    letter->Post(a);
    entry->PostChronicle();
    // The handle is copied before the deletion because the letter pointer dangles afterwards.
    const CLetterHandle lh = letter->GetHandle();
    GetLetterHandler().Delete(lh);
    GetLetterHandler().Delete(entry->GetHandle());
    EXPECT_TRUE(LetterValues(a).empty());
    EXPECT_TRUE(ChronicleValues().empty());
    EXPECT_EQ(lh.Resolve(), nullptr);
}

TEST_F(LetterBase, SenderForms)
{
    const CHaendlerHandle player = MakeTrader();
    // The two name bytes become one sender value, the first name in the high byte: 0x12 and 0x34
    // give 0x1234.
    const CHaendlerHandle sender = MakeTrader(0x12, 0x34);
    const CHaendlerHandle gone = MakeTrader();
    g_Traders.Free(gone);

    CLetterBase* letter = Make(TYPE_LETTER);
    EXPECT_TRUE(letter->PostFromTrader(sender, player));
    EXPECT_EQ(letter->GetSenderKind(), 6u);
    EXPECT_EQ(letter->GetSenderValue(), 0x1234u);

    EXPECT_TRUE(letter->PostFromNation(3, player));
    EXPECT_EQ(letter->GetSenderKind(), 5u);
    EXPECT_EQ(letter->GetSenderValue(), 3u);

    // Senders that do not resolve leave the sender as it was and still post.
    g_Welt.SetTime(5100);
    EXPECT_TRUE(letter->PostFromTrader(gone, player));
    EXPECT_TRUE(letter->PostFromTown(CStadtHandle(), player));
    EXPECT_TRUE(letter->PostFromConvoy(CConvoyHandle(), player));
    EXPECT_TRUE(letter->PostFromCaptain(CCaptainHandle(), player));
    EXPECT_TRUE(letter->PostFromNPC(CNPCHandle(), player));
    EXPECT_EQ(letter->GetSenderKind(), 5u);
    EXPECT_EQ(letter->GetSenderValue(), 3u);
    // The new date is the proof that the five calls above really posted, since sender and
    // recipient look the same as before.
    EXPECT_EQ(letter->GetDate(), 5100u);

    // A nation above 3 files nothing.
    CLetterBase* other = Make(TYPE_LETTER);
    // Nations run from 0 to 3. Unlike an unresolved sender, a nation out of range stops the
    // posting before the recipient or the list is touched.
    EXPECT_FALSE(other->PostFromNation(4, player));
    EXPECT_EQ(other->GetRecipient(), CHaendlerHandle());
    EXPECT_EQ(other->GetSenderKind(), 0u);
    EXPECT_EQ(LetterValues(player), Values({letter}));
}

namespace {

// Smallest character the NPC handler can create: it only supplies the two name bytes, 0x21 and
// 0x43, from which the sender value 0x2143 is built. It saves nothing and cannot be loaded.
class CTestNPC : public CNPC {
public:
    CTestNPC(CNPCHandle handle, std::uint8_t first, std::uint8_t last) : CNPC(handle, 1000)
    {
        m_firstName = first;
        m_lastName = last;
    }
    void MemoryWrite(CMemStream&) const override {}
    static CNPC* Create(CNPCHandle handle, const void*) { return new CTestNPC(handle, 0x21, 0x43); }
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
};

}  // namespace

TEST_F(LetterBase, SendersFromTownsCaptainsConvoysAndCharacters)
{
    // These pools are emptied before and after the test, so the objects allocated here do not
    // reach other tests.
    g_Towns.Clear();
    g_Captains.Clear();
    g_Convoys.Clear();
    GetNPCHandler().Clear();
    const CHaendlerHandle player = MakeTrader();

    const CStadtHandle town = g_Towns.Alloc();
    CLetterBase* fromTown = Make(TYPE_LETTER);
    EXPECT_TRUE(fromTown->PostFromTown(town, player));
    EXPECT_EQ(fromTown->GetSenderKind(), 1u);
    EXPECT_EQ(fromTown->GetSenderValue(), town.GetValue());

    const CCaptainHandle captain = g_Captains.Alloc();
    g_Captains.Get(captain)->FirstName = 0x0a;
    g_Captains.Get(captain)->LastName = 0x0b;
    CLetterBase* fromCaptain = Make(TYPE_LETTER);
    EXPECT_TRUE(fromCaptain->PostFromCaptain(captain, player));
    EXPECT_EQ(fromCaptain->GetSenderKind(), 3u);
    EXPECT_EQ(fromCaptain->GetSenderValue(), 0x0a0bu);

    // A convoy without a pooled name is named by its captain.
    const CConvoyHandle convoy = g_Convoys.Alloc();
    // The convoy sender falls back to kind 3 with the captain's bytes, so the letter cannot be
    // told from one the captain sent himself.
    g_Convoys.Get(convoy)->Captain = captain;
    CLetterBase* fromConvoy = Make(TYPE_LETTER);
    EXPECT_TRUE(fromConvoy->PostFromConvoy(convoy, player));
    EXPECT_EQ(fromConvoy->GetSenderKind(), 3u);
    EXPECT_EQ(fromConvoy->GetSenderValue(), 0x0a0bu);

    NTestSupport::TScopedTypes<CNPCHandler> kinds(GetNPCHandler());
    kinds.Set(1000, &CTestNPC::Create, &CTestNPC::Load);
    // The first word is the type id, which selects the creator registered above. CTestNPC::Create
    // ignores the data itself.
    const std::uint32_t npcData[2] = {1000, 0};
    const CNPCHandle npc = GetNPCHandler().CreateElement(npcData);
    CLetterBase* fromNPC = Make(TYPE_LETTER);
    EXPECT_TRUE(fromNPC->PostFromNPC(npc, player));
    EXPECT_EQ(fromNPC->GetSenderKind(), 4u);
    EXPECT_EQ(fromNPC->GetSenderValue(), 0x2143u);
    // Starts non-empty, so a GetSenderName that left the string untouched would fail.
    std::u16string name = u"x";
    fromNPC->GetSenderName(name);
    EXPECT_EQ(name, u"");

    // Runs while type 1000 is still registered; the scoped registration ends only when the
    // function returns.
    GetNPCHandler().Clear();
    g_Convoys.Clear();
    g_Captains.Clear();
    g_Towns.Clear();
}

TEST_F(LetterBase, SenderNameIsEmptyForNoSenderCharactersAndTraders)
{
    const CHaendlerHandle player = MakeTrader();
    CLetterBase* letter = Make(TYPE_LETTER);
    std::u16string name = u"stale";
    letter->GetSenderName(name);
    EXPECT_EQ(name, u"");
    letter->PostFromTrader(MakeTrader(7, 8), player);
    name = u"stale";
    letter->GetSenderName(name);
    EXPECT_EQ(name, u"");
}

TEST_F(LetterBase, BellRingsForNewLettersAndEntriesOutsideThePreRun)
{
    const CHaendlerHandle player = MakeTrader();
    // The bell needs three things together: an ordinary letter or a chronicle entry, the bell
    // switched on, and the game outside its pre-run. Orders and map letters stay silent even with
    // the other two met.
    const struct {
        const char* label;
        std::uint32_t type;
        bool chronicle;
        bool bell;
        bool preRun;
        bool rings;
    } cases[] = {
        {"ordinary letter", TYPE_LETTER, false, true, false, true},
        {"bell off", TYPE_LETTER, false, false, false, false},
        {"pre-run", TYPE_LETTER, false, true, true, false},
        {"order", TYPE_ORDER, false, true, false, false},
        {"map letter", TYPE_MAP, false, true, false, false},
        {"chronicle entry", TYPE_CHRONICLE, true, true, false, true},
        {"chronicle entry in the pre-run", TYPE_CHRONICLE, true, true, true, false},
    };
    for (const auto& c : cases) {
        // Dropped for each case, so that a request from an earlier row is not counted again.
        GetSfxManager().ClearRequestedRows();
        CLogbookMessagesPage::SetBellOn(c.bell);
        g_GameFlow.preRunning = c.preRun;
        CLetterBase* object = Make(c.type);
        if (c.chronicle)
            object->PostChronicle();
        else
            object->Post(player);
        EXPECT_EQ(GetSfxManager().GetRequestedRows(), c.rings ? std::vector<int>{85} : std::vector<int>{}) << c.label;
    }
}

TEST_F(LetterBase, CommonRecordIs26BytesInItsOrder)
{
    const CHaendlerHandle player = MakeTrader(0xab, 0xcd);
    CLetterBase* letter = Make(TYPE_LETTER, 0x01020304);
    letter->PostFromTrader(player, player);
    // Sets byte 8 to 1, so the closed flag can be told from a zero byte.
    letter->SetClosed(true);
    const auto bytes = WriteTwoPass([&](CMemStream& s) { letter->MemoryWrite(s); });
    // The extra 4 bytes are the test type's own value, which follows the 26 common bytes and is
    // checked last.
    ASSERT_EQ(bytes.size(), CLetterBase::COMMON_RECORD_SIZE + 4);
    // Puts the bytes together in little-endian order. The casts come before the shifts so that a
    // high byte does not run into the sign bit of an int.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(u32(0), letter->GetHandle().GetValue());
    EXPECT_EQ(u32(4), TYPE_LETTER);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(u32(9), 5000u);
    EXPECT_EQ(u32(13), 6u);
    EXPECT_EQ(u32(17), 0xabcdu);
    // The chronicle flag, 0 because this letter is filed with a trader. The recipient follows
    // directly after it at offset 22.
    EXPECT_EQ(bytes[21], 0);
    EXPECT_EQ(u32(22), player.GetValue());
    EXPECT_EQ(u32(26), 0x01020304u);
}
