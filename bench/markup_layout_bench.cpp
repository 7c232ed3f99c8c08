// Laying out a long markup text as an extended text box does it: 2,000 words with colour,
// shadow and alignment tags and paragraph breaks, in a box 600 pixels wide, cut by words and
// (for Asian text) by characters. The fonts come through the library's resource manager as
// the game loads them: the monospace bitmap font and, when the machine has one, a TrueType
// font measured by FreeType. The engine counts its calls instead of recording them.
#include "Drawables/CMarkupLayout.h"

#include "support/MonoFont.h"
#include "support/VelHarness.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Gives the same text on every call, since each tag depends only on the word index. For 2,000
// words that makes 21 paragraph breaks, 87 coloured words and 62 words with a shadow.
std::u16string MarkupText(int words)
{
    static const char16_t* const kWords[] = {u"the",    u"convoy", u"sailed", u"from", u"Lubeck",
                                             u"with",   u"cloth",  u"and",    u"salt", u"towards",
                                             u"Bergen", u"where",  u"fish",   u"was",  u"cheap"};
    std::u16string text = u"<C><O:0xff202020>";
    for (int i = 0; i < words; ++i) {
        // The divisor must stay equal to the length of kWords; a larger one would read past the
        // array.
        const char16_t* w = kWords[i % 15];
        if (i % 97 == 0)
            text += u"<N><L>";
        // Colour wins over shadow when both divisors match: word 713 (23 * 31) gets the colour
        // tags only. Word 0 gets the break and the colour.
        if (i % 23 == 0) {
            text += u"<O:0xffa01010>";
            text += w;
            text += u"<O>";
        } else if (i % 31 == 0) {
            text += u"<WS:1><WT:SHADOW_BR>";
            text += w;
            text += u"<WT>";
        } else {
            text += w;
        }
        text += u' ';
    }
    return text;
}

// Shared body of the three benchmarks: files holds name and content pairs for the archive, and
// asian picks the cut by characters. When the font does not load, the benchmark is skipped without
// an early return, so the archive is still unmounted and the old manager put back.
void LayOut(benchmark::State& state, const char* fontFile,
            const std::vector<std::pair<std::string, std::string>>& files, bool asian)
{
    CVelHarness h;
    CTestArchive archive("markupbench");
    for (const auto& [name, bytes] : files)
        archive.Write(name, bytes);
    CArchiveManager* saved = g_pArchiveMgr;
    archive.Mount();
    {
        // The inner block ends the box, and its font pointer with it, while the archive is still
        // mounted.
        SMarkupBox box;
        box.name = "Bench";
        box.width = 600;
        box.height = 400;
        box.font = CFontPtr(fontFile, nullptr);
        if (!box.font || box.font->CharHeight() == 0) {
            state.SkipWithError("font not loaded");
        } else {
            const std::u16string text = MarkupText(2000);
            g_pEngineSpare->SetCountOnly(true);
            std::vector<CMarkupRun> runs;
            int height = 0;
            for (auto _ : state) {
                // Clearing keeps the vector's capacity, so later iterations reuse the storage, and
                // the runs counter below shows one layout instead of a sum.
                runs.clear();
                CMarkupLayout layout(box, runs);
                height = asian ? layout.LayOutChars(text) : layout.LayOutWords(text);
                benchmark::DoNotOptimize(height);
            }
            g_pEngineSpare->SetCountOnly(false);
            state.counters["runs"] = static_cast<double>(runs.size());
            state.counters["height"] = height;
        }
    }
    archive.Unmount();
    g_pArchiveMgr = saved;
}

// The contents are returned in memory because the scratch archive object ends with this function
// and LayOut writes the files into its own. The result is empty only when the system font is
// missing; a file that cannot be opened still gets an entry, with no content.
std::vector<std::pair<std::string, std::string>> TrueTypeFiles()
{
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(system))
        return {};
    CTestArchive scratch("ttfbench");
    std::filesystem::copy_file(system, scratch.Path("sans.ttf"));
    CFont::CreateTruetype("sans.ttf", "sans16", 0, 16, scratch.Path("sans16.fnt").c_str());
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* name : {"sans.ttf", "sans16.fnt"}) {
        std::ifstream in(scratch.Path(name), std::ios::binary);
        out.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

void BM_MarkupWordLayout2000Words(benchmark::State& state)
{
    LayOut(state, "mono.fnt", MonoFontFiles(), false);
}
BENCHMARK(BM_MarkupWordLayout2000Words)->Unit(benchmark::kMicrosecond);

void BM_MarkupWordLayout2000WordsTrueType(benchmark::State& state)
{
    const auto files = TrueTypeFiles();
    if (files.empty()) {
        state.SkipWithError("no TrueType font on this machine");
        return;
    }
    LayOut(state, "sans16.fnt", files, false);
}
BENCHMARK(BM_MarkupWordLayout2000WordsTrueType)->Unit(benchmark::kMicrosecond);

void BM_MarkupCharacterLayout2000Words(benchmark::State& state)
{
    // Same text, box and font as the first word benchmark, so the two times differ by how lines
    // are cut.
    LayOut(state, "mono.fnt", MonoFontFiles(), true);
}
BENCHMARK(BM_MarkupCharacterLayout2000Words)->Unit(benchmark::kMicrosecond);

}  // namespace
