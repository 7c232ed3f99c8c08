// A town's coast file on arbitrary bytes: it is read or refused, and a read coast keeps its
// bounds (three data values, at most 256 shores of at most 4096 whole points each) and draws.
#include "services/CTM2Extension.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("coast_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "coast.coa", "# a coast\ndata 1200 8 4340\nshore 8 1200 16 1204 24 1210\n");
    NTestSupport::WriteFuzzSeed(seeds, "two.coa", "data 0 0 0\nshore 0 0 1 1\nshore -5 7 9 1e5\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CCoastFeature coast;
    std::string reason;
    const bool read = coast.Parse(std::string(reinterpret_cast<const char*>(data), size), &reason);
    if (read != coast.Loaded() || (!read && reason.empty()))
        __builtin_trap();
    if (coast.Lines().size() > CCoastFeature::MaxLines)
        __builtin_trap();
    for (const auto& line : coast.Lines())
        if (line.size() < 4 || line.size() % 2 != 0 || line.size() > 2 * CCoastFeature::MaxPoints)
            __builtin_trap();
    coast.Animate();
    coast.Draw(nullptr, 0.0f, 0.0f, 1.0f, 0.6f);
    return 0;
}
