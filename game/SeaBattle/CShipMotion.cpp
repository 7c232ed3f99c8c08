/*
 * Moves one hull through the water: it trims the sails to the wind, turns and leans the ship,
 * brings the speed towards its target, and takes hull and sail damage. Move is the normal step and
 * calls SetWind and then Steer before it changes the place; Sink replaces it for a ship going
 * down. Damage turns the remaining points into factors that limit speed and turning, so SetUp runs
 * it once with zero damage. Contacts with ships and rocks act through small shifts, a contact
 * count that Move runs down, and a step factor that slows the ship.
 */
#include "SeaBattle/CShipMotion.h"

#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CShipCollider.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CWelt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.28318531f;

// Approaches the target by at most the given amount and stops on it, so a value cannot swing round
// its goal: 0.98 towards 1 by 0.05 gives 1.
float Towards(float v, float target, float most)
{
    if (v < target)
        return std::min(v + most, target);
    return std::max(v - most, target);
}

// Rounds up, so class 0 means no points at all: with 1000 full and 4 classes, 1 point is class 1,
// 250 still 1 and 251 class 2. The product is 64 bits wide to avoid overflow. More points than
// full exceed the top class, which is why callers clamp.
int CeilClass(std::uint32_t points, std::uint32_t full, int classes)
{
    if (full == 0)
        return 0;
    const std::uint64_t n = std::uint64_t(points) * std::uint64_t(classes);
    return int((n + full - 1) / full);
}

}  // namespace

// Gives an angle within half a turn either way, so 3.5 becomes about -2.78; infinity and no-number
// become 0.
float WrapAngle(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    // One step for any size: a far angle from a damaged save never loops.
    if (a > PI || a < -PI)
        a = std::remainder(a, TWO_PI);
    return a;
}

// Divides the turn into 256 steps. Half a step is added first, so headings from 0 up round to the
// nearest: a quarter turn gives 64.5 and is cut to 64.
std::uint8_t HeadingByte(float h)
{
    // A heading that is no number (two ships on one point of a damaged save) or beyond any turn
    // counts as north.
    const float v = (h + 0.012271847f) * 40.743664f;
    // This test must stand before the cast, as converting a float outside the integer's range is
    // undefined.
    if (!std::isfinite(v) || std::fabs(v) >= 2.0e9f)
        return 0;
    return std::uint8_t(std::int32_t(v) & 0xff);
}

// Hull and sails share one maximum, and both are capped by it. The order matters: the points,
// speedMin and turnRate must be set before Damage, and hullFactor exists only after it.
void CShipMotion::SetUp(std::uint8_t type, std::uint32_t hull, std::uint32_t sails, std::uint32_t full,
                        std::uint32_t bonus, std::uint8_t wind)
{
    const CBattleConst::SShipType& t = CBattleConst::Type(type);
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    maxPoints = std::max<std::uint32_t>(full, 1);
    sailPoints = std::min(sails, maxPoints);
    sailSetting = 1.0f;
    sailFactor = 1.0f;
    fade = 1.0f;
    sailLean = sailTilt = 0;
    // SetWind yields only 0 or 1 here, so starting with 2 makes its first call see a difference
    // and mark the sails as changed.
    sailsOn = 2.0f;
    wantedSail = 1.0f;
    hullPoints = std::min(hull, maxPoints);
    speedMin = float(t.vmin) * b.r[3];
    speedMax = float(t.vmax) * b.r[3];
    speedFloor = speedMin;
    acceleration = float(t.agil) * b.r[3] * 0.01f;
    lean = tilt = 0;
    turnRate = float(t.agil) * float(100 + bonus) * b.r[0] * 0.01f;
    turnStep = turnRate;
    // Zero damage removes nothing but derives the two factors, the speed floor and the turn step
    // from the points.
    Damage(0, 0);
    contactCount = hitCountdown = 0;
    rigFlag = 1;
    speed = hullFactor * speedMax;
    windByte = wind;
    SetWind();
    UpdatePose();
    stepFactor = 1.0f;
}

// All speeds are zero, so a tower stays where it is put, at a fixed heading of 45 degrees.
void CShipMotion::SetUpTower(float px, float py)
{
    const std::uint32_t points = std::uint32_t(CBattleConst::Type(17).heal) * 131072u;
    hullPoints = sailPoints = maxPoints = points;
    cannonsMark = -1;
    speedMin = speedMax = speedFloor = acceleration = speed = 0;
    x = px;
    y = py;
    SetHeading(0.7853982f);
    turnRate = turnStep = float(CBattleConst::Type(17).agil) * 100.0f * CBattleConst::Battle().r[0] * 0.01f;
    contactCount = hitCountdown = rigFlag = 0;
    UpdatePose();
}

