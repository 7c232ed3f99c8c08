// The texture-page text's markup (texts of the tables are outside input) laid out in the
// monospace font: byte 0 gives the width, the rest is the text (alignment, font, picture and
// line codes with names of any bytes, '_' and '-' break points, newlines). Every laid-out run
// is text the input held; the layout always ends, one character a line at the least.
#include "Frontend2D/Drawables/CDrawText.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "datagen/VelDataWriters.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct SWorld {
    NTestSupport::CVelHarness harness;
    NTestSupport::CTempFolder folder{"text_layout_fuzz"};
    CTextLayout::Font font;
    SWorld()
    {
        NVelData::WriteMonoFont(folder.Path().string(), "mono");
        NVelLib::g_pArchiveMgr->AddArchive(folder.Path().c_str());
        font = CTextLayout::Font("mono.fnt", nullptr);
        if (!font)
            __builtin_trap();
    }
};

SWorld& World()
{
    static SWorld* world = new SWorld;  // lives until the process ends
    return *world;
}

}  // namespace

extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("text_layout_fuzz");
    World();
    NTestSupport::WriteFuzzSeed(seeds, "breaks", std::string("\x40") + "ab cdef_ghij klm-nopqrs_tu\n vw");
    NTestSupport::WriteFuzzSeed(seeds, "codes",
                                std::string("\x80") + "\\cone\\ltwo\\r\\fmono.fnt?three\\dA\\tnone?x\\By\\h");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    SWorld& w = World();
    // Every measurement of the layout writes a call into the recording engine's log: without
    // this the log would grow from input to input until the run is out of memory.
    if (NVelLib::g_pEngineSpare)
        NVelLib::g_pEngineSpare->ClearCallLog();
    CTextLayout layout;
    layout.startFont = w.font;
    std::u16string text;
    for (std::size_t i = 1; i < size; ++i)
        text.push_back(static_cast<char16_t>(data[i]));
    layout.Build(text, data[0], 0);
    std::size_t characters = 0;
    for (const CTextLayout::SLine& line : layout.Lines())
        for (const CTextLayout::SRun& run : line.runs)
            characters += run.text.size();
    if (characters > text.size())
        __builtin_trap();
    return 0;
}
