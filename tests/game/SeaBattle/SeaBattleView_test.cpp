// The 3D sea battle's view: its camera over the field (zoom steps, the view kept on the field),
// the mouse's fire latch, and a whole ocean battle shown through the screen's seam: the view takes
// the helm, the player's mouse steers and fires, the ships' models follow the battle, the shots,
// splashes and strikes show as effects, and the battle's end hands the screen back.
#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CTM2ExtLoader.h"
#include "app/CTM2Extension.h"
#include "support/BattleWorld.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"
#include "townview/CSeaBattleView.h"
#include "townview/CWaterSurface.h"

#include "Src/VelLibEngine.h"
#include "Vantorra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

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

}  // namespace
