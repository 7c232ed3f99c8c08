/*
 * Decides where a ship of the sea battle heads, which state it enters next and when it fires. Step
 * dispatches on the ship's state to a helper, which writes the wanted heading to h, returns the
 * next state, and may reset the course's wait counter, ask for a new plan or change another ship's
 * state. Separately, rocks, contacts, other ships and field edges are entered into the ship's
 * CDangerMap, a ring of 256 headings. These entries have to be made before Bend, which turns a
 * wanted heading away from them. The firing functions test ships against a broadside arc that all
 * ships share and that SetBroadsideArc derives from the player's rank.
 */
#include "SeaBattle/CShipCourse.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CWelt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
constexpr float HALF_PI = PI / 2;
// Radians in one unit of a heading byte: 64 units are a quarter turn, 128 a half turn.
constexpr float TO_HEADING = 2.0f * PI / 256.0f;

// Bearings off the bow, on either side, between which a broadside may fire, and the tangent of the
// half width. These starting values, 10 degrees each way from abeam, are what SetBroadsideArc
// computes for rank 8.
SBroadsideArc g_arc = {80.0f * PI / 180.0f, 100.0f * PI / 180.0f, 0.17632698f};

// x goes first into atan2, so 0 points along +y and a quarter turn along +x. Turning to starboard
// therefore increases a heading. The result lies between -pi and pi.
float Dir(float fromX, float fromY, float toX, float toY)
{
    return std::atan2(toX - fromX, toY - fromY);
}

