// The logbook's and the chronicle's page rules that need no window: the statistics chart's axis
// and periods, the company chart's points, the problem symbols' places, the chronicle's symbols,
// the order of dated entries, the trade routes' day texts and the pirates' listing; and
// the statistics page's message against its chart on the demo data's screen.
#include "Frontend2D/Drawables/CStarlingDiagramm.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Bookings.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventNationStatistic.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "screens/logbook/CBalancePage.h"
#include "screens/logbook/CChronicleEventsPage.h"
#include "screens/logbook/CCompanyPage.h"
#include "screens/logbook/CLogbookMessagesPage.h"
#include "screens/logbook/CPiratesPage.h"
#include "screens/logbook/CProductionProblemsPage.h"
#include "screens/logbook/CStatisticsPage.h"
#include "screens/logbook/CTradeRoutesPage.h"
#include "support/DemoTexts.h"
#include "support/EventSamples.h"
#include "support/EventWorld.h"

#include "Src/CDrawableFactory.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using NEventWorld::EventWorld;

// A nation statistic of the given number of months: nation n's inhabitants in month m are
// 1000 * (n + 1) + m, its towns n + 1, the price of every good 300 + m.
void ReadMonths(CEventNationStatistic& stat, std::uint32_t months)
{
    const std::uint32_t blocks = (months + 11) / 12;
    std::vector<std::uint8_t> bytes(blocks, 1);
    bytes.push_back(0);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint32_t count = std::min<std::uint32_t>(12, months - 12 * b);
        for (int m = 0; m < 12; ++m)
            for (int n = 0; n < 4; ++n)
                bytes.push_back(std::uint8_t(n + 1));
        for (int m = 0; m < 12; ++m)
            for (int n = 0; n < 4; ++n) {
                const std::uint32_t v = 1000u * std::uint32_t(n + 1) + 12 * b + std::uint32_t(m);
                for (int k = 0; k < 4; ++k)
                    bytes.push_back(std::uint8_t(v >> (8 * k)));
            }
        for (int m = 0; m < 12; ++m)
            for (int g = 0; g < 19; ++g)
                for (int n = 0; n < 4; ++n) {
                    const std::uint32_t v = 300 + 12 * b + std::uint32_t(m);
                    bytes.push_back(std::uint8_t(v));
                    bytes.push_back(std::uint8_t(v >> 8));
                }
        bytes.push_back(std::uint8_t(12 * b));
        bytes.push_back(std::uint8_t((12 * b) >> 8));
        bytes.push_back(std::uint8_t(count));
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    stat.MemoryRead(in, NEventSamples::VERSION);
    ASSERT_EQ(stat.GetMonthCount(), months);
}

