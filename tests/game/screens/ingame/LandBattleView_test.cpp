// The land battle in the town view: the battlefield's positions on the town's cells, a soldier for
// every unit following it, the player's selection by click and drag rectangle, his right click
// sending the selected units to the place, to attack an enemy or to follow one of his own.
#include "screens/ingame/CLandBattleView.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Towns/CHouseMap.h"
#include "screens/ingame/CGameScreen.h"
#include "support/DemoGameTest.h"
#include "support/LandBattleWorld.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

TEST(LandBattleView, FieldPositionsFallOnTheTownCellsTheyStandForAndSidesHaveTheirCodes)
{
    const struct {
        int column, row;
    } cells[] = {{0, 0}, {1, 1}, {60, 60}, {60, 61}, {127, 224}, {127, 225}, {64, 113}};
    for (const auto& c : cells) {
        const SGridPos field = CHouseMap::WalkPos(c.column, c.row);
        float x = 0, y = 0;
        CLandBattleView::FieldToMap(NLand::Centre(field), x, y);
        int tx = 0, ty = 0;
        CLightningView::TileToScreen(c.column, c.row, tx, ty);
        EXPECT_FLOAT_EQ(x, static_cast<float>(tx)) << c.column << "," << c.row;
        // The odd rows stand 11 pixels below the even ones, half a pixel more than half of 21.
        EXPECT_NEAR(y, static_cast<float>(ty), 0.5f) << c.column << "," << c.row;
        // A point a little off the cell's centre still lies in the cell.
        EXPECT_EQ(NLand::CellOf(CLandBattleView::MapToField(x + 3, y - 2)), field) << c.column << "," << c.row;
    }
    EXPECT_EQ(CLandBattleView::SoldierCode(0, CLandUnit::SWORDSMEN), 36);
    EXPECT_EQ(CLandBattleView::SoldierCode(0, CLandUnit::MUSKETEERS), 37);
    EXPECT_EQ(CLandBattleView::SoldierCode(1, CLandUnit::SWORDSMEN), 38);
    EXPECT_EQ(CLandBattleView::SoldierCode(1, CLandUnit::MUSKETEERS), 39);
}

namespace {

class DemoLandBattleView : public NTestSupport::CDemoGameTest {
protected:
    NTestSupport::SLandBattleWorld world;

    void TearDown() override
    {
        for (int i = 0; i < 20000 && world.Step(); ++i) {
        }
        EXPECT_EQ(world.Battle(), nullptr);
        CDemoGameTest::TearDown();
    }
    // Steps until the field stands (the fight's first state).
    bool IntoTheFight()
    {
        for (int i = 0; i < 100 && world.Battle() != nullptr; ++i) {
            if (world.Battle()->GetState() == 3)
                return true;
            world.Step();
        }
        return false;
    }
    static std::vector<CSoldierCreature*> Soldiers(CLightningView& view, bool own)
    {
        std::vector<CSoldierCreature*> out;
        view.ForEachCreature([&](CCreature& c) {
            if (auto* s = dynamic_cast<CSoldierCreature*>(&c))
                if ((s->GetTypeCode() <= 37) == own)
                    out.push_back(s);
        });
        return out;
    }
};

}  // namespace

