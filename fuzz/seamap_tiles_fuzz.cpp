// The tile list of a sea-map folder, as the engine's sea-map renderer reads it when the sea map
// is created: a list the renderer takes is drawn at a few scroll positions (its tiles read, the
// one tile present and the missing ones); a refused list draws nothing. Nothing may crash or
// hang, and huge sizes must not make the renderer reserve unbounded memory.
#include "Src/VelLibEngine.h"
#include "Support/CResManager.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include "Vantorra.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("seamap_tiles_fuzz",
                                           std::vector<std::string>{"map/tiles.txt", "map/tile_0_0.png"});
}

NVelLib::CResManager g_res;

NVantorra::ISeaMapRenderer* NewRenderer()
{
    const auto create =
        reinterpret_cast<VantorraCreateSeaMapRendererFn>(NVelLib::EngineExport("VantorraCreateSeaMapRenderer"));
    return create ? create() : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("seamap_tiles_fuzz");
    Input();
    std::ofstream(Input().Folder() / "map/tile_0_0.png", std::ios::binary | std::ios::trunc)
        << NVelData::PngBytes(64, 64, 0xFF1E4F7Au);
    NTestSupport::WriteFuzzSeed(seeds, "one_tile", "size 64 64 64\n");
    NTestSupport::WriteFuzzSeed(seeds, "cut_tiles", "size 600 300 256\n");
    NTestSupport::WriteFuzzSeed(seeds, "small_picture", "size 128 128 128\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input();
    NVelLib::g_pResMgr = &g_res;
    std::ofstream(Input().Folder() / "map/tiles.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    NVantorra::ISeaMapRenderer* r = NewRenderer();
    if (!r)
        return 0;
    if (r->Create("map", 320, 200, 100)) {
        r->Draw(5, 0, 0, 26);
        r->Draw(-100, -100, 0, 0);
        r->Draw(1 << 30, 1 << 30, 10, 10);
        r->Draw(40, 12, -5, -5);
    } else {
        r->Draw(5, 0, 0, 0);
    }
    r->Release();
    return 0;
}
