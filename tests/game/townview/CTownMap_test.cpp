// The town map's layers as pixels: the markers' and soldiers' blocks at the edges, the objects'
// footprints and their colours, the placement overlay; its pulse and its mouse.
#include "townview/CTownMap.h"

#include "Simulation/CWelt.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/LetWriter.h"

#include "Win32Compat.h"

#include "support/PngWriter.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

std::string Let(std::uint16_t id, std::uint32_t code, std::uint32_t a, std::uint32_t b)
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    f.image = {0, 0, 17 * (a + b), 40};
    f.footprintA = a;
    f.footprintB = b;
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, 40});
    f.texture = "let/tex/obj.png";
    return WriteLetFile(f);
}

struct TownMap : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"townmap"};
    CLightningView view;
    std::unique_ptr<CTownMap> map;

    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        archive.Write("let/tex/obj.png", Png(102, 40, 0xFF906030));
        archive.Write("let/house.let", Let(1, 63, 2, 2));
        archive.Write("let/square.let", Let(2, 26, 2, 2));
        archive.Write("let/tree.let", Let(3, 5, 1, 1));
        archive.Write("Images/Minimap_Wasser.aim", Png(256, 256, 0xFF2E5E8C));
        ASSERT_TRUE(archive.Mount());
        view.SetDisplay(800, 600);
        for (const char* f : {"let/house.let", "let/square.let", "let/tree.let"})
            ASSERT_TRUE(view.LoadObjectFile(f)) << f;
        view.FreezeStatic();
        map.reset(static_cast<CTownMap*>(CTownMap::CreateDrawableRaw("TownMap", nullptr)));
        map->SetSize(256, 226);
        map->SetView(&view);
        map->Setup();
    }
    void TearDown() override
    {
        NWin32::SetTimeOverride(std::nullopt);
        map.reset();
        NSimFixtures::Reset();
    }
    static std::uint32_t Pixel(const NVantorra::IResrcTexture* t, int x, int y)
    {
        return t->Pixels()[std::size_t(y) * std::size_t(t->Width()) + std::size_t(x)];
    }
    // The pixels of the layer that are not clear, as (x, y) pairs.
    static std::vector<std::pair<int, int>> Painted(const NVantorra::IResrcTexture* t)
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < t->Height(); ++y)
            for (int x = 0; x < t->Width(); ++x)
                if (Pixel(t, x, y) != 0)
                    out.emplace_back(x, y);
        return out;
    }
    static std::vector<std::pair<int, int>> Block(int x0, int x1, int y0, int y1)
    {
        std::vector<std::pair<int, int>> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                out.emplace_back(x, y);
        return out;
    }
};

}  // namespace

TEST_F(TownMap, SetupMakesTheThreeLayersAtTheirSizes)
{
    ASSERT_NE(map->ShadingLayer(), nullptr);
    ASSERT_NE(map->ObjectLayer(), nullptr);
    ASSERT_NE(map->MarkerLayer(), nullptr);
    EXPECT_EQ(map->ObjectLayer()->Width(), 256);
    EXPECT_EQ(map->MarkerLayer()->Height(), 256);
    EXPECT_EQ(map->OverlayLayer(), nullptr);
    // Without ground layers the ground is the water picture.
    EXPECT_EQ(Pixel(map->ShadingLayer(), 10, 10), 0xFF2E5E8Cu);
    EXPECT_EQ(map->Brightness(), 0);
    EXPECT_EQ(map->BrightnessStep(), 30);
}

// A marker at the map's corner paints rows and columns 0-3; one whose pixel is (253, 223) is cut
// at column 254 and row 224. Kind 1 is white, 2 blue, any other red.
TEST_F(TownMap, MarkersArePaintedAsBlocksCutAtTheEdges)
{
    const struct {
        const char* label;
        int x, y, kind;
        std::vector<std::pair<int, int>> pixels;
        std::uint32_t colour;
    } cases[] = {
        {"the corner", 0, 0, 1, Block(0, 3, 0, 3), 0xFFFFFFFFu},
        {"the far edge", 253 * 17, 2342, 2, Block(253, 254, 223, 224), 0xFF0000FFu},
        {"one column in", 252 * 17, 2342, 3, Block(252, 254, 223, 224), 0xFFFF0000u},
    };
    for (const auto& c : cases) {
        view.ResetMarkers();
        view.AddMarker(5);
        view.SetMarker(5, c.x, c.y, c.kind);
        map->RepaintMarkers();
        EXPECT_EQ(Painted(map->MarkerLayer()), c.pixels) << c.label;
        EXPECT_EQ(Pixel(map->MarkerLayer(), c.pixels.front().first, c.pixels.front().second), c.colour) << c.label;
    }
    // A slot that is used but has no kind paints nothing.
    view.ResetMarkers();
    view.AddMarker(5);
    map->RepaintMarkers();
    EXPECT_TRUE(Painted(map->MarkerLayer()).empty());
}

