/*
 * Runs one land attack as a state machine: Step handles the current state once per call, and
 * OnAnswer and OnNotify move it on when a question is answered or the duel ends. States 0 to 2
 * show the town, ask for the troops and build field, armies and control; 3 and 4 fight and
 * withdraw. State 5 turns the outcome into the bits of m_result, which later states read to choose
 * duel, raid, annexation or defeat; 14 releases the convoy and 15 is the end. m_question must be
 * -1 before the next question or duel can open.
 */
#include "Simulation/Battles/CLandBattle.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"
#include "services/CSfxManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

namespace {

// The initializer registers the factory for battles of type LAND as a side effect; the comma
// expression only gives the constant its value. With nothrow the factory answers null when memory
// runs out.
const bool g_registered =
    (CBaseElement::Register(CBattle::LAND, []() -> CBattle* { return new (std::nothrow) CLandBattle(); }), true);

// Not owned here, and null when no screen is installed, so each use tests it first. Whoever
// installs a view must set null before destroying it.
ILandBattleView* g_view = nullptr;
LandDuelStarter g_duelStarter;

constexpr std::uint32_t CONVOY_DONE_IN_TOWN = 4;
constexpr std::uint32_t TOWN_STRONG_GATES = 0x40000;
constexpr std::uint32_t TOWN_STRONG_GATES2 = 0x2001;
constexpr std::uint8_t ARMS_CUTLASS = 0;
constexpr std::uint8_t ARMS_MUSKET = 1;
// Upper bound for the annex timers in Decide: a nation whose timer is this value or more does not
// count as a candidate.
constexpr std::uint32_t NO_ANNEX = 0x7fffffff;
constexpr std::uint32_t WITHDRAWAL_STEPS = 160;
// Fight steps per combat round. The counter therefore runs from 0 to 19, the same range that the
// save check accepts.
constexpr std::uint32_t PASS = 20;

// Filler for a question parameter that carries nothing; the loot or a flag takes its place where
// there is one.
std::uint32_t NoQuestion()
{
    return 0xffffffffu;
}

}  // namespace

std::uint32_t CLandBattle::s_passCounter = 0;

void SetLandBattleView(ILandBattleView* view)
{
    (void)g_registered;
    g_view = view;
}

ILandBattleView* GetLandBattleView()
{
    return g_view;
}

void SetLandDuelStarter(LandDuelStarter starter)
{
    g_duelStarter = std::move(starter);
}

// An empty std::function would throw when called, so a missing starter gives the empty handle,
// which Duel takes as "no duel could start".
CBattleHandle StartBattleDuel(CBattleHandle owner, double factor, std::int32_t kind)
{
    return g_duelStarter ? g_duelStarter(owner, factor, kind) : CBattleHandle();
}

// Init tests this again and relies on it: a crew above zero and at least one weapon keep the
// division that splits the men from dividing by zero.
bool CLandBattle::CanStart(CConvoyHandle convoy)
{
    const CKonvoi* k = convoy.Resolve();
    if (k == nullptr || !k->Battle.IsEmpty())
        return false;
    const CStadt* town = k->Town.Resolve();
    if (town == nullptr || g_Battles.HasBattleAtTown(k->Town))
        return false;
    if (k->State != CONVOY_DONE_IN_TOWN || k->Crew == 0)
        return false;
    // CConvoyGoods takes a convoy it may change, hence the const_cast; here it is only asked for
    // the two weapon counts.
    CConvoyGoods goods(*const_cast<CKonvoi*>(k));
    if (goods.GetEquipment(ARMS_CUTLASS) <= 0 && goods.GetEquipment(ARMS_MUSKET) <= 0)
        return false;
    return (town->GetFlags() & (TOWN_ATTACKED_FROM_LAND | TOWN_ATTACKED_FROM_SEA)) == 0;
}

CBattleHandle NewLandBattle(CConvoyHandle convoy)
{
    (void)g_registered;
    if (!CLandBattle::CanStart(convoy))
        return CBattleHandle();
    auto* battle = new (std::nothrow) CLandBattle();
    if (battle == nullptr)
        return CBattleHandle();
    // Init hands the battle's own handle to the convoy, so it runs as AddNew's callback and not
    // before the battle is added.
    return g_Battles.AddNew(battle, [&](CLandBattle& made) { made.Init(convoy); });
}

