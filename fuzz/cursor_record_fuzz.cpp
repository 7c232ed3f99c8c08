// Cursor files (SH_CURSR records) as the resource manager loads them: a cursor taken has its hot
// spot within a picture's reach, so drawing it (which negates the hot spot) never overflows.
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Support/CCursor.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Loads each input as the cursor record fuzz.cur, next to an arrow animation, texture page and
// picture that are written once at start-up and stay unchanged. The hot spot is range-checked
// after every load attempt, and a cursor that loaded is then drawn in both ways. The resource
// manager and part mapper are shared by all inputs and are set as the library's globals before
// each load.
NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("cursor_record_fuzz",
                                           {"fuzz.cur", "arrow.anim", "arrow.tex", "pages/arrow.png"});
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
    const auto seeds = NTestSupport::FuzzSeedFolder("cursor_record_fuzz");
    WriteFile("pages/arrow.png", NVelData::PngBytes(16, 16, 0xFFFFFFFFu));
    WriteFile("arrow.tex", NVelData::TexturePageBytes("pages/arrow.png", 0, {{0, 0, 12, 12, "arrow"}}));
    // Only the first of the nine part slots is filled, with the 12 by 12 arrow; the rest keep
    // their default values.
    std::vector<NVelData::SAnimationPart> parts(9);
    parts[0] = {"arrow", 0, 0, 12, 12};
    WriteFile("arrow.anim", NVelData::AnimationBytes(12, 12, {parts}, {{100, 0}}));
    g_mapper.AddMappingCompat("arrow.tex", "arrow", 0);
    // The second seed has a far hot spot with opposite signs on its axes, so mutation starts near
    // large positive and negative values as well as at the ordinary 5, 3.
    for (const auto& [label, hot] :
         {std::pair{"arrow", NVelLib::CPoint(5, 3)}, std::pair{"limits", NVelLib::CPoint(4096, -4096)}}) {
        NVelLib::CCursor writer;
        writer.AnimationName("arrow.anim");
        writer.HotSpot(hot);
        const auto path = seeds / (std::string(label) + ".cur");
        // Seeds come from the cursor class's own SaveRes, so they follow the record format as the
        // library writes it.
        writer.SaveRes(path.c_str());
    }
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFile("fuzz.cur", std::string(reinterpret_cast<const char*>(data), size));  // the animation stays
    NVelLib::g_pResMgr = &g_res;
    NVelLib::g_pPartMapper = &g_mapper;
    NVelLib::CCursor cursor;
    bool loaded = false;
    // A file cut short throws and leaves loaded false, but the cursor object lives on and is still
    // checked below.
    try {
        loaded = cursor.LoadRes("fuzz.cur", nullptr);
    } catch (const NVelLib::CVFBaseException&) {  // a file cut short
    }
    const int max = NVelLib::CCursor::MaxHotSpot;
    const NVelLib::CPoint hot = cursor.HotSpot();
    // The check comes before the test of loaded, so a failed load must not leave an out-of-range
    // hot spot behind either.
    if (hot.x < -max || hot.x > max || hot.y < -max || hot.y > max)
        __builtin_trap();
    if (loaded) {
        NVelLib::CRenderData rd(NVelLib::g_pRenderer2D, NVelLib::g_pRenderer3D, nullptr, 100, 100);
        cursor.Draw(&rd);
        cursor.DrawAbs(&rd);
    }
    // The log is emptied on this shared way out, whether or not the cursor loaded, so recorded
    // calls do not pile up over a long run.
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    return 0;
}
