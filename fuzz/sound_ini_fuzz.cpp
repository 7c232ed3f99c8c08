// The sound-effect manager's "sfx/sound.ini" on arbitrary bytes: whatever it names, reading it
// and playing every row (centred and at a distance) through a counting player neither fails nor
// leaves a sample open once every sample has ended.
#include "services/CSfxManager.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// Each input replaces the ini, then a new manager reads it in Init and plays each row twice. The
// player opens no real sound: it hands out rising numbers and keeps two sets, of open and of
// playing samples. Samples end when the loop after the first Update reports their numbers through
// OnSampleEnd. The set of open samples is checked once the manager has been cleared and destroyed.
NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("sound_ini_fuzz", "sfx/sound.ini");
}

class CCountingPlayer final : public CSfxManager::IPlayer {
public:
    std::uintptr_t Open(const std::string& path) override
    {
        // Numbers start at 1, so 0 can stand for "no sample"; an empty path never enters the open
        // set.
        if (path.empty())
            return 0;
        open.insert(next);
        return next++;
    }
    void Play(std::uintptr_t s) override { playing.insert(s); }
    void Stop(std::uintptr_t s) override { playing.erase(s); }
    void Release(std::uintptr_t s) override
    {
        // A sample may be released while it still plays, so it leaves both sets; erasing a number
        // that is not there does nothing.
        playing.erase(s);
        open.erase(s);
    }
    void SetVolume(std::uintptr_t, int) override {}
    void SetPan(std::uintptr_t, int) override {}
    bool IsPlaying(std::uintptr_t s) override { return playing.count(s) != 0; }

    std::uintptr_t next = 1;
    std::set<std::uintptr_t> open, playing;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("sound_ini_fuzz");
    Input();
    NTestSupport::WriteFuzzSeed(seeds, "demo.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/sfx/sound.ini"));
    // Count=99 with a single sound named, and a volume and priority at the limits of a 32-bit int.
    NTestSupport::WriteFuzzSeed(
        seeds, "rows.ini",
        "[SFX_TYP_INTERFACE_BUTTON]\nCount=2\nDirectory=sfx\\ui\nSound0=click.wav\nSound1=clack.wav\n"
        "Volume1=40\nPriority1=300\n[SFX_TYP_MENUCLICK_SOUND]\nCount=99\nDirectory=sfx/menu/\n"
        "Sound0=tap.wav\nVolume0=2147483647\nPriority0=-2147483648\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    // Declared outside the block so that it outlives the manager, which holds a pointer to it.
    CCountingPlayer player;
    {
        CSfxManager sfx;
        sfx.SetPlayer(&player);
        sfx.Init();
        for (int row = 0; row < CSfxManager::ROW_COUNT; ++row) {
            sfx.Play(row);
            // The distance runs from -800 to 799: a size of 0 gives -800, 800 gives 0.
            sfx.PlayAt(row, static_cast<int>(size % 1600) - 800, 40);
        }
        sfx.Update(1000);
        // next is one past the last number handed out: after three opened samples it is 4, and 1,
        // 2 and 3 are ended.
        for (std::uintptr_t s = 1; s < player.next; ++s)
            sfx.OnSampleEnd(s);
        sfx.Update(100000);
        sfx.Clear();
    }
    if (!player.open.empty())
        __builtin_trap();  // a sample left open
    return 0;
}
