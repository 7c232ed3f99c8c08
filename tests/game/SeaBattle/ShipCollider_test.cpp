#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/CBattleConst.h"
#include "Support/CArchiveManager.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small collider: a 4 x 3 x 5 grid of one unit per voxel whose matrix moves the ship's origin
// to voxel (2, 1, 2), the voxels named filled, and ports given per side.
CShipCollider::SContents Small(int portsLeft = 2, int portsRight = 2)
{
    CShipCollider::SContents c;
    c.sizeX = 4;
    c.sizeY = 3;
    c.sizeZ = 5;
    for (int i = 0; i < 4; ++i)
        c.fileMatrix.m[i][i] = 1.0f;
    c.fileMatrix.m[3][0] = 2.0f;
    c.fileMatrix.m[3][1] = 1.0f;
    c.fileMatrix.m[3][2] = 2.0f;
    c.voxels.assign(CShipCollider::WordCount(4, 3, 5), 0);
    for (int k = 0; k < portsLeft; ++k)
        c.ports.push_back({-1.0f, 0.5f, float(k)});
    for (int k = 0; k < portsRight; ++k)
        c.ports.push_back({1.0f, 0.5f, float(k)});
    c.mastHeight = 40.0f;
    return c;
}

void Fill(CShipCollider::SContents& c, int x, int y, int z)
{
    const int i = x + c.sizeX * (y + c.sizeY * z);
    c.voxels[std::size_t(i / 32)] |= 1u << (i % 32);
}

// The type used for the small colliders: a brig, whose cannons use both sides.
constexpr std::uint8_t BRIG = 2;

std::string Refusal(const std::vector<std::uint8_t>& bytes, std::uint8_t type = BRIG)
{
    CShipCollider c;
    try {
        c.Parse(bytes, type, "test.col");
    } catch (const NOrvane::CException& e) {
        return e.GetText();
    }
    return "";
}

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

TEST(ShipCollider, AFileIsReadWholeAndEachDamageIsRefusedByItsOwnCheck)
{
    const std::vector<std::uint8_t> good = CShipCollider::Encode(Small());
    ASSERT_EQ(good.size(), 132u + 4u * CShipCollider::WordCount(4, 3, 5) + 12u * 4u);
    EXPECT_EQ(Refusal(good), "");
    const std::size_t words = 4 * CShipCollider::WordCount(4, 3, 5);
    const std::size_t portsAt = 80 + words;
    struct SCase {
        const char* what;
        std::function<std::vector<std::uint8_t>()> make;
        const char* reason;  // empty: read
    };
    const auto with = [&](const std::function<void(std::vector<std::uint8_t>&)>& change) {
        return [&good, change] {
            std::vector<std::uint8_t> b = good;
            change(b);
            return b;
        };
    };
    const auto ports = [](int left, int right) {
        return [left, right] { return CShipCollider::Encode(Small(left, right)); };
    };
    const auto size = [](std::int32_t x, std::int32_t y, std::int32_t z) {
        return [x, y, z] {
            CShipCollider::SContents c = Small();
            c.sizeX = x;
            c.sizeY = y;
            c.sizeZ = z;
            c.voxels.assign(x > 0 && y > 0 && z > 0 ? CShipCollider::WordCount(x, y, z) : 0, 0);
            return CShipCollider::Encode(c);
        };
    };
    const SCase cases[] = {
        {"start sign", with([](auto& b) { b[3] = '3'; }), "<Wrong STARTSIGN Fails>"},
        {"end sign", with([](auto& b) { b.back() = 'x'; }), "<Wrong ENDSIGN Fails>"},
        {"only the start sign", with([](auto& b) { b.resize(4); }), "<Short FILE Fails>"},
        {"cut in the voxels", with([&](auto& b) { b.resize(portsAt - 2); }), "<Short FILE Fails>"},
        {"cut in the ports", with([&](auto& b) { b.resize(portsAt + 10); }), "<Short FILE Fails>"},
        {"cut before the end sign", with([](auto& b) { b.resize(b.size() - 1); }), "<Short FILE Fails>"},
        {"a size of 0", size(0, 3, 5), "<Wrong SIZE Fails>"},
        {"a negative size", size(4, -1, 5), "<Wrong SIZE Fails>"},
        {"a size of 1024", size(1024, 1, 1), ""},
        {"a size of 1025", size(1, 1, 1025), "<Wrong SIZE Fails>"},
        {"2^24 voxels", size(1024, 1024, 16), ""},
        {"2^24 + 1024 voxels", size(1024, 1024, 17), "<Wrong SIZE Fails>"},
        {"a negative port count", with([&](auto& b) { PutU32(b, portsAt, 0xffffffffu); }), "<Too many PORTS Fails>"},
        {"121 ports", with([&](auto& b) { PutU32(b, portsAt, 121); }), "<Too many PORTS Fails>"},
        {"30 ports on a side", ports(30, 30), ""},
        {"31 ports on the left", ports(31, 2), "<Too many PORTS Fails>"},
        {"31 ports on the right", ports(2, 31), "<Too many PORTS Fails>"},
        {"no port on the right", ports(2, 0), "<No PORTS Fails>"},
        {"no port on the left", ports(0, 2), "<No PORTS Fails>"},
        {"a port that is no number", with([&](auto& b) { PutU32(b, portsAt + 4, 0x7fc00000u); }), "<Wrong PORT Fails>"},
        {"a mast that is no number", with([&](auto& b) { PutU32(b, portsAt + 4 + 48, 0x7f800000u); }),
         "<Wrong MASTHEIGHT Fails>"},
    };
    for (const SCase& c : cases) {
        const std::string got = Refusal(c.make());
        if (c.reason[0] == 0) {
            EXPECT_EQ(got, "") << c.what;
        } else {
            EXPECT_NE(got.find(c.reason), std::string::npos) << c.what << ": " << got;
            EXPECT_NE(got.find("the 2 's ShipCollider"), std::string::npos) << c.what;
            EXPECT_NE(got.find("test.col"), std::string::npos) << c.what;
        }
    }
    // A type without cannons may have no ports; the gun tower needs none.
    EXPECT_EQ(Refusal(ports(0, 0)(), 17), "");
}

