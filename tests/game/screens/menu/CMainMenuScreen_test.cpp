#include "screens/menu/CMainMenuScreen.h"

#include "MenuFixture.h"

#include "screens/menu/CMenuStill.h"

#include "Src/VelLibEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(MainMenuScreen, ToneSepiaOfWhiteGreyAndBlack)
{
    struct Case {
        const char* label;
        std::uint32_t in, out;
    };
    const Case cases[] = {
        {"white, y 219", 0x00ffffffu, 0xff9f9b88u},  // (159, 155, 136)
        {"mid grey", 0x00808080u, 0xff604c39u},  // (96, 76, 57)
        {"black", 0x00000000u, 0xff100000u},  // (16, 0, 0)
        {"alpha dropped", 0x7f000000u, 0xff100000u},
    };
    for (const Case& c : cases) {
        std::uint32_t p = c.in;
        CMainMenuScreen::ToneSepia(&p, 1, 1);
        EXPECT_EQ(p, c.out) << c.label;
    }
    std::uint32_t two[2] = {0x00ffffffu, 0};
    CMainMenuScreen::ToneSepia(two, 2, 1);
    EXPECT_EQ(two[1], 0xff100000u);
    CMainMenuScreen::ToneSepia(nullptr, 5, 5);
}

namespace {

// The engine started with its picture (the framebuffer backend) for the tests that capture it.
struct FramebufferEngine {
    FramebufferEngine() { ::setenv("TM2_VANTORRA_BACKEND", "framebuffer", 1); }
    ~FramebufferEngine() { ::unsetenv("TM2_VANTORRA_BACKEND"); }
};

struct CapturedMenu : ::testing::Test, FramebufferEngine, NMenuTest::CMenuFixture {
    CMainMenu menu;
    void TearDown() override { menu.Close(); }
};

}  // namespace

TEST_F(CapturedMenu, TheInGameMenuStandsOnTheLastFrameTonedSepia)
{
    ASSERT_EQ(NVelLib::g_pEngineSpare->Backend(), NVantorra::VANTORRA_BACKEND_FRAMEBUFFER);
    // A frame of the start menu with its harbour.
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    std::vector<std::uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(CMainMenuScreen::CaptureFrame(frame, w, h));
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t coloured = 0;
    for (std::uint32_t p : frame)
        if (((p >> 16) & 0xff) != (p & 0xff))
            ++coloured;
    EXPECT_GT(coloured, frame.size() / 4) << "the harbour is in colour";
    EXPECT_EQ(menu.Screen()->Still(), nullptr) << "no still in the start menu";
    menu.Close();

    // No frame is drawn in between: the in-game menu captures that same picture.
    menu.Open(true, true, true);
    CMenuStill* still = menu.Screen()->Still();
    ASSERT_NE(still, nullptr);
    NVantorra::IResrcTexture* texture = still->Texture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Width(), w);
    ASSERT_EQ(texture->Height(), h);
    std::vector<std::uint32_t> toned = frame;
    CMainMenuScreen::ToneSepia(toned.data(), w, h);
    const std::uint32_t* pixels = texture->Lock();
    ASSERT_NE(pixels, nullptr);
    const std::vector<std::uint32_t> kept(pixels, pixels + toned.size());
    texture->Unlock();
    EXPECT_EQ(kept, toned);
    // Every toned pixel is opaque and warm: red over green over blue.
    for (std::size_t i = 0; i < kept.size(); i += 997) {
        const std::uint32_t p = kept[i];
        EXPECT_EQ(p >> 24, 0xffu);
        EXPECT_GE((p >> 16) & 0xff, (p >> 8) & 0xff);
        EXPECT_GE((p >> 8) & 0xff, p & 0xff);
    }
    // The still stands in the dynamic background's place.
    ASSERT_NE(still->GetParent(), nullptr);
    EXPECT_EQ(static_cast<NVelLib::CDrawable*>(still->GetParent())->GetName(), "MM_DynamicBg");
}
