/*
 * Carries a battle between two convoys from its set-up through the sea fight to the settling of
 * losses, one state at a time. Step does the work of the current state, and OnAnswer moves on from
 * the states that wait for a question. Side 0 is convoy A, the attacker, and side 1 is convoy B,
 * the defender; m_winner uses the same numbers. States 1 to 3 hold the fight, 4 evaluates it, 5 to
 * 8 or 12 and 13 deal with the beaten convoy, 9 to 11 cover a win without a fight, and 14 to 16
 * close the battle.
 */
#include "Simulation/Battles/COceanBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/BattleReports.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Bookings.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

// The ship entries are not in the battle's record: a put-back of the running game hands those of
// every running ocean battle to the battle of its handle read back (one no longer there is passed
// over), so that the battle is evaluated with its ships' start.
void KeepEntriesAcrossAPutBack()
{
    // The outer function runs before the put-back and copies the entries; the step it returns runs
    // afterwards. The pairs hold handles and not pointers, because the battle objects are read
    // back anew in between.
    CGameFlow::AddPutBackKeeper([]() -> CGameFlow::PutBackStep {
        std::vector<std::pair<CBattleHandle, COceanBattle::SEntries>> kept;
        for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
            if (b->GetType() == CBattle::OCEAN)
                kept.emplace_back(b->GetHandle(), static_cast<const COceanBattle*>(b)->GetEntries());
        return [kept = std::move(kept)] {
            for (const auto& [handle, entries] : kept)
                if (CBattle* b = g_Battles.GetBattle(handle); b != nullptr && b->GetType() == CBattle::OCEAN)
                    static_cast<COceanBattle*>(b)->SetEntries(entries);
        };
    });
}

const bool g_registered =
    (CBaseElement::Register(CBattle::OCEAN, []() -> CBattle* { return new (std::nothrow) COceanBattle(); }),
     KeepEntriesAcrossAPutBack(), true);

constexpr std::uint8_t ARMS_CANNONS = 5;
constexpr std::uint32_t NONE = 0xffffffffu;
// Convoy types whose beaten convoy the player may sink: 3, 4, 6, 7, 8 and 9.
constexpr std::uint32_t SINKABLE_TYPES = 0x3d8;

// Null both for a handle that resolves to nothing and for a trader whose account is not active, so
// callers need one test.
CHaendler* ActiveTrader(CHaendlerHandle handle)
{
    CHaendler* t = handle.Resolve();
    return t != nullptr && t->GetAccount().IsActive() ? t : nullptr;
}

bool IsSinkable(const CKonvoi& k)
{
    // The test against 32 comes first because shifting a 32-bit value by 32 or more is undefined.
    return k.Type < 32 && ((SINKABLE_TYPES >> k.Type) & 1) != 0;
}

// The load without the cannons, which count 3 each: a load of 100 with 10 cannons leaves 70. A
// negative cannon count is taken as 0.
std::int32_t GoodsLoad(const CKonvoi& k)
{
    return std::int32_t(k.Load) - 3 * std::max<std::int32_t>(k.Arms[ARMS_CANNONS], 0);
}

}  // namespace

namespace {

// A new ocean battle in the battle list, set up by `setup` once it has its handle.
template <class Setup>
CBattleHandle AddOceanBattle(const char* caller, Setup&& setup)
{
    (void)g_registered;
    auto* battle = new (std::nothrow) COceanBattle();
    // A failed allocation is an error here and throws with the caller's name, so both creating
    // functions either return a battle's handle or do not return.
    if (battle == nullptr)
        throw NOrvane::CException(0, "%s: COceanBattle can not be created", caller);
    return g_Battles.AddNew(battle, std::forward<Setup>(setup));
}

}  // namespace

CBattleHandle NewShipBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent)
{
    return AddOceanBattle("NewShipBattle", [&](COceanBattle& made) { made.Setup(a, b, parent); });
}

CBattleHandle NewBoardingBattle(CConvoyHandle a, CConvoyHandle b)
{
    return AddOceanBattle("NewBoardingBattle", [&](COceanBattle& made) { made.SetupBoarding(a, b); });
}

COceanBattle::COceanBattle() : m_seaBattle(CSeaBattle::Create())
{
}

COceanBattle::~COceanBattle() = default;

std::vector<CSchiffHandle> COceanBattle::GetBoardingShips() const
{
    return m_seaBattle ? m_seaBattle->GetBoardingShips() : std::vector<CSchiffHandle>();
}

