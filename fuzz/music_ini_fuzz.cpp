// The music manager's "music/music.ini" on arbitrary bytes: it is read or refused with the
// exception library's exception, and what it read gives every group an effective volume of 0 to
// 100 (a group volume times its master over 100, a third of it while dimmed).
#include "services/CMusicManager.h"
#include "support/FuzzArchive.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("music_ini_fuzz",
                                           std::vector<std::string>{"music/music.ini", "music/mainmenu/menu00.wav"});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("music_ini_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(seeds, "demo.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/music/music.ini"));
    NTestSupport::WriteFuzzSeed(
        seeds, "edges.ini",
        "[DefaultVol]\nMusic=100\nAtmo=0\n[MAINMENU]\nDir=music\\mainmenu\nFadeInTime=0\nFadeOutTime=0\n"
        "Volume=100\nFileNames=menu*.wav\nCount=1000\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(Input().Folder() / "music/music.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CMusicManager music;
    try {
        music.Init();
    } catch (const NOrvane::CException&) {
        if (music.IsLoaded())
            __builtin_trap();  // refused, yet taken
        return 0;
    }
    for (int g = 0; g < CMusicManager::GROUP_COUNT; ++g) {
        const int v = music.GetChannelVolume(g);
        if (v < 0 || v > 100)
            __builtin_trap();
    }
    return 0;
}
