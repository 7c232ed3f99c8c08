// The 3D sea battle's view: its camera over the field (zoom steps, the view kept on the field),
// the mouse's fire latch, and a whole ocean battle shown through the screen's seam: the view takes
// the helm, the player's mouse steers and fires, the ships' models follow the battle, the shots,
// splashes and strikes show as effects, and the battle's end hands the screen back.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "services/CGameOptions.h"
#include "services/CTM2ExtLoader.h"
#include "services/CTM2Extension.h"
#include "support/BattleWorld.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"
#include "townview/CSeaBattleView.h"
#include "townview/CWaterSurface.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Vantorra.h"
#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace NBattleWorld;

namespace {

TEST(ShipModel, AModelNeedsItsHullFlagsAndEachMastsSailsAndSomethingToDraw)
{
    const std::string full = "node Rumpf\n  geometry R box 0 0 0 1 1 1 6B4A2E\nnode Mast_0\nnode Segel_0\nnode Mast_1\n"
                             "node Segel_1\nnode Flagge_0\nnode Flagge_1\nnode Flagge_2\n";
    const struct {
        std::string text;
        int masts;
        const char* reason;
    } cases[] = {
        {full, 2, ""},
        {full, 3, "no node Mast_2"},
        {"node Rumpf\nnode Mast_0\nnode Segel_0\nnode Flagge_0\nnode Flagge_1\nnode Flagge_2\n", 1, "nothing to draw"},
        {"node Mast_0\n  geometry R box 0 0 0 1 1 1 6B4A2E\nnode Segel_0\nnode Flagge_0\nnode Flagge_1\n"
         "node Flagge_2\n",
         1, "no node Rumpf"},
        {"node Rumpf\n  geometry R box 0 0 0 1 1 1 6B4A2E\nnode Mast_0\nnode Flagge_0\nnode Flagge_1\nnode Flagge_2\n",
         1, "no node Segel_0"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(CShipRenderer::CheckModel(c.text, c.masts, &reason), *c.reason == 0) << c.reason;
        EXPECT_EQ(reason, c.reason);
    }
}

struct SeaBattleView : ::testing::Test {
    NTestSupport::CVelHarness h;
    CSeaBattleView view{"SeaBattleView", nullptr, 0};

    void SetUp() override { view.SetScreen(800, 600, 0, 0); }
    void TearDown() override { view.Close(); }
    void Settle()
    {
        for (int i = 0; i < 20 && view.StepZoom(); ++i) {
        }
    }
};

TEST_F(SeaBattleView, ZoomStepsToItsTargetAndAStepRunningTakesNoNewTarget)
{
    view.Open();
    EXPECT_EQ(view.GetZoomLevel(), 1);
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.0f);
    view.DecZoomLevel();
    EXPECT_TRUE(view.StepZoom());
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.9f);
    // While the zoom runs, a new target is not taken.
    view.IncZoomLevel();
    EXPECT_EQ(view.GetTargetZoomLevel(), 0);
    Settle();
    EXPECT_EQ(view.GetZoomLevel(), 0);
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.5f);
    view.DecZoomLevel();
    EXPECT_EQ(view.GetTargetZoomLevel(), 0);
    for (int i = 0; i < 4; ++i) {
        view.IncZoomLevel();
        Settle();
    }
    EXPECT_EQ(view.GetZoomLevel(), 3);
    EXPECT_FLOAT_EQ(view.GetZoom(), 3.0f);
    EXPECT_FALSE(view.StepZoom());
}

// Opening the battle's scene switches the scene's first light on and sets it back to its first
// settings before the scene is committed.
TEST_F(SeaBattleView, OpeningLightsTheSceneBeforeItIsCommitted)
{
    h.TakeCalls();
    view.Open();
    std::vector<std::string> scene;
    for (const std::string& call : h.TakeCalls())
        if (call.rfind("EnableLight", 0) == 0 || call.rfind("ResetLight", 0) == 0 || call == "PrepareScene")
            scene.push_back(call);
    ASSERT_FALSE(scene.empty());
    EXPECT_EQ(std::vector<std::string>(scene.begin(), scene.begin() + std::min<std::size_t>(scene.size(), 3)),
              (std::vector<std::string>{"EnableLight 0 1", "ResetLight 0", "PrepareScene"}));
    EXPECT_TRUE(NVelLib::g_pEngineObjectFactory->IsLightOn(0));
    EXPECT_FALSE(NVelLib::g_pEngineObjectFactory->IsLightOn(1));
}

