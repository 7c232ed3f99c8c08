#include "KPX.h"
#include "OrvaneArchive.h"
#include "Win32Compat.h"
#include "Win32System.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace fs = std::filesystem;

TEST(KPXPlayer, RecordsSampleCallsHeadless)
{
    HMODULE module = LoadLibraryA("KPX.dll");
    ASSERT_NE(module, nullptr);
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(module, "InitKPXPlayer"));
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(module, "ExitKPXPlayer"));
    const auto enable = reinterpret_cast<EnableKPXFn>(GetProcAddress(module, "EnableKPX"));
    ASSERT_TRUE(init && exitFn && enable);

    const fs::path root = fs::temp_directory_path() / ("tm2kpx-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    std::ofstream(root / "Sounds/Click.wav") << "RIFF";
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(c, root.c_str()), 1);

    void* first = reinterpret_cast<void*>(1);
    NKPX::ISound* sound = nullptr;
    void* third = reinterpret_cast<void*>(1);
    ASSERT_TRUE(init(&first, &sound, &third));
    ASSERT_NE(sound, nullptr);
    sound->SetContainer(c);
    EXPECT_EQ(sound->CreateSample("sounds\\missing.wav", "vel_soundeffect_class"), 0u);
    const NKPX::SampleHandle s = sound->CreateSample("sounds\\click.WAV", "vel_soundeffect_class");
    ASSERT_NE(s, 0u);
    sound->SetVolume(s, 300);
    sound->SetPan(s, -20);
    EXPECT_EQ(sound->GetVolume(s), 255);
    EXPECT_TRUE(sound->Play(s));
    EXPECT_TRUE(sound->IsPlaying(s));
    enable(false);
    EXPECT_FALSE(sound->Play(s));
    const auto log = sound->CallLog();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[4], "Play 1 sounds\\click.WAV volume=255 pan=-20 parameter=0");
    EXPECT_TRUE(exitFn(&first, &sound, &third));
    EXPECT_EQ(sound, nullptr);
    FreeLibrary(module);
    arc_ReleaseContainer(c);
    fs::remove_all(root);
}

namespace {

// A WAV file of half a second of a 16-bit stereo square wave at 22050 Hz.
std::string SquareWave()
{
    const std::uint32_t frames = 11025;
    const std::uint32_t dataBytes = frames * 4;
    std::string w;
    auto u32 = [&w](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&w](std::uint16_t v) {
        w.push_back(static_cast<char>(v & 0xFF));
        w.push_back(static_cast<char>(v >> 8));
    };
    w += "RIFF";
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(22050);
    u32(22050 * 4);
    u16(4);
    u16(16);
    w += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint16_t v = (i / 50) % 2 ? 0x2000 : 0xE000;
        u16(v);
        u16(v);
    }
    return w;
}

}  // namespace

TEST(KPXPlayer, SamplesSoundThroughSdlMixerWhenAudioIsWanted)
{
    setenv("TM2_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HMODULE module = LoadLibraryA("KPX.dll");
    ASSERT_NE(module, nullptr);
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(module, "InitKPXPlayer"));
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(module, "ExitKPXPlayer"));
    using AudibleFn = bool (*)(NKPX::SampleHandle);
    const auto audible = reinterpret_cast<AudibleFn>(GetProcAddress(module, "KPXSampleAudible"));
    ASSERT_TRUE(init && exitFn && audible);

    const fs::path root = fs::temp_directory_path() / ("tm2kpx_sdl-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    std::ofstream(root / "Sounds/Bell.wav", std::ios::binary) << SquareWave();
    std::ofstream(root / "Sounds/Broken.wav", std::ios::binary) << "RIFF....WAVE";
    // A sound file longer than a sample may be (256 MB) is not read: it sounds as nothing.
    std::ofstream(root / "Sounds/Huge.wav", std::ios::binary) << SquareWave();
    fs::resize_file(root / "Sounds/Huge.wav", (256u << 20) + 1);
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(c, root.c_str()), 1);
    void* first = nullptr;
    NKPX::ISound* sound = nullptr;
    void* third = nullptr;
    ASSERT_TRUE(init(&first, &sound, &third));
    sound->SetContainer(c);
    const NKPX::SampleHandle bell = sound->CreateSample("sounds/bell.wav", "vel_soundeffect_class");
    const NKPX::SampleHandle broken = sound->CreateSample("sounds/broken.wav", "vel_soundeffect_class");
    ASSERT_NE(bell, 0u);
    sound->SetVolume(bell, 80);
    sound->SetPan(bell, -20);
    EXPECT_TRUE(sound->Play(bell));
    EXPECT_TRUE(audible(bell));
    EXPECT_TRUE(sound->Play(broken));  // recorded, but nothing to hear
    EXPECT_FALSE(audible(broken));
    const NKPX::SampleHandle huge = sound->CreateSample("sounds/huge.wav", "vel_soundeffect_class");
    ASSERT_NE(huge, 0u);
    EXPECT_TRUE(sound->Play(huge));
    EXPECT_FALSE(audible(huge));
    sound->Stop(bell);
    EXPECT_FALSE(audible(bell));
    sound->Play(bell);
    sound->ReleaseSample(bell);  // freed while it sounds
    EXPECT_TRUE(exitFn(&first, &sound, &third));
    FreeLibrary(module);
    arc_ReleaseContainer(c);
    fs::remove_all(root);
    unsetenv("TM2_AUDIO");
    unsetenv("SDL_AUDIODRIVER");
}