void CShipMotion::SetCrewLevel(std::int32_t level)
{
    crewLevel = level;
    rigKind = level <= 3 ? 9 : level == 4 ? 8 : 0;
}

// The angle, its sine and cosine and its byte form are set together; writing the heading directly
// would leave the others stale.
void CShipMotion::SetHeading(float h)
{
    heading = WrapAngle(h);
    sinHeading = std::sin(heading);
    cosHeading = std::cos(heading);
    headingByte = HeadingByte(heading);
}

void CShipMotion::SetPose(float px, float py, float h)
{
    x = px;
    y = py;
    SetHeading(h);
    speed = hullFactor * speedMax;
    UpdatePose();
}

// Trims the sails one step towards what the wind and the wanted setting allow. The returned factor
// is 1 when the heading agrees with the wind direction, 0.5 across it and 0 against it; Move uses
// it for the target speed.
float CShipMotion::SetWind()
{
    // The signed byte gives the short way round: wind 2 and heading 250 make 8, not -248.
    const int c = std::int8_t(std::uint8_t(windByte - headingByte));
    const float a = float(c) * TWO_PI / 256.0f;
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    sailYaw = a + TWO_PI * 0.25f;
    sailLean = std::sin(a) * b.s1;
    sailTilt = std::cos(a) < 0 ? 0.0f : -(std::cos(a) * b.s2);
    float best = 1.0f;
    // Full sail is possible up to 33 steps off the wind direction. Beyond that it falls evenly:
    // 0.7 at 64 steps and 0.1 at 128.
    if (c > 33)
        best = float(416 - 3 * c) * 0.003125f;
    else if (c < -33)
        best = float(416 + 3 * c) * 0.003125f;
    // Taken before the setting moves, so it tells whether the sails were being held or raised, not
    // lowered.
    const float on = wantedSail < sailSetting || sailSetting == 0.0f ? 0.0f : 1.0f;
    const float limit = std::min(best, wantedSail);
    const float before = sailSetting;
    sailSetting = Towards(sailSetting, limit, b.s0);
    if (before != sailSetting || on != sailsOn)
        changed = true;
    sailsOn = on;
    if (sailPoints == 0 && fade > 0.0f) {
        // Sails without points fade out over 60 calls.
        fade = std::max(0.0f, fade - 1.0f / 60.0f);
        changed = true;
    }
    return (std::cos(a) + 1.0f) * 0.5f;
}

void CShipMotion::Steer(float target)
{
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    const float f = speedMax > 0 ? speed / speedMax : 0.0f;
    const float d = WrapAngle(target - heading);
    // A ship at rest turns by half its turn step, at top speed by all of it.
    const float s = (f + 1.0f) * turnStep * 0.5f;
    float leanTarget;
    if (std::fabs(d) > s) {
        SetHeading(heading + (d > 0 ? s : -s));
        leanTarget = d > 0 ? -b.r[1] : b.r[1];
    } else {
        SetHeading(target);
        // In the last part of a turn the lean shrinks with the angle left: half a step left gives
        // half the lean.
        leanTarget = s > 0 ? -d * b.r[1] / s : 0.0f;
    }
    lean = Towards(lean, leanTarget + sailLean, b.r[2]);
    tilt = Towards(tilt, sailTilt, b.r[4]);
}

// SetWind comes first because Steer uses the lean and tilt it finds. The new heading then already
// counts for this step's movement.
void CShipMotion::Move(float targetHeading)
{
    float target = 0;
    const float w = SetWind();
    if (sailSetting + sailsOn == 0.0f) {
        sailLean = sailTilt = 0;
    } else {
        const float top = speedMax * std::min(hullFactor, sailFactor);
        // The wind sets the speed between floor and top: floor 2, top 10 and factor 0.5 give 6.
        // Even straight against the wind the floor remains.
        target = top <= speedFloor ? speedFloor : speedFloor + w * (top - speedFloor);
    }
    target *= stepFactor;
    if (contactCount > 0)
        --contactCount;
    Steer(targetHeading);
    speed = Towards(speed, target, acceleration);
    x += sinHeading * speed;
    y += cosHeading * speed;
}

