// The geometry of the ship types in battle: the flat hull outline of every type (bow, shoulder,
// stern and half beam), the radii and pair distances derived from it, the intersection of two
// outlines, and the ship's solid body against which cannon balls are tested.
//
// The body is the outline raised from the water to the deck and, above it, the rigging up to the
// mast height; the ports of a side lie evenly along the hull at three fifths of the deck height.
#pragma once

#include <cstdint>

namespace NShipGeometry {

constexpr int TYPES = 18;
constexpr int MAX_PORTS_PER_SIDE = 30;

struct SOutline {
    float bow, shoulder, stern, halfBeam;
};

struct SPoint {
    float x, z;
};

const SOutline& Outline(std::uint8_t type);
// The five outline points (0, bow), (halfBeam, shoulder), (halfBeam, stern), (-halfBeam, stern),
// (-halfBeam, shoulder).
void OutlinePoints(std::uint8_t type, SPoint out[5]);
float RadiusSquared(std::uint8_t type);
float Length(std::uint8_t type);
float Beam(std::uint8_t type);
float PairDistanceSquared(std::uint8_t a, std::uint8_t b);
float MaxPairDistanceSquared();

// Intersects two outlines placed at (x, y) with heading unit vectors (ha, hb) = (sin h, cos h);
// true with the mean crossing point (world coordinates) when they cross.
bool HullContact(const SPoint a[5], float ax, float ay, float aSin, float aCos, const SPoint b[5], float bx, float by,
                 float bSin, float bCos, float& outX, float& outY);

// Where the segment from (fromX, fromY) to (toX, toY) crosses the placed outline, the crossing
// nearest to the segment's end; false when it crosses none.
bool OutlineCrossing(const SPoint o[5], float x, float y, float sinH, float cosH, float fromX, float fromY, float toX,
                     float toY, float& outX, float& outY);

// The ship's body: a point in ship coordinates (across, height, along) inside the hull below the
// deck or inside the rigging above it.
bool IsFilled(std::uint8_t type, float across, float height, float along);
float MastHeight(std::uint8_t type);
float DeckHeight(std::uint8_t type);

// The cannon ports of a type: n ports per side (at most 30), in battle units, bow first.
struct SPort {
    float x, y, z;
};
int PortsPerSide(std::uint8_t type);
SPort Port(std::uint8_t type, int side, int index);

}  // namespace NShipGeometry
