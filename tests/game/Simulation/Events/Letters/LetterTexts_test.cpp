// The branches of the letters' and chronicle entries' texts: which text id a field chooses,
// which additions are appended, and what a later change of the world shows.
#include "LetterCases.h"

#include <gtest/gtest.h>

using namespace NLetterWorld;

namespace {

// The world is rebuilt for each test, so tests may free towns, empty convoys or change ranks
// without affecting one another.
class LetterTexts : public ::testing::Test {
protected:
    void SetUp() override { w = BuildWorld(); }
    void TearDown() override
    {
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
    }
    // T cannot be deduced from its nested CreateData, so calls have to name it. The reference is
    // to the letter that the handler created, so it must not be used after that letter is deleted.
    template <class T>
    static CLetterBase& Make(const typename T::CreateData& d)
    {
        return *GetLetterHandler().CreateLetter(&d);
    }
    CTestStrings strings;
    CWorldKinds kinds;
    SWorld w;
};

TEST_F(LetterTexts, AnAnnexationNamesTheTownsLeftAndTheGovernor)
{
    // The annexed town has changed its nation already: nation 1 keeps one town, nation 0 two.
    g_Towns.Get(w.towns[2])->AddToNation(0);
    CChronicleAnnexation::CreateData d;
    d.town = w.towns[2];
    d.formerNation = 1;
    d.newNation = 0;
    // The names return as F7 and L8 in the addition ADD_00.
    d.governorFirstName = 7;
    d.governorLastName = 8;
    CLetterBase& one = Make<CChronicleAnnexation>(d);
    EXPECT_EQ(TextOf(one),
              u"ID_CHRONICLES_TOWN_ANNEX_01[R5|F3 L4|N0|T2|N0|2|N1]ID_CHRONICLES_TOWN_ANNEX_ADD_00[F7|L8|T2]");
    // A last name of 255 stands for no governor, and the addition is dropped. The other fields of
    // d keep their values from the first entry.
    d.governorLastName = 255;
    EXPECT_EQ(TextOf(Make<CChronicleAnnexation>(d)), u"ID_CHRONICLES_TOWN_ANNEX_01[R5|F3 L4|N0|T2|N0|2|N1]");
    // A seat town that no longer resolves falls back to the governor's addition.
    d.governorLastName = 8;
    // With a seat town the other addition, ADD_01, is chosen, which names that town and its
    // nation.
    d.seatTown = w.towns[1];
    CLetterBase& seat = Make<CChronicleAnnexation>(d);
    EXPECT_EQ(TextOf(seat),
              u"ID_CHRONICLES_TOWN_ANNEX_01[R5|F3 L4|N0|T2|N0|2|N1]ID_CHRONICLES_TOWN_ANNEX_ADD_01[N1|T1|F7|L8]");
    // The same entry is asked again after the town is gone. Its text changes, so it is composed on
    // each call from the current world and not stored at creation.
    g_Towns.Free(w.towns[1]);
    EXPECT_EQ(TextOf(seat),
              u"ID_CHRONICLES_TOWN_ANNEX_01[R5|F3 L4|N0|T2|N0|2|N1]ID_CHRONICLES_TOWN_ANNEX_ADD_00[F7|L8|T2]");
}

TEST_F(LetterTexts, OrdersShowTheirOutcome)
{
    CLetterAnnexationOrder::CreateData order;
    order.viceroy = w.viceroy;
    order.targetNation = 0;
    order.deadline = NOW;
    auto& annex = static_cast<CLetterAnnexationOrder&>(Make<CLetterAnnexationOrder>(order));
    EXPECT_EQ(TextOf(annex), u"ID_LETTER_ANNEX_ORDER_01[N1|10.m2.1620|N0]");
    annex.MarkAchieved();  // still open: nothing
    EXPECT_FALSE(annex.IsAchieved());
    // Closed without success shows +KO. Success counts only on a closed order, which is why
    // MarkAchieved has an effect after this line and had none before.
    annex.SetClosed(true);
    EXPECT_EQ(TextOf(annex), u"ID_LETTER_ANNEX_ORDER_01[N1|10.m2.1620|N0]+KO");
    annex.MarkAchieved();
    EXPECT_EQ(TextOf(annex), u"ID_LETTER_ANNEX_ORDER_01[N1|10.m2.1620|N0]+OK");

    CLetterWedding::CreateData wedding;
    wedding.town = w.towns[0];
    wedding.date = NOW;
    auto& letter = static_cast<CLetterWedding&>(Make<CLetterWedding>(wedding));
    EXPECT_EQ(TextOf(letter), u"ID_LETTER_WEDDING_TEXT[10.m2.1620|0b|F11|T0]");
    // Setting an outcome also closes the letter, as no SetClosed is called here. The text
    // therefore ends in +KO although success is reported afterwards.
    letter.SetOutcome(CLetterWedding::OUTCOME_FAILED);
    letter.SetOutcome(CLetterWedding::OUTCOME_ACHIEVED);  // the first outcome stays
    EXPECT_TRUE(letter.IsClosed());
    EXPECT_EQ(TextOf(letter), u"ID_LETTER_WEDDING_TEXT[10.m2.1620|0b|F11|T0]+KO");
}

TEST_F(LetterTexts, TheBattleReportShowsOnlyRowsWithCounts)
{
    CLetterAutoTradeAttacked::CreateData d;
    d.convoy = w.buccConvoy;  // one ship left
    d.attacker = 2;
    // The number in the name is the column: SHIPS_1 gives [1|-|-] and BOARDED_3 gives [-|-|2]. A
    // zero shows as a dash, and a row with nothing but zeros, such as the losses here, is left
    // out.
    d.counts[CLetterAutoTradeAttacked::SHIPS_1] = 1;
    d.counts[CLetterAutoTradeAttacked::BOARDED_3] = 2;
    EXPECT_EQ(
        TextOf(Make<CLetterAutoTradeAttacked>(d)),
        u"ID_LETTER_AUTOTRADE_ATTACKED_MIL_02ID_LETTER_AUTOTRADE_ATTACKED_INTROID_LETTER_AUTOTRADE_ATTACKED_ROW_MIL"
        u"ID_LETTER_AUTOTRADE_ATTACKED_ROW_SHIPS[1|-|-]ID_LETTER_AUTOTRADE_ATTACKED_ROW_BOARDED[-|-|2]");
    // An empty convoy must end the report with the disband text; the check below also expects the
    // win text in place of the intro.
    g_Convoys.Get(w.buccConvoy)->ShipCount = 0;
    d.counts[CLetterAutoTradeAttacked::SHIPS_2] = 4;
    const std::u16string text = TextOf(Make<CLetterAutoTradeAttacked>(d));
    // Position 0 means that the report starts with these two ids.
    EXPECT_EQ(text.find(u"ID_LETTER_AUTOTRADE_ATTACKED_MIL_02ID_LETTER_AUTOTRADE_ATTACKED_WIN"), 0u);
    // 36 is the length of the disband id, so this compares the very end of the text.
    EXPECT_EQ(text.substr(text.size() - 36), u"ID_LETTER_AUTOTRADE_ATTACKED_DISBAND");
}

// A table of field values against expected texts. The labels name the failing row in the output.
TEST_F(LetterTexts, ChosenTextIdsFollowTheFields)
{
    struct SRow {
        const char* label;
        std::u16string text;
        std::u16string expected;
    };
    CChronicleBuccaneerAttackTown::CreateData act;
    act.town = w.towns[1];
    act.convoy = w.buccConvoy;
    // Each call overwrites the three fields in the shared act, so a row does not depend on the one
    // before it.
    const auto bucc = [&](std::uint8_t kind, std::uint8_t success, std::uint8_t land) {
        act.kind = kind;
        act.success = success;
        act.land = land;
        return TextOf(Make<CChronicleBuccaneerAttackTown>(act));
    };
    CChronicleBuccaneerDestroyed::CreateData sunk;
    sunk.convoy = w.buccConvoy;
    // The value 255 selects the text that names the player instead of a nation.
    sunk.destroyer = 255;
    CChroniclePirateKilled::CreateData killed;
    killed.pirate = 4;
    killed.nation = 2;
    CChronicleNationRelations::CreateData relations;
    relations.nationA = 0;
    relations.nationB = 1;
    g_Welt.SetRelation(0, 1, 1);
    CLetterRats::CreateData rats;
    rats.town = w.towns[0];
    // The position in amounts is not the number of the good: the third entry appears as G4. Two
    // goods share a line, so it also starts a new one.
    rats.amounts[0] = 5;
    rats.amounts[1] = 2;
    rats.amounts[2] = 3;
    CLetterPirateInfo::CreateData info;
    info.convoy = w.playerConvoy;
    CLetterCelebDone::CreateData celeb;
    celeb.recipient = w.player;
    celeb.town = w.towns[1];
    celeb.variant = 1;
    CLetterFreeLoan::CreateData loan;
    loan.recipient = w.player;
    loan.town = w.towns[1];
    loan.firstText = 1;
    g_Towns.Get(w.towns[1])->ClearFlags(1);
    // The texts are composed while this list is being filled, so the relation, the town flag and
    // the other fields must be set before it. Kind 11 is the highest accepted here, with 0 and 12
    // giving ERROR, and the failed attack with land 1 shows that success is examined before land.
    const std::vector<SRow> rows = {
        {"attack from the sea", bucc(1, 1, 0), u"ID_CHRONICLES_BUCC_ATTACK_SEA[ID_CHRONICLES_BUCC_NATION_02|B14]"},
        {"failed attack", bucc(1, 0, 1), u"ID_CHRONICLES_BUCC_ATTACK_FAILED[ID_CHRONICLES_BUCC_NATION_02|B14]"},
        {"attack by land", bucc(1, 1, 1), u"ID_CHRONICLES_BUCC_ATTACK_LAND[ID_CHRONICLES_BUCC_NATION_02|B14]"},
        {"harvest", bucc(11, 1, 0), u"ID_CHRONICLES_BUCC_DESTROY_HARVEST[ID_CHRONICLES_BUCC_NATION_02|B14]"},
        {"kind 12", bucc(12, 1, 0), u"ERROR"},
        {"kind 0", bucc(0, 1, 0), u"ERROR"},
        {"sunk by the player", TextOf(Make<CChronicleBuccaneerDestroyed>(sunk)),
         u"ID_CHRONICLES_BUCCANEER_DESTROYED_PLAYER_03[B14|R5 F3 L4]"},
        {"killed by a nation", TextOf(Make<CChroniclePirateKilled>(killed)), u"ID_CHRONICLES_PIRATE_DESTROYED_02[P4]"},
        {"war", TextOf(Make<CChronicleNationRelations>(relations)), u"ID_CHRONICLES_WAR_BEGIN[N0|N1]"},
        {"three goods", TextOf(Make<CLetterRats>(rats)), u"ID_LETTER_RATS<t>G0<t>5b<t>G1<t>2b<n><t>G4<t>3b"},
        {"no gold", TextOf(Make<CLetterPirateInfo>(info)),
         u"ID_HANDELSROUTE_PIRATEN_TEXT[0|-111,111gs||ID_HANDELSROUTE_PIRATEN_VERSENKT]"},
        {"celebration without town", TextOf(Make<CLetterCelebDone>(celeb)), u"ID_LETTER_CELEB_DONE_TEXT_01"},
        {"free loan, first text", TextOf(Make<CLetterFreeLoan>(loan)),
         u"ID_LETTER_FREE_LOAN_TEXT0 ID_LETTER_FREE_LOAN_SIGN1[T1]"},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(row.text, row.expected) << row.label;
    // The relation change of the world files its own entry too.
    const CLetterBase* filed = CLetterHandle(GetLetterHandler().GetChronicleList().front()).Resolve();
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->GetTypeId(), std::uint32_t(CHRONICLE_NATION_RELATIONS));
    EXPECT_EQ(SubjectOf(*filed), u"ID_CHRONICLES_WAR_BEGIN_HDR");
}

// The addition depends on the rank points the player has when the text is read; the entry's own
// data is left at its defaults.
TEST_F(LetterTexts, TheLevelUpAdditionFollowsTheRank)
{
    CHaendler* player = g_Traders.Get(w.player);
    const struct {
        std::int32_t points;
        std::u16string addition;
    } rows[] = {
        {0, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01[1|1]"},
        {100000, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_00"},
        {6000000 - 1, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01[10|8]"},
        {6000000, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_02"},
        {9000000, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_03"},
        {20000000, u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_04"},
    };
    for (const auto& row : rows) {
        player->SetRankPoints(row.points);
        CChroniclePlayerLevelup::CreateData d;
        const std::u16string text = TextOf(Make<CChroniclePlayerLevelup>(d));
        // The rank is taken from the player, so the table need not repeat how points turn into
        // ranks.
        const std::u16string main =
            u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_00[F3 L4|R" + NVelData::Utf16(std::to_string(player->GetRank())) + u"]";
        EXPECT_EQ(text, main + row.addition) << row.points;
    }
}

// The rows cover the borders of grouping: 999 has no separator, 1000 gets the first and 1234567
// two. The smallest 32-bit value is included because its positive counterpart does not fit into
// the type; for the same reason it is written as a subtraction.
TEST_F(LetterTexts, NumbersAreGroupedByTheLocaleSeparator)
{
    const struct {
        std::int32_t value;
        std::u16string text;
    } rows[] = {{0, u"0"},
                {-5, u"-5"},
                {999, u"999"},
                {1000, u"1,000"},
                {1234567, u"1,234,567"},
                {-2147483647 - 1, u"-2,147,483,648"}};
    for (const auto& row : rows)
        EXPECT_EQ(NumberGroupedText(row.value), row.text) << row.value;
    // Values outside the known steps give a fixed text instead of reading past a table.
    EXPECT_EQ(FormatReputation(4), u"Invalid");
    std::u16string rank;
    FormatRank(rank, 17);
    EXPECT_EQ(rank, u"Invalid rang");
}

}  // namespace