float Dist2(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

// States 14 to 26 are the ones Step works on, so a new attack state has to fall inside this range
// to be seen here.
bool Attacking(std::uint8_t state)
{
    return state >= 14 && state <= 26;
}

// Walks the battle's slots in order up to the first empty one.
template <class F>
void EachShip(const CShipLocal& s, F&& f)
{
    for (int i = 0; i < CSeaBattle::SLOTS; ++i) {
        CShipLocal* o = s.GetShipSlot(std::uint32_t(i));
        if (o == nullptr)
            return;
        f(o);
    }
}

// A ship without a battle gets a field of 8000 by 8000, so that the heading rules still have a
// centre and edges to work with.
float FieldW(const CShipLocal& s)
{
    return s.GetSeaBattle() != nullptr ? float(s.GetSeaBattle()->GetFieldWidth()) : 8000.0f;
}

float FieldH(const CShipLocal& s)
{
    return s.GetSeaBattle() != nullptr ? float(s.GetSeaBattle()->GetFieldHeight()) : 8000.0f;
}

void AskPlan(const CShipLocal& s)
{
    if (CSeaBattle* b = s.GetSeaBattle())
        b->RequestPlan();
}

float Point(const CShipLocal& s, int kind, float& y)
{
    float x = 0;
    s.GetPoint(x, y, kind);
    return x;
}

// The direction from the ship to a reference point of another.
float DirToPoint(const CShipLocal& s, const CShipLocal& t, int kind)
{
    float y = 0;
    const float x = Point(t, kind, y);
    return Dir(s.motion.x, s.motion.y, x, y);
}

float Dist2ToPoint(const CShipLocal& s, const CShipLocal& t, int kind)
{
    float y = 0;
    const float x = Point(t, kind, y);
    return Dist2(s.motion.x, s.motion.y, x, y);
}

// The turn per step at the ship's speed.
float TurnPerStep(const CShipLocal& s)
{
    const CShipMotion& m = s.motion;
    // A ship type with no top speed counts as standing still, which avoids dividing by zero.
    const float ratio = m.speedMax > 0 ? m.speed / m.speedMax : 0.0f;
    // Half of turnStep at a standstill, three quarters at half speed and the whole of it at
    // speedMax.
    return (ratio + 1.0f) * m.turnStep * 0.5f;
}

bool Ready(const CShipLocal& s, std::uint8_t side)
{
    return s.deck.timer[side] <= 0 && s.deck.cannonsPerSide[side] > 0 && s.deck.munition != 0;
}

std::uint32_t Cannons(const CShipLocal& s)
{
    return std::uint32_t(s.deck.IntactOnSide(0)) + s.deck.IntactOnSide(1);
}

// Only a stronger opponent can be too close. The factors apply to the squared distance, so they
// mean a half and a third of the range: with a range of 600, a ship prepared to board is too close
// under 300, another one under 200.
bool TooClose(const CShipLocal& s, const CShipLocal& t)
{
    if (!(t.strength > s.strength))
        return false;
    const float g = Dist2ToPoint(s, t, 12) * (t.IsPreparedToBoard() ? 4.0f : 9.0f);
    return g < Ballistics().rangeSquared[2];
}

// Boarding is tried when t lies within 45 degrees of the bow, in range and with the two points of
// kind 7 nearer to each other than the ships' origins, or when a faster t sails nearly parallel
// close by on the side of the wanted turn. If boarding is possible but neither holds, a plan is
// requested before returning false, so the call isn't a mere test.
bool BoardingApproach(const CShipLocal& s, const CShipLocal& t, float wanted)
{
    CSeaBattle* b = s.GetSeaBattle();
    if (b == nullptr || !b->CanBoard(s, t, 0)) {
        return false;
    }
    const CShipMotion& m = s.motion;
    const float bearing = Dir(m.x, m.y, t.motion.x, t.motion.y);
    const float g = Dist2(m.x, m.y, t.motion.x, t.motion.y);
    if (std::fabs(WrapAngle(bearing - m.heading)) < PI / 4 && g < s.deck.GetRangeSquared()) {
        float sx = 0, sy = 0, tx = 0, ty = 0;
        s.GetPoint(sx, sy, 7);
        t.GetPoint(tx, ty, 7);
        if (Dist2(sx, sy, tx, ty) < g)
            return true;
    }
    if (std::fabs(WrapAngle(t.motion.heading - m.heading)) < 0.3926991f && t.motion.speed > m.speed) {
        float a = 0, along = 0;
        m.ToShip(t.motion.x, t.motion.y, a, along);
        const float turn = WrapAngle(wanted - m.heading);
        if (std::fabs(a) < 0.7f * s.deck.GetRange() && std::fabs(along) < 100.0f && (turn > 0) == (a > 0))
            return true;
    }
    AskPlan(s);
    return false;
}

// Brings t abeam: 23 (starboard) or 22 (port) when t will lie in range there.
std::uint8_t BroadsidePositioning(CShipLocal& s, const CShipLocal& t, std::uint8_t state)
{
    const CShipMotion& m = s.motion;
    const float rel = DirToPoint(s, t, 10) - m.heading;
    // The turns that would put t exactly abeam: q1 to starboard, q0 to port. With t dead ahead, q1
    // is a quarter turn to port and q0 a quarter turn to starboard.
    const float q1 = WrapAngle(rel - HALF_PI), q0 = WrapAngle(rel + HALF_PI);
    const float p1 = std::fabs(q1), p0 = std::fabs(q0);
    const float sTurn = TurnPerStep(s), T = m.turnStep;
    const float wind = s.GetSeaBattle() != nullptr ? s.GetSeaBattle()->GetWindAngle() : 0.0f;
    const float wa = wind - m.heading;
    const float x = WrapAngle(wa - std::clamp(q1, -HALF_PI, HALF_PI));
    const float turn1 = ((std::fabs(x) * 0.15915494f + 0.5f) * T + sTurn) * 0.5f;
    const float turn0 = ((0.5f + turn1) * T + sTurn) * 0.5f;
    // Both rates are divisors below. A ship that can't turn keeps its state.
    if (!(turn1 > 0.0f) || !(turn0 > 0.0f))
        return state;
    // The cap keeps a tiny turn rate from giving a step count that doesn't fit the 32-bit integer.
    const float m1f = std::min(p1 / turn1, 1e6f), m0f = std::min(p0 / turn0, 1e6f);
    const std::int32_t m1 = std::int32_t(m1f), m0 = std::int32_t(m0f);
    const bool c1 = s.deck.timer[1] < m1, c0 = s.deck.timer[0] < m0;
    int side = -1;
    // In the wide turns only one side is open, starboard for 20 and port for 21. Otherwise the
    // side reached in fewer steps wins, with port taken on a tie.
    if (state == 20)
        side = c1 ? 1 : -1;
    else if (state == 21)
        side = c0 ? 0 : -1;
    else if (c0 && c1)
        side = m0 <= m1 ? 0 : 1;
    else if (c0)
        side = 0;
    else if (c1)
        side = 1;
    if (side < 0)
        return state;
    const float q = side == 1 ? q1 : q0;
    const float turn = side == 1 ? turn1 : turn0;
    const std::int32_t steps = side == 1 ? m1 : m0;
    float tx = 0, ty = 0;
    t.GetPoint(tx, ty, int(std::min<std::int32_t>(steps, 1000)) + 12);
    // The radius of the circle sailed while turning: speed 10 at 0.05 radians per step gives 200.
    const float R = m.speed / turn;
    const float along = R * std::sin(q), across = R * (1.0f - std::cos(q)) * (side == 1 ? -1.0f : 1.0f);
    const float ex = m.x + along * m.sinHeading + across * m.cosHeading;
    const float ey = m.y + along * m.cosHeading - across * m.sinHeading;
    if (Dist2(ex, ey, tx, ty) < s.deck.GetRangeSquared()) {
        // The counter goes on across moves among the states 15 to 23 and starts afresh only when
        // the ship comes from outside them, such as from 25 or 26.
        if (!(s.state >= 15 && s.state <= 23))
            s.course.waitCounter = 0;
        return side == 1 ? 23 : 22;
    }
    return state;
}

// Turning across another ship of the own side or near an edge: a wide turn instead (20, 21).
std::uint8_t CrossingRule(const CShipLocal& s, float wanted, std::uint8_t state)
{
    const CShipMotion& m = s.motion;
    const float d = WrapAngle(wanted - m.heading);
    // The rule needs a turn of at least 54 degrees and a danger map that rises on that side.
    // Smaller turns are left alone.
    const bool starboard = d >= 0.9424779f && s.memory.StarboardRising(m.headingByte);
    const bool port = d <= -0.9424779f && s.memory.PortRising(m.headingByte);
    if (!starboard && !port)
        return state;
    const float reach = 2.0f * NShipGeometry::Outline(s.type).bow;
    const CShipLocal* nearest = nullptr;
    float best = reach;
    EachShip(s, [&](const CShipLocal* o) {
        if (o == &s)
            return;
        float a = 0, b = 0;
        m.ToShip(o->motion.x, o->motion.y, a, b);
        // Only ships on the side of the turn count, and only if they are no further ahead or
        // astern than twice the bow length.
        if ((starboard ? a <= 0 : a >= 0) || std::fabs(b) > reach)
            return;
        if (std::fabs(a) < best) {
            best = std::fabs(a);
            nearest = o;
        }
    });
    // Just the nearest ship decides, so an enemy lying closer hides a ship of the own side behind
    // it.
    const bool own = nearest != nullptr && nearest->GetSideBit() == s.GetSideBit();
    // Near an edge the turn has to exceed 60 degrees. 20 stands for a starboard turn that is
    // replaced by one to port, 21 for the reverse; Turning carries them out.
    if (own || (s.IsNearEdge(2.1f * NShipGeometry::Length(s.type)) && 3.0f * std::fabs(d) > PI))
        return starboard ? 20 : 21;
    return state;
}

// A ship of the own side ahead on the side of a small turn gives way.
void TellToGiveWay(CShipLocal& s, float wanted, std::uint8_t state)
{
    const CShipMotion& m = s.motion;
    const float d = WrapAngle(wanted - m.heading);
    bool starboard = false;
    // Only a turn under 36 degrees qualifies: to starboard while firing to port (22), or to port
    // while firing to starboard (23).
    if (state == 22 && d > 0 && d < 0.62831855f && s.memory.StarboardRising(m.headingByte))
        starboard = true;
    else if (!(state == 23 && d < 0 && d > -0.62831855f && s.memory.PortRising(m.headingByte)))
        return;
    const float r2 = NShipGeometry::RadiusSquared(s.type);
    EachShip(s, [&](CShipLocal* o) {
        if (o == &s || o->GetSideBit() != s.GetSideBit())
            return;
        float a = 0, b = 0;
        m.ToShip(o->motion.x, o->motion.y, a, b);
        // Skips ships on the other side, those not ahead, and those already nearer than the own
        // type's radius.
        if ((starboard ? a <= 0 : a >= 0) || b <= 0 || Dist2(m.x, m.y, o->motion.x, o->motion.y) < r2)
            return;
        if (Attacking(o->state) && o->state != 22 && o->state != 23) {
            // Take restarts the counter only when the target changes, so for a shared target it is
            // zeroed here. State 17 counts from it and would otherwise end too early.
            if (o->course.targetSlot == s.course.targetSlot)
                o->course.waitCounter = 0;
            else
                o->course.Take(s.course.targetSlot, 255);
            o->state = 17;
        }
    });
}

// The checks run by urgency, and the first that applies decides: evading a stronger ship, standing
// off after too long a wait, boarding, a broadside, then a wide turn. h is set before them, as
// boarding and the wide turn judge the turn towards it.
std::uint8_t Attack(CShipLocal& s, const CShipLocal& t, float& h, std::uint8_t state)
{
    h = NShipCourse::WindRule(s, DirToPoint(s, t, s.course.pointKind));
    if (TooClose(s, t))
        return 16;
    // defRelHits is a factor in 65536ths, multiplied in 64 bits so that it can't overflow: 40
    // cannons and a factor of 98304 give a limit of 60.
    const std::uint32_t limit = std::uint32_t((std::uint64_t(Cannons(t)) * CBattleConst::Battle().defRelHits) / 65536u);
    if ((s.flags2 & CShipBase::TACTICS_MARK) && s.course.waitCounter > limit) {
        // Without this reset the ship would be sent straight back to 25 as soon as it returned to
        // attacking.
        s.course.waitCounter = 0;
        s.SetMunition(2);
        return 25;
    }
    if (BoardingApproach(s, t, h))
        return 15;
    const std::uint8_t next = BroadsidePositioning(s, t, state);
    if (next != state)
        return next;
    return CrossingRule(s, h, state);
}

// A better move found by Attack ends the wide turn. Otherwise the ship keeps turning a quarter
// turn off its present heading, away from the short way, until the target's direction lies less
// than 162 degrees off on the side it is turning to, or danger rises on that side.
std::uint8_t Turning(CShipLocal& s, const CShipLocal& t, float& h, std::uint8_t state)
{
    const std::uint8_t next = Attack(s, t, h, state);
    if (next != state)
        return next;
    const CShipMotion& m = s.motion;
    const float d = WrapAngle(h - m.heading);
    if (state == 20) {
        if (s.memory.PortRising(m.headingByte) || (d < 0 && d > -2.8274333f))
            return 19;
        h = WrapAngle(m.heading - HALF_PI);
    } else {
        if (s.memory.StarboardRising(m.headingByte) || (d > 0 && d < 2.8274333f))
            return 19;
        h = WrapAngle(m.heading + HALF_PI);
    }
    return state;
}

// Holds the target abeam, to port in 22 and to starboard in 23. Leaving for 19 goes along with a
// request for a new plan.
std::uint8_t Broadside(CShipLocal& s, const CShipLocal& t, float& h, std::uint8_t state)
{
    if (TooClose(s, t))
        return 16;
    const float bearing = DirToPoint(s, t, 10);
    h = WrapAngle(state == 22 ? bearing + HALF_PI : bearing - HALF_PI);
    TellToGiveWay(s, h, state);
    const std::uint8_t side = state == 22 ? 0 : 1;
    const float g = Dist2ToPoint(s, t, 10);
    // The margin applies to the squared range, so it adds about 7 percent to the distance.
    if (g < 1.15f * s.deck.GetRangeSquared()) {
        const std::int32_t timer = s.deck.timer[side];
        if (timer > 65535)
            s.course.waitCounter = 0;
        // The ship waits abeam only if the side can fire now or within two steps. With a longer
        // reload it goes back to manoeuvring.
        if (Ready(s, side) || timer <= std::int32_t(2 * CBattleConst::Battle().msecTS))
            return state;
        AskPlan(s);
        return 19;
    }
    // Out of range, the ship holds its course only while the target's point of kind 18 is nearer
    // than that of kind 10.
    if (Dist2ToPoint(s, t, 18) < g)
        return state;
    AskPlan(s);
    return 19;
}

std::uint8_t StandOff(CShipLocal& s, const CShipLocal& t, float& h)
{
    if (TooClose(s, t))
        return 16;
    const CShipMotion& m = s.motion;
    const float bearing = DirToPoint(s, t, 21);
    h = bearing;
    const float g = Dist2ToPoint(s, t, 21);
    const float r2 = Ballistics().rangeSquared[2];
    // More than twice the range away, the ship closes in state 24, which ends only at 1.6 times
    // the range. The gap stops it from flipping between the two: with a range of 500 it starts
    // closing above 1000 and stops at 800.
    if (g > 4.0f * r2) {
        s.course.waitCounter = 0;
        AskPlan(s);
        return 24;
    }
    if (g < 0.3f * s.deck.GetRangeSquared())
        return 19;
    const float rel = WrapAngle(bearing - m.heading);
    if (!(s.flags2 & CShipBase::ESCORT_B)) {
        const bool port = rel <= 0;
        // A very long reload on the side facing the target makes standing off pointless, except
        // for a ship with ESCORT_B.
        if ((port && s.deck.timer[0] > 65535) || (!port && s.deck.timer[1] > 65535)) {
            AskPlan(s);
            return 19;
        }
    }
    // The target's heading differs by more than 135 degrees from the bearing to it, so it is
    // coming towards this ship. State 26 measures its time with the counter, which therefore
    // starts at zero.
    if (std::fabs(WrapAngle(t.motion.heading - bearing)) > 2.3561945f) {
        s.course.waitCounter = 0;
        return 26;
    }
    // Sails across the line to the target, keeping it abeam on the side where it already lies.
    h = WrapAngle(rel > 0 ? bearing - HALF_PI : bearing + HALF_PI);
    return 25;
}

std::uint8_t Board(CShipLocal& s, const CShipLocal& t, float& h)
{
    const CShipMotion& m = s.motion;
    // A target that no longer fights can't be boarded. In state 10 it is still kept at a distance,
    // otherwise the ship looks for a new one.
    if (!t.IsFighting())
        return t.state == 10 ? 25 : 14;
    float bx = 0, by = 0;
    t.GetPoint(bx, by, 12);
    if (t.IsNearEdge(2.0f * NShipGeometry::Length(s.type))) {
        float a = 0, b = 0;
        m.ToShip(bx, by, a, b);
        h = WrapAngle(m.heading + (a > 0 ? PI / 4 : -PI / 4));
        if (a > 0 && s.deck.cannonsPerSide[1] > 0)
            return 22;
        if (a <= 0 && s.deck.cannonsPerSide[0] > 0)
            return 23;
        return 16;
    }
    h = Dir(m.x, m.y, bx, by);
    const float g = Dist2(m.x, m.y, bx, by);
    float nx = 0, ny = 0, px = 0, py = 0;
    s.GetPoint(nx, ny, 7);
    t.GetPoint(px, py, 13);
    // The approach goes on while the target is in range and the chosen points of the two ships are
    // nearer to each other than the distance g. Otherwise a new plan is requested.
    if (g < Ballistics().rangeSquared[4] && Dist2(nx, ny, px, py) < g)
        return 15;
    AskPlan(s);
    return 19;
}

// Runs until the other ship is no longer stronger or is out of range. The usual course is straight
// away from it.
std::uint8_t Evade(CShipLocal& s, const CShipLocal& t, float& h)
{
    const CShipMotion& m = s.motion;
    if (!(t.strength > s.strength) || Dist2(m.x, m.y, t.motion.x, t.motion.y) >= Ballistics().rangeSquared[2]) {
        AskPlan(s);
        return 19;
    }
    float a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    m.ToShip(t.motion.x, t.motion.y, a1, b1);
    t.motion.ToShip(m.x, m.y, a2, b2);
    // The two ships lie ahead of each other, each on the other's opposite side, and the pursuer
    // can turn in faster relative to the angle. Then a hard turn away from its side replaces plain
    // flight. Requiring b1 above |a1| and b2 above zero comes first because both are divisors.
    if (b1 > std::fabs(a1) && b2 > 0 && ((a1 > 0) != (a2 > 0)) &&
        TurnPerStep(s) * std::fabs(a1 / b1) < TurnPerStep(t) * std::fabs(a2 / b2)) {
        h = WrapAngle(a1 > 0 ? m.heading - HALF_PI : m.heading + HALF_PI);
        return 16;
    }
    h = Dir(t.motion.x, t.motion.y, m.x, m.y);
    return 16;
}

// A ship in state 18 hunts a clearly weaker ship, else flees while an armed companion remains,
// else gives up. The state stays 18 whichever applies.
std::uint8_t WithoutCannons(CShipLocal& s, float& h)
{
    if (const CShipLocal* t = s.CourseTarget(); t != nullptr && t->state > 6) {
        // The target is kept only while the own strength exceeds its strength by a quarter, the
        // same ratio as the 0.8 used to pick one: strength 100 takes and keeps targets below 80. A
        // dropped target is replaced on the next step, and until then h stays the present heading.
        if (t->strength * 1.25f < s.strength)
            h = DirToPoint(s, *t, 5);
        else
            s.course.targetSlot = CShipCourse::NO_TARGET;
        return 18;
    }
    const CShipLocal* weakest = nullptr;
    bool armedFriend = false;
    EachShip(s, [&](const CShipLocal* o) {
        if (o == &s || o->state <= 3)
            return;
        if (o->IsPlayers()) {
            if (o->strength < 0.8f * s.strength && (weakest == nullptr || o->strength < weakest->strength))
                weakest = o;
        } else if (Cannons(*o) > 4) {
            armedFriend = true;
        }
    });
    if (weakest != nullptr) {
        // 255 is no valid point kind, so Take leaves the present one unchanged.
        s.course.Take(weakest->GetSlot(), 255);
        h = DirToPoint(s, *weakest, 5);
    } else if (armedFriend) {
        h = NShipCourse::FleeHeading(s);
    } else {
        s.GiveUp();
    }
    return 18;
}

// The weighted mean of points, away from which a ship heads.
struct SMean {
    // x and y are weighted sums, not yet the mean. Whoever uses them divides by w and has to make
    // sure that it isn't zero.
    float x = 0, y = 0, w = 0;
    void Add(float px, float py, float weight)
    {
        x += px * weight;
        y += py * weight;
        w += weight;
    }
};

// The direction of a heading byte, 0 to just below 2 pi.
float ByteDir(std::uint8_t b)
{
    return float(b) * TO_HEADING;
}

}  // namespace

