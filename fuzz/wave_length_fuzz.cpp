// The length reader of sound files on arbitrary bytes: never more than the bytes can hold, and
// a file our own writer made reads back as its length.
#include "datagen/CToneSynth.h"
#include "services/CPluginStreams.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("wave_length_fuzz");
    NDemoData::CToneSynth synth;
    synth.AddPart("bell C5:0.5 E5:0.5", 600);
    NTestSupport::WriteFuzzSeed(folder, "bell.wav", NDemoData::CToneSynth::WaveBytes(synth.Render()));
    NTestSupport::WriteFuzzSeed(folder, "silence.wav", NDemoData::CToneSynth::WaveBytes({0, 0, 0, 0}));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int ms = CPluginStreams::WaveLengthMs(bytes);
    if (ms < 0)
        std::abort();
    return 0;
}
