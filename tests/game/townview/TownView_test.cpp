#include "townview/CCreatureClasses.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CViewCamera.h"
#include "townview/LetWriter.h"

#include "OrvaneException.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ShownTown.h"
#include "services/CGameOptions.h"
#include "services/CSfxManager.h"
#include "support/HarbourTown.h"
#include "support/PngWriter.h"
#include "support/SceneBattle.h"
#include "support/SimulationFixtures.h"
#include "support/StubBattle.h"
#include "support/SurfaceRecord.h"
#include "support/TestArchive.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

// An object file of a code with its class values and footprint; its image is `height` high.
std::string Let(std::uint16_t id, std::uint32_t code, std::vector<std::uint32_t> values, std::uint32_t a = 1,
                std::uint32_t b = 1, std::uint32_t height = 60, const std::string& site = "")
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    f.image = {0, 0, 17 * (a + b), height};
    f.footprintA = a;
    f.footprintB = b;
    f.classValues = std::move(values);
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, height});
    f.texture = "let/tex/obj.png";
    if (!site.empty())
        f.blocks = {{1, {}, 0, 0, {{0, 0, 17 * (a + b), height}}, site}};
    return WriteLetFile(f);
}

struct TownView : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"townview"};
    std::vector<std::string> files;
    CStadt* town = nullptr;

    void Add(const std::string& name, const std::string& bytes)
    {
        archive.Write(name, bytes);
        files.push_back(name);
    }
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        archive.Write("let/tex/obj.png", Png(102, 100, 0xFF906030));
        archive.Write("let/tex/site.png", Png(102, 100, 0xFFD0B080));
        // The files carry names of the view's object lists, which are all that Init reads.
        std::uint16_t id = 1;
        const char* const nations[4] = {"england", "frankreich", "holland", "spanien"};
        for (std::uint32_t n = 0; n < 4; ++n)
            Add(std::string("let/kirche_") + nations[n] + ".let", Let(id++, 30, {n}, 3, 3, 100));
        const char* const seats[3] = {"stadtverwaltung", "gouverneur", "vizekoenig"};
        for (std::uint32_t seat = 0; seat < 3; ++seat)
            for (std::uint32_t n = 0; n < 4; ++n)
                Add(std::string("let/") + seats[seat] + "_" + nations[n] + ".let", Let(id++, 31, {n, seat}, 3, 3, 90));
        for (std::uint32_t v = 0; v < 8; ++v)
            Add(std::string("let/wohnhaus_stufe01_") + nations[v / 2] + (v % 2 == 0 ? "_a" : "_b") + ".let",
                Let(id++, 63, {v}, 2, 2, 50));
        for (std::uint32_t t = 0; t < 3; ++t)
            Add("let/baum_s0" + std::to_string(t + 1) + ".let", Let(id++, 5, {t}, 1, 1, 70));
        const char* const gates[16] = {"kleines_stadttor_ns_1_england",
                                       "kleines_stadttor_ns_2_england",
                                       "kleines_stadttor_ns_3_england",
                                       "kleines_stadttor_ow_1_england",
                                       "kleines_stadttor_ow_2_england",
                                       "kleines_stadttor_ow_3_england",
                                       "kleines_stadttor_ns_england_geschlossen",
                                       "kleines_stadttor_ow_england_geschlossen",
                                       "stadttor_ns_01",
                                       "stadttor_ns_02",
                                       "stadttor_ns_02_zu",
                                       "stadttor_ns_03",
                                       "stadttor_ow_01",
                                       "stadttor_ow_02",
                                       "stadttor_ow_02_zu",
                                       "stadttor_ow_03"};
        for (std::uint32_t q = 0; q < 2; ++q)
            for (std::uint32_t r = 0; r < 8; ++r)
                Add(std::string("let/") + gates[r * 2 + q] + ".let", Let(id++, 45, {0, q, r}, 2, 1, 80));
        Add("let/mosaik01.let", Let(id++, 26, {0}, 2, 2, 0));
        Add("let/kneipe.let", Let(id++, 33, {}, 2, 2, 60, "let/tex/site.png"));
        ASSERT_TRUE(archive.Mount());
        town = g_Towns.Get(g_Towns.Alloc());
        town->AddToNation(1);
        town->SetWarningFlags(WARN_GOVERNOR_SEAT);
        town->InitLayout(0, false);
        town->SetPopulation(3000);
    }
    void TearDown() override { NSimFixtures::Reset(); }

    void Load(CLightningView& view)
    {
        view.SetDisplay(800, 600);
        for (const std::string& f : files)
            ASSERT_TRUE(view.LoadObjectFile(f.c_str())) << f;
        view.FreezeStatic();
    }
};

}  // namespace

TEST_F(TownView, AnObjectFileIsRefusedAtTheCheckItFailsAndTakesNoSlot)
{
    CLightningView view;
    view.SetDisplay(800, 600);
    std::string cut = Let(205, 26, {0});
    cut.resize(39);  // one byte short of the object's header
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        std::uint16_t id;
        bool loads;
    } cases[] = {
        {"the last code of the lists", "let/c99.let", Let(201, 99, {}), 201, true},
        {"the code one past the lists", "let/c100.let", Let(202, 100, {}), 202, false},
        {"identifier 0", "let/id0.let", Let(0, 26, {0}), 0, false},
        {"an identifier taken", "let/again.let", Let(201, 26, {0}), 201, false},
        {"a code that makes no object", "let/c42.let", Let(203, 42, {}), 203, false},
        {"a file its object cannot read", "let/cut.let", cut, 205, false},
        {"no such file", "let/none.let", "", 206, false},
    };
    for (const auto& c : cases)
        if (!c.bytes.empty())
            archive.Write(c.name, c.bytes);
    ASSERT_TRUE(archive.Mount());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view.LoadObjectFile(c.name), c.loads);
        // The slot holds what was there: the object of code 99 loaded first, nothing otherwise.
        CTownObject* at = view.At(c.id);
        EXPECT_EQ(at != nullptr, c.id == 201);
        if (at != nullptr) {
            EXPECT_EQ(at->TypeCode(), 99u);
        }
    }
}

TEST_F(TownView, TheViewIsNoDrawableOfAFileAndReadsNothingOfOne)
{
    NTestSupport::CWidgetFile file(14, [](NVelLib::CVelFile& f) { NTestSupport::WriteDrawableHeader(f, 0, 0, 8, 8); });
    CLightningView view;
    EXPECT_FALSE(view.LoadProperties(file.in));
    EXPECT_EQ(file.in.BytesLeft(), 304u);
}

TEST_F(TownView, TheTownLaysItselfOutOnTheGrid)
{
    for (std::uint8_t t : {NBuildings::TYPE_CHURCH, NBuildings::TYPE_TAVERN})
        ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), t, false), 0u) << int(t);
    // Two trees by the north edge of the town, variants 1 and 2.
    ASSERT_NE(town->GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TREE, 20, 30, 1, false), nullptr);
    ASSERT_NE(town->GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TREE, 24, 30, 2, false), nullptr);
    // The dwellings belong to the town's local trader.
    CHaendler& local = *g_Traders.Get(g_Traders.Alloc());
    local.SetKind(CHaendler::KIND_LOCAL_TRADER);
    local.SetNation(1);
    local.SetHomeTown(town->GetHandle());
    ASSERT_TRUE(g_Kontors.Get(CreateKontor(local.GetHandle(), town->GetHandle())) != nullptr);
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(town->CreateBuilding(local.GetHandle(), NBuildings::TYPE_HOUSE, false), 0u);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    EXPECT_EQ(view.m_base.m_nation, 1);
    EXPECT_EQ(view.m_base.m_seatLevel, 1);
    std::map<int, int> codes;
    for (const SPlacedNode& n : view.Nodes()) {
        ++codes[n.typeCode];
        CTownObject* o = view.At(n.slot);
        ASSERT_NE(o, nullptr);
        // Every placed object's anchor cell points at its node (objects whose graphics were
        // never loaded have no footprint).
        if (o->FootprintA() > 0) {
            EXPECT_EQ(view.NodeAt(n.column, n.row), &n) << n.typeCode;
        }
        if (n.typeCode == 30) {
            EXPECT_EQ(o->Id(), 2) << "the church of nation 1";
        }
        if (n.typeCode == 31) {
            EXPECT_EQ(o->Id(), 5 + 4 + 1) << "the governor's palace of nation 1";
        }
    }
    EXPECT_EQ(codes[30], 1);
    EXPECT_EQ(codes[31], 1);
    EXPECT_EQ(codes[33], 1);
    EXPECT_EQ(codes[63], 2);
    EXPECT_EQ(codes[5], 2);
    EXPECT_EQ(codes[45], 2) << "both gates";
    // A click on the church reaches the building manager's click through the signal.
    std::vector<std::uint32_t> clicked;
    auto c = HouseClickedSignal.connect([&](std::uint32_t kind, CGebaeudeHandle) { clicked.push_back(kind); });
    for (const SPlacedNode& n : view.Nodes())
        if (n.typeCode == 30) {
            float x = 0, y = 0;
            CLightningView::TileToWorld(n.column, n.row, x, y);
            EXPECT_TRUE(view.ClickAt(x - view.m_visLeft, y - view.m_visTop));
        }
    c.disconnect();
    EXPECT_EQ(clicked, (std::vector<std::uint32_t>{NBuildings::TYPE_CHURCH}));
    // What is built while the view shows the town stands in it once the town tells so, once.
    const std::size_t before = view.Nodes().size();
    ASSERT_NE(town->GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TREE, 28, 30, 1, false), nullptr);
    EXPECT_EQ(view.Nodes().size(), before);
    town->buildingsChanged.emit();
    ASSERT_EQ(view.Nodes().size(), before + 1);
    EXPECT_EQ(view.Nodes().back().typeCode, 5);
    EXPECT_EQ(view.Nodes().back().column, 28);
    EXPECT_EQ(view.Nodes().back().row, 30);
    town->buildingsChanged.emit();
    EXPECT_EQ(view.Nodes().size(), before + 1);
    // A second town binding starts from an empty grid.
    const std::size_t placed = view.Nodes().size();
    view.SetTown(town->GetHandle());
    EXPECT_EQ(view.Nodes().size(), placed);
    EXPECT_THROW(view.SetTown(CStadtHandle()), NOrvane::CException);
}

TEST_F(TownView, OverlapsRemoveObjectsButSquares)
{
    CLightningView view;
    Load(view);
    view.m_base.m_nation = 0;
    // A square lies flat: its node is listed, its cells stay free for what stands on it.
    ASSERT_TRUE(view.PlaceObject(60, 100, 26, 0, 0));
    EXPECT_EQ(view.NodeAt(60, 100), nullptr);
    ASSERT_EQ(view.Nodes().size(), 1u);
    ASSERT_TRUE(view.PlaceObject(60, 100, 63, 1, 0));  // a 2 x 2 dwelling over the square
    ASSERT_TRUE(view.PlaceObject(60, 98, 63, 0, 0));  // and another over its top cell
    ASSERT_NE(view.NodeAt(60, 98), nullptr);
    EXPECT_EQ(view.NodeAt(60, 98)->typeCode, 63);
    EXPECT_EQ(view.NodeAt(60, 100), nullptr) << "the first dwelling went whole";
    std::map<int, int> codes;
    for (const SPlacedNode& n : view.Nodes())
        ++codes[n.typeCode];
    EXPECT_EQ(codes[26], 1) << "the square stays in the list";
    EXPECT_EQ(codes[63], 1) << "the overlapped dwelling is gone";
    EXPECT_FALSE(view.PlaceObject(60, 100, 7, 0, 0)) << "no prototype of code 7";
    EXPECT_FALSE(view.PlaceObject(128, 0, 63, 0, 0));
    EXPECT_FALSE(view.PlaceObject(0, 226, 63, 0, 0));
    view.ClearTileArea(60, 98, 2, 2, true, 0);
    codes.clear();
    for (const SPlacedNode& n : view.Nodes())
        ++codes[n.typeCode];
    EXPECT_EQ(codes[63], 0);
    EXPECT_EQ(codes[26], 1);
}

