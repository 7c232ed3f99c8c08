// The options file reader on arbitrary bytes: it either takes the file or leaves the record as
// it was, and what it took writes again and reads back the same.
#include "services/CGameOptions.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("options_fuzz");
    CGameOptions o;
    o.logoChoice = "logo";
    o.firstName = u"Anne";
    o.lastName = u"Bonny";
    o.block.keys[3] = 87;
    NTestSupport::WriteFuzzSeed(folder, "options.dat", o.Bytes());
    NTestSupport::WriteFuzzSeed(folder, "defaults.dat", CGameOptions().Bytes());
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CGameOptions o;
    if (!o.LoadFromBytes(data, size))
        return 0;
    const std::string bytes = o.Bytes();
    CGameOptions again;
    if (!again.LoadFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ||
        again.Bytes() != bytes)
        __builtin_trap();
    return 0;
}