TEST_F(SeaBattleView, TheViewStaysOnTheField)
{
    view.Open();
    EXPECT_FLOAT_EQ(view.FieldWidth(), 8000.0f);
    EXPECT_NEAR(view.FieldHeight(), 8000.0f * 21.0f / 34.0f, 0.01f);
    const struct {
        float x, y, left, centreX;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 400.0f},  // past the left edge
        {400.0f, 300.0f, 0.0f, 400.0f},  // at it
        {401.0f, 300.0f, 1.0f, 401.0f},  // one past it
        {7600.0f, 300.0f, 7200.0f, 7600.0f},  // at the right edge
        {7601.0f, 300.0f, 7200.0f, 7600.0f},  // one past it
        {1.0e9f, 1.0e9f, 7200.0f, 7600.0f},
    };
    for (const auto& c : cases) {
        view.SetViewport(c.x, c.y);
        EXPECT_FLOAT_EQ(view.Left(), c.left) << c.x;
        EXPECT_FLOAT_EQ(view.GetCenterX(), c.centreX) << c.x;
        EXPECT_GE(view.Top(), 0.0f);
        EXPECT_LE(view.Top() + 600.0f, view.FieldHeight() + 0.01f);
    }
    // A view as wide as the field keeps its left edge at 0 and its right one at 8000.
    view.SetScreen(8000, 600, 0, 0);
    view.SetViewport(100.0f, 300.0f);
    EXPECT_FLOAT_EQ(view.Left(), 0.0f);
    EXPECT_FLOAT_EQ(view.Left() + 8000.0f, 8000.0f);
    // A point that is not a number keeps the camera where it was.
    view.SetScreen(800, 600, 0, 0);
    view.SetViewport(1000.0f, 1000.0f);
    view.SetViewport(std::nanf(""), 5.0f);
    EXPECT_FLOAT_EQ(view.GetCenterX(), 1000.0f);
}

TEST_F(SeaBattleView, TicksCatchUpInFortyMillisecondStepsButNeverBeyondASecond)
{
    view.Open();
    const std::uint32_t start = view.NextTick();
    view.Animate(start + 200);
    EXPECT_EQ(view.Ticks(), 5);
    view.Animate(start + 5000);
    // Four seconds behind: the tick jumps to the present instead of running 120 steps.
    EXPECT_EQ(view.Ticks(), 6);
    EXPECT_EQ(view.NextTick(), start + 5040);
}

struct SeaBattleShown : ::testing::Test, CWorld {
    NTestSupport::CVelHarness h;
    std::unique_ptr<NTestSupport::CDataFolder> data;
    std::unique_ptr<CSeaBattleView> view;
    CConvoyHandle own, pirate;
    int started = 0, ended = 0;
    std::uint8_t level = 0, property = 0;

