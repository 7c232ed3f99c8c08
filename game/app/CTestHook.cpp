/*
 * Drives the running game for tests, one call after each frame: a hook waits until the game stands
 * where it needs it, then changes the game's state directly and logs what it did. CTestHook walks
 * through a whole session in steps, from the start menu to play, save and load, or to a land
 * battle. The switch hooks stage one situation apiece once their switch is on, and m_staged keeps
 * them from staging it twice. The log lines carry the handles and screen positions that a window
 * test needs to go on from there.
 */
#include "app/CTestHook.h"

#include "Simulation/Bookings.h"
#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "app/Entry.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/ingame/CTownMode.h"
#include "services/CQuestionStore.h"
#include "townview/CLightningView.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/MissionFunctions.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Src/CDrawable.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameMenu.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CLandBattleHud.h"
#include "screens/interfacebar/CMapPanel.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownMap.h"

#include "KPX.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipBase.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixed prefix marks the hooks' lines among everything else in the log.
void Say(const std::string& text)
{
    NOrvane::Log().Write(-1, ("Test hook: " + text + "\n").c_str());
}

std::string Date()
{
    // The parts are not padded with zeros: the third of May 1600 reads "1600-5-3".
    return std::to_string(g_Welt.GetYear()) + "-" + std::to_string(g_Welt.GetMonth()) + "-" +
           std::to_string(g_Welt.GetDay());
}

// A state counts only when no switch is pending. Otherwise a step that has just asked for a switch
// could act on the state that is about to be left.
bool Current(const char* state)
{
    const CVantorraManager& m = GetVantorraManager();
    return m.CurrentName() == state && !m.IsSwitchPending();
}

// A question is answered with the first button of its popup, as a player would.
void AnswerFirstButton()
{
    // The head is used without a test, so callers must make sure that the store holds a question.
    const std::uint8_t type = GetQuestionStore().Head()->type;
    const SPopup* shown = GetQuestionPopups().Recorder().Last();
    // The recorder's last popup may belong to an earlier question. Its button counts only when the
    // types match; without a match the answer stays 0, which ends in OnJa below.
    const bool known = shown && shown->type == type && !shown->buttons.empty();
    const int answer = known ? shown->buttons.front().answer : 0;
    Say("question " + std::to_string(type) + " answered with its first button" +
        (known ? " " + shown->buttons.front().text : std::string()));
    // The button's own answer number picks the handler, not its place: a first button that carries
    // answer 2 leads to OnThird.
    if (answer == 1)
        GetQuestionStore().OnNein();
    else if (answer == 2)
        GetQuestionStore().OnThird();
    else
        GetQuestionStore().OnJa();
}

}  // namespace

// Brings the player's first convoy into a suitable town, sets crew, arms and garrison to the
// demo's numbers and begins the land battle there. False means that no convoy or town was found,
// or that no battle came about; the chosen handles stay in the struct for the later frames.
bool SDemoLandBattle::Start()
{
    CKonvoi* k = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && k == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            k = c;
    // The search below runs only while the handle is empty, so a town left from an earlier start
    // would end it at once.
    town = CStadtHandle();
    // The first town that fits is taken. A gate with x 255 rules a town out; with landingInside
    // its battlefield must also lie at x 8 and y 16 or beyond, and one of the gates at x 12 or
    // beyond.
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr && town.IsEmpty(); t = g_Towns.GetNext(t->GetHandle()))
        if (t->GetHouseMap().gates[0].x != 255 && t->GetHouseMap().gates[1].x != 255 &&
            (!landingInside || (t->GetHouseMap().battlefield.x >= 8 && t->GetHouseMap().battlefield.y >= 16 &&
                                std::max(t->GetHouseMap().gates[0].x, t->GetHouseMap().gates[1].x) >= 12)))
            town = t->GetHandle();
    if (k == nullptr || town.IsEmpty())
        return false;
    convoy = k->GetHandle();
    // A convoy from elsewhere drops its battle handle before it is moved, so that it does not
    // arrive still tied to another battle.
    if (k->Town != town) {
        k->Battle = CBattleHandle();
        k->SetTown(town);
    }
    k->SetDoneInTown();
    // The limit rises before the men come aboard, so that the crew does not pass it. With crew 100
    // and 30 men on board, MaxCrew becomes at least 100 and 70 men are added; a larger crew is
    // left as it is.
    k->MaxCrew = std::max(k->MaxCrew, crew);
    if (k->Crew < crew)
        CConvoyCrew(*k).AddCrew(crew - k->Crew);
    CConvoyGoods(*k).AddEquipment(0, cutlasses);
    CConvoyGoods(*k).AddEquipment(1, muskets);
    // The defenders are given as a number of unemployed in the town.
    g_Towns.Get(town)->SetUnemployed(garrison);
    // Old questions go before the battle is made. LandBattleFrame looks only at the head of the
    // store, where a leftover would stand in front of the battle's own question.
    GetQuestionStore().Clear();
    battle = NewLandBattle(convoy);
    return !battle.IsEmpty();
}

