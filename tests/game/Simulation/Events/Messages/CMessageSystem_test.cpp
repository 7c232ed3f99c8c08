// The message system: the option bits, the script texts, the repetition clocks, the town flags
// with their expiry through the real-time queue, the town headers, the texts and sound rows.
#include "../Letters/LetterWorld.h"

#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Synchronisation/CGameInfo.h"

#include <gtest/gtest.h>

using namespace NLetterWorld;

namespace {

// GoogleTest makes a new object for each test, so the string table and the character kinds are in
// place before SetUp builds the world that needs them. TearDown runs before the members are
// destroyed, so the world's objects are cleared while their kinds and texts still stand. The
// message system itself is shared by all tests and is emptied through the game flow's reset.
class MessageSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = BuildWorld();
        // Has to follow BuildWorld, which resets the game flow. The play time drives the expiry of
        // the town flags and is separate from the world time, which drives the repetition clocks;
        // moving one leaves the other where it was.
        g_GameFlow.SetPlayTime(100000);
    }
    void TearDown() override
    {
        // Clears the same pools as BuildWorld, so no character or handle of this test is left for
        // tests that do not build the world.
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
    }

    static CMessageSystem& Messages() { return GetMessageSystem(); }
    // The queue as {type, handle} pairs.
    static std::vector<std::pair<std::int32_t, std::uint32_t>> Queue()
    {
        // Lists the entries from front to back as copies, so a result stays valid after later
        // posts and pops. Value, second value and text are left out and have to be checked on the
        // message itself.
        std::vector<std::pair<std::int32_t, std::uint32_t>> out;
        for (const CMessage& m : Messages().GetMessages())
            out.emplace_back(m.GetType(), m.GetHandle());
        return out;
    }
    static std::u16string Format(const CMessage& message)
    {
        std::u16string text;
        Messages().FormatMessage(message, text);
        return text;
    }
    std::u16string PostAndFormat(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second = 0)
    {
        Messages().Reset();
        Messages().PostMessage(type, handle, value, second);
        const CMessage* front = Messages().GetFront();
        return front != nullptr ? Format(*front) : u"(dropped)";
    }

    CTestStrings strings;
    CWorldKinds kinds;
    SWorld w;
};

TEST_F(MessageSystem, TheOptionBitsLetMessagesThrough)
{
    CGameGlobals& globals = GetGameGlobals();
    // With this bit off, type 2 and the script text are dropped, while types 8 and 48 still come
    // through.
    globals.flags &= ~std::uint32_t(CGameGlobals::MESSAGES_UNLOCKED);
    Messages().PostMessage(2, 0, 0, 0);
    Messages().AddMessage(u"script", false);
    Messages().PostMessage(8, 0, 3, 0);
    Messages().PostMessage(48, 0, 9, 0);
    EXPECT_EQ(Queue(), (std::vector<std::pair<std::int32_t, std::uint32_t>>{{8, 0}, {48, 0}}));
    // Now the second bit is off too, so another message of type 8 is dropped and the queue stays
    // at two.
    globals.flags &= ~std::uint32_t(CGameGlobals::LEVEL_UP_MESSAGES);
    Messages().PostMessage(8, 0, 3, 0);
    EXPECT_EQ(Queue().size(), 2u);
    // With the first bit back on and the second still off, just one of the next two posts is
    // queued: the size goes from 2 to 3, not to 4.
    globals.flags |= CGameGlobals::MESSAGES_UNLOCKED;
    Messages().PostMessage(2, 0, 0, 0);
    Messages().PostMessage(48, 0, 9, 0);
    EXPECT_EQ(Queue().size(), 3u);
}

TEST_F(MessageSystem, ASpecialScriptTextAtTheFrontBlocksEverything)
{
    Messages().AddMessage(u"special", true);
    // Both posts are dropped for good, not held back: once the special text is popped the queue is
    // empty.
    Messages().PostMessage(2, 0, 0, 0);
    Messages().AddMessage(u"plain", false);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Format(*Messages().GetFront()), u"special");
    Messages().PopFront();
    EXPECT_EQ(Messages().GetFront(), nullptr);
    Messages().AddMessage(u"plain", false);
    Messages().PostMessage(2, 0, 0, 0);
    // A plain script text at the front, queued as type 71, does not block what comes after it.
    EXPECT_EQ(Queue(), (std::vector<std::pair<std::int32_t, std::uint32_t>>{{71, 0}, {2, 0}}));
    Messages().PopFront();
    Messages().PopFront();
    Messages().PopFront();  // nothing left: nothing happens
    EXPECT_TRUE(Messages().GetMessages().empty());
}

