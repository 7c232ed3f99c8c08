// A land battle's record of the battle array on arbitrary bytes: it is read or refused with
// CLoadExeption, and a record read writes bytes that read back and write again the same.
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The 47 bytes of the battle, then the presence byte and, with it, a fight of zeros: 24 bytes of
// the field and the control, 67 of each of the twenty units.
std::string Record(bool fight)
{
    std::string bytes(fight ? 48 + 24 + 20 * 67 : 48, '\0');
    bytes[40] = 3;  // in the fight
    bytes[47] = fight ? 1 : 0;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("land_battle_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "asked.bin", Record(false));
    NTestSupport::WriteFuzzSeed(seeds, "fight.bin", Record(true));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLandBattle battle;
    CMemStream in(data, std::uint32_t(size));
    try {
        battle.Read(in, 1089);
    } catch (const CLoadExeption&) {
        return 0;
    }
    const std::vector<std::uint8_t> out = WriteTwoPass([&battle](CMemStream& s) { battle.Write(s); });
    CLandBattle again;
    CMemStream back(out.data(), std::uint32_t(out.size()));
    again.Read(back, 1089);
    const std::vector<std::uint8_t> second = WriteTwoPass([&again](CMemStream& s) { again.Write(s); });
    if (second != out || back.GetPosition() != out.size())
        __builtin_trap();
    return 0;
}
