/*
 * Drives the units of both armies, with one side object per army that reads and hurts the other
 * army's units directly. Orders come from the player or from the strategy rules; on each step a
 * unit may then swap its order for a fight close by before it searches a path or acts. Combat has
 * two stages: damage is worked out into m_damage, then dealt, so the compute call must come before
 * the apply call. Both sides share the units, gates and grid by reference, so what the first side
 * does is already visible to the second.
 */
#include "Simulation/Battles/CLandBattleControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stamina changes once per combat pass: a full 100 lasts five passes of running, and an empty unit
// needs three passes of rest to reach the 30 that a run order asks for.
constexpr std::int32_t RUN_COST = 20;
constexpr std::int32_t REST_GAIN = 10;
constexpr std::int32_t CONTACT_GAIN = 5;
constexpr double ATTACKER_FACTOR = 0.7;
constexpr double TOWN_FACTOR = 1.0;
// The radii are in cells, as a position becomes its cell by dropping the fraction.
constexpr double HELP_RADIUS = 20;
constexpr double PRESSURE_RADIUS = 15;
constexpr double SUPPORT_RADIUS = 10;
constexpr double REACH = 45;
constexpr double REACH_BASE = 500;
constexpr int GATE_RADIUS_CAP = 25;
constexpr int GATE_RADIUS_OFFSET = 5;
constexpr double SHARE_LIMIT = 1.5;
constexpr double THREAT_LIMIT = 0.8;
constexpr double HELP_LIMIT = 0.8;
constexpr double PRESSURE_LIMIT = 0.8;
constexpr double GATE_LIMIT = 0.8;
constexpr double INFINITE = std::numeric_limits<double>::infinity();

bool InContact(const CLandUnit& u)
{
    return u.IsAlive() && u.action == CLandUnit::CONTACT;
}

// Attacks this unit in contact.
bool Attacks(const CLandUnit& enemy, const CLandUnit& unit)
{
    return InContact(enemy) && enemy.order == CLandUnit::ATTACK_UNIT && enemy.targetUnit == &unit;
}

// Fights a unit in contact (order 2 with contact).
bool FightsUnit(const CLandUnit& u)
{
    return InContact(u) && u.order == CLandUnit::ATTACK_UNIT;
}

}  // namespace

CLandSideAI::CLandSideAI(CLandBattlefield& field, CLandArmy& own, CLandArmy& enemy)
    : m_field(field), m_own(own), m_enemy(enemy)
{
    for (int i = 0; i < CLandArmy::UNITS; ++i) {
        CLandUnit& u = own.units[std::size_t(i)];
        // The side owns the movers and the unit gets a bare pointer, so that pointer is valid only
        // while this object lives.
        m_movers[std::size_t(i)] = std::make_unique<CLandUnitMover>(field, u);
        u.mover = m_movers[std::size_t(i)].get();
        // Building a side refills stamina, so stored values have to be put back after
        // construction.
        u.stamina = CLandBattleControl::STAMINA_MAX;
    }
    CLandUnit::s_blockedTries = 10;
    CLandUnit::s_blockedReach = 1.75;
}

// The first attacker in army order decides: with swordsmenOnly, a first attacker of another kind
// gives null even when swordsmen attack further down the list.
CLandUnit* CLandSideAI::FirstAttacker(const CLandUnit& unit, bool swordsmenOnly) const
{
    for (CLandUnit& e : m_enemy.units)
        if (Attacks(e, unit))
            return !swordsmenOnly || e.kind == CLandUnit::SWORDSMEN ? &e : nullptr;
    return nullptr;
}