TEST_F(MessageSystem, TheTownAndNationClocksHoldRepeatsBack)
{
    const std::uint32_t town = w.towns[1].GetValue();
    // Types 4 and 5 are timed by the town in the handle, types 13 and 14 by the nation in the
    // value. In days of 256 units the intervals are 20 and 10 days.
    const struct {
        std::int32_t type;
        std::uint32_t handle;
        std::int32_t value;
        std::uint32_t interval;
    } clocks[] = {{4, town, 0, 5120}, {5, town, 0, 5120}, {13, 0, 2, 2560}, {14, 0, 3, 2560}};
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.type);
        // Both steps are needed for each row: the reset empties the queue, and the time goes back
        // from where the row before left it.
        Messages().Reset();
        g_Welt.SetTime(NOW);
        Messages().PostMessage(c.type, c.handle, c.value, 0);
        g_Welt.SetTime(NOW + c.interval - 1);
        Messages().PostMessage(c.type, c.handle, c.value, 0);
        // The interval itself still counts as too early: with 5120 a repeat at NOW + 5120 is
        // dropped and one at NOW + 5121 is queued.
        g_Welt.SetTime(NOW + c.interval);
        Messages().PostMessage(c.type, c.handle, c.value, 0);
        EXPECT_EQ(Queue().size(), 1u);
        g_Welt.SetTime(NOW + c.interval + 1);
        Messages().PostMessage(c.type, c.handle, c.value, 0);
        EXPECT_EQ(Queue().size(), 2u);
    }
    // The clock of one town does not hold another's back; a nation above 3 is dropped.
    Messages().PostMessage(4, w.towns[2].GetValue(), 0, 0);
    Messages().PostMessage(13, 0, 4, 0);
    // Two messages are left from the last row, and only the one for the other town is added.
    EXPECT_EQ(Queue().size(), 3u);
}

TEST_F(MessageSystem, TownMessagesComeUnderHeadersOncePerThirtySeconds)
{
    const std::uint32_t a = w.towns[0].GetValue();
    const std::uint32_t b = w.towns[1].GetValue();
    Messages().PostMessage(57, a, 0, 0);
    Messages().PostMessage(58, a, 0, 0);
    Messages().PostMessage(57, b, 0, 0);
    Messages().PostMessage(57, a, 0, 0);  // flag still set: only its header
    using Q = std::vector<std::pair<std::int32_t, std::uint32_t>>;
    // Four posts make six entries. The first brings its header, the second shares it, the third
    // changes the town and brings a new one. The fourth changes back and gets a header, but its
    // own message is held back by the flag.
    EXPECT_EQ(Queue(), (Q{{70, a}, {57, a}, {58, a}, {70, b}, {57, b}, {70, a}}));
    EXPECT_TRUE(Messages().TestTownFlag(w.towns[0], 57));
    EXPECT_FALSE(Messages().TestTownFlag(w.towns[0], 59));
    EXPECT_EQ(Format(Messages().GetMessages().front()), u"ID_MSG_TOWN_SEP[{<T0>}]");

    // The flags expire 30 seconds of play later.
    g_GameFlow.SetPlayTime(100000 + 29999);
    // Moving the play time does not clear a flag by itself; the expiry happens when the event
    // queue runs. At 29999 ms the flag still stands, at 30000 ms it is gone.
    GetRTEventSystem()->Run();
    EXPECT_TRUE(Messages().TestTownFlag(w.towns[0], 57));
    g_GameFlow.SetPlayTime(100000 + 30000);
    GetRTEventSystem()->Run();
    EXPECT_FALSE(Messages().TestTownFlag(w.towns[0], 57));
    EXPECT_FALSE(Messages().TestTownFlag(w.towns[1], 57));
    // The last entry is still a header for this town, so the message goes in without a new one and
    // the queue has seven entries.
    Messages().PostMessage(57, a, 0, 0);
    EXPECT_EQ(Queue().back(), (std::pair<std::int32_t, std::uint32_t>{57, a}));

    // Another message between two town messages ends the header's town.
    Messages().PostMessage(2, 0, 0, 0);
    Messages().PostMessage(59, a, 0, 0);
    // Seven entries, plus the message of type 2, plus a new header and the message of type 59.
    EXPECT_EQ(Queue().size(), 10u);
    EXPECT_EQ(Messages().GetMessages().back().GetType(), 59);
    EXPECT_EQ(std::prev(Messages().GetMessages().end(), 2)->GetType(), 70);
}

