// The text parser's mark-up ("<p>" paragraphs and "<basefont size= color= face=>" font changes)
// on arbitrary UTF-16 text (pairs of input bytes): every run lies within the text and carries
// the text between its bounds.
#include "Src/CTextparser.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Wide(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("textparser_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "paragraphs", Wide(u"<p>One</p><p>Two and three</p>"));
    NTestSupport::WriteFuzzSeed(
        seeds, "basefont", Wide(u"<basefont size=\"8x12\" color=\"0xFF00FF00\" face=\"serif\">green</basefont> plain"));
    NTestSupport::WriteFuzzSeed(
        seeds, "nested",
        Wide(u"<p><basefont size=\"2147483647x-2147483648\" color=\"-1\" face=\"\">x</basefont></p><p"));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192)
        return 0;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    NVelLib::CTextparser parser;
    // Twice: the font of the first text is current at the start of the second.
    for (int pass = 0; pass < 2; ++pass) {
        if (!parser.ParseText(text))
            return 0;
        for (const NVelLib::CTextRun& run : parser.Runs())
            if (run.start < 0 || static_cast<std::size_t>(run.start) > text.size() ||
                (run.end >= 0 && (run.end < run.start || static_cast<std::size_t>(run.end) > text.size())) ||
                run.text !=
                    text.substr(static_cast<std::size_t>(run.start),
                                run.end < 0 ? std::u16string::npos : static_cast<std::size_t>(run.end - run.start)))
                __builtin_trap();  // -1 as the end: to the end of the text
    }
    return 0;
}