    void SetUp() override
    {
        CWorld::SetUp();
        data = std::make_unique<NTestSupport::CDataFolder>();
        // The engine extension is loaded, as in the running game, before the battle's effects.
        (void)GetExtLoader();
        CBattleConst::Load();
        CSeaBattle::SetFactory(nullptr);
        level = g_GameInfo.level;
        property = g_GameInfo.property;
        g_GameInfo.level = 0;
        g_GameInfo.property = 0;
        g_Welt.GetRandom().Seed(91);
        g_GameFlow.GetRandom().Seed(92);
        own = Fleet(player, CONVOY_PLAYER, {9, 5}, 2)->GetHandle();
        pirate = Fleet(CHaendlerHandle(), CONVOY_PIRATE, {5, 4}, 2)->GetHandle();
        view = std::make_unique<CSeaBattleView>("SeaBattleView", nullptr, 0);
        view->SetScreen(800, 600, 0, 0);
        SeaBattleScreen().startSeaBattle = [this](CBattleHandle b) {
            ++started;
            view->SetBattle(b);
            g_Battles.GetSeaBattle(b)->SetHelmsman(false);
        };
        SeaBattleScreen().endSeaBattle = [this](CBattleHandle) {
            ++ended;
            view->Close();
        };
    }
    void TearDown() override
    {
        SeaBattleScreen() = SSeaBattleScreen();
        view.reset();
        g_GameInfo.level = level;
        g_GameInfo.property = property;
        CWorld::TearDown();
        CBattleConst::Reset();
        data.reset();
    }
    // The first of the player's ships in the battle, or null.
    static const CShipLocal* PlayersShip(CBattleHandle battle)
    {
        const CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
        for (std::uint8_t slot = 0; sea != nullptr && slot < CSeaBattle::SLOTS; ++slot)
            if (const CShipLocal* s = sea->GetLocal(slot); s != nullptr && s->IsPlayers())
                return s;
        return nullptr;
    }
    CKonvoi* Fleet(CHaendlerHandle owner, std::uint32_t type, std::initializer_list<std::uint8_t> types, int armed)
    {
        CKonvoi* k = AtSea(owner, type, 1, armed, MapPos(500, 500), *types.begin());
        for (auto t = types.begin() + 1; t != types.end(); ++t)
            k->AddShip(CreateSchiff(CStadtHandle(), owner, *t));
        Arm(*k, armed);
        for (const CSchiffHandle hs : k->Ships)
            if (CSchiff* s = hs.Resolve())
                s->SetCrewDeal(std::uint8_t(CBattleConst::Type(s->GetShipType()).guns / 2),
                               std::uint8_t(CBattleConst::Type(s->GetShipType()).crew / 2), 10);
        k->RecountCrewFromShips();
        CConvoyGoods goods(*k);
        goods.AddEquipment(2, 400);
        goods.AddEquipment(3, 100);
        k->UpdateDerived();
        return k;
    }
};

TEST_F(SeaBattleShown, TheViewTakesTheHelmShowsTheFightAndTheEndHandsTheScreenBack)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_EQ(started, 1);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    EXPECT_FALSE(sea->HasHelmsman());
    EXPECT_EQ(sea->Bullets().Events(), view.get());
    // The clock waits for the player's start.
    EXPECT_FALSE(g_GameFlow.IsRunning());
    g_GameFlow.Start();
    std::uint32_t clock = view->NextTick();
    view->Animate(clock);
    EXPECT_EQ(view->Renderer().ShipCount(), 4);
    // Frame after frame each ship flies its one flag (showing the ship again showed them all).
    view->Animate(view->NextTick());
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (NVantorra::ITransformationNode* ship = view->Renderer().ShipNode(slot); ship && ship->IsVisible()) {
            int flags = 0;
            for (int f = 0; f < CShipRenderer::FLAG_NODES; ++f) {
                const std::string name = "Flagge_" + std::to_string(f);
                NVantorra::ITransformationNode* node =
                    NVelLib::g_pEngineObjectFactory->Find(name.c_str(), NVantorra::OBJ_TRANSFORMATION, ship);
                flags += node != nullptr && node->IsVisible() ? 1 : 0;
            }
            EXPECT_EQ(flags, 1) << int(slot);
        }
    // The effects of the data set reach the engine's particles.
    bool smokeLoaded = false;
    for (const std::string& call : NVelLib::g_pEngineSpare->CallLog())
        smokeLoaded = smokeLoaded || (call.rfind("Particles::LoadEffect TM2Particle/Smoke.txt -> ", 0) == 0 &&
                                      call.substr(call.size() - 2) != " 0");
    EXPECT_TRUE(smokeLoaded);
    int mostParticles = 0;
    float wantedSail = -1.0f;
    for (int n = 0; n < 60000 && ended == 0; ++n) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnNein();
        CSeaBattle* s = g_Battles.GetSeaBattle(battle);
        const CShipBase* steered = s ? s->FindControlledShip() : nullptr;
        if (steered == nullptr || n % 25 != 0)
            continue;
        if (n == 25) {
            s->SetPlayerSails(0.5f);
            wantedSail = static_cast<const CShipLocal*>(steered)->motion.wantedSail;
        }
        // The right button held over the nearest enemy steers there; a left press fires.
        const CShipLocal* me = static_cast<const CShipLocal*>(steered);
        view->SetViewport(me->motion.x, view->WorldToViewY(me->motion.y));
        for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
            if (const CShipLocal* t = s->GetLocal(slot); t != nullptr && t->GetSideBit() != me->GetSideBit()) {
                const NVelLib::CPoint p = view->ProjectToScreen(t->motion.x, t->motion.y);
                view->OnMouse(p, 2);
                view->OnMouse(p, 3);
                break;
            }
        view->OnMouse(NVelLib::CPoint(400, 300), 0);
        view->OnMouse(NVelLib::CPoint(400, 300), 1);
        clock += 40;
        view->Animate(clock);
        if (NVantorra::IParticleSystem* particles = EngineParticles())
            mostParticles = std::max(mostParticles, particles->LiveParticles());
    }
    EXPECT_GT(mostParticles, 0);
    EXPECT_FLOAT_EQ(wantedSail, 0.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_GT(view->Shots(), 0);
    EXPECT_GT(view->Splashes() + view->Strikes(), 0);
    // Closed: the scene and its effects are gone, the battle (if still there) hears no view.
    EXPECT_EQ(CParticleEffects::Current(), nullptr);
    EXPECT_EQ(g_pWaterSurface, nullptr);
    if (CSeaBattle* s = g_Battles.GetSeaBattle(battle)) {
        EXPECT_EQ(s->Bullets().Events(), nullptr);
    }
}

