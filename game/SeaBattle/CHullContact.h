// What two touching hulls do to each other: each ship is pushed back from the point where they
// meet and turned towards it, and both share their momentum: the shared velocity, seen from each ship,
// gives it a turn and a change of speed.
//
// Coordinates are those of the sea plane (x, y); a heading h runs along (sin h, cos h), and a
// positive turn is one to starboard.
#pragma once

namespace NHullContact {

// The largest turn about the meeting point in one step, in radians.
constexpr float MOST_PARTING_TURN = 0.15f;

// A ship's part in a contact: its place, heading, speed (units per step) and mass.
struct SBody {
    float x = 0, y = 0, heading = 0, speed = 0, mass = 1;
};

struct SParting {
    float turn = 0;  // radians
    float dx = 0, dy = 0;  // the ship's move
};

// The push that parts a ship with centre c from the other: q is where the line from the other
// ship's centre to the meeting point p crosses this ship's outline (p itself when it crosses
// none). The ship moves by the way from q to p, which carries its hull back along that line, and
// turns by the angle from q to p seen from its centre, at most MOST_PARTING_TURN either way.
SParting Parting(float cx, float cy, float px, float py, float qx, float qy);

struct SResponse {
    float speedChange = 0;  // the new speed along the ship's line of travel minus its speed
    float turn = 0;  // radians towards the shared velocity's direction of travel
};

// Both ships' answers to the shared velocity of their momentum. touchAcross is the side on which
// each was touched (the meeting point's across coordinate in its own frame: positive on
// starboard); a turn towards that side is dropped.
void Momentum(const SBody& a, const SBody& b, float aTouchAcross, float bTouchAcross, SResponse& ra, SResponse& rb);

}  // namespace NHullContact
