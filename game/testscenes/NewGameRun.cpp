/*
 * Drives a whole game from the start menu to its end, one step per frame. AfterFrame is a state
 * machine over m_step: it waits for the start menu, starts a new game, waits for the main game and
 * then either plays the wanted days, saves, loads and returns to the menu, or hands each further
 * frame to LandBattleFrame. SDemoLandBattle::Start prepares convoy and town for that battle and
 * leaves its handle in m_demo, through which LandBattleFrame finds the battle again. A step that
 * waits returns false and is entered again on the next frame; true ends the run.
 */
#include "testscenes/NewGameRun.h"

#include "testscenes/SceneSupport.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "KPX.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CMainGame.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "app/Entry.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CLandBattleHud.h"
#include "screens/interfacebar/CMapPanel.h"
#include "screens/townmenu/CGameMenu.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownMap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using NTestScenes::AnswerFirstButton;
using NTestScenes::Current;
using NTestScenes::Date;
using NTestScenes::Say;

// Picks convoy and town first and returns false before it has changed either, if one is lacking.
// Only then does it dock, man and arm the convoy and set the garrison, since the battle is started
// from the convoy's handle alone.
bool SDemoLandBattle::Start()
{
    CKonvoi* k = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && k == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            k = c;
    town = CStadtHandle();
    // A gate with x 255 does not exist, so both must differ from it. With landingInside the
    // landing place must lie at x 8 and y 16 or beyond, and the gate further right at x 12 or
    // beyond: gates at 5 and 14 pass, at 5 and 11 they do not.
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr && town.IsEmpty(); t = g_Towns.GetNext(t->GetHandle()))
        if (t->GetHouseMap().gates[0].x != 255 && t->GetHouseMap().gates[1].x != 255 &&
            (!landingInside || (t->GetHouseMap().battlefield.x >= 8 && t->GetHouseMap().battlefield.y >= 16 &&
                                std::max(t->GetHouseMap().gates[0].x, t->GetHouseMap().gates[1].x) >= 12)))
            town = t->GetHandle();
    if (k == nullptr || town.IsEmpty())
        return false;
    convoy = k->GetHandle();
    // A convoy already in the town is left where it is. One from elsewhere loses its battle handle
    // before it is put there.
    if (k->Town != town) {
        k->Battle = CBattleHandle();
        k->SetTown(town);
    }
    k->SetDoneInTown();
    // The limit is raised before the men come aboard, so that 300 fit on a small convoy. Only the
    // shortfall is added: 40 men get 260 more, while a crew of 350 stays as it is.
    k->MaxCrew = std::max(k->MaxCrew, crew);
    if (k->Crew < crew)
        CConvoyCrew(*k).AddCrew(crew - k->Crew);
    CConvoyGoods(*k).AddEquipment(0, cutlasses);
    CConvoyGoods(*k).AddEquipment(1, muskets);
    g_Towns.Get(town)->SetUnemployed(garrison);
    // Questions left from the running game go first, so that those found afterwards come from the
    // battle or later.
    GetQuestionStore().Clear();
    battle = NewLandBattle(convoy);
    return !battle.IsEmpty();
}

