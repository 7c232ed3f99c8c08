// The sea map takes its picture folder and its size from the game's settings file, the built-in
// values where the file or a key is missing, and at least one pixel each way.
#include "game/screens/ingame/SeaMapFixture.h"

#include "screens/seamap/CSeekarte.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using NSeaMapTest::CSeaMapWorld;

namespace {

struct SeaMapSettings : CSeaMapWorld {};

}  // namespace

TEST_F(SeaMapSettings, TheFolderAndSizeComeFromTheSettingsFile)
{
    const struct {
        std::optional<std::string> ini;
        std::string dir;
        int sizeX, sizeY;
    } cases[] = {
        {std::nullopt, "Images\\karte\\images\\", 4864, 3840},
        {"[Other]\nMapDir=elsewhere\\\n", "Images\\karte\\images\\", 4864, 3840},
        {"[Seemap]\nMapDir=maps\\sea\\\nSizeX=2000\nSizeY=1500\n", "maps\\sea\\", 2000, 1500},
        {"[Seemap]\nSizeX=1\nSizeY=2\n", "Images\\karte\\images\\", 1, 2},
        {"[Seemap]\nMapDir=m\\\nSizeX=0\nSizeY=-5\n", "m\\", 1, 1},
    };
    for (const auto& c : cases) {
        if (c.ini)
            archive.Write("scripts/game.ini", *c.ini);
        ASSERT_TRUE(archive.Mount());
        CSeekarteScreen screen;
        EXPECT_EQ(screen.MapDir(), c.dir) << c.ini.value_or("no file");
        EXPECT_EQ(screen.SizeX(), c.sizeX) << c.ini.value_or("no file");
        EXPECT_EQ(screen.SizeY(), c.sizeY) << c.ini.value_or("no file");
        screen.Create(nullptr);
        ASSERT_NE(screen.Map(), nullptr);
        EXPECT_EQ(screen.Map()->MapDir(), c.dir) << "the map drawable reads its pictures there";
        screen.Destroy();
        h.Frame();
    }
}
