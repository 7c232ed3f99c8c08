/*
 * Tests shots against ship hulls stored as voxel grids and works out how bodies ride the waves.
 * Load finds a ship type's file through a list and hands its bytes to Parse, which checks
 * everything before it changes the collider. PlaceAt must then be called with the ship's current
 * world matrix, because SegmentHits carries its points into the grid with the result.
 * NColliderCache keeps one collider per type while battles are alive. The NWaves functions supply
 * the wave surface and the matrix arithmetic, with points as row vectors and the translation in
 * row 3.
 */
#include "SeaBattle/CShipCollider.h"

#include "OrvaneArchive.h"
#include "OrvaneException.h"
#include "SeaBattle/CBulletArray.h"
#include "Simulation/CBattleConst.h"
#include "Support/CArchiveManager.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr char SIGN[4] = {'C', 'o', 'l', '2'};

// The whole file through the game's data folders and archives; false when it is missing.
bool ReadWhole(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    const arc_container container = NVelLib::ArchiveContainer();
    if (container == 0)
        return false;
    const arc_file file = arc_CreateFile(container, name.c_str());
    if (file == 0)
        return false;
    bytes.resize(arc_FileLength(file));
    const std::uint32_t got = bytes.empty() ? 0 : arc_Read(file, bytes.data(), std::uint32_t(bytes.size()));
    arc_ReleaseFile(file);
    // A read that stops early leaves a shorter buffer, which the length checks in Parse can then
    // notice.
    bytes.resize(got);
    return true;
}

// Reads little-endian values in sequence. The reading methods do not check the length themselves,
// so Has must have covered their bytes beforehand.
class CReader {
public:
    CReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Subtracting from the size avoids the overflow that m_at + n could have; m_at does not pass
    // the size as long as each read was covered.
    bool Has(std::size_t n) const { return m_bytes.size() - m_at >= n; }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        // Assembling the value from bytes makes it independent of the machine's byte order: 01 02
        // 00 00 reads as 513.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_bytes[m_at + std::size_t(i)]) << (8 * i);
        m_at += 4;
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    bool Sign()
    {
        const bool ok = std::memcmp(m_bytes.data() + m_at, SIGN, 4) == 0;
        m_at += 4;
        return ok;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutF32(std::vector<std::uint8_t>& out, float f)
{
    PutU32(out, std::bit_cast<std::uint32_t>(f));
}

}  // namespace

std::uint32_t CShipCollider::WordCount(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // One bit per cell, rounded up to whole words: 32 cells need 1 word, 33 need 2. The product is
    // made in 64 bits because three 32-bit sizes can overflow 32.
    return std::uint32_t((std::int64_t(x) * y * z + 31) >> 5);
}

// Writes the fields in exactly the order Parse reads them, so both must change together. The
// number of voxel words is not stored; Parse derives it from the sizes, and c.voxels has to hold
// exactly WordCount of them.
std::vector<std::uint8_t> CShipCollider::Encode(const SContents& c)
{
    std::vector<std::uint8_t> out(SIGN, SIGN + 4);
    for (const auto& row : c.fileMatrix.m)
        for (float f : row)
            PutF32(out, f);
    PutU32(out, std::uint32_t(c.sizeX));
    PutU32(out, std::uint32_t(c.sizeY));
    PutU32(out, std::uint32_t(c.sizeZ));
    for (std::uint32_t w : c.voxels)
        PutU32(out, w);
    PutU32(out, std::uint32_t(c.ports.size()));
    for (const SPort& p : c.ports) {
        PutF32(out, p.x);
        PutF32(out, p.y);
        PutF32(out, p.z);
    }
    PutF32(out, c.mastHeight);
    for (std::uint32_t k : c.kept)
        PutU32(out, k);
    out.insert(out.end(), SIGN, SIGN + 4);
    return out;
}

CShipCollider::CShipCollider() : m_worldToVoxel(NWaves::Identity())
{
}

std::string CShipCollider::ListEntry(std::span<const std::uint8_t> list, std::uint8_t type)
{
    if (list.size() > MAX_LIST_BYTES)
        throw NOrvane::CException(0, "Filesize may cause an Buffer-Overflow");
    std::size_t at = 0;
    // The type is the line number counted from 0, so every line counts, even an empty one. In a
    // list of "a.col" and "b.col" on two lines, type 1 gives "b.col"; a type beyond the last line
    // gives an empty name.
    for (int n = 0; n < type && at < list.size(); ++n) {
        while (at < list.size() && list[at] != '\n')
            ++at;
        if (at < list.size())
            ++at;
    }
    std::string name;
    while (at < list.size() && std::strchr("\r\n ,;", char(list[at])) == nullptr && list[at] != 0)
        name += char(list[at++]);
    return name;
}

// A missing list, entry or file gives false, whereas a file that is present but damaged throws
// from Parse.
bool CShipCollider::Load(std::uint8_t type)
{
    m_worldToVoxel = NWaves::Identity();
    std::vector<std::uint8_t> list;
    if (!ReadWhole(LIST_FILE, list))
        return false;
    const std::string name = ListEntry(list, type);
    if (name.empty())
        return false;
    const std::string path = "TM2ShipCollider/" + name;
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(path, bytes))
        return false;
    Parse(bytes, type, name);
    return true;
}

