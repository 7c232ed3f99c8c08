#include "game/townview/TownViewFixture.h"
#include "townview/CTownMap.h"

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
        const auto side = (i + 1) / 2;
        const float across = static_cast<float>(side) * CTownHarbourShips::BERTH_SPACING;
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

// The town map of a harbour battle: the battle's ship is marked where the view shows it from the
// moment the battle is shown (the fight waits for the player's start key, and no battle step
// places it yet), follows it, and leaves it out while it is gone, fled or sinking; the map's
// frame follows the view's camera.
TEST_F(TownView, TheTownMapOfAHarbourBattleMarksItsShipAndFramesWhatTheCameraShows)
{
    CLightningView view;
    Load(view);
    CShipLocal* ship = NTestSupport::HarbourBattleWithOneShip(*town, CONVOY_MILITARY);
    ASSERT_NE(ship, nullptr);
    view.SetTown(town->GetHandle());
    ASSERT_TRUE(view.m_harbourBattle);
    std::unique_ptr<CTownMap> map(static_cast<CTownMap*>(CTownMap::CreateDrawableRaw("TownMap", nullptr)));
    map->SetSize(256, 226);
    map->SetView(&view);
    map->Setup();
    ASSERT_NE(map->MarkerLayer(), nullptr);
    // The ship at view point (2000, 1000): map pixel (2000 * 256 / 4352, 1000 * 226 / 2373).
    const auto placeShip = [&](float x, float y) {
        ship->motion.x = x;
        ship->motion.y = g_ViewCamera.ViewToWorldY(y);
    };
    const auto marked = [&](int x, int y) {
        map->RepaintMarkers();
        const NVantorra::IResrcTexture* t = map->MarkerLayer();
        return t->Pixels()[std::size_t(y) * std::size_t(t->Width()) + std::size_t(x)] == 0xFFFFFFFFu;
    };
    placeShip(2000, 1000);
    ship->state = CShipBase::STATE_WAITING;
    view.PlaceBattleMarkers(true);
    EXPECT_TRUE(marked(117 + 1, 95 + 1));
    // It follows the ship.
    placeShip(3000, 500);
    view.PlaceBattleMarkers(false);
    EXPECT_FALSE(marked(117 + 1, 95 + 1));
    EXPECT_TRUE(marked(176 + 1, 47 + 1));
    // Gone (0, 1), fled (3) and sinking (5) leave it out; waiting (2), fighting, struck (6) and
    // steered show it.
    for (const auto& [state, shown] : std::vector<std::pair<std::uint8_t, bool>>{{0, false},
                                                                                 {1, false},
                                                                                 {2, true},
                                                                                 {3, false},
                                                                                 {4, true},
                                                                                 {5, false},
                                                                                 {6, true},
                                                                                 {CShipBase::STATE_FIGHTING, true},
                                                                                 {CShipBase::STATE_STEERED, true}}) {
        ship->state = state;
        view.PlaceBattleMarkers(false);
        EXPECT_EQ(marked(176 + 1, 47 + 1), shown) << int(state);
    }
    // The frame is what the camera shows (without the interface's 20 pixels at the top and 202
    // at the bottom), wherever it goes.
    for (const auto& [x, y] : {std::pair{2000.0f, 1000.0f}, std::pair{3000.0f, 1500.0f}}) {
        placeShip(x, y);
        view.ScrollTo(ship->motion.x, ship->motion.y);
        NVelLib::CPoint from, to;
        map->ViewFrame(0, 0, 256, 226, from, to);
        EXPECT_EQ(from, NVelLib::CPoint(int((x - 400) * 256 / 4352), int((y - 300 + 20) * 226 / 2373))) << x;
        EXPECT_EQ(to, NVelLib::CPoint(int((x + 400) * 256 / 4352) - 1, int((y + 300 - 202) * 226 / 2373) - 1)) << x;
    }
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