// One frame of the land battle: answers what would hold it up, keeps the clock running and logs
// positions and strengths for the window test. It returns false in every case, so this step does
// not end the run by itself.
bool CTestHook::LandBattleFrame()
{
    // The battle is looked up by its handle in each frame and not kept as a pointer, because it
    // can end between two frames; null then means that it is gone.
    auto* battle = static_cast<CLandBattle*>(g_Battles.GetLandBattle(m_demo.battle));
    if (GetQuestionStore().Count() != 0) {
        // The troops question stands for its dialog: the chosen musketeers go ashore with the
        // rest as swordsmen. The questions of the battle's end wait for the player's answer.
        if (battle != nullptr && GetQuestionStore().Head()->type == CLandBattle::Q_TROOPS) {
            Say("troops chosen: " + std::to_string(m_demo.musketeers) + " musketeers");
            // The battle gets the number of musketeers first, and only then is the question itself
            // answered with its button.
            battle->OnAnswer(m_demo.musketeers);
            AnswerFirstButton();
        } else if (battle == nullptr || battle->GetState() < 5) {
            // Up to state 4, or without a battle, questions are answered here so that they do not
            // stop the run; from state 5 on they are left standing.
            AnswerFirstButton();
        }
    }
    // The clock is started again only with an empty store, since an open question is meant to hold
    // it.
    if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
        g_GameFlow.Start();
    // Where the player's soldiers stand on the display, for the window test's drag.
    int left = 0, top = 0, right = 0, bottom = 0;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    // The order of the tests matters: m_frames grows only while the battle exists, and every 25th
    // of those frames gets a report, provided that the view can place the attackers.
    if (battle != nullptr && ++m_frames % 25 == 0 && screen != nullptr && screen->GetLandBattleView() != nullptr &&
        screen->GetLandBattleView()->AttackersOnScreen(left, top, right, bottom)) {
        Say("attackers on screen at " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
            " " + std::to_string(bottom) + ", " + std::to_string(battle->GetStepsFought()) + " steps fought");
        int x = 0, y = 0;
        // The middle of the attackers' rectangle is the reference point: for left 100 and right
        // 300 the x handed over is 200.
        if (screen->GetLandBattleView()->DefenderOnScreen((left + right) / 2, (top + bottom) / 2, x, y))
            Say("defender on screen at " + std::to_string(x) + " " + std::to_string(y));
        // Both gates' places: the one nearer the right of the town lies clear of the map panel.
        int x1 = 0, y1 = 0;
        if (screen->GetLandBattleView()->GateOnScreen(-100000, 0, x, y) &&
            screen->GetLandBattleView()->GateOnScreen(100000, 0, x1, y1))
            Say("gates on screen at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x1) + " " +
                std::to_string(y1));
        // A side without an army, or a battle without a field, is logged as 0.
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
        const CGameMenu* menu = screen->GetGameMenu();
        const CInterfaceBar* bar = menu != nullptr ? menu->GetInterfaceBar() : nullptr;
        const CMapPanel* panel = bar != nullptr ? bar->GetMapPanel() : nullptr;
        // The land-battle display's retreat button, for the window test's way to the battle's end.
        if (const CLandBattleHud* hud = bar != nullptr ? bar->GetLandBattleHud() : nullptr)
            if (const CTabEntry* flee = hud->FindTab(CLandBattleHud::BUTTON_FLEE); flee != nullptr && flee->button) {
                NVelLib::CPoint at;
                // The button's absolute position is logged with its size, so that the test can aim
                // at the middle: at 700 with width 40 that is 720.
                flee->button->AbsPos(at);
                int w = 0, h = 0;
                flee->button->Size(w, h);
                Say("retreat button at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(w) +
                    " " + std::to_string(h));
            }
        const CLandBattleView* shown = screen->GetLandBattleView();
        float sx = 0, sy = 0;
        int chosen = 0;
        // Only slots that still have a soldier are summed and counted, so that the mean below is
        // divided by the number that went into it.
        for (const int slot : shown->SelectedSlots())
            if (const CSoldierCreature* soldier = shown->SoldierOf(0, slot)) {
                sx += static_cast<float>(soldier->PixelX());
                sy += static_cast<float>(soldier->PixelY());
                ++chosen;
            }
        // The test for chosen units also keeps the divisions below from dividing by zero.
        if (CTownMap* map = panel != nullptr ? panel->GetTownMap() : nullptr; map != nullptr && chosen > 0) {
            NVelLib::CPoint at;
            map->AbsPos(at);
            int w = 0, h = 0;
            map->Size(w, h);
            // The mean place in town pixels is scaled to the size of the drawn map. Soldiers at
            // 900, 1000 and 1100 have the mean 1000, which is logged as at.x + 1000 * w /
            // MAP_WIDTH; the height goes the same way.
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
    // Emptying the handle makes this a message that appears once: in the next frames the second
    // test fails.
    if (battle == nullptr && !m_demo.battle.IsEmpty()) {
        Say("the land battle is over on " + Date());
        m_demo.battle = CBattleHandle();
    }
    return false;
}

// Runs the session as a chain of steps, at most one step a frame. False asks for further frames;
// true says that the hook is done, and it stays true in DONE. Each SwitchTo is followed by a
// waiting step, because the new state is current only some frames later.
bool CTestHook::AfterFrame()
{
    switch (m_step) {
    case EStep::WAIT_FOR_MENU:
        if (!Current("StartMenu"))
            return false;
        // Without a player object the driver counts as not open; the run goes on either way.
        Say(std::string("sound driver ") + (g_pKPXPlayer && g_pKPXPlayer->IsDriverOpen() ? "open" : "not open") + ", " +
            std::to_string(GetStartMenu().RegisteredTypes()) + " drawable types registered");
        try {
            // Without a new game nothing further can be tested, so an exception marks the run as
            // failed and ends it at once.
            g_GameFlow.StartNewGame();
        } catch (const NOrvane::CException& e) {
            Say("no new game: " + e.GetText());
            SetExitFailure();
            m_step = EStep::DONE;
            return true;
        }
        Say("new game started on " + Date());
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
            // Questions of the fresh game are dropped here, and again in Start, so that none
            // stands before the troops question.
            GetQuestionStore().Clear();
            m_demo.landingInside = true;
            const bool started = m_demo.Start();
            Say(started ? "land battle started at town " + std::to_string(m_demo.town.GetValue())
                        : std::string("no land battle"));
            g_GameFlow.Start();
            m_step = started ? EStep::LAND_BATTLE : EStep::DONE;
            // Without a battle the hook is finished in this very frame; otherwise LandBattleFrame
            // takes over from the next one.
            return !started;
        }
        g_GameFlow.SetSpeed(4);
        // The days are counted from this tick, so it has to be taken before the step changes to
        // PLAYING.
        m_startTick = g_Welt.GetTime();
        m_step = EStep::PLAYING;
        return false;
    case EStep::PLAYING: {
        // A question stops the clock until it is answered: the first button, as a player would.
        if (GetQuestionStore().Count() != 0)
            AnswerFirstButton();
        if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
            g_GameFlow.Start();
        // The limit catches a clock that does not get on. The run is then marked as failed, yet
        // still goes back through the start menu, so that it ends the usual way.
        if (++m_frames > MAX_FRAMES) {
            Say("the days did not pass, now " + Date());
            SetExitFailure();
            GetVantorraManager().SwitchTo("StartMenu");
            m_step = EStep::WAIT_FOR_RETURN;
            return false;
        }
        // Compares elapsed ticks, not dates: with m_days 3 it waits for 3 * TICKS_PER_DAY ticks.
        // Since the test is "less than", a fast clock may overshoot the mark without harm.
        if (g_Welt.GetTime() - m_startTick < static_cast<std::uint32_t>(m_days) * CWelt::TICKS_PER_DAY)
            return false;
        Say(std::to_string(m_days) + " days played, now " + Date());
        const bool saved = g_GameFlow.SaveGame(SAVE_NAME);
        Say(saved ? "saved" : "save failed");
        // Loading is tried only after a good save, so loaded is true only when both worked and the
        // one test below covers both failures. Without a save the log shows "save failed" and then
        // "load failed".
        const bool loaded = saved && g_GameFlow.LoadGame(SAVE_NAME);
        Say(loaded ? "loaded, " + Date() : "load failed");
        // The run could not do what it was started for: its exit status says so.
        if (!loaded)
            SetExitFailure();
        // The way back is the same after success and failure; only the exit status differs.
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

namespace {

// Whether the main game's sea map has stood for the frames given, with the clock running and no
// question open (the count of such frames in a row kept in frames).
bool SeaMapStood(int& frames, int needed)
{
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr;
    // One unready frame sets the count back: ready, ready, open question, ready counts 1, 2, 0, 1.
    // Once reached, the result stays true in each ready frame that follows, so callers need their
    // own mark against staging twice.
    frames = ready ? frames + 1 : 0;
    return frames >= needed;
}

// The player's first convoy with a ship, and a nation's new warships in the town it lies in (null
// when it lies in none).
CKonvoi* NewWarshipsBeside(CKonvoi*& own)
{
    // The caller's pointer is cleared first, so that it is null when no convoy fits. It can be set
    // while the result is null, so callers test both.
    own = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && own == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER && c->Ships[0].Resolve() != nullptr)
            own = c;
    // An exception while the warships are made counts like a convoy outside a town: null goes
    // back, and the caller logs that the ships are missing.
    try {
        if (own != nullptr && CStadtHandle(own->Town).Resolve() != nullptr)
            return CConvoyCreate::NewKonvoiMilitary(CStadtHandle(own->Town));
    } catch (const NOrvane::CException&) {
    }
    return nullptr;
}

// The ship's name, crew and cannons, for the log.
std::string ShipLine(const CSchiff& ship)
{
    return std::to_string(ship.GetHandle().GetValue()) + " with " + std::to_string(ship.GetSailors()) +
           " sailors and " + std::to_string(ship.GetGuns()) + " cannons";
}

}  // namespace

// The common gate of the switch hooks: switched on, not staged yet, and the main game current with
// no switch pending. Setting m_staged therefore ends a hook's work for good.
bool CSwitchTestHook::Armed() const
{
    return m_on && !m_staged && Current("MainGame");
}

bool CSwitchTestHook::SeaMapReady()
{
    // Each call counts one frame, so a hook must call this at most once a frame. The callers test
    // Armed() first, so that frames outside the main game are not counted.
    return SeaMapStood(m_readyFrames, READY_FRAMES);
}

// Stages a boarding between the player's first convoy and new warships in its town, then puts the
// question that offers the sword fight.
void CDuelTestHook::AfterFrame()
{
    if (!Armed())
        return;
    // The sea map must have stood a while, with the clock running and no question open.
    if (!SeaMapReady())
        return;
    // Marked before anything is tried: a failure below is logged once and not tried again in each
    // later frame.
    m_staged = true;
    CKonvoi* own = nullptr;
    CKonvoi* warships = NewWarshipsBeside(own);
    if (own == nullptr || warships == nullptr || warships->Ships[0].Resolve() == nullptr) {
        Say("no ships for the duel");
        return;
    }
    // The player's convoy boards the warships: a sea battle of theirs with the ships grappled, so
    // that the duel takes them as the two fencers' ships and the battle's end tells the outcome.
    // The player's ship carries cannons, so that it goes into the battle as a battle ship.
    constexpr std::int16_t CANNONS = 8;
    // Only the missing cannons are added: with 3 aboard 5 more come, with 8 or more none.
    if (own->Arms[5] < CANNONS)
        CConvoyGoods(*own).AddEquipment(5, std::int16_t(CANNONS - own->Arms[5]));
    CBattleHandle battle;
    try {
        battle = NewBoardingBattle(own->GetHandle(), warships->GetHandle());
    } catch (const NOrvane::CException& e) {
        Say("no boarding: " + e.GetText());
        return;
    }
    const CBattle* boarding = g_Battles.GetBattle(battle);
    // A missing battle or sea battle needs no message of its own: the loop below then does not
    // run, both ships stay null, and the test after it ends the attempt.
    const CSeaBattle* sea = boarding != nullptr ? boarding->GetSeaBattle() : nullptr;
    const CSchiff* ships[2] = {nullptr, nullptr};
    std::uint32_t crews[2] = {0, 0};
    // Only ships in state 11 count as grappled. Crews add up over all such ships of a side, while
    // ships[side] keeps the last one found.
    for (std::uint8_t slot = 0; sea != nullptr && slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipBase* placed = sea->GetShip(slot); placed != nullptr && placed->GetState() == 11)
            if (const CSchiff* ship = placed->GetShipHandle().Resolve()) {
                // Whatever the player does not own goes to side 1.
                const int side = ship->GetOwner() == GetPlayerHandle() ? 0 : 1;
                ships[side] = ship;
                crews[side] += placed->crew;
            }
    if (ships[0] == nullptr || ships[1] == nullptr) {
        Say("no boarding: the ships are not grappled");
        return;
    }
    Say("boarding: the player's ship " + ShipLine(*ships[0]) + " against the warship " + ShipLine(*ships[1]));
    // The boarding's crews plus one each.
    GetQuestionStore().Add(36, CCaptainHandle().GetValue(), battle.GetValue(), ((crews[0] + 1) << 16) | (crews[1] + 1));
    Say("a boarding offers a sword fight");
}

// Works in two stages with a mark for each: ships are put in the harbour when the town view is
// seen, and the new town and its find follow once the sea map has stood long enough. The second
// stage does not wait for the first.
void CSeaMapTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    if (!m_harbourStaged && screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN) {
        m_harbourStaged = true;
        const CStadtHandle town = screen->GetTown();
        // The ships are made without a town and only then added to the one on display, one of type
        // 2 and one of type 3.
        for (std::uint8_t type : {std::uint8_t(2), std::uint8_t(3)})
            if (CSchiff* ship = CreateSchiff(CStadtHandle(), GetPlayerHandle(), type).Resolve())
                ship->AddToTown(town);
        Say("two ships of the player lie in the harbour of town " + std::to_string(town.GetValue()));
    }
    // Counts for itself instead of calling SeaMapReady(), because the sea map object must exist as
    // well: it is used below without another test.
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr && screen->GetSeaMap() != nullptr;
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (m_readyFrames < READY_FRAMES)
        return;
    m_staged = true;
    CHaendler* player = GetPlayerHandle().Resolve();
    // Tested before begin() is dereferenced below.
    if (player == nullptr || player->GetConvoys().IsEmpty()) {
        Say("no convoy of the player for the sea map's finds");
        return;
    }
    screen->GetSelection()->SelectConvoy(CConvoyHandle(*player->GetConvoys().begin()));
    CStadtHandle town;
    // Goes through nations 0 to 3 and their new-town slots 0 to 3. A free slot where founding
    // fails leaves the handle empty, so the search goes on with the next one.
    for (std::uint8_t n = 0; n < 4 && town.IsEmpty(); ++n)
        if (const CNation* nation = g_Welt.GetNation(n))
            for (unsigned k = 0; k < 4 && town.IsEmpty(); ++k)
                if (nation->GetNewTownSlot(k) != CNation::kNoSlot)
                    town = FoundTown(nation->GetNewTownSlot(k), n);
    const CStadt* t = town.Resolve();
    if (t == nullptr) {
        Say("no site for a new town");
        return;
    }
    // The new town's marker shows its status: a gold find, a good it lacks and settlers missing.
    if (CStadt* founded = town.Resolve()) {
        founded->SetFlags(TOWN_GOLD);
        founded->SetWarningFlags(WARN_SETTLERS_MISSING);
        founded->SetWatchedGood(3);
        // The flags are set directly on the town, so the signal is sent by hand to tell its
        // listeners of the change.
        TownChangedSignal.emit(founded->GetHandle());
    }
    const MapPos at = t->GetPosition();
    // The find on open water a little way off the town.
    const CNavData* nav = CNavData::Get();
    CSeaMarker* find = nullptr;
    // Tries eight directions at distances 60, 80 and so on up to 300. For a town at 500, 400 the
    // first points are 560, 400 and 440, 400. The break leaves only the inner loop; the outer one
    // stops because find is set.
    for (int r = 60; r <= 300 && find == nullptr; r += 20)
        for (const MapPos d : {MapPos(r, 0), MapPos(-r, 0), MapPos(0, r), MapPos(0, -r), MapPos(r, r), MapPos(-r, r),
                               MapPos(r, -r), MapPos(-r, -r)}) {
            const MapPos p(at.x + d.x, at.y + d.y);
            // Points at or beyond the map's left and top edges are dropped before the water test,
            // and without navigation data no point passes.
            if (p.x > 0 && p.y > 0 && nav != nullptr && nav->IsWater(p)) {
                find = CSeaMarker::CreateHideout(CSeaMarker::KIND_BONUS_SHIP, std::int16_t(p.x), std::int16_t(p.y),
                                                 g_Welt.GetTime() + 0x100000);
                break;
            }
        }
    // The town is centred even when no find could be placed; the log tells which of the two
    // happened.
    screen->GetSeaMap()->CenterOn(at.x, at.y);
    Say("a new town " + std::to_string(town.GetValue()) + " at " + std::to_string(at.x) + " " + std::to_string(at.y) +
        (find != nullptr ? ", a find " + std::to_string(find->GetHandle().GetValue()) : std::string(", no find")));
}

// Puts a goods popup in a mission's name, so that the mission's script receives the answer.
void CGoodsPopupTestHook::AfterFrame()
{
    if (!Armed())
        return;
    if (!SeaMapReady())
        return;
    m_staged = true;
    // A demo mission that answers popups (not every demo mission has the popup's callbacks).
    const CMission* mission = GetMissionHandler().GetFirst();
    // The search is by script name, and the loop ends with null when no such mission runs.
    while (mission != nullptr && mission->GetScriptName() != "DemoHarbourWatch")
        mission = GetMissionHandler().GetNext(mission);
    if (mission == nullptr) {
        Say("no mission for the goods popup");
        return;
    }
    // The two lists belong together by index: 40 of good 3, 5 of good 7 and 12 of good 12. They
    // are packed into the two numbers that question 23 carries.
    const int goods[3] = {3, 7, 12};
    const int amounts[3] = {40, 5, 12};
    std::uint32_t first = 0, second = 0;
    PackGoodsPopup(goods, amounts, first, second);
    GetQuestionStore().Add(23, mission->GetHandle().GetValue(), first, second);
    Say("mission " + std::to_string(mission->GetHandle().GetValue()) + " asks with goods 3 7 12");
}

void CRankRiseTestHook::AfterFrame()
{
    // SeaMapReady() is reached only when the hook is armed, so the count of ready frames does not
    // grow earlier.
    if (!Armed() || !SeaMapReady())
        return;
    m_staged = true;
    CHaendler* player = GetPlayerHandle().Resolve();
    // A player at rank 16 or above is left alone; below that the rank goes up by exactly one, 15
    // to 16 at the most.
    if (player == nullptr || player->GetRank() >= 16) {
        Say("no rank to rise to");
        return;
    }
    player->SetRank(player->GetRank() + 1u);
    Say("the player rises to rank " + std::to_string(player->GetRank()));
}

namespace {

// The first of the player's convoys for which the test finds what it stages.
template <class Found>
CKonvoi* FirstPlayerConvoyWith(Found found)
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return nullptr;
    // Handles that no longer resolve are skipped before the test runs, so found always gets an
    // existing convoy.
    for (const CObjectHandle h : player->GetConvoys())
        if (CKonvoi* convoy = CConvoyHandle(h).Resolve(); convoy != nullptr && found(*convoy))
            return convoy;
    return nullptr;
}

}  // namespace

// Gives the town where the first suitable player's convoy lies and marks the hook as staged in the
// same call. The caller must do its work at once, because the next call returns null.
CStadt* CSwitchTestHook::StageInPlayerConvoysTown()
{
    if (!Armed())
        return nullptr;
    const CKonvoi* convoy =
        FirstPlayerConvoyWith([](const CKonvoi& k) { return CStadtHandle(k.Town).Resolve() != nullptr; });
    CStadt* town = convoy != nullptr ? CStadtHandle(convoy->Town).Resolve() : nullptr;
    // Unlike the hooks that mark themselves first, this one stays armed while every convoy is at
    // sea and looks again in the next frame.
    m_staged = town != nullptr;
    return town;
}

void CDamagedShipTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CKonvoi* convoy =
        FirstPlayerConvoyWith([](const CKonvoi& k) { return k.ShipCount > 0 && k.Ships[0].Resolve() != nullptr; });
    // Without a convoy whose first ship exists, nothing is marked, and the next frame tries again.
    if (convoy == nullptr)
        return;
    CSchiff* ship = convoy->Ships[0].Resolve();
    m_staged = true;
    // Multiplied before dividing, since 60 / 100 in whole numbers would be 0. A full hull of 250
    // becomes 150.
    ship->SetHull(ship->GetMaxHull() * 60 / 100);
    // The convoy's condition follows its ships' hulls, as after a fight.
    std::int64_t hull = 0, most = 0;
    // The condition is the sum of hulls as a percentage of the sum of full hulls: two ships of
    // 100, one of them at 60, give 160 * 100 / 200 = 80. Ships that do not resolve count on
    // neither side.
    for (std::uint8_t i = 0; i < convoy->ShipCount; ++i)
        if (const CSchiff* s = convoy->Ships[i].Resolve()) {
            hull += s->GetHull();
            most += s->GetMaxHull();
        }
    // No hull at all gives 0 instead of a division by zero, and the cap at 255 keeps the value
    // within its byte.
    convoy->Condition = most == 0 ? 0 : std::uint8_t(std::min<std::int64_t>(hull * 100 / most, 255));
    Say("ship " + std::to_string(ship->GetHandle().GetValue()) + " damaged to hull " + std::to_string(ship->GetHull()) +
        " of " + std::to_string(ship->GetMaxHull()) + ", convoy condition " + std::to_string(convoy->Condition));
}

