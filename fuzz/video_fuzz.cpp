// The engine's video wrapper (resource kind 251) on arbitrary files: a video that opens plays
// through its frames on the test clock, is sought and stopped; one that does not open is
// refused. Seeded with short WMV2-in-ASF videos as the media library writes them.
#include "support/FuzzSeeds.h"

#include "OrvaneMedia.h"
#include "VantorraFuzzEngine.h"
#include "Win32Compat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

NFuzzEngine::Engine& Engine()
{
    static NFuzzEngine::Engine* engine = new NFuzzEngine::Engine("tm2-video-fuzz-");  // lives until the end
    return *engine;
}

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 300;  // every input is decoded by FFmpeg
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("video_fuzz");
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    NOrvane::Media::WriteTestVideo((seeds / "three.wmv").string(), 16, 16, 3, 10, colours, 3);
    NOrvane::Media::WriteTestVideo((seeds / "odd.wmv").string(), 18, 6, 2, 25, colours + 1, 2);
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NFuzzEngine::Engine& engine = Engine();
    if (!engine.res || size > 65536)
        return 0;
    NFuzzEngine::Write(engine.folder / "v.wmv", std::vector<std::uint8_t>(data, data + size));
    DWORD now = 1000;
    NWin32::SetTimeOverride(now);
    {
        using namespace NVantorra;
        CResrcButtler<IResrcVideo, RESRC_VIDEO, 0> video;
        if (video.Load(engine.res, "v.wmv")) {
            const int frames = video->FrameCount();
            if (frames < 0 || video->Width() < 0 || video->Height() < 0)
                __builtin_trap();
            video->Start();
            for (int step = 0; step < 6; ++step) {
                now += 40;
                NWin32::SetTimeOverride(now);
                (void)video->CurrentTexture();
                const int frame = video->CurrentFrame();
                if (frame < 0 || (frames > 0 && frame >= frames))
                    __builtin_trap();
            }
            video->Seek(static_cast<std::int64_t>(size) * 7 - 20000);
            (void)video->CurrentTexture();
            video->Pause(true);
            video->Pause(false);
            video->Stop();
        }
    }
    NWin32::SetTimeOverride(std::nullopt);
    return 0;
}
