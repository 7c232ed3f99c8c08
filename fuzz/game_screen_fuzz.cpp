// A screen file holding the game's own drawables (types 99-134: icon buttons, scroll objects,
// tool tips, the sea charts, the small map, flags, pictures, the harbour scene, ...) on arbitrary
// bytes, loaded through the library's factory as a screen of the game is: it loads or is refused,
// and whatever it made goes with its root.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawable.h"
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
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kScreen = "scripts/FUZZ_800x600.screen";

struct SWorld {
    NTestSupport::CVelHarness harness;
    NTestSupport::CTempFolder folder{"game_screen_fuzz"};
    SWorld()
    {
        folder.Write(kScreen, "");
        NVelLib::g_pArchiveMgr->AddArchive(TM2_GAMEDATA_DIR);
        NVelLib::g_pArchiveMgr->AddArchive(folder.Path().c_str());  // searched first
        NGameDrawableTypes::RegisterMainGameTypes(*NVelLib::g_pDrawableFab);
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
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
    return 300;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("game_screen_fuzz");
    World();
    // The demo data's screens of a fair size: together they hold every game drawable type.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TM2_GAMEDATA_DIR) + "/scripts", ec)) {
        if (entry.path().extension() == ".screen" && entry.file_size(ec) <= 48 * 1024)
            NTestSupport::WriteFuzzSeed(seeds, entry.path().filename().string(),
                                        NTestSupport::ReadFileBytes(entry.path()));
    }
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SWorld& w = World();
    {
        std::ofstream out(w.folder.Path() / kScreen, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NVelLib::CDrawable* root = nullptr;
    try {
        root = NVelLib::g_pDrawableFab->CreateType(nullptr, kScreen, nullptr, nullptr);
    } catch (const NOrvane::CException&) {
        root = nullptr;
    }
    if (root != nullptr) {
        root->Show(true);
        w.harness.Frame();  // drawn once
        root->Destroy();
    }
    w.harness.Frame();  // the destroyed drawables are deleted
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    return 0;
}
