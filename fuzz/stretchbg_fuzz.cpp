// The stretched background's screen-file record after the drawable's own: a damaged size, names
// without their zero, indexes outside the page or negative, a file that breaks off. Loading
// either refuses or lays the pieces out; nothing is read past the record.
#include "Frontend2D/Drawables/CStretchBg.h"
#include "FuzzOverlay.h"

#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include "Src/CVelFile.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A valid record over a drawable header: every piece of the page, its index its number.
std::vector<std::uint8_t> Base(const std::string& folder)
{
    const std::string path = folder + "/base.bin";
    {
        NVelLib::CVelFile f;
        f.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite);
        NVelData::WriteDrawableHeader(f, 0, 0, 100, 60);
        std::vector<std::uint8_t> record(CStretchBg::RecordSize, 0);
        const std::uint32_t recordSize = CStretchBg::RecordSize;
        std::memcpy(record.data(), &recordSize, 4);
        for (int p = 0; p < 9; ++p) {
            std::memcpy(record.data() + 4 + p * 256, "pages/nine.tex", 14);
            std::memcpy(record.data() + 2308 + p * 4, &p, 4);
        }
        f.Write(record.data(), static_cast<unsigned long>(record.size()));
        f.Close();
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NTestSupport::CFuzzArchive& archive = NTestSupport::CFuzzArchive::Get(
        "stretchbg", std::vector<std::string>{"input.bin", "pages/nine.png", "pages/nine.tex"});
    static const bool pages = [&] {
        std::ofstream(archive.Folder() / "pages/nine.png", std::ios::binary) << NVelData::PngBytes(30, 30, 0xFF806040u);
        std::ofstream(archive.Folder() / "pages/nine.tex", std::ios::binary)
            << NVelData::TexturePageBytes("pages/nine.png", 0,
                                          {{0, 0, 8, 6, "tl"},
                                           {8, 0, 4, 6, "t"},
                                           {12, 0, 10, 7, "tr"},
                                           {0, 6, 8, 4, "l"},
                                           {8, 6, 4, 4, "m"},
                                           {12, 6, 10, 4, "r"},
                                           {0, 10, 9, 5, "bl"},
                                           {8, 10, 4, 5, "b"},
                                           {12, 10, 11, 6, "br"}});
        return true;
    }();
    (void)pages;
    static const std::vector<std::uint8_t> base = Base(archive.Folder().string());
    const std::vector<std::uint8_t> bytes = FuzzOverlay(base, data, size, "SB", 2);
    const std::string path = (archive.Folder() / "input.bin").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    NVelLib::CVelFile f;
    if (!f.Open(path.c_str(), NVelLib::CVersionedFile::FileModeRead))
        return 0;
    try {
        std::unique_ptr<NVelLib::CDrawable> d(CStretchBg::CreateDrawable("Bg", nullptr, f));
        if (auto* bg = dynamic_cast<CStretchBg*>(d.get()))
            for (int p = 0; p < CStretchBg::PIECES; ++p)
                if (bg->PartIndex(p) >= 9)
                    __builtin_trap();
    } catch (const NOrvane::CException&) {
        // Refused: a broken file, a page that is not there or an index outside it.
    }
    f.Close();
    return 0;
}