void CBuildingStockTestHook::AfterFrame()
{
    CStadt* town = StageInPlayerConvoysTown();
    if (town == nullptr)
        return;
    for (const std::uint8_t good : {std::uint8_t(2), std::uint8_t(3)}) {
        const std::int32_t held = town->GetGoods().GetBarrels(good);
        // Tops the stock up to 40 barrels and takes nothing away: 25 held get 15 more, while 60
        // stay 60.
        if (held < 40)
            town->AlterGoodsAmount(good, std::int16_t(40 - held));
    }
    Say("town " + std::to_string(town->GetHandle().GetValue()) + " holds wood " +
        std::to_string(town->GetGoods().GetBarrels(2)) + " and bricks " +
        std::to_string(town->GetGoods().GetBarrels(3)));
}

// Raids the town where the player's convoy lies: its stock is destroyed, then event 3 is
// scheduled, and the alert state is logged after both.
void CRaidTestHook::AfterFrame()
{
    CStadt* town = StageInPlayerConvoysTown();
    if (town == nullptr)
        return;
    // Raid action 3: the stock destroyed.
    town->DestroyStock();
    town->ScheduleEventOnce(3);
    Say("town " + std::to_string(town->GetHandle().GetValue()) + " raided, alert state " +
        std::to_string(town->GetAlertState()));
}

