// The land-battle display on the demo data's screens over a demo land battle: the player's units
// with their men, selection by click (Ctrl adds and takes away) and by kind, the sides' figures,
// the more than ten units, a fallen unit's grave, and the display at rest once the attackers
// withdraw.
#include "screens/interfacebar/CLandBattleHud.h"

#include "Frontend2D/Drawables/CHourglas.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMessagePanel.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CBattleArray.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/DemoGameTest.h"
#include "support/LandBattleWorld.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

namespace {

class LandBattleHud : public NTestSupport::CDemoGameTest {
protected:
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    NTestSupport::SLandBattleWorld world;

    void SetUp() override
    {
        CDemoGameTest::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
    }
    void TearDown() override
    {
        for (int i = 0; i < 20000 && world.Step(); ++i) {
        }
        h.Frame();
        NVelLib::g_pStringMgr = previousStrings;
        CDemoGameTest::TearDown();
    }
    // The town view with the battle's soldiers, the screen's view of them, and the display over
    // both, its Ctrl key the test's.
    struct SShown {
        CLightningView view;
        CGameScreen screen;
        CLandBattleView shown{screen};
        CLandBattleHud hud;
        bool ctrl = false;
    };
    void Show(SShown& d)
    {
        g_GameFlow.StartNewGame();
        ASSERT_TRUE(world.Start({}));
        d.view.m_landBattle = true;
        SetLandBattleView(nullptr);
        ASSERT_TRUE(IntoTheFight());
        CLandBattle& battle = *world.Battle();
        d.shown.AddUnits(battle);
        d.view.CallSoldierCallbacks();
        d.hud.ctrlHeld = [&d] { return d.ctrl; };
        d.hud.battleView = &d.shown;
        d.hud.Create(nullptr);
        d.hud.SetBattle(battle.GetHandle());
        d.hud.Show(true);
        d.hud.Update();
    }
    bool IntoTheFight()
    {
        for (int i = 0; i < 100 && world.Battle() != nullptr; ++i) {
            if (world.Battle()->GetState() == 3)
                return true;
            world.Step();
        }
        return false;
    }
};

}  // namespace

TEST_F(LandBattleHud, ShowsTheUnitsAndSidesAndSelectsByClickCtrlAndKind)
{
    SShown d;
    ASSERT_NO_FATAL_FAILURE(Show(d));
    CLandBattle& battle = *world.Battle();
    auto& [view, screen, shown, hud, ctrl] = d;
    int units = 0;
    for (int i = 0; i < CLandBattleHud::ENTRIES; ++i) {
        const CLandUnit& u = battle.GetArmy(0)->units[std::size_t(i)];
        const bool has = u.IsAlive() && u.men > 0;
        units += has;
        ASSERT_EQ(hud.UnitOf(i) != nullptr, has) << i;
        EXPECT_EQ(hud.EntryScreen(i)->IsVisible(), has) << i;
        if (!has)
            continue;
        EXPECT_EQ(hud.HealthText(i)->Text(), FormatNumber(u.men, true)) << i;
        EXPECT_EQ(hud.KindOf(i), u.kind == CLandUnit::MUSKETEERS ? '%' : '$') << i;
        EXPECT_TRUE(hud.IsSelected(i)) << "the landing party starts selected";
    }
    ASSERT_GE(units, 2);
    std::uint32_t sabres = 0, muskets = 0, sabreMen = 0, musketMen = 0;
    ASSERT_TRUE(battle.CountUnitsForHud(1, sabres, muskets, sabreMen, musketMen));
    EXPECT_EQ(hud.SideText(1)->Text(), FormatNumber(static_cast<std::int32_t>(sabres), true)) << "town's sabres";
    EXPECT_EQ(hud.SideText(7)->Text(), FormatNumber(static_cast<std::int32_t>(musketMen), true))
        << "town's muskets' men";

    // A plain click keeps only that unit, also when it was selected; Ctrl on it takes it away,
    // Ctrl on another adds it.
    std::vector<CSoldierCreature*> heard;
    hud.UnitDeselected.connect([&heard](CSoldierCreature* s) { heard.push_back(s); });
    hud.OnUnitClicked(0, false);
    EXPECT_EQ(heard.size(), std::size_t(units)) << "every unit was let go first";
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{0});
    ctrl = true;
    hud.OnUnitClicked(1, true);
    EXPECT_EQ(shown.SelectedSlots(), (std::vector<int>{0, 1}));
    hud.OnUnitClicked(0, true);
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{1});
    EXPECT_FALSE(hud.SelectionMark(0)->IsVisible());
    // Selecting the musketeers with Ctrl held adds them to the sabre bearers selected.
    hud.DeselectUnit(-1);
    ctrl = false;
    hud.SelectUnitsOfKind('$');
    ctrl = true;
    hud.SelectUnitsOfKind('%');
    EXPECT_EQ(shown.SelectedSlots().size(), std::size_t(units));

    // A fallen unit shows its grave and loses its selection at the next update.
    CLandUnit& fallen = battle.GetArmy(0)->units[0];
    fallen.TakeDamage(fallen.men);
    view.CallSoldierCallbacks();
    hud.Update();
    EXPECT_TRUE(hud.Grave(0)->IsVisible());
    EXPECT_FALSE(hud.HealthText(0)->IsVisible());
    EXPECT_FALSE(hud.IsSelected(0));
    EXPECT_FALSE(hud.SelectionMark(0)->IsVisible());
    hud.SelectUnit(0);
    EXPECT_FALSE(hud.IsSelected(0)) << "the dead are not selected";

    hud.Destroy();
}

