// The duel's view mode: a duel asks the in-game screen to show it, the fencing view starts for it
// with the fencers' panels over it, the player's keys reach the fight, the panels follow the
// duel's values, and the duel's end brings back the view it interrupted.
#include "Fencing/CDuel.h"
#include "game/screens/ingame/SeaMapFixture.h"
#include "screens/ingame/CFencingHud.h"
#include "screens/ingame/CFencingMode.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/townmenu/CGameMenu.h"
#include "townview/CFencingView.h"

#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Simulation/Battles/CBattleArray.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/VelLibEngine.h"

#include "VantorraShadow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const PANEL = R"(CScreen FECHTKAMPFINTERFACE 0 0 300 92 hidden
  CTextBoxEx FKI_Name 10 6 240 20
  CProgressBarEx FKI_Progress_Health 10 30 240 14
  CProgressBarEx FKI_Progress_Condition 10 50 240 10
  CStatic FKI_Symbol_C 10 66 20 20
  CTextBox FKI_Crew 34 68 60 16
  CStatic FKI_Symbol_K 110 66 20 20
  CTextBox FKI_Kanonen 134 68 60 16
  CStaticEx FKI_Symbol_A 258 30 32 32 hidden
)";

struct DuelScreenMode : NSeaMapTest::CSeaMapWorld {
    CGameMenu menu;
    std::unique_ptr<CGameScreen> screen;

    void SetUp() override
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        archive.Write("scripts/FECHTKAMPFINTERFACE_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(PANEL, "panel")));
        CSeaMapWorld::SetUp();
        g_Battles.Clear();
        screen = std::make_unique<CGameScreen>();
        screen->windowActive = [] { return true; };
        screen->Init(&menu);
        SetGameScreen(screen.get());
        screen->SetViewMode(CGameScreen::SEA_MAP);
    }
    void TearDown() override
    {
        screen->Shutdown();
        SetGameScreen(nullptr);
        screen.reset();
        g_Battles.Clear();
        h.Frame();
        CSeaMapWorld::TearDown();
    }
    CFencingView* View() { return screen->GetFencingMode() ? screen->GetFencingMode()->View() : nullptr; }
};

// The stage with its light; each fencer's node holds meshes of its own (the models of the
// fencers' files are not in this archive), the player's one in a group.
struct DuelShadow : DuelScreenMode {
    void SetUp() override
    {
        archive.Write("Fechtkampf/scene.xml", "camera cameraShape3 0 1.3 -4.3 0 1.02 0 40\n"
                                              "light dirLight|directShape\n"
                                              "  key 0 -2 5 -1.5\n"
                                              "node vorne\n"
                                              "  node arm\n"
                                              "    geometry upper box 0 1 0 0.1 1.4 0.1 FF0000\n"
                                              "    geometry lower box 0 0.7 0 0.1 1 0.1 FF0000\n"
                                              "  geometry body box 0 0 0 0.4 1.6 0.3 0000FF\n"
                                              "node hinten\n"
                                              "  geometry body box 0 0 0 0.4 1.6 0.3 00FF00\n");
        DuelScreenMode::SetUp();
    }
};

}  // namespace