void CShipCourse::Reset()
{
    heading = NEW;
    waitCounter = 0;
    targetSlot = NO_TARGET;
    pointKind = 0;
}

// Differs from Reset only in the heading mark it leaves, CLEARED instead of NEW.
void CShipCourse::Clear()
{
    Reset();
    heading = CLEARED;
}

// Aims the course at the ship in slot t and drops a fixed heading. The wait counter restarts only
// for a different target, so ordering the same one again doesn't prolong any waiting.
void CShipCourse::Take(std::uint8_t t, std::uint8_t k)
{
    heading = CLEARED;
    if (t != targetSlot) {
        targetSlot = t;
        waitCounter = 0;
    }
    // Values of 5 and more, such as the 255 passed by several callers, keep the point kind as it
    // is.
    if (k < 5)
        pointKind = k;
}

// Fixes a heading towards a point, as seen from the position at this moment; it isn't recomputed
// as the ship moves. The target goes, because PlayerHeading would prefer it to the heading.
void CShipCourse::SetPoint(float fromX, float fromY, float x, float y)
{
    heading = Dir(fromX, fromY, x, y);
    waitCounter = 0;
    targetSlot = NO_TARGET;
    pointKind = 0;
}

// ---------------------------------------------------------------------------------------------

void CDangerMap::Clear()
{
    // m_clear means that all cells are zero, which saves wiping them again. Whatever writes a cell
    // has to reset it, or Bend would ignore the entry.
    if (m_clear)
        return;
    std::fill(std::begin(m_cells), std::end(m_cells), std::uint8_t(0));
    m_clear = 1;
}

