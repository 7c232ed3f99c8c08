// Samples decoded through SDL2_mixer (the audible output of the media plug-in, KPXAudio) on
// arbitrary bytes, on SDL's dummy audio driver: a sample is decoded or refused, and one that
// decodes plays, halts and is freed. Seeded with WAV files of the formats the demo data uses.
#include "support/FuzzSeeds.h"

#include "KPXAudioOutput.h"
#include "Win32System.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct SOutput {
    decltype(&KPXAudioOpen) open = nullptr;
    decltype(&KPXAudioLoad) load = nullptr;
    decltype(&KPXAudioFree) free = nullptr;
    decltype(&KPXAudioPlay) play = nullptr;
    decltype(&KPXAudioHalt) halt = nullptr;
    bool ready = false;

    SOutput()
    {
        setenv("TM2_AUDIO", "sdl", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HMODULE module = LoadLibraryA("KPXAudio.dll");
        if (!module)
            return;
        open = reinterpret_cast<decltype(open)>(GetProcAddress(module, "KPXAudioOpen"));
        load = reinterpret_cast<decltype(load)>(GetProcAddress(module, "KPXAudioLoad"));
        free = reinterpret_cast<decltype(free)>(GetProcAddress(module, "KPXAudioFree"));
        play = reinterpret_cast<decltype(play)>(GetProcAddress(module, "KPXAudioPlay"));
        halt = reinterpret_cast<decltype(halt)>(GetProcAddress(module, "KPXAudioHalt"));
        ready = open && load && free && play && halt && open();
    }
};

SOutput& Output()
{
    static SOutput* output = new SOutput;  // the device stays open until the end
    return *output;
}

void Put16(std::string& s, unsigned v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A PCM WAV file of the given rate, channels and sample bits with a short tone.
std::string Wave(std::uint32_t rate, unsigned channels, unsigned bits, unsigned samples)
{
    std::string pcm;
    for (unsigned i = 0; i < samples * channels; ++i) {
        const int v = (i / channels) % 20 < 10 ? 12000 : -12000;
        if (bits == 8)
            pcm.push_back(static_cast<char>(128 + v / 256));
        else
            Put16(pcm, static_cast<unsigned>(v) & 0xFFFF);
    }
    std::string w = "RIFF";
    Put32(w, static_cast<std::uint32_t>(36 + pcm.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, channels);
    Put32(w, rate);
    Put32(w, rate * channels * bits / 8);
    Put16(w, channels * bits / 8);
    Put16(w, bits);
    w += "data";
    Put32(w, static_cast<std::uint32_t>(pcm.size()));
    return w + pcm;
}

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("mixer_sample_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "mono22k16.wav", Wave(22050, 1, 16, 400));
    NTestSupport::WriteFuzzSeed(seeds, "stereo44k16.wav", Wave(44100, 2, 16, 300));
    NTestSupport::WriteFuzzSeed(seeds, "mono11k8.wav", Wave(11025, 1, 8, 200));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    Output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SOutput& out = Output();
    if (!out.ready || size > 65536)
        return 0;
    const std::uintptr_t chunk = out.load(reinterpret_cast<const char*>(data), size);
    if (!chunk)
        return 0;
    const int channel = out.play(chunk, static_cast<int>(size % 300) - 20, static_cast<int>(size % 600) - 300);
    out.halt(channel);
    out.free(chunk);
    return 0;
}
