/*
 * Checks which feature numbers the loader answers, that device events reach its extension, and how
 * settings from an ini file combine with built-in defaults.
 */
#include "services/CTM2ExtLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ExtLoader, FeaturesBelowFourteenAndOnlyThoseBuilt)
{
    CTM2ExtLoader loader;
    EXPECT_NE(loader.CallFeature(1), nullptr);
    EXPECT_NE(loader.CallFeature(12), nullptr);
    // 13 is within the range but has no feature, so it gives null just like the numbers outside
    // it.
    EXPECT_EQ(loader.CallFeature(13), nullptr);
    EXPECT_EQ(loader.CallFeature(14), nullptr);
    EXPECT_EQ(loader.CallFeature(-1), nullptr);
    loader.OnDeviceLost();
    loader.OnDeviceRestored();
    EXPECT_EQ(loader.Extension()->DeviceLostCount(), 1);
    EXPECT_EQ(loader.Extension()->DeviceRestoredCount(), 1);
}

TEST(ExtLoader, SettingsFromTheFileOverTheDefaults)
{
    CTM2Extension defaults("no-such-file.ini");
    EXPECT_FALSE(defaults.GetBoolSetting("FULLSCREEN"));
    EXPECT_TRUE(defaults.GetBoolSetting("COLOR_CURSOR"));
    EXPECT_EQ(defaults.GetIntSetting("SoftwareCursor"), 0);
    EXPECT_FALSE(defaults.GetBoolSetting("unknown"));

    const auto path = std::filesystem::temp_directory_path() / ("ext_" + std::to_string(getpid()) + ".ini");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // extension reads it. Blanks around key and value are ignored, and COLOR_CURSOR, left out
    // here, keeps its default.
    std::ofstream(path) << "; display\n[Other]\nFULLSCREEN=1\n[Settings]\n FULLSCREEN = 1 \nSoftwareCursor=2\n";
    CTM2Extension ext(path.string());
    EXPECT_TRUE(ext.GetBoolSetting("FULLSCREEN"));
    EXPECT_EQ(ext.GetIntSetting("SoftwareCursor"), 2);
    EXPECT_TRUE(ext.GetBoolSetting("COLOR_CURSOR"));
    std::filesystem::remove(path);
}

}  // namespace