// Lets events close by override the unit's order before it acts. The action decides how much:
// contact and running leave the order almost untouched, an idle unit looks for work, and a unit on
// its way turns aside for enemies within a few cells or for attacking swordsmen.
void CLandSideAI::Target(CLandUnit& unit)
{
    unit.SetParameters(m_field);
    const SGridPos cell = unit.Cell();
    auto nearestWithin = [&](int r) -> CLandUnit* {
        CLandUnit* best = nullptr;
        int bestD = 0;
        for (CLandUnit& e : m_enemy.units) {
            if (!e.IsAlive())
                continue;
            // The distance is cut to a whole number, so cells (0,0) and (2,2), 2.83 apart, count
            // as 2 and pass r = 2. On equal distances the earlier unit stays.
            const int d = NLand::CellDistance(cell, e.Cell());
            if (d <= r && (best == nullptr || d < bestD)) {
                best = &e;
                bestD = d;
            }
        }
        return best;
    };
    // A unit in contact keeps its order, except that one battering a gate turns on an enemy
    // attacking it.
    if (unit.action == CLandUnit::CONTACT) {
        if (unit.order == CLandUnit::ATTACK_GATE)
            if (CLandUnit* e = FirstAttacker(unit, false))
                unit.OrderTarget(CLandUnit::ATTACK_UNIT, e);
        return;
    }
    // Running units pass enemies by; this is what keeps a withdrawing army moving while its
    // stamina lasts.
    if (unit.running)
        return;
    if (unit.action == CLandUnit::NO_ACTION) {
        if (CLandUnit* e = nearestWithin(static_cast<int>(unit.attackRange))) {
            unit.OrderTarget(CLandUnit::ATTACK_UNIT, e);
        } else if (CLandUnit* a = FirstAttacker(unit, false)) {
            unit.OrderTarget(CLandUnit::ATTACK_UNIT, a);
        } else if (m_own.attackerFlag != 0) {
            CLandGate* best = nullptr;
            int bestD = 0;
            for (CLandGate& g : m_field.gates) {
                const int d = NLand::CellDistance(cell, g.Middle());
                if (d <= GATE_RADIUS_OFFSET && (best == nullptr || d < bestD)) {
                    best = &g;
                    bestD = d;
                }
            }
            SGridPos free;
            // Without a free cell at the gate no order is given, and an idle unit looks again on
            // the next step.
            if (best != nullptr && m_field.FindFreeCellAtGate(*best, free))
                unit.OrderGate(CLandUnit::ATTACK_GATE, best, free);
        }
        return;
    }
    if (unit.action == CLandUnit::WALKING || unit.action == CLandUnit::BLOCKED) {
        if (CLandUnit* e = nearestWithin(unit.kind == CLandUnit::SWORDSMEN ? 2 : 4))
            unit.OrderTarget(CLandUnit::ATTACK_UNIT, e);
        else if (CLandUnit* a = FirstAttacker(unit, true))
            unit.OrderTarget(CLandUnit::ATTACK_UNIT, a);
    }
}

// Path searches are rationed to one per side and step. Units that need a path but are not chosen
// still act, and nextThinker carries the turn over to the next step.
bool CLandSideAI::Step()
{
    int thought = -1;
    for (int i = 0; i < CLandArmy::UNITS; ++i) {
        CLandUnit& u = m_own.units[std::size_t(i)];
        if (!u.IsAlive())
            continue;
        Target(u);
        if (thought < 0 && i >= nextThinker && u.needsPath) {
            u.Think();
            thought = i;
        } else {
            u.Act();
        }
    }
    // The turn passes on behind the unit that searched. With nextThinker 3 and units 1 and 5
    // waiting, unit 5 searches and nextThinker becomes 6; unit 1 waits until the count has wrapped
    // to 0. With no search the turn moves on by one, so no unit is shut out.
    nextThinker = (thought >= 0 ? thought : nextThinker) + 1;
    if (nextThinker >= CLandArmy::UNITS)
        nextThinker = 0;
    return m_own.HasLivingUnit();
}

// Contact is tested before running, so a unit caught while running recovers slowly instead of
// paying, and its running flag stays set. Running from 100 goes 80, 60, 40, 20, 0, and at 0 the
// run ends.
void CLandSideAI::Stamina()
{
    for (CLandUnit& u : m_own.units) {
        if (!u.IsAlive())
            continue;
        if (u.action == CLandUnit::CONTACT) {
            u.stamina = std::min(u.stamina + CONTACT_GAIN, CLandBattleControl::STAMINA_MAX);
        } else if (u.running) {
            u.stamina -= RUN_COST;
            if (u.stamina <= 0) {
                u.stamina = 0;
                u.running = 0;
            }
        } else {
            u.stamina = std::min(u.stamina + REST_GAIN, CLandBattleControl::STAMINA_MAX);
        }
    }
}

