// The ini reader on arbitrary bytes: loading, the section index, reads by key (active and
// switched off) and the section lists must neither crash nor read outside the mapping.
#include "Support/CIniFile.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("inifile_fuzz", "fuzz.ini");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("inifile_fuzz");
    // Holds a key before the first section, Name2 ahead of its prefix Name, a header behind a
    // semicolon, numbers with 0 and 0x in front, a value that looks like a header, and Goods again
    // in capitals.
    NTestSupport::WriteFuzzSeed(seeds, "goods.ini",
                                "top=1\r\n[Goods]\r\nName2=a\r\nName=b\r\nkey = v=w ; note\r\n"
                                "; [hidden]\r\nk=010\r\n[My Section]\r\nk=0x10\r\n[a]\r\nkey=[b]\r\n"
                                "[GOODS]\r\nk=12abc\r\n");
    NTestSupport::WriteFuzzSeed(seeds, "lf.ini", "[a]\nkey=1\n[ a b ]\n=\n[\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    Input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input has to be in place before LoadRes opens the file. The reader object is new for
    // each input, so no index carries over.
    Input().Put(data, size);
    NVelLib::CIniFile ini;
    ini.LoadRes("./fuzz.ini", nullptr);
    // The default text has 35 characters, so a key that isn't found has to be cut to fit these 16
    // bytes.
    char buffer[16];
    static const char* const sections[] = {"", "a", "goods", "[", ";"};
    static const char* const keys[] = {"", "a", "key", "=", "k"};
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* s : sections)
            for (const char* k : keys) {
                ini.GetPrivateProfileStringA(s, k, "default text longer than the buffer", buffer, sizeof buffer);
                ini.GetPrivateProfileIntA(s, k, 7);
            }
        ini.Count("");
        std::list<std::string> names;
        // Names taken from the input reach sections the fixed list can't name.
        ini.rGetSections(nullptr, names);
        for (const std::string& name : names)
            ini.GetPrivateProfileStringA(name.c_str(), "k", "", buffer, sizeof buffer);
        // Takes effect for the second pass, which repeats the same reads switched off.
        ini.SetActive(false);
    }
    return 0;
}