// A world point through a camera's view and projection onto the 800 x 600 screen.
NVelLib::CPoint Through(const SCameraMatrix& view, const SCameraMatrix& projection, float x, float z)
{
    const float p[4] = {x, 0.0f, z, 1.0f};
    float v[4] = {}, c[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            v[j] += p[i] * view.m[i][j];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            c[j] += v[i] * projection.m[i][j];
    return NVelLib::CPoint(int(std::lround((c[0] / c[3] + 1.0f) * 400.0f)),
                           int(std::lround((1.0f - c[1] / c[3]) * 300.0f)));
}

// The firing-range ring reaches the engine's particles at its 48 places on the water: for each
// step of 7.5 degrees one point in each quarter round the centre, mirrored on both axes.
TEST_F(SeaBattleShown, TheRangeRingBurstsAtItsPlacesRoundTheCentre)
{
    NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_NE(CParticleEffects::Current(), nullptr);
    NVelLib::g_pEngineSpare->ClearCallLog();
    CParticleEffects::ShowRange(1000.0f, 2000.0f, 300.0f);
    std::vector<std::array<float, 3>> places;
    for (const std::string& call : NVelLib::g_pEngineSpare->CallLog()) {
        int effect = 0, count = 0;
        std::array<float, 3> at{};
        if (std::sscanf(call.c_str(), "Particles::Burst %d %f %f %f %d", &effect, &at[0], &at[1], &at[2], &count) == 5)
            places.push_back(at);
    }
    ASSERT_EQ(places.size(), 48u);
    for (int i = 0; i < 12; ++i) {
        const float a = 300.0f * std::sin(float(i) * 0.1308997f), b = 300.0f * std::sin(float(11 - i) * 0.1308997f);
        const float expected[4][2] = {
            {1000 + a, 2000 + b}, {1000 + a, 2000 - b}, {1000 - a, 2000 - b}, {1000 - a, 2000 + b}};
        for (int q = 0; q < 4; ++q) {
            const std::array<float, 3>& at = places[std::size_t(i * 4 + q)];
            EXPECT_NEAR(at[0], expected[q][0], 0.05f) << i << " " << q;
            EXPECT_FLOAT_EQ(at[1], 1.0f) << i << " " << q;
            EXPECT_NEAR(at[2], expected[q][1], 0.05f) << i << " " << q;
        }
    }
}

TEST_F(SeaBattleShown, TheEndScenesCameraComesFromThePictureShownDownToTheShipAndTurnsRoundIt)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_EQ(started, 1);
    const CShipLocal* ship = PlayersShip(battle);
    ASSERT_NE(ship, nullptr);
    SCameraMatrix viewM, projection;
    EXPECT_FALSE(view->CinematicCamera(0, viewM, projection));
    // An empty slot gives no move.
    view->FollowShip(CSeaBattle::SLOTS - 1, 1, 10000);
    EXPECT_FALSE(view->IsCinematic());

    const auto run = [&](std::uint8_t direction) -> NVelLib::CPoint {
        view->SetViewport(ship->motion.x + 900.0f, view->WorldToViewY(ship->motion.y) - 500.0f);
        const NVelLib::CPoint plain = view->ProjectToScreen(ship->motion.x, ship->motion.y);
        const NVelLib::CPoint plainAside = view->ProjectToScreen(ship->motion.x + 100.0f, ship->motion.y);
        const float centreX = view->GetCenterX(), centreY = view->GetCenterY();
        const std::uint32_t start = timeGetTime();
        view->FollowShip(ship->slot, direction, 10000);
        EXPECT_TRUE(view->IsCinematic());
        EXPECT_EQ(view->StartCinematic(ship, 1, 10000), 0);  // one move at a time
        // The move owns the camera: neither scrolling nor zoom steps take it.
        view->SetViewport(10.0f, 10.0f);
        EXPECT_FLOAT_EQ(view->GetCenterX(), centreX);
        EXPECT_FLOAT_EQ(view->GetCenterY(), centreY);
        const int level = view->GetTargetZoomLevel();
        view->IncZoomLevel();
        EXPECT_EQ(view->GetTargetZoomLevel(), level);
        // Its first picture is the one the player saw.
        EXPECT_TRUE(view->CinematicCamera(start, viewM, projection));
        NVelLib::CPoint p = Through(viewM, projection, ship->motion.x, ship->motion.y);
        EXPECT_NEAR(p.x, plain.x, 1);
        EXPECT_NEAR(p.y, plain.y, 1);
        p = Through(viewM, projection, ship->motion.x + 100.0f, ship->motion.y);
        EXPECT_NEAR(p.x, plainAside.x, 1);
        // At its end and after it the ship stands in the middle, seen closer and from the side:
        // a point beside it lies where it lay before three quarters of a turn.
        std::array<NVelLib::CPoint, 2> aside{};
        for (const std::uint32_t ms : {10000u, 10001u, 60000u}) {
            EXPECT_TRUE(view->CinematicCamera(start + ms, viewM, projection));
            p = Through(viewM, projection, ship->motion.x, ship->motion.y);
            EXPECT_EQ(p.x, 400) << ms;
            EXPECT_EQ(p.y, 300) << ms;
            aside[0] = Through(viewM, projection, ship->motion.x + 100.0f, ship->motion.y);
        }
        // Half way the ship is nearer the middle than at the start.
        view->CinematicCamera(start + 5000, viewM, projection);
        p = Through(viewM, projection, ship->motion.x, ship->motion.y);
        EXPECT_LT(std::hypot(p.x - 400, p.y - 300), std::hypot(plain.x - 400, plain.y - 300));
        // Closed and opened again, the next battle's camera is free.
        view->Close();
        view->SetBattle(battle);
        EXPECT_FALSE(view->IsCinematic());
        return aside[0];
    };
    const NVelLib::CPoint turnedOneWay = run(1), turnedTheOther = run(0);
    // A point 100 units east of the ship: three quarters of a turn puts it above or below the
    // middle, the two directions on opposite sides.
    EXPECT_NEAR(turnedOneWay.x, 400, 1);
    EXPECT_NEAR(turnedTheOther.x, 400, 1);
    EXPECT_NE(turnedOneWay.y > 300, turnedTheOther.y > 300);
}

