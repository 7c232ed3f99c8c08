// The idle start page keeps its picture in the frames where nothing it shows changes: the whole
// program headless on the demo data and the test clock, once keeping pictures and once drawing
// every frame anew, gives the same picture in every frame, through the signs sliding in, the
// harbour's steps, the first gull and the player's mouse.
#include "support/HeadlessProgram.h"

#include "Frontend2D/Drawables/C3DHarbourScene.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMenuBoard.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Src/CW32VantorraClient.h"
#include "Src/VelLibEngine.h"

#include "Win32Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct SRun {
    std::vector<std::uint64_t> pictures;  // one digest a frame
    std::vector<bool> keptFrames;
    std::uint64_t kept = 0;
    std::uint64_t painted = 0;
    std::uint32_t gullTime = 0;
    std::uint32_t stepTime = 0;
    bool atRestAtTheEnd = false;
};

std::uint64_t Digest()
{
    int w = 0, h = 0;
    const std::uint32_t* pixels = NVelLib::g_pEngineSpare->Framebuffer(&w, &h);
    std::uint64_t digest = 1469598103934665603ull;
    for (std::size_t i = 0; pixels && i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i)
        digest = (digest ^ pixels[i]) * 1099511628211ull;
    return digest;
}

void Send(UINT message, int x, int y)
{
    GetVantorraManager().GetCurrentClient()->WndProc(nullptr, message, 0, MAKELPARAM(x, y));
}

// 13 s of the start menu from its first frame, 20 ms a frame: the signs come in, the page
// stands, the first gull comes at about 9.6 s; at 11 s the mouse moves onto the first sign and
// at 12 s off it again.
SRun RunStartMenu(bool keep)
{
    NTestSupport::CHeadlessProgram program(TM2_GAMEDATA_DIR);
    CVantorraManager& manager = GetVantorraManager();
    manager.SetKeepingPictures(keep);
    const std::uint64_t keptBefore = manager.KeptPictures(), paintsBefore = manager.PaintCount();
    SRun run;
    CMainMenu* menu = GetStartMenu().Menu();
    if (!menu)
        return run;
    for (int frame = 1; frame <= 650; ++frame) {
        if (frame == 550 || frame == 600) {
            int x = 5, y = 5;
            if (frame == 550 && menu->Board()) {
                if (CIconButton* sign = menu->Board()->Button(CMainMenu::BTN_FREEGAME)) {
                    NVelLib::CPoint at;
                    sign->AbsPos(at);
                    x = at.x + 110;
                    y = at.y + 80;
                }
            }
            Send(WM_MOUSEMOVE, x, y);
        }
        const std::uint64_t keptSoFar = manager.KeptPictures();
        program.Frame();
        run.pictures.push_back(Digest());
        run.keptFrames.push_back(manager.KeptPictures() != keptSoFar);
    }
    run.kept = manager.KeptPictures() - keptBefore;
    run.painted = manager.PaintCount() - paintsBefore;
    run.atRestAtTheEnd = menu->IsAtRest();
    if (C3DHarbourScene* scene = menu->HarbourScene()) {
        run.gullTime = scene->GullTime();
        run.stepTime = scene->StepTime();
    }
    return run;
}

}  // namespace

TEST(StartMenuIdle, KeptPicturesAreTheDrawnOnesAtTheSameTimes)
{
    const SRun drawn = RunStartMenu(false);
    const SRun kept = RunStartMenu(true);
    ASSERT_EQ(drawn.pictures.size(), 650u);
    ASSERT_EQ(kept.pictures.size(), drawn.pictures.size());
    for (std::size_t i = 0; i < drawn.pictures.size(); ++i)
        ASSERT_EQ(kept.pictures[i], drawn.pictures[i]) << "the picture of frame " << i + 1 << " differs";
    EXPECT_EQ(drawn.kept, 0u);
    // The harbour steps every 40 ms and a frame lasts 20: about every second frame of the idle
    // page keeps its picture, none while the signs slide in.
    EXPECT_GT(kept.kept, 200u);
    EXPECT_LT(kept.kept, 325u);
    EXPECT_EQ(kept.painted, drawn.painted);
    // The harbour went on in the kept frames as in the drawn ones: the same steps, the same gull.
    EXPECT_NE(kept.gullTime, 0u) << "a gull came";
    EXPECT_EQ(kept.gullTime, drawn.gullTime);
    EXPECT_EQ(kept.stepTime, drawn.stepTime);
    EXPECT_TRUE(kept.atRestAtTheEnd);
    // The frames with the mouse's messages were drawn; the first frames, the signs coming in,
    // too.
    EXPECT_FALSE(kept.keptFrames[549]);
    EXPECT_FALSE(kept.keptFrames[599]);
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_FALSE(kept.keptFrames[i]) << "frame " << i + 1;
}
