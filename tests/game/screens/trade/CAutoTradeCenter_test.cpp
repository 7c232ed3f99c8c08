/*
 * Exercises the auto trade editor over a convoy's live route and checks that the plan being edited
 * and the route the convoy holds stay in step. SetConvoy reads the live route into the plan,
 * editor calls change the plan and carry the change to the live stops, and the tests compare both
 * sides. Live stops have to be laid before SetConvoy for the plan to show them. Later tests take a
 * route through a file into a second convoy, turn typed names into file names and list the route
 * folder.
 */
#include "screens/trade/CAutoTradeCenter.h"
#include "screens/trade/CAutoTradeSaveLoad.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "services/CUserFiles.h"
#include "support/ConvoyWorld.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using NConvoyWorld::CRouteWorld;

namespace {

struct Editor : CRouteWorld {
    CAutoTradeCenter editor;
    void TearDown() override
    {
        // The editor closes while the convoy and its route still stand; the world goes down after
        // it.
        editor.Close();
        CRouteWorld::TearDown();
    }
    // Lays stops on the live route directly, past the editor. The numbers are indexes into towns,
    // so {1, 2} gives the plan stop 100 at towns[1] and stop 101 at towns[2] once SetConvoy has
    // read them.
    void LiveStops(std::initializer_list<unsigned> stops)
    {
        for (const unsigned i : stops)
            Route().AddStop(towns[i]);
    }
    // The ids in plan order, so a test sees both which ids exist and where each stop stands.
    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& s : editor.EditRoute().stops)
            ids.push_back(s->id);
        return ids;
    }
    // Read from the live route and not from the plan, so a plan change that did not reach the
    // convoy shows up as a difference.
    std::vector<CStadtHandle> LiveTowns()
    {
        std::vector<CStadtHandle> t;
        for (std::uint8_t i = 0; i < Route().GetStopCount(); ++i)
            t.push_back(Route().GetStop(i)->GetTown());
        return t;
    }
    // Keeps the order of the list, because some tests depend on where a good is put back.
    std::vector<int> Goods(const CAutoTradeGoodList& list) const
    {
        std::vector<int> g;
        for (const auto& e : list)
            g.push_back(e->good);
        return g;
    }
};

}  // namespace

TEST_F(Editor, ReadsStopsAsIdsFromAHundredAndReusesAFreedId)
{
    LiveStops({1, 2, 3});
    editor.SetConvoy(convoy->GetHandle());
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{100, 101, 102}));
    for (const auto& s : editor.EditRoute().stops)
        EXPECT_EQ(s->automatic.size() + s->idle.size() + s->manual.size(), 20u) << "every good in one list";
    // The route must be running before the edit, or the later check that the rebuild left it off
    // would pass without proving anything.
    ASSERT_NE(Route().Restart(1, 0), 99u);
    ASSERT_TRUE(Route().IsActive());
    Route().SetMaintenance(true);
    // Taking out 101 leaves 100 and 102. The next town gets the freed 101, not 103, and goes to
    // the end, so ids do not follow the order of the stops.
    editor.RemoveStop(101);
    editor.OnMapTownChosen(towns[4]);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{100, 102, 101}));
    EXPECT_EQ(LiveTowns(), (std::vector<CStadtHandle>{towns[1], towns[3], towns[4]})) << "the live stops rebuilt";
    EXPECT_FALSE(Route().IsActive()) << "a rebuilt running route is left off";
    EXPECT_TRUE(Route().IsMaintenance()) << "the maintenance flag survives the rebuild";
    EXPECT_EQ(editor.EditRoute().rebuild, 0) << "never left set";
}