// Damage grows with the square root of the men, so four times the men hit twice as hard. 900
// swordsmen against swordsmen give 30 * 0.7 * 0.5 = 10.5, cut to 10, for the attackers and 15 for
// the town. The side factor is left out against gates, and a hit is at least 1.
void CLandSideAI::ComputeDamage(double factor)
{
    for (int i = 0; i < CLandArmy::UNITS; ++i) {
        const CLandUnit& u = m_own.units[std::size_t(i)];
        std::int32_t d = 0;
        if (InContact(u)) {
            const double root = std::sqrt(static_cast<double>(u.men));
            const bool swords = u.kind == CLandUnit::SWORDSMEN;
            if (u.order == CLandUnit::ATTACK_UNIT && u.targetUnit != nullptr) {
                const bool vsSwords = u.targetUnit->kind == CLandUnit::SWORDSMEN;
                const double t = swords ? (vsSwords ? 0.5 : 0.6) : (vsSwords ? 0.3 : 0.4);
                d = std::max(1, static_cast<std::int32_t>(root * factor * t));
            } else if (u.order == CLandUnit::ATTACK_GATE) {
                d = std::max(1, static_cast<std::int32_t>(root * (swords ? 0.5 : 0.3)));
            }
        }
        // Units out of contact get 0 here, which clears the value of the previous pass.
        m_damage[std::size_t(i)] = d;
    }
}

// The target is checked again because an earlier unit of this side may have killed it in the same
// pass; the blow is then lost, not passed to another enemy.
void CLandSideAI::ApplyDamage()
{
    for (int i = 0; i < CLandArmy::UNITS; ++i) {
        CLandUnit& u = m_own.units[std::size_t(i)];
        const std::int32_t d = m_damage[std::size_t(i)];
        // A unit killed earlier in this pass deals nothing.
        if (d <= 0 || !InContact(u))
            continue;
        if (u.order == CLandUnit::ATTACK_UNIT && u.targetUnit != nullptr && u.targetUnit->IsAlive())
            u.targetUnit->TakeDamage(static_cast<std::uint32_t>(d));
        else if (u.order == CLandUnit::ATTACK_GATE && u.targetGate != nullptr)
            u.targetGate->Damage(static_cast<std::uint32_t>(d));
    }
}