// A stream starts silent and fades in while it plays: the mixer follows the sample's volume, its
// class volume and its pan while it sounds, not only when it starts.
TEST(KPXPlayer, APlayingSampleFollowsItsVolumeAndItsClassVolume)
{
    setenv("TM2_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HMODULE module = LoadLibraryA("KPX.dll");
    ASSERT_NE(module, nullptr);
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(module, "InitKPXPlayer"));
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(module, "ExitKPXPlayer"));
    using HeardFn = int (*)(NKPX::SampleHandle);
    const auto heard = reinterpret_cast<HeardFn>(GetProcAddress(module, "KPXSampleHeardVolume"));
    using StatusFn = void (*)(char*, std::size_t);
    const auto status = reinterpret_cast<StatusFn>(GetProcAddress(module, "KPXAudioStatus"));
    ASSERT_TRUE(init && exitFn && heard && status);

    const fs::path root = fs::temp_directory_path() / ("tm2kpx_fade-" + std::to_string(::getpid()));
    fs::create_directories(root / "Music");
    std::ofstream(root / "Music/Tune.wav", std::ios::binary) << SquareWave();
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(c, root.c_str()), 1);
    void* first = nullptr;
    NKPX::ISound* sound = nullptr;
    void* third = nullptr;
    ASSERT_TRUE(init(&first, &sound, &third));
    sound->SetContainer(c);
    const NKPX::SampleHandle tune = sound->CreateSample("music/tune.wav", "TM2_Musik");
    ASSERT_NE(tune, 0u);
    char text[256] = {};
    status(text, sizeof text);
    EXPECT_NE(std::string(text).find("driver 'dummy'"), std::string::npos) << text;
    sound->SetVolume(tune, 0);
    ASSERT_TRUE(sound->Play(tune));
    EXPECT_EQ(heard(tune), 0);
    // Volume, then class volume, each at its ends and between (0-255 onto the mixer's 0-128).
    const struct {
        int volume, classVolume, mixer;
    } steps[] = {{255, 255, 128}, {128, 255, 64}, {255, 0, 0}, {255, 128, 64}, {0, 255, 0}};
    for (const auto& step : steps) {
        sound->SetClassVolume("TM2_Musik", step.classVolume);
        sound->SetVolume(tune, step.volume);
        EXPECT_EQ(heard(tune), step.mixer) << step.volume << " x " << step.classVolume;
    }
    // Another class's volume leaves it alone.
    sound->SetVolume(tune, 255);
    sound->SetClassVolume("TM2_Musik", 255);
    sound->SetClassVolume("TM2_SoundEffekte", 0);
    EXPECT_EQ(heard(tune), 128);
    sound->Stop(tune);
    EXPECT_EQ(heard(tune), -1);
    sound->ReleaseSample(tune);
    EXPECT_TRUE(exitFn(&first, &sound, &third));
    FreeLibrary(module);
    arc_ReleaseContainer(c);
    fs::remove_all(root);
    unsetenv("TM2_AUDIO");
    unsetenv("SDL_AUDIODRIVER");
}