TEST_F(Editor, AStopWhoseTownIsGoneLeavesEveryOtherStopItsOwnOrders)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.OnMapTownChosen(towns[1]);
    // Same slot and type as a living town but a serial one higher, so the handle no longer matches
    // the town in that slot.
    const CStadtHandle gone(
        CObjectHandle::Make(towns[2].GetSlotIndex(), towns[2].GetTypeId(), towns[2].GetSerial() + 1).GetValue());
    CAutoTradeEditStop* lost = editor.AddEditStop(101, gone, true);
    ASSERT_NE(lost, nullptr);
    // The mark makes a mix-up visible. The plan holds three stops, but only two can be laid;
    // pairing them by index would give live stop 1, towns[3], the mark of plan stop 1.
    lost->action = CAutoTradeEditStop::ACTION_HOUSE;
    // The next town lays the live stops anew: the gone town's stop cannot be laid.
    editor.OnMapTownChosen(towns[3]);
    EXPECT_EQ(LiveTowns(), (std::vector<CStadtHandle>{towns[1], towns[3]}));
    EXPECT_FALSE(Route().GetStop(1)->IsSkipped()) << "the gone stop's house mark is not the next stop's";
    // The lost stop has dropped out of the plan by now, so the pointer to it must not be used from
    // here on.
    ASSERT_EQ(editor.EditRoute().stops.size(), 2u) << "the plan is read again";
    EXPECT_EQ(editor.EditRoute().stops[1]->town, towns[3]);
    EXPECT_EQ(editor.EditRoute().stops[1]->action, CAutoTradeEditStop::ACTION_NONE);
}

TEST_F(Editor, TheFirstStopGetsTheHammerAndEachNewStopTradesEveryAllowedGood)
{
    editor.SetConvoy(convoy->GetHandle());
    // Set before any town is chosen, because a new stop sorts its goods by these marks as it is
    // made.
    editor.EditRoute().goods[6].excluded = 1;
    editor.OnMapTownChosen(towns[1]);
    editor.OnMapTownChosen(towns[2]);
    ASSERT_EQ(editor.EditRoute().stops.size(), 2u);
    EXPECT_EQ(editor.EditRoute().stops[0]->action, CAutoTradeEditStop::ACTION_REPAIR);
    EXPECT_EQ(editor.EditRoute().stops[1]->action, CAutoTradeEditStop::ACTION_NONE);
    EXPECT_EQ(Goods(editor.EditRoute().stops[1]->idle), std::vector<int>{6});
    // Twenty goods less the excluded one; good 6 sits in the idle list.
    EXPECT_EQ(editor.EditRoute().stops[1]->automatic.size(), 19u);
    ASSERT_EQ(Route().GetStopCount(), 2);
    EXPECT_TRUE(Route().GetStop(0)->IsRepair());
    EXPECT_EQ(Route().GetStop(1)->GetOrderKind(0), CAutoTradeStop::KIND_AUTO);
    EXPECT_EQ(Route().GetStop(1)->GetOrderKind(6), CAutoTradeStop::KIND_NONE);
    // The shift binds before the and, so this picks out bit 6. A clear bit means the good is
    // excluded on the whole route.
    EXPECT_EQ(Route().GetGoodsMask() >> 6 & 1, 0u);
}

TEST_F(Editor, SixteenStopsAtMostAndSwitchingOnWithoutStopsDoesNothing)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.ActivateCurrentRoute(true);
    EXPECT_FALSE(Route().IsActive());
    // The index runs through towns 1 to 5 again and again, so a route may call at the same town
    // several times; the limit counts stops, not different towns.
    for (int i = 0; i < 17; ++i)
        editor.OnMapTownChosen(towns[std::size_t(1 + i % 5)]);
    EXPECT_EQ(editor.EditRoute().stops.size(), 16u) << "the 17th town is ignored";
    EXPECT_EQ(Route().GetStopCount(), 16);
    EXPECT_EQ(editor.AddEditStop(100, towns[1], true), nullptr) << "an id in use";
    editor.ActivateCurrentRoute(true);
    EXPECT_TRUE(Route().IsActive());
    editor.ActivateCurrentRoute(false);
    EXPECT_FALSE(Route().IsActive());
}

