/*
 * Holds a five-cornered hull outline for each ship type and derives from it the reach, contact,
 * solid-body and gun-port geometry. The contact test takes outlines in the ship's own frame, turns
 * them by heading and looks for crossing edges, while the squared reaches come from tables built
 * once on first use. A type number out of range is treated as type 0 throughout, so no lookup
 * leaves the tables.
 */
#include "SeaBattle/CShipGeometry.h"

#include "Simulation/CBattleConst.h"

#include <algorithm>
#include <cmath>

namespace NShipGeometry {

namespace {

// Each row runs bow, shoulder, stern, half beam, measured from the ship's origin; the stern is
// negative, so type 0 is 70 + 60 = 130 long.
constexpr SOutline OUTLINES[TYPES] = {
    {70, 45, -60, 20},      {70, 55, -80, 22},      {78, 58, -75, 18.5f},
    {80, 58, -83, 18},      {86, 50, -85, 18.8f},   {88, 62, -90, 24},
    {88, 63, -90, 27.5f},   {98, 65, -90.5f, 24},   {90, 60, -92.5f, 22},
    {95, 72, -100, 22.5f},  {96, 68, -96, 22},      {135, 90, -120, 33},
    {115, 75, -105, 28.5f}, {114.5f, 81, -115, 32}, {127, 80, -122, 33},
    {130, 90, -125, 33},    {96, 30, -99, 30},      {25.042f, 24.042f, -24.042f, 24.042f},
};

struct STables {
    float radiusSquared[TYPES];
    float pair[TYPES][TYPES];
    float maxPair = 0;
    STables()
    {
        for (int t = 0; t < TYPES; ++t) {
            const SOutline& o = OUTLINES[t];
            // The farthest corner decides, and it need not be the bow: for {96, 30, -99, 30} the
            // bow gives 9216 but the stern corner 900 + 9801 = 10701.
            radiusSquared[t] = std::max({o.bow * o.bow, o.halfBeam * o.halfBeam + o.shoulder * o.shoulder,
                                         o.halfBeam * o.halfBeam + o.stern * o.stern});
        }
        float largest = 0;
        for (int a = 0; a < TYPES; ++a)
            for (int b = 0; b < TYPES; ++b) {
                // The roots must be added before squaring: two ships of type 0 give (70 + 70)² =
                // 19600, beyond which their hulls cannot touch.
                const float d = std::sqrt(radiusSquared[a]) + std::sqrt(radiusSquared[b]);
                pair[a][b] = d * d;
                largest = std::max(largest, pair[a][b]);
            }
        maxPair = 2.5f * largest;
    }
};

const STables& Tables()
{
    static const STables tables;
    return tables;
}

std::uint8_t Clamp(std::uint8_t type)
{
    return type < TYPES ? type : 0;
}

// Crossing of the segments p0-p1 and q0-q1 with both parameters in [0, 1).
bool Cross(SPoint p0, SPoint p1, SPoint q0, SPoint q1, SPoint& at)
{
    const float rx = p1.x - p0.x, rz = p1.z - p0.z, sx = q1.x - q0.x, sz = q1.z - q0.z;
    const float den = rx * sz - rz * sx;
    // Parallel edges, even overlapping ones, yield no crossing; this also keeps the divisions
    // below from dividing by zero.
    if (den == 0.0f)
        return false;
    const float t = ((q0.x - p0.x) * sz - (q0.z - p0.z) * sx) / den;
    const float u = ((q0.x - p0.x) * rz - (q0.z - p0.z) * rx) / den;
    // The end point is left out because it is the start of the next edge, so a crossing at a
    // corner isn't counted twice.
    if (t < 0.0f || t >= 1.0f || u < 0.0f || u >= 1.0f)
        return false;
    at = {p0.x + t * rx, p0.z + t * rz};
    return true;
}

// An outline point turned by the heading (sin, cos) and moved.
SPoint Turn(SPoint p, float s, float c, float dx, float dz)
{
    // At heading 0 the bow points along +z; with sin 1 and cos 0 a bow at (0, 70) turns to (70,
    // 0).
    return {p.z * s + p.x * c + dx, p.z * c - p.x * s + dz};
}

}  // namespace

const SOutline& Outline(std::uint8_t type)
{
    return OUTLINES[Clamp(type)];
}

void OutlinePoints(std::uint8_t type, SPoint out[5])
{
    const SOutline& o = Outline(type);
    out[0] = {0, o.bow};
    out[1] = {o.halfBeam, o.shoulder};
    out[2] = {o.halfBeam, o.stern};
    out[3] = {-o.halfBeam, o.stern};
    out[4] = {-o.halfBeam, o.shoulder};
}

float RadiusSquared(std::uint8_t type)
{
    return Tables().radiusSquared[Clamp(type)];
}

float Length(std::uint8_t type)
{
    return Outline(type).bow - Outline(type).stern;
}

float Beam(std::uint8_t type)
{
    return 2.0f * Outline(type).halfBeam;
}

float PairDistanceSquared(std::uint8_t a, std::uint8_t b)
{
    return Tables().pair[Clamp(a)][Clamp(b)];
}

float MaxPairDistanceSquared()
{
    return Tables().maxPair;
}

// Both corner lists must run round the hull in order. The result is the mean of all edge
// crossings; a hull wholly inside the other crosses nothing, so it returns false and leaves outX
// and outY untouched.
bool HullContact(const SPoint a[5], float ax, float ay, float aSin, float aCos, const SPoint b[5], float bx, float by,
                 float bSin, float bCos, float& outX, float& outY)
{
    SPoint pa[5], pb[5];
    for (int i = 0; i < 5; ++i) {
        pa[i] = Turn(a[i], aSin, aCos, 0, 0);
        // Working relative to ship a keeps the numbers small; its position is added back at the
        // end.
        pb[i] = Turn(b[i], bSin, bCos, bx - ax, by - ay);
    }
    float sx = 0, sz = 0;
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        const SPoint a0 = pa[(i + 4) % 5], a1 = pa[i];
        for (int j = 0; j < 5; ++j) {
            SPoint at{};
            if (Cross(a0, a1, pb[(j + 4) % 5], pb[j], at)) {
                sx += at.x;
                sz += at.z;
                ++n;
            }
        }
    }
    if (n == 0)
        return false;
    outX = sx / float(n) + ax;
    outY = sz / float(n) + ay;
    return true;
}

