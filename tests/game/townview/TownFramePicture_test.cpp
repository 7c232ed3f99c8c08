// The town frame on the demo data as the game loads it, in the software framebuffer, frame by
// frame on the test clock: the view held still (its ground layers kept from the frames before and
// laid together over the water) and then scrolling a pixel a frame (each frame's ground filled
// anew). Every frame's picture and depths are digested; the digest is the one the renderer gave
// when it still laid each kept ground layer on its own and wrote every owed depth out at once
// (taken again when the demo town's heart was built round its well: that renderer and this one
// gave the old digest on the old town, and give this one on the new).
#include "support/DemoTownView.h"
#include "support/SceneBattle.h"

#include "Simulation/Towns/CHouseMap.h"
#include "townview/CTownMap.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct SDigest {
    std::uint64_t value = 1469598103934665603ull;
    void Add(std::uint32_t word) { value = (value ^ word) * 1099511628211ull; }
};

// The picture and the depths as they stand.
void DigestFrame(SDigest& digest)
{
    int w = 0, h = 0;
    const std::uint32_t* pixels = NVelLib::g_pEngineSpare->Framebuffer(&w, &h);
    for (std::size_t i = 0; pixels && i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i)
        digest.Add(pixels[i]);
    int dw = 0, dh = 0;
    const float* depths = NVelLib::g_pEngineSpare->DepthBuffer(&dw, &dh);
    for (std::size_t i = 0; depths && i < static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh); ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &depths[i], sizeof bits);
        digest.Add(bits);
    }
}

TEST(TownFramePicture, TheDemoTownsFramesKeepEveryPixelAndDepthWithTheGroundLaidTogether)
{
    NVelLib::CArchiveManager* const archivesBefore = NVelLib::g_pArchiveMgr;
    std::uint32_t now = 100000;
    NWin32::SetTimeOverride(now);
    // The town's layout and its walkers draw from the standard generator: as in a program of its own.
    std::srand(1);
    SDigest still, scrolling;
    std::uint64_t laidFromKept = 0;
    const char* error = NTestSupport::WithDemoTownView(TM2_GAMEDATA_DIR, [&](CLightningView& view) {
        const std::uint64_t laidBefore = NVelLib::g_pEngineSpare->KeptGroundLays();
        for (int frame = 0; frame < 16; ++frame) {
            const bool scroll = frame >= 10;
            if (scroll)
                view.Scroll(frame % 2 == 0 ? 1.0f : -1.0f, 0.0f);
            now += 20;
            NWin32::SetTimeOverride(now);
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            view.Update();
            view.Draw(nullptr);
            DigestFrame(scroll ? scrolling : still);
        }
        laidFromKept = NVelLib::g_pEngineSpare->KeptGroundLays() - laidBefore;
    });
    NWin32::SetTimeOverride(std::nullopt);
    NVelLib::g_pArchiveMgr = archivesBefore;
    ASSERT_EQ(error, nullptr) << error;
    // The still frames lay their ground from what was kept.
    EXPECT_GT(laidFromKept, 20u);
    EXPECT_EQ(still.value, 2381045488463724243u);
    EXPECT_EQ(scrolling.value, 16645837917409019093u);
}

