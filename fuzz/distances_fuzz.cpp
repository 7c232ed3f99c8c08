// The town distance table "data/TownDistances.ini" on arbitrary bytes: a file of exactly 60 x 60
// entries is taken as it stands (an input of another size is folded onto a valid table first),
// and every distance read from it stays within 0 .. 0x7fff, or -1 for no town.
#include "FuzzOverlay.h"
#include "Simulation/Map/CDistanceMap.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("distances_fuzz", CDistanceMap::FILE_NAME);
}

std::vector<std::uint8_t> ValidTable()
{
    std::vector<std::uint8_t> bytes(CDistanceMap::FILE_SIZE);
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        const std::uint16_t v = std::uint16_t(i % 997);
        bytes[2 * i] = std::uint8_t(v);
        bytes[2 * i + 1] = std::uint8_t(v >> 8);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Input();
    return 0;
}

// Every input maps a table of 7200 bytes: the test run keeps to 500 of them.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> valid = ValidTable();
    std::vector<std::uint8_t> file = FuzzOverlay(valid, data, size, "TM2D", 4);
    if (size % 2 == 1)
        file.resize(CDistanceMap::FILE_SIZE, 0xff);  // keep the size that the reader takes
    Input().Put(file.data(), file.size());
    g_DistanceMap.Load();
    for (std::uint16_t a = 0; a <= g_DistanceMap.GetSize(); ++a)
        for (std::uint16_t b = 0; b <= g_DistanceMap.GetSize(); b = std::uint16_t(b + 7)) {
            const std::int16_t d = g_DistanceMap.GetDistance(a, b);
            if (d < -1 || (d == -1 && a < g_DistanceMap.GetSize() && b < g_DistanceMap.GetSize()))
                __builtin_trap();
        }
    g_DistanceMap.Free();
    return 0;
}
