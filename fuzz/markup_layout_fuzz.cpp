// Markup text of extended text boxes (text tables and screen texts are outside input) laid out
// by words and by characters in the monospace font: byte 0 gives the box width, byte 1 the
// layout and the alignments, the rest is the text (bytes below 0x80 as they are, others as
// ideographs, ideographic stops and commas). Traps when a run lands on a line the layout never
// reached.
#include "Drawables/CMarkupLayout.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SWorld {
    NTestSupport::CVelHarness harness;
    NTestSupport::CTempFolder folder{"markup_fuzz"};
    NVelLib::CFontPtr font;
    SWorld()
    {
        NVelData::WriteMonoFont(folder.Path().string(), "mono");
        NVelLib::g_pArchiveMgr->AddArchive(folder.Path().c_str());
        font = NVelLib::CFontPtr("mono.fnt", nullptr);
        if (!font || font->CharHeight() != NVelData::kMonoFontHeight)
            __builtin_trap();  // the target would lay out nothing
    }
};

SWorld& World()
{
    static SWorld* world = new SWorld;  // lives until the process ends
    return *world;
}

std::string Seed(std::uint8_t width, std::uint8_t mode, const char* text)
{
    return std::string{static_cast<char>(width), static_cast<char>(mode)} + text;
}

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("markup_layout_fuzz");
    World();
    NTestSupport::WriteFuzzSeed(seeds, "words", Seed(100, 0, "one <O:0xffff0000>two<O> three<N>four <B>five six"));
    NTestSupport::WriteFuzzSeed(seeds, "tabs", Seed(120, 4, "<TS:40><TS:80>a<T>b<T>c<T>d <Z:30>e <N:abc>f"));
    NTestSupport::WriteFuzzSeed(seeds, "asian", Seed(60, 1, "\x80\x80\x80\x81\x80\x80 123456789012<n>x<T>y"));
    NTestSupport::WriteFuzzSeed(
        seeds, "shadows",
        Seed(90, 2, "<WS:2><WT:SHADOW_OUTLINE>ab <WT>cd <-> <AL>e<AR> <GS:TEXTFLUSS_HINTERGRUND:5,9>"));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    SWorld& w = World();
    // Every measurement of the layout writes a call into the recording engine's log: without
    // this the log would grow from input to input until the run is out of memory.
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    NVelLib::SMarkupBox box;
    box.name = "Fuzz";
    box.width = data[0];
    box.height = 80;
    box.font = w.font;
    box.horAlign = (data[1] >> 2) & 3;
    box.vertAlign = (data[1] >> 4) % 3;
    box.offset = NVelLib::CPoint((data[1] >> 6) & 1 ? 4 : 0, 0);
    std::u16string text;
    for (std::size_t i = 2; i < size; ++i) {
        const std::uint8_t b = data[i];
        text.push_back(b < 0x80     ? static_cast<char16_t>(b)
                       : b % 3 == 0 ? u'\x3002'
                       : b % 3 == 1 ? u'\x3001'
                                    : u'\x4e00');
    }
    std::vector<NVelLib::CMarkupRun> runs;
    NVelLib::CMarkupLayout layout(box, runs);
    if (data[1] & 1)
        layout.LayOutChars(text);
    else
        layout.LayOutWords(text);
    for (const NVelLib::CMarkupRun& r : runs)
        if (r.line < 0 || r.name.empty())
            __builtin_trap();
    return 0;
}
