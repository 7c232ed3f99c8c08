#include "screens/menu/CMainMenuScreen.h"

#include <gtest/gtest.h>

TEST(MainMenuScreen, ToneSepiaOfWhiteGreyAndBlack)
{
    struct Case {
        const char* label;
        std::uint32_t in, out;
    };
    const Case cases[] = {
        {"white, y 219", 0x00ffffffu, 0xff9f9b88u},  // (159, 155, 136)
        {"mid grey", 0x00808080u, 0xff604c39u},      // (96, 76, 57)
        {"black", 0x00000000u, 0xff100000u},         // (16, 0, 0)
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