// A harbour battle at the demo's home town shows the town shifted towards the sea, on its own
// ground: land cells well inside the land show the grass, cells well out at sea show the water,
// as the town shows outside the battle.
TEST(TownFramePicture, TheHarbourBattlesTownStandsOnItsGroundAndItsSeaIsWater)
{
    NVelLib::CArchiveManager* const archivesBefore = NVelLib::g_pArchiveMgr;
    NWin32::SetTimeOverride(100000);
    std::srand(1);
    // Land and sea pixels looked at, and those of them that show grass or water.
    int land = 0, grass = 0, sea = 0, water = 0;
    // The same on the town map in the interface bar: its land and sea texels under those cells.
    int mapGrass = 0, mapWater = 0;
    bool harbourBattle = false;
    const char* error = NTestSupport::WithDemoTownView(TM2_GAMEDATA_DIR, [&](CLightningView& view) {
        CStadt* town = view.m_base.Town();
        if (town == nullptr || NTestSupport::HarbourBattleWithOneShip(*town, CONVOY_MILITARY) == nullptr)
            return;
        view.SetTown(town->GetHandle());
        harbourBattle = view.m_harbourBattle;
        const CHouseMap* map = view.m_base.m_houseMap;
        std::unique_ptr<CTownMap> townMap(static_cast<CTownMap*>(CTownMap::CreateDrawableRaw("TownMap", nullptr)));
        townMap->SetSize(256, 226);
        townMap->SetView(&view);
        townMap->Setup();
        const NVantorra::IResrcTexture* shading = townMap->ShadingLayer();
        if (map == nullptr || shading == nullptr || shading->Pixels() == nullptr)
            return;
        // Grass is green above all, water blue.
        const auto channel = [](std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xff); };
        const auto green = [&](std::uint32_t p) {
            return channel(p, 8) > channel(p, 0) + 24 && channel(p, 8) > channel(p, 16);
        };
        const auto blue = [&](std::uint32_t p) {
            return channel(p, 0) > channel(p, 16) + 24 && channel(p, 0) >= channel(p, 8);
        };
        // Land (or sea) for three cells and six rows round the cell (off the map counts as sea).
        const auto all = [&](int column, int row, bool wet) {
            for (int dc = -3; dc <= 3; ++dc)
                for (int dr = -6; dr <= 6; ++dr) {
                    const int c = column + dc, r = row + dr;
                    const bool inside = c >= 0 && r >= 0 && c < CHouseMap::W && r < CHouseMap::H;
                    const bool cellWet = !inside || map->GetKindAt(c, r) >= CHouseMap::WATER;
                    if (cellWet != wet)
                        return false;
                }
            return true;
        };
        // Where the battle shows a cell of the town.
        const auto shown = [&](int column, int row) {
            float x = 0, y = 0;
            CLightningView::TileToWorld(column, row, x, y);
            return std::pair{x + static_cast<float>(view.m_pixelOffsetX), y + static_cast<float>(view.m_pixelOffsetY)};
        };
        // The picture with the view centred on a point: the cells of one kind in it, counted.
        const auto look = [&](std::pair<float, float> at, bool wet, int& cells, int& shows, int& mapShows) {
            view.CentreOn(at.first, at.second);
            for (int frame = 0; frame < 3; ++frame) {
                NWin32::SetTimeOverride(100020 + 20 * frame);
                NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f,
                                                0);
                view.Update();
                view.Draw(nullptr);
            }
            int w = 0, h = 0;
            const std::uint32_t* pixels = NVelLib::g_pEngineSpare->Framebuffer(&w, &h);
            if (pixels == nullptr)
                return;
            for (int column = -20; column < CHouseMap::W + 20; column += 3)
                for (int row = -40; row < CHouseMap::H + 40; row += 6) {
                    const auto [x, y] = shown(column, row);
                    const int sx = static_cast<int>((x - view.m_visLeft) * view.m_inverseZoom);
                    const int sy = static_cast<int>((y - view.m_visTop) * view.m_inverseZoom);
                    const int u = static_cast<int>(x * 256 / CLightningView::MAP_WIDTH),
                              v = static_cast<int>(y * 256 / CLightningView::MAP_HEIGHT);
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || u < 0 || v < 0 || u >= shading->Width() ||
                        v >= shading->Height() || !all(column, row, wet))
                        continue;
                    const std::uint32_t p = pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                                                   static_cast<std::size_t>(sx)];
                    const std::uint32_t t =
                        shading->Pixels()[static_cast<std::size_t>(v) * static_cast<std::size_t>(shading->Width()) +
                                          static_cast<std::size_t>(u)];
                    ++cells;
                    shows += (wet ? blue(p) : green(p)) ? 1 : 0;
                    mapShows += (wet ? blue(t) : green(t)) ? 1 : 0;
                }
        };
        // The sea where the battle begins; the land round the first cell inside the land that
        // the battle's layout keeps on the map.
        look({view.m_centreX, view.m_centreY}, true, sea, water, mapWater);
        for (int column = 0; column < CHouseMap::W; ++column)
            for (int row = 0; row < CHouseMap::H; ++row)
                if (const auto at = shown(column, row);
                    land == 0 && at.first >= 0 && at.second >= 0 && at.first < CLightningView::MAP_WIDTH &&
                    at.second < CLightningView::MAP_HEIGHT && all(column, row, false))
                    look(at, false, land, grass, mapGrass);
    });
    g_Battles.Clear();
    NWin32::SetTimeOverride(std::nullopt);
    NVelLib::g_pArchiveMgr = archivesBefore;
    ASSERT_EQ(error, nullptr) << error;
    ASSERT_TRUE(harbourBattle);
    ASSERT_GE(land, 10) << sea;
    ASSERT_GE(sea, 10);
    // Trees and houses stand on some of the land; the rest is grass.
    EXPECT_GE(grass * 10, land * 7) << grass << " of " << land << " land pixels show grass";
    EXPECT_GE(water * 10, sea * 9) << water << " of " << sea << " sea pixels show water";
    EXPECT_GE(mapGrass * 10, land * 9) << mapGrass << " of " << land << " land texels of the town map show grass";
    EXPECT_GE(mapWater * 10, sea * 9) << mapWater << " of " << sea << " sea texels of the town map show water";
}

}  // namespace