// The battle's ships at their field points as screen points (a display of the field itself).
struct CFieldDisplay : ISeaBattleDisplay {
    CSeaBattle* sea = nullptr;
    CSeaBattle* SeaBattle() const override { return sea; }
    bool Ship(std::uint8_t slot, SShip& out) const override { return CSeaBattleMode::DescribeShip(sea, slot, out); }
    float Zoom() const override { return 1.0f; }
    float Scale() const override { return 1.0f; }
    bool Project(std::uint8_t slot, NVelLib::CPoint& screen) const override
    {
        const CShipLocal* ship = sea != nullptr ? sea->GetLocal(slot) : nullptr;
        if (ship == nullptr)
            return false;
        screen = NVelLib::CPoint(int(std::lround(ship->motion.x)), int(std::lround(ship->motion.y)));
        return true;
    }
    int PickSlot(NVelLib::CPoint) const override { return -1; }
    bool IsBusy() const override { return false; }
};

TEST_F(SeaBattleShown, TheShipUnderTheMouseIsTheNearestWithinHalfItsLengthAndAnEmptySlotShowsNothing)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    CFieldDisplay display;
    display.sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(display.sea, nullptr);
    CShipLocal* ship = display.sea->GetLocal(0);
    ASSERT_NE(ship, nullptr);
    // The ship alone far from the others, at a whole point; the radius at zoom z is half its
    // length over z.
    ship->motion.x = 4000.0f;
    ship->motion.y = 4000.0f;
    const float half = NShipGeometry::Length(ship->type) * 0.5f;
    const float zoom = half / 40.0f;  // a radius of 40 pixels
    ISeaBattleDisplay::SShip shown;
    ASSERT_TRUE(display.Ship(0, shown));
    EXPECT_FLOAT_EQ(shown.x, 4000.0f);
    EXPECT_FALSE(display.Ship(CSeaBattle::SLOTS - 1, shown));
    const struct {
        int dx;
        int picked;
    } cases[] = {{0, 0}, {39, 0}, {-39, 0}, {41, -1}, {-41, -1}, {200, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CSeaBattleMode::PickNearest(display, display.sea, NVelLib::CPoint(4000 + c.dx, 4000), zoom), c.picked)
            << c.dx;
    // A sunk ship is not picked.
    const std::uint8_t state = ship->state;
    ship->state = 1;
    EXPECT_EQ(CSeaBattleMode::PickNearest(display, display.sea, NVelLib::CPoint(4000, 4000), zoom), -1);
    ship->state = state;
    EXPECT_EQ(CSeaBattleMode::PickNearest(display, nullptr, NVelLib::CPoint(4000, 4000), zoom), -1);
}