// Splits the armed crew into swordsmen and musketeers in proportion to the weapons, as the
// proposal that the troops question may change. Nothing leaves the convoy yet; that happens in
// SetUpField. When the battle cannot start, the handles stay empty and the state stays 0.
void CLandBattle::Init(CConvoyHandle convoy)
{
    if (!CanStart(convoy)) {
        m_stepLimit = 100;
        return;
    }
    CKonvoi* k = convoy.Resolve();
    CStadt* town = k->Town.Resolve();
    m_convoy = convoy;
    m_attacker = k->GetOwnerTrader();
    m_town = k->Town;
    CConvoyGoods goods(*k);
    m_crew = k->Crew;
    m_cutlasses = static_cast<std::uint32_t>(std::max<std::int16_t>(goods.GetEquipment(ARMS_CUTLASS), 0));
    m_muskets = static_cast<std::uint32_t>(std::max<std::int16_t>(goods.GetEquipment(ARMS_MUSKET), 0));
    // The town gets the full weapon counts, before they are cut down to the crew below.
    town->SetShareFactor(m_cutlasses, m_muskets);

    // One weapon per man: first no more of each kind than crew, then no more men than weapons.
    // With 50 crew, 40 cutlasses and 20 muskets all 50 can fight; 50 * 40 / 60 gives 33 swordsmen,
    // and the other 17 are musketeers.
    m_cutlasses = std::min(m_cutlasses, m_crew);
    m_muskets = std::min(m_muskets, m_crew);
    m_crew = std::min(m_crew, m_cutlasses + m_muskets);
    m_swordsmen = m_crew * m_cutlasses / (m_cutlasses + m_muskets);
    m_musketeers = m_crew - m_swordsmen;
    if (m_musketeers > m_muskets) {
        m_swordsmen += m_musketeers - m_muskets;
        m_musketeers = m_muskets;
    }
    m_townMusketeers = town->GetShareOfPopulation();
    m_townSwordsmen = town->GetRestOfPopulation();

    // An even chance, drawn at the start and saved with the battle, so that loading does not draw
    // it again.
    m_duelFlag = g_GameFlow.GetRandom().Next() % 100 < 50 ? 1 : 0;
    k->JoinBattle(GetHandle());
    m_state = 0;

    m_stepLimit = StepLimit(*k, *town);
}

// Steps until the attackers must withdraw, growing with the larger force (counted as at least 1000
// men) and with morale, and shrinking with the nation's number. Morale 5 against nation 0 with
// 1000 men gives 20 * 25 * 1000 / 100 = 5000 steps; morale 0 against nation 3 gives 3400. Adding
// 99 rounds a fraction up.
std::uint32_t CLandBattle::StepLimit(const CKonvoi& convoy, const CStadt& town) const
{
    const std::uint32_t men = std::max({m_swordsmen + m_musketeers, std::uint32_t(town.GetUnemployed()), 1000u});
    const std::int64_t morale = std::min<std::int64_t>(convoy.Morale.Get() / CConvoyMorale::ONE, 5);
    // A town of no nation counts as the last nation, so the factor never turns negative.
    const std::int64_t nation = std::min<std::int64_t>(town.GetNation(), 3);
    return static_cast<std::uint32_t>((20 * (morale - nation + 20) * std::int64_t(men) + 99) / 100);
}

// Looks the sound up by its section name and plays the first match; a name that matches no row
// stays silent.
void CLandBattle::PlaySound(const char* row)
{
    for (int r = 0; r < CSfxManager::ROW_COUNT; ++r)
        if (CSfxManager::SectionName(r) == row) {
            GetSfxManager().Play(r);
            return;
        }
}

// Safe to call on every step of a waiting state: the stored question id blocks a second question
// until OnAnswer sets it back to -1.
void CLandBattle::AskOnce(std::uint8_t type, std::uint32_t p1, std::uint32_t p2)
{
    if (m_question == -1)
        m_question = static_cast<std::int32_t>(GetQuestionStore().Add(type, GetHandle().GetValue(), p1, p2));
}

