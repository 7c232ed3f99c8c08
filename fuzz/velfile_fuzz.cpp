// The library data file readers on arbitrary bytes: the header check, every value type, texts
// into fields and string objects, part maps and texture pages must refuse bad bytes with their
// own exceptions only.
#include "Src/CVelFile.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "Support/CTexturePage.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One archive serves the whole run. Put sets the content of its single entry, and the readers then
// open that entry by the name fuzz.dat.
NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("velfile_fuzz", "fuzz.dat");
}

// A seed written by our own writer.
template <typename F>
void Seed(const std::filesystem::path& folder, const char* name, F&& body)
{
    // If the file can't be created the seed is left out and the run goes on without it. Closing
    // comes after the body, once all values are written.
    NVelLib::CVelFile f;
    if (!f.Open((folder / name).c_str(), NVelLib::CVersionedFile::FileModeWrite))
        return;
    body(f);
    f.Close();
}

// Stops after 64 rounds however long the input is. Exceptions from the file pass through to the
// caller, which decides which of them count as a refusal.
void ReadAll(NVelLib::CVelFile& f)
{
    // The pattern of values the library's readers use: scalars, texts, fields.
    for (int round = 0; round < 64; ++round) {
        std::int32_t i = 0;
        std::int16_t s = 0;
        unsigned char c = 0;
        bool b = false;
        std::string text;
        // Holds 15 characters and the closing zero, so an input can name a text that is longer
        // than the field.
        char field[16];
        NVelLib::CRect r;
        f >> i >> text >> s >> c >> b >> field >> r;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("velfile_fuzz");
    Seed(seeds, "values.dat", [](NVelLib::CVelFile& f) {
        // The types must come in the order in which ReadAll takes them, or the seed would drift
        // apart after the first mismatch. Three rounds are written, so the fourth round of reading
        // meets the end of the file.
        for (int i = 0; i < 3; ++i)
            f << std::int32_t(i) << "a text" << std::int16_t(-1) << static_cast<unsigned char>(7) << true << "field"
              << NVelLib::CRect(1, 2, 3, 4);
    });
    // An empty body leaves just what opening and closing write, which tests a file that has no
    // values.
    Seed(seeds, "empty.dat", [](NVelLib::CVelFile&) {});
    {
        NVelLib::CPartMapper map;
        map.AddMappingCompat("pages\\ui.tex", "button", 0);
        map.AddMappingCompat("pages\\ui.tex", "frame", 2);
        map.SaveMap((seeds / "Partmap.007").string());
    }
    NTestSupport::WriteFuzzSeed(seeds, "page.tex",
                                NVelData::TexturePageBytes("ui.png", 1, {{0, 0, 8, 8, "a"}, {8, 0, 8, 8, "b"}}));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    Input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    {
        // The inner block closes this file before the map and page loaders open the same entry. An
        // input that Open refuses ends here, so those loaders see only inputs that got past it.
        NVelLib::CVelFile f;
        if (!f.Open("fuzz.dat", NVelLib::CVersionedFile::FileModeRead))
            return 0;
        try {
            ReadAll(f);
        } catch (const NVelLib::CVFBaseException&) {
        }
    }
    // A map has a second proper way to refuse: two names with the same hash. Any other exception
    // leaves the function and counts as a finding.
    try {
        NVelLib::CPartMapper map;
        map.LoadMap("fuzz.dat");
    } catch (const NVelLib::CVFBaseException&) {
    } catch (const NVelLib::CPMExceptionHashCollision&) {
    }
    NVelLib::CTexturePage page;
    if (page.LoadRes("fuzz.dat", nullptr)) {
        NVelLib::CRect r;
        // The part count comes from the input, so the cap of 64 keeps a huge count from stalling
        // the run.
        for (int i = 0; i < page.PartCount() && i < 64; ++i) {
            page.GetPart(i, r);
            page.PartFileName(i);
        }
    }
    return 0;
}
