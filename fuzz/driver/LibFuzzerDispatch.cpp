// Every fuzz target in one libFuzzer program: TM2_FUZZ_TARGET names the target a run fuzzes. One
// program links the game once, where a program for each target would link it sixty times over.
#include "driver/FuzzTargetTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const SFuzzTarget* g_target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* name = std::getenv("TM2_FUZZ_TARGET");
    for (std::size_t i = 0; name && i < g_FuzzTargetCount; ++i)
        if (std::strcmp(g_FuzzTargets[i].name, name) == 0)
            g_target = &g_FuzzTargets[i];
    if (g_target == nullptr) {
        std::fprintf(stderr, "TM2_FUZZ_TARGET names the target to fuzz; targets:\n");
        for (std::size_t i = 0; i < g_FuzzTargetCount; ++i)
            std::fprintf(stderr, "  %s\n", g_FuzzTargets[i].name);
        std::exit(2);
    }
    return g_target->initialize ? g_target->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return g_target->testOneInput(data, size);
}