TEST(StatisticsPage, AxisMaxMovesUpOneStepOfTheValuesSize)
{
    const struct {
        std::int64_t value, top;
    } cases[] = {{2000, 3000},       {9, 10},           {10, 10}, {11, 20}, {100, 110}, {1000000, 1100000},
                 {1000001, 2000000}, {999999, 1000000}, {-5, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(CStatisticsPage::AxisMax(c.value), c.top) << c.value;
}

TEST_F(EventWorld, StatisticsChartShowsTheMonthsAndYearsThereAreDataFor)
{
    const struct {
        std::uint32_t months;
        int period;
        bool message;
        std::size_t points;
        int xEnd, xStep;
    } cases[] = {
        {12, 0, true, 0, 0, 1},     {11, 0, true, 0, 0, 1},     {13, 0, false, 1, 12, 1},   {20, 0, false, 8, 12, 1},
        {30, 0, false, 12, 12, 1},  {23, 1, true, 0, 0, 1},     {24, 1, false, 2, 2, 1},    {35, 1, false, 2, 2, 1},
        {120, 1, false, 10, 10, 1}, {132, 1, false, 11, 13, 2}, {300, 1, false, 25, 28, 3},
    };
    for (const auto& c : cases) {
        CEventNationStatistic stat;
        ReadMonths(stat, c.months);
        const CStatisticsPage::SChart chart =
            CStatisticsPage::BuildChart(stat, CStatisticsPage::KIND_INHABITANTS, c.period, 0);
        EXPECT_EQ(chart.message, c.message) << c.months << " months, period " << c.period;
        EXPECT_EQ(chart.curves[3].size(), c.points) << c.months << " months, period " << c.period;
        if (!c.message) {
            EXPECT_EQ(chart.xEnd, c.xEnd) << c.months;
            EXPECT_EQ(chart.xStep, c.xStep) << c.months;
        }
    }
    // The months view shows the newest months: 20 months give months 12 to 19.
    CEventNationStatistic stat;
    ReadMonths(stat, 20);
    const auto chart = CStatisticsPage::BuildChart(stat, CStatisticsPage::KIND_INHABITANTS, 0, 0);
    EXPECT_EQ(chart.curves[1].front(), NVelLib::CPoint(0, 2012));
    EXPECT_EQ(chart.curves[1].back(), NVelLib::CPoint(7, 2019));
    EXPECT_EQ(chart.largest, 4019);
}

TEST_F(EventWorld, GoodsChartCapsPricesAtItsGroupsTopValue)
{
    CEventNationStatistic stat;
    ReadMonths(stat, 20);
    // Good 0 (group 0) tops at 200, good 8 (group 2) at 650.
    for (const NVelLib::CPoint& p : CStatisticsPage::BuildChart(stat, CStatisticsPage::KIND_GOODS, 0, 0).curves[0])
        EXPECT_EQ(p.y, 200);
    EXPECT_EQ(CStatisticsPage::BuildChart(stat, CStatisticsPage::KIND_GOODS, 0, 8).curves[0].back().y, 319);
}

TEST_F(EventWorld, CompanyWealthChartIsQuarteredWholeOnceAValueCrossesTheThirtyTwoBitRange)
{
    CHaendler& player = AddPlayer(0);
    player.SetWealth(-50);
    CreatePlayerStatistic();
    CEventPlayerStatistic* stat = CEventPlayerStatistic::GetExisting();
    ASSERT_NE(stat, nullptr);
    // Only today's value: one point, no curve.
    stat->count = 0;
    EXPECT_EQ(CCompanyPage::BuildGraph(*stat, 0).points.size(), 1u);
    // A negative wealth lowers the chart below 0.
    stat->count = 2;
    stat->RecordAt(0).wealth = -400;
    stat->RecordAt(1).wealth = 1000;
    stat->RecordAt(CEventPlayerStatistic::CURRENT).wealth = 500;
    CCompanyPage::SGraph g = CCompanyPage::BuildGraph(*stat, 0);
    EXPECT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.smallest, -400);
    EXPECT_EQ(g.top, 1200);
    // 2147483647 stays as it is; one more quarters every point.
    stat->RecordAt(1).wealth = 2147483647;
    g = CCompanyPage::BuildGraph(*stat, 0);
    EXPECT_EQ(g.points[1].y, 2147483647);
    EXPECT_EQ(g.top, 2147483646);
    stat->RecordAt(1).wealth = 2147483648LL;
    g = CCompanyPage::BuildGraph(*stat, 0);
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[0], NVelLib::CPoint(0, -100));
    EXPECT_EQ(g.points[1], NVelLib::CPoint(1, 536870912));
    EXPECT_EQ(g.points[2], NVelLib::CPoint(2, 125));
    // Another statistic is never quartered.
    stat->RecordAt(1).towns = 7;
    EXPECT_EQ(CCompanyPage::BuildGraph(*stat, 1).points[1].y, 7);
}

TEST(BalancePage, EachRowIsNamedForWhatItsBookingHolds)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    // What the callers book: a mission's pay, a card stake, goods bought and sold, a loan.
    const struct {
        NBooking::EBooking booking;
        const char16_t* name;
    } cases[] = {
        {NBooking::Missions, u"Missions"},
        {NBooking::CardGame, u"Card game"},
        {NBooking::GoodsBought, u"Goods bought"},
        {NBooking::GoodsSold, u"Goods sold"},
        {NBooking::Rents, u"Rents"},
        {NBooking::Other, u"Other"},
        {NBooking::ShipsAndBuildings, u"Ships and buildings"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadText(CBalancePage::BookingNameKey(c.booking)), c.name) << unsigned(c.booking);
    // Every booking has its one row.
    bool shown[13] = {};
    for (const NBooking::EBooking b : CBalancePage::COLUMN_BOOKING) {
        ASSERT_LT(unsigned(b), 13u);
        EXPECT_FALSE(shown[unsigned(b)]) << unsigned(b);
        shown[unsigned(b)] = true;
    }
}