TEST_F(TownView, ChooseObjectFollowsNationSeatAndVariant)
{
    CLightningView view;
    Load(view);
    struct Case {
        int code, variant, owner;
        std::uint8_t nation, seat;
        std::uint16_t id;
    } cases[] = {
        {30, 0, 0, 0, 0, 1},  {30, 5, 0, 3, 0, 4},  {31, 0, 0, 2, 0, 7},  {31, 0, 0, 2, 2, 15},
        {31, 0, 0, 3, 1, 12}, {63, 5, 0, 0, 0, 22}, {63, 8, 0, 0, 0, 0},  {5, 1, 0, 0, 0, 26},
        {5, 2, 0, 0, 0, 27},  {5, 3, 0, 0, 0, 25},  {45, 1, 0, 0, 0, 29}, {45, 1, 0, 0, 1, 37},
        {45, 7, 0, 0, 1, 43}, {42, 0, 0, 0, 0, 0},  {99, 0, 0, 0, 0, 0},  {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        view.m_base.m_nation = c.nation;
        view.m_base.m_seatLevel = c.seat;
        EXPECT_EQ(view.ChooseObject(c.code, c.variant, c.owner), c.id)
            << c.code << "/" << c.variant << " nation " << int(c.nation) << " seat " << int(c.seat);
    }
    // Tree variants come from the cell, the same every time, and never reseed anyone's rand.
    std::srand(77);
    const int first = std::rand();
    std::srand(77);
    const int v = view.ChooseTreeVariant(10, 20);
    EXPECT_EQ(view.ChooseTreeVariant(10, 20), v);
    EXPECT_EQ(std::rand(), first);
}

TEST(TownGrid, ScreenToTileOnTheDiamondEdges)
{
    struct Case {
        int x, y, column, row;
    } cases[] = {
        {17, 11, 0, 0}, {34, 0, 0, 0},          {33, 0, 0, 0},  {35, 0, 0, 0},          {0, 11, 0, 0},  {0, 10, 0, 0},
        {16, 0, 0, 0},  {17, 0, 0, 0},          {0, 0, 0, 0},   {51, 11, 1, 0},         {34, 22, 0, 1}, {34, 21, 0, 1},
        {40, 15, 0, 1}, {17, 21, 0, 2},         {50, 21, 0, 1}, {51, 21, 1, 2},         {52, 21, 1, 1}, {0, 21, 0, 1},
        {68, 21, 1, 1}, {4351, 2372, 127, 225}, {-5, -5, 0, 0}, {9999, 9999, 127, 225},
    };
    for (const Case& c : cases) {
        int column = -1, row = -1;
        EXPECT_TRUE(CLightningView::ScreenToTile(c.x, c.y, column, row));
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    int x = 0, y = 0;
    CLightningView::TileToScreen(3, 4, x, y);
    EXPECT_EQ(x, 3 * 34 + 17);
    EXPECT_EQ(y, 2 * 21 + 11);
    CLightningView::TileToScreen(3, 5, x, y);
    EXPECT_EQ(x, 3 * 34 + 34);
    EXPECT_EQ(y, 2 * 21 + 22);
}

TEST(TownMarkers, TableOfThirtyTwo)
{
    CLightningView view;
    for (int id = 100; id < 133; ++id)
        view.AddMarker(id);
    EXPECT_EQ(view.Markers().front().id, 100);
    EXPECT_EQ(view.Markers().back().id, 131) << "the 33rd id is dropped";
    view.RemoveMarker(100);
    view.AddMarker(7);
    view.AddMarker(7);  // the table is full again after the first
    view.SetMarker(7, 10, 20, 2);
    EXPECT_EQ(view.Markers()[0].id, 7);
    EXPECT_EQ(view.Markers()[0].kind, 2);
    EXPECT_EQ(view.Markers()[0].x, 10);
    view.SetMarker(55, 1, 1, 1);  // absent: nothing
    view.RemoveMarker(7);
    EXPECT_EQ(view.Markers()[0].id, -1);
    EXPECT_EQ(view.Markers()[0].kind, -1);
    view.ResetMarkers();
    for (const auto& m : view.Markers())
        EXPECT_EQ(m.id, -1);
    // Progress bars take codes 30-86 only and survive a maximum of 0.
    view.AddProgressBar(29, 0, 0, 1, 2);
    view.AddProgressBar(87, 0, 0, 1, 2);
    view.AddProgressBar(30, 1, 2, 50, 200);
    view.AddProgressBar(86, 1, 2, 5, 0);
    ASSERT_EQ(view.ProgressBars().size(), 2u);
    EXPECT_EQ(view.ProgressBars()[0].percent, 25);
    EXPECT_EQ(view.ProgressBars()[1].percent, 0);
}

TEST_F(TownView, ABuildingHalfBuiltDrawsItsLowerHalf)
{
    CLightningView view;
    Load(view);
    // Two slices: 100 and 40 high.
    SLetFile f;
    f.id = 201;
    f.typeCode = 59;
    f.image = {0, 0, 34, 100};
    f.footprintA = 1;
    f.footprintB = 2;
    f.slices = {{0, 0, 17, 100}, {17, 60, 17, 40}};
    f.texture = "let/tex/obj.png";
    f.blocks = {{1, {}, 0, 0, {{0, 0, 34, 100}}, "let/tex/site.png"}};
    archive.Write("let/school.let", WriteLetFile(f));
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(view.LoadObjectFile("let/school.let"));
    view.FreezeStatic();
    ASSERT_TRUE(view.PlaceObject(64, 100, 59, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(64, 100, x, y);
    view.CentreOn(x, y);
    CTownObject* o = view.At(view.NodeAt(64, 100)->slot);
    struct Case {
        int built;
        std::vector<std::string> finished;  // source rectangles of the finished image
    } cases[] = {
        {0, {}},
        {50, {"0 50 17 50"}},
        {61, {"0 39 17 61", "17 99 17 1"}},
        {100, {"0 0 17 100", "17 60 17 40"}},
    };
    for (const Case& c : cases) {
        o->SetBuildProgress(c.built, 100, 0, 0, 0);
        h.TakeCalls();
        view.ClearProgressBars();
        o->Draw(64, 100, true);
        std::vector<std::string> site, finished;
        bool onSite = false;
        for (const std::string& call : h.TakeCalls()) {
            if (call.rfind("SelectTexture", 0) == 0)
                onSite = call.find("site.png") != std::string::npos;
            if (call.rfind("DrawSpriteDepth", 0) != 0)
                continue;
            std::istringstream in(call.substr(16));
            std::string sx, sy, sw, sh, skip;
            for (int i = 0; i < 6; ++i)
                in >> skip;
            in >> sx >> sy >> sw >> sh;
            (onSite ? site : finished).push_back(sx + " " + sy + " " + sw + " " + sh);
        }
        EXPECT_EQ(finished, c.finished) << c.built;
        if (c.built < 100) {
            EXPECT_EQ(site, (std::vector<std::string>{"0 0 17 100", "17 60 17 40"})) << c.built;
            ASSERT_EQ(view.ProgressBars().size(), 1u) << "a school shows its bar";
            EXPECT_EQ(view.ProgressBars()[0].percent, c.built);
        } else {
            EXPECT_TRUE(site.empty());
            EXPECT_FALSE(o->IsUnderConstruction());
        }
    }
}

TEST(TownViewHelpers, OffscreenPointsShiftsAndTheViewGenerator)
{
    CLightningView view;
    view.SetDisplay(800, 600);
    view.CentreOn(2176, 1186);
    std::srand(5);
    for (int i = 0; i < 2000; ++i) {
        int x = 0, y = 0;
        view.RandomOffscreenPoint(x, y);
        ASSERT_TRUE(x >= 0 && x < CLightningView::MAP_WIDTH && y >= 0 && y < CLightningView::MAP_HEIGHT)
            << x << "," << y;
        const bool inside = x >= view.m_visLeft - 20 && x <= view.m_visRight + 20 && y >= view.m_visTop - 20 &&
                            y <= view.m_visBottom + 20;
        ASSERT_FALSE(inside) << x << "," << y;
    }
    // A view that covers the whole map but its margins still gives points on the map.
    view.SetDisplay(4300, 2360);
    view.CentreOn(2176, 1186);
    for (int i = 0; i < 200; ++i) {
        int x = -1, y = -1;
        view.RandomOffscreenPoint(x, y);
        ASSERT_TRUE(x >= 0 && x < CLightningView::MAP_WIDTH && y >= 0 && y < CLightningView::MAP_HEIGHT)
            << x << "," << y;
    }
    const struct {
        int index, column, row;
    } shifts[] = {{0, 42, 90},  {30, 8, -106}, {75, 0, -108}, {76, 0, -102}, {79, 0, -102}, {80, 62, 0},
                  {87, 0, 100}, {91, -62, 0},  {92, 0, 0},    {-1, 0, 0},    {255, 0, 0}};
    for (const auto& s : shifts) {
        int c = 7, r = 7;
        CLightningView::HarbourBattleShift(s.index, c, r);
        EXPECT_EQ(c, s.column) << s.index;
        EXPECT_EQ(r, s.row) << s.index;
    }
    view.SeedViewRandom(1);
    EXPECT_EQ(view.ViewRandom(), 41u);
    EXPECT_EQ(view.ViewRandom(), 18467u);
    EXPECT_EQ(view.ViewRandom(), 6334u);
}

TEST_F(TownView, GatesCloseAndOpenAndBarsDraw)
{
    CLightningView view;
    Load(view);
    view.m_base.m_specialFlag = 0;
    ASSERT_TRUE(view.PlaceObject(40, 60, 45, 1, 0));
    ASSERT_TRUE(view.PlaceObject(50, 60, 45, 4, 0));
    ASSERT_TRUE(view.PlaceObject(60, 60, 45, 2, 0));
    auto states = [&] {
        std::vector<int> out;
        for (const SPlacedNode& n : view.Nodes())
            out.push_back(n.column * 100 + n.variant);
        std::sort(out.begin(), out.end());
        return out;
    };
    view.CloseGates();
    EXPECT_EQ(states(), (std::vector<int>{4006, 5007, 6002}));
    auto* gate = dynamic_cast<CCodedTownObject*>(view.At(view.NodeAt(40, 60)->slot));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->PlacementVariant(), 6u);
    view.OpenGates();
    EXPECT_EQ(states(), (std::vector<int>{4001, 5004, 6002}));
    // Bars: a black frame, the track, the share; a house of code 60 stands higher.
    view.CentreOn(2176, 1186);
    view.ClearProgressBars();
    h.TakeCalls();
    view.AddProgressBar(30, 64, 112, 1, 4);
    view.AddProgressBar(60, 64, 112, 4, 4);
    view.DrawProgressBars();
    std::vector<std::string> fills;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("FillRect", 0) == 0 || c.rfind("SetColor ", 0) == 0)
            fills.push_back(c.substr(0, std::min(c.find(" |"), c.find(" colour="))));
    float tx = 0, ty = 0;
    CLightningView::TileToWorld(64, 112, tx, ty);
    const int x = static_cast<int>(tx - view.m_visLeft) - 50, y = static_cast<int>(ty - view.m_visTop);
    auto fill = [](int a, int b, int w, int hh) {
        return "FillRect " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(w) + " " +
               std::to_string(hh);
    };
    EXPECT_EQ(fills,
              (std::vector<std::string>{"SetColor FF000000", fill(x - 1, y - 150 - 1, 102, 6), "SetColor FF283C78",
                                        fill(x, y - 150, 100, 4), "SetColor FF648CFF", fill(x, y - 150, 25, 4),
                                        "SetColor FF000000", fill(x - 1, y - 190 - 1, 102, 6), "SetColor FF283C78",
                                        fill(x, y - 190, 100, 4), "SetColor FF648CFF", fill(x, y - 190, 100, 4)}));
}

namespace {

// The view's neighbours: every call is written down, the rain keeps its state.
struct RecordingHooks : ITownViewHooks {
    std::vector<std::string> calls;
    bool rain = false;
    void CitizensSetTown(CStadtHandle) override { calls.push_back("citizens town"); }
    void CitizensPopulate(int detail) override { calls.push_back("populate " + std::to_string(detail)); }
    void CitizensSpawnTick(int detail) override { calls.push_back("spawn " + std::to_string(detail)); }
    void CitizensSpawnBirds() override { calls.push_back("birds"); }
    void CitizensResetCounts() override { calls.push_back("reset counts"); }
    bool RainActive() override { return rain; }
    void RainFadeIn() override
    {
        calls.push_back("rain in");
        rain = true;
    }
    void RainFadeOut() override
    {
        calls.push_back("rain out");
        rain = false;
    }
    void SceneLoadTemplates() override { calls.push_back("templates"); }
    void SceneReleaseTemplates() override { calls.push_back("release templates"); }
    void PlaceTree(int c, int r, int v) override
    {
        calls.push_back("tree " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(v));
    }
    void PlaceCannonTower(int c, int r) override
    {
        calls.push_back("tower " + std::to_string(c) + "," + std::to_string(r));
    }
    void RemoveCannonTower(int c, int r) override
    {
        calls.push_back("tower gone " + std::to_string(c) + "," + std::to_string(r));
    }
    void EffectsAddSmoke(float, float, float height, std::uint32_t start, std::uint32_t end) override
    {
        char b[64];
        std::snprintf(b, sizeof b, "smoke %g %08X %08X", height, start, end);
        calls.push_back(b);
    }
    void EffectsAddBurst(float, float) override { calls.push_back("burst"); }
    void TownMapSecond() override { calls.push_back("map second"); }
    void TownMapRedraw() override { calls.push_back("map redraw"); }
    void PlaceRemarkBubble(int x, int y) override
    {
        calls.push_back("bubble " + std::to_string(x) + "," + std::to_string(y));
    }
    void HideRemarkBubble() override { calls.push_back("bubble hidden"); }
    void RegisterEffectAnchors(int c, int r, CTownObjectGfx*) override
    {
        calls.push_back("anchors " + std::to_string(c) + "," + std::to_string(r));
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

// A creature whose life ends at its next update, and one that removes another as it updates.
struct PlainCreature : CCreature {
    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t index,
               std::uint8_t templateIndex) override
    {
        SetPosition(x, y);
        m_altitude = altitude;
        m_facing = facing;
        m_listIndex = index;
        m_template = templateIndex;
    }
    const CCreatureTemplate* GetTemplate() const override { return nullptr; }
    std::uint8_t GetTemplateIndex() const override { return m_template; }
    bool Step() override { return true; }
    std::uint8_t m_template = 0;
};
struct ShortLived : PlainCreature {
    bool Step() override { return false; }
};
struct Remover : PlainCreature {
    CCreatureList* list = nullptr;
    CCreature* victim = nullptr;
    int updates = 0;
    bool Step() override
    {
        ++updates;
        if (victim != nullptr)
            list->Remove(std::exchange(victim, nullptr));
        return true;
    }
};
// The creatures' clock of a test.
std::uint32_t g_testNow = 1000;
std::uint32_t TestNow()
{
    return g_testNow;
}
struct TestClock {
    TestClock() { SetCreatureClock(TestNow); }
    ~TestClock() { SetCreatureClock(nullptr); }
};

// The options' town detail for one test.
struct TownDetail {
    std::uint8_t was = g_GameOptions.block.townDetail;
    explicit TownDetail(std::uint8_t detail) { g_GameOptions.block.townDetail = detail; }
    ~TownDetail() { g_GameOptions.block.townDetail = was; }
};

}  // namespace

TEST_F(TownView, TheViewIsTheProgramsOneTownDrawable)
{
    RecordingHooks hooks;
    CLightningView* view = CLightningView::Create("CLightningView", nullptr, 0);
    EXPECT_EQ(CLightningView::Get(), view);
    EXPECT_EQ(view->ClassName(), "CLightningView");
    EXPECT_EQ(view->GetName(), "CLightningView");
    view->SetHooks(&hooks);
    view->SetSize(1024, 768);
    int w = 0, hh = 0;
    view->Size(w, hh);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(hh, 768);
    // Init loads every object file and the 3D templates once; a second Init does nothing.
    ASSERT_FALSE(view->IsInitialised());
    EXPECT_TRUE(view->Init(town->GetHandle(), true));
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetTown(), town->GetHandle());
    const std::uint32_t loaded = view->StaticCount();
    EXPECT_EQ(loaded, files.size());
    EXPECT_TRUE(view->Init(CStadtHandle(), true));
    EXPECT_EQ(view->GetTown(), town->GetHandle());
    EXPECT_EQ(hooks.Count("templates"), 1);
    EXPECT_EQ(g_TownGridAspect, 21.0f / 34.0f);
    // Init after Reset sets up again.
    view->Reset();
    EXPECT_FALSE(view->IsInitialised());
    EXPECT_EQ(view->StaticCount(), 0u);
    EXPECT_TRUE(view->Init(CStadtHandle(), true));
    EXPECT_EQ(view->StaticCount(), loaded);
    EXPECT_EQ(hooks.Count("templates"), 2);
    // In the window manager's frame the begin-draw event updates the view.
    view->SetTown(town->GetHandle());
    view->Create();
    view->Show(true);
    hooks.Take();
    view->m_frameTime = 1.5f;
    h.Frame(20);
    EXPECT_EQ(hooks.Count("map second"), 1) << "a second and a half passed";
    EXPECT_EQ(hooks.Count("spawn 2"), 1);
    // Its destroy event resets it, then the frame deletes it.
    view->Destroy();
    EXPECT_EQ(hooks.Count("release templates"), 1);
    EXPECT_FALSE(view->IsInitialised());
    h.Frame(20);
    EXPECT_EQ(CLightningView::Get(), nullptr);
}

// Set up without its loading (the new game's preload), then some or all of its jobs: the full
// load of the town mode loads what is left, the scene's templates (which wait for the scene's
// neighbours) once, and nothing twice.
TEST_F(TownView, APreloadedViewLoadsOnlyWhatItsJobsLeft)
{
    for (const int jobs : {0, 6, CLightningView::LOAD_JOBS}) {
        CLightningView view;
        EXPECT_TRUE(view.Init(town->GetHandle(), false));
        EXPECT_TRUE(view.IsInitialised());
        EXPECT_EQ(view.GetTown(), town->GetHandle());
        EXPECT_EQ(view.StaticCount(), 0u) << "loading off loads nothing";
        for (int job = 0; job < jobs; ++job)
            view.RunLoadJob(job);
        for (int job = 0; job < CLightningView::LOAD_JOBS; ++job)
            EXPECT_EQ(view.LoadJobDone(job), job < jobs && job != CLightningView::LOAD_JOBS - 1) << jobs << " " << job;
        if (jobs == CLightningView::LOAD_JOBS) {
            EXPECT_EQ(view.StaticCount(), files.size());
        }
        RecordingHooks hooks;
        view.SetHooks(&hooks);
        EXPECT_TRUE(view.Init(CStadtHandle(), true));
        EXPECT_EQ(view.GetTown(), town->GetHandle()) << "the set-up view keeps its town";
        EXPECT_EQ(view.StaticCount(), files.size()) << jobs;
        EXPECT_EQ(hooks.Count("templates"), 1) << jobs;
        EXPECT_TRUE(view.LoadJobDone(CLightningView::LOAD_JOBS - 1));
        EXPECT_TRUE(view.Init(CStadtHandle(), true));
        EXPECT_EQ(hooks.Count("templates"), 1) << "a loaded view loads no more";
        view.Reset();
        EXPECT_FALSE(view.LoadJobDone(0));
    }
}

TEST_F(TownView, UpdateRingsTheHalfDayStormsAndFadesHighlights)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    view.SetTown(town->GetHandle());
    view.Show(true);
    hooks.Take();
    CSfxManager& sfx = GetSfxManager();
    // Day phase: 127 -> 128 rings once; 128 -> 129 and 0 -> 127 do not.
    const struct {
        std::uint32_t tick;
        int rings;
    } phases[] = {{127, 0}, {128, 1}, {129, 0}, {256 + 127, 0}, {256 + 128, 1}, {256 + 255, 0}, {512, 0}};
    view.m_frameTime = 0;
    for (const auto& p : phases) {
        g_Welt.SetTime(p.tick);
        sfx.ClearRequestedRows();
        view.Update();
        const auto& rows = sfx.GetRequestedRows();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), 23), p.rings) << p.tick;
    }
    // The storm starts the rain once and stops it once.
    town->HitByStorm();
    view.Update();
    view.Update();
    EXPECT_EQ(hooks.Count("rain in"), 1);
    for (int i = 0; i < 6; ++i)
        town->StormDayPassed();
    ASSERT_FALSE(view.m_base.HasStorm());
    view.Update();
    view.Update();
    EXPECT_EQ(hooks.Count("rain out"), 1);
    // A highlight fades over a second, then every highlight is cleared.
    const std::uint16_t slot = view.HighlightObject(view.Nodes().front().column, view.Nodes().front().row);
    ASSERT_NE(slot, 0);
    view.m_frameTime = 0.5f;
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 63);
    EXPECT_TRUE(view.At(slot)->m_highlighted);
    view.m_frameTime = 0.25f;
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 31);
    EXPECT_TRUE(view.At(slot)->m_highlighted);
    view.m_frameTime = 0.25f;  // exactly one second
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 0);
    EXPECT_FALSE(view.At(slot)->m_highlighted);
    // A dirty map is redrawn once; the walkers spawn after more than a second.
    hooks.Take();
    view.m_mapDirty = true;
    view.m_frameTime = 0.6f;
    view.Update();
    view.Update();
    EXPECT_EQ(hooks.Count("map redraw"), 1);
    EXPECT_EQ(hooks.Count("spawn 2"), 1);
    // Hidden, the view only keeps its clocks.
    view.Show(false);
    hooks.Take();
    view.m_mapDirty = true;
    view.m_frameTime = 5;
    view.Update();
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(view.m_mapDirty);
}

