// savedump [--data FOLDER] FILE: prints the packing, version, game info and block sizes of a
// savegame. A save that holds missions is read with the scripts of the data set in FOLDER, as
// the game reads it; without one its missions block ends the dump.
#include "SaveDump.h"
#include "Support/CArchiveManager.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string data;
    int file = 1;
    if (argc == 4 && std::string(argv[1]) == "--data") {
        data = argv[2];
        file = 3;
    } else if (argc != 2) {
        std::cerr << "usage: savedump [--data FOLDER] FILE.tm2\n";
        return 2;
    }
    // A folder or another file that is no plain file is no savegame.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(argv[file], ec)) {
        std::cerr << "savedump: " << argv[file] << " is not a file\n";
        return 1;
    }
    std::ifstream in(argv[file], std::ios::binary);
    if (!in) {
        std::cerr << "savedump: cannot open " << argv[file] << "\n";
        return 1;
    }
    KeepSaveDumpOutOfTheUserFolders();
    NVelLib::CArchiveManager archives;
    if (!data.empty()) {
        NVelLib::g_pArchiveMgr = &archives;
        if (!archives.AddArchive(data.c_str())) {
            std::cerr << "savedump: no data set in " << data << "\n";
            NVelLib::g_pArchiveMgr = nullptr;
            return 1;
        }
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool ok = DumpSavegame(bytes.data(), bytes.size(), std::cout);
    NVelLib::g_pArchiveMgr = nullptr;
    return ok ? 0 : 1;
}