TEST_F(DemoLandBattleView, SoldiersFollowTheirUnitsAndThePlayerSelectsAndSendsHisOwn)
{
    g_GameFlow.StartNewGame();
    ASSERT_TRUE(world.Start({}));
    CLightningView view;
    view.m_landBattle = true;
    view.SetDisplay(800, 600);
    CGameScreen screen;
    CLandBattleView shown(screen);
    // The battle is shown unseen; the view gets its soldiers as the field stands.
    SetLandBattleView(nullptr);
    ASSERT_TRUE(IntoTheFight());
    CLandBattle& battle = *world.Battle();
    shown.AddUnits(battle);
    const auto click = [&view](NVelLib::CPoint p, bool ctrl) {
        view.SetModifiers(ctrl, false);
        view.OnMouse(p, 0);
        view.OnMouse(p, 1);
        view.SetModifiers(false, false);
    };
    int alive = 0;
    for (int side = 0; side < 2; ++side)
        for (const CLandUnit& u : battle.GetArmy(side)->units)
            alive += u.IsAlive() && u.men > 0;
    EXPECT_EQ(shown.SoldierCount(), alive);
    view.CallSoldierCallbacks();
    const std::vector<CSoldierCreature*> own = Soldiers(view, true), enemy = Soldiers(view, false);
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(enemy.empty());
    for (CSoldierCreature* s : own) {
        const auto* link = static_cast<const CLandBattleView::SLink*>(s->GetUserData());
        EXPECT_EQ(s->GetHealth(), battle.GetArmy(0)->units[std::size_t(link->slot)].men) << "the unit's men";
        EXPECT_EQ(s->m_barValue, 100) << "fresh";
        EXPECT_EQ(s->SoldierAction(), 3) << "standing";
        EXPECT_EQ(s->m_selected, 1u) << "the landing party starts selected";
    }

    // A click on a soldier of the player selects it alone; one on the town's selects nothing.
    const auto pointOf = [&](const CCreature& c) {
        return NVelLib::CPoint(static_cast<int>(static_cast<float>(c.PixelX()) - view.m_visLeft),
                               static_cast<int>(static_cast<float>(c.PixelY() - 10) - view.m_visTop));
    };
    view.CentreOn(static_cast<float>(own.front()->PixelX()), static_cast<float>(own.front()->PixelY()));
    click(pointOf(*own.front()), false);
    ASSERT_EQ(shown.SelectedSlots().size(), 1u);
    // Ctrl adds a soldier standing clear of the first one's figure.
    const auto apart = std::find_if(own.begin(), own.end(), [&](const CCreature* s) {
        return std::abs(s->PixelX() - own.front()->PixelX()) > 24 || std::abs(s->PixelY() - own.front()->PixelY()) > 42;
    });
    if (apart != own.end()) {
        view.CentreOn(static_cast<float>((*apart)->PixelX()), static_cast<float>((*apart)->PixelY()));
        click(pointOf(**apart), true);
        EXPECT_EQ(shown.SelectedSlots().size(), 2u) << "Ctrl adds";
        click(pointOf(**apart), true);
        EXPECT_EQ(shown.SelectedSlots().size(), 1u) << "Ctrl on a selected one takes it away";
        EXPECT_EQ((*apart)->m_selected, 0u);
    }
    view.CentreOn(static_cast<float>(enemy.front()->PixelX()), static_cast<float>(enemy.front()->PixelY()));
    click(pointOf(*enemy.front()), false);
    EXPECT_TRUE(shown.SelectedSlots().empty());
    EXPECT_EQ(enemy.front()->m_markerState, 2u) << "a clicked soldier is marked";
    EXPECT_GT(enemy.front()->m_hitFlash, 0.0f) << "and shows his bars";

    // The drag rectangle: below 3 map units it selects nothing, at 3 and above the player's soldiers
    // in it.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (const CSoldierCreature* s : own) {
        left = std::min(left, s->PixelX());
        right = std::max(right, s->PixelX());
        top = std::min(top, s->PixelY());
        bottom = std::max(bottom, s->PixelY());
    }
    // The soldiers standing on the first one's pixel (units pressed together at the field's edge).
    const std::size_t onFirst = static_cast<std::size_t>(std::count_if(own.begin(), own.end(), [&](const CCreature* s) {
        return std::abs(s->PixelX() - own.front()->PixelX()) <= 1 && std::abs(s->PixelY() - own.front()->PixelY()) <= 1;
    }));
    const struct {
        float x0, y0, x1, y1;
        std::size_t selected;
    } drags[] = {
        {float(left), float(top), float(left) + 2.9f, float(top) + 2.9f, 0},
        {float(own.front()->PixelX()) - 1.5f, float(own.front()->PixelY()) - 1.5f, float(own.front()->PixelX()) + 1.5f,
         float(own.front()->PixelY()) + 1.5f, onFirst},
        {float(left - 5), float(top - 5), float(right + 5), float(bottom + 5), own.size()},
    };
    for (const auto& d : drags) {
        view.ForEachCreature([](CCreature& c) { c.m_selected = 0; });
        view.m_dragX0 = d.x0;
        view.m_dragY0 = d.y0;
        view.m_dragX1 = d.x1;
        view.m_dragY1 = d.y1;
        view.SelectSoldiersInRect();
        EXPECT_EQ(shown.SelectedSlots().size(), d.selected) << d.x0 << " " << d.x1;
        for (const CSoldierCreature* s : enemy)
            EXPECT_EQ(s->m_selected, 0u);
    }

    // A right click sends every selected unit to the place, each to its place in the formation.
    const SGridPos target{std::int16_t(battle.GetField()->start.x + 12), std::int16_t(battle.GetField()->start.y)};
    float tx = 0, ty = 0;
    CLandBattleView::FieldToMap(NLand::Centre(target), tx, ty);
    view.CentreOn(tx, ty);
    const NVelLib::CPoint ground(static_cast<int>(tx - view.m_visLeft), static_cast<int>(ty - view.m_visTop));
    // The marks of the soldiers clicked above have run out (0.3 s of frames).
    for (CSoldierCreature* s : Soldiers(view, true))
        s->m_markerState = 0;
    for (CSoldierCreature* s : Soldiers(view, false))
        s->m_markerState = 0;
    view.OnMouse(ground, 2);
    view.OnMouse(ground, 3);
    for (const int slot : shown.SelectedSlots()) {
        const CLandUnit& u = battle.GetArmy(0)->units[std::size_t(slot)];
        EXPECT_EQ(u.order, CLandUnit::MOVE) << slot;
        EXPECT_LE(NLand::CellDistance(u.orderCell, target), 6) << slot;
    }
    const double before = NLand::Distance(battle.GetArmy(0)->units[0].position, NLand::Centre(target));
    for (int i = 0; i < 40; ++i)
        world.Step();
    view.CallSoldierCallbacks();
    EXPECT_LT(NLand::Distance(battle.GetArmy(0)->units[0].position, NLand::Centre(target)), before);
    float ux = 0, uy = 0;
    CLandBattleView::FieldToMap(battle.GetArmy(0)->units[0].position, ux, uy);
    bool followed = false;
    for (const CSoldierCreature* s : own)
        followed = followed || (s->PixelX() == static_cast<int>(ux) && s->PixelY() == static_cast<int>(uy));
    EXPECT_TRUE(followed) << "a soldier stands where its unit does";

    // A fallen unit's soldier falls, loses its selection and is no longer selected by a drag.
    CLandUnit& fallen = battle.GetArmy(0)->units[0];
    fallen.TakeDamage(fallen.men);
    view.CallSoldierCallbacks();
    int dead = 0;
    for (const CSoldierCreature* s : Soldiers(view, true))
        if (s->GetHealth() == 0) {
            ++dead;
            EXPECT_EQ(s->SoldierAction(), 17);
            EXPECT_EQ(s->m_selected, 0u);
        }
    EXPECT_EQ(dead, 1);
    view.m_dragX0 = float(left - 500);
    view.m_dragY0 = float(top - 500);
    view.m_dragX1 = float(right + 500);
    view.m_dragY1 = float(bottom + 500);
    view.SelectSoldiersInRect();
    EXPECT_EQ(shown.SelectedSlots().size(), own.size() - 1);
}