TEST_F(TownView, AmbientCreaturesComeBackFromOutsideTheVisibleArea)
{
    RecordingHooks hooks;
    TownDetail detail(2);
    std::srand(7);
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    view.SetTown(town->GetHandle());
    int ambient = 0;
    for (CCreature* c : view.AmbientCreatures()) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(dynamic_cast<CRoamingCreature*>(c), nullptr);
        EXPECT_EQ(view.CreatureAt(c->GetListIndex()), c);
        EXPECT_EQ(c->m_facing % 32, 0);
        ++ambient;
    }
    EXPECT_EQ(ambient, 20);
    EXPECT_EQ(view.CreatureCount(), 20);
    EXPECT_EQ(hooks.Count("birds"), 1);
    EXPECT_EQ(hooks.Count("populate 2"), 1);
    // A remark of an ambient creature ends with it.
    CCreature* talker = view.AmbientCreatures()[3];
    view.SetRemark(talker, "fine weather");
    // The land battle removes every creature: the ambient ones are replaced at once, outside.
    view.EnterLandBattle();
    EXPECT_EQ(view.RemarkCreature(), nullptr);
    EXPECT_TRUE(view.RemarkText().empty());
    EXPECT_EQ(view.CreatureCount(), 20);
    for (CCreature* c : view.AmbientCreatures()) {
        ASSERT_NE(c, nullptr);
        const float x = static_cast<float>(c->PixelX()), y = static_cast<float>(c->PixelY());
        const bool inside = x >= view.m_visLeft - 20 && x <= view.m_visRight + 20 && y >= view.m_visTop - 20 &&
                            y <= view.m_visBottom + 20;
        EXPECT_FALSE(inside) << x << "," << y;
        EXPECT_EQ(view.CreatureAt(c->GetListIndex()), c);
    }
    EXPECT_EQ(hooks.Count("reset counts"), 1);
    EXPECT_EQ(GetSfxManager().GetMode(), 1);
    view.Activate();
    EXPECT_EQ(GetSfxManager().GetMode(), 0);
    EXPECT_EQ(hooks.Count("birds"), 2);
    // At town detail 1 no ambient creatures come.
    TownDetail low(1);
    view.SetTown(town->GetHandle());
    EXPECT_EQ(view.CreatureCount(), 0);
}