TEST(KPXPlayer, ASampleEndsByItselfAndThePlayerOpensOnlyItsDriver)
{
    HMODULE module = LoadLibraryA("KPX.dll");
    ASSERT_NE(module, nullptr);
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(module, "InitKPXPlayer"));
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(module, "ExitKPXPlayer"));
    ASSERT_TRUE(init && exitFn);
    const fs::path root = fs::temp_directory_path() / ("tm2kpx_end-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    std::ofstream(root / "Sounds/Bell.wav", std::ios::binary) << SquareWave();  // 500 ms
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    ASSERT_EQ(arc_AppendArchive(c, root.c_str()), 1);

    // Two users: the music and effects slots of one start, and a second start.
    void* music = nullptr;
    NKPX::ISound* effects = nullptr;
    void* player = nullptr;
    ASSERT_TRUE(init(&music, &effects, &player));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(player, nullptr);
    void* first2 = nullptr;
    NKPX::ISound* sound2 = nullptr;
    void* third2 = nullptr;
    ASSERT_TRUE(init(&first2, &sound2, &third2));
    EXPECT_EQ(sound2, effects);

    auto* p = static_cast<NKPX::IPlayer*>(player);
    unsigned char block[528] = {'.'};
    auto put = [&block](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(512, 22500);
    put(516, 16);
    block[520] = 1;
    put(524, 64);
    EXPECT_FALSE(p->OpenDriver(nullptr, "KPX.DirectSound", block, 528));
    EXPECT_FALSE(p->OpenDriver(nullptr, "KPX.Miles", block, 527));
    EXPECT_FALSE(p->IsDriverOpen());
    EXPECT_TRUE(p->OpenDriver(nullptr, "KPX.Miles", block, 528));
    EXPECT_TRUE(p->IsDriverOpen());
    EXPECT_EQ(p->CallLog().back(), "OpenDriver KPX.Miles folder=. rate=22500 bits=16 stereo=1 channels=64 -> 1");
    p->SetArchive(c);

    NWin32::SetTimeOverride(1000);
    const NKPX::SampleHandle bell = effects->CreateSample("sounds/bell.wav", "TM2_SoundEffekte");
    ASSERT_NE(bell, 0u);
    ASSERT_TRUE(effects->Play(bell));
    NWin32::SetTimeOverride(1499);
    EXPECT_TRUE(effects->IsPlaying(bell));
    NWin32::SetTimeOverride(1500);
    EXPECT_FALSE(effects->IsPlaying(bell));
    // Played again, it sounds again from its start.
    effects->Play(bell);
    EXPECT_TRUE(effects->IsPlaying(bell));

    // The first end leaves the plug-in to the second user.
    EXPECT_TRUE(exitFn(&first2, &sound2, &third2));
    EXPECT_EQ(sound2, nullptr);
    EXPECT_TRUE(effects->IsPlaying(bell));
    EXPECT_TRUE(exitFn(&music, &effects, &player));
    EXPECT_EQ(player, nullptr);
    NWin32::SetTimeOverride(std::nullopt);
    FreeLibrary(module);
    arc_ReleaseContainer(c);
    fs::remove_all(root);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The largest single allocation while a sample decodes, seen through the sanitizer's hooks.
std::size_t g_largestAllocation = 0;
void NoteAllocation(const volatile void*, std::size_t size)
{
    if (size > g_largestAllocation)
        g_largestAllocation = size;
}
void NoteFree(const volatile void*)
{
}
#endif

// SDL2_mixer's public chunk: the decoded bytes and their length.
struct SMixChunk {
    int allocated;
    unsigned char* abuf;
    std::uint32_t alen;
    unsigned char volume;
};

// The sound output's functions bound from its module, the output opened on SDL's dummy driver;
// closed and the module let go at the end.
struct SAudioOutput {
    HMODULE module = nullptr;
    bool (*open)() = nullptr;
    std::uintptr_t (*load)(const char*, std::size_t) = nullptr;
    void (*release)(std::uintptr_t) = nullptr;
    void (*close)() = nullptr;
    bool opened = false;

    SAudioOutput()
    {
        setenv("TM2_AUDIO", "sdl", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        module = LoadLibraryA("KPXAudio.dll");
        if (module == nullptr)
            return;
        open = reinterpret_cast<bool (*)()>(GetProcAddress(module, "KPXAudioOpen"));
        load = reinterpret_cast<std::uintptr_t (*)(const char*, std::size_t)>(GetProcAddress(module, "KPXAudioLoad"));
        release = reinterpret_cast<void (*)(std::uintptr_t)>(GetProcAddress(module, "KPXAudioFree"));
        close = reinterpret_cast<void (*)()>(GetProcAddress(module, "KPXAudioClose"));
        opened = open && load && release && close && open();
    }
    ~SAudioOutput()
    {
        if (opened)
            close();
        if (module != nullptr)
            FreeLibrary(module);
    }
    bool Opened() const { return opened; }
};

}  // namespace

// A damaged sample whose data chunk claims 4 GB is decoded from the bytes it has, in both forms
// the decoder takes: a RIFF file and a bare "WAVE" without the RIFF header.
TEST(KPXAudio, ADataChunkClaimingMoreThanTheFileIsCutToItsBytes)
{
    SAudioOutput output;
    ASSERT_TRUE(output.Opened());
    const auto load = output.load;
    const auto release = output.release;
    // 8-bit mono at 11025 Hz: "fmt " of 16 bytes, then "data" claiming 0xFFFFFFFF with 64 bytes.
    std::string body("fmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0data\xff\xff\xff\xff", 32);
    body += std::string(64, '\x80');
    std::string riff = "RIFF" + std::string("\0\0\0\0", 4) + "WAVE" + body;
    const std::uint32_t riffLength = static_cast<std::uint32_t>(riff.size() - 8);
    for (int i = 0; i < 4; ++i)
        riff[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffLength >> (8 * i));
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
#endif
    for (const std::string& file : {riff, "WAVE" + body}) {
#if defined(__SANITIZE_ADDRESS__)
        g_largestAllocation = 0;
#endif
        const std::uintptr_t chunk = load(file.data(), file.size());
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(g_largestAllocation, std::size_t(1) << 20) << file.substr(0, 4);
#endif
        if (chunk == 0)
            continue;  // refused is sound too; what matters is what a decoded one holds
        EXPECT_LE(reinterpret_cast<const SMixChunk*>(chunk)->alen, 64u * 32u) << file.substr(0, 4);
        release(chunk);
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#endif
}

// Only a RIFF WAVE file, a bare "WAVE" and MPEG audio (an ID3 tag or a frame's sync bits first)
// reach the decoder: other formats it knows, such as tracker modules, can make hours of samples
// of a few damaged bytes. Each is told by its first bytes, one byte short of them refused.
TEST(KPXAudio, OnlyWaveFilesAndMpegAudioReachTheDecoder)
{
    SAudioOutput output;
    ASSERT_TRUE(output.Opened());
    const auto load = output.load;
    const auto release = output.release;
    // 8-bit mono at 11025 Hz with 64 samples.
    std::string wave("RIFF\x4c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0data\x40\0\0\0",
                     44);
    wave += std::string(64, '\x80');
    const std::uintptr_t chunk = load(wave.data(), wave.size());
    EXPECT_NE(chunk, 0u);
    release(chunk);
    // What the fuzzer found: zeros first, a module's worth of patterns after.
    std::string zeros(2659, '\0');
    zeros.replace(0x120, 3, "MP3");
    for (std::size_t i = 0xa10; i < 0xa4a; ++i)
        zeros[i] = '\x98';
    for (const std::string& refused : {zeros, std::string("RIF"), std::string("ID"), std::string("\xff\xc0", 2),
                                       std::string("\xfe\xe0", 2), std::string("OggS") + std::string(60, '\0')})
        EXPECT_EQ(load(refused.data(), refused.size()), 0u) << refused.size();
}

// The sound output opens only when asked for and only on a device that opens; each refusal says
// why in the description and leaves the output closed, and the same output opens afterwards.
TEST(KPXAudio, EachRefusedOpenSaysWhyAndLeavesTheOutputClosed)
{
    HMODULE module = LoadLibraryA("KPXAudio.dll");
    ASSERT_NE(module, nullptr);
    const auto open = reinterpret_cast<bool (*)()>(GetProcAddress(module, "KPXAudioOpen"));
    const auto isOpen = reinterpret_cast<bool (*)()>(GetProcAddress(module, "KPXAudioIsOpen"));
    const auto describe = reinterpret_cast<void (*)(char*, std::size_t)>(GetProcAddress(module, "KPXAudioDescribe"));
    const auto close = reinterpret_cast<void (*)()>(GetProcAddress(module, "KPXAudioClose"));
    ASSERT_TRUE(open && isOpen && describe && close);
    const std::string nowhere = (fs::temp_directory_path() / "tm2kpx_no_such_folder/out.raw").string();
    struct Case {
        const char* label;
        const char* audio;  // TM2_AUDIO, null for none
        const char* driver;  // SDL_AUDIODRIVER
        std::string file;  // the disk driver's output file
        std::string why;  // the start of the description
    } const cases[] = {
        {"not asked for", nullptr, "dummy", "", "sound is off (TM2_AUDIO is not \"sdl\")"},
        {"asked for otherwise", "SDL", "dummy", "", "sound is off (TM2_AUDIO is not \"sdl\")"},
        {"no such driver", "sdl", "tm2_no_such_driver", "",
         "no audio device: Audio target 'tm2_no_such_driver' not available"},
        {"a device that does not open", "sdl", "disk", nowhere, "no audio device: "},
    };
    for (const Case& c : cases) {
        if (c.audio)
            setenv("TM2_AUDIO", c.audio, 1);
        else
            unsetenv("TM2_AUDIO");
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", c.file.c_str(), 1);
        EXPECT_FALSE(open()) << c.label;
        EXPECT_FALSE(isOpen()) << c.label;
        char text[256] = {};
        describe(text, sizeof text);
        EXPECT_EQ(std::string(text).rfind(c.why, 0), 0u) << c.label << ": " << text;
        // The device's own refusal names its file: the driver started, the device did not open.
        if (!c.file.empty()) {
            EXPECT_NE(std::string(text).find(c.file), std::string::npos) << text;
        }
        setenv("TM2_AUDIO", "sdl", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EXPECT_TRUE(open()) << c.label;
        close();
    }
    unsetenv("TM2_AUDIO");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    FreeLibrary(module);
}