// Answers true while the battle goes on. A state that only asks a question stays put until
// OnAnswer changes it.
bool CLandBattle::Step()
{
    switch (m_state) {
    case 0:
        Show();
        break;
    case 1:
        AskOnce(Q_TROOPS, m_convoy.GetValue(), NoQuestion());
        break;
    case 2:
        if (SetUpField(true))
            m_state = 3;
        break;
    case 3:
        // Without a control the battle was read from a save: this step rebuilds the fight, and the
        // next one goes on fighting.
        if (m_control == nullptr)
            Resume();
        else
            Fight(true);
        break;
    case 4:
        if (m_control == nullptr)
            Resume();
        else
            Withdrawal(true);
        break;
    case 5:
        Evaluate();
        break;
    case 6:
        AskOnce(Q_DUEL_STARTS, m_result & DEFEATED, NoQuestion());
        break;
    case 7:
        Duel();
        break;
    case 8:
        Decide();
        break;
    case 9:
        Raid();
        break;
    case 10:
        Annex();
        break;
    case 11:
        AskOnce(Q_DUEL_LOST, 0, NoQuestion());
        break;
    // Tested before AskOnce fills m_question, otherwise the sound would start again on every step
    // while the question is open.
    case 12:
        if (m_question == -1)
            PlaySound("SFX_TYP_LANDSCHLACHT_VERLOREN");
        AskOnce(Q_LOST, 0, NoQuestion());
        break;
    case 13:
        AskOnce(Q_TRANSFER, 0, NoQuestion());
        break;
    case 14:
        End();
        break;
    default:
        // Reached from FINISHED on. The battle asks for its own removal, so nothing of it is
        // touched after this call.
        g_Battles.RemoveIfFinished(GetHandle());
        return false;
    }
    return true;
}

void CLandBattle::Show()
{
    if (m_convoy.Resolve() == nullptr || m_town.Resolve() == nullptr) {
        m_state = 14;
        return;
    }
    if (g_view != nullptr) {
        g_view->Show(*this);
        m_viewFlag = 1;
    }
    // The attacking convoy lies in the town's harbour picture, marked as in the battle, without
    // the mark of a convoy just arrived.
    if (CKonvoi* k = m_convoy.Resolve()) {
        // Holds either the flag or zero, so the OR below gives the mark back only to a convoy that
        // had it.
        const std::uint32_t arrived = k->Flags & NConvoyRules::FLAG_AT_ENTRY;
        k->Flags &= ~NConvoyRules::FLAG_AT_ENTRY;
        m_town.Resolve()->PlaceHarbourShip(*k);
        k->Flags |= arrived;
    }
    m_state = 1;
}

// Takes the answer for the current state and frees m_question for the next one. In state 7
// m_question holds the duel's handle, so the default case returns before the reset and leaves it
// alone.
void CLandBattle::OnAnswer(std::int32_t answer)
{
    switch (m_state) {
    case 1: {
        // The answer is the number of musketeers. A negative one counts as 0, and the cap by
        // muskets and crew keeps the subtraction below from wrapping around.
        const std::uint32_t chosen = answer < 0 ? 0u : static_cast<std::uint32_t>(answer);
        m_musketeers = std::min({chosen, m_muskets, m_crew});
        m_swordsmen = m_crew - m_musketeers;
        m_state = 2;
        break;
    }
    case 6:
        m_state = 7;
        break;
    case 8:
        // Decide asked this question because a nation could annex the town: any answer but 0
        // annexes, 0 raids.
        m_state = answer != 0 ? 10 : 9;
        break;
    case 9:
        m_state = 13;
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        m_state = 14;
        break;
    default:
        return;
    }
    m_question = -1;
}

