/*
 * Runs the meeting of an arriving convoy with a military convoy in the same town as a small state
 * machine. NewMilitaryEncounter creates the encounter, Step moves it on, OnAnswer picks evading or
 * fighting, and OnNotify takes in the result of the battle started for it. State 0 checks the pair
 * and 1 asks; 2 and 3 belong to the fight, 4 to 6 to evading, 7 settles who stays in the town, and
 * 9 is the end. Convoys are held as handles and resolved again where they are needed, since either
 * may be gone by then.
 */
#include "Simulation/Battles/CMilitaryEncounter.h"

#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <new>

namespace {

const bool g_registered =
    (CBaseElement::Register(CBattle::MILITARY, []() -> CBattle* { return new (std::nothrow) CMilitaryEncounter(); }),
     true);

constexpr std::uint32_t TOWN_NO_ENCOUNTERS = 0x400000;

}  // namespace

// The arriving convoy's type is not tested here; CheckPair ends the encounter at its first step if
// it is not a player convoy. At most one encounter comes from an arrival.
void NewMilitaryEncounter(CConvoyHandle arriving)
{
    (void)g_registered;
    const CKonvoi* k = arriving.Resolve();
    if (k == nullptr || k->State != SHIPSTATE_TOWN)
        return;
    const CStadt* town = k->Town.Resolve();
    if (town == nullptr || (town->GetFlags() & TOWN_NO_ENCOUNTERS))
        return;
    CPlaceLists* places = TownListsOf(k->Town).places;
    if (places == nullptr)
        return;
    CHandleIterator it(places->Convoys);
    while (const CKonvoi* other = it.NextConvoy()) {
        if (other->State != SHIPSTATE_TOWN || other->Type != CONVOY_MILITARY || other == k)
            continue;
        auto* encounter = new (std::nothrow) CMilitaryEncounter();
        if (encounter == nullptr)
            continue;
        g_Battles.AddNew(encounter, [&](CMilitaryEncounter& made) {
            made.Setup(other->GetHandle(), arriving, k->Town, k->GetOwnerTrader());
        });
        return;
    }
}

void CMilitaryEncounter::Setup(CConvoyHandle military, CConvoyHandle player, CStadtHandle town, CHaendlerHandle trader)
{
    m_player = player;
    m_military = military;
    m_town = town;
    m_trader = trader;
    m_state = 0;
    m_question = -1;
}

void CMilitaryEncounter::ClearConvoys()
{
    m_military = CConvoyHandle();
    m_player = CConvoyHandle();
}

bool CMilitaryEncounter::Step()
{
    switch (m_state) {
    case 0:
        CheckPair();
        return m_state == 1;
    case 1:
        // The kept question id stops later steps in state 1 from storing the question again.
        if (m_question == -1) {
            const CKonvoi* p = m_player.Resolve();
            const std::uint32_t p1 = p != nullptr && CConvoyCrew(*const_cast<CKonvoi*>(p)).HasBattleShip() ? 1 : 0;
            m_question =
                std::int32_t(GetQuestionStore().Add(QUESTION_ENCOUNTER, GetHandle().GetValue(), p1, 0xffffffffu));
        }
        return true;
    case 2:
        Fight();
        return true;
    case 3:
        ClearConvoys();
        m_state = 9;
        return false;
    case 4:
        Evade();
        return m_state == 5;
    case 5:
        WatchAutoBattle();
        return false;
    case 6:
        if (g_Battles.GetBattle(m_autoBattle) == nullptr) {
            m_state = 9;
            ClearConvoys();
        }
        return false;
    case 7:
        SettleTown();
        return false;
    default:
        break;
    }
    // States 8 and 9 end up here. 8 is also the value before Setup, so an encounter that was never
    // set up counts as finished.
    g_Battles.RemoveIfFinished(GetHandle());
    return false;
}

void CMilitaryEncounter::CheckPair()
{
    CKonvoi* m = m_military.Resolve();
    CKonvoi* p = m_player.Resolve();
    // Both convoys must still lie in the town of the meeting with the expected types. They join
    // only after this test, so the other way out has no battle to leave.
    if (m != nullptr && p != nullptr && m->Town == m_town && p->Town == m_town && m->State == SHIPSTATE_TOWN &&
        p->State == SHIPSTATE_TOWN && m->Type == CONVOY_MILITARY && p->Type == CONVOY_PLAYER) {
        m->JoinBattle(GetHandle());
        p->JoinBattle(GetHandle());
        m_state = 1;
        return;
    }
    ClearConvoys();
    m_town = CStadtHandle();
    m_trader = CHaendlerHandle();
    m_state = 9;
}