// Fills in both sides, takes the snapshots and entries, and chooses the first state. A convoy that
// no longer resolves is allowed: its trader stays empty and it brings no entries.
void COceanBattle::Setup(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent)
{
    CKonvoi* ka = a.Resolve();
    CKonvoi* kb = b.Resolve();
    m_attacker = ka ? ka->GetOwnerTrader() : CHaendlerHandle();
    m_defender = kb ? kb->GetOwnerTrader() : CHaendlerHandle();
    m_convoyA = a;
    m_convoyB = b;
    for (CSchiffHandle& h : m_sunk)
        h = CSchiffHandle();
    for (CKonvoi* k : {ka, kb})
        if (k != nullptr)
            k->JoinBattle(GetHandle());
    m_parent = parent;
    m_entryCount = 0;
    if (ka != nullptr)
        CConvoyCrew(*ka).ChooseBattleShips();
    for (CKonvoi* k : {ka, kb}) {
        if (k == nullptr)
            continue;
        k->RecalcAll();
        // The gun places at the start are remembered so that ApplyResult can report the difference
        // to the pirates' island: 40 now and 25 afterwards make 15.
        if (!k->GetOwnerIsland().IsEmpty() && (k->Type == CONVOY_PIRATE_SPARING || k->Type == CONVOY_PIRATE))
            m_pirateGuns = k->GunPlaces;
    }
    // The snapshots must be taken before the fight changes the convoys, since ComputeLosses is
    // later run on them.
    m_fleets[SNAPSHOT_A].Fill(a);
    m_fleets[SNAPSHOT_B].Fill(b);
    bool armed[2] = {false, false};
    const CConvoyHandle sides[2] = {a, b};
    for (int side = 0; side < 2; ++side) {
        CSchiffIterator it(sides[side]);
        it.Sort(1, false);
        while (CSchiff* s = it.Next()) {
            // Ships without hull get no entry, and once ENTRIES places are used further ships are
            // passed over. Side A's ships are entered before those of side B.
            if (s->GetHull() <= 0 || m_entryCount >= ENTRIES)
                continue;
            if (m_entries[m_entryCount].Set(s->GetHandle(), side))
                armed[side] = true;
            ++m_entryCount;
        }
    }
    if (armed[0] && armed[1]) {
        m_state = 1;
    } else {
        // The convoy looked at is the one that wins without a fight: A when B has no battle ship,
        // which includes the case that neither has one, otherwise B. A player convoy goes to the
        // questions from state 9 on, another straight to the evaluation.
        const CKonvoi* looked = !armed[1] ? ka : kb;
        m_state = looked != nullptr && looked->Type == CONVOY_PLAYER ? 9 : 4;
        m_question = -1;
        // Without a sea battle the side that had battle ships wins.
        m_winner = !armed[0] && armed[1] ? 1 : 0;
    }
    g_GameFlow.battleTiming = true;
}

// Setup runs first and does the common work, including a state and winner for the case that one
// side has no ship. The boarding then overrides that state with 3, so the waiting in state 2 and
// all of StartSeaBattle are skipped.
void COceanBattle::SetupBoarding(CConvoyHandle a, CConvoyHandle b)
{
    Setup(a, b, CBattleHandle());
    // Every ship of the two sides lies alongside, armed or not; without a ship on both sides there
    // is nothing to board and the battle is decided at once.
    bool sides[2] = {false, false};
    for (int i = 0; i < m_entryCount; ++i)
        sides[(m_entries[i].flags & CBattleShipEntry::DEFENDER) ? 1 : 0] = true;
    if (!sides[0] || !sides[1])
        return;
    // PlaceShips passes over entries without this flag, so it has to be set before the ships are
    // placed.
    for (int i = 0; i < m_entryCount; ++i)
        m_entries[i].flags |= CBattleShipEntry::BATTLE_SHIP;
    m_question = -1;
    PlaceShips();
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (CShipBase* ship = m_seaBattle->GetShip(slot))
            ship->state = 11;  // grappled: the crews fight on the decks
    m_state = 3;
}

// One set of hooks shared by all ocean battles. Either hook may be unset, so it is tested before
// each call.
SSeaBattleScreen& SeaBattleScreen()
{
    static SSeaBattleScreen screen;
    return screen;
}

// Convoy A is the player's by its type or by its owner; in every other case the answer is B, even
// when the player has no part in the battle.
CConvoyHandle COceanBattle::PlayerConvoy() const
{
    const CKonvoi* a = m_convoyA.Resolve();
    const CHaendlerHandle player = GetPlayerHandle();
    if (a != nullptr && a->Type == CONVOY_PLAYER)
        return m_convoyA;
    if (!player.IsEmpty() && m_attacker == player)
        return m_convoyA;
    return m_convoyB;
}

// Step calls this again on each pass through a waiting state. The stored id lets only the first
// call add a question, and OnAnswer has to reset it to -1 before the next state can ask.
void COceanBattle::Ask(std::uint8_t question, std::uint32_t p1, std::uint32_t p2)
{
    if (m_question == -1)
        m_question = std::int32_t(GetQuestionStore().Add(question, GetHandle().GetValue(), p1, p2));
}

bool COceanBattle::SinkQuestionApplies(CConvoyHandle convoy) const
{
    const CKonvoi* k = convoy.Resolve();
    return k != nullptr && k->ShipCount > 0 && IsSinkable(*k);
}