// Adds a peak of w at heading d that falls off evenly over n cells on both sides. Sums stop at 255
// instead of wrapping round to a low danger, while cell indices wrap on purpose, as the headings
// form a ring.
void CDangerMap::Mark(std::uint8_t d, std::uint8_t w, std::uint8_t n)
{
    m_clear = 0;
    const auto add = [&](std::uint8_t cell, std::uint32_t v) {
        m_cells[cell] = std::uint8_t(std::min<std::uint32_t>(m_cells[cell] + v, 255u));
    };
    add(d, w);
    std::uint32_t share = w, t = 0;
    for (std::uint32_t i = 1; i <= n; ++i) {
        // Spreads the fall of w over n cells in whole numbers, carrying the remainder in t. For w
        // = 100 and n = 5 the neighbours get 81, 61, 41, 21 and 1. With n = 0 only the middle cell
        // is raised.
        t += w;
        while (t > n) {
            t -= n;
            if (share > 0)
                --share;
        }
        add(std::uint8_t(d - i), share);
        add(std::uint8_t(d + i), share);
    }
}

// Overwrites rather than adds: 255 in the middle and one less per cell outwards, for n - 1 cells
// on each side. The slope gives Bend a way out of the blocked sector. Earlier marks inside it are
// lost, and later ones are added on top.
void CDangerMap::Block(std::uint8_t d, std::uint8_t n)
{
    m_clear = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        m_cells[std::uint8_t(d + i)] = std::uint8_t(255 - std::min<std::uint32_t>(i, 255));
        m_cells[std::uint8_t(d - i)] = std::uint8_t(255 - std::min<std::uint32_t>(i, 255));
    }
}

// Replaces the wanted heading h by one that can be reached from the present heading c without
// crossing danger, or by the way out if c itself is in danger. An empty map leaves h exactly as it
// is; otherwise the result is rounded to a heading byte.
void CDangerMap::Bend(float& h, std::uint8_t c) const
{
    if (m_clear)
        return;
    const std::uint8_t b = HeadingByte(h);
    std::uint8_t p = c;
    bool onZero = false;
    int dir = 1;
    if (m_cells[c] == 0) {
        // The present heading is free: go the short way towards the wanted one and stop before the
        // first marked cell. From 10 to 20 with cells from 15 on marked, the result is 14. The
        // signed byte takes care of the wrap past 255.
        dir = std::int8_t(b - c) > 0 ? 1 : -1;
        while (p != b && m_cells[std::uint8_t(p + dir)] == 0)
            p = std::uint8_t(p + dir);
    } else {
        int k = 0;
        std::uint8_t lo = c, hi = c;
        std::uint8_t last = m_cells[c];
        // While both neighbours are equal and the danger doesn't rise, neither side is better, so
        // the window widens evenly. After half a ring the map has shown no preference and h stays
        // unchanged.
        while (true) {
            const std::uint8_t l = m_cells[std::uint8_t(c - k - 1)], u = m_cells[std::uint8_t(c + k + 1)];
            if (l != u || l == 0 || l > last)
                break;
            last = l;
            ++k;
            if (k >= 128)
                return;
        }
        lo = std::uint8_t(c - k);
        hi = std::uint8_t(c + k);
        const std::uint8_t l = m_cells[std::uint8_t(lo - 1)], u = m_cells[std::uint8_t(hi + 1)];
        // Leave on the side with the lower danger, and on a tie towards higher headings. In the
        // middle of a mark of width 5 at 50, this leads to 56, the first free cell.
        dir = u <= l ? 1 : -1;
        p = dir > 0 ? hi : lo;
        // Downhill to a free cell or to the lowest point before a rise. The step limit ends the
        // walk on a ring of equal cells, which would otherwise go round for ever.
        for (int steps = 0; steps < 256; ++steps) {
            if (m_cells[p] == 0)
                break;
            const std::uint8_t next = std::uint8_t(p + dir);
            if (m_cells[next] > m_cells[p])
                break;
            p = next;
        }
        onZero = m_cells[p] == 0;
        if (onZero) {
            // Once free, go on towards the wanted heading only if it lies further out in the same
            // direction. With c = 50 and p = 56, a wish for 60 is followed through free cells,
            // while one for 40 stays at 56, as it would lead back through the danger.
            const int db = std::int8_t(b - c), dp = std::int8_t(p - c);
            if ((dp >= 0 && db > dp) || (dp == 0 && db < 0) || (dp < 0 && db < dp)) {
                const int way = dp > 0 ? 1 : dp < 0 ? -1 : (db < 0 ? -1 : 1);
                while (std::uint8_t(p + way) != b && m_cells[std::uint8_t(p + way)] == 0)
                    p = std::uint8_t(p + way);
            }
        }
    }
    h = float(p) * TO_HEADING;
}

// Tells whether danger grows from d in the direction of step. The first cell that differs decides,
// looked for over 32 cells, which is 45 degrees.
bool CDangerMap::Rising(std::uint8_t d, int step) const
{
    // A free neighbour means that the way out is open, whatever lies beyond it.
    if (m_cells[std::uint8_t(d + step)] == 0)
        return false;
    const std::uint8_t base = m_cells[d];
    for (int i = 1; i <= 32; ++i) {
        const std::uint8_t v = m_cells[std::uint8_t(d + i * step)];
        if (v < base)
            return false;
        if (v > base)
            return true;
    }
    // An even plateau over the whole distance counts as rising, since no way out was found there.
    return true;
}

// ---------------------------------------------------------------------------------------------

void SetBroadsideArc()
{
    // The half width grows by a degree per rank, from 2 degrees at rank 0. The arc is one for all
    // ships, so it changes the aim of the computer's ships as well as the player's.
    const float a = (float(GetPlayerRankCapped()) + 2.0f) * PI / 180.0f;
    g_arc.from = HALF_PI - a;
    g_arc.to = HALF_PI + a;
    g_arc.tan = std::tan(a);
}

const SBroadsideArc& BroadsideArc()
{
    return g_arc;
}