TEST_F(DemoLandBattleView, RightClicksOnSoldiersAttackOrFollowAndOnlyRightPressesOrder)
{
    g_GameFlow.StartNewGame();
    ASSERT_TRUE(world.Start({}));
    CLightningView view;
    view.m_landBattle = true;
    view.SetDisplay(800, 600);
    CGameScreen screen;
    CLandBattleView shown(screen);
    SetLandBattleView(nullptr);
    ASSERT_TRUE(IntoTheFight());
    CLandBattle& battle = *world.Battle();
    shown.AddUnits(battle);
    view.CallSoldierCallbacks();
    const std::vector<CSoldierCreature*> own = Soldiers(view, true), enemy = Soldiers(view, false);
    ASSERT_GE(own.size(), 2u);
    ASSERT_FALSE(enemy.empty());
    const auto slotOf = [](const CSoldierCreature* s) {
        return static_cast<const CLandBattleView::SLink*>(s->GetUserData())->slot;
    };
    const std::vector<int> party = shown.SelectedSlots();
    ASSERT_EQ(party.size(), own.size());
    CLandArmy& attackers = *battle.GetArmy(0);
    const CLandUnit& foe = battle.GetArmy(1)->units[std::size_t(slotOf(enemy.front()))];
    // Only a right press (2) or a right double click (5) orders; the other actions leave the
    // orders as they are.
    for (const int action : {0, 1, 3, 4}) {
        shown.OnOrder(enemy.front(), 0, 0, action);
        for (const int slot : party)
            EXPECT_NE(attackers.units[std::size_t(slot)].targetUnit, &foe) << action;
    }
    shown.OnOrder(enemy.front(), 0, 0, 2);
    for (const int slot : party) {
        EXPECT_EQ(attackers.units[std::size_t(slot)].order, CLandUnit::ATTACK_UNIT) << slot;
        EXPECT_EQ(attackers.units[std::size_t(slot)].targetUnit, &foe) << slot;
        EXPECT_EQ(attackers.units[std::size_t(slot)].running, 0) << "a single press walks";
    }
    // A double click on one of his own: the others follow it running, and it alone is selected.
    CSoldierCreature* leader = own.back();
    shown.OnOrder(leader, 0, 0, 5);
    for (const int slot : party) {
        const CLandUnit& u = attackers.units[std::size_t(slot)];
        if (slot == slotOf(leader))
            continue;
        EXPECT_EQ(u.order, CLandUnit::FOLLOW) << slot;
        EXPECT_EQ(u.targetUnit, &attackers.units[std::size_t(slotOf(leader))]) << slot;
        EXPECT_EQ(u.running, 1) << "fresh men run";
    }
    EXPECT_EQ(shown.SelectedSlots(), std::vector<int>{slotOf(leader)});
    // The soldier the mouse marks is the one the view's order names.
    CSoldierCreature* named = nullptr;
    int action = -1;
    view.SetOrderCallback([&](CSoldierCreature* s, int, int, int a) {
        named = s;
        action = a;
    });
    view.CentreOn(static_cast<float>(enemy.front()->PixelX()), static_cast<float>(enemy.front()->PixelY()));
    const NVelLib::CPoint on(static_cast<int>(static_cast<float>(enemy.front()->PixelX()) - view.m_visLeft),
                             static_cast<int>(static_cast<float>(enemy.front()->PixelY() - 10) - view.m_visTop));
    view.OnMouse(on, 2);
    EXPECT_EQ(action, 2);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetTypeCode(), enemy.front()->GetTypeCode());
    EXPECT_EQ(named->m_hovered, 1u);
    // Outside the view nothing is ordered.
    action = -1;
    view.OnMouse(NVelLib::CPoint(800, 10), 2);
    EXPECT_EQ(action, -1);
}