// Files a letter while time runs in fast forward and the logbook is open, so that the open window
// meets a letter that was not there when it was opened.
void CLetterTestHook::AfterFrame()
{
    if (!Armed() || !g_GameFlow.IsFastForward())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    const CGameMenu* menu = screen != nullptr ? screen->GetGameMenu() : nullptr;
    CHaendler* player = GetPlayerHandle().Resolve();
    if (menu == nullptr || player == nullptr || !menu->IsWindowOpen(CGameMenu::LOGBOOK))
        return;
    for (const CObjectHandle h : player->GetConvoys()) {
        const CKonvoi* convoy = CConvoyHandle(h).Resolve();
        if (convoy == nullptr)
            continue;
        // A convoy at sea falls back on its base town. When that does not exist either, the next
        // convoy is tried, and without any town the hook stays armed.
        const CStadtHandle town = g_Towns.Get(convoy->Town) != nullptr ? convoy->Town : convoy->BaseTown;
        if (g_Towns.Get(town) == nullptr)
            continue;
        m_staged = true;
        // The letters are noted before filing, because FileLetter is not asked which one it made:
        // whatever is in the list afterwards and not in this one is new.
        std::vector<std::uint32_t> before;
        for (const CObjectHandle l : player->GetLetters())
            before.push_back(l.GetValue());
        CLetterTownFull::CreateData letter;
        letter.town = town;
        FileLetter(&letter);
        for (const CObjectHandle l : player->GetLetters())
            if (std::find(before.begin(), before.end(), l.GetValue()) == before.end())
                Say("letter " + std::to_string(l.GetValue()) + " of town " + std::to_string(town.GetValue()) +
                    " filed for the player");
        return;
    }
}