// Called with landing true once, from state 2. Resume passes false, because the men and weapons of
// a saved fight have already left the convoy and must not be taken twice. A false result means the
// state is already 14, and the caller must not overwrite it.
bool CLandBattle::SetUpField(bool landing)
{
    CKonvoi* k = m_convoy.Resolve();
    CStadt* town = m_town.Resolve();
    if (k == nullptr || town == nullptr) {
        // The convoy or the town went while the troops were chosen: nothing to fight for.
        m_state = 14;
        return false;
    }
    g_GameFlow.battleStepPeriod = STEP_PERIOD;
    if (landing) {
        CConvoyCrew(*k).RemoveCrew(static_cast<std::int32_t>(m_swordsmen + m_musketeers));
        CConvoyGoods goods(*k);
        // The equipment calls take 16-bit signed amounts, so the count is capped at 32767 before
        // the cast.
        goods.RemoveEquipment(ARMS_CUTLASS, static_cast<std::int16_t>(std::min<std::uint32_t>(m_swordsmen, 32767)));
        goods.RemoveEquipment(ARMS_MUSKET, static_cast<std::int16_t>(std::min<std::uint32_t>(m_musketeers, 32767)));
        town->SetAttackedFromLand();
    }
    m_townMusketeers = town->GetShareOfPopulation();
    m_townSwordsmen = town->GetRestOfPopulation();
    m_field = std::make_unique<CLandBattlefield>();
    m_field->FillFromHouseMap(town->GetHouseMap(), true);
    m_armies[0] = std::make_unique<CLandArmy>(0, 1);
    m_armies[1] = std::make_unique<CLandArmy>(1, 0);
    const bool strong = (town->GetFlags() & TOWN_STRONG_GATES) != 0 || (town->GetWarnings() & TOWN_STRONG_GATES2) != 0;
    PlaceLandArmies(*m_field, *m_armies[0], *m_armies[1], {m_swordsmen, m_musketeers},
                    {m_townSwordsmen, m_townMusketeers}, strong);
    // Made last, since it works on the field and both armies. Its presence is also what tells Step
    // that the fight is ready to run.
    m_control = std::make_unique<CLandBattleControl>(*m_field, *m_armies[0], *m_armies[1], false);
    // Each battle counts its passes from its start, so that a battle read back runs as it ran.
    s_passCounter = 0;
    if (g_view != nullptr)
        g_view->AddUnits(*this);
    return true;
}

// The sounds come before the two passes, so the view hears the units as they stood before this
// round changed them.
void CLandBattle::CombatRound(bool voiced)
{
    if (voiced && g_view != nullptr && m_viewFlag)
        g_view->CombatSounds(*this);
    m_control->CombatPass();
    m_control->StrategyPass();
    sigChanged();
}

void CLandBattle::EndFight()
{
    m_state = 5;
    sigFightEnded();
}

// One step of the normal fight. It ends when the control's step answers false or a gate has
// fallen; a gate that falls in the combat round below is noticed on the next step.
void CLandBattle::Fight(bool voiced)
{
    ++m_stepsFought;
    if (m_control->Step() && m_field->AllGatesStand()) {
        if (++s_passCounter >= PASS) {
            s_passCounter = 0;
            CombatRound(voiced);
        }
        // At the limit Retreat changes the state to 4, so the next step goes to Withdrawal instead
        // of coming back here.
        if (m_stepsFought >= m_stepLimit)
            Retreat();
        return;
    }
    EndFight();
}

// The time after the retreat order, ended early when the control's step answers false. Rounds
// follow m_stepsFought here, not the shared pass counter. Gates do not end this phase, but
// Evaluate still looks at them.
void CLandBattle::Withdrawal(bool voiced)
{
    ++m_stepsFought;
    ++m_extraSteps;
    if (!m_control->Step()) {
        EndFight();
        return;
    }
    if (m_stepsFought % PASS == 0)
        CombatRound(voiced);
    // The count has already gone up, so 160 steps pass and the 161st ends the fight.
    if (m_extraSteps > WITHDRAWAL_STEPS)
        EndFight();
}

// Rebuilds a fight read from a save. SetUpField must come first: RestoreFight writes into the new
// field, armies and control, and sets the pass counter that SetUpField has just cleared. The step
// limit is not among the saved fields, so it is worked out again.
void CLandBattle::Resume()
{
    // The step limit as the start gave it: neither the morale nor the town's men changed since.
    if (const CKonvoi* k = m_convoy.Resolve(); k != nullptr && m_town.Resolve() != nullptr)
        m_stepLimit = StepLimit(*k, *m_town.Resolve());
    if (!SetUpField(false))
        return;
    if (m_fightSaved)
        RestoreFight();
    // The record is used up; the next Write captures the running fight afresh.
    m_fightSaved = 0;
    if (g_view != nullptr && !m_viewFlag) {
        g_view->Show(*this);
        m_viewFlag = 1;
        g_view->AddUnits(*this);
    }
}