// In a town battle each living soldier is a 3 x 3 block around its place, blue for the kinds 36
// and 37, red for 38 and 39, cut at the left and top edge and at column 255 and row 225; dead
// soldiers, other creatures and a town without a battle paint none.
TEST_F(TownMap, SoldiersInATownBattleArePaintedAsSmallBlocksInTheirSidesColours)
{
    const struct {
        const char* label;
        int x, y, kind, health;
        bool landBattle, harbourBattle;
        std::vector<std::pair<int, int>> pixels;
        std::uint32_t colour;
    } cases[] = {
        {"beside the far edge", 253 * 17, 2342, 36, 10, true, false, Block(252, 254, 222, 224), 0xFF0000FFu},
        {"the corner", 0, 0, 38, 10, true, false, Block(0, 1, 0, 1), 0xFFFF0000u},
        {"the last pixel", 4351, 2372, 39, 10, false, true, Block(254, 255, 224, 225), 0xFFFF0000u},
        {"one pixel in", 17, 11, 37, 1, true, false, Block(0, 2, 0, 2), 0xFF0000FFu},
        {"dead", 100 * 17, 100, 37, 0, true, false, {}, 0},
        {"no battle", 100 * 17, 100, 36, 10, false, false, {}, 0},
    };
    for (const auto& c : cases) {
        view.Clear(false);
        view.m_landBattle = c.landBattle;
        view.m_harbourBattle = c.harbourBattle;
        auto* soldier =
            dynamic_cast<CSoldierCreature*>(view.AddCreature(c.x << 16, c.y << 16, 0, c.kind, 0, 32, 0, nullptr));
        ASSERT_NE(soldier, nullptr) << c.label;
        soldier->SetHealth(c.health);
        map->RepaintMarkers();
        EXPECT_EQ(Painted(map->MarkerLayer()), c.pixels) << c.label;
        if (!c.pixels.empty()) {
            EXPECT_EQ(Pixel(map->MarkerLayer(), c.pixels.front().first, c.pixels.front().second), c.colour) << c.label;
        }
    }
    view.Clear(false);
    view.m_landBattle = view.m_harbourBattle = false;
}

TEST_F(TownMap, ObjectsPaintTheirFootprintsButSquaresDoNot)
{
    ASSERT_TRUE(view.PlaceObject(60, 100, 26, 0, 0));
    map->RepaintObjects();
    EXPECT_TRUE(Painted(map->ObjectLayer()).empty()) << "a square leaves no footprint";
    ASSERT_TRUE(view.PlaceObject(20, 40, 5, 0, 0));
    map->RepaintObjects();
    // One cell: two pixels of its row, from twice its column (even row).
    EXPECT_EQ(Painted(map->ObjectLayer()), (std::vector<std::pair<int, int>>{{40, 40}, {41, 40}}));
    EXPECT_EQ(Pixel(map->ObjectLayer(), 40, 40), 0x801C5D19u);
    // An odd row starts one pixel further right.
    view.ClearTown();
    ASSERT_TRUE(view.PlaceObject(20, 41, 5, 0, 0));
    map->RepaintObjects();
    EXPECT_EQ(Painted(map->ObjectLayer()), (std::vector<std::pair<int, int>>{{41, 41}, {42, 41}}));
}

TEST(TownMapColours, ObjectsTakeTheirCodesColourAndGreyInATownBattle)
{
    const struct {
        std::uint32_t code, owner;
        std::uint32_t colour, battle;
    } cases[] = {
        {0, 0, 0xFF5078C8u, 0x80282828u},  {5, 0, 0x801C5D19u, 0x801C5D19u},   {30, 0, 0xFF282828u, 0x80282828u},
        {39, 0, 0xFF282828u, 0x80282828u}, {40, 0, 0xFF5A832Du, 0x80282828u},  {37, 0, 0xFF282828u, 0xFF282828u},
        {45, 0, 0xFF282828u, 0xFF282828u}, {63, 2, 0xFF0000FFu, 0x80282828u},  {63, 1, 0xFFFFFFFFu, 0x80282828u},
        {86, 2, 0xFF0000FFu, 0x80282828u}, {87, 2, 0xFF5A832Du, 0x80282828u},  {60, 2, 0xFF32A0FFu, 0x80282828u},
        {60, 0, 0xFFFFFFFFu, 0x80282828u}, {100, 0, 0xFF5A832Du, 0x80282828u}, {1, 0, 0x00505050u, 0x80282828u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTownMap::ObjectColour(c.code, c.owner, false), c.colour) << c.code << "/" << c.owner;
        EXPECT_EQ(CTownMap::ObjectColour(c.code, c.owner, true), c.battle) << c.code << "/" << c.owner;
    }
}