// All values are read into locals and checked first. If one check throws, the grid, ports and mast
// height the collider had before are still whole.
void CShipCollider::Parse(std::span<const std::uint8_t> bytes, std::uint8_t type, const std::string& name)
{
    const auto fail = [&](const char* why) {
        return NOrvane::CException(
            0, "Error while trying to load the %d 's ShipCollider, The following File is corrupt: %s <%s>", int(type),
            name.c_str(), why);
    };
    CReader r(bytes);
    // The fixed start takes 80 bytes: 4 for the sign, 64 for the matrix and 12 for the three
    // sizes.
    if (!r.Has(80))
        throw fail(r.Has(4) && r.Sign() ? "Short FILE Fails" : "Wrong STARTSIGN Fails");
    if (!r.Sign())
        throw fail("Wrong STARTSIGN Fails");
    CMatrix4 matrix;
    for (auto& row : matrix.m)
        for (float& f : row)
            f = r.F32();
    const std::int32_t sx = std::int32_t(r.U32()), sy = std::int32_t(r.U32()), sz = std::int32_t(r.U32());
    // The product is formed only once each axis is within its limit. IsFilled relies on these
    // bounds for its index.
    if (sx <= 0 || sy <= 0 || sz <= 0 || sx > MAX_SIZE || sy > MAX_SIZE || sz > MAX_SIZE ||
        std::int64_t(sx) * sy * sz > MAX_VOXELS)
        throw fail("Wrong SIZE Fails");
    const std::uint32_t words = WordCount(sx, sy, sz);
    // The extra 4 bytes are the port count that follows the voxels. Checking here means that the
    // sizes alone cannot cause a large allocation or a read past the end.
    if (!r.Has(std::size_t(words) * 4 + 4))
        throw fail("Short FILE Fails");
    std::vector<std::uint32_t> voxels(words);
    for (std::uint32_t& w : voxels)
        w = r.U32();
    // Read as signed, a count with its top bit set turns negative and is refused.
    const std::int32_t n = std::int32_t(r.U32());
    if (n < 0 || n > MAX_PORTS)
        throw fail("Too many PORTS Fails");
    // Each port takes 12 bytes. The other 48 are the mast height, the ten kept words and the
    // closing sign.
    if (!r.Has(std::size_t(n) * 12 + 48))
        throw fail("Short FILE Fails");
    std::vector<SPort> ports(static_cast<std::size_t>(n));
    int perSide[2] = {0, 0};
    for (SPort& p : ports) {
        p.x = r.F32();
        p.y = r.F32();
        p.z = r.F32();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw fail("Wrong PORT Fails");
        // A port exactly on the centre line, x of 0, counts for side 0.
        ++perSide[p.x > 0.0f ? 1 : 0];
    }
    if (perSide[0] > MAX_PORTS_PER_SIDE || perSide[1] > MAX_PORTS_PER_SIDE)
        throw fail("Too many PORTS Fails");
    // A side that the type's cannons use needs a port (cannon i goes to side i mod 2).
    const unsigned guns = type < TYPES ? CBattleConst::Type(type).guns : 0;
    // The last type is exempt from this check. For the others one gun needs a port on side 0, two
    // or more need ports on both sides.
    if (type != TYPES - 1 && ((guns >= 1 && perSide[0] == 0) || (guns >= 2 && perSide[1] == 0)))
        throw fail("No PORTS Fails");
    const float mast = r.F32();
    if (!std::isfinite(mast))
        throw fail("Wrong MASTHEIGHT Fails");
    std::uint32_t kept[10];
    for (std::uint32_t& k : kept)
        k = r.U32();
    // The closing sign shows that the counts before it led to the right place in the file.
    if (!r.Sign())
        throw fail("Wrong ENDSIGN Fails");
    m_fileMatrix = matrix;
    m_sizeX = sx;
    m_sizeY = sy;
    m_sizeZ = sz;
    m_voxels = std::move(voxels);
    m_ports = std::move(ports);
    m_mastHeight = mast;
    std::memcpy(m_kept, kept, sizeof kept);
    // The new file matrix makes any earlier placement invalid, so PlaceAt is needed again before a
    // hit test.
    m_worldToVoxel = NWaves::Identity();
}