TEST_F(Editor, ExcludingAGoodIdlesItInEveryStopAndKeepsManualOrders)
{
    LiveStops({1, 2});
    // Good 5 is now manual at the second stop and still automatic at the first, so one click on it
    // meets both cases.
    Route().GetStop(1)->SetBuyOrder(5, 40, 90);
    editor.SetConvoy(convoy->GetHandle());
    CAutoTradeEditGood& record = editor.EditRoute().goods[5];
    // The goods window's click asks; the plan turns the good's mark over.
    editor.OnGoodExcluded(&record);
    EXPECT_EQ(record.excluded, 1);
    const auto& stops = editor.EditRoute().stops;
    EXPECT_EQ(stops[0]->idle.back()->good, 5);
    EXPECT_EQ(Goods(stops[1]->manual), std::vector<int>{5}) << "the manual order stays";
    // The route's bit for the good goes out although the second stop keeps its manual order; the
    // mask and the order kinds are separate.
    EXPECT_EQ(Route().GetGoodsMask() >> 5 & 1, 0u);
    EXPECT_EQ(Route().GetStop(0)->GetOrderKind(5), CAutoTradeStop::KIND_NONE);
    EXPECT_EQ(Route().GetStop(1)->GetOrderKind(5), CAutoTradeStop::KIND_MANUAL);
    // The second click turns the same mark back, and the good leaves the idle list for the
    // automatic one.
    editor.OnGoodExcluded(&record);
    EXPECT_EQ(record.excluded, 0);
    EXPECT_EQ(stops[0]->automatic.back()->good, 5) << "back at the end of the automatic goods";
    EXPECT_EQ(Route().GetStop(0)->GetOrderKind(5), CAutoTradeStop::KIND_AUTO);
    EXPECT_EQ(Route().GetGoodsMask() >> 5 & 1, 1u);
}

TEST_F(Editor, ManualOrdersReadAndWrittenBackKeepTheirLimitsAndTheirOfficeSide)
{
    LiveStops({1, 2});
    Route().GetStop(0)->SetBuyOrder(3, 120, 70);
    // The same good gets an office order on its other side, so one record carries a priced market
    // purchase and an unpriced store order. The -1 must come through as -1 and not as 65535.
    Route().GetStop(0)->SetOfficeStoreOrder(3, -1);
    Route().GetStop(1)->SetOfficeLoadOrder(8, 30);
    editor.SetConvoy(convoy->GetHandle());
    const CAutoTradeEditGood* g3 = editor.EditRoute().stops[0]->Find(3);
    ASSERT_NE(g3, nullptr);
    EXPECT_EQ(g3->manual, 1);
    EXPECT_EQ(g3->load.amount, 120);
    EXPECT_EQ(g3->load.price, 70);
    EXPECT_EQ(g3->load.priced, 1);
    EXPECT_EQ(g3->unload.amount, -1) << "widened with its sign";
    EXPECT_EQ(g3->unload.priced, 0);
    const CAutoTradeEditGood* g8 = editor.EditRoute().stops[1]->Find(8);
    EXPECT_EQ(g8->load.price, 0);
    EXPECT_EQ(g8->load.priced, 0);
    // Nothing was edited in between, so this is a plain round trip: the limits read below must be
    // those set at the top.
    editor.ApplyOrders(false);
    std::int16_t amount = 0;
    std::int32_t limit = 0;
    // The return value names the kind of order, while amount and limit are filled in by the call.
    // The kind tells a market purchase from loading at the office.
    EXPECT_EQ(Route().GetStop(0)->GetLimits(3, CAutoTradeStop::SIDE_BUY, amount, limit),
              CAutoTradeStop::LIMIT_BUY_MARKET);
    EXPECT_EQ(amount, 120);
    EXPECT_EQ(limit, 70);
    EXPECT_EQ(Route().GetStop(1)->GetLimits(8, CAutoTradeStop::SIDE_BUY, amount, limit),
              CAutoTradeStop::LIMIT_LOAD_OFFICE);
    EXPECT_EQ(amount, 30);
    // An amount beyond what the route stores is kept at its largest, not wrapped.
    editor.EditRoute().stops[1]->Find(8)->load.amount = 40000;
    editor.ApplyOrders(false);
    Route().GetStop(1)->GetLimits(8, CAutoTradeStop::SIDE_BUY, amount, limit);
    // 32767 is the largest 16 bit signed value. A plain cast of 40000 would give -25536, a
    // negative amount.
    EXPECT_EQ(amount, 32767);
}