namespace NShipCourse {

// Keeps a heading within 110 units, about 155 degrees, of the wind direction. One in the remaining
// sector is moved to whichever limit is nearer to the ship's present heading, not to the wanted
// one, so that the ship doesn't swing across the sector. With wind 0, wish 120 and present heading
// 200, the limits are 110 and 146 and the result is 146.
float WindRule(const CShipLocal& ship, float h)
{
    const std::uint8_t w = ship.GetSeaBattle() != nullptr ? ship.GetSeaBattle()->GetWindDirection() : 0;
    const std::uint8_t b = HeadingByte(h);
    const int d = std::int8_t(std::uint8_t(b - w));
    if (std::abs(d) <= 110)
        return h;
    const std::uint8_t plus = std::uint8_t(w + 110), minus = std::uint8_t(w - 110);
    const std::uint8_t c = ship.motion.headingByte;
    const int dPlus = std::abs(int(std::int8_t(std::uint8_t(plus - c))));
    const int dMinus = std::abs(int(std::int8_t(std::uint8_t(minus - c))));
    return ByteDir(dPlus < dMinus ? plus : minus);
}

// Within 500 of an edge the ship heads straight out over it. In a corner the order of the tests
// decides. Elsewhere it sails away from a weighted mean of the field's centre and the ships it has
// to fear.
float FleeHeading(const CShipLocal& s)
{
    const float w = FieldW(s), hgt = FieldH(s);
    const CShipMotion& m = s.motion;
    if (m.x < 500)
        return -HALF_PI;
    if (m.y < 500)
        return PI;
    if (m.x > w - 500)
        return HALF_PI;
    if (m.y > hgt - 500)
        return 0;
    SMean mean;
    // The centre always takes part, so the sum of weights can't be zero at the division below.
    mean.Add(w / 2, hgt / 2, 2);
    EachShip(s, [&](const CShipLocal* o) {
        const float g = Dist2(m.x, m.y, o->motion.x, o->motion.y);
        // The weight grows as the steered ship comes nearer, with limits at 4000, 2000, 1000 and
        // 500. At a distance of 800 it weighs 6 against the centre's 2, which puts the mean three
        // quarters of the way towards it.
        if (o->state == CShipBase::STATE_STEERED)
            mean.Add(o->motion.x, o->motion.y,
                     g > 16000000.0f  ? 1
                     : g > 4000000.0f ? 2
                     : g > 1000000.0f ? 4
                     : g > 250000.0f  ? 6
                                      : 8);
        else if (o->state == 9 && g < 250000.0f)
            mean.Add(o->motion.x, o->motion.y, g < 40000.0f ? 3 : 1);
    });
    return Dir(mean.x / mean.w, mean.y / mean.w, m.x, m.y);
}

// Near an edge the ship leaves the field without regard to the wind. Elsewhere it keeps away from
// the coast and the attackers, and WindRule has the last word.
float DefaultHeading(const CShipLocal& s)
{
    const float w = FieldW(s), hgt = FieldH(s);
    const CShipMotion& m = s.motion;
    if (s.IsNearEdge(500.0f)) {
        if (s.IsCoastBattle() && m.stepFactor < 0.99f) {
            // Points to make for, as fractions of the field's width and height, by orientation.
            // Values above 5 use entry 1.
            static const float to[6][2] = {{0.5f, 1}, {0, 1}, {1, 0.5f}, {1, 0}, {0, 0.5f}, {0, 0}};
            const std::uint8_t o = s.GetOrientation();
            const float* p = o <= 5 && o != 1 ? to[o] : to[1];
            return Dir(m.x, m.y, p[0] * w, p[1] * hgt);
        }
        return Dir(w / 2, hgt / 2, m.x, m.y);
    }
    SMean mean;
    CSeaBattle* b = s.GetSeaBattle();
    if (b != nullptr && b->GetCoastHolder().HasCoast()) {
        static const float coast[8][2] = {{0.5f, 0}, {0, 0}, {0, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}};
        // The mask keeps the index inside the eight entries.
        const std::uint8_t kind = b->GetCoastHolder().GetOrientation() & 7;
        mean.Add(coast[kind][0] * w, coast[kind][1] * hgt, 8);
    }
    EachShip(s, [&](const CShipLocal* o) {
        if (o == &s || o->GetSideBit() == s.GetSideBit())
            return;
        // An enemy aiming at this very ship weighs more, and double again if this ship can't
        // outrun it. Other attackers count just once.
        if (Attacking(o->state) && o->course.targetSlot == s.GetSlot())
            mean.Add(o->motion.x, o->motion.y, m.speedMax > o->motion.speedMax ? 2 : 4);
        else if (Attacking(o->state) || o->state == 12 || o->state == 8)
            mean.Add(o->motion.x, o->motion.y, 1);
    });
    // With no coast and no enemies there is no mean, so the field's centre takes its place.
    const float h = mean.w > 0 ? Dir(mean.x / mean.w, mean.y / mean.w, m.x, m.y) : Dir(w / 2, hgt / 2, m.x, m.y);
    return WindRule(s, h);
}

// Returns the course to the target and, once the ships lie alongside, also pulls this ship against
// the other hull through Push and Deflect. Without a target it holds its heading and counts the
// wait.
float BoardingCourse(CShipLocal& s)
{
    CShipMotion& m = s.motion;
    const CShipLocal* t = s.CourseTarget();
    if (t == nullptr) {
        ++s.course.waitCounter;
        return m.heading;
    }
    const float h = Dir(m.x, m.y, t->motion.x, t->motion.y);
    const NShipGeometry::SOutline& own = NShipGeometry::Outline(s.type);
    const NShipGeometry::SOutline& other = NShipGeometry::Outline(t->type);
    float a = 0, b = 0;
    m.ToShip(t->motion.x, t->motion.y, a, b);
    // Alongside: between the stern less the other's bow and the bow less its stern.
    if (b > own.stern - other.bow && b < own.bow - other.stern) {
        // Folds the difference into a quarter turn each way, so that the ships may lie parallel
        // with their bows in opposite directions: 170 degrees apart becomes a turn of -10, not one
        // of 170.
        float e = WrapAngle(t->motion.heading - m.heading);
        if (e > HALF_PI)
            e -= PI;
        else if (e < -HALF_PI)
            e += PI;
        e = std::clamp(e, -m.turnStep, m.turnStep);
        const float beams = 0.52f * (NShipGeometry::Beam(s.type) + NShipGeometry::Beam(t->type));
        // The gap left between the hulls, with the sign of the side where the target lies. If they
        // overlap it reverses and moves the ship outwards. The clamp limits it to speedMin per
        // step.
        const float g = std::clamp((std::fabs(a) - beams) * (a > 0 ? 1.0f : -1.0f), -m.speedMin, m.speedMin);
        float f = std::clamp(b, -m.speedMin, m.speedMin);
        // Close enough to amidships, the ship no longer shifts along the other hull.
        if (b < 0.2f * own.bow && b > 0.2f * own.stern)
            f = 0;
        const float sum = t->motion.maxPoints + m.maxPoints;
        // The ship with fewer maxPoints does more of the moving: 100 against the target's 300
        // takes three quarters of the shift. When both are zero it is half.
        const float v = sum > 0 ? t->motion.maxPoints / sum : 0.5f;
        const float dx = v * (f * m.sinHeading + g * m.cosHeading), dy = v * (f * m.cosHeading - g * m.sinHeading);
        m.Push(dx, dy, v * e);
        m.Deflect(-m.speed, v * e);
    }
    return h;
}

// A target comes before a fixed heading, and with neither the ship sails straight on.
float PlayerHeading(CShipLocal& s)
{
    CShipMotion& m = s.motion;
    if (const CShipLocal* t = s.CourseTarget(); t != nullptr && t->state > 3)
        return Dir(m.x, m.y, t->motion.x, t->motion.y);
    if (s.course.HasHeading()) {
        const float h = s.course.heading;
        // Within a quarter of a degree the order counts as carried out. The heading is still
        // returned for this step, and the next one holds the course.
        if (std::fabs(WrapAngle(h - m.heading)) <= 0.004363323f)
            s.course.heading = CShipCourse::CLEARED;
        return h;
    }
    return m.heading;
}

// Works out one step of an attacking ship: the wanted heading goes into h and the next state is
// returned, not stored in s. Helpers do change the course, the munition or other ships directly.
std::uint8_t Step(CShipLocal& s, float& h)
{
    h = s.motion.heading;
    const std::uint8_t state = s.state;
    if (state == 14) {
        CShipLocal* steered = nullptr;
        for (int i = 0; i < CSeaBattle::SLOTS && steered == nullptr; ++i) {
            CShipLocal* o = s.GetShipSlot(std::uint32_t(i));
            if (o == nullptr)
                break;
            if (o->state == CShipBase::STATE_STEERED && o->IsPlayers())
                steered = o;
        }
        if (steered != nullptr) {
            h = DirToPoint(s, *steered, s.course.pointKind);
            return 19;
        }
        const std::uint8_t i = s.GetSlot();
        // With no steered ship of the player, the ships wait around the field's centre, spread by
        // slot so that they don't all make for one point. Slot 0 goes to -500, -500 from the
        // centre and slot 9 to +500, -300.
        const float cx = FieldW(s) / 2 + ((i & 1) ? 400.0f : -400.0f);
        const float cy = FieldH(s) / 2 + ((i & 2) ? 400.0f : -400.0f);
        const float on = (i & 8) ? 100.0f : -100.0f;
        h = Dir(s.motion.x, s.motion.y, cx + on, cy + on);
        return 14;
    }
    const CShipLocal* t = s.CourseTarget();
    // In these states a target whose own state is below 7 is no longer worth following. 15 and 18
    // aren't listed because Board and WithoutCannons check the target themselves.
    const bool needsFighting = state == 16 || state == 17 || (state >= 19 && state <= 26);
    if (t == nullptr || (needsFighting && t->state < 7)) {
        if (state == 16)
            s.course.Clear();
        // Only state 18 gets past here without a target, so the other cases below may dereference
        // t.
        if (state != 18)
            return 14;
    }
    switch (state) {
    case 15:
        return Board(s, *t, h);
    case 16:
        return Evade(s, *t, h);
    case 17:
        h = Dir(t->motion.x, t->motion.y, s.motion.x, s.motion.y);
        ++s.course.waitCounter;
        // Gives way for 31 steps counted from zero, heading away from the target, and then attacks
        // again with a new plan.
        if ((s.course.waitCounter & 31) == 31) {
            AskPlan(s);
            return 19;
        }
        return 17;
    case 18:
        return WithoutCannons(s, h);
    case 19:
        return Attack(s, *t, h, 19);
    case 20:
    case 21:
        return Turning(s, *t, h, state);
    case 22:
    case 23:
        return Broadside(s, *t, h, state);
    case 24: {
        h = DirToPoint(s, *t, s.course.pointKind);
        // 1.6 times the range, well inside the distance at which StandOff sends the ship back
        // here.
        if (Dist2ToPoint(s, *t, s.course.pointKind) > 2.56f * Ballistics().rangeSquared[2])
            return CrossingRule(s, h, 24);
        return 25;
    }
    case 25:
        return StandOff(s, *t, h);
    case 26:
        ++s.course.waitCounter;
        // Looks for a broadside for about ten seconds, then stands off again. With steps of 100
        // ms, a count of 100 still goes on and 101 ends it.
        if (std::uint32_t(s.course.waitCounter) * CBattleConst::Battle().msecTS < 10001) {
            h = DirToPoint(s, *t, s.course.pointKind);
            return BroadsidePositioning(s, *t, 26);
        }
        return 25;
    default:
        return state;
    }
}

// Blocks the headings that lead over a nearby edge. A ship already outside the field gives up
// instead.
void AvoidEdges(CShipLocal& s)
{
    const CShipMotion& m = s.motion;
    const float w = FieldW(s), hgt = FieldH(s);
    if (m.x < 0 || m.y < 0 || m.x > w || m.y > hgt) {
        s.GiveUp();
        return;
    }
    // The distance at which an edge starts to matter shrinks with agility: agil 100 and length 100
    // give 200. From agil 200 on nothing is left, and the return below also spares the division by
    // d.
    const float d = (200.0f - float(CBattleConst::Type(s.type).agil)) * 0.02f * NShipGeometry::Length(s.type);
    if (!(d > 0))
        return;
    // 32 cells at the full distance, 56 at half of it, and 64 from a third inwards, which closes
    // the whole half ring facing the edge.
    const auto width = [&](float dist) {
        return std::uint8_t(dist <= d / 3 ? 64.0f : std::clamp(80.0f - 48.0f * dist / d, 0.0f, 255.0f));
    };
    int xDir = -1, yDir = -1;
    std::uint8_t xWidth = 0;
    if (m.x < d) {
        xDir = 192;
        xWidth = width(m.x);
    } else if (m.x > w - d) {
        xDir = 64;
        xWidth = width(w - m.x);
    }
    if (xDir >= 0)
        s.memory.Block(std::uint8_t(xDir), xWidth);
    if (m.y < d) {
        yDir = 128;
        s.memory.Block(128, width(m.y));
    } else if (m.y > hgt - d) {
        yDir = 0;
        s.memory.Block(0, width(hgt - m.y));
    }
    if (xDir >= 0 && yDir >= 0) {
        // The diagonal between the two directions.
        const int diagonal = xDir == 192 ? (yDir == 0 ? 224 : 160) : (yDir == 0 ? 32 : 96);
        // Block overwrites, so the second edge cuts a dip into the first one's slope: with widths
        // of 64 at 192 and 0, cell 193 drops to 192 beside 255. A peak on the diagonal, 224 in
        // this case, closes the corner that Bend could otherwise settle in.
        s.memory.Block(std::uint8_t(diagonal), xWidth);
    }
}

void SetTarget(CShipLocal& s, std::uint8_t t, std::uint8_t k)
{
    if (Attacking(s.state)) {
        // Compared before Take, which overwrites the old target. A new target restarts the
        // manoeuvre, at 25 for a ship with ESCORT_A and at 19 for others, while the same one
        // leaves it running.
        if (t != s.course.targetSlot)
            s.state = (s.flags2 & CShipBase::ESCORT_A) ? 25 : 19;
        s.course.Take(t, k);
    } else if (s.state == 12) {
        s.course.Take(t, 255);
    }
}

// A ship without a target or with TREASURE never flees. With fewer than three attackers on its
// side, counting itself, it weighs speed and agility; in any case it flees if its hull is too weak
// for the target's cannons.
bool ShouldFlee(const CShipLocal& s)
{
    const CShipLocal* t = s.CourseTarget();
    if (t == nullptr || (s.flags & CShipBase::TREASURE))
        return false;
    int attacking = 0;
    EachShip(s, [&](const CShipLocal* o) {
        if (o->GetSideBit() == s.GetSideBit() && Attacking(o->state))
            ++attacking;
    });
    if (attacking < 3) {
        const float factor = float(s.GetDefaultController());
        const float p = s.motion.speedMax * factor * s.GetAgility();
        const float q = t->motion.speedMax * t->GetAgility();
        // The threat of boarding loosens the speed test from 6 to 8. For two equal ships and a
        // factor of 7, the second test (6 > 7) fails, but this one (8 > 7) holds, so the ship
        // flees if 7 times its crew is below 8 times the target's.
        if (t->IsPreparedToBoard() && float(s.crew) * factor < 8.0f * float(t->crew) && 8.0f * q > p)
            return true;
        if (6.0f * q > p)
            return true;
    }
    // Thirty cannons at a hull value of 20 make 600, so a ship with fewer than 300 hull points
    // flees. The 64-bit product can't overflow.
    return 2ull * s.motion.hullPoints < std::uint64_t(Cannons(*t)) * std::uint64_t(CBattleConst::Munition().hull[4]);
}

// ---------------------------------------------------------------------------------------------

void ComputerBroadsides(CShipLocal& s)
{
    if (s.deck.munition == 0 || (!Ready(s, 0) && !Ready(s, 1)))
        return;
    const CShipMotion& m = s.motion;
    const float R = s.deck.GetRange();
    const float L = NShipGeometry::Length(s.type);
    const float arcTan = g_arc.tan;
    // The distance across, per side, up to which a shot is worthwhile. Ships found in the loop
    // lower it, so that nothing behind them is chosen.
    float limit[2] = {R + 0.5f * L, R + 0.5f * L};
    bool aimed[2] = {false, false};
    float aim[2][2] = {};
    const CShipLocal* aimShip[2] = {nullptr, nullptr};
    EachShip(s, [&](const CShipLocal* o) {
        if (o == &s || o->state < 6)
            return;
        float px = 0, py = 0;
        o->GetPoint(px, py, 22);
        float a = 0, b = 0;
        m.ToShip(px, py, a, b);
        if (std::fabs(b) > 1.5f * R || std::fabs(a) > 1.5f * R)
            return;
        // In ship coordinates a is across, positive to starboard, and b is along, positive ahead.
        // Side 1 is starboard.
        const std::uint8_t side = a > 0 ? 1 : 0;
        if (!Ready(s, side))
            return;
        const bool own = o->GetSideBit() == s.GetSideBit();
        int kind = own ? 11 : 9;
        if (!own && o->GetSlot() == s.course.targetSlot && (s.state == 22 || s.state == 23 || s.state == 25)) {
            const bool rising =
                side == 1 ? s.memory.PortRising(m.headingByte) : s.memory.StarboardRising(m.headingByte);
            kind = rising ? 9 : 8;
            // The target has moved to the other side, so the state follows it and the next Step
            // brings that side to bear.
            if (s.state == 22 && side == 1)
                s.state = 23;
            else if (s.state == 23 && side == 0)
                s.state = 22;
        }
        float qx = 0, qy = 0;
        o->GetPoint(qx, qy, kind);
        float a2 = 0, b2 = 0;
        m.ToShip(qx, qy, a2, b2);
        float ax = a, ay = b;
        const float edge = arcTan * std::fabs(a);
        // The first point lies outside the arc. The ship is still hit if the line to its second
        // point enters the arc; if both lie beyond the same edge, it is skipped.
        if (b > edge || b < -edge) {
            const bool ahead = b > edge;
            const float edge2 = arcTan * std::fabs(a2);
            if (ahead ? b2 > edge2 : b2 < -edge2)
                return;
            // The crossing of the line from the first to the second point with the arc's edge.
            const float sign = ahead ? 1.0f : -1.0f;
            const float sa = a > 0 ? 1.0f : -1.0f;
            // How far each point lies past the edge, and from that the share of the way to the
            // crossing. With a tangent of 0.2, points (100, 40) and (100, 0) give 20 and -20, so u
            // is 0.5 and the aim is (100, 20), right on the edge.
            const float f0 = b - sign * arcTan * sa * a, f1 = b2 - sign * arcTan * sa * a2;
            const float den = f0 - f1;
            const float u = den != 0 ? f0 / den : 0.0f;
            ax = a + (a2 - a) * u;
            ay = b + (b2 - b) * u;
        }
        const float halfBeam = NShipGeometry::Outline(o->type).halfBeam;
        const float e = std::fabs(ax) - halfBeam;
        // A ship of the own side, or one in state 6, blocks the line of fire: it cancels an aim
        // already taken behind it and bars later ones. Its half beam is taken off twice as a
        // margin.
        if (own || o->state == 6) {
            if (e - halfBeam < limit[side]) {
                limit[side] = e - halfBeam;
                aimed[side] = false;
            }
        } else if (e <= limit[side]) {
            aimed[side] = true;
            aim[side][0] = ax;
            aim[side][1] = ay;
            aimShip[side] = o;
            limit[side] = e;
        } else if (std::fabs(a2) - halfBeam <= limit[side] && std::fabs(b2) <= arcTan * std::fabs(a2)) {
            const float e2 = std::fabs(a2) - halfBeam;
            const float u = e != e2 ? (e - limit[side]) / (e - e2) : 0.0f;
            aimed[side] = true;
            aim[side][0] = ax + (a2 - ax) * u;
            aim[side][1] = ay + (b2 - ay) * u;
            aimShip[side] = o;
        }
    });
    for (std::uint8_t side = 0; side < 2; ++side)
        if (aimed[side]) {
            // Turns the aim from ship coordinates back into field coordinates, the inverse of
            // ToShip.
            const float a = aim[side][0], b = aim[side][1];
            const float x = m.x + b * m.sinHeading + a * m.cosHeading;
            const float y = m.y + b * m.cosHeading - a * m.sinHeading;
            s.deck.FireSide(side, x, y, s.deck.GetAimHeight(s.deck.munition));
            (void)aimShip[side];
        }
}

void MarkSteeredTargets(CShipLocal& s)
{
    bool part[2];
    for (std::uint8_t side = 0; side < 2; ++side)
        part[side] = Ready(s, side);
    if (!part[0] && !part[1])
        return;
    const CShipMotion& m = s.motion;
    const float R = s.deck.GetRange();
    // Marking reaches to 1.6 times the range, so targets show before they can be hit.
    float limit[2] = {1.6f * R, 1.6f * R}, best[2] = {1.6f * R, 1.6f * R}, bestAcross[2] = {1.6f * R, 1.6f * R};
    CShipLocal* target[2] = {nullptr, nullptr};
    int weight[2] = {0, 0};
    EachShip(s, [&](CShipLocal* o) {
        if (o == &s || o->state < 6)
            return;
        float px = 0, py = 0, a = 0, b = 0;
        o->GetPoint(px, py, 10);
        m.ToShip(px, py, a, b);
        const std::uint8_t side = a > 0 ? 1 : 0;
        if (!part[side])
            return;
        float d = std::fabs(a);
        if (!(d < limit[side]))
            return;
        // Outside a fixed arc, about 23 degrees each way from abeam, the ship still counts if its
        // second point lies inside or past that edge, and its distance is then measured there.
        if (std::fabs(b) > 0.42f * d) {
            float a2 = 0, b2 = 0;
            o->GetPoint(px, py, 11);
            m.ToShip(px, py, a2, b2);
            const bool inside = b > 0 ? b2 < 0.42f * std::fabs(a2) : b2 > -0.42f * std::fabs(a2);
            if (!inside)
                return;
            d = std::fabs(a2);
            if (!(d < limit[side]))
                return;
        }
        // A ship of the own side hides everything behind it, including a target already chosen. A
        // nearer target stays.
        if (o->GetSideBit() == s.GetSideBit()) {
            limit[side] = d;
            if (bestAcross[side] < d) {
                target[side] = nullptr;
                weight[side] = 0;
            }
            return;
        }
        int w = o->state == 8 || (o->state >= 10 && o->state <= 26) ? 8 : o->state == 6 ? 5 : 1;
        if (d < R)
            ++w;
        // Distance divided by importance, the lowest winning. With a range of 600, a fighting ship
        // at 900 scores 112.5 and beats an idle one at 300, which scores 150.
        const float q = d / float(w);
        if (q < best[side]) {
            best[side] = q;
            bestAcross[side] = d;
            target[side] = o;
            weight[side] = w;
        }
    });
    // With targets on both sides only the more important one is marked. Equal weights mark both.
    if (target[0] != nullptr && target[1] != nullptr && weight[0] != weight[1])
        target[weight[0] < weight[1] ? 0 : 1] = nullptr;
    for (CShipLocal* t : target)
        if (t != nullptr)
            t->targeted = 1;
}

// Each loaded side fires by itself at the nearest ship in the arc, provided that it is an enemy in
// a fighting state. Any other ship that is nearer holds the fire, since nearest is then null
// although best has shrunk.
void OwnBroadsides(CShipLocal& s)
{
    const CShipMotion& m = s.motion;
    for (std::uint8_t side = 0; side < 2; ++side) {
        if (!Ready(s, side))
            continue;
        const float Q = s.deck.GetRangeSquared();
        const CShipLocal* nearest = nullptr;
        float best = Q, bx = 0, by = 0;
        EachShip(s, [&](const CShipLocal* o) {
            if (o == &s)
                return;
            const bool fighting = o->GetSideBit() != s.GetSideBit() &&
                                  (o->state == 8 || Attacking(o->state) || o->state == 10 || o->state == 11);
            float px = o->motion.x, py = o->motion.y;
            if (fighting)
                o->GetPoint(px, py, 10);
            const float g = Dist2(m.x, m.y, px, py);
            if (!(g < best))
                return;
            const float rel = WrapAngle(Dir(m.x, m.y, px, py) - m.heading);
            if ((rel > 0) != (side == 1))
                return;
            const float r = std::fabs(rel);
            if (r < g_arc.from || r > g_arc.to)
                return;
            best = g;
            nearest = fighting ? o : nullptr;
            bx = px;
            by = py;
            if (!fighting)
                nearest = nullptr;
        });
        if (nearest != nullptr && s.MunitionStock(s.deck.munition) > 0)
            s.deck.FireSide(side, bx, by, nearest->deck.GetAimHeight(s.deck.munition));
    }
}

// Fires the tower's cannons, which all run on the timer of side 0, at the nearest enemy in a state
// above 6. It has no arc, so the direction doesn't matter.
void AimTower(CShipLocal& s)
{
    const CCannonContainer& d = s.deck;
    if (d.timer[0] > 0 || d.cannons.empty() || d.munition == 0)
        return;
    const CShipMotion& m = s.motion;
    const float reach = d.GetRange() + NShipGeometry::Outline(s.type).halfBeam;
    const CShipLocal* best = nullptr;
    float bestG = reach * reach;
    EachShip(s, [&](const CShipLocal* o) {
        if (o == &s || o->GetSideBit() == s.GetSideBit() || o->state <= 6)
            return;
        float px = o->motion.x, py = o->motion.y;
        if (o->motion.contactCount == 0)
            o->GetPoint(px, py, 10);
        const float g = Dist2(m.x, m.y, px, py);
        if (g < bestG) {
            bestG = g;
            best = o;
        }
    });
    if (best == nullptr)
        return;
    const float D = std::sqrt(Dist2(m.x, m.y, best->motion.x, best->motion.y));
    const float V = CBattleConst::Munition().mv[1] * 0.8660254f;
    // Steps the ball is expected to fly, during which the target sails on: distance 600 at 20 per
    // step is 30 steps, and at speed 4 the aim goes 120 ahead. A ship in contact hardly moves, so
    // it gets just 5. The cap limits the guess for far targets.
    float lead = best->motion.contactCount > 0 ? 5.0f : (V > 0 ? D / V : 200.0f);
    lead = std::min(lead, 200.0f);
    // One draw scatters both axes, the low byte x and the high byte y, by -25.4 to +25.6 each.
    const std::uint32_t r = g_Welt.GetRandom().Next() & 0xffff;
    const float x =
        best->motion.x + best->motion.sinHeading * best->motion.speed * lead + (128.0f - float(r & 0xff)) * 0.2f;
    const float y =
        best->motion.y + best->motion.cosHeading * best->motion.speed * lead + (128.0f - float(r >> 8)) * 0.2f;
    s.deck.FireSide(0, x, y, best->deck.GetAimHeight(d.munition));
}

// ---------------------------------------------------------------------------------------------

void MarkRock(CShipLocal& s, float rx, float ry)
{
    const CShipMotion& m = s.motion;
    const float dist = std::sqrt(Dist2(m.x, m.y, rx, ry));
    // A ship so far off that its distance is no number (a damaged save's) marks nothing.
    if (!std::isfinite(dist))
        return;
    // The half angle that the rock takes up, with room for the own beam. The minimum distance of 1
    // keeps it just under a quarter turn.
    const float angle = std::atan2(NShipGeometry::Beam(s.type) + 75.0f, std::max(dist, 1.0f));
    // Converted to heading bytes and used as both height and width, so the mark rises by one per
    // cell. A beam of 25 at distance 100 gives 45 degrees, or 32.
    const std::uint8_t steps = std::uint8_t(std::min(angle * 128.0f / PI, 255.0f));
    s.memory.Mark(HeadingByte(Dir(m.x, m.y, rx, ry)), steps, steps);
}

void MarkContact(CShipLocal& s, float px, float py, bool astern)
{
    const CShipMotion& m = s.motion;
    if (astern) {
        s.memory.Mark(std::uint8_t(m.headingByte + 128), 100, 5);
        return;
    }
    float a = 0, b = 0;
    m.ToShip(px, py, a, b);
    // The peak lies 5 cells towards the touched side, so its slope ends at the present heading
    // with a value of 1. That is enough for Bend to turn the ship to the free side.
    s.memory.Mark(std::uint8_t(a > 0 ? m.headingByte + 5 : m.headingByte - 5), 100, 5);
}

void MarkNear(CShipLocal& s, const CShipLocal& o, float g, float mm)
{
    // Closeness raises both the height and the width: 64 and 96 at g = 0, 48 and 80 at half of mm,
    // 32 and 64 from mm on. An mm of zero counts as the farthest.
    const std::uint32_t c = mm > 0 ? std::uint32_t(std::min(32.0f, std::max(0.0f, 32.0f * g / mm))) : 32u;
    s.memory.Mark(HeadingByte(Dir(s.motion.x, s.motion.y, o.motion.x, o.motion.y)), std::uint8_t(64 - c),
                  std::uint8_t(96 - c));
}

void MarkPass(CShipLocal& s, const CShipLocal& o, float g, float mm)
{
    const CShipMotion& m = s.motion;
    const float centre = Dir(m.x, m.y, o.motion.x, o.motion.y);
    // The sector that the other hull covers, measured from the direction to its centre so that the
    // values don't jump at the half turn. Starting from zero keeps the centre inside, and an empty
    // outline gives a width of 0.
    float lo = 0, hi = 0;
    for (const NShipGeometry::SPoint& p : o.outline) {
        const float x = o.motion.x + p.z * o.motion.sinHeading + p.x * o.motion.cosHeading;
        const float y = o.motion.y + p.z * o.motion.cosHeading - p.x * o.motion.sinHeading;
        const float rel = WrapAngle(Dir(m.x, m.y, x, y) - centre);
        lo = std::min(lo, rel);
        hi = std::max(hi, rel);
    }
    // 48 up to a distance measure of mm, 32 at twice that, and nothing from four times on.
    const float w = mm > 0 ? std::clamp(64.0f - 16.0f * g / mm, 0.0f, 48.0f) : 0.0f;
    // Half the sector in heading bytes, as Mark spreads it to both sides: 45 degrees gives 16
    // cells each way.
    const float width = std::min((hi - lo) * 64.0f / PI, 255.0f);
    s.memory.Mark(HeadingByte(centre + (lo + hi) / 2), std::uint8_t(w), std::uint8_t(width));
}

}  // namespace NShipCourse
