// The duel's view mode: a duel asks the in-game screen to show it, the fencing view starts for it
// with the fencers' panels over it, the player's keys reach the fight, the panels follow the
// duel's values, and the duel's end brings back the view it interrupted.
#include "Fencing/CDuel.h"
#include "Fencing/CFencingView.h"
#include "game/screens/ingame/SeaMapFixture.h"
#include "screens/ingame/CFencingMode.h"
#include "screens/ingame/CGameMenu.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CFencingHud.h"

#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Simulation/Battles/CBattleArray.h"

#include "Drawables/CTextBoxEx.h"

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