TEST_F(MessageSystem, AFlagOfAGoneTownExpiresForTheNextTownInItsSlot)
{
    const CStadtHandle gone = w.towns[2];
    Messages().PostMessage(61, gone.GetValue(), 0, 0);
    g_Towns.Free(gone);
    CStadtHandle next;
    // The pool need not hand out the freed slot at once, so towns are allocated until one lands in
    // it. The new handle shares the slot but has to be used with its own value.
    while (next.GetSlotIndex() != gone.GetSlotIndex())
        next = g_Towns.Alloc();
    g_GameFlow.SetPlayTime(100000 + 30000);
    GetRTEventSystem()->Run();
    const std::size_t before = Queue().size();
    Messages().PostMessage(61, next.GetValue(), 0, 0);
    // If the flag had stayed with the slot, only the header would have been added and the size
    // would have grown by one.
    EXPECT_EQ(Queue().size(), before + 2);  // the header and the message
    EXPECT_EQ(Queue().back(), (std::pair<std::int32_t, std::uint32_t>{61, next.GetValue()}));
}

TEST_F(MessageSystem, TownsBeyondTheFlagSetsAreNotHeldBack)
{
    CStadtHandle far;
    // The IsEmpty test keeps the loop going while the handle has not been filled yet. The
    // assertion below pins the first slot without flags at 64, so slots 0 to 63 have them.
    while (far.GetSlotIndex() < CMessageSystem::FLAG_TOWNS || far.IsEmpty())
        far = g_Towns.Alloc();
    ASSERT_EQ(far.GetSlotIndex(), 64);
    Messages().PostMessage(60, far.GetValue(), 0, 0);
    Messages().PostMessage(60, far.GetValue(), 0, 0);
    EXPECT_FALSE(Messages().TestTownFlag(far, 60));
    EXPECT_EQ(Queue().size(), 3u);  // one header, both messages
    // Types outside 52-69 have no flags.
    Messages().SetTownFlag(w.towns[0], 51);
    EXPECT_FALSE(Messages().TestTownFlag(w.towns[0], 51));
}

TEST_F(MessageSystem, MessagesOfMissingObjectsOrBadValuesAreDropped)
{
    const std::uint32_t town = w.towns[0].GetValue();
    const std::uint32_t island = w.island.GetValue();
    // Most types come as a pair, one row just outside what is accepted and one inside: nation 4
    // against 3, buccaneer 50 against 49. Type 7 with a town's handle is dropped because it names
    // no convoy, and type 53 needs a live character in its value.
    const struct {
        std::int32_t type;
        std::uint32_t handle;
        std::int32_t value;
        std::int32_t second;
        bool queued;
    } rows[] = {
        {0, 0, 0, 0, false},      {71, 0, 0, 0, false},
        {27, 0, 0, 0, false},     {27, town, 0, 0, true},
        {7, town, 0, 0, false},   {7, w.playerConvoy.GetValue(), 0, 0, true},
        {19, town, 0, 0, false},  {19, island, 0, 0, true},
        {17, 0, 0, 4, false},     {17, 0, 3, 0, true},
        {34, town, 4, 0, false},  {34, town, 3, 0, true},
        {43, town, 50, 0, false}, {43, town, 49, 0, true},
        {45, 0, 50, 0, false},    {45, 0, 0, 0, true},
        {51, 0, 4, 0, false},     {51, 0, 0, 0, true},
        {53, town, 0, 0, false},  {53, town, std::int32_t(w.wife.GetValue()), 0, true},
    };
    for (const auto& row : rows) {
        Messages().Reset();
        Messages().PostMessage(row.type, row.handle, row.value, row.second);
        // A town message is preceded by its town's header.
        const std::size_t header = row.type == 53 ? 1 : 0;
        EXPECT_EQ(Queue().size(), (row.queued ? 1u : 0u) + header) << row.type << " " << row.value;
    }
}

