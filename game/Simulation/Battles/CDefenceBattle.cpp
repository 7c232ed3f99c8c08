/*
 * Runs the shared part of a coast fight: it turns a convoy's ships and the recorded buildings into
 * combatants of one sea battle, shows it, steps it and counts who is left. A derived battle calls
 * AddDefence for its buildings first, then SetUpFight, and from its own state machine Show,
 * WaitForStart and Fight, which move m_state from 2 to 4. The slot numbers kept in the entries tie
 * ships and buildings to their combatants. m_question marks what the battle is waiting for, and -1
 * means nothing is pending.
 */
#include "Simulation/Battles/CDefenceBattle.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <algorithm>

namespace {

// Null means the battle runs unseen. The pointer is not owned here, so the view must unregister
// with null before it goes away.
ITownBattleView* g_view = nullptr;
constexpr std::uint8_t STEERED = 27;
constexpr std::uint8_t TOWER_STANDING = 12;

// Slots may be empty, so each one is tested before its state is read.
bool AnyShipIn(const CSeaBattle& battle, std::uint8_t state)
{
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipBase* s = battle.GetShip(slot); s != nullptr && s->GetState() == state)
            return true;
    return false;
}

}  // namespace

void SetTownBattleView(ITownBattleView* view)
{
    g_view = view;
}

ITownBattleView* GetTownBattleView()
{
    return g_view;
}

CDefenceBattle::CDefenceBattle() : m_seaBattle(CSeaBattle::Create())
{
}

CDefenceBattle::~CDefenceBattle() = default;

// Returns false both when the ten entries are used up and when the entry refuses the building. The
// count rises only on success, so a refused building leaves its entry free for the next one.
bool CDefenceBattle::AddDefence(CGebaeudeHandle building, std::uint32_t owner, std::uint8_t kind, std::uint8_t column,
                                std::uint8_t row)
{
    if (m_defenceCount >= ENTRIES)
        return false;
    if (!m_defences[m_defenceCount].Set(building, owner, kind, column, row))
        return false;
    ++m_defenceCount;
    return true;
}

// Expects the defences to be recorded already, since they are placed here and get their slots
// here.
void CDefenceBattle::SetUpFight(CKonvoi& convoy, std::uint8_t orientation)
{
    CConvoyCrew(convoy).ChooseBattleShips();
    convoy.SelectBattleShips();
    convoy.RecalcAll();
    convoy.JoinBattle(GetHandle());
    CSchiffIterator it(convoy.GetHandle());
    // The order matters when the convoy has more ships than ENTRIES: those sorted behind the tenth
    // accepted ship stay out.
    it.Sort(1, true);
    m_shipCount = 0;
    while (CSchiff* s = it.Next()) {
        if (m_shipCount >= ENTRIES)
            break;
        if (m_ships[m_shipCount].Set(s->GetHandle(), 0))
            ++m_shipCount;
        else
            m_ships[m_shipCount] = CBattleShipEntry();
    }
    // The field's size comes with the set-up, and the ships are placed on it.
    m_seaBattle->Init(true, std::uint8_t(orientation & 7), 255);
    for (int i = 0; i < m_shipCount; ++i)
        m_ships[i].SetSlot(m_seaBattle->AddShip(m_ships[i].ship, 0));
    for (int i = 0; i < m_defenceCount; ++i) {
        CBattleBuildingEntry& d = m_defences[i];
        STowerEntry tower;
        tower.x = d.GetX();
        tower.y = d.GetY();
        tower.column = d.column;
        tower.row = d.row;
        m_seaBattle->AddShipFromRecord(tower);
        // The slot is read back from the record after the call; DefenceStands later looks the
        // building up by it.
        d.SetSlot(tower.slot);
    }
}

// An empty slot counts as fallen, just like a combatant in any other state than TOWER_STANDING.
bool CDefenceBattle::DefenceStands(const CBattleBuildingEntry& entry) const
{
    const CShipBase* s = m_seaBattle->GetShip(entry.slot);
    return s != nullptr && s->GetState() == TOWER_STANDING;
}

