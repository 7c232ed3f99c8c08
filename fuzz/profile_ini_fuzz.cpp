// The profile-file parser behind GetPrivateProfileStringA and WritePrivateProfileStringA on
// arbitrary bytes: reading any key, writing a key, removing a key and a section must end and
// leave a file that reads back what was written.
#include "Win32Profile.h"

#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& File()
{
    static const std::string path = (NTestSupport::FuzzFolder("profile_ini_fuzz") / "profile.ini").string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("profile_ini_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "options.ini", "[Options]\r\nMusic = 80\r\nVoice=\r\n[ Keys ]\nA=1\n\n=x\n[\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    File();
    return 0;
}

// Every input writes its file four times: the test run keeps to 400 of them.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 400;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* file = File().c_str();
    char buffer[64];
    static const char* const sections[] = {"Options", "keys", "", "[", " Keys "};
    static const char* const keys[] = {"Music", "a", "", "="};
    for (const char* s : sections)
        for (const char* k : keys)
            GetPrivateProfileStringA(s, k, "default", buffer, sizeof buffer, file);
    // A key written is read back as written.
    if (WritePrivateProfileStringA("Options", "Music", "42", file) != 0) {
        GetPrivateProfileStringA("Options", "Music", "", buffer, sizeof buffer, file);
        if (std::strcmp(buffer, "42") != 0)
            __builtin_trap();
    }
    WritePrivateProfileStringA("Keys", "A", nullptr, file);
    WritePrivateProfileStringA("Options", nullptr, nullptr, file);
    GetPrivateProfileStringA("Options", "Music", "gone", buffer, sizeof buffer, file);
    return 0;
}