TEST(ProductionProblemsPage, SymbolsAreCentredInFiveSlots)
{
    // A container of 300: slots of 60; symbols of 24 sit 18 into their slot.
    EXPECT_EQ(CProductionProblemsPage::SymbolX(300, 1, 0, 24), 120 + 18);
    EXPECT_EQ(CProductionProblemsPage::SymbolX(300, 5, 0, 24), 18);
    EXPECT_EQ(CProductionProblemsPage::SymbolX(300, 5, 4, 24), 240 + 18);
    EXPECT_EQ(CProductionProblemsPage::SymbolX(300, 2, 1, 24), 90 + 60 + 18);
}

TEST(ChronicleEventsPage, SymbolsFollowTheEntrysTypeAndARelationsWar)
{
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(20, 1), "Tm2_ChronikSymbol_Militaeraktion");
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(20, 0), "Tm2_ChronikSymbol_Friedenstaube");
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(20, 2), "Tm2_ChronikSymbol_Friedenstaube");
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(16, 0), "Tm2_ChronikSymbol_Stadt_Seuche");
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(58, 0), "Tm2_ChronikSymbol_Stadt");
    EXPECT_EQ(CChronicleEventsPage::SymbolOf(41, 0), "Tm2_ChronikSymbol_Stadt_Feuer");
    for (std::uint32_t none : {15u, 21u, 27u, 59u})
        EXPECT_EQ(CChronicleEventsPage::SymbolOf(none, 0), "") << none;
}

TEST(ChronicleEventsPage, NationTextsNameTheNationOfTheirIndex)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    // Nations 0 England, 1 France, 2 Holland, 3 Spain: a Dutch town is called Dutch.
    const char16_t* names[4] = {u"England", u"France", u"Holland", u"Spain"};
    const char16_t* adjectives[4] = {u"English", u"French", u"Dutch", u"Spanish"};
    const auto says = [](const std::string& key, const char16_t* word) {
        return LoadText(key).find(word) != std::u16string::npos;
    };
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        std::u16string name;
        FormatNationName(name, std::uint8_t(n));
        EXPECT_EQ(name, names[n]);
        for (const char* format :
             {"ID_CHRONICLES_GAMESTART_%02d", "ID_QST_WELCOME_INTRO_%02d", "IDTM_SBD_SIT_DEF_MIL_%d",
              "IDTM_SBD_SIT_ATTACK_HAENDLER_%d", "IDTM_SID_KOLONIE_%02d", "ID_CHRONIK_PIRAT_VERSENKT%d",
              "ID_CHRONICLES_BUCC_NATION_%02d", "ID_LETTER_AUTOTRADE_ATTACKED_MIL_%02d"})
            EXPECT_TRUE(says(FormatIndexedName(format, n, 0), adjectives[n])) << format;
        if (n > 0) {
            EXPECT_TRUE(says(FormatText("ID_CHRONICLES_PIRATE_DESTROYED_%02d", n), adjectives[n]));
        }
        for (int k = 0; k < 4; ++k) {
            const std::u16string both = LoadText(FormatText("ID_CHRONICLES_BUCCANEER_DESTROYED_NAT_%02d_%02d", n, k));
            EXPECT_EQ(both.find(adjectives[n]), both.find(u"buccaneer") - std::u16string(adjectives[n]).size() - 1)
                << "the buccaneer's nation first, " << k;
            EXPECT_NE(both.rfind(adjectives[k]), std::u16string::npos) << k;
        }
    }
}

