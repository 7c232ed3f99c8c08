// The small map: world positions into map pixels at the drawable's size, one marker per key.
#include "Frontend2D/Drawables/CMinimap.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

TEST(Minimap, MarkersStandAtTheirMapPixelsOncePerKey)
{
    NTestSupport::CVelHarness h;
    CMinimap map("map", nullptr, 0);
    map.SetSize(300, 240);
    map.SetMapSize(4864, 3840);
    const struct {
        std::int32_t x, y;
        NVelLib::CPoint at;
    } cases[] = {{0, 0, {0, 0}},   {4864, 3840, {300, 240}}, {16, 16, {0, 1}},
                 {17, 17, {1, 1}}, {2432, 1920, {150, 120}}, {4863, 3839, {299, 239}}};
    std::uint32_t key = 0;
    for (const auto& c : cases) {
        map.SetMarker(key, c.x, c.y, 4, 5);
        EXPECT_EQ(map.Markers().at(key).position, c.at) << c.x << "," << c.y;
        ++key;
    }
    // A key already on the map keeps its marker.
    map.SetMarker(0, 4864, 3840, 3, 5);
    EXPECT_EQ(map.Markers().at(0).position, NVelLib::CPoint(0, 0));
    EXPECT_EQ(map.Markers().at(0).kindAndFlags, 4);
    map.ClearMarkers();
    EXPECT_TRUE(map.Markers().empty());
    EXPECT_FALSE(map.SetMapImage("images\\no_such_map.aim"));
    EXPECT_FALSE(map.HasMapImage());
}