bool COceanBattle::PlayerShipWaits() const
{
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipBase* s = m_seaBattle->GetShip(slot); s != nullptr && s->GetState() == CShipBase::STATE_WAITING)
            return true;
    return false;
}

bool COceanBattle::FindSteeredShip() const
{
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipBase* s = m_seaBattle->GetShip(slot); s != nullptr && s->GetState() == CShipBase::STATE_STEERED)
            return true;
    return false;
}

bool COceanBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = 16;
        return true;
    case 1:
        StartSeaBattle();
        return true;
    case 2:
        g_GameFlow.battleTiming = true;
        m_seaBattle->UpdateShipMotionOnly();
        if (g_GameFlow.IsRunning()) {
            // Nothing to wait for when no ship of the player is steered or waits to be chosen:
            // the battle's own rules end it.
            if (FindSteeredShip() || !PlayerShipWaits())
                m_state = 3;
        } else {
            m_seaBattle->UpdateShipMotion();
        }
        return true;
    case 3:
        // Step returning true means the fight is over. The fled ships are marked before state 4,
        // so the marks are in place when Evaluate updates the entries.
        if (m_seaBattle->Step()) {
            m_seaBattle->MarkFledShips();
            m_state = 4;
            // The fight is decided: the sea map comes back, and the result is asked there.
            if (SeaBattleScreen().endSeaBattle)
                SeaBattleScreen().endSeaBattle(GetHandle());
        }
        g_GameFlow.battleTiming = true;
        return true;
    case 4:
        Evaluate();
        return true;
    case 5: {
        const CBattleFleet& prize = m_fleets[SNAPSHOT_PRIZE];
        // Battle ships go in the second byte and the others in the lowest: 2 and 3 make 515. With
        // no prize ship at all, the number of sunk ships goes above bit 16 instead, so 2 sunk
        // ships make 131072.
        std::uint32_t p1 = 256u * prize.battleShips + prize.otherShips;
        if (p1 == 0) {
            std::uint32_t sunk = 0;
            for (const CSchiffHandle& h : m_sunk)
                if (const CSchiff* s = h.Resolve();
                    s != nullptr && (s->GetOwner() != GetPlayerHandle() || s->GetOwner().IsEmpty()))
                    ++sunk;
            p1 = 65536u * sunk;
        }
        const CKonvoi* loser = LoserConvoy().Resolve();
        const CKonvoi* k = m_prize.Resolve();
        // The treasure value is read from the prize, but the type that decides whether there is
        // one is the loser's.
        const std::uint32_t p2 =
            loser != nullptr && loser->Type == CONVOY_TREASURE && k != nullptr ? k->TypeData : NONE;
        Ask(QUESTION_WON, p1, p2);
        return true;
    }
    case 6:
        // Without a prize there is nothing to hand over, sink or release, so states 7 and 8 are
        // left out.
        if (m_prize.Resolve() == nullptr)
            m_state = 14;
        else
            Ask(QUESTION_TRANSFER, PlayerConvoy().GetValue(), m_prize.GetValue());
        return true;
    case 7:
        // The sinkable type is tested on the beaten convoy, while the ships are counted in the
        // prize split off from it. The second branch waits for an open question, so a change in
        // either convoy cannot skip the answer.
        if (const CKonvoi* prize = m_prize.Resolve(), *loser = LoserConvoy().Resolve();
            prize != nullptr && loser != nullptr && prize->ShipCount > 0 && IsSinkable(*loser))
            Ask(QUESTION_SINK, 0, 0);
        else if (m_question == -1)
            m_state = 8;
        return true;
    case 8:
        ReleasePrize();
        return true;
    case 9:
        if (const CKonvoi* b = m_convoyB.Resolve())
            Ask(QUESTION_EASY_WIN, b->ShipCount, NONE);
        else
            m_state = 15;
        return true;
    case 10: {
        const CConvoyHandle other = PlayerConvoy() == m_convoyA ? m_convoyB : m_convoyA;
        // This state is passed through on every step until the answer comes. The snapshot is
        // filled only before the question is stored, because a later fill would replace the
        // starting point for ComputeLosses in OnAnswer.
        if (m_question == -1)
            m_fleets[SNAPSHOT_PRIZE].Fill(other);
        Ask(QUESTION_TRANSFER, PlayerConvoy().GetValue(), other.GetValue());
        return true;
    }
    case 11:
        if (SinkQuestionApplies(m_convoyB))
            Ask(QUESTION_SINK, 0, 0);
        else if (m_question == -1)
            m_state = 15;
        return true;
    case 12:
        PlunderPlayersPrize();
        return true;
    case 13: {
        // The snapshot number of the beaten side is sent as the question's parameter, and its
        // losses are worked out first.
        const std::uint32_t losing = m_winner == 0 ? SNAPSHOT_B : SNAPSHOT_A;
        m_fleets[losing].ComputeLosses();
        Ask(QUESTION_LOST, losing, NONE);
        return true;
    }
    case 14:
        // A battle that came through state 3 has called this hook once already, so a screen must
        // accept a second call for the same battle.
        if (SeaBattleScreen().endSeaBattle)
            SeaBattleScreen().endSeaBattle(GetHandle());
        m_state = 15;
        return true;
    case 15:
        ApplyResult();
        return true;
    default:
        break;
    }
    g_Battles.RemoveIfFinished(GetHandle());
    return false;
}