bool CTestHook::LandBattleFrame()
{
    // Looked up anew each frame through the handle. A null pointer means that the battle is gone,
    // and every use below allows for it.
    auto* battle = static_cast<CLandBattle*>(g_Battles.GetLandBattle(m_demo.battle));
    if (GetQuestionStore().Count() != 0) {
        // The troops question stands for its dialog: the chosen musketeers go ashore with the
        // rest as swordsmen. The questions of the battle's end wait for the player's answer.
        if (battle != nullptr && GetQuestionStore().Head()->type == CLandBattle::Q_TROOPS) {
            Say("troops chosen: " + std::to_string(m_demo.musketeers) + " musketeers");
            // The battle gets the number of musketeers directly, 90 by default; the button pressed
            // afterwards deals with the question itself.
            battle->OnAnswer(m_demo.musketeers);
            AnswerFirstButton();
        } else if (battle == nullptr || battle->GetState() < 5) {
            // Questions before state 5, or without a battle, are answered at once. From state 5 on
            // nothing is pressed, and the question stays open for the player.
            AnswerFirstButton();
        }
    }
    // The count is read again because an answer above may have emptied the store. While a question
    // is still open the clock is left alone.
    if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
        g_GameFlow.Start();
    // Where the player's soldiers stand on the display, for the window test's drag.
    int left = 0, top = 0, right = 0, bottom = 0;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    // The counter stands behind the null check, so only frames with a battle count, and the report
    // comes at every 25th of them. The whole report, gates and buttons included, is left out when
    // AttackersOnScreen returns false.
    if (battle != nullptr && ++m_frames % 25 == 0 && screen != nullptr && screen->GetLandBattleView() != nullptr &&
        screen->GetLandBattleView()->AttackersOnScreen(left, top, right, bottom)) {
        Say("attackers on screen at " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
            " " + std::to_string(bottom) + ", " + std::to_string(battle->GetStepsFought()) + " steps fought");
        int x = 0, y = 0;
        // The defender is asked for from the middle of the attackers' rectangle: from 100 to 300
        // across gives x 200.
        if (screen->GetLandBattleView()->DefenderOnScreen((left + right) / 2, (top + bottom) / 2, x, y))
            Say("defender on screen at " + std::to_string(x) + " " + std::to_string(y));
        // Both gates' places: the one nearer the right of the town lies clear of the map panel.
        int x1 = 0, y1 = 0;
        if (screen->GetLandBattleView()->GateOnScreen(-100000, 0, x, y) &&
            screen->GetLandBattleView()->GateOnScreen(100000, 0, x1, y1))
            Say("gates on screen at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x1) + " " +
                std::to_string(y1));
        // Both sides start at 0, so an army that is not there is reported as no men.
        std::uint32_t men[2] = {0, 0};
        std::uint32_t gates = 0;
        for (int side = 0; side < 2; ++side)
            if (const CLandArmy* army = battle->GetArmy(side))
                men[side] = army->TotalMen();
        if (const CLandBattlefield* field = battle->GetField())
            for (const CLandGate& g : field->gates)
                gates += g.strength;
        Say("men " + std::to_string(men[0]) + " against " + std::to_string(men[1]) + ", gates " +
            std::to_string(gates));
        // Where the town map stands on the display and where on it the player's chosen soldiers
        // are, for the window test's orders from the map.
        const ITownMenu* menu = screen->GetGameMenu();
        // Menu, bar and panel may each be absent. A null is passed down the chain, and the reports
        // that need the missing part are skipped.
        const CInterfaceBar* bar = menu != nullptr ? menu->GetInterfaceBar() : nullptr;
        const CMapPanel* panel = bar != nullptr ? bar->GetMapPanel() : nullptr;
        // The land-battle display's retreat button, for the window test's way to the battle's end.
        if (const CLandBattleHud* hud = bar != nullptr ? bar->GetLandBattleHud() : nullptr)
            if (const CTabEntry* flee = hud->FindTab(CLandBattleHud::BUTTON_FLEE); flee != nullptr && flee->button) {
                NVelLib::CPoint at;
                flee->button->AbsPos(at);
                int w = 0, h = 0;
                flee->button->Size(w, h);
                Say("retreat button at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(w) +
                    " " + std::to_string(h));
            }
        const CLandBattleView* shown = screen->GetLandBattleView();
        float sx = 0, sy = 0;
        int chosen = 0;
        // A chosen slot without a soldier on display adds nothing to the sums or to the count, so
        // the mean further down is that of the soldiers found. The check for chosen above 0 guards
        // its division.
        for (const int slot : shown->SelectedSlots())
            if (const CSoldierCreature* soldier = shown->SoldierOf(0, slot)) {
                sx += static_cast<float>(soldier->PixelX());
                sy += static_cast<float>(soldier->PixelY());
                ++chosen;
            }
        if (CTownMap* map = panel != nullptr ? panel->GetTownMap() : nullptr; map != nullptr && chosen > 0) {
            NVelLib::CPoint at;
            map->AbsPos(at);
            int w = 0, h = 0;
            map->Size(w, h);
            // The mean position is scaled from town pixels to the panel and moved by the panel's
            // corner. If MAP_WIDTH were 4000, a mean x of 1000 on a panel 200 wide at x 10 would
            // give 1000 * 200 / 4000 + 10 = 60. Multiplying first keeps the precision that 200 /
            // 4000 in whole numbers would lose.
            if (w > 0 && h > 0)
                Say("town map at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(w) + " " +
                    std::to_string(h) + ", " + std::to_string(chosen) + " chosen units on it at " +
                    std::to_string(at.x +
                                   static_cast<int>(sx / static_cast<float>(chosen)) * w / CLightningView::MAP_WIDTH) +
                    " " +
                    std::to_string(at.y +
                                   static_cast<int>(sy / static_cast<float>(chosen)) * h / CLightningView::MAP_HEIGHT));
        }
    }
    // Emptying the handle makes the message appear once, though the battle stays null in all later
    // frames.
    if (battle == nullptr && !m_demo.battle.IsEmpty()) {
        Say("the land battle is over on " + Date());
        m_demo.battle = CBattleHandle();
    }
    // False in every frame: the end of the battle does not end the run, and the player can go on
    // in the window.
    return false;
}