TEST_F(TownMap, TheOverlayMarksTheBuildableCellsGreen)
{
    std::vector<std::uint8_t> cells(std::size_t(CLightningView::COLUMNS) * CLightningView::ROWS, 0);
    cells[0] = 1;  // row 0, column 0
    cells[std::size_t(CLightningView::COLUMNS) + 3] = 1;  // row 1, column 3
    map->SetOverlay(cells.data());
    ASSERT_NE(map->OverlayLayer(), nullptr);
    EXPECT_EQ(Painted(map->OverlayLayer()), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {7, 1}, {8, 1}}));
    EXPECT_EQ(Pixel(map->OverlayLayer(), 7, 1), 0xFF00C800u);
    map->SetOverlay(nullptr);
    EXPECT_EQ(map->OverlayLayer(), nullptr);
}

// From 240 with the step +30 the next pulse stops at 255 and turns; at 0 it turns back up.
TEST_F(TownMap, TheFramePulsesBetweenBlackAndWhite)
{
    NWin32::SetTimeOverride(1000);
    map->SetBrightness(240, 30);
    map->Pulse();
    EXPECT_EQ(map->Brightness(), 255);
    EXPECT_EQ(map->BrightnessStep(), -30);
    map->Pulse();
    EXPECT_EQ(map->Brightness(), 255) << "not again within 35 ms";
    NWin32::SetTimeOverride(1036);
    map->Pulse();
    EXPECT_EQ(map->Brightness(), 225);
    map->SetBrightness(20, -30);
    NWin32::SetTimeOverride(1100);
    map->Pulse();
    EXPECT_EQ(map->Brightness(), 0);
    EXPECT_EQ(map->BrightnessStep(), 30);
}

TEST_F(TownMap, DraggingMovesTheViewOnlyAfterAPressOnTheMap)
{
    view.m_centreX = 2000;
    view.m_centreY = 1200;
    map->OnMapMouse(NVelLib::CPoint(100, 100), 255);
    EXPECT_FALSE(map->IsActive());
    EXPECT_EQ(view.m_centreX, 2000) << "a move without a press on the map";
    map->OnMapMouse(NVelLib::CPoint(128, 113), 0);
    EXPECT_TRUE(map->IsActive());
    const float middle = view.m_centreX;
    EXPECT_NEAR(middle, 2176, 1100) << "the view is about the map's middle, within its bounds";
    // Past the left edge the view goes to the town's left edge, not round to the right.
    map->OnMapMouse(NVelLib::CPoint(-40, 113), 255);
    EXPECT_LT(view.m_centreX, middle);
    EXPECT_LT(view.m_centreX, 2176);
    map->OnMapMouse(NVelLib::CPoint(-40, 113), 1);
    EXPECT_FALSE(map->IsActive());
}

// In a land battle a right press, a right release and a right double click on the map give the
// view's order for the cell under the point, aimed at no soldier, also without the left button
// held; they do not move the view unless a left press holds the map. Outside a land battle and
// for the other types there is no order.
TEST_F(TownMap, RightClicksOnTheMapGiveTheLandBattlesOrders)
{
    struct SOrder {
        bool soldier;
        int column, row, action;
    };
    std::vector<SOrder> orders;
    view.SetOrderCallback([&orders](CSoldierCreature* s, int column, int row, int action) {
        orders.push_back({s != nullptr, column, row, action});
    });
    view.m_centreX = 2000;
    view.m_centreY = 1200;
    const NVelLib::CPoint at(128, 113);
    int column = -1, row = -1;
    ASSERT_TRUE(CLightningView::ScreenToTile(128 * CLightningView::MAP_WIDTH / 256,
                                             113 * CLightningView::MAP_HEIGHT / 226, column, row));
    map->OnMapMouse(at, 2);
    EXPECT_TRUE(orders.empty()) << "outside a land battle";
    view.m_landBattle = true;
    for (const int type : {2, 3, 5, 255, 4})
        map->OnMapMouse(at, type);
    ASSERT_EQ(orders.size(), 3u);
    const int actions[] = {2, 3, 5};
    for (std::size_t i = 0; i < orders.size(); ++i) {
        EXPECT_FALSE(orders[i].soldier);
        EXPECT_EQ(orders[i].column, column);
        EXPECT_EQ(orders[i].row, row);
        EXPECT_EQ(orders[i].action, actions[i]);
    }
    EXPECT_FALSE(map->IsActive());
    EXPECT_EQ(view.m_centreX, 2000) << "right clicks do not move the view";
    // A callback that leaves the view's orders (and its map) is safe.
    view.SetOrderCallback([this](CSoldierCreature*, int, int, int) { view.SetOrderCallback(nullptr); });
    map->OnMapMouse(at, 2);
    map->OnMapMouse(at, 2);
    view.m_landBattle = false;
}
