#include "support/DemoDataEntry.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/TestArchive.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(ScreensData, EveryManifestBecomesAScreenFileTheFactoryLoads)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTestArchive output{"screens_out"};
    source.Write("screens/Harbour.txt", "# The harbour.\r\nCScreen Harbour 0 0 800 600\r\n  CDrawable Harbour_Sea 0 0 800 600\r\n");
    source.Write("screens/notes.md", "not a manifest");
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("screens"));
    NTestSupport::DemoDataEntry("screens")({source.Path(), output.Folder().Path()});

    NVelLib::CDrawableFactory factory;
    NVelLib::g_pDrawableFab = &factory;
    ASSERT_TRUE(output.Mount());
    std::unique_ptr<NVelLib::CDrawable> screen(factory.CreateType(nullptr, "Harbour_800x600.screen", nullptr, nullptr));
    NVelLib::g_pDrawableFab = nullptr;
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("CScreen", screen->ClassName());
    EXPECT_EQ(1u, screen->Children().size());
    EXPECT_EQ(nullptr, factory.CreateType(nullptr, "notes_800x600.screen", nullptr, nullptr));
}

TEST(ScreensData, AManifestFaultStopsTheGenerator)
{
    NTestSupport::CTempFolder source{"screens_src"};
    NTestSupport::CTempFolder output{"screens_out"};
    source.Write("screens/Bad.txt", "CScreen Bad 0 0 800 600\r\n  CWindmill Bad_Ok 0 0 10 10\r\n");
    EXPECT_THROW(NTestSupport::DemoDataEntry("screens")({source.Path(), output.Path()}), std::runtime_error);
}

}  // namespace
