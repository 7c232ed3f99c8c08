#include "SeaBattle/CHullContact.h"
#include "SeaBattle/CShipGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;

TEST(HullContact, BothShipsShareTheirMomentumAndTurnTowardsTheirNewLineOfTravel)
{
    using NHullContact::SBody;
    struct SCase {
        const char* what;
        SBody a, b;
        float touchA, touchB;
        float changeA, turnA, changeB, turnB;
    } cases[] = {
        // Equal masses meeting head on stop each other.
        {"head on", {0, 0, 0, 1, 10}, {0, 100, PI, 1, 10}, 0, 0, -1, 0, -1, 0},
        // A ship running into a still one from astern: both go on at half the speed.
        {"from astern", {0, 0, 0, 2, 10}, {0, 100, 0, 0, 10}, 0, 0, -1, 0, 1, 0},
        // Three times the mass keeps three quarters of the speed and gives the rest.
        {"heavy from astern", {0, 0, 0, 2, 30}, {0, 100, 0, 0, 10}, 0, 0, -0.5f, 0, 1.5f, 0},
        // Crossing at right angles: each turns an eighth towards the other's course; the shared
        // speed is sqrt(0.5) of each.
        {"crossing",
         {0, 0, 0, 1, 10},
         {0, 0, PI / 2, 1, 10},
         0,
         0,
         std::sqrt(0.5f) - 1,
         PI / 4,
         std::sqrt(0.5f) - 1,
         -PI / 4},
        // The same, touched on the side of the turn (just beyond 0): the turn is dropped.
        {"crossing, A touched to starboard",
         {0, 0, 0, 1, 10},
         {0, 0, PI / 2, 1, 10},
         0.001f,
         -0.001f,
         std::sqrt(0.5f) - 1,
         0,
         std::sqrt(0.5f) - 1,
         0},
        // Touched on the other side (or exactly amidships, 0) the turn stays.
        {"crossing, touched away from the turn",
         {0, 0, 0, 1, 10},
         {0, 0, PI / 2, 1, 10},
         -0.001f,
         0.001f,
         std::sqrt(0.5f) - 1,
         PI / 4,
         std::sqrt(0.5f) - 1,
         -PI / 4},
        // A still ship run into from ahead is driven backwards, without a turn.
        {"driven astern", {0, 0, 0, 0, 10}, {0, 100, PI, 2, 10}, 0, 0, -1, 0, -1, 0},
        // Two still ships: nothing changes.
        {"both still", {0, 0, 0, 0, 10}, {0, 50, 1.0f, 0, 10}, 0.5f, -0.5f, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        NHullContact::SResponse ra, rb;
        NHullContact::Momentum(c.a, c.b, c.touchA, c.touchB, ra, rb);
        EXPECT_NEAR(ra.speedChange, c.changeA, 1e-5f) << c.what;
        EXPECT_NEAR(ra.turn, c.turnA, 1e-5f) << c.what;
        EXPECT_NEAR(rb.speedChange, c.changeB, 1e-5f) << c.what;
        EXPECT_NEAR(rb.turn, c.turnB, 1e-5f) << c.what;
    }
}

TEST(HullContact, AShipIsPushedBackToTheMeetingPointAndTurnsByAtMostTheLimit)
{
    // The ship's centre at the origin, the meeting point 100 ahead; the crossing of its outline
    // 80 from the centre, at an angle to starboard (positive) of the meeting point's direction.
    struct SCase {
        float angle, turn;
    } cases[] = {{0.0f, 0.0f},    {0.1f, -0.1f},  {0.14f, -0.14f}, {0.15f, -0.15f},
                 {0.16f, -0.15f}, {1.0f, -0.15f}, {-0.16f, 0.15f}, {-0.15f, 0.15f}};
    for (const SCase& c : cases) {
        const float qx = 80.0f * std::sin(c.angle), qy = 80.0f * std::cos(c.angle);
        const NHullContact::SParting p = NHullContact::Parting(0, 0, 0, 100, qx, qy);
        EXPECT_NEAR(p.turn, c.turn, 1e-5f) << c.angle;
        EXPECT_NEAR(p.dx, -qx, 1e-4f) << c.angle;
        EXPECT_NEAR(p.dy, 100.0f - qy, 1e-4f) << c.angle;
    }
    // Without a crossing (the meeting point itself) there is nothing to push.
    const NHullContact::SParting none = NHullContact::Parting(0, 0, 30, 100, 30, 100);
    EXPECT_EQ(none.turn, 0.0f);
    EXPECT_EQ(none.dx, 0.0f);
    EXPECT_EQ(none.dy, 0.0f);
}

TEST(HullContact, TheLineFromTheOtherShipCrossesTheOutlineNearestTheMeetingPoint)
{
    NShipGeometry::SPoint o[5];
    NShipGeometry::OutlinePoints(0, o);  // bow 70, shoulder 45, stern -60, half beam 20
    float x = 0, y = 0;
    // From far to starboard to a point inside the hull: through the starboard side at x = 20.
    ASSERT_TRUE(NShipGeometry::OutlineCrossing(o, 0, 0, 0, 1, 100, 0, 10, 0, x, y));
    EXPECT_NEAR(x, 20.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    // Through the whole hull: the crossing nearest the end, the port side.
    ASSERT_TRUE(NShipGeometry::OutlineCrossing(o, 0, 0, 0, 1, 100, 0, -30, 0, x, y));
    EXPECT_NEAR(x, -20.0f, 1e-4f);
    // Ending outside without reaching the hull: none.
    EXPECT_FALSE(NShipGeometry::OutlineCrossing(o, 0, 0, 0, 1, 100, 0, 21, 0, x, y));
    // The ship moved and turned a quarter (heading east): its starboard side faces south.
    ASSERT_TRUE(NShipGeometry::OutlineCrossing(o, 500, 500, 1, 0, 500, 400, 500, 495, x, y));
    EXPECT_NEAR(x, 500.0f, 1e-3f);
    EXPECT_NEAR(y, 480.0f, 1e-3f);
}

}  // namespace