// Returns the ship's next state. It gives 5 for about 250 steps down to a depth of -50, then 1 for
// about 630 more, and 0 below -240, when the wreck is also moved far from the field. The ship
// glides on meanwhile with falling speed, faster braked once it has leaned past a quarter turn.
std::uint8_t CShipMotion::Sink(float spread)
{
    x += sinHeading * speed;
    y += cosHeading * speed;
    speed *= std::fabs(lean) > 1.5707964f ? 0.94f : 0.966f;
    wantedSail = 0.5f;
    if (sailSetting > 0.5f)
        sailSetting -= sailSetting > 1.0f ? 1.0f : CBattleConst::Battle().s0;
    sailPoints -= sailPoints / 128;
    if (depth > -20.0f && depth < -5.0f) {
        // The water breaks round the going hull: two splashes at one point about it.
        CRandom& random = g_Welt.GetRandom();
        // Each draw gives an offset from -31 to 32, so the splash lies within about a quarter of
        // the spread around the ship: with spread 80, up to 20 units.
        const std::uint32_t r1 = random.Next(), r2 = random.Next();
        const SVec3 at{x + float(32 - std::int32_t(r1 & 63)) * spread / 128.0f, -2.0f,
                       y + float(32 - std::int32_t(r2 & 63)) * spread / 128.0f};
        CParticleEffects::Spawn(at, CParticleEffects::SINK_SPLASH, 1.0f);
        CParticleEffects::Spawn(at, CParticleEffects::SINK_SPLASH, 1.0f);
    }
    if (depth > -50.0f) {
        depth -= 0.2f;
        return 5;
    }
    if (depth <= -240.0f) {
        x -= 111111.0f;
        y -= 111111.0f;
        return 0;
    }
    DamageSails(sailPoints);
    wantedSail = 0.4f;
    // True only in the first step below -50, as each step sinks 0.3. The tilt is thus chosen once,
    // and the heading's low bits vary it between ships.
    if (depth > -50.2f)
        tilt = (headingByte & 3) == 0 ? -0.01f : (headingByte & 3) == 3 ? tilt : 0.02f;
    depth -= 0.3f;
    return 1;
}

// Returns true for the one hit that brings the countdown from 1 to 0; with no countdown running it
// is false.
bool CShipMotion::Damage(std::uint32_t dh, std::uint32_t ds)
{
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    if (ds >= sailPoints) {
        sailPoints = 0;
        sailFactor = b.speedFaktor[0];
    } else {
        sailPoints -= ds;
        sailFactor = b.speedFaktor[std::clamp(CeilClass(sailPoints, maxPoints, 4), 0, 4)];
    }
    if (dh >= hullPoints) {
        hullPoints = 0;
        hullFactor = b.hullFaktor[0];
    } else {
        hullPoints -= dh;
        hullFactor = b.hullFaktor[std::clamp(CeilClass(hullPoints, maxPoints, 5), 0, 5)];
        const float fraction = maxPoints > 0 ? float(hullPoints) / float(maxPoints) : 0.0f;
        // Turning suffers half as much as the hull: at half the points the ship still turns by
        // 0.75 of its rate.
        if (fraction >= 0.0f && fraction <= 1.0f)
            turnStep = turnRate * (fraction + 1.0f) * 0.5f;
    }
    speedFloor = speedMin * std::min(hullFactor, sailFactor);
    if (hitCountdown > 0)
        return --hitCountdown == 0;
    return false;
}

bool CShipMotion::DamageTower(std::uint32_t dh)
{
    hullPoints = dh >= hullPoints ? 0 : hullPoints - dh;
    if (hitCountdown > 0)
        return --hitCountdown == 0;
    return false;
}

// The class is taken before and after, so the sails are marked as changed only when a loss crosses
// a class border.
void CShipMotion::DamageSails(std::uint32_t ds)
{
    const std::uint8_t before = GetSailClass();
    sailPoints = ds >= sailPoints ? 0 : sailPoints - ds;
    if (sailPoints == 0)
        sailFactor = CBattleConst::Battle().speedFaktor[0];
    if (GetSailClass() != before)
        changed = true;
}

void CShipMotion::SetWantedSail(float value)
{
    wantedSail = std::clamp(value, 0.0f, 1.0f);
    sailsOn = wantedSail >= sailSetting ? 1.0f : 0.0f;
    changed = true;
}

// Drops the sails at once but not the speed: with no sail set, Move aims at speed 0 and slows by
// the acceleration.
void CShipMotion::Stop()
{
    if (sailSetting != 0.0f)
        changed = true;
    sailSetting = wantedSail = 0;
    if (sailPoints == 0 && fade > 0.0f)
        fade = std::max(0.0f, fade - 1.0f / 60.0f);
}

// One contact turns the ship by at most three times its turning rate, however hard it was. The
// check on turnRate guards the division.
void CShipMotion::ContactTurn(float angle)
{
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    const float a = std::clamp(WrapAngle(angle), -3.0f * turnRate, 3.0f * turnRate);
    SetHeading(heading + a);
    if (turnRate > 0)
        lean = std::clamp(lean * (1.0f - b.r[2] / turnRate), -2.0f * b.r[1], 2.0f * b.r[1]);
}

