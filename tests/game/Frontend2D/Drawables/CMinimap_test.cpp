// The small map: world positions into map pixels, points, town markers and markers with their
// hit tests at the edges of their pictures, the route and the view quad, and what a frame draws.
#include "Frontend2D/Drawables/CMinimap.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NVelLib::CPoint;

namespace {

constexpr std::uint16_t kWorldW = 4864, kWorldH = 3840;
constexpr int kMapW = 300, kMapH = 240;
constexpr std::uint32_t Town(std::uint16_t slot)
{
    return (1u << 16) | slot;
}
// The smallest world coordinate that lands on map pixel p.
std::int32_t WorldX(int p)
{
    return (p * kWorldW + kMapW - 1) / kMapW;
}
std::int32_t WorldY(int p)
{
    return (p * kWorldH + kMapH - 1) / kMapH;
}

struct Minimap : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    CMinimap* map = nullptr;
    void SetUp() override
    {
        map = static_cast<CMinimap*>(CMinimap::CreateDrawableRaw("MM_map", nullptr));
        map->SetPos(20, 30);
        map->SetSize(kMapW, kMapH);
        map->Create();
        map->SetMapSize(kWorldW, kWorldH);
        ASSERT_TRUE(map->SetMapImage("images\\Minimap_BG.aim"));
    }
    void TearDown() override
    {
        map->Destroy();
        h.Frame();
    }
    // The calls of one frame that start with the prefix, with the tint they draw in when asked.
    std::vector<std::string> Frame(const char* prefix, bool withTint = false)
    {
        h.TakeCalls();
        h.Frame();
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c.substr(0, c.find(" | ")) + (withTint ? " " + c.substr(c.find("cc="), 11) : ""));
        return out;
    }
};

}  // namespace

TEST_F(Minimap, WorldPositionsBecomeMapPixelsAtTheirBoundaries)
{
    EXPECT_EQ(map->MapArea().right, kMapW);
    EXPECT_EQ(map->MapArea().bottom, kMapH);
    const struct {
        std::int32_t x, y;
        CPoint at;
    } cases[] = {{0, 0, {0, 0}},
                 {4864, 3840, {300, 240}},
                 {16, 16, {0, 1}},
                 {17, 15, {1, 0}},
                 {WorldX(150) - 1, WorldY(120) - 1, {149, 119}},
                 {WorldX(150), WorldY(120), {150, 120}},
                 {-17, -16, {-1, -1}}};
    for (const auto& c : cases)
        EXPECT_EQ(map->ToMap(c.x, c.y), c.at) << c.x << "," << c.y;
    // Markers stand at the pixel, points two pixels up and left of it.
    map->SetMarker(9, WorldX(100), WorldY(50), 4, 0);
    EXPECT_EQ(map->Markers().at(9).position, CPoint(100, 50));
    map->SetMarker(9, 0, 0, 1, 0);  // a key already on the map keeps its marker
    EXPECT_EQ(map->Markers().at(9).kindAndFlags, 4);
    map->AddConvoyPoint(0x20001, WorldX(100), WorldY(50), 1);
    EXPECT_EQ(map->Points()[0]->position, CPoint(98, 48));

    // A world of size 0 places everything at 0 instead of dividing by it.
    map->SetMapSize(0, 0);
    EXPECT_EQ(map->ToMap(1000, 1000), CPoint(0, 0));
    map->SetViewRect(100, 100);
    EXPECT_EQ(map->ViewQuad()[2], CPoint(0, 0));
}

TEST_F(Minimap, ShipPointsTiltByTheViewsSineConvoyPointsSortByKind)
{
    map->AddShipPoint(0x30001, WorldX(100), WorldY(100), 2, 0.5f);
    map->AddConvoyPoint(0x20001, WorldX(100), WorldY(100), 3);
    ASSERT_EQ(map->Points().size(), 2u);
    EXPECT_EQ(map->Points()[0]->position, CPoint(98, 98))
        << "the convoy point of kind 3, sorted before the ship of kind 2";
    EXPECT_EQ(map->Points()[1]->position, CPoint(98, 48));
    map->AddConvoyPoint(0x20002, 0, 0, 4);
    map->AddConvoyPoint(0x20001, 0, 0, 9);  // listed already: kept as it is
    ASSERT_EQ(map->Points().size(), 3u);
    EXPECT_EQ(map->Points()[0]->key, 0x20002u);
    EXPECT_EQ(map->GetPointFlags(0x20001), 3u);
    map->SetPointFlags(0x20001, 0x10);
    map->SetPointKind(0x20001, 3);
    EXPECT_EQ(map->GetPointFlags(0x20001), 0x1003u);
    map->RemovePoint(0x20001);
    EXPECT_EQ(map->Points().size(), 2u);
    EXPECT_EQ(map->GetPointFlags(0x20001), 0u);
    map->ClearPoints();
    EXPECT_TRUE(map->Points().empty());
}

