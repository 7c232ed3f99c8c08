// Sound-effect files (SH_SND records) as the resource manager loads them, through the media
// plug-in's sound interface: whatever volume, pan and play value a file names, loading, playing
// and stopping the effect neither fails nor leaves a sample behind after the effect ends.
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "Support/CSoundEffect.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct SWorld {
    NTestSupport::CVelHarness harness;
    NTestSupport::CTempFolder folder{"sound_record_fuzz"};
    SWorld()
    {
        folder.Write("sfx/click.wav", "RIFF");
        folder.Write("fuzz.snd", "");
        NVelLib::g_pArchiveMgr->AddArchive(folder.Path().c_str());
    }
};

SWorld& World()
{
    static SWorld* world = new SWorld;  // lives until the process ends
    return *world;
}

void PutI32(std::string& s, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The record behind the data-file header, as the library's writer puts it.
std::string SoundFile(const std::string& sample, int volume, int pan, int parameter)
{
    std::string r(NVelLib::CSoundEffect::RecordSize, '\0');
    std::memcpy(&r[0], "SH_SND", 6);
    PutI32(r, 8, NVelLib::CSoundEffect::RecordSize);
    std::memcpy(&r[12], sample.data(), sample.size());
    PutI32(r, 308, volume);
    PutI32(r, 312, pan);
    PutI32(r, 316, parameter);
    const auto path = World().folder.Path() / "seed.snd";
    {
        NVelLib::CVelFile f;
        if (f.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite))
            f.Write(r.data(), r.size());
    }
    return NTestSupport::ReadFileBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("sound_record_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "click", SoundFile("sfx/click.wav", 80, -20, 3));
    NTestSupport::WriteFuzzSeed(seeds, "extremes", SoundFile("sfx/click.wav", INT32_MIN, INT32_MAX, -1));
    NTestSupport::WriteFuzzSeed(seeds, "silent", SoundFile("sfx/none.wav", 100, 0, 0));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SWorld& w = World();
    {
        std::ofstream out(w.folder.Path() / "fuzz.snd", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        NVelLib::CSoundEffect effect;
        if (!effect.LoadRes("fuzz.snd", nullptr))
            return 0;
        effect.Play();
        (void)effect.IsPlaying();
        effect.SampleVolume(effect.SampleVolume());
        effect.SamplePan(effect.SamplePan());
        effect.Stop();
        effect.Unload();
    }
    if (NVelLib::g_pKPXSound)
        NVelLib::g_pKPXSound->ClearCallLog();
    return 0;
}