// Copies the running fight into m_fight in a form a save can hold: pointers become side, slot and
// gate numbers, and doubles become their bit patterns, so that positions come back exactly.
// Outside states 3 and 4 no fight is recorded.
void CLandBattle::CaptureFight()
{
    m_fightSaved = m_control != nullptr && (m_state == 3 || m_state == 4) ? 1 : 0;
    if (!m_fightSaved)
        return;
    SLandFightState& f = m_fight;
    f = SLandFightState{};
    f.passCounter = s_passCounter;
    f.maskFlag = m_field->GetMaskFlag();
    for (std::size_t g = 0; g < 2 && g < m_field->gates.size(); ++g)
        f.gateStrength[g] = m_field->gates[g].strength;
    f.winner = m_control->GetWinner();
    f.locked = m_control->IsLocked() ? 1 : 0;
    f.nextThinker[0] = m_control->NextThinker(0);
    f.nextThinker[1] = m_control->NextThinker(1);
    for (std::int16_t y = 0; y < CLandBattlefield::H; ++y)
        for (std::int16_t x = 0; x < CLandBattlefield::W; ++x)
            if (m_field->IsOccupied(x, y))
                f.occupied.push_back({x, y});
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < CLandArmy::UNITS; ++i) {
            const CLandUnit& u = m_armies[side]->units[std::size_t(i)];
            SLandFightState::SUnit& s = f.units[side][i];
            s.kind = u.kind;
            s.men = u.men;
            s.position[0] = std::bit_cast<std::uint64_t>(u.position.x);
            s.position[1] = std::bit_cast<std::uint64_t>(u.position.y);
            s.heading = u.heading;
            s.waypoint[0] = std::bit_cast<std::uint64_t>(u.waypoint.x);
            s.waypoint[1] = std::bit_cast<std::uint64_t>(u.waypoint.y);
            s.running = u.running;
            s.stamina = u.stamina;
            s.order = u.order;
            s.orderCell[0] = u.orderCell.x;
            s.orderCell[1] = u.orderCell.y;
            // The target is found by comparing addresses with all twenty units; with no target
            // nothing matches and side and slot keep their -1.
            for (int t = 0; t < 2; ++t)
                for (int j = 0; j < CLandArmy::UNITS; ++j)
                    if (u.targetUnit == &m_armies[t]->units[std::size_t(j)]) {
                        s.targetSide = static_cast<std::int8_t>(t);
                        s.targetSlot = static_cast<std::int8_t>(j);
                    }
            for (std::size_t g = 0; g < m_field->gates.size() && g < 2; ++g)
                if (u.targetGate == &m_field->gates[g])
                    s.targetGate = static_cast<std::int8_t>(g);
            s.thinking = u.thinking;
            s.needsPath = u.needsPath;
            s.retryCount = u.retryCount;
            s.action = u.action;
            s.path = u.path;
        }
}

// The reverse of CaptureFight, run on a field and armies freshly built by SetUpField. Target
// pointers are made from the new armies and gates, so these must not be replaced afterwards.
void CLandBattle::RestoreFight()
{
    const SLandFightState& f = m_fight;
    s_passCounter = f.passCounter;
    // Every cell is cleared first, so that no mark from the fresh placement remains beside the
    // saved ones.
    for (std::int16_t y = 0; y < CLandBattlefield::H; ++y)
        for (std::int16_t x = 0; x < CLandBattlefield::W; ++x)
            m_field->SetOccupied({x, y}, false);
    for (const SGridPos c : f.occupied)
        m_field->SetOccupied(c, true);
    m_field->SetMaskFlag(f.maskFlag != 0 ? 1 : 0);
    for (std::size_t g = 0; g < 2 && g < m_field->gates.size(); ++g)
        m_field->gates[g].strength = f.gateStrength[g];
    // A thinker number is a unit slot, so a saved value outside 0 to 9 is pulled back into that
    // range.
    m_control->Restore(f.winner, f.locked, std::clamp(f.nextThinker[0], 0, CLandArmy::UNITS - 1),
                       std::clamp(f.nextThinker[1], 0, CLandArmy::UNITS - 1));
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < CLandArmy::UNITS; ++i) {
            CLandUnit& u = m_armies[side]->units[std::size_t(i)];
            const SLandFightState::SUnit& s = f.units[side][i];
            u.kind = s.kind;
            u.men = std::min<std::uint16_t>(s.men, 1000);
            u.position = {std::bit_cast<double>(s.position[0]), std::bit_cast<double>(s.position[1])};
            u.heading = s.heading;
            u.waypoint = {std::bit_cast<double>(s.waypoint[0]), std::bit_cast<double>(s.waypoint[1])};
            u.running = s.running;
            u.stamina = std::clamp(s.stamina, 0, CLandBattleControl::STAMINA_MAX);
            u.order = s.order;
            u.orderCell = {s.orderCell[0], s.orderCell[1]};
            // The save check limits side to -1 to 1 and slot to -1 to 9, so testing for negative
            // values is enough here. The gate also needs its upper test, because the rebuilt field
            // may have fewer gates than the number allows.
            u.targetUnit = s.targetSide >= 0 && s.targetSlot >= 0
                               ? &m_armies[s.targetSide]->units[std::size_t(s.targetSlot)]
                               : nullptr;
            u.targetGate = s.targetGate >= 0 && std::size_t(s.targetGate) < m_field->gates.size()
                               ? &m_field->gates[std::size_t(s.targetGate)]
                               : nullptr;
            u.thinking = s.thinking;
            u.needsPath = s.needsPath;
            u.retryCount = s.retryCount;
            u.action = s.action;
            u.path = s.path;
            // A position that is no number (a damaged save) puts the unit at its order cell.
            if (!std::isfinite(u.position.x) || !std::isfinite(u.position.y))
                u.position = NLand::Centre(u.orderCell);
            // Comes after the repair of the position, which is its fallback.
            if (!std::isfinite(u.waypoint.x) || !std::isfinite(u.waypoint.y))
                u.waypoint = u.position;
        }
}