TEST_F(DuelScreenMode, DuelIsShownFencedWithKeysAndLeftForTheViewBefore)
{
    const CBattleHandle parent = g_Battles.Add(CBaseElement::Factories()[CBattle::OCEAN]());
    const CBattleHandle duelHandle = NewDuel(parent, 1.0f, CDuel::SCENE_SEA);
    auto* duel = static_cast<CDuel*>(g_Battles.GetBattle(duelHandle));
    ASSERT_NE(duel, nullptr);
    CFencingMode::ResetDuelsEntered();
    EXPECT_TRUE(duel->Step());  // the screen is asked to show the duel
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::DUEL);
    EXPECT_EQ(screen->GetBattle(), duelHandle);
    EXPECT_EQ(CFencingMode::DuelsEntered(), 1);
    CFencingView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsStarted());
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetDuel(), duelHandle);
    // A pirate at sea without a ship: a pirate's model before a ship's deck.
    EXPECT_EQ(view->ModelFile(1).rfind("Pirat_0", 0), 0u);
    EXPECT_EQ(view->BackgroundFile().rfind("fechtkampf/background_ship_", 0), 0u);

    // The panels: the health bar has the duel's ceiling + 1 steps and follows the duel.
    CFencingHud* mine = menu.GetFencerPanel(0);
    CFencingHud* theirs = menu.GetFencerPanel(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->HealthBar()->rangeValue, 101);
    duel->SetHealth(0, 50);
    duel->SetExhausted(1, true);
    menu.Update();
    EXPECT_EQ(mine->HealthBar()->width, 120u);
    EXPECT_FALSE(mine->IsFlashing());
    EXPECT_TRUE(theirs->IsFlashing());
    EXPECT_EQ(theirs->ConditionBar()->colour, CFencingHud::RED);
    duel->SetExhausted(1, false);
    menu.Update();
    EXPECT_FALSE(theirs->IsFlashing());
    EXPECT_EQ(theirs->ConditionBar()->colour, CFencingHud::BLUE);

    // The fight: out of the start, then the keypad's 5 attacks the middle cell; Space with
    // nothing to parry is refused.
    CFencingRules& rules = view->Rules();
    if (rules.OpponentDelay() > 5.0f)
        rules.Release();
    for (int i = 0; i < 3 && rules.Fencer(0).state != CFencingRules::S_IDLE; ++i)
        view->Advance(0.01f);
    ASSERT_EQ(rules.Fencer(0).state, CFencingRules::S_IDLE);
    rules.Fencer(1).locked = true;  // no parry, no attack of the opponent now
    EXPECT_TRUE(screen->OnKeyDown(0x35));
    EXPECT_EQ(rules.Fencer(0).state, CFencingRules::S_ATTACK);
    EXPECT_EQ(rules.Fencer(0).move, 4);
    EXPECT_EQ(duel->GetStamina(0), 1000 - rules.AttackCost());

    // The player wins: the duel hears it, and its next step brings back the sea map.
    view->SendResult(true);
    EXPECT_EQ(duel->GetState(), CDuel::RESULT_KNOWN);
    EXPECT_FALSE(duel->Step());
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::SEA_MAP);
    EXPECT_EQ(screen->GetBattle(), parent);
    EXPECT_EQ(menu.GetFencerPanel(0), nullptr);
    EXPECT_FALSE(view->IsStarted());
}

TEST_F(DuelScreenMode, ViewWithoutADuelEndsTheDuelViewItself)
{
    screen->StartDuel(CBattleHandle());
    ASSERT_EQ(screen->GetViewMode(), CGameScreen::DUEL);
    CFencingView* view = View();
    ASSERT_NE(view, nullptr);
    // No duel: a town guard of England before a ship's deck, as many duels won as six.
    EXPECT_EQ(view->ModelFile(1), "Stadtwache_EN.xml");
    EXPECT_EQ(view->BackgroundFile().rfind("fechtkampf/background_ship_", 0), 0u);
    EXPECT_EQ(view->Rules().AttackCost(), 170);
    EXPECT_FALSE(view->IsDone());
    view->SendResult(false);
    EXPECT_TRUE(view->IsDone());
    screen->Tick();
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::SEA_MAP);
}

TEST_F(DuelShadow, TheFencersCastTheirShadowUntilTheDuelEnds)
{
    auto* shadows = reinterpret_cast<VantorraShadowsFn>(NVelLib::EngineExport("VantorraShadows"));
    ASSERT_NE(shadows, nullptr);
    ASSERT_NE(shadows(), nullptr);
    const int before = shadows()->LiveShadows();
    screen->StartDuel(CBattleHandle());
    CFencingView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_TRUE(view->CastsShadow());
    // Both meshes of the group and the body of each fencer.
    EXPECT_EQ(view->ShadowMeshes(), 4);
    EXPECT_EQ(shadows()->LiveShadows(), before + 1);
    view->SendResult(false);
    screen->Tick();
    EXPECT_FALSE(view->IsStarted());
    EXPECT_FALSE(view->CastsShadow());
    EXPECT_EQ(shadows()->LiveShadows(), before);
}

TEST_F(DuelScreenMode, AStageWithoutItsLightFencesWithoutAShadow)
{
    screen->StartDuel(CBattleHandle());
    CFencingView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsStarted());
    EXPECT_FALSE(view->CastsShadow());
    // The fight is set up all the same.
    EXPECT_EQ(view->Rules().AttackCost(), 170);
    EXPECT_EQ(view->BackgroundFile().rfind("fechtkampf/background_", 0), 0u);
}