// Only the sink questions in states 7 and 11 look at the answer, where 0 means sink. In state 2
// the fight begins only if a ship is steered by now; otherwise the battle goes on waiting. An
// answer in any other state is ignored.
void COceanBattle::OnAnswer(std::int32_t answer)
{
    switch (m_state) {
    case 2:
        m_question = -1;
        if (FindSteeredShip())
            m_state = 3;
        break;
    case 5:
        m_question = -1;
        m_state = 6;
        break;
    case 6:
        m_question = -1;
        m_state = 7;
        break;
    case 7:
        m_question = -1;
        if (answer == 0)
            SinkConvoy(m_prize, m_winner == 1 ? m_defender : m_attacker, REWARD_BEATEN_CONVOY);
        m_state = 8;
        break;
    case 9:
        m_question = -1;
        m_state = 10;
        break;
    case 10:
        m_question = -1;
        m_state = 11;
        m_fleets[SNAPSHOT_PRIZE].ComputeLosses();
        break;
    case 11:
        m_question = -1;
        if (answer == 0)
            SinkConvoy(m_convoyB, m_attacker, REWARD_SUNK);
        m_state = 15;
        m_fleets[SNAPSHOT_PRIZE].ComputeLosses();
        break;
    case 13:
        m_question = -1;
        m_state = 14;
        break;
    default:
        break;
    }
}

// Takes the result of a duel, where code 0 means that the buccaneer is beaten. The question added
// here does not go through Ask, so it neither uses m_question nor holds up the battle's state.
void COceanBattle::OnNotify(std::int32_t code)
{
    if (m_state != 3)
        return;
    m_duelAsked = 1;
    CKonvoi* buccaneer = nullptr;
    for (const CConvoyHandle h : {m_convoyA, m_convoyB})
        if (CKonvoi* k = h.Resolve(); k != nullptr && k->Type == CONVOY_BUCCANEER)
            buccaneer = k;
    // Captain and nation are read before the buccaneer is ended below, as the convoy gets a new
    // captain there.
    const std::uint32_t captain = buccaneer ? buccaneer->Captain.GetValue() : CCaptainHandle().GetValue();
    const std::uint32_t nation = buccaneer ? buccaneer->Nation : CConvoy::NO_NATION;
    GetQuestionStore().Add(QUESTION_DUEL, captain, code == 0 ? 1 : 0, nation);
    if (code != 0) {
        m_seaBattle->ApplyDuelResult(false, buccaneer != nullptr);
        return;
    }
    if (buccaneer != nullptr) {
        if (CCaptain* c = buccaneer->GetCaptain()) {
            // The report is filed while the convoy is still a buccaneer with its captain; taking
            // him captive and ending the buccaneer come after it.
            FileBuccaneerDestroyed(buccaneer->GetHandle(), buccaneer->GetHandle() == m_convoyA ? m_convoyB : m_convoyA);
            c->SetCaptive();
        }
        buccaneer->EndBuccaneer();
        buccaneer->Flags &= ~std::uint32_t(0x10000);
        CreateConvoyCaptain(buccaneer->GetHandle());
    }
    m_duelShip = CSchiffHandle();
    m_seaBattle->ApplyDuelResult(true, false);
}

// Gives a kind from 0 to 14: five variants that change every 4 map units, in three bands by
// distance. For x = 10, y = 7 the variant is (1 + 2) % 5 = 3; a distance of 1000 makes it 8, one
// of 4000 makes it 13.
std::uint8_t COceanBattle::BattlefieldKind(std::uint16_t x, std::uint16_t y)
{
    const std::uint8_t sea = std::uint8_t((std::uint32_t(y) / 4 + std::uint32_t(x) / 4) % 5);
    const std::int16_t d = g_DistanceMap.GetDistance(x, y);
    return std::uint8_t(d > 3600 ? sea + 10 : d > 900 ? sea + 5 : sea);
}