TEST_F(TownView, CreaturesMayRemoveOthersWhileTheListWalksThem)
{
    TestClock clock;
    CLightningView view;
    Load(view);
    // One ends its life, one removes a third while it updates; the third is never updated.
    auto* ending = new ShortLived;
    auto* remover = new Remover;
    auto* victim = new Remover;
    ASSERT_EQ(view.AddCreature(10, 10, 0, 3, 0, 0, 0, ending), ending);
    ASSERT_EQ(view.AddCreature(10, 10, 0, 4, 0, 0, 0, remover), remover);
    ASSERT_EQ(view.AddCreature(10, 10, 0, 4, 0, 0, 0, victim), victim);
    EXPECT_EQ(ending->GetListIndex(), 1);
    EXPECT_EQ(remover->GetListIndex(), 2);
    EXPECT_EQ(victim->GetListIndex(), 3);
    remover->list = &view;
    remover->victim = victim;
    g_testNow += 100;
    view.UpdateAll();
    EXPECT_EQ(view.CreatureCount(), 1);
    EXPECT_EQ(view.CreatureAt(2), remover);
    EXPECT_EQ(remover->updates, 1);
    // A used index refuses the creature (it is deleted), index 0 takes a free one.
    EXPECT_EQ(view.AddCreature(1, 1, 0, 3, 0, 0, 2, nullptr), nullptr);
    CCreature* next = view.AddCreature(1 << 16, 2 << 16, 5, 14, 1, 64, 0, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetListIndex(), 1);
    EXPECT_EQ(next->PixelX(), 1);
    EXPECT_EQ(next->PixelY(), 2);
    EXPECT_EQ(next->m_altitude, 5);
    EXPECT_EQ(next->m_facing, 64);
    EXPECT_EQ(next->GetTemplateIndex(), 1);
    view.RemoveAll();
    EXPECT_EQ(view.CreatureCount(), 0);
}

TEST_F(TownView, TargetCrossShowsThreeTimes)
{
    CLightningView view;
    Load(view);
    NVantorra::TextureParam p;
    p.width = p.height = 32;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> cross;
    ASSERT_TRUE(cross.Load(NVelLib::g_pEngineResMgr, "Cross", &p));
    view.SetSymbolTextures(nullptr, nullptr, cross.Get());
    view.CentreOn(2176, 1186);
    // Time left after the frame -> shown.
    const struct {
        float left;
        bool shown;
    } cases[] = {{1.45f, true}, {1.25f, true},  {1.15f, false}, {0.95f, false}, {0.85f, true},
                 {0.65f, true}, {0.55f, false}, {0.35f, false}, {0.25f, true},  {0.05f, true}};
    for (const auto& c : cases) {
        view.SetBattleCentre(2176, 1186);
        view.m_frameTime = 1.5f - c.left;
        h.TakeCalls();
        view.DrawTargetCross();
        const auto calls = h.TakeCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], c.shown ? "SetConstantColor FFFFFFFF" : "SetConstantColor 00FFFFFF") << c.left;
        const int x = static_cast<int>(2176 - 16 - view.m_visLeft), y = static_cast<int>(1186 - 16 - view.m_visTop);
        EXPECT_EQ(calls[2].substr(0, calls[2].find(" tex=")),
                  "BlitScaled " + std::to_string(x) + " " + std::to_string(y) + " 32 32 0 0 32 32");
    }
    // Past its time the cross is gone.
    view.m_frameTime = 5;
    view.DrawTargetCross();
    EXPECT_EQ(view.TargetCrossTime(), 0.0f);
    h.TakeCalls();
    view.DrawTargetCross();
    EXPECT_TRUE(h.TakeCalls().empty());
}

TEST(TownViewLabels, KeysAndShortcutsByTypeCode)
{
    const struct {
        int code, seat;
        std::uint32_t owner;
        const char* key;
        int hotKey;
    } cases[] = {
        {29, 0, 0, nullptr, -1},
        {30, 0, 0, "IDTM_GEBAEUDE_KIRCHE", 12},
        {31, 0, 0, "IDTM_GEBAEUDE_STADTVERWALTUNG", 4},
        {31, 1, 0, "IDTM_GEBAEUDE_GOUVERNEUR", 4},
        {31, 2, 0, "IDTM_GEBAEUDE_VIZE", 4},
        {31, 3, 0, nullptr, 4},
        {32, 0, 0, nullptr, -1},
        {40, 0, 0, "IDTM_GEBAEUDE_TURM", -1},
        {60, 0, 2, "IDTM_GEBAEUDE_LAGERHAUS", 5},
        {60, 0, 1, "IDTM_GEBAEUDE_LAGERHAUS", -1},
        {62, 0, 0, "IDTM_GEBAEUDE_BRUNNEN", -1},
        {63, 0, 0, "IDTM_GEBAEUDE_WOHNGEBAEUDE", -1},
        {70, 0, 0, "IDTM_GEBAEUDE_WOHNGEBAEUDE", -1},
        {71, 0, 0, "IDTM_GEBAEUDE_BETRIEB_00", -1},
        {86, 0, 0, "IDTM_GEBAEUDE_BETRIEB_15", -1},
        {87, 0, 0, nullptr, -1},
    };
    for (const auto& c : cases) {
        const char* key = CLightningView::HouseLabelKey(c.code, c.seat);
        EXPECT_EQ(key ? std::string(key) : std::string("-"), c.key ? std::string(c.key) : std::string("-"))
            << c.code << "/" << c.seat;
        EXPECT_EQ(CLightningView::HouseLabelHotKey(c.code, c.owner), c.hotKey) << c.code;
    }
}

TEST_F(TownView, GroundMarksSymbolsAndSoundSources)
{
    CLightningView view;
    Load(view);
    view.CentreOn(2176, 1186);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    std::fill(street->Lock(), street->Lock() + 256 * 256, 0x00102030u);
    street->Unlock();
    view.SetStreetLayer(street.Get());
    auto alphaAt = [&](int column, int row, int dx, int dy) {
        int x = 0, y = 0;
        CLightningView::TileToScreen(column, row, x, y);
        const int tx = x * 256 / 4352 - 10 + dx, ty = y * 256 / 2373 - 17 + dy;
        return static_cast<int>(street->Pixels()[ty * 256 + tx] >> 24);
    };
    // The brush's middle row: 190 * 127 >> 7 = 188, then capped at 190; its rim is 0.
    view.PaintGroundMark(60, 100, 127);
    EXPECT_EQ(alphaAt(60, 100, 8, 9), 188);
    EXPECT_EQ(alphaAt(60, 100, 2, 9), 59);  // weight 60
    EXPECT_EQ(alphaAt(60, 100, 0, 9), 0);  // weight 0
    EXPECT_EQ(alphaAt(60, 100, 8, 0), 0);  // row 0
    EXPECT_EQ(street->Pixels()[0] & 0xffffffu, 0x102030u) << "colours stay";
    view.PaintGroundMark(60, 100, 127);
    EXPECT_EQ(alphaAt(60, 100, 8, 9), 190);
    // Intensity 0 takes the cell's own: ((c * 53 - r * 57) & 95) + 32.
    view.PaintGroundMark(20, 40, 0);
    const int own = ((20 * 53 - 40 * 57) & 95) + 32;
    EXPECT_EQ(alphaAt(20, 40, 8, 9), (own * 190) >> 7);
    // A mark at the map's corner keeps to the layer.
    view.PaintGroundMark(0, 0, 127);
    view.PaintGroundMark(127, 225, 127);
    // Symbols: frame (column + row) mod 20 at cycle 0, source by frames a row.
    h.TakeCalls();
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> warning, mission;
    p.width = 185;
    p.height = 168;
    ASSERT_TRUE(warning.Load(NVelLib::g_pEngineResMgr, "Warning", &p));
    ASSERT_TRUE(mission.Load(NVelLib::g_pEngineResMgr, "Mission", &p));
    view.SetSymbolTextures(warning.Get(), mission.Get(), nullptr);
    h.TakeCalls();
    view.DrawWarningSymbol(60, 107, 50);
    view.DrawMissionSymbol(60, 107, 1);
    std::vector<std::string> drawn;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("BlitScaled", 0) == 0 || c.rfind("SetConstantColor", 0) == 0)
            drawn.push_back(c.substr(0, c.find(" tex=")));
    int x = 0, y = 0;
    CLightningView::TileToScreen(60, 107, x, y);
    const int sx = x - static_cast<int>(view.m_visLeft), sy = y - static_cast<int>(view.m_visTop);
    // f = 167 mod 20 = 7.
    EXPECT_EQ(drawn,
              (std::vector<std::string>{
                  "SetConstantColor FFFF7F00",
                  "BlitScaled " + std::to_string(sx - 18) + " " + std::to_string(sy - 180) + " 37 42 74 42 37 42",
                  "SetConstantColor FFFFFFFF", "SetConstantColor FFFFFFFF",
                  "BlitScaled " + std::to_string(sx - 28) + " " + std::to_string(sy - 180) + " 56 49 168 49 56 49",
                  "SetConstantColor FFFFFFFF"}));
    // Sound sources within the radius (on its edge too) of the view centre.
    ASSERT_TRUE(view.PlaceObject(60, 100, 30, 0, 0));
    CLightningView::TileToScreen(60, 100, x, y);
    CSfxManager& sfx = GetSfxManager();
    const struct {
        int dx;
        std::size_t heard;
    } radii[] = {{99, 1}, {100, 1}, {101, 0}};
    for (const auto& r : radii) {
        view.m_centreX = static_cast<float>(x - r.dx);
        view.m_centreY = static_cast<float>(y);
        sfx.Clear();
        view.CollectSoundSources(100);
        EXPECT_EQ(sfx.Sources().size(), r.heard) << r.dx;
        if (r.heard == 1) {
            EXPECT_EQ(sfx.Sources()[0].kind, 30);
            EXPECT_EQ(sfx.Sources()[0].dx, r.dx);
        }
    }
}