// Gives each free unit the first of the numbered rules that fits; a unit for which none fits keeps
// its order. Gate 0 and gate 1 are paired by index across P, S, E, M and O, so both gates must
// exist.
void CLandSideAI::Strategy()
{
    if (m_field.gates.size() < 2)
        return;
    const SLandPos P[2] = {NLand::Centre(m_field.gatePoints[0]), NLand::Centre(m_field.gatePoints[1])};
    const SGridPos S[2] = {m_field.standPoints[0], m_field.standPoints[1]};
    // The circle around a gate stops 5 cells short of the other gate and at 25 at most: gates 28
    // cells apart give 23, gates 40 apart give 25.
    const int D = std::min(NLand::CellDistance(m_field.gatePoints[0], m_field.gatePoints[1]) - GATE_RADIUS_OFFSET,
                           GATE_RADIUS_CAP);
    // The stronger side ranges farther: 1000 men against 500 give 45 * 1500 / 1000 = 67.5, the
    // reverse gives 30. The added 500 softens the ratio and keeps the divisor above zero.
    const double R = REACH * (m_own.TotalMen() + REACH_BASE) / (m_enemy.TotalMen() + REACH_BASE);

    // Per gate: enemy men within D, their mean distance, and own men there or on their way.
    double E[2] = {0, 0}, M[2] = {0, 0}, O[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        double sum = 0;
        int n = 0;
        for (const CLandUnit& e : m_enemy.units) {
            const double d = NLand::Distance(e.position, P[i]);
            if (!e.IsAlive() || d > D)
                continue;
            E[i] += e.men;
            sum += d;
            ++n;
        }
        M[i] = n > 0 ? sum / n : 0;
    }
    // Units on a move or attack order count where they are going, not where they stand. Calling
    // this again after sending a unit lets the next candidates see that the gate is already
    // covered.
    const auto computeOwn = [&]() {
        for (int i = 0; i < 2; ++i) {
            O[i] = 0;
            for (const CLandUnit& u : m_own.units) {
                if (!u.IsAlive())
                    continue;
                const bool toCell = u.order == CLandUnit::MOVE || u.order == CLandUnit::ATTACK_UNIT;
                const SLandPos ref = toCell ? NLand::Centre(u.orderCell) : u.position;
                if (NLand::Distance(ref, P[i]) <= D)
                    O[i] += u.men;
            }
        }
    };
    computeOwn();
    const bool enemiesAtGates = E[0] > 0 || E[1] > 0;

    struct SCandidate {
        CLandUnit* unit;
        double score;
    };
    std::vector<SCandidate> candidates;
    for (CLandUnit& u : m_own.units) {
        if (!u.IsAlive())
            continue;
        double score = 0;
        // Units in contact, or already after an enemy that is battering a gate, keep their orders;
        // the score of -1 makes the main loop skip them.
        const bool busy = u.action == CLandUnit::CONTACT ||
                          (u.order == CLandUnit::ATTACK_UNIT && u.targetUnit != nullptr &&
                           u.targetUnit->order == CLandUnit::ATTACK_GATE && InContact(*u.targetUnit));
        if (busy)
            score = -1;
        else
            score = std::min(NLand::Distance(u.position, P[0]) / (E[0] + 1),
                             NLand::Distance(u.position, P[1]) / (E[1] + 1));
        candidates.push_back({&u, score});
    }
    // The stable sort keeps army order between equal scores, so equal battles give equal orders.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.score < b.score; });

    // The men of the enemy unit and the ones of the other side near it that are free.
    const auto freeMenNear = [](const CLandArmy& army, const CLandUnit& e, double r) {
        double men = 0;
        for (const CLandUnit& x : army.units)
            if (x.IsAlive() && !FightsUnit(x) && NLand::Distance(x.position, e.position) <= r)
                men += x.men;
        return men;
    };
    const auto attackersOf = [&](const CLandUnit& e) {
        double a = 0;
        for (const CLandUnit& x : m_own.units)
            if (x.IsAlive() && x.order == CLandUnit::ATTACK_UNIT && x.targetUnit == &e)
                a += x.men;
        return a;
    };
    // w and s of the pressure and gate scores; false when the enemy is already pressed enough.
    const auto weigh = [&](const CLandUnit& u, const CLandUnit& e, double& w, double& s) {
        // The test for zero men must stand before the division. An enemy of 300 men is left out
        // once units with 450 men have orders against it.
        if (!e.IsAlive() || FightsUnit(e) || e.men == 0 || attackersOf(e) / e.men >= SHARE_LIMIT)
            return false;
        // Within the radius u is already part of the sum, so it is added only from farther away.
        w = freeMenNear(m_own, e, HELP_RADIUS);
        if (NLand::Distance(u.position, e.position) > HELP_RADIUS)
            w += u.men;
        // This includes e itself, which is alive and not fighting a unit here, so the callers can
        // divide by s.
        s = freeMenNear(m_enemy, e, SUPPORT_RADIUS);
        return s > 0;
    };

    for (const SCandidate& c : candidates) {
        if (c.score < 0)
            continue;
        CLandUnit& u = *c.unit;
        if (!u.IsAlive())
            continue;
        // 1. An enemy far from both gates is not chased.
        if (u.order == CLandUnit::ATTACK_UNIT && u.targetUnit != nullptr &&
            NLand::Distance(u.targetUnit->position, P[0]) > R && NLand::Distance(u.targetUnit->position, P[1]) > R) {
            u.OrderMoveTo(CLandUnit::IDLE, u.Cell());
            continue;
        }
        // 2. Distances and the gate threat.
        const double d[2] = {NLand::Distance(u.position, P[0]), NLand::Distance(u.position, P[1])};
        double t[2];
        // With equal men on both sides the threat is about 2 when the enemy stands at the gate
        // point and about 1 at the rim: D = 25, E = O = 400, M = 25 gives 20000 / 20001. The + 1
        // covers a gate without defenders.
        for (int i = 0; i < 2; ++i)
            t[i] = 2.0 * D * E[i] / ((D + M[i]) * O[i] + 1);
        double T = 0;
        int g = 0;
        if (t[0] > 0)
            T = t[0];
        if (t[1] > T) {
            T = t[1];
            g = 1;
        }
        const bool withinReach = d[0] <= R || d[1] <= R;
        // 3. Defend the threatened gate against a unit attacking it.
        if (T > 0 && (O[g] < E[g] || d[g] <= D)) {
            CLandUnit* attacker = nullptr;
            for (CLandUnit& e : m_enemy.units)
                if (InContact(e) && e.order == CLandUnit::ATTACK_GATE &&
                    e.targetGate == &m_field.gates[std::size_t(g)]) {
                    attacker = &e;
                    break;
                }
            if (attacker != nullptr) {
                u.OrderTarget(CLandUnit::ATTACK_UNIT, attacker);
                computeOwn();
                continue;
            }
        }
        // 4. Go to the threatened gate.
        if (T >= THREAT_LIMIT && d[g] >= D) {
            u.OrderMoveTo(CLandUnit::MOVE, S[g]);
            computeOwn();
            continue;
        }
        // 5. Help an own unit under attack.
        if (withinReach) {
            double best = -1;
            CLandUnit* helpTarget = nullptr;
            for (CLandUnit& r : m_own.units) {
                if (!r.IsAlive() || NLand::Distance(r.position, u.position) > HELP_RADIUS)
                    continue;
                double m = 0, h = 0;
                CLandUnit* strongest = nullptr;
                for (CLandUnit& e : m_enemy.units)
                    if (Attacks(e, r)) {
                        m += e.men;
                        if (strongest == nullptr || e.men > strongest->men)
                            strongest = &e;
                    }
                if (m == 0)
                    continue;
                // The help r already has, including r itself when it fights back.
                for (const CLandUnit& x : m_own.units)
                    if (FightsUnit(x) && x.targetUnit != nullptr && Attacks(*x.targetUnit, r))
                        h += x.men;
                // A unit that nobody helps scores infinity and beats all others; the first such
                // unit found is kept. Otherwise 300 attackers against 200 helpers at distance 10
                // give 300 * 20 / (30 * 200) = 1, enough for the limit of 0.8.
                const double score =
                    h == 0 ? INFINITE : m * HELP_RADIUS / ((HELP_RADIUS + NLand::Distance(r.position, u.position)) * h);
                if (score > best) {
                    best = score;
                    helpTarget = strongest;
                }
            }
            if (helpTarget != nullptr && best >= HELP_LIMIT) {
                u.OrderTarget(CLandUnit::ATTACK_UNIT, helpTarget);
                continue;
            }
        }
        // 6. A weakly opposed enemy near the unit.
        if (withinReach) {
            double best = -1;
            CLandUnit* pick = nullptr;
            for (CLandUnit& e : m_enemy.units) {
                if (!e.IsAlive() || NLand::Distance(e.position, u.position) > PRESSURE_RADIUS)
                    continue;
                double w = 0, s = 0;
                if (!weigh(u, e, w, s))
                    continue;
                // The ratio of free men counts fully at distance 0 and half at 15: 400 against 200
                // at 15 cells gives 1.
                const double score =
                    PRESSURE_RADIUS * w / (s * (NLand::Distance(e.position, u.position) + PRESSURE_RADIUS));
                if (score > best) {
                    best = score;
                    pick = &e;
                }
            }
            if (pick != nullptr && best >= PRESSURE_LIMIT) {
                u.OrderTarget(CLandUnit::ATTACK_UNIT, pick);
                continue;
            }
        }
        // 7. An enemy near the gates while none stands at them.
        if (!enemiesAtGates && withinReach) {
            double best = -1;
            CLandUnit* pick = nullptr;
            for (CLandUnit& e : m_enemy.units) {
                if (!e.IsAlive() || NLand::Distance(e.position, u.position) > R)
                    continue;
                double w = 0, s = 0;
                if (!weigh(u, e, w, s))
                    continue;
                for (int i = 0; i < 2; ++i) {
                    const double score = w * R / (s * (R + NLand::Distance(P[i], e.position)));
                    if (score > best) {
                        best = score;
                        pick = &e;
                    }
                }
            }
            if (pick != nullptr && best >= GATE_LIMIT) {
                u.OrderTarget(CLandUnit::ATTACK_UNIT, pick);
                continue;
            }
        }
        // 8. Back to the nearer gate (or the threatened one).
        const int n = d[1] < d[0] ? 1 : 0;
        if (T == 0)
            g = n;
        if (d[n] > D) {
            u.OrderMoveTo(CLandUnit::MOVE, S[g]);
            computeOwn();
        }
    }
}

