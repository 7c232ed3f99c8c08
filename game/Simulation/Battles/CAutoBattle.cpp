/*
 * Fights a battle between two convoys by calculation, one round per tick, and books the outcome on
 * both. NewAutoBattle checks the pair and has Setup join the convoys, snapshot their fleets and
 * choose the first state; from then on Step drives m_state. State 1 fights rounds, 2 takes ships,
 * 3 plunders, 6 closes without a winner, 4 and 7 apply the result, 5 waits for the game flow and 8
 * removes the battle. m_result and m_counters carry what these steps found into ApplyResult and
 * the report letter.
 */
#include "Simulation/Battles/CAutoBattle.h"

#include "Simulation/Convoys/CAutoTradeRoute.h"

#include "OrvaneException.h"
#include "Simulation/Battles/BattleReports.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Letters/CLetterAutoTradeAttacked.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <algorithm>
#include <new>
#include <vector>

// Step emits both signals with the battle's handle; m_shown pairs them, so a removal is signalled
// only after a showing.
sigc::signal<void(CBattleHandle)> SignalBattleShown;
sigc::signal<void(CBattleHandle)> SignalBattleRemoved;

namespace {

const bool g_registered =
    (CBaseElement::Register(CBattle::AUTO, []() -> CBattle* { return new (std::nothrow) CAutoBattle(); }), true);

// These index a convoy's Arms; in the loot array of Plunder the same numbers count from its sixth
// entry from the end.
constexpr std::uint8_t ARMS_CUTLASSES = 0, ARMS_MUSKETS = 1, ARMS_CANNONS = 5;
// Plunder moves the goods numbered below this, 0 to 18, so settlers themselves stay with the
// defender.
constexpr std::uint8_t SETTLERS = 19;
constexpr std::int32_t MESSAGE_PIRATES = 23, MESSAGE_MILITARY = 24;

// A battle handle alone does not make a convoy busy, its state must also be one of these three.
// NewAutoBattle needs this for battles at a town; at sea it demands SHIPSTATE_ONSEA instead.
bool IsBusy(const CKonvoi& k)
{
    return !k.Battle.IsEmpty() &&
           (k.State == SHIPSTATE_BATTLE || k.State == SHIPSTATE_BESIEGT || k.State == SHIPSTATE_FLIEHEN);
}

float Firepower(const CSchiff& s)
{
    // Half the cannons; a ship without hull has none (the hull would divide by zero).
    if (s.GetMaxHull() == 0)
        return 0.0f;
    return float(double(s.GetMaxHull()) * s.GetGuns() * 0.5 / s.GetMaxHull());
}

// The battle ships of a convoy still fighting, ordered by firepower.
std::vector<CSchiff*> FightingShips(CConvoyHandle convoy)
{
    // The state test below relies on the order of the SHIPSTATE values: SHIPSTATE_BESIEGT and
    // whatever follows it no longer fights.
    std::vector<CSchiff*> ships;
    CSchiffIterator it(convoy);
    it.Sort(1, true);
    while (CSchiff* s = it.Next())
        if (s->GetHull() >= 1 && s->GetState() < SHIPSTATE_BESIEGT)
            ships.push_back(s);
    return ships;
}

std::vector<CSchiff*> AllShips(CConvoyHandle convoy)
{
    // The pointers are collected before the caller touches a ship, so callers can destroy ships or
    // move them to another convoy inside their loop without disturbing a running iterator.
    std::vector<CSchiff*> ships;
    CSchiffIterator it(convoy);
    while (CSchiff* s = it.Next())
        ships.push_back(s);
    return ships;
}

// One side of a pair of ships.
struct SPairSide {
    std::vector<CSchiff*> ships;
    // Strength, firepower and cannons are gathered by Join and stay fixed for the round, even when
    // ships leave the pair; only the two crew values are refreshed. The second side is therefore
    // shot at with all the cannons the first side began with.
    float maxStrength = 0;
    float firepower = 0;
    std::uint8_t maxCrew = 0;
    float crewShipStrength = 0;
    std::int32_t cannons = 0;

