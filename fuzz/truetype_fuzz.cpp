// The engine stand-in's TrueType reader (FreeType behind it) on damaged font files: a system
// font with the input folded onto it, or the input itself when it starts like a font, must load
// or fail, and a loaded one must measure and draw, never crash.
#include "FuzzOverlay.h"

#include "VantorraFuzzEngine.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A small font of the set the setup installs.
constexpr const char* BASE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf";

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Every input opens a FreeType library and a face: the test run keeps to 150 of them.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 150;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NFuzzEngine::Engine engine("tm2-ttf-fuzz-");
    static const std::vector<std::uint8_t> base = ReadFile(BASE_FONT);
    if (!engine.res || base.empty())
        return 0;
    NFuzzEngine::Write(engine.folder / "f.ttf", FuzzOverlay(base, data, size, "\x00\x01\x00\x00", 4));
    using namespace NVantorra;
    TrueTypeParam param;
    param.size = 6 + static_cast<std::int32_t>(size % 10);
    param.source = "f.ttf";
    CResrcButtler<IResrcFont, RESRC_TRUETYPEFONT, 0> font;
    if (font.Load(engine.res, "truetype", &param)) {
        (void)font->Measure(u"Tidemark \u00e4\u20ac", 11);
        engine.r2d->SelectFont(font.Get());
        engine.r2d->SetTextPos(0, 0);
        engine.r2d->TextOut("Wg", true, nullptr);
        engine.r2d->SelectFont(nullptr);
    }
    return 0;
}
