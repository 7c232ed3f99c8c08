// The resolution layout's template screen ("RESOLUTION_1024_768_TMPL_800x600.screen") on
// arbitrary bytes, loaded as the game loads its layout beside the demo data's second layout
// screen: the layout loads whole or throws and leaves no layout screen loaded; templates found or
// not, the positions, the edge-scroll rectangles and a placed dialog are worked out.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const std::string kFirst = NResolutionLayout::ResolutionSet(0).firstScreen;

struct SWorld {
    NTestSupport::CVelHarness harness;
    NTestSupport::CTempFolder folder{"layout_template_fuzz"};
    SWorld()
    {
        folder.Write("scripts/" + kFirst, "");
        NVelLib::g_pArchiveMgr->AddArchive(TM2_GAMEDATA_DIR);
        NVelLib::g_pArchiveMgr->AddArchive(folder.Path().c_str());  // searched first
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NResolutionLayout::SetLayoutWindowManager(&harness.Wm());
    }
};

SWorld& World()
{
    static SWorld* world = new SWorld;  // lives until the process ends
    return *world;
}

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("layout_template_fuzz");
    World();
    NTestSupport::WriteFuzzSeed(seeds, "demo.screen",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/scripts/" + kFirst));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SWorld& w = World();
    {
        std::ofstream out(w.folder.Path() / "scripts" / kFirst, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool loaded = true;
    try {
        NResolutionLayout::LoadResolutionLayout(0);
    } catch (const NOrvane::CException&) {
        loaded = false;
    }
    if (!loaded && (NResolutionLayout::LayoutScreen(0, 0) || NResolutionLayout::LayoutScreen(0, 1)))
        __builtin_trap();  // a layout that did not load whole left a screen behind
    for (const char* name : {"TMPL_Dialoge", "ML_MenuBoard", "TMPL_TooltipEx"}) {
        (void)NResolutionLayout::GetLayoutPos(name);
        (void)NResolutionLayout::GetLayoutRect(name);
    }
    NResolutionLayout::FillEdgeScrollRects();
    NVelLib::CDrawable dialog("Dlg", nullptr, 0);
    NResolutionLayout::PlaceDialogRoot(&dialog, false);
    NResolutionLayout::UnloadResolutionLayouts();
    w.harness.Frame();  // the destroyed screens are deleted
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    return 0;
}