TEST_F(MessageSystem, TextsAreBuiltFromTheTypes)
{
    const std::uint32_t town = w.towns[1].GetValue();
    const std::uint32_t convoy = w.playerConvoy.GetValue();
    // Reputation is stored with 16 fraction bits, so 60 points are 60 << 16. The values have to be
    // set before the rows of type 14 are formatted: nation 2 then reads Rep2, nation 3 Rep0 and
    // nation 1 Rep1. The minus stands outside the shift because shifting a negative number left
    // was undefined before C++20.
    g_Traders.Get(w.player)->SetReputationRaw(2, 60 << 16);  // 16.16: level 2
    g_Traders.Get(w.player)->SetReputationRaw(3, -(30 << 16));  // below zero: level 0
    g_Traders.Get(w.player)->SetReputationRaw(1, 25 << 16);  // the first point of level 1
    const struct {
        std::int32_t type;
        std::uint32_t handle;
        std::int32_t value;
        std::int32_t second;
        std::u16string text;
    } rows[] = {
        // The reasons are posted as the value; capturing the convoy's name moves them on.
        {1, convoy, 0x4 | 0x8, 0, u"ID_MSG_AUTOTRADE_INTERRUPT[{<F12 L13>}]ID_MSG_AUTOTRADE_INTERRUPT_HULL"},
        {1, convoy, 0x20, 0, u"ID_MSG_AUTOTRADE_INTERRUPT[{<F12 L13>}]"},
        {2, 0, 0, 0, u"ID_MSG_MISSION_ACHIEVED"},
        {6, town, 3, 0, u"ID_MSG_BUILDING_COMPLETE[{<T1>}|W3]"},
        {8, 0, 5, 0, u"ID_MSG_PLAYER_LEVELUP[R5]"},
        {9, town, 25000, 0, u"ID_MSG_LOAN_FROM_PLAYER[{<T1>}|25,000g]"},
        {14, 0, 2, 0, u"ID_MSG_NATION_HOSTILE_END[N2|Rep2]"},
        {14, 0, 3, 0, u"ID_MSG_NATION_HOSTILE_END[N3|Rep0]"},
        {14, 0, 1, 0, u"ID_MSG_NATION_HOSTILE_END[N1|Rep1]"},
        {17, 0, 3, 1, u"ID_MSG_WAR_BEGIN[N3|N1]"},
        {19, w.island.GetValue(), 0, 0, u"ID_MSG_PIRATE_ISLAND_KNOWN[P5]"},
        {34, town, 2, 0, u"ID_MSG_NATION_ATTACK_TOWN_OK[{<T1>}|N2]"},
        {42, town, 2, 0, u"ID_MSG_CELEBRATION_02[{<T1>}]"},
        {43, town, 14, 0, u"ID_MSG_BUCC_ATTACK_TOWN_OK[B14|{<T1>}]"},
        {45, 0, 14, 0, u"ID_MSG_BUCC_DESTROYED[B14]"},
        {48, 0, 1, 0, u"ID_MSG_PLAYER_LEVELUP_DESCR_00[]"},
        {48, 0, 2, 0, u"ID_MSG_PLAYER_LEVELUP_DESCR_04[8|4]"},
        {48, 0, 5, 0, u"ID_MSG_PLAYER_LEVELUP_DESCR_01[8|4]"},
        {48, 0, 9, 0, u"ID_MSG_PLAYER_LEVELUP_DESCR_02"},
        {48, 0, 10, 0, u"ID_MSG_PLAYER_LEVELUP_DESCR_03"},
        {51, 0, 1, 0, u"ID_MSG_LOM_EXPIRED[N1]"},
        {53, w.towns[0].GetValue(), std::int32_t(w.wife.GetValue()), 0, u"ID_MSG_TOWN_MARKET_NPC[F11]"},
        {58, town, 0, 0, u"ID_MSG_TOWN_PLAGUE"},
        {70, town, 0, 0, u"ID_MSG_TOWN_SEP[{<T1>}]"},
    };
    for (const auto& row : rows) {
        Messages().Reset();
        Messages().PostMessage(row.type, row.handle, row.value, row.second);
        // Stops the test if nothing was queued, since back() on an empty queue is undefined. The
        // last entry is taken because town messages have their header in front.
        ASSERT_FALSE(Messages().GetMessages().empty()) << row.type;
        EXPECT_EQ(Format(Messages().GetMessages().back()), row.text) << row.type;
    }
    // Types without a text give "ERROR" instead of an empty string, while type 72 shows the text
    // it carries.
    EXPECT_EQ(Format(CMessage(0, 0, 0, 0)), u"ERROR");
    EXPECT_EQ(Format(CMessage(73, 0, 0, 0)), u"ERROR");
    EXPECT_EQ(Format(CMessage(72, 0, 0, 0, u"said")), u"said");
}