TEST(ShipCollider, VoxelsAreFilledInsideTheGridOnlyAndSegmentsAreSampled)
{
    CShipCollider::SContents c = Small();
    Fill(c, 0, 0, 0);
    Fill(c, 3, 2, 4);
    Fill(c, 2, 1, 2);  // the ship's origin
    CShipCollider col;
    col.Parse(CShipCollider::Encode(c), BRIG, "small.col");
    struct SCase {
        int x, y, z;
        bool filled;
    } cases[] = {{0, 0, 0, true},   {3, 2, 4, true},   {2, 1, 2, true},  {1, 0, 0, false}, {-1, 0, 0, false},
                 {0, -1, 0, false}, {0, 0, -1, false}, {4, 2, 4, false}, {3, 3, 4, false}, {3, 2, 5, false}};
    for (const SCase& k : cases)
        EXPECT_EQ(col.IsFilled(k.x, k.y, k.z), k.filled) << k.x << " " << k.y << " " << k.z;
    EXPECT_EQ(col.GetPortCount(), 4);
    EXPECT_FLOAT_EQ(col.GetPort(2).x, 1.0f);
    EXPECT_FLOAT_EQ(col.GetPort(120).x, 0.0f);  // no such port
    EXPECT_FLOAT_EQ(col.GetMastHeight(), 40.0f);

    // Loaded, the collider stands at the identity: the ship's origin is voxel (2, 1, 2).
    EXPECT_TRUE(col.SegmentHits({0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}, 0));
    // A segment across the origin's voxel: one sample at each end misses it, three hit it.
    const SVec3 from{-1.5f, 0.5f, 0.5f}, to{1.5f, 0.5f, 0.5f};
    EXPECT_FALSE(col.SegmentHits(from, to, 1));
    EXPECT_TRUE(col.SegmentHits(from, to, 2));
    // Placed at a ship moved by (100, 0, 50) and turned a quarter: the origin follows.
    CMatrix4 world = NWaves::Identity();
    world.m[0][0] = 0;
    world.m[0][2] = -1;
    world.m[2][0] = 1;
    world.m[2][2] = 0;
    world.m[3][0] = 100;
    world.m[3][2] = 50;
    col.PlaceAt(world);
    EXPECT_TRUE(col.SegmentHits({100.5f, 0.5f, 49.5f}, {100.5f, 0.5f, 49.5f}, 0));
    EXPECT_FALSE(col.SegmentHits({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0));
    // Voxel coordinates are truncated toward zero: -0.5 is voxel 0, which is filled.
    col.PlaceAt(NWaves::Identity());
    EXPECT_TRUE(col.SegmentHits({-2.5f, -0.5f, -2.5f}, {-2.5f, -0.5f, -2.5f}, 0));
    EXPECT_FALSE(col.SegmentHits({-3.5f, -0.5f, -2.5f}, {-3.5f, -0.5f, -2.5f}, 0));
    // Far points stay outside.
    EXPECT_FALSE(col.SegmentHits({1e30f, 0, 0}, {1e30f, 5, -1e30f}, 4));
}

// A collider list and files in a data folder of their own.
struct ColliderFiles : ::testing::Test {
    NTestSupport::CTempFolder folder{"colliders"};
    std::unique_ptr<NVelLib::CArchiveManager> archives;
    NVelLib::CArchiveManager* previous = nullptr;

    void SetUp() override { previous = NVelLib::g_pArchiveMgr; }
    void TearDown() override { NVelLib::g_pArchiveMgr = previous; }
    void Mount()
    {
        archives = std::make_unique<NVelLib::CArchiveManager>();
        ASSERT_TRUE(archives->AddArchive(folder.Path().string().c_str()));
        NVelLib::g_pArchiveMgr = archives.get();
    }
    void File(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        folder.Write("TM2ShipCollider/" + name, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(ColliderFiles, TheListNamesAFilePerTypeUpToItsFirstStopAndIsAtMost4096Bytes)
{
    CShipCollider::SContents right = Small();
    Fill(right, 1, 1, 1);
    File("right.col", CShipCollider::Encode(right));
    File("bad.col", {'C', 'o', 'l', '3'});
    folder.Write("TM2ShipCollider/list.txt", "bad.col\nbad.col\nright.col;the brig\r\nright.col,x\n");
    Mount();
    CShipCollider c;
    ASSERT_TRUE(c.Load(2));
    EXPECT_TRUE(c.IsFilled(1, 1, 1));
    EXPECT_TRUE(c.Load(3));
    EXPECT_THROW(c.Load(0), NOrvane::CException);
    // Past the list's end or without a name: no collider.
    EXPECT_FALSE(c.Load(4));
    EXPECT_FALSE(c.Load(9));

    // 4096 bytes of list are read, one more is refused before any collider file is opened.
    std::string list = "right.col ";
    list.resize(4096, 'x');
    folder.Write("TM2ShipCollider/list.txt", list);
    Mount();
    EXPECT_TRUE(c.Load(0));
    list += "x";
    folder.Write("TM2ShipCollider/list.txt", list);
    std::filesystem::remove(folder.Path() / "TM2ShipCollider" / "right.col");
    Mount();
    try {
        c.Load(0);
        ADD_FAILURE() << "a list of 4097 bytes was read";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "Filesize may cause an Buffer-Overflow");
    }
    // Without a list there are no colliders.
    std::filesystem::remove(folder.Path() / "TM2ShipCollider" / "list.txt");
    Mount();
    EXPECT_FALSE(c.Load(0));
}

TEST_F(ColliderFiles, TheCacheKeepsTheCollidersWhileABattleLivesAndForgetsThemAfterTheLast)
{
    Mount();  // no colliders at all
    // Asked without a battle alive: found missing, but the first battle asks afresh.
    EXPECT_EQ(CSeaBattle::GetCollider(2), nullptr);
    folder.Write("TM2ShipCollider/list.txt", "a\nb\nright.col\n");
    File("right.col", CShipCollider::Encode(Small()));
    Mount();
    {
        CSeaBattle fresh;
        EXPECT_NE(CSeaBattle::GetCollider(2), nullptr);
    }
    std::filesystem::remove_all(folder.Path() / "TM2ShipCollider");
    Mount();
    auto first = std::make_unique<CSeaBattle>();
    EXPECT_EQ(CSeaBattle::GetCollider(2), nullptr);
    folder.Write("TM2ShipCollider/list.txt", "a\nb\nright.col\n");
    File("right.col", CShipCollider::Encode(Small()));
    Mount();
    // Still the battle's answer: the type was found missing and stays so while it lives.
    EXPECT_EQ(CSeaBattle::GetCollider(2), nullptr);
    {
        CSeaBattle second;
        EXPECT_EQ(CSeaBattle::GetCollider(2), nullptr);
    }
    first.reset();
    CSeaBattle third;
    const CShipCollider* c = CSeaBattle::GetCollider(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CSeaBattle::GetCollider(2), c);
    EXPECT_EQ(CSeaBattle::GetCollider(18), nullptr);
    EXPECT_EQ(CSeaBattle::GetCollider(255), nullptr);
}

TEST(ShipCollider, TheDemoShipsHaveBodiesAndPortsForTheirCannons)
{
    NTestSupport::CDataFolder data;
    CBattleConst::Load();
    for (std::uint8_t type = 0; type < CShipCollider::TYPES; ++type) {
        CShipCollider c;
        ASSERT_TRUE(c.Load(type)) << int(type);
        c.PlaceAt(NWaves::Identity());  // the ship at the origin, heading along z
        const NShipGeometry::SOutline& o = NShipGeometry::Outline(type);
        const float deck = NShipGeometry::DeckHeight(type);
        // The hull between stern and shoulder, below the deck and above the keel.
        const SVec3 middle{0, deck * 0.5f, (o.shoulder + o.stern) * 0.5f};
        EXPECT_TRUE(c.SegmentHits(middle, middle, 0)) << int(type);
        // Beside the hull at the waterline, and far above the masts: sea and sky.
        const SVec3 beside{o.halfBeam + 6.0f, 1.0f, (o.shoulder + o.stern) * 0.5f};
        EXPECT_FALSE(c.SegmentHits(beside, beside, 0)) << int(type);
        const SVec3 sky{0, std::max(NShipGeometry::MastHeight(type) + 30.0f, 100.0f), 0};
        EXPECT_FALSE(c.SegmentHits(sky, sky, 0)) << int(type);
        if (type == 17)
            continue;
        EXPECT_GE(c.GetPortCount(), int(CBattleConst::Type(type).guns)) << int(type);
        for (int i = 0; i < c.GetPortCount(); ++i) {
            // Each port lies at the hull's side, inside its length.
            const CShipCollider::SPort p = c.GetPort(i);
            EXPECT_NEAR(std::fabs(p.x) * CShipCollider::PORT_SCALE, o.halfBeam - 1.0f, 0.01f) << int(type);
            EXPECT_LT(p.z * CShipCollider::PORT_SCALE, o.shoulder) << int(type);
            EXPECT_GT(p.z * CShipCollider::PORT_SCALE, o.stern) << int(type);
        }
    }
    CBattleConst::Reset();
}

TEST(Waves, TheSurfaceRepeatsAndAPoseIsARigidMoveOntoIt)
{
    EXPECT_FLOAT_EQ(NWaves::WaveHeight(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(NWaves::WaveHeight(37.0f, -12.0f, 10000000 + 1234), NWaves::WaveHeight(37.0f, -12.0f, 1234));
    EXPECT_FLOAT_EQ(NWaves::WaveHeight(37.0f, -12.0f, -(10000000 + 1234)), NWaves::WaveHeight(37.0f, -12.0f, -1234));
    EXPECT_NE(NWaves::WaveHeight(37.0f, -12.0f, 100), NWaves::WaveHeight(37.0f, -12.0f, 101));

    // An affine matrix times its inverse is the identity.
    CMatrix4 m = NWaves::Identity();
    const float rows[4][3] = {{0.8f, 0.1f, -0.6f}, {0.0f, 1.2f, 0.2f}, {0.6f, 0.0f, 0.8f}, {10.0f, -3.0f, 7.0f}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = rows[i][j];
    CMatrix4 product;
    CMatrix4::Multiply(m, NWaves::InverseAffine(m), product);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << j;
    // A flat matrix has no inverse: the identity stands in.
    CMatrix4 flat;
    const CMatrix4 none = NWaves::InverseAffine(flat);
    EXPECT_FLOAT_EQ(none.m[0][0], 1.0f);

    // A ship at (500, 300), heading a quarter turn: its axes stay square and of length 1, the
    // bow points along +x of the sea, and the ship floats at the three points' middle.
    const float p1[2] = {500, 300}, p2[2] = {500, 299}, p3[2] = {501, 300};
    const CMatrix4 pose = NWaves::WavePose(p1, p2, p3, 0.5f, 1.0f, 4321);
    for (int i = 0; i < 3; ++i) {
        float len = 0;
        for (int j = 0; j < 3; ++j)
            len += pose.m[i][j] * pose.m[i][j];
        EXPECT_NEAR(len, 1.0f, 1e-4f) << i;
        for (int k = i + 1; k < 3; ++k) {
            float dot = 0;
            for (int j = 0; j < 3; ++j)
                dot += pose.m[i][j] * pose.m[k][j];
            EXPECT_NEAR(dot, 0.0f, 1e-4f) << i << k;
        }
    }
    EXPECT_GT(pose.m[2][0], 0.99f);  // ahead is east
    EXPECT_GT(pose.m[1][1], 0.99f);  // up is nearly up
    EXPECT_NEAR(pose.m[3][0], (500.0f + 500.0f + 501.0f) * 0.33333f, 1e-3f);
    EXPECT_NEAR(pose.m[3][2], (300.0f + 299.0f + 300.0f) * 0.33333f, 1e-3f);
    const float height =
        (NWaves::WaveHeight(500, 300, 4321) + NWaves::WaveHeight(500, 299, 4321) + NWaves::WaveHeight(501, 300, 4321)) *
        2.5f * 0.33333f;
    EXPECT_NEAR(pose.m[3][1], height, 1e-4f);
}

}  // namespace
