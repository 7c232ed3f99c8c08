#include "screens/menu/CMainMenuScreen.h"

#include "MenuFixture.h"

#include "Frontend2D/Drawables/CDynamicImg.h"

#include "Src/VelLibEngine.h"
#include "support/ScreenVariant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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
    CDynamicImg* still = menu.Screen()->Still();
    ASSERT_NE(still, nullptr);
    NVantorra::IResrcTexture* texture = still->GetTexture();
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
    // The still is the dynamic background's picture, drawn over the whole display.
    EXPECT_EQ(still->GetName(), "MM_DynamicBg");
    EXPECT_EQ(still->PictureRect(), CMainMenuScreen::DisplayRect());
}

namespace {

// The start menu's stage, as the menu makes it.
struct CStartStage : CMainMenuScreen {
    CStartStage() : CMainMenuScreen(nullptr) {}
};

struct StageChecks : ::testing::Test, NMenuTest::CMenuFixture {
    static std::string Manifest()
    {
        std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/MAINMENU.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

// Each background, the logo and the version line must be there as its class: a control of
// another class, or none, is refused by its name.
TEST_F(StageChecks, TheBackgroundsTheLogoAndTheVersionLineAreOfTheirClasses)
{
    const std::string good = Manifest();
    const struct {
        const char* label;
        const char* line;
        const char* instead;
        const char* name;
    } cases[] = {
        {"the plain background a bare drawable", "CTextBox MM_Bg ", "CDrawable MM_Bg ", "MM_Bg"},
        {"the captured picture a text box", "CDynamicImg MM_DynamicBg ", "CTextBox MM_DynamicBg ", "MM_DynamicBg"},
        {"the logo a text box", "CStaticEx MM_Tm2 ", "CTextBox MM_Tm2 ", "MM_Tm2"},
        {"the version line a text box", "CTextBoxEx MM_Version ", "CTextBox MM_Version ", "MM_Version"},
        {"no logo", "  CStaticEx MM_Tm2 40 30 420 120 hidden\n", "", "MM_Tm2"},
    };
    EXPECT_EQ(NTestSupport::CreateFromVariant<CStartStage>(good, CMainMenuScreen::SCREEN, nullptr, h, TM2_GAMEDATA_DIR),
              "");
    for (const auto& c : cases) {
        std::string variant = good;
        const auto at = variant.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.label;
        variant.replace(at, std::string(c.line).size(), c.instead);
        EXPECT_EQ(NTestSupport::CreateFromVariant<CStartStage>(variant, CMainMenuScreen::SCREEN, nullptr, h,
                                                               TM2_GAMEDATA_DIR),
                  std::string("?::CreateControl : Could not load drawable: '") + c.name + "'")
            << c.label;
    }
}
