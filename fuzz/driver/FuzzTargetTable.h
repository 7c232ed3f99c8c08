// The fuzz targets linked into the standalone driver, by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct SFuzzTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
    int (*initialize)(int* argc, char*** argv);  // null when the target has none
    int (*generatedInputs)();  // null when the target takes the standard number
};

extern const SFuzzTarget g_FuzzTargets[];
extern const std::size_t g_FuzzTargetCount;