    void Join(CSchiff* s)
    {
        const float strength = s->GetBattleStrength();
        if (ships.empty() || strength > maxStrength)
            maxStrength = strength;
        firepower += Firepower(*s);
        if (ships.empty() || s->GetSailors() > maxCrew) {
            maxCrew = s->GetSailors();
            crewShipStrength = strength;
        }
        cannons = std::int16_t(cannons + s->GetGuns());
        ships.push_back(s);
    }
    // The ship with the largest crew, the first found on a tie.
    CSchiff* LargestCrewShip() const
    {
        CSchiff* best = nullptr;
        for (CSchiff* s : ships)
            if (best == nullptr || s->GetSailors() > best->GetSailors())
                best = s;
        return best;
    }
    // A boarding changes the crews on both sides, so Engage calls this for both. A side whose
    // ships have all left the pair gets 0 for both values.
    void RecomputeCrew()
    {
        const CSchiff* best = LargestCrewShip();
        maxCrew = best ? best->GetSailors() : 0;
        crewShipStrength = best ? best->GetBattleStrength() : 0;
    }
};

struct SPair {
    SPairSide side[2];
};

// A draw of the world's generator as a fraction 0.000-0.999.
float Chance()
{
    // The highest draw stays below 1, so a probability of 1 or more always succeeds and one of 0
    // never does.
    return float(g_Welt.GetRandom().Next() % 1000) * 0.001f;
}

// p = strength x factor / (strength + other); 0 when both are 0.
float Probability(float strength, float factor, float other)
{
    // Strength 30, factor 0.5 and other 70 give 30 x 0.5 / 100 = 0.15.
    const float d = strength + other;
    return d > 0 ? strength * factor / d : 0.0f;
}

// One ship of side k against the other side of its pair; the side's bit when it was hit.
std::uint8_t Engage(CSchiff& s, int k, SPair& pair)
{
    const CBattleConst::SAutoBattle& c = CBattleConst::AutoBattle();
    SPairSide& own = pair.side[k];
    SPairSide& other = pair.side[k ^ 1];
    if (s.GetHull() == 0)
        return 0;
    const float strength = s.GetBattleStrength();
    // Flight is tried before boarding and cannon fire. With fleeCond 2, own firepower 10 and 25 on
    // the other side, 20 < 25 allows the attempt. The second operand draws a random number only
    // when the first holds, so swapping them would shift all later draws of the world's generator.
    if (c.fleeCond * own.firepower < other.firepower &&
        Chance() < Probability(strength, c.fleeProp, other.maxStrength)) {
        s.SetFled();
        return 0;
    }
    // A thinly manned ship risks being boarded: with entCond 1.5, 20 sailors against a largest
    // enemy crew of 40 give 30 < 40. The chance then weighs this ship's strength against that of
    // the ship with the largest crew.
    if (float(s.GetSailors()) * c.entCond < float(other.maxCrew) &&
        Chance() < Probability(strength, c.entProp, other.crewShipStrength)) {
        // The crew is remembered before Damage takes it, because the boarder's own loss is worked
        // out from it.
        const std::uint8_t crew = s.GetSailors();
        s.Damage(crew, s.GetCutlasses());
        if (crew > 0) {
            if (CSchiff* boarder = other.LargestCrewShip(); boarder != nullptr && boarder->GetSailors() > 0) {
                // The loss stays below the smaller of the two crews: 12 sailors against 30 cost
                // the boarder 0 to 11. The tests for crews above 0 keep the divisor from being 0.
                const std::uint32_t n =
                    g_Welt.GetRandom().Next() % std::min<std::uint32_t>(crew, boarder->GetSailors());
                boarder->Damage(n, 0);
            }
        }
        own.RecomputeCrew();
        other.RecomputeCrew();
        s.SetDefeated();
        return 0;
    }
    const std::int64_t cannons = other.cannons;
    // One draw decides whether sailors, hull or sails suffer. The crew factor is 16.16 fixed
    // point: 40 enemy cannons and c.crew at 32768 give 40 x 32768 >> 16 = 20 sailors, capped at
    // those aboard. Hull and sails lose the plain product and stop at 0.
    switch (g_Welt.GetRandom().Next() % 3) {
    case 0:
        s.Damage(
            std::uint32_t(std::min<std::int64_t>(s.GetSailors(), std::max<std::int64_t>(cannons * c.crew >> 16, 0))),
            0);
        break;
    case 1:
        s.SetHull(std::int32_t(std::max<std::int64_t>(s.GetHull() - cannons * c.hull, 0)));
        break;
    default:
        s.SetSails(std::int32_t(std::max<std::int64_t>(s.GetSails() - cannons * c.sail, 0)));
        break;
    }
    // The bit is set even when this shot sank the ship; fleeing or being boarded returned 0 above.
    // FightRound reads the two bits to see which sides still stood under fire.
    return std::uint8_t(1u << k);
}

// Fights every ship of the pair once; a ship that fled, was boarded or sank leaves the pair.
std::uint8_t FightPair(SPair& pair)
{
    std::uint8_t result = 0;
    for (int k = 0; k < 2; ++k) {
        std::vector<CSchiff*>& ships = pair.side[k].ships;
        // The index grows only when the ship stays, because erase moves the next ship into its
        // place and a plain step would skip it.
        for (std::size_t i = 0; i < ships.size();) {
            CSchiff* s = ships[i];
            result |= Engage(*s, k, pair);
            if (s->GetHull() == 0 || s->GetState() == SHIPSTATE_FLIEHEN || s->GetState() == SHIPSTATE_BESIEGT)
                ships.erase(ships.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
    return result;
}

std::uint8_t Inc(std::uint8_t v)
{
    // The counters are single bytes, so they stop at 255 instead of wrapping round to 0.
    return std::uint8_t(v == 255 ? 255 : v + 1);
}

}  // namespace

// Returns an empty handle when a convoy is gone, when both are the same, or when neither place
// fits: both convoys on the open sea, or a town taken from the parent battle with neither convoy
// busy.
CBattleHandle NewAutoBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parentHandle)
{
    (void)g_registered;
    CKonvoi* ka = a.Resolve();
    CKonvoi* kb = b.Resolve();
    CBattle* parent = g_Battles.GetBattle(parentHandle);
    const CStadtHandle town = parent ? parent->GetTown() : CStadtHandle();
    if (ka == nullptr || kb == nullptr || ka == kb)
        return CBattleHandle();
    const bool atSea = ka->State == SHIPSTATE_ONSEA && kb->State == SHIPSTATE_ONSEA;
    const bool atTown = town.Resolve() != nullptr && !IsBusy(*ka) && !IsBusy(*kb);
    if (!atSea && !atTown)
        return CBattleHandle();
    // Setup hands the battle's handle to both convoys, so it runs on the element AddNew is given
    // and not in the constructor. The lambda holds references to locals and must be called before
    // this function returns.
    return g_Battles.AddNew(new (std::nothrow) CAutoBattle(),
                            [&](CAutoBattle& made) { made.Setup(*ka, *kb, parentHandle, town); });
}

void CAutoBattle::Setup(CKonvoi& a, CKonvoi& b, CBattleHandle parent, CStadtHandle town)
{
    m_convoyA = a.GetHandle();
    m_convoyB = b.GetHandle();
    m_attacker = a.GetOwnerTrader();
    m_defender = b.GetOwnerTrader();
    m_town = town;
    m_parent = parent;
    a.JoinBattle(GetHandle());
    b.JoinBattle(GetHandle());
    // A convoy on a trade route keeps the date of its last battle for the logbook.
    for (CKonvoi* k : {&a, &b})
        if (CAutoTradeRoute* route = k->FindAutoTradeRoute())
            route->NoteBattle();
    // Battle ships are chosen before the fleets are filled and before IsBattleShip decides the
    // first state and the counter columns below.
    a.SelectBattleShips();
    b.SelectBattleShips();
    m_fleetA.Fill(m_convoyA);
    m_fleetB.Fill(m_convoyB);
    bool bHasBattleShip = false;
    for (const CSchiff* s : AllShips(m_convoyB))
        bHasBattleShip = bHasBattleShip || s->IsBattleShip();
    // A player or AI trader without a battle ship goes straight to plundering, the fighting kinds
    // begin with rounds, and other kinds end at once through state 7.
    switch (b.Type) {
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
        m_state = bHasBattleShip ? 1 : 3;
        break;
    case CONVOY_PIRATE:
    case CONVOY_MILITARY:
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
    case CONVOY_PIRATE_SPARING:
    case CONVOY_MISSION:
    case CONVOY_BUCCANEER:
        m_state = 1;
        break;
    default:
        m_state = 7;
        break;
    }
    for (CSchiff* s : AllShips(m_convoyA)) {
        // Sails are refilled to the hull's maximum, so sail damage from an earlier battle does not
        // carry over.
        s->SetSails(s->GetMaxHull());
        if (s->IsBattleShip())
            m_counters[IN_FIGHT][COL_A] = Inc(m_counters[IN_FIGHT][COL_A]);
    }
    for (CSchiff* s : AllShips(m_convoyB)) {
        s->SetSails(s->GetMaxHull());
        std::uint8_t& cell = m_counters[IN_FIGHT][s->IsBattleShip() ? COL_B_BATTLE : COL_B_OTHER];
        cell = Inc(cell);
    }
    MissionRuntime().SeaBattleStart(g_Welt.GetEventSource(), GetHandle());
    // The battle stands on the map where the attacker is; the position is set before the battle
    // enters the list.
    const MapPos p = a.GetPosition();
    SetPos(p.x, p.y);
    InsertSorted(&CMapObjectList::Get());
}

// The pointer leads into the battle itself and ends with it. An unknown index gives null, so
// callers must test for it.
const CBattleFleet* CAutoBattle::GetFleet(std::uint32_t index) const
{
    switch (index) {
    case SNAPSHOT_CLOSED:
        return &m_closed;
    case SNAPSHOT_A:
        return &m_fleetA;
    case SNAPSHOT_B:
        return &m_fleetB;
    default:
        return nullptr;
    }
}

// m_ticks counts on through the states and is not reset between them. Counted from 0 with time 20,
// a fight decided in round 5 has its ships taken at tick 20, the plunder at 21 and the result
// applied at 22. Returns true only while state 5 waits.
bool CAutoBattle::Step()
{
    const CHaendlerHandle player = GetPlayerHandle();
    const bool playerTakesPart = !player.IsEmpty() && (m_attacker == player || m_defender == player);
    // The player's own battle is shown even where it would not be visible. Testing m_shown makes a
    // signal go out once per change and not on every tick.
    if ((IsVisible() || playerTakesPart) && m_shown == 0) {
        MarkVisible();
        SignalBattleShown.emit(GetHandle());
        m_shown = 1;
    } else if (!IsVisible() && !playerTakesPart && m_shown != 0) {
        SignalBattleRemoved.emit(GetHandle());
        m_shown = 0;
    }
    ++m_ticks;
    const std::uint16_t time = CBattleConst::AutoBattle().time;
    bool blocks = false;
    switch (m_state) {
    case 0:
        m_ticks = 0;
        break;
    case 1:
        FightRound();
        break;
    case 2:
        if (m_ticks >= time)
            TakeShips();
        break;
    case 3:
        if (m_ticks >= time)
            Plunder();
        break;
    case 4:
    case 7:
        ApplyResult();
        break;
    case 5:
        // While the game flow is not running the battle stays in state 5 and reports that it
        // blocks. Once it runs, state 8 falls through to the removal below in the same step.
        if (!g_GameFlow.IsRunning())
            blocks = true;
        else
            m_state = 8;
        break;
    case 6:
        if (m_ticks >= time)
            CloseWithoutWinner();
        break;
    default:
        break;
    }
    if (m_state < 8)
        return blocks;
    if (m_shown != 0) {
        SignalBattleRemoved.emit(GetHandle());
        m_shown = 0;
    }
    // The last thing the battle does: nothing of it is touched afterwards.
    g_Battles.RemoveIfFinished(GetHandle());
    return false;
}

void CAutoBattle::FightRound()
{
    const std::vector<CSchiff*> a = FightingShips(m_convoyA);
    const std::vector<CSchiff*> b = FightingShips(m_convoyB);
    // The shorter side limits the pairs, ten at most. With no fighting ship on one side n is 0,
    // and the test below keeps the modulo from dividing by it.
    const std::size_t n = std::min<std::size_t>({a.size(), b.size(), 10});
    std::vector<SPair> pairs(n);
    for (std::size_t i = 0; i < n; ++i) {
        pairs[i].side[0].Join(a[i]);
        pairs[i].side[1].Join(b[i]);
    }
    if (n > 0) {
        const std::vector<CSchiff*>& longer = a.size() > b.size() ? a : b;
        const int k = a.size() > b.size() ? 0 : 1;
        // The longer side's remaining ships are dealt out in turn: with 3 ships against 7 there
        // are 3 pairs, and ships 3, 4, 5 and 6 join pairs 0, 1, 2 and 0.
        for (std::size_t i = n, p = 0; i < longer.size(); ++i, p = (p + 1) % n)
            pairs[p].side[k].Join(longer[i]);
    }
    std::uint8_t result = 0;
    bool anyCannons = false;
    for (SPair& pair : pairs) {
        anyCannons = anyCannons || pair.side[0].cannons != 0 || pair.side[1].cannons != 0;
        result |= FightPair(pair);
    }
    // Pairs without a single cannon can never decide the fight: it ends without a winner
    // instead of going on for ever.
    if (!anyCannons)
        result = 0;
    m_result = result;
    // Both bits together (3) keep state 1 for another round on the next tick. The attacker's bit
    // alone (1) leads to taking ships, while 0 and 2 close without a winner.
    if (result < 3)
        m_state = result == 1 ? 2 : 6;
}

void CAutoBattle::TakeShips()
{
    // The snapshot is taken before ships are moved or sunk below.
    m_closed.Fill(m_convoyB);
    CKonvoi* a = m_convoyA.Resolve();
    CKonvoi* b = m_convoyB.Resolve();
    if (a != nullptr && b != nullptr) {
        // Military convoys also seize pirate ships that are still fighting; otherwise only
        // defeated ships change hands.
        const bool seizeFighting = a->Type == CONVOY_MILITARY && b->Type == CONVOY_PIRATE;
        for (CSchiff* s : AllShips(m_convoyB)) {
            // Hull is tested first, so a ship that is both sunk and marked as fled counts once, as
            // sunk.
            if (s->GetHull() == 0) {
                m_counters[SUNK][COL_B_BATTLE] = Inc(m_counters[SUNK][COL_B_BATTLE]);
            } else if (s->GetState() == SHIPSTATE_FLIEHEN) {
                m_counters[FLED][COL_B_BATTLE] = Inc(m_counters[FLED][COL_B_BATTLE]);
            } else if (s->GetState() == SHIPSTATE_BESIEGT || (seizeFighting && s->GetState() == SHIPSTATE_BATTLE)) {
                if (b->MoveShipWithCargo(s->GetHandle(), *a)) {
                    // The ship took its gun places along, so cannons beyond the remaining ones are
                    // dropped: 40 cannons with 30 places left lose 10.
                    if (b->Arms[ARMS_CANNONS] > std::int32_t(b->GunPlaces))
                        b->RemoveArms(ARMS_CANNONS, b->Arms[ARMS_CANNONS] - std::int32_t(b->GunPlaces));
                    m_counters[TAKEN][COL_B_BATTLE] = Inc(m_counters[TAKEN][COL_B_BATTLE]);
                } else {
                    // A defeated ship that cannot be moved to the attacker is sunk, and
                    // ApplyResult later destroys it.
                    s->SetHull(0);
                    m_counters[SUNK][COL_B_BATTLE] = Inc(m_counters[SUNK][COL_B_BATTLE]);
                }
            }
        }
        m_state = 3;
    } else {
        m_state = 4;
    }
    for (const CSchiff* s : AllShips(m_convoyA)) {
        if (s->GetHull() == 0)
            m_counters[SUNK][COL_A] = Inc(m_counters[SUNK][COL_A]);
        else if (s->GetState() == SHIPSTATE_BESIEGT)
            m_counters[TAKEN][COL_A] = Inc(m_counters[TAKEN][COL_A]);
        else if (s->GetState() == SHIPSTATE_FLIEHEN)
            m_counters[FLED][COL_A] = Inc(m_counters[FLED][COL_A]);
    }
}

void CAutoBattle::Plunder()
{
    CKonvoi* a = m_convoyA.Resolve();
    CKonvoi* b = m_convoyB.Resolve();
    m_closed.Fill(m_convoyB);
    // Set before the early returns, so every way out of here leads on to ApplyResult.
    m_state = 4;
    if (a == nullptr || b == nullptr)
        return;
    std::vector<CSchiff*> attackers;
    {
        CSchiffIterator it(m_convoyA);
        it.Sort(2, true);
        while (CSchiff* s = it.Next())
            if (attackers.size() < 10)
                attackers.push_back(s);
    }
    // The defender's ships that can be plundered: afloat, not battle ships.
    std::vector<CSchiff*> victims;
    {
        CSchiffIterator it(m_convoyB);
        it.Sort(2, false);
        int collected = 0;
        while (CSchiff* s = it.Next()) {
            // The limit of ten counts battle ships too, although they do not become victims.
            if (s->GetHull() < 1 || collected >= 10)
                continue;
            ++collected;
            if (!s->IsBattleShip())
                victims.push_back(s);
        }
    }
    std::vector<CSchiff*> selected;
    if (!attackers.empty() && !victims.empty()) {
        // Both lists are walked from their ends, and an attacker takes at most one victim, which
        // must be weaker. Attackers of strength 50, 30, 10 and victims of 20, 5: the 10 takes the
        // 5, the 30 takes the 20, and ended stops the loop before current drops below 0.
        int current = int(victims.size()) - 1;
        bool ended = false;
        for (int i = int(attackers.size()) - 1; i >= 0 && !ended; --i) {
            if (attackers[std::size_t(i)]->GetBattleStrength() > victims[std::size_t(current)]->GetBattleStrength()) {
                selected.push_back(victims[std::size_t(current)]);
                if (current == 0)
                    ended = true;
                else
                    --current;
            }
        }
        if (selected.empty() && current > 0)
            selected.push_back(victims[std::size_t(current - 1)]);
    }
    std::int32_t loot[CConvoyGoods::SHARE_COUNTS] = {};
    CConvoyGoods fromB(*b), toA(*a);
    for (CSchiff* s : selected) {
        m_counters[PLUNDERED][COL_B_OTHER] = Inc(m_counters[PLUNDERED][COL_B_OTHER]);
        // A battle that began in state 3 fought no round, so this is where it learns that the
        // attacker won.
        m_result = 1;
        fromB.GetShipShare(*s, loot, false);
    }
    if (selected.empty())
        return;
    // Cannons are limited by the attacker's free gun places; a convoy already over its places gets
    // 0, not a negative number. Cutlasses and muskets have no such limit.
    const std::int32_t freeGuns = std::max<std::int32_t>(std::int32_t(a->GunPlaces) - a->Arms[ARMS_CANNONS], 0);
    const std::int16_t cannons =
        std::int16_t(std::clamp(std::min(loot[CConvoyGoods::SHARE_COUNTS - 6 + ARMS_CANNONS], freeGuns), 0, 0x7fff));
    // The attacker receives what RemoveEquipment returns, not what was asked for, so nothing is
    // created when the defender had less.
    toA.AddEquipment(ARMS_CANNONS, fromB.RemoveEquipment(ARMS_CANNONS, cannons));
    for (const std::uint8_t kind : {ARMS_CUTLASSES, ARMS_MUSKETS}) {
        const std::int16_t n = std::int16_t(std::clamp(loot[CConvoyGoods::SHARE_COUNTS - 6 + kind], 0, 0x7fff));
        toA.AddEquipment(kind, fromB.RemoveEquipment(kind, n));
    }
    for (std::uint8_t g = 0; g < SETTLERS; ++g) {
        std::int64_t amount = loot[g];
        if (a->Type == CONVOY_PLAYER) {
            const CHaendler* owner = a->GetOwnerTrader().Resolve();
            const std::int64_t rank = owner != nullptr && owner->GetAccount().IsActive() ? owner->GetRank() : 1;
            // A player gets a tenth per rank in 16.16 fixed point, rounded down: rank 3 gives a
            // factor of 19660, and 100 x 19660 >> 16 is 29. An AI trader gets a quarter, other
            // convoys the full amount.
            amount = (amount * ((rank << 16) / 10)) >> 16;
        } else if (a->Type == CONVOY_AI_TRADER) {
            amount /= 4;
        }
        if (amount > 0)
            toA.AddGoods(g, fromB.RemoveGoods(g, std::int16_t(std::min<std::int64_t>(amount, 0x7fff))));
    }
}

void CAutoBattle::CloseWithoutWinner()
{
    // Counting starts afresh from the SUNK row on; the IN_FIGHT numbers from Setup stay.
    for (int row = SUNK; row < ROWS; ++row)
        for (int c = 0; c < COLUMNS; ++c)
            m_counters[row][c] = 0;
    // Here the closed snapshot shows the attacker, while TakeShips and Plunder fill it with the
    // defender.
    m_closed.Fill(m_convoyA);
    const CKonvoi* b = m_convoyB.Resolve();
    const bool militaryDefender = b != nullptr && b->Type == CONVOY_MILITARY;
    for (CSchiff* s : AllShips(m_convoyA)) {
        if (s->GetHull() == 0) {
            m_counters[SUNK][COL_A] = Inc(m_counters[SUNK][COL_A]);
        } else if (s->GetState() == SHIPSTATE_FLIEHEN) {
            m_counters[FLED][COL_A] = Inc(m_counters[FLED][COL_A]);
        } else if (s->GetState() == SHIPSTATE_BESIEGT) {
            // Without a winner no ship changes hands: the attacker's defeated ships are sunk by a
            // military defender and otherwise count as fled.
            if (militaryDefender) {
                s->SetHull(0);
                m_counters[SUNK][COL_A] = Inc(m_counters[SUNK][COL_A]);
            } else {
                m_counters[FLED][COL_A] = Inc(m_counters[FLED][COL_A]);
            }
        }
    }
    for (const CSchiff* s : AllShips(m_convoyB)) {
        if (s->GetHull() == 0)
            m_counters[SUNK][COL_B_BATTLE] = Inc(m_counters[SUNK][COL_B_BATTLE]);
        else if (s->GetState() == SHIPSTATE_FLIEHEN || s->GetState() == SHIPSTATE_BESIEGT)
            m_counters[FLED][COL_B_BATTLE] = Inc(m_counters[FLED][COL_B_BATTLE]);
    }
    m_state = 7;
}

void CAutoBattle::ApplyResult()
{
    // Read now, because m_state is overwritten before the report letter needs it.
    const bool hadWinner = m_state == 4;
    CConvoyHandle handles[2] = {m_convoyA, m_convoyB};
    // From here on the local handles are used; the battle itself no longer refers to the convoys,
    // also while it waits in state 5.
    m_convoyA = CConvoyHandle();
    m_convoyB = CConvoyHandle();
    CKonvoi* convoys[2] = {handles[0].Resolve(), handles[1].Resolve()};
    bool doomed[2] = {false, false};
    std::uint8_t pirate = 0, nation = 0;
    for (int side = 0; side < 2; ++side) {
        CKonvoi* k = convoys[side];
        if (k == nullptr)
            continue;
        // With result 1 the attacker's morale rises, with any other result the defender's.
        if ((m_result == 1) == (side == 0))
            k->Morale.AddOne();
        for (CSchiff* s : AllShips(handles[side]))
            if (s->GetHull() <= 0)
                s->Destroy();
        // Runs after the sunk ships are destroyed and before ShipCount decides whether the convoy
        // survives.
        k->UpdateDerived();
        if (side == 0) {
            pirate = k->Type == CONVOY_PIRATE ? 1 : 0;
            // A pirate's nation is its island's.
            const CPiratesIsland* island = pirate ? k->GetOwnerIsland().Resolve() : nullptr;
            if (island != nullptr)
                nation = island->GetStyleNation();
            else
                nation = k->Nation < 4 ? k->Nation : 0;
        }
        if (k->Type == CONVOY_AI_TRADER || k->Type == CONVOY_TRANSPORT) {
            if (CStadt* t = k->GetDestTown().Resolve())
                t->UpdateTransAmounts();
            // The comparison keeps one town from being updated twice when the next stop is also
            // the destination.
            if (CStadt* t = k->GetNextTFTown().Resolve(); t != nullptr && k->GetNextTFTown() != k->GetDestTown())
                t->UpdateTransAmounts();
        }
        if (k->ShipCount > 0) {
            if (m_town.Resolve() != nullptr) {
                k->SetTown(m_town);
            } else {
                k->LeaveBattle();
                if (k->Type == CONVOY_PIRATE || k->Type == CONVOY_MILITARY || k->Type == CONVOY_PIRATE_SPARING)
                    k->StopMoving();
                else
                    k->ResumeToWayPoint();
            }
            CConvoyCrew(*k).ChooseBattleShips();
            k->RecalcAll();
            if (CCaptain* captain = k->GetCaptain())
                captain->AddExperience();
        } else {
            // The convoy is only marked here; the missions, messages and letter below still use
            // it. The chronicle entry must also be filed before it is destroyed, and it ignores
            // convoys that are not buccaneers.
            doomed[side] = true;
            FileBuccaneerDestroyed(handles[side], handles[side ^ 1]);
        }
    }
    m_fleetA.ComputeLosses();
    m_fleetB.ComputeLosses();
    if (convoys[0] != nullptr)
        convoys[0]->Morale.ReduceByLosses(m_fleetA.hullPercentage, 100);
    if (convoys[1] != nullptr)
        convoys[1]->Morale.ReduceByLosses(m_fleetB.hullPercentage, 100);
    m_closed.ComputeLosses();
    m_state = 8;
    CKonvoi* a = convoys[0];
    CKonvoi* b = convoys[1];
    if (a != nullptr && b != nullptr) {
        const bool aWon = m_result == 1;
        MissionRuntime().SeaBattleEnd(g_Welt.GetEventSource(), aWon ? handles[0] : handles[1],
                                      aWon ? handles[1] : handles[0], m_closed, aWon ? m_fleetA : m_fleetB,
                                      aWon ? m_fleetB : m_fleetA);
        if (b->HasActiveAutoTrade() && (a->Type == CONVOY_PIRATE || a->Type == CONVOY_MILITARY))
            GetMessageSystem().PostMessage(a->Type == CONVOY_PIRATE ? MESSAGE_PIRATES : MESSAGE_MILITARY,
                                           handles[1].GetValue(), -1, -1);
        if (b->Type == CONVOY_PLAYER) {
            if (CHaendler* player = GetPlayerHandle().Resolve(); player != nullptr && player->GetAccount().IsActive()) {
                player->GetAccount().AddToGlobalCounter(m_counters[SUNK][COL_A]);
                player->GetAccount().AddShipsCaptured(m_counters[TAKEN][COL_A]);
            }
            if (b->HasActiveAutoTrade() && a->Type != CONVOY_MISSION)
                WriteReportLetter(*b, hadWinner, pirate, nation);
            if (!doomed[1] && !b->HasActiveAutoTrade()) {
                // The question names this battle and its second snapshot, so state 5 replaces 8 to
                // keep the battle alive.
                GetQuestionStore().Add(QUESTION_REPORT, GetHandle().GetValue(), SNAPSHOT_B, 0xffffffffu);
                m_state = 5;
            }
        }
    }
    // Destroyed only after the last use of the convoy pointers above.
    for (int side = 0; side < 2; ++side)
        if (doomed[side])
            DestroyKonvoi(handles[side]);
    if (CBattle* parent = g_Battles.GetBattle(m_parent))
        parent->OnNotify(m_result);
}

void CAutoBattle::WriteReportLetter(const CKonvoi& b, bool hadWinner, std::uint8_t pirate, std::uint8_t nation)
{
    CLetterAutoTradeAttacked::CreateData report;
    report.convoy = b.GetHandle();
    report.byPirates = pirate;
    report.attacker = nation;
    // The counts are filled by position alone: the attacker's column, the defender's two IN_FIGHT
    // cells, then each defender column from SUNK on. Changing this order changes what the letter's
    // numbers mean.
    std::uint8_t* c = report.counts;
    for (int row = 0; row < ROWS; ++row)
        *c++ = m_counters[row][COL_A];
    *c++ = m_counters[IN_FIGHT][COL_B_BATTLE];
    *c++ = m_counters[IN_FIGHT][COL_B_OTHER];
    for (int row = SUNK; row < ROWS; ++row)
        *c++ = m_counters[row][COL_B_BATTLE];
    for (int row = SUNK; row < ROWS; ++row)
        *c++ = m_counters[row][COL_B_OTHER];
    // Losses are capped to fit 16 signed bits: 40000 goods are reported as 32767.
    report.losses[0] = std::int16_t(std::min<std::uint32_t>(m_fleetB.TotalGoods(), 0x7fff));
    report.losses[1] = std::int16_t(std::min<std::uint16_t>(m_fleetB.cannons, 0x7fff));
    report.losses[2] = std::int16_t(std::min<std::uint16_t>(m_fleetB.crew, 0x7fff));
    report.lost = hadWinner ? 1 : 0;
    report.goldLost = m_fleetB.TotalValue();
    FileBattleReport(&report, "CAutoBattle");
}

// The record: the place on the map (from version 1031; older battles stand at 1, 1), the sides,
// the state, the counters, the ticks, the result and the snapshots. Older saves held two spare
// words before the counters, a one-byte tick count, no closed snapshot (before 1019) and at most
// the second side's snapshot behind a presence byte (1037-1061): the snapshots they lack are
// taken from the convoys as they are.
template <class V>
void CAutoBattle::Fields(V& v)
{
    CMapObject& place = *this;
    if (v.Since(1031).Holds())
        v.Block(place);
    else if constexpr (V::IS_READER)
        SetPos(1, 1);
    v.Handle(m_attacker);
    v.Handle(m_defender);
    v.Handle(m_convoyA);
    v.Handle(m_convoyB);
    v.Handle(m_town);
    v.Handle(m_parent);
    v.S32(m_state);
    // Refuses a state outside the 0 to 8 that Step works with.
    v.Check(m_state >= 0 && m_state <= 8, MODULE, BAD_STATE);
    v.Until(1056).Skip(3 * 2);
    v.U8(m_counters);
    if (v.Since(1031).Holds())
        v.U16(m_ticks);
    else
        v.U8(m_ticks);
    v.U8(m_result);
    if (v.Since(1019).Holds())
        v.Object(m_closed);
    else if constexpr (V::IS_READER)
        m_closed.Clear();
    if (v.Since(1062).Holds()) {
        v.Object(m_fleetA);
        v.Object(m_fleetB);
    } else if constexpr (V::IS_READER) {
        // Stays 0 for versions before 1037, which have no presence byte. Filling from the convoys
        // needs the two handles read above.
        std::uint8_t presence = 0;
        v.Since(1037).U8(presence);
        v.AtMost(presence, 1, MODULE, BAD_SNAPSHOT_PRESENCE);
        m_fleetA.Fill(m_convoyA);
        if (presence == 1)
            v.Object(m_fleetB);
        else
            m_fleetB.Fill(m_convoyB);
    }
}

void CAutoBattle::Write(CMemStream& stream)
{
    // Writing and reading go through the same Fields, which keeps their order alike.
    WriteFields(stream, *this);
}

void CAutoBattle::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
    // Visibility is not taken from the save. With m_shown at 0 the next Step signals the battle
    // again if it is visible or the player takes part.
    m_visible = 0;
    m_visibleBefore = 0;
    m_shown = 0;
    // A finished battle is left off the map.
    if (m_state != 8)
        InsertSorted(&CMapObjectList::Get());
}