// Goes through three phases over many frames: discover every town, wait until the political map is
// open, and change one town's nation only after it has been closed again.
void CTownChangeTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    CGameMenu* menu = screen != nullptr ? screen->GetGameMenu() : nullptr;
    if (menu == nullptr)
        return;
    if (!m_discovered) {
        // Done once and before the map is opened, so that the map already shows all towns then.
        m_discovered = true;
        for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
            town->Discover();
        Say("every town discovered");
    }
    if (menu->IsWindowOpen(CGameMenu::POLITICAL_MAP)) {
        // Remembers that the map was seen. While it stays open the hook returns here, so the
        // change falls into the first frame with the map closed.
        m_mapSeen = true;
        return;
    }
    if (!m_mapSeen)
        return;
    m_staged = true;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        // Leaves out governor seats, nations above 3 and towns that are not known or belong to the
        // player. The mask test demands TOWN_KNOWN set and TOWN_PLAYER_TOWN clear in one
        // comparison.
        if (town->IsGovernorSeat() || (town->GetFlags() & (TOWN_PLAYER_TOWN | TOWN_KNOWN)) != TOWN_KNOWN ||
            town->GetNation() > 3)
            continue;
        // The next nation in the circle of four: 1 becomes 2, and 3 becomes 0, so the town always
        // ends up with a different nation.
        const std::uint8_t from = town->GetNation(), to = std::uint8_t((from + 1) % 4);
        town->AddToNation(to, false);
        // Called after the nation is set, so that whoever is told finds the new one. Only the
        // first town that fits is changed.
        town->NotifyChanged();
        Say("town " + std::to_string(town->GetHandle().GetValue()) + " goes from nation " + std::to_string(from) +
            " to nation " + std::to_string(to));
        return;
    }
    Say("no town to change hands");
}

namespace {

// What the convoy holds of the goods the staged battle's warships carry.
std::string GoodsLine(const CKonvoi& k)
{
    // The same three goods that CBattleDialogsTestHook loads onto the warships; a change there
    // needs one here, or the lines before and after the loot no longer show the difference.
    return "convoy " + std::to_string(k.GetHandle().GetValue()) + " holds goods 2 " + std::to_string(k.Goods[2]) +
           ", 6 " + std::to_string(k.Goods[6]) + ", 11 " + std::to_string(k.Goods[11]);
}

// The staged battle of the battle dialogs' switch: it asks its four questions in turn and ends
// after the last answer, leaving both convoys as they are.
class CStagedBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return CBattle::AUTO; }
    // Step 4 is not the end yet: OnAnswer jumps to 5 after the last answer, and only that counts
    // as finished.
    bool IsFinished() const override { return m_step > STEPS; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override
    {
        if (IsFinished()) {
            // The battle takes itself out of the array here, so nothing of the object may be used
            // after this call.
            g_Battles.RemoveIfFinished(GetHandle());
            return false;
        }
        return true;
    }
    // Moves the battle on by one question. The steps run 0, 1, 2, 3 with a new question after each
    // of the first three answers, and the fourth answer leads over 4 to 5, the finished state.
    void OnAnswer(std::int32_t answer) override
    {
        // Logged before the step is raised, as m_questions[m_step] still has to name the question
        // that was answered.
        Say("staged battle: answer " + std::to_string(answer) + " to question " + std::to_string(m_questions[m_step]));
        ++m_step;
        // The third answer belongs to question 1, the loot, so the goods logged here are those
        // after it.
        if (m_step == 3) {
            if (CKonvoi* own = convoys[1].Resolve()) {
                Say("staged battle: after the loot " + GoodsLine(*own));
                // The convoy arms its sailors for a storm on its town: more arms than men, so the
                // troops dialog leaves the split to the player.
                CConvoyGoods goods(*own);
                // With 50 sailors, 50 cutlasses and 50 muskets are added, 100 arms for 50 men.
                goods.AddEquipment(0, static_cast<std::int16_t>(own->Crew));
                goods.AddEquipment(1, static_cast<std::int16_t>(own->Crew));
                Say("staged battle: convoy has " + std::to_string(own->Crew) + " sailors, " +
                    std::to_string(goods.GetEquipment(0)) + " cutlasses and " + std::to_string(goods.GetEquipment(1)) +
                    " muskets");
            }
        }
        // Both convoys let go of the battle before it counts as finished, so that neither keeps
        // the handle of a battle that Step() then removes.
        if (m_step == STEPS)
            for (const CConvoyHandle h : convoys)
                if (CKonvoi* k = h.Resolve())
                    k->Battle = CBattleHandle();
        if (m_step < STEPS)
            Ask();
        else
            m_step = STEPS + 1;
    }
    void Ask()
    {
        // The columns follow the order of m_questions. The handles of the battle and of both
        // convoys go into the question, so all three must be set before the first call.
        const std::uint32_t p1[STEPS] = {1, 0, convoys[1].GetValue(), convoys[1].GetValue()};
        const std::uint32_t p2[STEPS] = {0, 0xffffffffu, convoys[0].GetValue(), 0xffffffffu};
        GetQuestionStore().Add(m_questions[m_step], GetHandle().GetValue(), p1[m_step], p2[m_step]);
    }
    // The town the player's convoy lies in, which the troops question's storm is on.
    CStadtHandle GetTown() const override
    {
        // Looked up at each call, so the answer follows the convoy; without it the handle is
        // empty.
        const CKonvoi* own = convoys[1].Resolve();
        return own != nullptr ? CStadtHandle(own->Town) : CStadtHandle();
    }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return {}; }
    // Only the lowest bit counts, so any side number stays within the two entries: 2 gives the
    // warships, 3 the player's convoy.
    CConvoyHandle GetConvoy(std::int32_t side) const override { return convoys[side & 1]; }
    const CBattleFleet* GetFleet(std::uint32_t index) const override { return index == 0 ? &fleet : nullptr; }
    bool IsStarting() const override { return false; }
    // Write() and Read() keep nothing, so a saved game could not bring this battle back.
    bool AllowsSave() const override { return false; }

    // The attacker (the warships) and the player's convoy.
    CConvoyHandle convoys[2];
    CBattleFleet fleet;