void CDefenceBattle::Show(CStadtHandle town)
{
    if (g_view != nullptr) {
        g_view->Show(*this, town);
        m_viewFlag = 1;
    }
    m_state = 2;
    g_GameFlow.Stop();
    // Without a view to start the fight the battle steers the player's ship itself, and the
    // clock runs on: a stopped clock steps no battle.
    if (m_seaBattle->HasHelmsman())
        g_GameFlow.Start();
    m_seaBattle->UpdateShipMotion();
}

// Moves only the ships until the clock runs and either one ship is in state 27 or none is left in
// state 2; then the fight begins.
void CDefenceBattle::WaitForStart()
{
    g_GameFlow.battleTiming = true;
    m_seaBattle->UpdateShipMotionOnly();
    if (g_GameFlow.IsRunning() && (AnyShipIn(*m_seaBattle, STEERED) || !AnyShipIn(*m_seaBattle, 2)))
        m_state = 3;
    if (m_viewFlag && g_view != nullptr)
        g_view->PlaceMarkers(*this);
}

void CDefenceBattle::Fight()
{
    g_GameFlow.battleTiming = true;
    // A true result ends the fight. Fled ships are marked before the state changes, so the
    // evaluation in the next step sees them.
    if (m_seaBattle->Step()) {
        m_seaBattle->MarkFledShips();
        m_state = 4;
    }
    if (m_viewFlag && g_view != nullptr)
        g_view->PlaceMarkers(*this);
}

// Clearing the flag makes a second call harmless, which matters because both the duel step and a
// battle's end may call this.
void CDefenceBattle::LeaveView()
{
    if (m_viewFlag && g_view != nullptr)
        g_view->Leave(*this);
    m_viewFlag = 0;
}

void CDefenceBattle::CountOutcome(bool sunkCount, std::uint32_t& standing, std::uint32_t& afloat)
{
    standing = afloat = 0;
    for (int i = 0; i < m_defenceCount; ++i)
        if (DefenceStands(m_defences[i]))
            ++standing;
    std::int32_t lost = 0, maxHull = 0;
    for (int i = 0; i < m_shipCount; ++i) {
        CBattleShipEntry& e = m_ships[i];
        // The entry must be brought up to date from the sea battle before IsFighting is asked.
        e.Update(*m_seaBattle);
        const bool fighting = e.IsFighting();
        afloat += fighting ? 1 : 0;
        if (fighting || sunkCount)
            e.AddDamage(lost, maxHull);
    }
    if (CKonvoi* k = m_convoy.Resolve())
        k->Morale.ReduceByLosses(lost, maxHull);
}

// Steps repeat while an answer is awaited, so the question is added only while none is pending.
// Whoever handles the answer must set m_question back to -1, or the next question is never asked.
void CDefenceBattle::AskOnce(std::uint8_t question, std::uint32_t p1, std::uint32_t p2)
{
    if (m_question == -1)
        m_question = std::int32_t(GetQuestionStore().Add(question, GetHandle().GetValue(), p1, p2));
}

// While a duel runs, m_question holds its battle handle instead of a question number. The result
// is true when that battle is gone and no notice of its outcome arrived.
bool CDefenceBattle::DuelStep(std::int32_t kind)
{
    if (m_question != -1)
        return g_Battles.GetBattle(CBattleHandle(std::uint32_t(m_question))) == nullptr && !m_duelNotified;
    LeaveView();
    const CBattleHandle duel = StartBattleDuel(GetHandle(), 1.0, kind);
    // No duel could start: it counts as one that went without a word.
    if (duel.IsEmpty())
        return true;
    m_question = std::int32_t(duel.GetValue());
    return false;
}

void CDefenceBattle::BookBooty(std::int32_t booty) const
{
    // Without a trader or an active account the booty is dropped silently.
    if (CHaendler* player = m_attacker.Resolve(); player != nullptr && player->GetAccount().IsActive())
        player->GetAccount().AddMoney(booty, NBooking::Other);
}