TEST_F(TownView, TheShownTownShowsWhatIsBuiltAtOnceAndItsWork)
{
    ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_TAVERN, false), 0u);
    CHaendler& local = *g_Traders.Get(g_Traders.Alloc());
    local.SetKind(CHaendler::KIND_LOCAL_TRADER);
    ASSERT_NE(g_Kontors.Get(CreateKontor(local.GetHandle(), town->GetHandle())), nullptr);
    ASSERT_NE(town->CreateBuilding(local.GetHandle(), 2, false), 0u);
    const CHouse* shop = town->GetHouseList().FindBuilding(2, 255);
    ASSERT_NE(shop, nullptr);
    CLightningView view;
    Load(view);
    EXPECT_EQ(GetShownLayout(), nullptr);
    view.SetTown(town->GetHandle());
    EXPECT_EQ(GetShownTown(), town->GetHandle());
    EXPECT_EQ(GetShownLayout(town->GetHandle()), &view);
    auto shows = [&](int column, int row, bool large, int frame) {
        return std::count_if(view.TileAnims().begin(), view.TileAnims().end(), [&](const CLightningView::STileAnim& a) {
            return a.column == column && a.row == row && a.large == large && a.frame == frame;
        });
    };
    const CHouseMap& map = town->GetHouseMap();
    EXPECT_EQ(shows(map.palaceSite.x, map.palaceSite.y, true, 0), 1);
    EXPECT_EQ(shows(map.tavernSite.x, map.tavernSite.y, true, 1), 1);
    // What the town builds while it is shown stands in the view at once.
    const std::size_t before = view.Nodes().size();
    ASSERT_NE(town->GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TREE, 28, 30, 1, true), nullptr);
    ASSERT_EQ(view.Nodes().size(), before + 1);
    EXPECT_EQ(view.Nodes().back().typeCode, 5);
    // An office building's production level below 100 is shown at its cell, once per cell.
    const std::size_t anims = view.TileAnims().size();
    shop->ShowProductionFrame(40);
    shop->ShowProductionFrame(99);
    shop->ShowProductionFrame(100);
    EXPECT_EQ(view.TileAnims().size(), anims + 1);
    EXPECT_EQ(shows(shop->GetX(), shop->GetY(), false, 99), 1);
    // The frame draws the work: the palace's banner, the pub's mugs, each where it stands.
    auto drawnAt = [&](const SMapPos& site, const std::string& colour) {
        float x = 0, y = 0;
        CLightningView::TileToWorld(site.x, site.y, x, y);
        view.CentreOn(x, y);
        view.Show(true);
        view.MouseLeft();
        h.TakeCalls();
        view.Draw(nullptr);
        const auto calls = h.TakeCalls();
        return std::count(calls.begin(), calls.end(), "SetColor " + colour);
    };
    EXPECT_EQ(drawnAt({map.palaceSite.x, map.palaceSite.y}, "FFE0B020"), 1) << "the banner";
    EXPECT_EQ(drawnAt(map.tavernSite, "FFF0C040"), 2) << "the mugs";
    // Once the view lets the town go, its buildings show nothing in it.
    view.ReleaseTown();
    EXPECT_EQ(GetShownLayout(), nullptr);
    shop->ShowProductionFrame(10);
    EXPECT_EQ(shows(shop->GetX(), shop->GetY(), false, 10), 0);
}

// The player's office draws its warning symbols in each frame of its town: over each of its
// workshops whose kind works below full, red without raw material and towards yellow with the
// working level; a kind at full work shows none, and no other trader's office shows any.
TEST_F(TownView, ThePlayersWorkshopsBelowFullWorkShowTheWarningSymbolInTheFrame)
{
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor* office = g_Kontors.Get(CreateKontor(player.GetHandle(), town->GetHandle()));
    ASSERT_NE(office, nullptr);
    ASSERT_NE(town->CreateBuilding(player.GetHandle(), 3, false), 0u);
    town->GetHouseList().FinishAll();
    office->Recount();
    CGewerbe* bricks = office->GetEnterprises().GetFirst();
    ASSERT_NE(bricks, nullptr);
    ASSERT_EQ(bricks->GetKind(), 3);
    bricks->SetShortage(0);
    bricks->Hire(bricks->GetJobs());
    const std::int32_t jobs = bricks->GetJobs();
    ASSERT_GE(jobs, 2);
    const CHouse* shop = town->GetHouseList().FindBuilding(3, 255);
    ASSERT_NE(shop, nullptr);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    NVantorra::TextureParam p;
    p.width = 185;
    p.height = 168;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> warning, mission;
    ASSERT_TRUE(warning.Load(NVelLib::g_pEngineResMgr, "Warning", &p));
    ASSERT_TRUE(mission.Load(NVelLib::g_pEngineResMgr, "Mission", &p));
    view.SetSymbolTextures(warning.Get(), mission.Get(), nullptr);
    float wx = 0, wy = 0;
    CLightningView::TileToWorld(shop->GetX(), shop->GetY(), wx, wy);
    // The colours of the warning symbols one frame draws (37 x 42 frames of its texture).
    auto warnings = [&] {
        view.CentreOn(wx, wy);
        view.Show(true);
        view.MouseLeft();
        h.TakeCalls();
        view.Draw(nullptr);
        std::vector<std::string> colours;
        std::string colour;
        for (const std::string& c : h.TakeCalls()) {
            if (c.rfind("SetConstantColor ", 0) == 0)
                colour = c.substr(17);
            else if (c.rfind("BlitScaled", 0) == 0 && c.find(" 37 42 ") != std::string::npos)
                colours.push_back(colour);
        }
        return colours;
    };
    const auto tint = [](std::int32_t level) {
        char text[16];
        std::snprintf(text, sizeof text, "FFFF%02X00", unsigned(level * 255 / 100));
        return std::string(text);
    };
    const struct {
        const char* label;
        std::int32_t workers;
        std::uint8_t shortage;
        std::vector<std::string> shown;
    } cases[] = {
        {"full", jobs, 0, {}},
        {"one short", jobs - 1, 0, {tint((jobs - 1) * 100 / jobs)}},
        {"one worker", 1, 0, {tint(100 / jobs)}},
        {"no raw material", jobs, 1, {"FFFF0000"}},
        {"full again", jobs, 0, {}},
    };
    for (const auto& c : cases) {
        bricks->Dismiss(bricks->GetWorkers());
        bricks->Hire(c.workers);
        bricks->SetShortage(c.shortage);
        EXPECT_EQ(warnings(), c.shown) << c.label;
    }
    // Another trader's office, even below full, shows nothing.
    bricks->SetShortage(1);
    SetPlayerHandle(CHaendlerHandle());
    EXPECT_TRUE(warnings().empty());
}

// The refresh a placement starts runs while the screen shows the town view of its town.
TEST_F(TownView, TheBuildingSiteRefreshRunsWhileTheTownViewShowsItsTown)
{
    NBuildings::Table().days[NBuildings::TYPE_SCHOOL] = 2;
    ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_SCHOOL, false), 0u);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    view.Show(true);
    CEventTownView event(town->GetHandle());
    EXPECT_EQ(GetGameScreenViewMode(), 0u);
    EXPECT_EQ(event.Work(), 0u) << "no game screen";
    for (const auto& [mode, period] : {std::pair{1u, 0u}, {2u, CEventTownView::PERIOD}, {3u, 0u}}) {
        SetGameScreenViewModeQuery([mode = mode] { return mode; });
        EXPECT_EQ(GetGameScreenViewMode(), mode);
        EXPECT_EQ(event.Work(), period) << mode;
    }
    SetGameScreenViewModeQuery([] { return 2u; });
    view.Show(false);
    EXPECT_EQ(event.Work(), 0u) << "the view hidden";
    view.Show(true);
    view.ReleaseTown();
    EXPECT_EQ(event.Work(), 0u) << "the player left the town";
    SetGameScreenViewModeQuery({});
    NBuildings::Table().days[NBuildings::TYPE_SCHOOL] = 0;
}

TEST_F(TownView, StreetsArePaintedAsSoftLinesIntoTheStreetLayer)
{
    CLightningView view;
    Load(view);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    std::fill(street->Lock(), street->Lock() + 256 * 256, 0x00102030u);
    street->Unlock();
    auto alpha = [&](int u, int v) { return static_cast<int>(street->Pixels()[v * 256 + u] >> 24); };
    auto texel = [](int column, int row, int& u, int& v) {
        int x = 0, y = 0;
        CLightningView::TileToScreen(column, row, x, y);
        u = static_cast<int>(static_cast<float>(x) * 256 / 4352);
        v = static_cast<int>(static_cast<float>(y) * 256 / 2373);
    };
    auto painted = [&] {
        int n = 0;
        for (int i = 0; i < 256 * 256; ++i)
            n += (street->Pixels()[i] >> 24) != 0 ? 1 : 0;
        return n;
    };
    // Without a street layer, or with a cell off the grid, nothing is painted.
    view.PaintStreet(20, 40, 60, 40);
    view.SetStreetLayer(street.Get());
    for (const auto& [c0, r0, c1, r1] :
         {std::array{-1, 40, 60, 40}, {20, 40, 128, 40}, {20, 226, 60, 40}, {20, 40, 60, -1}})
        view.PaintStreet(c0, r0, c1, r1);
    EXPECT_EQ(painted(), 0);
    // A street along a row: every texel on its line is painted fully, those 3 texels off it not.
    view.PaintStreet(20, 40, 60, 40);
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    texel(20, 40, u0, v0);
    texel(60, 40, u1, v1);
    ASSERT_EQ(v0, v1);
    for (int u = u0 + 1; u < u1; ++u) {
        EXPECT_GE(alpha(u, v0), 200) << u;
        EXPECT_EQ(alpha(u, v0 + 3), 0) << u;
        EXPECT_EQ(alpha(u, v0 - 3), 0) << u;
    }
    EXPECT_EQ(alpha(u1 + 4, v0), 0);
    EXPECT_EQ(street->Pixels()[v0 * 256 + u0] & 0xffffffu, 0x102030u) << "colours stay";
    // Painted again it saturates.
    view.PaintStreet(20, 40, 60, 40);
    EXPECT_EQ(alpha((u0 + u1) / 2, v0), 255);
    // A street from corner to corner keeps to the layer; the last column and row stay unpainted.
    view.PaintStreet(0, 0, 127, 225);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(alpha(255, i), 0) << i;
        EXPECT_EQ(alpha(i, 255), 0) << i;
    }
    EXPECT_GT(alpha(1, 1), 0);
}

TEST_F(TownView, GatesAndBuildingsWearTheGroundTreesAndTowersGoTo3D)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    view.SetStreetLayer(street.Get());
    auto marked = [&] {
        int n = 0;
        for (int i = 0; i < 256 * 256; ++i)
            n += (street->Pixels()[i] >> 24) != 0 ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(view.PlaceObject(30, 60, 45, 1, 0));
    EXPECT_EQ(marked(), 0) << "a closed gate leaves the ground";
    ASSERT_TRUE(view.PlaceObject(40, 60, 45, 2, 0));
    const int gate = marked();
    EXPECT_GT(gate, 0);
    ASSERT_TRUE(view.PlaceObject(50, 60, 63, 0, 0));
    EXPECT_EQ(marked(), gate) << "code 63 has no mark";
    // While a surface-objects file is read no marks are painted.
    view.SetSequential(true, 1000);
    ASSERT_TRUE(view.PlaceObject(60, 60, 45, 5, 0));
    view.SetSequential(false, 0);
    EXPECT_EQ(marked(), gate);
    ASSERT_TRUE(view.PlaceObject(70, 90, 5, 2, 0));
    EXPECT_EQ(hooks.Count("tree 70,90 2"), 1);
}