private:
    static constexpr int STEPS = 4;
    // One question type per step. Its length, STEPS and the two parameter lists in Ask() have to
    // change together.
    const std::uint8_t m_questions[STEPS] = {0, 34, 1, 9};
    int m_step = 0;
};

}  // namespace

// Prepares a meeting of the player's convoy with warships for the battle dialogs: a known hideout,
// a bad reputation, cargo to loot, and then the staged battle, whose first question starts the
// chain.
void CBattleDialogsTestHook::AfterFrame()
{
    if (!Armed())
        return;
    if (!SeaMapReady())
        return;
    m_staged = true;
    CKonvoi* own = nullptr;
    CKonvoi* warships = NewWarshipsBeside(own);
    if (own == nullptr || warships == nullptr) {
        Say("no convoys for the battle dialogs");
        return;
    }
    // The hideout nearest to the player's convoy becomes known.
    CPiratesIsland* nearest = nullptr;
    std::int64_t best = 0;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle())) {
        const std::int64_t dx = i->GetHideoutPoint().x - own->GetPosition().x;
        const std::int64_t dy = i->GetHideoutPoint().y - own->GetPosition().y;
        // best means nothing until a hideout was found, so the test for null comes first. Squared
        // distances are enough to compare, and 64 bits hold them: 50000 squared already passes 32
        // bits.
        if (nearest == nullptr || dx * dx + dy * dy < best) {
            nearest = i;
            best = dx * dx + dy * dy;
        }
    }
    // A sea without pirates gets a hideout of its own.
    if (nearest == nullptr) {
        // The position tables are needed to place a hideout; each is loaded only when it is still
        // empty.
        for (const std::uint32_t table : {CSchatzPosTable::PIRATE_APPROACH, CSchatzPosTable::PIRATE_HIDEOUT})
            if (CSchatzPosTable::Of(table).Count() == 0)
                CSchatzPosTable::Load(table);
        // Creation can fail, and then nearest stays null. That is logged, but the battle is staged
        // all the same.
        nearest = g_Islands.Get(CreatePirateIsland());
        if (nearest == nullptr)
            Say("no hideout: " + std::to_string(CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Count()) +
                " approach points");
    }
    if (nearest != nullptr) {
        nearest->Discover();
        Say("hideout " + std::to_string(nearest->GetHandle().GetValue()) + " known");
    }
    // A nation's warships hunt only a trader in its poor books: the player's standing with the
    // warships' nation falls to that, so that the encounter reads as the sea would bring it.
    if (CHaendler* player = GetPlayerHandle().Resolve())
        player->SetReputationRaw(warships->Nation, 10 << 16);
    // The warships carry goods to take.
    CConvoyGoods cargo(*warships);
    // 30, 12 and 5 of the goods that GoodsLine prints: taking everything raises the convoy's three
    // numbers by just these amounts.
    cargo.AddGoods(2, 30);
    cargo.AddGoods(6, 12);
    cargo.AddGoods(11, 5);
    auto* battle = new CStagedBattle;
    const CBattleHandle handle = g_Battles.Add(battle);
    if (handle.IsEmpty()) {
        // An empty handle means that the array did not take the battle, so it still belongs to
        // this method. After a successful Add it must not be deleted here.
        delete battle;
        Say("no battle for the battle dialogs");
        return;
    }
    // Both convoys and the fleet are filled in and tied to the battle before Ask() below, because
    // the question carries their handles and its dialog may ask the battle for them.
    battle->convoys[0] = warships->GetHandle();
    battle->convoys[1] = own->GetHandle();
    battle->fleet.Fill(warships->GetHandle());
    warships->Battle = handle;
    own->Battle = handle;
    battle->Ask();
    Say("staged battle: before the loot " + GoodsLine(*own));
    Say("warships " + std::to_string(warships->GetHandle().GetValue()) + " meet convoy " +
        std::to_string(own->GetHandle().GetValue()));
}

// Builds two war convoys on one spot, one for the player and one for a pirate, and lets the pirate
// attack.
void CSeaBattleTestHook::AfterFrame()
{
    if (!Armed())
        return;
    if (!SeaMapReady())
        return;
    m_staged = true;
    const CKonvoi* first = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && first == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            first = c;
    const CHaendlerHandle player = GetPlayerHandle();
    if (first == nullptr || player.IsEmpty()) {
        Say("no player's convoy for the sea battle");
        return;
    }
    // Both new convoys are placed where the player's first convoy is, so that they are together at
    // once.
    const MapPos at = first->GetPosition();
    // Makes a convoy of two ships of the same type, armed and manned, or returns null when none
    // can be made at sea. Owner, convoy type and ship type are all that differ between the two
    // sides.
    auto convoy = [&](CHaendlerHandle owner, std::uint32_t type, std::uint8_t shipType) {
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(at.x, at.y, CreateSchiff(CStadtHandle(), owner, shipType), type, 1);
        if (k == nullptr)
            return k;
        k->AddShip(CreateSchiff(CStadtHandle(), owner, shipType));
        CConvoyGoods goods(*k);
        goods.AddEquipment(5, 40);
        CConvoyCrew(*k).AddCrew(80);
        // Every ship a battle ship with half its guns and crew.
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve()) {
                s->SetBattleShipFlag(true);
                // Whole-number halves of what the ship type allows: 20 guns and 41 men give 10 and
                // 20.
                s->SetCrewDeal(std::uint8_t(CBattleConst::Type(s->GetShipType()).guns / 2),
                               std::uint8_t(CBattleConst::Type(s->GetShipType()).crew / 2), 10);
            }
        // The shares were set on the ships, so the convoy's own crew is counted again from them.
        k->RecountCrewFromShips();
        for (std::uint8_t munition = 2; munition <= 4; ++munition)
            goods.AddEquipment(munition, 400);
        // Comes last, once ships, guns, crew and munition are all in place, so that the derived
        // values rest on the final load.
        k->UpdateDerived();
        return k;
    };
    CKonvoi* own = convoy(player, CONVOY_PLAYER, 5);
    CKonvoi* pirate = convoy(CHaendlerHandle(), CONVOY_PIRATE, 9);
    if (own == nullptr || pirate == nullptr) {
        Say("no convoys for the sea battle");
        return;
    }
    try {
        // The pirate stands first, as the attacker. The call throws when no battle can be made,
        // which is logged and ends the attempt.
        NewChooseBattle(pirate->GetHandle(), own->GetHandle(), CBattleHandle());
    } catch (const NOrvane::CException&) {
        Say("the pirate could not attack");
        return;
    }
    Say("a pirate attacks the player's war convoy");
}

