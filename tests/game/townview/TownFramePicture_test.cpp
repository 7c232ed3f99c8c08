// The town frame on the demo data as the game loads it, in the software framebuffer, frame by
// frame on the test clock: the view held still (its ground layers kept from the frames before and
// laid together over the water) and then scrolling a pixel a frame (each frame's ground filled
// anew). Every frame's picture and depths are digested; the digest is the one the renderer gave
// when it still laid each kept ground layer on its own and wrote every owed depth out at once
// (taken again when the demo town's heart was built round its well: that renderer and this one
// gave the old digest on the old town, and give this one on the new).
#include "support/DemoTownView.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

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

}  // namespace