TEST_F(TownView, TheHoveredHouseIsDrawnOnceMoreAddedInDarkGrey)
{
    CLightningView view;
    Load(view);
    ASSERT_TRUE(view.PlaceObject(60, 100, 30, 0, 0));
    ASSERT_TRUE(view.PlaceObject(70, 100, 63, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(60, 100, x, y);
    view.CentreOn(x, y);
    auto sprites = [&] {
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("DrawSpriteDepth", 0) == 0 || c.rfind("SetBlendMode", 0) == 0)
                out.push_back(c.substr(0, c.find(" tex=")) + (c.find(" blend=1") != std::string::npos ? " lit" : ""));
        return out;
    };
    h.TakeCalls();
    view.DrawTownObjects();
    const std::vector<std::string> plain = sprites();
    ASSERT_EQ(plain.size(), 5u + 3u) << "the church's five slices, the house's three";
    view.m_hover = view.NodeAt(60, 100);
    view.DrawTownObjects();
    const std::vector<std::string> hovered = sprites();
    std::vector<std::string> expected(plain.begin(), plain.begin() + 5);
    expected.push_back("SetBlendMode 1");
    for (int i = 0; i < 5; ++i)
        expected.push_back(plain[std::size_t(i)] + " lit");
    expected.push_back("SetBlendMode 0");
    expected.insert(expected.end(), plain.begin() + 5, plain.end());
    EXPECT_EQ(hovered, expected);
    // In the land battle no house is lit.
    view.m_landBattle = true;
    view.DrawTownObjects();
    EXPECT_EQ(sprites(), plain);
}

TEST_F(TownView, CannonTowersSmokeShowTheirHealthAndBurstInTheHarbourBattle)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    archive.Write("let/tower.let", Let(300, 39, {}, 1, 1, 90));
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(view.LoadObjectFile("let/tower.let"));
    view.FreezeStatic();
    ASSERT_TRUE(view.PlaceObject(60, 100, 39, 0, 0));
    ASSERT_TRUE(view.PlaceObject(62, 100, 39, 0, 0));
    EXPECT_EQ(hooks.Count("tower 60,100"), 1);
    float x = 0, y = 0;
    CLightningView::TileToWorld(61, 100, x, y);
    view.CentreOn(x, y);
    view.CollectTowers();
    // Outside the harbour battle nothing happens.
    view.SetObjectState(60, 100, 50);
    hooks.Take();
    view.DrawTowerDamage(0.05f);
    EXPECT_TRUE(hooks.calls.empty());
    view.m_harbourBattle = true;
    view.SetObjectState(62, 100, 100);
    h.TakeCalls();
    view.DrawTowerDamage(0.05f);
    // A damaged tower smokes ((101 - 50) << 24), a whole one does not; both show a bar.
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"smoke 70 33646464 00646464"}));
    std::vector<std::string> fills;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("FillRect", 0) == 0)
            fills.push_back(c.substr(9, c.find(" colour=") - 9));
    // Bars by their height: the tower at column 62 stands 3 pixels higher (its column's bit 1), so
    // the one at 60, overlapping it, moves 3 down.
    int tx = 0, ty = 0;
    CLightningView::TileToScreen(60, 100, tx, ty);
    const int bx = tx - static_cast<int>(view.m_visLeft) - 48, by = ty - 95 - static_cast<int>(view.m_visTop);
    auto rect = [](int a, int b, int w, int hh) {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(w) + " " + std::to_string(hh);
    };
    EXPECT_EQ(fills, (std::vector<std::string>{rect(bx + 68 - 1, by - 3 - 1, 98, 4), rect(bx + 68, by - 3, 96, 2),
                                               rect(bx + 68, by - 3, 96, 2), rect(bx - 1, by + 3 - 1, 98, 4),
                                               rect(bx, by + 3, 96, 2), rect(bx, by + 3, 48, 2)}));
    // The smoke waits 0.1 s before the next puff.
    view.DrawTowerDamage(0.05f);
    EXPECT_EQ(hooks.Count("smoke 70 33646464 00646464"), 0);
    view.DrawTowerDamage(0.06f);
    EXPECT_EQ(hooks.Count("smoke 70 33646464 00646464"), 1);
    // At health 0 the tower bursts and leaves the town.
    view.SetObjectState(60, 100, 0);
    hooks.Take();
    view.DrawTowerDamage(0.05f);
    EXPECT_EQ(hooks.Count("burst"), 1);
    EXPECT_EQ(hooks.Count("tower gone 60,100"), 1);
    EXPECT_EQ(view.NodeAt(60, 100), nullptr);
    EXPECT_NE(view.NodeAt(62, 100), nullptr);
}

// ---- the town's status, its harbour ships and the pirate island ------------------------------

// A buccaneer's raid leaves the town's status byte: lost crops (11) set every second field on
// fire, a lost pirate attack (1) every building but the fields and code 32; other values none.
TEST_F(TownView, ARaidedTownSetsItsFieldsOrBuildingsOnFire)
{
    Add("let/getreidefarm_feld_a.let", Let(200, 90, {0}, 1, 1, 20));
    std::string fields;
    for (int i = 0; i < 5; ++i)
        fields += NFixture::SurfaceRecord(4 + 2 * i, 200, 0, 90);
    archive.Write(std::string("towns/") + NTownData::GetTownName(town->GetLayoutIndex()) + "_SurfaceObjects.dat",
                  fields);
    ASSERT_TRUE(archive.Mount());
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    const struct {
        std::uint8_t status;
        const char* expect;  // "fields": the first, third and fifth field; "buildings"; "none"
    } cases[] = {{0, "none"}, {1, "buildings"}, {2, "none"}, {10, "none"}, {11, "fields"}, {12, "none"}};
    for (const auto& c : cases) {
        town->EndAlert();
        town->ScheduleEventOnce(c.status);
        view.SetTown(town->GetHandle());
        std::vector<std::string> anchors;
        for (const std::string& call : hooks.Take())
            if (call.rfind("anchors ", 0) == 0)
                anchors.push_back(call);
        std::vector<std::string> expected;
        if (std::string(c.expect) == "fields")
            expected = {"anchors 4,200", "anchors 8,200", "anchors 12,200"};
        if (std::string(c.expect) == "buildings")
            for (const SPlacedNode& n : view.Nodes())
                if (view.At(n.slot) != nullptr && n.typeCode != 32 && (n.typeCode < 90 || n.typeCode > 99))
                    expected.push_back("anchors " + std::to_string(n.column) + "," + std::to_string(n.row));
        EXPECT_EQ(anchors, expected) << int(c.status);
        if (std::string(c.expect) == "buildings") {
            EXPECT_GT(anchors.size(), 3u);
        }
    }
    view.SetHooks(nullptr);
}

// The ships of the convoys in the town, then the player's laid-up ships, take the berths on the
// water before the docks, nearest first; more ships than berths leave the rest unseen, and a
// town without water before its docks has no berths.
TEST_F(TownView, EachHarbourShipShowsItsConditionAsABarOverItsModel)
{
    CLightningView view;
    Load(view);
    CHouseMap& map = town->GetHouseMap();
    NTestSupport::LayHarbourSouthOfDocks(map);
    // The bar's share at its ends and one inside.
    const std::uint8_t conditions[] = {100, 37, 0};
    for (const std::uint8_t c : conditions) {
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.LeadShipType = 3;
        k.Condition = c;
        town->GetPlaceLists().Convoys.Add(k.GetHandle());
    }
    view.SetTown(town->GetHandle());
    const std::vector<SHarbourShip>& ships = view.HarbourShips();
    ASSERT_EQ(ships.size(), std::size(conditions));
    view.CentreOn(ships[0].x, ships[0].y - 60);
    view.Show(true);
    view.MouseLeft();
    h.TakeCalls();
    view.Draw(nullptr);
    std::vector<std::string> calls;
    for (const std::string& c : h.TakeCalls())
        calls.push_back(c.substr(0, std::min(c.find(" |"), c.find(" colour="))));
    for (const SHarbourShip& ship : ships) {
        int x = 0, y = 0, left = 0, top = 0, w = 0, hgt = 0;
        ASSERT_TRUE(view.HarbourShipBarPos(ship, x, y));
        ASSERT_TRUE(view.HarbourShipRect(ship, left, top, w, hgt));
        // Centred over the model, above its masthead.
        EXPECT_EQ(x + 50, left + w / 2);
        EXPECT_LT(y + 5, top);
        const std::string frame = "FillRect " + std::to_string(x - 1) + " " + std::to_string(y - 1) + " 102 6";
        const std::string share =
            "FillRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(ship.condition) + " 4";
        const auto at = std::find(calls.begin(), calls.end(), frame);
        ASSERT_NE(at, calls.end()) << int(ship.condition);
        ASSERT_GE(std::distance(at, calls.end()), 5);
        EXPECT_EQ(*(at + 4), share) << int(ship.condition);
        EXPECT_EQ(*(at + 3), "SetColor FF648CFF");
    }
    // In a land battle the town's bars give way to the soldiers' and the ships show none.
    int x = 0, y = 0;
    ASSERT_TRUE(view.HarbourShipBarPos(ships[1], x, y));
    view.m_landBattle = true;
    h.TakeCalls();
    view.Draw(nullptr);
    const std::vector<std::string> battle = h.TakeCalls();
    const std::string frame = "FillRect " + std::to_string(x - 1) + " " + std::to_string(y - 1) + " 102 6";
    EXPECT_TRUE(
        std::none_of(battle.begin(), battle.end(), [&](const std::string& c) { return c.rfind(frame, 0) == 0; }));
    view.m_landBattle = false;
    view.ReleaseTown();
}

TEST_F(TownView, HarbourShipsLieAtTheirBerthsBeforeTheDocks)
{
    CLightningView view;
    Load(view);
    // Docks at (64, 150), the sea to the south from row 170.
    CHouseMap& map = town->GetHouseMap();
    NTestSupport::LayHarbourSouthOfDocks(map);
    std::vector<CConvoyHandle> convoys;
    convoys.reserve(12);
    for (int i = 0; i < 12; ++i)
        convoys.push_back(NTestSupport::ConvoyLyingIn(*town, static_cast<std::uint8_t>(i == 0 ? 11 : 3)).GetHandle());
    view.SetTown(town->GetHandle());
    const std::vector<SHarbourShip>& ships = view.HarbourShips();
    ASSERT_EQ(ships.size(), std::size_t(CTownHarbourShips::MAX_BERTHS));
    float dockX = 0, dockY = 0;
    CLightningView::TileToWorld(64, 150, dockX, dockY);
    float waterY = 0, unused = 0;
    CLightningView::TileToWorld(64, 170, unused, waterY);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        EXPECT_EQ(ships[i].handle, convoys[i].GetValue()) << i;
        EXPECT_TRUE(ships[i].isConvoy);
        EXPECT_EQ(ships[i].berth, static_cast<int>(i));
        // On the water below the docks, the first in the docks' own line, then to either side.
        EXPECT_GT(ships[i].y, waterY) << i;
        const float across = static_cast<float>((i + 1) / 2) * CTownHarbourShips::BERTH_SPACING;
        EXPECT_NEAR(std::abs(ships[i].x - dockX), across, 0.5f) << i;
    }
    EXPECT_EQ(ships[0].shipType, 11);
    // The view answers which ship's model covers a point, and none beside it: the hull lies
    // turned toward the docks (up the map), the masts rise above it.
    view.CentreOn(ships[0].x, ships[0].y - 60);
    view.Show(true);
    view.MouseLeft();
    view.Draw(nullptr);
    int left = 0, top = 0, w = 0, hgt = 0;
    ASSERT_TRUE(view.HarbourShipRect(ships[0], left, top, w, hgt));
    const NShipGeometry::SOutline& hull = NShipGeometry::Outline(11);
    EXPECT_GT(w, 2 * hull.halfBeam * view.m_inverseZoom) << "turned: more than its beam across";
    EXPECT_LT(w, (hull.bow - hull.stern) * view.m_inverseZoom);
    EXPECT_GT(hgt, NShipGeometry::MastHeight(11) * view.m_inverseZoom * 0.5f) << "the masts over the hull";
    EXPECT_EQ(view.HarbourShipAt(left, top), &ships[0]);
    EXPECT_EQ(view.HarbourShipAt(left + w - 1, top + hgt - 1), &ships[0]);
    EXPECT_EQ(view.HarbourShipAt(left - 1, top), nullptr);
    EXPECT_EQ(view.HarbourShipAt(left, top + hgt), nullptr);
    // A convoy that leaves for the sea sails out of the harbour, away from the docks, and is gone
    // once out; the first convoy waiting for a berth takes its place.
    g_Convoys.Get(convoys[0])->Town = town->GetHandle();
    g_Convoys.Get(convoys[0])->ClearBattle();
    view.m_frameTime = 10;
    view.Update();
    ASSERT_EQ(view.HarbourShips()[0].handle, convoys[0].GetValue());
    EXPECT_GT(view.HarbourShips()[0].out, 0.4f);
    EXPECT_GT(view.HarbourShips()[0].y, ships[1].y) << "out toward the sea";
    view.m_frameTime = 10.1f;
    view.Update();
    ASSERT_FALSE(view.HarbourShips().empty());
    EXPECT_EQ(view.HarbourShips()[0].handle, convoys[1].GetValue());
    EXPECT_EQ(view.HarbourShips().back().handle, convoys[10].GetValue());
    EXPECT_EQ(view.HarbourShips().back().berth, 0);
    // Without water before the docks there is no berth.
    for (int x = 0; x < CHouseMap::W; ++x)
        for (int y = 170; y < CHouseMap::H; ++y)
            map.SetCell(CHouseMap::Index(x, y), CHouseMap::OPEN);
    view.SetTown(town->GetHandle());
    EXPECT_TRUE(view.HarbourShips().empty());
    EXPECT_TRUE(view.HarbourShipModels().Berths().empty());
    view.ReleaseTown();
    EXPECT_TRUE(view.HarbourShips().empty());
}