// ---- the control -----------------------------------------------------------------------------------

CLandBattleControl::CLandBattleControl(CLandBattlefield& field, CLandArmy& attackers, CLandArmy& town, bool attackersAI)
    : m_field(field), m_attackers(attackers), m_town(town), m_aiA(attackersAI ? 1 : 0), m_sideA(field, attackers, town),
      m_sideB(field, town, attackers)
{
}

// The winner is 0 for the attackers and 1 for the town. The attackers are checked first, so the
// town wins if neither side has a living unit.
bool CLandBattleControl::Step()
{
    if (!m_sideA.Step()) {
        m_winner = 1;
        return false;
    }
    if (!m_sideB.Step()) {
        m_winner = 0;
        return false;
    }
    return true;
}

// Both sides compute before either deals, so losses of this pass do not weaken the blows. The
// attackers deal first, and a town unit they kill does not strike back.
void CLandBattleControl::CombatPass()
{
    m_sideA.Stamina();
    m_sideB.Stamina();
    m_sideA.ComputeDamage(ATTACKER_FACTOR);
    m_sideB.ComputeDamage(TOWN_FACTOR);
    m_sideA.ApplyDamage();
    m_sideB.ApplyDamage();
}

void CLandBattleControl::StrategyPass()
{
    // The attackers' flag is 0 when a player leads them; the town is led by the computer.
    if (m_aiA)
        m_sideA.Strategy();
    if (m_aiB)
        m_sideB.Strategy();
}