TEST_F(MessageSystem, AConvoyMessageKeepsTheNameOfASunkConvoy)
{
    Messages().PostMessage(7, w.playerConvoy.GetValue(), 11, 0);
    const CMessage& message = *Messages().GetFront();
    // The 11 was posted as the value; it has moved to the second value, because the value now
    // holds the convoy's name.
    EXPECT_EQ(message.GetSecondValue(), 11);
    // The top bit is set, the first name 12 is in the second byte and the last name 13 in the
    // lowest, which makes 0x80000C0D.
    EXPECT_EQ(std::uint32_t(message.GetValue()), 0x80000000u | 12u << 8 | 13u);
    EXPECT_EQ(message.GetConvoy(), g_Convoys.Get(w.playerConvoy));
    EXPECT_EQ(Format(message), u"ID_MSG_AUTOTRADE_SHIP_LOST[{<F12 L13>}]");
    g_Convoys.Free(w.playerConvoy);
    EXPECT_EQ(message.GetConvoy(), nullptr);
    // With the convoy gone the name comes from the stored bytes. It is the same name but without
    // the link marks, as there is nothing left to link to.
    EXPECT_EQ(Format(message), u"ID_MSG_AUTOTRADE_SHIP_LOST[F12 L13]");
}

TEST_F(MessageSystem, SoundRowsFollowTheType)
{
    // For type 8 the row is 80 plus the value, stopping at 90, so 10 and 11 share a row. The other
    // types have fixed rows that do not follow the order of the types, and -1 stands for no sound.
    const struct {
        std::int32_t type;
        std::int32_t value;
        int row;
    } rows[] = {{8, 0, 80},   {8, 3, 83},   {8, 10, 90},  {8, 11, 90}, {2, 0, 91},  {3, 0, 92},
                {13, 0, 93},  {14, 0, 94},  {16, 0, 96},  {19, 0, 95}, {22, 0, 97}, {41, 0, 104},
                {42, 0, 105}, {46, 0, 102}, {47, 0, 103}, {4, 0, -1},  {70, 0, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(CMessage(row.type, 0, row.value, 0).GetSoundRow(), row.row) << row.type;
    EXPECT_EQ(CMessage(27, w.towns[2].GetValue(), 0, 0).GetTown(), g_Towns.Get(w.towns[2]));
}

TEST_F(MessageSystem, TheGameResetEmptiesEverythingButTheLastHeaderTown)
{
    Messages().PostMessage(57, w.towns[0].GetValue(), 0, 0);
    g_Welt.SetTime(NOW);
    Messages().PostMessage(4, w.towns[1].GetValue(), 0, 0);
    Messages().PostMessage(59, w.towns[2].GetValue(), 0, 0);
    // Two entries each for types 57 and 59, message and header, and one for type 4, which gets no
    // header.
    ASSERT_EQ(Queue().size(), 5u);
    g_GameFlow.Reset();
    g_Welt.Init();
    g_Welt.SetTime(NOW);
    EXPECT_TRUE(Messages().GetMessages().empty());
    EXPECT_FALSE(Messages().TestTownFlag(w.towns[2], 59));
    // The handle of the last header's town outlives the reset, so code that reads it may get a
    // town of the game before and has to look it up before using it.
    EXPECT_EQ(Messages().GetLastHeaderTown(), w.towns[2]);
}

}  // namespace