// True only if no earlier contact is still counting. Each push adds 1 up to 24 and each Move takes
// 1 off, so a lasting contact is reported once.
bool CShipMotion::Push(float dx, float dy, float turn)
{
    ContactTurn(turn);
    x += dx;
    y += dy;
    const bool first = contactCount == 0;
    contactCount = std::uint8_t(std::min(contactCount + 1, 24));
    return first;
}

// A positive a shoves the ship ahead by a quarter of it; otherwise it brakes. Speed 10 with a -4
// gives a step factor of 0.6, with 0.2 as the lowest, which a ship at rest also gets.
void CShipMotion::Deflect(float a, float b)
{
    if (b != 0.0f)
        ContactTurn(b);
    if (a > 0.0f) {
        x += sinHeading * a * 0.25f;
        y += cosHeading * a * 0.25f;
    } else if (speed > 0.0f) {
        const float f = (a + speed) / speed;
        if (f < 0.2f)
            stepFactor = 0.2f;
        else if (f < stepFactor)
            stepFactor = f;
    } else {
        stepFactor = 0.2f;
    }
}

// The slowing fades as v rises: 0 gives 0.4, 0.5 gives 0.7, and from 1 on nothing changes.
void CShipMotion::SlowOnRock(float v)
{
    if (v <= 0.0f)
        stepFactor = 0.4f;
    else if (v < 1.0f)
        stepFactor = std::min(stepFactor, 0.6f * v + 0.4f);
}

bool CShipMotion::ScrapeRock(float v)
{
    bool grounded = false;
    if (contactCount == 0) {
        contactCount = 4;
        grounded = true;
    } else if (contactCount > 8) {
        // Move takes 1 off per step, so adding 2 keeps a long contact alive. A count of 8 or less
        // runs out, and the next scrape counts as a new grounding.
        contactCount = std::uint8_t(std::min(contactCount + 2, 24));
    }
    const std::uint32_t loss = std::uint32_t(std::max(0.0f, v * 256.0f));
    hullPoints = loss >= hullPoints ? 0 : hullPoints - loss;
    return grounded;
}

// The limit from damage alone, before wind and contacts slow the ship.
float CShipMotion::GetTopSpeed() const
{
    return std::max(speedFloor, speedMax * std::min(hullFactor, sailFactor));
}

// Counts the other way from the points: 0 is nearly full and 4 is none. With 600 of 1000 points
// the rounded-up quarter is 3, so the class is 1.
std::uint8_t CShipMotion::GetSailClass() const
{
    return std::uint8_t(4 - std::clamp(CeilClass(sailPoints, maxPoints, 4), 0, 4));
}

// Moves the wave clock on by one; ComputePose alone rebuilds the pose for the same moment.
void CShipMotion::UpdatePose()
{
    ++poseClock;
    ComputePose();
}

void CShipMotion::ComputePose()
{
    // The ship's place, a point one unit to starboard and one ahead, on the waves.
    const float p1[2] = {x, y};
    const float p2[2] = {x + cosHeading, y - sinHeading};
    const float p3[2] = {x + sinHeading, y + cosHeading};
    pose = NWaves::WavePose(p1, p2, p3, 0.5f, 1.0f, poseClock);
    if (depth < 0.0f) {
        // Sinking: leaned across by lean, along by tilt, and lowered.
        const float cl = std::cos(lean), sl = std::sin(lean), ct = std::cos(tilt), st = std::sin(tilt);
        CMatrix4 leanTurn = NWaves::Identity(), tiltTurn = NWaves::Identity();
        leanTurn.m[0][0] = cl;
        leanTurn.m[0][1] = sl;
        leanTurn.m[1][0] = -sl;
        leanTurn.m[1][1] = cl;
        tiltTurn.m[1][1] = ct;
        tiltTurn.m[1][2] = st;
        tiltTurn.m[2][1] = -st;
        tiltTurn.m[2][2] = ct;
        CMatrix4 turned;
        CMatrix4::Multiply(leanTurn, tiltTurn, turned);
        CMatrix4::Multiply(turned, pose, pose);
        // Row 3 holds the position, so the depth is added after the turns and lowers the ship
        // straight down.
        pose.m[3][1] += depth;
    }
}

// Across is positive to starboard, along positive ahead. With the heading along +x, a point 10
// units further in x is across 0, along 10.
void CShipMotion::ToShip(float px, float py, float& across, float& along) const
{
    const float dx = px - x, dy = py - y;
    across = dx * cosHeading - dy * sinHeading;
    along = dx * sinHeading + dy * cosHeading;
}

// The inverse of ToShip, with the same axes; a change of sign in one must be made in the other.
void CShipMotion::ToWorld(float across, float along, float& px, float& py) const
{
    px = x + across * cosHeading + along * sinHeading;
    py = y - across * sinHeading + along * cosHeading;
}
