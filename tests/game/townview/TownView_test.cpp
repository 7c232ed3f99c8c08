#include "game/townview/TownViewFixture.h"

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
