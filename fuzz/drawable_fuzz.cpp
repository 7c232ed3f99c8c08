// The 2D library's readers of drawable data on arbitrary bytes: a drawable's properties record
// (SH_DWB with its sound entries, in every file version) and a time scale's memory blob, as
// the animation records embed it. A refused input leaves the objects as they were.
#include "Src/CDrawable.h"
#include "Src/CTimeScale.h"
#include "Src/CVelFile.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("drawable_fuzz", "fuzz.dat");
}

// The first byte chooses the reader; the rest is its input.
std::string Tagged(char reader, const std::string& bytes)
{
    return std::string(1, reader) + bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("drawable_fuzz");
    Input();
    {
        NVelLib::CDrawable d("Seed", nullptr, NVelLib::CDrawable::ID_NONE);
        d.SetPos(10, 20);
        d.SetSize(64, 32);
        const std::string path = (Input().Folder() / "seed.dat").string();
        NVelLib::CVelFile out;
        if (out.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite)) {
            d.SaveProperties(out);
            out.Close();
            std::ifstream in(path, std::ios::binary);
            NTestSupport::WriteFuzzSeed(seeds, "properties_v14",
                                        Tagged('d', std::string(std::istreambuf_iterator<char>(in), {})));
        }
    }
    {
        NVelLib::CTimeScale ts;
        NVelLib::tagTimeEntry* first = ts.AddEntry(100, 0, nullptr);
        ts.InsertEntry(150, 40, 1, nullptr);
        ts.AddEntry(60, 2, first);
        void* data = nullptr;
        int size = 0;
        ts.SaveToMem(&data, &size);
        std::unique_ptr<std::uint8_t[]> block(static_cast<std::uint8_t*>(data));
        NTestSupport::WriteFuzzSeed(
            seeds, "timescale_three",
            Tagged('t', std::string(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(size))));
    }
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 't') {
        NVelLib::CTimeScale ts;
        ts.AddEntry(5, 5, nullptr);
        const void* end = ts.LoadFromMem(data + 1, size - 1);
        if (!end) {
            if (ts.Duration() != 5)
                __builtin_trap();  // a refused blob changed the time line
            return 0;
        }
        if (static_cast<const std::uint8_t*>(end) > data + size)
            __builtin_trap();
        void* again = nullptr;
        int againSize = 0;
        ts.SaveToMem(&again, &againSize);
        delete[] static_cast<std::uint8_t*>(again);
        ts.Start();
        ts.Forward(3);
        ts.Rewind(5);
        return 0;
    }
    Input().Put(data + 1, size - 1);
    NVelLib::CVelFile f;
    if (!f.Open("fuzz.dat", NVelLib::CVersionedFile::FileModeRead))
        return 0;
    try {
        std::unique_ptr<NVelLib::CDrawable> d(NVelLib::CDrawable::CreateDrawable("Fuzz", nullptr, f));
    } catch (const NVelLib::CVFBaseException&) {
    }
    return 0;
}