TEST_F(Editor, MovingAStopToItsOwnPlaceChangesNothingAndToTheFrontMakesItFirst)
{
    LiveStops({1, 2, 3});
    editor.SetConvoy(convoy->GetHandle());
    // The moved stop goes directly behind the target, and a target of -1 means the front. The
    // cases build on each other: each starts from the order the one before it left, so they cannot
    // be rearranged freely. After the fourth the ids stand as 102, 100, 101, and the fifth puts
    // 102 behind 101 again.
    const struct {
        std::int32_t target, moved;
        std::vector<CStadtHandle> towns;
    } cases[] = {
        {100, 101, {towns[1], towns[2], towns[3]}},  // behind the stop in front of it
        {-1, 100, {towns[1], towns[2], towns[3]}},  // the first to the front
        {101, 101, {towns[1], towns[2], towns[3]}},  // behind itself
        {-1, 102, {towns[3], towns[1], towns[2]}},  // the third to the front
        {101, 102, {towns[1], towns[2], towns[3]}},  // back behind the second
        {102, 100, {towns[2], towns[3], towns[1]}},  // the first behind the last
    };
    for (const auto& c : cases) {
        editor.OnMoveStop(c.target, c.moved);
        EXPECT_EQ(LiveTowns(), c.towns) << c.target << " " << c.moved;
    }
}

TEST_F(Editor, UndoEmptiesBothRoutesSwitchesOffAndClearsMaintenance)
{
    LiveStops({1, 2});
    // Maintenance and the running state are both switched on first, so that finding them off after
    // Undo shows that Undo cleared them.
    Route().SetMaintenance(true);
    Route().Restart(1, 0);
    editor.SetConvoy(convoy->GetHandle());
    editor.Undo();
    EXPECT_EQ(Route().GetStopCount(), 0);
    EXPECT_TRUE(editor.EditRoute().stops.empty());
    EXPECT_FALSE(Route().IsActive());
    EXPECT_FALSE(Route().IsMaintenance());
}

TEST_F(Editor, ChangingGoodsOfARunningRouteKeepsItRunning)
{
    LiveStops({1, 2});
    editor.SetConvoy(convoy->GetHandle());
    Route().Restart(1, 0);
    ASSERT_TRUE(Route().IsActive());
    // OnTownAction names no stop; it works on the one chosen here.
    editor.OnStopChosen(101);
    editor.OnTownAction(CAutoTradeEditStop::ACTION_HOUSE);
    EXPECT_TRUE(Route().GetStop(1)->IsSkipped());
    // A changed mark is written into the existing stops. Adding or removing a stop lays them anew
    // and leaves the route off, which does not happen here.
    EXPECT_TRUE(Route().IsActive());
    EXPECT_EQ(editor.EditRoute().stops[1]->action, CAutoTradeEditStop::ACTION_HOUSE);
}