// Only a fight in state 3 moves to 4, so a repeated call does not restart the withdrawal count.
// The signal goes out on every call.
void CLandBattle::Retreat()
{
    if (m_control != nullptr)
        m_control->Withdraw();
    if (m_state == 3)
        m_state = 4;
    sigTimeOut();
}

void CLandBattle::LoseMorale()
{
    if (CKonvoi* k = m_convoy.Resolve())
        k->Morale.SubtractTwo();
}

// Brings the survivors home, charges the town for its losses and sets m_result. It runs for one
// step only, since each path sets another state.
void CLandBattle::Evaluate()
{
    // The fight is over: the battle clock goes back to its own step.
    g_GameFlow.battleStepPeriod = g_GameFlow.baseBattleStepPeriod;
    CKonvoi* k = m_convoy.Resolve();
    // Men and weapons return only to a convoy that still belongs to this battle. One weapon comes
    // back per survivor; those of the fallen are gone.
    if (k != nullptr && m_armies[0] != nullptr && k->State == SHIPSTATE_BATTLE && k->Battle == GetHandle()) {
        const CLandArmy::SMen men = m_armies[0]->CountMen();
        CConvoyGoods goods(*k);
        goods.AddEquipment(ARMS_MUSKET, static_cast<std::int16_t>(std::min<std::uint32_t>(men.musketeers, 32767)));
        goods.AddEquipment(ARMS_CUTLASS, static_cast<std::int16_t>(std::min<std::uint32_t>(men.swordsmen, 32767)));
        CConvoyCrew(*k).AddCrew(static_cast<std::int32_t>(men.swordsmen + men.musketeers));
        m_swordsmen = men.swordsmen;
        m_musketeers = men.musketeers;
    }
    bool defendersLeft = false;
    if (CStadt* town = m_town.Resolve(); town != nullptr && m_armies[1] != nullptr) {
        const std::uint32_t survivors = m_armies[1]->TotalMen();
        // A third of the missing men leave the town: 400 unemployed and 100 survivors give 300 / 3
        // = 100. The signed casts let more survivors than unemployed come out negative; then, or
        // when fewer than three are missing, the attacker is not punished and the town loses no
        // one.
        const std::int32_t fallen =
            (static_cast<std::int32_t>(town->GetUnemployed()) - static_cast<std::int32_t>(survivors)) / 3;
        if (fallen > 0) {
            if (CHaendler* attacker = m_attacker.Resolve())
                attacker->PunishTownAttack(m_town);
            town->RemoveUnemployed(static_cast<std::uint16_t>(std::min(fallen, 65535)));
        }
        defendersLeft = survivors > 0;
    }
    // A fallen gate decides the battle before the winner is looked at. Otherwise winner 0, the
    // attackers' side, leaves the result at 0 if defenders still live and DEFEATED if none do.
    const bool gateFell = m_field != nullptr && !m_field->AllGatesStand();
    if (gateFell)
        m_result = DEFEATED;
    else if (m_control == nullptr || m_control->GetWinner() != 0)
        m_result = LOST;
    else
        m_result = defendersLeft ? 0 : DEFEATED;
    if (m_duelFlag)
        m_result |= DUEL;
    m_question = -1;
    // 0 and 1 are won without a duel, 2 and 3 are won with the duel still to come. LOST is 0x80,
    // so a lost battle lands in the last branch even with the duel bit, as 0x82.
    if (m_result <= 1) {
        m_state = 8;
        PlaySound("SFX_TYP_LANDSCHLACHT_GEWONNEN");
    } else if (m_result <= 3) {
        m_state = 6;
    } else {
        m_state = 12;
        PlaySound("SFX_TYP_LANDSCHLACHT_VERLOREN");
        LoseMorale();
    }
}

