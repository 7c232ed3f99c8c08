// The engine extension's settings file ("VanExtTM2.ini") on arbitrary bytes: every key the
// program asks for answers a value, whatever the file holds.
#include "services/CTM2Extension.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

std::filesystem::path& SettingsFile()
{
    // Built on the first call and kept for the whole run, so each input overwrites the same file.
    static std::filesystem::path file = NTestSupport::FuzzFolder("extension_ini_fuzz_data") / "VanExtTM2.ini";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("extension_ini_fuzz");
    SettingsFile();
    // The seed mixes line endings, repeats FULLSCREEN in a second section, leaves a section header
    // unclosed, and gives one number beyond 32 bits and one value that is a word.
    NTestSupport::WriteFuzzSeed(seeds, "settings.ini",
                                "; display\n[Settings]\nFULLSCREEN = 1\nCOLOR_CURSOR=0\r\nSoftwareCursor=99999999999\n"
                                "[Other]\nFULLSCREEN=0\n[Settings\nREFLECTION=yes\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner block closes the stream, which flushes the bytes before the extension is given
        // the path; truncation drops the tail of a longer earlier input.
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CTM2Extension extension(SettingsFile().string());
    // The answers depend on the input, so they are discarded: the calls only have to return, with
    // a null key too.
    for (const char* key :
         {"FULLSCREEN", "COLOR_CURSOR", "SoftwareCursor", "REFLECTION", "REFLECTION_COMPATIBILITY", "", "x"}) {
        (void)extension.GetIntSetting(key);
        (void)extension.GetBoolSetting(key);
    }
    (void)extension.GetIntSetting(nullptr);
    if (extension.Feature(1) == nullptr || extension.Feature(12) == nullptr || extension.Feature(14) != nullptr)
        __builtin_trap();
    return 0;
}
