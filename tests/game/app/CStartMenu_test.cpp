/*
 * Checks two start-up duties of CStartMenu: AppInit creates the player and its two sound objects,
 * which AppExit takes away again, and ApplyLocaSettings turns the UseAsian key of the mounted
 * archive's scripts/game.ini into the flag shared by all text boxes.
 */
#include "app/CStartMenu.h"

#include "Drawables/CTextBoxEx.h"

#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "KPX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(StartMenu, AppInitStartsThePlayerAndOpensTheSoundDriverAppExitStopsIt)
{
    NTestSupport::CVelHarness harness;
    CStartMenu menu;
    menu.AppInit();
    ASSERT_NE(menu.Player(), nullptr);
    ASSERT_NE(menu.MusicSound(), nullptr);
    ASSERT_NE(menu.EffectsSound(), nullptr);
    EXPECT_TRUE(menu.Player()->IsDriverOpen());
    const auto log = menu.Player()->CallLog();
    ASSERT_GE(log.size(), 2u);
    // The driver must be opened before the archive is set, as the last two calls. The size check
    // above keeps the unsigned size() - 2 from wrapping around.
    EXPECT_EQ(log[log.size() - 2], "OpenDriver KPX.Miles folder=. rate=22500 bits=16 stereo=1 channels=64 -> 1");
    // rfind with position 0 matches only at the start of the string, so the call's arguments are
    // left open.
    EXPECT_EQ(log.back().rfind("SetArchive", 0), 0u);
    // Both master levels at 100 (the plug-in's 255).
    EXPECT_EQ(menu.EffectsSound()->GetClassVolume("TM2_SoundEffekte"), 255);
    EXPECT_EQ(menu.EffectsSound()->GetClassVolume("TM2_Musik"), 255);
    menu.AppExit();
    EXPECT_EQ(menu.Player(), nullptr);
    EXPECT_EQ(menu.MusicSound(), nullptr);
    EXPECT_EQ(menu.EffectsSound(), nullptr);
    // The library's own start of the plug-in is untouched.
    EXPECT_NE(NVelLib::g_pKPXSound, nullptr);
    menu.AppExit();  // a second stop does nothing
}

TEST(StartMenu, UseAsianSwitchesEveryTextBoxToAsianText)
{
    struct SCase {
        const char* label;
        const char* ini;  // null: no scripts\game.ini
        bool asian;
    } cases[] = {
        {"no file", nullptr, false},
        {"UseAsian 0", "[Loca]\nUseAsian=0\n", false},
        {"no key", "[Loca]\nCodePage=1252\n", false},
        {"UseAsian 1", "[Loca]\nUseAsian=1\n", true},
        {"UseAsian 2", "[Loca]\nUseAsian=2\n", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        NTestSupport::CTestArchive archive("loca");
        if (c.ini)
            archive.Write("scripts/game.ini", c.ini);
        ASSERT_TRUE(archive.Mount());
        // The flag is static and survives each round. Without this reset, the "UseAsian 2" case
        // would pass on the true left by "UseAsian 1".
        NVelLib::CTextBoxEx::IsAsian(false);
        CStartMenu::ApplyLocaSettings();
        EXPECT_EQ(NVelLib::CTextBoxEx::IsAsian(), c.asian);
    }
    // The last case leaves the flag on, which later tests in the same process would see.
    NVelLib::CTextBoxEx::IsAsian(false);
}