// A convoy in from the sea sails in to its berth from far out in 20 seconds, bow first toward
// the docks; one asked to sail out on the way turns once it is in. Each harbour ship shown has
// its marker on the town map (the player's kind 2), and a ship gone takes its marker with it.
TEST_F(TownView, AConvoyInFromTheSeaSailsInToItsBerthAndEachShipHasItsMarker)
{
    CLightningView view;
    Load(view);
    NTestSupport::LayHarbourSouthOfDocks(town->GetHouseMap());
    CKonvoi& lying = NTestSupport::ConvoyLyingIn(*town, 3);
    view.SetTown(town->GetHandle());
    view.Show(true);
    ASSERT_EQ(view.HarbourShips().size(), 1u);
    const float berthY = view.HarbourShipModels().Berths()[1][1];
    CKonvoi& in = NTestSupport::ConvoyLyingIn(*town, 5);
    town->GetPlaceLists().AddConvoyModel(in, true);
    const auto shipOf = [&view](const CKonvoi& k) -> const SHarbourShip* {
        for (const SHarbourShip& s : view.HarbourShips())
            if (s.handle == k.GetHandle().GetValue())
                return &s;
        return nullptr;
    };
    const struct {
        float seconds, out;
        bool arriving;
    } steps[] = {{0, 1, true}, {10, 0.5f, true}, {9.9f, 0.005f, true}, {0.2f, 0, false}};
    for (const auto& c : steps) {
        view.m_frameTime = c.seconds;
        view.Update();
        const SHarbourShip* s = shipOf(in);
        ASSERT_NE(s, nullptr) << c.seconds;
        EXPECT_NEAR(s->out, c.out, 1e-4f) << c.seconds;
        EXPECT_EQ(s->arriving, c.arriving) << c.seconds;
        EXPECT_EQ(s->berth, 1);
        EXPECT_NEAR(s->y, berthY + (1 - std::cos(c.out * 1.5707963f)) * 2000, 0.5f) << c.seconds;
        if (c.arriving) {
            EXPECT_LT(view.HarbourShipModels().Bow(*s)[1], 0.0f) << "bow toward the docks, up the map";
        }
        EXPECT_FALSE(town->GetPlaceLists().Picture()->FindShip(in.GetHandle().GetValue())->sailIn)
            << "the view took the request";
    }
    // Asked to sail out while it sails in: it comes in first, then turns and sails out.
    CKonvoi& turning = NTestSupport::ConvoyLyingIn(*town, 7);
    town->GetPlaceLists().AddConvoyModel(turning, true);
    view.m_frameTime = 0;
    view.Update();
    turning.State = SHIPSTATE_ONSEA;
    town->GetPlaceLists().RemoveConvoyModel(turning.GetHandle());
    view.m_frameTime = 19.9f;
    view.Update();
    ASSERT_NE(shipOf(turning), nullptr);
    EXPECT_TRUE(shipOf(turning)->arriving);
    view.m_frameTime = 0.2f;
    view.Update();
    EXPECT_FALSE(shipOf(turning)->arriving);
    view.m_frameTime = 10;
    view.Update();
    ASSERT_NE(shipOf(turning), nullptr);
    EXPECT_FALSE(shipOf(turning)->arriving);
    EXPECT_NEAR(shipOf(turning)->out, 0.5f, 1e-4f);
    // The markers: one per ship where it lies, the player's of kind 2.
    CHarbourPicture* picture = town->GetPlaceLists().Picture();
    picture->AddOrUpdateShip(4, 4711, 5, false, false, false, false);
    view.m_frameTime = 0;
    view.Update();
    const auto markerOf = [&view](std::uint32_t handle) -> const CLightningView::SMarker* {
        for (const CLightningView::SMarker& m : view.Markers())
            if (m.id == int(handle))
                return &m;
        return nullptr;
    };
    for (const SHarbourShip& s : view.HarbourShips()) {
        const CLightningView::SMarker* m = markerOf(s.handle);
        ASSERT_NE(m, nullptr) << s.handle;
        EXPECT_EQ(m->x, int(s.x));
        EXPECT_EQ(m->y, int(s.y));
        EXPECT_EQ(m->kind, s.handle == 4711 ? 2 : 1) << s.handle;
    }
    ASSERT_NE(markerOf(lying.GetHandle().GetValue()), nullptr);
    picture->RemoveShip(4711, true);
    picture->RemoveShip(lying.GetHandle().GetValue(), true);
    view.Update();
    EXPECT_EQ(markerOf(4711), nullptr);
    EXPECT_EQ(markerOf(lying.GetHandle().GetValue()), nullptr);
    EXPECT_NE(markerOf(in.GetHandle().GetValue()), nullptr);
    view.ReleaseTown();
    EXPECT_EQ(markerOf(in.GetHandle().GetValue()), nullptr);
}

namespace {

using NTestSupport::CSceneBattle;

}  // namespace

// A storm that passes over a pirate island (its touch, as the storm's strike gives it) marks
// the island until its next daily step, and the island battle's view rains meanwhile.
TEST_F(TownView, AStormOverAPirateIslandRainsOverItsIslandBattle)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    ASSERT_NE(island, nullptr);
    auto* battle = new CSceneBattle(CBattle::ISLAND, true);
    battle->island = island->GetHandle();
    g_Battles.Add(battle);
    view.SetTown(CStadtHandle());
    ASSERT_EQ(view.m_base.Island(), island);
    view.Show(true);
    view.m_frameTime = 0;
    view.Update();
    EXPECT_FALSE(view.m_base.HasStorm());
    EXPECT_EQ(hooks.Count("rain in"), 0);
    island->OnTouch(0, 100);
    EXPECT_TRUE(view.m_base.HasStorm());
    view.Update();
    view.Update();
    EXPECT_EQ(hooks.Count("rain in"), 1);
    island->LaunchConvoy();
    EXPECT_FALSE(view.m_base.HasStorm());
    view.Update();
    EXPECT_EQ(hooks.Count("rain out"), 1);
    view.SetHooks(nullptr);
    view.ReleaseTown();
    g_Battles.Clear();
    ResetPirateIslands();
}

// Without a town the view shows the island of the first island battle (along the battles) that
// has its sea battle; a battle of another kind or without one binds nothing. A harbour battle
// at a town brings its sea battle into the view, and the harbour's own ships stay away then.
TEST_F(TownView, ThePirateIslandOfAnIslandBattleAndTheTownsHarbourBattle)
{
    CLightningView view;
    Load(view);
    CPiratesIsland* island = g_Islands.Get(g_Islands.Alloc());
    CPiratesIsland* other = g_Islands.Get(g_Islands.Alloc());
    ASSERT_TRUE(island != nullptr && other != nullptr);
    auto add = [](std::uint8_t type, bool scene, CPiratesIsland* at) {
        auto* b = new CSceneBattle(type, scene);
        if (at != nullptr)
            b->island = at->GetHandle();
        g_Battles.Add(b);
        return b;
    };
    // Neither a scene-less island battle nor a sea battle of another kind binds an island.
    add(CBattle::ISLAND, false, island);
    add(CBattle::HARBOUR, true, island);
    add(CBattle::ISLAND, true, nullptr);
    try {
        view.m_base.SetActCity(CStadtHandle());
        ADD_FAILURE() << "bound without an island battle";
    } catch (const NOrvane::CException& e) {
        EXPECT_NE(std::string(e.what()).find("CLightningBase: SetActCity cannot find HouseMap"), std::string::npos);
    }
    EXPECT_EQ(view.m_base.Island(), nullptr);
    // The battles are walked newest first: the later of two island battles is the one shown.
    CSceneBattle* first = add(CBattle::ISLAND, true, other);
    CSceneBattle* shown = add(CBattle::ISLAND, true, island);
    view.SetTown(CStadtHandle());
    EXPECT_EQ(view.m_base.Island(), island);
    EXPECT_EQ(view.m_base.Town(), nullptr);
    EXPECT_EQ(view.m_base.m_battleScene, shown->GetSeaBattle());
    EXPECT_NE(view.m_base.m_battleScene, first->GetSeaBattle());
    EXPECT_EQ(view.m_base.m_houseMap, island->AccessBauplatz());
    EXPECT_EQ(view.m_base.m_townIndex, island->GetLayoutIndex());
    EXPECT_EQ(view.m_base.m_nation, island->GetStyleNation());
    EXPECT_EQ(view.m_base.m_seatLevel, 0);
    EXPECT_EQ(view.m_base.m_specialFlag, 0);
    EXPECT_FALSE(view.m_base.HasStorm());
    EXPECT_TRUE(view.HarbourShips().empty());
    // A harbour battle at the town: its sea battle is the view's scene, and no harbour ship
    // takes a berth; a land battle there is not a scene.
    CSceneBattle* land = add(CBattle::LAND, true, nullptr);
    land->town = town->GetHandle();
    view.m_base.SetActCity(town->GetHandle());
    EXPECT_EQ(view.m_base.m_battleScene, nullptr);
    EXPECT_EQ(view.m_base.Island(), nullptr);
    CSceneBattle* harbour = add(CBattle::HARBOUR, true, nullptr);
    harbour->town = town->GetHandle();
    view.m_base.SetActCity(town->GetHandle());
    EXPECT_EQ(view.m_base.m_battleScene, harbour->GetSeaBattle());
    EXPECT_EQ(view.m_base.Town(), town);
    view.CreateHarbourShips();
    EXPECT_TRUE(view.HarbourShips().empty());
    g_Battles.Clear();
    ResetPirateIslands();
}

