// savedump FILE: prints the packing, version, game info and block sizes of a savegame.
#include "SaveDump.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: savedump FILE.tm2\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "savedump: cannot open " << argv[1] << "\n";
        return 1;
    }
    KeepSaveDumpOutOfTheUserFolders();
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DumpSavegame(bytes.data(), bytes.size(), std::cout) ? 0 : 1;
}