// Clearing the flag keeps a second call, such as End after a duel, from leaving the view twice;
// the signal is still sent each time.
void CLandBattle::LeaveView()
{
    if (m_viewFlag && g_view != nullptr)
        g_view->Leave(*this);
    m_viewFlag = 0;
    sigViewClosed();
}

// The first step starts the duel and keeps its handle in m_question; later steps only watch
// whether that battle still exists. A duel won or lost normally comes back through OnNotify.
void CLandBattle::Duel()
{
    if (m_question != -1) {
        // The duel battle ends by notifying; one that went without a word was lost.
        if (g_Battles.GetBattle(CBattleHandle(static_cast<std::uint32_t>(m_question))) == nullptr && !m_duelNotified) {
            m_question = -1;
            m_state = 11;
        }
        return;
    }
    LeaveView();
    // The kind is 1, or 2 when the town was defeated.
    const CBattleHandle duel = StartBattleDuel(GetHandle(), 1.0, 1 + (m_result & DEFEATED));
    if (duel.IsEmpty()) {
        // No duel could start: the fight's outcome stands without it.
        m_result &= std::uint8_t(~DUEL);
        m_state = 8;
        return;
    }
    m_question = static_cast<std::int32_t>(duel.GetValue());
}

// The duel's result, accepted only in state 7. Code 0 is a win and goes straight on to Decide and,
// without an annexing nation, to Raid, so the next question opens in the same call. Any other code
// makes the battle lost.
void CLandBattle::OnNotify(std::int32_t code)
{
    if (m_state != 7)
        return;
    m_duelNotified = 1;
    if (code == 0) {
        m_state = 8;
        m_question = -1;
        Decide();
        if (m_state == 9)
            Raid();
        return;
    }
    m_state = 11;
    // AskOnce would ask nothing while the duel's handle is still stored here.
    m_question = -1;
    AskOnce(Q_DUEL_LOST, 0, NoQuestion());
    LoseMorale();
    m_result |= LOST;
}

// Raises morale and looks for a nation to annex the town. With one found it asks the player;
// without one it goes on to the raid. The first test keeps both from being repeated while the
// question is open.
void CLandBattle::Decide()
{
    if (m_question != -1)
        return;
    if (CKonvoi* k = m_convoy.Resolve())
        k->Morale.AddOne();
    if (m_town.Resolve() != nullptr) {
        std::uint32_t best = NO_ANNEX;
        for (std::uint32_t n = 0; n < 4; ++n)
            if (const CNation* nation = g_Welt.GetNation(n)) {
                const std::uint32_t priority = nation->GetAnnexTimerFor(m_town);
                // The smallest timer wins, and on a tie the lower nation number: timers 5, 3, 3
                // and 9 choose nation 1.
                if (priority < best) {
                    best = priority;
                    m_annexNation = static_cast<std::uint8_t>(n);
                }
            }
        if (best < NO_ANNEX)
            m_result |= ANNEX;
    }
    if ((m_result & ANNEX) == 0) {
        m_state = 9;
        return;
    }
    if (m_result & DUEL)
        AskOnce(Q_DUEL_WON, 1, NoQuestion());
    else if (m_result & DEFEATED)
        AskOnce(Q_DEFEATED, 2, NoQuestion());
    else
        AskOnce(Q_SURRENDERS, 2, NoQuestion());
}

// Pays the loot and reports it. The open question stops later steps from drawing and paying again.
void CLandBattle::Raid()
{
    if (m_question != -1)
        return;
    // The town keeps no attack counters of its own (nothing counts the attacks on it): the loot
    // is the draw that a town gone from the world gives.
    const std::uint32_t loot = (g_GameFlow.GetRandom().Next() & 7) + 3;
    if (CHaendler* player = m_attacker.Resolve(); player != nullptr && player->IsInUse()) {
        player->GetAccount().AddMoney(static_cast<std::int32_t>(loot), NBooking::Other);
        player->RewardLoMAttack(m_town);
    }
    // Results 0 to 3 have had no outcome question yet, so the loot is told together with it. With
    // the ANNEX bit set Decide has already asked, and the default case reports the raid alone.
    switch (m_result) {
    case 0:
        AskOnce(Q_SURRENDERS, 0, loot);
        break;
    case 1:
        AskOnce(Q_DEFEATED, 0, loot);
        break;
    case 2:
    case 3:
        AskOnce(Q_DUEL_WON, 0, loot);
        break;
    default:
        AskOnce(Q_RAID, loot, NoQuestion());
        break;
    }
}