TEST_F(TownView, InTheHarbourBattleTheRightButtonHeldSteersThePlayersShipTowardsTheMouseAndTheBattleHearsTheView)
{
    CLightningView view;
    Load(view);
    CShipLocal* steered = NTestSupport::HarbourBattleWithOneShip(*town, CONVOY_MILITARY);
    ASSERT_NE(steered, nullptr);
    CShipLocal& ship = *steered;
    CSeaBattle& sea = *g_Battles.GetSeaBattle(g_Battles.First()->GetHandle());
    ship.state = CShipBase::STATE_STEERED;
    view.SetTown(town->GetHandle());
    ASSERT_TRUE(view.m_harbourBattle);
    // Zoomed out, so that a display pixel is two map units.
    view.m_zoom = 2;
    view.m_inverseZoom = 0.5f;
    view.ScrollTo(ship.motion.x, ship.motion.y);
    // The battle hears its sounds from where the view looks.
    EXPECT_FLOAT_EQ(sea.Bullets().Sound().CentreX(), view.m_centreX);
    EXPECT_FLOAT_EQ(sea.Bullets().Sound().CentreY(), g_ViewCamera.ViewToWorldY(view.m_centreY));
    EXPECT_FLOAT_EQ(sea.Bullets().Sound().Zoom(), 2.0f);
    // The visible area as a drawn frame leaves it.
    view.m_visLeft = view.m_centreX - 800.0f;
    view.m_visTop = view.m_centreY - 600.0f;
    const auto onScreen = [&](float x, float z) {
        return NVelLib::CPoint(int(std::lround((x - view.m_visLeft) * view.m_inverseZoom)),
                               int(std::lround((g_ViewCamera.WorldToViewY(z) - view.m_visTop) * view.m_inverseZoom)));
    };
    const auto headingTowards = [&](float dx, float dz) {
        CShipCourse expected;
        expected.SetPoint(ship.motion.x, ship.motion.y, ship.motion.x + dx, ship.motion.y + dz);
        return expected.heading;
    };
    // A move without a button held steers nothing.
    const float before = ship.course.heading;
    view.OnMouse(onScreen(ship.motion.x + 600, ship.motion.y), 255);
    EXPECT_EQ(ship.course.heading, before);
    // Held to the east, then moved to the north: the ship turns after the mouse.
    for (const auto& [dx, dz] : {std::pair{600.0f, 0.0f}, std::pair{0.0f, 600.0f}, std::pair{-400.0f, -400.0f}}) {
        view.OnMouse(onScreen(ship.motion.x + dx, ship.motion.y + dz), 2);
        EXPECT_NEAR(ship.course.heading, headingTowards(dx, dz), 0.02f) << dx << " " << dz;
        view.OnMouse(onScreen(ship.motion.x + dx, ship.motion.y + dz), 3);
    }
    // Released, the mouse steers no more.
    const float released = ship.course.heading;
    view.OnMouse(onScreen(ship.motion.x + 600, ship.motion.y), 255);
    EXPECT_EQ(ship.course.heading, released);
    g_Battles.Clear();
}

namespace {

// The bars' calls of a frame: the colours set and the rectangles filled, in order.
std::vector<std::string> BarCalls(NTestSupport::CVelHarness& h)
{
    std::vector<std::string> out;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("FillRect", 0) == 0 || c.rfind("SetColor ", 0) == 0)
            out.push_back(c.substr(0, std::min(c.find(" |"), c.find(" colour="))));
    return out;
}

std::string Colour(std::uint32_t argb)
{
    char text[24];
    std::snprintf(text, sizeof text, "SetColor %08X", argb);
    return text;
}

std::string Fill(int x, int y, int w, int h)
{
    return "FillRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h);
}

}  // namespace

// Closed gates (states 6 and 7) tell the battle the cell in front of them once a frame: one row
// down, and for a gate of state 6 one column right on an even row, for state 7 one column left on
// an odd row; open gates and other states say nothing, nor does any gate without a callback.
TEST_F(TownView, ClosedGatesGiveTheBattleTheCellInFrontOfThemEachFrame)
{
    CLightningView view;
    Load(view);
    view.m_base.m_specialFlag = 0;
    ASSERT_TRUE(view.PlaceObject(40, 60, 45, 1, 0));  // state 6, the row in front odd
    ASSERT_TRUE(view.PlaceObject(44, 61, 45, 1, 0));  // state 6, the row in front even
    ASSERT_TRUE(view.PlaceObject(50, 60, 45, 4, 0));  // state 7, the row in front odd
    ASSERT_TRUE(view.PlaceObject(54, 61, 45, 4, 0));  // state 7, the row in front even
    ASSERT_TRUE(view.PlaceObject(60, 60, 45, 2, 0));  // a gate that never closes
    std::vector<std::array<int, 3>> heard;
    view.SetGateCallback([&heard](CCodedTownObject& gate, int column, int row) {
        heard.push_back({static_cast<int>(gate.PlacementVariant()), column, row});
    });
    view.TickObjects();
    EXPECT_TRUE(heard.empty()) << "open gates say nothing";
    view.CloseGates();
    view.TickObjects();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::array<int, 3>>{{6, 40, 61}, {6, 45, 62}, {7, 49, 61}, {7, 54, 62}}));
    heard.clear();
    view.TickObjects();
    EXPECT_EQ(heard.size(), 4u) << "once every frame";
    heard.clear();
    view.SetGateCallback(nullptr);
    view.TickObjects();
    EXPECT_TRUE(heard.empty());
    view.OpenGates();
}

// The soldier's bars: his health over the first maximum (yellow for the player's, orange for the
// town's) and, for the player's only, his stamina over the second, red up to the threshold; a
// value above its maximum, or no health, shows no bar. Lengths are value x 32 / maximum.
TEST_F(TownView, SoldiersBarsShowHealthAndStaminaByTheirMaximaAndThreshold)
{
    CLightningView view;
    view.SetDisplay(800, 600);
    view.m_visLeft = 0;
    view.m_visTop = 0;
    view.m_inverseZoom = 1;
    view.SetSoldierBarMaximum(100);
    view.SetSecondBarMaximum(100);
    view.SetSecondBarThreshold(25);
    // A soldier at (200, 300): his first bar at y 253, the second at 258, both from x 184.
    const auto health = [](std::uint32_t frame, int f, std::uint32_t full) {
        std::vector<std::string> calls{Colour(frame), Fill(183, 252, 34, 4)};
        if (f < 32)
            calls.insert(calls.end(), {Colour(0xFF640000u), Fill(184 + f, 253, 32 - f, 2)});
        if (f > 0)
            calls.insert(calls.end(), {Colour(full), Fill(184, 253, f, 2)});
        return calls;
    };
    const auto stamina = [](int f, std::uint32_t full) {
        std::vector<std::string> calls{Colour(0xFF000000u), Fill(183, 257, 34, 3)};
        if (f < 32)
            calls.insert(calls.end(), {Colour(0xFF1428B4u), Fill(184 + f, 258, 32 - f, 1)});
        if (f > 0)
            calls.insert(calls.end(), {Colour(full), Fill(184, 258, f, 1)});
        return calls;
    };
    const auto both = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::uint32_t yellow = 0xFFFFDC00u, orange = 0xFFFF8000u, blue = 0xFF6496FAu, red = 0xFFC80000u;
    const struct {
        const char* label;
        std::uint8_t kind;
        std::int32_t health, stamina;
        std::vector<std::string> calls;
    } cases[] = {
        {"full health", 36, 100, -1, health(0xFF000000u, 32, yellow)},
        {"one below full", 36, 99, -1, health(0xFF000000u, 31, yellow)},
        {"above the maximum", 36, 101, -1, {}},
        {"one man", 36, 1, -1, health(0xFF000000u, 0, yellow)},
        {"dead", 36, 0, -1, {}},
        {"the town's", 38, 50, 60, health(0xFF000000u, 16, orange)},
        {"stamina at the threshold", 37, 100, 25, both(health(0xFF000000u, 32, yellow), stamina(8, red))},
        {"stamina above it", 37, 100, 26, both(health(0xFF000000u, 32, yellow), stamina(8, blue))},
        {"stamina full", 37, 100, 100, both(health(0xFF000000u, 32, yellow), stamina(32, blue))},
        {"stamina above its maximum", 37, 100, 101, health(0xFF000000u, 32, yellow)},
        {"no stamina left", 37, 100, 0, both(health(0xFF000000u, 32, yellow), stamina(0, red))},
    };
    for (const auto& c : cases) {
        view.Clear(false);
        auto* soldier =
            dynamic_cast<CSoldierCreature*>(view.AddCreature(200 << 16, 300 << 16, 0, c.kind, 0, 32, 0, nullptr));
        ASSERT_NE(soldier, nullptr) << c.label;
        soldier->SetHealth(c.health);
        soldier->m_barValue = c.stamina;
        soldier->m_hitFlash = 1;
        h.TakeCalls();
        view.DrawHealthBars();
        EXPECT_EQ(BarCalls(h), c.calls) << c.label;
    }

    // The frame is grey while the mouse is on him; the bars fade with the flash's last half second.
    view.Clear(false);
    auto* soldier = dynamic_cast<CSoldierCreature*>(view.AddCreature(200 << 16, 300 << 16, 0, 36, 0, 32, 0, nullptr));
    ASSERT_NE(soldier, nullptr);
    soldier->SetHealth(100);
    soldier->m_markerState = 1;
    soldier->m_hitFlash = 1;
    h.TakeCalls();
    view.DrawHealthBars();
    EXPECT_EQ(BarCalls(h), health(0xFF808080u, 32, yellow));
    soldier->m_markerState = 0;
    soldier->m_hitFlash = 0.25f;
    view.DrawHealthBars();
    EXPECT_EQ(BarCalls(h), health(0x80000000u, 32, 0x80FFDC00u));
    soldier->m_hitFlash = 0;
    view.DrawHealthBars();
    EXPECT_TRUE(BarCalls(h).empty()) << "no flash, no bars";
    view.Clear(false);
}

// A closed gate's strength over the gate maximum: 96 pixels at full strength, none above the
// maximum or at 0.
TEST_F(TownView, AClosedGatesBarShowsItsStrengthOverTheGateMaximum)
{
    CLightningView view;
    Load(view);
    view.m_base.m_specialFlag = 0;
    view.m_visLeft = 0;
    view.m_visTop = 0;
    view.m_inverseZoom = 1;
    ASSERT_TRUE(view.PlaceObject(40, 60, 45, 1, 0));
    view.CloseGates();
    auto* gate = dynamic_cast<CCodedTownObject*>(view.At(view.NodeAt(40, 60)->slot));
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->PlacementVariant(), 6u);
    view.SetGateBarMaximum(32);
    float tx = 0, ty = 0;
    CLightningView::TileToWorld(40, 60, tx, ty);
    const int x = static_cast<int>(tx + 34 - 17), y = static_cast<int>(ty - 110);
    const struct {
        std::uint16_t strength;
        int fill;
    } cases[] = {{32, 96}, {31, 93}, {33, -1}, {1, 3}, {0, -1}};
    for (const auto& c : cases) {
        gate->m_hitPoints = c.strength;
        h.TakeCalls();
        view.DrawHealthBars();
        const std::vector<std::string> expected =
            c.fill < 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{Colour(0xFF000000u), Fill(x - 49, y - 1, 98, 6),
                                                  Colour(0xFF640000u), Fill(x - 48, y, 96, 4),
                                                  Colour(0xFFFF8000u), Fill(x - 48, y, c.fill, 4)};
        EXPECT_EQ(BarCalls(h), expected) << c.strength;
    }
    view.OpenGates();
}
