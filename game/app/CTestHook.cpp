#include "app/CTestHook.h"

#include "app/CMainGame.h"
#include "app/CQuestionPopups.h"
#include "app/CQuestionStore.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/CDrawable.h"
#include "Synchronisation/CGameFlow.h"

#include "KPX.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <string>

namespace {

void Say(const std::string& text)
{
    NOrvane::Log().Write(-1, ("Test hook: " + text + "\n").c_str());
}

std::string Date()
{
    return std::to_string(g_Welt.GetYear()) + "-" + std::to_string(g_Welt.GetMonth()) + "-" +
           std::to_string(g_Welt.GetDay());
}

bool Current(const char* state)
{
    const CVantorraManager& m = GetVantorraManager();
    return m.CurrentName() == state && !m.IsSwitchPending();
}

// A question is answered with the first button of its popup, as a player would.
void AnswerFirstButton()
{
    const std::uint8_t type = GetQuestionStore().Head()->type;
    const SPopup* shown = GetQuestionPopups().Recorder().Last();
    const bool known = shown && shown->type == type && !shown->buttons.empty();
    const int answer = known ? shown->buttons.front().answer : 0;
    Say("question " + std::to_string(type) + " answered with its first button" +
        (known ? " " + shown->buttons.front().text : std::string()));
    if (answer == 1)
        GetQuestionStore().OnNein();
    else if (answer == 2)
        GetQuestionStore().OnThird();
    else
        GetQuestionStore().OnJa();
}

}  // namespace

bool SDemoLandBattle::Start()
{
    CKonvoi* k = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && k == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            k = c;
    town = CStadtHandle();
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr && town.IsEmpty(); t = g_Towns.GetNext(t->GetHandle()))
        if (t->GetHouseMap().gates[0].x != 255 && t->GetHouseMap().gates[1].x != 255 &&
            (!landingInside || (t->GetHouseMap().battlefield.x >= 8 && t->GetHouseMap().battlefield.y >= 16)))
            town = t->GetHandle();
    if (k == nullptr || town.IsEmpty())
        return false;
    convoy = k->GetHandle();
    if (k->Town != town) {
        k->Battle = CBattleHandle();
        k->SetTown(town);
    }
    k->SetDoneInTown();
    k->MaxCrew = std::max(k->MaxCrew, crew);
    if (k->Crew < crew)
        CConvoyCrew(*k).AddCrew(crew - k->Crew);
    CConvoyGoods(*k).AddEquipment(0, cutlasses);
    CConvoyGoods(*k).AddEquipment(1, muskets);
    g_Towns.Get(town)->SetUnemployed(garrison);
    GetQuestionStore().Clear();
    battle = NewLandBattle(convoy);
    return !battle.IsEmpty();
}

bool CTestHook::LandBattleFrame()
{
    auto* battle = static_cast<CLandBattle*>(g_Battles.GetLandBattle(m_demo.battle));
    if (GetQuestionStore().Count() != 0) {
        // The troops question stands for its dialog: the chosen musketeers go ashore with the
        // rest as swordsmen.
        if (battle != nullptr && GetQuestionStore().Head()->type == CLandBattle::Q_TROOPS) {
            Say("troops chosen: " + std::to_string(m_demo.musketeers) + " musketeers");
            battle->OnAnswer(m_demo.musketeers);
        }
        AnswerFirstButton();
    }
    if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
        g_GameFlow.Start();
    // Where the player's soldiers stand on the display, for the window test's drag.
    int left = 0, top = 0, right = 0, bottom = 0;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    if (battle != nullptr && ++m_frames % 25 == 0 && screen != nullptr && screen->GetLandBattleView() != nullptr &&
        screen->GetLandBattleView()->AttackersOnScreen(left, top, right, bottom))
        Say("attackers on screen at " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
            " " + std::to_string(bottom) + ", " + std::to_string(battle->GetStepsFought()) + " steps fought");
    if (battle == nullptr && !m_demo.battle.IsEmpty()) {
        Say("the land battle is over on " + Date());
        m_demo.battle = CBattleHandle();
    }
    return false;
}