// The scene a battle opens lays the coast scenery of the battle's field and the sea decoration
// from the water detail 1 up, steps the decoration with its 40 ms ticks, and lets both go when it
// closes; at detail 0 it asks for neither.
TEST_F(SeaBattleShown, TheSceneLaysTheFieldsCoastSceneryAndTheSeaDecorationAboveTheLowestDetail)
{
    CExtFeature* coast = GetExtLoader().CallFeature(7);
    auto* decoration = dynamic_cast<CSeaDecoration*>(GetExtLoader().CallFeature(10));
    ASSERT_NE(coast, nullptr);
    ASSERT_NE(decoration, nullptr);
    const std::uint8_t detail = g_GameOptions.block.waterDetail;
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    for (const std::uint8_t d : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2)}) {
        view->Close();
        coast->ClearCalls();
        decoration->ClearCalls();
        g_GameOptions.block.waterDetail = d;
        view->SetBattle(battle);
        if (d == 0) {
            EXPECT_TRUE(coast->Calls().empty());
            EXPECT_TRUE(decoration->Calls().empty());
            EXPECT_EQ(view->CoastScenery(), nullptr);
            EXPECT_EQ(view->Decoration(), nullptr);
            continue;
        }
        const std::string setup = "Setup " + std::to_string(sea->GetKindOfField()) + " -1 0 0 0 0";
        ASSERT_EQ(coast->Calls().size(), 1u) << int(d);
        EXPECT_EQ(coast->Calls().front(), setup) << int(d);
        ASSERT_EQ(decoration->Calls().size(), 1u) << int(d);
        EXPECT_EQ(decoration->Calls().front(), "Init 5 15 5") << int(d);
        EXPECT_TRUE(decoration->IsRunning());
        EXPECT_EQ(decoration->Count(1), 15);
        const int ticks = decoration->Ticks();
        view->Animate(view->NextTick() + 120);
        EXPECT_EQ(decoration->Ticks(), ticks + 3) << "one step per 40 ms tick";
        view->Close();
        EXPECT_EQ(coast->Calls().back(), "Release");
        EXPECT_EQ(decoration->Calls().back(), "Release");
        EXPECT_FALSE(decoration->IsRunning());
        EXPECT_EQ(view->Decoration(), nullptr);
    }
    g_GameOptions.block.waterDetail = detail;
}

