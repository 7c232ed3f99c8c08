#include "SeaBattle/CHullContact.h"

#include <algorithm>
#include <cmath>

namespace NHullContact {

namespace {

constexpr float PI = 3.14159265f;

float Wrap(float a)
{
    if (!(a >= -1e6f && a <= 1e6f))
        return 0.0f;
    while (a > PI)
        a -= 2.0f * PI;
    while (a < -PI)
        a += 2.0f * PI;
    return a;
}

SResponse Answer(const SBody& ship, float vx, float vy, float touchAcross)
{
    const float s = std::sin(ship.heading), c = std::cos(ship.heading);
    const float forward = vx * s + vy * c;
    const float across = vx * c - vy * s;
    SResponse r;
    const float length = std::sqrt(forward * forward + across * across);
    // Driven backwards the ship turns towards its line of travel astern; a shared velocity of
    // next to nothing has no direction to turn to.
    if (length > 1e-3f)
        r.turn = forward >= 0.0f ? std::atan2(across, forward) : std::atan2(-across, -forward);
    r.speedChange = (forward >= 0.0f ? length : -length) - ship.speed;
    if ((r.turn > 0.0f && touchAcross > 0.0f) || (r.turn < 0.0f && touchAcross < 0.0f))
        r.turn = 0.0f;
    return r;
}

}  // namespace

SParting Parting(float cx, float cy, float px, float py, float qx, float qy)
{
    SParting r;
    r.dx = px - qx;
    r.dy = py - qy;
    if (r.dx == 0.0f && r.dy == 0.0f)
        return r;
    const float angle = Wrap(std::atan2(px - cx, py - cy) - std::atan2(qx - cx, qy - cy));
    r.turn = std::clamp(angle, -MOST_PARTING_TURN, MOST_PARTING_TURN);
    return r;
}

void Momentum(const SBody& a, const SBody& b, float aTouchAcross, float bTouchAcross, SResponse& ra, SResponse& rb)
{
    const float total = a.mass + b.mass;
    const float v = total > 0.0f ? a.mass / total : 0.5f;
    // The shared velocity: each ship's momentum (mass x speed along its heading) summed, over the
    // two masses.
    const float vx = v * a.speed * std::sin(a.heading) + (1.0f - v) * b.speed * std::sin(b.heading);
    const float vy = v * a.speed * std::cos(a.heading) + (1.0f - v) * b.speed * std::cos(b.heading);
    ra = Answer(a, vx, vy, aTouchAcross);
    rb = Answer(b, vx, vy, bTouchAcross);
}

}  // namespace NHullContact