// Watches battles in every frame and, once, sends the player's convoy against towns. It does not
// use Armed() as its gate, because the watching has to go on after the staging.
void CTownAttackTestHook::AfterFrame()
{
    if (!m_on || !Current("MainGame"))
        return;
    // The battles that began and ended since the last frame.
    std::uint32_t now[8] = {};
    int count = 0;
    // The key holds the handle's lower 24 bits with the type above them: handle 0x12 of type 2
    // gives 0x02000012. The type can so be read from the key after the battle itself is gone. The
    // list holds up to eight.
    for (const CBattle* b = g_Battles.First(); b != nullptr && count < 8; b = g_Battles.Next(b->GetHandle()))
        now[count++] = (b->GetHandle().GetValue() & 0xffffffu) | (std::uint32_t(b->GetType()) << 24);
    const auto has = [](const std::uint32_t* list, int n, std::uint32_t v) {
        return std::find(list, list + n, v) != list + n;
    };
    const auto convoyType = [](CConvoyHandle h) {
        const CKonvoi* c = h.Resolve();
        return c != nullptr ? std::to_string(c->Type) : std::string("none");
    };
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle())) {
        const std::uint32_t key = (b->GetHandle().GetValue() & 0xffffffu) | (std::uint32_t(b->GetType()) << 24);
        // Known from the last frame, so it was reported before.
        if (has(m_battles, m_battleCount, key))
            continue;
        Say("battle of type " + std::to_string(b->GetType()) + " began, convoys of types " +
            convoyType(b->GetConvoy(0)) + " and " + convoyType(b->GetConvoy(1)));
        // The attack meets the town's towers: its guard and the warships lying there go.
        if (CStadt* town = b->GetType() == CBattle::COAST ? b->GetTown().Resolve() : nullptr) {
            // The convoys are collected first and destroyed afterwards, so that the town's lists
            // are not walked while convoys vanish from them. The search in guards keeps the town's
            // guard from being listed twice, and the player's own convoys are spared.
            std::vector<CConvoyHandle> guards;
            if (const CKonvoi* g = town->GetPlaceLists().Guard.Resolve(); g != nullptr && g->Type != CONVOY_PLAYER)
                guards.push_back(g->GetHandle());
            for (const CObjectHandle h : town->GetPlaceLists().Convoys)
                if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                    c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER) &&
                    std::find(guards.begin(), guards.end(), c->GetHandle()) == guards.end())
                    guards.push_back(c->GetHandle());
            for (const CConvoyHandle g : guards)
                DestroyKonvoi(g);
            Say(std::to_string(guards.size()) + " guards of town " + std::to_string(town->GetHandle().GetValue()) +
                " stand aside");
        }
    }
    // A key from the last frame that is missing now is a battle that ended; its type comes from
    // the top byte.
    for (int i = 0; i < m_battleCount; ++i)
        if (!has(now, count, m_battles[i]))
            Say("battle of type " + std::to_string(m_battles[i] >> 24) + " ended");
    // Has to follow both comparisons, which need the list of the frame before.
    std::copy(now, now + count, m_battles);
    m_battleCount = count;
    if (m_staged)
        return;
    if (!SeaMapReady())
        return;
    m_staged = true;
    CKonvoi* k = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && k == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            k = c;
    if (k == nullptr) {
        Say("no convoy of the player to attack towns");
        return;
    }
    // Only this bit is added; the other bits of the mask stay as the player had them.
    k->HostileMask |= 0x40;
    // Its ships fight, as the control interface's ships page lets the player choose.
    for (const CSchiffHandle h : k->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShipFlag(true);
    // Guns for its free gun places as far as its hold takes them (three barrels each), and a
    // full crew: nothing the check before sailing would warn of.
    const std::int32_t room = (std::int32_t(k->Capacity) - std::int32_t(k->Load)) / 3;
    const std::int32_t places = std::int32_t(k->GunPlaces) - k->Arms[5];
    const std::int32_t guns = std::min(room, places);
    if (guns > 0)
        CConvoyGoods(*k).AddEquipment(5, std::int16_t(std::min(guns, 0x7fff)));
    if (k->Crew < k->MaxCrew)
        CConvoyCrew(*k).AddCrew(k->MaxCrew - k->Crew);
    // Guns and sailors must be aboard before the battle ships are chosen, and the derived values
    // follow after that.
    CConvoyCrew(*k).ChooseBattleShips();
    k->UpdateDerived();
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " has " + std::to_string(k->Arms[5]) + " cannons, " +
        std::to_string(k->Crew) + " sailors");
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " ordered to attack towns");
    // The towns without a guard or warship of their own, which the attack meets at their towers.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        // Any guard counts here, the player's too, and so does a military or buccaneer convoy
        // lying in the town.
        bool guarded = t->GetPlaceLists().Guard.Resolve() != nullptr;
        for (const CObjectHandle h : t->GetPlaceLists().Convoys)
            if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER))
                guarded = true;
        if (!guarded)
            Say("town " + std::to_string(t->GetHandle().GetValue()) + " lies unguarded");
    }
}

// Finds a finished residence on screen and turns it into an unfinished one of another trader that
// the player can afford. It returns false when something is missing, and the caller tries again in
// a later frame; offices made by then are found again and not made twice.
bool CPropertyTestHook::StageHouse()
{
    CGameScreen* screen = GetMainGame().GetGameScreen();
    CTownMode* mode = screen != nullptr ? screen->GetTownMode() : nullptr;
    CLightningView* view = mode != nullptr ? mode->View() : nullptr;
    CStadt* town = screen != nullptr ? screen->GetTown().Resolve() : nullptr;
    CHaendler* player = GetPlayerHandle().Resolve();
    if (view == nullptr || town == nullptr || player == nullptr)
        return false;
    // A residence the mouse finds in the middle of the view, clear of the bars and the map panel.
    CHouse* house = nullptr;
    int hx = 0, hy = 0;
    // Probes the view every 12 pixels, as a mouse would, until a house fits. Its screen position
    // is kept for the log, so that the test can click there.
    for (int y = 200; y <= 520 && house == nullptr; y += 12)
        for (int x = 240; x <= 820 && house == nullptr; x += 12) {
            // PickAt leaves what it found in m_hover, which is read right after it.
            view->PickAt(float(x), float(y), 1);
            const SPlacedNode* node = view->m_hover;
            if (node == nullptr || node->typeCode < 63 || node->typeCode > 70)
                continue;
            CHouse* h = town->GetHouseList().FindHouseAt(node->column, node->row);
            // The picture's type code alone is not enough: the town must know a house at that
            // place, of type 16 to 21 and finished.
            if (h != nullptr && h->GetType() >= 16 && h->GetType() <= 21 && h->IsFinished()) {
                house = h;
                hx = x;
                hy = y;
            }
        }
    // Ends the probing's hover whether a house was found or not.
    view->MouseLeft();
    if (house == nullptr)
        return false;
    const CStadtHandle handle = town->GetHandle();
    if (FindKontor(player->GetHandle(), handle) == nullptr)
        CreateKontor(player->GetHandle(), handle);
    town->SetLicence(player->GetHandle());
    // Another trader's office in the town, made when there is none.
    CKontor* other = nullptr;
    for (CKontor* k = g_Kontors.Get(town->GetFirstKontorHandle()); k != nullptr && other == nullptr;
         k = g_Kontors.Get(k->GetNextKontorInTown()))
        if (!(k->GetOwner() == player->GetHandle()))
            other = k;
    // Runs only when no other office stands in the town. Traders are tried in turn until an office
    // could be made for one who is not a player.
    for (CHaendler* t = g_Traders.GetFirst(); t != nullptr && other == nullptr; t = g_Traders.GetNext(t->GetHandle()))
        if (!t->IsPlayer())
            other = g_Kontors.Get(CreateKontor(t->GetHandle(), handle));
    if (other == nullptr)
        return false;
    // The old office is kept before the owner changes, because afterwards both offices have to
    // count their houses again.
    CKontor* before = g_Kontors.Get(house->GetOwner());
    if (!(house->GetOwner() == other->GetHandle()))
        house->ChangeOwner(town->GetHouseList(), other->GetHandle(), true);
    // Both completion marks go, the real one and the shown one, and the time is set two days
    // ahead, so the house finishes again by the game's own clock.
    house->SetState(std::uint8_t(house->GetState() & ~(CHouse::STATE_COMPLETE | CHouse::STATE_SHOWN_COMPLETE)));
    house->SetCompletionTime(g_Welt.GetTime() + 2 * CWelt::TICKS_PER_DAY);
    other->Recount();
    if (before != nullptr && before != other)
        before->Recount();
    // Enough gold for the house and for soldiers later.
    const std::int32_t price = town->GetHousePurchasePrice(house->GetType());
    // Fills the account up to price + 50000: with a price of 8000 and a balance of 10000, 48000
    // are added. A richer player gets nothing.
    if (player->GetAccount().GetBalance() < price + 50000)
        player->GetAccount().AddMoney(price + 50000 - std::int32_t(player->GetAccount().GetBalance()),
                                      NBooking::BuildingUpkeep);
    // Handles are kept instead of pointers, since many frames pass before the house is looked at
    // again.
    m_town = handle;
    m_house = house->GetHandle();
    Say("house " + std::to_string(m_house.GetValue()) + " of kind " + std::to_string(house->GetType()) + " of office " +
        std::to_string(other->GetHandle().GetValue()) + " unfinished until day " +
        std::to_string(house->GetCompletionTime() / CWelt::TICKS_PER_DAY) + ", price " + std::to_string(price) +
        ", at " + std::to_string(hx) + " " + std::to_string(hy));
    return true;
}