TEST(LandBattleHudKeys, TheDigitsNameTheTenUnitsOnTheTopRowAndTheKeypad)
{
    struct SCase {
        unsigned key;
        int entry;
    };
    const SCase cases[] = {
        {'1', 0},  {'2', 1},  {'9', 8},   {'0', 9},   {0x61, 0}, {0x69, 8},  {0x60, 9},
        {'/', -1}, {':', -1}, {0x5F, -1}, {0x6A, -1}, {'A', -1}, {0x11, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CLandBattleHud::UnitKeyEntry(c.key), c.entry) << std::hex << c.key;
}

TEST_F(LandBattleHud, TheNumberKeysSelectOneUnitOrWithCtrlToggleItAndRepeatsDoNothing)
{
    SShown d;
    ASSERT_NO_FATAL_FAILURE(Show(d));
    CLandBattle& battle = *world.Battle();
    auto& [view, screen, shown, hud, ctrl] = d;
    ASSERT_NE(hud.UnitOf(0), nullptr);
    ASSERT_NE(hud.UnitOf(1), nullptr);
    ASSERT_NE(hud.UnitOf(2), nullptr);
    CLandBattleHud& keys = hud;
    const auto press = [&keys](unsigned key, bool repeat = false) {
        NVelLib::CKeyboardEvent down(NVelLib::CEvent::EV_KEYDOWN, key, 1, repeat ? CLandBattleHud::KEY_WAS_DOWN : 0u);
        return keys.EventFilter(nullptr, &down);
    };

    // A fresh "2" keeps only the second unit, whatever was selected before.
    EXPECT_TRUE(press('2'));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{1});
    EXPECT_TRUE(hud.IsSelected(1));
    // With Ctrl "1" adds the first unit, a second Ctrl "1" takes it away again.
    ctrl = true;
    EXPECT_TRUE(press('1'));
    EXPECT_EQ(shown.SelectedSlots(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(press('1'));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{1});
    // The key held down: its repeats are taken but choose nothing.
    ctrl = false;
    EXPECT_TRUE(press('3', true));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{1});
    EXPECT_TRUE(press('3'));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{2});
    // A key of no unit is left to the others.
    EXPECT_FALSE(press('A'));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{2});

    // A fallen unit's key changes nothing, neither alone nor with Ctrl.
    CLandUnit& fallen = battle.GetArmy(0)->units[0];
    fallen.TakeDamage(fallen.men);
    view.CallSoldierCallbacks();
    hud.Update();
    ctrl = true;
    EXPECT_TRUE(press('1'));
    EXPECT_FALSE(hud.IsSelected(0));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{2});
    ctrl = false;
    EXPECT_TRUE(press(0x61));
    EXPECT_FALSE(hud.IsSelected(0));
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{2}) << "the others stay selected";

    hud.Destroy();
}

// The interface bar over a land battle: the hourglass runs to the battle's step limit and the
// seconds left show from ten down (twenty steps a second), not at eleven.
TEST_F(LandBattleHud, TheBarsHourglassCountsTheLastTenSecondsOfTheStepLimit)
{
    g_GameFlow.StartNewGame();
    ASSERT_TRUE(world.Start({}));
    ASSERT_TRUE(IntoTheFight());
    CLandBattle& battle = *world.Battle();
    CInterfaceBar bar;
    bar.Create(nullptr);
    bar.ShowMessagePanel(true);
    CMessagePanel& panel = *bar.GetMessagePanel();
    panel.SetMode(CMessagePanel::MODE_HOURGLASS);
    bar.OpenLandBattleHud(battle.GetHandle());
    CHourglas* glass = panel.Hourglass();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->Maximum(), battle.GetStepLimit());
    bar.UpdateLandBattleTimer();
    EXPECT_EQ(glass->Value(), battle.GetStepsFought());
    ASSERT_NE(panel.TimeLeftBox(), nullptr);
    EXPECT_FALSE(panel.TimeLeftBox()->IsVisible()) << "the limit is far";

    const std::uint32_t fought = battle.GetStepsFought();
    const struct {
        std::uint32_t stepsLeft;
        bool shown;
        const char16_t* text;
    } cases[] = {{220, false, u""}, {219, true, u"10"}, {200, true, u"10"}, {199, true, u"9"}, {0, true, u"0"}};
    for (const auto& c : cases) {
        glass->SetMaximum(fought + c.stepsLeft);
        bar.UpdateLandBattleTimer();
        EXPECT_EQ(panel.TimeLeftBox()->IsVisible(), c.shown) << c.stepsLeft;
        if (c.shown) {
            EXPECT_EQ(panel.TimeLeftText(), std::u16string(c.text)) << c.stepsLeft;
        }
    }
    // Another mode of the panel leaves the hourglass alone.
    glass->SetMaximum(fought + 500);
    panel.SetMode(CMessagePanel::MODE_MESSAGES);
    bar.UpdateLandBattleTimer();
    EXPECT_EQ(panel.TimeLeftText(), u"0");
    bar.CloseLandBattleHud();
    bar.Destroy();
}