TEST(LogbookMessagesPage, NewerDatesComeFirstByYearMonthAndDay)
{
    const auto entry = [](int day, int month, int year) {
        CLogbookEntryRecord r;
        r.day = std::uint8_t(day);
        r.month = std::uint8_t(month);
        r.year = std::uint16_t(year);
        return r;
    };
    EXPECT_TRUE(CLogbookMessagesPage::CompareEntriesNewestFirst(entry(2, 3, 1601), entry(1, 3, 1601)));
    EXPECT_FALSE(CLogbookMessagesPage::CompareEntriesNewestFirst(entry(1, 3, 1601), entry(1, 3, 1601)));
    EXPECT_FALSE(CLogbookMessagesPage::CompareEntriesNewestFirst(entry(30, 2, 1601), entry(1, 3, 1601)));
    EXPECT_TRUE(CLogbookMessagesPage::CompareEntriesNewestFirst(entry(1, 1, 1602), entry(30, 12, 1601)));
}

TEST(TradeRoutesPage, DayCountsChooseTheirTextsAtTheirBoundaries)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    // A trip: 0 days is counted, 1 day has its own text.
    const struct {
        std::int32_t ticks;
        std::u16string text;
    } trips[] = {{0, u"0 days"}, {255, u"0 days"}, {256, u"1 day"}, {511, u"1 day"}, {512, u"2 days"}};
    for (const auto& c : trips)
        EXPECT_EQ(CTradeRoutesPage::TripText(c.ticks), c.text) << c.ticks;
    const auto ends = [](const std::u16string& text, const std::u16string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // A repair today or yesterday, then two days ago; none, or no time, shows the amount alone.
    const std::int32_t now = 100 * 256;
    EXPECT_TRUE(ends(CTradeRoutesPage::SpendingText(50, now, now), u"today or yesterday"));
    EXPECT_TRUE(ends(CTradeRoutesPage::SpendingText(50, now - 511, now), u"today or yesterday"));
    EXPECT_TRUE(ends(CTradeRoutesPage::SpendingText(50, now - 512, now), u"2 days ago"));
    EXPECT_EQ(CTradeRoutesPage::SpendingText(50, -1, now), FormatGoldInText(50, false));
    EXPECT_EQ(CTradeRoutesPage::SpendingText(0, now - 5000, now), FormatGoldInText(0, false));
    // A battle the same day, one day ago, never.
    EXPECT_EQ(CTradeRoutesPage::BattleText(now - 255, now), u"today");
    EXPECT_EQ(CTradeRoutesPage::BattleText(now - 256, now), u"1 days ago");
    EXPECT_EQ(CTradeRoutesPage::BattleText(0, now), u"never");
    EXPECT_EQ(CTradeRoutesPage::BattleText(-1, now), u"never");
    // The profit per day over the days measured, once more than one day is measured.
    EXPECT_EQ(CTradeRoutesPage::BalanceText(511, 7), FormatGoldInText(7, false) + u" a day");
    EXPECT_EQ(CTradeRoutesPage::BalanceText(768, 7), FormatGoldInText(7, false) + u" a day over 3 days");
}

TEST(PiratesPage, IslandsAreListedAboveTheirGrowthOrAsThePlayers)
{
    const struct {
        std::uint32_t strength;
        std::uint32_t flags;
        bool listed;
    } cases[] = {{170, 0, false},
                 {171, 0, true},
                 {169, 0, false},
                 {0, CPiratesIsland::FLAG_PLAYER, true},
                 {170, CPiratesIsland::FLAG_KNOWN, false}};
    for (const auto& c : cases) {
        CPiratesIsland island;
        island.SetStrength(c.strength);
        island.SetFlags(c.flags);
        EXPECT_EQ(CPiratesPage::IsListed(island), c.listed) << c.strength << " " << c.flags;
    }
}