void CShipCollider::PlaceAt(const CMatrix4& world)
{
    // The inverse takes a world point into the ship's own space, and the file matrix takes it on
    // to grid cells. The result is a snapshot: when the ship moves, this has to be called again.
    CMatrix4::Multiply(NWaves::InverseAffine(world), m_fileMatrix, m_worldToVoxel);
}

bool CShipCollider::IsFilled(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (x < 0 || y < 0 || z < 0 || x >= m_sizeX || y >= m_sizeY || z >= m_sizeZ)
        return false;
    // Cells run along x first, then y, then z. In a grid 10 wide and 4 high, cell (3, 2, 1) is
    // number 3 + 10 * (2 + 4) = 63, which is bit 31 of word 1.
    const std::uint32_t i = std::uint32_t(x + m_sizeX * (y + m_sizeY * z));
    return ((m_voxels[i >> 5] >> (i & 31)) & 1u) != 0;
}

// Tests k + 1 evenly spaced points, both ends included: k of 4 looks at 0, 0.25, 0.5, 0.75 and 1.
// With k of 0 only the start is tested. What lies between two points is not looked at, so k has to
// suit the segment's length and the cell size.
bool CShipCollider::SegmentHits(const SVec3& from, const SVec3& to, std::uint32_t k) const
{
    // The negated comparison also catches values that are not numbers. The result -1 lies outside
    // the grid, so IsFilled answers false.
    const auto cell = [](float f) {
        // Far outside the grid either way; the truncation stays defined.
        if (!(f > -1e6f && f < 1e6f))
            return std::int32_t(-1);
        return std::int32_t(f);
    };
    for (std::uint32_t i = 0; i <= k; ++i) {
        const float f = k == 0 ? 0.0f : float(i) / float(k);
        const SVec3 p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
        const SVec3 v = NWaves::Transform(p, m_worldToVoxel);
        if (IsFilled(cell(v.x), cell(v.y), cell(v.z)))
            return true;
        // Leaving here keeps i from wrapping to 0 and looping forever when k is the largest 32-bit
        // value.
        if (i == k)
            break;
    }
    return false;
}

CShipCollider::SPort CShipCollider::GetPort(int index) const
{
    if (index < 0 || index >= int(m_ports.size()))
        return {};
    return m_ports[std::size_t(index)];
}

namespace NColliderCache {

namespace {

struct SCache {
    std::array<std::unique_ptr<CShipCollider>, CShipCollider::TYPES> colliders;
    // Remembers types whose load returned false, so their files are not looked for at every
    // request.
    std::array<bool, CShipCollider::TYPES> missing{};
    int battles = 0;
};

SCache& Cache()
{
    static SCache cache;
    return cache;
}

}  // namespace

// The cache owns the collider, and the pointer is valid only until Forget runs. If Load throws,
// neither the collider nor the missing mark is set, and the next request tries again. There is one
// object per type, so its placement is shared by all ships of that type and must be set before
// each test.
CShipCollider* Get(std::uint8_t type)
{
    if (type >= CShipCollider::TYPES)
        return nullptr;
    SCache& c = Cache();
    if (c.colliders[type] == nullptr && !c.missing[type]) {
        auto collider = std::make_unique<CShipCollider>();
        if (collider->Load(type))
            c.colliders[type] = std::move(collider);
        else
            c.missing[type] = true;
    }
    return c.colliders[type].get();
}

namespace {

void Forget(SCache& c)
{
    for (auto& collider : c.colliders)
        collider.reset();
    c.missing.fill(false);
}

}  // namespace

void CountIn()
{
    // The first battle starts afresh: what was asked without a battle alive (perhaps from
    // other data) is not kept.
    SCache& c = Cache();
    if (c.battles++ == 0)
        Forget(c);
}

void CountOut()
{
    SCache& c = Cache();
    // The test for a positive count keeps an unmatched call from driving it below 0, which would
    // stop the next CountIn from seeing itself as the first.
    if (c.battles > 0 && --c.battles == 0)
        Forget(c);
}

}  // namespace NColliderCache