void COceanBattle::PlaceShips()
{
    std::uint8_t kind;
    if (const CKonvoi* b = m_convoyB.Resolve()) {
        // The open sea's kind from the position, raised by the distance map's entry there.
        const MapPos p = b->GetPosition();
        kind = BattlefieldKind(p.x, p.y);
    } else {
        // Without convoy B there is no position, so one of the same 15 kinds is drawn.
        kind = std::uint8_t(g_GameFlow.GetRandom().Next() % 15);
    }
    m_seaBattle->Init(false, 255, kind);
    CBattleShipEntry* previous = nullptr;
    // This pass runs over all entries before any ship is added, because the loop below relies on
    // the LEAD flags being settled.
    for (int i = 0; i < m_entryCount; ++i)
        m_entries[i].ChooseLead(previous);
    bool leadGiven = false;
    for (int i = 0; i < m_entryCount; ++i) {
        CBattleShipEntry& e = m_entries[i];
        if (!(e.flags & CBattleShipEntry::BATTLE_SHIP) || (e.flags & CBattleShipEntry::ACTIVE))
            continue;
        // Several entries may carry the LEAD flag, but only the first one placed is added as the
        // lead ship.
        const bool lead = !leadGiven && (e.flags & CBattleShipEntry::LEAD);
        leadGiven = leadGiven || lead;
        e.SetSlot(m_seaBattle->AddShip(e.ship, lead ? 1 : 0));
        if (e.flags & CBattleShipEntry::DUEL_SHIP)
            m_duelShip = e.ship;
    }
}

void COceanBattle::StartSeaBattle()
{
    // The ships are placed and state 2 is set before the screen's hook runs, so the hook finds a
    // battle that is ready to show.
    PlaceShips();
    m_state = 2;
    g_GameFlow.battleTiming = true;
    g_GameFlow.Stop();
    // A screen that shows the battle takes the helm from the battle; the player starts the clock.
    if (SeaBattleScreen().startSeaBattle)
        SeaBattleScreen().startSeaBattle(GetHandle());
    // Without a sea-battle view to start it, the battle steers the player's ship itself and the
    // clock runs on: a stopped clock steps no battle, and the game would stand still for good.
    if (m_seaBattle->HasHelmsman())
        g_GameFlow.Start();
    MissionRuntime().SeaBattleStart(g_Welt.GetEventSource(), GetHandle());
    m_seaBattle->UpdateShipMotion();
}