TEST_F(Editor, AStaleConvoyChangesNothingAndAConvoyWithoutARouteThrows)
{
    LiveStops({1});
    CAutoTradeCenter stale;
    // An empty handle is accepted without a throw, and the calls after it find no convoy and
    // return without effect.
    stale.SetConvoy(CConvoyHandle());
    stale.OnMapTownChosen(towns[2]);
    EXPECT_EQ(Route().GetStopCount(), 1) << "the live route is not reached";
    stale.ActivateCurrentRoute(true);
    stale.Undo();
    CKonvoi* foreign = AddComputerTrader(towns[1]);
    ASSERT_NE(foreign, nullptr);
    ASSERT_EQ(foreign->GetAutoTradeRoute(), nullptr);
    CAutoTradeCenter other;
    // A living convoy without a route is treated differently from a missing convoy: SetConvoy
    // refuses it with an exception.
    EXPECT_THROW(other.SetConvoy(foreign->GetHandle()), NOrvane::CException);
}

TEST_F(Editor, ARouteSavedToAFileAndLoadedIntoAnotherConvoyIsTheSameAndADamagedFileIsRefused)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.OnMapTownChosen(towns[1]);
    editor.OnMapTownChosen(towns[3]);
    editor.EditRoute().stops[1]->manual.clear();
    CAutoTradeEditStop& second = *editor.EditRoute().stops[1];
    auto manual = std::make_unique<CAutoTradeEditGood>();
    manual->good = 9;
    manual->manual = 1;
    // The fields run price, amount, priced: unloading has price 140 and amount -1, loading price
    // 90 and amount 0. The price check after the load relies on this order.
    manual->unload = {140, -1, 1};
    manual->load = {90, 0, 1};
    // Good 9 must leave the automatic list before it goes into the manual one, or it would stand
    // in two lists. It is moved to the front of the idle list and erased there, which leaves 19
    // automatic and one manual good.
    second.MoveGood(9, CAutoTradeEditStop::LIST_AUTOMATIC, CAutoTradeEditStop::LIST_IDLE, 0);
    second.idle.erase(second.idle.begin());
    second.manual.push_back(std::move(manual));
    editor.ApplyOrders(false);
    ASSERT_TRUE(Route().SaveToFile("two towns"));

    g_Traders.Get(player)->SetRank(4);
    CKonvoi* other = DockedConvoy(towns[2], player, 3);
    ASSERT_NE(other, nullptr);
    CCaptain* captain = CreateConvoyCaptain(other->GetHandle());
    captain->Navigation = 4;
    other->SetCaptain(captain->GetHandle());
    CAutoTradeRoute& loaded = *other->GetAutoTradeRoute();
    ASSERT_EQ(loaded.LoadFromFile("two towns"), CAutoTradeRoute::READ_OK);
    // Equal bytes show that everything the file format holds came across; the plans compared below
    // show that the editor also reads it alike.
    EXPECT_EQ(loaded.FileBytes(), Route().FileBytes());
    CAutoTradeCenter reader;
    reader.SetConvoy(other->GetHandle());
    ASSERT_EQ(reader.EditRoute().stops.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CAutoTradeEditStop& a = *editor.EditRoute().stops[i];
        const CAutoTradeEditStop& b = *reader.EditRoute().stops[i];
        EXPECT_EQ(a.town, b.town);
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(Goods(a.automatic), Goods(b.automatic));
        EXPECT_EQ(Goods(a.manual), Goods(b.manual));
    }
    EXPECT_EQ(reader.EditRoute().stops[1]->Find(9)->unload.price, 140);

    // A damaged file (cut inside its stops) is refused: the loaded route stands as it was, and
    // keeps running.
    ASSERT_EQ(loaded.Restart(1, 0) != 99u, true);
    ASSERT_TRUE(loaded.IsActive());
    // Taken after the restart, so the comparison after the refused load covers the route as it was
    // running.
    const std::vector<std::uint8_t> before = loaded.FileBytes();
    std::vector<std::uint8_t> cut = before;
    cut.resize(cut.size() - 100);
    {
        // The inner block closes the stream, so the bytes are on disk before the load. The
        // extension is written out here because LoadFromFile takes the name without it.
        std::ofstream out(std::filesystem::path(GetUserFiles().FilePath(CUserFiles::AUTOROUTE)) / "damaged.ahr",
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    }
    EXPECT_EQ(loaded.LoadFromFile("damaged"), CAutoTradeRoute::READ_FAILED);
    EXPECT_EQ(loaded.FileBytes(), before);
    EXPECT_TRUE(loaded.IsActive()) << "a refused file leaves the running route running";
    reader.Close();
}