namespace NWaves {

CMatrix4 Identity()
{
    CMatrix4 m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Adds seven sines that travel in different directions, some at half the pace of time through h.
// The same place and time give the same height, with no state kept between calls.
float WaveHeight(float x, float z, std::int32_t t)
{
    // Below 10000000 a float still holds every whole number exactly, so the waves do not start to
    // jerk as the time grows.
    const std::int32_t tm = t % 10000000;
    const float tp = float(tm), h = float(tm >> 1);
    constexpr float k = 0.006135918f;
    const float sum = 0.4f * std::sin((2.0f * tp + 12.8f * x) * k) + 1.2f * std::sin((0.8f * x + tp + 3.2f * z) * k) +
                      std::sin((0.4f * x + 6.4f * z - h) * k) + std::sin((12.8f * x - 12.8f * z + tp) * k) +
                      std::sin((6.4f * x - 3.2f * z - h) * k) + std::sin((6.4f * z + 6.4f * x - h) * k) +
                      std::sin((12.8f * z - tp) * k);
    // The amplitudes add up to 0.4 + 1.2 + 5 = 6.6, and this factor is its reciprocal, so heights
    // stay within about -1 to 1.
    return sum * 0.15151516f;
}

namespace {

SVec3 Cross(const SVec3& a, const SVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

SVec3 Normalised(const SVec3& v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector without length, or one that is not a number, becomes straight up instead of
    // dividing by zero.
    if (!(l > 0.0f))
        return {0, 1, 0};
    return {v.x / l, v.y / l, v.z / l};
}

}  // namespace

// Samples the waves under three points given as x and z, and lays a body on the plane through
// them. The result turns the body into that plane and moves it to the middle of the points.
CMatrix4 WavePose(const float p1[2], const float p2[2], const float p3[2], float tiltScale, float heightScale,
                  std::int32_t t)
{
    const float y1 = WaveHeight(p1[0], p1[1], t) * heightScale * 2.5f;
    const float y2 = WaveHeight(p2[0], p2[1], t) * heightScale * 2.5f;
    const float y3 = WaveHeight(p3[0], p3[1], t) * heightScale * 2.5f;
    const SVec3 centre{(p1[0] + p2[0] + p3[0]) * 0.33333f, (y1 + y2 + y3) * 0.33333f,
                       (p1[1] + p2[1] + p3[1]) * 0.33333f};
    // Only the edges are scaled by tiltScale, not the centre. With 0 a body stays level but still
    // rises and falls.
    const SVec3 e1{p2[0] - p1[0], (y2 - y1) * tiltScale, p2[1] - p1[1]};
    const SVec3 e2{p3[0] - p1[0], (y3 - y1) * tiltScale, p3[1] - p1[1]};
    // The order of the points decides which way is up. With p2 toward +x and p3 toward +z of p1
    // the normal points up; swapping them would turn the body over. Three points in one line give
    // no normal, and Normalised falls back to up.
    const SVec3 n = Normalised(Cross(e2, e1));
    const SVec3 a = Normalised(e1);
    const SVec3 c = Normalised(Cross(a, n));
    // The axes as the columns of a rotation; its inverse turns a body's point into the sea's.
    CMatrix4 r = Identity();
    const SVec3 axes[3] = {a, n, c};
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = axes[j].x;
        r.m[1][j] = axes[j].y;
        r.m[2][j] = axes[j].z;
    }
    CMatrix4 move = Identity();
    move.m[3][0] = centre.x;
    move.m[3][1] = centre.y;
    move.m[3][2] = centre.z;
    CMatrix4 pose;
    // The turn has to come before the move; the other way round the body would swing about the
    // world's origin.
    CMatrix4::Multiply(InverseAffine(r), move, pose);
    return pose;
}

// Inverts the upper 3x3 part by its cofactors and treats the fourth column as 0, 0, 0, 1, so it
// does not suit a projection matrix.
CMatrix4 InverseAffine(const CMatrix4& m)
{
    const float(&a)[4][4] = m.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    CMatrix4 r = Identity();
    // A matrix that cannot be inverted, such as one with a scale of 0, gives the identity and no
    // error.
    if (det == 0.0f || !std::isfinite(det))
        return r;
    const float inv = 1.0f / det;
    r.m[0][0] = c00 * inv;
    r.m[1][0] = c01 * inv;
    r.m[2][0] = c02 * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // The translation is carried through the inverted part and negated: a scale of 2 with a shift
    // of 10 becomes 0.5 with a shift of -5.
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(a[3][0] * r.m[0][j] + a[3][1] * r.m[1][j] + a[3][2] * r.m[2][j]);
    return r;
}

SVec3 Transform(const SVec3& p, const CMatrix4& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

}  // namespace NWaves