float DeckHeight(std::uint8_t type)
{
    return 9.0f + Outline(type).halfBeam * 0.25f;
}

float MastHeight(std::uint8_t type)
{
    return Length(Clamp(type)) * 0.45f;
}

bool IsFilled(std::uint8_t type, float across, float height, float along)
{
    const SOutline& o = Outline(type);
    if (height < -4.0f || along > o.bow || along < o.stern)
        return false;
    if (height <= DeckHeight(type)) {
        float half = o.halfBeam;
        // The bow tapers linearly to a point: type 0 at along 57.5 has half width 20 * 12.5 / 25 =
        // 10. The divisor is above zero here, since along lies past the shoulder but not past the
        // bow.
        if (along > o.shoulder)
            half = o.halfBeam * (o.bow - along) / (o.bow - o.shoulder);
        return std::fabs(across) <= half;
    }
    // The rigging: a narrower body up to the masts' height.
    return height <= MastHeight(type) && std::fabs(across) <= o.halfBeam * 0.8f && along < o.shoulder &&
           along > o.stern * 0.8f;
}

int PortsPerSide(std::uint8_t type)
{
    const int guns = CBattleConst::Type(Clamp(type)).guns;
    // An odd gun count rounds up, and even a type without guns gets one port, so Port always has a
    // valid index to clamp to.
    return std::clamp((guns + 1) / 2, 1, MAX_PORTS_PER_SIDE);
}

SPort Port(std::uint8_t type, int side, int index)
{
    const SOutline& o = Outline(type);
    const int n = PortsPerSide(type);
    const int k = std::clamp(index, 0, n - 1);
    const float front = o.shoulder * 0.9f, back = o.stern * 0.85f;
    // Ports are spread evenly from front to back: type 0 with four would have them at 40.5, 10,
    // -20.5 and -51. A single port sits midway, avoiding division by zero.
    const float z = n > 1 ? front - (front - back) * float(k) / float(n - 1) : (front + back) * 0.5f;
    const float x = (o.halfBeam - 1.0f) * (side == 0 ? -1.0f : 1.0f);
    return {x, DeckHeight(type) * 0.6f, z};
}

}  // namespace NShipGeometry
