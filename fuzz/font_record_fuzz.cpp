// Font files (SH_FONT records) as the resource manager loads them: every input is a font that
// was made or a damaged one of type -1 that measures nothing; a made font's sizes stay within a
// picture's reach, so nothing derived from them overflows.
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Support/CFont.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("font_record_fuzz", std::vector<std::string>{"fuzz.fnt", "fonts/cells.png"});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("font_record_fuzz");
    const auto folder = Input().Folder();
    {
        std::ofstream png(folder / "fonts/cells.png", std::ios::binary | std::ios::trunc);
        png << NVelData::PngBytes(32, 32, 0xFFFFFFFFu);
    }
    NVelLib::CFont::CreateTruetype("fonts/sans.ttf", "sans16", 0, 16, (folder / "seed.fnt").c_str());
    NTestSupport::WriteFuzzSeed(seeds, "truetype16", NTestSupport::ReadFileBytes(folder / "seed.fnt"));
    {
        // A bitmap font over the cells picture, field by field.
        NVelLib::CVelFile f;
        if (f.Open((folder / "seed.fnt").c_str(), NVelLib::CVersionedFile::FileModeWrite))
            f << NVelLib::CFont::RecordSize << std::string("fonts/cells.png") << std::string("cells")
              << std::uint32_t(0) << std::int32_t(0) << std::int32_t(4096) << std::int16_t(0) << std::int32_t(-4096)
              << std::int32_t(4096);
    }
    const std::string bitmap = NTestSupport::ReadFileBytes(folder / "seed.fnt");
    NTestSupport::WriteFuzzSeed(seeds, "bitmap_limits", bitmap);
    // One font file for each fault a font is refused with: the file breaks off, a size beyond a
    // picture's reach, no kind of font, a face that cannot be made (junk where the face is).
    NTestSupport::WriteFuzzSeed(seeds, "fault_breaks_off", bitmap.substr(0, bitmap.size() - 2));
    const auto record = [&](std::uint32_t type, std::int32_t size, const char* source) {
        NVelLib::CVelFile f;
        if (f.Open((folder / "seed.fnt").c_str(), NVelLib::CVersionedFile::FileModeWrite))
            f << NVelLib::CFont::RecordSize << std::string(source) << std::string("cells") << type << std::int32_t(0)
              << size << std::int16_t(0) << std::int32_t(0) << std::int32_t(0);
        return NTestSupport::ReadFileBytes(folder / "seed.fnt");
    };
    NTestSupport::WriteFuzzSeed(seeds, "fault_size_out_of_reach", record(0, 4097, "fonts/cells.png"));
    NTestSupport::WriteFuzzSeed(seeds, "fault_no_kind", record(2, 16, "fonts/cells.png"));
    {
        std::ofstream junk(folder / "fonts/junk.ttf", std::ios::binary | std::ios::trunc);
        junk << "\x8f\x01 not a face";
    }
    NTestSupport::WriteFuzzSeed(seeds, "fault_face_not_made", record(1, 16, "fonts/junk.ttf"));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The font file only: the picture its bitmap fonts name stays.
        std::ofstream out(Input().Folder() / "fuzz.fnt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NVelLib::CFont font;
    if (!font.LoadRes("fuzz.fnt", nullptr))
        return 0;
    const int max = NVelLib::CFont::MaxPixels;
    if (font.GetBaselineHeight() < -max || font.GetBaselineHeight() > max || font.Descent() < -max ||
        font.Descent() > max)
        __builtin_trap();
    if (font.Type() == NVelLib::FNT_TYPE_INVALID &&
        (font.CharHeight() != 0 || font.GetStrLen(NVelLib::g_pRenderer2D, "ab") != 0))
        __builtin_trap();  // a damaged font measures nothing
    NVelLib::CRect r;
    font.GetStrSize(NVelLib::g_pRenderer2D, u"Lubeck", r);
    (void)(r.bottom - r.top);
    font.GetStrHeight(NVelLib::g_pRenderer2D, "Lubeck");
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    return 0;
}