bool CTestHook::AfterFrame()
{
    switch (m_step) {
    case EStep::WAIT_FOR_MENU:
        if (!Current("StartMenu"))
            return false;
        Say(std::string("sound driver ") + (g_pKPXPlayer && g_pKPXPlayer->IsDriverOpen() ? "open" : "not open") + ", " +
            std::to_string(GetStartMenu().RegisteredTypes()) + " drawable types registered");
        try {
            g_GameFlow.StartNewGame();
        } catch (const NOrvane::CException& e) {
            Say("no new game: " + e.GetText());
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
            GetQuestionStore().Clear();
            m_demo.landingInside = true;
            const bool started = m_demo.Start();
            Say(started ? "land battle started at town " + std::to_string(m_demo.town.GetValue())
                        : std::string("no land battle"));
            g_GameFlow.Start();
            m_step = started ? EStep::LAND_BATTLE : EStep::DONE;
            return !started;
        }
        g_GameFlow.SetSpeed(4);
        m_startTick = g_Welt.GetTime();
        m_step = EStep::PLAYING;
        return false;
    case EStep::PLAYING: {
        // A question stops the clock until it is answered: the first button, as a player would.
        if (GetQuestionStore().Count() != 0)
            AnswerFirstButton();
        if (!g_GameFlow.IsRunning() && GetQuestionStore().Count() == 0)
            g_GameFlow.Start();
        if (++m_frames > MAX_FRAMES) {
            Say("the days did not pass, now " + Date());
            GetVantorraManager().SwitchTo("StartMenu");
            m_step = EStep::WAIT_FOR_RETURN;
            return false;
        }
        if (g_Welt.GetTime() - m_startTick < static_cast<std::uint32_t>(m_days) * CWelt::TICKS_PER_DAY)
            return false;
        Say(std::to_string(m_days) + " days played, now " + Date());
        const bool saved = g_GameFlow.SaveGame(SAVE_NAME);
        Say(saved ? "saved" : "save failed");
        const bool loaded = saved && g_GameFlow.LoadGame(SAVE_NAME);
        Say(loaded ? "loaded, " + Date() : "load failed");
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

void CDuelTestHook::AfterFrame()
{
    if (!m_on || m_staged || !Current("MainGame"))
        return;
    // The sea map must have stood a while, with the clock running and no question open.
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr;
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (m_readyFrames < READY_FRAMES)
        return;
    m_staged = true;
    const CBattleHandle battle = g_Battles.Add(CBaseElement::Factories()[CBattle::OCEAN]());
    if (battle.IsEmpty()) {
        Say("no sea battle for the duel");
        return;
    }
    // The boarding's crews plus one each: 31 of the player's against 21.
    GetQuestionStore().Add(36, CCaptainHandle().GetValue(), battle.GetValue(), (31u << 16) | 21u);
    Say("a boarding offers a sword fight");
}

void CTownAttackTestHook::AfterFrame()
{
    if (!m_on || !Current("MainGame"))
        return;
    // The battles that began and ended since the last frame.
    std::uint32_t now[8] = {};
    int count = 0;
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
        if (!has(m_battles, m_battleCount, key))
            Say("battle of type " + std::to_string(b->GetType()) + " began, convoys of types " +
                convoyType(b->GetConvoy(0)) + " and " + convoyType(b->GetConvoy(1)));
    }
    for (int i = 0; i < m_battleCount; ++i)
        if (!has(now, count, m_battles[i]))
            Say("battle of type " + std::to_string(m_battles[i] >> 24) + " ended");
    std::copy(now, now + count, m_battles);
    m_battleCount = count;
    if (m_staged)
        return;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr;
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (m_readyFrames < READY_FRAMES)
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
    CConvoyCrew(*k).ChooseBattleShips();
    k->UpdateDerived();
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " has " + std::to_string(k->Arms[5]) + " cannons, " +
        std::to_string(k->Crew) + " sailors");
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " ordered to attack towns");
    // The towns without a guard or warship of their own, which the attack meets at their towers.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        bool guarded = t->GetPlaceLists().Guard.Resolve() != nullptr;
        for (const CObjectHandle h : t->GetPlaceLists().Convoys)
            if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER))
                guarded = true;
        if (!guarded)
            Say("town " + std::to_string(t->GetHandle().GetValue()) + " lies unguarded");
    }
}