bool CTestHook::AfterFrame()
{
    switch (m_step) {
    case EStep::WAIT_FOR_MENU:
        if (!Current("StartMenu"))
            return false;
        Say(std::string("sound driver ") +
            (GetStartMenu().Player() && GetStartMenu().Player()->IsDriverOpen() ? "open" : "not open") + ", " +
            std::to_string(GetStartMenu().RegisteredTypes()) + " drawable types registered");
        try {
            g_GameFlow.StartNewGame();
        } catch (const NOrvane::CException& e) {
            // Without a game there is nothing to wait for, so the run ends here with a failing
            // exit status.
            Say("no new game: " + e.GetText());
            SetExitFailure();
            m_step = EStep::DONE;
            return true;
        }
        Say("new game started on " + Date());
        // The next step asks which screen is current and does not rely on the switch being done
        // within this frame.
        GetVantorraManager().SwitchTo("MainGame");
        m_step = EStep::WAIT_FOR_GAME;
        return false;
    case EStep::WAIT_FOR_GAME:
        if (!Current("MainGame"))
            return false;
        Say(std::string("in the main game, tool tip ") +
            (GetMainGame().ToolTip() ? GetMainGame().ToolTip()->ClassName() + " " + GetMainGame().ToolTip()->GetName()
                                     : std::string("none")));
        if (m_landBattle) {
            GetQuestionStore().Clear();
            m_demo.landingInside = true;
            const bool started = m_demo.Start();
            Say(started ? "land battle started at town " + std::to_string(m_demo.town.GetValue())
                        : std::string("no land battle"));
            g_GameFlow.Start();
            // A battle that did not start ends the run at once, since the return value is true in
            // that case.
            m_step = started ? EStep::LAND_BATTLE : EStep::DONE;
            return !started;
        }
        g_GameFlow.SetSpeed(4);
        // The days count from this tick, taken when the main game is on screen and not when the
        // game was created.
        m_startTick = g_Welt.GetTime();
        m_step = EStep::PLAYING;
        return false;
    case EStep::PLAYING: {
        // A question stops the clock until it is answered: the first button, as a player would.
        if (GetQuestionStore().Count() != 0)
            AnswerFirstButton();
        if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
            g_GameFlow.Start();
        // Every frame in this step counts, also those in which a question holds the clock, so a
        // game that is stuck still comes to an end. It goes back through the start menu like a
        // finished run, but with a failing status.
        if (++m_frames > MAX_FRAMES) {
            Say("the days did not pass, now " + Date());
            SetExitFailure();
            GetVantorraManager().SwitchTo("StartMenu");
            m_step = EStep::WAIT_FOR_RETURN;
            return false;
        }
        // The difference is unsigned and measured from m_startTick, so the world's time need not
        // start at 0. For 3 days it must reach 3 * TICKS_PER_DAY.
        if (g_Welt.GetTime() - m_startTick < static_cast<std::uint32_t>(m_days) * CWelt::TICKS_PER_DAY)
            return false;
        Say(std::to_string(m_days) + " days played, now " + Date());
        const bool saved = g_GameFlow.SaveGame(SAVE_NAME);
        Say(saved ? "saved" : "save failed");
        // Loading is tried only after a successful save; otherwise an older save of the same name
        // could be loaded and pass for this run's.
        const bool loaded = saved && g_GameFlow.LoadGame(SAVE_NAME);
        Say(loaded ? "loaded, " + Date() : "load failed");
        // The run could not do what it was started for: its exit status says so.
        if (!loaded)
            SetExitFailure();
        GetVantorraManager().SwitchTo("StartMenu");
        m_step = EStep::WAIT_FOR_RETURN;
        return false;
    }
    case EStep::LAND_BATTLE:
        return LandBattleFrame();
    case EStep::WAIT_FOR_RETURN:
        if (!Current("StartMenu"))
            return false;
        Say("back in the start menu");
        m_step = EStep::DONE;
        return true;
    case EStep::DONE:
        return true;
    }
    return true;
}