// The view's mouse handling hears its buttons first and gives the land battle's order after: a
// right release tells its click and then orders; a rectangle is told before it selects the
// soldiers in it. A receiver that deletes the view ends the handling there.
TEST_F(DemoLandBattleView, TheButtonsAreHeardBeforeTheOrderAndTheRectangleBeforeItsSelection)
{
    g_GameFlow.StartNewGame();
    ASSERT_TRUE(world.Start({}));
    auto view = std::make_unique<CLightningView>();
    view->m_landBattle = true;
    view->SetDisplay(800, 600);
    CGameScreen screen;
    CLandBattleView shown(screen);
    SetLandBattleView(nullptr);
    ASSERT_TRUE(IntoTheFight());
    shown.AddUnits(*world.Battle());
    view->CallSoldierCallbacks();
    const std::size_t party = Soldiers(*view, true).size();
    ASSERT_GT(party, 0u);
    ASSERT_EQ(shown.SelectedSlots().size(), party);

    std::vector<std::string> heard;
    view->m_sigClick.connect([&](NVelLib::CPoint, std::uint8_t f) { heard.push_back("click " + std::to_string(f)); });
    std::size_t selectedAtRect = 99;
    view->m_sigRect.connect([&](std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t) {
        heard.emplace_back("rect");
        selectedAtRect = shown.SelectedSlots().size();
    });
    view->SetOrderCallback(
        [&](CSoldierCreature*, int, int, int action) { heard.push_back("order " + std::to_string(action)); });
    view->OnMouse(NVelLib::CPoint(5, 5), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"click 2", "order 3"}));

    // The press clears the selection (it hits no soldier), the drag over the whole view selects
    // the party after the rectangle was told.
    heard.clear();
    view->OnMouse(NVelLib::CPoint(1, 1), 0);
    EXPECT_EQ(shown.SelectedSlots().size(), 0u);
    view->OnMouse(NVelLib::CPoint(400, 300), 255);
    view->OnMouse(NVelLib::CPoint(798, 598), 255);
    view->OnMouse(NVelLib::CPoint(798, 598), 1);
    EXPECT_EQ(selectedAtRect, 0u);
    EXPECT_GT(shown.SelectedSlots().size(), 0u);
    const std::vector<std::string> want{"order 0", "rect", "order 1"};
    EXPECT_EQ(heard, want);

    // A click's receiver deletes the view: no order follows and nothing of the view is used.
    heard.clear();
    view->m_sigClick.connect([&](NVelLib::CPoint, std::uint8_t) { view.reset(); });
    CLightningView* raw = view.get();
    raw->OnMouse(NVelLib::CPoint(5, 5), 3);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"click 2"}));
}