TEST(RouteFileNames, ATypedNameBecomesAFileNameInTheCodePageOnlyWhenItStaysInsideTheRouteFolder)
{
    const std::u16string longest(CAutoTradeSaveLoad::MAX_NAME, u'a');
    // An empty file name means that the typed name is refused. The longest name allowed passes
    // unchanged, and one letter more is refused, not cut short.
    const struct {
        std::u16string typed;
        // Bytes of the code page, not UTF-8: U+0159 becomes the single byte F8, so a name keeps
        // its length.
        std::string file;
    } cases[] = {
        {u"Gulf run", "Gulf run"},
        {longest, std::string(CAutoTradeSaveLoad::MAX_NAME, 'a')},
        {longest + u"a", ""},
        {u"", ""},
        {u".hidden", ""},
        {u"..", ""},
        {u" lead", ""},
        {u"a/b", ""},
        {u"a\\b", ""},
        {u"x:y", ""},
        {u"R\u00e9union", "R\xe9union"},  // the code page's byte of the accented letter
        {u"Pi\u0159\u00ed", "Pi\xf8\xed"},
        {u"\u65e5\u672c", ""},  // no letter of the code page
        {u"tab\tname", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAutoTradeSaveLoad::FileName(c.typed), c.file);
}

// The route files window on its own screen over the route folder: the library, the demo data's
// screens and its texts, nothing of a game.
struct RouteFileList : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    // Remembered as the fixture is built, before SetUp puts its own string manager in place.
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    std::filesystem::path folder{GetUserFiles().FilePath(CUserFiles::AUTOROUTE)};
    std::vector<std::filesystem::path> made;

    void SetUp() override
    {
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // With an error code remove does not throw, so one file that cannot be deleted stops
        // neither the others nor the restoring of the string manager.
        std::error_code error;
        for (const std::filesystem::path& p : made)
            std::filesystem::remove(p, error);
        // The global must stop pointing at strings before the fixture destroys that member.
        NVelLib::g_pStringMgr = previousStrings;
    }
    void File(const std::string& name)
    {
        // Noted before the file is written, so TearDown also clears up after a write that fails
        // halfway. The stream is a temporary and closes at the end of its statement.
        made.push_back(folder / name);
        std::ofstream(made.back(), std::ios::binary) << "route";
    }
};

// The list takes every file whose extension is ".ahr" in any case, under its name without the
// extension, and leaves out other extensions and folders named like a route.
TEST_F(RouteFileList, RouteFilesAreListedWhateverTheCaseOfTheirExtension)
{
    // "ahrx" begins like the route extension and catches a comparison of only its first letters.
    for (const char* name : {"Plain run.ahr", "Upper run.AHR", "Mixed run.aHr", "Notes run.txt", "Close run.ahrx"})
        File(name);
    // Goes into the same list as the files; remove also deletes a folder as long as it is empty.
    made.push_back(folder / "Folder run.ahr");
    std::filesystem::create_directory(made.back());
    CAutoTradeSaveLoad list;
    list.Create(nullptr);
    const struct {
        const char* file;
        bool listed;
    } cases[] = {{"Plain run", true},  {"Upper run", true},  {"Mixed run", true},
                 {"Notes run", false}, {"Close run", false}, {"Folder run", false}};
    // Entries are looked up without their extension, and a null result means the name is not
    // listed.
    for (const auto& c : cases)
        EXPECT_EQ(list.FindEntry(c.file) != nullptr, c.listed) << c.file;
    list.Destroy();
}