// Founds a town for the palace, gives the player an office in it and moves a convoy that is not in
// a battle into its harbour.
void CPropertyTestHook::StagePalace()
{
    CHaendler* player = GetPlayerHandle().Resolve();
    CKonvoi* convoy = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && convoy == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER && c->Battle.IsEmpty())
            convoy = c;
    if (player == nullptr || convoy == nullptr) {
        Say("no convoy of the player for the palace");
        return;
    }
    CStadtHandle town;
    const std::uint8_t own = player->GetNation();
    for (std::uint8_t i = 0; i < 4 && town.IsEmpty(); ++i) {
        // Begins with the player's own nation and goes round: for nation 2 the order is 2, 3, 0,
        // 1.
        const std::uint8_t n = std::uint8_t((own + i) % 4);
        if (const CNation* nation = g_Welt.GetNation(n))
            for (unsigned k = 0; k < 4 && town.IsEmpty(); ++k)
                if (nation->GetNewTownSlot(k) != CNation::kNoSlot)
                    town = FoundTown(nation->GetNewTownSlot(k), n);
    }
    CStadt* t = town.Resolve();
    if (t == nullptr) {
        Say("no site for the player's new town");
        return;
    }
    CreateKontor(player->GetHandle(), town);
    t->SetPopulation(3000);
    t->SetUnemployed(0);
    // Town and map position are set together, so that the convoy stands where its town lies.
    convoy->SetTown(town);
    convoy->SetPos(t->GetPosition().x, t->GetPosition().y);
    convoy->SetDoneInTown();
    if (CGameScreen* screen = GetMainGame().GetGameScreen(); screen != nullptr && screen->GetSeaMap() != nullptr) {
        // The sea map is told of the one convoy by hand, since the convoy did not sail in.
        screen->GetSeaMap()->SetTownConvoyCount(town, 1);
        screen->GetSeaMap()->CenterOn(t->GetPosition().x, t->GetPosition().y);
    }
    Say("the player's new town " + std::to_string(town.GetValue()) + " with convoy " +
        std::to_string(convoy->GetHandle().GetValue()) + " in its harbour");
}

// Stages the house first, then waits until the player has bought it and sold it when finished, and
// stages the palace once the sea map has stood again.
void CPropertyTestHook::AfterFrame()
{
    if (!Armed())
        return;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    if (!m_houseStaged) {
        const bool ready =
            screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN && GetQuestionStore().Head() == nullptr;
        m_readyFrames = ready ? m_readyFrames + 1 : 0;
        // The count stays reached when StageHouse() fails, so it is tried again in the next ready
        // frame.
        if (m_readyFrames >= READY_FRAMES && StageHouse()) {
            m_houseStaged = true;
            // SeaMapReady() uses the same counter later; without the reset the frames of the town
            // view would count for the sea map.
            m_readyFrames = 0;
        }
        return;
    }
    // The house bought, finished and sold again: back with another office.
    const CStadt* town = m_town.Resolve();
    // Town, house and office are looked up anew in each frame, and any of them may be missing.
    const CHouse* house = town != nullptr ? town->GetHouseByHandle(m_house) : nullptr;
    const CKontor* owner = house != nullptr ? g_Kontors.Get(house->GetOwner()) : nullptr;
    const bool players = owner != nullptr && owner->GetOwner() == GetPlayerHandle();
    // Stays true once set. The house also belonged to another office before the purchase, so the
    // present owner alone cannot tell a sale from the start.
    m_seenBought = m_seenBought || players;
    const bool sold = m_seenBought && house != nullptr && house->IsFinished() && owner != nullptr && !players;
    if (!sold || !SeaMapReady())
        return;
    m_staged = true;
    StagePalace();
}

// Gives the player what the offer is to find, licence, reputation and rank, then creates the
// mission. The handle is empty when there is no player or the town has no governor.
CMissionHandle CGovernorOfferTestHook::StageOffer(CStadt& town)
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || town.GetGovernorNPC() == nullptr)
        return CMissionHandle();
    town.SetLicence(player->GetHandle());
    // Only nations 0 to 3 get a reputation here.
    if (town.GetNation() < 4)
        player->SetReputation(town.GetNation(), 60);
    // Raises the rank to at least 2; a higher one is kept.
    if (player->GetRank() < 2)
        player->SetRank(2);
    SMissionCreate record;
    record.town = town.GetHandle();
    record.trader = player->GetHandle();
    record.script = MISSION;
    return GetMissionHandler().Create(record);
}

void CGovernorOfferTestHook::AfterFrame()
{
    if (!Armed() || !SeaMapReady())
        return;
    // Set before the search, so a missing governor is reported once and not looked for again.
    m_staged = true;
    CStadt* town = nullptr;
    for (const CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && town == nullptr;
         c = g_Convoys.GetNext(c->GetHandle()))
        if (CStadt* t = c->Town.Resolve(); c->Type == CONVOY_PLAYER && t != nullptr && t->GetGovernorNPC() != nullptr)
            town = t;
    if (town == nullptr) {
        Say("no governor where a convoy of the player's lies");
        return;
    }
    const CMissionHandle mission = StageOffer(*town);
    // The town is asked itself whether its governor has an offer, so the log shows both the
    // created mission and what the game makes of it.
    Say("the governor of town " + std::to_string(town->GetHandle().GetValue()) + " offers mission " +
        std::to_string(mission.GetValue()) + (town->QueryGovernorNPC() ? ", he has an offer" : ", he has no offer"));
}