TEST_F(Minimap, TownAtFindsTheTownOnEachEdgeOfItsDiamond)
{
    // The 11 x 11 diamond centred on map pixel (150, 120) covers 145..156 and 115..126.
    map->SetTownMarker(Town(5), WorldX(150), WorldY(120), 1);
    EXPECT_EQ(map->TownMarkers().at(Town(5)).position, CPoint(145, 115));
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{145, 120, true}, {144, 120, false}, {156, 120, true}, {157, 120, false},
                 {150, 115, true}, {150, 114, false}, {150, 126, true}, {150, 127, false}};
    for (const auto& c : cases)
        EXPECT_EQ(map->TownAt(WorldX(c.x), WorldY(c.y)), c.hit ? Town(5) : CMinimap::EMPTY_TOWN) << c.x << "," << c.y;
    // In handle order the first town whose word is not 0 wins.
    map->SetTownMarker(Town(9), WorldX(152), WorldY(120), 2);
    map->SetTownMarker(Town(2), WorldX(150), WorldY(120), 0);
    EXPECT_EQ(map->TownAt(WorldX(151), WorldY(120)), Town(5));
    map->SetTownMarkerFlags(Town(2), 0x20);
    EXPECT_EQ(map->TownAt(WorldX(151), WorldY(120)), Town(2));
    EXPECT_EQ(map->GetTownMarkerFlags(Town(2)), 0x2000);
    map->RemoveTownMarker(Town(2));
    map->RemoveTownMarker(Town(5));
    EXPECT_EQ(map->TownAt(WorldX(151), WorldY(120)), Town(9));
    // A handle of another type stands for the empty town; kind sets create a missing entry.
    map->SetTownMarkerKind(0x20007, 4);
    EXPECT_TRUE(map->HasTownMarker(CMinimap::EMPTY_TOWN));
    EXPECT_FALSE(map->HasTownMarker(Town(5)));
    // Markers: within half the small diamond (7 x 7: 3 pixels) of the point.
    map->SetMarker(40, WorldX(60), WorldY(60), 2, 0);
    map->SetMarker(41, WorldX(60), WorldY(60), 3, 0);
    EXPECT_EQ(map->MarkerAt(2, WorldX(63), WorldY(57)), 40u);
    EXPECT_EQ(map->MarkerAt(2, WorldX(64), WorldY(60)), 0u);
    EXPECT_EQ(map->MarkerAt(3, WorldX(60), WorldY(63)), 41u);
    EXPECT_EQ(map->MarkerAt(3, WorldX(60), WorldY(64)), 0u);
    ASSERT_NE(map->MarkerFlags(40), nullptr);
    *map->MarkerFlags(40) |= CMinimap::FLAG_HIGHLIGHT;
    EXPECT_EQ(map->MarkerFlags(99), nullptr);
}

TEST_F(Minimap, TheViewQuadFollowsTheCornerTheViewSizeAndTheScale)
{
    map->SetViewSize(NVelLib::CRect(0, 0, 600, 800));
    map->SetViewRect(WorldX(10), WorldY(20));
    // 800 world units are 49.3 map pixels, 600 are 37.5.
    const CPoint quad[5] = {{10, 20}, {59, 20}, {59, 57}, {10, 57}, {10, 20}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map->ViewQuad()[i], quad[i]) << i;
    map->SetScale(2.0f);
    EXPECT_EQ(map->ViewQuad()[2], CPoint(10 + 98, 20 + 75));
    EXPECT_EQ(map->ViewQuad()[4], CPoint(10, 20));
}

TEST_F(Minimap, AFrameDrawsMapRouteTownsMarkersPointsAndTheView)
{
    map->SetRoute({CPoint(0, 0), CPoint(WorldX(100), 0)}, 0xFF00FF00u);
    EXPECT_EQ(Frame("DrawPolyline", true), (std::vector<std::string>{"DrawPolyline 2 (20,30) (120,30) cc=FF00FF00"}));
    map->SetRoute({CPoint(0, 0), CPoint(WorldX(100), 0), CPoint(WorldX(100), WorldY(100))}, 0xFF00FF00u);
    EXPECT_EQ(Frame("DrawPolyline", true), (std::vector<std::string>{"DrawPolyline 2 (20,30) (120,30) cc=FF00FF00",
                                                                     "DrawPolyline 2 (120,30) (120,130) cc=FF00FF00",
                                                                     "DrawPolyline 2 (120,130) (20,30) cc=64FF0000"}));
    map->ClearRoute();
    map->SetViewSize(NVelLib::CRect(0, 0, 600, 800));
    map->SetViewRect(0, 0);
    map->ShowView(true);
    const std::vector<std::string> view = Frame("DrawPolyline", true);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0], "DrawPolyline 5 (20,30) (69,30) (69,67) (20,67) (20,30) cc=FF6464C8");
    map->ShowView(false);

    // Points: a 4 x 4 square in the kind's colour, red kinds 2 and 3 with the alarm; kind 0 is
    // drawn invisible.
    map->AddConvoyPoint(0x20001, WorldX(50), WorldY(50), 2);
    map->AddConvoyPoint(0x20002, WorldX(80), WorldY(50), 0x1001);
    map->AddConvoyPoint(0x20003, WorldX(90), WorldY(50), 0);
    std::vector<std::string> fills = Frame("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0], "FillRect 68 78 4 4 colour=FF000000");
    EXPECT_EQ(fills[1].substr(0, 26), "FillRect 97 77 6 6 colour=") << "the highlight in the pulse's alpha";
    EXPECT_EQ(fills[1].substr(28), "FFFF00");
    EXPECT_EQ(fills[2], "FillRect 98 78 4 4 colour=FF0000FF");
    EXPECT_EQ(fills[3], "FillRect 108 78 4 4 colour=00000000");
    map->SetAlarm(true);
    fills = Frame("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0], "FillRect 68 78 4 4 colour=FFFF0000");
    map->ClearPoints();

    // A town of kind 2 draws its diamond blue and the cross over it in white.
    map->SetTownMarker(Town(3), WorldX(150), WorldY(120), 2);
    const std::vector<std::string> tints = Frame("SetConstantColor");
    EXPECT_NE(std::find(tints.begin(), tints.end(), "SetConstantColor FF0000FF"), tints.end());
    EXPECT_NE(std::find(tints.begin(), tints.end(), "SetConstantColor FFFFFFFF"), tints.end());
    EXPECT_EQ(tints.back(), "SetConstantColor FFFFFFFF") << "the map leaves the colour white";
}
