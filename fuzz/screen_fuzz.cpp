// Whole screen files through the drawable factory, as the game loads them by name: the root's
// factory record, the screen, its children and their children. A bad file gives null or the
// factory's CDFExceptionLoadFailed, and builds nothing under the parent.
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/FuzzArchive.h"
#include "support/WidgetChunks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("screen_fuzz", "fuzz_800x600.screen");
}

NVelLib::CDrawableFactory& Factory()
{
    static NVelLib::CDrawableFactory factory;
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("screen_fuzz");
    Input();
    NVelLib::g_pDrawableFab = &Factory();
    const char* manifests[][2] = {
        {"nested", "CScreen S 0 0 800 600\n  CDrawable A 0 0 10 10\n  CScreen B 5 5 50 50 disabled\n"
                   "    CDrawable C 1 2 3 4 hidden\n"},
        {"empty", "CScreen E 0 0 1 1\n"},
        {"single", "CDrawable D 1 1 2 2\n"},
    };
    for (const auto& m : manifests)
        NTestSupport::WriteFuzzSeed(seeds, m[0], NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(m[1], m[0])));
    // Screens of the list widgets (list box, combo box, pull-down button) in an old and the
    // current file form.
    for (std::uint32_t version : {8u, 14u})
        NTestSupport::WriteFuzzSeed(
            seeds, ("lists_v" + std::to_string(version)).c_str(),
            NTestSupport::ChunkFileBytes(version, [](NVelLib::CVelFile& f) {
                NTestSupport::WriteScreenChunk(
                    f, "Lists",
                    {[](NVelLib::CVelFile& o) { NTestSupport::WriteListBoxChunk(o, "L", NTestSupport::SeedList()); },
                     [](NVelLib::CVelFile& o) {
                         NTestSupport::WriteChunk(o, "CComboBox", "C", [](NVelLib::CVelFile& b) {
                             NTestSupport::WriteComboBody(b, "C", "-none-", NTestSupport::SeedList());
                         });
                     },
                     [](NVelLib::CVelFile& o) {
                         NTestSupport::WriteChunk(o, "CButtonPullDown", "P", [](NVelLib::CVelFile& b) {
                             NTestSupport::WritePullDownBody(b, "P", 1, NTestSupport::SeedList());
                         });
                     }});
            }));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NVelLib::g_pDrawableFab = &Factory();
    Input().Put(data, size);
    NVelLib::CDrawable parent("Parent", nullptr, NVelLib::CDrawable::ID_NONE);
    bool failed = false;
    try {
        std::unique_ptr<NVelLib::CDrawable> root(
            Factory().CreateType(&parent, "fuzz_800x600.screen", nullptr, nullptr));
        if (root) {
            root.reset();
            return 0;
        }
        failed = true;
    } catch (const NVelLib::CDFExceptionLoadFailed&) {
        failed = true;
    }
    if (failed && !parent.Children().empty())
        __builtin_trap();  // a refused file left drawables behind
    return 0;
}