void CMilitaryEncounter::OnAnswer(std::int32_t answer)
{
    if (m_state != 1)
        return;
    m_question = -1;
    m_state = answer == 1 ? 4 : 2;
}

void CMilitaryEncounter::Fight()
{
    // Both leave the encounter first because COceanBattle::Setup joins them to the new battle. A
    // convoy that belongs to another battle by now is left alone.
    for (CConvoyHandle h : {m_military, m_player})
        if (CKonvoi* k = h.Resolve(); k != nullptr && k->Battle == GetHandle())
            k->LeaveBattle();
    m_question = -1;
    m_state = 3;
    // The military convoy goes in as side 0, so the notice 2, sent when side 1 wins, means in
    // OnNotify that the player won.
    NewShipBattle(m_military, m_player, GetHandle());
}

void CMilitaryEncounter::Evade()
{
    const CConvoyHandle military = m_military, player = m_player;
    const CStadtHandle town = m_town;
    // The fields stay empty while the convoys leave and the automatic battle is made. They are
    // restored only on success, so after a failure the encounter ends holding neither convoys nor
    // town.
    ClearConvoys();
    m_town = CStadtHandle();
    for (CConvoyHandle h : {military, player})
        if (CKonvoi* k = h.Resolve(); k != nullptr && k->Battle == GetHandle())
            k->LeaveBattle();
    // Without the town the fight's convoys go to sea; the winner comes back when it is settled.
    const CBattleHandle autoBattle = NewAutoBattle(military, player, GetHandle());
    if (autoBattle.IsEmpty()) {
        m_state = 9;
        return;
    }
    m_autoBattle = autoBattle;
    m_state = 5;
    m_military = military;
    m_player = player;
    m_town = town;
}

void CMilitaryEncounter::WatchAutoBattle()
{
    const CBattle* battle = g_Battles.GetAutoBattle(m_autoBattle);
    if (battle == nullptr) {
        m_state = 9;
        ClearConvoys();
        return;
    }
    if (static_cast<const CAutoBattle*>(battle)->GetState() != 3)
        return;
    // Leaving state 5 before the sails are touched makes the damage happen only once.
    m_state = 6;
    if (m_player.Resolve() == nullptr)
        return;
    CSchiffIterator it(m_player);
    while (CSchiff* s = it.Next()) {
        const std::int32_t sails = s->GetSails();
        // The new value lies between 0 and sails - sails / 4: for 100 sails the bound is 76 and
        // the result 0 to 75. A number is drawn for every ship, even one without sails.
        const std::int64_t bound = std::int64_t(sails) - sails / 4 + 1;
        const std::uint32_t r = g_GameFlow.GetRandom().Next();
        s->SetSails(bound > 0 ? std::int32_t(r % std::uint64_t(bound)) : 0);
    }
}

void CMilitaryEncounter::OnNotify(std::int32_t code)
{
    if (m_state == 3) {
        m_militaryWon = code != 2 ? 1 : 0;
        m_state = 7;
    } else if (m_state == 5 || m_state == 6) {
        m_militaryWon = 1;
        m_state = 7;
    }
}

void CMilitaryEncounter::SettleTown()
{
    CKonvoi* m = m_military.Resolve();
    CKonvoi* p = m_player.Resolve();
    const bool hasTown = m_town.Resolve() != nullptr;
    CKonvoi* stays = m_militaryWon ? m : p;
    CKonvoi* leaves = m_militaryWon ? p : m;
    // The winner is docked again only if it is at sea and the town still exists; otherwise it
    // stays as it is.
    if (stays != nullptr && stays->State == SHIPSTATE_ONSEA && hasTown) {
        stays->JoinBattle(GetHandle());
        stays->SetTown(m_town);
    }
    if (leaves != nullptr && leaves->State == SHIPSTATE_TOWN) {
        leaves->JoinBattle(GetHandle());
        leaves->LeaveBattle();
    }
    ClearConvoys();
    m_state = 9;
}

template <class V>
void CMilitaryEncounter::Fields(V& v)
{
    v.Handle(m_military);
    v.Handle(m_player);
    v.Handle(m_town);
    v.Handle(m_trader);
    v.Handle(m_autoBattle);
    v.S32(m_state);
    v.Check(m_state >= 0 && m_state <= 9, MODULE, BAD_STATE);
    v.U8(m_militaryWon);
}

void CMilitaryEncounter::Write(CMemStream& stream)
{
    WriteFields(stream, *this);
}

void CMilitaryEncounter::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
    // The question id is not in the record. None can be open in a save, because AllowsSave refuses
    // state 1.
    m_question = -1;
}
