// Seeds for fuzz targets, made by code: a target's LLVMFuzzerInitialize writes its seeds into a
// folder of its own and appends that folder to the command line, so both libFuzzer and the
// standalone driver start from them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace NTestSupport {

// Folders made for a fuzz run, removed when the program ends.
struct CFuzzFolders {
    std::vector<std::filesystem::path> folders;
    ~CFuzzFolders()
    {
        std::error_code ec;
        for (const auto& f : folders)
            std::filesystem::remove_all(f, ec);
    }
};

// A fresh folder (below HOME, which the test runs point at the build), removed at exit.
inline std::filesystem::path FuzzFolder(const std::string& name)
{
    static CFuzzFolders made;
    const char* home = std::getenv("HOME");
    const auto folder = std::filesystem::path(home ? home : "/tmp") / (name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    made.folders.push_back(folder);
    return folder;
}

// A fresh folder for a target's seeds.
inline std::filesystem::path FuzzSeedFolder(const std::string& target)
{
    return FuzzFolder(target + "_seeds");
}

inline void WriteFuzzSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a file (empty when it cannot be read), for seeds taken from files that writers
// or the demo data made.
inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the command line names an input file: libFuzzer then runs (or minimises) that input
// alone and refuses a folder beside it.
inline bool NamesInputFile(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (argv[i][0] != '-' && std::filesystem::is_regular_file(argv[i], ec))
            return true;
    }
    return false;
}

// Appends the folder to the program's arguments (once), unless they name an input file.
inline void AddFuzzSeedFolder(int* argc, char*** argv, const std::filesystem::path& folder)
{
    if (!argc || !argv || NamesInputFile(*argc, *argv))
        return;
    static std::vector<std::string> storage;
    static std::vector<char*> args;
    storage.assign(*argv, *argv + *argc);
    storage.push_back(folder.string());
    args.clear();
    for (auto& s : storage)
        args.push_back(s.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(storage.size());
    *argv = args.data();
}

}  // namespace NTestSupport