// The end scene's first camera move makes the engine's camera-move object and starts it, the
// next move of the scene starts it again; it steps with the 40 ms ticks and goes with the scene.
TEST_F(SeaBattleShown, TheEndScenesCameraMoveObjectIsMadeByTheFirstMoveAndGoesWithTheScene)
{
    auto* move = dynamic_cast<CCameraMoveFeature*>(GetExtLoader().CallFeature(4));
    ASSERT_NE(move, nullptr);
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_EQ(started, 1);
    const CShipLocal* ship = PlayersShip(battle);
    ASSERT_NE(ship, nullptr);
    move->ClearCalls();
    EXPECT_EQ(view->CameraMove(), nullptr) << "none before the first move";
    EXPECT_EQ(view->StartCinematic(ship, 1, 1000), 1);
    EXPECT_EQ(view->CameraMove(), move);
    ASSERT_EQ(move->Calls().size(), 1u);
    EXPECT_EQ(move->Calls().back(), "Start");
    EXPECT_TRUE(move->IsRunning());
    view->Animate(view->NextTick() + 80);
    EXPECT_EQ(move->Ticks(), 2);
    view->Close();
    EXPECT_EQ(move->Calls().back(), "Release");
    EXPECT_FALSE(move->IsRunning());
    EXPECT_EQ(view->CameraMove(), nullptr);
}

TEST_F(SeaBattleShown, AViewDestroyedBeforeTheBattleLeavesNoListenerBehind)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    ASSERT_EQ(sea->Bullets().Events(), view.get());
    view.reset();
    EXPECT_EQ(sea->Bullets().Events(), nullptr);
    EXPECT_EQ(CParticleEffects::Current(), nullptr);
}

TEST_F(SeaBattleShown, AWaitingShipOfThePlayersChosenIsTheOneSteeredAndOtherChoicesChangeNothing)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    view.reset();
    NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
    CSeaBattleMode mode(nullptr);
    mode.Create(nullptr);
    ASSERT_NE(mode.View(), nullptr);
    mode.SetBattle(battle);
    CConvoyShipSelection selection;
    mode.ConnectSelection(selection);
    const auto slotOf = [sea](auto wanted) {
        for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
            if (const CShipLocal* s = sea->GetLocal(slot); s != nullptr && wanted(*s))
                return int(slot);
        return -1;
    };
    const int steered = slotOf([](const CShipLocal& s) { return s.state == CShipBase::STATE_STEERED; });
    const int waiting =
        slotOf([](const CShipLocal& s) { return s.IsPlayers() && s.state == CShipBase::STATE_WAITING; });
    const int enemy = slotOf([](const CShipLocal& s) { return !s.IsPlayers(); });
    ASSERT_GE(steered, 0);
    ASSERT_GE(waiting, 0);
    ASSERT_GE(enemy, 0);
    // An enemy chosen, or the ship already in hand, changes nobody's state.
    for (const int slot : {enemy, steered}) {
        selection.SelectShip(sea->GetLocal(std::uint8_t(slot))->ship);
        EXPECT_EQ(sea->GetLocal(std::uint8_t(steered))->state, CShipBase::STATE_STEERED) << slot;
        EXPECT_EQ(sea->GetLocal(std::uint8_t(waiting))->state, CShipBase::STATE_WAITING) << slot;
    }
    // The waiting ship chosen before the start: it is steered, the other goes back to waiting.
    selection.SelectShip(sea->GetLocal(std::uint8_t(waiting))->ship);
    EXPECT_EQ(sea->GetLocal(std::uint8_t(waiting))->state, CShipBase::STATE_STEERED);
    EXPECT_EQ(sea->GetLocal(std::uint8_t(steered))->state, CShipBase::STATE_WAITING);
    EXPECT_EQ(sea->FindControlledShip(), sea->GetShip(std::uint8_t(waiting)));
    mode.DisconnectSelection();
    mode.Destroy();
}

}  // namespace
