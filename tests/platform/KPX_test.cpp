#include "KPX.h"
#include "OrvaneArchive.h"
#include "Win32System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(KPXPlayer, RecordsSampleCallsHeadless)
{
    HMODULE module = LoadLibraryA("KPX.dll");
    ASSERT_NE(module, nullptr);
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(module, "InitKPXPlayer"));
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(module, "ExitKPXPlayer"));
    const auto enable = reinterpret_cast<EnableKPXFn>(GetProcAddress(module, "EnableKPX"));
    ASSERT_TRUE(init && exitFn && enable);

    const fs::path root = fs::temp_directory_path() / "tm2kpx";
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
