// The records of the battles at towns and islands (the coast, harbour and island battles) in the
// battle array on arbitrary bytes: the first byte chooses the kind, the rest is its record; it is
// read or refused with CLoadExeption, and a record read writes bytes that read back and write
// again the same.
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CHarbourBattle.h"
#include "Simulation/Battles/CIslandBattle.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t VERSION = 1089;

std::unique_ptr<CBattle> Make(std::uint8_t kind)
{
    switch (kind % 3) {
    case 0:
        return std::make_unique<CCoastBattle>();
    case 1:
        return std::make_unique<CHarbourBattle>();
    default:
        return std::make_unique<CIslandBattle>();
    }
}

// A new battle's record, behind its kind byte.
std::string Seed(std::uint8_t kind)
{
    std::unique_ptr<CBattle> battle = Make(kind);
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&battle](CMemStream& s) { battle->Write(s); });
    return std::string(1, char(kind)) + std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("town_battles_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "coast.bin", Seed(0));
    NTestSupport::WriteFuzzSeed(seeds, "harbour.bin", Seed(1));
    NTestSupport::WriteFuzzSeed(seeds, "island.bin", Seed(2));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::unique_ptr<CBattle> battle = Make(data[0]);
    CMemStream in(data + 1, std::uint32_t(size - 1));
    try {
        battle->Read(in, VERSION);
    } catch (const CLoadExeption&) {
        return 0;
    }
    const std::vector<std::uint8_t> out = WriteTwoPass([&battle](CMemStream& s) { battle->Write(s); });
    std::unique_ptr<CBattle> again = Make(data[0]);
    CMemStream back(out.data(), std::uint32_t(out.size()));
    again->Read(back, VERSION);
    const std::vector<std::uint8_t> second = WriteTwoPass([&again](CMemStream& s) { again->Write(s); });
    if (second != out || back.GetPosition() != out.size())
        __builtin_trap();
    return 0;
}
