// The ini reader on arbitrary bytes: loading, the section index, reads by key (active and
// switched off) and the section lists must neither crash nor read outside the mapping.
#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

namespace {

std::filesystem::path g_folder;
NVelLib::CArchiveManager* g_mgr = nullptr;

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(g_folder / "fuzz.ini", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("inifile_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "goods.ini",
                                "top=1\r\n[Goods]\r\nName2=a\r\nName=b\r\nkey = v=w ; note\r\n"
                                "; [hidden]\r\nk=010\r\n[My Section]\r\nk=0x10\r\n[a]\r\nkey=[b]\r\n"
                                "[GOODS]\r\nk=12abc\r\n");
    NTestSupport::WriteFuzzSeed(seeds, "lf.ini", "[a]\nkey=1\n[ a b ]\n=\n[\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    g_folder = NTestSupport::FuzzFolder("inifile_fuzz_data");
    WriteInput(nullptr, 0);
    g_mgr = new NVelLib::CArchiveManager;
    g_mgr->AddArchive(g_folder.c_str());
    NVelLib::g_pArchiveMgr = g_mgr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_mgr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    WriteInput(data, size);
    NVelLib::CIniFile ini;
    ini.LoadRes("./fuzz.ini", nullptr);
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
        ini.rGetSections(nullptr, names);
        for (const std::string& name : names)
            ini.GetPrivateProfileStringA(name.c_str(), "k", "", buffer, sizeof buffer);
        ini.SetActive(false);
    }
    return 0;
}