// Sends the living attackers running to the start point, whatever their stamina, and gives the win
// to the town at once instead of waiting for Step to find an army gone.
void CLandBattleControl::Withdraw()
{
    for (CLandUnit& u : m_attackers.units)
        if (u.IsAlive()) {
            u.OrderMoveTo(CLandUnit::MOVE, m_field.start);
            u.running = 1;
        }
    m_locked = 1;
    m_winner = 1;
}

void CLandBattleControl::MoveUnit(int i, SGridPos cell)
{
    if (!Valid(i))
        return;
    // Puts this unit first in line for the side's next path search, so the player's order is not
    // held up by other units.
    m_sideA.nextThinker = i;
    m_attackers.units[std::size_t(i)].OrderMoveTo(CLandUnit::MOVE, cell);
}

void CLandBattleControl::AttackUnit(int i, int j)
{
    if (!Valid(i) || !Valid(j))
        return;
    m_sideA.nextThinker = i;
    m_attackers.units[std::size_t(i)].OrderTarget(CLandUnit::ATTACK_UNIT, &m_town.units[std::size_t(j)]);
}

// Both indices mean attackers here, and a unit cannot follow itself. The path turn is left as it
// is.
void CLandBattleControl::FollowUnit(int i, int j)
{
    if (!Valid(i) || !Valid(j) || i == j)
        return;
    m_attackers.units[std::size_t(i)].OrderTarget(CLandUnit::FOLLOW, &m_attackers.units[std::size_t(j)]);
}

void CLandBattleControl::SetRun(int i, bool run)
{
    if (!Valid(i))
        return;
    // Starting a run needs 30 stamina, though a run once begun goes on down to 0. Stopping is
    // possible at any stamina.
    CLandUnit& u = m_attackers.units[std::size_t(i)];
    if (run && u.stamina < STAMINA_RUN)
        return;
    u.running = run ? 1 : 0;
}

int CLandBattleControl::UnitAt(int side, SGridPos cell) const
{
    return (side == 0 ? m_attackers : m_town).UnitAt(cell);
}
