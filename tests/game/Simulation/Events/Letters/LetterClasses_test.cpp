// Every letter and chronicle type filed from its create data in a small world, with its subject
// and text built from a string table whose texts show their placeholders.
#include "LetterCases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NLetterWorld;

namespace {

// Gives each test a world of its own. GoogleTest makes a new fixture object per test, but the
// handlers and tables behind it are global and have to be emptied by hand.
class LetterClasses : public ::testing::Test {
protected:
    // Runs after the members are constructed, so strings and kinds already exist while the world
    // is built.
    void SetUp() override { w = BuildWorld(); }
    void TearDown() override
    {
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        // Leaves no player handle that would refer to a trader just cleared.
        SetPlayerHandle(CHaendlerHandle());
    }

    template <class T>
    static CLetterBase* Make(const typename T::CreateData& data)
    {
        return GetLetterHandler().CreateLetter(&data);
    }

    CTestStrings strings;
    CWorldKinds kinds;
    SWorld w;
};

// Every registered type of the game: ids 1-60 without 21, 26 and 41.
std::vector<std::uint32_t> GameTypeIds()
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 1; id <= 60; ++id)
        if (id != 21 && id != 26 && id != 41)
            ids.push_back(id);
    return ids;
}

// Checks both directions: the 57 ids must be known, and the three gaps and 61, the first id past
// the end, must not.
TEST_F(LetterClasses, EveryTypeIdIsRegisteredAndNoOther)
{
    for (std::uint32_t id : GameTypeIds())
        EXPECT_TRUE(GetLetterHandler().IsRegistered(id)) << id;
    for (std::uint32_t id : {21u, 26u, 41u, 61u})
        EXPECT_FALSE(GetLetterHandler().IsRegistered(id)) << id;
}

// Files all cases in one world, so the letters add up and the totals at the end can be compared.
TEST_F(LetterClasses, EveryTypeIsFiledFromItsCreateDataWithItsTexts)
{
    for (const SCase& c : AllTypes()) {
        SCOPED_TRACE(c.label);
        const CLetterBase* letter = c.create(w);
        // Stops the test here, since the lines below use the pointer.
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(SubjectOf(*letter), c.subject);
        EXPECT_EQ(TextOf(*letter), c.text);
        // The buccaneer's convoy has no owner, so its capture letter stays unfiled.
        EXPECT_EQ(letter->GetDate(), letter->GetTypeId() == LETTER_BUCC_CAPTURE ? 0 : NOW);
        // Chronicle entries belong to no trader: they go into the handler's shared list and have
        // no recipient.
        if (letter->GetCategory() == LETTER_CATEGORY_CHRONICLE) {
            EXPECT_TRUE(letter->IsInChronicleList());
            EXPECT_TRUE(letter->GetRecipient().IsEmpty());
        }
    }
    EXPECT_EQ(GetLetterHandler().GetChronicleList().size(), 30u);
    // 26 letters are in the table, less the capture letter, which stays unfiled.
    EXPECT_EQ(g_Traders.Get(w.player)->GetLetters().GetCount(), 25);
}

// The id is registered, yet its create function returns null, which the handler turns into an
// exception.
TEST_F(LetterClasses, TheTradeRouteReportIsNeverCreated)
{
    // A bare id is enough as create data, because the type id is its first member.
    const std::uint32_t data = LETTER_AUTO_TRADE_REPORT;
    try {
        GetLetterHandler().CreateLetter(&data);
        ADD_FAILURE() << "created";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::CreateElement - Create function returned null pointer");
    }
    EXPECT_EQ(GetLetterHandler().GetLiveCount(), 0);
}

// One source field covers several kinds of sender: a nation number, a convoy's captain or an NPC.
TEST_F(LetterClasses, SendersFollowTheSource)
{
    const auto sender = [](const CLetterBase* letter) {
        std::u16string name;
        letter->GetSenderName(name);
        return name;
    };
    const auto mission = [](std::uint32_t source) {
        return Data<CLetterMission>(std::u16string(u"b"), std::u16string(u"s"), source, std::uint32_t(5));
    };
    auto d = mission(2);
    const CLetterBase* fromNation = GetLetterHandler().CreateLetter(&d);
    EXPECT_EQ(fromNation->GetSenderKind(), std::uint32_t(LETTER_SENDER_NATION));
    EXPECT_EQ(sender(fromNation), u"N2");
    EXPECT_EQ(fromNation->GetCategory(), 5u);
    d = mission(w.playerConvoy.GetValue());
    EXPECT_EQ(sender(GetLetterHandler().CreateLetter(&d)), u"F12 L13");
    d = mission(w.governor.GetValue());
    EXPECT_EQ(GetLetterHandler().CreateLetter(&d)->GetSenderKind(), std::uint32_t(LETTER_SENDER_NPC));
    // Nations run from 0 to 3, so 4 is the first number that is neither a nation nor a valid
    // handle.
    d = mission(4);
    try {
        GetLetterHandler().CreateLetter(&d);
        ADD_FAILURE() << "created";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CLetterMission::Create - Invalid letter source!");
    }
    // The nation, convoy and governor letters; the refused one leaves nothing behind.
    EXPECT_EQ(GetLetterHandler().GetLiveCount(), 3);
}

TEST_F(LetterClasses, AMissionLogMovesToTheEndWhenItsTextChanges)
{
    auto d = Data<CLetterMission>(std::u16string(u"first"), std::u16string(u"s"), 0u, std::uint32_t(3));
    CLetterBase* log = GetLetterHandler().CreateLetter(&d);
    // The same data again makes a second, separate letter.
    const CLetterBase* other = GetLetterHandler().CreateLetter(&d);
    const auto order = [this] {
        std::vector<std::uint32_t> out;
        for (CObjectHandle h : g_Traders.Get(w.player)->GetLetters())
            out.push_back(h.GetValue());
        return out;
    };
    // Handle values identify the letters, whatever their place in the list.
    const std::uint32_t a = log->GetHandle().GetValue();
    const std::uint32_t b = other->GetHandle().GetValue();
    ASSERT_EQ(order(), (std::vector<std::uint32_t>{a, b}));
    log->SetSubject(u"new subject");
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{a, b}));
    // Moves the first letter behind the second, from a, b to b, a. The new subject above left the
    // order alone.
    log->SetText(u"second");
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{b, a}));
    EXPECT_EQ(TextOf(*log), u"second");
    EXPECT_EQ(SubjectOf(*log), u"new subject");
}

}  // namespace