TEST(PiratesPage, EntriesShowTheirPlaceAndFlagByKind)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    CPiratesIsland island;
    island.SetStrength(400);
    island.NameIndex = 3;
    PirateEntryRecord hidden;
    CPiratesPage::FillRecord(hidden, island);
    EXPECT_EQ(hidden.name, u"One-Eyed Tom");
    EXPECT_EQ(hidden.pirateIndex, 3);
    EXPECT_EQ(hidden.growth, 400u);
    EXPECT_EQ(CPiratesPage::PlaceCaptionId(hidden), "IDTM_CHP_VERSTECK");
    EXPECT_EQ(CPiratesPage::PlaceText(hidden), u"unknown");
    EXPECT_EQ(CPiratesPage::FlagPath(hidden), "images\\interface\\piraten\\pirat03.aim");
    island.SetFlags(CPiratesIsland::FLAG_KNOWN);
    PirateEntryRecord known;
    CPiratesPage::FillRecord(known, island);
    EXPECT_EQ(CPiratesPage::PlaceText(known), u"known");
    // A pirate without an island: destroyed, with the reward still owed; no flag beyond 0-29.
    PirateEntryRecord gone;
    CPiratesPage::FillIslandlessRecord(gone, 29, 1200);
    EXPECT_TRUE(gone.islandless);
    EXPECT_EQ(gone.value, 1200);
    EXPECT_EQ(gone.name, u"Widow Grace");
    EXPECT_EQ(CPiratesPage::PlaceText(gone), u"destroyed");
    EXPECT_EQ(CPiratesPage::FlagPath(gone), "images\\interface\\piraten\\pirat29.aim");
    gone.pirateIndex = 30;
    EXPECT_EQ(CPiratesPage::FlagPath(gone), "");
    // An island without a pirate's name keeps an empty one.
    island.NameIndex = 255;
    PirateEntryRecord nameless;
    CPiratesPage::FillRecord(nameless, island);
    EXPECT_EQ(nameless.name, u"");
    EXPECT_EQ(CPiratesPage::FlagPath(nameless), "");
    // The player's island: its meeting place and his own flag.
    island.SetFlags(CPiratesIsland::FLAG_PLAYER);
    PirateEntryRecord own;
    CPiratesPage::FillRecord(own, island);
    EXPECT_TRUE(own.playerIsland);
    EXPECT_EQ(CPiratesPage::PlaceCaptionId(own), "IDTM_CHP_TREFFPUNKT");
    EXPECT_EQ(CPiratesPage::FlagPath(own), CPiratesPage::PLAYER_FLAG);
}

}  // namespace

namespace {

// The statistics page on the demo data's screen, over the world's nation statistic.
class StatisticsPageOnScreen : public EventWorld {
protected:
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    CStatisticsPage page;

    void SetUp() override
    {
        EventWorld::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
    }
    void TearDown() override
    {
        page.Destroy();
        h.Frame();
        NVelLib::g_pStringMgr = previousStrings;
        EventWorld::TearDown();
    }
    static bool MessageShown() { return CBaseControl::FindDrawable("CHB_MsgTxt")->IsVisible(); }
    static std::size_t Curves()
    {
        return static_cast<CStarlingDiagramm*>(CBaseControl::FindDrawable("CHB_Diagramm"))->Curves().size();
    }
};

}  // namespace

// The message stands instead of the curves: with too little data for the period the chart is
// empty and the message shown; with enough the four nations' curves are drawn and the message
// hidden, and a period that lacks data again takes the curves away.
TEST_F(StatisticsPageOnScreen, TooLittleDataShowsTheMessageInPlaceOfTheCurves)
{
    page.Create(nullptr);
    ASSERT_NE(page.GetRoot(), nullptr);
    page.GetRoot()->Show(true);
    page.SetStatistic(CStatisticsPage::KIND_INHABITANTS);
    CEventNationStatistic& stat = CEventNationStatistic::GetInstance();
    // Months, period (0 months, 1 years): whether the message stands, and the curves drawn.
    const struct {
        std::uint32_t months;
        int period;
        bool message;
        std::size_t curves;
    } steps[] = {
        {12, 0, true, 0},  // a year before the shown months is missing
        {14, 0, false, 4},  // two months to draw
        {14, 1, true, 0},  // fourteen months are no two years
        {24, 1, false, 4}, {24, 0, false, 4}, {23, 1, true, 0},
    };
    for (const auto& s : steps) {
        ReadMonths(stat, s.months);
        page.OnPeriodChanged(s.period);
        h.Frame();
        EXPECT_EQ(MessageShown(), s.message) << s.months << " months, period " << s.period;
        EXPECT_EQ(Curves(), s.curves) << s.months << " months, period " << s.period;
    }
}