void COceanBattle::Evaluate()
{
    bool anyCombatant = false;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        anyCombatant = anyCombatant || m_seaBattle->GetShip(slot) != nullptr;
    // With no ship in the sea battle there is nothing to count, and the winner chosen in Setup
    // stands.
    if (anyCombatant)
        m_winner = m_seaBattle->CountFightingShips() ? 1 : 0;
    // The parent hears 2 when side 1 has won and 1 otherwise. This must follow the choice of the
    // winner, and it comes before any question about the result is asked.
    if (CBattle* parent = g_Battles.GetBattle(m_parent))
        parent->OnNotify(m_winner == 1 ? 2 : 1);
    if (CKonvoi* w = WinnerConvoy().Resolve())
        w->Morale.AddOne();
    std::int32_t hullLost[2] = {}, maxHull[2] = {}, worth[2] = {}, hulls[2] = {}, damage[2] = {};
    const CHaendlerHandle traders[2] = {m_attacker, m_defender};
    const CConvoyHandle sides[2] = {m_convoyA, m_convoyB};
    for (int i = 0; i < m_entryCount; ++i) {
        CBattleShipEntry& e = m_entries[i];
        CSchiff* s = e.ship.Resolve();
        if (s == nullptr)
            continue;
        const int side = (e.flags & CBattleShipEntry::DEFENDER) ? 1 : 0;
        e.Update(*m_seaBattle);
        e.AddDamage(hullLost[side], maxHull[side]);
        // Entries that took part count with hull and damage, the rest with twice their type's
        // value. LoseGoodsWithDamage weighs the damage against the sum of both.
        if (e.flags & CBattleShipEntry::ACTIVE) {
            hulls[side] += s->GetMaxHull();
            damage[side] += e.DamageValue();
            if (s->GetHull() < 1) {
                // side ^ 1 is the opposing side, so the reward goes to the trader who fought
                // against this ship.
                if (CHaendler* t = traders[side ^ 1].Resolve())
                    t->RewardShipDefeat(sides[side], REWARD_SUNK);
                if (CHaendler* t = ActiveTrader(traders[side ^ 1]))
                    t->GetAccount().AddToGlobalCounter(1);
                for (CSchiffHandle& slot : m_sunk)
                    if (slot.IsEmpty()) {
                        // The sunk ship is only noted here and destroyed in ApplyResult. Until
                        // then its handle still resolves, which state 5 needs to count the sunk
                        // ships.
                        slot = e.ship;
                        break;
                    }
                if (CKonvoi* k = s->GetConvoy().Resolve())
                    k->RemoveShip(e.ship);
                s->DetachFromConvoy();
            } else if (s->GetState() == SHIPSTATE_BESIEGT) {
                if (CHaendler* t = traders[side ^ 1].Resolve())
                    t->RewardShipDefeat(sides[side], REWARD_BOARDED);
            }
        } else {
            worth[side] += 2 * CBattleConst::Type(s->GetShipType()).wert;
            if (side != m_winner) {
                if (CHaendler* t = traders[side ^ 1].Resolve())
                    t->RewardShipDefeat(sides[side], REWARD_BOARDED);
                s->SetDefeated();
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        CKonvoi* k = sides[side].Resolve();
        if (k == nullptr)
            continue;
        LoseGoodsWithDamage(*k, worth[side], hulls[side], damage[side]);
        k->Morale.ReduceByLosses(hullLost[side], maxHull[side]);
    }
    if (CKonvoi* loser = LoserConvoy().Resolve()) {
        // The order matters: the prize is split off, then its snapshot is filled, and only then is
        // the crew taken off. ReleasePrize and PlunderPlayersPrize bring the crew back from that
        // snapshot.
        m_prize = loser->SplitIntact();
        m_fleets[SNAPSHOT_PRIZE].Fill(m_prize);
        if (CKonvoi* prize = m_prize.Resolve())
            CConvoyCrew(*prize).RemoveCrew(prize->Crew);
    }
    const CHaendlerHandle player = GetPlayerHandle();
    // State 12 is for a player who has lost, on either side; every other outcome goes to 5. The
    // test for an empty player handle keeps a side without an owner from being taken for the
    // player.
    if (m_winner == 1) {
        m_state = !player.IsEmpty() && m_attacker == player ? 12 : 5;
    } else if (!player.IsEmpty() && m_defender == player) {
        m_state = 12;
    } else {
        const CKonvoi* b = m_convoyB.Resolve();
        if (b != nullptr && b->Type == CONVOY_TREASURE) {
            const CKonvoi* prize = m_prize.Resolve();
            // The treasure is an unsigned 32-bit value, so it is capped at INT32_MAX before it is
            // booked. The nation's fleet events end even when nobody can be paid.
            if (CHaendler* t = ActiveTrader(m_attacker); t != nullptr && prize != nullptr)
                t->GetAccount().AddMoney(std::int32_t(std::min<std::uint32_t>(prize->TypeData, INT32_MAX)),
                                         NBooking::Other);
            EndTreasureFleetEvents(b->Nation);
        }
        m_state = 5;
    }
    g_GameFlow.battleTiming = true;
    m_question = -1;
}

void COceanBattle::LoseGoodsWithDamage(CKonvoi& convoy, std::int32_t worth, std::int32_t maxHulls, std::int32_t damage)
{
    const std::int32_t load = GoodsLoad(convoy);
    // Nothing to weigh the damage against when the convoy had neither worth nor hull.
    if (load <= worth || damage <= 0 || std::int64_t(worth) + maxHulls <= 0)
        return;
    // q is the share of damage in 16.16 fixed point. With damage 100, worth 100 and hulls 300 it
    // is 16384, a quarter; a load of 500 then owes a quarter of the 400 above the worth, which is
    // 100.
    const std::int64_t q = (std::int64_t(damage) << 16) / (std::int64_t(worth) + maxHulls);
    std::int64_t owed = (q * (load - worth)) >> 16;
    // Starting at one half rounds the first amount, and the fraction left over is carried to the
    // next good. At a quarter, two goods of 10 units lose 3 and then 2, together the 5 that 20
    // units should lose.
    std::int64_t v = 1 << 15;
    CConvoyGoods goods(convoy);
    for (std::uint8_t g = 0; g < CConvoy::GOODS && owed > 0; ++g) {
        if (convoy.Goods[g] <= 0)
            continue;
        v += q * convoy.Goods[g];
        const std::int64_t lose = std::min<std::int64_t>(v >> 16, owed);
        v &= 0xffff;
        goods.RemoveGoods(g, std::int16_t(std::min<std::int64_t>(lose, 0x7fff)));
        owed -= lose;
    }
}

// Empties the convoy and sets its ships' hulls to 0, but neither removes nor destroys a ship;
// ApplyResult deals with the convoy afterwards. The reward is given once per ship and left out
// when the credited trader no longer exists.
void COceanBattle::SinkConvoy(CConvoyHandle convoy, CHaendlerHandle credited, std::uint8_t reward)
{
    CKonvoi* k = convoy.Resolve();
    if (k == nullptr)
        return;
    CHaendler* trader = credited.Resolve();
    CConvoyGoods goods(*k);
    for (std::uint8_t g = 0; g < CConvoy::GOODS; ++g)
        goods.RemoveGoods(g, 30000);
    for (std::uint8_t a = 0; a < CConvoy::ARMS; ++a)
        goods.RemoveEquipment(a, 30000);
    CConvoyCrew(*k).RemoveCrew(20000);
    for (const CSchiffHandle& h : k->Ships)
        if (CSchiff* s = h.Resolve()) {
            s->SetHull(0);
            if (trader != nullptr)
                trader->RewardShipDefeat(convoy, reward);
        }
}

void COceanBattle::ReleasePrize()
{
    CBattleFleet& prize = m_fleets[SNAPSHOT_PRIZE];
    prize.ComputeLosses();
    if (CHaendler* t = ActiveTrader(m_winner == 0 ? m_attacker : m_defender)) {
        t->GetAccount().AddShipsCaptured(prize.ShipCount());
        for (const CSchiffHandle& ship : prize.ships)
            if (!ship.IsEmpty())
                t->RewardShipDefeat(LoserConvoy(), REWARD_BEATEN_CONVOY);
    }
    // Evaluate took the crew off the prize, so it has to be back on board before the prize is
    // merged into the beaten convoy again.
    if (CKonvoi* k = m_prize.Resolve())
        CConvoyCrew(*k).AddCrew(prize.crew);
    if (CKonvoi* loser = LoserConvoy().Resolve())
        loser->TakeOverConvoy(m_prize);
    m_prize = CConvoyHandle();
    m_question = -1;
    m_state = 14;
}

// The counterpart of ReleasePrize for a player who has lost: the winner helps itself to ships,
// goods and arms, and what remains goes back to the beaten convoy. It leads to state 13, where the
// player is told of the losses.
void COceanBattle::PlunderPlayersPrize()
{
    CKonvoi* winner = WinnerConvoy().Resolve();
    CKonvoi* prize = m_prize.Resolve();
    if (winner != nullptr && prize != nullptr) {
        CSchiffIterator it(m_prize);
        it.Sort(3, false);
        // Ships without hull are passed over, and the first ship that cannot be moved ends the
        // transfer of ships.
        while (CSchiff* s = it.Next())
            if (s->GetHull() > 0 && !prize->MoveShipWithCargo(s->GetHandle(), *winner))
                break;
        const std::int32_t room = std::int32_t(winner->Capacity) - std::int32_t(winner->Load);
        const std::int32_t cargo = GoodsLoad(*prize);
        CConvoyGoods from(*prize), to(*winner);
        if (room != 0 && cargo != 0) {
            // The share of each good that fits, in 16.16 fixed point: room for 50 with a cargo of
            // 200 gives 16384, a quarter. Of 10 units that takes 2, and the added 1 makes it 3,
            // making up for the cut fraction.
            const std::int64_t share = room >= cargo ? 65536 : (std::int64_t(std::max(room, 0)) << 16) / cargo;
            for (std::uint8_t g = 0; g < CConvoy::GOODS; ++g) {
                const std::int64_t n = ((share * std::max<std::int16_t>(prize->Goods[g], 0)) >> 16) + 1;
                to.AddGoods(g, from.RemoveGoods(g, std::int16_t(std::min<std::int64_t>(n, 0x7fff))));
            }
        }
        // The room is worked out again after the goods, so cannons only get what is left. At 3
        // load each, a room of 20 holds 6 of them.
        const std::int32_t cannons =
            std::max<std::int32_t>((std::int32_t(winner->Capacity) - std::int32_t(winner->Load)) / 3, 0);
        to.AddEquipment(ARMS_CANNONS, from.RemoveEquipment(ARMS_CANNONS, std::int16_t(std::min(cannons, 0x7fff))));
        for (std::uint8_t a = 0; a < ARMS_CANNONS; ++a)
            to.AddEquipment(a, from.RemoveEquipment(a, 10000));
    }
    CBattleFleet& snapshot = m_fleets[SNAPSHOT_PRIZE];
    snapshot.ComputeLosses();
    if (prize != nullptr && snapshot.crew > 0)
        CConvoyCrew(*prize).AddCrew(snapshot.crew);
    if (CKonvoi* loser = LoserConvoy().Resolve())
        loser->TakeOverConvoy(m_prize);
    m_prize = CConvoyHandle();
    m_question = -1;
    m_state = 13;
}

void COceanBattle::ApplyResult()
{
    // Convoy B is handled first, and others[i] is the trader who fought against order[i]. A convoy
    // without ships is only marked here, because the mission call below still gets its handle.
    const CConvoyHandle order[2] = {m_convoyB, m_convoyA};
    const CHaendlerHandle others[2] = {m_attacker, m_defender};
    bool doomed[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        CKonvoi* k = order[i].Resolve();
        if (k == nullptr)
            continue;
        CConvoyRepair(*k).ApplyBattleLosses(0);
        if (k->Type == CONVOY_AI_TRADER || k->Type == CONVOY_TRANSPORT) {
            if (CStadt* t = k->GetDestTown().Resolve())
                t->UpdateTransAmounts();
            // The next town is updated only if it differs from the destination, so one town is not
            // worked through twice.
            if (CStadt* t = k->GetNextTFTown().Resolve(); t != nullptr && k->GetNextTFTown() != k->GetDestTown())
                t->UpdateTransAmounts();
        }
        if (k->Type == CONVOY_PIRATE || k->Type == CONVOY_MILITARY || k->Type == CONVOY_PIRATE_SPARING)
            k->StopMoving();
        if (k->Type == CONVOY_BUCCANEER) {
            const CSchiff* duel = m_duelShip.Resolve();
            // The buccaneer lives on only if his duel ship is afloat in this same convoy and no
            // duel has been fought.
            if (duel == nullptr || duel->GetConvoy() != k->GetHandle() || duel->GetHull() <= 0 || m_duelAsked ||
                k->ShipCount == 0) {
                FileBuccaneerDestroyed(k->GetHandle(), order[i ^ 1]);
                k->EndBuccaneer();
                k->Flags &= ~std::uint32_t(0x10000);
            }
        }
        // An island's pirates report their lost guns to the island, which pays the player for
        // them once the convoy is gone.
        if ((k->Type == CONVOY_PIRATE || k->Type == CONVOY_PIRATE_SPARING) && k->GunPlaces <= m_pirateGuns)
            if (CPiratesIsland* island = k->GetOwnerIsland().Resolve())
                island->AddRewardUnits(std::uint16_t(m_pirateGuns - k->GunPlaces), k->ShipCount == 0);
        if (k->ShipCount == 0) {
            if (CHaendler* t = ActiveTrader(others[i])) {
                if (k->Type == CONVOY_PIRATE || k->Type == CONVOY_PIRATE_SPARING)
                    t->GetAccount().CountPirateConvoyDefeat();
                else if (k->Type == CONVOY_MILITARY || k->Type == CONVOY_BUCCANEER)
                    t->GetAccount().CountMilitaryConvoyDefeat();
            }
            doomed[i] = true;
            continue;
        }
        k->LeaveBattle();
        if (CCaptain* c = k->GetCaptain())
            c->AddExperience();
        // The battle ships are chosen again before RecalcAll, so that the totals are worked out
        // with the new choice. The player's own choice is not touched.
        if (k->Type != CONVOY_PLAYER && !(k->Flags & CONVOY_FLAG_INACTIVE))
            CConvoyCrew(*k).ChooseBattleShips();
        k->RecalcAll();
        k->ResumeToWayPoint();
    }
    m_fleets[SNAPSHOT_A].ComputeLosses();
    m_fleets[SNAPSHOT_B].ComputeLosses();
    const bool aWon = m_winner == 0;
    MissionRuntime().SeaBattleEnd(g_Welt.GetEventSource(), WinnerConvoy(), LoserConvoy(), m_fleets[SNAPSHOT_PRIZE],
                                  m_fleets[aWon ? SNAPSHOT_A : SNAPSHOT_B], m_fleets[aWon ? SNAPSHOT_B : SNAPSHOT_A]);
    // Convoys and sunk ships are destroyed only now, after the missions have been told of the
    // result.
    for (int i = 0; i < 2; ++i)
        if (doomed[i])
            DestroyKonvoi(order[i]);
    for (CSchiffHandle& h : m_sunk) {
        if (CSchiff* s = h.Resolve())
            s->Destroy();
        h = CSchiffHandle();
    }
    m_state = 16;
}

// The record: the sides, the prize, the sunk ships, the sea battle and the fleets, then the
// steps. Older saves count the states from 11 on one lower and hold no question.
template <class V>
void COceanBattle::Fields(V& v)
{
    v.Handle(m_attacker);
    v.Handle(m_defender);
    v.Handle(m_convoyA);
    v.Handle(m_convoyB);
    v.Handle(m_prize);
    v.Handle(m_parent);
    v.Handle(m_duelShip);
    v.Handle(m_sunk);
    v.Block(*m_seaBattle);
    for (CBattleFleet& f : m_fleets)
        v.Object(f);
    v.S32(m_state);
    if constexpr (V::IS_READER)
        if (v.GetVersion() < 1084 && m_state > 10)
            ++m_state;
    v.Check(m_state >= 0 && m_state <= 16, MODULE, BAD_STATE);
    v.U16(m_pirateGuns);
    v.U8(m_entryCount);
    // The count bounds the loops over m_entries, so a larger number from a record must not get
    // through.
    v.AtMost(m_entryCount, ENTRIES, MODULE, BAD_ENTRY_COUNT);
    v.U8(m_winner);
    v.U8(m_duelAsked);
    v.Since(1076).S32(m_question, std::int32_t(-1));
}

COceanBattle::SEntries COceanBattle::GetEntries() const
{
    SEntries entries;
    std::copy(std::begin(m_entries), std::end(m_entries), entries.begin());
    return entries;
}

void COceanBattle::SetEntries(const SEntries& entries)
{
    std::copy(entries.begin(), entries.end(), std::begin(m_entries));
}

void COceanBattle::Write(CMemStream& stream)
{
    WriteFields(stream, *this);
}

void COceanBattle::Read(CMemStream& stream, std::uint32_t version)
{
    // m_entryCount keeps its value from the record while the entries are blank. Evaluate passes
    // over entries whose ship does not resolve, until SetEntries has put the kept ones back.
    ReadFields(stream, version, *this);
    // The entries are not saved: they start empty.
    for (CBattleShipEntry& e : m_entries)
        e = CBattleShipEntry();
}
