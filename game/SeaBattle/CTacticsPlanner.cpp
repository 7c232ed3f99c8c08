/*
 * Plans for the computer's ships in a sea battle: whether they fight or give up, whom each one
 * attacks, from which place around the target, and with which munition. Gather sorts the slots
 * into two lists and sums up their strength, and the other steps work on those lists, so it has to
 * run first. In a full plan Fight can end the planning early; otherwise Targets stores a target in
 * each ship's course, Places groups the attackers by that target, and Munitions picks the shot. A
 * light plan leaves out the decision and the choice of targets and works with the targets the
 * ships already hold.
 */
#include "SeaBattle/CTacticsPlanner.h"

#include "SeaBattle/CShipCourse.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CBattleConst.h"

#include <algorithm>
#include <cmath>

namespace {

// Fight asks this of every ship on the computer's side bit, while Places uses it to pick the ships
// that share out the five places.
bool Attacking(std::uint8_t state)
{
    return state >= 14 && state <= 26;
}

// States 10 and 11 occur on both sides, so for them IsPlayers decides; the other states listed
// settle the side by themselves.
bool OnPlayersSide(const CShipLocal& s)
{
    return s.state == CShipBase::STATE_STEERED || s.state == 9 || ((s.state == 10 || s.state == 11) && s.IsPlayers());
}

bool OnComputersSide(const CShipLocal& s)
{
    return s.state == 8 || s.state == 14 || s.state == 19 || (s.state >= 22 && s.state <= 26) ||
           ((s.state == 10 || s.state == 11) && !s.IsPlayers());
}

std::uint32_t Cannons(const CShipLocal& s)
{
    return std::uint32_t(s.deck.IntactOnSide(0)) + s.deck.IntactOnSide(1);
}

// The hull damage one ball does to a ship of the side; at least 1, so that the comparisons
// always have a divisor.
std::uint32_t BaseHullDamage(std::uint8_t side)
{
    // The side is that of the ship being hit, so callers pair one side's guns with the other
    // side's value. The division drops the fraction: a factor of 150 and a table value of 3 give
    // 450 / 100 = 4.
    const std::uint32_t d = std::uint32_t(GunneryFactor(side)) * std::uint32_t(CBattleConst::Munition().hull[4]) / 100u;
    return std::max(d, 1u);
}

float Dist2(float ax, float ay, float bx, float by)
{
    // The distance stays squared, which is enough for comparing; limits and weights set against it
    // must be squared as well.
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

float ToPlace(const CShipLocal& attacker, const CShipLocal& target, std::uint8_t k)
{
    float x = 0, y = 0;
    target.GetPoint(x, y, k);
    return Dist2(attacker.motion.x, attacker.motion.y, x, y);
}

// A squared distance like the results of ToPlace: 8000 units.
constexpr float PLACE_REACH = 64000000.0f;

// The nearest of the five places within reach, 255 without one.
std::uint8_t NearestPlace(const CShipLocal& attacker, const CShipLocal& target, float* distance = nullptr)
{
    std::uint8_t best = 255;
    float g = PLACE_REACH;
    for (std::uint8_t k = 0; k < 5; ++k) {
        const float d = ToPlace(attacker, target, k);
        // The strict comparison keeps the lower place number on a tie. With no place in reach, the
        // distance handed back is the limit itself.
        if (d < g) {
            g = d;
            best = k;
        }
    }
    if (distance != nullptr)
        *distance = g;
    return best;
}

// The nearer of two places, the second on a tie.
std::uint8_t Nearer(const CShipLocal& attacker, const CShipLocal& target, std::uint8_t first, std::uint8_t second)
{
    return ToPlace(attacker, target, first) < ToPlace(attacker, target, second) ? first : second;
}

void Give(CShipLocal& ship, const CShipLocal& target, std::uint8_t k)
{
    NShipCourse::SetTarget(ship, target.GetSlot(), k);
}

}  // namespace

std::uint8_t CTacticsPlanner::MunitionTable(std::uint32_t i)
{
    // The index is a sum of conditions built in Munitions: 0-3 for the target's state, then 4, 8,
    // 16 and 32. With 32 but not 16 the answer is 3 throughout; with both, the last table decides,
    // so 55 reads entry 7 and gives 4. An index past 63 falls back to 2.
    if (i < 16)
        return i == 15 ? 4 : 2;
    if (i < 32)
        return i == 31 ? 4 : 2;
    if (i < 48)
        return 3;
    static const std::uint8_t last[16] = {2, 2, 2, 2, 2, 2, 2, 4, 2, 4, 4, 4, 2, 4, 4, 4};
    return i < 64 ? last[i - 48] : 2;
}

std::uint8_t CTacticsPlanner::NextPlace(std::uint8_t k)
{
    // Each entry names the follower of its index, so from 0 the walk runs 2, 4, 3, 1 and back to
    // 0. The table in PreviousPlace is the exact inverse and must change together with this one.
    // Values past 4, such as 255 for no place, come back unchanged.
    static const std::uint8_t next[5] = {2, 0, 4, 1, 3};
    return k < 5 ? next[k] : k;
}

std::uint8_t CTacticsPlanner::PreviousPlace(std::uint8_t k)
{
    static const std::uint8_t previous[5] = {1, 3, 0, 4, 2};
    return k < 5 ? previous[k] : k;
}

// Rebuilds both lists and their totals from the slots, which are filled from the front: the first
// null ends the walk. The pointer arrays are not cleared, so only entries below the two counts are
// valid.
void CTacticsPlanner::Gather(CShipLocal* const* slots)
{
    m_playerCount = m_computerCount = 0;
    m_playerHits = m_computerHull = 0;
    m_playerGuns = m_playerCrew = m_computerGuns = m_computerCrew = 0;
    for (int i = 0; i < SLOTS && slots[i] != nullptr; ++i) {
        CShipLocal& s = *slots[i];
        if (OnPlayersSide(s)) {
            // The first ship found fixes the side bit of its list; a later one with another bit is
            // left out of the list and the totals.
            if (m_playerCount > 0 && m_player[0]->GetSideBit() != s.GetSideBit())
                continue;
            m_player[m_playerCount++] = &s;
            if (s.state == CShipBase::STATE_STEERED) {
                m_playerHits += s.motion.hullPoints;
                m_playerGuns = std::uint16_t(m_playerGuns + Cannons(s));
            } else {
                // A ship of the player's side that is not steered adds a token hit point and no
                // cannons, so the weighing in Fight rests on the steered ships. Its crew still
                // counts in full.
                m_playerHits += 1;
            }
            m_playerCrew = std::uint16_t(m_playerCrew + s.crew);
        } else if (OnComputersSide(s)) {
            if (m_computerCount > 0 && m_computer[0]->GetSideBit() != s.GetSideBit())
                continue;
            m_computer[m_computerCount++] = &s;
            m_computerHull += s.motion.hullPoints;
            m_computerGuns = std::uint16_t(m_computerGuns + Cannons(s));
            m_computerCrew = std::uint16_t(m_computerCrew + s.crew);
        }
    }
}

// Needs at least one computer ship in the list, because it reads the first one straight away. The
// side fights without any weighing early in the battle, when its first ship carries the treasure
// flag, or when each ship with its side bit is already attacking.
bool CTacticsPlanner::Fight(CShipLocal* const* slots, std::uint32_t battleSteps) const
{
    if (battleSteps < CBattleConst::Battle().msecTS * 30u || (m_computer[0]->flags & CShipBase::TREASURE))
        return true;
    const std::uint8_t side = m_computer[0]->GetSideBit();
    bool all = true;
    for (int i = 0; i < SLOTS && slots[i] != nullptr && all; ++i)
        if (slots[i]->GetSideBit() == side && !Attacking(slots[i]->state))
            all = false;
    if (all)
        return true;
    const auto factor = [](std::uint16_t guns, std::uint16_t crew) {
        return crew < guns ? float(guns - crew) * 0.5f / float(guns) + 1.0f : 1.0f;
    };
    // Without a player ship in the list there is no side bit to read, so the opposite of the
    // computer's is taken.
    const std::uint8_t playerSide = m_playerCount > 0 ? m_player[0]->GetSideBit() : std::uint8_t(side ^ 1);
    const float f1 = factor(m_playerGuns, m_playerCrew), f2 = factor(m_computerGuns, m_computerCrew);
    const float d1 = float(BaseHullDamage(side) * m_playerGuns) * (f1 + 1.0f) / 2.0f;
    const float d2 = float(BaseHullDamage(playerSide) * m_computerGuns) * (f2 + 1.0f) / 2.0f;
    const float t1 = d1 != 0 ? float(m_computerHull) / d1 : 10000.0f;
    const float t2 = d2 != 0 ? float(m_playerHits) / d2 : 100000.0f;
    // The computer accepts a fight in which the player's side lasts up to twice as long as its
    // own: with 10 rounds for itself it fights at 20 for the player and gives up at 21.
    return t2 <= 2.0f * t1;
}

void CTacticsPlanner::Targets()
{
    for (int c = 0; c < m_computerCount; ++c) {
        CShipLocal& s = *m_computer[c];
        // With one player ship there is nothing to choose, and distance does not matter. With
        // none, the old target is cleared. The place 255 says that none is chosen yet; Places
        // fills it in afterwards.
        if (m_playerCount <= 1) {
            NShipCourse::SetTarget(s, m_playerCount == 1 ? m_player[0]->GetSlot() : CShipCourse::NO_TARGET, 255);
            continue;
        }
        float bx = 0, by = 0;
        s.GetPoint(bx, by, 12);
        std::uint8_t best = CShipCourse::NO_TARGET;
        // Squared again, so ships 10000 units away or more are not considered and the computer's
        // ship may end up with no target.
        float g = 100000000.0f;
        for (int p = 0; p < m_playerCount; ++p) {
            const CShipLocal& t = *m_player[p];
            float tx = 0, ty = 0;
            t.GetPoint(tx, ty, 0);
            // The weight acts on the squared distance, so a ship that is not steered seems about
            // 1.22 times as far away as it is: at 1000 units it loses to a steered ship at 1200.
            const float d = Dist2(bx, by, tx, ty) * (t.state == CShipBase::STATE_STEERED ? 1.0f : 1.5f);
            if (d < g) {
                g = d;
                best = t.GetSlot();
            }
        }
        NShipCourse::SetTarget(s, best, 255);
    }
}

void CTacticsPlanner::Places()
{
    // Handles one target at a time, so that the attackers of the same ship are placed together and
    // do not crowd one spot. Ships that target it without attacking yet get place 0 and take no
    // part in the sharing.
    for (int p = 0; p < m_playerCount; ++p) {
        CShipLocal& target = *m_player[p];
        CShipLocal* attackers[SLOTS];
        int n = 0;
        for (int c = 0; c < m_computerCount; ++c) {
            CShipLocal& s = *m_computer[c];
            if (s.course.targetSlot != target.GetSlot())
                continue;
            if (!Attacking(s.state))
                Give(s, target, 0);
            else
                attackers[n++] = &s;
        }
        if (n == 0)
            continue;
        Place(target, attackers, n);
        WeighDuels(target, attackers, n);
    }
}

void CTacticsPlanner::Place(CShipLocal& target, CShipLocal** at, int n)
{
    // There are only five places, so a larger group keeps the places and marks it had.
    if (n > 5)
        return;
    for (int i = 0; i < n; ++i) {
        if (n <= 2)
            at[i]->flags2 |= CShipBase::TACTICS_MARK;
        else
            at[i]->flags2 &= std::uint8_t(~CShipBase::TACTICS_MARK);
    }
    const CShipMotion& tm = target.motion;
    // A lone attacker takes the nearer of the two broadside places, 1 to port or 2 to starboard.
    // It goes for place 0 only if it is the stronger ship and that place is nearer still.
    if (n == 1) {
        CShipLocal& a = *at[0];
        std::uint8_t k = Nearer(a, target, 1, 2);
        if (a.strength > target.strength && ToPlace(a, target, 0) < ToPlace(a, target, k))
            k = 0;
        Give(a, target, k);
        return;
    }
    if (n == 2) {
        CShipLocal& A = *at[0];
        CShipLocal& B = *at[1];
        float aA = 0, bA = 0, aB = 0, bB = 0;
        // In the target's own coordinates the sign of the first value tells starboard from port
        // and that of the second ahead from astern, whatever the target's heading.
        tm.ToShip(A.motion.x, A.motion.y, aA, bA);
        tm.ToShip(B.motion.x, B.motion.y, aB, bB);
        const auto broadside = [](float a) { return std::uint8_t(a > 0 ? 2 : 1); };
        const auto quarter = [](float a) { return std::uint8_t(a > 0 ? 4 : 3); };
        // From opposite sides each ship takes the broadside place on its own side. One of them may
        // go to place 0 instead if it is ahead of the target and stronger; when both qualify the
        // nearer one goes, and A on a tie.
        if ((aA > 0) != (aB > 0)) {
            std::uint8_t kA = broadside(aA), kB = broadside(aB);
            const bool qa = bA > 0 && A.strength > target.strength;
            const bool qb = bB > 0 && B.strength > target.strength;
            if (qa) {
                if (qb && Dist2(B.motion.x, B.motion.y, tm.x, tm.y) < Dist2(A.motion.x, A.motion.y, tm.x, tm.y))
                    kB = 0;
                else
                    kA = 0;
            } else if (qb) {
                kB = 0;
            }
            Give(A, target, kA);
            Give(B, target, kB);
            return;
        }
        // Both are on the same side, so A's side serves for both, and they are spread along it by
        // who is further ahead. With both ahead to starboard and a stronger front ship, the places
        // are 0 and 2; with a weaker front ship they are 2 and 4.
        const bool bFront = bB >= bA;
        CShipLocal& front = bFront ? B : A;
        CShipLocal& other = bFront ? A : B;
        const float otherAlong = bFront ? bA : bB;
        if (otherAlong > 0 && front.strength > target.strength) {
            Give(front, target, 0);
            Give(other, target, broadside(aA));
        } else {
            Give(front, target, broadside(aA));
            Give(other, target, quarter(aA));
        }
        return;
    }
    // Three to five: by the bearings of their bows seen from the target, clockwise from the
    // largest gap.
    struct SBearing {
        CShipLocal* ship;
        float bearing;
    } order[5];
    for (int i = 0; i < n; ++i) {
        float x = 0, y = 0;
        at[i]->GetPoint(x, y, 12);
        order[i] = {at[i], std::atan2(x - tm.x, y - tm.y)};
    }
    std::stable_sort(order, order + n, [](const SBearing& l, const SBearing& r) { return l.bearing < r.bearing; });
    // Starts with the gap that runs from the last bearing through pi round to the first. Bearings
    // of -3, -2.5 and 2 have gaps of 0.5, 4.5 and, round the back, 1.28; the cut falls after the
    // second, and the order becomes 2, -3, -2.5.
    int gapAfter = n - 1;
    float gap = order[0].bearing + 2.0f * 3.14159265f - order[n - 1].bearing;
    for (int i = 0; i + 1 < n; ++i) {
        const float g = order[i + 1].bearing - order[i].bearing;
        if (g > gap) {
            gap = g;
            gapAfter = i;
        }
    }
    CShipLocal* o[5];
    for (int i = 0; i < n; ++i)
        o[i] = order[(gapAfter + 1 + i) % n].ship;
    std::uint8_t kinds[5] = {};
    if (n == 3 || n == 5) {
        // The middle ship chooses first and the others fan out from it round the ring, so no place
        // is given twice and the ships' paths follow their order. With the middle at 0, three
        // ships leave 2 or 4 to the last and 1 or 3 to the first; five ships get 3, 1, 0, 2, 4.
        const int mid = n / 2;
        const std::uint8_t k = NearestPlace(*o[mid], target);
        // None within reach: no places (the ships keep their kinds).
        if (k == 255)
            return;
        kinds[mid] = k;
        if (n == 3) {
            kinds[2] = Nearer(*o[2], target, NextPlace(k), NextPlace(NextPlace(k)));
            kinds[0] = Nearer(*o[0], target, PreviousPlace(k), PreviousPlace(PreviousPlace(k)));
        } else {
            kinds[3] = NextPlace(k);
            kinds[4] = NextPlace(NextPlace(k));
            kinds[1] = PreviousPlace(k);
            kinds[0] = PreviousPlace(PreviousPlace(k));
        }
    } else {
        float d1 = 0, d2 = 0;
        const std::uint8_t k1 = NearestPlace(*o[1], target, &d1), k2 = NearestPlace(*o[2], target, &d2);
        if (k1 == 255 && k2 == 255)
            return;
        // Four ships have two in the middle; the one nearer to its place chooses, the second of
        // them on a tie. The rest follow in ring order, leaving one place free: if o[1] takes 0,
        // the places are 1, 0, 2, 4.
        const bool second = k2 == 255 || (k1 != 255 && d1 < d2);
        if (second) {
            kinds[1] = k1;
            kinds[2] = NextPlace(k1);
            kinds[0] = PreviousPlace(k1);
            kinds[3] = NextPlace(NextPlace(k1));
        } else {
            kinds[2] = k2;
            kinds[3] = NextPlace(k2);
            kinds[1] = PreviousPlace(k2);
            kinds[0] = PreviousPlace(PreviousPlace(k2));
        }
    }
    for (int i = 0; i < n; ++i)
        Give(*o[i], target, kinds[i]);
}

void CTacticsPlanner::WeighDuels(CShipLocal& target, CShipLocal** at, int n)
{
    for (int i = 0; i < n; ++i) {
        CShipLocal& s = *at[i];
        if (!(s.flags2 & CShipBase::ESCORT_A))
            continue;
        // The target is judged by its fuller side and the attacker by its emptier one, the worst
        // case for the attacker. Both counts are divisors below, so zero is dealt with first.
        const std::uint32_t c = std::max(target.deck.IntactOnSide(0), target.deck.IntactOnSide(1));
        if (c == 0) {
            s.SetDuelPossible(0);
            continue;
        }
        const std::uint32_t f = std::min(s.deck.IntactOnSide(0), s.deck.IntactOnSide(1));
        if (f > 0) {
            // Scaling by 64 before the last division keeps differences that whole numbers would
            // lose: 5 / 3 and 5 / 4 are both 1, but 320 / 3 is 106 and 320 / 4 is 80. The 64-bit
            // type keeps the product from overflowing.
            const std::uint64_t own = std::uint64_t(s.motion.hullPoints / c) * 64u / BaseHullDamage(s.GetSideBit());
            const std::uint64_t other =
                std::uint64_t(target.motion.hullPoints / f) * 64u / BaseHullDamage(target.GetSideBit());
            s.SetDuelPossible(own < other ? 1 : 0);
        } else if (s.state == 10) {
            s.SetDuelPossible(0);
        } else {
            s.GiveUp();
        }
    }
}

// Both lists must hold a ship, as the averages divide by their lengths and the first entries are
// read; the two plans check this before calling.
void CTacticsPlanner::Munitions()
{
    struct SSide {
        std::uint16_t crewMost = 0;
        std::uint32_t guns = 0, hull = 0;
        float agility = 0;
    };
    const auto sum = [](CShipLocal* const* list, int n) {
        SSide r;
        for (int i = 0; i < n; ++i) {
            const CShipLocal& s = *list[i];
            r.crewMost = std::max(r.crewMost, s.crew);
            if (s.state > 6) {
                r.guns += Cannons(s);
                r.hull += s.motion.hullPoints;
            }
            r.agility += s.motion.speedMax * s.motion.turnStep;
        }
        // Guns become the average for one side of one ship: 60 cannons on three ships give 60 / 6
        // = 10. The hull stays a total.
        r.guns /= 2u * std::uint32_t(n);
        if (n >= 2)
            r.agility /= float(n);
        return r;
    };
    const SSide p = sum(m_player, m_playerCount), c = sum(m_computer, m_computerCount);
    int condition = 0;
    for (int i = 0; i < m_playerCount; ++i) {
        const CShipMotion& m = m_player[i]->motion;
        if (m_player[i]->state != CShipBase::STATE_STEERED)
            continue;
        // Only the first steered ship is graded. With a full value of 100, sails of 60 and a hull
        // of 41 give 3, a hull of 40 gives 2, and sails of 25 give 1, since a quarter must be
        // exceeded.
        if (m.sailPoints * 2 > m.maxPoints && std::uint64_t(4) * m.maxPoints < std::uint64_t(10) * m.hullPoints)
            condition = 3;
        else if (m.sailPoints * 2 > m.maxPoints || m.sailPoints * 4 > m.maxPoints)
            condition = 2;
        else if (m.sailPoints > 0)
            condition = 1;
        break;
    }
    const float gc = float(c.guns), gp = float(p.guns);
    // The small addends here and below keep a side without guns from causing a division by zero;
    // the quotient then just becomes very large.
    const float u = float(p.hull / BaseHullDamage(m_player[0]->GetSideBit())) / (gc + 0.001f);
    const float mc4 = float(std::max<std::int32_t>(CBattleConst::Munition().crew[6], 1));
    const float w = (float(p.crewMost) - float(c.crewMost)) * 85196.8f / mc4 / (gc + 0.01f);
    const float k = float(c.hull / BaseHullDamage(m_computer[0]->GetSideBit())) /
                    ((float(m_computerCount) * 0.2f + 1.0f) * (gp + 0.001f));
    std::uint8_t code = 2;
    // The crew comparison comes before the table: a player's crew equal to the computer's or
    // slightly ahead of it gives 3 at once. Otherwise the table is asked only from u = 3 on.
    // Condition 3 with each of the other terms met gives 3 + 4 + 8 + 16 + 32 = 63, hence munition
    // 4.
    if (w >= 0 && w < 1.1f)
        code = 3;
    else if (u < 3)
        code = 2;
    else
        code = MunitionTable(std::uint32_t(condition) + (k > u + 1 ? 4u : 0u) + (c.agility < p.agility ? 8u : 0u) +
                             (p.crewMost == 0 || w >= 3 || w <= -1 ? 16u : 0u) + (u > 4 ? 32u : 0u));
    for (int i = 0; i < m_computerCount; ++i) {
        CShipLocal& s = *m_computer[i];
        const bool plain = !(s.state >= 15 && s.state <= 23) || (s.flags2 & CShipBase::ESCORT_B);
        s.SetMunition(plain ? 2 : code);
    }
}

void CTacticsPlanner::FullPlan(CShipLocal* const* slots, std::uint32_t battleSteps)
{
    if (slots[0] == nullptr || slots[0]->IsCoastBattle())
        return;
    Gather(slots);
    if (m_computerCount == 0)
        return;
    // The answer is kept for Fights(). When it is no, the ships give up, except those in states 10
    // and 11, and the plan ends without new targets or munitions.
    m_fights = Fight(slots, battleSteps);
    if (!m_fights) {
        for (int i = 0; i < m_computerCount; ++i)
            if (m_computer[i]->state != 10 && m_computer[i]->state != 11)
                m_computer[i]->GiveUp();
        return;
    }
    Targets();
    if (m_playerCount > 0) {
        Places();
        Munitions();
    }
}

// Gathers anew, because the lists belong to this planner and ship states may have changed, while
// the targets live on in the ships' courses.
void CTacticsPlanner::LightPlan(CShipLocal* const* slots)
{
    Gather(slots);
    if (m_playerCount == 0 || m_computerCount == 0)
        return;
    Places();
    Munitions();
}