// Hands the town to the nation that Decide chose. If the town is gone or the nation does not take
// it, the battle goes straight to its end without a question.
void CLandBattle::Annex()
{
    if (m_question != -1)
        return;
    CStadt* town = m_town.Resolve();
    if (town == nullptr) {
        m_state = 14;
        return;
    }
    const std::uint32_t value = (town->GetWarnings() & 0x2000) != 0 ? 2u : (town->GetWarnings() & 1u);
    if (CHaendler* player = m_attacker.Resolve())
        player->RewardLoMAttack(m_town);
    // The number starts at 255, meaning no nation, so it is tested before the lookup.
    CNation* nation = m_annexNation < 4 ? g_Welt.GetNation(m_annexNation) : nullptr;
    if (nation != nullptr && nation->AnnexTown(m_town)) {
        // After a duel the battle's view has been left, so the view is asked to show the town
        // itself.
        if (!m_viewFlag && g_view != nullptr)
            g_view->ShowTown(m_town);
        AskOnce(Q_ANNEXED, value, NoQuestion());
        m_annexed = 1;
        return;
    }
    m_state = 14;
}

// Releases town and convoy and finishes the battle. The order matters: the harbour is updated
// while the convoy still belongs to the battle, then both links are cut before SetTown runs.
void CLandBattle::End()
{
    LeaveView();
    // Duel and annexation bits add up to 7 at most, so every result below 0x80 is a won one.
    const bool won = m_result < LOST;
    if (CStadt* town = m_town.Resolve()) {
        // The land side's mark goes; a won battle brings recovery and the protection time.
        town->UpdateAfterBattle(false, won, won);
        // Still in the battle, the convoy's marked model goes; entering the town shows it anew.
        town->UpdateHarbourShip(m_convoy);
    }
    const CConvoyHandle convoy = m_convoy;
    if (CKonvoi* k = m_convoy.Resolve()) {
        m_convoy = CConvoyHandle();
        k->Battle = CBattleHandle();
        k->SetTown(m_town);
        if (!won)
            k->SetDoneInTown();
    }
    const CStadtHandle town = m_town;
    m_town = CStadtHandle();
    m_state = FINISHED;
    // Uses the local copies, because the members are empty by now; the mission code is told last,
    // when the battle already counts as finished.
    MissionRuntime().TownBattleEnd(g_Welt.GetEventSource(), convoy, town, true, won, m_annexed != 0);
}

// The four counts are zeroed even when there is no army and the answer is false. Slots of any
// other kind, such as dead or unused ones, are not counted.
bool CLandBattle::CountUnitsForHud(int side, std::uint32_t& units0, std::uint32_t& units1, std::uint32_t& men0,
                                   std::uint32_t& men1) const
{
    const CLandArmy* army = GetArmy(side);
    units0 = units1 = men0 = men1 = 0;
    if (army == nullptr)
        return false;
    for (const CLandUnit& u : army->units) {
        if (u.kind == CLandUnit::SWORDSMEN) {
            ++units0;
            men0 += u.men;
        } else if (u.kind == CLandUnit::MUSKETEERS) {
            ++units1;
            men1 += u.men;
        }
    }
    return true;
}

void CLandBattle::Write(CMemStream& stream)
{
    // Without its field (read back, not stepped yet) the battle writes the fight it read.
    if (m_field != nullptr)
        CaptureFight();
    WriteFields(stream, *this);
}

// Handles and the fight mark are cleared first, because the reader sets the mark only when the
// save holds a fight. Open questions are not saved: with m_question at -1 the current state asks
// again. Dropping the control makes Step call Resume.
void CLandBattle::Read(CMemStream& stream, std::uint32_t version)
{
    m_attacker = CHaendlerHandle();
    m_convoy = CConvoyHandle();
    m_town = CStadtHandle();
    m_fightSaved = 0;
    ReadFields(stream, version, *this);
    m_question = -1;
    m_field.reset();
    m_armies[0].reset();
    m_armies[1].reset();
    m_control.reset();
}
