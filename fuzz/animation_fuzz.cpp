// SH_ANIM blocks loaded by name, as pictures and cursors load them: a block the reader takes
// is laid out at a few sizes, played through its frames and drawn through the recording
// renderer; a refused block leaves the animation empty.
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CAnimation.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {

// Feeds each input to the animation loader as fuzz.anim, beside a picture and a texture page that
// are written once at start-up together with the part mappings "c" and "t". An accepted block is
// stepped through, drawn at several sizes and copied, while a refused one must hold no frames. The
// resource manager and the part mapper live for the whole process, so mappings added at start-up
// serve every input.
NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("animation_fuzz", {"fuzz.anim", "ui.tex", "pages/ui.png"});
}

void WriteFile(const char* name, const std::string& bytes)
{
    std::ofstream out(Input().Folder() / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

NVelLib::CResManager g_res;
NVelLib::CPartMapper g_mapper;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("animation_fuzz");
    Input();
    WriteFile("pages/ui.png", NVelData::PngBytes(32, 32, 0xFF336699u));
    WriteFile("ui.tex", NVelData::TexturePageBytes("pages/ui.png", 0, {{0, 0, 10, 10, "c"}, {0, 16, 16, 16, "t"}}));
    g_mapper.AddMappingCompat("ui.tex", "c", 0);
    g_mapper.AddMappingCompat("ui.tex", "t", 1);
    using NVelData::SAnimationPart;
    const std::uint32_t s = NVelLib::CAnimation::FlagStretchH | NVelLib::CAnimation::FlagStretchV;
    const std::uint32_t t = NVelLib::CAnimation::FlagTileH | NVelLib::CAnimation::FlagTileV;
    // Nine parts in rows of three fill a 30 by 30 picture with 10-pixel cells: plain corners,
    // edges that stretch along their length and a tiled centre. The masks split the flags, bits
    // 0-1 for the first flag field and bits 2-3 for the second.
    const std::vector<SAnimationPart> nine = {{"c", 0, 0, 10, 10},
                                              {"t", 10, 0, 10, 10, s & 3u, 0},
                                              {"c", 20, 0, 10, 10},
                                              {"t", 0, 10, 10, 10, 0, s & 12u},
                                              {"t", 10, 10, 10, 10, t & 3u, t & 12u},
                                              {"t", 20, 10, 10, 10, 0, s & 12u},
                                              {"c", 0, 20, 10, 10},
                                              {"t", 10, 20, 10, 10, s & 3u, 0},
                                              {"c", 20, 20, 10, 10}};
    std::vector<SAnimationPart> centre(9);
    // Index 4 is the middle of the three-by-three order; the other eight parts keep their default
    // values.
    centre[4] = {"t", 0, 0, 16, 16, t & 3u, t & 12u};
    NTestSupport::WriteFuzzSeed(seeds, "nine", NVelData::AnimationBytes(30, 30, {nine}, {{100, 0}}));
    NTestSupport::WriteFuzzSeed(
        seeds, "frames",
        NVelData::AnimationBytes(16, 16, {centre, nine, centre}, {{50, 0}, {50, 1}, {50, 2, true}}, true));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input();
    NVelLib::g_pResMgr = &g_res;
    NVelLib::g_pPartMapper = &g_mapper;
    WriteFile("fuzz.anim", std::string(reinterpret_cast<const char*>(data), size));
    NVelLib::CAnimation a("fuzz", nullptr);
    bool loaded = false;
    // A missing texture leaves loaded false, so it must pass the same emptiness check as a refused
    // block.
    try {
        loaded = a.Load("fuzz.anim");
    } catch (const NVelLib::CPMExceptionTextureNotFound&) {
    }
    if (!loaded) {
        if (a.FrameCnt() != 0 || !a.Frames().empty())
            __builtin_trap();  // a refused block left frames behind
        return 0;
    }
    NVelLib::CRenderData rd(NVelLib::g_pRenderer2D, NVelLib::g_pRenderer3D, nullptr, 3, 4);
    NVelLib::CPoint at(1, 2);
    // With the 10-pixel borders of the "nine" seed, 100 by 60 leaves 80 by 40 for the centre, 40
    // by 20 leaves no height, and the last two are smaller than the borders themselves.
    const int sizes[][2] = {{100, 60}, {40, 20}, {0, 0}, {2048, 1}};
    // The bound is inclusive on purpose of reach: with three frames f runs 0 to 3, so GoTo also
    // gets the count itself. The cap of 8 limits the work for long animations.
    for (int f = 0; f <= a.FrameCnt() && f < 8; ++f) {
        a.GoTo(f);
        for (const auto& sz : sizes)
            try {
                a.DrawAt(&rd, sz[0], sz[1], at);
            } catch (const NVelLib::CTPExceptionTexIdxOOB&) {
            }
        a.OnFrameParam(static_cast<unsigned long>(f), (f & 1) != 0);
    }
    a.Ping();
    NVelLib::CAnimation copy("copy", nullptr);
    copy.Copy(a);
    copy.Stop();
    copy.DrawAt(&rd, at);
    // Drawing is recorded, so the log is emptied before the next input; refused blocks returned
    // earlier without drawing.
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    return 0;
}
